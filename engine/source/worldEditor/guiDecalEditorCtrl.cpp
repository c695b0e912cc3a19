// The decal editor: modes, picking and placing, gizmo edits, deletes, detail edits and drawing.
#include "worldEditor/guiDecalEditorCtrl.h"

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalDataFile.h"
#include "V3D/decal/decalInstance.h"
#include "V3D/decal/decalManager.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <cstdio>
#include <cstdlib>

// Lets the user pick, place, transform and delete decals in the 3D view and tells script about the
// changes. The selected and the highlighted decal are held as ids, which are indices into the
// decal manager's table, with -1 for none. Mouse moves set the highlight and a click turns it into
// the selection, which places the gizmo; drags then copy the gizmo's transform back into the
// decal. Creating and deleting store a DecalRecord in an undo action, and recreate and removeById
// work from such records and ids. Selecting must go through selectDecal, or the gizmo stays at the
// previous decal.
IMPLEMENT_CONOBJECT(GuiDecalEditorCtrl);

namespace
{
   const ColorI kWhite(255, 255, 255, 255);

   /// An id argument: base 10; anything unreadable names no instance.
   S32 parseId(const char* text)
   {
      char* end = nullptr;
      const long value = std::strtol(text, &end, 10);
      return end == text || value < -1 || value > 0x7fffffff ? -1 : S32(value);
   }

   // The returned text belongs to the datablock when there is one, so use it before the datablock
   // can go away.
   const char* lookupNameOf(const DecalInstance& instance)
   {
      return instance.data ? instance.data->lookupName.utf8() : "";
   }
}

// Copies the values, so the record stays usable after the instance is removed. The datablock is
// not part of it; undo actions keep its id beside the record.
DecalRecord DecalRecord::of(const DecalInstance& instance)
{
   DecalRecord record;
   record.position = instance.position;
   record.normal = instance.normal;
   record.tangent = instance.tangent;
   record.size = instance.size;
   record.textureRectIdx = instance.textureRectIdx;
   record.flags = instance.flags;
   record.id = instance.id;
   return record;
}

GuiDecalEditorCtrl::GuiDecalEditorCtrl()
{
   // Outlines are alpha blended and tested against depth without writing it, so they do not hide
   // what is drawn after them.
   mOutlineDesc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   mOutlineDesc.setZReadWrite(true, false);
}

void GuiDecalEditorCtrl::initPersistFields()
{
   addField("currentDecalData", TypeSimObjectPtr, Offset(mCurrentDecalData, GuiDecalEditorCtrl));
   Parent::initPersistFields();
}

// The field accepts any SimObject from script, so the cast decides here: an object that is not a
// DecalData counts as no current datablock.
DecalData* GuiDecalEditorCtrl::getCurrentDecalData() const
{
   return dynamic_cast<DecalData*>(mCurrentDecalData);
}

// --- ids, modes and the gizmo ----------------------------------------------------------------------------

DecalInstance* GuiDecalEditorCtrl::findInstance(S32 id)
{
   DecalManager* manager = DecalManager::get();
   if (!manager || id < 0 || U32(id) >= manager->getDecalTable().size())
      return nullptr;
   return manager->getDecalTable()[U32(id)];
}

// Maps the editor mode to a gizmo mode; selecting and adding both switch the gizmo off. An unknown
// name leaves the gizmo mode alone but is still stored as the editor mode.
void GuiDecalEditorCtrl::setMode(const String& mode, bool sync)
{
   if (GizmoProfile* profile = getGizmoProfile())
   {
      if (mode == String("SelectDecalMode") || mode == String("AddDecalMode"))
         profile->mode = NoneMode;
      else if (mode == String("MoveDecalMode"))
         profile->mode = MoveMode;
      else if (mode == String("RotateDecalMode"))
         profile->mode = RotateMode;
      else if (mode == String("ScaleDecalMode"))
         profile->mode = ScaleMode;
   }
   // Stored before the script call, so a paletteSync handler that asks for the mode already gets
   // the new one.
   mMode = mode;
   if (sync)
      Con::executef3(this, "paletteSync", mMode.utf8());
}

