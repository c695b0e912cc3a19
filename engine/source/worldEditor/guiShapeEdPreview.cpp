// GuiShapeEdPreview: model loading, the orbit camera and its controls, node picking and gizmo edits, the
// play range and the preview's own drawing.
#include "worldEditor/guiShapeEdPreview.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "core/resourceManager.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiSliderCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mAngAxis.h"
#include "math/mMathFn.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cmath>

// Shows one shape in an orbit view, plays a sequence on it and lets its nodes be picked and moved
// or rotated with a gizmo. setModel comes first, since it drops the old animation thread;
// setSequence then creates the thread that playback needs. On each draw renderWorld advances the
// animation, draws the model and stores the screen position of its nodes, and the mouse handlers
// pick from those stored positions. processCameraQuery builds the camera from the orbit centre,
// angles and distance that dragging, the wheel and fitToShape change. Node edits are reported to
// script by callback.
IMPLEMENT_CONOBJECT(GuiShapeEdPreview);

namespace
{
   /// Node markers and names: what the view shows for a node.
   const ColorI White(255, 255, 255, 255);
   const ColorI Green(0, 255, 0, 255);

   // Accepts the general Control code as well as the left and right ones, so either key switches
   // the gizmo mode.
   bool isCtrlKey(S32 keyCode)
   {
      return keyCode == S32(EngineKey::Control) || keyCode == S32(EngineKey::LeftControl) ||
             keyCode == S32(EngineKey::RightControl);
   }
}

GuiShapeEdPreview::GuiShapeEdPreview()
{
   mReflectPriority = 0.0f;
   // A view that is picked and dragged in takes input from the start.
   mActive = true;
}

GuiShapeEdPreview::~GuiShapeEdPreview()
{
   // The thread belongs to the model instance, so it is handed back while the instance still
   // exists.
   if (mModel && mThread)
      mModel->destroyThread(mThread);
   mThread = nullptr;
   // The light manager keeps the light as its special light after a frame: it must not outlive it there.
   LightManager* lights = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   if (lights && mFakeSun)
   {
      lights->unregisterGlobalLight(mFakeSun.get());
      // The slot is cleared only if it still holds this view's light, so a light set there by
      // someone else is kept.
      if (lights->getSpecialLight(0, false) == mFakeSun.get())
         lights->setSpecialLight(0, nullptr);
   }
}

void GuiShapeEdPreview::initPersistFields()
{
   addField("renderGrid", TypeBool, Offset(mRenderGrid, GuiShapeEdPreview));
   addField("renderNodes", TypeBool, Offset(mRenderNodes, GuiShapeEdPreview));
   addField("renderGhost", TypeBool, Offset(mRenderGhost, GuiShapeEdPreview));
   addField("renderBounds", TypeBool, Offset(mRenderBounds, GuiShapeEdPreview));
   // Script writes this field directly, without a callback or range check. The code that indexes
   // nodes with it therefore checks the range first.
   addField("selectedNode", TypeS32, Offset(mSelectedNode, GuiShapeEdPreview));
   addField("isPlaying", TypeBool, Offset(mIsPlaying, GuiShapeEdPreview));
   // The play range is in thread positions, the same scale as getPos, not in seconds or frames.
   addField("seqIn", TypeF32, Offset(mSeqIn, GuiShapeEdPreview));
   addField("seqOut", TypeF32, Offset(mSeqOut, GuiShapeEdPreview));
   Parent::initPersistFields();
}

bool GuiShapeEdPreview::onWake()
{
   if (!Parent::onWake())
      return false;
   // The light is created on the first wake and reused on later ones.
   if (!mFakeSun)
   {
      mFakeSun.reset(LightManager::createLightInfo());
      mFakeSun->color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mFakeSun->ambient = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
      // The light points forward and down at 45 degrees. Its position is 10000 units back along
      // that direction, about (0, -7070, 7070), and the range is large enough to reach the model
      // from there.
      const Point3F direction(0.0f, 0.707f, -0.707f);
      mFakeSun->setDirection(direction);
      mFakeSun->setPosition(direction * -10000.0f);
      mFakeSun->range.set(2000000.0f, 2000000.0f, 2000000.0f);
   }
   // Dragging moves nodes by default; onKeyDown switches the mode to rotation while Ctrl is held.
   if (GizmoProfile* profile = getGizmoProfile())
      profile->mode = MoveMode;
   return true;
}

