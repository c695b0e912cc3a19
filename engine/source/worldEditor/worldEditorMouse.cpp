// The world editor's mouse: picking, clicks, rectangle selection, gizmo drags, and snapping moved objects
// onto the terrain or onto nearby surfaces.
#include "worldEditor/worldEditor.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "math/mathUtils.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"
#include "windowManager/platformCursorController.h"

#include <cmath>
#include <cstdlib>

namespace
{
   constexpr F32 PickRayLength = 20000.0f;
   constexpr F32 Pi = 3.14159265358979f;


   /// Turns collision off for the objects while it lives, and back on after.
   class CollisionOff
   {
   public:
      // Null is accepted and skipped, so the result of a failed cast or a missing control object
      // can be passed straight in. The list holds plain pointers, so the objects must outlive this
      // guard.
      void add(SceneObject* object)
      {
         if (!object)
            return;
         object->disableCollision();
         mObjects.push_back(object);
      }
      void add(WorldEditor::Selection& selection)
      {
         for (U32 i = 0; i < selection.size(); ++i)
            add(dynamic_cast<SceneObject*>(selection[i]));
      }
      ~CollisionOff()
      {
         for (SceneObject* object : mObjects)
            object->enableCollision();
      }

   private:
      std::vector<SceneObject*> mObjects;
   };

   // One locked object is enough to hold back the whole selection during a drag. The order and
   // number of the others do not matter, and an empty selection counts as unlocked.
   bool anyLocked(WorldEditor::Selection& selection)
   {
      for (U32 i = 0; i < selection.size(); ++i)
         if (selection[i]->isLocked())
            return true;
      return false;
   }

   /// The rotations of the snap alignments, after the orientation of the surface normal.
   Point3F alignmentAngles(S32 alignment)
   {
      // AlignPosY has no case of its own: it takes the default of zero angles, so the orientation
      // built from the surface normal is used unchanged. AlignNone ends there too, but the
      // snapping code tests for it before aligning.
      switch (alignment)
      {
         case WorldEditor::AlignPosX: return Point3F(0.0f, 0.0f, -Pi / 2.0f);
         case WorldEditor::AlignPosZ: return Point3F(Pi / 2.0f, 0.0f, Pi);
         case WorldEditor::AlignNegX: return Point3F(0.0f, 0.0f, Pi / 2.0f);
         case WorldEditor::AlignNegY: return Point3F(0.0f, 0.0f, Pi);
         case WorldEditor::AlignNegZ: return Point3F(-Pi / 2.0f, 0.0f, Pi);
         default: return Point3F(0.0f, 0.0f, 0.0f);
      }
   }
}

bool WorldEditor::castSceneRay(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info)
{
   // One setting decides for both picking and terrain snapping whether rays are tested with
   // castRay or against the rendered geometry.
   return mBoundingBoxCollision ? gServerContainer.castRay(start, end, mask, info)
                                : gServerContainer.castRayRendered(start, end, mask, info);
}

