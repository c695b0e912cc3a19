// HTTPObject: the request it sends, and the escaping of its target.
#include "app/net/httpObject.h"

#include "console/console.h"

// Keeps a request's texts between the call that starts it and the moment the connection is up. get
// and post replace the stored copies and connect; handleConnected then builds the request from
// them and sends it. mPost doubles as the request's kind: null means GET, anything else means
// POST.
IMPLEMENT_CONOBJECT(HTTPObject);

namespace
{
   char* copyText(const char* text)
   {
      // Null stays null, which sendRequest reads as "not given".
      return text ? dStrdup(text) : nullptr;
   }

   void freeText(char*& text)
   {
      // Resetting the pointer lets the cleanup paths overlap without freeing a text twice.
      dFree(text);
      text = nullptr;
   }

   // The bytes written as "%XX": controls and the blank, the characters that mean something in a URL
   // or a form, and every byte above 127.
   const bool* escapeTable()
   {
      static bool sTable[256];
      // The lambda fills the table once, during the initialisation of a static, which the language
      // runs a single time even with several threads.
      static const bool sBuilt = [] {
         for (U32 i = 0; i <= 32; ++i)
            sTable[i] = true;
         for (U8 c : {'"', '#', '$', '%', '&', '\'', '+', '-', '_', '~'})
            sTable[c] = true;
         for (U32 i = 128; i < 256; ++i)
            sTable[i] = true;
         return true;
      }();
      (void)sBuilt;
      return sTable;
   }
}

HTTPObject::~HTTPObject()
{
   freeTexts();
   freeText(mPost);
}

void HTTPObject::freeTexts()
{
   // mPost is left out, so get, post and the destructor free it themselves.
   freeText(mHost);
   freeText(mPath);
   freeText(mQuery);
}

void HTTPObject::get(const char* address, const char* path, const char* query)
{
   freeTexts();
   freeText(mPost);
   mHost = copyText(address);
   mPath = copyText(path);
   // An empty query is still non-null, so the target then ends in a bare "?".
   mQuery = copyText(query);
   connect(address);
}

void HTTPObject::post(const char* address, const char* path, const char* query, const char* body)
{
   freeTexts();
   freeText(mPost);
   mHost = copyText(address);
   mPath = copyText(path);
   if (query && query[0])
      mQuery = copyText(query);
   // An empty body is stored as "" and not as null, because null would turn the request into a
   // GET.
   mPost = copyText(body ? body : "");
   connect(address);
}

void HTTPObject::escapeURL(const char* text, char* out, U32 capacity)
{
   if (capacity == 0)
      return;
   static const char Digits[] = "0123456789ABCDEF";
   const bool* marked = escapeTable();
   U32 at = 0;
   // Room for a whole escape and the terminator is needed before each byte. With capacity 8, a
   // byte at position 4 may fill 4 to 6 and leaves 7 for the NUL; at position 5 the loop stops, so
   // an escape is never cut in half.
   for (const U8* c = reinterpret_cast<const U8*>(text ? text : ""); *c && at + 3 < capacity; ++c)
   {
      if (marked[*c])
      {
         // A blank (0x20) is written as "%20": the high nibble gives '2', the low one '0'.
         out[at++] = '%';
         out[at++] = Digits[*c >> 4];
         out[at++] = Digits[*c & 15];
      }
      else
         out[at++] = char(*c);
   }
   out[at] = 0;
}

void HTTPObject::hostOf(const char* address, char* out, U32 capacity)
{
   if (capacity == 0)
      return;
   const char* host = address ? address : "";
   // The prefix has to go first, as its own colon would otherwise end the host:
   // "ip:example.com:80" gives "example.com".
   if (dStrnicmp(host, "ip:", 3) == 0)
      host += 3;
   const char* colon = dStrchr(host, ':');
   const size_t length = colon ? size_t(colon - host) : dStrlen(host);
   dStrncpy(out, host, length, capacity);
}

void HTTPObject::sendRequest()
{
   constexpr U32 Size = 8192;
   char target[Size];
   if (mQuery)
      dSprintf(target, Size, "%s?%s", mPath ? mPath : "", mQuery);
   else
      dStrcpy(target, mPath ? mPath : "", Size);
   char escaped[Size];
   // Path and query are escaped together after joining; the joining "?" is not in the table and
   // passes through.
   escapeURL(target, escaped, Size);
   char host[256];
   hostOf(mHost, host, sizeof(host));

   char request[Size + 512];
   if (mPost)
   {
      dSprintf(request, sizeof(request),
               "POST %s HTTP/1.1\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: %u\r\n\r\n",
               escaped, host, U32(dStrlen(mPost)));
      send(reinterpret_cast<const U8*>(request), U32(dStrlen(request)));
      // The body goes out on its own, unescaped, so its length is not bound by the request buffer
      // and matches the Content-Length above.
      send(reinterpret_cast<const U8*>(mPost), U32(dStrlen(mPost)));
   }
   else
   {
      dSprintf(request, Size, "GET %s HTTP/1.1\r\nHost: %s\r\n\r\n", escaped, host);
      send(reinterpret_cast<const U8*>(request), U32(dStrlen(request)));
   }
}

void HTTPObject::handleConnected()
{
   // The script's "onConnected" runs first: what it sends goes out ahead of the request.
   SimObjectPtr<SimObject> alive(this);
   Parent::handleConnected();
   // The script callback may have deleted this object or closed its connection; alive turns null
   // on deletion, and no member may be touched before that test.
   if (!alive.isNull() && getSocket() != InvalidSocket)
      sendRequest();
}

void HTTPObject::handleConnectFailed()
{
   // Freed before the parent's handler runs, so a new request started from within it would keep
   // its texts.
   freeTexts();
   Parent::handleConnectFailed();
}

void HTTPObject::handleDisconnect()
{
   freeTexts();
   Parent::handleDisconnect();
}

ConsoleMethod(HTTPObject, get, void, 4, 5, "(TransportAddress addr, string requirstURI, string query=NULL)")
{
   object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6,
              "(TransportAddress addr, string requestURI, string query, string post)")
{
   object->post(argv[2], argv[3], argv[4], argv[5]);
}
