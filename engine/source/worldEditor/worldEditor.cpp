// The world editor's fields, registration, selection set and its rules, class ignore list, object text,
// client ghosts and the selection and snapping console methods.
#include "worldEditor/worldEditor.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxTextureProfile.h"
#include "sceneGraph/sceneObject.h"
#include "sim/netConnection.h"

#include <algorithm>

// Maintains which objects are selected in the world editor and tells script about each change.
// Selection requests pass the lock and the class ignore list before they reach the selection set,
// which marks both the object and its client ghost. The set asks for delete notifications, so an
// object that disappears drops out by itself. Edits are made on the objects held in the set, and
// getClientObj() finds the ghosts that must show the same result. The console methods at the end
// are thin wrappers that convert script text and call into this.
IMPLEMENT_CONOBJECT(WorldEditor);
IMPLEMENT_CONOBJECT(WorldEditor::WorldEditorUndoAction);

namespace
{
   const EnumTable::Enums gDropEnums[] = {
      {WorldEditor::DropAtOrigin, "atOrigin"},
      {WorldEditor::DropAtCamera, "atCamera"},
      {WorldEditor::DropAtCameraWithRot, "atCameraRot"},
      {WorldEditor::DropBelowCamera, "belowCamera"},
      {WorldEditor::DropAtScreenCenter, "screenCenter"},
      {WorldEditor::DropAtCentroid, "atCentroid"},
      {WorldEditor::DropToTerrain, "toTerrain"},
      {WorldEditor::DropBelowSelection, "belowSelection"},
   };
   // The count must match the number of rows above when a drop type is added or removed.
   const EnumTable gDropTable(8, gDropEnums);

   // The position in this list is the alignment value, so the order must stay in step with the
   // enum from AlignNone to AlignNegZ.
   const char* const gAlignmentNames[] = {"None", "+X", "+Y", "+Z", "-X", "-Y", "-Z"};

   /// Script booleans: "true" (any case) or a number other than 0.
   bool dAtob(const char* text)
   {
      // "TRUE", "1" and "0.5" count as true, while "yes" reads as the number 0 and is false.
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0;
   }

   /// The shared buffer of the object text.
   constexpr U32 ObjectTextSize = 1024;
}

// --- the selection ----------------------------------------------------------------------------------------

WorldEditor::Selection::Selection()
{
   // The set registers itself on construction, so its owner has to get rid of it with
   // deleteObject(), as the editor's destructor does.
   registerObject();
}

WorldEditor::Selection::~Selection()
{
   // Objects still held lose their selected mark and their delete notification to this set.
   clear();
}

bool WorldEditor::Selection::objInSet(SimObject* object) const
{
   return std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end();
}

void WorldEditor::Selection::setSelected(SimObject* object, bool selected) const
{
   // The object and its client ghost carry separate flags, so both are set. Only the objects
   // change, not the set, which is why this can be const.
   object->setSelected(selected);
   if (auto* scene = dynamic_cast<SceneObject*>(object))
      if (SceneObject* ghost = WorldEditor::getClientObj(scene))
         ghost->setSelected(selected);
}

bool WorldEditor::Selection::addObject(SimObject* object)
{
   // Refusing duplicates keeps each object in the list once, with one notification, so
   // removeObject() needs to erase only one entry.
   if (!object || objInSet(object))
      return false;
   mObjects.push_back(object);
   // From here on the object's deletion calls onDeleteNotify(), which keeps dead pointers out of
   // the list.
   deleteNotify(object);
   if (mAutoSelect)
      setSelected(object, true);
   return true;
}

bool WorldEditor::Selection::removeObject(SimObject* object)
{
   auto found = std::find(mObjects.begin(), mObjects.end(), object);
   if (found == mObjects.end())
      return false;
   mObjects.erase(found);
   // Withdraws the request made in addObject(), so the object no longer reports its deletion to
   // this set.
   clearNotify(object);
   if (mAutoSelect)
      setSelected(object, false);
   return true;
}

void WorldEditor::Selection::clear()
{
   // removeObject() changes the list, so the loop takes the last entry each time instead of
   // iterating; every pass shortens the list by one.
   while (!mObjects.empty())
      removeObject(mObjects.back());
}

