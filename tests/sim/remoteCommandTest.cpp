// Remote commands across an in-process pair, and the script functions over tagged strings.
#include "netTestSupport.h"

#include "console/consoleCapture.h"
#include "sim/netStringTable.h"
#include "sim/remoteCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Sends remote commands between a client and a server connection in one process and checks what
   // arrives. A script call to commandToServer or commandToClient queues the command, exchange()
   // runs the clock so that packets travel, and the Probe handler on the receiving side records
   // its call in the list kept here. That list outlives a test, so it is cleared in SetUp and
   // again between the cases of a test. One test writes a packet by hand to reach a count the
   // script functions are not used for, and the tagged string functions are tested without a
   // connection.
   std::vector<std::string>& calls()
   {
      static std::vector<std::string> recorded;
      return recorded;
   }

   /// One call as "name(arg|arg|...)".
   void record(S32 argc, const char** argv)
   {
      std::string call = std::string(argv[0]) + "(";
      for (S32 i = 1; i < argc; ++i)
         call += (i > 1 ? "|" : "") + std::string(argv[i]);
      calls().push_back(call + ")");
      // Also printed, so that a test can compare the moment of the call with other console output.
      Con::printf("call %s", calls().back().c_str());
   }

   std::string tagText(const std::string& tag)
   {
      return tag.substr(1);
   }

   class RemoteCommandTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         calls().clear();
         // When this fails the test body is skipped but TearDown still runs, hence its null
         // checks.
         ASSERT_TRUE(makeLocalPair(&client, &server));
      }
      void TearDown() override
      {
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
      }
      /// Lets both sides send for a while; a side dropped meanwhile becomes null.
      void exchange()
      {
         // The smart pointers become null when a connection is deleted, which a raw pointer would
         // not show. Copying them back at the end keeps the tests and TearDown from using a
         // deleted side.
         SimObjectPtr<PairConnection> clientAlive = client, serverAlive = server;
         for (int i = 0; i < 500 && !clientAlive.isNull() && !serverAlive.isNull(); ++i)
            runFor(1, {client, server});
         client = clientAlive;
         server = serverAlive;
      }
      std::string evaluate(const std::string& text) { return Con::evaluate(text.c_str()); }

      PairConnection* client = nullptr;
      PairConnection* server = nullptr;
   };
}

// A command tagged "Probe" runs this on the server and clientCmdProbe on the client. The argument
// count includes the function's own name, so a minimum of 1 admits a command without arguments.
ConsoleFunction(serverCmdProbe, void, 1, 40, "")
{
   record(argc, argv);
}

ConsoleFunction(clientCmdProbe, void, 1, 40, "")
{
   record(argc, argv);
}

TEST_F(RemoteCommandTest, CommandsRunOnTheOtherSideWithTheirArguments)
{
   const std::string serverId = server->getIdString();
   const std::string bob = evaluate("return addTaggedString(\"Bob\");");
   struct Case
   {
      std::string arguments; // script text after the command
      std::string serverCall;
   };
   // The server's function gets the id of its own connection object first, then the arguments. An
   // empty argument survives only when a filled one follows it. The quoted "05" must keep its
   // zero, and -40000 lies outside the signed 16-bit range.
   const Case cases[] = {
      {", \"a\", \"b\"", "serverCmdProbe(" + serverId + "|a|b)"},
      {", \"a\", \"\", \"\"", "serverCmdProbe(" + serverId + "|a)"}, // trailing empty ones are dropped
      {", \"x\", \"\", \"y\"", "serverCmdProbe(" + serverId + "|x||y)"},
      {", 42, -40000, \"05\"", "serverCmdProbe(" + serverId + "|42|-40000|05)"},
      {", \"hello world\"", "serverCmdProbe(" + serverId + "|hello world)"},
      {", $bob", "serverCmdProbe(" + serverId + "|" + bob + " Bob)"}, // 0x01, id, blank, text
      {"", "serverCmdProbe(" + serverId + ")"},
   };
   // Makes the tag available as $bob to the scripts below, as its first byte is not printable.
   Con::setVariable("bob", bob.c_str());
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.arguments);
      calls().clear();
      evaluate("commandToServer(addTaggedString(\"Probe\")" + c.arguments + ");");
      exchange();
      // Comparing the whole list also shows that the command ran exactly once.
      EXPECT_EQ(calls(), std::vector<std::string>{c.serverCall});
   }

   // And back: the client's function gets no connection id.
   calls().clear();
   // The server's connection object is named here, as it is the end that leads to the client.
   evaluate("commandToClient(" + serverId + ", addTaggedString(\"Probe\"), \"up\", 7, $bob);");
   exchange();
   EXPECT_EQ(calls(), std::vector<std::string>{"clientCmdProbe(up|7|" + bob + " Bob)"});
}

