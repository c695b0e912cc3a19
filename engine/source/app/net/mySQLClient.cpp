// Binding the MariaDB client library at its first use.
#include "app/net/mySQLClient.h"

#include "platform/platformLazyLibrary.h"

const MySQLClient* MySQLClient::get()
{
   return LazyLibrary::bindTable<MySQLClient>("libmariadb.so.3", [](LazyLibrary& library, MySQLClient& client) {
#define SKELMORE_MYSQL_CLIENT_BIND(name) library.bind(client.name, #name);
      SKELMORE_MYSQL_CLIENT_ENTRIES(SKELMORE_MYSQL_CLIENT_BIND)
#undef SKELMORE_MYSQL_CLIENT_BIND
   });
}
