// What the world editor draws over the scene: selection brackets, the gizmo and its labels, soft snap
// guides, object icons and text (whose screen rectangles picking tests next frame), the rectangle
// selection, evaluated here too, and the transform readout beside the mouse. Path ribbons are in
// worldEditorPaths.cpp.
#include "worldEditor/worldEditor.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "math/mAngAxis.h"
#include "math/mFrustum.h"
#include "sceneGraph/collision/clippedPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"
#include "worldEditor/editorIconRegistry.h"

#include <cmath>

namespace
{
   constexpr F32 Pi = 3.14159265358979f;

   /// The frustum of a part of the view (canvas pixels) for the view's last camera.
   Frustum frustumOf(const GuiTSCtrl& view, const RectI& part)
   {
      const CameraQuery& camera = view.getLastCameraQuery();
      const RectI& viewport = view.getSavedViewport();
      // Half the width of the view at the near plane. An orthographic camera uses its fov as that
      // half width directly; a 90 degree perspective with near plane 0.1 gives 0.1.
      const F32 w = camera.orthographic ? camera.fov : camera.nearPlane * F32(std::tan(camera.fov / 2.0f));
      // The height follows the viewport's shape: 800 by 600 with w = 0.1 gives 0.075. A viewport
      // without width falls back to a square and avoids the division by zero.
      const F32 h = viewport.extent.x > 0 ? w * F32(viewport.extent.y) / F32(viewport.extent.x) : w;
      // Near plane units per pixel, 0.2 / 800 = 0.00025 in that example.
      const F32 sx = viewport.extent.x > 0 ? 2.0f * w / F32(viewport.extent.x) : 0.0f;
      const F32 sy = viewport.extent.y > 0 ? 2.0f * h / F32(viewport.extent.y) : 0.0f;
      const F32 x0 = F32(part.point.x - viewport.point.x), y0 = F32(part.point.y - viewport.point.y);
      const F32 left = -w + x0 * sx, right = -w + (x0 + F32(part.extent.x)) * sx;
      // Pixel rows count downwards while the frustum's top is positive, hence the subtraction. A
      // part equal to the whole viewport gives back -w, w, h and -h.
      const F32 top = h - y0 * sy, bottom = h - (y0 + F32(part.extent.y)) * sy;
      return Frustum(camera.orthographic, left, right, top, bottom, camera.nearPlane, camera.farPlane,
                     camera.cameraMatrix);
   }
}

void WorldEditor::updateGuiInfo()
{
   redirectCallback("onGuiUpdate", "");
}

