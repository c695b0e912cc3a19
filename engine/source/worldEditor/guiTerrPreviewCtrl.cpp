// The terrain preview: root and origin as script sees them, the wrapped camera-relative mapping and drawing.
#include "worldEditor/guiTerrPreviewCtrl.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "terrain/terrData.h"
#include "worldEditor/editTSCtrl.h"


#include <cmath>
#include <cstdio>

// Draws a small map of the terrain editor's active terrain that scrolls with the game camera. On
// each render the camera's position and heading are read, the world size is refreshed from the
// terrain, and then the tile marks and the heading are drawn over a black frame. World points
// reach the control through screenPosition, which wraps them around the camera so that the terrain
// repeats without end. The root and origin are plain values for script: the drawing does not read
// them, and they are stored with y negated. onAdd has to find the terrain editor first, or the
// control is not added.
IMPLEMENT_CONOBJECT(GuiTerrPreviewCtrl);

GuiTerrPreviewCtrl::GuiTerrPreviewCtrl() = default;

bool GuiTerrPreviewCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The editor is looked up by name, so it must be registered before this control is added. An
   // object of that name but of another type fails the cast and counts as missing.
   mTerrainEditor = dynamic_cast<TerrainEditor*>(Sim::findObject("ETerrainEditor"));
   if (!mTerrainEditor)
   {
      Con::errorf("TerrainEditor::onAdd: failed to load Terrain Editor");
      return false;
   }
   // Without a device the state blocks stay unset; onRender leaves before using them when there is
   // no device.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXStateBlockDesc desc;
      desc.setBlend(false);
      desc.setCullMode(GFXCullNone);
      desc.setZReadWrite(false, true);
      GFXStateBlockDesc withSamplers = desc;
      withSamplers.samplersDefined = true;
      mSamplerState = device->createStateBlock(withSamplers);
      mPlainState = device->createStateBlock(desc);
   }
   return true;
}

void GuiTerrPreviewCtrl::reset()
{
   mRoot.set(0.0f, 0.0f);
   mOrigin.set(0.0f, 0.0f);
}

void GuiTerrPreviewCtrl::setRoot()
{
   // Root plus origin stays the same: a root of (10, 5) and an origin of (3, -2) become (13, 3)
   // and (0, 0).
   mRoot += mOrigin;
   mOrigin.set(0.0f, 0.0f);
}

F32 GuiTerrPreviewCtrl::worldSizeOf(TerrainBlock* terrain)
{
   return terrain->getSquareSize() * F32(terrain->getFileGridSize());
}

// With a size of 2048, -100 gains one size and gives 1948, 5000 loses ceil(1.44) = 2 sizes and
// gives 904, and 2048 itself is left alone.
Point2F GuiTerrPreviewCtrl::wrap(Point2F point, F32 size)
{
   // Written as a negated test so that a NaN size is turned away too. An infinite coordinate would
   // never leave the loops below, since taking a size from it changes nothing.
   if (!(size > 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y))
      return point;
   for (F32* value : {&point.x, &point.y})
   {
      // Whole sizes at once (a far or huge value takes no time), then exact steps as repeated ones leave it.
      if (*value < 0.0f)
         *value += size * std::ceil(-*value / size);
      else if (*value > size)
         *value -= size * std::ceil(*value / size - 1.0f);
      while (*value < 0.0f)
         *value += size;
      while (*value > size)
         *value -= size;
   }
   return point;
}

Point2F GuiTerrPreviewCtrl::screenPosition(const Point2F& world) const
{
   // With a world size of 2048 the camera's own point becomes -1024 and wraps to 1024, so on a
   // control 256 pixels wide it lands at 128, the middle.
   const Point2F q = wrap(world - mCamera - mCentreOffset, mWorldSize);
   // The control's width sets the scale of both axes.
   const F32 scale = F32(getExtent().x) / mWorldSize;
   return Point2F(q.x * scale, q.y * scale);
}

TerrainBlock* GuiTerrPreviewCtrl::getActiveTerrain() const
{
   // The terrain editor is an editor view; its active terrain is the one the view reports.
   auto* view = dynamic_cast<EditTSCtrl*>(static_cast<SimObject*>(mTerrainEditor.getObject()));
   return view ? view->getActiveTerrain() : nullptr;
}

