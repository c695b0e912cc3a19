// The graph control's series, auto plots and drawing.
#include "gui/editor/guiGraphCtrl.h"

#include "console/objects/simEvents.h"
#include "core/stringTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiGraphCtrl);

GuiGraphCtrl::GuiGraphCtrl()
{
   const ColorF colours[MaxPlots] = {ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
                                     ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1)};
   for (S32 i = 0; i < MaxPlots; ++i)
   {
      mPlots[i].color = colours[i];
      // Every plot holds MaxSamples values from the start, so drawing and getDatum can index any
      // sample without asking how many were added.
      mPlots[i].samples.setSize(MaxSamples);
      for (U32 s = 0; s < U32(MaxSamples); ++s)
         mPlots[i].samples[s] = 0.0f;
   }
}

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

GuiGraphCtrl::Plot* GuiGraphCtrl::plot(S32 index)
{
   // The range check for all callers: an index outside 0 .. MaxPlots - 1 yields null, which they
   // must test.
   return index >= 0 && index < MaxPlots ? &mPlots[index] : nullptr;
}

void GuiGraphCtrl::addDatum(S32 index, F32 value)
{
   Plot* p = plot(index);
   if (!p)
      return;
   // Dropping the last value before inserting at the front keeps the length at MaxSamples and
   // makes sample 0 the newest.
   p->samples.pop_back();
   p->samples.insert(0u, value);
   // The maximum only rises here: with 10 stored, adding 7 leaves 10, even after the sample that
   // set it has dropped out.
   if (value > p->max)
      p->max = value;
}

void GuiGraphCtrl::sampleAutoPlots()
{
   const U32 now = Sim::getCurrentTime();
   for (S32 i = 0; i < MaxPlots; ++i)
   {
      Plot& p = mPlots[i];
      // The delay must be exceeded, not just reached: last sampled at 1000 with delay 100, the
      // next sample comes at 1101 or later. The difference is taken in 64 bits, so it cannot wrap
      // as an unsigned one would.
      if (!p.autoPlot || S64(now) - S64(p.autoPlotLastDisplay) <= p.autoPlotDelay)
         continue;
      p.autoPlotLastDisplay = now;
      const char* text = Con::getVariable(p.autoPlot);
      addDatum(i, text[0] ? F32(std::atof(text)) : 0.0f);
      // Zeroed after reading, so a script can add to the variable and each sample shows what came
      // in since the one before.
      Con::setVariable(p.autoPlot, "0");
   }
}

S32 GuiGraphCtrl::drawnSamples() const
{
   // A graph narrower than MaxSamples shows only the newest samples, one per pixel.
   return std::max(0, std::min(MaxSamples, getWidth()));
}

S32 GuiGraphCtrl::sampleX(S32 i) const
{
   // Bars ask for the sample before their own; for the first bar that is -1, which maps to the
   // left border.
   if (i < 0)
      return 0;
   // A wider graph stretches the samples over its width: at twice MaxSamples pixels, sample 10
   // lies at x 20.
   return MaxSamples >= getWidth() ? i : S32(F32(getWidth()) / F32(MaxSamples) * F32(i));
}

Point2I GuiGraphCtrl::samplePoint(const Plot& p, S32 i) const
{
   // The factor 1.05 leaves headroom above the highest sample: with height 210 and maximum 100, k
   // is 2, so a sample of 100 lies at y 10. Larger values have smaller y.
   const F32 k = F32(getHeight()) / (p.max * 1.05f);
   return Point2I(sampleX(i), getHeight() - S32(p.samples[U32(i)] * k));
}

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDrawer* drawer = device->getDrawer();
   if (mProfile && mProfile->mBorder)
      drawer->drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   // Both state blocks are created together on the first draw, so testing one of them is enough.
   if (!mBlendSB)
   {
      GFXStateBlockDesc blend;
      blend.setBlend(true, GFXBlendSrcColor, GFXBlendInvSrcColor);
      mBlendSB = device->createStateBlock(blend);
      GFXStateBlockDesc solid;
      solid.setBlend(false, GFXBlendOne, GFXBlendZero);
      mSolidSB = device->createStateBlock(solid);
   }
   device->setStateBlock(mBlendSB);
   drawer->drawRectFill(updateRect, ColorI(255, 255, 255, 128));
   device->setStateBlock(mSolidSB);

   // Points are placed from the render offset, so a graph inside a moved parent draws where it is.
   const S32 n = drawnSamples();
   const S32 bottom = offset.y + getHeight();
   for (S32 index = 0; index < MaxPlots; ++index)
   {
      // Auto plots are sampled from drawing alone, so they advance only while the graph is
      // rendered. The call comes before the n test, so a graph without width still collects.
      // Repeated calls in a frame are held back by each plot's delay.
      sampleAutoPlots();
      const Plot& p = mPlots[index];
      if (n <= 0)
         continue;
      auto at = [&](S32 i) { return samplePoint(p, i) + offset; };
      switch (p.type)
      {
         case Point:
         case Polyline:
            // The announced vertex count has to equal the number of vertices the loop emits, n for
            // both types.
            PrimBuild::begin(p.type == Point ? GFXPointList : GFXLineStrip, U32(n));
            PrimBuild::color(p.color);
            for (S32 i = 0; i < n; ++i)
               PrimBuild::vertex2f(F32(at(i).x), F32(at(i).y));
            PrimBuild::end();
            break;
         case Filled:
            // Each pair of neighbours forms a quad down to the bottom edge, so n samples give n -
            // 1 quads and the loop stops one early.
            for (S32 i = 0; i + 1 < n; ++i)
            {
               PrimBuild::begin(GFXTriangleFan, 4);
               PrimBuild::color(p.color);
               PrimBuild::vertex2f(F32(at(i).x), F32(at(i).y));
               PrimBuild::vertex2f(F32(at(i + 1).x), F32(at(i + 1).y));
               PrimBuild::vertex2f(F32(at(i + 1).x), F32(bottom));
               PrimBuild::vertex2f(F32(at(i).x), F32(bottom));
               PrimBuild::end();
            }
            break;
         case Bar:
            for (S32 i = 0; i < n; ++i)
            {
               // A bar reaches from the previous sample's x to its own and is as high as its own
               // sample, giving steps where Filled gives slopes.
               const S32 left = offset.x + sampleX(i - 1);
               PrimBuild::begin(GFXTriangleFan, 4);
               PrimBuild::color(p.color);
               PrimBuild::vertex2f(F32(left), F32(at(i).y));
               PrimBuild::vertex2f(F32(at(i).x), F32(at(i).y));
               PrimBuild::vertex2f(F32(at(i).x), F32(bottom));
               PrimBuild::vertex2f(F32(left), F32(bottom));
               PrimBuild::end();
            }
            break;
         default: break;
      }
   }
   renderChildControls(offset, updateRect);
}