TEST_F(RemoteCommandTest, AScriptCommandGetsTheConnectionFirst)
{
   evaluate("function serverCmdHello(%client, %a, %b) { $helloCall = %client @ \":\" @ %a @ \":\" @ %b; }");
   evaluate("$helloCall = \"\"; commandToServer(addTaggedString(\"Hello\"), \"one\", \"two\");");
   exchange();
   EXPECT_EQ(Con::getVariable("helloCall"), std::string(server->getIdString()) + ":one:two");
}

TEST_F(RemoteCommandTest, ATaggedFormatArgumentIsExpandedWithTheArgumentsAfterIt)
{
   Con::setVariable("fmt", evaluate("return addTaggedString(\"%1 hit %2\");").c_str());
   evaluate("commandToServer(addTaggedString(\"Probe\"), $fmt, \"Bob\");");
   exchange();
   const std::string fmt = Con::getVariable("fmt");
   // %1 becomes Bob and the expansion stops at %2, which has no argument, leaving "Bob hit " with
   // its blank. The Bob used up by the format is still passed on as an argument of its own.
   EXPECT_EQ(calls(), std::vector<std::string>{"serverCmdProbe(" + std::string(server->getIdString()) + "|" + fmt +
                                               " Bob hit |Bob)"});
}

TEST_F(RemoteCommandTest, AMappingTravelsBeforeTheCommandThatUsesIt)
{
   ConsoleCapture capture;
   evaluate("commandToServer(addTaggedString(\"Probe\"), addTaggedString(\"late text\"));");
   exchange();
   const std::vector<std::string> lines = capture.texts();
   // Starts past the end to mean not found, which the assertion below catches. The call index
   // starts at 0, so a call line that is missing fails the last comparison too.
   size_t mapping = lines.size();
   for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("Mapping string: late text to index: ", 0) == 0)
         mapping = i;
   ASSERT_LT(mapping, lines.size());
   ASSERT_EQ(calls().size(), 1u);
   EXPECT_NE(calls()[0].find(" late text"), std::string::npos);
   size_t call = 0;
   for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("call serverCmdProbe", 0) == 0)
         call = i;
   EXPECT_LT(mapping, call);
}

TEST_F(RemoteCommandTest, ACommandMustBeATag)
{
   ConsoleCapture capture;
   // Plain text carries no tag prefix, so the error is raised on the sending side.
   evaluate("commandToServer(\"Probe\", 1);");
   EXPECT_TRUE(capture.contains("Remote Command Error - command must be a tag."));
   evaluate("commandToClient(999999, addTaggedString(\"Probe\"));"); // names no connection: ignored
   exchange();
   EXPECT_TRUE(calls().empty());
}

TEST_F(RemoteCommandTest, MoreThanTwentyStringsDropTheConnection)
{
   const U32 classBits = AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent);
   // The count includes the command itself: 20 is the command and 19 arguments, the most that is
   // accepted. It travels in 5 bits, so a packet can claim up to 31.
   for (S32 count : {20, 21, 31})
   {
      SCOPED_TRACE(count);
      std::vector<U8> bytes(BitStream::MaxPacketDataSize);
      BitStream stream(bytes.data(), S32(bytes.size()));
      // The client's own header makes the server take the packet as the next one from its peer.
      client->buildSendPacketHeader(&stream, ConnectionProtocol::DataPacket);
      stream.writeFlag(false); // no rate changes
      stream.writeFlag(false);
      stream.writeFlag(false); // no unordered events
      stream.writeFlag(true);
      stream.writeFlag(false);
      // An ordered event is processed only in its turn, so it carries the low 7 bits of the number
      // the server expects next.
      stream.writeInt(server->nextRecvEventSeq() & 0x7F, 7);
      stream.writeInt(RemoteCommandEvent::dynClassRep.getClassId(0), S32(classBits));
      stream.writeInt(count, 5);
      stream.writeInt(2, 2); // the command: slot 0
      stream.writeInt(0, 5);
      for (S32 i = 1; i < count; ++i)
         stream.writeInt(0, 2); // empty strings
      stream.writeFlag(false);
      // Processing the packet may delete the server, so its survival is read from this pointer
      // before the server is touched.
      SimObjectPtr<PairConnection> alive = server;
      const S32 size = S32(stream.getPosition());
      // Limited to the bytes written, so that the reader sees the packet's real end and not the
      // rest of the buffer.
      BitStream packet(bytes.data(), size);
      ConsoleCapture quiet;
      server->processRawPacket(&packet);
      if (count <= 20)
      {
         ASSERT_FALSE(alive.isNull());
         EXPECT_EQ(server->errorCount, 0u);
      }
      else
      {
         EXPECT_TRUE(alive.isNull());
         EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet. (too many remote command arguments)");
         // The connection is already deleted; null keeps TearDown from deleting it again.
         server = nullptr;
         break;
      }
   }
}

