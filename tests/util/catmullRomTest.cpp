// CatmullRomBase with a fixture spline whose segment lengths are given outright.
#include "util/catmullRom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
   // Each segment's length is spread evenly over its parameter; records the pieces it was asked for.
   class FixedLengthSpline : public CatmullRomBase
   {
   public:
      void build(const std::vector<F32>& segmentLengths, const F32* times = nullptr)
      {
         mSegments = segmentLengths;
         initialize((U32)segmentLengths.size() + (segmentLengths.empty() ? 0u : 1u), times);
      }
      void buildNodes(U32 nodes) { initialize(nodes); }

      struct Piece
      {
         U32 index;
         F32 u0, u1;
      };
      mutable std::vector<Piece> asked;

   protected:
      F32 getSegmentLength(U32 index, F32 u0, F32 u1) const override
      {
         asked.push_back({index, u0, u1});
         return index < mSegments.size() ? mSegments[index] * (u1 - u0) : 0.0f;
      }

   private:
      std::vector<F32> mSegments;
   };
}

TEST(CatmullRomBase, NodeTimesFollowTheDistanceAlongTheSpline)
{
   FixedLengthSpline s;
   s.build({1.0f, 3.0f});
   ASSERT_EQ(s.getCount(), 3u);
   EXPECT_EQ(s.getTime(0), 0.0f);
   EXPECT_EQ(s.getTime(1), 0.25f);
   EXPECT_EQ(s.getTime(2), 1.0f);
   EXPECT_EQ(s.getLength(), 4.0f);
   EXPECT_EQ(s.getTime(7), 0.0f); // past the nodes

   const F32 given[3] = {0.0f, 2.0f, 5.0f};
   s.build({1.0f, 3.0f}, given);
   EXPECT_EQ(s.getTime(1), 2.0f);
   EXPECT_EQ(s.getTime(2), 5.0f);

   s.build({0.0f, 0.0f, 0.0f}); // no length: every node at time 0
   for (U32 i = 0; i < 4; ++i)
      EXPECT_EQ(s.getTime(i), 0.0f);
   EXPECT_EQ(s.getLength(0.0f, 1.0f), 0.0f);
}

TEST(CatmullRomBase, LengthBetweenTimes)
{
   FixedLengthSpline s;
   s.build({1.0f, 3.0f, 2.0f}); // times 0, 1/6, 4/6, 1
   struct Case
   {
      F32 t0, t1, length;
   } cases[] = {
      {0.0f, 1.0f, 6.0f},       // the whole spline
      {0.25f, 0.25f, 0.0f},     // empty range
      {0.5f, 0.25f, 0.0f},      // reversed
      {-5.0f, 1.0f / 6.0f, 1.0f}, // clamped to the first node: the first segment
      {0.5f, 7.0f, 3.0f},       // clamped to the last node
      {2.0f, 3.0f, 0.0f},       // wholly after the spline
      {1.0f / 12.0f, 5.0f / 6.0f, 0.5f + 3.0f + 1.0f},
   };
   for (const Case& c : cases)
      EXPECT_NEAR(s.getLength(c.t0, c.t1), c.length, 1e-5) << c.t0 << " " << c.t1;
}

TEST(CatmullRomBase, ARangeInsideOneSegmentMeasuresOnlyThatSegment)
{
   FixedLengthSpline s;
   s.build({1.0f, 3.0f}); // times 0, 0.25, 1
   s.asked.clear();
   EXPECT_NEAR(s.getLength(0.4f, 0.7f), 3.0f * 0.4f, 1e-5);
   ASSERT_EQ(s.asked.size(), 1u);
   EXPECT_EQ(s.asked[0].index, 1u);
   EXPECT_NEAR(s.asked[0].u0, 0.2f, 1e-6);
   EXPECT_NEAR(s.asked[0].u1, 0.6f, 1e-6);
}

TEST(CatmullRomBase, NodesSharingATimeAreMeasuredWithoutDividingByZero)
{
   FixedLengthSpline s;
   const F32 given[3] = {0.0f, 0.0f, 1.0f}; // the first segment takes no time
   s.build({1.0f, 3.0f}, given);
   EXPECT_EQ(s.getLength(0.0f, 1.0f), 4.0f);
   EXPECT_EQ(s.getLength(0.0f, 0.5f), 1.0f + 1.5f);
}

TEST(CatmullRomBase, FewerThanTwoNodesLeaveNoSegments)
{
   FixedLengthSpline s;
   s.build({1.0f, 3.0f});
   for (U32 nodes : {0u, 1u})
   {
      s.buildNodes(nodes);
      EXPECT_EQ(s.getCount(), 0u);
      EXPECT_EQ(s.getLength(), 0.0f);
      EXPECT_EQ(s.getLength(0.0f, 1.0f), 0.0f);
      EXPECT_EQ(s.getTime(0), 0.0f);
   }
   s.clear();
   EXPECT_EQ(s.getCount(), 0u);
}
