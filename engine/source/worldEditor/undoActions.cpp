// The shared editor undo actions: recorded objects deleted and brought back through mementos under their
// old ids and groups, and the inspector field swap.
#include "worldEditor/undoActions.h"

#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gui/editor/inspector/guiInspector.h"

// Lets editor actions be reversed by deleting objects, rebuilding them from saved state, or
// exchanging one field's value. Both object actions keep a list of entries that refer to objects
// by id, since pointers do not survive a deletion, and both rebuild through
// restoreEditorUndoEntry(). A created object's state is saved when it is first undone, a deleted
// object's state just before it goes. The field action holds a single value that trades places
// with the object's at each undo or redo.
IMPLEMENT_CONOBJECT(MECreateUndoAction);
IMPLEMENT_CONOBJECT(MEDeleteUndoAction);
IMPLEMENT_CONOBJECT(InspectorFieldUndoAction);

namespace
{
   // Returns 0 for an object outside any group, which the restore reads as no group to rejoin.
   S32 groupIdOf(SimObject* object)
   {
      SimGroup* group = object->getGroup();
      return group ? S32(group->getId()) : 0;
   }
}

void restoreEditorUndoEntry(const EditorUndoEntry& entry)
{
   // An entry without saved state, such as a created object that was not undone yet, has nothing
   // to rebuild.
   if (!entry.memento->getState())
      return;
   // Another object may have taken the id meanwhile: the object then comes back under a new one, as
   // forcing the taken id would only make its registration fail.
   const bool idFree = entry.objectId > 0 && !Sim::findObject(SimObjectId(entry.objectId));
   if (idFree)
   {
      // The id must be in place before restore(), because the object takes its id when it is
      // registered.
      Sim::forcedId.active = true;
      Sim::forcedId.id = SimObjectId(entry.objectId);
   }
   else
      Con::warnf("The object %s comes back under a new id: its old one is in use.",
                 entry.memento->getObjectName().isEmpty() ? "without a name" : entry.memento->getObjectName().utf8());
   SimObject* object = entry.memento->restore();
   // A restore that registered nothing must not hand the id to the next object registered.
   Sim::forcedId = Sim::ForcedId();
   if (!object)
      return;
   // The group is looked up by id again, since it may have been deleted in the meantime; the
   // object is then not moved into any group here.
   if (auto* group = dynamic_cast<SimGroup*>(entry.groupId ? Sim::findObject(SimObjectId(entry.groupId)) : nullptr))
      group->addObject(object);
}

// --- created objects ----------------------------------------------------------------------------------------

void MECreateUndoAction::addObject(SimObject* object)
{
   if (!object)
      return;
   // Only the id is recorded now. The state is left until undo(), so that edits made after the
   // creation are included.
   EditorUndoEntry entry;
   entry.objectId = S32(object->getId());
   mEntries.push_back(std::move(entry));
}

void MECreateUndoAction::undo()
{
   // The newest object goes first, the reverse of the order in which redo() brings them back.
   for (size_t i = mEntries.size(); i-- > 0;)
   {
      EditorUndoEntry& entry = mEntries[i];
      SimObject* object = Sim::findObject(SimObjectId(entry.objectId));
      if (!object)
         continue;
      // The state is saved by the first undo that finds the object and kept from then on, while
      // the group is read anew each time.
      if (!entry.memento->getState())
         entry.memento->save(object);
      entry.groupId = groupIdOf(object);
      object->deleteObject();
   }
}

void MECreateUndoAction::redo()
{
   for (const EditorUndoEntry& entry : mEntries)
      restoreEditorUndoEntry(entry);
}

// --- deleted objects ----------------------------------------------------------------------------------------

void MEDeleteUndoAction::deleteObject(SimObject* object)
{
   if (!object)
      return;
   EditorUndoEntry entry;
   entry.objectId = S32(object->getId());
   // State and group must be read while the object still exists; after deleteObject() below the
   // pointer may no longer be used.
   entry.memento->save(object);
   entry.groupId = groupIdOf(object);
   mEntries.push_back(std::move(entry));
   object->deleteObject();
}

void MEDeleteUndoAction::undo()
{
   // Going backwards restores what was deleted last first. If a child was deleted before its
   // group, the group is back by the time the child looks for it.
   for (size_t i = mEntries.size(); i-- > 0;)
      restoreEditorUndoEntry(mEntries[i]);
}

void MEDeleteUndoAction::redo()
{
   // The saved states stay in the entries, so a later undo can rebuild the objects again.
   for (const EditorUndoEntry& entry : mEntries)
      if (SimObject* object = Sim::findObject(SimObjectId(entry.objectId)))
         object->deleteObject();
}

// --- an inspector field edit --------------------------------------------------------------------------------

namespace
{
   bool setInspectorProt(ConsoleObject* object, const char* data)
   {
      // The text is resolved to an inspector and stored right here; returning false tells the
      // console not to write the field itself.
      static_cast<InspectorFieldUndoAction*>(object)->setInspector(dynamic_cast<GuiInspector*>(Sim::findObject(data)));
      return false;
   }
}

void InspectorFieldUndoAction::initPersistFields()
{
   addProtectedField("inspectorGui", TypeSimObjectPtr, Offset(mInspector, InspectorFieldUndoAction), &setInspectorProt,
                     &defaultProtectedGetFn);
   addField("objectId", TypeS32, Offset(mObjectId, InspectorFieldUndoAction));
   addField("fieldName", TypeString, Offset(mFieldName, InspectorFieldUndoAction));
   addField("fieldValue", TypeRealString, Offset(mFieldValue, InspectorFieldUndoAction));
   addField("arrayIndex", TypeString, Offset(mArrayIndex, InspectorFieldUndoAction));
   Parent::initPersistFields();
}

void InspectorFieldUndoAction::swap()
{
   SimObject* object = Sim::findObject(SimObjectId(mObjectId));
   if (!object)
      return;
   // A missing index and the text "(null)" both mean a field that is not an array.
   const StringTableEntry index = !mArrayIndex || !dStricmp(mArrayIndex, "(null)") ? nullptr : mArrayIndex;
   const StringTableEntry field = StringTable::insert(mFieldName ? mFieldName : "");
   const char* current = object->getDataField(field, index);
   // The old value is copied before the field is written, because the returned text need not
   // outlive the change.
   const String before(current ? current : "");
   // The apply callbacks and the field setter can run code that deletes the object; this pointer
   // then turns null and the remaining steps are skipped.
   SimObjectPtr<SimObject> held(object);
   object->inspectPreApply();
   if (held)
      held->setDataField(field, index, mFieldValue.utf8());
   if (held)
      held->inspectPostApply();
   // The inspector is refreshed only while it still shows this object.
   if (GuiInspector* inspector = mInspector; inspector && held && inspector->getInspectObject() == held)
      inspector->refreshField(field, index);
   // With "5" in the object and "3" kept here, the object now has "3" and "5" waits for the next
   // swap.
   mFieldValue = before;
}

// --- console methods ------------------------------------------------------------------------------------------

ConsoleMethod(MECreateUndoAction, addObject, void, 3, 3, "( SimObject obj )")
{
   object->addObject(Sim::findObject(argv[2]));
}

ConsoleMethod(MEDeleteUndoAction, deleteObject, void, 3, 3, "( SimObject obj )")
{
   object->deleteObject(Sim::findObject(argv[2]));
}
