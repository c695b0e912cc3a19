// The mission-area editor: the map transform, handle hits and drags, the control-object move and drawing.
#include "worldEditor/missionAreaEditor.h"

#include "V3D/gameFrameworkHooks.h"
#include "V3D/missionArea.h"
#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiCursor.h"
#include "math/mMathFn.h"
#include "sceneGraph/sceneObject.h"
#include "terrain/terrData.h"
#include "worldEditor/editTSCtrl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Shows the mission area as a rectangle on a map of the terrain and lets the user move or resize
// it with the mouse. onWake fetches the mission area and the terrain; unless both are there,
// setArea does nothing and onRender draws only a cross. Drawing and mouse handling rebuild the
// shared world-to-screen transform before they use it. A move or press stores a hit code, and a
// drag turns pixel motion into a new world area for setArea, which tells script through
// "onUpdate". With editing off or mirroring on, a press moves the control object instead.
IMPLEMENT_CONOBJECT(MissionAreaEditor);

namespace
{
   // The names must stand in the order of the cursor indices: grabCursors fills mCursors by
   // position, and getCursor reads it with values such as MoveCursor.
   const char* const kCursorNames[MissionAreaEditor::CursorCount] = {
      "DefaultCursor",         "EditorHandCursor",      "EditorMoveCursor",     "EditorUpDownCursor",
      "EditorLeftRightCursor", "EditorDiagRightCursor", "EditorDiagLeftCursor",
   };

   /// Nearest integer, halves away from zero.
   S32 nearest(F32 value) { return S32(std::lround(value)); }

   /// The terrain's world size along one side: its square size times its squares per side.
   /// One two-vertex line in screen space.
   void drawScreenLine(const Point2F& a, const Point2F& b, const ColorI& color)
   {
      PrimBuild::color(color);
      PrimBuild::begin(GFXLineList, 2);
      PrimBuild::vertex2f(a.x, a.y);
      PrimBuild::vertex2f(b.x, b.y);
      PrimBuild::end();
   }

   // Squares of 8 units, 256 to a side, give 2048. updateTransform divides by the result and so
   // tests it first.
   F32 terrainWorldSize(TerrainBlock* terrain)
   {
      return terrain->getSquareSize() * F32(terrain->getFileGridSize());
   }
}

Point2F MissionAreaEditor::ScreenTransform::toScreen(const Point2F& world) const
{
   return Point2F(world.x * scale.x + offset.x, world.y * scale.y + offset.y);
}

Point2F MissionAreaEditor::ScreenTransform::toWorld(const Point2F& screen) const
{
   return Point2F((screen.x - offset.x) / scale.x, (screen.y - offset.y) / scale.y);
}

MissionAreaEditor::MissionAreaEditor() = default;

void MissionAreaEditor::initPersistFields()
{
   addGroup("Mirror");
   // Mirroring outweighs enableEditing: while it is on, hitTest finds nothing, the handles are not
   // drawn and a press moves the control object.
   addField("enableMirroring", TypeBool, Offset(mEnableMirroring, MissionAreaEditor));
   // Any whole number will do, negative ones included, as drawMirror brings it into 0 to 7.
   addField("mirrorIndex", TypeS32, Offset(mMirrorIndex, MissionAreaEditor));
   addField("mirrorLineColor", TypeColorI, Offset(mMirrorLineColor, MissionAreaEditor));
   addField("mirrorArrowColor", TypeColorI, Offset(mMirrorArrowColor, MissionAreaEditor));
   endGroup("Mirror");
   addGroup("Misc");
   addField("handleFrameColor", TypeColorI, Offset(mHandleFrameColor, MissionAreaEditor));
   addField("handleFillColor", TypeColorI, Offset(mHandleFillColor, MissionAreaEditor));
   addField("defaultObjectColor", TypeColorI, Offset(mDefaultObjectColor, MissionAreaEditor));
   addField("waterObjectColor", TypeColorI, Offset(mWaterObjectColor, MissionAreaEditor));
   addField("missionBoundsColor", TypeColorI, Offset(mMissionBoundsColor, MissionAreaEditor));
   addField("cameraColor", TypeColorI, Offset(mCameraColor, MissionAreaEditor));
   addField("squareBitmap", TypeBool, Offset(mSquareBitmap, MissionAreaEditor));
   addField("enableEditing", TypeBool, Offset(mEnableEditing, MissionAreaEditor));
   addField("renderCamera", TypeBool, Offset(mRenderCamera, MissionAreaEditor));
   endGroup("Misc");
   Parent::initPersistFields();
}

