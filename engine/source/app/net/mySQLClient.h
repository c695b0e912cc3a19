// The MariaDB client library's entry points the MySQL object calls, bound when the first MySQL object is
// made: most scripts never talk to a database, and the library brings TLS with it.
#pragma once

#include <mariadb/mysql.h>

#define SKELMORE_MYSQL_CLIENT_ENTRIES(X) \
   X(mysql_init) \
   X(mysql_close) \
   X(mysql_error) \
   X(mysql_ssl_set) \
   X(mysql_options) \
   X(mysql_real_connect) \
   X(mysql_query) \
   X(mysql_store_result) \
   X(mysql_free_result) \
   X(mysql_num_rows) \
   X(mysql_fetch_row) \
   X(mysql_num_fields) \
   X(mysql_fetch_field_direct) \
   X(mysql_field_count) \
   X(mysql_insert_id)

struct MySQLClient
{
#define SKELMORE_MYSQL_CLIENT_SLOT(name) decltype(&::name) name = nullptr;
   SKELMORE_MYSQL_CLIENT_ENTRIES(SKELMORE_MYSQL_CLIENT_SLOT)
#undef SKELMORE_MYSQL_CLIENT_SLOT

   /// The bound client, loading it on the first call; null (reported once) when it cannot be loaded.
   static const MySQLClient* get();
};
