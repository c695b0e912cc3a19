// Built-in checks of a TCP request to a web server ("Platform/Net/TCPRequest") and of the same request
// recorded into a journal and played back ("Platform/Net/JournalTCPRequest"). The server's address is
// $testTCPRequest::serverAddress ("ip:127.0.0.1:80" when unset).
#include "console/console.h"
#include "core/util/journal/journal.h"
#include "core/util/journal/process.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "util/unitTest.h"

#include <string>

namespace
{
   const char* serverAddress()
   {
      const char* text = Con::getVariable("$testTCPRequest::serverAddress");
      return text && *text ? text : "ip:127.0.0.1:80";
   }

   /// One request: sends when connected, counts what comes back, ends the loop when disconnected.
   class TCPRequest
   {
   public:
      explicit TCPRequest(UnitTesting::UnitTest* test) : mTest(test) {}

      void handleState(NetSocket socket, U32 state)
      {
         if (socket != mSocket)
            return;
         if (state == Net::Connected)
         {
            static const char request[] = "GET / HTTP/1.0\nUser-Agent: Varnok/1.0\n\n";
            if (Net::sendOnSocket(mSocket, reinterpret_cast<const U8*>(request), sizeof(request)) != NetResult::Ok)
               mTest->fail("Got an error sending our HTTP request!");
         }
         else if (state == Net::Disconnected)
         {
            Process::requestShutdown();
            mSocket = InvalidSocket;
         }
      }

      void handleData(NetSocket socket, RawData data)
      {
         if (socket != mSocket)
            return;
         std::string text(reinterpret_cast<const char*>(data.data), data.size);
         UnitTesting::printIndented("Got a message...\n");
         UnitTesting::printIndented(text.c_str());
         UnitTesting::printIndented("------\n");
         mReceived += data.size;
      }

      /// Runs the request to its end; the byte count received.
      U32 run()
      {
         mSocket = InvalidSocket;
         mReceived = 0;
         Net::socketStateChanged.notify(this, &TCPRequest::handleState, 0.5f);
         Net::streamDataReceived.notify(this, &TCPRequest::handleData, 0.5f);
         mSocket = Net::openConnection(serverAddress());
         // A watchdog of its own: a server that never answers must not hang the run.
         const U32 start = Platform::getRealMilliseconds();
         while (Process::processEvents())
            if (Platform::getRealMilliseconds() - start > 30000)
            {
               mTest->fail("No answer from the web server within 30 seconds.");
               break;
            }
         Net::socketStateChanged.remove(this, &TCPRequest::handleState);
         Net::streamDataReceived.remove(this, &TCPRequest::handleData);
         if (mSocket != InvalidSocket)
            Net::closeConnection(mSocket);
         return mReceived;
      }

   private:
      UnitTesting::UnitTest* mTest;
      NetSocket mSocket = InvalidSocket;
      U32 mReceived = 0;
   };
}

CreateUnitTest(TestTCPRequest, "Platform/Net/TCPRequest")
{
   void run() override
   {
      Net::init();
      TCPRequest request(this);
      test(request.run() > 0, "Didn't get any data back!");
      Net::shutdown();
   }
};

CreateUnitTest(TestTCPRequestJournal, "Platform/Net/JournalTCPRequest")
{
   void run() override
   {
      Net::init();
      TCPRequest request(this);
      Journal::record("journalTCP.jrn");
      const U32 recorded = request.run();
      Journal::stop();
      Journal::play("journalTCP.jrn");
      const U32 played = request.run();
      Journal::stop();
      test(recorded == played, "Didn't get same data back from journal playback.");
      Net::shutdown();
   }
};