// Hands the gizmo a pure rotation and passes the position separately. The single decal size fills
// all three scale axes, which on3DMouseDragged later folds back into one number.
void GuiDecalEditorCtrl::placeGizmo(const DecalInstance& instance)
{
   Gizmo* gizmo = getGizmo();
   if (!gizmo)
      return;
   MatrixF rotation(true);
   instance.getWorldMatrix(&rotation);
   rotation.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   gizmo->set(rotation, instance.position, Point3F(instance.size, instance.size, instance.size));
}

// A null instance keeps the current selection instead of clearing it. The highlight is dropped
// when it names the same decal, so renderScene does not outline it twice.
void GuiDecalEditorCtrl::selectDecal(DecalInstance* instance)
{
   if (!instance)
      return;
   mSelectedId = instance->id;
   if (mHighlightedId == instance->id)
      mHighlightedId = -1;
   placeGizmo(*instance);
}

// Clears whichever of the two ids names this decal, so that drawing and gizmo edits stop looking
// it up once it is removed.
void GuiDecalEditorCtrl::forgetDecal(S32 id)
{
   if (mSelectedId == id)
      mSelectedId = -1;
   if (mHighlightedId == id)
      mHighlightedId = -1;
}

void GuiDecalEditorCtrl::onEditorDisable()
{
   mSelectedId = -1;
   mHighlightedId = -1;
}

// Position, tangent, size: the same order detailsOfText reads. The normal is left out, and "%f"
// keeps six decimals, so 0.0000001 is written as 0.000000.
String GuiDecalEditorCtrl::transformText(const DecalInstance& instance)
{
   return String::ToString("%f %f %f %f %f %f %f", instance.position.x, instance.position.y, instance.position.z,
                           instance.tangent.x, instance.tangent.y, instance.tangent.z, instance.size);
}

// Script handlers are optional: a callback that is not defined is skipped without a message.
// Handlers receive the id and the lookup name, so call this while the instance still exists.
void GuiDecalEditorCtrl::callInstanceCallback(const char* callback, const DecalInstance& instance)
{
   if (!isMethod(callback))
      return;
   Con::executef4(this, callback, Con::getIntArg(instance.id), lookupNameOf(instance));
}

