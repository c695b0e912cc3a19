// GameConnection: the connection between a game client and its server.
//
// The client asks to join with the game string, the protocol versions it speaks, a join password and up
// to 16 connect arguments; the server checks them (and asks its script) before it accepts. Once
// established, every packet carries a block of game data before the events and ghosts: the client's
// moves and view settings up, and down the move acknowledgement, the screen flashes and the state of the
// objects the client controls and views through. The server sends every datablock before a mission runs;
// the client preloads them, fetching missing files, and says when it is done. A client can record its
// connection to a demo file and play it back later as if the server were there.
//
// Every lifecycle event and refusal reaches script as a method of the connection. Main thread only.
#pragma once

#include "V3D/connectArguments.h"
#include "V3D/moveList.h"
#include "core/util/tSignal.h"
#include "math/mMatrix.h"
#include "sim/netConnection.h"

#include <string>
#include <vector>

class GameBase;
class SFXProfile;
class SimDataBlock;

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   static constexpr U32 CurrentProtocolVersion = 12;
   static constexpr U32 MinRequiredProtocolVersion = 12;
   static constexpr const char* GameString = "Skelmore";

   /// The demo block type of one collected move.
   static constexpr U32 DemoMoveBlock = 2;
   /// A client asks for the control object's full state this often while it records a demo (ms).
   static constexpr U32 DemoFullUpdateInterval = 5000;

   /// Datablock events one transmission keeps in flight.
   static constexpr U32 DataBlockQueueCount = 16;
   /// The connection messages of the datablock exchange (after the net connection's own).
   enum GameConnectionMessage : U32
   {
      DataBlocksDone = 6,         ///< server to client: every datablock of a sequence was sent
      DataBlocksDownloadDone = 7, ///< client to server: every datablock of a sequence is loaded
   };

   /// What one packet in flight carried beyond the net connection's record.
   struct GamePacketNotify : PacketNotify
   {
      S32 cameraFov = -1; ///< the field of view sent, -1 when none was
   };

   GameConnection();
   ~GameConnection() override;

   static void consoleInit();

   // --- the handshake and the lifecycle -----------------------------------------------------------------
   bool canRemoteCreate() override { return true; }
   U32 getProtocolVersion() const override { return mProtocolVersion; }
   void writeConnectRequest(BitStream* stream) override;
   bool readConnectRequest(BitStream* stream, const char** errorString) override;
   void writeConnectAccept(BitStream* stream) override;
   bool readConnectAccept(BitStream* stream, const char** errorString) override;
   void onConnectionEstablished(bool isInitiator) override;
   void onTimedOut() override;
   void onConnectTimedOut() override;
   void onDisconnect(const char* reason) override;
   void onConnectionRejected(const char* reason) override;
   /// The accept from the server was refused.
   void handleStartupError(const char* errorString) override;
   /// A malformed packet: script hears of it and the connection is deleted.
   void connectionError(const char* errorString) override;
   void onRemove() override;

   ConnectArguments& getConnectArguments() { return mConnectArgs; }
   /// What the server tells the client, and its own script, when the connection ends (255 characters).
   void setDisconnectReason(const char* reason);
   const char* getDisconnectReason() const { return mDisconnectReason.c_str(); }
   bool isAIControlled() const { return mAIControlled; }
   void setAIControlled(bool on) { mAIControlled = on; }

   /// The client's connection to its server, while it is a game connection; null otherwise.
   static GameConnection* getConnectionToServer();

   // --- the game data of every packet -------------------------------------------------------------------
   PacketNotify* allocNotify() override { return new GamePacketNotify; }
   void writePacket(BitStream* stream, PacketNotify* note) override;
   void readPacket(BitStream* stream) override;
   void packetReceived(PacketNotify* note) override;
   void packetDropped(PacketNotify* note) override;

   /// The control-object trace of a client: after every client tick the control object's transform is
   /// folded into a hash (FNV-1a over its bits), so that a playback of a recording can be compared with
   /// the play it recorded tick by tick.
   void resetControlTrace();
   void traceControlObject();
   U32 getControlTraceHash() const { return mControlTraceHash; }
   U32 getControlTraceTicks() const { return mControlTraceTicks; }
   /// "ticks hash", the hash in 8 hex digits.
   const char* getControlTraceText() const;

   MoveList* getMoveList() { return &mMoveList; }
   const MoveList* getMoveList() const { return &mMoveList; }
   /// The moves an AI-controlled connection hands the server tick for its control object; a connection
   /// with a peer hands out its queued ones.
   virtual void getMoveList(Move** moves, U32* count) { mMoveList.getMoves(moves, count); }

   // --- control and camera objects ----------------------------------------------------------------------
   /// The object this connection drives with its moves; null when none.
   GameBase* getControlObject() const;
   /// Hands the object this connection's moves: the old control object loses its controlling client, and
   /// whatever controlled the new one lets it go.
   void setControlObject(GameBase* object);
   /// The object set to view through; see getCameraObject for the one actually used.
   GameBase* getCameraObjectField() const;
   void setCameraObject(GameBase* object);
   /// The object viewed through: the camera object when there is no control object, or when one is set
   /// and first person is off; otherwise the control object.
   GameBase* getCameraObject() const;

   /// The view's transform; dt advances the first-person blend (and the chase ring). False without an
   /// object to view through.
   bool getControlCameraTransform(F32 dt, MatrixF* transform);
   bool getControlCameraVelocity(Point3F* velocity);
   bool getControlCameraFov(F32* fov);
   /// Clamps to [1, 179] and sets the field of view of the viewed object (followed down its control
   /// chain); the next packet carries it when its whole degrees changed. False without an object.
   bool setControlCameraFov(F32 fov);
   bool isValidControlCameraFov(F32 fov);
   /// Fired on the client with a field of view the server sent, and with a new camera object's default.
   static Signal<void(F32)>& fovChangedSignal();

   /// True only while the blend is exactly 0.
   bool isFirstPerson() const { return mCameraPos == 0.0f; }
   void setFirstPerson(bool firstPerson);
   F32 getCameraBlend() const { return mCameraPos; }

   /// Resizes the process-wide chase ring (0 turns the delay off); true only when a new ring was made.
   static bool setChaseCamSize(S32 size);

   void setBlackOut(bool fadeToBlack, S32 timeMs);
   /// The black-out now, 0 (none) to 1 (black).
   F32 getBlackOut();
   F32 getDamageFlash() const { return mDamageFlash; }
   F32 getWhiteOut() const { return mWhiteOut; }

   /// Once a frame on the client: tells script when the server has been silent longer than the threshold
   /// preference, and when it speaks again.
   void checkLag();

   /// Sends the client a sound to play once, without a position.
   void play2D(SFXProfile* profile);
   /// Sends a positioned sound, unless the control object is out of its reach; a null transform plays 2D.
   void play3D(SFXProfile* profile, const MatrixF* transform);

   // --- datablocks --------------------------------------------------------------------------------------
   /// Server: sends every datablock the client does not have at its modification key yet.
   void transmitDataBlocks(S32 sequence);
   /// Server: a datablock event was delivered; the next one goes out and the last one ends the sequence.
   void dataBlockDelivered(U32 index, U32 total, U32 sequence);
   /// Client: a received datablock joins the connection and waits to be preloaded.
   void dataBlockReceived(SimDataBlock* dataBlock);
   /// Client: a received datablock of another class replaces one with the same id: the old one leaves the id and
   /// the datablock group but lives on, for what may still point at it, until the connection goes.
   void retireDataBlock(SimDataBlock* old);

   /// Client: preloads waiting datablocks in order until one needs files (or the end marker is reached).
   void preloadNextDataBlock(bool hadNewFiles);
   /// Client: preloads everything waiting without downloads; false with the error text when one fails.
   bool preloadWaitingDataBlocks(String* errorText);
   bool hasWaitingDataBlocks() const { return !mDataBlockLoadList.empty(); }
   S32 getDataBlockKey() const { return mDataBlockModifiedKey; }
   S32 getDataBlockKeyInFlight() const { return mMaxDataBlockModifiedKey; }
   /// Raises the key in flight to the datablock's key (a datablock event does as it is packed).
   void noteDataBlockKeyPacked(S32 key);
   U32 getDataBlockSequence() const { return mDataBlockSequence; }
   S32 getMissionCRC() const { return mMissionCRC; }
   void setMissionCRC(S32 crc) { mMissionCRC = crc; }
   void handleGhostMessage(S32 message, U32 sequence, U32 ghostCount) override;
   void onFileDownloadComplete() override;

   // --- demos -------------------------------------------------------------------------------------------
   /// Restores a recording into this fresh connection and starts playing it; false (the connection
   /// deleted) when the file cannot be opened or its start is not sound.
   bool playDemo(const char* fileName);
   void writeDemoStartBlock(Stream* stream) override;
   bool readDemoStartBlock(Stream* stream) override;
   void handleRecordedBlock(U32 type, U32 size, const void* data) override;
   void onDemoPlaybackComplete() override;
   /// The client list's tick of a playing demo: the blocks up to and including the next move; false once
   /// playback has ended.
   static bool playDemoTick(GameConnection* connection);

   DECLARE_CONOBJECT(GameConnection);

