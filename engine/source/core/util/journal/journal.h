// Journal: records calls of selected functions (the triggers of the platform's input and window signals)
// with their arguments into a file, and plays them back in a later run, so that a run can be reproduced.
//
// A journalled function is declared once with DeclareFunction (object, member function) and then called
// through Journal::Call. While recording, each top-level call is written as its function id followed by
// its arguments; while playing, such calls come only from the file, one entry per frame. Ids are given in
// declaration order, so a recording plays back only in a build that declares the same functions in the
// same order.
//
// File: U32 entry count, then the entries (U32 id, then each argument in its natural width, little-endian;
// RawData as a U32 size and the bytes; NetAddress as its S32 type, U16 port, 4 address and 6 node
// bytes). Main thread only.
#pragma once

#include "core/stream/stream.h"
#include "core/util/idGenerator.h"
#include "platform/platformNetAddress.h"

#include <tuple>
#include <type_traits>
#include <utility>

class Journal
{
public:
   enum Mode
   {
      StopState = 0,
      PlayState,
      RecordState,
   };

   /// Starts recording into a new file (ignored unless stopped).
   static void record(const char* path);
   /// Starts playing a recorded file back (ignored unless stopped).
   static void play(const char* path);
   /// Closes the file; the journal is stopped.
   static void stop();

   static bool isPlaying() { return smState == PlayState; }
   static bool isRecording() { return smState == RecordState; }
   static Mode getState() { return smState; }
   /// The journal's file while recording or playing (null when stopped), for values that pass through the
   /// journal outside a call, such as the global random seed.
   static Stream* getStream() { return smState == StopState ? nullptr : getFile(); }

   /// Plays one entry; false when nothing is being played or the last entry has been played.
   static bool playNext();

   /// Registers a journalled function; a second declaration of the same pair does nothing.
   template <class T, class U, class R, class... Params>
   static void DeclareFunction(T* object, R (U::*method)(Params...))
   {
      U* target = object;
      if (!findFunctor(target, method))
         addFunctor(new MethodRep<U, R, Params...>(target, method));
   }

   /// Unregisters a journalled function and frees its id.
   template <class T, class U, class R, class... Params>
   static void removeFunction(T* object, R (U::*method)(Params...))
   {
      removeFunctor(findFunctor(static_cast<U*>(object), method));
   }

   /// The id of a declared function, or 0.
   template <class T, class U, class R, class... Params>
   static U32 findFunctorId(T* object, R (U::*method)(Params...))
   {
      Functor* functor = findFunctor(static_cast<U*>(object), method);
      return functor ? functor->id : 0;
   }

   /// Calls a journalled function: recorded while recording; left to the file while playing. A call made
   /// by a journalled function while it runs goes straight through: replaying the outer call repeats it.
   template <class T, class U, class R, class... Params, class... A>
   static void Call(T* object, R (U::*method)(Params...), A&&... args)
   {
      static_assert(sizeof...(Params) == sizeof...(A), "Journal::Call needs one value per parameter");
      U* target = object;
      if (smDispatching)
      {
         (target->*method)(std::forward<A>(args)...);
         return;
      }
      if (smState == PlayState)
         return;

      if (smState == RecordState)
      {
         Stream* file = getFile();
         file->write(findFunctorId(target, method));
         (writeArgument(*file, std::decay_t<Params>(args)), ...);
         countEntry();
      }

      smDispatching = true;
      (target->*method)(std::forward<A>(args)...);
      smDispatching = false;
   }

private:
   /// One recorded call, read back from the file.
   struct MethodDecl
   {
      virtual ~MethodDecl() = default;
      /// Reads the arguments; false when the file ends first.
      virtual bool read(Stream& stream) = 0;
      virtual void dispatch() = 0;
   };

   /// One declared function.
   struct Functor
   {
      U32 id = 0;
      Functor* next = nullptr;
      virtual ~Functor() = default;
      virtual MethodDecl* create() = 0;
   };

   template <class U, class R, class... Params>
   struct MethodRep : Functor
   {
      typedef R (U::*Method)(Params...);
      U* object;
      Method method;
      MethodRep(U* o, Method m) : object(o), method(m) {}
      bool match(U* o, Method m) const { return object == o && method == m; }

      struct Decl : MethodDecl
      {
         U* object;
         Method method;
         std::tuple<std::decay_t<Params>...> args;
         Decl(U* o, Method m) : object(o), method(m) {}
         bool read(Stream& stream) override
         {
            return std::apply([&stream](auto&... a) { return (readArgument(stream, a) && ... && true); }, args);
         }
         void dispatch() override
         {
            std::apply([this](auto&... a) { (object->*method)(a...); }, args);
         }
      };
      MethodDecl* create() override { return new Decl(object, method); }
   };

   template <class U, class R, class... Params>
   static Functor* findFunctor(U* object, R (U::*method)(Params...))
   {
      for (Functor* f = smFunctors; f; f = f->next)
         if (auto* rep = dynamic_cast<MethodRep<U, R, Params...>*>(f); rep && rep->match(object, method))
            return f;
      return nullptr;
   }

   template <class V, std::enable_if_t<std::is_arithmetic_v<V>, int> = 0>
   static void writeArgument(Stream& stream, V value)
   {
      stream.write(value);
   }
   static void writeArgument(Stream& stream, const RawData& data) { stream.writeBuffer(data); }
   static void writeArgument(Stream& stream, const NetAddress& address) { stream.writeNetAddress(address); }

   template <class V, std::enable_if_t<std::is_arithmetic_v<V>, int> = 0>
   static bool readArgument(Stream& stream, V& value)
   {
      return stream.read(&value);
   }
   // The size is checked against what the file still holds before anything is allocated.
   static bool readArgument(Stream& stream, RawData& data) { return stream.readBuffer(data); }
   static bool readArgument(Stream& stream, NetAddress& address) { return stream.readNetAddress(&address); }

   static Stream* getFile();
   static void addFunctor(Functor* functor);
   static void removeFunctor(Functor* functor);
   static void countEntry();

   static Mode smState;
   static U32 smEntryCount;
   static bool smDispatching;
   static Functor* smFunctors;
};