// The operation name only serves the error message. Callers must handle null; both delete methods
// look the manager up before changing anything, so without it nothing is deleted.
UndoManager* GuiDecalEditorCtrl::findUndoManager(const char* operation)
{
   auto* manager = dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager"));
   if (!manager)
      Con::errorf("GuiDecalEditorCtrl::%s: the undo manager \"EUndoManager\" was not found", operation);
   return manager;
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiDecalEditorCtrl::on3DMouseDown(const MouseEvent3D& event)
{
   if (!isFirstResponder())
      setFirstResponder();
   const bool doubleClick = event.mouseClickCount > 1;
   // Scene surfaces are searched up to 100 times the event vector, decals up to 300 times, so a
   // decal can be picked where no surface is close enough to place one.
   RayInfo hit;
   const bool sceneHit = gServerContainer.castRayRendered(
      event.pos, event.pos + event.vec * 100.0f, StaticObjectType | TerrainObjectType | InteriorObjectType, &hit);
   DecalManager* manager = DecalManager::get();
   DecalInstance* picked = manager ? manager->pickDecal(event.pos, event.pos + event.vec * 300.0f, true) : nullptr;
   DecalInstance* highlighted = getHighlightedDecal();

   if (mMode != String("AddDecalMode"))
   {
      if (DecalInstance* selected = getSelectedDecal())
      {
         // The gizmo must process the press before its selected axis is read. If a handle was
         // caught, the click ends here, so a decal behind the handle is not selected; script gets
         // the transform as it was before the drag.
         getGizmo()->on3DMouseDown(event);
         if (getGizmo()->getSelectedAxis() != Gizmo::None)
         {
            Con::executef4(this, "prepGizmoTransform", Con::getIntArg(selected->id),
                           transformText(*selected).utf8());
            return;
         }
      }
      // Only a decal already highlighted by an earlier mouse move can be selected. A click that
      // hits neither it nor a handle leaves the selection as it is.
      if (highlighted && picked == highlighted)
      {
         selectDecal(highlighted);
         callInstanceCallback("onSelectInstance", *highlighted);
         return;
      }
      // This double click only switches the mode and then returns; the decal itself is placed by
      // the next click.
      if (doubleClick && sceneHit && !picked)
         setMode(String("AddDecalMode"), true);
      return;
   }

   if (highlighted && picked == highlighted)
   {
      // In add mode a single click on an existing decal does nothing, which avoids stacking a new
      // one on it. A double click selects it and leaves add mode.
      if (!doubleClick)
         return;
      selectDecal(highlighted);
      callInstanceCallback("onSelectInstance", *highlighted);
      setMode(String("SelectDecalMode"), true);
      return;
   }
   DecalData* data = getCurrentDecalData();
   if (!sceneHit || !data || !manager)
      return;
   DecalInstance* instance = manager->addDecalByRotation(hit.point, hit.normal, 0.0f, data, 1.0f, U8(-1),
                                                         DecalInstance::PermanentDecal | DecalInstance::SaveDecal);
   if (!instance)
      return;
   // The id must equal the slot the decal is about to get: with five entries in the table it
   // becomes 5 and push_back fills index 5. Taking the size after the push would be one too high.
   instance->id = S32(manager->getDecalTable().size());
   manager->getDecalTable().push_back(instance);
   selectDecal(instance);
   UndoManager* undo = findUndoManager("on3DMouseDown");
   if (!undo)
      return;
   auto* action = new DICreateUndoAction("Create Decal");
   // Recorded after the id is assigned, because recreate uses the recorded id to put the decal
   // back into the same slot.
   action->mDecal = DecalRecord::of(*instance);
   action->mDatablockId = S32(data->getId());
   action->mEditor = this;
   action->addToManager(undo);
   callInstanceCallback("onCreateInstance", *instance);
}

// Updates the gizmo's hover state and the highlight. When no scene surface is hit the highlight
// stays as it was, and the selected decal is never made the highlighted one.
void GuiDecalEditorCtrl::on3DMouseMove(const MouseEvent3D& event)
{
   if (getSelectedDecal())
      getGizmo()->on3DMouseMove(event);
   RayInfo hit;
   if (!gServerContainer.castRayRendered(event.pos, event.pos + event.vec * 100.0f,
                                         StaticObjectType | TerrainObjectType | InteriorObjectType, &hit))
      return;
   DecalManager* manager = DecalManager::get();
   DecalInstance* picked = manager ? manager->pickDecal(event.pos, event.pos + event.vec * 300.0f, true) : nullptr;
   if (!picked)
      mHighlightedId = -1;
   else if (picked->id != mSelectedId)
      mHighlightedId = picked->id;
}

// Writes the gizmo state into the decal at every drag step: the X column becomes the tangent, the
// Z column the normal.
void GuiDecalEditorCtrl::on3DMouseDragged(const MouseEvent3D& event)
{
   DecalInstance* selected = getSelectedDecal();
   if (!selected)
      return;
   Gizmo* gizmo = getGizmo();
   gizmo->on3DMouseDragged(event);
   const MatrixF& transform = gizmo->getTransform();
   selected->position = transform.getPosition();
   selected->tangent = transform.getColumn3F(0);
   selected->normal = transform.getColumn3F(2);
   // A decal has one size, so the X and Y scales are averaged and Z is ignored: scales of 3 and 2
   // give 2.5.
   selected->size = (gizmo->getScale().x + gizmo->getScale().y) * 0.5f;
   // The fields were changed directly, so the manager has to be told about it.
   DecalManager::get()->notifyDecalModified(selected);
   Con::executef2(this, "syncNodeDetails");
}

void GuiDecalEditorCtrl::on3DMouseUp(const MouseEvent3D& event)
{
   DecalInstance* selected = getSelectedDecal();
   if (!selected)
      return;
   Gizmo* gizmo = getGizmo();
   // The dirty flag is set by drag steps that changed something, so a plain click on a handle
   // reports no completed transform. Clearing it here keeps the next mouse up from reporting the
   // same edit again.
   if (gizmo->mDirty)
   {
      Con::executef4(this, "completeGizmoTransform", Con::getIntArg(selected->id), transformText(*selected).utf8());
      gizmo->mDirty = false;
   }
   gizmo->on3DMouseUp(event);
}

void GuiDecalEditorCtrl::get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D&)
{
   getDefaultCursor(cursor, visible);
}

