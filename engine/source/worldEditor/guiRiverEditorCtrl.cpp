// The river editor: picking by water surface and screen distance, script-made rivers, gizmo node edits
// with snapshot undo, drawing.
#include "worldEditor/guiRiverEditorCtrl.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gui/editor/inspector/guiInspector.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "worldEditor/roadEditorConsole.h"
#include "worldEditor/roadEditorDrawing.h"
#include "worldEditor/undoActions.h"

#include <cmath>

// Turns mouse input in the 3D view into edits of river nodes and draws the rivers being worked on.
// A press goes through the base class, which calls beginPress(), then pickAt(), then the node
// operations defined here; moves and drags are handled here directly. The selected river, the
// selected node and the mode are shared by the mouse handlers, the drawing and the undo actions.
// submitUndo() copies the nodes as they stand, so it has to run before a change. Drawing takes two
// routes: renderScene() draws splines, gizmo and node squares, while a pre-render handler queues
// the bed and banks for the render pass.
IMPLEMENT_CONOBJECT(GuiRiverEditorCtrl);

namespace
{
   // Multiplied by the event's direction, so the reach is 1000 units for a direction of unit
   // length; ground farther away counts as a miss.
   constexpr F32 GroundRayLength = 1000.0f;
   using RoadEditor::findUndoManager;

   /// River::insertNode refuses an index equal to the node count; inserting there is appending.
   S32 insertNodeAt(River* river, const Point3F& pos, F32 width, F32 depth, const Point3F& normal, S32 index)
   {
      // With two nodes, index 1 goes between them, while index 2 becomes -1 and appends. A river
      // without nodes turns index 0 into -1 as well.
      if (index >= S32(river->getNodeCount()))
         index = -1;
      return river->insertNode(pos, width, depth, normal, index);
   }

   Point3F nodePosition(const River* river, U32 index)
   {
      Point3F p(0.0f, 0.0f, 0.0f);
      river->getNodePosition(index, &p);
      return p;
   }
}

// --- snapshot undo ------------------------------------------------------------------------------------------

void GuiRiverEditorUndoAction::swap()
{
   // The action keeps an id instead of a pointer, so the river is looked up on each undo or redo.
   // If the id no longer leads to a river, nothing happens and the stored nodes stay as they are.
   auto* river = dynamic_cast<River*>(Sim::findObject(SimObjectId(mObjId)));
   if (!river)
      return;
   // The river's present state has to be copied before the list is cleared, because it becomes the
   // action's content at the end. If the river has 4 nodes and the action holds 3, undo leaves 3
   // in the river and 4 in the action, and redo exchanges them again.
   std::vector<RiverNode> nodes(river->getNodes().begin(), river->getNodes().end());
   const F32 segmentLength = river->mMetersPerSegment;

   river->mMetersPerSegment = mMetersPerSegment;
   river->mNodes.clear();
   for (const RiverNode& node : mNodes)
      river->_addNode(node.point, node.width, node.depth, node.normal);
   // One rebuild after the segment length and all the nodes are in place, not one for each node.
   river->regenerate();

   if (GuiRiverEditorCtrl* editor = mEditor)
   {
      // The restored river becomes the selected one even if another was selected meanwhile. The
      // node index is dropped because it may not exist in the restored list: index 3 would be past
      // the end of 3 nodes. Both fields are written directly, so the script selection callbacks do
      // not run.
      editor->mSelRiver = river;
      editor->mSelNode = -1;
   }
   mNodes = std::move(nodes);
   mMetersPerSegment = segmentLength;
}

// --- the control --------------------------------------------------------------------------------------------

GuiRiverEditorCtrl::GuiRiverEditorCtrl() : Parent({"RiverEditorSelectMode", "RiverEditorAddRiverMode", "RiverEditorAddNodeMode",
                                                    "RiverEditorInsertPointMode", "RiverEditorRemovePointMode", "RiverEditorMoveMode",
                                                    "RiverEditorScaleMode", "RiverEditorRotateMode"}) {}