void WorldEditor::Selection::onDeleteNotify(SimObject* object)
{
   // The object is going: it is only forgotten, its flags go with it.
   mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), object), mObjects.end());
   Parent::onDeleteNotify(object);
}

// Gives callers a snapshot that stays usable while script deletes objects or changes the
// selection, provided that each id is looked up again.
std::vector<SimObjectId> WorldEditor::Selection::ids() const
{
   std::vector<SimObjectId> out;
   for (SimObject* object : mObjects)
      out.push_back(object->getId());
   return out;
}

// The mean of the scene objects' positions, not of their boxes. Objects at x = 0 and x = 10 give
// 5; other kinds of objects are not counted.
Point3F WorldEditor::Selection::getCentroid() const
{
   Point3F sum(0.0f, 0.0f, 0.0f);
   U32 count = 0;
   for (SimObject* object : mObjects)
      if (auto* scene = dynamic_cast<SceneObject*>(object))
      {
         sum += scene->getTransform().getPosition();
         ++count;
      }
   // Without any scene object the zero sum is returned, which avoids a division by zero.
   return count ? sum / F32(count) : sum;
}

Box3F WorldEditor::Selection::getBoxBounds() const
{
   // The box starts inside out, so the first object's box replaces both corners and later ones can
   // only widen it. Without scene objects it is returned in this state, with its minimum above its
   // maximum.
   Box3F bounds(1e10f, 1e10f, 1e10f, -1e10f, -1e10f, -1e10f);
   for (SimObject* object : mObjects)
      if (auto* scene = dynamic_cast<SceneObject*>(object))
         bounds.intersect(scene->getWorldBox());
   return bounds;
}

Point3F WorldEditor::Selection::getBoxCentroid() const
{
   // The centre of the box is used for a single scene object only; several objects fall back to
   // the mean of their positions.
   if (mObjects.size() == 1 && dynamic_cast<SceneObject*>(mObjects[0]))
      return getBoxBounds().getCenter();
   return getCentroid();
}

bool WorldEditor::Selection::containsGlobalBounds() const
{
   for (SimObject* object : mObjects)
      if (auto* scene = dynamic_cast<SceneObject*>(object))
         if (scene->isGlobalBounds())
            return true;
   return false;
}

// Compares with the centroid seen by the previous call and then stores the new one, so asking
// twice without a move gives false the second time.
bool WorldEditor::Selection::hasCentroidChanged()
{
   const Point3F centroid = getCentroid();
   const bool changed = centroid != mPrevCentroid;
   mPrevCentroid = centroid;
   return changed;
}

void WorldEditor::Selection::offset(const Point3F& delta)
{
   for (SimObject* object : mObjects)
      if (auto* scene = dynamic_cast<SceneObject*>(object))
      {
         // Only the position part of the matrix is changed, so rotation is kept. Client ghosts are
         // not touched here; updateClientTransforms() copies the result to them.
         MatrixF transform = scene->getTransform();
         transform.setPosition(transform.getPosition() + delta);
         scene->setTransform(transform);
      }
}

// --- the editor -------------------------------------------------------------------------------------------

WorldEditor::WorldEditor()
{
   // These are only defaults. The handle images are loaded in onAdd(), after script had the chance
   // to set other paths.
   mObjTextFormat = StringTable::insert("$id$: $name|internal$");
   mSelectHandle = StringTable::insert("tools/worldEditor/images/SelectHandle");
   mDefaultHandle = StringTable::insert("tools/worldEditor/images/DefaultHandle");
   mLockedHandle = StringTable::insert("tools/worldEditor/images/LockedHandle");
   mSelected = new Selection;
   mSelected->setAutoSelect(true);
   // Auto select is not switched on for the drag set here, unlike for the main selection above.
   mDragSelected = new Selection;
}

WorldEditor::~WorldEditor()
{
   if (Selection* selection = mSelected)
      selection->deleteObject();
   if (Selection* selection = mDragSelected)
      selection->deleteObject();
}

