// The socket layer: the engine's only contact with the system's sockets. The plain wrappers below serve
// the telnet console, the script debugger and the managed operations; a socket is a 32-bit handle and
// -1 is the invalid socket. Main thread only.
#pragma once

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
   /// Starts the layer; calls nest, and only the matching last shutdown stops it. Always true.
   bool init();
   void shutdown();

   // --- plain wrappers --------------------------------------------------------------------------------

   /// A new TCP stream socket (blocking); -1 on failure.
   NetSocket openSocket();
   /// NotASocket for -1; otherwise closes the socket.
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
   /// Sends the bytes. On failure prints "Could not write to socket. Error: %s" with the error's name.
   NetResult send(NetSocket socket, const U8* buffer, S32 bufferSize);
   /// One receive call. bytesRead is what the call returned: the byte count (0 means the peer closed
   /// the connection), or -1 when it failed (WouldBlock or Failed).
   NetResult recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead);

   /// Descriptors a server keeps free for the engine's own files when it takes a connection.
   constexpr U32 DescriptorReserve = 16;
   /// True when a socket just accepted leaves fewer than DescriptorReserve descriptors of the process's
   /// limit free. Servers close such a connection at once, so that peers never take the descriptors the
   /// engine needs to open files and scripts.
   bool isShortOfDescriptors(NetSocket socket);

   /// Opens the game's UDP port (bound to it when doBind is set), replacing the one open before; true
   /// when the socket is open. The UDP layer is not built yet, so no port opens.
   bool openUdpPort(U16 port, bool doBind = true);
   /// Closes the game's UDP port; nothing when none is open.
   void closeUdpPort();

   /// Sends one datagram on the game's UDP port. No UDP port exists in this build, so it fails.
   NetResult sendto(const NetAddress& address, const U8* buffer, S32 bufferSize);

   /// The calling thread's last socket error: none gives Ok, would-block WouldBlock, anything else Failed.
   NetResult lastError();
   /// The calling thread's last socket error as a WinSock error number (0 for none).
   S32 getLastErrorNumber();
   /// The name of a WinSock error number ("WSAEWOULDBLOCK" ...); "Unknown" for any other number.
   const char* errorName(S32 errorNumber);
}
