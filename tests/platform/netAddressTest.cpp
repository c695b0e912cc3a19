// Address texts, NetAddress printing and comparison, and the WinSock numbers of system errors.
#include "platform/platformNet.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace
{
   // Refuses every name, so a parse that has to look its host up must fail. It leaves the address
   // bytes untouched.
   bool failEveryName(const char*, U8*)
   {
      return false;
   }

   // Prints the raw bytes and the port, with no prefix and no word for broadcast, so the parse is
   // checked without leaning on Net::addressToString.
   std::string dotted(const NetAddress& a)
   {
      return std::to_string(a.ip[0]) + "." + std::to_string(a.ip[1]) + "." + std::to_string(a.ip[2]) + "." +
             std::to_string(a.ip[3]) + ":" + std::to_string(a.port);
   }
}

TEST(NetAddressText, ParsesTheTextForms)
{
   // The address with its colon takes 9 characters and the final digits 5, which leaves 241 zeros.
   // The text is as long as the limit allows while the port still reads as 28001.
   const std::string longPort = "10.0.0.5:" + std::string(255 - 9 - 5, '0') + "28001"; // 255 characters
   struct Case
   {
      // A text without a port gets 28000. A port too large for 16 bits wraps: 70000 - 65536 =
      // 4464.
      std::string text;
      const char* parsed; // null: refused
   } cases[] = {
      {"IP:Broadcast:28000", "255.255.255.255:28000"},
      {"broadcast", "255.255.255.255:28000"},
      {"BROADCAST:80", "255.255.255.255:80"},
      {"ip:10.0.0.5", "10.0.0.5:28000"},
      {"Ip:10.0.0.5:1234", "10.0.0.5:1234"},
      {"10.0.0.5:70000", "10.0.0.5:4464"}, // kept to 16 bits
      {"localhost:80", "127.0.0.1:80"},     // a name, from the hosts file
      {"ip:" + longPort, "10.0.0.5:28001"},
      {"ip:" + longPort + "0", nullptr},     // 256 characters after the prefix
      {"ipx:10.0.0.5:80", nullptr},
      {"IPX:broadcast", nullptr},
   };
   for (const Case& c : cases)
   {
      NetAddress address;
      // Without this mark, a parse that returned true but never wrote the address could go
      // unnoticed.
      address.ip[0] = 99;
      const bool ok = Net::parseAddress(c.text.c_str(), &address);
      EXPECT_EQ(ok, c.parsed != nullptr) << c.text;
      if (ok && c.parsed)
      {
         EXPECT_EQ(dotted(address), c.parsed) << c.text;
         EXPECT_EQ(address.type, NetAddress::IPAddress);
      }
   }
   EXPECT_FALSE(Net::parseAddress(nullptr, nullptr));
}

TEST(NetAddressText, NamesThatDoNotResolveFailToParse)
{
   // The resolver is shared by the whole process, so the test has to set it back to null before it
   // ends.
   Net::setNameResolver(failEveryName);
   NetAddress address;
   EXPECT_FALSE(Net::parseAddress("no.such.host:80", &address));
   EXPECT_TRUE(Net::parseAddress("127.0.0.1:80", &address)); // numbers need no lookup
   Net::setNameResolver(nullptr);
}

TEST(NetAddressText, PrintedTextsParseBack)
{
   struct Case
   {
      U8 ip[4];
      U16 port;
      const char* text;
   } cases[] = {
      {{255, 255, 255, 255}, 28000, "IP:Broadcast:28000"},
      {{127, 0, 0, 1}, 80, "IP:127.0.0.1:80"},
      {{10, 200, 3, 4}, 0, "IP:10.200.3.4:0"},
      {{0, 0, 0, 0}, 65535, "IP:0.0.0.0:65535"},
   };
   for (const Case& c : cases)
   {
      NetAddress address;
      memcpy(address.ip, c.ip, 4);
      address.port = c.port;
      char text[256];
      Net::addressToString(address, text);
      EXPECT_STREQ(text, c.text);
      NetAddress back;
      ASSERT_TRUE(Net::parseAddress(text, &back)) << text;
      EXPECT_TRUE(Net::compareAddresses(address, back)) << text;
   }

   NetAddress other;
   // A type other than IPAddress has no printed form. The buffer starts as "x" to prove that an
   // empty text is really written.
   other.type = 1;
   char text[256] = "x";
   Net::addressToString(other, text);
   EXPECT_STREQ(text, "");
}

TEST(NetAddressText, ComparisonLooksAtNodeOnlyForOtherTypes)
{
   NetAddress a, b;
   a.ip[0] = b.ip[0] = 10;
   a.port = b.port = 5;
   // The node bytes differ from here on, yet two IP addresses still compare equal.
   a.node[2] = 7;
   EXPECT_TRUE(Net::compareAddresses(a, b));
   b.port = 6;
   EXPECT_FALSE(Net::compareAddresses(a, b));
   b.port = 5;
   b.ip[3] = 1;
   EXPECT_FALSE(Net::compareAddresses(a, b));
   b.ip[3] = 0;
   // Bytes and port match again, so only node[2], 7 against 0, can make these two differ.
   a.type = b.type = 1;
   EXPECT_FALSE(Net::compareAddresses(a, b));
   b.node[2] = 7;
   EXPECT_TRUE(Net::compareAddresses(a, b));
   b.type = 0;
   EXPECT_FALSE(Net::compareAddresses(a, b));
}

TEST(NetAddressText, SystemErrorsShowTheirWinSockNumbersAndNames)
{
   struct Case
   {
      int error;
      S32 number;
      const char* name;
   } cases[] = {
      {EWOULDBLOCK, 10035, "WSAEWOULDBLOCK"}, {EAGAIN, 10035, "WSAEWOULDBLOCK"},
      {EINPROGRESS, 10036, "WSAEINPROGRESS"}, {EALREADY, 10037, "WSAEALREADY"},
      {ENOTSOCK, 10038, "WSAENOTSOCK"},       {EADDRINUSE, 10048, "WSAEADDRINUSE"},
      {EADDRNOTAVAIL, 10049, "WSAEADDRNOTAVAIL"}, {ENETUNREACH, 10051, "WSAENETUNREACH"},
      {ENOBUFS, 10055, "WSAENOBUFS"},         {EISCONN, 10056, "WSAEISCONN"},
      {ETIMEDOUT, 10060, "WSAETIMEDOUT"},     {EHOSTUNREACH, 10065, "WSAEHOSTUNREACH"},
      {ECONNREFUSED, 10061, "Unknown"},       {0, 0, "Unknown"},
   };
   for (const Case& c : cases)
   {
      // ECONNREFUSED keeps its number, 10061, but has no name in the table, so a refused connect
      // is reported as "Unknown".
      EXPECT_EQ(Net::toWinSockError(c.error), c.number) << c.error;
      EXPECT_STREQ(Net::errorName(Net::toWinSockError(c.error)), c.name) << c.error;
   }
}
