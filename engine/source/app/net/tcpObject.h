// TCPObject: a script object that owns one stream socket. It connects to an address, listens on a port
// or adopts a connection a listening object accepted (its construction argument is the new socket).
// What it sends goes out unchanged; what arrives is split into lines for the script's "onLine", and the
// socket's progress reaches the script as "onDNSResolved", "onConnected", "onDisconnect" and the rest.
#pragma once

#include "console/objects/simObject.h"
#include "platform/platformNet.h"

class TCPObject : public SimObject
{
   typedef SimObject Parent;

public:
   /// The longest partial line held while its end has not arrived, unless the preference
   /// "Pref::TCPObject::maxLineLength" says otherwise; a longer one is delivered in pieces.
   static constexpr S32 DefaultMaxLineLength = 1 << 20;

   TCPObject();
   ~TCPObject() override;
   TCPObject(const TCPObject&) = delete;
   TCPObject& operator=(const TCPObject&) = delete;

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;

   /// Closes the socket it has, then connects to the address text.
   void connect(const char* address);
   /// Closes the socket it has, then listens on the port.
   void listen(U16 port);
   /// Closes the socket, if any; no callback follows.
   void disconnect();
   /// Sends the bytes on the object's socket.
   NetResult send(const U8* bytes, U32 count);

   NetSocket getSocket() const { return mSocket; }
   /// The object filed under the socket, or null.
   static TCPObject* find(NetSocket socket);

   /// Splits received bytes into lines: one line (or the start of one) from the front of the bytes;
   /// returns how many bytes it consumed. The bytes are modified in place.
   virtual U32 receiveBytes(U8* bytes, U32 count);
   virtual void handleLine(const char* line);
   virtual void handleNameResolved();
   virtual void handleNameFailed();
   virtual void handleConnected();
   virtual void handleConnectFailed();
   virtual void handleConnectRequest(const NetAddress& address, NetSocket socket);
   /// Delivers a pending partial line, then "onDisconnect".
   virtual void handleDisconnect();

   DECLARE_CONOBJECT(TCPObject);

protected:
   /// Files the object under its socket (when it has one) at the head of its bucket.
   void file();
   /// Takes the object out of its bucket.
   void unfile();
   /// Closes and forgets the socket the object has, and any partial line of its stream.
   void dropSocket();

private:
   U32 splitLine(U8* bytes, U32 start, U32 count);
   /// Hands the held partial line over to the caller, who frees it with dFree.
   char* takePartialLine();

   static void onStreamData(NetSocket socket, RawData data);
   static void onStateChanged(NetSocket socket, U32 state);
   static void onConnectionAccepted(NetSocket listener, NetSocket socket, NetAddress address);

   NetSocket mSocket = InvalidSocket;
   TCPObject* mNext = nullptr;   ///< next object in the same bucket
   char* mPartial = nullptr;     ///< the start of a line whose end has not arrived
   U32 mPartialLength = 0;

   static TCPObject* smTable[256];
   static U32 smConstructed;
};
