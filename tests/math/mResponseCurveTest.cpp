// ResponseCurve: sorted samples, interpolation, end values and duplicate times.
#include "console/consoleCapture.h"
#include "math/mResponseCurve.h"

#include <gtest/gtest.h>

// Adds samples, value first and time second, and reads the curve between and beyond them. Samples
// are kept in time order whatever the order of insertion, and times outside their range take the
// nearest end value. An empty curve yields 0.
TEST(ResponseCurve, InterpolatesBetweenSortedSamples)
{
   ResponseCurve<F32> curve;
   EXPECT_EQ(curve.getVal(3.0f), 0.0f); // empty
   curve.addPoint(100.0f, 10.0f);
   EXPECT_EQ(curve.getVal(-50.0f), 100.0f); // one sample
   curve.addPoint(0.0f, 0.0f);              // inserted before the later sample
   ASSERT_EQ(curve.getCount(), 2u);
   EXPECT_EQ(curve.getSample(0).time, 0.0f);

   EXPECT_EQ(curve.getVal(5.0f), 50.0f);
   EXPECT_EQ(curve.getVal(-1.0f), 0.0f);
   EXPECT_EQ(curve.getVal(11.0f), 100.0f);
   EXPECT_EQ(curve.getVal(10.0f), 100.0f);

   curve.addPoint(0.0f, 5.0f);
   // The new sample makes the curve flat from 0 to 5; time 7.5 is then halfway from 0 to 100.
   EXPECT_EQ(curve.getVal(5.0f), 0.0f);
   EXPECT_EQ(curve.getVal(7.5f), 50.0f);
}

TEST(ResponseCurve, RefusesADuplicateTimeWithAWarning)
{
   ResponseCurve<F32> curve;
   curve.addPoint(0.0f, 0.0f);
   curve.addPoint(100.0f, 10.0f);
   // Starts after the two accepted samples, so the one message belongs to the refused one.
   ConsoleCapture console;
   curve.addPoint(7.0f, 10.0f);
   ASSERT_EQ(console.all().size(), 1u);
   EXPECT_EQ(console.all()[0].text, "Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed.");
   EXPECT_EQ(console.all()[0].level, (U32)Con::Warning);
   EXPECT_EQ(curve.getCount(), 2u);
   // The earlier value stays; 7 is dropped.
   EXPECT_EQ(curve.getVal(10.0f), 100.0f);

   curve.clear();
   EXPECT_EQ(curve.getCount(), 0u);
   EXPECT_EQ(curve.getVal(10.0f), 0.0f);
}
