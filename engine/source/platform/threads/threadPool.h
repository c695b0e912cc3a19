// ThreadPool: worker threads that run queued work items, and the queue of items that must run on the main
// thread. The main loop drains that queue once per frame and shuts the "GLOBAL" pool down at teardown. The
// pools are not built yet: nothing is ever queued, and there are no workers to stop.
#pragma once

class ThreadPool
{
public:
   /// The engine's general-purpose pool.
   static ThreadPool& GLOBAL();

   /// Stops the workers once the queued items are done.
   void shutdown();

   /// Runs items queued for the main thread, on the calling (main) thread.
   static void processMainThreadWorkItems();
};
