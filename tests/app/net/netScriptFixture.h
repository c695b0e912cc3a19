// Test fixture of the script TCP and HTTP objects: the socket layer started with loopback binding,
// script callbacks that log what they are told, and one engine frame at a time.
#pragma once

#include "app/net/tcpObject.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nettest
{
   /// What the script callbacks logged, in order ("T onLine ab" ...).
   std::vector<std::string>& callbackLog();

   class NetScriptTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         callbackLog().clear();
      }
      void TearDown() override
      {
         for (const std::string& name : mObjects)
            if (SimObject* object = Sim::findObject(name.c_str()))
               object->deleteObject();
         Con::setVariable("Pref::TCPObject::maxLineLength", "");
         Net::setNameResolver(nullptr);
         Con::setVariable("Pref::Net::BindAddress", "");
         Net::shutdown();
      }

      static void frame() { Net::poll(); }

      /// Defines the callbacks of the named object; each logs "<name> <callback> <arguments...>". Extra
      /// script runs inside the named callback after it has logged (callback name, script).
      void defineCallbacks(const std::string& name, const std::string& callback = "",
                           const std::string& extra = "")
      {
         mObjects.push_back(name);
         const char* callbacks[][2] = {
            {"onLine", "%line"},         {"onConnected", ""},    {"onConnectFailed", ""}, {"onDisconnect", ""},
            {"onDNSResolved", ""},       {"onDNSFailed", ""},    {"onConnectRequest", "%address, %socket"},
         };
         std::string script;
         for (const auto& c : callbacks)
         {
            const std::string params = c[1];
            std::string logged = "\"" + name + " " + c[0] + "\"";
            if (!params.empty())
            {
               // "%a, %b" -> @ " " @ %a @ " " @ %b
               size_t at = 0;
               while (at < params.size())
               {
                  const size_t comma = params.find(',', at);
                  const std::string param = params.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                  logged += " @ \" \" @ " + param.substr(param.find('%'));
                  at = comma == std::string::npos ? params.size() : comma + 1;
               }
            }
            script += "function " + name + "::" + c[0] + "(%this" + (params.empty() ? "" : ", " + params) +
                      ") { tcpTestLog(" + logged + "); " + (callback == c[0] ? extra : "") + " }\n";
         }
         Con::evaluate(script.c_str());
      }

      /// The object of that name as a TCPObject.
      static TCPObject* object(const char* name) { return dynamic_cast<TCPObject*>(Sim::findObject(name)); }

      /// Pumps until the log holds the line.
      static bool waitFor(const std::string& line, int seconds = 30)
      {
         return loopback::pumpUntil(frame, [&] {
            for (const std::string& logged : callbackLog())
               if (logged == line)
                  return true;
            return false;
         }, seconds);
      }

   private:
      std::vector<std::string> mObjects;
   };
}
