// ICallMethod: objects that forward script method calls to others before running them themselves. The
// console's method calls hand such an object the call first (see Con::execute).
#pragma once

#include "platform/types.h"

class ICallMethod
{
public:
   virtual ~ICallMethod() = default;

   /// Calls methodName with argc further texts (const char*) in the method-call form, forwarding first.
   virtual const char* callMethod(const char* methodName, S32 argc, ...) = 0;
   /// argv in the method-call form: method name, object slot, arguments. With callThis the object's own
   /// method runs last and its result is returned; without it the result is "".
   virtual const char* callMethodArgList(U32 argc, const char** argv, bool callThis = true) = 0;
};
