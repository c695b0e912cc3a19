// The script MySQL object over the MariaDB client library.
#include "app/net/mySQL.h"

#include "app/net/mySQLClient.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

// Lets scripts log in to a database, run statements and read rows through integer result ids. The
// usual path is to set the fields or call setupEnv, then Connect, Query, StoreResult, and FetchRow
// before each round of cell reads. The object owns the connection handle, the password buffer and
// every stored result. mHandleReady guards the use of the handle, while a result is reached by
// looking its id up in mResults.
IMPLEMENT_CONOBJECT(MySQL);

namespace
{
   // Past initHandle: every handle and result exists only once the client library was bound.
   const MySQLClient& client()
   {
      // Dereferenced without a test, so callers must first know that the handle is ready or that
      // they hold a stored result.
      return *MySQLClient::get();
   }
}

bool MySQL::initHandle()
{
   const MySQLClient* library = MySQLClient::get();
   // The handle is a member that the library initialises in place. If the library could not be
   // bound, this returns false and the handle must not be touched.
   return library && library->mysql_init(&mHandle) != nullptr;
}

MySQL::MySQL()
{
   // These pointers must never be null, as validateSettings reads their first character directly.
   mHost = mUser = mDatabase = mPasswordShown = StringTable::insert("");
   mHandleReady = initHandle();
   if (!mHandleReady)
      Con::errorf("MySQL: init failed");
}

MySQL::~MySQL()
{
   // This reaches the library only for results that exist, so it also works on an object whose
   // initialisation failed.
   freeResults();
   // The handle holds library memory from mysql_init on, connected or not.
   if (mHandleReady)
      client().mysql_close(&mHandle);
   wipePassword();
}

void MySQL::initPersistFields()
{
   Parent::initPersistFields();
   addField("host", TypeString, Offset(mHost, MySQL));
   addField("port", TypeS32, Offset(mPort, MySQL));
   addField("user", TypeString, Offset(mUser, MySQL));
   // A secret: stored in the object's own buffer, shown as empty, never saved.
   addProtectedField("pwd", TypeString, Offset(mPasswordShown, MySQL), &setPasswordField, &getPasswordField);
   addField("flag_compress", TypeBool, Offset(mCompress, MySQL));
   addField("flag_ssl", TypeBool, Offset(mSSL, MySQL));
   addField("db", TypeString, Offset(mDatabase, MySQL));
}

bool MySQL::writeField(StringTableEntry fieldName, const char* value)
{
   // Compared without regard to case, so no spelling of the field name gets the value written out.
   if (dStricmp(fieldName, "pwd") == 0)
      return false;
   return Parent::writeField(fieldName, value);
}

bool MySQL::setPasswordField(ConsoleObject* object, const char* data)
{
   static_cast<MySQL*>(object)->setPassword(data);
   return false;   // the field's own storage stays empty
}

const char* MySQL::getPasswordField(ConsoleObject*, const char*)
{
   return "";
}

void MySQL::setPassword(const char* password)
{
   // The old password is cleared before its pointer is replaced; otherwise it would leak and stay
   // readable in memory.
   wipePassword();
   mPasswordLength = std::strlen(password);
   mPassword = static_cast<char*>(std::malloc(mPasswordLength + 1));
   // If memory runs out, the object is left with no password and a length of 0, a state
   // wipePassword accepts.
   if (!mPassword)
   {
      mPasswordLength = 0;
      return;
   }
   std::memcpy(mPassword, password, mPasswordLength + 1);
}

void MySQL::wipePassword()
{
   if (!mPassword)
      return;
   // Unlike a memset just before free, this clearing may not be optimised away by the compiler.
   explicit_bzero(mPassword, mPasswordLength);
   std::free(mPassword);
   mPassword = nullptr;
   mPasswordLength = 0;
}

void MySQL::reportError()
{
   // An uninitialised handle has no error text to read, so a fixed text stands in for it.
   Con::errorf("MySQL ERROR: '%s'", mHandleReady ? client().mysql_error(&mHandle) : "init failed");
}

bool MySQL::validateSettings()
{
   // Looks at the settings alone and contacts no server. connect does not call it, so a script
   // that wants these messages calls it first.
   if (!mUser[0])
   {
      Con::errorf("MySQL: username is unset");
      return false;
   }
   if (!mDatabase[0])
   {
      Con::errorf("MySQL: database name is unset");
      return false;
   }
   if (mPort < 0 || mPort > 65535)
   {
      Con::errorf("MySQL: port %i is invalid", mPort);
      return false;
   }
   return true;
}

