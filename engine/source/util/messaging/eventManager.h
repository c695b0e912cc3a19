// EventManager: named events on top of one dispatcher queue. Scripts register events, subscribe objects to
// them with a callback method name, and post them; each posting calls the callback on every subscriber with
// the event's data.
//
// Event names are compared ignoring case when they are registered or looked for, and exactly when they are
// posted or subscribed to: subscribe and post with the name as it was registered.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/hashTable.h"
#include "util/messaging/dispatcher.h"

class EventManager;

/// The event manager's listener on its queue: turns each message into calls of the subscribers' callbacks.
class EventManagerListener : public Dispatcher::IMessageListener
{
public:
   struct Subscriber
   {
      SimObjectPtr<SimObject> listener; ///< not owned; null once the object is deleted
      StringTableEntry callback = nullptr;
      StringTableEntry event = nullptr;
      S32 callDepth = 0;         ///< callbacks of this record that are running
      bool removePending = false; ///< removed while it was being delivered to; taken out afterwards
   };

   /// The subscribers of one event, and the deliveries walking them.
   struct SubscriberList
   {
      Vector<Subscriber> records;
      S32 deliveryDepth = 0; ///< deliveries of this event that are running (a callback may post it again)
      bool orphaned = false; ///< the event was unregistered during a delivery; freed when the last one ends
   };

   ~EventManagerListener() override;

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   /// Message objects pass an event manager's queue untouched.
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;

   /// The list of an event by its exact name, or null.
   SubscriberList* find(StringTableEntry exactEvent) const;
   /// A new empty list for the event (exact name).
   SubscriberList* add(StringTableEntry exactEvent);
   /// Frees the event's list now, or once the deliveries walking it have ended.
   void remove(StringTableEntry exactEvent);
   /// Takes a record out now, or marks it to be taken out when the deliveries of its list end.
   static void removeRecord(SubscriberList* list, U32 index);

private:
   /// Calls every subscriber of the list. Touches only the list, which stays valid while the walk runs
   /// even when a callback deletes the event manager.
   static void deliver(SubscriberList* list, const char* data);
   /// Takes out the marked records and those whose objects are gone.
   static void compact(SubscriberList* list);

   HashTable<StringTableEntry, SubscriberList*> mSubscribers;
};

class EventManager : public SimObject
{
   typedef SimObject Parent;

public:
   EventManager();
   ~EventManager() override;

   /// Moves the manager to another queue, dropping every event of the old one (see the "queue" field).
   void setQueue(const char* queueName);
   StringTableEntry getQueue() const { return mQueue; }

   bool registerEvent(const char* event);
   void unregisterEvent(const char* event);
   /// Whether the event is registered, ignoring case.
   bool isRegisteredEvent(const char* event) const;
   bool postEvent(const char* event, const char* data);
   bool subscribe(SimObject* listener, const char* event, const char* callback = nullptr);
   /// Removes the listener's first subscription to the event.
   void remove(SimObject* listener, const char* event);
   /// Removes the listener's first subscription to every event.
   void removeAll(SimObject* listener);
   void dumpEvents();
   /// Prints the subscribers of one event, or of every event without one.
   void dumpSubscribers(const char* event = nullptr);

   static void initPersistFields();

   DECLARE_CONOBJECT(EventManager);

private:
   /// The registered name of an event given in any letter case, or null.
   StringTableEntry registeredName(const char* event) const;
   /// Drops every event with its subscribers.
   void unregisterAllEvents();
   void dumpList(StringTableEntry event, EventManagerListener::SubscriberList* list);

   static bool setProtectedQueue(ConsoleObject* object, const char* data);

   StringTableEntry mQueue = nullptr;   ///< the exact queue name; null until one is set
   Vector<StringTableEntry> mEvents;    ///< the registered events as they were named
   EventManagerListener mListener;
};
