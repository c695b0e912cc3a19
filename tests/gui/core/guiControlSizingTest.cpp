// How controls follow their parent's extent, checked against python's reading of the sizing rules, and
// what resize stores, returns and tells.
#include "../guiTestFixture.h"

#include <sstream>
#include <vector>

using namespace guitest;

namespace
{
   /// A control that logs the resize calls it receives.
   class LoggingCtrl : public GuiControl
   {
   public:
      // The log is borrowed, not owned, and several controls may share one, so its entries show
      // the order of calls across a whole tree.
      explicit LoggingCtrl(std::vector<std::string>* log, const char* tag) : mLog(log), mTag(tag) {}
      void childResized(GuiControl* child) override
      {
         // Logged before the base call, so that anything the base sets off in other controls is
         // logged after this entry.
         mLog->push_back(mTag + " childResized");
         GuiControl::childResized(child);
      }
      void parentResized(const RectI& oldRect, const RectI& newRect) override
      {
         mLog->push_back(mTag + " parentResized");
         GuiControl::parentResized(oldRect, newRect);
      }

   private:
      std::vector<std::string>* mLog;
      std::string mTag;
   };

   struct SizingCase
   {
      const char* hrule;
      const char* vrule;
      Point2I oldParent, newParent;
      RectI child;
      Point2I minExtent;
   };

   class SizingTest : public GuiTest
   {
   protected:
      // Puts "return " before the script so that eval hands back the new object as text, which
      // object() then resolves to a pointer.
      GuiControl* control(const char* script) { return object(eval(std::string("return ") + script).c_str()); }
   };
}

TEST_F(SizingTest, ChildrenFollowTheirParentAsThePythonReadingOfTheRulesSays)
{
   // Worked rows: a child 20 wide centred in 101 has 81 left over and lands at 40; one 21 wide in
   // 10 has -11, which the shift takes to -6 where a division would give -5. In the last group,
   // width 40 loses the parent's 50, which is below the minimum of 20, so the vertical move is
   // dropped as well.
   const SizingCase cases[] = {
      // centred: an arithmetic shift, so odd and negative leftovers round down
      {"center", "bottom", {30, 50}, {101, 50}, {0, 0, 20, 10}, {1, 1}},
      {"center", "bottom", {30, 50}, {10, 50}, {0, 0, 21, 10}, {1, 1}},
      {"right", "center", {50, 30}, {50, 11}, {3, 4, 10, 20}, {1, 1}},
      // relative: products divided toward zero
      {"relative", "bottom", {100, 50}, {200, 50}, {10, 0, 30, 10}, {1, 1}},
      {"relative", "relative", {100, 100}, {33, 66}, {-15, -7, 40, 50}, {1, 1}},
      {"relative", "bottom", {100, 50}, {7, 50}, {-1, 0, 95, 10}, {1, 1}},
      {"relative", "bottom", {0, 50}, {200, 50}, {10, 0, 30, 10}, {1, 1}},
      {"relative", "bottom", {100000, 50}, {7, 50}, {2000000000, 0, 2000000000, 10}, {1, 1}}, // no overflow
      {"left", "center", {10, 10}, {20, 20}, {2147483640, -2147483647, 30, 20}, {1, 1}},
      // growing and moving with the parent
      {"width", "height", {100, 100}, {130, 80}, {5, 5, 40, 40}, {1, 1}},
      {"left", "top", {100, 100}, {70, 140}, {5, 5, 40, 40}, {1, 1}},
      {"right", "bottom", {100, 100}, {10, 10}, {5, 5, 40, 40}, {1, 1}},
      {"windowRelative", "windowRelative", {100, 100}, {10, 300}, {5, 5, 40, 40}, {1, 1}},
      // a child that would fall below its minimum keeps its geometry, the moving axis too
      {"width", "top", {100, 100}, {50, 150}, {5, 5, 40, 40}, {20, 1}},
      {"left", "height", {100, 100}, {150, 80}, {5, 5, 40, 40}, {1, 25}},
   };

   std::string input;
   for (const SizingCase& c : cases)
   {
      std::ostringstream line;
      line << c.hrule << " " << c.vrule << " " << c.oldParent.x << " " << c.oldParent.y << " " << c.newParent.x << " "
           << c.newParent.y << " " << rectText(c.child) << " " << c.minExtent.x << " " << c.minExtent.y << "\n";
      input += line.str();
   }
   // python runs once for the whole table and answers with one line a case, so the second loop
   // must walk the cases in the same order.
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/core/sizingReference.py")}, input);
   ASSERT_EQ(reference.exitCode, 0);
   std::istringstream expected(reference.output);

   for (const SizingCase& c : cases)
   {
      SCOPED_TRACE(std::string(c.hrule) + " " + c.vrule + " child " + rectText(c.child));
      // The zero minimum lets the parent take the small extents in the table, such as 7 wide,
      // without being raised.
      GuiControl* parent = control("new GuiControl() { MinExtent = \"0 0\"; };");
      GuiControl* child = control("new GuiControl();");
      ASSERT_TRUE(parent && child);
      // Sized before the child is added, so that this resize cannot move the child.
      parent->resize(Point2I(0, 0), c.oldParent);
      parent->addObject(child);
      child->setDataField(StringTable::insert("HorizSizing"), nullptr, c.hrule);
      child->setDataField(StringTable::insert("VertSizing"), nullptr, c.vrule);
      child->setMinExtent(c.minExtent);
      child->resize(c.child.point, c.child.extent);
      ASSERT_EQ(rectText(child->getBounds()), rectText(c.child));

      parent->resize(Point2I(0, 0), c.newParent);
      std::string line;
      // Takes one line a case; should the output run short, the line stays empty and the
      // comparison fails.
      std::getline(expected, line);
      EXPECT_EQ(rectText(child->getBounds()), line);
   }
}

