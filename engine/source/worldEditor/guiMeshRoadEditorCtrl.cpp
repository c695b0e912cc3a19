// The mesh-road editor: picking by top surface and node squares, native road creation, gizmo node edits
// with end-node duplication, snapshot undo, drawing.
#include "worldEditor/guiMeshRoadEditorCtrl.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gui/editor/inspector/guiInspector.h"
#include "materials/materialDefinition.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "worldEditor/roadEditorConsole.h"
#include "worldEditor/roadEditorDrawing.h"
#include "worldEditor/undoActions.h"

// Turns mouse events into changes of a mesh road's node list and draws the result. The editing
// methods work on one selection, mSelRoad with the node index mSelNode: picking finds a candidate,
// setSelectedRoad and setSelectedNode store it and tell script, and moves, drags and deletions
// then act on it. The index has a meaning only within its road, so the road is selected first.
// Node undo is a snapshot of the whole node list, so submitUndo has to run before the change it
// covers; creating and deleting a whole road use actions of their own.
IMPLEMENT_CONOBJECT(GuiMeshRoadEditorCtrl);

namespace
{
   constexpr F32 GroundRayLength = 1000.0f;
   constexpr F32 CreateRayLength = 2000.0f;
   using RoadEditor::findUndoManager;

   const char* materialIfAny(const char* name)
   {
      // Null for a name that is not a Material lets createRoad skip the field, so the road keeps
      // its own value instead of naming something that isn't there.
      return dynamic_cast<Material*>(Sim::findObject(name)) ? name : nullptr;
   }
}

// --- snapshot undo ------------------------------------------------------------------------------------------

void GuiMeshRoadEditorUndoAction::swap()
{
   // The road is looked up by id at each swap, so a road that no longer exists makes the action do
   // nothing.
   auto* road = dynamic_cast<MeshRoad*>(Sim::findObject(SimObjectId(mObjId)));
   if (!road)
      return;
   // The current nodes are copied before the list is cleared, because they become the snapshot for
   // the opposite step. With 4 nodes in the road and 3 in the action, undo leaves 3 in the road
   // and 4 in the action, and redo swaps them back.
   std::vector<MeshRoadNode> nodes(road->getNodes().begin(), road->getNodes().end());
   road->mNodes.clear();
   for (const MeshRoadNode& node : mNodes)
      road->addNodeRaw(node.position, node.width, node.depth, node.normal);
   // One regenerate after the loop rebuilds the road from the finished list, rather than once for
   // each raw node.
   road->regenerate();

   if (GuiMeshRoadEditorCtrl* editor = mEditor)
   {
      editor->mSelRoad = road;
      // The restored list may be shorter than the old one, so a kept index could point past its
      // end.
      editor->mSelNode = -1;
   }
   mNodes = std::move(nodes);
}

// --- the control --------------------------------------------------------------------------------------------

GuiMeshRoadEditorCtrl::GuiMeshRoadEditorCtrl()
   : Parent({"MeshRoadEditorSelectMode", "MeshRoadEditorAddRoadMode", "MeshRoadEditorAddNodeMode",
             "MeshRoadEditorInsertPointMode", "MeshRoadEditorRemovePointMode", "MeshRoadEditorMoveMode",
             "MeshRoadEditorScaleMode", "MeshRoadEditorRotateMode"})
{
}

void GuiMeshRoadEditorCtrl::initPersistFields()
{
   // These strings are the names by which script and GUI files set the fields, so renaming one
   // breaks the files that use it.
   addField("DefaultWidth", TypeF32, Offset(mDefaultWidth, GuiMeshRoadEditorCtrl));
   addField("DefaultDepth", TypeF32, Offset(mDefaultDepth, GuiMeshRoadEditorCtrl));
   addField("DefaultNormal", TypePoint3F, Offset(mDefaultNormal, GuiMeshRoadEditorCtrl));
   addField("HoverSplineColor", TypeColorI, Offset(mHoverSplineColor, GuiMeshRoadEditorCtrl));
   addField("SelectedSplineColor", TypeColorI, Offset(mSelectedSplineColor, GuiMeshRoadEditorCtrl));
   addField("HoverNodeColor", TypeColorI, Offset(mHoverNodeColor, GuiMeshRoadEditorCtrl));
   addField("isDirty", TypeBool, Offset(mIsDirty, GuiMeshRoadEditorCtrl));
   Parent::initPersistFields();
}

