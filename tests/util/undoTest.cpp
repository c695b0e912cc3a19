// The undo manager: stacks and their limits, ownership of the actions, script actions and the console
// methods. Script callbacks are native console methods on the objects' script classes.
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"
#include "util/undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simtest;

namespace
{
   std::string nameOf(SimObject* object)
   {
      // An unnamed object shows as "?", since a std::string cannot be built from a null name.
      return object->getName() ? object->getName() : "?";
   }

   // The one callback behind every script method here. It logs "name:method", taking the method
   // from argv[0], so the order of calls can be compared as a list of strings.
   void logCall(SimObject* object, S32, const char** argv)
   {
      // Logged before the deletion below, because the object may be the manager itself and would
      // then be gone.
      eventLog().push_back(nameOf(object) + ":" + argv[0]);
      // A field named action on the object lets a test make its callback delete the manager in the
      // middle of an operation.
      const char* action = object->getDataField(ste("action"), nullptr);
      if (action && dStrcmp(action, "deleteManager") == 0)
         if (SimObject* manager = Sim::findObject("UndoTestMgr"))
            manager->deleteObject();
   }

   /// A native action that records its undo, redo and destruction.
   class RecordingAction : public UndoAction
   {
   public:
      explicit RecordingAction(const char* name) : UndoAction(name) {}
      // Logging the destruction shows when the manager frees an action, relative to its callbacks.
      // The name is still there, as the base class is destroyed only after this body.
      ~RecordingAction() override { eventLog().push_back(std::string(getActionName().utf8()) + ":destroyed"); }
      void undo() override { eventLog().push_back(std::string(getActionName().utf8()) + ":undo"); }
      void redo() override { eventLog().push_back(std::string(getActionName().utf8()) + ":redo"); }
   };

   // Gives each test a registered manager whose callbacks are logged. The log also holds the
   // events of the preparation, so tests clear it just before the step they check.
   class UndoTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         // A manager takes no script class: its script methods are those of its name.
         addScriptCallbacks({
            {"UndoTestMgr", "onAddUndo", logCall},
            {"UndoTestMgr", "onUndo", logCall},
            {"UndoTestMgr", "onRedo", logCall},
            {"UndoTestMgr", "onRemoveUndo", logCall},
            {"UndoTestMgr", "onClear", logCall},
            {"UndoTestActionClass", "undo", logCall},
            {"UndoTestActionClass", "redo", logCall},
            {"UndoTestActionClass", "onAdd", logCall},
            {"UndoTestActionClass", "onRemove", logCall},
            {"UndoTestBareAction", "undo", logCall},
            {"UndoTestBareAction", "redo", logCall},
         });
         manager = new UndoManager;
         manager->assignName("UndoTestMgr");
         ASSERT_TRUE(manager->registerObject());
         root->addObject(manager);
      }

      /// A registered script action in the test root.
      UndoScriptAction* scriptAction(const char* name, const char* scriptClass = "UndoTestActionClass")
      {
         // Name and class are set before registerObject, because registration already calls onAdd:
         // the log must then read "UndoA:onAdd". UndoTestBareAction has no onAdd or onRemove among
         // the callbacks above, so it logs neither.
         UndoScriptAction* action = new UndoScriptAction;
         action->assignName(name);
         action->setActionName(name);
         action->setClassNamespace(scriptClass);
         EXPECT_TRUE(action->registerObject());
         root->addObject(action);
         return action;
      }

      std::vector<std::string> undoNames()
      {
         std::vector<std::string> names;
         // Goes through the console method, not the C++ stack. Index 0 is the oldest action, so
         // the names come out in the order they were added.
         for (U32 i = 0; i < manager->getUndoCount(); ++i)
            names.push_back(call(manager, {"getUndoName", std::to_string(i).c_str()}));
         return names;
      }

      // Two tests delete the manager, after which this pointer must not be used; one of them looks
      // the object up by name instead.
      UndoManager* manager = nullptr;
   };
}

