/*
 * Checks in which order a Signal calls its delegates, how they are removed, and what happens when
 * the list changes during a trigger. Handlers write to a log or count their calls, so order and
 * number can be compared exactly. The harder cases let a running delegate unsubscribe, subscribe
 * or trigger the same signal again.
 */
#include "core/util/tSignal.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   struct Recorder
   {
      std::string* log;
      char name;
      void onEvent(int value) { *log += name + std::to_string(value); }
      // The recorder named 'x' is the one that reports failure; it logs its name first, so the log
      // shows that it ran.
      bool pass() { *log += name; return name != 'x'; }
   };

   std::string sFreeLog;
   void freeHandler(int value) { sFreeLog += "f" + std::to_string(value); }
}

TEST(Signal, RunsByOrderKeyThenSubscriptionOrder)
{
   std::string log;
   Recorder a{&log, 'a'}, b{&log, 'b'}, c{&log, 'c'};
   Signal<void(int)> signal;
   signal.notify(&a, &Recorder::onEvent, 0.5f);
   signal.notify(&b, &Recorder::onEvent, 0.0f);
   signal.notify(&c, &Recorder::onEvent, 0.5f);
   signal.notify(&a, &Recorder::onEvent, 1.0f);
   signal.trigger(1);
   // The lowest key goes first, so b leads. Then a and c share 0.5 and keep the order in which
   // they subscribed, and the second subscription of a runs last at 1.0.
   EXPECT_EQ(log, "b1a1c1a1");
}

TEST(Signal, RemoveMatchesObjectAndFunction)
{
   std::string log;
   Recorder a{&log, 'a'}, b{&log, 'b'};
   Signal<void(int)> signal;
   sFreeLog.clear();
   signal.notify(&a, &Recorder::onEvent);
   signal.notify(&b, &Recorder::onEvent);
   signal.notify(freeHandler);
   EXPECT_EQ(signal.getCount(), 3u);
   signal.remove(&a, &Recorder::onEvent);
   // This object has the same type and method as the subscribed ones, so only its address tells it
   // apart.
   Recorder other{&log, 'o'};
   signal.remove(&other, &Recorder::onEvent); // not subscribed: nothing happens
   signal.trigger(2);
   EXPECT_EQ(log, "b2");
   EXPECT_EQ(sFreeLog, "f2");
   signal.remove(freeHandler);
   signal.removeAll();
   EXPECT_TRUE(signal.isEmpty());
}

TEST(Signal, DelegatesMayUnsubscribeWhileTriggered)
{
   Signal<void()> signal;
   struct SelfRemover
   {
      Signal<void()>* signal;
      int calls = 0;
      SelfRemover* other = nullptr;
      void run()
      {
         ++calls;
         // The running delegate removes itself and then the next one in line. The trigger must
         // neither lose its place in the list nor call the removed neighbour.
         signal->remove(this, &SelfRemover::run);
         if (other)
            signal->remove(other, &SelfRemover::run);
      }
   };
   SelfRemover first{&signal}, second{&signal};
   first.other = &second;
   signal.notify(&first, &SelfRemover::run);
   signal.notify(&second, &SelfRemover::run);
   signal.trigger();
   signal.trigger();
   EXPECT_EQ(first.calls, 1);
   // The second delegate was still subscribed when the trigger began, but was removed before its
   // turn.
   EXPECT_EQ(second.calls, 0);
   EXPECT_TRUE(signal.isEmpty());
}

TEST(Signal, ResultsOfValueSignals)
{
   std::string log;
   Recorder a{&log, 'a'}, x{&log, 'x'}, b{&log, 'b'};
   Signal<bool()> signal;
   EXPECT_TRUE(signal.triggerUntilFalse()); // none subscribed
   signal.notify(&a, &Recorder::pass);
   signal.notify(&x, &Recorder::pass);
   signal.notify(&b, &Recorder::pass);
   EXPECT_FALSE(signal.triggerUntilFalse());
   EXPECT_EQ(log, "ax");
   log.clear();
   // A plain trigger does not stop at the false from x: b runs as well, and its true is the
   // result.
   EXPECT_TRUE(signal.trigger()); // the last delegate's result
   EXPECT_EQ(log, "axb");
}

TEST(Signal, ADelegateSubscribedWhileTriggeredWaitsForTheNextTrigger)
{
   // Each run subscribes one more copy of itself, at the end and at the front; one trigger must still end.
   Signal<void()> signal;
   struct Breeder
   {
      Signal<void()>* signal;
      int calls = 0;
      void run()
      {
         ++calls;
         signal->notify(this, &Breeder::run, 1.0f);
         signal->notify(this, &Breeder::run, 0.0f);
      }
   };
   Breeder breeder{&signal};
   signal.notify(&breeder, &Breeder::run);
   signal.trigger();
   EXPECT_EQ(breeder.calls, 1);
   EXPECT_EQ(signal.getCount(), 3u);
   signal.trigger();
   // The first trigger made one call and left three subscriptions; the second calls those three,
   // giving 1 + 3 = 4.
   EXPECT_EQ(breeder.calls, 4);
}

TEST(Signal, ANestedTriggerCallsWhatTheOuterOneSubscribed)
{
   std::string log;
   Recorder late{&log, 'l'};
   Signal<void(int)> signal;
   struct Nester
   {
      Signal<void(int)>* signal;
      Recorder* late;
      void run(int depth)
      {
         // The nested trigger calls this delegate too, with depth 1; returning here ends the
         // recursion.
         if (depth > 0)
            return;
         signal->notify(late, &Recorder::onEvent);
         signal->trigger(1); // began after the subscription: calls it
      }
   };
   Nester nester{&signal, &late};
   signal.notify(&nester, &Nester::run);
   signal.trigger(0);
   EXPECT_EQ(log, "l1"); // the outer trigger began before it: not called there
}