// --- model and sequence --------------------------------------------------------------------------------

bool GuiShapeEdPreview::setModel(const char* shapeName)
{
   // The old thread has to go before the instance that owns it is reset.
   if (mModel && mThread)
      mModel->destroyThread(mThread);
   mThread = nullptr;
   mModel.reset();
   // Old screen positions would otherwise let picking find nodes of a model that is gone.
   mProjectedNodes.clear();
   // An empty name just clears the view and counts as success. A failed load returns false, and
   // the view is empty then too, because the old model has already been dropped.
   if (!shapeName || !shapeName[0])
      return true;

   Resource<TSShape> shape = ResourceManager::get().load(Varnok::Path(shapeName));
   if (!shape.isValid())
   {
      Con::warnf("GuiShapeEdPreview: Failed to load model %s. Please check your model name and load a valid model.",
                 shapeName);
      return false;
   }
   mModel = std::make_unique<TSShapeInstance>(shape, true);
   const TSShape* loaded = mModel->getShape();
   mOrbitPos = loaded->center;
   // The speeds follow the size of the shape, so small and large models handle alike. A radius of
   // 5 gives a pan speed of 0.1 and a zoom speed of 0.025. The orbit distance is not changed here;
   // fitToShape does that.
   mPanSpeed = loaded->radius / 50.0f;
   mZoomSpeed = loaded->radius / 200.0f;
   mSelectedNode = -1;
   mHoverNode = -1;
   // Restarts the frame clock, so the time spent loading is not played as animation.
   mLastRenderTime = Platform::getVirtualMilliseconds();
   return true;
}

void GuiShapeEdPreview::setSequence(const char* sequenceName)
{
   if (!mModel)
   {
      mSequenceIndex = -1;
      return;
   }
   // The shape's names are matched without regard to case.
   mSequenceIndex = mModel->getShape()->findSequence(String(sequenceName));
   // An unknown name stops the animation: with no thread, renderWorld skips advanceAnimation.
   if (mSequenceIndex < 0)
   {
      if (mThread)
         mModel->destroyThread(mThread);
      mThread = nullptr;
      return;
   }
   // An existing thread is reused for the new sequence. A new one gets the stored time scale, so a
   // scale set before any sequence was chosen still applies.
   if (!mThread)
   {
      mThread = mModel->addThread();
      if (!mThread)
         return;
      mThread->setTimeScale(mTimeScale);
   }
   mModel->setSequence(mThread, mSequenceIndex, 0.0f);
}

void GuiShapeEdPreview::setTimeScale(F32 scale)
{
   // The value is kept for threads that setSequence creates later.
   mTimeScale = scale;
   if (mThread)
      mThread->setTimeScale(scale);
}

void GuiShapeEdPreview::setSliderCtrl(const char* name)
{
   // If the name is not found, the pointer becomes null and any earlier slider is disconnected.
   // Playback then runs without one.
   mSliderCtrl = dynamic_cast<GuiSliderCtrl*>(Sim::findObject(name));
   if (!mSliderCtrl)
      Con::warnf("Could not find GuiSliderCtrl: %s", name);
}

void GuiShapeEdPreview::fitToShape()
{
   if (!mModel)
      return;
   const TSShape* shape = mModel->getShape();
   // The bounds in view space, by the camera's rotation alone.
   MatrixF toView = getLastCameraQuery().cameraMatrix;
   // Without its position the matrix is a pure rotation, and its inverse turns world directions
   // into view directions.
   toView.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   toView.inverse();
   Box3F bounds = shape->bounds;
   toView.mul(bounds);
   const Point3F extent = bounds.getExtents();
   // In view space x runs across the screen and z up it, while y is depth and is left out. This is
   // the diagonal of the shape as seen from the current angle.
   const F32 a = std::sqrt(extent.x * extent.x + extent.z * extent.z);
   mOrbitPos = shape->bounds.getCenter();
   const F32 side = F32(std::min(getWidth(), getHeight()));
   // Sets the distance at which half the diagonal covers 45 percent of the shorter side of the
   // control. With a diagonal of 5, a side of 500 and a screen scale of 900, it is 2.5 / 225 * 900
   // = 10.
   mOrbitDist = (a * 0.5f) / (0.45f * side) * getWorldToScreenScale().y;
}

