// The particle graph: points kept in x order with their callbacks, auto max and auto remove, plot ids,
// the two mappings against an outside computation, and editing points with the mouse.
#include "../controls/panelTestFixture.h"
#include "gui/editor/guiParticleGraphCtrl.h"

#include <sstream>

using namespace guitest;

namespace
{
   // Graph is 200 × 100 pixels at (20, 10) inside Content. Its callbacks write to $log, and the
   // tests read results either as text through script or directly from the control.
   class ParticleGraphTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval(R"(
function Graph::onSetSelected(%this, %p) { $log = $log @ "selected " @ %p @ ";"; }
function Graph::onPlotPointSelected(%this, %i) { $log = $log @ "point " @ %i @ ";"; }
function Graph::onPlotPointSelectedMouseDown(%this, %i) { $log = $log @ "down " @ %i @ ";"; }
function Graph::onPlotPointInserted(%this, %p, %xy) { $log = $log @ "inserted " @ %p @ " " @ %xy @ ";"; }
function Graph::onPlotPointAdded(%this, %p, %xy, %i) { $log = $log @ "added " @ %p @ " " @ %xy @ " " @ %i @ ";"; }
function Graph::onPlotPointChangedUp(%this, %p, %xy, %from, %to) { $log = $log @ "changedUp " @ %from @ ">" @ %to @ ";"; }
function Graph::onPlotPointChangedMove(%this, %p, %xy, %i) { $log = $log @ "move " @ %i @ ";"; }
function Graph::onPlotPointRemoved(%this, %p, %i, %xy) { $log = $log @ "removed " @ %p @ " " @ %i @ " " @ %xy @ ";"; }
new GuiParticleGraphCtrl(Graph) { profile = Plain; position = "20 10"; extent = "200 100"; };
Content.add(Graph);
)");
         ASSERT_NE(graph(), nullptr);
         // Only events caused by the test itself should be in the log.
         Con::setVariable("$log", "");
      }
      GuiParticleGraphCtrl* graph() { return object<GuiParticleGraphCtrl>("Graph"); }
      std::string call(const std::string& expression) { return eval("return Graph." + expression + ";"); }
      std::string takeLog()
      {
         std::string out = Con::getVariable("$log");
         Con::setVariable("$log", "");
         return out;
      }
      // Writes a plot as "x,y x,y". tellp() is 0 while nothing has been written, so no space comes
      // before the first point.
      std::string points(S32 plot)
      {
         std::ostringstream out;
         for (const Point2F& p : graph()->plot(plot)->points)
            out << (out.tellp() ? " " : "") << p.x << "," << p.y;
         return out.str();
      }
      /// The canvas point where a graph point of a plot is drawn.
      Point2I drawnAt(S32 plot, Point2F p)
      {
         // graphToLocal() gives a position within the control, and the mouse helpers need one on
         // the canvas.
         return graph()->localToGlobalCoord(graph()->graphToLocal(*graph()->plot(plot), p));
      }
   };
}

TEST_F(ParticleGraphTest, PointsStayInXOrderAndAnInsertIsTold)
{
   // The result is the index the point received. The first point goes to the end of an empty plot,
   // which does not count as an insert, so the log stays empty.
   EXPECT_EQ(call("addPlotPoint(0, 0.5, 10)"), "0");
   EXPECT_EQ(takeLog(), "");
   // 0.25 belongs before 0.5, so the point takes index 0 and the insert is reported.
   EXPECT_EQ(call("addPlotPoint(0, 0.25, 20)"), "0");
   EXPECT_EQ(takeLog(), "inserted 0 0.250000 20.000000;");
   EXPECT_EQ(call("addPlotPoint(0, 0.75, 5)"), "2");
   EXPECT_EQ(points(0), "0.25,20 0.5,10 0.75,5");
   // The difference to 0.5 is 0.0004, so the point is refused and the plot stays as it was.
   EXPECT_EQ(call("addPlotPoint(0, 0.5004, 30)"), "-1") << "an x within 0.001 of a point";
   // Point 1 is (0.5, 10). An x off by 0.0009 still finds it, a y off by 0.002 does not, and a y
   // off by 0.0009 does.
   EXPECT_EQ(call("getPlotIndex(0, 0.5009, 10)"), "1") << "within 0.001 both ways";
   EXPECT_EQ(call("getPlotIndex(0, 0.5, 10.002)"), "-1");
   EXPECT_EQ(call("getPlotIndex(0, 0.5, 10.0009)"), "1");

   // Outside the list an insert is refused with an error.
   ConsoleCapture capture;
   eval("Graph.insertPlotPoint(0, 7, 0.9, 1); Graph.insertPlotPoint(0, -1, 0.9, 1);");
   EXPECT_EQ(capture.errors().size(), 2u);
   EXPECT_EQ(points(0), "0.25,20 0.5,10 0.75,5");
   // Index 3 equals the number of points and is still allowed: it appends.
   eval("Graph.insertPlotPoint(0, 3, 0.9, 1);");
   EXPECT_EQ(points(0), "0.25,20 0.5,10 0.75,5 0.9,1");
}

