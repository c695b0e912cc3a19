// The graph control: 200 samples per plot, newest first, the maximum and its headroom, matching scales,
// auto plots on simulation time, refused plot numbers, sample placement and what one frame draws.
#include "../controls/panelTestFixture.h"
#include "console/objects/simEvents.h"
#include "gui/editor/guiGraphCtrl.h"

using namespace guitest;
using namespace pcD3D9Test;

namespace
{
   // The tests feed a graph through its script methods and then read its plots, the computed
   // sample points or the recorded draw calls. Each test starts from a fresh graph whose size is
   // chosen so that the expected pixels come out as whole numbers or show the rounding. Auto plots
   // need two steps in order: simulation time is advanced first, and the following frame takes the
   // sample.
   class GraphTest : public PanelTest
   {
   protected:
      GuiGraphCtrl* graph(S32 width, S32 height)
      {
         // Deletes an earlier graph of the same name first, so the lookup below finds the new one.
         // Adding it to the canvas wakes it.
         eval("if (isObject(Graph)) Graph.delete(); new GuiGraphCtrl(Graph) { profile = Plain; extent = \"" +
              std::to_string(width) + " " + std::to_string(height) + "\"; }; Content.add(Graph);");
         return object<GuiGraphCtrl>("Graph");
      }
      std::string call(const std::string& expression) { return eval("return Graph." + expression + ";"); }
   };
}

TEST_F(GraphTest, ANewGraphPlotsSixFlatSeriesAlongItsBottom)
{
   GuiGraphCtrl* g = graph(300, 100);
   ASSERT_NE(g, nullptr);
   EXPECT_TRUE(g->isActive()) << "active once awake";
   for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; ++p)
   {
      ASSERT_EQ(g->plot(p)->samples.size(), 200u);
      EXPECT_EQ(g->samplePoint(*g->plot(p), 0), Point2I(0, 100));
      // Cutting off the fraction matters here: 1.5 × 199 = 298.5 becomes 298. A sample of 0 lies
      // at y = 100, the full height.
      EXPECT_EQ(g->samplePoint(*g->plot(p), 199), Point2I(298, 100)) << "x = integer part of 300 / 200 × i";
   }
   EXPECT_EQ(g->plot(1)->color, ColorF(1, 0, 0, 1));
   EXPECT_EQ(g->plot(2)->color, ColorF(0, 1, 0, 1));
   EXPECT_EQ(g->plot(6), nullptr);
}

TEST_F(GraphTest, ADatumGoesInFrontAndRaisesTheTopWithFivePercentHeadroom)
{
   GuiGraphCtrl* g = graph(150, 105);
   // The later value takes index 0 and pushes the earlier one to index 1; the oldest sample drops
   // out, so the count stays at 200.
   eval("Graph.addDatum(0, 1.5); Graph.addDatum(0, 2.5);");
   EXPECT_EQ(call("getDatum(0, 0)"), "2.5");
   EXPECT_EQ(call("getDatum(0, 1)"), "1.5");
   EXPECT_EQ(call("getDatum(0, 199)"), "0");
   EXPECT_EQ(g->plot(0)->samples.size(), 200u);
   // The top is 2.5 × 1.05 = 2.625: at height 105 a unit is 40 pixels.
   EXPECT_EQ(g->samplePoint(*g->plot(0), 0), Point2I(0, 5));
   // 105 - 1.5 × 40 = 45. Below 200 pixels of width the samples stand one pixel apart, so sample 1
   // is at x = 1; stretching by 150 / 200 would have put it at 0.
   EXPECT_EQ(g->samplePoint(*g->plot(0), 1), Point2I(1, 45));
   EXPECT_EQ(g->drawnSamples(), 150) << "narrower than 200: the newest, one a pixel";

   eval("Graph.addDatum(1, 2); Graph.addDatum(2, 5); Graph.matchScale(1, 2);");
   // Both named plots take the larger maximum, 5, while plot 0 was not named and keeps its own.
   // The stored maximum is the plain value; the headroom is added only when points are placed.
   EXPECT_FLOAT_EQ(g->plot(1)->max, 5.0f);
   EXPECT_FLOAT_EQ(g->plot(2)->max, 5.0f);
   EXPECT_FLOAT_EQ(g->plot(0)->max, 2.5f);
}

