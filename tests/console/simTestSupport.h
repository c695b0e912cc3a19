// Fixtures of the object-model tests: console calls made natively, a test group under RootGroup that is
// deleted after every test, and objects that log what happens to them.
#pragma once

#include "console/consoleInternal.h"
#include "console/objects/simSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simtest
{
   inline StringTableEntry ste(const char* text)
   {
      return StringTable::insert(text);
   }

   /// Calls the method args[0] on the object with the script arguments args[1...].
   inline std::string call(SimObject* object, std::vector<const char*> args)
   {
      args.insert(args.begin() + 1, "");
      const char* result = Con::execute(object, S32(args.size()), args.data());
      return result ? result : "";
   }

   /// Calls the global function args[0] with the arguments args[1...].
   inline std::string callGlobal(std::vector<const char*> args)
   {
      const char* result = Con::executeGlobal(S32(args.size()), args.data());
      return result ? result : "";
   }

   /// What logging objects report, in order: "remove <id>", "destroy <id>" ...
   inline std::vector<std::string>& eventLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// Each test gets an empty group "SimTestRoot" under RootGroup; it is deleted with its subtree at the end.
   class SimTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         eventLog().clear();
         root = new SimGroup;
         root->assignName("SimTestRoot");
         ASSERT_TRUE(root->registerObject());
         Sim::getRootGroup()->addObject(root);
      }
      void TearDown() override
      {
         if (SimObject* stillThere = Sim::findObject("SimTestRoot"))
            stillThere->deleteObject();
         Con::setVariable("$Con::redefineBehavior", "");
      }

      /// A registered object of class T in the test root, named when a name is given.
      template <class T>
      T* make(const char* name = nullptr)
      {
         return makeIn<T>(name, root);
      }

      /// The same in group (none for null).
      template <class T>
      T* makeIn(const char* name, SimGroup* group)
      {
         T* object = new T;
         if (name)
            object->assignName(name);
         EXPECT_TRUE(object->registerObject());
         if (group)
            group->addObject(object);
         return object;
      }

      SimGroup* root = nullptr;
   };
}
