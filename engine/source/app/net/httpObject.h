// HTTPObject: a TCPObject that fetches one resource over HTTP/1.1. get and post connect to the address
// and send the request once the connection is up; every line of the response (status line, headers and
// body) reaches the script through "onLine". The response is not parsed.
#pragma once

#include "app/net/tcpObject.h"

class HTTPObject : public TCPObject
{
   typedef TCPObject Parent;

public:
   HTTPObject() = default;
   ~HTTPObject() override;

   /// Requests path (with "?" and the query when a query is given, an empty one included) from the
   /// address.
   void get(const char* address, const char* path, const char* query);
   /// Posts the body as a form to path (with "?" and the query when the query is not empty).
   void post(const char* address, const char* path, const char* query, const char* body);

   void handleConnected() override;
   void handleConnectFailed() override;
   void handleDisconnect() override;

   /// Copies the text with the bytes the table marks written as "%" and two upper-case hexadecimal
   /// digits, stopping before the output reaches capacity - 3; always terminated.
   static void escapeURL(const char* text, char* out, U32 capacity);
   /// The Host header's value for an address text: without an "ip:" prefix, up to the first ':'.
   static void hostOf(const char* address, char* out, U32 capacity);

   DECLARE_CONOBJECT(HTTPObject);

private:
   void sendRequest();
   void freeTexts();

   char* mHost = nullptr;
   char* mPath = nullptr;
   char* mQuery = nullptr;
   char* mPost = nullptr;
};
