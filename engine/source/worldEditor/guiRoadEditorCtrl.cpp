// The decal-road editor: picking on the terrain, road creation, node edits with snapshot undo, drawing.
#include "worldEditor/guiRoadEditorCtrl.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "materials/materialDefinition.h"
#include "platform/event.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "gui/editor/inspector/guiInspector.h"
#include "worldEditor/roadEditorConsole.h"
#include "worldEditor/roadEditorDrawing.h"
#include "worldEditor/undoActions.h"

// Lets a user pick, draw and reshape decal roads on the terrain, with undo built on whole-road
// snapshots. Mouse events become a ray, the ray becomes a ground point, and pickAt turns that
// point into a road, node or segment for the base class to act on through the overrides here. The
// selected road, the selected node index and the current mode are shared by the mouse handlers,
// the node accessors and the drawing. submitUndo copies the road as it stands, so it has to run
// before the change it covers. Script learns of selections and edits through callbacks.
IMPLEMENT_CONOBJECT(GuiRoadEditorCtrl);

namespace
{
   // Length of the picking ray in world units. Terrain farther away than this is not hit, so
   // nothing can be picked or placed there.
   constexpr F32 GroundRayLength = 1000.0f;
   using RoadEditor::findUndoManager;
}

// --- snapshot undo ------------------------------------------------------------------------------------------

void GuiRoadEditorUndoAction::swap()
{
   // The road is looked up by id on each swap, because it may have been deleted since the
   // snapshot. In that case nothing changes and the snapshot stays as it was.
   auto* road = dynamic_cast<DecalRoad*>(Sim::findObject(SimObjectId(mObjId)));
   if (!road)
      return;
   // The current state is copied before anything is overwritten. It becomes this action's snapshot
   // at the end, which is how one function serves both undo and redo.
   std::vector<DecalRoadNode> nodes(road->mNodes.begin(), road->mNodes.end());
   const String material = road->mMaterialName;
   const F32 breakAngle = road->mBreakAngle;
   const F32 textureLength = road->mTextureLength;
   const U32 segments = road->mSegmentsPerBatch;

   road->mMaterialName = mMaterialName;
   road->mBreakAngle = mBreakAngle;
   road->mTextureLength = mTextureLength;
   road->mSegmentsPerBatch = mSegmentsPerBatch;
   road->inspectPostApply();
   // The node list is replaced as a whole, and regenerate runs once after the last node is in
   // place.
   road->mNodes.clear();
   for (const DecalRoadNode& node : mNodes)
      road->addNodeRaw(node.position, node.width);
   road->regenerate();

   // The editor may be gone by now. The fields are set directly, so no selection callback runs,
   // and the node is dropped because its index may not exist in the swapped list.
   if (GuiRoadEditorCtrl* editor = mEditor)
   {
      editor->mSelRoad = road;
      editor->mSelNode = -1;
   }
   mNodes = std::move(nodes);
   mMaterialName = material;
   mBreakAngle = breakAngle;
   mTextureLength = textureLength;
   mSegmentsPerBatch = segments;
}

// --- the control --------------------------------------------------------------------------------------------

GuiRoadEditorCtrl::GuiRoadEditorCtrl() : Parent({"RoadEditorSelectMode", "RoadEditorAddRoadMode", "RoadEditorAddNodeMode", "RoadEditorInsertPointMode",
                                                  "RoadEditorRemovePointMode", "RoadEditorMoveMode", "RoadEditorScaleMode", ""}) {}

void GuiRoadEditorCtrl::initPersistFields()
{
   addField("DefaultWidth", TypeF32, Offset(mDefaultWidth, GuiRoadEditorCtrl));
   addField("HoverSplineColor", TypeColorI, Offset(mHoverSplineColor, GuiRoadEditorCtrl));
   addField("SelectedSplineColor", TypeColorI, Offset(mSelectedSplineColor, GuiRoadEditorCtrl));
   addField("HoverNodeColor", TypeColorI, Offset(mHoverNodeColor, GuiRoadEditorCtrl));
   // The edits in this file set this flag to true and do not clear it.
   addField("isDirty", TypeBool, Offset(mIsDirty, GuiRoadEditorCtrl));
   Parent::initPersistFields();
}

