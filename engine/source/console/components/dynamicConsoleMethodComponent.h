// DynamicConsoleMethodComponent: a component whose script method calls run on its components first. A
// method called on it is forwarded to each enabled component of the same class (the last added first,
// each forwarding in turn to its own), then runs on the object itself when it has that method.
#pragma once

#include "console/iCallMethod.h"
#include "console/components/simComponent.h"

class DynamicConsoleMethodComponent : public SimComponent, public ICallMethod
{
   typedef SimComponent Parent;

public:
   DynamicConsoleMethodComponent() = default;

   /// Routing -1 when the object has the method itself, -2 when only one of its components has it.
   bool handlesConsoleMethod(const char* methodName, S32* routingId) override;

   const char* callMethod(const char* methodName, S32 argc, ...) override;
   const char* callMethodArgList(U32 argc, const char** argv, bool callThis = true) override;

   DECLARE_CONOBJECT(DynamicConsoleMethodComponent);
};
