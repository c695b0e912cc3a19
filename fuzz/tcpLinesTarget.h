// Fuzz entry point for TCPObject's line splitting: any bytes as what a peer sends.
//
// The first byte chooses the size of the pieces the rest arrives in (bits 0-5) and the longest partial
// line held (bit 6 clear: 1 + bits 0-3 of the second byte; set: no limit in reach). The pieces reach a
// TCPObject through the socket layer's data signal, then the peer hangs up. Besides not crashing: with
// no limit in reach, the lines are exactly the input split at line feeds and NULs, each without a final
// carriage return (the last, unended one as it came); with a limit, no line is longer than a piece or
// the limit, and no more bytes come out than went in.
#pragma once

#include "app/net/tcpObject.h"
#include "console/console.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tcplinesfuzz
{
   class CollectingTCP : public TCPObject
   {
   public:
      std::vector<std::string> lines;
      bool disconnected = false;
      void handleLine(const char* line) override { lines.emplace_back(line); }
      void handleDisconnect() override
      {
         TCPObject::handleDisconnect();
         disconnected = true;
      }
   };

   /// The lines of the input with no limit on the partial line.
   inline std::vector<std::string> expectedLines(const uint8_t* data, size_t size)
   {
      std::vector<std::string> lines;
      std::string line;
      for (size_t i = 0; i < size; ++i)
      {
         if (data[i] == '\n' || data[i] == 0)
         {
            if (!line.empty() && line.back() == '\r')
               line.pop_back();
            lines.push_back(line);
            line.clear();
         }
         else
            line += char(data[i]);
      }
      if (!line.empty())
         lines.push_back(line);
      return lines;
   }
}

/// Returns 0, or 1 when the lines broke the promises above.
inline int fuzzTCPLinesTarget(const uint8_t* data, size_t size)
{
   if (size < 2 || size > (1u << 16))
      return 0;
   const size_t piece = 1 + (data[0] & 63) * 24;
   const bool limited = (data[0] & 64) == 0;
   const U32 limit = limited ? 1 + (data[1] & 15) : 1u << 20;
   data += 2;
   size -= 2;

   Con::setIntVariable("Pref::TCPObject::maxLineLength", S32(limit));
   constexpr NetSocket Socket = 12345; // a number the socket layer does not own: nothing is closed
   int broken = 0;
   {
      tcplinesfuzz::CollectingTCP receiver;
      const char* argv[] = {"12345"};
      receiver.processArguments(1, argv);
      std::vector<U8> copy(data, data + size); // the splitter writes into what it receives
      for (size_t at = 0; at < size; at += piece)
      {
         const size_t count = size - at < piece ? size - at : piece;
         Net::streamDataReceived.trigger(Socket, RawData(reinterpret_cast<S8*>(copy.data() + at), U32(count)));
      }
      Net::socketStateChanged.trigger(Socket, U32(Net::Disconnected));

      if (!receiver.disconnected || receiver.getSocket() != InvalidSocket)
         broken = 1;
      if (!limited)
         broken |= receiver.lines != tcplinesfuzz::expectedLines(data, size);
      else
      {
         size_t total = 0;
         for (const std::string& line : receiver.lines)
         {
            total += line.size();
            if (line.size() > (piece > limit ? piece : limit))
               broken = 1;
         }
         if (total > size)
            broken = 1;
      }
   }
   Con::setVariable("Pref::TCPObject::maxLineLength", "");
   return broken;
}