void GuiShapeEdPreview::updateNodeTransforms()
{
   // Marks the transforms as out of date, so that the animate call in the next draw computes them
   // again.
   if (mModel)
      mModel->setDirty(TSShapeInstance::TransformsDirty);
}

// --- camera --------------------------------------------------------------------------------------------

bool GuiShapeEdPreview::processCameraQuery(CameraQuery* query)
{
   const MatrixF pitch(Point3F(mCameraRot.x, 0.0f, 0.0f));
   const MatrixF yaw(Point3F(0.0f, 0.0f, mCameraRot.z));
   MatrixF camera;
   // Pitch is applied first and yaw second, about the world's vertical axis, so the horizon stays
   // level.
   camera.mul(yaw, pitch);
   // The camera is placed behind the orbit centre along its own view direction, so it looks at the
   // centre whatever the angles. With no rotation, a distance of 10 and a centre of (0, 0, 1), it
   // sits at (0, -10, 1).
   camera.setPosition(mOrbitPos - camera.getForwardVector() * mOrbitDist);

   query->orthographic = false;
   query->cameraMatrix = camera;
   query->nearPlane = 0.01f;
   query->farPlane = 1000000.0f;
   query->fov = mDegToRad(45.0f);

   // This copy is what panning and the gizmo read later, so it has to match the query.
   smCamera.matrix = camera;
   smCamera.position = camera.getPosition();
   smCamera.orthographic = false;
   smCamera.nearPlane = query->nearPlane;
   return true;
}

void GuiShapeEdPreview::beginOrbitDrag(const GuiEvent& event)
{
   // The lock keeps drag events coming when the cursor leaves the control. The stored point makes
   // the first step count from the press.
   mouseLock();
   mLastMousePoint = event.mousePoint;
}

void GuiShapeEdPreview::endOrbitDrag()
{
   mouseUnlock();
   mGizmoDragID = false;
}

// Returns the movement since the previous call and stores the new point, so it must be called once
// per drag event. Ten pixels give 0.1, or 0.5 with Shift held.
Point2F GuiShapeEdPreview::orbitDragStep(const GuiEvent& event)
{
   const F32 scale = (event.modifier & ShiftModifiers) ? 0.05f : 0.01f;
   const Point2I delta = event.mousePoint - mLastMousePoint;
   mLastMousePoint = event.mousePoint;
   return Point2F(F32(delta.x) * scale, F32(delta.y) * scale);
}

void GuiShapeEdPreview::onRightMouseDown(const GuiEvent& event)
{
   beginOrbitDrag(event);
}

void GuiShapeEdPreview::onRightMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   endOrbitDrag();
}

void GuiShapeEdPreview::onRightMouseDragged(const GuiEvent& event)
{
   const Point2F step = orbitDragStep(event);
   // The axes cross over: vertical movement changes the pitch about x, horizontal movement the yaw
   // about z. The steps are angles in radians.
   mCameraRot.x += step.y;
   mCameraRot.z += step.x;
}

void GuiShapeEdPreview::onMiddleMouseDown(const GuiEvent& event)
{
   beginOrbitDrag(event);
}

void GuiShapeEdPreview::onMiddleMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   endOrbitDrag();
}

void GuiShapeEdPreview::onMiddleMouseDragged(const GuiEvent& event)
{
   const Point2F step = orbitDragStep(event);
   // The pan is built in camera space, then mulV rotates it into world space without adding the
   // camera's position. The sideways sign is reversed, so the model follows the cursor as the
   // orbit centre moves the other way.
   Point3F pan(-step.x, 0.0f, step.y);
   smCamera.matrix.mulV(pan);
   mOrbitPos += pan * mPanSpeed;
}

bool GuiShapeEdPreview::onMouseWheelUp(const GuiEvent& event)
{
   // Shift zooms four times as fast. A wheel value of 120 at a zoom speed of 0.025 brings the
   // camera 0.75 units closer, or 3 with Shift.
   mOrbitDist -= std::fabs(event.fval) * mZoomSpeed * ((event.modifier & ShiftModifiers) ? 1.0f : 0.25f);
   return true;
}