bool GuiRoadEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Picking and hovering walk this set. If the parent's onAdd fails it stays null, which pickAt
   // and on3DMouseMove check for.
   mRoadSet = DecalRoad::getServerSet();
   return true;
}

void GuiRoadEditorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   PROFILE_SCOPE(GuiRoadEditorCtrl_OnRender);
   Parent::onRender(offset, updateRect);
}

// --- selection and modes -----------------------------------------------------------------------------------

void GuiRoadEditorCtrl::roadSelectedCallback()
{
   // Without a road the callback gets no argument at all, so a script handler has to accept both
   // forms.
   if (DecalRoad* road = mSelRoad)
      Con::executef3(this, "onRoadSelected", Con::getIntArg(S32(road->getId())));
   else
      Con::executef2(this, "onRoadSelected");
}

// The callback runs even when the road is already the selected one. The node index is left alone,
// so a caller that switches roads has to set the node itself, as createRoad does.
void GuiRoadEditorCtrl::setSelectedRoad(DecalRoad* road)
{
   if (road != mSelRoad)
      mSelRoad = road;
   roadSelectedCallback();
}

// Passing -1 means no node. Any other index must exist on the selected road, since its width is
// read for the callback without a range check here.
void GuiRoadEditorCtrl::setSelectedNode(S32 node)
{
   mSelNode = node;
   DecalRoad* road = mSelRoad;
   if (node != -1 && road)
      Con::executef4(this, "onNodeSelected", Con::getIntArg(node),
                     Con::getFloatArg(road->getNodeWidth(U32(node))));
   else
      Con::executef3(this, "onNodeSelected", Con::getIntArg(-1));
}

// Call this before changing the road, because the action stores the state found now. Without an
// undo manager it logs an error and returns, and the caller's edit still goes ahead, only without
// an undo step.
void GuiRoadEditorCtrl::submitUndo(const char* name)
{
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("GuiRoadEditorCtrl::submitUndo() - EUndoManager not found!");
      return;
   }
   DecalRoad* road = mSelRoad;
   if (!road)
      return;
   auto* action = new GuiRoadEditorUndoAction(name);
   action->mEditor = this;
   // The id is kept instead of a pointer, so that swap can find out whether the road still exists.
   action->mObjId = S32(road->getId());
   action->mNodes.assign(road->mNodes.begin(), road->mNodes.end());
   action->mMaterialName = road->mMaterialName;
   action->mBreakAngle = road->mBreakAngle;
   action->mTextureLength = road->mTextureLength;
   action->mSegmentsPerBatch = road->mSegmentsPerBatch;
   action->addToManager(manager);
}

// An undoable delete needs the undo manager: if it is missing, an error is logged and the road
// stays. With undoable false, the road is deleted outright.
void GuiRoadEditorCtrl::deleteSelectedRoad(bool undoable)
{
   DecalRoad* road = mSelRoad;
   if (!road)
      return;
   // From here on a null manager means a direct delete, since the undoable case without a manager
   // has returned by line's end of the check below.
   UndoManager* manager = undoable ? findUndoManager() : nullptr;
   if (undoable && !manager)
   {
      Con::errorf("GuiRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!");
      return;
   }
   // The selection goes first, so the callback never names a road that is gone.
   setSelectedRoad(nullptr);
   if (manager)
   {
      auto* action = new MEDeleteUndoAction("Deleted Road");
      action->deleteObject(road);
      action->addToManager(manager);
   }
   else
      road->deleteObject();
   mIsDirty = true;
}

