// The particle graph: plots and their points, the two coordinate mappings, mouse editing and drawing.
#include "gui/editor/guiParticleGraphCtrl.h"

#include "core/stringTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiCursor.h"
#include "platform/platformString.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiParticleGraphCtrl);

namespace
{
   const F32 kDefaultColours[GuiParticleGraphCtrl::MaxPlots][3] = {
      {1, 0.2f, 0.2f}, {1, 0.5f, 0.5f}, {0, 1, 0},       {0, 0, 1},       {0, 1, 1},       {0, 0, 0},
      {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0},    {0, 0, 0.5f},    {0, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f},
      {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0},    {0, 0, 0.5f},    {0, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f},
      {1, 0.2f, 0.2f}, {1, 0.5f, 0.5f}, {0, 1, 0},       {0, 0, 1},       {0, 1, 1},       {0, 0, 0},
      {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0},    {0, 0, 0.5f},    {1, 0, 0},       {0, 1, 0},
      {0, 0, 1},       {0.5f, 0, 0},
   };

   S32 truncated(F64 v)
   {
      if (!(v == v))
         return 0;
      return S32(std::max<F64>(std::min<F64>(v, S32_MAX), S32_MIN));
   }
}

GuiParticleGraphCtrl::GuiParticleGraphCtrl()
{
   for (S32 i = 0; i < MaxPlots; ++i)
   {
      mPlots[i].color = ColorF(kDefaultColours[i][0], kDefaultColours[i][1], kDefaultColours[i][2], 1.0f);
      mPlots[i].name = StringTable::insert("");
   }
}

bool GuiParticleGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

GuiParticleGraphCtrl::PlotInfo* GuiParticleGraphCtrl::plot(S32 index)
{
   return index >= 0 && index < MaxPlots ? &mPlots[index] : nullptr;
}

String GuiParticleGraphCtrl::pointText(Point2F p)
{
   return String::ToString("%f %f", p.x, p.y);
}

// --- points -------------------------------------------------------------------------------------------------

void GuiParticleGraphCtrl::growRange(PlotInfo& p, Point2F point)
{
   if (point.y > p.maxY)
      p.maxY = point.y;
   if (point.x > p.maxX)
      p.maxX = point.x;
}

S32 GuiParticleGraphCtrl::addPlotPoint(S32 index, Point2F point, bool setAdded)
{
   PlotInfo* p = plot(index);
   if (!p)
      return -1;
   if (!mAutoMax)
   {
      point.x = std::clamp(point.x, p->minX, std::max(p->minX, p->maxX));
      point.y = std::clamp(point.y, p->minY, std::max(p->minY, p->maxY));
   }
   S32 result = -2;
   bool replaced = false;
   for (U32 i = 0; i < p->points.size(); ++i)
   {
      if (std::fabs(p->points[i].x - point.x) < 0.001f)
      {
         if (mAutoRemove)
         {
            changePlotPoint(index, S32(i), point);
            result = S32(i);
            replaced = true;
         }
         else
            result = -1;
         break;
      }
      if (p->points[i].x > point.x)
      {
         insertPlotPoint(index, S32(i), point);
         result = S32(i);
         break;
      }
   }
   if (result == -2)
   {
      p->points.push_back(point);
      result = S32(p->points.size()) - 1;
   }
   if (mAutoMax)
      growRange(*p, point);
   if (replaced)
      mAddPending = false;
   else if (result != -1 && setAdded)
   {
      mAddPending = true;
      mLastAdded = point;
      mLastAddedIndex = result;
   }
   return result;
}

bool GuiParticleGraphCtrl::insertPlotPoint(S32 index, S32 at, Point2F point)
{
   PlotInfo* p = plot(index);
   if (!p)
      return false;
   // Only places in the list (its end included): anything else would write outside it.
   if (at < 0 || at > S32(p->points.size()))
   {
      Con::errorf("GuiParticleGraphCtrl::insertPlotPoint - invalid point index %d.", at);
      return false;
   }
   p->points.insert(U32(at), point);
   if (mAutoMax)
      growRange(*p, point);
   char plotText[16];
   dSprintf(plotText, sizeof(plotText), "%d", index);
   Con::executef4(this, "onPlotPointInserted", plotText, pointText(point).utf8());
   return true;
}

