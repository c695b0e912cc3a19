// NetConnection: one end of a game connection with one peer (a client's connection to its server, or a
// server's connection to one client). On top of the sequenced packets of ConnectionProtocol it decides
// when a packet may leave (rate control with a carried-over send credit), what a data packet holds (rate
// fields, the subclass's data, events, ghost updates), keeps one notify record per packet in flight so
// that each loss or delivery goes back to whoever wrote into that packet, pings silent peers, and keeps
// the process's list of established connections and their address hash.
//
// As a SimGroup it is a named, scriptable object. The packet error text is process-wide: readers set it
// with setLastError when a packet is malformed, reading stops at the next check, and the connection
// hears of it through connectionError. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "console/objects/simSet.h"
#include "platform/platformNetAddress.h"
#include "sim/connectionProtocol.h"
#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "sim/netEvent.h"

#include <string>
#include <vector>

class ConnectionStringTable;
class FileStream;
class NetObject;
struct CameraScopeQuery;
struct GhostRef;

/// A server object's ghosting state on one connection.
struct GhostInfo
{
   enum Flags : U32
   {
      InScope = 1 << 1,           ///< in scope for the packet being built
      ScopeAlways = 1 << 2,       ///< kept in scope every packet
      NotYetGhosted = 1 << 3,     ///< the next update creates the ghost
      Ghosting = 1 << 4,          ///< a creating update is in flight
      KillGhost = 1 << 5,         ///< a kill must be sent
      KillingGhost = 1 << 6,      ///< a kill is in flight
      ScopedEvent = 1 << 7,       ///< sent by a ghost-always event
      ScopeLocalAlways = 1 << 8,  ///< scoped on the object script's request
   };

   NetObject* obj = nullptr;          ///< null when free or detached
   U32 updateMask = 0;                ///< state bits still to send
   GhostRef* updateChain = nullptr;   ///< the updates in flight, newest first
   GhostInfo* nextObjectRef = nullptr;
   GhostInfo* prevObjectRef = nullptr;
   NetConnection* connection = nullptr;
   GhostInfo* nextLookupInfo = nullptr;
   U32 updateSkipCount = 0;
   U32 flags = 0;
   F32 priority = 0.0f;
   U32 index = 0;       ///< the ghost index
   S32 arrayIndex = 0;  ///< the position in the connection's ghost array
};

/// One ghost written in one packet.
struct GhostRef
{
   U32 mask = 0;              ///< the bits this update carried
   U32 ghostInfoFlags = 0;    ///< Ghosting for a creating update, KillingGhost for a kill
   GhostInfo* ghost = nullptr;
   GhostRef* nextRef = nullptr;          ///< the next reference of the same packet
   GhostRef* nextUpdateChain = nullptr;  ///< the next older reference of the same record
};

class NetConnection : public ConnectionProtocol, public SimGroup
{
   typedef SimGroup Parent;

public:
   enum NetConnectionFlags : U32
   {
      ConnectionToServer = 1 << 0,
      LocalClientConnection = 1 << 2,
      NetworkConnection = 1 << 3,
   };

   /// A rate of data packets: ms between them and their largest size in bytes.
   struct NetRate
   {
      U32 updateDelay = 102;
      U32 packetSize = 200;
      bool changed = false;
   };

   /// What one data packet in flight carried; subclasses extend it through allocNotify.
   struct PacketNotify
   {
      bool rateChanged = false;
      bool maxRateChanged = false;
      U32 sendTime = 0;
      NetEventNote* eventList = nullptr;
      GhostRef* ghostList = nullptr;
      PacketNotify* nextPacket = nullptr;
      virtual ~PacketNotify() = default;
   };

   /// Ordered events that may be outstanding, unacknowledged, at once.
   static constexpr S32 MaxOrderedOutstanding = 126;
   static constexpr U32 PingRetryCount = 15;
   static constexpr U32 PingTimeout = 4500;
   static constexpr S32 MaxSendDelayCredit = 1000;
   static constexpr U32 AddressHashSize = 127;

   NetConnection();
   ~NetConnection() override;

   // --- the protocol's operations
   void processRawPacket(BitStream* stream) override;
   NetResult sendPacket(BitStream* stream) override;
   void keepAlive() override;
   void handleConnectionEstablished() override {}
   void handleNotify(bool delivered) override;
   void handlePacket(BitStream* stream) override;

