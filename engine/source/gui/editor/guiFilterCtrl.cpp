// The filter curve's evaluation and parsing, and the control that edits it.
#include "gui/editor/guiFilterCtrl.h"

#include "console/consoleTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// --- Filter -------------------------------------------------------------------------------------------------

F32 Filter::getValue(F32 t) const
{
   const S32 n = S32(size());
   if (n < 2)
      return 0.0f;
   t = std::clamp(t, 0.0f, 1.0f);
   // The n values bound n - 1 equal segments; m is the segment and d the position in it. With 7
   // values, t = 0.25 gives f = 1.5, halfway between values 1 and 2.
   const F32 f = F32(n - 1) * t;
   const S32 m = S32(std::floor(f));
   // At t = 1 there is no segment after the last value: it is the curve's end.
   if (m >= n - 1)
      return std::clamp((*this)[U32(n - 1)], 0.0f, 1.0f);
   const F32 d = f - F32(m);
   const F32 p1 = (*this)[U32(m)];
   const F32 p2 = (*this)[U32(m + 1)];
   // The first and last segments lack an outer neighbour, so one is extended in a straight line
   // from the two values at hand.
   const F32 p0 = m > 0 ? (*this)[U32(m - 1)] : p1 + (p1 - p2);
   const F32 p3 = m + 2 < n ? (*this)[U32(m + 2)] : p2 + (p2 - p1);
   const F32 value = 0.5f * (2.0f * p1 + (p2 - p0) * d + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * d * d +
                             (3.0f * p1 - 3.0f * p2 + p3 - p0) * d * d * d);
   // The curve passes through its values but can swing beyond them between two points, so the
   // result is limited again.
   return std::clamp(value, 0.0f, 1.0f);
}

void Filter::set(S32 argc, const char** argv)
{
   clear();
   if (argc == 1)
   {
      // Words of any length and number: the text is walked in place, nothing is copied into a fixed buffer.
      const std::string text = argv[0] ? argv[0] : "";
      size_t at = 0;
      while (at < text.size())
      {
         const size_t end = text.find(' ', at);
         const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
         // Repeated, leading and trailing spaces yield empty words, which add no value: "0.1  0.5
         // " gives two.
         if (!word.empty())
            push_back(F32(std::atof(word.c_str())));
         if (end == std::string::npos)
            break;
         at = end + 1;
      }
      return;
   }
   for (S32 i = 0; i < argc; ++i)
      push_back(F32(std::atof(argv[i])));
}

// --- GuiFilterCtrl ------------------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiFilterCtrl);

GuiFilterCtrl::GuiFilterCtrl()
{
   // Fills the values from the default count, so a new control has a valid curve before any script
   // touches it.
   identity();
}

void GuiFilterCtrl::initPersistFields()
{
   // The fields are registered by offset, so count and values can be set independently. Where they
   // disagree, matchPointCount or onPreRender discards the values for the identity, so a script
   // that sets the filter has to give a matching count.
   addField("controlPoints", TypeS32, Offset(mControlPoints, GuiFilterCtrl));
   addField("filter", TypeF32Vector, Offset(mFilter, GuiFilterCtrl));
   addField("showIdentity", TypeBool, Offset(mShowIdentity, GuiFilterCtrl));
   addField("identity", TypePoint2F, Offset(mIdentity, GuiFilterCtrl));
   Parent::initPersistFields();
}

S32 GuiFilterCtrl::pointCount() const
{
   return std::max(mControlPoints, 2);
}

void GuiFilterCtrl::identity()
{
   const S32 n = pointCount();
   // Writing the count back keeps it equal to the number of values, also when it was below 2.
   mControlPoints = n;
   mFilter.setSize(U32(n));
   for (S32 i = 0; i < n; ++i)
   {
      // With at least two points the divisor is never 0. By default, point 3 of 7 has s = 0.5 and
      // gets 0.5.
      const F32 s = F32(i) / F32(n - 1);
      mFilter[U32(i)] = mIdentity.x * (1.0f - s) + mIdentity.y * s;
   }
}

void GuiFilterCtrl::set(const Filter& filter)
{
   mFilter = filter;
   mControlPoints = S32(filter.size());
   // A filter of none or one value cannot form a segment, so it is replaced by an identity of two
   // points.
   if (mFilter.size() < 2)
      identity();
}

void GuiFilterCtrl::matchPointCount()
{
   // Unlike onPreRender, this also catches a count below 2 that matches the values; onMouseDown
   // relies on that before dividing by n - 1.
   if (mControlPoints < 2 || mControlPoints != S32(mFilter.size()))
      identity();
}

bool GuiFilterCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   matchPointCount();
   mCurrentPoint = -1;
   return true;
}

void GuiFilterCtrl::onPreRender()
{
   // onRender calls this first, so the frame already draws the corrected values.
   if (mControlPoints != S32(mFilter.size()))
   {
      identity();
      setUpdate();
   }
}