bool GuiMeshRoadEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The set is fetched only once the parent has been added; until then mRoadSet is null, which is
   // why the loops over it test the pointer first.
   mRoadSet = MeshRoad::getServerSet();
   return true;
}

// --- selection and modes -----------------------------------------------------------------------------------

void GuiMeshRoadEditorCtrl::roadSelectedCallback()
{
   // With nothing selected the callback gets no road argument at all, so script has to cope with
   // both forms.
   if (MeshRoad* road = mSelRoad)
      Con::executef3(this, "onRoadSelected", Con::getIntArg(S32(road->getId())));
   else
      Con::executef2(this, "onRoadSelected");
}

void GuiMeshRoadEditorCtrl::setSelectedRoad(MeshRoad* road)
{
   if (road != mSelRoad)
      mSelRoad = road;
   // Script is told even when the road is unchanged. deleteSelectedRoad relies on this: after a
   // plain delete the object pointer has already become null, and the callback must still run.
   roadSelectedCallback();
}

void GuiMeshRoadEditorCtrl::placeGizmo(S32 node)
{
   MeshRoad* road = mSelRoad;
   Gizmo* gizmo = getGizmo();
   if (!road || !gizmo || node < 0 || U32(node) >= road->getNodeCount())
      return;
   const MeshRoadNode& record = road->getNode(U32(node));
   // The node's size travels in the gizmo's scale: x is the width, z the depth, and y is a fixed
   // 1. A node 10 wide and 5 deep gives (10, 1, 5), and on3DMouseDragged reads x and z back in the
   // same way, so the two places must change together.
   gizmo->set(road->getNodeTransform(U32(node)), record.position, Point3F(record.width, 1.0f, record.depth));
}

void GuiMeshRoadEditorCtrl::setSelectedNode(S32 node)
{
   if (node == mSelNode)
      return;
   mSelNode = node;
   // The gizmo is placed before script is called, so a handler of onNodeSelected already finds it
   // on the new node. For -1 it is left where it is, but script is still told.
   if (node != -1)
      placeGizmo(node);
   Con::executef3(this, "onNodeSelected", Con::getIntArg(node));
}

void GuiMeshRoadEditorCtrl::submitUndo(const char* name)
{
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("GuiMeshRoadEditorCtrl::submitUndo() - EUndoManager not found!");
      return;
   }
   MeshRoad* road = mSelRoad;
   if (!road)
      return;
   // The snapshot holds every node with its position, width, depth and normal, so one action
   // covers any mix of edits made after this call, including added or removed nodes.
   auto* action = new GuiMeshRoadEditorUndoAction(name);
   action->mEditor = this;
   action->mObjId = S32(road->getId());
   action->mNodes.assign(road->getNodes().begin(), road->getNodes().end());
   action->addToManager(manager);
}

void GuiMeshRoadEditorCtrl::deleteSelectedRoad(bool undoable)
{
   MeshRoad* road = mSelRoad;
   if (!road)
      return;
   if (undoable)
   {
      UndoManager* manager = findUndoManager();
      // Without an undo manager the undoable delete is refused and the road and selection stay,
      // since the deletion could not be taken back.
      if (!manager)
      {
         Con::errorf("GuiMeshRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!");
         return;
      }
      auto* action = new MEDeleteUndoAction("Deleted Road");
      action->deleteObject(road);
      action->addToManager(manager);
      setSelectedRoad(nullptr);
      if (mSelNode != -1)
         Con::executef3(this, "onNodeSelected", Con::getIntArg(-1));
   }
   else
   {
      // The object is deleted for good here, with no action to bring it back. deleteSelectedNode
      // takes this way in add-node mode.
      road->deleteObject();
      setSelectedRoad(nullptr);
   }
   mSelNode = -1;
   mIsDirty = true;
}

