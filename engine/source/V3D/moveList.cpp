// MoveList: collecting, queueing, consuming and acknowledging moves, and the packet and demo forms.
#include "V3D/moveList.h"

#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/moveManager.h"
#include "core/stream/bitStream.h"

#include <algorithm>

namespace
{
   // Five bits hold 0..31, enough for the MaxMovesPerPacket of 30.
   constexpr U32 MoveCountBits = 5;
}

// Without a connection the list counts as server side, so getMoves and clearMoves then take their
// server branches.
bool MoveList::isClientSide() const
{
   return mConnection && mConnection->isConnectionToServer();
}

// The position counts from the front of the queue and is not a move id. The pointer goes into the
// vector, so adding or erasing moves invalidates it.
Move* MoveList::getQueuedMove(U32 position)
{
   return position < mMoves.size() ? &mMoves[position] : nullptr;
}

//-----------------------------------------------------------------------------
// Collecting (client)

bool MoveList::collectMove(Move* move)
{
   // A refusal comes before any input variable is touched, so pending rotation and trigger counts
   // go into the next move built. Through clientTick the queue can reach 46, as a length of 45
   // still passes.
   if (mMoves.size() > MaxQueuedMoves)
      return false;

   typedef MoveManager MM;
   *move = NullMove;
   move->pitch = MM::mPitch + MM::mPitchUpSpeed - MM::mPitchDownSpeed;
   move->yaw = MM::mYaw + MM::mYawLeftSpeed - MM::mYawRightSpeed;
   move->roll = MM::mRoll + MM::mRollRightSpeed - MM::mRollLeftSpeed;
   // Only the rotation deltas are spent by a move. The speeds added above stay set and turn every
   // following move as well.
   MM::mPitch = 0.0f;
   MM::mYaw = 0.0f;
   MM::mRoll = 0.0f;

   move->x = MM::mRightAction - MM::mLeftAction + MM::mXAxis_L;
   move->y = MM::mForwardAction - MM::mBackwardAction + MM::mYAxis_L;
   move->z = MM::mUpAction - MM::mDownAction;

   move->freeLook = MM::mFreeLook;
   move->deviceIsKeyboardMouse = MM::mDeviceIsKeyboardMouse;

   // A press and its release between two moves still give one move with the trigger down.
   for (U32 i = 0; i < Move::MaxTriggerKeys; ++i)
   {
      const S32 count = MM::mTriggerCount[i];
      const S32 previous = MM::mPrevTriggerCount[i];
      // With counts going from 2 to 4 the key is up again, yet the trigger is down for this move.
      // From 1 to 2 it is a plain release and gives false.
      move->trigger[i] = (count & 1) != 0 || ((previous & 1) == 0 && count != previous);
      MM::mPrevTriggerCount[i] = count;
   }

   // The control object edits the move before clamp, so its changes are quantised like the rest
   // and both sides simulate the same values.
   if (mConnection)
      if (GameBase* control = mConnection->getControlObject())
         control->preprocessMove(move);

   move->clamp();
   return true;
}

void MoveList::clientTick()
{
   if (mConnection && mConnection->isPlayingBack())
      return;
   Move move;
   if (!collectMove(&move))
      return;
   // The mark stays until a checksum is computed for the move; a packet sent earlier carries only
   // its low 16 bits, 0xFFFF.
   move.checksum = Move::ChecksumMismatch;
   pushMove(move);
   if (mConnection && mConnection->isRecording())
   {
      U8 record[Move::DemoRecordSize];
      // The queued copy is recorded, not the local one, because pushMove has given it its id.
      mMoves.back().writeDemoRecord(record);
      mConnection->recordBlock(GameConnection::DemoMoveBlock, Move::DemoRecordSize, record);
   }
}

void MoveList::pushMove(const Move& move)
{
   mMoves.push_back(move);
   // Ids follow from the position: with a first index of 10 and three moves queued, the new one
   // gets 13. Any id the caller set is overwritten.
   mMoves.back().id = mFirstMoveIndex + U32(mMoves.size() - 1);
   mMoves.back().sendCount = 0;
}