   // --- hooks a subclass gives meaning
   /// Whether a peer may create this class on its side; the base refuses.
   virtual bool canRemoteCreate() { return false; }
   virtual void onTimedOut() {}
   virtual void onConnectTimedOut() {}
   virtual void onDisconnect(const char* reason) { VARNOK_UNUSED(reason); }
   virtual void onConnectionRejected(const char* reason) { VARNOK_UNUSED(reason); }
   virtual void onConnectionEstablished(bool isInitiator) { VARNOK_UNUSED(isInitiator); }
   virtual void handleStartupError(const char* errorString) { VARNOK_UNUSED(errorString); }
   /// The base's part of the handshake: the net class group and its class-set check word.
   virtual void writeConnectRequest(BitStream* stream);
   virtual bool readConnectRequest(BitStream* stream, const char** errorString);
   virtual void writeConnectAccept(BitStream* stream) { VARNOK_UNUSED(stream); }
   virtual bool readConnectAccept(BitStream* stream, const char** errorString)
   {
      VARNOK_UNUSED(stream);
      VARNOK_UNUSED(errorString);
      return true;
   }
   /// Joins the list of established connections (and the address hash, for a network connection).
   virtual void setEstablished();
   virtual PacketNotify* allocNotify() { return new PacketNotify; }
   /// A data packet's sections after the rate fields: the base reads and writes the events.
   virtual void readPacket(BitStream* stream);
   virtual void writePacket(BitStream* stream, PacketNotify* note);
   virtual void packetReceived(PacketNotify* note);
   virtual void packetDropped(PacketNotify* note);
   /// Hooks around the objects' own packing of a ghost update.
   virtual void ghostWriteExtra(NetObject* object, BitStream* stream)
   {
      VARNOK_UNUSED(object);
      VARNOK_UNUSED(stream);
   }
   virtual void ghostPreRead(NetObject* object, bool newGhost)
   {
      VARNOK_UNUSED(object);
      VARNOK_UNUSED(newGhost);
   }
   virtual void ghostReadExtra(NetObject* object, BitStream* stream, bool newGhost)
   {
      VARNOK_UNUSED(object);
      VARNOK_UNUSED(stream);
      VARNOK_UNUSED(newGhost);
   }
   /// A received packet was malformed; the text says how.
   virtual void connectionError(const char* errorString) { VARNOK_UNUSED(errorString); }

   // --- ghosting
   static constexpr U32 MaxGhostCount = 4096;
   static constexpr U32 GhostIdBitSize = 12;
   static constexpr U32 GhostLookupTableSize = 4096;

   enum GhostMessage : U32
   {
      GhostAlwaysDone = 0,
      ReadyForNormalGhosts = 1,
      EndGhosting = 2,
      GhostAlwaysStarting = 3,
      SendNextDownloadRequest = 4,
      FileDownloadSizeMessage = 5,
   };

   /// Allocates (or frees) the sending side's ghost records.
   void setGhostFrom(bool ghostFrom);
   /// Allocates (or frees, deleting the ghosts) the receiving side's ghost table.
   void setGhostTo(bool ghostTo);
   bool doesGhostFrom() const { return mGhostArray != nullptr; }
   bool doesGhostTo() const { return mLocalGhosts != nullptr; }
   bool isGhosting() const { return mGhosting; }
   bool isScoping() const { return mScoping; }
   U32 getGhostingSequence() const { return mGhostingSequence; }
   S32 getGhostsActive() const { return mGhostsActive; }

   /// Puts the object in this client's scope for the packet being built, making a record when needed.
   void objectInScope(NetObject* object);
   /// The object no longer exists for this client: its ghost will be killed.
   void detachObject(GhostInfo* info);
   /// The object's record on this connection, or null.
   GhostInfo* findGhostInfo(NetObject* object) const;
   /// The object's ghost index on this connection; -1 while it has none or its create or kill is in flight.
   S32 getGhostIndex(NetObject* object) const;
   /// The local ghost in a slot of the receiving side.
   NetObject* resolveGhost(S32 index) const;
   /// The server object ghosted at an index of the sending side.
   NetObject* resolveGhostParent(S32 index) const;
   /// Stops ghosting: the client is told to delete its ghosts and every record is cleared.
   void resetGhosting();
   /// Starts ghosting: the ghost-always objects go first, then normal ghosting once the client is ready.
   void activateGhosting();
   void setScopeObject(NetObject* object);
   NetObject* getScopeObject() const;
   void postConnectionMessage(U32 message, U32 sequence, U32 ghostCount);
   /// The object's ghost class id in this connection's group; -1 when its class cannot be ghosted.
   S32 getGhostClassId(const NetObject* object) const;
   /// A new, unregistered ghost of a class id of the group; null when the id names no net object.
   NetObject* createGhostOfClass(S32 classId);
   /// A connection message from the peer.
   virtual void handleGhostMessage(S32 message, U32 sequence, U32 ghostCount);
   /// A ghost-always object has arrived from the server; the connection takes it.
   void ghostAlwaysObjectReceived(NetObject* object, U32 index);
   /// A ghost of this connection is being removed by someone else: its slot empties.
   void ghostRemoved(NetObject* ghost);