void GuiMeshRoadEditorCtrl::deleteSelectedNode()
{
   MeshRoad* road = mSelRoad;
   if (!road || mSelNode == -1)
      return;
   // A road isn't left with fewer than two nodes: deleting a node of a two-node road deletes the
   // whole road.
   if (road->getNodeCount() <= 2)
   {
      deleteSelectedRoad(mMode != mModes.addNode);
      return;
   }
   if (mMode != mModes.addNode)
      submitUndo("Delete Node");
   road->deleteNode(U32(mSelNode));
   mIsDirty = true;
   // Only an index that fell off the end is moved. Deleting node 3 of 4 leaves 3 nodes, so node 2
   // becomes selected; deleting node 1 keeps index 1, which now names the node that followed it.
   if (mSelNode >= S32(road->getNodeCount()))
      setSelectedNode(S32(road->getNodeCount()) - 1);
}

bool GuiMeshRoadEditorCtrl::getSelectedNodeRecord(MeshRoadNode& out) const
{
   MeshRoad* road = mSelRoad;
   if (!road || mSelNode == -1 || U32(mSelNode) >= road->getNodeCount())
      return false;
   out = road->getNode(U32(mSelNode));
   return true;
}

// The body stands in this source file, so code in another one that calls it with a new kind of
// change would not find the template to instantiate.
template <class Change> void GuiMeshRoadEditorCtrl::changeSelectedNode(Change change)
{
   MeshRoad* road = mSelRoad;
   if (!road || mSelNode == -1)
      return;
   change(*road, U32(mSelNode));
   mIsDirty = true;
}

// --- picking ------------------------------------------------------------------------------------------------

bool GuiMeshRoadEditorCtrl::groundPoint(const MouseEvent3D& event, Point3F& point, SceneObject** hit) const
{
   RayInfo info;
   const Point3F end = event.pos + event.vec * GroundRayLength;
   if (!gServerContainer.castRay(event.pos, end, StaticObjectType, &info))
      return false;
   // The hit's t is a fraction of the whole ray, not a distance: 0.25 means a quarter of the way
   // from the eye to the end point.
   point = event.pos + (end - event.pos) * info.t;
   if (hit)
      *hit = info.object;
   return true;
}

S32 GuiMeshRoadEditorCtrl::nodeUnderCursor(MeshRoad* road, const Point2I& mouse)
{
   for (U32 i = 0; i < road->getNodeCount(); ++i)
   {
      Point3F screen;
      project(road->getNodePosition(i), &screen);
      // A negative depth means that the projected point doesn't lie in front of the view, so its x
      // and y must not be matched against the mouse.
      if (screen.z < 0.0f)
         continue;
      const S32 sx = S32(screen.x), sy = S32(screen.y);
      // The square includes its left and top edges and excludes the right and bottom ones. With a
      // half width of 4 and a node at x 100, mouse x from 96 to 103 counts.
      if (mouse.x >= sx - mNodeHalfWidth && mouse.x < sx + mNodeHalfWidth && mouse.y >= sy - mNodeHalfHeight &&
          mouse.y < sy + mNodeHalfHeight)
         return S32(i);
   }
   return -1;
}

MeshRoad* GuiMeshRoadEditorCtrl::firstRoadWithNodeAt(const Point2I& mouse, S32& node)
{
   for (U32 i = 0; mRoadSet && i < mRoadSet->size(); ++i)
   {
      auto* road = dynamic_cast<MeshRoad*>((*mRoadSet)[i]);
      if (!road)
         continue;
      node = nodeUnderCursor(road, mouse);
      if (node != -1)
         return road;
   }
   // Callers read the node even when no road is returned, so it is left at -1.
   node = -1;
   return nullptr;
}

bool GuiMeshRoadEditorCtrl::pickAt(const MouseEvent3D& event, MousePick& pick)
{
   // The ground has to be hit before any road is considered; over empty sky the pick fails as a
   // whole.
   if (!groundPoint(event, pick.ground))
      return false;
   MeshRoad* selected = mSelRoad;
   U32 segment = 0;
   // The selected road is tried first so that, where roads overlap, the one being edited wins.
   // Otherwise the first road hit in set order is taken, not the nearest one.
   if (selected && selected->collideRay(event.pos, event.vec, &segment, &pick.surface))
      pick.road = selected;
   else
      for (U32 i = 0; mRoadSet && i < mRoadSet->size(); ++i)
      {
         auto* road = dynamic_cast<MeshRoad*>((*mRoadSet)[i]);
         if (road && road->collideRay(event.pos, event.vec, &segment, &pick.surface))
         {
            pick.road = road;
            break;
         }
      }
   if (pick.road)
      pick.segment = S32(segment);

   // On the selected road only its own nodes are searched, so another road's square drawn over it
   // can't take the pick. The node may still be -1, meaning the surface between nodes.
   if (selected && pick.road == selected)
   {
      pick.node = nodeUnderCursor(selected, event.mousePoint);
      return true;
   }
   S32 node = -1;
   // Off the selected road a node square outranks the surface, so a node can be picked where the
   // ray meets a different road or none.
   if (MeshRoad* withNode = firstRoadWithNodeAt(event.mousePoint, node))
   {
      pick.road = withNode;
      pick.node = node;
   }
   return true;
}

