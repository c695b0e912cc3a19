// Fuzz entry point for the telnet console's line reader: any bytes as what a telnet peer sends.
//
// The first byte chooses remote echo (bit 0) and the size of the packets the rest arrives in (bits 1-6);
// the rest goes through a fresh telnet console's client at the password prompt ("secret" gives full
// access, "listen" listen-only), packet by packet with the console polled between. Typed lines never
// run: they are caught on their way to the console. Besides not crashing: no line reaches the console
// longer than a line holds or with a line end inside it; when nothing was edited (no backspace, no zero
// byte), each line that reached it is a whole line of the input; and once the peer hangs up the client
// is gone.
#pragma once

#include "console/console.h"
#include "console/remote/telnetConsole.h"
#include "lineWire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace telnetfuzz
{
   /// The lines of the input as typed (CR dropped), or nothing when some byte edits or ends a line early.
   inline std::vector<std::string> typedLines(const uint8_t* data, size_t size)
   {
      std::vector<std::string> lines(1);
      for (size_t i = 0; i < size; ++i)
      {
         const char c = char(data[i]);
         if (c == '\b' || c == 0)
            return {};
         if (c == '\n')
            lines.emplace_back();
         else if (c != '\r')
            lines.back() += c;
      }
      return lines;
   }
}

/// Returns 0, or 1 when a line reached the console that the reader should have refused, split or kept
/// whole, or a closed connection stayed.
inline int fuzzTelnetTarget(const uint8_t* data, size_t size)
{
   if (TelnetConsole::get() || size > (1u << 16))
      return 0;
   const uint8_t control = size ? data[0] : 0;
   if (size)
      ++data, --size;
   const size_t packet = 1 + ((control >> 1) & 63) * 8;

   linefuzz::Wire wire;
   if (!wire.ok())
      return 0;
   Con::setVariable("$Pref::Telnet::LoginTimeout", "0");
   Net::init();
   TelnetConsole::create();
   TelnetConsole* telnet = TelnetConsole::get();
   telnet->setTelnetParameters(0, "secret", "listen", (control & 1) != 0);

   int broken = 0;
   {
      linefuzz::LineCatcher catcher;
      telnet->addClient(wire.handOver(), linefuzz::loopback());
      // Each poll receives at most ReadSize bytes: poll until the packet is taken.
      auto pollAll = [&]() {
         for (int polls = 0; polls < 1024 && telnet->getClientCount(); ++polls)
         {
            telnet->process();
            wire.drain();
            if (!wire.unread())
               break;
         }
      };
      for (size_t at = 0; at < size && telnet->getClientCount(); at += packet)
      {
         const size_t count = size - at < packet ? size - at : packet;
         if (!wire.send(data + at, count))
            break;
         pollAll();
      }
      wire.closePeer();
      pollAll();
      telnet->process(); // sees the hang-up

      const linefuzz::CaughtLines& lines = linefuzz::caught();
      if (lines.longest > TelnetConsole::LineBufferSize - 1 || lines.lineEndInside || telnet->getClientCount())
         broken = 1;
      const std::vector<std::string> typed = telnetfuzz::typedLines(data, size);
      if (!typed.empty())
         for (const std::string& line : lines.lines)
            if (std::find(typed.begin(), typed.end(), line) == typed.end())
               broken = 1;
   }
   TelnetConsole::destroy();
   Net::shutdown();
   Con::setVariable("$Pref::Telnet::LoginTimeout", "");
   return broken;
}