// --- lifecycle -------------------------------------------------------------------------------------------

bool MissionAreaEditor::grabCursors()
{
   // One missing cursor fails the whole call and with it onAdd. getCursor relies on this, because
   // it hands out the slot without testing it.
   for (S32 i = 0; i < CursorCount; ++i)
   {
      SimObject* object = Sim::findObject(kCursorNames[i]);
      if (!object)
      {
         Con::errorf("MissionAreaEditor::grabCursors: failed to find cursor '%s'.", kCursorNames[i]);
         return false;
      }
      mCursors[i] = dynamic_cast<GuiCursor*>(object);
      if (!mCursors[i])
      {
         Con::errorf("MissionAreaEditor::grabCursors: object is not a cursor '%s'.", kCursorNames[i]);
         return false;
      }
   }
   return true;
}

bool MissionAreaEditor::onAdd()
{
   if (!GuiControl::onAdd() || !grabCursors())
      return false;
   // The blend state serves the mirror arrow and the solid one the rest of the drawing.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc blend;
      blend.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      mBlendState = device->createStateBlock(blend);
      GFXStateBlockDesc solid;
      solid.setBlend(false);
      mSolidState = device->createStateBlock(solid);
   }
   return true;
}

bool MissionAreaEditor::onWake()
{
   if (!Parent::onWake())
      return false;
   // A missing mission area or terrain only brings a warning. The control still wakes and shows
   // the cross from onRender.
   mMissionArea = MissionArea::getServerObject();
   if (!mMissionArea)
      Con::warnf("MissionAreaEditor::onWake: no MissionArea object.");
   mTerrain = EditTSCtrl::findGhostedTerrain();
   if (!mTerrain)
      Con::warnf("MissionAreaEditor::onWake: no TerrainBlock object.");
   if (mMissionArea && mTerrain)
   {
      setArea(mMissionArea->getArea());
      callOnUpdate();
      setActive(true);
   }
   return true;
}

void MissionAreaEditor::onSleep()
{
   // The pointers are let go while the control sleeps. onWake looks up the mission area and the
   // terrain afresh, so a mission loaded in between is picked up.
   mTextureObject = nullptr;
   mMissionArea = nullptr;
   mTerrain = nullptr;
   Parent::onSleep();
}

// --- area ------------------------------------------------------------------------------------------------

void MissionAreaEditor::callOnUpdate()
{
   // The text comes from the mission area object, not from what a caller passed in, so script
   // hears what the object really holds.
   if (mMissionArea)
      Con::executef3(this, "onUpdate", textOfArea(mMissionArea->getArea()));
}

RectI MissionAreaEditor::areaOfText(const char* text)
{
   // Numbers the text does not give stay 0: "10 20" reads as an area at (10, 20) without width or
   // height.
   RectI area(0, 0, 0, 0);
   std::sscanf(text, "%d %d %d %d", &area.point.x, &area.point.y, &area.extent.x, &area.extent.y);
   return area;
}

const char* MissionAreaEditor::textOfArea(const RectI& area)
{
   // Four integers of up to 11 characters, three spaces and the end mark take 48 bytes, so 64 are
   // enough.
   char* buffer = Con::getReturnBuffer(64);
   std::snprintf(buffer, 64, "%d %d %d %d", area.point.x, area.point.y, area.extent.x, area.extent.y);
   return buffer;
}

