// Delegate: a callable bound to a plain function or to an object and one of its member functions.
//
// Two delegates compare equal when they call the same function on the same object, which is how signals
// find the subscriber to remove.
#pragma once

#include "platform/platform.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)>
{
public:
   typedef R (*FunctionType)(Args...);

   Delegate() = default;
   Delegate(FunctionType function)
   {
      if (function)
      {
         mInvoke = &invokeFunction;
         std::memcpy(mCallee, &function, sizeof(function));
      }
   }
   template <class T, class Method>
   Delegate(T* object, Method method)
   {
      bind(object, method);
   }

   /// Binds an object and a member function of its class (const or not).
   template <class T, class Method>
   void bind(T* object, Method method)
   {
      static_assert(std::is_member_function_pointer_v<Method>, "Delegate::bind needs a member function");
      static_assert(sizeof(Method) <= sizeof(mCallee), "member function pointer too large for a Delegate");
      static_assert(std::is_invocable_r_v<R, Method, T*, Args...>, "the member function does not fit this Delegate");
      std::memset(mCallee, 0, sizeof(mCallee));
      std::memcpy(mCallee, &method, sizeof(method));
      mObject = const_cast<void*>(static_cast<const void*>(object));
      mInvoke = &invokeMethod<T, Method>;
   }

   R operator()(Args... args) const { return mInvoke(*this, std::forward<Args>(args)...); }

   bool isValid() const { return mInvoke != nullptr; }
   void* getObject() const { return mObject; }

   bool operator==(const Delegate& other) const
   {
      return mInvoke == other.mInvoke && mObject == other.mObject &&
             std::memcmp(mCallee, other.mCallee, sizeof(mCallee)) == 0;
   }
   bool operator!=(const Delegate& other) const { return !(*this == other); }

private:
   typedef R (*Invoker)(const Delegate&, Args...);

   static R invokeFunction(const Delegate& self, Args... args)
   {
      FunctionType function;
      std::memcpy(&function, self.mCallee, sizeof(function));
      return function(std::forward<Args>(args)...);
   }

   template <class T, class Method>
   static R invokeMethod(const Delegate& self, Args... args)
   {
      Method method;
      std::memcpy(&method, self.mCallee, sizeof(method));
      return (static_cast<T*>(self.mObject)->*method)(std::forward<Args>(args)...);
   }

   Invoker mInvoke = nullptr;
   void* mObject = nullptr;
   alignas(void*) unsigned char mCallee[2 * sizeof(void*)] = {};
};
