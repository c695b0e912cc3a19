// MySQL: a script object that talks to a MySQL or MariaDB server through the client library. Scripts set
// the connection fields (or call setupEnv), connect, run statements and read the results they store, each
// known by an id. Every call blocks until the library returns.
//
// Query runs the statement text exactly as the script built it. Scripts must never splice text that came
// from players (names, chat, anything a client sent) into a statement: that lets a player rewrite it.
//
// The password is kept in a buffer of the object's own, wiped on Close and destruction. It is never shown
// as the "pwd" field's value and never saved. With "flag_ssl" the connection requires TLS and checks the
// server's certificate against the CA file named by $Pref::MySQL::sslCA (the system's CAs when empty).
#pragma once

#include "console/objects/simObject.h"

#include <mariadb/mysql.h>

#include <vector>

class MySQL : public SimObject
{
   typedef SimObject Parent;

public:
   MySQL();
   ~MySQL() override;
   MySQL(const MySQL&) = delete;
   MySQL& operator=(const MySQL&) = delete;

   static void initPersistFields();
   bool writeField(StringTableEntry fieldName, const char* value) override;

   bool validateSettings();
   bool connect();
   void close();
   bool query(const char* statement);
   /// The new result's id, or 0 when the statement gave none.
   S32 storeResult();
   void freeResult(S32 id);
   S32 numRows(S32 id);
   bool fetchRow(S32 id);
   const char* getRowCellDirect(S32 id, S32 index);
   const char* getRowCell(S32 id, const char* name);
   S32 numFields();
   const char* getFieldName(S32 id, S32 index);
   S32 insertId();
   void setupEnv(const char* db, const char* host, S32 port, const char* user, const char* password,
                 bool compression, bool ssl);

   void setPassword(const char* password);
   bool isConnected() const { return mConnected; }
   /// Where the result ids continue from (the next is this plus 1, skipping 0).
   void setLastResultId(S32 id) { mLastResultId = id; }

   DECLARE_CONOBJECT(MySQL);

private:
   struct MySQLResult
   {
      S32 id;
      MYSQL_RES* result;
      MYSQL_ROW row;   ///< null before the first fetch
   };

   /// Binds the client library (at the first object) and initialises the handle; false when either fails.
   bool initHandle();
   MySQLResult* findResult(S32 id, bool report = true);
   const char* cell(MySQLResult& result, S32 index);
   void freeResults();
   void wipePassword();
   void reportError();

   static bool setPasswordField(ConsoleObject* object, const char* data);
   static const char* getPasswordField(ConsoleObject* object, const char* data);

   StringTableEntry mHost;
   S32 mPort = 0;
   StringTableEntry mUser;
   StringTableEntry mPasswordShown;   ///< what the "pwd" field shows: always empty
   bool mCompress = false;
   bool mSSL = false;
   StringTableEntry mDatabase;

   char* mPassword = nullptr;
   size_t mPasswordLength = 0;

   MYSQL mHandle;
   bool mHandleReady = false;   ///< mysql_init succeeded and mysql_close has not run since
   bool mConnected = false;
   std::vector<MySQLResult> mResults;
   S32 mLastResultId = S32(0x80000000u);
};