// With bounding box collision on, the first ray hit is the answer and icons are not looked at.
// Otherwise an icon under the mouse wins over any mesh, and the rendered meshes are tried last, if
// enabled. Class filtering is left to the callers, which test objClassIgnored on the result.
SceneObject* WorldEditor::collide(const MouseEvent3D& event)
{
   const Point3F start = event.pos;
   const Point3F end = event.pos + event.vec * PickRayLength;
   if (mBoundingBoxCollision)
   {
      // The view's ray can start inside the control object, which would then be picked in place of
      // what lies ahead. The guard lives until the return value has been worked out, so collision
      // is on again for the caller.
      CollisionOff off;
      off.add(getServerControlObject());
      RayInfo info;
      return gServerContainer.castRay(start, end, 0xFFFFFFFF, &info) ? info.object : nullptr;
   }

   // The icons of the last frame, the nearest first.
   SceneObject* nearest = nullptr;
   F32 nearestDepth = 0.0f;
   // An icon whose object has been deleted since it was drawn yields null here and is passed over.
   // At equal depth the earlier entry is kept.
   for (const IconEntry& icon : mIcons)
      if (SceneObject* object = icon.object)
         if (icon.rect.pointInRect(event.mousePoint) && (!nearest || icon.depth < nearestDepth))
         {
            nearest = object;
            nearestDepth = icon.depth;
         }
   if (nearest)
      return nearest;

   if (mObjectMeshCollision)
   {
      CollisionOff off;
      off.add(getServerControlObject());
      RayInfo info;
      // Terrain is part of the mask, so it still stops the ray and hides what lies behind it. The
      // hit itself is then dropped, which makes a press on bare ground count as empty space, where
      // a rectangle selection can start.
      if (gServerContainer.castRayRendered(start, end, 0xFFFFFFFF, &info) && info.object &&
          !(info.object->getTypeMask() & TerrainObjectType))
         return info.object;
   }
   return nullptr;
}

void WorldEditor::get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   // No GUI cursor is handed back; the pointer shown is the platform's own, chosen through
   // mCursorShape.
   cursor = nullptr;
   visible = false;
   showCursorShape(mCursorShape);
}

void WorldEditor::on3DMouseMove(const MouseEvent3D& event)
{
   mCursorShape = SystemCursor::Arrow;
   mHitObject = nullptr;
   mGizmoHover = false;
   Gizmo* gizmo = getGizmo();
   // The gizmo is asked first because it is drawn over the selection: while one of its axes is
   // under the mouse, objects behind it must not become the hit. If the first selected object is
   // not a SceneObject, the cast gives null and the ray pick below still runs with mGizmoHover
   // set.
   if (mSelected->size() && gizmo)
   {
      gizmo->on3DMouseMove(event);
      if (gizmo->getSelectedAxis() != Gizmo::None)
      {
         mGizmoHover = true;
         mHitObject = dynamic_cast<SceneObject*>((*mSelected)[0]);
      }
   }
   if (!mHitObject)
   {
      SceneObject* hit = collide(event);
      if (hit && !objClassIgnored(hit))
         mHitObject = hit;
   }
   mLastMouseEvent = event;
}

void WorldEditor::on3DMouseDown(const MouseEvent3D& event)
{
   mMouseDown = true;
   mMouseDragged = false;
   mDragCopied = false;
   mLastMouseDownEvent = event;
   // Both ways out of on3DMouseUp release this lock; a new early return there has to do so as
   // well.
   mouseLock();

   mGizmoHover = false;
   mPossibleHitPending = false;

   Gizmo* gizmo = getGizmo();
   if (mSelected->size() && gizmo)
   {
      // Grabbing an axis ends the handling here, so no pending hit is set and no rectangle starts,
      // and the drag handler goes on to move, rotate or scale.
      gizmo->on3DMouseDown(event);
      if (gizmo->getSelectedAxis() != Gizmo::None)
      {
         mGizmoHover = true;
         mHitObject = dynamic_cast<SceneObject*>((*mSelected)[0]);
         mLastMouseEvent = event;
         return;
      }
   }

   SceneObject* hit = collide(event);
   if (hit && !objClassIgnored(hit))
   {
      // The object is only remembered. Whether it gets selected is settled on release, because the
      // press may still turn into a rectangle selection.
      mPossibleHitObject = hit;
      mPossibleHitPending = true;
   }
   else if (!mSelectionLocked)
   {
      if (!(event.modifier & ShiftModifiers))
         clearSelection();
      mDragSelect = true;
      mDragSelected->clear();
      mDragStart = event.mousePoint;
      mDragRect.set(event.mousePoint, Point2I(0, 0));
   }
   mLastMouseEvent = event;
}

