// Binding the MariaDB client library at its first use.
#include "app/net/mySQLClient.h"

#include "platform/platformLazyLibrary.h"

const MySQLClient* MySQLClient::get()
{
   static const MySQLClient* client = [] () -> const MySQLClient* {
      static LazyLibrary library("libmariadb.so.3");
      static MySQLClient entries;
#define SKELMORE_MYSQL_CLIENT_BIND(name) library.bind(entries.name, #name);
      SKELMORE_MYSQL_CLIENT_ENTRIES(SKELMORE_MYSQL_CLIENT_BIND)
#undef SKELMORE_MYSQL_CLIENT_BIND
      return library.isUsable() ? &entries : nullptr;
   }();
   return client;
}