// --- the mouse ----------------------------------------------------------------------------------------------

void GuiMeshRoadEditorCtrl::createRoad(const Point3F& at)
{
   auto* road = new MeshRoad();
   // The materials are set before registerObject, so registration already sees them.
   if (const char* top = materialIfAny("DefaultRoadMaterialTop"))
      road->setDataField(StringTable::insert("topMaterial"), nullptr, top);
   if (const char* other = materialIfAny("DefaultRoadMaterialOther"))
   {
      road->setDataField(StringTable::insert("bottomMaterial"), nullptr, other);
      road->setDataField(StringTable::insert("sideMaterial"), nullptr, other);
   }
   // A road that failed to register belongs to no one else yet, so it is deleted here directly.
   if (!road->registerObject())
   {
      delete road;
      return;
   }
   if (auto* group = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup")))
      group->addObject(road);
   else
      Con::errorf("GuiMeshRoadEditorCtrl - could not find MissionGroup to add new MeshRoad");

   // A node's position is the middle of the road's depth, so it is raised by half of it to rest
   // the underside on the ground: with the default depth of 5 the node sits 2.5 above the hit
   // point.
   const Point3F raised = at + Point3F(0.0f, 0.0f, mDefaultDepth * 0.5f);
   road->insertNode(raised, mDefaultWidth, mDefaultDepth, mDefaultNormal, 0);
   // Two nodes start at the same place. Node 1 is then selected and, in add-node mode,
   // on3DMouseMove carries it along with the cursor while node 0 stays put.
   road->insertNode(raised, mDefaultWidth, mDefaultDepth, mDefaultNormal, 1);
   setSelectedRoad(road);
   setSelectedNode(1);
   mAddNodeIdx = -1;
   setMode(mModes.addNode, false);
   mHoverNode = -1;
   mIsDirty = true;

   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("GuiMeshRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!");
      return;
   }
   // The action is made last, when the road is registered and has its nodes. Without a manager the
   // road stays, but its creation can't be undone.
   auto* action = new MECreateUndoAction("Create MeshRoad");
   action->addObject(road);
   action->addToManager(manager);
}

// --- the press's node operations ----------------------------------------------------------------------------

void GuiMeshRoadEditorCtrl::beginPress(const MouseEvent3D& event)
{
   mDuplicatedNode = false;
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseDown(event);
}

SceneObject* GuiMeshRoadEditorCtrl::selectedRoadObject() const
{
   return mSelRoad.getObject();
}

void GuiMeshRoadEditorCtrl::selectRoadObject(SceneObject* road)
{
   // The base class deals in SceneObject, and the cast down isn't checked, so only mesh roads or
   // null may be passed in.
   setSelectedRoad(static_cast<MeshRoad*>(road));
}

U32 GuiMeshRoadEditorCtrl::nodeCountOf(SceneObject* road) const
{
   return static_cast<MeshRoad*>(road)->getNodeCount();
}

S32 GuiMeshRoadEditorCtrl::addEndNode(SceneObject* object, const Point3F& at, bool atStart)
{
   auto* road = static_cast<MeshRoad*>(object);
   // Both ways return the new node's index. Inserting at the start gives the new node index 0 and
   // moves the others up by one.
   return atStart ? road->insertNode(at, mDefaultWidth, mDefaultDepth, mDefaultNormal, 0)
                  : road->addNode(at, mDefaultWidth, mDefaultDepth, mDefaultNormal);
}