void WorldEditor::on3DMouseDragged(const MouseEvent3D& event)
{
   if (!mMouseDown)
      return;
   Gizmo* gizmo = getGizmo();

   if (mPossibleHitPending)
   {
      const Point2I& down = mLastMouseDownEvent.mousePoint;
      // Up to two pixels of movement on each axis still count as a click. After a press at (100,
      // 100), moving to (102, 98) changes nothing, while (103, 100) starts the rectangle.
      if (std::abs(event.mousePoint.x - down.x) <= 2 && std::abs(event.mousePoint.y - down.y) <= 2)
         return;
      // The click became a rectangle selection from where the mouse went down.
      if (!(event.modifier & ShiftModifiers))
         clearSelection();
      mDragSelect = true;
      mDragSelected->clear();
      mDragStart = down;
      mDragRect.set(down, Point2I(0, 0));
      mPossibleHitPending = false;
      // Clearing the hit keeps the block below from adding the object under the press to the
      // selection.
      mHitObject = nullptr;
   }

   if (!mMouseDragged)
   {
      if (!mGizmoHover && mHitObject && !mSelected->objInSet(mHitObject) && !mSelectionLocked)
         mSelected->addObject(mHitObject);
      // Runs once per drag, before the first change, so the entry holds the transforms from before
      // the drag and a single undo takes back all of it. A rectangle selection moves nothing and
      // records nothing.
      if (!mDragSelect)
         createUndo(*mSelected, "World Editor Action");
      mMouseDragged = true;
   }

   if (mDragSelect)
   {
      const Point2I at = event.mousePoint;
      // The minimum and absolute difference keep the extent from going negative when dragging left
      // or up. From (100, 80) to (60, 120) the rectangle is at (60, 80) with extent (40, 40).
      mDragRect.point.set(std::min(mDragStart.x, at.x), std::min(mDragStart.y, at.y));
      mDragRect.extent.set(std::abs(at.x - mDragStart.x), std::abs(at.y - mDragStart.y));
      mLastMouseEvent = event;
      return;
   }

   if (!mGizmoHover && !(mHitObject && mSelected->objInSet(mHitObject)))
   {
      mLastMouseEvent = event;
      return;
   }
   if (anyLocked(*mSelected))
      return;

   if (mGizmoHover && gizmo)
      gizmo->on3DMouseDragged(event);

   // Without a gizmo the mode is NoneMode, so the move branch can use the pointer without testing
   // it again.
   const GizmoMode mode = gizmo ? gizmo->getMode() : NoneMode;
   if (mode == MoveMode && mGizmoHover)
   {
      if ((event.modifier & ShiftModifiers) && !mDragCopied)
      {
         // The copies are dragged; the copied objects stay where they are.
         copySelection(*mSelected);
         pasteSelection(false);
         // Set for the rest of the drag, otherwise every further drag event with Shift held would
         // paste another set of copies.
         mDragCopied = true;
      }
      // The order matters: the gizmo's offset is applied first, then the terrain snap corrects it,
      // then the soft snap, which therefore decides the final place when both find a surface. The
      // ghosts are updated once, after all three.
      mSelected->offset(gizmo->getOffset());
      terrainSnapSelection(*mSelected, event.modifier, gizmo->getPosition());
      softSnapSelection(*mSelected, event.modifier, gizmo->getPosition());
      updateClientTransforms(*mSelected);
   }
   else if (mode == RotateMode && gizmo)
   {
      rotateSelection(*mSelected, getSelectionCentroid(), gizmo->getDeltaRot());
      updateClientTransforms(*mSelected);
   }
   else if (mode == ScaleMode && gizmo && mGizmoHover && mSelected->size() <= 1)
   {
      // The gizmo's scale replaces the object's scale and is not multiplied into it. With several
      // objects this would give all of them the same scale, hence the limit to one.
      scaleSelection(*mSelected, gizmo->getScale());
      updateClientTransforms(*mSelected);
   }
   mLastMouseEvent = event;
}