void GuiRiverEditorCtrl::initPersistFields()
{
   addField("DefaultWidth", TypeF32, Offset(mDefaultWidth, GuiRiverEditorCtrl));
   addField("DefaultDepth", TypeF32, Offset(mDefaultDepth, GuiRiverEditorCtrl));
   addField("DefaultNormal", TypePoint3F, Offset(mDefaultNormal, GuiRiverEditorCtrl));
   addField("HoverSplineColor", TypeColorI, Offset(mHoverSplineColor, GuiRiverEditorCtrl));
   addField("SelectedSplineColor", TypeColorI, Offset(mSelectedSplineColor, GuiRiverEditorCtrl));
   addField("HoverNodeColor", TypeColorI, Offset(mHoverNodeColor, GuiRiverEditorCtrl));
   // Scripts read and write the flag through this field; the edits in this class set it to true.
   addField("isDirty", TypeBool, Offset(mIsDirty, GuiRiverEditorCtrl));
   Parent::initPersistFields();
}

bool GuiRiverEditorCtrl::onAdd()
{
   // The parent creates the state blocks that the drawing here uses; if it fails, the pre-render
   // handler is not registered.
   if (!Parent::onAdd())
      return false;
   // Kept as a plain pointer for the control's lifetime; the loops over it test it for null first.
   mRiverSet = River::getServerSet();
   SceneGraph::getPreRenderSignal().notify(this, &GuiRiverEditorCtrl::onPreRender, 0.5f);
   return true;
}

void GuiRiverEditorCtrl::onRemove()
{
   // The signal holds a pointer to this control, so the handler has to come off before the control
   // goes away.
   SceneGraph::getPreRenderSignal().remove(this, &GuiRiverEditorCtrl::onPreRender);
   Parent::onRemove();
}

void GuiRiverEditorCtrl::onPreRender(SceneGraph* graph, const SceneState* state)
{
   VARNOK_UNUSED(graph);
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!pass || !isAwake() || !River::smEditorOpen || !mSelRiver)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderPassManager::RIT_Water.getHashCaseInsensitive();
   inst->primaryKey = 100;
   // Nothing is drawn yet: renderOverlay() runs when the pass reaches the instance, which is why
   // it tests the river and the editor flag again.
   inst->renderDelegate = ObjectRenderDelegate(this, &GuiRiverEditorCtrl::renderOverlay);
   pass->addInst(inst);
}

void GuiRiverEditorCtrl::renderOverlay(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat)
{
   VARNOK_UNUSED(ri);
   VARNOK_UNUSED(state);
   VARNOK_UNUSED(overrideMat);
   River* river = mSelRiver;
   GFXDevice* device = GFXDevice::get();
   if (!river || !River::smEditorOpen || !device)
      return;
   const MatrixF world = device->getWorldMatrix();
   // Uses the block with depth testing, so nearer geometry hides the bed and banks, unlike the
   // splines and squares of renderScene().
   device->setStateBlock(mZEnableSB);
   const Vector<RiverSlice>& slices = river->mSlices;
   // Each quad spans two neighbouring slices, so a single slice gives nothing to draw.
   if (River::smShowWalls && slices.size() > 1)
   {
      // Splits the corners a, b, c, d into the triangles a-b-c and a-c-d, six vertices in one
      // colour.
      auto quad = [](const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& d, const ColorI& colour) {
         PrimBuild::color(colour);
         for (const Point3F* p : {&a, &b, &c, &a, &c, &d})
            PrimBuild::vertex3fv(*p);
      };
      const ColorI green(0, 255, 0, 255), red(255, 0, 0, 255);
      // Each pair of slices gives three quads of six vertices, 18 in all; 5 slices make 4 pairs
      // and 72 vertices. The count must match what the loop emits.
      PrimBuild::begin(GFXTriangleList, (slices.size() - 1) * 18);
      for (U32 i = 0; i + 1 < slices.size(); ++i)
      {
         const RiverSlice& a = slices[i];
         const RiverSlice& b = slices[i + 1];
         quad(a.pb0, a.pb2, b.pb2, b.pb0, green);
         quad(a.p0, a.pb0, b.pb0, b.p0, red);
         quad(a.p2, a.pb2, b.pb2, b.p2, red);
      }
      PrimBuild::end();
   }
   device->setWorldMatrix(world);
}

void GuiRiverEditorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   PROFILE_SCOPE(GuiRiverEditorCtrl_OnRender);
   Parent::onRender(offset, updateRect);
}

// --- selection and modes -----------------------------------------------------------------------------------

void GuiRiverEditorCtrl::riverSelectedCallback()
{
   // Scripts recognise a cleared selection by the missing argument: the callback gets the river's
   // id when there is one and nothing otherwise.
   if (River* river = mSelRiver)
      Con::executef3(this, "onRiverSelected", Con::getIntArg(S32(river->getId())));
   else
      Con::executef2(this, "onRiverSelected");
}

// Leaves the node index alone. An index only has meaning for the river it was chosen on, so
// callers that switch rivers set the node afterwards.
void GuiRiverEditorCtrl::setSelectedRiver(River* river)
{
   if (river != mSelRiver)
      mSelRiver = river;
   // Called even when the river was already selected, so scripts are told again.
   riverSelectedCallback();
}

// Loads the node into the gizmo, with the width in the x scale and the depth in the z scale; a
// node 10 wide and 5 deep gives (10, 1, 5). on3DMouseDragged() reads the same layout back, so the
// two must change together. An index of -1 or past the last node leaves the gizmo as it is.
void GuiRiverEditorCtrl::placeGizmo(S32 node)
{
   River* river = mSelRiver;
   Gizmo* gizmo = getGizmo();
   if (!river || !gizmo || node < 0 || U32(node) >= river->getNodeCount())
      return;
   const RiverNode& record = river->getNodes()[U32(node)];
   gizmo->set(river->getNodeTransform(U32(node)), record.point, Point3F(record.width, 1.0f, record.depth));
}

// The index is stored before the callback, so a script that asks for the selected node gets the
// new one. With -1 the gizmo is not moved, but the callback still runs with -1.
void GuiRiverEditorCtrl::setSelectedNode(S32 node)
{
   mSelNode = node;
   if (node != -1)
      placeGizmo(node);
   Con::executef3(this, "onNodeSelected", Con::getIntArg(node));
}

void GuiRiverEditorCtrl::submitUndo(const char* name)
{
   // Without a manager only the undo step is lost: the method returns nothing, so the caller's
   // edit goes ahead.
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("GuiRiverEditorCtrl::submitUndo() - EUndoManager not found!");
      return;
   }
   River* river = mSelRiver;
   if (!river)
      return;
   auto* action = new GuiRiverEditorUndoAction(name);
   action->mEditor = this;
   action->mObjId = S32(river->getId());
   // A full copy of the nodes, not a reference, so later edits of the river do not reach the
   // stored state.
   action->mNodes.assign(river->getNodes().begin(), river->getNodes().end());
   action->mMetersPerSegment = river->mMetersPerSegment;
   action->addToManager(manager);
}

void GuiRiverEditorCtrl::deleteSelectedRiver(bool undoable)
{
   River* river = mSelRiver;
   if (!river)
      return;
   if (undoable)
   {
      // Looked up before anything is deleted, so that a missing manager leaves the river, the
      // selection and the dirty flag unchanged.
      UndoManager* manager = findUndoManager();
      if (!manager)
      {
         Con::errorf("GuiRiverEditorCtrl::on3DMouseDown() - EUndoManager not found!");
         return;
      }
      auto* action = new MEDeleteUndoAction("Deleted River");
      action->deleteObject(river);
      action->addToManager(manager);
      setSelectedRiver(nullptr);
      Con::executef3(this, "onNodeSelected", Con::getIntArg(-1));
   }
   else
   {
      river->deleteObject();
      setSelectedRiver(nullptr);
   }
   mSelNode = -1;
   mIsDirty = true;
}

