// MoveList: the moves of one game connection and both sides' bookkeeping of them.
//
// On the client it holds every move not yet acknowledged: the process list ticks the control object with
// each once (the last processed index), every packet carries the ones the server may still lack, and an
// acknowledgement drops those the server has consumed. On the server it holds the moves received and not
// yet consumed, hands the control object at most its move credit of them a tick, and tells the client how
// far it got. Which side a list is on follows from its connection: a connection to a server is a client.
#pragma once

#include "V3D/move.h"

#include <vector>

class BitStream;
class GameConnection;

class MoveList
{
public:
   /// Moves a packet carries at most.
   static constexpr U32 MaxMovesPerPacket = 30;
   /// A queued move is resent until it has gone out this many times.
   static constexpr U32 MaxMoveSends = 4;
   /// The client collects no move while more than this many are queued.
   static constexpr U32 MaxQueuedMoves = 45;
   /// The server's move credit, and the most a control object consumes in one tick.
   static constexpr S32 MaxMoveCredit = 30;
   /// A client with more unacknowledged moves than this, all of them ticked, waits for the server.
   static constexpr U32 BacklogLimit = 29;

   MoveList() = default;

   void setConnection(GameConnection* connection) { mConnection = connection; }
   GameConnection* getConnection() const { return mConnection; }

   /// Client: builds a move from the input variables; false while the queue is full.
   bool collectMove(Move* move);
   /// Client, once a tick: unless the connection plays a demo, collects a move and queues it (recording it
   /// in the demo being written).
   void clientTick();
   /// Appends a move; its id follows the queue's, its send count starts at 0.
   void pushMove(const Move& move);

   /// Client: the moves not ticked yet. Server: the first moves up to the move credit, which they use
   /// up; queued moves beyond the credit are dropped. Returns the count.
   U32 getMoves(Move** moves, U32* count);
   /// Client: count more moves were ticked. Server: the first count moves are gone, and whether the last
   /// of them mismatched is kept for the next packet.
   void clearMoves(U32 count);
   /// Server, once a tick: more credit, at most MaxMoveCredit; without a control object the queue empties.
   void addCredit(U32 count);
   /// Client: every queued move is ticked and more than BacklogLimit wait for acknowledgement.
   bool isBacklogged() const;

   /// Client: the moves the server may still lack.
   void writeMovePacket(BitStream* stream);
   /// Server: the moves of a client's packet, each new one queued once and in order.
   void readMovePacket(BitStream* stream);
   /// Server: the index below which every move was consumed.
   void writeAck(BitStream* stream) const;
   /// Client: drops the moves the server acknowledged.
   void readAck(BitStream* stream);

   /// The indices and the queue, for the start of a demo.
   void writeDemoState(BitStream* stream) const;
   /// False, with the queue untouched, when the recorded state is not sound.
   bool readDemoState(BitStream* stream);

   /// A queued move by its position, or null past the end.
   Move* getQueuedMove(U32 position);
   U32 getQueueLength() const { return U32(mMoves.size()); }
   U32 getLastMoveAck() const { return mLastMoveAck; }
   U32 getLastClientMove() const { return mLastClientMove; }
   U32 getFirstMoveIndex() const { return mFirstMoveIndex; }
   S32 getMoveCredit() const { return mMoveCredit; }
   /// Server: the last move the control object consumed had a checksum mismatch.
   bool isMismatch() const { return mControlMismatch; }
   /// Client: the next tick starts again from the last acknowledged move (after the server's state came).
   void resetClientMoves() { mLastClientMove = mLastMoveAck; }

private:
   bool isClientSide() const;

   U32 mLastMoveAck = 0;     ///< client: last index acknowledged; server: next index expected
   U32 mLastClientMove = 0;  ///< client: the next move to tick
   U32 mFirstMoveIndex = 0;  ///< client: the index of the first queued move
   S32 mMoveCredit = MaxMoveCredit;
   bool mControlMismatch = false;
   GameConnection* mConnection = nullptr;
   std::vector<Move> mMoves;
};