S32 GuiParticleGraphCtrl::removePlotPoint(S32 index, S32 at)
{
   PlotInfo* p = plot(index);
   if (!p || at < 0 || at >= S32(p->points.size()))
      return at;
   p->points.erase(U32(at));
   if (at == S32(p->points.size()) && index == mSelectedPlot && at == mSelectedPoint)
      setSelectedPoint(at - 1);
   else if (at < mSelectedPoint)
      setSelectedPoint(mSelectedPoint - 1);
   return at;
}

S32 GuiParticleGraphCtrl::changePlotPoint(S32 index, S32 at, Point2F point)
{
   if (!plot(index))
      return -1;
   removePlotPoint(index, at);
   char plotText[16], atText[16];
   dSprintf(plotText, sizeof(plotText), "%d", mSelectedPlot);
   dSprintf(atText, sizeof(atText), "%d", at);
   Con::executef5(this, "onPlotPointRemoved", plotText, atText, pointText(point).utf8());
   return addPlotPoint(index, point, true);
}

void GuiParticleGraphCtrl::setSelectedPoint(S32 index)
{
   PlotInfo* p = plot(mSelectedPlot);
   if (!p || index == mDragPoint || index < 0 || index >= S32(p->points.size()))
      return;
   mDragPoint = mSelectedPoint = index;
   char text[16];
   dSprintf(text, sizeof(text), "%d", index);
   Con::executef3(this, "onPlotPointSelected", text);
}

void GuiParticleGraphCtrl::setSelectedPlot(S32 index)
{
   mSelectedPlot = index;
   char text[16];
   dSprintf(text, sizeof(text), "%d", index);
   Con::executef3(this, "onSetSelected", text);
}

// --- mappings and picking -----------------------------------------------------------------------------------

Point2I GuiParticleGraphCtrl::graphToLocal(const PlotInfo& p, Point2F point) const
{
   const F64 w = getWidth(), h = getHeight(), s = p.rangeMargin;
   const F64 rangeX = p.maxX - p.minX, rangeY = p.maxY - p.minY;
   if (rangeX <= 0.0 || rangeY <= 0.0)
      return Point2I(0, 0);
   const S32 ly = truncated((h - truncated((point.y - p.minY) * h / (rangeY * (1 + s)))) / (1 + s));
   const S32 lx = truncated(truncated((point.x - p.minX) * w / (rangeX * (1 + s) * (1 + s))) + w * s);
   return Point2I(lx, ly);
}

bool GuiParticleGraphCtrl::screenToGraph(const PlotInfo& p, const Point2I& canvasPoint, Point2F& out) const
{
   const F32 rangeX = p.maxX - p.minX, rangeY = p.maxY - p.minY, s = p.rangeMargin;
   if (rangeX <= 0.0f || rangeY <= 0.0f || getWidth() <= 0 || getHeight() <= 0)
      return false;
   const Point2I local = globalToLocalCoord(canvasPoint);
   const F32 w = F32(getWidth()), h = F32(getHeight());
   const F32 px = F32(local.x), py = F32(h - local.y);
   out.x = (px / w) * rangeX * (1 + 2 * s) - rangeX * s + p.minX;
   out.y = (py / h) * rangeY * (1 + 2 * s) - rangeY * s + p.minY;
   if (!mAutoMax)
   {
      out.x = std::clamp(out.x, p.minX, p.maxX);
      out.y = std::clamp(out.y, p.minY, p.maxY);
   }
   return true;
}

Point2I GuiParticleGraphCtrl::findHitPoint(const Point2I& canvasPoint)
{
   for (S32 i = 0; i < MaxPlots; ++i)
   {
      const PlotInfo& p = mPlots[i];
      if (p.hidden || p.points.empty())
         continue;
      for (U32 j = 0; j < p.screenPoints.size(); ++j)
      {
         const S32 x = truncated(p.screenPoints[j].x), y = truncated(p.screenPoints[j].y);
         if (std::abs(S64(x) - canvasPoint.x) <= mHitRadius && std::abs(S64(y) - canvasPoint.y) <= mHitRadius)
         {
            mHitPlot = i;
            return Point2I(i, S32(j));
         }
      }
   }
   return Point2I(-1, -1);
}

// --- mouse --------------------------------------------------------------------------------------------------

