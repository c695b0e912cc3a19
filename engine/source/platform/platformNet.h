// The socket layer: the engine's only contact with the system's sockets. The plain wrappers serve the
// telnet console, the script debugger and the managed operations. The managed operations keep the
// process's one UDP port and a list of polled, non-blocking stream sockets that Net::poll services once a
// frame; what arrives reaches the engine through the four signals below, each of which goes through the
// journal. A socket is a 32-bit handle and -1 is the invalid socket. Main thread only.
#pragma once

#include "core/util/journal/journaledSignal.h"
#include "core/util/rawData.h"
#include "platform/platformNetAddress.h"
#include "platform/types.h"

typedef S32 NetSocket;
constexpr NetSocket InvalidSocket = -1;

/// The result of a socket operation. The values are fixed: scripts and messages show them.
enum class NetResult : S32
{
   Ok = 0,
   WouldBlock = 3, ///< the call would have had to wait
   NotASocket = 4, ///< the invalid socket (-1) was passed
   Failed = 5,     ///< any other failure
};

namespace Net
{
   /// What happened to a polled stream socket: the second argument of socketStateChanged.
   enum SocketState : U32
   {
      NameResolved = 0,  ///< the host name was resolved and the connect is under way
      NameFailed = 1,    ///< the host name did not resolve; the socket has been closed
      Connected = 2,     ///< the stream is up
      ConnectFailed = 3, ///< the connect failed; the socket has been closed
      Disconnected = 4,  ///< the peer closed or a read failed; the socket has been closed
   };

   /// The port used when an address text names none.
   constexpr U16 DefaultPort = 28000;
   /// The most bytes one datagram or one read of a stream socket carries.
   constexpr S32 MaxPacketSize = 1500;
   /// The most bytes a stream socket keeps queued for a peer that does not take them; a send beyond
   /// that fails instead of growing the queue further.
   constexpr U32 MaxPendingSendBytes = 64u << 20;

   /// A polled stream socket changed state (socket, SocketState).
   extern JournaledSignal<void(NetSocket, U32)> socketStateChanged;
   /// A listening socket accepted a connection (listening socket, new socket, peer).
   extern JournaledSignal<void(NetSocket, NetSocket, NetAddress)> connectionAccepted;
   /// Bytes arrived on an open stream socket; they are valid only during the call.
   extern JournaledSignal<void(NetSocket, RawData)> streamDataReceived;
   /// A datagram arrived on the UDP port (sender, bytes); the bytes are valid only during the call.
   extern JournaledSignal<void(NetAddress, RawData)> datagramReceived;

   /// Starts the layer and subscribes poll to the per-frame signal; calls nest. Always true.
   bool init();
   /// Unsubscribes poll, closes every polled socket and the UDP port.
   void shutdown();

   // --- plain wrappers --------------------------------------------------------------------------------

