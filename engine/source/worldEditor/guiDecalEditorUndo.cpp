// The decal editor's undo actions: re-creating decals under their ids and removing them by id.
#include "V3D/decal/decalData.h"
#include "V3D/decal/decalInstance.h"
#include "worldEditor/guiDecalEditorCtrl.h"

// Replays decal creation and deletion for the undo history. The actions hold a DecalRecord and a
// datablock id, not a pointer to the decal, and hand them to the editor's recreate and removeById,
// so creating and deleting are mirror images of each other. With the editor gone, undo and redo do
// nothing.
IMPLEMENT_CONOBJECT(DICreateUndoAction);
IMPLEMENT_CONOBJECT(DIDeleteUndoAction);
IMPLEMENT_CONOBJECT(DBDeleteUndoAction);

namespace
{
   /// Re-creates the decal and makes it the editor's selection.
   void recreateSelected(GuiDecalEditorCtrl* editor, const DecalRecord& record, S32 datablockId)
   {
      if (!editor)
         return;
      // A null result, when the datablock no longer exists, leaves the current selection as it
      // was.
      if (DecalInstance* instance = editor->recreate(record, datablockId))
         editor->selectDecal(instance);
   }

   const char* datablockName(S32 id)
   {
      auto* data = dynamic_cast<DecalData*>(Sim::findObject(SimObjectId(id)));
      return data ? data->lookupName.utf8() : "";
   }
}

void DICreateUndoAction::undo()
{
   if (mEditor)
      mEditor->removeById(mDecal.id);
}

void DICreateUndoAction::redo()
{
   recreateSelected(mEditor, mDecal, mDatablockId);
}

void DIDeleteUndoAction::undo()
{
   recreateSelected(mEditor, mDecal, mDatablockId);
}

void DIDeleteUndoAction::redo()
{
   if (mEditor)
      mEditor->removeById(mDecal.id);
}

void DBDeleteUndoAction::undo()
{
   if (!mEditor)
      return;
   // Script hears of the undo before the first decal is back; redo calls it after the last
   // removal.
   if (mEditor->isMethod("undoDeleteDecalDatablock"))
      Con::executef3(mEditor, "undoDeleteDecalDatablock", datablockName(mDatablockId));
   for (auto it = mDecals.rbegin(); it != mDecals.rend(); ++it)
      mEditor->recreate(*it, mDatablockId);
}

void DBDeleteUndoAction::redo()
{
   if (!mEditor)
      return;
   for (const DecalRecord& record : mDecals)
      mEditor->removeById(record.id);
   if (mEditor->isMethod("redoDeleteDecalDatablock"))
      Con::executef3(mEditor, "redoDeleteDecalDatablock", datablockName(mDatablockId));
}
