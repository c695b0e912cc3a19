// The message dispatcher: a process-wide switchboard of named queues. A message sent to a queue, either
// three texts (queue, event, data) or a Message object, is offered to the queue's listeners in turn, most
// recently registered first, until one of them refuses it.
//
// Every operation may be called from any thread; a recursive lock is held while listeners run, so a
// listener may call back into the dispatcher (forward, post, register, unregister, even delete itself).
// Queue names are exact: "Chat" and "chat" are two queues.
#pragma once

#include "core/stringTable.h"
#include "core/util/tVector.h"

class Message;

namespace Dispatcher
{
   /// The base of everything that receives messages. It knows the queues it is on and leaves them all when
   /// it is destroyed.
   class IMessageListener
   {
   public:
      IMessageListener() = default;
      virtual ~IMessageListener();
      IMessageListener(const IMessageListener&) = delete;
      IMessageListener& operator=(const IMessageListener&) = delete;

      /// A text message; false stops its delivery to the listeners after this one.
      virtual bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) = 0;
      /// A message object; false stops its delivery.
      virtual bool onMessageObjectReceived(StringTableEntry queue, Message* msg) = 0;
      /// The listener joined a queue; the base records the name.
      virtual void onAddToQueue(StringTableEntry queue);
      /// The listener left a queue (or the queue went away); the base forgets the name.
      virtual void onRemoveFromQueue(StringTableEntry queue);

      /// The queues the listener is on (interned names), in the order it joined them.
      const Vector<StringTableEntry>& getQueues() const { return mQueues; }

   protected:
      Vector<StringTableEntry> mQueues;
   };

   bool isQueueRegistered(const char* name);
   /// Adds an empty queue unless one of that name exists.
   void registerMessageQueue(const char* name);
   /// Removes the queue; each of its listeners is told through onRemoveFromQueue.
   void unregisterMessageQueue(const char* name);
   /// Puts the listener at the front of the queue (registering the queue first when it is missing);
   /// false when it is on the queue already.
   bool registerMessageListener(const char* queue, IMessageListener* listener);
   void unregisterMessageListener(const char* queue, IMessageListener* listener);

   /// Offers the text message to the queue's listeners; false when one refused it. An unknown queue
   /// prints an error and gives true.
   bool dispatchMessage(const char* queue, const char* event, const char* data);
   /// The same for a message object. An unregistered message is registered under a message id first; the
   /// message is held by a reference for the delivery, so one that nobody else holds is deleted after it.
   bool dispatchMessageObject(const char* queue, Message* msg);
}