// --- deleting and editing --------------------------------------------------------------------------------

void GuiDecalEditorCtrl::deleteSelectedDecal()
{
   DecalInstance* selected = getSelectedDecal();
   if (!selected)
      return;
   UndoManager* undo = findUndoManager("deleteSelectedDecal");
   if (!undo)
      return;
   auto* action = new DIDeleteUndoAction("Delete Decal");
   action->mDecal = DecalRecord::of(*selected);
   action->mDatablockId = selected->data ? S32(selected->data->getId()) : 0;
   action->mEditor = this;
   action->addToManager(undo);
   callInstanceCallback("onDeleteInstance", *selected);
   mSelectedId = -1;
   if (mHighlightedId == selected->id)
      mHighlightedId = -1;
   DecalManager::get()->removeDecal(selected);
}

// Removes the decals whose datablock has this lookup name, and groups them in one undo action. An
// empty name or one that is not a DecalData does nothing.
void GuiDecalEditorCtrl::deleteDecalDatablock(const char* name)
{
   if (!name || !*name)
      return;
   auto* data = dynamic_cast<DecalData*>(Sim::findObject(name));
   if (!data)
      return;
   UndoManager* undo = findUndoManager("deleteDecalDatablock");
   if (!undo)
      return;
   auto* action = new DBDeleteUndoAction("Delete Decal Datablock");
   action->mEditor = this;
   action->mDatablockId = S32(data->getId());
   DecalManager* manager = DecalManager::get();
   // The pointers are collected first because removing decals while walking the sphere lists could
   // change the lists under the loop. Without a manager the list stays empty, so the removal loop
   // never uses a null manager.
   std::vector<DecalInstance*> instances;
   if (DecalDataFile* file = manager ? manager->getDecalDataFile() : nullptr)
      for (const auto& sphere : file->getSpheres())
         for (DecalInstance* instance : sphere->items)
            instances.push_back(instance);
   for (DecalInstance* instance : instances)
   {
      if (!instance->data || instance->data->lookupName != String(name))
         continue;
      // Decals with id -1 have no table slot: they are removed too, but script is not told and no
      // undo record is kept.
      if (instance->id != -1)
      {
         callInstanceCallback("onDeleteInstance", *instance);
         action->mDecals.push_back(DecalRecord::of(*instance));
         forgetDecal(instance->id);
      }
      manager->removeDecal(instance);
   }
   action->addToManager(undo);
   mCurrentDecalData = nullptr;
}

// Needs all seven numbers; text after the seventh is ignored. On failure some outputs may already
// be written, so pass locals, as editDecalDetails does, and not the fields of a live decal.
bool GuiDecalEditorCtrl::detailsOfText(const char* text, Point3F& position, Point3F& tangent, F32& size)
{
   return std::sscanf(text, "%f %f %f %f %f %f %f", &position.x, &position.y, &position.z, &tangent.x, &tangent.y,
                      &tangent.z, &size) == 7;
}