void WorldEditor::on3DMouseUp(const MouseEvent3D& event)
{
   mMouseDown = false;
   mStuckToGround = false;
   mSoftSnapIsStuck = false;
   mSoftSnapActivated = false;
   mGizmoHover = false;
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseUp(event);

   if (mDragSelect)
   {
      mDragSelect = false;
      // Forgets the object under the press, so that a finished rectangle is not also handled as a
      // click on it.
      mPossibleHitObject = nullptr;
      clearSelection();
      // Walks ids and looks each one up again, since the selection callbacks can run script that
      // deletes objects or changes the set.
      for (SimObjectId id : mDragSelected->ids())
         if (SimObject* object = Sim::findObject(id))
         {
            onSelect(object);
            mSelected->addObject(object);
         }
      mDragSelected->clear();
      if (!mSelected->size())
      {
         mouseUnlock();
         return;
      }
      Con::executef3(this, "onClick", Con::getIntArg(S32((*mSelected)[0]->getId())));
   }
   else if (SceneObject* clicked = mPossibleHitObject)
   {
      // A locked selection stays as it is, but the click callbacks below are still sent.
      if (!mSelectionLocked)
      {
         // Shift toggles the clicked object alone. A plain click on an object that is already
         // selected leaves the whole selection standing, and on any other object it replaces the
         // selection.
         if (event.modifier & ShiftModifiers)
         {
            if (mSelected->objInSet(clicked))
            {
               mSelected->removeObject(clicked);
               onUnSelect(clicked);
            }
            else
            {
               mSelected->addObject(clicked);
               onSelect(clicked);
            }
         }
         else if (!mSelected->objInSet(clicked))
         {
            for (SimObjectId id : mSelected->ids())
               if (SimObject* object = Sim::findObject(id))
                  onUnSelect(object);
            mSelected->clear();
            mSelected->addObject(clicked);
            onSelect(clicked);
         }
         // Makes the new centroid the reference for the comparison further down, so that merely
         // selecting something else by a click is not reported as a moved centroid.
         mSelected->storeCentroid();
      }
      // The callbacks may have deleted the object.
      if (SceneObject* still = mPossibleHitObject)
      {
         Con::executef3(this, event.mouseClickCount >= 2 ? "onDblClick" : "onClick",
                        Con::getIntArg(S32(still->getId())));
         mHitObject = still;
      }
   }

   if (mSelected->hasCentroidChanged())
      Con::executef2(this, "onSelectionCentroidChanged");
   if (mMouseDragged && mSelected->size() && isMethod("onEndDrag"))
      Con::executef3(this, "onEndDrag", Con::getIntArg(S32((*mSelected)[0]->getId())));
   mPossibleHitPending = false;
   mouseUnlock();
}

// --- moving the selection ---------------------------------------------------------------------------------

void WorldEditor::rotateSelection(Selection& selection, const Point3F& centre, const Point3F& eulerDelta)
{
   const MatrixF rotation(eulerDelta);
   // A single object turns about its own axes: the rotation is the right-hand factor, so it acts
   // before the object's transform. The centre passed in is not used and the position stays.
   if (selection.size() == 1)
   {
      if (auto* scene = dynamic_cast<SceneObject*>(selection[0]))
      {
         MatrixF transform;
         transform.mul(scene->getTransform(), rotation);
         transform.setPosition(scene->getTransform().getPosition());
         scene->setTransform(transform);
      }
      return;
   }
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
      {
         // Several objects turn as one body about the centre, along world axes. With the centre at
         // (10, 0, 0) and a half turn about z, an object at (12, 0, 0) has offset (2, 0, 0), which
         // becomes (-2, 0, 0), and lands at (8, 0, 0).
         Point3F offset = scene->getTransform().getPosition() - centre;
         rotation.mulV(offset);
         MatrixF transform;
         transform.mul(rotation, scene->getTransform());
         // The product above has also swung the position around the world origin, so it must be
         // overwritten with the one turned about the centre.
         transform.setPosition(centre + offset);
         scene->setTransform(transform);
      }
}