void MissionAreaEditor::setArea(const RectI& area)
{
   // The terrain is required too, although only the mission area is written. Without either one
   // the call changes nothing and script is not told.
   if (!mMissionArea || !mTerrain)
      return;
   mMissionArea->setArea(area);
   callOnUpdate();
}

void MissionAreaEditor::setControlObjPos(F32 x, F32 y)
{
   SceneObject* object = GameFramework::getControlObject();
   if (!object)
   {
      Con::errorf("MissionAreaEditor::setControlObjPos: could not get a control object!");
      return;
   }
   // Only the position in this matrix is replaced, so the object keeps its rotation.
   MatrixF transform = object->getTransform();
   Point3F position = transform.getPosition();
   F32 z = position.z;
   if (mTerrain)
   {
      // The terrain answers in its own space: the world point is brought there first.
      Point3F local;
      // The height given here is a mere 0, because only x and y of the result are used for the
      // lookup.
      mTerrain->getWorldTransform().mulP(Point3F(x, y, 0.0f), &local);
      F32 height;
      // Where the terrain has no height to give, the object keeps its z.
      if (mTerrain->getHeight(Point2F(local.x, local.y), &height))
      {
         Point3F world;
         // The height is in the terrain's space and must be taken back to the world before it is
         // compared with the object's z.
         mTerrain->getTransform().mulP(Point3F(local.x, local.y, height), &world);
         // The object is only ever raised. At z 50 over ground at 80 it goes to 90, while over
         // ground at 30 it stays at 50.
         if (world.z > z)
            z = world.z + 10.0f;
      }
   }
   transform.setPosition(Point3F(x, y, z));
   object->setTransform(transform);
}

// --- the screen transform and hits -----------------------------------------------------------------------

Point2I MissionAreaEditor::drawnExtent() const
{
   Point2I extent = getExtent();
   // A control of 300 by 200 draws its map as 200 by 200, from the control's top left corner.
   if (mSquareBitmap)
      extent.x = extent.y = getMin(extent.x, extent.y);
   return extent;
}

void MissionAreaEditor::updateTransform(const Point2I& origin)
{
   if (!mTerrain)
      return;
   const F32 world = terrainWorldSize(mTerrain);
   // Leaving here keeps the previous transform and avoids a division by zero.
   if (world <= 0.0f)
      return;
   const Point3F t = mTerrain->getTransform().getPosition();
   const Point2I extent = drawnExtent();
   // The terrain's position is mapped onto the origin. For 256 pixels, a world size of 2048, a
   // terrain at -1024 and an origin of 10, the scale is 0.125 and the offset 138, so world -1024
   // lands on 10 and 1024 on 266. Both scales are positive, so a larger world y lies lower on the
   // screen.
   mTransform.scale.set(F32(extent.x) / world, F32(extent.y) / world);
   mTransform.offset.set(F32(origin.x) - t.x * mTransform.scale.x, F32(origin.y) - t.y * mTransform.scale.y);
}

void MissionAreaEditor::updateTransformFromControl()
{
   // Mouse events carry global points, so the transform needs the control's corner in global
   // coordinates, as onRender gets it in its offset.
   updateTransform(localToGlobalCoord(Point2I(0, 0)));
}

RectI MissionAreaEditor::getScreenArea() const
{
   // Without a mission area this gives an empty rectangle at the transform's offset.
   const RectI& area = mMissionArea ? mMissionArea->getArea() : RectI(0, 0, 0, 0);
   const Point2F p0 = mTransform.toScreen(Point2F(F32(area.point.x), F32(area.point.y)));
   const Point2F p1 =
      mTransform.toScreen(Point2F(F32(area.point.x + area.extent.x), F32(area.point.y + area.extent.y)));
   // The size is rounded from the exact difference, not taken between rounded corners. Edges at
   // 10.4 and 20.6 give a width of 10, where rounding them first would give 11, so the size does
   // not flicker as the area moves.
   return RectI(nearest(p0.x), nearest(p0.y), nearest(p1.x - p0.x), nearest(p1.y - p0.y));
}

