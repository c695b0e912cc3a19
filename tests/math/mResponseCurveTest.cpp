// ResponseCurve: sorted samples, interpolation, end values and duplicate times.
#include "math/mResponseCurve.h"

#include <gtest/gtest.h>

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
   EXPECT_EQ(curve.getVal(5.0f), 0.0f);
   EXPECT_EQ(curve.getVal(7.5f), 50.0f);
}

TEST(ResponseCurve, RefusesADuplicateTimeWithAWarning)
{
   ResponseCurve<F32> curve;
   curve.addPoint(0.0f, 0.0f);
   curve.addPoint(100.0f, 10.0f);
   testing::internal::CaptureStdout();
   curve.addPoint(7.0f, 10.0f);
   const std::string out = testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed."), std::string::npos);
   EXPECT_EQ(curve.getCount(), 2u);
   EXPECT_EQ(curve.getVal(10.0f), 100.0f);

   curve.clear();
   EXPECT_EQ(curve.getCount(), 0u);
   EXPECT_EQ(curve.getVal(10.0f), 0.0f);
}
