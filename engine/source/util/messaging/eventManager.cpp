// Event managers: events, subscriptions, and their delivery through the manager's queue.
#include "util/messaging/eventManager.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(EventManager);

namespace
{
   StringTableEntry exactName(const char* text)
   {
      return StringTable::insert(text ? text : "", true);
   }
}

// --- the listener and its subscriber lists ---------------------------------------------------------------

EventManagerListener::~EventManagerListener()
{
   for (auto it = mSubscribers.begin(); it != mSubscribers.end(); ++it)
   {
      SubscriberList* list = it.value();
      if (list->deliveryDepth > 0)
         list->orphaned = true;
      else
         delete list;
   }
   mSubscribers.clear();
}

EventManagerListener::SubscriberList* EventManagerListener::find(StringTableEntry exactEvent) const
{
   SubscriberList* const* list = mSubscribers.findValue(exactEvent);
   return list ? *list : nullptr;
}

EventManagerListener::SubscriberList* EventManagerListener::add(StringTableEntry exactEvent)
{
   if (SubscriberList* existing = find(exactEvent))
      return existing;
   SubscriberList* list = new SubscriberList;
   mSubscribers.insertUnique(exactEvent, list);
   return list;
}

void EventManagerListener::remove(StringTableEntry exactEvent)
{
   SubscriberList* list = find(exactEvent);
   if (!list)
      return;
   mSubscribers.erase(exactEvent);
   // A delivery walking the list frees it when it ends.
   if (list->deliveryDepth > 0)
      list->orphaned = true;
   else
      delete list;
}

void EventManagerListener::removeRecord(SubscriberList* list, U32 index)
{
   Subscriber& record = list->records[index];
   // While the list is walked, records stay where they are, so that no subscriber is skipped.
   if (record.callDepth > 0 || list->deliveryDepth > 0)
      record.removePending = true;
   else
      list->records.erase_fast(index);
}

void EventManagerListener::compact(SubscriberList* list)
{
   U32 i = 0;
   while (i < list->records.size())
   {
      const Subscriber& record = list->records[i];
      if ((record.removePending || record.listener.isNull()) && record.callDepth == 0)
         list->records.erase_fast(i);
      else
         ++i;
   }
}

void EventManagerListener::deliver(SubscriberList* list, const char* data)
{
   list->deliveryDepth++;
   U32 i = 0;
   while (i < list->records.size() && !list->orphaned)
   {
      Subscriber& record = list->records[i];
      const bool skip = record.removePending || record.listener.isNull();
      if (skip)
      {
         // A record marked during an earlier callback leaves now, its place taken by the last one, which is
         // examined next; a nested delivery leaves that to the outermost one.
         if (record.callDepth == 0 && list->deliveryDepth == 1)
            list->records.erase_fast(i);
         else
            ++i;
         continue;
      }

      SimObject* listener = record.listener;
      StringTableEntry callback = record.callback;
      record.callDepth++;
      Con::executef3(listener, callback, data);
      // The callback may have added records (the vector may have moved), never taken any out.
      list->records[i].callDepth--;
      if (!list->records[i].removePending || list->orphaned)
         ++i;
   }
   list->deliveryDepth--;
   if (list->deliveryDepth > 0)
      return;
   if (list->orphaned)
      delete list;
   else
      compact(list);
}

bool EventManagerListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   VARNOK_UNUSED(queue);
   StringTableEntry exactEvent = StringTable::lookup(event ? event : "", true);
   SubscriberList* list = exactEvent ? find(exactEvent) : nullptr;
   if (list && !list->records.empty())
      deliver(list, data);
   // An event manager never stops the message on its way to the queue's other listeners.
   return true;
}

bool EventManagerListener::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   VARNOK_UNUSED(queue);
   VARNOK_UNUSED(msg);
   return true;
}

// --- the event manager -----------------------------------------------------------------------------------

EventManager::EventManager() = default;

EventManager::~EventManager()
{
   setQueue("");
}

