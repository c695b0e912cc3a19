// The world editor's operations on its selection: transform undo, copy, cut, paste, the drops, alignment
// and the scripted transform, with their console methods.
#include "worldEditor/worldEditor.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gui/editor/inspector/guiInspector.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"
#include "worldEditor/undoActions.h"

#include <algorithm>

namespace
{
   // The lookup is by name on each call. The cast gives null both when no object has that name and
   // when it is of another type, so callers test for null only.
   UndoManager* findUndoManager()
   {
      return dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager"));
   }

   // The word "true" counts in any letter case; other text goes through dAtof, so "1" and "0.5"
   // are true while "0", "false" and "yes" read as zero and are false.
   bool boolArgument(const char* text)
   {
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0;
   }

   Point3F vectorArgument(const char* text)
   {
      Point3F v(0.0f, 0.0f, 0.0f);
      // Components that cannot be read keep their zero: "1 2" gives (1, 2, 0).
      dSscanf(text, "%g %g %g", &v.x, &v.y, &v.z);
      return v;
   }
}

// --- transform undo ---------------------------------------------------------------------------------------

void WorldEditor::WorldEditorUndoAction::undo()
{
   // Each entry trades its stored transform and scale with the object's present ones, so running
   // the same action again brings back what this run replaced.
   for (Entry& entry : mEntries)
   {
      // Entries hold ids, not pointers, so an object deleted since the action was made is simply
      // passed over.
      auto* object = dynamic_cast<SceneObject*>(Sim::findObject(SimObjectId(entry.mObjId)));
      if (!object)
         continue;
      // The client's counterpart gets the stored state as well. This has to come before the swap
      // below, while the entry still holds the old values.
      if (SceneObject* ghost = WorldEditor::getClientObj(object))
      {
         ghost->setTransform(entry.mMatrix);
         ghost->setScale(entry.mScale);
      }
      // The present state is copied before it is overwritten; after the set calls it could no
      // longer be read back for the swap.
      const MatrixF current = object->getTransform();
      const Point3F currentScale = object->getScale();
      object->setTransform(entry.mMatrix);
      object->setScale(entry.mScale);
      // With the object at x = 5 and the entry at x = 2, the object is now at 2 and the entry
      // holds 5.
      entry.mMatrix = current;
      entry.mScale = currentScale;
   }
   // The objects are restored even without an editor; only the dirty mark and the script
   // notification depend on it.
   if (WorldEditor* editor = mEditor)
   {
      editor->mIsDirty = true;
      Con::executef2(editor, "onWorldEditorUndo");
   }
}

// Records the transforms and scales as they are at the moment of the call, so callers must call it
// before they move anything. Without an undo manager it logs an error and returns, and the
// caller's change goes ahead with no undo step.
void WorldEditor::createUndo(Selection& selection, const char* actionName)
{
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("WorldEditor::createUndo() - EUndoManager not found!");
      return;
   }
   auto* action = new WorldEditorUndoAction(actionName);
   // Members that are not scene objects have no transform to record and are left out.
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
         action->mEntries.push_back({scene->getTransform(), scene->getScale(), S32(scene->getId())});
   action->mEditor = this;
   // The manager takes the filled action over; it is not used here afterwards.
   action->addToManager(manager);
   mIsDirty = true;
}

// --- clipboard --------------------------------------------------------------------------------------------

void WorldEditor::copySelection(Selection& selection)
{
   // The previous clipboard goes first, so copying an empty selection leaves an empty clipboard.
   mCopyBuffer.clear();
   for (U32 i = 0; i < selection.size(); ++i)
   {
      // A memento keeps the object's saved state rather than a pointer to it, which is what lets a
      // cut object be pasted after its deletion.
      auto memento = std::make_unique<SimObjectMemento>();
      memento->save(selection[i]);
      mCopyBuffer.push_back(std::move(memento));
   }
}

