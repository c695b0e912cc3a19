// The console functions of server discovery.
#include "app/net/serverQuery.h"

#include "console/console.h"
#include "platform/platformNet.h"

#include <cstdlib>

namespace
{
   // Base-10 integer text, kept to the field's width by the caller's cast.
   long number(const char* text)
   {
      // Text that does not start with a number gives 0, and parsing stops at the first character
      // that is not a digit, so "12abc" gives 12.
      return std::strtol(text, nullptr, 10);
   }
}

ConsoleFunctionGroupBegin(ServerQuery, "Functions which allow you to query the LAN or a master server for online games.");

ConsoleFunction(queryLanServers, void, 12, 12, "queryLanServers(...);")
{
   // The query flags, game type and mission type (argv[2] to argv[4]) do not apply to a LAN query.
   ServerQuery::queryLan(U16(number(argv[1])), U8(number(argv[5])), U8(number(argv[6])), U8(number(argv[7])),
                         U32(number(argv[8])), U32(number(argv[9])), U16(number(argv[10])), U8(number(argv[11])));
}

ConsoleFunction(queryMasterServer, void, 11, 11, "queryMasterServer(...);")
{
   // There is no port here, so each argument sits one place earlier than in queryLanServers: the
   // game type is argv[2], not argv[3].
   ServerQuery::queryMaster(U8(number(argv[1])), argv[2], argv[3], U8(number(argv[4])), U8(number(argv[5])),
                            U8(number(argv[6])), U32(number(argv[7])), U32(number(argv[8])), U16(number(argv[9])),
                            U8(number(argv[10])));
}

ConsoleFunction(querySingleServer, void, 3, 3, "querySingleServer(address, flags);")
{
   NetAddress address;
   // Text that cannot be parsed ends the call here, before any query is started.
   if (!Net::parseAddress(argv[1], &address))
   {
      Con::errorf("querySingleServer: '%s' is not a server address.", argv[1]);
      return;
   }
   ServerQuery::querySingle(address);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "cancelServerQuery()")
{
   ServerQuery::cancel();
}

ConsoleFunction(stopServerQuery, void, 1, 1, "stopServerQuery()")
{
   ServerQuery::stop();
}

ConsoleFunction(startHeartbeat, void, 1, 1, "startHeartbeat()")
{
   ServerQuery::startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "stopHeartbeat();")
{
   ServerQuery::stopHeartbeat();
}

ConsoleFunction(getServerCount, S32, 1, 1, "getServerCount();")
{
   // Valid indexes for setServerInfo run from 0 to one less than this count.
   return S32(ServerQuery::getServerList().size());
}

ConsoleFunction(setServerInfo, bool, 2, 2, "setServerInfo(index);")
{
   // The index stays signed until it is checked, because -1 cast to U32 would become 4294967295.
   // The upper bound is left to ServerQuery::setServerInfo, which returns false beyond the list.
   const long index = number(argv[1]);
   return index >= 0 && ServerQuery::setServerInfo(U32(index));
}

ConsoleFunctionGroupEnd(ServerQuery);
