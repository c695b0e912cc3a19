// The road-type editors' shared modes, mouse press, keys and state blocks.
#include "worldEditor/guiRoadEditorBase.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "platform/event.h"

// Holds the behaviour the road-type editors share: state blocks, mode switching, the Enter key and
// the meaning of a press in each mode. A press runs beginPress(), then pickAt(), and then acts by
// mode through the virtual methods of the derived editor. The add-node mode carries state between
// presses in mAddNodeIdx, where 0 grows the road from its start and -1 from its end. Undo is
// submitted before nodes are added to or inserted in a selected road, since it records the state
// before the change.
bool GuiRoadEditorBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setBlend(false);
      desc.setZReadWrite(false, false);
      mZDisableSB = device->createStateBlock(desc);
      desc.setZReadWrite(true, true);
      mZEnableSB = device->createStateBlock(desc);
   }
   return true;
}

// The mode is assigned directly, so the script's "paletteSync" is not called; deselecting the node
// still notifies through setSelectedNode().
void GuiRoadEditorBase::onSleep()
{
   Parent::onSleep();
   mMode = mModes.select;
   mHoverNode = -1;
   clearHoverRoad();
   setSelectedNode(-1);
}

bool GuiRoadEditorBase::onKeyDown(const GuiEvent& event)
{
   if (event.keyCode == EngineKey::Return && mMode == mModes.addNode)
   {
      // The node trailing the mouse was never placed, so it is dropped. This must come before the
      // mode switch, because deleteSelectedNode() may look at the mode to decide on undo.
      deleteSelectedNode();
      setMode(mModes.addRoad, false);
      return true;
   }
   return false;
}

void GuiRoadEditorBase::get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   getDefaultCursor(cursor, visible);
}

void GuiRoadEditorBase::setMode(const String& mode, bool sync)
{
   mMode = mode;
   if (sync)
      Con::executef3(this, "paletteSync", mode.utf8());
}

S32 GuiRoadEditorBase::gizmoMode() const
{
   if (mMode == mModes.move)
      return MoveMode;
   if (mMode == mModes.scale)
      return ScaleMode;
   if (mMode == mModes.rotate)
      return RotateMode;
   return -1;
}

bool GuiRoadEditorBase::isNodeEditMode() const
{
   // Without the test for an empty name, an editor that has no rotate mode would match an empty
   // mode string.
   return mMode == mModes.move || mMode == mModes.scale || (!mModes.rotate.isEmpty() && mMode == mModes.rotate);
}

void GuiRoadEditorBase::on3DMouseDown(const MouseEvent3D& event)
{
   if (!isFirstResponder())
      setFirstResponder();
   beginPress(event);
   MousePick pick;
   if (!pickAt(event, pick))
      return;

   // The first click of the pair has already acted as a normal press. In the add-node mode it left
   // a new trailing node, which is removed here to finish the road.
   if (event.mouseClickCount > 1)
   {
      if (mMode == mModes.select)
         setMode(mModes.addRoad, true);
      else if (mMode == mModes.addNode)
      {
         deleteSelectedNode();
         setMode(mModes.addRoad, false);
      }
      return;
   }

   SceneObject* selected = selectedRoadObject();
   // With no road left to extend, the press is treated as the start of a new one.
   if (mMode == mModes.addNode && !selected)
      mMode = mModes.addRoad;

   // A road of 4 nodes gives 3. Without a road it is -1, the same as no node, hence the separate
   // tests for -1 below.
   const S32 clickedLast = pick.road ? S32(nodeCountOf(pick.road)) - 1 : -1;
   if (mMode == mModes.select)
   {
      if (!pick.road)
      {
         selectRoadObject(nullptr);
         setSelectedNode(-1);
      }
      else if (pick.road != selected)
      {
         selectRoadObject(pick.road);
         setSelectedNode(nodeOfNewlyClickedRoad(pick));
      }
      else if (pick.node != -1)
         setSelectedNode(pick.node);
   }
   else if (mMode == mModes.addRoad)
   {
      // An end node of a road continues that road; anywhere else a new road starts.
      if (pick.road && pick.node != -1 && (pick.node == 0 || pick.node == clickedLast))
      {
         const bool atStart = pick.node == 0;
         selectRoadObject(pick.road);
         setSelectedNode(pick.node);
         // Remembered for the following presses, which continue from the same end.
         mAddNodeIdx = atStart ? 0 : -1;
         setMode(mModes.addNode, false);
         const S32 added = addEndNode(pick.road, pick.ground, atStart);
         mIsDirty = true;
         setSelectedNode(added);
      }
      else
         createRoadAt(event, pick);
   }
   else if (mMode == mModes.addNode)
   {
      // The road grows from the end where drawing started, unless an end node was clicked.
      bool atStart = mAddNodeIdx == 0;
      if (pick.node == 0)
      {
         submitUndo("Add Node");
         mAddNodeIdx = 0;
         atStart = true;
      }
      else if (pick.road && pick.node != -1 && pick.node == clickedLast)
      {
         submitUndo("Add Node");
         mAddNodeIdx = -1;
         atStart = false;
      }
      else
         submitUndo("Insert Node");
      const S32 added = addEndNode(selected, pick.ground, atStart);
      mIsDirty = true;
      setSelectedNode(added);
   }
   else if (mMode == mModes.insertPoint)
   {
      if (selected && pick.road == selected)
      {
         submitUndo("Insert Node");
         const S32 added = insertSegmentNode(pick);
         mIsDirty = true;
         setSelectedNode(added);
      }
   }
   else if (mMode == mModes.removePoint)
   {
      if (selected && pick.road == selected && pick.node != -1)
      {
         // Selected first, because deleteSelectedNode() works on the selected node.
         setSelectedNode(pick.node);
         deleteSelectedNode();
      }
   }
   else if (isNodeEditMode())
   {
      if (selected && pick.road == selected && pick.node != -1)
         setSelectedNode(pick.node);
   }
}