//-----------------------------------------------------------------------------
// Consuming

U32 MoveList::getMoves(Move** moves, U32* count)
{
   if (isClientSide())
   {
      // The subtraction is unsigned and can wrap, so the test below also compares the indices
      // directly. With first index 10, tick position 12 and five moves queued, the offset is 2 and
      // moves 12 to 14 are returned.
      const U32 offset = mLastClientMove - mFirstMoveIndex;
      if (mLastClientMove < mFirstMoveIndex || offset >= mMoves.size())
      {
         *moves = nullptr;
         *count = 0;
         return 0;
      }
      *moves = mMoves.data() + offset;
      *count = U32(mMoves.size()) - offset;
      return *count;
   }

   const U32 credit = mMoveCredit > 0 ? U32(mMoveCredit) : 0u;
   const U32 taken = std::min(U32(mMoves.size()), credit);
   mMoveCredit -= S32(taken);
   // With credit 2 and five moves queued, two are handed out, the credit falls to 0 and the three
   // newest are discarded. writeAck counts those as consumed, since it subtracts only what is
   // still queued.
   mMoves.resize(taken);
   *moves = taken ? mMoves.data() : nullptr;
   *count = taken;
   return taken;
}

void MoveList::clearMoves(U32 count)
{
   if (isClientSide())
   {
      // The moves stay queued here, as they may have to be sent or ticked again; readAck is what
      // erases them.
      mLastClientMove += count;
      return;
   }
   count = std::min(count, U32(mMoves.size()));
   if (!count)
      return;
   // Read before the erase. A checksum from a packet is at most 0xFFFF, so this matches only a
   // move marked on this side after it arrived.
   mControlMismatch = mMoves[count - 1].checksum == Move::ChecksumMismatch;
   mMoves.erase(mMoves.begin(), mMoves.begin() + count);
}

void MoveList::addCredit(U32 count)
{
   // A credit of 28 plus 5 is capped at 30.
   mMoveCredit = S32(std::min(U32(mMoveCredit) + count, U32(MaxMoveCredit)));
   if (!mConnection || !mConnection->getControlObject())
      mMoves.clear();
}

bool MoveList::isBacklogged() const
{
   if (!isClientSide())
      return false;
   // With every move ticked, 30 queued moves count as a backlog and 29 do not.
   return mLastClientMove - mFirstMoveIndex == mMoves.size() && mMoves.size() > BacklogLimit;
}

//-----------------------------------------------------------------------------
// Packets

void MoveList::writeMovePacket(BitStream* stream)
{
   const U32 queued = U32(mMoves.size());
   U32 skipped = 0;
   // Packets are filled from the front, so an older move has gone out at least as often as a newer
   // one and skipping a leading run is enough.
   while (skipped < queued && mMoves[skipped].sendCount >= MaxMoveSends)
      skipped++;
   if (skipped == queued && queued)
      skipped = queued - 1; // the newest move keeps going out while it is all there is

   const U32 count = std::min(queued - skipped, MaxMovesPerPacket);
   // The front of the queue sits at the acknowledged index, so with 100 acknowledged and two
   // skipped the packet starts at 102.
   stream->writeInt(S32(mLastMoveAck + skipped), 32);
   stream->writeInt(S32(count), MoveCountBits);
   const Move* previous = nullptr;
   for (U32 i = skipped; i < skipped + count; ++i)
   {
      Move& move = mMoves[i];
      move.sendCount++;
      move.pack(stream, previous);
      stream->writeInt(S32(move.checksum & Move::ChecksumMask), Move::ChecksumBits);
      previous = &move;
   }
}