   void ghostWritePacket(BitStream* stream, PacketNotify* note);
   void ghostReadPacket(BitStream* stream);
   void ghostPacketReceived(PacketNotify* note);
   void ghostPacketDropped(PacketNotify* note);

   // Update-range moves (used by the net objects' dirty masks).
   void ghostPushNonZero(GhostInfo* info);
   void ghostPushToZero(GhostInfo* info);
   bool isInUpdateRange(const GhostInfo* info) const { return info->arrayIndex < mGhostZeroUpdateIndex; }
   S32 getGhostUpdateCount() const { return mGhostZeroUpdateIndex; }
   S32 getGhostsInUse() const { return mGhostFreeIndex; }

   /// Triggered on a client when every ghost-always object of a start-up has been sent.
   static Signal<void()> ghostAlwaysDone;
   /// True while a ghost-always object registers after files were downloaded for it.
   static bool smFilesWereDownloaded;

   // --- sending
   /// Sends a data packet when the rate allows (always when forced) and the window has room.
   void checkPacketSend(bool force);
   /// For a network connection: pings a silent peer, and true once it has missed every ping.
   bool checkTimeout(U32 time);
   /// Takes the rate preferences (raised to their minimums) into the maximum rate.
   void checkMaxRate();
   void setSimulatedNetParams(F32 packetLoss, U32 latency)
   {
      mSimulatedPacketLoss = packetLoss;
      mSimulatedLatency = latency;
   }

   // --- the connect handshake (driven by the net interface)
   enum ConnectionState : U32
   {
      NotConnected = 0,
      AwaitingChallengeResponse = 1, ///< the challenge request is out
      AwaitingConnectResponse = 3,   ///< the connect request is out
   };
   U32 getConnectionState() const { return mConnectionState; }
   void setConnectionState(U32 state) { mConnectionState = state; }
   U32 getConnectSendCount() const { return mConnectSendCount; }
   U32 getConnectLastSendTime() const { return mConnectLastSendTime; }
   /// One more handshake packet is leaving now.
   void noteConnectSend(U32 now)
   {
      mConnectSendCount++;
      mConnectLastSendTime = now;
   }
   void resetConnectSendCount() { mConnectSendCount = 0; }
   const U32* getConnectCookie() const { return mConnectCookie; }
   void setConnectCookie(const U32 cookie[4])
   {
      for (U32 i = 0; i < 4; ++i)
         mConnectCookie[i] = cookie[i];
   }

   // --- file download
   static constexpr U32 FileChunkSize = 63;
   /// Chunks of one file the sender keeps unacknowledged at once.
   static constexpr U32 FileChunksInFlight = 32;
   /// Names one request carries.
   static constexpr U32 MaxRequestedFiles = 31;
   /// The largest file a client takes when "$NetConnection::maxDownloadSize" is unset.
   static constexpr U32 DefaultMaxDownloadSize = 16 << 20;

