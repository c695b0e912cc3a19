// The wire of the line-reader fuzz targets: a connected pair of local stream sockets, one end for the
// engine's service, the other for the peer the fuzz input speaks through. No port is taken, so inputs
// can run back to back for as long as the fuzzer likes. Also a scope that takes the place of the
// console's handler of typed lines, so that nothing a peer sends ever runs as script.
#pragma once

#include "console/consoleInputSignal.h"
#include "platform/platformNet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace linefuzz
{
   struct Wire
   {
      Wire()
      {
         int ends[2] = {-1, -1};
         if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
         engine = ends[0];
         peer = ends[1];
         ::fcntl(peer, F_SETFL, ::fcntl(peer, F_GETFL) | O_NONBLOCK);
      }
      ~Wire()
      {
         closePeer();
         if (engine >= 0)
            ::close(engine);
      }
      Wire(const Wire&) = delete;
      Wire& operator=(const Wire&) = delete;

      bool ok() const { return engine >= 0 && peer >= 0; }

      /// Sends bytes from the peer; false when the engine's end is gone or full.
      bool send(const uint8_t* data, size_t size)
      {
         while (size > 0)
         {
            const ssize_t n = ::send(peer, data, size, MSG_NOSIGNAL);
            if (n <= 0)
               return false;
            data += n;
            size -= size_t(n);
         }
         return true;
      }

      /// Bytes sent by the peer that the engine has not received yet (0 once its end is closed).
      int unread() const
      {
         int count = 0;
         return served >= 0 && ::ioctl(served, FIONREAD, &count) == 0 ? count : 0;
      }

      /// The engine's end goes to the service, which closes it.
      NetSocket handOver()
      {
         served = engine;
         engine = InvalidSocket;
         return served;
      }

      /// Reads and drops whatever the engine sent, so its sends never wait for room.
      void drain()
      {
         uint8_t buffer[4096];
         while (peer >= 0 && ::recv(peer, buffer, sizeof(buffer), 0) > 0)
         {
         }
      }

      void closePeer()
      {
         if (peer >= 0)
            ::close(peer);
         peer = -1;
      }

      NetSocket engine = InvalidSocket;
      NetSocket served = InvalidSocket;
      int peer = -1;
   };

   inline NetAddress loopback()
   {
      NetAddress address;
      address.ip[0] = 127;
      address.ip[3] = 1;
      return address;
   }

   /// What reached the console as typed lines while a LineCatcher was active.
   struct CaughtLines
   {
      std::vector<std::string> lines;
      size_t longest = 0;
      bool lineEndInside = false; ///< a line carried a CR or LF of its own
   };

   inline CaughtLines& caught()
   {
      static CaughtLines lines;
      return lines;
   }

   inline void catchLine(RawData line)
   {
      const char* bytes = reinterpret_cast<const char*>(line.data);
      const size_t size = line.data ? strnlen(bytes, line.size) : 0;
      CaughtLines& lines = caught();
      lines.lines.emplace_back(bytes ? bytes : "", size);
      lines.longest = size > lines.longest ? size : lines.longest;
      lines.lineEndInside = lines.lineEndInside || std::memchr(bytes, '\r', size) || std::memchr(bytes, '\n', size);
   }

   /// Puts catchLine in the place of the console's handler for its lifetime.
   class LineCatcher
   {
   public:
      LineCatcher()
      {
         caught() = CaughtLines();
         mHadHandler = Con::consoleInputSignal.contains(&Con::postConsoleInput);
         Con::consoleInputSignal.remove(&Con::postConsoleInput);
         Con::consoleInputSignal.notify(&catchLine);
      }
      ~LineCatcher()
      {
         Con::consoleInputSignal.remove(&catchLine);
         if (mHadHandler)
            Con::consoleInputSignal.notify(&Con::postConsoleInput, 0.5f);
      }
      LineCatcher(const LineCatcher&) = delete;
      LineCatcher& operator=(const LineCatcher&) = delete;

   private:
      bool mHadHandler = false;
   };
}