void GuiRiverEditorCtrl::deleteSelectedNode()
{
   River* river = mSelRiver;
   if (!river || mSelNode == -1)
      return;
   // A river is not left with fewer than two nodes: deleting one of two removes the whole river.
   // In the add-node mode the argument is false, so a river abandoned while it is being drawn is
   // deleted without an undo step of its own.
   if (river->getNodeCount() <= 2)
   {
      deleteSelectedRiver(mMode != mModes.addNode);
      return;
   }
   // In the add-node mode the selected node is normally the one trailing the mouse, and dropping
   // it is not recorded as an edit.
   if (mMode != mModes.addNode)
      submitUndo("Delete Node");
   river->deleteNode(U32(mSelNode));
   mIsDirty = true;
   // Moves the selection back when the last node went: deleting node 4 of 5 leaves 4 nodes, so
   // node 3 is selected. After deleting node 1 the index stays 1 and now names the former node 2.
   if (mSelNode >= S32(river->getNodeCount()))
      setSelectedNode(S32(river->getNodeCount()) - 1);
}

bool GuiRiverEditorCtrl::getSelectedNodeRecord(RiverNode& out) const
{
   River* river = mSelRiver;
   if (!river || mSelNode == -1)
      return false;
   out.point = nodePosition(river, U32(mSelNode));
   out.width = river->getNodeWidth(U32(mSelNode));
   out.depth = river->getNodeDepth(U32(mSelNode));
   out.normal = river->getNodeNormal(U32(mSelNode));
   return true;
}

// The callable gets the river and the node index, and runs only when both exist, so it needs no
// checks of its own. No undo step is recorded here; a caller that needs one has to call
// submitUndo() first.
template <class Change> void GuiRiverEditorCtrl::changeSelectedNode(Change change)
{
   River* river = mSelRiver;
   if (!river || mSelNode == -1)
      return;
   change(*river, U32(mSelNode));
   mIsDirty = true;
}

// --- picking ------------------------------------------------------------------------------------------------

bool GuiRiverEditorCtrl::groundPoint(const MouseEvent3D& event, Point3F& point) const
{
   RayInfo info;
   const Point3F end = event.pos + event.vec * GroundRayLength;
   // The hit comes back as a fraction of the ray: with a unit direction, t = 0.25 is a point 250
   // units from the eye. On a miss the output point is left unwritten.
   if (!gServerContainer.castRay(event.pos, end, StaticObjectType, &info))
      return false;
   point = event.pos + (end - event.pos) * info.t;
   return true;
}

// The best distance is both the limit on entry and the running minimum, so a caller can pass one
// variable through several rivers and end with the nearest node of them all. A node exactly at the
// limit does not count.
S32 GuiRiverEditorCtrl::nearestNode(River* river, const Point2I& mouse, F32& best)
{
   S32 found = -1;
   for (U32 i = 0; i < river->getNodeCount(); ++i)
   {
      Point3F screen;
      // A node that cannot be projected has no usable screen position and is passed over.
      if (!project(nodePosition(river, i), &screen))
         continue;
      // The projected position is cut to whole pixels. With the mouse at (100, 100) and a node at
      // (103.7, 104.2) the offsets are -3 and -4, a distance of 5, which is within the default
      // tolerance of 15.
      const F32 dx = F32(mouse.x - S32(screen.x)), dy = F32(mouse.y - S32(screen.y));
      const F32 distance = std::sqrt(dx * dx + dy * dy);
      if (distance < best)
      {
         best = distance;
         found = S32(i);
      }
   }
   return found;
}