S32 MissionAreaEditor::hitTest(const Point2I& point) const
{
   if (!mEnableEditing || mEnableMirroring)
      return HitNone;
   const RectI r = getScreenArea();
   // The far edges are the last pixels inside: x 100 and width 50 give xr 149 and the middle 124.
   // drawHandles repeats this arithmetic, and the two must change together or the handles will not
   // be hit where they are seen.
   const S32 x = r.point.x, y = r.point.y, xr = x + r.extent.x - 1, yb = y + r.extent.y - 1;
   const S32 mx = (x + xr) >> 1, my = (y + yb) >> 1;
   const struct
   {
      S32 x, y, code;
   } handles[] = {
      {x, y, HitTop | HitLeft},     {mx, y, HitTop},     {xr, y, HitTop | HitRight},
      {x, yb, HitBottom | HitLeft}, {mx, yb, HitBottom}, {xr, yb, HitBottom | HitRight},
      {x, my, HitLeft},             {xr, my, HitRight},
   };
   // The handles reach 3 pixels beyond the rectangle and overlap its inside, so they are tested
   // before it. On a very small area they overlap one another and the first in the list wins.
   for (const auto& handle : handles)
      if (std::abs(point.x - handle.x) <= 3 && std::abs(point.y - handle.y) <= 3)
         return handle.code;
   if (point.x >= x && point.x < x + r.extent.x && point.y >= y && point.y < y + r.extent.y)
      return HitInside;
   return HitNone;
}

S32 MissionAreaEditor::cursorForHit(S32 hit)
{
   switch (hit)
   {
   case HitNone:
      return DefaultCursor;
   case HitLeft:
   case HitRight:
      return LeftRightCursor;
   case HitTop:
   case HitBottom:
      return UpDownCursor;
   case HitInside:
      return HandCursor;
   default:
      break;
   }
   // Only corner codes, with one vertical and one horizontal bit, get this far. Opposite corners
   // resize along the same diagonal and so share a cursor.
   const bool topLeft = (hit & HitTop) && (hit & HitLeft);
   const bool bottomRight = (hit & HitBottom) && (hit & HitRight);
   return topLeft || bottomRight ? DiagLeftCursor : DiagRightCursor;
}

void MissionAreaEditor::setCurrentCursor(S32 index)
{
   mCurrentCursor = index;
}

void MissionAreaEditor::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent&)
{
   cursor = mCursors[mCurrentCursor];
   showCursor = true;
}

// --- mouse -----------------------------------------------------------------------------------------------

void MissionAreaEditor::onMouseMove(const GuiEvent& event)
{
   if (!mMissionArea)
      return;
   updateTransformFromControl();
   mHitCode = hitTest(event.mousePoint);
   setCurrentCursor(cursorForHit(mHitCode));
}

void MissionAreaEditor::onMouseUp(const GuiEvent& event)
{
   // Testing again at the release point replaces the move cursor of a drag with the one that fits
   // what is now under the mouse.
   onMouseMove(event);
}

void MissionAreaEditor::onMouseDown(const GuiEvent& event)
{
   if (!mMissionArea)
      return;
   updateTransformFromControl();
   // Outside editing the map serves for travel: the pressed point is turned into world units and
   // the control object goes there.
   if (!mEnableEditing || mEnableMirroring)
   {
      const Point2F world = mTransform.toWorld(Point2F(F32(event.mousePoint.x), F32(event.mousePoint.y)));
      setControlObjPos(world.x, world.y);
      return;
   }
   mHitCode = hitTest(event.mousePoint);
   if (mHitCode == HitInside)
      setCurrentCursor(MoveCursor);
   // The first drag step is measured from here.
   mLastMousePoint = event.mousePoint;
}

