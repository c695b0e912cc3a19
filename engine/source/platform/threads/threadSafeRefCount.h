// Reference counting for objects that several threads hold at once, and ThreadSafeRef, the one-word
// reference that holds them. Every operation is lock-free: one word is read, computed and installed with
// compare-and-swap, and retried on interference.
//
// The count word rises by 2 per reference; bit 0 is the deleted flag, set by the release that drops the
// last reference, so a reference taken and backed out again on an object being released can never
// destroy it a second time. The reference word is the object's address with bit 0 as a user tag (the
// containers use it to mark links); a word below 2 is a null reference, tagged or not.
#pragma once

#include "platform/platformAssert.h"
#include "platform/threads/deferredReclamation.h"
#include "platform/types.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

/// Destroys a heap object with plain delete (through its virtual destructor where it has one), deferred
/// until no thread can still be taking a reference to it through a shared word.
template <class T>
struct DeleteSingle
{
   static constexpr bool deferred = true;
   static void destroy(T* object)
   {
      DeferredReclamation::retire(object, [](void* p) { delete static_cast<T*>(p); });
   }
};

/// The count, as a base part of the counted class T. Deleter::destroy(T*) runs when the last reference
/// goes; Deleter::deferred says whether taking a reference through a shared word must pin the thread.
template <class T, class Deleter = DeleteSingle<T>>
class ThreadSafeRefCount
{
public:
   typedef Deleter DeleterType;

   ThreadSafeRefCount() = default;
   // A copy is a new object with no references of its own.
   ThreadSafeRefCount(const ThreadSafeRefCount&) {}
   ThreadSafeRefCount& operator=(const ThreadSafeRefCount&) { return *this; }

   void addRef() { mRefCount.fetch_add(2); }

   /// Drops one reference; true when it was the last, and the caller must then destroy the object. A
   /// word of 3 (deleted, one stray reference) drops to 1 and reports false.
   bool releaseRef()
   {
      uintptr_t oldWord = mRefCount.load();
      uintptr_t newWord;
      do
      {
         AssertFatal(oldWord >= 2, "ThreadSafeRefCount::releaseRef - released more often than referenced");
         newWord = oldWord - 2;
         if (newWord == 0)
            newWord = 1;
      } while (!mRefCount.compare_exchange_weak(oldWord, newWord));
      return ((oldWord - newWord) & 1) != 0;
   }

   /// The raw word: 2 per reference, plus the deleted flag.
   uintptr_t getRefCount() const { return mRefCount.load(); }
   /// More than one reference exists.
   bool isShared() const { return getRefCount() > 3; }

   /// For free lists: the word itself, whose deleted flag a recycled object's new owner clears.
   std::atomic<uintptr_t>& refCountWord() { return mRefCount; }

protected:
   ~ThreadSafeRefCount() = default;

private:
   std::atomic<uintptr_t> mRefCount{0};
};

template <class T>
class ThreadSafeRef
{
public:
   /// How trySetFromTo treats the tag. The values are fixed; any other behaves as TAG_Unset.
   enum TagOperation
   {
      TAG_PreserveOld = 0, ///< the installed word keeps the old value's tag
      TAG_PreserveNew = 1, ///< ... takes the new value's tag
      TAG_Set = 2,
      TAG_Unset = 3,
      TAG_SetOrFail = 4,   ///< tags, and fails when the current word is tagged
      TAG_UnsetOrFail = 5, ///< untags, and fails when the current word is untagged
      TAG_FailIfSet = 6,   ///< fails at once when the old value is tagged
      TAG_FailIfUnset = 7, ///< fails at once when the old value is untagged
   };

   ThreadSafeRef() = default;
   ThreadSafeRef(std::nullptr_t) {}
   ThreadSafeRef(T* object) : mWord(reinterpret_cast<uintptr_t>(object))
   {
      if (object)
         object->addRef();
   }
   /// Takes its own reference to the same object; starts untagged.
   ThreadSafeRef(const ThreadSafeRef& other) : mWord(reinterpret_cast<uintptr_t>(acquire(other.mWord))) {}
   ~ThreadSafeRef() { release(); }

   /// Copies the other reference, tag included.
   ThreadSafeRef& operator=(const ThreadSafeRef& other)
   {
      if (this != &other)
         while (!trySetFromTo(*this, other, TAG_PreserveNew))
         {
         }
      return *this;
   }
   ThreadSafeRef& operator=(T* object) { return *this = ThreadSafeRef(object); }
   ThreadSafeRef& operator=(std::nullptr_t)
   {
      release();
      return *this;
   }

