// Connection classes for tests and the packet fuzz target. PairConnection stands where the game's
// connection will: peers may create it, the initiating side is the connection to the server, strings are
// translated once established, and a malformed packet drops the connection. RefusingConnection may not be
// created by a peer. One source file of each program expands IMPLEMENT_CONNECTION_PAIR_CLASSES.
#pragma once

#include "sim/netConnection.h"

#include <string>

class PairConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override
   {
      if (isInitiator)
         setIsConnectionToServer();
      setTranslatesStrings(true);
      setSendingEvents(true);
   }
   void connectionError(const char* errorString) override
   {
      lastError = errorString;
      errorCount++;
      if (dropOnError)
         deleteObject();
   }

   S32 sendDelayCredit() const { return mSendDelayCredit; }
   U32 notifyQueueLength() const
   {
      U32 count = 0;
      for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
         count++;
      return count;
   }
   U32 waitQueueLength() const
   {
      U32 count = 0;
      for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->mNextEvent)
         count++;
      return count;
   }
   S32 nextRecvEventSeq() const { return mNextRecvEventSeq; }

   std::string lastError;
   U32 errorCount = 0;
   bool dropOnError = true;

   DECLARE_CONOBJECT(PairConnection);
};

class RefusingConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(RefusingConnection);
};

#define IMPLEMENT_CONNECTION_PAIR_CLASSES                                                                        \
   IMPLEMENT_CONOBJECT(PairConnection);                                                                         \
   IMPLEMENT_CONOBJECT(RefusingConnection)

/// Makes an in-process pair of the class: the client side (registered here) and the server side it created.
template <class Connection>
inline bool makeLocalPair(Connection** client, Connection** server)
{
   Connection* made = new Connection;
   if (!made->registerObject())
   {
      delete made;
      return false;
   }
   if (made->connectLocal()[0])
      return false;
   *client = made;
   *server = static_cast<Connection*>(made->getRemoteConnection());
   return *server != nullptr;
}
