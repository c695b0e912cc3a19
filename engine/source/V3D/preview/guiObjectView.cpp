// The object view: model and mount loading, rotation and zoom by mouse, the camera, the mount matrix and
// the drawing.
#include "V3D/preview/guiObjectView.h"

#include "V3D/preview/previewRender.h"
#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiEvent.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "platform/platformTime.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>

// Shows a main model and, on one of its nodes, a second one, and lets the mouse turn and zoom the
// camera around the main model. Loading the main model sets the orbit point, the nearest distance
// and the mount node, so it has to come before mounting. Each frame processCameraQuery rebuilds
// the camera from the values the drags have changed, and renderWorld draws the main model first
// and then the mounted one through getMountMatrix. The light is created on the first successful
// wake and deleted with the control.
IMPLEMENT_CONOBJECT(GuiObjectView);

namespace
{
   /// A node of the shape named by a format and a number; -1 when there is none.
   S32 numberedNode(const TSShape* shape, const char* format, S32 number)
   {
      // Room for "mount" with any 32-bit number: 5 characters, at most 11 for the number and the
      // terminator make 17.
      char name[32];
      std::snprintf(name, sizeof(name), format, number);
      return shape ? shape->findNode(String(name)) : -1;
   }
}

GuiObjectView::GuiObjectView()
{
   mCamera.rotation.set(0.0f, 0.0f, 3.9f);
}

GuiObjectView::~GuiObjectView()
{
   delete mLight;
}

bool GuiObjectView::onWake()
{
   if (!Parent::onWake())
      return false;
   // Later wakes find the light already there and leave its settings as they are.
   if (!mLight)
   {
      mLight = LightManager::createLightInfo();
      mLight->color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mLight->ambient = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
      mLight->setDirection(Point3F(0.0f, 0.707f, -0.707f));
   }
   return true;
}

// --- models

void GuiObjectView::setObjectModel(const char* path)
{
   // Released before loading, so after a failed load there is no main model, and the mounted one
   // is not drawn either.
   mModel.reset();
   mModel = PreviewModel::load(
      path, "GuiObjectView: Failed to load model %s. Please check your model name and load a valid model.");
   if (!mModel)
      return;
   TSShape* shape = mModel->getShape();
   mCamera.orbitPosition = shape->center;
   mCamera.minOrbitDistance = shape->radius;
   mLastRenderTime = Platform::getVirtualMilliseconds();
   // A newly loaded main model starts with node "mount0", whichever mount point was chosen for the
   // previous one. Without such a node this becomes -1 and renderWorld skips the mounted model.
   mMountNode = numberedNode(shape, "mount%d", 0);
}

void GuiObjectView::setMountedObject(const char* path, S32 mountPoint)
{
   mMountedModel.reset();
   mMountedModel = PreviewModel::load(path, "GuiObjectView: Failed to load mounted object model %s. Please check "
                                            "your model name and load a valid model.");
   // The node is looked up in the main model, not in the mounted one. If the load failed, the
   // earlier node number stays.
   if (mMountedModel && mModel)
      mMountNode = numberedNode(mModel->getShape(), "mount%d", mountPoint);
}

void GuiObjectView::setObjectAnimation(S32 index)
{
   // The unsigned comparison catches both ends with one test: -1 turns into 4294967295 and is
   // refused, while 0 to 6 pass.
   if (U32(index) > MaxAnimations)
   {
      Con::errorf("GuiObjectView: The index %d is outside the permissible range. Please specify an animation "
                  "index in the range [0, %d]",
                  index, S32(MaxAnimations));
      return;
   }
   mAnimation = index;
}

MatrixF GuiObjectView::getMountMatrix() const
{
   // Falls back to the identity unless both models are there and the node number is a valid index
   // into the main model's transforms.
   if (!mModel || !mMountedModel || mMountNode < 0 || U32(mMountNode) >= mModel->nodeTransforms.size())
      return MatrixF(true);
   MatrixF mount = mModel->nodeTransforms[mMountNode];
   Point3F offset(0.0f, 0.0f, 0.0f);
   // A mounted shape without this node keeps a zero offset, so its own origin lands on the mount
   // node.
   const S32 point = mMountedModel->getShape()->findNode(String("mountPoint"));
   if (point >= 0 && U32(point) < mMountedModel->nodeTransforms.size())
      offset = -mMountedModel->nodeTransforms[point].getPosition();
   // Rotates and moves the offset into the main model's space, which must happen before the
   // position is overwritten. With an unrotated node at (1, 0, 2) and a mountPoint at (0, 0, 0.5),
   // the offset (0, 0, -0.5) becomes (1, 0, 1.5), and the mountPoint then sits exactly on the
   // node.
   mount.mulP(offset);
   mount.setPosition(offset);
   return mount;
}