S32 GuiMeshRoadEditorCtrl::insertSegmentNode(const MousePick& pick)
{
   MeshRoad* road = mSelRoad;
   const U32 i = U32(pick.segment);
   const RoadEditor::SegmentMean mean = RoadEditor::segmentMean(*road, i);
   // Segment i runs from node i to node i + 1, so the new node takes index i + 1: on segment 2 it
   // becomes node 3 and the old node 3 becomes node 4.
   return road->insertNode(pick.surface, mean.width, mean.depth, mean.normal, S32(i) + 1);
}

void GuiMeshRoadEditorCtrl::createRoadAt(const MouseEvent3D& event, const MousePick& pick)
{
   VARNOK_UNUSED(pick);
   RayInfo info;
   const Point3F end = event.pos + event.vec * CreateRayLength;
   // A miss doesn't stop the creation; the road then starts at the far end of the ray, in mid-air
   // if need be.
   createRoad(gServerContainer.castRay(event.pos, end, StaticObjectType, &info) ? event.pos + (end - event.pos) * info.t
                                                                                : end);
}

void GuiMeshRoadEditorCtrl::on3DMouseMove(const MouseEvent3D& event)
{
   if (MeshRoad* selected = mSelRoad; mMode == mModes.addNode && selected)
   {
      // The road under construction must not catch the ray that places its own moving node.
      selected->disableCollision();
      Point3F ground;
      const bool hit = groundPoint(event, ground);
      selected->enableCollision();
      // When the ray misses the ground, the node keeps its last position. The lift by half the
      // depth matches createRoad, but uses the node's own depth.
      if (hit && mSelNode != -1)
      {
         const F32 depth = selected->getNodeDepth(U32(mSelNode));
         selected->setNodePosition(U32(mSelNode), ground + Point3F(0.0f, 0.0f, depth * 0.5f));
         mIsDirty = true;
      }
      return;
   }
   if (Gizmo* gizmo = getGizmo(); gizmo && mSelRoad && mSelNode != -1)
      gizmo->on3DMouseMove(event);

   if (mMode == mModes.select)
   {
      // The hover is cleared first, so moving off a road ends it. In other modes the last hovered
      // road is kept.
      mHoverRoad = nullptr;
      Point3F ground;
      SceneObject* hit = nullptr;
      if (groundPoint(event, ground, &hit))
         mHoverRoad = dynamic_cast<MeshRoad*>(hit);
   }
   if (mHoverRoad)
   {
      S32 node = -1;
      // A node square wins over the surface hit, so the hover can pass to another road whose node
      // lies under the cursor. With no such node the road stays and the hover node becomes -1.
      if (MeshRoad* withNode = firstRoadWithNodeAt(event.mousePoint, node))
         mHoverRoad = withNode;
      mHoverNode = node;
   }
}

void GuiMeshRoadEditorCtrl::duplicateEndNode()
{
   MeshRoad* road = mSelRoad;
   const S32 last = S32(road->getNodeCount()) - 1;
   // Only the first and last nodes can be extended. On an empty road last is -1, so the count is
   // tested as well.
   if (road->getNodeCount() == 0 || (mSelNode != 0 && mSelNode != last))
      return;
   const MeshRoadNode copy = road->getNode(U32(mSelNode));
   const S32 added = road->insertNode(copy.position, copy.width, copy.depth, copy.normal, mSelNode == 0 ? 0 : -1);
   if (added < 0)
      return;
   mIsDirty = true;
   // Node 0 stays the selected index after an insert before it; select through -1 so the gizmo moves.
   if (added == mSelNode)
      mSelNode = -1;
   setSelectedNode(added);
   mDuplicatedNode = true;
}