TEST_F(UndoTest, LimitsTrimTheOldestAndAddingClearsRedo)
{
   manager->setNumLevels(2);
   auto* a = new RecordingAction("A");
   auto* b = new RecordingAction("B");
   auto* c = new RecordingAction("C");
   auto* d = new RecordingAction("D");
   manager->addAction(a);
   manager->addAction(b);
   // Drops the onAddUndo entries of A and B, leaving only what adding C causes.
   eventLog().clear();
   manager->addAction(c);
   // A leaves the manager's care and, owned by nobody else, is freed.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"A:destroyed", "UndoTestMgr:onAddUndo"}));
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"B", "C"}));

   eventLog().clear();
   // The manager's onUndo comes before the action's own undo. C moves to the redo stack and is not
   // freed.
   call(manager, {"undo"});
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onUndo", "C:undo"}));
   EXPECT_EQ(manager->getRedoCount(), 1u);
   EXPECT_EQ(call(manager, {"getNextRedoName"}), "C");

   eventLog().clear();
   // A new action makes the undone C unreachable, so the redo stack is freed. The undo stack goes
   // from B to B and D, which is within the limit of two, so nothing is trimmed from it.
   manager->addAction(d);
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"C:destroyed", "UndoTestMgr:onAddUndo"}));
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"B", "D"}));
   EXPECT_EQ(manager->getRedoCount(), 0u);
   EXPECT_EQ(call(manager, {"getNextUndoName"}), "D");
}

TEST_F(UndoTest, UndoAndRedoAcrossTheLimits)
{
   manager->setNumLevels(3);
   for (const char* name : {"A", "B", "C"})
      manager->addAction(new RecordingAction(name));
   // Fewer levels now: the next move trims the stack it lands on.
   manager->setNumLevels(1);
   eventLog().clear();
   // The undo stack now holds A and B, the redo stack C. One redo entry fits the new limit, and
   // the undo stack is left alone although two exceed it.
   manager->undo();
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onUndo", "C:undo"}));
   manager->undo();
   // C was the oldest on the redo stack: it goes once B is undone.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onUndo", "C:undo", "UndoTestMgr:onUndo", "B:undo",
                                                   "C:destroyed"}));
   // A is left to undo and B to redo.
   EXPECT_EQ(manager->getUndoCount(), 1u);
   EXPECT_EQ(manager->getRedoCount(), 1u);

   eventLog().clear();
   // The action's redo runs first and the trimming after it, just as with undo.
   manager->redo();
   // Redoing B puts two on the undo stack: A, the oldest, goes after B is redone.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onRedo", "B:redo", "A:destroyed"}));
   EXPECT_EQ(undoNames(), (std::vector<std::string>{"B"}));

   // With no levels at all, an action is undone once and then freed.
   manager->setNumLevels(0);
   eventLog().clear();
   // B lands on a redo stack that may hold nothing, so it is freed right after its undo has run.
   manager->undo();
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onUndo", "B:undo", "B:destroyed"}));
   EXPECT_EQ(manager->getRedoCount(), 0u);

   // Nothing to undo or redo: nothing happens.
   eventLog().clear();
   // With both stacks empty, not even the onUndo and onRedo callbacks are made.
   manager->undo();
   manager->redo();
   EXPECT_TRUE(eventLog().empty());
}

TEST_F(UndoTest, NoLevelsAndNoLimit)
{
   manager->setNumLevels(0);
   eventLog().clear();
   // With no levels the action is freed inside addAction, so a caller must not use its pointer
   // afterwards. onAddUndo is still called.
   manager->addAction(new RecordingAction("A"));
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"A:destroyed", "UndoTestMgr:onAddUndo"}));
   EXPECT_EQ(manager->getUndoCount(), 0u);

   // A negative number of levels means no limit; 150 actions would not fit the 100 a new manager
   // starts with.
   call(manager, {"setFieldValue", "numLevels", "-1"});
   EXPECT_EQ(manager->getNumLevels(), -1);
   for (int i = 0; i < 150; ++i)
      manager->addAction(new RecordingAction("N"));
   EXPECT_EQ(manager->getUndoCount(), 150u);
}