   /// Server: starts sending the file of a requested name; false when it is not available.
   bool startSendingFile(const char* name);
   /// Server: posts the next chunk of the file being sent, or closes it once all were posted.
   void sendFileChunk();
   /// Client: asks for the missing files it still lacks, or calls the download hook when none is left.
   void sendNextFileDownloadRequest();
   /// Client: a chunk of the file being downloaded; length 0 means the server has no such file.
   void onFileChunkReceived(const U8* data, U32 length);
   /// Client: notes a file to fetch from the server. Only a relative name under the game root is taken
   /// ("game:/" in front is allowed); false for anything else or a name already listed.
   bool addMissingFile(const char* name);
   /// Reports a file missing to the connection whose ghost-always objects are registering, when one is;
   /// objects that find their files missing while they load call it.
   static bool reportMissingFile(const char* name);
   /// The connection whose loading objects report their missing files to it (null: none).
   static void setFileLoadingConnection(NetConnection* connection) { smGhostLoadingConnection = connection; }
   const std::vector<std::string>& getMissingFiles() const { return mMissingFileList; }
   U32 getNumDownloadedFiles() const { return mNumDownloadedFiles; }
   /// The registration error that started the last download.
   const char* getMissingFileMessage() const { return mMissingFileMessage.c_str(); }
   /// Called when the missing-files list is empty: ghost-always objects waiting for files load on.
   virtual void onFileDownloadComplete();
   /// Whether a name a peer sent or a list holds may be read or written: relative, under the root, no
   /// "..", no root or drive names.
   static bool isSafeDownloadName(const char* name);
   /// Whether a client may open a file a server named: the name must resolve inside one of the game's
   /// own mounts (not the host's tree), without climbing above its root.
   static bool isGameFileName(const char* name);
   /// The mount downloads are read from and saved to ("game" unless a test says otherwise).
   void setDownloadRoot(const char* root) { mDownloadRoot = root; }

   // --- demo recording
   /// Block types of a recording; the types above these belong to subclasses.
   enum DemoBlockType : U32
   {
      DemoPacketBlock = 0, ///< a received raw packet
      DemoSendBlock = 1,   ///< a moment a packet would have been sent
   };
   static constexpr U32 MaxDemoBlockType = 16;
   static constexpr U32 MaxDemoBlockSize = 4096;

   /// Opens the file, writes the protocol version and the start block; false when it cannot be opened.
   bool startDemoRecord(const char* fileName);
   void stopRecording();
   bool isRecording() const { return mDemoWriteStream != nullptr; }
   bool isPlayingBack() const { return mDemoReadStream != nullptr; }
   /// Appends a block to the recording; nothing without one or for a type or size out of range.
   void recordBlock(U32 type, U32 size, const void* data);
   /// Restores a recording's start block into this fresh connection; false when the file cannot be
   /// opened or its start block is not sound.
   bool replayDemoRecord(const char* fileName);
   /// Hands the next recorded block to the connection. At the end of the recording the playback hook runs,
   /// the connection deletes itself and the result is false.
   bool processNextBlock();
   /// One recorded block during playback; subclasses handle their own types and pass the rest on.
   virtual void handleRecordedBlock(U32 type, U32 size, const void* data);
   /// Playback reached the end of the recording.
   virtual void onDemoPlaybackComplete() {}
   /// The word a recording starts with.
   virtual U32 getProtocolVersion() const { return 0; }
   /// The connection's whole network state, for the start of a recording: bit-packed, so the stream is a
   /// BitStream (a growable one for writing).
   void writeDemoStartBlock(Stream* stream) override;
   bool readDemoStartBlock(Stream* stream) override;

   // --- the in-process pair
   /// Makes the server side of an in-process pair for this client connection; "" or the error text.
   /// On failure this connection is deleted too.
   const char* connectLocal();
   NetConnection* getRemoteConnection() const { return mRemoteConnection; }
   static NetConnection* getLocalClientConnection() { return smLocalClientConnection; }

   // --- state
   U32 getTypeFlags() const { return mTypeFlags; }
   void setIsConnectionToServer() { mTypeFlags |= ConnectionToServer; }
   void setIsLocalClientConnection() { mTypeFlags |= LocalClientConnection; }
   void setNetworkConnection(bool on)
   {
      mTypeFlags = on ? mTypeFlags | NetworkConnection : mTypeFlags & ~U32(NetworkConnection);
   }
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   bool isLocalConnection() const { return !mRemoteConnection.isNull(); }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   bool isEstablishedConnection() const { return mEstablished; }
   void setNetClassGroup(U32 group) { mNetClassGroup = group; }
   U32 getNetClassGroup() const { return mNetClassGroup; }
   const NetAddress& getNetAddress() const { return mNetAddress; }
   void setNetAddress(const NetAddress& address) { mNetAddress = address; }
   const NetRate& getCurrentRate() const { return mCurRate; }
   const NetRate& getMaxRate() const { return mMaxRate; }
   void setCurrentRate(U32 updateDelay, U32 packetSize)
   {
      mCurRate.updateDelay = updateDelay;
      mCurRate.packetSize = packetSize;
      mCurRate.changed = true;
   }
   F32 getRoundTripTime() const { return mRoundTripTime; }
   F32 getPacketLoss() const { return mPacketLoss; }
   U32 getPingSendCount() const { return mPingSendCount; }
   bool arePathsSent() const { return mPathsSent; }
   void setPathsSent(bool sent) { mPathsSent = sent; }