void WorldEditor::scaleSelection(Selection& selection, const Point3F& scale)
{
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
         scene->setScale(scale);
}

void WorldEditor::alignToNormal(Selection& selection, const Point3F& normal, S32 alignment)
{
   MatrixF orientation(true);
   MathUtils::createOrientFromForward(normal, orientation);
   MatrixF rotation;
   // The alignment angles act first and the surface orientation second, so the angles choose which
   // side of the object faces along the normal.
   rotation.mul(orientation, MatrixF(alignmentAngles(alignment)));
   for (U32 i = 0; i < selection.size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>(selection[i]))
      {
         // The object's former rotation is discarded, not added to. Only its position survives, so
         // a snap can move the selection first and align it afterwards.
         MatrixF transform = rotation;
         transform.setPosition(scene->getTransform().getPosition());
         scene->setTransform(transform);
      }
}

Point3F WorldEditor::bottomCentre(Selection& selection) const
{
   const Box3F bounds = selection.getBoxBounds();
   Point3F centre = bounds.getCenter();
   // For bounds from z 2 to z 6 the centre is at z 4 and the result at z 2. The selection needs at
   // least one scene object, as empty bounds would give a z of 1e10.
   centre.z = bounds.minExtents.z;
   return centre;
}

void WorldEditor::terrainSnapSelection(Selection& selection, U8 modifier, const Point3F& gizmoPos, bool forceStick)
{
   VARNOK_UNUSED(modifier);
   VARNOK_UNUSED(gizmoPos);
   mStuckToGround = false;
   if ((!mStickToGround && !forceStick) || !selection.size() || selection.containsGlobalBounds())
      return;
   // The reference is the point that ends up on the ground: the underside of the bounds makes the
   // selection stand on it, the centroid sinks it in halfway or so.
   const Point3F reference = mDropAtBounds ? bottomCentre(selection) : getSelectionCentroid();
   RayInfo info;
   bool hit;
   {
      CollisionOff off;
      off.add(selection);
      // The ray is vertical and starts below, so ground is found whether the selection floats
      // above it or is buried. A reference at z 50 covers z -1950 to 2050; with no terrain in that
      // span nothing moves.
      hit = castSceneRay(reference - Point3F(0, 0, 2000), reference + Point3F(0, 0, 2000), TerrainObjectType, &info);
   }
   if (!hit)
      return;
   mStuckToGround = true;
   // Only the height changes, as the ray is vertical: a reference at z 12 over ground at z 10
   // shifts every object by -2, which keeps their relative heights.
   selection.offset(info.point - reference);
   if (mTerrainSnapAlignment != AlignNone)
      alignToNormal(selection, info.normal, mTerrainSnapAlignment);
}