void MoveList::readMovePacket(BitStream* stream)
{
   U32 start = U32(stream->readInt(32));
   U32 count = U32(stream->readInt(MoveCountBits));

   Move previous;
   bool first = true;
   // Each move is unpacked against the one before it, so repeated moves must be read in full too,
   // both to keep the stream aligned and to supply the next base.
   auto readMove = [&](Move* move) {
      move->unpack(stream, first ? nullptr : &previous);
      move->checksum = U32(stream->readInt(Move::ChecksumBits));
      previous = *move;
      first = false;
   };

   // The signed difference stays right when the index wraps. Expecting 105, a packet of five
   // starting at 102 has three repeats and two new moves, 105 and 106.
   S32 repeated = S32(mLastMoveAck - start);
   if (repeated < 0)
   {
      // Moves were lost on the way: the packet's are the next ones now.
      mLastMoveAck = start;
   }
   else
   {
      // Moves received before come again with the checksums the client has since computed.
      const U32 known = std::min(U32(repeated), count);
      for (U32 i = 0; i < known; ++i)
      {
         Move move;
         readMove(&move);
         // Repeats are matched against the end of the queue. A negative position means the move
         // was already consumed, and the id test keeps a checksum off any other move.
         const S32 position = S32(mMoves.size()) - S32(known) + S32(i);
         if (position >= 0 && mMoves[position].id == start + i)
            mMoves[position].checksum = move.checksum;
      }
      count -= known;
      start += known;
   }

   for (U32 i = 0; i < count; ++i)
   {
      Move move;
      readMove(&move);
      move.id = start + i;
      mMoves.push_back(move);
   }
   mLastMoveAck += count;
}

void MoveList::writeAck(BitStream* stream) const
{
   // Expecting 107 with two moves still queued gives 105.
   stream->writeInt(S32(mLastMoveAck - U32(mMoves.size())), 32);
}

void MoveList::readAck(BitStream* stream)
{
   const U32 ack = U32(stream->readInt(32));
   // An acknowledgement older than the queue's front is raised to it, so the indices do not run
   // backwards.
   mLastMoveAck = std::max(ack, mFirstMoveIndex);
   mLastClientMove = std::max(mLastClientMove, mLastMoveAck);

   // With first index 100, acknowledgement 103 and five queued, three moves go. The minimum covers
   // an acknowledgement beyond the queue's end.
   const U32 consumed = std::min(mLastMoveAck - mFirstMoveIndex, U32(mMoves.size()));
   mMoves.erase(mMoves.begin(), mMoves.begin() + consumed);
   // With the queue empty the index goes straight to the acknowledgement.
   mFirstMoveIndex = mMoves.empty() ? mLastMoveAck : mFirstMoveIndex + consumed;
}

//-----------------------------------------------------------------------------
// Demo state

void MoveList::writeDemoState(BitStream* stream) const
{
   // readDemoState reads the same fields in this order. Each move is packed against the null move,
   // so none depends on its neighbour.
   stream->write(mLastMoveAck);
   stream->write(mLastClientMove);
   stream->write(mFirstMoveIndex);
   stream->write(U32(mMoves.size()));
   for (const Move& move : mMoves)
      move.pack(stream, nullptr);
}

bool MoveList::readDemoState(BitStream* stream)
{
   U32 lastAck = 0, lastClient = 0, firstIndex = 0, count = 0;
   stream->read(&lastAck);
   stream->read(&lastClient);
   stream->read(&firstIndex);
   stream->read(&count);
   if (stream->hasError())
      return false;

   // Every move takes at least one bit, so a count the rest of the block cannot hold is refused before
   // anything is made of it; so is a tick position outside the queue.
   const U32 bitsLeft = stream->getMaxReadBitNum() - std::min(stream->getCurPos(), stream->getMaxReadBitNum());
   if (count > bitsLeft)
      return false;
   // A difference equal to count is valid: every queued move has been ticked.
   if (lastClient < firstIndex || lastClient - firstIndex > count)
      return false;

   // Moves are read into a temporary, so a failure part way leaves the list as it was.
   std::vector<Move> moves(count);
   for (Move& move : moves)
   {
      move.unpack(stream, nullptr);
      if (stream->hasError())
         return false;
   }

   mLastMoveAck = lastAck;
   mLastClientMove = lastClient;
   // Must be set before the pushMove calls below, which derive the ids from it.
   mFirstMoveIndex = firstIndex;
   mMoves.clear();
   for (const Move& move : moves)
      pushMove(move);
   return true;
}