bool GuiRiverEditorCtrl::pickAt(const MouseEvent3D& event, MousePick& pick)
{
   // Without ground under the cursor there is no place for a new node, so the pick fails even
   // where the ray would cross a water surface.
   if (!groundPoint(event, pick.ground))
      return false;
   River* selected = mSelRiver;
   U32 segment = 0;
   // The selected river wins where surfaces overlap. Among the others the first hit in set order
   // is taken, not the one nearest the eye.
   if (selected && selected->collideRay(event.pos, event.vec, &segment, &pick.surface))
      pick.road = selected;
   else
      for (U32 i = 0; mRiverSet && i < mRiverSet->size(); ++i)
      {
         auto* river = dynamic_cast<River*>((*mRiverSet)[i]);
         if (river && river->collideRay(event.pos, event.vec, &segment, &pick.surface))
         {
            pick.road = river;
            break;
         }
      }
   if (pick.road)
      pick.segment = S32(segment);

   F32 best = mNodePickTolerance;
   // When the ray hits the selected river only its nodes are candidates, so a closer node of
   // another river cannot take the press. The node may still be -1, meaning the water was clicked
   // away from any node.
   if (selected && pick.road == selected)
   {
      pick.node = nearestNode(selected, event.mousePoint, best);
      return true;
   }
   // Otherwise every river's nodes compete, including rivers whose surface the ray missed. The
   // limit shrinks as it goes: a node at 12 pixels is replaced by another river's at 6, and a
   // third at 9 is then ignored.
   for (U32 i = 0; mRiverSet && i < mRiverSet->size(); ++i)
   {
      auto* river = dynamic_cast<River*>((*mRiverSet)[i]);
      if (!river)
         continue;
      const S32 node = nearestNode(river, event.mousePoint, best);
      if (node != -1)
      {
         pick.node = node;
         pick.road = river;
      }
   }
   return true;
}

// --- the mouse ----------------------------------------------------------------------------------------------

void GuiRiverEditorCtrl::createRiver(const Point3F& at)
{
   if (!isMethod("createRiver"))
   {
      Con::errorf("GuiRiverEditorCtrl::on3DMouseDown - createRiver method does not exist.");
      return;
   }
   // The script method returns the new object's name or id; the cast rejects an object that is not
   // a river.
   auto* river = dynamic_cast<River*>(Sim::findObject(Con::executef2(this, "createRiver")));
   if (!river)
   {
      Con::errorf("GuiRiverEditorCtrl::on3DMouseDown - createRiver method did not return a river object.");
      return;
   }
   if (auto* group = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup")))
      group->addObject(river);
   else
      Con::errorf("GuiRiverEditorCtrl - could not find MissionGroup to add new River");

   // Nodes are placed half their depth above the ground: with the default depth of 5, 2.5 units
   // up. on3DMouseMove() applies the same offset, so the height does not jump when the mouse
   // moves.
   const Point3F raised = at + Point3F(0.0f, 0.0f, mDefaultDepth * 0.5f);
   // Both nodes start at the same point. The first stays where the press was; the second is
   // selected below and follows the mouse until the next press.
   insertNodeAt(river, raised, mDefaultWidth, mDefaultDepth, mDefaultNormal, 0);
   insertNodeAt(river, raised, mDefaultWidth, mDefaultDepth, mDefaultNormal, 1);
   // The river has to be selected before the node, because setSelectedNode() places the gizmo from
   // the selected river.
   setSelectedRiver(river);
   setSelectedNode(1);
   // -1 makes the following presses add at the end of the river; 0 would make it grow from the
   // start.
   mAddNodeIdx = -1;
   setMode(mModes.addNode, false);
   mHoverNode = -1;
   mIsDirty = true;

   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorf("GuiRiverEditorCtrl::on3DMouseDown() - EUndoManager not found!");
      return;
   }
   auto* action = new MECreateUndoAction("Create River");
   action->addObject(river);
   action->addToManager(manager);
}

// --- the press's node operations ----------------------------------------------------------------------------