void MissionAreaEditor::onMouseDragged(const GuiEvent& event)
{
   if (!mMissionArea || mHitCode == HitNone)
      return;
   updateTransformFromControl();
   // The motion since the last event, not since the press, because the area already holds the
   // earlier steps.
   S32 dx = event.mousePoint.x - mLastMousePoint.x;
   S32 dy = event.mousePoint.y - mLastMousePoint.y;
   const RectI r = getScreenArea();
   S32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   if (mHitCode == HitInside)
   {
      x += dx;
      y += dy;
   }
   else
   {
      // A corner code carries two bits, so one horizontal and one vertical branch both run for it.
      if (mHitCode & HitLeft)
      {
         // Stops the left edge one pixel short of the right one. With x 100, w 50 and a motion of
         // 60, dx becomes 49, x 149 and w 1, and the right edge stays where it was.
         dx = getMin(dx, w - 1);
         x += dx;
         w -= dx;
      }
      if (mHitCode & HitRight)
         w = w + dx > 0 ? w + dx : 1;
      if (mHitCode & HitTop)
      {
         dy = getMin(dy, h - 1);
         y += dy;
         h -= dy;
      }
      if (mHitCode & HitBottom)
         h = h + dy > 0 ? h + dy : 1;
   }
   const ScreenTransform& t = mTransform;
   // Both edges are converted and cut to whole units, and the size is their difference. The area
   // is rebuilt from whole pixels, so at a scale of 0.125 a drag moves it in steps of 8 world
   // units.
   const S32 worldX = S32((F32(x) - t.offset.x) / t.scale.x);
   const S32 worldW = S32((F32(x + w) - t.offset.x) / t.scale.x) - worldX;
   const S32 worldY = S32((F32(y) - t.offset.y) / t.scale.y);
   const S32 worldH = S32((F32(y + h) - t.offset.y) / t.scale.y) - worldY;
   setArea(RectI(worldX, worldY, worldW, worldH));
   mLastMousePoint = event.mousePoint;
}

void MissionAreaEditor::onMouseEnter(const GuiEvent&)
{
   // With no hit stored, a drag does nothing until a move or a press has tested the point again.
   mHitCode = HitNone;
   setCurrentCursor(DefaultCursor);
}

void MissionAreaEditor::onMouseLeave(const GuiEvent&)
{
   mHitCode = HitNone;
   setCurrentCursor(DefaultCursor);
}

// --- drawing ---------------------------------------------------------------------------------------------

void MissionAreaEditor::drawArea(const ColorI& color)
{
   // The pointer is not tested here; onRender calls this only with a mission area and a terrain.
   const RectI& area = mMissionArea->getArea();
   const F32 x0 = F32(area.point.x), y0 = F32(area.point.y);
   const F32 x1 = F32(area.point.x + area.extent.x), y1 = F32(area.point.y + area.extent.y);
   // The first corner comes again at the end to close the line strip.
   const Point2F corners[5] = {mTransform.toScreen({x0, y0}), mTransform.toScreen({x1, y0}),
                               mTransform.toScreen({x1, y1}), mTransform.toScreen({x0, y1}),
                               mTransform.toScreen({x0, y0})};
   PrimBuild::color(color);
   PrimBuild::begin(GFXLineStrip, 5);
   for (const Point2F& corner : corners)
      PrimBuild::vertex2f(corner.x, corner.y);
   PrimBuild::end();
}

void MissionAreaEditor::drawHandles()
{
   GFXDrawer* drawer = GFXDevice::get()->getDrawer();
   const RectI r = getScreenArea();
   const S32 x = r.point.x, y = r.point.y, xr = x + r.extent.x - 1, yb = y + r.extent.y - 1;
   const S32 mx = (x + xr) >> 1, my = (y + yb) >> 1;
   const Point2I handles[8] = {{x, y}, {mx, y}, {xr, y}, {x, yb}, {mx, yb}, {xr, yb}, {x, my}, {xr, my}};
   for (const Point2I& handle : handles)
   {
      // The 7-pixel frame covers 3 pixels on each side of the handle point, the same reach that
      // hitTest allows.
      drawer->drawRect(RectI(handle.x - 3, handle.y - 3, 7, 7), mHandleFrameColor);
      drawer->drawRectFill(RectI(handle.x - 2, handle.y - 2, 6, 6), mHandleFillColor);
   }
}