TEST_F(UndoTest, RedoNamesCountFromTheTopAndRedoActionsFromTheBottom)
{
   UndoScriptAction* a = scriptAction("UndoA");
   UndoScriptAction* b = scriptAction("UndoB");
   UndoScriptAction* c = scriptAction("UndoC");
   // After three additions and two undos, the undo stack holds A, and the redo stack holds C at
   // the bottom and B on top.
   for (UndoScriptAction* action : {a, b, c})
      call(action, {"addToManager", "UndoTestMgr"});
   call(manager, {"undo"});
   call(manager, {"undo"});
   EXPECT_EQ(call(manager, {"getRedoCount"}), "2");
   // The same index 0 names B through getRedoName, counted from the top, but gives C through
   // getRedoAction, counted from the bottom. Scripts must not pair the two by index.
   EXPECT_EQ(call(manager, {"getRedoName", "0"}), "UndoB");
   EXPECT_EQ(call(manager, {"getRedoAction", "0"}), std::to_string(c->getId()));
   EXPECT_EQ(call(manager, {"getUndoCount"}), "1");
   EXPECT_EQ(call(manager, {"getUndoAction", "0"}), std::to_string(a->getId()));

   // With one action on the undo stack only index 0 is in range: -1 and 1 give an empty name and
   // the id -1.
   for (const char* index : {"-1", "1", "x"})
   {
      SCOPED_TRACE(index);
      const bool inRange = std::string(index) == "x"; // "x" reads as 0
      EXPECT_EQ(call(manager, {"getUndoName", index}), inRange ? "UndoA" : "");
      EXPECT_EQ(call(manager, {"getUndoAction", index}), inRange ? std::to_string(a->getId()) : "-1");
   }
   // The redo stack holds two actions, so index 2 is the first past its end.
   EXPECT_EQ(call(manager, {"getRedoName", "2"}), "");
   EXPECT_EQ(call(manager, {"getRedoAction", "2"}), "-1");
}

TEST_F(UndoTest, ScriptActionsUndoAndRedoThroughTheirScript)
{
   UndoScriptAction* a = scriptAction("UndoA");
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoA:onAdd"}));
   a->addToManager(manager);
   eventLog().clear();
   call(manager, {"undo"});
   call(manager, {"redo"});
   // Each move calls the manager's script method first and the action's second.
   EXPECT_EQ(eventLog(),
             (std::vector<std::string>{"UndoTestMgr:onUndo", "UndoA:undo", "UndoTestMgr:onRedo", "UndoA:redo"}));

   // Without onAdd and onRemove methods: no calls, and no complaints.
   ConsoleCapture capture;
   eventLog().clear();
   UndoScriptAction* bare = scriptAction("UndoBare", "UndoTestBareAction");
   bare->addToManager(manager);
   manager->undo();
   // Undone just before, the action is deleted from the redo stack; the manager still reports it
   // through onRemoveUndo.
   bare->deleteObject();
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onAddUndo", "UndoTestMgr:onUndo", "UndoBare:undo",
                                                   "UndoTestMgr:onRemoveUndo"}));
   // The capture has been open since before the bare action was made, so a console message about a
   // missing onAdd or onRemove would show here.
   EXPECT_TRUE(capture.all().empty());
}

TEST_F(UndoTest, DeletingAnActionOnAStack)
{
   UndoScriptAction* a = scriptAction("UndoA");
   UndoScriptAction* b = scriptAction("UndoB");
   a->addToManager(manager);
   b->addToManager(manager);
   // Puts b on the redo stack and leaves a on the undo stack, so the two deletions below cover
   // both stacks.
   manager->undo();
   eventLog().clear();
   a->deleteObject();
   b->deleteObject();
   // The manager's onRemoveUndo comes before the action's own onRemove.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onRemoveUndo", "UndoA:onRemove",
                                                   "UndoTestMgr:onRemoveUndo", "UndoB:onRemove"}));
   EXPECT_EQ(manager->getUndoCount(), 0u);
   EXPECT_EQ(manager->getRedoCount(), 0u);

   // A native action destroyed while on a stack leaves it too.
   auto* native = new RecordingAction("N");
   manager->addAction(native);
   // This action was never registered, so it is deleted directly, and its destruction alone must
   // take it off the stack.
   delete native;
   EXPECT_EQ(manager->getUndoCount(), 0u);
}

TEST_F(UndoTest, AnActionAddedTwiceIsHeldOnce)
{
   UndoScriptAction* a = scriptAction("UndoA");
   call(a, {"addToManager", "UndoTestMgr"});
   call(a, {"addToManager", "UndoTestMgr"});
   // The second call finds the action already with this manager and adds no second entry, which
   // would leave one object on the stack twice.
   EXPECT_EQ(manager->getUndoCount(), 1u);

   // Moving to another manager takes it off the first.
   UndoManager* other = make<UndoManager>("UndoOtherMgr");
   call(a, {"addToManager", "UndoOtherMgr"});
   EXPECT_EQ(manager->getUndoCount(), 0u);
   EXPECT_EQ(other->getUndoCount(), 1u);
   EXPECT_EQ(a->getUndoManager(), other);
}