bool WorldEditor::cutSelection(Selection& selection)
{
   // Returning before the copy keeps the old clipboard when there is nothing to cut.
   if (!selection.size())
      return false;
   // The copy must precede the deletions, since the mementos are saved from the live objects. If
   // the undo manager is then missing, the clipboard has been replaced but no object is deleted.
   copySelection(selection);
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("WorldEditor::cutSelection() - EUndoManager not found!");
      return false;
   }
   // The action carries out the deletions itself, and one action covers the whole selection, so
   // the cut is a single undo step.
   auto* action = new MEDeleteUndoAction("Delete Object");
   // Each deletion takes the object out of the selection.
   while (selection.size())
      action->deleteObject(selection[0]);
   action->addToManager(manager);
   mIsDirty = true;
   return true;
}

bool WorldEditor::pasteSelection(bool dropSel)
{
   // The selection is cleared first so that the drop at the end moves the pasted objects and not
   // those selected before.
   clearSelection();
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("WorldEditor::pasteSelection() - EUndoManager not found!");
      return false;
   }
   // All pasted objects go into one action and so form one undo step.
   auto* action = new MECreateUndoAction("Paste");
   auto* missionGroup = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup"));
   for (const auto& memento : mCopyBuffer)
   {
      SimObject* pasted = memento->restore();
      auto* scene = dynamic_cast<SceneObject*>(pasted);
      if (!scene)
         continue;
      // Without a mission group the object is still recorded for undo and selected.
      if (missionGroup)
         missionGroup->addObject(scene);
      action->addObject(scene);
      // With the selection locked the new objects stay out of it, so the drop below does not move
      // them.
      if (!mSelectionLocked)
      {
         mSelected->addObject(scene);
         onSelect(scene);
      }
   }
   action->addToManager(manager);
   // The drop waits until all objects are selected, because it moves them as one group about a
   // common reference point and so keeps their spacing.
   if (dropSel)
      dropSelection(*mSelected);
   // Scripts are told of the first selected object only, however many were pasted.
   if (mSelected->size() && isMethod("onClick"))
      redirectCallback("onClick", Con::getIntArg(S32((*mSelected)[0]->getId())));
   mIsDirty = true;
   return true;
}

// --- drops ------------------------------------------------------------------------------------------------

void WorldEditor::dropSelection(Selection& selection)
{
   if (!selection.size())
      return;
   mIsDirty = true;
   // The centroid, bounds and bottom are measured before the switch, because its cases move the
   // selection and would change them.
   const Point3F centroid = getSelectionCentroid();
   const Box3F bounds = selection.getBoxBounds();
   const Point3F bottom = bottomCentre(selection);
   // The box is no use as a reference once a member has global bounds, so the centroid takes over.
   const bool useBounds = mDropAtBounds && !selection.containsGlobalBounds();
   const EditorCamera& camera = lastCamera();
   // This is the point of the selection that lands on the target. With the bottom centre the
   // objects stand on the target point; with the centroid they are centred on it.
   const Point3F reference = useBounds ? bottom : centroid;

   switch (mDropType)
   {
      case DropAtOrigin:
         if (useBounds)
         {
            const Point3F centre = bounds.getCenter();
            // Centres the box on the origin in x and y and rests its bottom on z = 0. A box from z
            // = 4 to z = 10 has centre 7 and height 6, so it moves by 3 - 7 = -4.
            selection.offset(Point3F(-centre.x, -centre.y, bounds.len_z() * 0.5f - centre.z));
         }
         else
            selection.offset(-centroid);
         break;
      case DropAtCamera: selection.offset(camera.position - reference); break;
      case DropAtCameraWithRot:
      {
         selection.offset(camera.position - reference);
         // The offset above placed the group; now each object takes the camera's rotation while
         // keeping its own position, so the spacing survives. Positions must therefore be read
         // after the offset.
         for (U32 i = 0; i < selection.size(); ++i)
            if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
            {
               MatrixF transform = camera.matrix;
               transform.setPosition(scene->getTransform().getPosition());
               scene->setTransform(transform);
            }
         break;
      }
      case DropBelowCamera:
         selection.offset(camera.position - reference - Point3F(0.0f, 0.0f, mDropBelowCameraOffset));
         break;
      case DropAtScreenCenter:
      {
         // The middle of the control is turned into canvas coordinates before it is unprojected.
         const Point2I centre = localToGlobalCoord(Point2I(getWidth() / 2, getHeight() / 2));
         Point3F far;
         // Unprojecting the screen centre gives a second point on the view ray; the line to it
         // from the camera is the drop direction.
         unproject(Point3F(F32(centre.x), F32(centre.y), 1.0f), &far);
         Point3F direction = far - camera.position;
         direction.normalizeSafe();
         // Half the box diagonal is the radius of a sphere around the box: a 2 by 2 by 1 box has
         // diagonal 3 and radius 1.5.
         const F32 radius = (bounds.maxExtents - bounds.minExtents).len() * 0.5f;
         // A larger selection is placed further away, up to the fixed maximum, so a huge one does
         // not end up far off.
         const F32 distance = std::min(calculateViewDistance(radius) * mDropAtScreenCenterScalar,
                                       mDropAtScreenCenterMax);
         // This case centres the box itself on the target, whatever reference the other camera
         // drops use.
         selection.offset(camera.position + direction * distance - selection.getBoxCentroid());
         break;
      }
      // Leaves the selection where it is.
      case DropAtCentroid: break;
      case DropToTerrain: terrainSnapSelection(selection, 0, centroid, true); break;
      case DropBelowSelection: dropBelowSelection(selection, centroid, mDropAtBounds); break;
      default: break;
   }
   updateClientTransforms(selection);
}