void WorldEditor::initPersistFields()
{
   addGroup("Misc");
   addField("isDirty", TypeBool, Offset(mIsDirty, WorldEditor));
   addField("stickToGround", TypeBool, Offset(mStickToGround, WorldEditor));
   addField("dropAtBounds", TypeBool, Offset(mDropAtBounds, WorldEditor));
   addField("dropBelowCameraOffset", TypeF32, Offset(mDropBelowCameraOffset, WorldEditor));
   addField("dropAtScreenCenterScalar", TypeF32, Offset(mDropAtScreenCenterScalar, WorldEditor));
   addField("dropAtScreenCenterMax", TypeF32, Offset(mDropAtScreenCenterMax, WorldEditor));
   // Script reads and writes the drop type by the names in gDropTable.
   addField("dropType", TypeEnum, Offset(mDropType, WorldEditor), 1, &gDropTable);
   addField("boundingBoxCollision", TypeBool, Offset(mBoundingBoxCollision, WorldEditor));
   addField("objectMeshCollision", TypeBool, Offset(mObjectMeshCollision, WorldEditor));
   addField("renderPopupBackground", TypeBool, Offset(mRenderPopupBackground, WorldEditor));
   addField("popupBackgroundColor", TypeColorI, Offset(mPopupBackgroundColor, WorldEditor));
   addField("popupTextColor", TypeColorI, Offset(mPopupTextColor, WorldEditor));
   addField("objectTextColor", TypeColorI, Offset(mObjectTextColor, WorldEditor));
   // This field goes through a setter because changing it moves the centroid, which script has to
   // hear about.
   addProtectedField("objectsUseBoxCenter", TypeBool, Offset(mObjectsUseBoxCenter, WorldEditor),
                     &setObjectsUseBoxCenter, &defaultProtectedGetFn, 1, nullptr, "");
   addField("objSelectColor", TypeColorI, Offset(mObjSelectColor, WorldEditor));
   addField("objMouseOverSelectColor", TypeColorI, Offset(mObjMouseOverSelectColor, WorldEditor));
   addField("objMouseOverColor", TypeColorI, Offset(mObjMouseOverColor, WorldEditor));
   addField("showMousePopupInfo", TypeBool, Offset(mShowMousePopupInfo, WorldEditor));
   addField("dragRectColor", TypeColorI, Offset(mDragRectColor, WorldEditor));
   addField("renderObjText", TypeBool, Offset(mRenderObjText, WorldEditor));
   addField("renderObjHandle", TypeBool, Offset(mRenderObjHandle, WorldEditor));
   addField("objTextFormat", TypeString, Offset(mObjTextFormat, WorldEditor));
   addField("faceSelectColor", TypeColorI, Offset(mFaceSelectColor, WorldEditor));
   addField("renderSelectionBox", TypeBool, Offset(mRenderSelectionBox, WorldEditor));
   addField("selectionBoxColor", TypeColorI, Offset(mSelectionBoxColor, WorldEditor));
   addField("selectionLocked", TypeBool, Offset(mSelectionLocked, WorldEditor));
   addField("toggleIgnoreList", TypeBool, Offset(mToggleIgnoreList, WorldEditor));
   addField("selectHandle", TypeFilename, Offset(mSelectHandle, WorldEditor));
   addField("defaultHandle", TypeFilename, Offset(mDefaultHandle, WorldEditor));
   addField("lockedHandle", TypeFilename, Offset(mLockedHandle, WorldEditor));
   endGroup("Misc");
   Parent::initPersistFields();
}

bool WorldEditor::setObjectsUseBoxCenter(ConsoleObject* object, const char* data)
{
   auto* editor = static_cast<WorldEditor*>(object);
   // The value is stored before the callback, so script that asks for the centroid there already
   // gets the new one. The false returned below keeps the console from storing the field again.
   editor->mObjectsUseBoxCenter = dAtob(data);
   if (editor->isMethod("onSelectionCentroidChanged"))
      Con::executef2(editor, "onSelectionCentroidChanged");
   return false;
}

bool WorldEditor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const String desc("WorldEditor handle");
   // All three handle images are required: if one cannot be loaded, registration of the editor is
   // refused.
   mDefaultHandleTex = GFXTexHandle(mDefaultHandle, &GFXDefaultPersistentProfile, desc);
   mSelectHandleTex = GFXTexHandle(mSelectHandle, &GFXDefaultPersistentProfile, desc);
   mLockedHandleTex = GFXTexHandle(mLockedHandle, &GFXDefaultPersistentProfile, desc);
   if (mDefaultHandleTex.isNull() || mSelectHandleTex.isNull() || mLockedHandleTex.isNull())
   {
      // The view's gizmo goes with the view that was refused.
      if (Gizmo* gizmo = getGizmo())
         gizmo->deleteObject();
      // Cleared so that nothing reaches the deleted gizmo through this member.
      mGizmo = nullptr;
      return false;
   }
   if (Gizmo* gizmo = getGizmo())
      gizmo->assignName("WorldEditorGizmo");
   return true;
}