   /// What the scene layer does with its paths for a connection: its part of a demo start block, and
   /// sending every path to a connection (the script method "transmitPaths"). The scene installs them
   /// while its path managers exist; unset members write, read and send nothing.
   struct PathHooks
   {
      void (*writeDemoState)(BitStream* stream) = nullptr;
      /// False when the recorded paths are not sound.
      bool (*readDemoState)(BitStream* stream) = nullptr;
      void (*transmitPaths)(NetConnection* connection) = nullptr;
   };
   static PathHooks smPathHooks;

   /// Formats the process-wide packet error text.
   static void setLastError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
   static const char* getLastError();
   static void clearLastError();

   static NetConnection* getConnectionList() { return smConnectionList; }
   NetConnection* getNext() const { return mNextConnection; }
   /// The established network connection with that address.
   static NetConnection* lookup(const NetAddress* address);
   /// The first established connection to a server.
   static NetConnection* getConnectionToServer();

   // --- events
   /// Queues the event for sending; false (and the event deleted when nothing holds it) while sending
   /// events is off.
   bool postNetEvent(NetEvent* event);
   void setSendingEvents(bool sending) { mSendingEvents = sending; }
   bool isSendingEvents() const { return mSendingEvents; }
   void eventWritePacket(BitStream* stream, PacketNotify* note);
   void eventReadPacket(BitStream* stream);
   void eventPacketReceived(PacketNotify* note);
   void eventPacketDropped(PacketNotify* note);
   void eventOnRemove();
   /// Reads one event a peer sent: its class id, then the event itself. A class that may not come from
   /// this peer, or a malformed event, gives null with the packet error set.
   NetEvent* readReceivedEvent(BitStream* stream);

   // --- strings
   /// Switching on creates the connection's string map (once).
   void setTranslatesStrings(bool translate);
   bool translatesStrings() const { return mTranslatesStrings; }
   ConnectionStringTable* getStringTable() const { return mStringTable; }
   /// Maps the id of a tagged string before anything that uses it is sent.
   void validateSendString(const char* text);
   void packString(BitStream* stream, const char* text);
   void unpackString(BitStream* stream, char buffer[1024]);
   void packNetStringHandle(BitStream* stream, U32 stringId);
   U32 unpackNetStringHandle(BitStream* stream);
   /// True while the connection is being removed.
   bool isRemoving() const { return mRemoving; }

   bool onAdd() override;
   void onRemove() override;

   static void consoleInit();
   DECLARE_CONOBJECT(NetConnection);

   /// The process-wide statistics and preferences.
   static S32 smNetBitsSent;
   static S32 smNetGhostUpdates;
   static S32 smPacketRateToServer;
   static S32 smPacketRateToClient;
   static S32 smPacketSize;

protected:
   void setRemoteConnectionObject(NetConnection* connection) { mRemoteConnection = connection; }

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   U32 mTypeFlags = 0;
   U32 mNetClassGroup = 0;
   U32 mLastUpdateTime = 0; ///< virtual ms of the last data packet; a new connection's starts at its creation
   F32 mRoundTripTime = 0.0f;
   F32 mPacketLoss = 0.0f;
   U32 mSimulatedLatency = 0;
   F32 mSimulatedPacketLoss = 0.0f;
   S32 mSendDelayCredit = 0;
   bool mEstablished = false;
   bool mPathsSent = false;
   NetRate mCurRate;
   NetRate mMaxRate;
   SimObjectPtr<NetConnection> mRemoteConnection;
   NetAddress mNetAddress;
   U32 mConnectSendCount = 0;
   U32 mConnectLastSendTime = 0;
   U32 mConnectionState = NotConnected;
   U32 mConnectCookie[4] = {0, 0, 0, 0};
   U32 mPingSendCount = 0;
   U32 mPingRetryCount = PingRetryCount;
   U32 mLastPingSendTime = 0;
   NetConnection* mNextTableHash = nullptr;
   bool mInAddressHash = false;

