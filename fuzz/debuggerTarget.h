// Fuzz entry point for the script debugger's line reader and protocol: any bytes as what a debugging
// client sends.
//
// The first byte chooses the size of the packets the rest arrives in; the rest goes to a fresh debugger
// whose password is "dbgpass", packet by packet with the debugger polled between. When the debugger
// drops the client (a wrong password, an endless line), the rest arrives on a new connection. A small
// loaded script gives breakpoints somewhere to go. Nothing the client sends runs as script: expressions
// come back as they were sent, and console input is caught on its way. Besides not crashing: once the
// client hangs up the debugger is back where it started, with no client, no breakpoint and not paused.
#pragma once

#include "console/console.h"
#include "console/remote/telnetDebugger.h"
#include "lineWire.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dbgfuzz
{
   /// Answers an expression with its own text instead of running it.
   class EchoingDebugger : public TelnetDebugger
   {
   protected:
      std::string evaluate(const std::string& script, S32 frame) override
      {
         return script + " @" + std::to_string(frame);
      }
   };

   // Loaded once: lines 3, 4 and 9 hold statements, the others none.
   inline void loadScript()
   {
      static bool loaded = false;
      if (loaded)
         return;
      loaded = true;
      Con::evaluate("function dbgFuzzA(%x)\n{\n   %y = %x * 2;\n   return %y;\n}\n\n// nothing here\n"
                    "function dbgFuzzB()\n{\n   return dbgFuzzA(1);\n}\n",
                    false, "fuzz/dbgfuzz.cs");
   }
}

/// Returns 0, or 1 when a hung-up client left the debugger connected, paused or with breakpoints.
inline int fuzzDebuggerTarget(const uint8_t* data, size_t size)
{
   if (TelnetDebugger::get() || size > (1u << 16))
      return 0;
   const uint8_t control = size ? data[0] : 0;
   if (size)
      ++data, --size;
   const size_t packet = 1 + size_t(control) * 4;

   dbgfuzz::loadScript();
   Con::setVariable("$Pref::Debugger::LoginTimeout", "0");
   Net::init();
   TelnetDebugger::create(new dbgfuzz::EchoingDebugger);
   TelnetDebugger* debugger = TelnetDebugger::get();
   debugger->setDebugParameters(0, "dbgpass", false);

   int broken = 0;
   {
      linefuzz::LineCatcher catcher;
      size_t at = 0;
      while (at < size && !broken)
      {
         linefuzz::Wire wire;
         if (!wire.ok())
            break;
         debugger->attachClient(wire.handOver(), linefuzz::loopback());
         for (; at < size && debugger->getState() != TelnetDebugger::NotConnected; at += packet)
         {
            const size_t count = size - at < packet ? size - at : packet;
            if (!wire.send(data + at, count))
               break;
            debugger->process(); // reads until nothing more is waiting
            wire.drain();
         }
         wire.closePeer();
         debugger->process(); // sees the hang-up
         if (debugger->getState() != TelnetDebugger::NotConnected || debugger->getBreakpointCount() ||
             debugger->isPaused())
            broken = 1;
      }
   }
   TelnetDebugger::destroy();
   Net::shutdown();
   Con::setVariable("$Pref::Debugger::LoginTimeout", "");
   return broken;
}