// A road keeps at least two nodes, so deleting a node from a two-node road deletes the whole road,
// as one undoable step.
void GuiRoadEditorCtrl::deleteSelectedNode()
{
   DecalRoad* road = mSelRoad;
   if (!road || mSelNode == -1)
      return;
   if (road->getNodeCount() <= 2)
   {
      deleteSelectedRoad(true);
      return;
   }
   // In add-node mode the selected node is the one on3DMouseMove keeps under the cursor, and
   // removing it makes no undo entry. In other modes the snapshot has to come before deleteNode.
   if (mMode != mModes.addNode)
      submitUndo("Delete Node");
   road->deleteNode(U32(mSelNode));
   mIsDirty = true;
   // Deleting the last node moves the selection to the new last one: with four nodes and node 3
   // selected, three remain and the selection becomes 2. Deleting node 1 keeps index 1, which now
   // names the node that followed it. No selection callback runs.
   if (mSelNode >= S32(road->getNodeCount()))
      mSelNode = S32(road->getNodeCount()) - 1;
}

// --- node values --------------------------------------------------------------------------------------------

F32 GuiRoadEditorCtrl::getNodeWidth() const
{
   // Returns 0 when no road or node is selected.
   DecalRoad* road = mSelRoad;
   return road && mSelNode != -1 ? road->getNodeWidth(U32(mSelNode)) : 0.0f;
}

// Does nothing without a selected node. No snapshot is taken here, so the change has no undo step
// of its own.
void GuiRoadEditorCtrl::setNodeWidth(F32 width)
{
   DecalRoad* road = mSelRoad;
   if (!road || mSelNode == -1)
      return;
   road->setNodeWidth(U32(mSelNode), width);
   mIsDirty = true;
}

Point3F GuiRoadEditorCtrl::getNodePosition() const
{
   // Without a selected node the result is the origin, which a caller cannot tell from a node that
   // really lies there.
   DecalRoad* road = mSelRoad;
   return road && mSelNode != -1 ? road->getNodePosition(U32(mSelNode)) : Point3F(0.0f, 0.0f, 0.0f);
}

void GuiRoadEditorCtrl::setNodePosition(const Point3F& position)
{
   DecalRoad* road = mSelRoad;
   if (!road || mSelNode == -1)
      return;
   road->setNodePosition(U32(mSelNode), position);
   mIsDirty = true;
}

// --- picking ------------------------------------------------------------------------------------------------

bool GuiRoadEditorCtrl::groundPoint(const MouseEvent3D& event, Point3F& point) const
{
   // Casts against terrain alone, so other objects in the way do not block the pick. On a miss,
   // point keeps its old value.
   RayInfo info;
   const Point3F end = event.pos + event.vec * GroundRayLength;
   if (!gServerContainer.castRay(event.pos, end, TerrainObjectType, &info))
      return false;
   // The hit comes back as a fraction of the ray. With a unit direction, a t of 0.25 is a point
   // 250 units from the start.
   point = event.pos + (end - event.pos) * info.t;
   return true;
}

bool GuiRoadEditorCtrl::nodeSquareHit(DecalRoad* road, U32 node, const Point2I& mouse)
{
   Point3F screen;
   if (!project(road->getNodePosition(node), &screen))
      return false;
   // The square includes its left and top edges but not its right and bottom ones. A half width of
   // 4 around x = 100 accepts 96 to 103.
   const S32 sx = S32(screen.x), sy = S32(screen.y);
   return mouse.x >= sx - mNodeHalfWidth && mouse.x < sx + mNodeHalfWidth && mouse.y >= sy - mNodeHalfHeight &&
          mouse.y < sy + mNodeHalfHeight;
}