   // events
   NetEventNote* mSendEventQueueHead = nullptr;
   NetEventNote* mSendEventQueueTail = nullptr;
   NetEventNote* mUnorderedSendEventQueueHead = nullptr;
   NetEventNote* mUnorderedSendEventQueueTail = nullptr;
   NetEventNote* mWaitSeqEvents = nullptr;
   NetEventNote* mNotifyEventList = nullptr;
   bool mSendingEvents = true;
   S32 mNextSendEventSeq = 0;
   S32 mNextRecvEventSeq = 0;
   S32 mLastAckedEventSeq = -1;

   bool mTranslatesStrings = false;
   ConnectionStringTable* mStringTable = nullptr;

   PacketNotify* mNotifyQueueHead = nullptr;
   PacketNotify* mNotifyQueueTail = nullptr;
   bool mRemoving = false;

   // ghosting, sending side
   GhostInfo* mGhostRefs = nullptr;
   GhostInfo** mGhostArray = nullptr;
   GhostInfo** mGhostLookupTable = nullptr;
   S32 mGhostZeroUpdateIndex = 0;
   S32 mGhostFreeIndex = 0;
   bool mGhosting = false;
   bool mScoping = false;
   U32 mGhostingSequence = 0;
   SimObjectPtr<NetObject> mScopeObject;

   // ghosting, receiving side
   NetObject** mLocalGhosts = nullptr;
   S32 mGhostsActive = 0;
   /// Ghost-always objects waiting to register; a null object marks the end of the set.
   struct GhostSave
   {
      NetObject* ghost;
      U32 index;
   };
   std::vector<GhostSave> mGhostAlwaysSaveList;

   /// Registers the waiting ghost-always objects in order; the end marker tells the server we are ready.
   void loadNextGhostAlwaysObject(bool hadNewFiles);

   // file download, sending side
   FileStream* mCurrentDownloadingFile = nullptr;
   U32 mCurrentFileSize = 0;
   U32 mCurrentFileSent = 0;
   // file download, receiving side
   U8* mDownloadBuffer = nullptr;
   U32 mDownloadSize = 0;
   U32 mDownloadReceived = 0;
   U32 mNumDownloadedFiles = 0;
   std::vector<std::string> mMissingFileList; ///< oldest first
   /// Names of the last request the server has neither refused nor started sending.
   U32 mRequestedUnanswered = 0;
   std::string mMissingFileMessage;
   std::string mDownloadRoot = "game";

   /// Messages 4 and 5 of the download exchange.
   void handleFileDownloadMessage(U32 message, U32 size);
   /// Saves the completed download under the first missing name and asks for the next.
   void saveDownloadedFile();
   void freeDownloadBuffer();
   void closeSentFile();
   /// The file system path of a download name.
   String downloadPath(const char* name) const;

   // demo recording
   FileStream* mDemoWriteStream = nullptr;
   FileStream* mDemoReadStream = nullptr;
   U32 mDemoNextBlockType = 0;
   U32 mDemoNextBlockSize = 0;
   bool mDemoBlockPending = false; ///< a block header was read and its data is next

   /// Reads the next block header; false at the end of the recording.
   bool readNextDemoBlockHeader();
   /// The parts of the start block each layer owns; the readers set the packet error when they fail.
   void eventWriteStartBlock(BitStream* stream);
   bool eventReadStartBlock(BitStream* stream);
   void ghostWriteStartBlock(BitStream* stream);
   bool ghostReadStartBlock(BitStream* stream);

   /// Loss measure: lost over reported packets, over the last packets reported.
   U32 mLossHistory = 0;
   U32 mLossHistoryCount = 0;

private:
   /// Queues a new notify record behind those in flight.
   void appendNotify(PacketNotify* note);
   void linkAddressHash();
   void unlinkAddressHash();
   void recordPacketFate(bool delivered);
   void ghostSwap(S32 a, S32 b);
   void ghostPushFreeToZero(GhostInfo* info);
   void ghostPushZeroToFree(GhostInfo* info);
   void freeGhostInfo(GhostInfo* info);
   void clearGhostInfo();
   void deleteLocalGhosts();

   static NetConnection* smConnectionList;
   static NetConnection* smAddressHash[AddressHashSize];
   static NetConnection* smLocalClientConnection;
   /// The connection whose ghost-always object is registering, while one is.
   static NetConnection* smGhostLoadingConnection;
   static U32 smClientSendPeriod;
};