   /// A new TCP stream socket (blocking); -1 on failure.
   NetSocket openSocket();
   /// NotASocket for -1; otherwise closes the socket, dropping what send still had queued for it.
   NetResult closeSocket(NetSocket socket);
   /// Binds to the address of the preference "Pref::Net::BindAddress" (read at every bind; empty or not
   /// a numeric IPv4 address: any local address) and the port.
   NetResult bind(NetSocket socket, U16 port);
   NetResult listen(NetSocket socket, S32 backlog);
   /// One pending connection and its peer's address; -1 when none is waiting or on error. The new
   /// socket is non-blocking when the listening socket is.
   NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress);
   /// Makes the socket blocking or non-blocking.
   NetResult setBlocking(NetSocket socket, bool blocking);
   /// Sets the receive buffer size, then the send buffer size.
   NetResult setBufferSize(NetSocket socket, S32 bufferSize);
   /// Allows or forbids sending to the broadcast address.
   NetResult setBroadcast(NetSocket socket, bool broadcast);
   /// Sends the bytes. A non-blocking socket never waits: what its peer cannot take now is queued and goes
   /// out, in order, with later sends and sendPending. A queue that would pass MaxQueuedSendBytes fails
   /// the send instead (the peer has stopped reading: its owner should drop it). On failure prints
   /// "Could not write to socket. Error: %s" with the error's name.
   NetResult send(NetSocket socket, const U8* buffer, S32 bufferSize);
   /// Sends what earlier sends left queued on the socket, as far as its peer takes it now; Ok unless the
   /// stream broke (then with the same error line as send). Owners call it once a frame.
   NetResult sendPending(NetSocket socket);
   /// The most bytes send keeps queued for one socket.
   constexpr U32 MaxQueuedSendBytes = 1u << 20;
   /// One receive call. bytesRead is what the call returned: the byte count (0 means the peer closed
   /// the connection), or -1 when it failed (WouldBlock or Failed).
   NetResult recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);
   /// True when the socket is writable within the time; 0 ms only tests.
   bool waitWritable(NetSocket socket, S32 milliseconds);

   /// Descriptors a server keeps free for the engine's own files when it takes a connection.
   constexpr U32 DescriptorReserve = 16;
   /// True when a socket just accepted leaves fewer than DescriptorReserve descriptors of the process's
   /// limit free. Servers close such a connection at once, so that peers never take the descriptors the
   /// engine needs to open files and scripts.
   bool isShortOfDescriptors(NetSocket socket);

   /// The calling thread's last socket error: none gives Ok, would-block WouldBlock, anything else Failed.
   NetResult lastError();
   /// The calling thread's last socket error as a WinSock error number (0 for none).
   S32 getLastErrorNumber();
   /// The WinSock number of a system error number (errno); numbers without a counterpart are kept.
   S32 toWinSockError(int systemError);
   /// The name of a WinSock error number ("WSAEWOULDBLOCK" ...); "Unknown" for any other number.
   const char* errorName(S32 errorNumber);

   // --- the UDP port ----------------------------------------------------------------------------------

   /// Opens the game's UDP port (bound to it when doBind is set), replacing the one open before; true
   /// when the socket is open. The port is recorded as the UDP port whether or not it opened.
   bool openUdpPort(U16 port, bool doBind = true);
   /// Closes the game's UDP port; nothing when none is open.
   void closeUdpPort();
   /// The port last passed to openUdpPort (0 before the first).
   U16 getUdpPort();
   /// Sends one datagram on the game's UDP port; Ok without sending while a journal plays back.
   NetResult sendto(const NetAddress& address, const U8* buffer, S32 bufferSize);

   // --- polled stream sockets -------------------------------------------------------------------------

   /// A non-blocking socket listening on the port, or -1 with an error line.
   NetSocket openListenSocket(U16 port);
   /// A non-blocking socket connecting to the address text ("ip:" prefix optional, host, ":" port); a
   /// host name is looked up off the main thread first. -1 for a text that cannot name a peer.
   NetSocket openConnection(const char* addressText);
   /// Forgets and closes a polled socket; nothing while a journal plays back.
   void closeConnection(NetSocket socket);
   /// Sends the bytes on a stream socket. What the peer cannot take at once is kept and sent in order
   /// when the socket is writable again; Ok means the bytes are sent or queued.
   NetResult sendOnSocket(NetSocket socket, const U8* buffer, S32 bufferSize);
   /// Bytes queued on a socket (by sendOnSocket or send) and not yet sent.
   U32 getPendingSendBytes(NetSocket socket);
   /// Services the UDP port and every polled socket once; subscribed to the per-frame signal.
   void poll();

   // --- addresses -------------------------------------------------------------------------------------

   /// Reads an address text: "ipx:" fails, an "ip:" prefix is skipped, the host ("broadcast", a numeric
   /// address or a name, resolved here and blocking) and an optional ":" port (default 28000).
   bool parseAddress(const char* addressText, NetAddress* address);
   /// "IP:Broadcast:%d" or "IP:%s:%d"; the empty text for an address that is not IPv4.
   void addressToString(const NetAddress& address, char text[256]);
   /// Equal type, IPv4 address and port (and node, for addresses that are not IPv4).
   bool compareAddresses(const NetAddress& a, const NetAddress& b);

   /// Looks a host name up (blocking); true with its first IPv4 address, first octet first.
   typedef bool (*NameResolver)(const char* hostName, U8 address[4]);
   /// Replaces the resolver behind parseAddress and the lookups (null restores the system's).
   void setNameResolver(NameResolver resolver);
   bool resolveName(const char* hostName, U8 address[4]);
}