bool GuiRoadEditorCtrl::pickAt(const MouseEvent3D& event, MousePick& pick)
{
   if (!groundPoint(event, pick.ground) || !mRoadSet)
      return false;

   // The node nearest the ground point in 3D over every road; a later road wins only when strictly nearer.
   DecalRoad* nodeRoad = nullptr;
   U32 nearest = 0;
   F32 best = 0.0f;
   for (U32 i = 0; i < mRoadSet->size(); ++i)
   {
      auto* road = dynamic_cast<DecalRoad*>((*mRoadSet)[i]);
      U32 node;
      if (!road || !road->getClosestNode(pick.ground, node))
         continue;
      const F32 distance = (road->getNodePosition(node) - pick.ground).len();
      if (!nodeRoad || distance < best)
      {
         nodeRoad = road;
         nearest = node;
         best = distance;
      }
   }
   // Only the node nearest to the ground point is tested against the mouse. Another node whose
   // square also covers the cursor is not considered.
   if (nodeRoad && nodeSquareHit(nodeRoad, nearest, event.mousePoint))
      pick.node = S32(nearest);

   DecalRoad* selected = mSelRoad;
   U32 segment = 0;
   // The selected road has priority. If road A is selected and the cursor is on a node of road B
   // while the ground point lies in A's segment 2, the pick is A, node -1, segment 2. Other roads
   // are searched only when the selected one does not contain the point, and the first match in
   // set order wins.
   if (pick.node != -1 && (!selected || nodeRoad == selected))
      pick.road = nodeRoad;
   else if (selected && selected->containsPoint(pick.ground, &segment))
   {
      pick.road = selected;
      pick.node = -1;
      pick.segment = S32(segment);
   }
   else
      for (U32 i = 0; i < mRoadSet->size(); ++i)
      {
         auto* road = dynamic_cast<DecalRoad*>((*mRoadSet)[i]);
         if (road && road->containsPoint(pick.ground, &segment))
         {
            pick.road = road;
            pick.segment = S32(segment);
            break;
         }
      }
   return true;
}

// --- the mouse ----------------------------------------------------------------------------------------------

void GuiRoadEditorCtrl::createRoad(const Point3F& at)
{
   auto* road = new DecalRoad;
   // The material is set only if it exists and really is a Material; otherwise the road keeps the
   // name it was constructed with.
   if (dynamic_cast<Material*>(Sim::findObject("DefaultDecalRoadMaterial")))
      road->mMaterialName = "DefaultDecalRoadMaterial";
   // A road that failed to register is not known to the simulation, so it is freed with a plain
   // delete instead of deleteObject.
   if (!road->registerObject())
   {
      delete road;
      return;
   }
   // Without a mission group the error is logged, but the road is still created and selected.
   if (auto* group = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup")))
      group->addObject(road);
   else
      Con::errorf("GuiDecalRoadEditorCtrl - could not find MissionGroup to add new DecalRoad");

   // Both nodes start at the clicked point. Node 0 stays there, while node 1 is selected and
   // follows the cursor in add-node mode until it is placed.
   road->insertNode(at, mDefaultWidth, 0);
   road->insertNode(at, mDefaultWidth, 1);
   setSelectedRoad(road);
   setSelectedNode(1);
   mAddNodeIdx = -1;
   setMode(mModes.addNode, false);
   mHoverNode = -1;
   mIsDirty = true;

   // The road is complete by now. Without a manager it remains, but it has no undo step and the
   // creation callback is not sent.
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("GuiRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!");
      return;
   }
   auto* action = new MECreateUndoAction("Create Road");
   action->addObject(road);
   action->addToManager(manager);
   // The callback is optional: it is called only if script defines it.
   if (isMethod("onRoadCreation"))
      Con::executef2(this, "onRoadCreation");
}

// --- the press's node operations ----------------------------------------------------------------------------

SceneObject* GuiRoadEditorCtrl::selectedRoadObject() const
{
   return mSelRoad.getObject();
}

// The cast is unchecked, so the object must be a DecalRoad, such as one handed out by pickAt or
// selectedRoadObject. Null is allowed and clears the selection.
void GuiRoadEditorCtrl::selectRoadObject(SceneObject* road)
{
   setSelectedRoad(static_cast<DecalRoad*>(road));
}

U32 GuiRoadEditorCtrl::nodeCountOf(SceneObject* road) const
{
   return static_cast<DecalRoad*>(road)->getNodeCount();
}

S32 GuiRoadEditorCtrl::addEndNode(SceneObject* road, const Point3F& at, bool atStart)
{
   // Index 0 puts the node before the first one, and -1 asks insertNode for the other end. The new
   // node gets the default width, not that of its neighbour.
   return static_cast<DecalRoad*>(road)->insertNode(at, mDefaultWidth, atStart ? 0 : -1);
}