bool GuiShapeEdPreview::onMouseWheelDown(const GuiEvent& event)
{
   mOrbitDist += std::fabs(event.fval) * mZoomSpeed * ((event.modifier & ShiftModifiers) ? 1.0f : 0.25f);
   return true;
}

// --- nodes and the gizmo -------------------------------------------------------------------------------

S32 GuiShapeEdPreview::collideNode(const Point2I& point) const
{
   S32 best = -1;
   F32 bestDepth = 0.0f;
   for (size_t i = 0; i < mProjectedNodes.size(); ++i)
   {
      const Point3F& p = mProjectedNodes[i];
      // Skips points beyond the far plane, and also nodes that were not projected, which
      // renderWorld marks with a depth of 2.
      if (p.z > 1.0f)
         continue;
      const RectI square(Point2I(S32(p.x - 8.0f), S32(p.y - 8.0f)), Point2I(16, 16));
      // The square is 16 pixels wide, centred on the node. Where squares overlap the smallest
      // depth wins, and equal depths keep the lower index.
      if (square.pointInRect(point) && (best < 0 || p.z < bestDepth))
      {
         best = S32(i);
         bestDepth = p.z;
      }
   }
   return best;
}

void GuiShapeEdPreview::onMouseDown(const GuiEvent& event)
{
   if (!isActive() || !isAwake() || !isVisible())
      return;
   mouseLock();
   mLastMousePoint = event.mousePoint;
   make3DMouseEvent(mLastEvent, event);
   mGizmoDragID = false;

   Gizmo* gizmo = getGizmo();
   // The gizmo gets the press first. If one of its axes is hit, a drag begins and the selection
   // stays, even when another node lies under the cursor.
   if (mSelectedNode != -1 && gizmo)
   {
      gizmo->on3DMouseDown(mLastEvent);
      if (gizmo->getSelectedAxis() != Gizmo::None)
      {
         mGizmoDragID = true;
         return;
      }
   }
   const S32 picked = collideNode(event.mousePoint);
   // Script is told only when the selection changes. A click on empty space picks -1, which clears
   // it.
   if (picked != mSelectedNode)
   {
      mSelectedNode = picked;
      char index[16];
      dSprintf(index, sizeof(index), "%d", picked);
      Con::executef3(this, "onNodeSelected", index);
   }
}

void GuiShapeEdPreview::onMouseMove(const GuiEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   Gizmo* gizmo = getGizmo();
   if (mSelectedNode != -1 && gizmo)
   {
      gizmo->on3DMouseMove(mLastEvent);
      // Over a gizmo axis the hovered node keeps its previous value.
      if (gizmo->getSelectedAxis() != Gizmo::None)
         return;
   }
   mHoverNode = collideNode(event.mousePoint);
}

void GuiShapeEdPreview::onMouseDragged(const GuiEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   Gizmo* gizmo = getGizmo();
   // The index is checked against the current transforms because script can write it and the model
   // can change during a drag.
   if (!mGizmoDragID || !gizmo || !mModel || mSelectedNode < 0 || mSelectedNode >= S32(mModel->nodeTransforms.size()))
      return;
   // The gizmo has to handle the event first, since the offset and rotation read below come from
   // it.
   gizmo->on3DMouseDragged(mLastEvent);

   MatrixF& node = mModel->nodeTransforms[mSelectedNode];
   if (gizmo->getMode() == MoveMode)
      node.setPosition(node.getPosition() + gizmo->getOffset());
   else if (gizmo->getMode() == RotateMode)
      node.mul(MatrixF(gizmo->getDeltaRot()));

   const AngAxisF rotation(node);
   const Point3F position = node.getPosition();
   char text[256];
   // Script receives seven numbers: the position, the rotation axis and the angle, taken after the
   // edit.
   dSprintf(text, sizeof(text), "%g %g %g %g %g %g %g", position.x, position.y, position.z, rotation.axis.x,
            rotation.axis.y, rotation.axis.z, rotation.angle);
   const TSShape* shape = mModel->getShape();
   // The callback identifies the node by name, not by index. A node without a valid name index is
   // sent with an empty name.
   const S32 nameIndex = shape->nodes[mSelectedNode].nameIndex;
   const String name = nameIndex >= 0 && nameIndex < S32(shape->names.size()) ? shape->names[nameIndex] : String();
   Con::executef4(this, "onEditNodeTransform", name.utf8(), text);
}

