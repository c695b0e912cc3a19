// NetInterface: the process's receiver of game datagrams and owner of the connect handshake. Datagrams of
// established connections go to that connection; every other datagram is an out-of-band packet whose first
// byte names its type. The handshake is a stateless challenge: the server answers a challenge request with
// a cookie made from the sender's address and a secret key, and only a connect request that hands the
// cookie back creates a connection object, so unfinished handshakes cost the server nothing.
//
// The main loop hooks the packet handler to the socket layer at start-up and, every time tick, runs the
// send passes and the time-out checks. Main thread only.
#pragma once

#include "core/util/rawData.h"
#include "platform/platformNetAddress.h"
#include "platform/types.h"

#include <vector>

class BitStream;
class NetConnection;

class NetInterface
{
public:
   /// The first byte of an out-of-band packet. Bit 0 is always clear: connected packets set it.
   enum PacketType : U8
   {
      LastInfoPacketType = 22,        ///< 0 ... 22: server queries, answered by a subclass
      ConnectChallengeRequest = 26,   ///< client: connect sequence
      ConnectChallengeResponse = 30,  ///< server: connect sequence, cookie
      ConnectRequest = 32,            ///< client: sequence, cookie, class name, the connection's request data
      ConnectReject = 34,             ///< server: sequence, reason
      ConnectAccept = 36,             ///< server: sequence, the connection's accept data
      Disconnect = 38,                ///< either side: sequence, reason
   };

   /// A handshake step is sent this often before the client gives up.
   static constexpr U32 ConnectSendLimit = 5;
   /// Ms a handshake step waits for its answer before it is sent again.
   static constexpr U32 ConnectRetryTime = 2500;
   /// Ms between two runs of the time-out checks.
   static constexpr U32 TimeoutCheckInterval = 1500;
   /// Words of the secret key mixed into every cookie.
   static constexpr U32 KeyWords = 12;

   /// Becomes the process's interface; the one it replaced is the interface again once this one is
   /// destroyed (interfaces nest, as a test's stand-in does inside the process's own).
   NetInterface();
   virtual ~NetInterface();
   NetInterface(const NetInterface&) = delete;
   NetInterface& operator=(const NetInterface&) = delete;

   /// The process's interface, or null while there is none.
   static NetInterface* get();
   /// Subscribes the process's interface's packet handler to the socket layer's received datagrams
   /// (order 0.5) in place of the one attached before, making the plain interface first when the process
   /// has none.
   static void attachToSocketLayer();
   /// Unsubscribes the attached interface.
   static void detachFromSocketLayer();

   /// Every datagram from the socket layer: connected packets to their connection, the rest dispatched.
   virtual void processPacketReceiveEvent(NetAddress address, RawData data);
   /// An out-of-band packet of types 0 ... 22; nothing here.
   virtual void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream);

   /// Starts the handshake of a client connection whose address is set.
   void startConnection(NetConnection* connection);
   /// Tells the connection's peer that it is closed, with the reason.
   void sendDisconnectPacket(NetConnection* connection, const char* reason);

   /// After a server tick: dirty objects collapsed, every client connection sends when it may.
   void processServer();
   /// After a client tick: every connection to a server sends when it may.
   void processClient();
   /// Every time tick: handshake retries and time-outs, then dead established connections.
   void processConnections();

   void setAllowsConnections(bool allow) { mAllowConnections = allow; }
   bool doesAllowConnections() const { return mAllowConnections; }

   /// The cookie for an address and connect sequence: one MD5 block step from the initial state over
   /// (address type, IPv4 address as a big-endian word, port, sequence, the twelve key words).
   static void computeNetMD5(const NetAddress& address, U32 connectSequence, const U32 key[KeyWords],
                             U32 cookie[4]);

   /// Connections still in the handshake, oldest first.
   const std::vector<NetConnection*>& getPendingConnections() const { return mPendingConnections; }
   /// Forgets a pending connection (a connection that is removed calls this).
   void removePendingConnection(NetConnection* connection);
   /// Whether the secret key has been made, and the key.
   bool isRandomKeyMade() const { return mRandomKeyMade; }
   const U32* getRandomKey() const { return mRandomKey; }

protected:
   void handleConnectChallengeRequest(const NetAddress* address, BitStream* stream);
   void handleConnectChallengeResponse(const NetAddress* address, BitStream* stream);
   void handleConnectRequest(const NetAddress* address, BitStream* stream);
   void handleConnectReject(const NetAddress* address, BitStream* stream);
   void handleConnectAccept(const NetAddress* address, BitStream* stream);
   void handleDisconnect(const NetAddress* address, BitStream* stream);

   void sendConnectChallengeRequest(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);
   void sendConnectAccept(NetConnection* connection);
   void sendConnectReject(NetConnection* connection, const char* reason);

   void addPendingConnection(NetConnection* connection);
   NetConnection* findPendingConnection(const NetAddress* address, U32 connectSequence) const;
   /// Makes the secret key on first use; false when the system gave no random bytes.
   bool makeRandomKey();
   void computeCookie(const NetAddress* address, U32 connectSequence, U32 cookie[4]) const
   {
      computeNetMD5(*address, connectSequence, mRandomKey, cookie);
   }

   NetInterface* mPrevious = nullptr;
   std::vector<NetConnection*> mPendingConnections;
   U32 mLastTimeoutCheckTime = 0;
   U32 mRandomKey[KeyWords] = {};
   bool mRandomKeyMade = false;
   bool mAllowConnections = true;
};