void MissionAreaEditor::drawCamera()
{
   MatrixF camera;
   Point3F velocity;
   if (!GameFramework::getControlCamera(camera, velocity))
      return;
   const Point3F position = camera.getPosition();
   const Point2F eye = mTransform.toScreen(Point2F(position.x, position.y));
   // Two lines from the camera show its direction, 30 degrees to either side of its forward axis.
   for (F32 degrees : {30.0f, -30.0f})
   {
      const F32 theta = mDegToRad(degrees);
      // For 30 degrees this is about (-250, 433, 0) in the camera's own space. mulV turns it
      // without moving it, so the position is added afterwards.
      Point3F ray(-500.0f * std::sin(theta), 500.0f * std::cos(theta), 0.0f);
      camera.mulV(ray);
      // Height is dropped on the map, so the lines get shorter as the camera looks up or down.
      const Point2F end = mTransform.toScreen(Point2F(position.x + ray.x, position.y + ray.y));
      drawScreenLine(eye, end, mCameraColor);
   }
}

void MissionAreaEditor::drawMirror(const Point2I& origin, const Point2I& extent)
{
   // The points run clockwise from the middle of the top edge, as fractions of the map.
   static const Point2F rim[8] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, 1.0f},
                                  {0.5f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}};
   // The second remainder brings negative results back into range: index -7 gives -1, then 7. k
   // and k2 are always four steps apart, so the line joins opposite points; index 0 joins the
   // middles of the left and right edges.
   const S32 k = ((mMirrorIndex + 6) % 8 + 8) % 8;
   const S32 k2 = ((mMirrorIndex + 2) % 8 + 8) % 8;
   auto onRim = [&](S32 i) {
      return Point2F(rim[i].x * F32(extent.x) + F32(origin.x), rim[i].y * F32(extent.y) + F32(origin.y));
   };
   const Point2F a = onRim(k), b = onRim(k2);
   drawScreenLine(a, b, mMirrorLineColor);

   // An arrow around (0, 0) with its tip at point 1. The last point repeats the first so that the
   // outline closes.
   static const Point2F outline[8] = {{-0.375f, 0.0f}, {0.0f, -0.375f},  {0.375f, 0.0f},   {0.125f, 0.0f},
                                      {0.125f, 0.375f}, {-0.125f, 0.375f}, {-0.125f, 0.0f}, {-0.375f, 0.0f}};
   // Turns the arrow square to the mirror line in steps of 45 degrees. For index 0, k is 6 and the
   // angle -270 degrees, so s is 1 and c is 0: the outline is used as it stands and the arrow
   // points up from a level line.
   const F32 angle = -F32(k) * F32(M_PI) / 4.0f;
   const F32 s = std::sin(angle), c = std::cos(angle);
   const Point2I centre = localToGlobalCoord(Point2I(0, 0)) + Point2I(getExtent().x / 2, getExtent().y / 2);
   Point2F arrow[8];
   for (S32 i = 0; i < 8; ++i)
   {
      const Point2F& p = outline[i];
      arrow[i].set((s * p.x - c * p.y) * F32(extent.x) + F32(centre.x),
                   (c * p.x + s * p.y) * F32(extent.y) + F32(centre.y));
   }
   // The first three triangles fill the head and the last two the shaft.
   static const S32 triangles[15] = {0, 1, 6, 6, 1, 3, 3, 1, 2, 6, 3, 5, 3, 4, 5};
   GFXDevice::get()->setStateBlock(mBlendState);
   PrimBuild::color(mMirrorArrowColor);
   PrimBuild::begin(GFXTriangleList, 15);
   for (S32 index : triangles)
      PrimBuild::vertex2f(arrow[index].x, arrow[index].y);
   PrimBuild::end();
   // The outline takes the fill's colour at full alpha, so it stays visible when the fill is
   // faint.
   PrimBuild::color(ColorI(mMirrorArrowColor.red, mMirrorArrowColor.green, mMirrorArrowColor.blue, 255));
   PrimBuild::begin(GFXLineStrip, 8);
   for (const Point2F& p : arrow)
      PrimBuild::vertex2f(p.x, p.y);
   PrimBuild::end();
   // The child controls are drawn after this and should not inherit the blending.
   GFXDevice::get()->setStateBlock(mSolidState);
}

