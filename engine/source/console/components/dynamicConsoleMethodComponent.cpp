// Method forwarding through components.
#include "console/components/dynamicConsoleMethodComponent.h"

#include <cstdarg>

// Sends a method call to the components first and then to the object itself. Both callMethod forms
// build an argument array with the method name in slot 0 and the object's place in slot 1, then
// pass it to callMethodArgList. Only the object's own call supplies the result; what the
// components return is dropped.
IMPLEMENT_CONOBJECT(DynamicConsoleMethodComponent);

bool DynamicConsoleMethodComponent::handlesConsoleMethod(const char* methodName, S32* routingId)
{
   if (isMethod(methodName))
   {
      if (routingId)
         *routingId = -1;
      return true;
   }
   MutexHandle lock(mComponentLock);
   for (SimComponent* component : mComponentList)
   {
      if (component->isMethod(methodName))
      {
         if (routingId)
            *routingId = -2;
         return true;
      }
   }
   return false;
}

const char* DynamicConsoleMethodComponent::callMethod(const char* methodName, S32 argc, ...)
{
   Vector<const char*> argv;
   argv.push_back(methodName);
   // Slot 1 is the object's place, so arguments start at slot 2: callMethod("foo", 2, "a", "b")
   // passes {"foo", "", "a", "b"} with a count of 4.
   argv.push_back("");
   va_list args;
   va_start(args, argc);
   for (S32 i = 0; i < argc; ++i)
      argv.push_back(va_arg(args, const char*));
   va_end(args);
   return callMethodArgList(argv.size(), argv.address(), true);
}

const char* DynamicConsoleMethodComponent::callMethodArgList(U32 argc, const char** argv, bool callThis)
{
   if (argc < 2 || !argv || !argv[0])
      return "";
   StringTableEntry methodName = StringTable::insert(argv[0]);

   // The components' methods run scripts, which may remove or delete components, or this object: walk the
   // list as it was, skipping what has gone since.
   Vector<SimObjectPtr<SimComponent>> components;
   {
      MutexHandle lock(mComponentLock);
      for (SimComponent* component : mComponentList)
         components.push_back(component);
   }
   SimObjectPtr<DynamicConsoleMethodComponent> self(this);
   // Testing before the decrement lets the unsigned index end at 0 without wrapping: three
   // components run as 2, 1, 0.
   for (U32 i = components.size(); i-- > 0;)
   {
      if (self.isNull())
         return "";
      SimComponent* component = components[i];
      if (!component || !mComponentList.contains(component))
         continue;
      // Slot 0 is set anew for each call, so whatever an earlier call left there does not matter.
      argv[0] = methodName;
      if (component->isEnabled() && dynamic_cast<DynamicConsoleMethodComponent*>(component))
         Con::execute(component, S32(argc), argv);
   }
   if (self.isNull())
      return "";
   argv[0] = methodName;
   return callThis ? Con::execute(this, S32(argc), argv, true) : "";
}

ConsoleMethod(DynamicConsoleMethodComponent, callMethod, void, 3, 64,
              "(methodName, argi) Calls script defined method\n"
              "@param methodName The method to call on the components and then on this object.\n"
              "@param argi The arguments of the call.")
{
   // The script call's own name is dropped and the next two slots swapped: {"callMethod", id,
   // "foo", "x"} becomes {"foo", id, "x"}.
   Vector<const char*> args;
   args.push_back(argv[2]);
   args.push_back(argv[1]);
   for (S32 i = 3; i < argc; ++i)
      args.push_back(argv[i]);
   object->callMethodArgList(args.size(), args.address(), true);
}
