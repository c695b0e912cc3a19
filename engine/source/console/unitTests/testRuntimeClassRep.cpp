// Built-in test of classes registered with the console at run time ("Console/RuntimeClassRep").
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/runtimeClassRep.h"
#include "console/objects/simObject.h"
#include "util/unitTest.h"

/// A SimObject with one bool field, registered only while the test runs.
class RuntimeRegisteredSimObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_RUNTIME_CONOBJECT(RuntimeRegisteredSimObject);

   static void initPersistFields()
   {
      // Offset gives the place of mFooField inside the object, which is what lets a script write
      // the member by name.
      addField("fooField", TypeBool, Offset(mFooField, RuntimeRegisteredSimObject));
      Parent::initPersistFields();
   }

   // Starts false, so a true value after the script has run can only come from the script's
   // assignment.
   bool mFooField = false;
};

IMPLEMENT_RUNTIME_CONOBJECT(RuntimeRegisteredSimObject);

CreateUnitTest(RuntimeClassRepUnitTest, "Console/RuntimeClassRep")
{
   void run() override
   {
      RuntimeClassRep<RuntimeRegisteredSimObject>& rep = RuntimeRegisteredSimObject::dynRTClassRep;
      // The steps below need an unregistered class at the start; consoleUnRegister() at the end
      // restores that state, so the test can run again in the same process.
      test(!rep.isRegistered(), "RuntimeRegisteredSimObject class was already registered with the console");

      ConsoleObject* before = ConsoleObject::create("RuntimeRegisteredSimObject");
      test(before == nullptr, "AbstractClassRep returned non-NULL value! That is really bad!");
      // Normally null here, and deleting null does nothing; an unexpected object is freed.
      delete before;

      rep.consoleRegister();
      test(rep.isRegistered(), "RuntimeRegisteredSimObject class failed console registration");

      ConsoleObject* created = ConsoleObject::create("RuntimeRegisteredSimObject");
      test(created != nullptr, "AbstractClassRep::create method failed!");
      RuntimeRegisteredSimObject* object = dynamic_cast<RuntimeRegisteredSimObject*>(created);
      test(object != nullptr, "Casting failed for some reason");
      if (object)
      {
         object->registerObjectNamed("_utRRTestObject");
         if (test(object->isProperlyAdded(), "registerObject failed on test object"))
         {
            Con::evaluate("_utRRTestObject.fooField = true;");
            test(object->mFooField, "Script test failed!");
            // A registered object has to leave through deleteObject(), which also unregisters it;
            // the else branch uses plain delete because registration did not succeed.
            object->deleteObject();
         }
         else
            delete object;
      }
      else
         delete created;

      // Objects created above are already deleted by now, so none outlives the registration of its
      // class.
      rep.consoleUnRegister();
      ConsoleObject* after = ConsoleObject::create("RuntimeRegisteredSimObject");
      test(after == nullptr, "Unregistration of type failed");
      delete after;
   }
};
