// Two small classes that exercise a connection from script: SimpleMessageEvent carries a text to a
// connection and prints it there; SimpleNetObject is a ghost-always object whose only state is a text,
// printed on every client when it changes.
#pragma once

#include "sim/netEvent.h"
#include "sim/netObject.h"

class SimpleMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   explicit SimpleMessageEvent(const char* message = nullptr);
   ~SimpleMessageEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   void write(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   const char* getMessage() const { return mMessage; }

   DECLARE_CONOBJECT(SimpleMessageEvent);

private:
   char* mMessage = nullptr;
};

class SimpleNetObject : public NetObject
{
   typedef NetObject Parent;

public:
   /// The state group of the message.
   static constexpr U32 MessageMask = 1 << 1;
   static constexpr U32 MessageSize = 256;

   SimpleNetObject();

   /// Stores the message, cut to 255 characters, and marks it for sending.
   void setMessage(const char* message);
   const char* getMessage() const { return mMessage; }

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   DECLARE_CONOBJECT(SimpleNetObject);

private:
   char mMessage[MessageSize];
};
