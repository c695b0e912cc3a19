// GuiDecalEditorCtrl: the 3D view in which decals are placed, picked, moved, turned, scaled and deleted, one
// at a time or every decal of a datablock at once, each step undoable. The decals live in the decal
// manager; the editor refers to them by id (their index in the manager's table) and resolves the id at each
// use, so a decal removed elsewhere (script, a level unload) is simply no longer there.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "util/undo.h"
#include "worldEditor/editTSCtrl.h"

#include <vector>

class DecalData;
class DecalInstance;
class UndoManager;

/// What the undo actions keep of an instance, enough to make it again under its id.
struct DecalRecord
{
   Point3F position;
   Point3F normal;
   Point3F tangent;
   F32 size = 1.0f;
   U32 textureRectIdx = 0;
   U8 flags = 0;
   S32 id = -1;

   static DecalRecord of(const DecalInstance& instance);
};

class GuiDecalEditorCtrl : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   GuiDecalEditorCtrl();
   static void initPersistFields();

   void onEditorDisable() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const MouseEvent3D& event) override;
   void on3DMouseDown(const MouseEvent3D& event) override;
   void on3DMouseMove(const MouseEvent3D& event) override;
   void on3DMouseDragged(const MouseEvent3D& event) override;
   void get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event) override;

   /// Stores the mode and sets the gizmo's; with sync, tells script through "paletteSync".
   void setMode(const String& mode, bool sync);
   const String& getMode() const { return mMode; }

   /// The instance of the id in the manager's table; null for a negative, too large or emptied id.
   static DecalInstance* findInstance(S32 id);
   DecalInstance* getSelectedDecal() const { return findInstance(mSelectedId); }
   DecalInstance* getHighlightedDecal() const { return findInstance(mHighlightedId); }
   /// Selects the instance (the highlight is dropped when it is the same one) and places the gizmo on it.
   void selectDecal(DecalInstance* instance);
   /// Forgets the instance when it is the selected or the highlighted one.
   void forgetDecal(S32 id);

   void deleteSelectedDecal();
   void deleteDecalDatablock(const char* name);
   /// Reads "px py pz tx ty tz s"; false, with the outputs unspecified, when it does not give all seven.
   static bool detailsOfText(const char* text, Point3F& position, Point3F& tangent, F32& size);
   /// Sets position, tangent and size from "px py pz tx ty tz s".
   void editDecalDetails(S32 id, const char* text);

   /// Makes the record's instance again under its id and tells script; null when its datablock is gone.
   DecalInstance* recreate(const DecalRecord& record, S32 datablockId);
   /// Tells script and removes the instance of the id; nothing when it is gone.
   void removeById(S32 id);
   /// "%f %f %f %f %f %f %f": position, tangent and size.
   static String transformText(const DecalInstance& instance);
   void callInstanceCallback(const char* callback, const DecalInstance& instance);

   DecalData* getCurrentDecalData() const;

   DECLARE_CONOBJECT(GuiDecalEditorCtrl);

private:
   /// The undo manager "EUndoManager", or null with an error naming the operation.
   static UndoManager* findUndoManager(const char* operation);
   void placeGizmo(const DecalInstance& instance);
   void renderOutline(DecalInstance* instance, Vector<Point3F>& outline);

   String mMode = String("AddDecalMode");
   S32 mSelectedId = -1;
   S32 mHighlightedId = -1;
   SimObject* mCurrentDecalData = nullptr;
   Vector<Point3F> mSelectedOutline;
   Vector<Point3F> mHighlightedOutline;
   GFXStateBlockDesc mOutlineDesc;
};

/// A decal the editor placed: undo removes it, redo places it again under its id and selects it.
class DICreateUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit DICreateUndoAction(const char* actionName = "Create Decal ") : Parent(actionName) {}
   void undo() override;
   void redo() override;

   SimObjectPtr<GuiDecalEditorCtrl> mEditor;
   DecalRecord mDecal;
   S32 mDatablockId = 0;

   DECLARE_CONOBJECT(DICreateUndoAction);
};

/// A decal the editor deleted: undo brings it back under its id and selects it, redo removes it again.
class DIDeleteUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit DIDeleteUndoAction(const char* actionName = "Delete Decal") : Parent(actionName) {}
   void undo() override;
   void redo() override;

   SimObjectPtr<GuiDecalEditorCtrl> mEditor;
   DecalRecord mDecal;
   S32 mDatablockId = 0;

   DECLARE_CONOBJECT(DIDeleteUndoAction);
};

/// Every decal of one datablock, deleted at once: undo brings them back last first, redo removes them again.
class DBDeleteUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit DBDeleteUndoAction(const char* actionName = "Delete Decal Datablock") : Parent(actionName) {}
   void undo() override;
   void redo() override;

   SimObjectPtr<GuiDecalEditorCtrl> mEditor;
   S32 mDatablockId = 0;
   std::vector<DecalRecord> mDecals;

   DECLARE_CONOBJECT(DBDeleteUndoAction);
};