void GuiDecalEditorCtrl::editDecalDetails(S32 id, const char* text)
{
   DecalInstance* instance = findInstance(id);
   if (!instance)
      return;
   Point3F position, tangent;
   F32 size;
   if (!detailsOfText(text, position, tangent, size))
   {
      Con::printf("Failed to parse decal information \"px py pz tx ty tz s\" from '%s'", text);
      return;
   }
   instance->position = position;
   instance->tangent = tangent;
   instance->size = size;
   // The gizmo holds its own copy of the transform, so without this the next drag would start from
   // the old values.
   if (id == mSelectedId)
      placeGizmo(*instance);
   // No null check is needed: findInstance returns an instance only when the manager exists.
   DecalManager* manager = DecalManager::get();
   Vector<Point3F> outline;
   if (manager->clipDecal(instance, &outline))
      renderOutline(instance, outline);
   manager->notifyDecalModified(instance);
}

// --- undo support ----------------------------------------------------------------------------------------

DecalInstance* GuiDecalEditorCtrl::recreate(const DecalRecord& record, S32 datablockId)
{
   auto* data = dynamic_cast<DecalData*>(Sim::findObject(SimObjectId(datablockId)));
   DecalManager* manager = DecalManager::get();
   if (!data || !manager || record.id < 0)
      return nullptr;
   // The recorded size is absolute while the argument is a factor on the datablock's size: a
   // recorded 3 with a datablock size of 2 passes 1.5.
   DecalInstance* instance = manager->addDecal(record.position, record.normal, record.tangent, data,
                                               record.size / data->size, U8(record.textureRectIdx), record.flags);
   if (!instance)
      return nullptr;
   instance->id = record.id;
   // The index went through a U8 cast above; this puts the recorded value back as it was.
   instance->textureRectIdx = record.textureRectIdx;
   Vector<DecalInstance*>& table = manager->getDecalTable();
   // A level reload empties the table: the slots up to the id come back empty.
   while (table.size() <= U32(record.id))
      table.push_back(nullptr);
   // With an empty table and id 3 the loop has added four slots, so index 3 exists. The slot is
   // filled before the callback, so script can already query the id.
   table[U32(record.id)] = instance;
   callInstanceCallback("onCreateInstance", *instance);
   return instance;
}

// An id without a decal is ignored. The callback comes first because it reads the instance.
void GuiDecalEditorCtrl::removeById(S32 id)
{
   DecalInstance* instance = findInstance(id);
   if (!instance)
      return;
   callInstanceCallback("onDeleteInstance", *instance);
   forgetDecal(id);
   DecalManager::get()->removeDecal(instance);
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiDecalEditorCtrl::renderOutline(DecalInstance* instance, Vector<Point3F>& outline)
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   // Draws an open line: four points give three segments, and it closes only if the last point
   // repeats the first. Writing i + 1 < size avoids the unsigned wrap that size - 1 would have on
   // an empty outline.
   for (U32 i = 0; i + 1 < outline.size(); ++i)
      drawer->drawLine(outline[i], outline[i + 1], kWhite);
   // The box is placed at the instance position; the world matrix only turns it.
   MatrixF matrix(true);
   instance->getWorldMatrix(&matrix);
   matrix.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   drawer->drawBoxCorners(mOutlineDesc, Point3F(instance->size, instance->size, instance->size),
                          instance->position, matrix, kWhite);
}

void GuiDecalEditorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   PROFILE_SCOPE(GuiDecalEditorCtrl_OnRender);
   Parent::onRender(offset, updateRect);
}