TEST_F(GraphTest, BadPlotNumbersAndSamplesAreRefused)
{
   GuiGraphCtrl* g = graph(200, 100);
   // Gives plot 3 a maximum of 9, so that a matchScale(0, 3, 7) that worked through its list
   // before refusing 7 would show up as a changed plot 0.
   eval("Graph.addDatum(3, 9);");
   struct Case
   {
      const char* expression;
      const char* result;
      const char* error;
   };
   const Case cases[] = {
      {"addDatum(6, 1)", "", "Invalid plotID."},          {"getDatum(-1, 0)", "-1", "Invalid plotID."},
      {"getDatum(0, 200)", "-1", "Invalid sample."},      {"setGraphType(6, \"Bar\")", "", "Invalid plotID."},
      {"matchScale(0, 3, 7)", "", "Invalid plotID."},     {"addAutoPlot(9, \"$x\", 10)", "", "Invalid plotID."},
   };
   for (const Case& c : cases)
   {
      // A new capture for each row, so that exactly one error is expected each time.
      ConsoleCapture capture;
      EXPECT_EQ(call(c.expression), c.result) << c.expression;
      EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error}) << c.expression;
   }
   EXPECT_FLOAT_EQ(g->plot(0)->max, 1.0f) << "a refused matchScale changes nothing";
   // Type names ignore case, and an unknown name ends up as Polyline.
   eval("Graph.setGraphType(0, \"bAR\"); Graph.setGraphType(1, \"Spline\");");
   EXPECT_EQ(g->plot(0)->type, GuiGraphCtrl::Bar);
   EXPECT_EQ(g->plot(1)->type, GuiGraphCtrl::Polyline);
}

TEST_F(GraphTest, AnAutoPlotSamplesItsVariableEachIntervalAndResetsIt)
{
   GuiGraphCtrl* g = graph(200, 100);
   eval("$graphHits = 5; Graph.addAutoPlot(2, \"$graphHits\", 1000);");
   // Adding the auto plot already resets the variable, so the 5 from before is gone.
   EXPECT_EQ(eval("return $graphHits;"), "0");
   Sim::advanceTime(1001);
   // Set after the time has passed but before the frame: reading 7 below shows that the frame
   // takes the sample, not the advance of time.
   eval("$graphHits = 7;");
   frame();
   EXPECT_EQ(call("getDatum(2, 0)"), "7");
   EXPECT_EQ(eval("return $graphHits;"), "0");

   eval("$graphHits = 3;");
   Sim::advanceTime(500);
   frame();
   EXPECT_EQ(call("getDatum(2, 0)"), "7") << "not yet due";
   // 500 + 501 = 1001 ms since the last sample, just past the interval of 1000.
   Sim::advanceTime(501);
   frame();
   EXPECT_EQ(call("getDatum(2, 0)") + " " + call("getDatum(2, 1)"), "3 7");

   eval("Graph.removeAutoPlot(2); $graphHits = 4;");
   Sim::advanceTime(2000);
   frame();
   // Removing the auto plot keeps the samples already taken; only new ones stop.
   EXPECT_EQ(call("getDatum(2, 0)"), "3");
   EXPECT_EQ(g->plot(2)->autoPlot, nullptr);
}

TEST_F(GraphTest, PointsAndLinesAreOneDrawPerPlot)
{
   graph(300, 100);
   // The draws of one kind and size, wherever in the shared vertex storage they start.
   auto draws = [](const char* type, const char* count) {
      size_t n = 0;
      // takeCalls() also empties the record, so each count covers only the frames since the one
      // before. That is why the second frame below needs no clearing of its own.
      for (const std::string& call : session().takeCalls())
         n += call.rfind(std::string("DrawPrimitive(") + type + ", ", 0) == 0 &&
              call.find(std::string(", ") + count + ")") != std::string::npos;
      return n;
   };
   eval("for (%i = 0; %i < 6; %i++) Graph.setGraphType(%i, \"Point\");");
   session().takeCalls();
   frame();
   EXPECT_EQ(draws("POINTLIST", "200"), 6u);
   eval("for (%i = 0; %i < 6; %i++) Graph.setGraphType(%i, \"Polyline\");");
   frame();
   // A strip through 200 points has 199 segments, and the count given to the draw is that of
   // segments.
   EXPECT_EQ(draws("LINESTRIP", "199"), 6u);
}