void GuiParticleGraphCtrl::removeWithCallback(S32 index, S32 at)
{
   PlotInfo* p = plot(index);
   if (!p || at < 0 || at >= S32(p->points.size()))
      return;
   const Point2F removed = p->points[U32(at)];
   removePlotPoint(index, at);
   char plotText[16], atText[16];
   dSprintf(plotText, sizeof(plotText), "%d", mSelectedPlot);
   dSprintf(atText, sizeof(atText), "%d", at);
   Con::executef5(this, "onPlotPointRemoved", plotText, atText, pointText(removed).utf8());
}

void GuiParticleGraphCtrl::onMouseMove(const GuiEvent& event)
{
   mMousePos = event.mousePoint;
   mOverPoint = findHitPoint(event.mousePoint).x != -1;
   Point2F at;
   // Without a selected plot (or a range) there are no graph coordinates to tell.
   if (PlotInfo* p = plot(mSelectedPlot))
      if (screenToGraph(*p, event.mousePoint, at))
         Con::executef3(this, "onMouseMove", pointText(at).utf8());
}

void GuiParticleGraphCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I hit = findHitPoint(event.mousePoint);
   if (hit.x == -1)
   {
      PlotInfo* p = plot(mSelectedPlot);
      Point2F at;
      if (!p || !screenToGraph(*p, event.mousePoint, at))
         return;
      mSelectedPoint = addPlotPoint(mSelectedPlot, at, true);
      Con::executef3(this, "onMouseDragged", pointText(at).utf8());
      return;
   }
   if (event.mouseClickCount == 2)
   {
      removeWithCallback(hit.x, hit.y);
      return;
   }
   setSelectedPlot(hit.x);
   setSelectedPoint(hit.y);
   mPressPoint = hit.y;
   char text[16];
   dSprintf(text, sizeof(text), "%d", hit.y);
   Con::executef3(this, "onPlotPointSelectedMouseDown", text);
}

void GuiParticleGraphCtrl::onMouseDragged(const GuiEvent& event)
{
   mOverPoint = false;
   PlotInfo* p = plot(mSelectedPlot);
   Point2F pos;
   if (!p || !screenToGraph(*p, event.mousePoint, pos))
      return;
   if (mDragPoint != -1 && mDragPoint < S32(p->points.size()))
   {
      if (mPointXMovementClamped)
         pos.x = p->points[U32(mDragPoint)].x;
      removePlotPoint(mSelectedPlot, mDragPoint);
      const S32 r = addPlotPoint(mSelectedPlot, pos, true);
      if (r == -1)
         addPlotPoint(mSelectedPlot, mLastDragPos, true);
      else
      {
         setSelectedPoint(r);
         mLastDragPos = pos;
         char plotText[16], rText[16];
         dSprintf(plotText, sizeof(plotText), "%d", mSelectedPlot);
         dSprintf(rText, sizeof(rText), "%d", r);
         Con::executef5(this, "onPlotPointChangedMove", plotText, pointText(mLastAdded).utf8(), rText);
      }
   }
   Con::executef3(this, "onMouseDragged", pointText(pos).utf8());
}

void GuiParticleGraphCtrl::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (mDragPoint != -1)
      mSelectedPoint = mDragPoint;
   if (mAddPending)
   {
      char plotText[16], indexText[16], pressText[16];
      dSprintf(plotText, sizeof(plotText), "%d", mSelectedPlot);
      dSprintf(indexText, sizeof(indexText), "%d", mLastAddedIndex);
      dSprintf(pressText, sizeof(pressText), "%d", mPressPoint);
      if (mDragPoint == -1)
         Con::executef5(this, "onPlotPointAdded", plotText, pointText(mLastAdded).utf8(), indexText);
      else
         Con::executef6(this, "onPlotPointChangedUp", plotText, pointText(mLastAdded).utf8(), pressText, indexText);
   }
   mAddPending = false;
   mDragPoint = -1;
}

