// GuiGraphCtrl: up to six running series of 200 numbers each, drawn as points, a line, a filled area or
// bars. Scripts push values (addDatum) or let a plot sample a console variable at a fixed interval.
#pragma once

#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "gui/core/guiControl.h"

class GuiGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 MaxPlots = 6;
   static constexpr S32 MaxSamples = 200;

   enum GraphType : S32
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3,
   };

   struct Plot
   {
      StringTableEntry autoPlot = nullptr;
      S32 autoPlotDelay = 0;
      U32 autoPlotLastDisplay = 0;
      ColorF color;
      Vector<F32> samples; ///< newest first
      F32 max = 1.0f;
      S32 type = Polyline;
   };

   GuiGraphCtrl();

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// The plot of a number, or null outside 0 .. 5.
   Plot* plot(S32 index);
   void addDatum(S32 plot, F32 value);
   /// Samples due plots' variables (each interval of simulation time) into their series.
   void sampleAutoPlots();
   /// Where sample i of a plot lies, in the control's coordinates.
   Point2I samplePoint(const Plot& plot, S32 i) const;
   /// How many samples are drawn: one per pixel at most.
   S32 drawnSamples() const;

   DECLARE_CONOBJECT(GuiGraphCtrl);
   DECLARE_CATEGORY("Gui Other");
   DECLARE_DESCRIPTION("A control that allows to plot curve graphs.");

private:
   Plot mPlots[MaxPlots];
   GFXStateBlockRef mBlendSB;
   GFXStateBlockRef mSolidSB;

   S32 sampleX(S32 i) const;
};