void GuiTerrPreviewCtrl::drawTerrainMarks(const Point2I& origin)
{
   // Neither the terrain nor the device is tested here; onRender calls this only once it has both.
   TerrainBlock* terrain = getActiveTerrain();
   const Point3F position = terrain->getTransform().getPosition();
   const Point2F corner(position.x, position.y);
   const F32 half = mWorldSize * 0.5f;
   const Point2F k = screenPosition(corner + Point2F(half, half));

   GFXDevice::get()->setStateBlock(mPlainState);
   PrimBuild::color4i(255, 255, 255, 255);
   // The wrapped centre is a single point, so its eight neighbours are drawn as well, 256 pixels
   // apart, to cover the repeats of the terrain.
   for (S32 i = -1; i <= 1; ++i)
      for (S32 j = -1; j <= 1; ++j)
      {
         const Point2F c(k.x + F32(256 * j + origin.x), k.y + F32(256 * i + origin.y));
         PrimBuild::begin(GFXLineList, 4);
         PrimBuild::vertex2f(c.x, c.y - 5.0f);
         PrimBuild::vertex2f(c.x, c.y + 6.0f);
         PrimBuild::vertex2f(c.x - 5.0f, c.y);
         PrimBuild::vertex2f(c.x + 6.0f, c.y);
         PrimBuild::end();
      }

   const Point2F s = screenPosition(corner);
   // The eighth of a pixel keeps a value just under a whole number from being cut to the pixel
   // below: 127.95 becomes 128. Taking off 256 starts the grid one tile up and left, so the loop
   // can count from 0.
   const Point2I g(S32(s.x + 0.125f) + origin.x - 256, S32(s.y + 0.125f) + origin.y - 256);
   for (S32 i = 0; i < 3; ++i)
      for (S32 j = 0; j < 3; ++j)
      {
         const F32 x = F32(g.x + 256 * j), y = F32(g.y + 256 * i);
         // Both strips reach 128 pixels to each side of the tile corner, half the 256-pixel step,
         // so those of neighbouring corners meet and form unbroken tile edges.
         const Point2F strips[2][3] = {{{x, y - 128.0f}, {x, y}, {x, y + 128.0f}},
                                       {{x - 128.0f, y}, {x, y}, {x + 128.0f, y}}};
         for (const auto& strip : strips)
         {
            PrimBuild::begin(GFXLineStrip, 3);
            for (S32 v = 0; v < 3; ++v)
            {
               PrimBuild::color4f(1.0f, 1.0f, 1.0f, v == 1 ? 0.7f : 0.3f);
               PrimBuild::vertex2f(strip[v].x, strip[v].y);
            }
            PrimBuild::end();
         }
      }
}

void GuiTerrPreviewCtrl::drawHeading(const Point2I& origin, const Point2F& heading)
{
   // The heading is a V with its point in the middle of the control. For a heading of (0, 1), d is
   // (0, -40) and p is (40, 0), so the arms end about 22 pixels right and left of the middle and
   // 40 above it.
   const Point2F c(F32(origin.x + getExtent().x / 2), F32(origin.y + getExtent().y / 2));
   const Point2F d(-40.0f * heading.x, -40.0f * heading.y);
   const Point2F p(40.0f * heading.y, -40.0f * heading.x);
   // Half the opening angle, in radians.
   const F32 t = std::tan(0.5f);
   const Point2F points[3] = {c + d + p * t, c, c + d - p * t};
   const F32 alphas[3] = {0.7f, 1.0f, 0.7f};
   PrimBuild::begin(GFXLineStrip, 3);
   for (S32 v = 0; v < 3; ++v)
   {
      PrimBuild::color4f(1.0f, 0.0f, 0.0f, alphas[v]);
      PrimBuild::vertex2f(F32(S32(points[v].x)), F32(S32(points[v].y)));
   }
   PrimBuild::end();
}

void GuiTerrPreviewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   MatrixF camera;
   Point3F velocity;
   // Without a control camera the last position and heading are kept.
   if (GameFramework::getControlCamera(camera, velocity))
   {
      const Point3F position = camera.getPosition();
      mCamera.set(position.x, -position.y);
      mHeading.set(camera[4], camera[5]);
   }
   GFXDevice* device = GFXDevice::get();
   TerrainBlock* terrain = mTerrainEditor ? getActiveTerrain() : nullptr;
   if (!device || !terrain)
      return;
   for (U32 stage = 0; stage < device->getNumSamplers(); ++stage)
      device->setTexture(stage, nullptr);
   const F32 size = worldSizeOf(terrain);
   // screenPosition divides by the world size, so a size of zero must not replace the last good
   // one.
   if (size > 0.0f)
      mWorldSize = size;
   device->setStateBlock(mSamplerState);
   device->getDrawer()->drawRect(RectI(offset, getExtent()), ColorI(0, 0, 0, 255));
   drawTerrainMarks(offset);
   drawHeading(offset, mHeading);
   renderChildControls(offset, updateRect);
}

const char* GuiTerrPreviewCtrl::textOfPoints(std::initializer_list<Point2F> points, U32 size)
{
   char* buffer = Con::getReturnBuffer(size);
   U32 used = 0;
   buffer[0] = 0;
   for (const Point2F& p : points)
   {
      // Pairs after the first start with a space, so (1, 2) and (3, 4) give "1 2 3 4". The return
      // value is the length the text needed, which is how a cut shows.
      const int wrote = std::snprintf(buffer + used, size - used, used ? " %g %g" : "%g %g", p.x, p.y);
      if (wrote < 0 || U32(wrote) >= size - used)
         break;
      used += U32(wrote);
   }
   return buffer;
}

void GuiTerrPreviewCtrl::valueOfText(const char* text, Point2F& root, Point2F& origin)
{
   std::sscanf(text, "%g %g %g %g", &root.x, &root.y, &origin.x, &origin.y);
}

// --- console ---------------------------------------------------------------------------------------------


ConsoleMethod(GuiTerrPreviewCtrl, reset, void, 2, 2, "Reset the view of the terrain.")
{
   object->reset();
}

ConsoleMethod(GuiTerrPreviewCtrl, setRoot, void, 2, 2, "Add the origin to the root and reset the origin.")
{
   object->setRoot();
}

ConsoleMethod(GuiTerrPreviewCtrl, getRoot, const char*, 2, 2, "Return a Point2F representing the position of the root.")
{
   // A "%g" number takes about 12 characters at most, as in -1.23457e+38, so 32 bytes hold a pair
   // and the 64 of getValue hold two.
   return GuiTerrPreviewCtrl::textOfPoints({object->getRoot()}, 32);
}

ConsoleMethod(GuiTerrPreviewCtrl, setOrigin, void, 4, 4, "(float x, float y)Set the origin of the view.")
{
   object->setOrigin(Point2F(F32(std::atof(argv[2])), F32(std::atof(argv[3]))));
}

ConsoleMethod(GuiTerrPreviewCtrl, getOrigin, const char*, 2, 2,
              "Return a Point2F containing the position of the origin.")
{
   return GuiTerrPreviewCtrl::textOfPoints({object->getOrigin()}, 32);
}

ConsoleMethod(GuiTerrPreviewCtrl, getValue, const char*, 2, 2,
              "Returns a 4-tuple containing: root_x root_y origin_x origin_y")
{
   return GuiTerrPreviewCtrl::textOfPoints({object->getRoot(), object->getOrigin()}, 64);
}

ConsoleMethod(GuiTerrPreviewCtrl, setValue, void, 3, 3,
              "Accepts a 4-tuple in the same form as getValue returns.\n\n@see GuiTerrPreviewCtrl::getValue()")
{
   // Filled with the present values because a short text such as "10 20" sets the root alone.
   // Getters and setters both flip y, so a text from getValue goes back in with its signs right.
   Point2F root = object->getRoot(), origin = object->getOrigin();
   GuiTerrPreviewCtrl::valueOfText(argv[2], root, origin);
   object->setRootPoint(root);
   object->setOrigin(origin);
}