void EventManager::initPersistFields()
{
   addProtectedField("queue", TypeString, Offset(mQueue, EventManager), &setProtectedQueue, &defaultProtectedGetFn);
   Parent::initPersistFields();
}

bool EventManager::setProtectedQueue(ConsoleObject* object, const char* data)
{
   static_cast<EventManager*>(object)->setQueue(data);
   return false;
}

void EventManager::setQueue(const char* queueName)
{
   if (mQueue && Dispatcher::isQueueRegistered(mQueue))
   {
      unregisterAllEvents();
      Dispatcher::unregisterMessageListener(mQueue, &mListener);
      Dispatcher::unregisterMessageQueue(mQueue);
   }
   // An empty name leaves the old one in the field, although its queue is gone.
   if (!queueName || !queueName[0])
      return;
   mQueue = exactName(queueName);
   Dispatcher::registerMessageQueue(mQueue);
   Dispatcher::registerMessageListener(mQueue, &mListener);
}

StringTableEntry EventManager::registeredName(const char* event) const
{
   if (!event)
      return nullptr;
   for (StringTableEntry registered : mEvents)
      if (dStricmp(registered, event) == 0)
         return registered;
   return nullptr;
}

bool EventManager::isRegisteredEvent(const char* event) const
{
   return registeredName(event) != nullptr;
}

bool EventManager::registerEvent(const char* event)
{
   if (isRegisteredEvent(event))
   {
      Con::warnf("EventManager::registerEvent - event %s already registered", event);
      return false;
   }
   StringTableEntry name = exactName(event);
   mEvents.push_back(name);
   mListener.add(name);
   return true;
}

void EventManager::unregisterEvent(const char* event)
{
   StringTableEntry name = registeredName(event);
   if (!name)
      return;
   for (U32 i = 0; i < mEvents.size(); ++i)
   {
      if (mEvents[i] == name)
      {
         mEvents.erase_fast(i);
         break;
      }
   }
   mListener.remove(name);
}

void EventManager::unregisterAllEvents()
{
   for (StringTableEntry name : mEvents)
      mListener.remove(name);
   mEvents.clear();
}

bool EventManager::postEvent(const char* event, const char* data)
{
   if (!mQueue)
   {
      Con::warnf("EventManager::postEvent - %s has no queue; event %s is not posted", getIdString(),
                 event ? event : "");
      return false;
   }
   return Dispatcher::dispatchMessage(mQueue, event, data ? data : "");
}

bool EventManager::subscribe(SimObject* listener, const char* event, const char* callback)
{
   if (!listener)
   {
      Con::warnf("EventManager::subscribe - Invalid listener.");
      return false;
   }
   StringTableEntry registered = registeredName(event);
   if (!registered)
   {
      Con::warnf("EventManager::subscribe - %s is not a registered event.", event ? event : "");
      return false;
   }
   // Postings find subscribers by the exact name, so a subscription under another letter case would
   // never be called.
   EventManagerListener::SubscriberList* list = mListener.find(StringTable::lookup(event, true));
   if (!list)
   {
      Con::warnf("EventManager::subscribe - %s is registered as %s; subscribe to it by that name.", event,
                 registered);
      return false;
   }

   EventManagerListener::Subscriber record;
   record.listener = listener;
   record.callback = callback && callback[0] ? StringTable::insert(callback)
                                              : StringTable::insert(String::ToString("on%s", event).utf8());
   record.event = registered;
   list->records.push_back(record);
   return true;
}

void EventManager::remove(SimObject* listener, const char* event)
{
   if (!listener)
      return;
   StringTableEntry name = registeredName(event);
   EventManagerListener::SubscriberList* list = name ? mListener.find(name) : nullptr;
   if (!list)
      return;
   for (U32 i = 0; i < list->records.size(); ++i)
   {
      const EventManagerListener::Subscriber& record = list->records[i];
      if (record.listener == listener && !record.removePending)
      {
         EventManagerListener::removeRecord(list, i);
         return;
      }
   }
}