F32 GuiFilterCtrl::valueAt(S32 y) const
{
   const S32 height = getHeight();
   if (height <= 0)
      return 0.0f;
   // Clamping y lets a drag leave the control and hold the value at 1 or 0. At height 200, y 50
   // gives 0.75.
   return 1.0f - F32(std::min(std::max(y, 0), height)) / F32(height);
}

void GuiFilterCtrl::onMouseDown(const GuiEvent& event)
{
   mouseLock();
   setFirstResponder();
   matchPointCount();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const S32 n = S32(mFilter.size());
   const F32 spacing = F32(getWidth() - 4) / F32(n - 1);
   // Adding half a spacing picks the nearest point: width 184 with 7 points has spacing 30, and x
   // 50 gives 65 / 30, so point 2. A control too narrow for any spacing takes point 0.
   S32 index = spacing > 0.0f ? S32((F32(local.x) + spacing / 2.0f) / spacing) : 0;
   index = std::clamp(index, 0, n - 1);
   mCurrentPoint = index;
   mFilter[U32(index)] = valueAt(local.y);
   setUpdate();
}

void GuiFilterCtrl::onMouseDragged(const GuiEvent& event)
{
   mouseLock();
   setFirstResponder();
   // The filter may have been replaced by a shorter one since the press, so the index is checked
   // again. Only y is used afterwards: a drag never changes to another point.
   if (mCurrentPoint < 0 || mCurrentPoint >= S32(mFilter.size()))
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mFilter[U32(mCurrentPoint)] = valueAt(local.y);
   setUpdate();
}

void GuiFilterCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // Without a point chosen since waking there is nothing to release or report. The index itself
   // is kept after the release.
   if (mCurrentPoint < 0)
      return;
   mouseUnlock();
   runCommand();
}

void GuiFilterCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   onPreRender();
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   const RectI r(offset, getExtent());
   drawer->drawRectFill(r, ColorI(255, 255, 255, 255));
   drawer->drawRect(r, ColorI(0, 0, 0, 255));

   // The curve area is inset by 2 pixels per side, which is the same width - 4 that onMouseDown
   // uses for its spacing.
   const S32 x = r.point.x + 2, y = r.point.y + 2;
   const S32 w = r.extent.x - 4, h = r.extent.y - 4;
   if (mShowIdentity)
      drawer->drawLine(F32(x), F32(y) + F32(h) * (1.0f - mIdentity.x), F32(x + w),
                       F32(y) + F32(h) * (1.0f - mIdentity.y), ColorF(0.9f, 0.9f, 0.9f, 1.0f).toColorI());

   if (w > 0)
   {
      // One vertex per pixel column, matching the count announced here. The parameter i / w stays
      // just below 1.
      PrimBuild::begin(GFXLineStrip, U32(w));
      PrimBuild::color4f(0.4f, 0.4f, 0.4f, 1.0f);
      for (S32 i = 0; i < w; ++i)
      {
         const F32 v = mFilter.getValue(F32(i) / F32(w));
         PrimBuild::vertex2f(F32(x + i), F32(y + S32((1.0f - v) * F32(h))));
      }
      PrimBuild::end();
   }

   const S32 n = S32(mFilter.size());
   // The n >= 2 test guards the division by n - 1 below.
   for (S32 i = 0; i < n && n >= 2; ++i)
   {
      const F32 value = mFilter[U32(i)];
      // The corner is counted from the outer rectangle, 2 pixels up and left of the curve area, so
      // the middle of the 5 by 5 square falls on the curve's point.
      const Point2I corner(r.point.x + S32(F32(w) / F32(n - 1) * F32(i)), r.point.y + S32(F32(h) - F32(h) * value));
      drawer->drawRectFill(RectI(corner, Point2I(5, 5)), ColorI(255, 0, 0, 255));
   }
   renderChildControls(offset, updateRect);
}

// --- console methods ----------------------------------------------------------------------------------------

ConsoleMethod(GuiFilterCtrl, getValue, const char*, 2, 2, "Return a tuple containing all the values in the filter.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   // Sized to the values: any count of them fits.
   std::string text;
   // Large enough for any finite F32: up to 39 digits, sign, point, five decimals, space and
   // terminator.
   char value[64];
   for (U32 i = 0; i < object->get().size(); ++i)
   {
      std::snprintf(value, sizeof(value), "%1.5f ", object->get()[i]);
      text += value;
   }
   char* result = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(result, text.c_str(), text.size() + 1);
   return result;
}

ConsoleMethod(GuiFilterCtrl, setValue, void, 3, 20,
              "(f1, f2, ...)Reset the filter to use the specified points, spread equidistantly across the domain.")
{
   Filter filter;
   // The first two arguments are not values. A single text is split at spaces, so what getValue
   // returns can be passed back whole, with more values than separate arguments allow.
   filter.set(argc - 2, &argv[2]);
   object->set(filter);
}

ConsoleMethod(GuiFilterCtrl, identity, void, 2, 2, "Reset the filtering.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->identity();
}