// --- console methods ----------------------------------------------------------------------------------------

namespace
{
   GuiGraphCtrl::Plot* plotArgument(GuiGraphCtrl* graph, const char* text)
   {
      // Turns a script argument into a plot and reports a bad one, so callers only have to return
      // on null.
      GuiGraphCtrl::Plot* p = graph->plot(dAtoi(text));
      if (!p)
         Con::errorf("Invalid plotID.");
      return p;
   }
}

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(int plotID, float v)Add a data point to the given plot.")
{
   // The lookup serves only as check and error message; addDatum finds the plot again by its
   // index.
   if (plotArgument(object, argv[2]))
      object->addDatum(dAtoi(argv[2]), F32(std::atof(argv[3])));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the graph.")
{
   GuiGraphCtrl::Plot* p = plotArgument(object, argv[2]);
   if (!p)
      return -1.0f;
   const S32 sample = dAtoi(argv[3]);
   // Samples count back from the newest at 0. An error returns -1, which a script cannot tell from
   // a stored -1 except by the console message.
   if (sample < 0 || sample >= GuiGraphCtrl::MaxSamples)
   {
      Con::errorf("Invalid sample.");
      return -1.0f;
   }
   return p->samples[U32(sample)];
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5,
              "(int plotID, string variable, int update)Adds a data point with value variable, every update ms.")
{
   GuiGraphCtrl::Plot* p = plotArgument(object, argv[2]);
   if (!p)
      return;
   // The plot keeps the pointer beyond this call, while the argument text need not last, so the
   // name goes into the string table.
   p->autoPlot = StringTable::insert(argv[3]);
   p->autoPlotDelay = dAtoi(argv[4]);
   // Zeroed so that the first sample does not pick up a value from before the plot was set up.
   Con::setVariable(argv[3], "0");
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3, "(int plotID)Stops automatic pointing over set interval.")
{
   if (GuiGraphCtrl::Plot* p = plotArgument(object, argv[2]))
      p->autoPlot = nullptr;
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4, "(int plotID, string graphType)Change GraphType of plot plotID.")
{
   GuiGraphCtrl::Plot* p = plotArgument(object, argv[2]);
   if (!p)
      return;
   const struct
   {
      const char* name;
      S32 type;
   } types[] = {{"Bar", GuiGraphCtrl::Bar}, {"Filled", GuiGraphCtrl::Filled}, {"Point", GuiGraphCtrl::Point},
                {"Polyline", GuiGraphCtrl::Polyline}};
   // A name that matches no entry leaves the type as it was, without a message.
   for (const auto& t : types)
      if (dStricmp(argv[3], t.name) == 0)
         p->type = t.type;
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8,
              "(int plotID, int plotID, ...)Sets the scale of all specified plots to the maximum scale among them.")
{
   F32 max = 0.0f;
   // The first pass checks every plot and finds the largest maximum, so one bad index returns
   // before any scale has changed, and the second pass can use the plots without testing them.
   // Maxima of 10 and 40 both become 40.
   for (S32 i = 2; i < argc; ++i)
   {
      GuiGraphCtrl::Plot* p = object->plot(dAtoi(argv[i]));
      if (!p)
      {
         Con::errorf("Invalid plotID.");
         return;
      }
      max = std::max(max, p->max);
   }
   for (S32 i = 2; i < argc; ++i)
      object->plot(dAtoi(argv[i]))->max = max;
}