TEST_F(ParticleGraphTest, AutoMaxGrowsTheRangeAndAutoRemoveReplaces)
{
   EXPECT_EQ(call("addPlotPoint(1, 2, 100)"), "0");
   // The range ends at 1 and 50 by default, so both coordinates are cut down.
   EXPECT_EQ(points(1), "1,50") << "clamped to the range";
   // The clamped point is cleared first. With auto max on, the same call moves the maximum out to
   // the point instead of cutting the point down.
   eval("Graph.setAutoGraphMax(true); Graph.clearGraph(1); Graph.addPlotPoint(1, 2, 100);");
   EXPECT_EQ(points(1), "2,100");
   EXPECT_EQ(call("getGraphMax(1)"), "2.000000 100.000000");

   eval("Graph.setAutoRemove(1);");
   takeLog();
   EXPECT_EQ(call("addPlotPoint(1, 2.0005, 7)"), "0");
   // 2.0005 is within 0.001 of 2, which would otherwise be refused. The old point goes and the new
   // one takes its index 0. The position in the log is the new point's, not the one removed.
   EXPECT_EQ(takeLog(), "removed 0 0 2.000500 7.000000;");
   EXPECT_EQ(points(1), "2.0005,7");
}

TEST_F(ParticleGraphTest, PlotThirtyOneIsValidAndThirtyTwoIsRefusedEverywhere)
{
   // Ids run from 0 to 31, so this is the last valid plot.
   EXPECT_EQ(call("addPlotPoint(31, 0.5, 1)"), "0");
   EXPECT_EQ(call("getGraphColor(31)"), "0.500000 0.000000 0.000000");
   EXPECT_EQ(call("getGraphColor(0)"), "1.000000 0.200000 0.200000");
   struct Case
   {
      const char* expression;
      const char* result;
   };
   // What a method returns for a bad id differs: addPlotPoint gives -2, as its -1 already means an
   // x too close to another point. Methods without a result give empty text.
   const Case cases[] = {
      {"addPlotPoint(32, 0.5, 1)", "-2"}, {"changePlotPoint(32, 0, 0.5, 1)", "-1"},
      {"getPlotIndex(32, 0, 0)", "-1"},   {"getPlotPoint(32, 0)", "-1.000000 -1.000000"},
      {"isExistingPoint(32, 0)", "0"},    {"getGraphMin(32)", ""},
      {"getGraphName(32)", ""},           {"setGraphMax(32, 1, 1)", ""},
      {"clearGraph(32)", ""},             {"setSelectedPlot(32)", ""},
      {"insertPlotPoint(32, 0, 1, 1)", ""},
   };
   for (const Case& c : cases)
   {
      // A new capture for each case, so exactly one error per call is checked.
      ConsoleCapture capture;
      EXPECT_EQ(call(c.expression), c.result) << c.expression;
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"Invalid plotID."}) << c.expression;
   }
   ConsoleCapture capture;
   // Plot 31 is valid and holds one point, so the error is about the sample and not about the
   // plot.
   EXPECT_EQ(call("getPlotPoint(31, 201)"), "-1.000000 -1.000000");
   EXPECT_EQ(call("isExistingPoint(31, 0)"), "1");
   eval("Graph.setSelectedPoint(5);");
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{"Invalid sample.", "Invalid point to select."}));
}

