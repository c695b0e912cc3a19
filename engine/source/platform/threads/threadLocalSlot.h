// ThreadLocalSlot: one object per thread, made on a thread's first get() and deleted when that thread ends.
//
// Use it in place of a thread_local object with a destructor. Such an object ties the engine library to its
// thread for as long as the thread runs, so a host whose thread goes on (a browser unloading the engine)
// could never unload it; the slot's key destructor does not. Declare the slot constinit at namespace
// scope: it works from the first static constructor on. When the slot itself goes (the library unloads or
// the process ends), the calling thread's object goes with it; a get() after that gives an object that
// lives until the process ends. Objects of trivially destructible types need none of this: a plain
// thread_local is fine for them.
#pragma once

#include <atomic>
#include <mutex>
#include <pthread.h>

template <class T>
class ThreadLocalSlot
{
public:
   constexpr ThreadLocalSlot() = default;
   ThreadLocalSlot(const ThreadLocalSlot&) = delete;
   ThreadLocalSlot& operator=(const ThreadLocalSlot&) = delete;

   ~ThreadLocalSlot()
   {
      if (mState.load() != Ready)
         return;
      mState.store(Gone);
      // Deleting the key first: no thread ending later calls into code that may be gone by then.
      void* mine = pthread_getspecific(mKey);
      pthread_key_delete(mKey);
      delete static_cast<T*>(mine);
   }

   /// The calling thread's object.
   T& get()
   {
      if (mState.load(std::memory_order_acquire) == Unmade)
         std::call_once(mOnce, [this] {
            if (pthread_key_create(&mKey, &destroy) == 0)
               mState.store(Ready, std::memory_order_release);
            else
               mState.store(Gone, std::memory_order_release);
         });
      if (mState.load(std::memory_order_acquire) == Ready)
      {
         if (void* existing = pthread_getspecific(mKey))
            return *static_cast<T*>(existing);
         T* made = new T();
         pthread_setspecific(mKey, made);
         return *made;
      }
      thread_local T* late = nullptr;
      if (!late)
         late = new T();
      return *late;
   }

private:
   enum State
   {
      Unmade,
      Ready,
      Gone,
   };

   static void destroy(void* object) { delete static_cast<T*>(object); }

   std::once_flag mOnce;
   pthread_key_t mKey = {};
   std::atomic<int> mState{Unmade};
};