// Draws the gizmo and both outlines, then the manager's decal spheres. Returns after the push must
// be avoided, since the world matrix would then stay on the stack.
void GuiDecalEditorCtrl::renderScene(const RectI&)
{
   PROFILE_SCOPE(GuiDecalEditorCtrl_renderScene);
   GFXDevice* device = GFXDevice::get();
   DecalManager* manager = DecalManager::get();
   if (!device || !manager)
      return;
   device->pushWorldMatrix();
   if (DecalInstance* selected = getSelectedDecal())
   {
      getGizmo()->renderGizmo(getLastCameraQuery().cameraMatrix);
      // The list is a member reused from frame to frame; clearing it keeps old points out of the
      // new outline.
      mSelectedOutline.clear();
      if (manager->clipDecal(selected, &mSelectedOutline))
         renderOutline(selected, mSelectedOutline);
   }
   if (DecalInstance* highlighted = getHighlightedDecal())
   {
      mHighlightedOutline.clear();
      if (manager->clipDecal(highlighted, &mHighlightedOutline))
         renderOutline(highlighted, mHighlightedOutline);
   }
   manager->renderDecalSpheres();
   device->popWorldMatrix();
}

// --- console ---------------------------------------------------------------------------------------------

ConsoleMethod(GuiDecalEditorCtrl, deleteSelectedDecal, void, 2, 2, "deleteSelectedDecal()")
{
   object->deleteSelectedDecal();
}

ConsoleMethod(GuiDecalEditorCtrl, deleteDecalDatablock, void, 3, 3, "deleteSelectedDecalDatablock( String datablock )")
{
   object->deleteDecalDatablock(argv[2]);
}

// Passes false, so a mode set from script does not call paletteSync back.
ConsoleMethod(GuiDecalEditorCtrl, setMode, void, 3, 3, "setMode( String mode )()")
{
   object->setMode(String(argv[2]), false);
}

ConsoleMethod(GuiDecalEditorCtrl, getMode, const char*, 2, 2, "getMode()")
{
   return Con::getReturnBuffer(object->getMode().utf8());
}

// Counts table slots, empty ones included: a table with only slot 2 filled gives 3. Use it as the
// upper limit for ids, not as the number of existing decals.
ConsoleMethod(GuiDecalEditorCtrl, getDecalCount, S32, 2, 2, "getDecalCount()")
{
   VARNOK_UNUSED(object);
   DecalManager* manager = DecalManager::get();
   return manager ? S32(manager->getDecalTable().size()) : 0;
}

ConsoleMethod(GuiDecalEditorCtrl, getDecalTransform, const char*, 3, 3, "getDecalTransform()")
{
   VARNOK_UNUSED(object);
   DecalInstance* instance = GuiDecalEditorCtrl::findInstance(parseId(argv[2]));
   // The formatted String is a temporary, so its text goes through the console's return buffer. An
   // id without a decal gives an empty string.
   return instance ? Con::getReturnBuffer(GuiDecalEditorCtrl::transformText(*instance).utf8()) : "";
}

ConsoleMethod(GuiDecalEditorCtrl, getDecalLookupName, const char*, 3, 3, "getDecalLookupName( S32 )()")
{
   VARNOK_UNUSED(object);
   DecalInstance* instance = GuiDecalEditorCtrl::findInstance(parseId(argv[2]));
   // "invalid" means no such decal; a decal without a datablock gives an empty string instead.
   return instance ? Con::getReturnBuffer(lookupNameOf(*instance)) : "invalid";
}

// An id without a decal leaves the selection unchanged. Unlike a click, this does not call
// onSelectInstance.
ConsoleMethod(GuiDecalEditorCtrl, selectDecal, void, 3, 3, "selectDecal( S32 )()")
{
   object->selectDecal(GuiDecalEditorCtrl::findInstance(parseId(argv[2])));
}

ConsoleMethod(GuiDecalEditorCtrl, editDecalDetails, void, 4, 4, "editDecalDetails( S32 )()")
{
   object->editDecalDetails(parseId(argv[2]), argv[3]);
}