protected:
   /// Client: the game data of a packet to the server, and the server's reading of it.
   void writeClientData(BitStream* stream, GamePacketNotify* note);
   void readClientData(BitStream* stream);
   /// Server: the game data of a packet to the client, and the client's reading of it. False when the
   /// packet names no object the client has.
   void writeServerData(BitStream* stream, GamePacketNotify* note);
   bool readServerData(BitStream* stream);
   /// Both sides' last fields: the first-person flag and the field of view, each when it changed.
   void writeViewChanges(BitStream* stream, GamePacketNotify* note);
   /// The field of view a packet carries: whole degrees in [1, 179].
   static S32 packetFov(F32 fov);
   /// Server: the object's ghost index once the client surely holds the ghost (a ghost-always object
   /// only after the client said it loaded them all); -1 before.
   S32 getReadyGhostIndex(GameBase* object) const;
   /// A ghost of this client that is a game object, or null with the packet error set (also when the
   /// stream ran out before the index).
   GameBase* resolveGameGhost(BitStream* stream, U32 index, const char* what);
   /// Gives the object to this connection: whatever controlled it before lets it go.
   void takeControlOf(GameBase* object);
   /// The control chain's last object below the viewed one.
   GameBase* getFovObject() const;


   ConnectArguments mConnectArgs;
   std::string mDisconnectReason;
   U32 mProtocolVersion = CurrentProtocolVersion;
   bool mAIControlled = false;
   /// The server's script has heard "onConnect": its "onDrop" is due when the connection ends.
   bool mConnectedToScript = false;

   SimObjectPtr<GameBase> mControlObject;
   SimObjectPtr<GameBase> mCameraObject;
   MoveList mMoveList;
   bool mFirstPerson = false;
   bool mUpdateFirstPerson = false;
   F32 mCameraFov = 90.0f;
   bool mUpdateCameraFov = false;
   F32 mCameraPos = 0.0f;
   F32 mCameraSpeed = 10.0f;
   bool mForceControlUpdate = false;
   U32 mLastControlRequestTime = 0;
   F32 mDamageFlash = 0.0f;
   F32 mWhiteOut = 0.0f;
   F32 mBlackOut = 0.0f;
   bool mFadeToBlack = false;
   U32 mBlackOutStartTime = 0;
   S32 mBlackOutTimeMs = 0;
   U32 mLastPacketTime = 0;
   bool mLagging = false;

   U32 mDataBlockSequence = 0;
   S32 mDataBlockModifiedKey = 0;
   S32 mMaxDataBlockModifiedKey = 0;
   /// A received datablock waiting to be preloaded, or the end of a transmission.
   struct WaitingDataBlock
   {
      SimObjectPtr<SimDataBlock> dataBlock;
      bool endOfTransmission = false;
   };
   std::vector<WaitingDataBlock> mDataBlockLoadList;
   /// The error text of the last preload that asked for files, and whether the first waiting datablock
   /// is being tried again after that download.
   String mLastPreloadError;
   bool mPreloadRetry = false;
   S32 mMissionCRC = -1;

   /// Received datablocks only wait while a recording's start block is read; they load after it.
   bool mReadingDemoStartBlock = false;
   /// Set when playback handled a move block: one client tick takes the blocks up to one move.
   bool mDemoMoveHandled = false;

   U32 mControlTraceHash = 2166136261u;
   U32 mControlTraceTicks = 0;

   /// The lag threshold preference (ms).
   static S32 smLagThreshold;
};
