// The undo system: UndoAction is one editing step that can be taken back (undo) and done again (redo);
// UndoManager keeps two stacks of them, bounded by a number of levels, and owns every action on them.
// Editors add their actions to the manager named "EUndoManager"; scripts write whole actions as
// UndoScriptAction objects whose undo and redo are script methods.
#pragma once

#include "console/objects/simObject.h"

class UndoManager;

class UndoAction : public SimObject
{
   typedef SimObject Parent;
   friend class UndoManager;

public:
   /// Native actions pass their own name; one created from script is named " ".
   explicit UndoAction(const char* actionName = " ");
   /// Leaves the manager's stacks first.
   ~UndoAction() override;

   virtual void undo() {}
   virtual void redo() {}

   const String& getActionName() const { return mActionName; }
   void setActionName(const char* name) { mActionName = name ? name : ""; }
   /// The manager whose stack holds the action, or null.
   UndoManager* getUndoManager() const { return mUndoManager; }
   /// Puts the action on the manager's undo stack; without a manager, on the default manager's.
   void addToManager(UndoManager* manager = nullptr);

   static void initPersistFields();

   DECLARE_CONOBJECT(UndoAction);

protected:
   UndoManager* mUndoManager = nullptr;
   String mActionName;
};

/// An action whose undo and redo are the script methods "undo" and "redo" on itself.
class UndoScriptAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoScriptAction() = default;

   void undo() override;
   void redo() override;
   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(UndoScriptAction);
};

class UndoManager : public SimObject
{
   typedef SimObject Parent;

public:
   explicit UndoManager(U32 levels = 100);
   /// Deletes the actions of both stacks (without script calls on the manager).
   ~UndoManager() override;

   /// Clears the redo stack, pushes the action on the undo stack and takes ownership of it; the oldest
   /// actions beyond the number of levels are deleted, which with 0 levels is the new action itself.
   void addAction(UndoAction* action);
   /// Moves the top undo action to the redo stack and undoes it; nothing when there is none.
   void undo();
   /// Moves the top redo action back to the undo stack and redoes it.
   void redo();
   /// Takes the action off whichever stack holds it, deleting it unless noDelete.
   void removeAction(UndoAction* action, bool noDelete);
   /// Deletes every action of both stacks, then calls "onClear".
   void clearAll();

   U32 getUndoCount() const { return mUndoStack.size(); }
   U32 getRedoCount() const { return mRedoStack.size(); }
   /// Undo stack counted from the bottom (0 is the oldest); null outside it.
   UndoAction* getUndoAction(S32 index) const;
   /// Redo stack counted from the bottom (0 is the earliest undone); null outside it.
   UndoAction* getRedoAction(S32 index) const;
   /// Redo stack counted from the top (0 is the next to redo); null outside it.
   UndoAction* getNextRedoAction(S32 index) const;
   S32 getNumLevels() const { return mNumLevels; }
   void setNumLevels(S32 levels) { mNumLevels = levels; }

   /// The process-wide manager "DefaultUndoManager", created and registered on first use.
   static UndoManager& getDefault();

   static void initPersistFields();

   DECLARE_CONOBJECT(UndoManager);

private:
   typedef Vector<UndoAction*> Stack;

   /// Takes the oldest actions beyond the number of levels off the stack into trimmed; the caller deletes
   /// them once it no longer needs them.
   void trim(Stack& stack, Stack& trimmed);
   /// Deletes actions that no stack holds any more (registered ones through the simulation).
   static void deleteActions(const Stack& actions);
   /// Script method calls on a registered manager (an unregistered one has no script methods).
   void callScript(const char* method);

   Stack mUndoStack; ///< the last element is the top
   Stack mRedoStack;
   S32 mNumLevels; ///< compared as unsigned: a negative value sets no limit
};