// --- mouse

void GuiObjectView::beginDrag(const GuiEvent& event, S32 state)
{
   // Mode and start point are set together, so the first drag event already has a valid reference
   // for its delta.
   mMouseState = state;
   mLastMousePoint = event.mousePoint;
   mouseLock();
}

void GuiObjectView::onMouseDown(const GuiEvent& event)
{
   if (!isActive() || !isVisible() || !isAwake())
      return;
   beginDrag(event, Rotating);
}

void GuiObjectView::onRightMouseDown(const GuiEvent& event)
{
   beginDrag(event, Zooming);
}

void GuiObjectView::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   mouseUnlock();
   mMouseState = None;
}

void GuiObjectView::onRightMouseUp(const GuiEvent& event)
{
   onMouseUp(event);
}

void GuiObjectView::onMouseDragged(const GuiEvent& event)
{
   if (mMouseState != Rotating)
      return;
   const Point2I delta = event.mousePoint - mLastMousePoint;
   mLastMousePoint = event.mousePoint;
   // Vertical movement tilts and horizontal movement turns, at 0.01 radians a pixel: 100 pixels
   // make one radian.
   mCamera.rotation.x += F32(delta.y) * 0.01f;
   mCamera.rotation.z += F32(delta.x) * 0.01f;
}

void GuiObjectView::onRightMouseDragged(const GuiEvent& event)
{
   if (mMouseState != Zooming)
      return;
   // Only vertical movement zooms. Dragging down 50 pixels moves the camera 0.5 units further out.
   const S32 dy = event.mousePoint.y - mLastMousePoint.y;
   mLastMousePoint = event.mousePoint;
   mCamera.orbitDistance += F32(dy) * 0.01f; // not clamped until the next setOrbitDistance
}

void GuiObjectView::onMouseEnter(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   Con::executef2(this, "onMouseEnter");
}

void GuiObjectView::onMouseLeave(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   Con::executef2(this, "onMouseLeave");
}

// --- drawing

bool GuiObjectView::processCameraQuery(CameraQuery* query)
{
   mCamera.fillQuery(query);
   return true;
}

void GuiObjectView::renderWorld(const RectI& updateRect)
{
   VARNOK_UNUSED(updateRect);
   if (!mModel && !mMountedModel)
      return;
   mLastRenderTime = Platform::getVirtualMilliseconds();
   PreviewRender::renderWorld(mLight, false, [this](SceneState* state) {
      TSRenderParams params;
      params.sceneState = state;
      if (mModel)
      {
         mModel->animate();
         mModel->render(params);
      }
      // The mounted model needs the main one for its place. It comes second because getMountMatrix
      // reads the main model's node transforms, which should belong to the pose just drawn.
      if (mModel && mMountedModel && mMountNode != -1)
      {
         GFXDevice* device = GFXDevice::get();
         // The push and pop keep the mount transform from reaching anything drawn later; multWorld
         // adds it on top of the world matrix already in force.
         device->pushWorldMatrix();
         device->multWorld(getMountMatrix());
         mMountedModel->animate();
         mMountedModel->render(params);
         device->popWorldMatrix();
      }
   });
}

// --- script

ConsoleMethod(GuiObjectView, setModel, void, 3, 3,
              "(string shapeName)\nSets the model to be displayed in this control\n\n"
              "\\param shapeName Name of the model to display.\n")
{
   object->setObjectModel(argv[2]);
}

ConsoleMethod(GuiObjectView, setSeq, void, 3, 3,
              "(int index)\nSets the animation to play for the viewed object.\n\n"
              "\\param index The index of the animation to play.")
{
   object->setObjectAnimation(dAtoi(argv[2]));
}

ConsoleMethod(GuiObjectView, setMount, void, 4, 4,
              "(string shapeName, int mountPoint)\nMounts the given model to the specified mount point of the "
              "primary model displayed in this control.\n\n"
              "\\param shapeName Name of the model to mount.\\param mountPoint Index of the mount point to be "
              "mounted to. Corresponds to \"mountPointN\" in your shape where N is the number passed here.")
{
   // Refused here because without a main model there is no node to look up.
   if (!object->getModel())
   {
      Con::errorf("GuiObjectView::setMount - must set model first");
      return;
   }
   object->setMountedObject(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(GuiObjectView, setOrbitDistance, void, 3, 3,
              "(float distance)\nSets the distance at which the camera orbits the object. Clamped to the "
              "acceptable range defined in the class by min and max orbit distances.\n\n"
              "\\param distance The distance to set the orbit to (will be clamped).")
{
   object->setOrbitDistance(dAtof(argv[2]));
}
