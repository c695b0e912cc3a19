// Fixtures of the object-model tests: console calls made natively, a test group under RootGroup that is
// deleted after every test, and objects that log what happens to them.
#pragma once

#include "console/consoleInternal.h"
#include "console/objects/simSet.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <variant>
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

   /// A native script callback: the command name in nameSpace, or a global function when nameSpace is null.
   struct ScriptCallback
   {
      const char* nameSpace;
      const char* name;
      std::variant<VoidCallback, StringCallback, IntCallback, BoolCallback> function;
      S32 minArgs = 0;
      S32 maxArgs = 0;
   };

   /// Adds the callbacks to the console. A command added again replaces the earlier one in place, so a
   /// fixture adds its callbacks in every set-up; the console keeps them until it shuts down.
   inline void addScriptCallbacks(std::initializer_list<ScriptCallback> callbacks)
   {
      struct Adder
      {
         const ScriptCallback& c;
         void operator()(VoidCallback f) const
         {
            Con::addCommandVoidCallback(c.nameSpace, c.name, f, "", c.minArgs, c.maxArgs);
         }
         void operator()(StringCallback f) const
         {
            Con::addCommandStringCallback(c.nameSpace, c.name, f, "", c.minArgs, c.maxArgs);
         }
         void operator()(IntCallback f) const
         {
            Con::addCommandIntCallback(c.nameSpace, c.name, f, "", c.minArgs, c.maxArgs);
         }
         void operator()(BoolCallback f) const
         {
            Con::addCommandBoolCallback(c.nameSpace, c.name, f, "", c.minArgs, c.maxArgs);
         }
      };
      for (const ScriptCallback& c : callbacks)
         std::visit(Adder{c}, c.function);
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

      /// The same with a script class, in the test root: it answers to that class's script methods.
      template <class T>
      T* makeScripted(const char* name, const char* scriptClass)
      {
         T* object = new T;
         object->assignName(name);
         object->setClassNamespace(scriptClass);
         EXPECT_TRUE(object->registerObject());
         root->addObject(object);
         return object;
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