TEST(TaggedStrings, ScriptFunctions)
{
   struct Step
   {
      const char* script;
      const char* result; // "=tag" compares with $tag
   };
   // The steps depend on their order, sharing $tag, $fmt and the use counts. "abc" is added twice,
   // so it outlasts the first removal and is gone after the second.
   const Step steps[] = {
      {"$tag = addTaggedString(\"abc\"); return $tag;", "=tag"},
      {"return addTaggedString(\"abc\");", "=tag"}, // the same text gives the same tag
      {"return getTaggedString($tag);", "abc"},
      {"return getTaggedString(getSubStr($tag, 1, 10));", "abc"}, // the number alone works too
      {"removeTaggedString($tag); return getTaggedString($tag);", "abc"},
      {"removeTaggedString($tag); return getTaggedString($tag);", ""}, // two removals free it
      {"removeTaggedString(\"\"); return \"ok\";", "ok"},
      {"$fmt = addTaggedString(\"%1 and %2\"); return buildTaggedString($fmt, \"x\", \"y\");", "x and y"},
      {"return buildTaggedString($fmt, \"x\");", "x and "}, // copying stops at the missing argument
      {"return buildTaggedString(getSubStr($fmt, 1, 10), \"p\", \"q\", \"r\");", "p and q"},
      {"return getTaggedString(\"999999\");", ""},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.script);
      const std::string result = Con::evaluate(step.script);
      // Read after the script has run, since the first step is the one that sets $tag.
      const std::string expected =
         step.result[0] == '=' ? std::string(Con::getVariable(step.result + 1)) : std::string(step.result);
      EXPECT_EQ(result, expected);
   }
   const std::string tag = Con::getVariable("tag");
   ASSERT_EQ(tag[0], StringTagPrefixByte);
   ConsoleCapture capture;
   Con::evaluate("removeTaggedString($fmt); removeTaggedString($fmt);");
   EXPECT_FALSE(capture.mentions("removeTaggedString failed!")); // freed by the first: nothing left to report
}

TEST_F(RemoteCommandTest, LongCommandsStillFitTheirPackets)
{
   // Commands of 750 to 990 bytes each, in packets of 1000: the second of two would run past the packet
   // buffer, so it waits for the next packet instead of being cut.
   const std::string text(200, 'q');
   Con::setVariable("long", text.c_str());
   {
      // The literal is split because a hex escape takes every hex digit that follows: joined, the
      // 0 would become part of the escape.
      const char* argv[] = {"\x01" "0", "0", text.c_str(), text.c_str(), text.c_str(), text.c_str()};
      RemoteCommandEvent probe(6, argv, client);
      ResizeBitStream measure;
      probe.pack(client, &measure);
      // Checks the sizes the test rests on: two commands of more than 750 bytes cannot share a
      // packet of 1000, while one of less than 990 fits.
      ASSERT_GT(measure.getPosition(), 750u) << measure.getPosition();
      ASSERT_LT(measure.getPosition(), 990u) << measure.getPosition();
      ASSERT_LE(measure.getPosition(), RemoteCommandEvent::MaxCommandBytes);
   }
   client->setCurrentRate(32, 1000);
   // All six are queued before any time passes, so they compete for the same packets; the leading
   // number shows that they arrive complete and in order.
   for (int i = 0; i < 6; ++i)
      evaluate("commandToServer(addTaggedString(\"Probe\"), " + std::to_string(i) + ", $long, $long, $long, $long);");
   exchange();
   ASSERT_NE(server, nullptr) << "a cut packet dropped the connection";
   ASSERT_EQ(calls().size(), 6u);
   for (int i = 0; i < 6; ++i)
      EXPECT_EQ(calls()[i], "serverCmdProbe(" + std::string(server->getIdString()) + "|" + std::to_string(i) + "|" +
                               text + "|" + text + "|" + text + "|" + text + ")");
   EXPECT_EQ(server->errorCount, 0u);

   // One too long for any packet is refused at once.
   calls().clear();
   ConsoleCapture capture;
   // Six long arguments make 1200 characters, against 800 in the commands that fit.
   evaluate("commandToServer(addTaggedString(\"Probe\"), $long, $long, $long, $long, $long, $long);");
   EXPECT_TRUE(capture.contains("Remote Command Error - command too long to send."));
   exchange();
   EXPECT_TRUE(calls().empty());
}