void EventManager::removeAll(SimObject* listener)
{
   // A copy: nothing here calls out, but the list of events is walked while records leave.
   const Vector<StringTableEntry> events = mEvents;
   for (StringTableEntry event : events)
      remove(listener, event);
}

void EventManager::dumpEvents()
{
   Con::printf("%s Events", mQueue ? mQueue : "");
   for (StringTableEntry event : mEvents)
      Con::printf("   %s", event);
}

void EventManager::dumpList(StringTableEntry event, EventManagerListener::SubscriberList* list)
{
   Con::printf("%s Subscribers", event);
   for (const EventManagerListener::Subscriber& record : list->records)
   {
      if (record.listener.isNull() || record.removePending)
         continue;
      StringTableEntry name = record.listener->getName();
      Con::printf("   %s -> %s", name && name[0] ? name : getClassName(), record.callback);
   }
}

void EventManager::dumpSubscribers(const char* event)
{
   if (!event || !event[0])
   {
      Con::printf("%s Events", mQueue ? mQueue : "");
      for (StringTableEntry name : mEvents)
         if (EventManagerListener::SubscriberList* list = mListener.find(name))
            dumpList(name, list);
      return;
   }
   StringTableEntry exactEvent = StringTable::lookup(event, true);
   EventManagerListener::SubscriberList* list = exactEvent ? mListener.find(exactEvent) : nullptr;
   if (!list)
   {
      Con::warnf("EventManager::dumpSubscriber - %s is not a valid event.", event);
      return;
   }
   dumpList(exactEvent, list);
}

// --- console methods -------------------------------------------------------------------------------------

ConsoleMethod(EventManager, registerEvent, bool, 3, 3,
              "( String event )\n"
              "Register an event with the event manager.\n"
              "@param event The event to register.\n"
              "@return Whether or not the event was registered successfully.")
{
   return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, unregisterEvent, void, 3, 3,
              "( String event )\n"
              "Remove an event from the EventManager.\n"
              "@param event The event to remove.\n")
{
   object->unregisterEvent(argv[2]);
}

ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3,
              "( String event )\n"
              "Check if an event is registered or not.\n"
              "@param event The event to check.\n"
              "@return Whether or not the event exists.")
{
   return object->isRegisteredEvent(argv[2]);
}

ConsoleMethod(EventManager, postEvent, bool, 3, 4,
              "( String event, String data )\n"
              "Trigger an event.\n"
              "@param event The event to trigger.\n"
              "@param data The data associated with the event.\n"
              "@return Whether or not the event was dispatched successfully.")
{
   return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5,
              "( SimObject listener, String event, String callback )\n\n"
              "Subscribe a listener to an event.\n"
              "@param listener The listener to subscribe.\n"
              "@param event The event to subscribe to.\n"
              "@param callback Optional method name to receive the event notification. If this is not "
              "specified, \"on[event]\" will be used.\n"
              "@return Whether or not the subscription was successful.")
{
   return object->subscribe(Sim::findObject(argv[2]), argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4,
              "( SimObject listener, String event )\n\n"
              "Remove a listener from an event.\n"
              "@param listener The listener to remove.\n"
              "@param event The event to be removed from.\n")
{
   object->remove(Sim::findObject(argv[2]), argv[3]);
}

ConsoleMethod(EventManager, removeAll, void, 3, 3,
              "( SimObject listener )\n\n"
              "Remove a listener from all events.\n"
              "@param listener The listener to remove.\n")
{
   object->removeAll(Sim::findObject(argv[2]));
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2,
              "()\n\n"
              "Print all registered events to the console.")
{
   object->dumpEvents();
}

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3,
              "( String event )\n\n"
              "Print all subscribers to an event to the console.\n"
              "@param event The event whose subscribers are to be printed. If this parameter isn't specified, "
              "all events will be dumped.")
{
   object->dumpSubscribers(argc > 2 ? argv[2] : nullptr);
}