void WorldEditor::onRemove()
{
   mClassInfo.clear();
   mCopyBuffer.clear();
   // The sets are only emptied here, which unmarks their objects; the set objects themselves live
   // on until the destructor.
   if (Selection* selection = mSelected)
      selection->clear();
   if (Selection* selection = mDragSelected)
      selection->clear();
   mDefaultHandleTex = mSelectHandleTex = mLockedHandleTex = GFXTexHandle();
   Parent::onRemove();
}

void WorldEditor::onEditorEnable()
{
   SimGroup* root = Sim::getRootGroup();
   if (!root)
      return;
   // Copies the hidden state of server objects to their ghosts, so that the view agrees with the
   // server when the editor opens.
   for (SimGroupIterator it(root); *it; ++it)
      if (auto* scene = dynamic_cast<SceneObject*>(*it))
         if (scene->isServerObject())
            if (SceneObject* ghost = getClientObj(scene))
               ghost->setHidden(scene->isHidden());
}

// Works only where server and client share the process, since it needs both ends of the local
// connection. The server end turns the object into a ghost index and the client end turns that
// index into the ghost. The result is null when either end is absent or the object is not ghosted,
// so callers must test it.
SceneObject* WorldEditor::getClientObj(SceneObject* object)
{
   NetConnection* toClient = NetConnection::getLocalClientConnection();
   NetConnection* toServer = NetConnection::getConnectionToServer();
   if (!object || !toClient || !toServer)
      return nullptr;
   const S32 index = toClient->getGhostIndex(object);
   if (index == -1)
      return nullptr;
   return dynamic_cast<SceneObject*>(toServer->resolveGhost(index));
}

SceneObject* WorldEditor::getServerControlObject()
{
   SceneObject* control = GameFramework::getControlObject();
   // A client side control object is exchanged for its server counterpart; a server object or null
   // is returned as it is.
   if (control && control->isClientObject())
      control = dynamic_cast<SceneObject*>(control->getServerObject());
   return control;
}

void WorldEditor::updateClientTransforms(Selection& selection)
{
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
         if (SceneObject* ghost = getClientObj(scene))
         {
            // Position, rotation and scale are written straight to the ghost, so the view does not
            // wait for a network update.
            ghost->setTransform(scene->getTransform());
            ghost->setScale(scene->getScale());
         }
}

// --- selection rules --------------------------------------------------------------------------------------

bool WorldEditor::objClassIgnored(const SimObject* object) const
{
   // Class names are interned on both storing and searching, so equal names give the same key.
   auto found = mClassInfo.find(StringTable::insert(object->getClassName()));
   const bool listed = found != mClassInfo.end() && found->second.mIgnore;
   // The toggle turns the list around: listed classes become the only ones that can be selected,
   // and with an empty list every class is ignored.
   return mToggleIgnoreList ? !listed : listed;
}

void WorldEditor::ignoreObjClass(const char* className)
{
   mClassInfo[StringTable::insert(className)].mIgnore = true;
}

void WorldEditor::clearIgnoreList()
{
   // The entries stay in the map and only their ignore mark is removed.
   for (auto& entry : mClassInfo)
      entry.second.mIgnore = false;
}

void WorldEditor::redirectCallback(const char* callback, const char* argument)
{
   SimObject* target = this;
   // The id is looked up at each call, so if it is 0 or the object has been deleted, the callback
   // goes to the editor itself.
   if (mRedirectID)
      if (SimObject* redirect = Sim::findObject(SimObjectId(mRedirectID)))
         target = redirect;
   if (argument)
      Con::executef3(target, callback, argument);
   else
      Con::executef2(target, callback);
}

void WorldEditor::onSelect(SimObject* object)
{
   Con::executef3(this, "onSelect", Con::getIntArg(S32(object->getId())));
}