TEST_F(UndoTest, ClearingAndDestroyingTheManagerFreesItsActions)
{
   for (const char* name : {"A", "B", "C"})
      manager->addAction(new RecordingAction(name));
   // Moves C to the redo stack, so that clearing has to empty both stacks.
   manager->undo();
   eventLog().clear();
   // The undo stack is freed first, oldest to newest, then the redo stack, and onClear is called
   // once both are empty.
   call(manager, {"clearAll"});
   EXPECT_EQ(eventLog(),
             (std::vector<std::string>{"A:destroyed", "B:destroyed", "C:destroyed", "UndoTestMgr:onClear"}));

   UndoScriptAction* registered = scriptAction("UndoA");
   // Becomes null when the object is deleted, so the test can ask about the action without
   // touching freed memory.
   SimObjectPtr<UndoScriptAction> watch(registered);
   registered->addToManager(manager);
   manager->addAction(new RecordingAction("D"));
   manager->undo();
   eventLog().clear();
   manager->deleteObject();
   EXPECT_TRUE(watch.isNull());
   // UndoA goes from the undo stack, then D from the redo stack. Destroying the manager calls
   // neither onClear nor onRemoveUndo.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoA:onRemove", "D:destroyed"}));
}

TEST_F(UndoTest, AManagerDeletedByItsOwnCallback)
{
   manager->addAction(new RecordingAction("A"));
   // Set only after addAction: its onAddUndo runs the same callback and would delete the manager
   // too early.
   manager->setDataField(ste("action"), nullptr, "deleteManager");
   eventLog().clear();
   // onUndo deletes the manager, which frees A. The undo has to stop there, so no "A:undo"
   // follows.
   manager->undo();
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"UndoTestMgr:onUndo", "A:destroyed"}));
   EXPECT_EQ(Sim::findObject("UndoTestMgr"), nullptr);
}

TEST_F(UndoTest, TheDefaultManager)
{
   // A default manager left by another test could hold actions or other limits, so it goes first
   // and the counts below start from zero.
   if (SimObject* existing = Sim::findObject("DefaultUndoManager"))
      existing->deleteObject();
   UndoScriptAction* a = scriptAction("UndoA");
   call(a, {"addToManager"});
   UndoManager* defaultManager = dynamic_cast<UndoManager*>(Sim::findObject("DefaultUndoManager"));
   ASSERT_NE(defaultManager, nullptr);
   EXPECT_EQ(defaultManager, &UndoManager::getDefault());
   EXPECT_EQ(defaultManager->getNumLevels(), 100);
   EXPECT_EQ(a->getUndoManager(), defaultManager);
   // A name that is no undo manager also means the default one.
   UndoScriptAction* b = scriptAction("UndoB");
   // UndoA exists but is an action, so the name finds an object of the wrong type and the default
   // manager is used.
   call(b, {"addToManager", "UndoA"});
   EXPECT_EQ(b->getUndoManager(), defaultManager);
   EXPECT_EQ(defaultManager->getUndoCount(), 2u);
   defaultManager->deleteObject();
   // Asking for the default after it was deleted makes a new, empty one; the two actions do not
   // come back.
   EXPECT_NE(&UndoManager::getDefault(), nullptr);
   EXPECT_EQ(UndoManager::getDefault().getUndoCount(), 0u);
}

TEST_F(UndoTest, ScriptCreatedActionsAndFields)
{
   UndoAction* plain = make<UndoAction>();
   // A new action is named with a single space, not an empty string.
   EXPECT_EQ(std::string(plain->getDataField(ste("actionName"), nullptr)), " ");
   plain->setDataField(ste("actionName"), nullptr, "Move Things");
   EXPECT_EQ(plain->getActionName(), String("Move Things"));
   UndoManager* fresh = make<UndoManager>();
   EXPECT_EQ(std::string(fresh->getDataField(ste("numLevels"), nullptr)), "100");
   // Empty stacks give an empty name.
   EXPECT_EQ(call(fresh, {"getNextUndoName"}), "");
   EXPECT_EQ(call(fresh, {"getNextRedoName"}), "");
}