void GuiShapeEdPreview::onMouseUp(const GuiEvent& event)
{
   mouseUnlock();
   mGizmoDragID = false;
   make3DMouseEvent(mLastEvent, event);
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseUp(mLastEvent);
}

bool GuiShapeEdPreview::onKeyDown(const GuiEvent& event)
{
   // Other keys return false, so they are not consumed here.
   if (!isCtrlKey(event.keyCode))
      return false;
   if (GizmoProfile* profile = getGizmoProfile())
      profile->mode = RotateMode;
   return true;
}

bool GuiShapeEdPreview::onKeyUp(const GuiEvent& event)
{
   if (!isCtrlKey(event.keyCode))
      return false;
   if (GizmoProfile* profile = getGizmoProfile())
      profile->mode = MoveMode;
   return true;
}

void GuiShapeEdPreview::get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event)
{
   VARNOK_UNUSED(event);
   getDefaultCursor(cursor, visible);
}

// --- animation -----------------------------------------------------------------------------------------

F32 GuiShapeEdPreview::sliderWidth() const
{
   // A result of 0 stands for both no slider and a slider with an empty range. advanceAnimation
   // tests for it before it divides or moves the thumb.
   const GuiSliderCtrl* slider = mSliderCtrl;
   return slider ? slider->getRange().y - slider->getRange().x : 0.0f;
}

// Needs a model and a thread, which renderWorld ensures. The slider is read first, then time is
// added, then the position is fitted into the play range.
void GuiShapeEdPreview::advanceAnimation(F32 seconds)
{
   const F32 width = sliderWidth();
   if (width != 0.0f)
   {
      // The slider sets the position even while playback is paused, which allows scrubbing. On a
      // range of 0 to 30, a value of 15 gives position 0.5.
      const F32 wanted = mSliderCtrl->getValue() / width;
      if (wanted != mThread->getPos())
         mModel->setPos(mThread, wanted);
   }
   if (!mIsPlaying)
      return;

   if (mThread->getPos() < mSeqIn)
      mModel->setPos(mThread, mSeqIn);
   mModel->advanceTime(seconds, mThread);

   // A range that is not positive has no room to play in: the position holds at its start.
   const F32 range = mSeqOut - mSeqIn;
   const bool cyclic = (mThread->getSequenceRecord().flags & TSShape::Sequence::Cyclic) != 0;
   // With a range of 0.2 to 0.7, a position of 0.8 wraps to 0.3 in a cyclic sequence and stops at
   // 0.7 in others. A position below the start can appear when the thread itself has wrapped: with
   // 0.5 to 1.0, a cyclic 0.1 becomes 0.6.
   F32 pos = mThread->getPos();
   if (!(range > 0.0f))
      pos = mSeqIn;
   else if (pos < mSeqIn)
      pos = cyclic ? mSeqIn + std::fmod(pos, range) : mSeqIn;
   else if (pos > mSeqOut)
      pos = cyclic ? mSeqIn + std::fmod(pos - mSeqOut, range) : mSeqOut;
   if (pos != mThread->getPos())
      mModel->setPos(mThread, pos);
   // The thumb must follow the position, because the next call reads the slider back and would
   // otherwise return the animation to the old value.
   if (width != 0.0f)
      mSliderCtrl->updateThumb(pos * width, false, false, false);
}

// --- drawing -------------------------------------------------------------------------------------------

bool GuiShapeEdPreview::isDeletedNode(S32 node) const
{
   const TSShape* shape = mModel->getShape();
   const S32 nameIndex = shape->nodes[node].nameIndex;
   // The ten characters compared are the whole prefix. A node without a valid name does not count
   // as deleted.
   return nameIndex >= 0 && nameIndex < S32(shape->names.size()) &&
          dStrncmp(shape->names[nameIndex].utf8(), "__deleted_", 10) == 0;
}

