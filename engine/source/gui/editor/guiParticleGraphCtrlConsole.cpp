// The particle graph's console methods.
#include "gui/editor/guiParticleGraphCtrl.h"

#include "core/stringTable.h"
#include "platform/platformString.h"

#include <cmath>
#include <cstdlib>

namespace
{
   // Gives scripts access to a particle graph: arguments arrive as text, are turned into numbers,
   // and then go to the control or straight into the plot they name. plotFor looks a plot up and
   // reports a bad id, so its callers only choose what to return on failure. Adding, inserting and
   // changing points goes through the control's own methods, while clearing, ranges, names and
   // visibility are written directly to the PlotInfo. Computed results go back as text through
   // formatted.
   typedef GuiParticleGraphCtrl::PlotInfo PlotInfo;

   /// The plot an argument names, or null after "Invalid plotID.".
   PlotInfo* plotFor(GuiParticleGraphCtrl* graph, const char* text)
   {
      // Text that is not a number reads as 0 and so names plot 0 rather than failing.
      PlotInfo* p = graph->plot(dAtoi(text));
      if (!p)
         Con::errorf("Invalid plotID.");
      return p;
   }

   // Parsed as a double and narrowed to F32; text without a leading number gives 0.
   F32 number(const char* text) { return F32(std::atof(text)); }

   // The text is put in a console return buffer because the String passed in is usually a
   // temporary, gone before the script reads the result.
   const char* formatted(const String& text) { return Con::getReturnBuffer(text.utf8()); }

   /// A sample index that the sample methods take: 0 .. 200.
   bool validSample(S32 sample)
   {
      // Only a sample that is too large is reported: 201 logs the error, 200 passes, and -1 is
      // refused silently. Passing does not mean that the point exists, so callers still compare
      // with the point count.
      if (sample > GuiParticleGraphCtrl::MaxSample)
      {
         Con::errorf("Invalid sample.");
         return false;
      }
      return sample >= 0;
   }
}

// The index refers to the currently selected plot, so a script selects the plot first. With three
// points, 0 to 2 are accepted; without a usable plot the same error is logged.
ConsoleMethod(GuiParticleGraphCtrl, setSelectedPoint, void, 3, 3, "(int point)Set the selected point on the graph.")
{
   const S32 point = dAtoi(argv[2]);
   PlotInfo* p = object->plot(object->getSelectedPlot());
   if (!p || point < 0 || point >= S32(p->points.size()))
   {
      Con::errorf("Invalid point to select.");
      return;
   }
   object->setSelectedPoint(point);
}

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPlot, void, 3, 3, "(int plotID)Set the selected plot (graph).")
{
   const S32 id = dAtoi(argv[2]);
   // -1 is let through although it names no plot, so a script can leave no plot selected.
   if (id != -1 && !object->plot(id))
   {
      Con::errorf("Invalid plotID.");
      return;
   }
   object->setSelectedPlot(id);
}

ConsoleMethod(GuiParticleGraphCtrl, clearGraph, void, 3, 3, "(int plotID)Clear the graph of the given plot.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
   {
      // The drawn positions go together with the points: picking uses screenPoints, and entries
      // left there could be hit for points that are gone.
      p->points.clear();
      p->screenPoints.clear();
   }
}

ConsoleMethod(GuiParticleGraphCtrl, clearAllGraphs, void, 2, 2, "()Clear all of the graphs.")
{
   // The loop stays within MaxPlots, so the result of plot(i) is used without a null check.
   for (S32 i = 0; i < GuiParticleGraphCtrl::MaxPlots; ++i)
   {
      object->plot(i)->points.clear();
      object->plot(i)->screenPoints.clear();
   }
}

ConsoleMethod(GuiParticleGraphCtrl, addPlotPoint, const char*, 5, 6,
              "(int plotID, float x, float y, bool setAdded = true)Add a data point to the given plot.")
{
   // An unknown plot gives -2, which a script can tell from the -1 that addPlotPoint returns when
   // the point was not taken.
   if (!plotFor(object, argv[2]))
      return "-2";
   // The flag is optional: argc is 6 only when it was passed, and argv[5] must not be read
   // otherwise.
   const bool setAdded = argc > 5 ? stringToBool(argv[5]) : true;
   return formatted(String::ToString("%d", object->addPlotPoint(dAtoi(argv[2]), Point2F(number(argv[3]), number(argv[4])),
                                                                setAdded)));
}

ConsoleMethod(GuiParticleGraphCtrl, insertPlotPoint, void, 6, 6,
              "(int plotID, int i, float x, float y)Insert a data point to the given plot and plot position.")
{
   // A bad index is reported by insertPlotPoint itself; its result is dropped here, so the script
   // gets no return value.
   if (plotFor(object, argv[2]))
      object->insertPlotPoint(dAtoi(argv[2]), dAtoi(argv[3]), Point2F(number(argv[4]), number(argv[5])));
}

ConsoleMethod(GuiParticleGraphCtrl, changePlotPoint, const char*, 6, 6,
              "(int plotID, int i, float x, float y)Change a data point to the given plot and plot position.")
{
   // Here an unknown plot gives -1, not the -2 of addPlotPoint.
   if (!plotFor(object, argv[2]))
      return "-1";
   return formatted(String::ToString(
      "%d", object->changePlotPoint(dAtoi(argv[2]), dAtoi(argv[3]), Point2F(number(argv[4]), number(argv[5])))));
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPlot, const char*, 2, 2, "() Return the selected graph.")
{
   return formatted(String::ToString("%d", object->getSelectedPlot()));
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPoint, const char*, 2, 2, "() Return the selected point.")
{
   return formatted(String::ToString("%d", object->getSelectedPoint()));
}

