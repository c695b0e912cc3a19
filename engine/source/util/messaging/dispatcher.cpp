// The dispatcher's queue table and message delivery, and the listener base.
#include "util/messaging/dispatcher.h"

#include "console/console.h"
#include "core/util/hashTable.h"
#include "platform/threads/mutex.h"
#include "util/messaging/message.h"

namespace Dispatcher
{
   namespace
   {
      struct Queue
      {
         StringTableEntry name = nullptr; ///< interned with its exact letter case: the queue's identity
         Vector<IMessageListener*> listeners; ///< most recently registered first
         bool closing = false; ///< being unregistered: its listeners are being told, one by one
      };

      // Keyed by the exactly interned name, so two names never share a queue (equal hashes included).
      typedef HashTable<StringTableEntry, Queue*> QueueTable;

      struct State
      {
         Mutex mutex;
         QueueTable queues;
      };

      // Created on first use and kept until the process ends: listeners may leave their queues from
      // destructors that run late in shutdown.
      State& state()
      {
         static State* instance = new State;
         return *instance;
      }

      /// Holds the dispatcher lock for a scope; taken() is false when it could not be had.
      class Lock
      {
      public:
         Lock() : mTaken(state().mutex.lock(true)) {}
         ~Lock()
         {
            if (mTaken)
               state().mutex.unlock();
         }
         Lock(const Lock&) = delete;
         Lock& operator=(const Lock&) = delete;
         bool taken() const { return mTaken; }

      private:
         bool mTaken;
      };

      StringTableEntry exactName(const char* name)
      {
         return StringTable::insert(name ? name : "", true);
      }

      /// The queue of that exact name, or null; names never seen are not added to the string table.
      Queue* findQueue(const char* name)
      {
         StringTableEntry key = StringTable::lookup(name ? name : "", true);
         if (!key)
            return nullptr;
         Queue** queue = state().queues.findValue(key);
         return queue ? *queue : nullptr;
      }

      /// Whether the listener is still on the queue of that name (it may have left, or been destroyed,
      /// while an earlier listener ran).
      bool stillListening(StringTableEntry queueName, IMessageListener* listener)
      {
         Queue* queue = findQueue(queueName);
         return queue && queue->listeners.contains(listener);
      }
   }

   // --- listeners -------------------------------------------------------------------------------------------

   IMessageListener::~IMessageListener()
   {
      // The derived parts are gone, so only the dispatcher's own bookkeeping runs here.
      const Vector<StringTableEntry> queues = mQueues;
      for (StringTableEntry queue : queues)
         unregisterMessageListener(queue, this);
      mQueues.clear();
   }

   void IMessageListener::onAddToQueue(StringTableEntry queue)
   {
      mQueues.push_back(queue);
   }

   void IMessageListener::onRemoveFromQueue(StringTableEntry queue)
   {
      for (U32 i = 0; i < mQueues.size(); ++i)
      {
         if (mQueues[i] == queue)
         {
            mQueues.erase(i);
            return;
         }
      }
   }

   // --- queues ----------------------------------------------------------------------------------------------

   bool isQueueRegistered(const char* name)
   {
      Lock lock;
      if (!lock.taken())
         return false;
      return findQueue(name) != nullptr;
   }

   void registerMessageQueue(const char* name)
   {
      Lock lock;
      if (!lock.taken() || findQueue(name))
         return;
      Queue* queue = new Queue;
      queue->name = exactName(name);
      state().queues.insertUnique(queue->name, queue);
   }

   void unregisterMessageQueue(const char* name)
   {
      Lock lock;
      if (!lock.taken())
         return;
      Queue* queue = findQueue(name);
      if (!queue || queue->closing)
         return;
      // Each listener leaves the list before it is told, and the queue stays findable meanwhile: what a
      // listener does when told (leave other queues, delete itself or another listener, join again) then
      // always meets a consistent list.
      queue->closing = true;
      while (!queue->listeners.empty())
      {
         IMessageListener* listener = queue->listeners.first();
         queue->listeners.erase(U32(0));
         listener->onRemoveFromQueue(queue->name);
      }
      state().queues.erase(queue->name);
      delete queue;
   }

   bool registerMessageListener(const char* queueName, IMessageListener* listener)
   {
      Lock lock;
      if (!lock.taken() || !listener)
         return false;
      registerMessageQueue(queueName);
      Queue* queue = findQueue(queueName);
      if (!queue)
      {
         Con::errorf("Dispatcher::registerMessageListener - Queue '%s' not found?! It should have been added "
                     "automatically!",
                     queueName ? queueName : "");
         return false;
      }
      if (queue->listeners.contains(listener))
         return false;
      queue->listeners.push_front(listener);
      listener->onAddToQueue(queue->name);
      return true;
   }

   void unregisterMessageListener(const char* queueName, IMessageListener* listener)
   {
      Lock lock;
      if (!lock.taken())
         return;
      Queue* queue = findQueue(queueName);
      if (!queue || !queue->listeners.remove(listener))
         return;
      // Off the list before it is told, so that whatever the listener then does finds it gone.
      listener->onRemoveFromQueue(queue->name);
   }

   // --- delivery --------------------------------------------------------------------------------------------

   bool dispatchMessage(const char* queueName, const char* event, const char* data)
   {
      Lock lock;
      if (!lock.taken())
         return true;
      Queue* queue = findQueue(queueName);
      if (!queue)
      {
         Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'",
                     queueName ? queueName : "");
         return true;
      }

      // Listeners may change the queue while they run: walk the list as it was when the message arrived,
      // skipping those that have left it since. The texts are copied, since they may live in buffers the
      // listeners' scripts reuse.
      const StringTableEntry name = queue->name;
      const Vector<IMessageListener*> listeners = queue->listeners;
      const String eventText(event ? event : "");
      const String dataText(data ? data : "");
      for (U32 i = 0; i < listeners.size(); ++i)
      {
         if (i > 0 && !stillListening(name, listeners[i]))
            continue;
         if (!listeners[i]->onMessageReceived(name, eventText.utf8(), dataText.utf8()))
            return false;
      }
      return true;
   }

   bool dispatchMessageObject(const char* queueName, Message* msg)
   {
      if (!msg)
         return true;
      msg->addReference();
      // A listener's script may delete the message outright; the reference then tells that it is gone.
      SimObjectPtr<Message> held(msg);
      auto release = [&held]() {
         if (!held.isNull())
            held->freeReference();
      };

      Lock lock;
      if (!lock.taken())
      {
         release();
         return true;
      }
      Queue* queue = findQueue(queueName);
      if (!queue)
      {
         Con::errorf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'",
                     queueName ? queueName : "");
         release();
         return true;
      }

      if (!msg->isProperlyAdded())
      {
         const SimObjectId id = Message::getNextMessageID();
         if (id == SimObjectId(-1))
         {
            Con::errorf("dispatchMessageObject: Message was not registered and no more object IDs are "
                        "available for messages");
            release();
            return false;
         }
         // A refused registration has printed its reason.
         if (!msg->registerObjectId(id))
         {
            release();
            return false;
         }
      }

      bool result = true;
      const StringTableEntry name = queue->name;
      const Vector<IMessageListener*> listeners = queue->listeners;
      for (U32 i = 0; i < listeners.size() && !held.isNull(); ++i)
      {
         if (i > 0 && !stillListening(name, listeners[i]))
            continue;
         if (!listeners[i]->onMessageObjectReceived(name, held))
         {
            result = false;
            break;
         }
      }
      release();
      return result;
   }
}