void GuiRiverEditorCtrl::beginPress(const MouseEvent3D& event)
{
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseDown(event);
}

SceneObject* GuiRiverEditorCtrl::selectedRoadObject() const
{
   return mSelRiver.getObject();
}

// pickAt() puts nothing but rivers into the pick, so the static cast holds here and in the other
// overrides; null passes through and clears the selection.
void GuiRiverEditorCtrl::selectRoadObject(SceneObject* river)
{
   setSelectedRiver(static_cast<River*>(river));
}

U32 GuiRiverEditorCtrl::nodeCountOf(SceneObject* river) const
{
   return static_cast<River*>(river)->getNodeCount();
}

// Inserting at index 0 moves the existing nodes up by one. The node starts at the ground point
// itself; in the add-node mode the next mouse move over ground lifts it by half its depth.
S32 GuiRiverEditorCtrl::addEndNode(SceneObject* object, const Point3F& at, bool atStart)
{
   auto* river = static_cast<River*>(object);
   return atStart ? river->insertNode(at, mDefaultWidth, mDefaultDepth, mDefaultNormal, 0)
                  : river->addNode(at, mDefaultWidth, mDefaultDepth, mDefaultNormal);
}

// The new node goes between the ends of the segment: for segment 2 it takes index 3, and the
// former node 3 becomes node 4. It uses the point on the water surface, not the ground point below
// it.
S32 GuiRiverEditorCtrl::insertSegmentNode(const MousePick& pick)
{
   River* river = mSelRiver;
   const U32 i = U32(pick.segment);
   const RoadEditor::SegmentMean mean = RoadEditor::segmentMean(*river, i);
   return insertNodeAt(river, pick.surface, mean.width, mean.depth, mean.normal, S32(i) + 1);
}

void GuiRiverEditorCtrl::createRoadAt(const MouseEvent3D& event, const MousePick& pick)
{
   VARNOK_UNUSED(event);
   createRiver(pick.ground);
}

void GuiRiverEditorCtrl::on3DMouseMove(const MouseEvent3D& event)
{
   // While a river is being drawn its selected node trails the mouse over the ground, and hovering
   // and the gizmo are skipped. If the ground ray misses, the node stays where it was.
   if (River* selected = mSelRiver; mMode == mModes.addNode && selected)
   {
      Point3F ground;
      if (mSelNode != -1 && groundPoint(event, ground))
      {
         const F32 depth = selected->getNodeDepth(U32(mSelNode));
         selected->setNodePosition(U32(mSelNode), ground + Point3F(0.0f, 0.0f, depth * 0.5f));
         mIsDirty = true;
      }
      return;
   }
   if (Gizmo* gizmo = getGizmo(); gizmo && mSelRiver && mSelNode != -1)
      gizmo->on3DMouseMove(event);

   // The hovered river is looked up in the select mode only; in the other modes the last one
   // stays, so its nodes go on being highlighted.
   if (mMode == mModes.select)
   {
      mHoverRiver = nullptr;
      for (U32 i = 0; mRiverSet && i < mRiverSet->size(); ++i)
      {
         auto* river = dynamic_cast<River*>((*mRiverSet)[i]);
         if (river && river->collideRay(event.pos, event.vec, nullptr, nullptr))
         {
            mHoverRiver = river;
            break;
         }
      }
   }
   mHoverNode = -1;
   if (River* hover = mHoverRiver)
   {
      // A fresh copy on each move, because nearestNode() lowers it.
      F32 best = mNodePickTolerance;
      mHoverNode = nearestNode(hover, event.mousePoint, best);
   }
}