void GuiMeshRoadEditorCtrl::on3DMouseDragged(const MouseEvent3D& event)
{
   MeshRoad* road = mSelRoad;
   if (!road || mSelNode == -1 || mMode == mModes.addNode)
      return;
   // The snapshot is taken once, at the first drag event, so a whole drag is a single undo step.
   // It comes before duplicateEndNode, so undoing the drag also removes the copied node.
   if (!mSavedDrag)
   {
      submitUndo("Modify Node");
      mSavedDrag = true;
   }
   // Drag events keep coming while Shift is held; the flag allows one copy per press instead of
   // one per event.
   if ((event.modifier & InputModifier::Shift) && !mDuplicatedNode)
      duplicateEndNode();
   if (Gizmo* gizmo = getGizmo())
   {
      gizmo->on3DMouseDragged(event);
      if (gizmo->mDirty)
      {
         const MatrixF& transform = gizmo->getTransform();
         Point3F normal;
         // Column 2 is the gizmo's z axis, which becomes the node's normal, so rotating the gizmo
         // tilts the road.
         transform.getColumn(2, &normal);
         road->setNode(transform.getPosition(), gizmo->getScale().x, gizmo->getScale().z, normal, U32(mSelNode));
         mIsDirty = true;
         gizmo->mDirty = false;
      }
   }
   Con::executef3(this, "onNodeModified", Con::getIntArg(mSelNode));
}

void GuiMeshRoadEditorCtrl::on3DMouseUp(const MouseEvent3D& event)
{
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseUp(event);
   // Clearing the flag lets the next drag record an undo step of its own.
   mSavedDrag = false;
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiMeshRoadEditorCtrl::renderScene(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->setStateBlock(mZDisableSB);
   MatrixF camera;
   Point3F velocity;
   if (!GameFramework::getControlCamera(camera, velocity))
      return;

   MeshRoad* hover = mHoverRoad;
   MeshRoad* selected = mSelRoad;
   auto spline = [](MeshRoad* road, const ColorI& colour) {
      RoadEditor::renderSpline(road->mSlices, &MeshRoadSlice::leftTop, &MeshRoadSlice::centerTop,
                               &MeshRoadSlice::rightTop, colour, MeshRoad::smShowSpline, MeshRoad::smWireframe);
   };
   if (hover && hover != selected)
      spline(hover, mHoverSplineColor);
   if (selected)
      spline(selected, mSelectedSplineColor);

   Gizmo* gizmo = getGizmo();
   GizmoProfile* profile = getGizmoProfile();
   const bool nodeSelected = selected && mSelNode != -1 && gizmo && profile;
   if (nodeSelected)
   {
      // A mode of -1 leaves the profile untouched and draws no gizmo. Otherwise it is placed again
      // on each draw, so it follows a node changed by script or by another edit.
      if (const S32 mode = gizmoMode(); mode != -1)
      {
         profile->mode = mode;
         placeGizmo(mSelNode);
         gizmo->renderGizmo(getLastCameraQuery().cameraMatrix);
      }
   }

   device->setClipRect(updateRect);
   if (nodeSelected && profile->mode != NoneMode)
      gizmo->renderText(getSavedViewport(), getSavedWorldMatrix(), getSavedProjectionMatrix());

   // The node squares belong to the spline display and disappear with it; the gizmo above is drawn
   // either way.
   if (!MeshRoad::smShowSpline)
      return;
   auto squares = [this](MeshRoad* road, const ColorI& colour, bool isSelected) {
      // The hover index applies to the hovered road alone; any other road gets -1, so its node of
      // the same number isn't highlighted.
      RoadEditor::NodeSquares how{colour, isSelected, mSelNode, road == mHoverRoad ? mHoverNode : -1,
                                  mNodeHalfWidth, mNodeHalfHeight};
      RoadEditor::renderNodeSquares(
         *this, road->getNodeCount(), [road](U32 i) { return road->getNodePosition(i); }, how);
   };
   if (hover && hover != selected)
      squares(hover, mHoverSplineColor, false);
   if (selected)
      squares(selected, mSelectedSplineColor, true);
}

// --- console methods ----------------------------------------------------------------------------------------

ROAD_EDITOR_MODE_METHODS(GuiMeshRoadEditorCtrl)

ROAD_EDITOR_NODE_METHODS(GuiMeshRoadEditorCtrl, MeshRoad, MeshRoadNode, position)

ROAD_EDITOR_SELECTION_METHODS(GuiMeshRoadEditorCtrl, MeshRoad, setSelectedRoad, getSelectedRoad)

ConsoleMethod(GuiMeshRoadEditorCtrl, regenerate, void, 2, 2, "")
{
   if (MeshRoad* road = object->getSelectedRoad())
      road->regenerate();
}

ConsoleMethod(GuiMeshRoadEditorCtrl, matchTerrainToRoad, void, 2, 2, "")
{
   VARNOK_UNUSED(object);
}