void WorldEditor::dropBelowSelection(Selection& selection, const Point3F& centroid, bool useBottomBounds)
{
   if (!selection.size())
      return;
   // The point that will touch the surface: the bottom centre makes the selection stand on it, the
   // centroid makes it sit halfway in.
   const Point3F start =
      useBottomBounds && !selection.containsGlobalBounds() ? bottomCentre(selection) : centroid;
   RayInfo info;
   bool hit;
   {
      // The selected objects must not be hit by their own ray, which starts at or inside them.
      for (U32 i = 0; i < selection.size(); ++i)
         if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
            scene->disableCollision();
      // Only static, terrain and interior objects can catch the selection, and ground more than
      // 4000 units below counts as a miss.
      hit = castSceneRay(start, start - Point3F(0.0f, 0.0f, 4000.0f),
                         StaticObjectType | TerrainObjectType | InteriorObjectType, &info);
      // Collision comes back on whether or not the ray hit. Keep this loop matched with the one
      // above and put no return between them.
      for (U32 i = 0; i < selection.size(); ++i)
         if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
            scene->enableCollision();
   }
   // The ray is vertical, so only the height changes: from z = 10 to a hit at z = 3 the selection
   // moves by -7. On a miss it stays put.
   if (hit)
      selection.offset(info.point - start);
}

// --- alignment --------------------------------------------------------------------------------------------

bool WorldEditor::alignByBounds(S32 boundsAxis)
{
   // Values 0 to 2 mean the maximum side on x, y and z, and 3 to 5 the minimum side, so 4 is the
   // minimum on y. False is kept for a bad value; the console method turns it into a warning.
   if (boundsAxis < 0 || boundsAxis > 5)
      return false;
   // Fewer than two objects leave nothing to align, which is a success and adds no undo step.
   if (mSelected->size() < 2)
      return true;
   const S32 axis = boundsAxis < 3 ? boundsAxis : boundsAxis - 3;
   const bool maxima = boundsAxis < 3;
   // Reads the world box afresh on each call, so it gives the edge at the object's present
   // position.
   auto edge = [&](SceneObject* scene) {
      const Box3F& box = scene->getWorldBox();
      return maxima ? box.maxExtents[U32(axis)] : box.minExtents[U32(axis)];
   };

   SceneObject* holder = nullptr;
   F32 target = 0.0f;
   // Finds the object that reaches furthest on the chosen side. The comparison is strict, so among
   // equals the first in the selection wins.
   for (U32 i = 0; i < mSelected->size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>((*mSelected)[i]))
         if (!holder || (maxima ? edge(scene) > target : edge(scene) < target))
         {
            holder = scene;
            target = edge(scene);
         }
   if (!holder)
      return true;

   createUndo(*mSelected, "Align By Bounds");
   for (U32 i = 0; i < mSelected->size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>((*mSelected)[i]))
      {
         if (scene == holder)
            continue;
         Point3F position = scene->getTransform().getPosition();
         // Moving an object shifts its box by the same amount, so the edge difference is the
         // distance to move. With target 10, edge 7 and position 5, the new position is 8.
         position[U32(axis)] += target - edge(scene);
         MatrixF transform = scene->getTransform();
         transform.setPosition(position);
         scene->setTransform(transform);
      }
   updateClientTransforms(*mSelected);
   return true;
}