void GuiShapeEdPreview::renderNodeMarker(S32 node, const ColorI& colour) const
{
   GFXDrawer* draw = GFXDevice::get()->getDrawer();
   GFXStateBlockDesc desc;
   // Depth testing is off, so markers show through the model.
   desc.setZReadWrite(false, false);
   desc.setCullMode(GFXCullNone);
   // The marker is three thin crossing bars. Its size grows with the orbit distance, which keeps
   // it about equally large on screen: at distance 60 the bars are 1 long and 0.15 thick.
   const F32 s = mOrbitDist / 60.0f, t = 0.15f * s;
   const MatrixF& transform = mModel->nodeTransforms[node];
   const Point3F origin(0.0f, 0.0f, 0.0f);
   draw->drawCube(desc, Point3F(s, t, t), origin, colour, &transform);
   draw->drawCube(desc, Point3F(t, s, t), origin, colour, &transform);
   draw->drawCube(desc, Point3F(t, t, s), origin, colour, &transform);
}

void GuiShapeEdPreview::renderNodes() const
{
   const TSShape* shape = mModel->getShape();
   // Both arrays are indexed by node, so the shorter one sets the limit.
   const S32 count = S32(std::min(shape->nodes.size(), mModel->nodeTransforms.size()));
   auto valid = [&](S32 node) { return node >= 0 && node < count && !isDeletedNode(node); };
   if (mRenderNodes)
   {
      GFXDrawer* draw = GFXDevice::get()->getDrawer();
      GFXStateBlockDesc lines;
      lines.setZReadWrite(false, false);
      lines.setCullMode(GFXCullNone);
      GFXDevice::get()->setStateBlockByDesc(lines);
      for (S32 node = 0; node < count; ++node)
      {
         const S32 parent = shape->nodes[node].parentIndex;
         // Each line joins a node to its parent; a root has no parent index in range and gets
         // none.
         if (valid(node) && parent >= 0 && parent < count)
            draw->drawLine(mModel->nodeTransforms[node].getPosition(), mModel->nodeTransforms[parent].getPosition(),
                           White);
      }
      // The hovered and selected nodes are left out here and drawn afterwards in green, over the
      // white ones.
      for (S32 node = 0; node < count; ++node)
         if (valid(node) && node != mSelectedNode && node != mHoverNode)
            renderNodeMarker(node, White);
      if (valid(mHoverNode))
         renderNodeMarker(mHoverNode, Green);
   }
   // The selected node and its gizmo are drawn even when node display is off, so it can still be
   // edited.
   if (valid(mSelectedNode))
   {
      renderNodeMarker(mSelectedNode, Green);
      if (Gizmo* gizmo = const_cast<GuiShapeEdPreview*>(this)->getGizmo())
      {
         const MatrixF& transform = mModel->nodeTransforms[mSelectedNode];
         // The gizmo is placed again on every draw, so it follows the node through animation and
         // edits.
         gizmo->set(transform, transform.getPosition(), Point3F(1.0f, 1.0f, 1.0f));
         gizmo->renderGizmo(smCamera.matrix);
      }
   }
}

void GuiShapeEdPreview::renderNodeName(S32 node) const
{
   if (node < 0 || node >= S32(mProjectedNodes.size()) || isDeletedNode(node) || !mProfile || !mProfile->mFont)
      return;
   const TSShape* shape = mModel->getShape();
   const S32 nameIndex = shape->nodes[node].nameIndex;
   if (nameIndex < 0 || nameIndex >= S32(shape->names.size()))
      return;
   GFXDrawer* draw = GFXDevice::get()->getDrawer();
   const Point3F& at = mProjectedNodes[node];
   draw->setBitmapModulation(White);
   // The name is drawn 22 pixels below the node's point, which leaves the marker visible.
   draw->drawText(mProfile->mFont, Point2I(S32(at.x), S32(at.y) + 22), shape->names[nameIndex].utf8());
   draw->clearBitmapModulation();
}