TEST_F(SizingTest, ResizeStoresTheMinimumAndAMoveAloneTellsNobody)
{
   std::vector<std::string> log;
   auto* parent = new LoggingCtrl(&log, "parent");
   auto* control = new LoggingCtrl(&log, "control");
   auto* child = new LoggingCtrl(&log, "child");
   ASSERT_TRUE(parent->registerObject() && control->registerObject() && child->registerObject());
   parent->addObject(control);
   control->addObject(child);
   control->setMinExtent(Point2I(20, 30));

   // Each step starts from the rectangle the one before it left. 5x100 is raised to the minimum
   // width and stored as 20x100; 3x4 becomes 20x30, which changes the height, so it counts as a
   // resize.
   struct
   {
      const char* name;
      Point2I position, extent;
      bool changed;
      RectI after;
      std::vector<std::string> calls;
   } steps[] = {
      {"below the minimum", {0, 0}, {5, 100}, true, {0, 0, 20, 100},
       {"child parentResized", "parent childResized"}},
      {"a move alone", {7, 9}, {20, 100}, false, {7, 9, 20, 100}, {}},
      {"the same again", {7, 9}, {20, 100}, false, {7, 9, 20, 100}, {}},
      {"a move raised to the same extent", {1, 2}, {3, 4}, true, {1, 2, 20, 30},
       {"child parentResized", "parent childResized"}},
   };
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.name);
      log.clear();
      // The result reports a changed extent only: the second step stores a new position and still
      // returns false.
      EXPECT_EQ(control->resize(step.position, step.extent), step.changed);
      EXPECT_EQ(rectText(control->getBounds()), rectText(step.after));
      EXPECT_EQ(log, step.calls);
   }

   // With the children's notification off only the parent hears of it.
   log.clear();
   // Silences the calls down to the child; the call up to the parent does not depend on it.
   control->setNotifyChildrenOnResize(false);
   EXPECT_TRUE(control->resize(Point2I(1, 2), Point2I(60, 60)));
   EXPECT_EQ(log, std::vector<std::string>({"parent childResized"}));
   parent->deleteObject();
}