void WorldEditor::onUnSelect(SimObject* object)
{
   Con::executef3(this, "onUnSelect", Con::getIntArg(S32(object->getId())));
}

void WorldEditor::clearSelection()
{
   if (mSelectionLocked)
      return;
   // The loop runs over a copy of the ids because onUnSelect() calls script, which may delete
   // objects or alter the selection. The set is still filled during these callbacks and during
   // onClearSelection; it is emptied last.
   for (SimObjectId id : mSelected->ids())
      if (SimObject* object = Sim::findObject(id))
         onUnSelect(object);
   Con::executef2(this, "onClearSelection");
   mSelected->clear();
}

void WorldEditor::selectObject(SimObject* object)
{
   if (mSelectionLocked || !object || objClassIgnored(object))
      return;
   // Script is told before the object joins the set, so a selection size read in onSelect does not
   // include it yet.
   onSelect(object);
   mSelected->addObject(object);
}

void WorldEditor::unselectObject(SimObject* object)
{
   // The membership test keeps onUnSelect from being called for an object that was not selected.
   // The ignore list applies here too, so an object whose class was ignored after it was selected
   // stays until clearSelection().
   if (mSelectionLocked || !object || objClassIgnored(object) || !mSelected->objInSet(object))
      return;
   mSelected->removeObject(object);
   onUnSelect(object);
}

Point3F WorldEditor::getSelectionCentroid() const
{
   return mObjectsUseBoxCenter ? mSelected->getBoxCentroid() : mSelected->getCentroid();
}

// Replaces the $key$ parts of the format with the object's data. With "$id$: $name|internal$", id
// 12, no name and the internal name lamp, the text is "12: [lamp]". The result lies in a static
// buffer that the next call overwrites, so copy it to keep it.
const char* WorldEditor::getObjectText(SimObject* object) const
{
   static char buffer[ObjectTextSize];
   U32 used = 0;
   auto append = [&](const char* text) {
      // Stops at 1,023 characters to leave room for the closing zero; longer text is cut off. Null
      // text adds nothing.
      for (; text && *text && used + 1 < ObjectTextSize; ++text)
         buffer[used++] = *text;
   };
   const char* format = mObjTextFormat ? mObjTextFormat : "";
   while (*format)
   {
      if (*format != '$')
      {
         const char one[2] = {*format++, 0};
         append(one);
         continue;
      }
      const char* close = dStrchr(format + 1, '$');
      if (!close)
         break; // an unclosed key ends the text
      // The key is what lies between the two signs: in "$id$" the closing one is 3 characters on,
      // which leaves a length of 2. Unknown and empty keys match no branch and add nothing.
      const String key(format + 1, U32(close - format - 1));
      format = close + 1;
      if (key == "id")
      {
         char id[16];
         dSprintf(id, sizeof(id), "%d", object->getId());
         append(id);
      }
      else if (key == "name")
         append(object->getName());
      else if (key == "name|internal")
      {
         if (object->getName() && object->getName()[0])
            append(object->getName());
         else if (object->getInternalName() && object->getInternalName()[0])
         {
            append("[");
            append(object->getInternalName());
            append("]");
         }
      }
      else if (key == "class")
         append(object->getClassName());
      else if (key == "namespace")
      {
         if (Namespace* ns = object->getNamespace())
            append(ns->mName);
      }
   }
   buffer[used] = 0;
   return buffer;
}

S32 WorldEditor::alignmentFromName(const char* name)
{
   // Case does not matter, so "+z" gives 3 just as "+Z" does. An unrecognised name gives
   // AlignNone.
   for (S32 i = 0; i < S32(sizeof(gAlignmentNames) / sizeof(gAlignmentNames[0])); ++i)
      if (dStricmp(name, gAlignmentNames[i]) == 0)
         return i;
   return AlignNone;
}

const char* WorldEditor::alignmentName(S32 alignment)
{
   // The range is checked before indexing, so a value such as -1 or 7 reads as "None".
   return alignment >= AlignNone && alignment <= AlignNegZ ? gAlignmentNames[alignment] : gAlignmentNames[0];
}

// --- console methods: selection and settings -----------------------------------------------------------------

