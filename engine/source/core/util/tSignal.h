// Signal: an ordered list of delegates called together. Every engine-wide notification is one.
//
// Subscribers pass an order key (default 0.5, lower runs first; equal keys keep subscription order).
// Delegates may subscribe or unsubscribe while the signal is being triggered: a removed delegate is not
// called again, and its link is freed once the outermost trigger has finished. A delegate subscribed
// during a trigger is first called by the next trigger, so a delegate that subscribes again each time it
// runs cannot keep one trigger going for ever.
#pragma once

#include "core/util/delegate.h"
#include "platform/platform.h"

template <class Signature>
class Signal;

template <class R, class... Args>
class Signal<R(Args...)>
{
public:
   typedef Delegate<R(Args...)> DelegateSig;

   Signal() { mList.next = mList.prev = &mList; }
   ~Signal() { removeAll(); }
   Signal(const Signal&) = delete;
   Signal& operator=(const Signal&) = delete;

   /// Subscribes a delegate, after every link whose order is not greater.
   void notify(const DelegateSig& delegate, F32 order = 0.5f)
   {
      Link* link = new Link;
      link->delegate = delegate;
      link->order = order;
      link->stamp = mTriggerStamp;
      Link* at = mList.next;
      while (at != &mList && (at->removed || at->order <= order))
         at = at->next;
      link->next = at;
      link->prev = at->prev;
      at->prev->next = link;
      at->prev = link;
   }
   void notify(typename DelegateSig::FunctionType function, F32 order = 0.5f) { notify(DelegateSig(function), order); }
   template <class T, class Method>
   void notify(T* object, Method method, F32 order = 0.5f)
   {
      notify(DelegateSig(object, method), order);
   }

   /// Unsubscribes the first link with this delegate.
   void remove(const DelegateSig& delegate)
   {
      for (Link* link = mList.next; link != &mList; link = link->next)
         if (!link->removed && link->delegate == delegate)
         {
            unlink(link);
            return;
         }
   }
   void remove(typename DelegateSig::FunctionType function) { remove(DelegateSig(function)); }
   template <class T, class Method>
   void remove(T* object, Method method)
   {
      remove(DelegateSig(object, method));
   }

   void removeAll()
   {
      for (Link* link = mList.next; link != &mList;)
      {
         Link* next = link->next;
         unlink(link);
         link = next;
      }
   }

   bool isEmpty() const
   {
      for (const Link* link = mList.next; link != &mList; link = link->next)
         if (!link->removed)
            return false;
      return true;
   }
   bool contains(const DelegateSig& delegate) const
   {
      for (const Link* link = mList.next; link != &mList; link = link->next)
         if (!link->removed && link->delegate == delegate)
            return true;
      return false;
   }
   U32 getCount() const
   {
      U32 count = 0;
      for (const Link* link = mList.next; link != &mList; link = link->next)
         count += link->removed ? 0 : 1;
      return count;
   }

   /// Calls every delegate in order; returns the last one's result (a default value when there is none).
   R trigger(Args... args)
   {
      TriggerScope scope(*this);
      if constexpr (std::is_void_v<R>)
      {
         for (Link* link = mList.next; link != &mList; link = link->next)
            if (scope.calls(link))
               link->delegate(args...);
      }
      else
      {
         R result{};
         for (Link* link = mList.next; link != &mList; link = link->next)
            if (scope.calls(link))
               result = link->delegate(args...);
         return result;
      }
   }

   /// Calls the delegates in order until one returns false; true when none did (or there are none).
   bool triggerUntilFalse(Args... args)
   {
      static_assert(std::is_same_v<R, bool>, "triggerUntilFalse needs delegates that return bool");
      TriggerScope scope(*this);
      for (Link* link = mList.next; link != &mList; link = link->next)
         if (scope.calls(link) && !link->delegate(args...))
            return false;
      return true;
   }

private:
   struct Link
   {
      Link* next;
      Link* prev;
      F32 order;
      bool removed = false;
      U64 stamp = 0; // the trigger count when it subscribed
      DelegateSig delegate;
   };

   // While a trigger runs, removed links stay in the list (marked) so that the walk can go on. Each trigger
   // takes the next stamp and calls only the links subscribed before it began.
   struct TriggerScope
   {
      Signal& signal;
      U64 stamp;
      explicit TriggerScope(Signal& s) : signal(s), stamp(++s.mTriggerStamp) { ++signal.mTriggerDepth; }
      bool calls(const Link* link) const { return !link->removed && link->stamp < stamp; }
      ~TriggerScope()
      {
         if (--signal.mTriggerDepth == 0 && signal.mHasRemoved)
            signal.purge();
      }
   };

   void unlink(Link* link)
   {
      if (mTriggerDepth > 0)
      {
         link->removed = true;
         mHasRemoved = true;
         return;
      }
      link->prev->next = link->next;
      link->next->prev = link->prev;
      delete link;
   }

   void purge()
   {
      mHasRemoved = false;
      for (Link* link = mList.next; link != &mList;)
      {
         Link* next = link->next;
         if (link->removed)
         {
            link->prev->next = link->next;
            link->next->prev = link->prev;
            delete link;
         }
         link = next;
      }
   }

   // The sentinel is a Link so the list is circular without special cases.
   Link mList{nullptr, nullptr, 0.5f};
   U32 mTriggerDepth = 0;
   U64 mTriggerStamp = 0;
   bool mHasRemoved = false;
};