bool MySQL::connect()
{
   // A closed handle must be initialised again before it can connect.
   if (!mHandleReady)
   {
      mHandleReady = initHandle();
      if (!mHandleReady)
      {
         Con::errorf("MySQL: init failed");
         return false;
      }
   }

   unsigned long flags = 0;
   if (mSSL)
   {
      // TLS is required, and the server must prove who it is with a certificate the CA signed.
      flags |= CLIENT_SSL;
      // An unset preference is passed as null rather than as an empty file path.
      const char* ca = Con::getVariable("Pref::MySQL::sslCA");
      client().mysql_ssl_set(&mHandle, nullptr, nullptr, ca[0] ? ca : nullptr, nullptr, nullptr);
      my_bool on = 1;
      // The TLS options are stored in the handle and read while connecting, so they have to be set
      // before mysql_real_connect.
      client().mysql_options(&mHandle, MYSQL_OPT_SSL_ENFORCE, &on);
      client().mysql_options(&mHandle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
   }
   if (mCompress)
      flags |= CLIENT_COMPRESS;

   if (!client().mysql_real_connect(&mHandle, mHost, mUser, mPassword ? mPassword : "", mDatabase, unsigned(mPort),
                           nullptr, flags))
   {
      // A failed login leaves the handle initialised, so connect can be called again after the
      // settings are corrected.
      reportError();
      return false;
   }
   mConnected = true;
   return true;
}

void MySQL::freeResults()
{
   // The library owns the rows behind each result, so clearing the list alone would leak them.
   // Every id handed out so far is invalid afterwards.
   for (MySQLResult& result : mResults)
      client().mysql_free_result(result.result);
   mResults.clear();
}

void MySQL::close()
{
   freeResults();
   if (mHandleReady)
      client().mysql_close(&mHandle);
   // Marks the handle as closed so that the destructor does not close it again; the next connect
   // initialises it anew.
   mHandleReady = false;
   mConnected = false;
   // The password goes too, so it must be set again before reconnecting with one.
   wipePassword();
}

bool MySQL::query(const char* statement)
{
   // The handle is tested first, since mysql_query must not see a closed one. Rows are not fetched
   // here; storeResult collects them.
   if (!mHandleReady || client().mysql_query(&mHandle, statement) != 0)
   {
      reportError();
      return false;
   }
   return true;
}

S32 MySQL::storeResult()
{
   MYSQL_RES* stored = mHandleReady ? client().mysql_store_result(&mHandle) : nullptr;
   if (!stored)
   {
      reportError();
      return 0;
   }
   // Added as unsigned because a signed overflow is undefined. After 2147483647 the ids continue
   // at -2147483648 and climb to -1; the 0 that would follow is skipped, as it means "no result".
   S32 id = S32(U32(mLastResultId) + 1u);
   if (id == 0)
      id = 1;
   mLastResultId = id;
   // The row starts as null: nothing can be read until fetchRow has succeeded.
   mResults.push_back({id, stored, nullptr});
   return id;
}

MySQL::MySQLResult* MySQL::findResult(S32 id, bool report)
{
   for (MySQLResult& result : mResults)
      if (result.id == id)
         return &result;
   if (report)
      Con::errorf("MySQL: invalid result id: %i", id);
   return nullptr;
}

void MySQL::freeResult(S32 id)
{
   for (auto it = mResults.begin(); it != mResults.end(); ++it)
      if (it->id == id)
      {
         client().mysql_free_result(it->result);
         mResults.erase(it);
         // Leaves at once, because the erased iterator must not be advanced.
         return;
      }
   Con::errorf("MySQL: invalid result id: %i", id);
}

S32 MySQL::numRows(S32 id)
{
   MySQLResult* result = findResult(id);
   // -1 marks an unknown id, which keeps it apart from 0 for a result without rows.
   return result ? S32(client().mysql_num_rows(result->result)) : -1;
}

bool MySQL::fetchRow(S32 id)
{
   MySQLResult* result = findResult(id);
   if (!result)
      return false;
   MYSQL_ROW row = client().mysql_fetch_row(result->result);
   if (!row)
   {
      reportError();
      return false;
   }
   // Each fetch moves the result on by one row, and the cell readers see this row until the next
   // successful fetch.
   result->row = row;
   return true;
}

const char* MySQL::cell(MySQLResult& result, S32 index)
{
   // A row is a bare array of pointers without a length, so the index is checked against the
   // column count before it is used.
   if (index < 0 || U32(index) >= client().mysql_num_fields(result.result))
   {
      Con::errorf("MySQL: invalid field index: %i", index);
      return "";
   }
   // A database NULL arrives as a null pointer and reads as "", just like an empty text. So does
   // any cell before the first fetchRow.
   if (!result.row || !result.row[index])
      return "";
   return result.row[index];
}

const char* MySQL::getRowCellDirect(S32 id, S32 index)
{
   MySQLResult* result = findResult(id);
   return result ? cell(*result, index) : "";
}

const char* MySQL::getRowCell(S32 id, const char* name)
{
   MySQLResult* result = findResult(id);
   if (!result)
      return "";
   const U32 count = client().mysql_num_fields(result->result);
   for (U32 i = 0; i < count; ++i)
   {
      const MYSQL_FIELD* field = client().mysql_fetch_field_direct(result->result, i);
      // The match is case-sensitive, and when two columns share a name the first one wins.
      if (field && field->name && std::strcmp(field->name, name) == 0)
         return cell(*result, S32(i));
   }
   Con::errorf("MySQL: unknown field name: %s", name);
   return "";
}

S32 MySQL::numFields()
{
   // Refers to the latest statement on the connection and not to a stored result, which is why it
   // takes no id.
   return mHandleReady ? S32(client().mysql_field_count(&mHandle)) : 0;
}

const char* MySQL::getFieldName(S32 id, S32 index)
{
   MySQLResult* result = findResult(id);
   // The index must lie below both the latest statement's column count and this result's own,
   // because mysql_fetch_field_direct expects a valid one.
   if (!result || index < 0 || U32(index) >= U32(numFields()) ||
       U32(index) >= client().mysql_num_fields(result->result))
      return "";
   const MYSQL_FIELD* field = client().mysql_fetch_field_direct(result->result, unsigned(index));
   return field && field->name ? field->name : "";
}

S32 MySQL::insertId()
{
   return mHandleReady ? S32(client().mysql_insert_id(&mHandle)) : 0;
}

void MySQL::setupEnv(const char* db, const char* host, S32 port, const char* user, const char* password,
                     bool compression, bool ssl)
{
   // Only stores the values; nothing is checked or sent until validateSettings or connect uses
   // them.
   mDatabase = StringTable::insert(db);
   mHost = StringTable::insert(host);
   mPort = port;
   mUser = StringTable::insert(user);
   setPassword(password);
   mCompress = compression;
   mSSL = ssl;
}

// --- console methods --------------------------------------------------------------------------------------

ConsoleMethod(MySQL, ValidateSettings, bool, 2, 2, "MySQL.ValidateSettings()")
{
   return object->validateSettings();
}

ConsoleMethod(MySQL, Connect, bool, 2, 2, "MySQL.Connect()")
{
   return object->connect();
}

ConsoleMethod(MySQL, Close, void, 2, 2, "MySQL.Close()")
{
   object->close();
}

ConsoleMethod(MySQL, Query, bool, 3, 3, "MySQL.Query (QueryStringValue)")
{
   // In a console method argv[1] is the object, so the script's own arguments start at argv[2].
   return object->query(argv[2]);
}

ConsoleMethod(MySQL, doquery, bool, 3, 3, "MySQL.doquery (QueryStringValue)")
{
   // A second script name for Query, with the same behaviour.
   return object->query(argv[2]);
}

ConsoleMethod(MySQL, StoreResult, S32, 2, 2, "MySQL.StoreResult()")
{
   return object->storeResult();
}

ConsoleMethod(MySQL, FreeResult, void, 3, 3, "MySQL.FreeResult (ResultID)")
{
   // atoi turns a text without a number into 0, which storeResult never hands out as an id, so it
   // ends in the "invalid result id" message.
   object->freeResult(std::atoi(argv[2]));
}

ConsoleMethod(MySQL, NumRows, S32, 3, 3, "MySQL.NumRows (ResultID)")
{
   return object->numRows(std::atoi(argv[2]));
}

ConsoleMethod(MySQL, FetchRow, bool, 3, 3, "MySQL.FetchRow (ResultID)")
{
   return object->fetchRow(std::atoi(argv[2]));
}

ConsoleMethod(MySQL, GetRowCellDirect, const char*, 4, 4, "MySQL.GetRowCellDirect (ResultID, FieldNr)")
{
   return Con::getReturnBuffer(object->getRowCellDirect(std::atoi(argv[2]), std::atoi(argv[3])));
}

ConsoleMethod(MySQL, GetRowCell, const char*, 4, 4, "MySQL.GetRowCell (ResultID, FieldName)")
{
   return Con::getReturnBuffer(object->getRowCell(std::atoi(argv[2]), argv[3]));
}

ConsoleMethod(MySQL, NumFields, S32, 2, 2, "MySQL.NumFields()")
{
   return object->numFields();
}

ConsoleMethod(MySQL, GetFieldName, const char*, 4, 4, "MySQL.GetFieldName (ResultID, FieldIndex)")
{
   return Con::getReturnBuffer(object->getFieldName(std::atoi(argv[2]), std::atoi(argv[3])));
}

ConsoleMethod(MySQL, InsertID, S32, 2, 2, "MySQL.InsertID()")
{
   return object->insertId();
}

ConsoleMethod(MySQL, setupEnv, void, 9, 9,
              "MySQL.setupEnv(DB,hostname,port,username,password,compression,ssl)")
{
   // The order here is database before host, and the last two flags are compression, then ssl.
   object->setupEnv(argv[2], argv[3], std::atoi(argv[4]), argv[5], argv[6], stringToBool(argv[7]), stringToBool(argv[8]));
}