namespace
{
   const char* vectorText(const Point3F& v)
   {
      // A console return buffer outlives this function, unlike a local array. Three numbers of up
      // to 12 characters, two spaces and the closing zero need 39 of its 96 bytes.
      char* text = Con::getReturnBuffer(96);
      dSprintf(text, 96, "%g %g %g", v.x, v.y, v.z);
      return text;
   }
}

ConsoleMethod(WorldEditor, ignoreObjClass, void, 3, 0, "(string class_name, ...)")
{
   // The first two arguments are the method name and the object, so class names start at 2. The
   // maximum of 0 above allows any number of them.
   for (S32 i = 2; i < argc; ++i)
      object->ignoreObjClass(argv[i]);
}

ConsoleMethod(WorldEditor, clearIgnoreList, void, 2, 2, "")
{
   object->clearIgnoreList();
}

ConsoleMethod(WorldEditor, clearSelection, void, 2, 2, "")
{
   object->clearSelection();
}

ConsoleMethod(WorldEditor, selectObject, void, 3, 3, "(SimObject obj)")
{
   // A name or id that finds nothing gives null, which selectObject() ignores.
   object->selectObject(Sim::findObject(argv[2]));
}

ConsoleMethod(WorldEditor, unselectObject, void, 3, 3, "(SimObject obj)")
{
   object->unselectObject(Sim::findObject(argv[2]));
}

ConsoleMethod(WorldEditor, getSelectionSize, S32, 2, 2, "")
{
   return S32(object->getSelection().size());
}

ConsoleMethod(WorldEditor, getSelectedObject, S32, 3, 3, "(int index)")
{
   const S32 index = dAtoi(argv[2]);
   // The index is tested while still signed, so a negative one is caught before the conversion to
   // unsigned below.
   if (index < 0 || index >= S32(object->getSelection().size()))
   {
      Con::errorf("WorldEditor::getSelectedObject: invalid object index");
      return -1;
   }
   return S32(object->getSelection()[U32(index)]->getId());
}

ConsoleMethod(WorldEditor, getSelectionRadius, F32, 2, 2, "")
{
   const Box3F bounds = object->getSelection().getBoxBounds();
   // Half of the box's diagonal: a selection measuring 6 by 8 by 0 has a diagonal of 10 and a
   // radius of 5.
   return (bounds.maxExtents - bounds.minExtents).len() * 0.5f;
}

ConsoleMethod(WorldEditor, getSelectionCentroid, const char*, 2, 2, "")
{
   return vectorText(object->getSelectionCentroid());
}

ConsoleMethod(WorldEditor, getSelectionExtent, const char*, 2, 2, "")
{
   const Box3F bounds = object->getSelection().getBoxBounds();
   return vectorText(bounds.maxExtents - bounds.minExtents);
}

ConsoleMethod(WorldEditor, hideSelection, void, 3, 3, "(bool hide)")
{
   const bool hide = dAtob(argv[2]);
   WorldEditor::Selection& selection = object->getSelection();
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
      {
         scene->setHidden(hide);
         // The ghost has its own hidden flag and is what the client shows, so it is set along with
         // the server object.
         if (SceneObject* ghost = WorldEditor::getClientObj(scene))
            ghost->setHidden(hide);
      }
}

ConsoleMethod(WorldEditor, lockSelection, void, 3, 3, "(bool lock)")
{
   const bool lock = dAtob(argv[2]);
   WorldEditor::Selection& selection = object->getSelection();
   // This locks the objects themselves, including those that are not scene objects. The
   // selectionLocked field is separate and freezes which objects are selected.
   for (U32 i = 0; i < selection.size(); ++i)
      selection[i]->setLocked(lock);
}

ConsoleMethod(WorldEditor, resetSelectedRotation, void, 2, 2, "")
{
   WorldEditor::Selection& selection = object->getSelection();
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
      {
         // Starting from the identity matrix and copying only the position drops the rotation, so
         // each object turns upright where it stands.
         MatrixF transform(true);
         transform.setPosition(scene->getTransform().getPosition());
         scene->setTransform(transform);
      }
   WorldEditor::updateClientTransforms(selection);
}

ConsoleMethod(WorldEditor, resetSelectedScale, void, 2, 2, "")
{
   WorldEditor::Selection& selection = object->getSelection();
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
         scene->setScale(Point3F(1.0f, 1.0f, 1.0f));
   // The loop changes only the selected objects, so their ghosts are brought up to date
   // afterwards.
   WorldEditor::updateClientTransforms(selection);
}

