// The undo actions the editors share: objects an editor created (undo deletes them, redo brings them
// back), objects it deleted (undo brings them back), and one field edit made in the object inspector.
#pragma once

#include "console/persistence/simObjectMemento.h"
#include "util/undo.h"

#include <memory>
#include <vector>

class GuiInspector;

/// One recorded object: its id, its saved state and the group it was in (0 for none).
struct EditorUndoEntry
{
   S32 objectId = 0;
   std::unique_ptr<SimObjectMemento> memento = std::make_unique<SimObjectMemento>();
   S32 groupId = 0;
};

/// Brings an entry's object back under its recorded id (a new one, with a warning, when that id is in use)
/// and into its recorded group.
void restoreEditorUndoEntry(const EditorUndoEntry& entry);

class MECreateUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit MECreateUndoAction(const char* actionName = " ") : Parent(actionName) {}

   void addObject(SimObject* object);
   void undo() override;
   void redo() override;

   const std::vector<EditorUndoEntry>& getEntries() const { return mEntries; }

   DECLARE_CONOBJECT(MECreateUndoAction);

private:
   std::vector<EditorUndoEntry> mEntries;
};

class MEDeleteUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit MEDeleteUndoAction(const char* actionName = "Delete Object") : Parent(actionName) {}

   /// Records the object with its state and group, then deletes it.
   void deleteObject(SimObject* object);
   void undo() override;
   void redo() override;

   DECLARE_CONOBJECT(MEDeleteUndoAction);

private:
   std::vector<EditorUndoEntry> mEntries;
};

/// One inspector edit: undo and redo both swap the field's value with the one kept here.
class InspectorFieldUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   InspectorFieldUndoAction() : Parent(" ") {}

   static void initPersistFields();
   void setInspector(GuiInspector* inspector) { mInspector = inspector; }
   void undo() override { swap(); }
   void redo() override { swap(); }

   DECLARE_CONOBJECT(InspectorFieldUndoAction);

private:
   void swap();

   SimObjectPtr<GuiInspector> mInspector;
   S32 mObjectId = 0;
   StringTableEntry mFieldName = StringTable::insert("");
   String mFieldValue;
   StringTableEntry mArrayIndex = StringTable::insert("");
};