void WorldEditor::renderObjectBox(SceneObject* object, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Created on first use and kept for later frames. Depth is tested and written, so nearer
   // surfaces hide the brackets.
   if (!mBracketSB)
   {
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setZReadWrite(true, true);
      mBracketSB = device->createStateBlock(desc);
   }
   device->setStateBlock(mBracketSB);

   // The unit box onto the object's box: box size and centre, scale, then the transform.
   const Box3F& box = object->getObjBox();
   MatrixF toWorld = object->getTransform();
   toWorld.scale(object->getScale());
   const Point3F size = box.getExtents(), centre = box.getCenter();

   // 8 corners with 3 strokes of 2 points each make 48 vertices; this count must follow any change
   // to the loops.
   PrimBuild::begin(GFXLineList, 48);
   PrimBuild::color(color);
   for (S32 corner = 0; corner < 8; ++corner)
   {
      // The three bits of the corner number pick the sides: corner 5, binary 101, is (0.5, -0.5,
      // 0.5).
      const Point3F unit((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
      for (U32 axis = 0; axis < 3; ++axis)
      {
         Point3F inner = unit;
         // Moves one coordinate from 0.5 to 0.4, so each stroke covers a tenth of the edge and the
         // middle stays open.
         inner[axis] *= 0.8f;
         const Point3F ends[2] = {unit, inner};
         for (const Point3F& p : ends)
         {
            Point3F world(centre.x + p.x * size.x, centre.y + p.y * size.y, centre.z + p.z * size.z);
            toWorld.mulP(world);
            PrimBuild::vertex3fv(world);
         }
      }
   }
   PrimBuild::end();
}

void WorldEditor::renderObjectIcon(SceneObject* object, const Point3F& screen)
{
   GFXDevice* device = GFXDevice::get();
   // The object the user controls and hidden objects get neither icon nor label, and so no entry
   // for picking.
   if (!device || object == getServerControlObject() || object->isHidden())
      return;
   GFXTexHandle icon = EditorIconRegistry::findIconForObject(object);
   if (icon.isNull())
      icon = mDefaultHandleTex;
   if (icon.isNull())
      return;
   GFXTextureObject* texture = icon.getPointer();
   const Point2I size(S32(texture->getWidth()), S32(texture->getHeight()));
   // The icon is centred on the projected point.
   const RectI rect(Point2I(S32(screen.x) - size.x / 2, S32(screen.y) - size.y / 2), size);
   // Hovered objects and those in the rectangle selection count as highlighted, which makes an
   // unselected icon opaque below instead of half transparent.
   const bool highlighted = object == mHitObject.getObject() || mDragSelected->objInSet(object);
   const bool selected = mSelected->objInSet(object);
   GFXDrawer* draw = device->getDrawer();

   // Drawing and recording go together, so mIcons holds exactly the icons that were drawn, with
   // their depth and rectangle.
   auto drawIcon = [&](bool modulate) {
      if (modulate)
         draw->setBitmapModulation(ColorI(255, 255, 255, highlighted ? 255 : 125));
      draw->drawBitmapStretch(texture, rect);
      if (modulate)
         draw->clearBitmapModulation();
      if (object->isLocked() && !mLockedHandleTex.isNull())
         draw->drawBitmap(mLockedHandleTex.getPointer(), rect.point);
      mIcons.push_back({object, screen.z, rect});
   };

   // Selected objects are left out here; the label branch below may draw their icon.
   if (mRenderObjHandle && !selected)
      drawIcon(true);

   if (mRenderObjText && (object == mHitObject.getObject() || selected) && mProfile && mProfile->mFont)
   {
      const char* text = getObjectText(object);
      GFont* font = mProfile->mFont;
      Point2I at(S32(screen.x), S32(screen.y));
      // With icons on, the label goes 3 pixels below the icon; otherwise it starts at the
      // projected point.
      if (mRenderObjHandle)
         at.set(S32(screen.x) + size.x / 2 - S32(font->getStrWidth(text)) / 2, rect.point.y + size.y + 3);
      Gizmo* gizmo = getGizmo();
      // While a gizmo mode is active a selected object shows its label but no icon. With no mode
      // active, its icon is drawn and recorded here, untinted.
      if (gizmo && gizmo->getMode() != NoneMode)
      {
         draw->setBitmapModulation(mObjectTextColor);
         draw->drawText(font, at, text);
      }
      else
      {
         if (selected)
            drawIcon(false);
         draw->setBitmapModulation(ColorI(255, 255, 255, 255));
         draw->drawText(font, at, text);
      }
      // The drawer is shared, so a tint left set would colour whatever is drawn next.
      draw->clearBitmapModulation();
   }
}

void WorldEditor::renderMousePopupInfo()
{
   Gizmo* gizmo = getGizmo();
   GFXDevice* device = GFXDevice::get();
   if (!gizmo || !device || !mMouseDragged || !mProfile || !mProfile->mFont)
      return;
   // Starts empty so that the test after the switch can tell whether a mode wrote something.
   char text[256] = {0};
   // Rotation and size are shown for a single object only; the move readout uses the centroid and
   // works for any number.
   auto* only = mSelected->size() == 1 ? dynamic_cast<SceneObject*>((*mSelected)[0]) : nullptr;
   switch (gizmo->getMode())
   {
      case MoveMode:
         if (mSelected->size())
         {
            const Point3F c = getSelectionCentroid();
            dSprintf(text, sizeof(text), "x: %0.3f, y: %0.3f, z: %0.3f", c.x, c.y, c.z);
         }
         break;
      case RotateMode:
         if (mHitObject && only)
         {
            // The angle is converted from radians to degrees, so 1.5708 shows as 90.
            const AngAxisF rotation(only->getTransform());
            dSprintf(text, sizeof(text), "x: %0.3f, y: %0.3f, z: %0.3f, a: %0.3f", rotation.axis.x, rotation.axis.y,
                     rotation.axis.z, rotation.angle * 180.0f / Pi);
         }
         break;
      case ScaleMode:
         if (mHitObject && only)
         {
            // The object box is unscaled, so its extents are multiplied by the scale to show the
            // real size.
            const Point3F size = only->getObjBox().getExtents();
            const Point3F& scale = only->getScale();
            dSprintf(text, sizeof(text), "w: %0.3f, h: %0.3f, d: %0.3f", size.x * scale.x, size.y * scale.y,
                     size.z * scale.z);
         }
         break;
      default: break;
   }
   if (!text[0])
      return;
   GFont* font = mProfile->mFont;
   const S32 width = S32(font->getStrWidth(text));
   const Point2I mouse = mLastMouseEvent.mousePoint;
   // Centred under the mouse, 12 pixels down.
   const Point2I at(mouse.x - width / 2, mouse.y + 12);
   GFXDrawer* draw = device->getDrawer();
   // Drawn before the text so that it lies behind it, with a margin of 2 pixels at the sides and 1
   // above and below.
   if (mRenderPopupBackground)
      draw->drawRectFill(Point2I(at.x - 2, mouse.y + 11), Point2I(at.x + width + 2, mouse.y + S32(font->getHeight()) + 13),
                         mPopupBackgroundColor);
   draw->setBitmapModulation(mPopupTextColor);
   draw->drawText(font, at, text);
   draw->clearBitmapModulation();
}

void WorldEditor::renderSoftSnap()
{
   GFXDrawer* draw = GFXDevice::get()->getDrawer();
   if (mSoftSnapActivated && mSoftSnapRenderTriangle && mSoftSnapIsStuck)
   {
      GFXStateBlockDesc desc;
      // With depth off the snapped triangle shows through whatever lies in front of it.
      desc.setZReadWrite(false, false);
      desc.fillMode = GFXFillWireframe;
      draw->drawTriangle(desc, mSoftSnapTriangle[0], mSoftSnapTriangle[1], mSoftSnapTriangle[2],
                         ColorI(255, 255, 128, 255));
   }
   // Unlike the triangle, the bounds are drawn whether or not the selection is stuck.
   if (mSoftSnapActivated && mSoftSnapRender)
   {
      GFXStateBlockDesc desc;
      desc.setBlend(true);
      desc.setZReadWrite(true, false);
      desc.fillMode = GFXFillWireframe;
      const ColorI colour(64, 64, 0, 255);
      draw->drawCube(desc, mSoftSnapPreBounds, colour);
      // The radius is a twentieth of the box diagonal, so the marker grows with the selection: a
      // diagonal of 10 gives 0.5.
      draw->drawSphere(desc, 0.05f * mSoftSnapPreBounds.getExtents().len(), mSoftSnapPreBounds.getCenter(), colour);
   }
}

void WorldEditor::renderSoftSnapDebug()
{
   GFXDrawer* draw = GFXDevice::get()->getDrawer();
   if (mSoftSnapIsStuck)
      draw->drawLine(getSelectionCentroid(), mSoftSnapDebugSnapPoint, ColorI(255, 0, 0, 255));
   GFXStateBlockDesc wire;
   wire.fillMode = GFXFillWireframe;
   // Three points make one triangle, and the bound skips an incomplete group at the end: 7 points
   // give 2 triangles.
   for (U32 i = 0; i + 2 < mSoftSnapDebugTriangles.size(); i += 3)
      draw->drawTriangle(wire, mSoftSnapDebugTriangles[i], mSoftSnapDebugTriangles[i + 1],
                         mSoftSnapDebugTriangles[i + 2], ColorI(255, 255, 255, 255));
   GFXStateBlockDesc solid;
   draw->drawTriangle(solid, mSoftSnapDebugTriangle[0], mSoftSnapDebugTriangle[1], mSoftSnapDebugTriangle[2],
                      ColorI(255, 255, 0, 255));
}

void WorldEditor::renderScene(const RectI& updateRect)
{
   // Triggered before the device check, so listeners are called even when there is nothing to draw
   // on.
   mRenderSignal.trigger(this);
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;

   renderPaths();

   // Brackets: the selection, the rectangle selection, then the object under the mouse.
   SceneObject* hovered = mHitObject;
   // The hovered object is skipped here and drawn last in its own colour.
   for (U32 i = 0; i < mSelected->size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>((*mSelected)[i]))
         if (scene != hovered)
            renderObjectBox(scene, mObjSelectColor);
   // These are the objects found in the previous frame, as the set is rebuilt further down.
   for (U32 i = 0; i < mDragSelected->size(); ++i)
      if (auto* scene = dynamic_cast<SceneObject*>((*mDragSelected)[i]))
         renderObjectBox(scene, mObjSelectColor);
   if (hovered)
      renderObjectBox(hovered, mSelected->objInSet(hovered) ? mObjMouseOverSelectColor : mObjMouseOverColor);

   Gizmo* gizmo = getGizmo();
   if (mSelected->size() && gizmo)
   {
      auto* only = mSelected->size() == 1 ? dynamic_cast<SceneObject*>((*mSelected)[0]) : nullptr;
      // One object lends the gizmo its own axes and scale. Several have none in common, so the
      // gizmo gets the identity and unit scale. The centroid is its position in both cases.
      gizmo->set(only ? only->getTransform() : MatrixF(true), getSelectionCentroid(),
                 only ? only->getScale() : Point3F(1.0f, 1.0f, 1.0f));
      gizmo->markCentroid(mStuckToGround || mSoftSnapIsStuck);
      gizmo->renderGizmo(getLastCameraQuery().cameraMatrix);
      // The mark holds for this draw only; it is reset so that it does not carry over.
      gizmo->markCentroid(false);
      renderSoftSnap();
   }
   if (mSoftSnapDebugRender)
      renderSoftSnapDebug();

   // What follows is drawn in canvas pixels and kept inside updateRect.
   device->setClipRect(updateRect);

   // The rectangle selection, from what lies in the rectangle's frustum.
   mDragSelected->clear();
   // A rectangle of one pixel or less on a side is treated as a click, not an area, and would give
   // a frustum without volume.
   if (mDragSelect && mDragRect.extent.x > 1 && mDragRect.extent.y > 1)
   {
      const Frustum frustum = frustumOf(*this, mDragRect);
      Vector<SceneObject*> inside;
      gServerContainer.collectObjectsInFrustum(frustum, 0xFFFFFFFF, &inside);
      // An object counts when some of its polygons lie inside the rectangle's frustum, not just its box.
      ClippedPolyList polys;
      for (U32 i = 0; i < Frustum::PlaneCount; ++i)
      {
         const PlaneF& inward = frustum.getPlane(i);
         // The frustum's planes face inwards and the clipper wants them facing outwards. Negating
         // all four numbers turns a plane round without moving it: (1, 0, 0, -2) becomes (-1, 0,
         // 0, 2), still at x = 2.
         polys.mClipPlanes.push_back(PlaneF(-inward.x, -inward.y, -inward.z, -inward.d));
      }
      for (SceneObject* object : inside)
      {
         // Terrain and projectiles are never picked up by this polygon test.
         if (objClassIgnored(object) || (object->getTypeMask() & (TerrainObjectType | ProjectileObjectType)))
            continue;
         // The list is reused, and polygons left from the previous object would make this one
         // count as inside.
         polys.clear();
         object->buildPolyList(&polys, object->getWorldBox(), object->getWorldSphere());
         if (!polys.isEmpty())
            mDragSelected->addObject(object);
      }
   }

   // Icons of what the view sees; their rectangles are what picking tests next frame.
   mIcons.clear();
   Vector<SceneObject*> visible;
   gServerContainer.collectObjectsInFrustum(frustumOf(*this, getSavedViewport()), 0xFFFFFFFF, &visible);
   for (SceneObject* object : visible)
   {
      if (objClassIgnored(object))
         continue;
      const Point3F at = mObjectsUseBoxCenter ? object->getWorldBox().getCenter() : object->getTransform().getPosition();
      Point3F screen;
      // Objects whose point cannot be projected or falls outside updateRect get no icon, even if
      // part of them is visible.
      if (!project(at, &screen) || !updateRect.pointInRect(Point2I(S32(screen.x), S32(screen.y))))
         continue;
      // An object also joins the rectangle selection when its projected point lies in the
      // rectangle, even if it has no polygons there. This runs before the icon is drawn, so the
      // highlight shows in the same frame.
      if (mDragSelect && mDragRect.pointInRect(Point2I(S32(screen.x), S32(screen.y))) && !mSelected->objInSet(object))
         mDragSelected->addObject(object);
      renderObjectIcon(object, screen);
   }

   // The readout and the rectangle come after the icons so that they lie on top.
   if (mShowMousePopupInfo && mMouseDown)
      renderMousePopupInfo();
   if (mDragSelect)
      device->getDrawer()->drawRect(mDragRect, mDragRectColor);
   // The gizmo was set up above under the same condition. Its labels need the view's saved
   // matrices to find their place on the screen.
   if (mSelected->size() && gizmo)
      gizmo->renderText(getSavedViewport(), getSavedWorldMatrix(), getSavedProjectionMatrix());
}