ConsoleMethod(WorldEditor, redirectConsole, void, 3, 3, "( int objID )")
{
   // An id of 0 switches the redirection off. The id is not checked here, as redirectCallback()
   // looks it up when needed.
   object->mRedirectID = dAtoi(argv[2]);
}

ConsoleMethod(WorldEditor, getSoftSnap, bool, 2, 2, "getSoftSnap()\nIs soft snapping always on?")
{
   return object->mSoftSnap;
}

ConsoleMethod(WorldEditor, setSoftSnap, void, 3, 3, "setSoftSnap(bool)\nAllow soft snapping all of the time.")
{
   object->mSoftSnap = dAtob(argv[2]);
}

ConsoleMethod(WorldEditor, getSoftSnapSize, F32, 2, 2, "getSoftSnapSize()\nGet the absolute size to trigger a soft snap.")
{
   return object->mSoftSnapSize;
}

ConsoleMethod(WorldEditor, setSoftSnapSize, void, 3, 3,
              "setSoftSnapSize(F32)\nSet the absolute size to trigger a soft snap.")
{
   object->mSoftSnapSize = F32(dAtof(argv[2]));
}

ConsoleMethod(WorldEditor, getSoftSnapAlignment, const char*, 2, 2, "getSoftSnapAlignment()\nGet the soft snap alignment.")
{
   // Returns one of the fixed names, which setSoftSnapAlignment() accepts back unchanged.
   return WorldEditor::alignmentName(object->mSoftSnapAlignment);
}

ConsoleMethod(WorldEditor, setSoftSnapAlignment, void, 3, 3,
              "setSoftSnapAlignment(align)\nSet the soft snap alignment.")
{
   // An unrecognised name is not reported; it sets the alignment to none.
   object->mSoftSnapAlignment = WorldEditor::alignmentFromName(argv[2]);
}

ConsoleMethod(WorldEditor, softSnapSizeByBounds, void, 3, 3,
              "softSnapSizeByBounds(bool)\nUse selection bounds size as soft snap bounds.")
{
   // Despite its name this returns no size: it only switches the use of the selection's bounds on
   // or off.
   object->mSoftSnapSizeByBounds = dAtob(argv[2]);
}

ConsoleMethod(WorldEditor, getSoftSnapBackfaceTolerance, F32, 2, 2,
              "getSoftSnapBackfaceTolerance()\nThe fraction of the soft snap radius that backfaces may be included.")
{
   return object->mSoftSnapBackfaceTolerance;
}

ConsoleMethod(WorldEditor, setSoftSnapBackfaceTolerance, void, 3, 3,
              "setSoftSnapBackfaceTolerance(F32 with range of 0..1)\nThe fraction of the soft snap radius that "
              "backfaces may be included.")
{
   object->mSoftSnapBackfaceTolerance = F32(dAtof(argv[2]));
}

ConsoleMethod(WorldEditor, softSnapRender, void, 3, 3, "softSnapRender(bool)\nRender the soft snapping bounds.")
{
   object->mSoftSnapRender = dAtob(argv[2]);
}

ConsoleMethod(WorldEditor, softSnapRenderTriangle, void, 3, 3,
              "softSnapRenderTriangle(bool)\nRender the soft snapped triangle.")
{
   object->mSoftSnapRenderTriangle = dAtob(argv[2]);
}

ConsoleMethod(WorldEditor, softSnapDebugRender, void, 3, 3,
              "softSnapDebugRender(bool)\nToggle soft snapping debug rendering.")
{
   object->mSoftSnapDebugRender = dAtob(argv[2]);
}

ConsoleMethod(WorldEditor, getTerrainSnapAlignment, const char*, 2, 2,
              "getTerrainSnapAlignment()\nGet the terrain snap alignment.")
{
   return WorldEditor::alignmentName(object->mTerrainSnapAlignment);
}

ConsoleMethod(WorldEditor, setTerrainSnapAlignment, void, 3, 3,
              "setTerrainSnapAlignment(align)\nSet the terrain snap alignment.")
{
   // Takes the same names as the soft snap alignment but stores them separately, so the two can
   // differ.
   object->mTerrainSnapAlignment = WorldEditor::alignmentFromName(argv[2]);
}