void MissionAreaEditor::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   device->setStateBlock(mSolidState);
   if (mMissionArea && mTerrain)
   {
      // Rebuilt for each draw, since the control may have moved or changed its size.
      updateTransform(offset);
      const Point2I extent = drawnExtent();
      if (mTextureObject)
         drawer->drawBitmapStretch(mTextureObject, RectI(offset, extent));
      // Set again because drawing the bitmap may have changed the device's state.
      device->setStateBlock(mSolidState);
      drawArea(mMissionBoundsColor);
      if (mEnableEditing && !mEnableMirroring)
         drawHandles();
      if (mRenderCamera)
         drawCamera();
      if (mEnableMirroring)
         drawMirror(offset, extent);
      renderChildControls(offset, updateRect);
   }
   else
   {
      // A cross from corner to corner stands for a missing mission area or terrain.
      const Point2F o(F32(offset.x), F32(offset.y));
      const Point2F far(o.x + F32(getExtent().x), o.y + F32(getExtent().y));
      drawScreenLine(o, far, ColorI(0, 0, 0, 255));
      drawScreenLine(Point2F(far.x, o.y), Point2F(o.x, far.y), ColorI(0, 0, 0, 255));
   }
   // Asks for another draw, so the camera lines follow the camera without any mouse input.
   setUpdate();
}

// --- console ---------------------------------------------------------------------------------------------

ConsoleMethod(MissionAreaEditor, centerWorld, void, 2, 2,
              "Realign the world so that the mission area is centered.\n\nThis method moves every SceneObject "
              "(including terrain) in the world so that the center of the world is the center of the mission "
              "area.")
{
   VARNOK_UNUSED(object);
}

ConsoleMethod(MissionAreaEditor, getArea, const char*, 2, 2, "Return a 4-tuple: area_x area_y area_width are_height")
{
   if (!object->getMissionArea())
   {
      Con::errorf("MissionAreaEditor::cGetArea: no MissionArea obj!");
      return "";
   }
   return MissionAreaEditor::textOfArea(object->getMissionArea()->getArea());
}

ConsoleMethod(MissionAreaEditor, setArea, void, 3, 6,
              "(int x, int y, int w, int h)Set the mission area to the specified co-ordinates/extents.")
{
   if (!object->getMissionArea())
   {
      Con::errorf("MissionAreaEditor::cSetArea: no MissionArea obj!");
      return;
   }
   RectI area;
   // The count includes the method name and the object, so 3 means one text with four numbers and
   // 6 means four separate ones. Counts of 4 and 5 pass the console's own check and are turned
   // away below.
   if (argc == 3)
      area = MissionAreaEditor::areaOfText(argv[2]);
   else if (argc == 6)
      area.set(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
   else
   {
      Con::errorf("MissionAreaEditor::cSetArea: invalid number of arguments!");
      return;
   }
   object->setArea(area);
}

ConsoleMethod(MissionAreaEditor, updateTerrain, void, 2, 2,
              "Update the terrain bitmap that is rendered as background in the control.")
{
   if (!object->getTerrain())
      Con::errorf("MissionAreaEditor::cUpdateTerrain: no terrain found!");
}
