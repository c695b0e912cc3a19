// The filter curve against numpy's Catmull-Rom, its two ways of being set, and the control's console face
// and presses.
#include "../gui/guiTestFixture.h"
#include "gui/editor/guiFilterCtrl.h"
#include "support/numpyReference.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
   // Runs the reference script and picks its "filter" group. The exit code is checked with EXPECT
   // because gtest's ASSERT cannot be used in a function that returns a value; if the script gives
   // too few cases, the caller's count check stops the test.
   std::vector<ReferenceCase> filterCases()
   {
      const ToolResult result = runTool({"/usr/bin/python3", guitest::sourcePath("worldEditor/terrainEditorReference.py"),
                                         "filter"});
      EXPECT_EQ(result.exitCode, 0);
      return parseReferenceCases(result.output)["filter"];
   }

   // Narrows the reference doubles to the F32 values that a filter stores. An empty list gives an
   // empty filter.
   Filter filterOf(const std::vector<double>& values)
   {
      Filter f;
      for (double v : values)
         f.push_back(F32(v));
      return f;
   }

   class FilterCtrlTest : public guitest::GuiTest
   {
   protected:
      GuiFilterCtrl* make()
      {
         eval("new GuiFilterCtrl(TestFilter) { profile = GuiDefaultProfile; position = \"0 0\"; extent = \"104 54\"; };");
         return guitest::object<GuiFilterCtrl>("TestFilter");
      }
   };
}

TEST(Filter, MatchesNumpyCatmullRomAtEndsBetweenPointsAndWhenClamped)
{
   const std::vector<ReferenceCase> cases = filterCases();
   // Guards against short or empty script output, with which the loop would pass after checking
   // little or nothing.
   ASSERT_GT(cases.size(), 400u);
   for (const ReferenceCase& c : cases)
   {
      // A case holds the number of points n, then the n values, then t. With n = 3 the values are
      // in[1] to in[3] and t is in[4].
      const size_t n = size_t(c.in[0]);
      const Filter f = filterOf(std::vector<double>(c.in.begin() + 1, c.in.begin() + 1 + long(n)));
      const F32 t = F32(c.in[1 + n]);
      EXPECT_NEAR(f.getValue(t), c.out[0], 1e-6) << "n " << n << " t " << t;
   }
}

TEST(Filter, FewerThanTwoValuesGiveZeroAndTheLastValueEndsTheCurve)
{
   // A curve needs two points, so a lone 0.7 gives 0 and not 0.7.
   EXPECT_EQ(filterOf({}).getValue(0.5f), 0.0f);
   EXPECT_EQ(filterOf({0.7}).getValue(0.5f), 0.0f);
   // With three values t = 1 falls on index 2, the last point, which has no next point to blend
   // with.
   EXPECT_FLOAT_EQ(filterOf({0.1, 0.4, 0.9}).getValue(1.0f), 0.9f);
   EXPECT_FLOAT_EQ(filterOf({0.1, 0.4, 0.9}).getValue(0.0f), 0.1f);
}

TEST(Filter, OneTextAndSeveralTextsSetTheSamePoints)
{
   Filter one, several;
   const char* text[] = {"0 1 0"};
   const char* texts[] = {"0", "1", "0"};
   // The number of texts decides the reading: a single text is split at its spaces, while several
   // texts are taken as one value each.
   one.set(1, text);
   several.set(3, texts);
   ASSERT_EQ(one.size(), 3u);
   ASSERT_EQ(several.size(), 3u);
   for (U32 i = 0; i < 3; ++i)
      EXPECT_EQ(one[i], several[i]);
   EXPECT_EQ(one[1], 1.0f);

   // A text far beyond any fixed buffer still gives every value.
   std::string longText;
   // Makes 3000 characters. The space after the last number must not count as a 601st value.
   for (int i = 0; i < 600; ++i)
      longText += "0.25 ";
   const char* big[] = {longText.c_str()};
   one.set(1, big);
   EXPECT_EQ(one.size(), 600u);
}

TEST_F(FilterCtrlTest, ANewControlHoldsTheIdentityAsSevenFiveDecimalValues)
{
   // The identity puts point i of 7 at i / 6, so point 1 is 0.16667. A space follows each value,
   // the last one included.
   make();
   EXPECT_EQ(eval("return TestFilter.getValue();"),
             "0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ");
}

TEST_F(FilterCtrlTest, SetValueTakesThePointsAndAChangedCountResetsToTheIdentity)
{
   GuiFilterCtrl* ctrl = make();
   eval("TestFilter.setValue(\"0 1 0\");");
   EXPECT_EQ(ctrl->getControlPoints(), 3);
   EXPECT_EQ(eval("return TestFilter.getValue();"), "0.00000 1.00000 0.00000 ");
   eval("TestFilter.setValue(0, 1, 0);");
   EXPECT_EQ(eval("return TestFilter.getValue();"), "0.00000 1.00000 0.00000 ");
   EXPECT_EQ(eval("return TestFilter.controlPoints;"), "3");

   // Setting the field changes just the wanted count. The next onPreRender finds that the curve
   // has another size and rebuilds it as i / 4, which drops the 0 1 0 set before.
   eval("TestFilter.controlPoints = 5;");
   ctrl->onPreRender();
   EXPECT_EQ(eval("return TestFilter.getValue();"), "0.00000 0.25000 0.50000 0.75000 1.00000 ");

   // A single value cannot make a curve: the control keeps two points.
   eval("TestFilter.setValue(0.5);");
   EXPECT_GE(ctrl->get().size(), 2u);
   // The limit has to hold both straight after the set and after the pre-render step that matches
   // the curve to the count.
   ctrl->onPreRender();
   EXPECT_GE(ctrl->get().size(), 2u);
}

TEST_F(FilterCtrlTest, PressesBelowAndAboveTheControlSetTheNearestPointToZeroAndOne)
{
   GuiFilterCtrl* ctrl = make();
   // 104 wide: spacing (104 - 4) / 6; x = 52 is nearest point 3.
   GuiEvent event;
   // The control is 54 high, so y = 200 lies below it and the value is held at 0. The drag to y =
   // -40 then holds the same point at 1.
   event.mousePoint.set(52, 200);
   ctrl->onMouseDown(event);
   EXPECT_EQ(ctrl->getCurrentPoint(), 3);
   EXPECT_EQ(ctrl->get()[3], 0.0f);
   event.mousePoint.set(52, -40);
   ctrl->onMouseDragged(event);
   EXPECT_EQ(ctrl->get()[3], 1.0f);
   // x = 500 is beyond the right edge and is held to the last point, 6. y = 27 is half of the
   // height of 54, hence 0.5.
   event.mousePoint.set(500, 27);
   ctrl->onMouseDown(event);
   EXPECT_EQ(ctrl->getCurrentPoint(), 6);
   EXPECT_FLOAT_EQ(ctrl->get()[6], 0.5f);
   ctrl->onMouseUp(event);
   EXPECT_EQ(ctrl->getCurrentPoint(), 6) << "the grabbed point stays until the next press";
}