bool WorldEditor::alignByAxis(S32 axis)
{
   if (axis < 0 || axis > 2)
      return false;
   if (mSelected->size() < 2)
      return true;
   // The first selected object gives the coordinate, so the order of selection decides where the
   // others go.
   auto* first = dynamic_cast<SceneObject*>((*mSelected)[0]);
   if (!first)
      return false;
   createUndo(*mSelected, "Align By Axis");
   // Taken once before the loop. The first object is visited too, but gets back the value it
   // already has.
   const F32 value = first->getTransform().getPosition()[U32(axis)];
   for (U32 i = 0; i < mSelected->size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>((*mSelected)[i]))
      {
         MatrixF transform = scene->getTransform();
         Point3F position = transform.getPosition();
         position[U32(axis)] = value;
         transform.setPosition(position);
         scene->setTransform(transform);
      }
   updateClientTransforms(*mSelected);
   return true;
}

// --- the scripted transform -------------------------------------------------------------------------------

void WorldEditor::transformSelection(bool position, const Point3F& p, bool relativePos, bool rotate,
                                     const Point3F& r, bool relativeRot, bool rotLocal, S32 scaleType,
                                     const Point3F& s, bool sRelative, bool sLocal)
{
   Selection& selection = *mSelected;
   if (!selection.size())
      return;
   // The undo state is taken before the move, rotation and scale, so one undo reverts all three.
   createUndo(selection, "Transform Selection");
   const bool global = selection.containsGlobalBounds();

   // A relative move shifts by p; an absolute one brings the centroid to p. With the centroid at x
   // = 1 and p.x = 5 the group shifts by 4. Either way the spacing is kept.
   if (position)
      selection.offset(relativePos ? p : p - getSelectionCentroid());

   // Measured after the move, so that rotation and scale pivot about the selection's new place.
   const Point3F centre = mObjectsUseBoxCenter && !global ? selection.getBoxBounds().getCenter()
                                                          : selection.getCentroid();
   if (rotate)
   {
      const MatrixF rotation(r);
      for (U32 i = 0; i < selection.size(); ++i)
      {
         auto* scene = dynamic_cast<SceneObject*>(selection[i]);
         if (!scene)
            continue;
         MatrixF transform = scene->getTransform();
         const Point3F at = transform.getPosition();
         if (relativeRot && rotLocal)
         {
            // With the rotation on the right it acts in the object's own axes; putting the
            // position back makes the object turn on the spot.
            transform.mul(scene->getTransform(), rotation);
            transform.setPosition(at);
         }
         else if (relativeRot)
         {
            // The group turns as a whole: an object 2 units from the centre stays 2 units away but
            // in a new direction, and its own orientation turns with it. The rotation on the left
            // acts in world axes.
            Point3F offset = at - centre;
            rotation.mulV(offset);
            transform.mul(rotation, scene->getTransform());
            transform.setPosition(centre + offset);
         }
         else if (rotLocal)
         {
            // Replaces the orientation outright and keeps the position.
            transform = rotation;
            transform.setPosition(at);
         }
         scene->setTransform(transform);
      }
   }

   // Type 1 treats s as scale factors, type 2 as sizes in units; other values leave the scale
   // alone.
   if (scaleType == 1)
   {
      const Point3F scaleCentre = global ? selection.getCentroid() : centre;
      for (U32 i = 0; i < selection.size(); ++i)
      {
         auto* scene = dynamic_cast<SceneObject*>(selection[i]);
         if (!scene)
            continue;
         const Point3F old = scene->getScale();
         // A scale of 2 with s = 3 becomes 6 when relative and 3 when absolute.
         const Point3F next = sRelative ? Point3F(old.x * s.x, old.y * s.y, old.z * s.z) : s;
         if (!sLocal)
         {
            // When the scaling is not local, distances from the centre are scaled too: an object 4
            // units off on x with s.x = 2 ends 8 units off.
            const Point3F at = scene->getTransform().getPosition() - scaleCentre;
            MatrixF transform = scene->getTransform();
            transform.setPosition(scaleCentre + Point3F(at.x * s.x, at.y * s.y, at.z * s.z));
            scene->setTransform(transform);
         }
         scene->setScale(next);
      }
   }
   else if (scaleType == 2 && !global)
   {
      for (U32 i = 0; i < selection.size(); ++i)
      {
         auto* scene = dynamic_cast<SceneObject*>(selection[i]);
         if (!scene || scene->isGlobalBounds())
            continue;
         // The object box is unscaled, so the real size is size times scale. A box of 2 with scale
         // 3 measures 6: relative s = 4 asks for 10 and gives scale 5, absolute s = 4 gives scale
         // 2.
         const Point3F size = scene->getObjBox().getExtents();
         Point3F scale = scene->getScale();
         // A flat box has no size to reach on that axis: that component stays.
         for (U32 k = 0; k < 3; ++k)
            if (size[k] != 0.0f)
               scale[k] = sRelative ? (size[k] * scale[k] + s[k]) / size[k] : s[k] / size[k];
         scene->setScale(scale);
      }
   }

   updateClientTransforms(selection);
   if (selection.hasCentroidChanged())
      Con::executef2(this, "onSelectionCentroidChanged");
   // Indexing the first object is valid because an empty selection returned at the top.
   if (isMethod("onEndDrag"))
      redirectCallback("onEndDrag", Con::getIntArg(S32(selection[0]->getId())));
}