// Needs a selected road and a valid segment in the pick. On segment 2, between nodes of width 4
// and 8, the new node gets width 6 and index 3.
S32 GuiRoadEditorCtrl::insertSegmentNode(const MousePick& pick)
{
   DecalRoad* road = mSelRoad;
   const U32 i = U32(pick.segment);
   // Past the last node the segment's own node is used twice, which makes the mean that node's
   // width.
   const U32 j = i + 1 < road->getNodeCount() ? i + 1 : i;
   const F32 width = (road->getNodeWidth(i) + road->getNodeWidth(j)) * 0.5f;
   return road->insertNode(pick.ground, width, S32(i) + 1);
}

void GuiRoadEditorCtrl::createRoadAt(const MouseEvent3D& event, const MousePick& pick)
{
   VARNOK_UNUSED(event);
   createRoad(pick.ground);
}

S32 GuiRoadEditorCtrl::nodeOfNewlyClickedRoad(const MousePick& pick) const
{
   VARNOK_UNUSED(pick);
   return -1;
}

void GuiRoadEditorCtrl::on3DMouseMove(const MouseEvent3D& event)
{
   Point3F ground;
   const bool hit = groundPoint(event, ground);
   // While a road is being drawn, its selected node follows the cursor. Off the terrain it stays
   // at its last position. Hovering is not updated in this mode.
   if (DecalRoad* selected = mSelRoad; mMode == mModes.addNode && selected)
   {
      if (hit && mSelNode != -1)
      {
         selected->setNodePosition(U32(mSelNode), ground);
         mIsDirty = true;
      }
      return;
   }

   // The hovered road changes only in select mode. In other modes it is kept, and just the node
   // under the cursor is looked up again.
   if (mMode == mModes.select)
   {
      mHoverRoad = nullptr;
      // With no ground hit the loop does not run, which leaves the highlight cleared.
      for (U32 i = 0; hit && mRoadSet && i < mRoadSet->size(); ++i)
      {
         auto* road = dynamic_cast<DecalRoad*>((*mRoadSet)[i]);
         if (road && road->containsPoint(ground, nullptr))
         {
            mHoverRoad = road;
            break;
         }
      }
   }
   mHoverNode = -1;
   DecalRoad* hover = mHoverRoad;
   if (!hover)
      return;
   // Of the squares under the mouse, the nearest node on the screen wins.
   F32 nearestDepth = 0.0f;
   for (U32 i = 0; i < hover->getNodeCount(); ++i)
   {
      Point3F screen;
      // nodeSquareHit answers yes or no, so the node is projected again to get its depth for the
      // comparison.
      if (!nodeSquareHit(hover, i, event.mousePoint) || !project(hover->getNodePosition(i), &screen))
         continue;
      if (mHoverNode == -1 || screen.z < nearestDepth)
      {
         mHoverNode = S32(i);
         nearestDepth = screen.z;
      }
   }
}

void GuiRoadEditorCtrl::on3DMouseDragged(const MouseEvent3D& event)
{
   DecalRoad* road = mSelRoad;
   if (!road || mSelNode == -1 || mMode == mModes.addNode)
      return;
   // The snapshot is taken at the first drag event, before any value changes. The flag holds until
   // the button is released, so a whole drag is undone in one step.
   if (!mSavedDrag)
   {
      submitUndo("Modify Node");
      mSavedDrag = true;
   }

   if (mMode == mModes.move || mMode == mModes.scale)
   {
      Point3F ground;
      // Off the terrain the event is dropped: the node keeps its value and script is not called.
      if (!groundPoint(event, ground))
         return;
      if (mMode == mModes.move)
         road->setNodePosition(U32(mSelNode), ground);
      else
      {
         // A start width of -1 marks the first event of a scale drag. It records the reference
         // values, so the width does not jump at that moment.
         if (mStartWidth == -1.0f)
         {
            mStartWidth = road->getNodeWidth(U32(mSelNode));
            mStartX = event.mousePoint.x;
            mStartWorld = ground;
         }
         // Converts mouse travel in pixels to world units at the distance of the start point. With
         // a start width of 10, a distance of 100, a screen scale of 1000 and 20 pixels to the
         // right, the width becomes 10 + 100 * 20 / 1000 = 12.
         const F32 distance = (event.pos - mStartWorld).len();
         const F32 scale = getWorldToScreenScale().y;
         road->setNodeWidth(U32(mSelNode), mStartWidth + distance * F32(event.mousePoint.x - mStartX) / scale);
      }
      mIsDirty = true;
   }
   // Sent after the value is set, so a handler that asks for the width or position gets the new
   // one.
   Con::executef3(this, "onNodeModified", Con::getIntArg(mSelNode));
}

