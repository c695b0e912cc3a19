// Undo actions and the undo manager's two stacks.
//
// Every action a manager lets go of without handing it back (trimmed off a stack, cleared, or left in the
// manager when it dies) is deleted, so that no action outlives its manager while still naming it. Script
// callbacks may delete actions or the manager itself, so the stacks are put in order before each call out,
// and whatever is used afterwards is held through object references.
#include "util/undo.h"

#include "console/consoleTypes.h"
#include "console/objects/simSet.h"

// Keeps editing steps on an undo stack and a redo stack and moves them between the two as they are
// taken back or done again. A new step enters through addAction, which empties the redo stack;
// undo() and redo() then pass the top action across before running it. An action's mUndoManager
// pointer and its place on a stack go together: it is set on the push and nulled when the action
// is taken off for good, and a dying action uses it to leave its manager. The console methods at
// the end expose the same operations to scripts.
IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);
IMPLEMENT_CONOBJECT(UndoManager);

// --- actions ---------------------------------------------------------------------------------------------

UndoAction::UndoAction(const char* actionName)
   : SimObject(LinkClassName | LinkSuperClassName), mActionName(actionName ? actionName : "")
{
}

UndoAction::~UndoAction()
{
   // Passes noDelete as true because the action is already being destroyed; the manager must only
   // drop its pointer. A script action has normally left in onRemove, so the pointer is null here
   // by then.
   if (mUndoManager)
      mUndoManager->removeAction(this, true);
}