   /// Drops the reference: the word becomes null and keeps its tag.
   void release()
   {
      while (!trySetFromTo(*this, nullptr, TAG_PreserveOld))
      {
      }
   }

   T* ptr() const { return pointerOf(mWord.load()); }
   bool isTagged() const { return (mWord.load() & 1) != 0; }
   explicit operator bool() const { return mWord.load() >= 2; }
   bool operator!() const { return mWord.load() < 2; }
   T* operator->() const { return ptr(); }
   T& operator*() const { return *ptr(); }

   /// Same object, tags ignored.
   bool operator==(const ThreadSafeRef& other) const { return ((mWord.load() ^ other.mWord.load()) & ~uintptr_t(1)) == 0; }
   bool operator==(const T* object) const { return ptr() == object; }

   /// One attempt to replace the word, whose current value the caller believes is oldValue, by newValue
   /// with the tag the operation gives. True when the word was replaced; the reference it held on the
   /// old object is then dropped.
   bool trySetFromTo(const ThreadSafeRef& oldValue, const ThreadSafeRef& newValue, TagOperation op = TAG_PreserveOld)
   {
      return trySet(oldValue.mWord.load(), &newValue.mWord, nullptr, op);
   }
   bool trySetFromTo(const ThreadSafeRef& oldValue, T* newValue, TagOperation op = TAG_PreserveOld)
   {
      return trySet(oldValue.mWord.load(), nullptr, newValue, op);
   }
   bool trySetFromTo(const T* oldValue, const ThreadSafeRef& newValue, TagOperation op = TAG_PreserveOld)
   {
      return trySet(reinterpret_cast<uintptr_t>(oldValue), &newValue.mWord, nullptr, op);
   }
   bool trySetFromTo(const T* oldValue, T* newValue, TagOperation op = TAG_PreserveOld)
   {
      return trySet(reinterpret_cast<uintptr_t>(oldValue), nullptr, newValue, op);
   }

   // --- for containers --------------------------------------------------------------------------------

   /// Takes a reference to the object a shared word points at: the reference is added, then the word is
   /// read again, and the reference backed out when the word moved meanwhile. Null for a null word.
   /// seenWord, when given, receives the word (with its tag) the reference was taken through.
   static T* acquire(const std::atomic<uintptr_t>& word, uintptr_t* seenWord = nullptr)
   {
      [[maybe_unused]] std::conditional_t<T::DeleterType::deferred, DeferredReclamation::Pin, NoPin> pin;
      for (;;)
      {
         const uintptr_t first = word.load();
         T* object = pointerOf(first);
         if (!object)
         {
            if (seenWord)
               *seenWord = first;
            return nullptr;
         }
         object->addRef();
         const uintptr_t again = word.load();
         if (pointerOf(again) == object)
         {
            if (seenWord)
               *seenWord = again;
            return object;
         }
         releasePointer(object);
      }
   }

   /// Drops a reference the caller owns, destroying the object when it was the last.
   static void releasePointer(T* object)
   {
      if (object && object->releaseRef())
         T::DeleterType::destroy(object);
   }

   const std::atomic<uintptr_t>& word() const { return mWord; }

private:
   struct NoPin
   {
   };

   static T* pointerOf(uintptr_t word) { return reinterpret_cast<T*>(word & ~uintptr_t(1)); }

   bool trySet(uintptr_t oldWord, const std::atomic<uintptr_t>* newSource, T* newObject, TagOperation op)
   {
      if (op == TAG_FailIfSet && (oldWord & 1))
         return false;
      if (op == TAG_FailIfUnset && !(oldWord & 1))
         return false;

      uintptr_t newTag = 0;
      if (newSource)
      {
         uintptr_t seen = 0;
         newObject = acquire(*newSource, &seen);
         newTag = seen & 1;
      }
      else if (newObject)
         newObject->addRef();

      uintptr_t tag = 0;
      uintptr_t expected = oldWord;
      switch (op)
      {
         case TAG_PreserveOld: tag = oldWord & 1; break;
         case TAG_PreserveNew: tag = newTag; break;
         case TAG_Set: tag = 1; break;
         case TAG_SetOrFail:
            tag = 1;
            expected = oldWord & ~uintptr_t(1);
            break;
         case TAG_UnsetOrFail:
            tag = 0;
            expected = oldWord | 1;
            break;
         default: tag = 0; break;
      }

      const uintptr_t newWord = reinterpret_cast<uintptr_t>(newObject) | tag;
      if (mWord.compare_exchange_strong(expected, newWord))
      {
         releasePointer(pointerOf(expected));
         return true;
      }
      releasePointer(newObject);
      return false;
   }

   std::atomic<uintptr_t> mWord{0};
};