void GuiRoadEditorCtrl::on3DMouseUp(const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   // Both drag markers are reset, so the next drag takes its own snapshot and its own start width.
   mStartWidth = -1.0f;
   mSavedDrag = false;
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiRoadEditorCtrl::renderSpline(DecalRoad* road, const ColorI& colour)
{
   RoadEditor::renderSpline(road->mEdges, &DecalRoadEdge::leftPoint, &DecalRoadEdge::centerPoint,
                            &DecalRoadEdge::rightPoint, colour, DecalRoad::smShowSpline, DecalRoad::smWireframe);
}

void GuiRoadEditorCtrl::renderNodes(DecalRoad* road, const ColorI& colour, bool selected)
{
   // The squares are hidden together with the spline. Picking does not look at this flag.
   if (!DecalRoad::smShowSpline)
      return;
   // mHoverNode is an index into the hovered road, so any other road gets -1 and highlights
   // nothing.
   RoadEditor::NodeSquares how{colour, selected, mSelNode, road == mHoverRoad ? mHoverNode : -1, mNodeHalfWidth,
                               mNodeHalfHeight};
   RoadEditor::renderNodeSquares(
      *this, road->getNodeCount(), [road](U32 i) { return road->getNodePosition(i); }, how);
}

void GuiRoadEditorCtrl::renderScene(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   device->setStateBlock(mZDisableSB);
   MatrixF camera;
   Point3F velocity;
   // Without a control camera there is no view to draw from, so splines and squares are skipped.
   if (!GameFramework::getControlCamera(camera, velocity))
      return;

   DecalRoad* hover = mHoverRoad;
   DecalRoad* selected = mSelRoad;
   // A road that is both hovered and selected is drawn once, in the selected colour.
   if (hover && hover != selected)
      renderSpline(hover, mHoverSplineColor);
   if (selected)
      renderSpline(selected, mSelectedSplineColor);
   device->setClipRect(updateRect);
   // The squares follow both splines, so that no spline is drawn over them.
   if (hover && hover != selected)
      renderNodes(hover, mHoverSplineColor, false);
   if (selected)
      renderNodes(selected, mSelectedSplineColor, true);
}

// --- console methods ----------------------------------------------------------------------------------------

ROAD_EDITOR_MODE_METHODS(GuiRoadEditorCtrl)

ConsoleMethod(GuiRoadEditorCtrl, getNodeWidth, F32, 2, 2, "")
{
   return object->getNodeWidth();
}

ConsoleMethod(GuiRoadEditorCtrl, setNodeWidth, void, 3, 3, "")
{
   object->setNodeWidth(F32(dAtof(argv[2])));
}

ConsoleMethod(GuiRoadEditorCtrl, getNodePosition, const char*, 2, 2, "")
{
   return RoadEditor::formatPoint(object->getNodePosition());
}

ConsoleMethod(GuiRoadEditorCtrl, setNodePosition, void, 3, 3, "")
{
   Point3F p;
   // Text that does not parse as a point leaves the node where it is.
   if (RoadEditor::parsePoint(argv[2], p))
      object->setNodePosition(p);
}

ROAD_EDITOR_SELECTION_METHODS(GuiRoadEditorCtrl, DecalRoad, setSelectedRoad, getSelectedRoad)

ConsoleMethod(GuiRoadEditorCtrl, getSelectedNode, S32, 2, 2, "")
{
   return object->getSelectedNode();
}

ConsoleMethod(GuiRoadEditorCtrl, deleteRoad, void, 2, 2, "")
{
   // Deleting from script goes through the undo manager, so without one the road is kept.
   object->deleteSelectedRoad(true);
}