void GuiShapeEdPreview::renderWorld(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!mModel || !device)
      return;
   const TSShape* shape = mModel->getShape();

   std::unique_ptr<SceneState> state(
      gClientSceneGraph ? gClientSceneGraph->createSceneState(SceneState::DiffusePass, false) : nullptr);
   LightManager* lights = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   if (lights)
   {
      // The view is lit by its own light alone, so the lights registered for the scene are removed
      // before the model is drawn.
      lights->unregisterAllLights();
      lights->setSpecialLight(0, mFakeSun.get());
      lights->setupLightsForSphere(nullptr, SphereF(Point3F(0.0f, 0.0f, 0.0f), 1.0f), 4);
   }

   const U32 now = Platform::getVirtualMilliseconds();
   // Unsigned subtraction gives the right span even when the millisecond counter wraps. The clock
   // is updated without a thread too, so no idle time builds up before a sequence starts.
   const U32 elapsed = now - mLastRenderTime;
   mLastRenderTime = now;

   if (mRenderGrid)
   {
      GFXStateBlockDesc grid;
      grid.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      grid.setZReadWrite(true, true);
      // The grid is sized from the longer horizontal side of the bounds. The grey lines come first
      // and the black ones, ten times as far apart, are drawn over them.
      const F32 u = 2.0f * std::max(shape->bounds.len_x(), shape->bounds.len_y());
      const Point3F origin(0.0f, 0.0f, 0.0f);
      device->getDrawer()->drawGrid(grid, origin, Point2F(u, u), Point2F(u / 60.0f, u / 60.0f),
                                    ColorI(128, 128, 128, 255));
      device->getDrawer()->drawGrid(grid, origin, Point2F(u, u), Point2F(u / 6.0f, u / 6.0f), ColorI(0, 0, 0, 255));
   }

   const size_t nodeCount = shape->nodes.size();
   // All nodes start at depth 2, which collideNode rejects, so a node that cannot be projected is
   // not picked.
   mProjectedNodes.assign(nodeCount, Point3F(0.0f, 0.0f, 2.0f));
   if (mThread)
      advanceAnimation(F32(elapsed) / 1000.0f);

   // This has to follow advanceAnimation and precede the projection below, since it brings the
   // node transforms to the current position.
   mModel->animate();
   TSRenderParams params;
   params.sceneState = state.get();
   if (mRenderGhost)
      params.fade = 0.5f;
   mModel->render(params);

   if (mRenderBounds)
   {
      GFXStateBlockDesc wire;
      wire.fillMode = GFXFillWireframe;
      device->getDrawer()->drawCube(wire, shape->bounds.getExtents(), shape->center, White);
   }

   // The pass draws what the model's render call queued, then is cleared so that nothing is drawn
   // twice.
   if (state && state->getRenderPass())
   {
      state->getRenderPass()->renderPass(state.get());
      state->getRenderPass()->clear();
   }
   if (lights)
      lights->resetLights();

   // Projected after animation, so that picking sees this frame's nodes.
   for (size_t node = 0; node < nodeCount && node < mModel->nodeTransforms.size(); ++node)
   {
      Point3F screen;
      if (project(mModel->nodeTransforms[node].getPosition(), &screen))
         mProjectedNodes[node] = screen;
   }
   // The markers and gizmo come after the model has been drawn, so the model does not cover them.
   renderNodes();

   device->setClipRect(updateRect);
   if (mRenderNodes)
   {
      renderNodeName(mHoverNode);
      renderNodeName(mSelectedNode);
   }
}

// --- console methods -----------------------------------------------------------------------------------

ConsoleMethod(GuiShapeEdPreview, setModel, void, 3, 3,
              "( string shapeName )\nSets the model to be displayed in this control\n\n"
              "\\param shapeName Name of the model to display.\n")
{
   // The result is dropped, so a script sees a failed load only as a console warning.
   object->setModel(argv[2]);
}

ConsoleMethod(GuiShapeEdPreview, setSequence, void, 3, 3,
              "( string sequence )\nSets the animation to play for the viewed object.\n\n"
              "\\param sequence The name of the animation to play.")
{
   object->setSequence(argv[2]);
}

ConsoleMethod(GuiShapeEdPreview, setOrbitDistance, void, 3, 3,
              "( float distance )\nSets the camera distance from the orbit centre.")
{
   object->setOrbitDistance(dAtof(argv[2]));
}

ConsoleMethod(GuiShapeEdPreview, setTimeScale, void, 3, 3, "( float scale )")
{
   object->setTimeScale(dAtof(argv[2]));
}

ConsoleMethod(GuiShapeEdPreview, setSliderCtrl, void, 3, 3, "( string ctrl_name )")
{
   object->setSliderCtrl(argv[2]);
}

ConsoleMethod(GuiShapeEdPreview, fitToShape, void, 2, 2, "()")
{
   object->fitToShape();
}

ConsoleMethod(GuiShapeEdPreview, updateNodeTransforms, void, 2, 2, "()")
{
   object->updateNodeTransforms();
}