void GuiRiverEditorCtrl::on3DMouseDragged(const MouseEvent3D& event)
{
   River* river = mSelRiver;
   // In the add-node mode the node is positioned by on3DMouseMove(), so drags must not move it
   // through the gizmo as well.
   if (!river || mSelNode == -1 || mMode == mModes.addNode)
      return;
   // Saves the nodes once, before the first step changes them. A drag of 30 events thus makes a
   // single undo step; on3DMouseUp() clears the flag for the next drag.
   if (!mSavedDrag)
   {
      submitUndo("Modify Node");
      mSavedDrag = true;
   }
   if (Gizmo* gizmo = getGizmo())
   {
      gizmo->on3DMouseDragged(event);
      // The flag is left set: while it stays so, every step writes the gizmo's state to the node.
      if (gizmo->mDirty)
      {
         const MatrixF& transform = gizmo->getTransform();
         Point3F normal;
         transform.getColumn(2, &normal);
         // The reverse of placeGizmo(): x scale to width, z scale to depth, and the transform's
         // third column to the normal.
         river->setNode(transform.getPosition(), gizmo->getScale().x, gizmo->getScale().z, normal, U32(mSelNode));
         mIsDirty = true;
      }
   }
   Con::executef3(this, "onNodeModified", Con::getIntArg(mSelNode));
}

void GuiRiverEditorCtrl::on3DMouseUp(const MouseEvent3D& event)
{
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseUp(event);
   mSavedDrag = false;
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiRiverEditorCtrl::renderScene(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Without the depth test, splines and squares stay visible through terrain and water.
   device->setStateBlock(mZDisableSB);
   MatrixF camera;
   Point3F velocity;
   if (!GameFramework::getControlCamera(camera, velocity))
      return;

   River* hover = mHoverRiver;
   River* selected = mSelRiver;
   auto spline = [](River* river, const ColorI& colour) {
      RoadEditor::renderSpline(river->mSlices, &RiverSlice::p0, &RiverSlice::p1, &RiverSlice::p2, colour,
                               River::smShowSpline, River::smWireframe);
   };
   // A river both hovered and selected is drawn once, in the selected colour.
   if (hover && hover != selected)
      spline(hover, mHoverSplineColor);
   if (selected)
      spline(selected, mSelectedSplineColor);

   Gizmo* gizmo = getGizmo();
   GizmoProfile* profile = getGizmoProfile();
   if (selected && mSelNode != -1 && gizmo && profile)
   {
      if (const S32 mode = gizmoMode(); mode != -1)
      {
         profile->mode = mode;
         // Placed again on each draw, so the gizmo follows a node changed by a script, an undo or
         // a deletion.
         placeGizmo(mSelNode);
         gizmo->renderGizmo(getLastCameraQuery().cameraMatrix);
      }
   }

   device->setClipRect(updateRect);
   // Switching the spline off hides the node squares too; the gizmo above is not affected.
   if (!River::smShowSpline)
      return;
   // The hovered index belongs to the hovered river alone. Other rivers get -1, otherwise their
   // node with the same number would be highlighted too.
   auto squares = [this](River* river, const ColorI& colour, bool isSelected) {
      RoadEditor::NodeSquares how{colour, isSelected, mSelNode, river == mHoverRiver ? mHoverNode : -1,
                                  mNodeHalfWidth, mNodeHalfHeight};
      RoadEditor::renderNodeSquares(
         *this, river->getNodeCount(), [river](U32 i) { return nodePosition(river, i); }, how);
   };
   if (hover && hover != selected)
      squares(hover, mHoverSplineColor, false);
   if (selected)
      squares(selected, mSelectedSplineColor, true);
}

// --- console methods ----------------------------------------------------------------------------------------

ROAD_EDITOR_MODE_METHODS(GuiRiverEditorCtrl)

ROAD_EDITOR_NODE_METHODS(GuiRiverEditorCtrl, River, RiverNode, point)

ROAD_EDITOR_SELECTION_METHODS(GuiRiverEditorCtrl, River, setSelectedRiver, getSelectedRiver)

ConsoleMethod(GuiRiverEditorCtrl, regenerate, void, 2, 2, "")
{
   if (River* river = object->getSelectedRiver())
      river->regenerate();
}