void WorldEditor::softSnapSelection(Selection& selection, U8 modifier, const Point3F& gizmoPos)
{
   mSoftSnapIsStuck = false;
   mSoftSnapActivated = false;
   const bool ctrl = (modifier & CtrlModifiers) != 0;
   // Ctrl inverts the setting while held: it suspends soft snapping when that is on and enables it
   // when off.
   const bool on = mSoftSnap != ctrl;
   if (!on || !selection.size() || selection.containsGlobalBounds())
      return;
   mSoftSnapActivated = true;
   const Point3F centre = getSelectionCentroid();

   Vector<SceneObject*> found;
   {
      // Collision is off only while nearby objects are collected; the guard ends with this block,
      // before polygons are built from the result.
      CollisionOff off;
      off.add(getServerControlObject());
      off.add(selection);
      if (mSoftSnapSizeByBounds)
         mSoftSnapBounds = selection.getBoxBounds();
      else
      {
         const Point3F half(mSoftSnapSize * 0.5f, mSoftSnapSize * 0.5f, mSoftSnapSize * 0.5f);
         mSoftSnapBounds = Box3F(-half, half);
      }
      const Point3F size = mSoftSnapBounds.getExtents();
      // Only the size of the box chosen above is kept; it is centred anew on the selection. With a
      // snap size of 2 and a centre of (5, 5, 5) it runs from 4 to 6 on each axis.
      mSoftSnapBounds = Box3F(centre - size * 0.5f, centre + size * 0.5f);
      mSoftSnapPreBounds = Box3F(gizmoPos - size * 0.5f, gizmoPos + size * 0.5f);
      gServerContainer.collectObjectsInBox(mSoftSnapBounds, 0xFFFFFFFF, &found);
   }

   ConcretePolyList polys;
   // The sphere encloses the box, its radius being half the diagonal: about 1.73 for a cube of
   // side 2.
   const SphereF sphere(mSoftSnapBounds.getCenter(), mSoftSnapBounds.getExtents().len() * 0.5f);
   for (SceneObject* object : found)
   {
      // Has to be set for each object before its polygons are added, so that their points come out
      // in world space, where centre is given.
      polys.setTransform(&object->getTransform(), object->getScale());
      polys.setObject(object);
      object->buildPolyList(&polys, mSoftSnapBounds, sphere);
   }

   F32 best = 1e10f;
   Point3F bestPoint(0.0f, 0.0f, 0.0f);
   PlaneF bestPlane;
   bool haveBest = false;
   mSoftSnapDebugTriangles.clear();
   for (const ConcretePolyList::Polygon& poly : polys.mPolygons)
   {
      if (poly.vertexCount < 3)
         continue;
      const Point3F& a = polys.mPoints[polys.mIndices[poly.vertexStart]];
      const Point3F& b = polys.mPoints[polys.mIndices[poly.vertexStart + 1]];
      const Point3F& c = polys.mPoints[polys.mIndices[poly.vertexStart + 2]];
      MathUtils::TriangleDistanceResult result;
      // The helper returns a squared distance; the root brings it into world units for the
      // tolerance test below.
      const F32 distance = std::sqrt(MathUtils::mTriangleDistance(a, b, c, centre, &result));
      // Surfaces facing away from the centre count only when close. With the defaults 0.5 and 2
      // the limit is 1 unit, so a selection slightly inside a wall can still snap to it.
      if (poly.plane.distToPlane(centre) < 0.0f && distance > mSoftSnapBackfaceTolerance * mSoftSnapSize)
         continue;
      if (mSoftSnapDebugRender)
      {
         mSoftSnapDebugTriangles.push_back(a);
         mSoftSnapDebugTriangles.push_back(b);
         mSoftSnapDebugTriangles.push_back(c);
      }
      if (distance < best)
      {
         best = distance;
         // The weights mix the corners into the nearest point on the triangle: 0.5, 0.5 and 0 give
         // the middle of the edge from a to b.
         bestPoint = a * result.weightA + b * result.weightB + c * result.weightC;
         bestPlane = poly.plane;
         haveBest = true;
         if (mSoftSnapRenderTriangle)
         {
            mSoftSnapTriangle[0] = a;
            mSoftSnapTriangle[1] = b;
            mSoftSnapTriangle[2] = c;
         }
         if (mSoftSnapDebugRender)
         {
            mSoftSnapDebugTriangle[0] = a;
            mSoftSnapDebugTriangle[1] = b;
            mSoftSnapDebugTriangle[2] = c;
            mSoftSnapDebugSnapPoint = bestPoint;
         }
      }
   }
   // With no usable surface the selection stays put, and mSoftSnapActivated without
   // mSoftSnapIsStuck tells that snapping was on but found nothing.
   if (!haveBest)
      return;
   selection.offset(bestPoint - centre);
   if (mSoftSnapAlignment != AlignNone)
      alignToNormal(selection, Point3F(bestPlane.x, bestPlane.y, bestPlane.z), mSoftSnapAlignment);
   mSoftSnapIsStuck = true;
}