TEST_F(ParticleGraphTest, TheTwoMappingsFollowTheirFormulas)
{
   // The range is 4 wide and 50 high and does not start at zero, so a mapping that forgot the
   // minimum would show.
   eval("Graph.setGraphMin(2, -1, 10); Graph.setGraphMax(2, 3, 60);");
   const GuiParticleGraphCtrl::PlotInfo& p = *graph()->plot(2);
   const std::vector<Point2F> graphPoints = {{-1, 10}, {0, 20}, {1.5f, 35}, {3, 60}, {2.25f, 11}};
   const std::vector<Point2I> pixels = {{0, 0}, {10, 90}, {100, 50}, {199, 1}, {57, 73}};
   std::string input, got;
   for (const Point2F& g : graphPoints)
   {
      const Point2I l = graph()->graphToLocal(p, g);
      input += "d " + std::to_string(g.x) + " " + std::to_string(g.y) + "\n";
      // Kept as whole pixels and compared exactly, so the truncation steps have to match too. For
      // example (-1, 10) gives x 0 + 10 = 10 and y 100 / 1.05 = 95.
      got += std::to_string(l.x) + " " + std::to_string(l.y) + "\n";
   }
   std::vector<Point2F> mapped;
   for (const Point2I& px : pixels)
   {
      Point2F out;
      // screenToGraph() takes canvas coordinates, hence the conversion. Pixel (0, 0) lies in the
      // margin: it works out as (-1.2, 62.5) and is clamped to (-1, 60).
      ASSERT_TRUE(graph()->screenToGraph(p, graph()->localToGlobalCoord(px), out));
      input += "m " + std::to_string(px.x) + " " + std::to_string(px.y) + "\n";
      mapped.push_back(out);
   }
   const ToolResult reference = runTool({pythonPath(), "-c", R"(import sys, math
w, h, s = 200.0, 100.0, 0.05
minx, miny, maxx, maxy = -1.0, 10.0, 3.0, 60.0
rx, ry = maxx - minx, maxy - miny
t = math.trunc
for line in sys.stdin:
    k, a, b = line.split()
    a, b = float(a), float(b)
    if k == "d":
        ly = t((h - t((b - miny) * h / (ry * (1 + s)))) / (1 + s))
        lx = t(t((a - minx) * w / (rx * (1 + s) * (1 + s))) + w * s)
        print(lx, ly)
    else:
        x = (a / w) * rx * (1 + 2 * s) - rx * s + minx
        y = ((h - b) / h) * ry * (1 + 2 * s) - ry * s + miny
        print("%.4f %.4f" % (min(max(x, minx), maxx), min(max(y, miny), maxy)))
)"},
                                         input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);
   std::string line;
   std::string drawn;
   // The size is tested before getline runs; the other way round, the loop would swallow the first
   // line of the second mapping.
   for (size_t i = 0; i < graphPoints.size() && std::getline(expected, line); ++i)
      drawn += line + "\n";
   EXPECT_EQ(got, drawn);
   for (const Point2F& m : mapped)
   {
      F64 x = 0, y = 0;
      ASSERT_TRUE(std::getline(expected, line));
      std::istringstream(line) >> x >> y;
      // The script prints four decimals, so an exact comparison is not possible.
      EXPECT_NEAR(m.x, x, 1e-4);
      EXPECT_NEAR(m.y, y, 1e-4);
   }

   // A plot without a range maps nothing.
   eval("Graph.setGraphMax(3, 0, 50);");
   Point2F out;
   // With its x maximum at 0 the plot has no width to divide by, and the mapping returns false.
   EXPECT_FALSE(graph()->screenToGraph(*graph()->plot(3), Point2I(30, 30), out));
}

TEST_F(ParticleGraphTest, TheMouseAddsDragsAndRemovesPointsOfTheSelectedPlot)
{
   eval("Graph.setSelectedPlot(0);");
   frame();
   takeLog();
   // A click on empty space adds a point; its index is told at the release.
   const Point2I empty = graph()->localToGlobalCoord(Point2I(100, 50));
   moveTo(empty.x, empty.y);
   click();
   ASSERT_EQ(graph()->plot(0)->points.size(), 1u);
   // The position is read back instead of assumed, since it depends on the mapping from pixels.
   const Point2F first = graph()->plot(0)->points[0];
   EXPECT_NE(takeLog().find("added 0 "), std::string::npos);
   eval("Graph.addPlotPoint(0, 0.9, 40, false);");
   frame();
   takeLog();

   // Dragging the first point past the second reorders them; the new index follows.
   const Point2I from = drawnAt(0, first), to = graph()->localToGlobalCoord(Point2I(195, 30));
   advanceVirtual(2000); // no double click
   drag(from, {to});
   EXPECT_EQ(graph()->plot(0)->points.size(), 2u);
   // Index 0 now holds the point added at 0.9, which shows that the dragged one moved behind it.
   EXPECT_NEAR(graph()->plot(0)->points[0].x, 0.9f, 1e-4);
   const std::string log = takeLog();
   EXPECT_NE(log.find("down 0;"), std::string::npos) << log;
   EXPECT_NE(log.find("move 1;"), std::string::npos) << log;
   // The press reports the old index 0, the move already the new index 1, and the release both.
   EXPECT_NE(log.find("changedUp 0>1;"), std::string::npos) << log;
   frame();

   // The right button removes a point; a hidden plot's points cannot be picked.
   const Point2I second = drawnAt(0, graph()->plot(0)->points[1]);
   advanceVirtual(2000);
   moveTo(second.x, second.y);
   press(1);
   release(1);
   EXPECT_EQ(graph()->plot(0)->points.size(), 1u);
   EXPECT_NE(takeLog().find("removed 0 1 "), std::string::npos);
   frame();
   eval("Graph.setGraphHidden(0, 1);");
   // The position can still be worked out for a hidden plot, so the press lands exactly where its
   // point would be and must not remove it.
   const Point2I remaining = drawnAt(0, graph()->plot(0)->points[0]);
   advanceVirtual(2000);
   moveTo(remaining.x, remaining.y);
   press(1);
   release(1);
   EXPECT_EQ(graph()->plot(0)->points.size(), 1u);

   // Without a selected plot a click adds nothing.
   eval("Graph.setSelectedPlot(-1);");
   advanceVirtual(2000);
   // The same spot that added a point at the start of the test, so the missing selection is what
   // makes the difference.
   moveTo(empty.x, empty.y);
   click();
   EXPECT_EQ(graph()->plot(0)->points.size(), 1u);
   EXPECT_EQ(call("getSelectedPlot()"), "-1");
}