// --- console methods --------------------------------------------------------------------------------------

ConsoleMethod(WorldEditor, addUndoState, void, 2, 2, "")
{
   // For scripts that are about to change the selected objects themselves; the state is recorded
   // as it is now.
   object->createUndo(object->getSelection(), "World Editor Action");
}

ConsoleMethod(WorldEditor, dropSelection, void, 2, 3, "( bool skipUndo = false )")
{
   // Checked here as well as in the method, so that an empty selection adds no undo step.
   if (!object->getSelection().size())
      return;
   // Script arguments start at argv[2], after the method name and the object. An omitted argument
   // means the undo state is recorded.
   if (argc < 3 || !boolArgument(argv[2]))
      object->createUndo(object->getSelection(), "World Editor Action");
   object->dropSelection(object->getSelection());
}

ConsoleMethod(WorldEditor, copySelection, void, 2, 2, "")
{
   object->copySelection(object->getSelection());
}

ConsoleMethod(WorldEditor, cutSelection, void, 2, 2, "")
{
   object->cutSelection(object->getSelection());
}

ConsoleMethod(WorldEditor, pasteSelection, void, 2, 2, "")
{
   // Pasting from script moves the objects by the current drop type instead of leaving them where
   // they were copied.
   object->pasteSelection(true);
}

ConsoleMethod(WorldEditor, canPasteSelection, bool, 2, 2, "")
{
   return object->canPasteSelection();
}

ConsoleMethod(WorldEditor, alignByBounds, void, 3, 3,
              "(int boundsAxis)Align all selected objects against the given bounds axis.")
{
   if (!object->alignByBounds(dAtoi(argv[2])))
      Con::warnf("worldEditor.alignByBounds: invalid bounds axis '%s'", argv[2]);
}

ConsoleMethod(WorldEditor, alignByAxis, void, 3, 3, "(int axis)Align all selected objects along the given axis.")
{
   if (!object->alignByAxis(dAtoi(argv[2])))
      Con::warnf("worldEditor.alignByAxis: invalid axis '%s'", argv[2]);
}

ConsoleMethod(WorldEditor, transformSelection, void, 13, 13,
              "transformSelection(...)\nTransform selection by given parameters.")
{
   // The eleven script arguments map in order onto the parameters. Each vector is one argument
   // holding three numbers, such as "1 0 0".
   object->transformSelection(boolArgument(argv[2]), vectorArgument(argv[3]), boolArgument(argv[4]),
                              boolArgument(argv[5]), vectorArgument(argv[6]), boolArgument(argv[7]),
                              boolArgument(argv[8]), dAtoi(argv[9]), vectorArgument(argv[10]),
                              boolArgument(argv[11]), boolArgument(argv[12]));
}