void UndoAction::initPersistFields()
{
   Parent::initPersistFields();
   addField("actionName", TypeRealString, Offset(mActionName, UndoAction),
            "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::addToManager(UndoManager* manager)
{
   // A null manager selects the default one, which getDefault creates if needed.
   if (!manager)
      manager = &UndoManager::getDefault();
   manager->addAction(this);
}

void UndoScriptAction::undo()
{
   Con::executef2(this, "undo");
}

void UndoScriptAction::redo()
{
   Con::executef2(this, "redo");
}

bool UndoScriptAction::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The script's onAdd is optional and its result is ignored; only a failure of the parent's
   // onAdd refuses the registration.
   if (isMethod("onAdd"))
      Con::executef2(this, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   // Leaves the stacks before the script's onRemove runs, so the script no longer finds this
   // action in the manager. removeAction also nulls mUndoManager, which keeps the destructor from
   // doing this a second time.
   if (mUndoManager)
      mUndoManager->removeAction(this, true);
   if (isMethod("onRemove"))
      Con::executef2(this, "onRemove");
   Parent::onRemove();
}

// --- the manager -----------------------------------------------------------------------------------------

UndoManager::UndoManager(U32 levels) : mNumLevels(S32(levels))
{
   mUndoStack.reserve(10);
   mRedoStack.reserve(10);
}

UndoManager::~UndoManager()
{
   // Copies both stacks and empties them first, so code run by the deletions finds no dying action
   // on them. deleteActions cuts each action's back pointer, so no action calls into the manager
   // being destroyed.
   Stack all = mUndoStack;
   all.merge(mRedoStack);
   mUndoStack.clear();
   mRedoStack.clear();
   deleteActions(all);
}

void UndoManager::initPersistFields()
{
   Parent::initPersistFields();
   // Lowering the number trims nothing at once. Surplus actions go the next time trim runs on
   // their stack, in addAction, undo or redo.
   addField("numLevels", TypeS32, Offset(mNumLevels, UndoManager), "Number of undo & redo levels.");
}

UndoManager& UndoManager::getDefault()
{
   // The reference turns null when the manager is deleted, so a later call builds a new one
   // instead of returning a dead object.
   static SimObjectPtr<UndoManager> defaultManager;
   if (defaultManager.isNull())
   {
      UndoManager* manager = new UndoManager(100);
      manager->assignName("DefaultUndoManager");
      manager->registerObject();
      // Owned by the object tree, so that the simulation's shutdown deletes it.
      if (SimGroup* root = Sim::getRootGroup())
         root->addObject(manager);
      defaultManager = manager;
   }
   return *defaultManager;
}

void UndoManager::callScript(const char* method)
{
   if (isProperlyAdded())
      Con::executef2(this, method);
}

void UndoManager::deleteActions(const Stack& actions)
{
   // Deleting a registered action runs its script, which may delete others of the list.
   Vector<SimObjectPtr<UndoAction>> held;
   // The references are all taken before the first deletion, so an action deleted by another's
   // script shows up as null in the loop below.
   for (UndoAction* action : actions)
      held.push_back(action);
   for (SimObjectPtr<UndoAction>& entry : held)
   {
      UndoAction* action = entry;
      if (!action)
         continue;
      // Must come before the deletion: otherwise the action's onRemove or destructor would call
      // removeAction on its manager, with another search and an onRemoveUndo call.
      action->mUndoManager = nullptr;
      // Registered actions go through deleteObject; unregistered ones are deleted directly, unless
      // their deletion has already begun.
      if (action->isProperlyAdded())
         action->deleteObject();
      else if (!action->isDeleted())
         delete action;
   }
}

void UndoManager::trim(Stack& stack, Stack& trimmed)
{
   // With 2 levels and the stack a, b, c, the oldest, a, moves to trimmed and b, c stay. A level
   // count of -1 becomes 4294967295 as U32, so the loop does not run.
   while (stack.size() > U32(mNumLevels))
   {
      UndoAction* oldest = stack.first();
      stack.erase(U32(0));
      oldest->mUndoManager = nullptr;
      trimmed.push_back(oldest);
   }
}

void UndoManager::addAction(UndoAction* action)
{
   if (!action)
      return;
   SimObjectPtr<UndoManager> self(this);
   SimObjectPtr<UndoAction> held(action);

   // An action already on a stack moves here: no stack ever holds it twice.
   if (UndoManager* previous = action->mUndoManager)
   {
      // Taking the action off first also saves one that sits on this manager's redo stack, which
      // is about to be deleted. The script sees onRemoveUndo and later onAddUndo, even when the
      // manager is the same.
      previous->removeAction(action, true);
      if (self.isNull() || held.isNull())
         return;
   }

   // A new step makes the undone ones obsolete. The stack is emptied before the deletions so that
   // their scripts see no redo actions left.
   Stack redo = mRedoStack;
   mRedoStack.clear();
   deleteActions(redo);
   if (self.isNull() || held.isNull())
      return;

   action->mUndoManager = this;
   mUndoStack.push_back(action);
   Stack trimmed;
   trim(mUndoStack, trimmed);
   deleteActions(trimmed);
   // The deletions above may have run a script that deleted this manager. With 0 levels the new
   // action is already gone when onAddUndo is called.
   if (!self.isNull())
      callScript("onAddUndo");
}

void UndoManager::undo()
{
   if (mUndoStack.empty())
      return;
   // The action changes stacks before any script runs, so onUndo and the action's own undo already
   // see the new counts.
   UndoAction* action = mUndoStack.last();
   mUndoStack.pop_back();
   mRedoStack.push_back(action);
   Stack trimmed;
   trim(mRedoStack, trimmed);

   SimObjectPtr<UndoAction> held(action);
   callScript("onUndo");
   // The onUndo script may have deleted the action; then there is nothing left to undo.
   if (!held.isNull())
      held->undo();
   // Only now: with no levels at all the trimmed action is the one just undone.
   deleteActions(trimmed);
}

void UndoManager::redo()
{
   if (mRedoStack.empty())
      return;
   UndoAction* action = mRedoStack.last();
   mRedoStack.pop_back();
   // Mirrors undo(): the action is back on the undo stack before onRedo and its own redo run.
   mUndoStack.push_back(action);
   Stack trimmed;
   trim(mUndoStack, trimmed);

   SimObjectPtr<UndoAction> held(action);
   callScript("onRedo");
   if (!held.isNull())
      held->redo();
   deleteActions(trimmed);
}

void UndoManager::removeAction(UndoAction* action, bool noDelete)
{
   if (!action)
      return;
   // An action on neither stack is left alone, even with noDelete false, and no callback is made.
   Stack* stack = mUndoStack.contains(action) ? &mUndoStack : mRedoStack.contains(action) ? &mRedoStack : nullptr;
   if (!stack)
      return;
   stack->remove(action);
   if (action->mUndoManager == this)
      action->mUndoManager = nullptr;

   SimObjectPtr<UndoManager> self(this);
   if (!noDelete)
   {
      Stack gone;
      gone.push_back(action);
      deleteActions(gone);
   }
   // The same callback serves both stacks: taking an action off the redo stack also calls
   // onRemoveUndo.
   if (!self.isNull())
      callScript("onRemoveUndo");
}

void UndoManager::clearAll()
{
   // Both stacks are emptied before the deletions, so getUndoCount and getRedoCount are 0 for
   // scripts that run during them.
   Stack all = mUndoStack;
   all.merge(mRedoStack);
   mUndoStack.clear();
   mRedoStack.clear();
   SimObjectPtr<UndoManager> self(this);
   deleteActions(all);
   if (!self.isNull())
      callScript("onClear");
}

UndoAction* UndoManager::getUndoAction(S32 index) const
{
   // The sign is tested before the cast, since -1 as U32 would be a huge index.
   return index >= 0 && U32(index) < mUndoStack.size() ? mUndoStack[U32(index)] : nullptr;
}

UndoAction* UndoManager::getRedoAction(S32 index) const
{
   return index >= 0 && U32(index) < mRedoStack.size() ? mRedoStack[U32(index)] : nullptr;
}

UndoAction* UndoManager::getNextRedoAction(S32 index) const
{
   // With three actions on the redo stack, index 0 gives element 2, the top, and index 2 gives
   // element 0.
   return index >= 0 && U32(index) < mRedoStack.size() ? mRedoStack[mRedoStack.size() - 1 - U32(index)] : nullptr;
}

// --- console methods -------------------------------------------------------------------------------------

namespace
{
   const char* nameOf(UndoAction* action)
   {
      return action ? action->getActionName().utf8() : "";
   }

   S32 idOf(UndoAction* action)
   {
      return action ? S32(action->getId()) : -1;
   }
}

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "Clears the undo manager.")
{
   object->clearAll();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "")
{
   return S32(object->getUndoCount());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3, "(index)")
{
   return Con::getReturnBuffer(nameOf(object->getUndoAction(dAtoi(argv[2]))));
}

ConsoleMethod(UndoManager, getUndoAction, S32, 3, 3, "(index)")
{
   return idOf(object->getUndoAction(dAtoi(argv[2])));
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "")
{
   return S32(object->getRedoCount());
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3, "(index)")
{
   // Counts from the top of the redo stack, whereas getRedoAction counts from the bottom. With a,
   // b, c on the stack, index 0 names c here and gives the id of a there.
   return Con::getReturnBuffer(nameOf(object->getNextRedoAction(dAtoi(argv[2]))));
}

ConsoleMethod(UndoManager, getRedoAction, S32, 3, 3, "(index)")
{
   return idOf(object->getRedoAction(dAtoi(argv[2])));
}

ConsoleMethod(UndoManager, undo, void, 2, 2, "UndoManager.undo();")
{
   object->undo();
}

ConsoleMethod(UndoManager, redo, void, 2, 2, "UndoManager.redo();")
{
   object->redo();
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2, "UndoManager.getNextUndoName();")
{
   // On an empty stack the index is -1, which getUndoAction answers with null and nameOf turns
   // into the empty text.
   return Con::getReturnBuffer(nameOf(object->getUndoAction(S32(object->getUndoCount()) - 1)));
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2, "UndoManager.getNextRedoName();")
{
   return Con::getReturnBuffer(nameOf(object->getNextRedoAction(0)));
}

ConsoleMethod(UndoAction, addToManager, void, 2, 3, "action.addToManager([undoManager])")
{
   UndoManager* manager = nullptr;
   if (argc > 2)
      Sim::findObject(argv[2], manager);
   object->addToManager(manager);
}
