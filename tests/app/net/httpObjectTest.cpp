// HTTPObject: the escape table, the Host header, and requests to a python http.server on loopback that
// logs what it received.
#include "app/net/httpObject.h"
#include "app/net/netScriptFixture.h"

using nettest::callbackLog;

namespace
{
   std::string escaped(const std::string& text, U32 capacity = 8192)
   {
      // The buffer is one byte larger than the capacity passed on, and its '#' fill makes a byte
      // that was never written show up in the result instead of passing for a terminator.
      std::vector<char> out(capacity + 1, '#');
      HTTPObject::escapeURL(text.c_str(), out.data(), capacity);
      return out.data();
   }

   class HTTPObjectTest : public nettest::NetScriptTest
   {
   protected:
      /// Runs one request against the logging server: script makes the request (with PORT replaced),
      /// and the server's log comes back once the object has seen the connection end.
      std::string serve(const std::string& script)
      {
         const U16 port = loopback::freePort();
         loopback::Peer server({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/app/net/httpLogServer.py",
                                std::to_string(port)});
         // The wait also ends when the server process has exited, so a failed start does not use
         // up the whole timeout. Without the wait the request could reach the port before anything
         // listens there.
         EXPECT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isListening(port) || server.done(); }));
         std::string text = script;
         // Every PORT is replaced, and the loop ends because the digits put in can never form the
         // word again.
         for (size_t at; (at = text.find("PORT")) != std::string::npos;)
            text.replace(at, 4, std::to_string(port));
         Con::evaluate(text.c_str());
         // The script must name its object H, and the test must have called defineCallbacks("H")
         // beforehand, or this line never appears in the log.
         EXPECT_TRUE(waitFor("H onDisconnect"));
         const ToolResult& result = server.finish(frame);
         EXPECT_EQ(result.exitCode, 0) << result.errors;
         return result.output;
      }
   };
}

TEST(HTTPEscape, TheTableMarksControlsBlanksHighBytesAndTenCharacters)
{
   const std::string marked = "\"#$%&'+-_~";
   // Byte 0 is left out because it would end the C string handed to escapeURL.
   for (int byte = 1; byte < 256; ++byte)
   {
      const std::string text(1, char(byte));
      const bool escapes = byte <= 32 || byte >= 128 || marked.find(char(byte)) != std::string::npos;
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", byte);
      EXPECT_EQ(escaped(text), escapes ? std::string(hex) : text) << byte;
   }
   struct Case
   {
      const char* in;
      const char* out;
   } cases[] = {
      {"/a-b_c~d", "/a%2Db%5Fc%7Ed"},
      {"/\xE9", "/%E9"},
      {"/a b?x=1", "/a%20b?x=1"},
      {"/p?x=1&y=2", "/p?x=1%26y=2"}, // several parameters reach the server with "&" escaped
      {"/100%", "/100%25"},
      {"", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(escaped(c.in), c.out) << c.in;
}

TEST(HTTPEscape, OutputStopsShortOfTheCapacity)
{
   // With capacity 6 the last position that may start a character is 2, so three characters are
   // written.
   EXPECT_EQ(escaped("abcdefgh", 6), "abc");   // stops before position capacity - 3
   // The blank is met at position 2, still below 3, so "%20" fills positions 2 to 4 and the loop
   // stops at position 5.
   EXPECT_EQ(escaped("ab cdefg", 6), "ab%20"); // an escape that starts in room is written whole
   // Here capacity - 3 is below zero, which must give an empty string and not wrap round to a huge
   // limit.
   EXPECT_EQ(escaped("abc", 1), "");
}

TEST(HTTPEscape, HostHeaderIsTheAddressWithoutPrefixAndPort)
{
   // The prefix is matched in any mix of case, and an address with no prefix, no port or no text
   // at all is accepted too.
   struct Case
   {
      const char* address;
      const char* host;
   } cases[] = {
      {"IP:10.0.0.7:80", "10.0.0.7"}, {"ip:example.com:8080", "example.com"}, {"10.0.0.7:80", "10.0.0.7"},
      {"localhost", "localhost"},      {"iP:1.2.3.4", "1.2.3.4"},             {"", ""},
   };
   for (const Case& c : cases)
   {
      char host[256];
      HTTPObject::hostOf(c.address, host, sizeof(host));
      EXPECT_STREQ(host, c.host) << c.address;
   }
}

TEST_F(HTTPObjectTest, GetSendsTheEscapedTargetAndReturnsTheResponseAsLines)
{
   defineCallbacks("H");
   // The path and the query arrive as separate arguments; they are joined with "?" and the blank
   // is escaped.
   const std::string log = serve("new HTTPObject(H); H.get(\"IP:127.0.0.1:PORT\", \"/a b\", \"x=1\");");
   EXPECT_EQ(log, "b'GET /a%20b?x=1 HTTP/1.1\\r\\n'\n'Host: 127.0.0.1'\n");
   // Guards both the fixed indexes and the end() - 4 below.
   ASSERT_GE(callbackLog().size(), 4u);
   EXPECT_EQ(callbackLog()[0], "H onConnected");
   EXPECT_EQ(callbackLog()[1], "H onLine HTTP/1.1 200 OK");
   // Only the two ends of the log are compared, since the response headers between them are the
   // server's own. The empty onLine is the blank line that closes those headers.
   const std::vector<std::string> tail(callbackLog().end() - 4, callbackLog().end());
   EXPECT_EQ(tail, (std::vector<std::string>{"H onLine ", "H onLine hello", "H onLine world", "H onDisconnect"}));
}

TEST_F(HTTPObjectTest, AnEmptyGetQueryKeepsItsQuestionMark)
{
   defineCallbacks("H");
   // An empty third argument still adds the "?", whereas leaving the argument out, as the last
   // test here does, gives a bare path.
   const std::string log = serve("new HTTPObject(H); H.get(\"127.0.0.1:PORT\", \"/p\", \"\");");
   EXPECT_EQ(log, "b'GET /p? HTTP/1.1\\r\\n'\n'Host: 127.0.0.1'\n");
}

TEST_F(HTTPObjectTest, PostSendsItsBodyAsAForm)
{
   defineCallbacks("H");
   const std::string log = serve("new HTTPObject(H); H.post(\"127.0.0.1:PORT\", \"/form\", \"\", \"a=1&b=2\");");
   // Unlike get, post adds no "?" for an empty query. The body goes out unescaped, so its "&"
   // survives and the length is the 7 bytes of "a=1&b=2".
   EXPECT_EQ(log, "b'POST /form HTTP/1.1\\r\\n'\n'Host: 127.0.0.1'\n"
                  "'Content-Type: application/x-www-form-urlencoded'\n'Content-Length: 7'\nb'a=1&b=2'\n");
   bool posted = false;
   for (const std::string& line : callbackLog())
      posted = posted || line == "H onLine posted";
   EXPECT_TRUE(posted);
}

TEST_F(HTTPObjectTest, ASendFromOnConnectedGoesAheadOfTheRequest)
{
   defineCallbacks("H", "onConnected", "%this.send(\"PRE\");");
   const std::string log = serve("new HTTPObject(H); H.get(\"127.0.0.1:PORT\", \"/x\");");
   // "PRE" runs straight into "GET", which shows both the order and that send adds no line break.
   // The rfind from position 0 is a prefix test.
   EXPECT_EQ(log.rfind("b'PREGET /x HTTP/1.1\\r\\n'\n", 0), 0u) << log;
}