ConsoleMethod(GuiParticleGraphCtrl, isExistingPoint, const char*, 4, 4,
              "(int plotID, int samples)Return whether the point exists.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   const S32 sample = dAtoi(argv[3]);
   // The plot is tested first, so a bad plot id logs one error and the sample is not checked as
   // well.
   if (!p || !validSample(sample))
      return "0";
   return sample < S32(p->points.size()) ? "1" : "0";
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotPoint, const char*, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the graph.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   const S32 sample = dAtoi(argv[3]);
   // Failure is returned as the point "-1.000000 -1.000000". A plot whose range goes below zero
   // can hold that very point, so isExistingPoint is the clear test for existence.
   if (!p || !validSample(sample) || sample >= S32(p->points.size()))
      return formatted(String::ToString("%f %f", -1.0f, -1.0f));
   const Point2F& at = p->points[U32(sample)];
   return formatted(String::ToString("%f %f", at.x, at.y));
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotIndex, const char*, 5, 5,
              "(int plotID, float x, float y)Gets the index of the point passed in the plotID passed.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   if (!p)
      return "-1";
   const F32 x = number(argv[3]), y = number(argv[4]);
   // Both coordinates must lie within 0.001, since values that went through text seldom match
   // exactly: 0.333 finds a point at 0.3333, but 0.335 does not. If several points match, the
   // lowest index is returned.
   for (U32 i = 0; i < p->points.size(); ++i)
      if (std::fabs(p->points[i].x - x) < 0.001f && std::fabs(p->points[i].y - y) < 0.001f)
         return formatted(String::ToString("%d", S32(i)));
   return "-1";
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphColor, const char*, 3, 3, "(int plotID)Get the color of the graph passed.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   if (!p)
      return "";
   // Three components without alpha; pure red reads "1.000000 0.000000 0.000000".
   return formatted(String::ToString("%f %f %f", p->color.red, p->color.green, p->color.blue));
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMin, const char*, 3, 3, "(int plotID) Get the minimum values of the graph ranges.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   // An unknown plot gives an empty string, whereas an untouched plot gives "0.000000 0.000000".
   return p ? formatted(String::ToString("%f %f", p->minX, p->minY)) : "";
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMax, const char*, 3, 3, "(int plotID) Get the maximum values of the graph ranges.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   // An untouched plot gives "1.000000 50.000000".
   return p ? formatted(String::ToString("%f %f", p->maxX, p->maxY)) : "";
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphName, const char*, 3, 3, "(int plotID) Get the name of the graph passed.")
{
   PlotInfo* p = plotFor(object, argv[2]);
   // The name stays null until setGraphName is called, and such a plot answers like an unknown
   // one, with an empty string.
   return p && p->name ? p->name : "";
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMin, void, 5, 5, "(int plotID, float minX, float minY) Set the min values of the graph.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
   {
      // The values are stored without comparing them with the maximum. While a minimum is not
      // below its maximum, for example minX 1 with the default maxX 1, hasRange is false and
      // points cannot be mapped or added.
      p->minX = number(argv[3]);
      p->minY = number(argv[4]);
   }
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinX, void, 4, 4, "(int plotID, float minX) Set the min X value of the graph.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
      p->minX = number(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinY, void, 4, 4, "(int plotID, float minY) Set the min Y value of the graph.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
      p->minY = number(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMax, void, 5, 5, "(int plotID, float maxX, float maxY) Set the max values of the graph.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
   {
      // Only the range changes; points already in the plot keep their values, even outside the new
      // maximum.
      p->maxX = number(argv[3]);
      p->maxY = number(argv[4]);
   }
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxX, void, 4, 4, "(int plotID, float maxX) Set the max X value of the graph.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
      p->maxX = number(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxY, void, 4, 4, "(int plotID, float maxY) Set the max Y value of the graph.")
{
   if (PlotInfo* p = plotFor(object, argv[2]))
      p->maxY = number(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphHidden, void, 4, 4, "(int plotID, bool isHidden) Set whether the graph is hidden.")
{
   // Hiding keeps the points and range, but a hidden plot can no longer be picked with the mouse.
   if (PlotInfo* p = plotFor(object, argv[2]))
      p->hidden = stringToBool(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphName, void, 4, 4, "(int plotID, string graphName) Set the name of the given plot.")
{
   // PlotInfo keeps just the pointer, so the name has to be interned; the argument text does not
   // outlive the call.
   if (PlotInfo* p = plotFor(object, argv[2]))
      p->name = StringTable::insert(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoGraphMax, void, 3, 3, "(bool autoMax) Set whether the max will automatically be set when adding points.")
{
   object->mAutoMax = stringToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoRemove, void, 3, 3, "(bool autoRemove) Set whether or not a point should be deleted when you drag another one over it.")
{
   // The flag also affects addPlotPoint: while it is off, a point at an existing x is refused with
   // -1.
   object->mAutoRemove = stringToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderAll, void, 3, 3, "(bool renderAll)Set whether or not a position should be rendered on every point or just the last selected.")
{
   object->mRenderAll = stringToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setPointXMovementClamped, void, 3, 3, "(bool clamped)Set whether the x position of the selected graph point should be clamped")
{
   object->mPointXMovementClamped = stringToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderGraphTooltip, void, 3, 3, "(bool renderGraphTooltip)Set whether or not to render the graph tooltip.")
{
   object->mRenderGraphTooltip = stringToBool(argv[2]);
}

ConsoleMethod(GuiParticleGraphCtrl, resetSelectedPoint, void, 2, 2, "()This will reset the currently selected point to nothing.")
{
   object->resetSelectedPoint();
}