void GuiParticleGraphCtrl::onRightMouseDown(const GuiEvent& event)
{
   const Point2I hit = findHitPoint(event.mousePoint);
   if (hit.x != -1)
      removeWithCallback(hit.x, hit.y);
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiParticleGraphCtrl::drawValueLabel(const Point2I& at, Point2F value)
{
   auto* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   GFXDevice* device = GFXDevice::get();
   if (!profile || profile->mFont.isNull() || !device)
      return;
   GFont* font = profile->mFont.getPointer();
   const String text = String::ToString("%4.3f %4.3f", value.x, value.y);
   const S32 half = S32(font->getStrWidth(text.utf8())) / 2, quarter = half / 2;
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   S32 desktopWidth = S32_MAX;
   if (PlatformWindowManager* manager = PlatformWindowManager::get())
      desktopWidth = manager->getDesktopResolution().x;
   S32 x = at.x, y = at.y;
   if (at.x - quarter < origin.x || at.x - half <= 0)
      x = S32(F32(half) / 1.5f + F32(at.x));
   else if (origin.x + getWidth() < at.x + F32(half) * 1.8f || at.x + half >= desktopWidth)
      x = S32(F32(at.x) - F32(half) * 1.5f);
   if (at.y < origin.y || at.y - half <= 0)
      y = at.y + 40;
   GFXDrawer* drawer = device->getDrawer();
   drawer->setBitmapModulation(profile->mFontColors[0]);
   drawer->drawText(font, Point2I(x - 16, y - 27), text.utf8());
}

void GuiParticleGraphCtrl::drawTooltipBox(const char* text, const Point2I& at)
{
   GuiCanvas* root = getRoot();
   GFXDevice* device = GFXDevice::get();
   if (!mAwake || !text || !text[0] || !root || !device)
      return;
   if (!mTooltipProfile)
      setTooltipProfile(mProfile);
   GuiControlProfile* profile = mTooltipProfile;
   if (!profile || profile->mFont.isNull())
      return;
   GFont* font = profile->mFont.getPointer();
   const S32 textWidth = S32(font->getStrWidth(text)), fontHeight = S32(font->getHeight());
   const Point2I screen = root->getExtent();
   GuiCursor* cursor = root->getDefaultCursor();
   const S32 cursorHeight = cursor ? cursor->getExtent().y : 0;
   S32 x = at.x, y = at.y - cursorHeight;
   if (at.x + textWidth + 13 > screen.x)
      x = screen.x - textWidth - 13;
   if (screen.y < fontHeight + at.y - cursorHeight + 9)
      y = at.y - fontHeight - 9;
   const RectI box(x, y, textWidth + 8, fontHeight + 4);
   const RectI savedClip = device->getClipRect();
   device->setClipRect(box);
   GFXDrawer* drawer = device->getDrawer();
   ColorI fill = profile->mFillColor;
   fill.alpha = 200;
   drawer->drawRectFill(box, fill);
   drawer->drawRect(box, profile->mBorderColor);
   drawer->setBitmapModulation(profile->mFontColors[0]);
   drawer->drawText(font, Point2I(x + 4, y + 2), text);
   device->setClipRect(savedClip);
}

void GuiParticleGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   if (mProfile && mProfile->mBorder)
      drawer->drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   drawer->drawRectFill(updateRect, ColorI(255, 255, 255, 128));

   for (S32 i = 0; i < MaxPlots; ++i)
   {
      PlotInfo& p = mPlots[i];
      if (p.points.empty() || p.hidden || (p.graphType != 0 && p.graphType != 1) || !p.hasRange())
         continue;
      const ColorI colour = p.color.toColorI();
      for (U32 j = 0; j < p.points.size(); ++j)
      {
         const Point2I at = localToGlobalCoord(graphToLocal(p, p.points[j]));
         if (j == 0)
            p.screenPoints.clear();
         else
         {
            const Point2F& previous = p.screenPoints.last();
            drawer->drawLine(Point2I(truncated(previous.x), truncated(previous.y)), at, colour);
         }
         p.screenPoints.push_back(Point2F(F32(at.x), F32(at.y)));
         if (mDragPoint != -1)
            mSelectedPoint = mDragPoint;
         const bool selectedPoint = i == mSelectedPlot && S32(j) == mSelectedPoint;
         const ColorF fill =
            selectedPoint ? ColorF(1 - p.color.red, 1 - p.color.green, 1 - p.color.blue, 1) : p.color;
         drawer->drawRectFill(RectI(at - Point2I(2, 2), Point2I(5, 5)), fill.toColorI());
         drawer->drawRect(RectI(at - Point2I(3, 3), Point2I(7, 7)), mPointBorderColor);
         if ((mSelectedPoint != -1 || mRenderAll) && (selectedPoint || mRenderAll))
            drawValueLabel(at, p.points[j]);
      }
   }
   if (mOverPoint && mRenderGraphTooltip)
      if (PlotInfo* hit = plot(mHitPlot))
         drawTooltipBox(hit->name, mMousePos);
   renderChildControls(offset, updateRect);
}
