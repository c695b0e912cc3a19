// The camera spline against a float32 model written from its description (cameraSpline.py): positions,
// rotations and speeds over seeded knot sets, the arc-length table and its look-ups; plus the knot ring and
// the ends of the path.
#include "pythonReference.h"

#include "V3D/cameraSpline.h"
#include "console/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
   using Knot = CameraSpline::Knot;

   // A linear congruential generator whose U32 state wraps on overflow, so a given seed repeats
   // the same sequence and a failing seed can be run again.
   struct Seeded
   {
      U32 state;
      // Only the top 24 bits are used. An F32 holds any 24-bit integer exactly, so the result lies
      // in [0, 1) and never rounds up to 1.
      F32 next()
      {
         state = state * 1664525u + 1013904223u;
         return F32(state >> 8) / F32(1u << 24);
      }
   };

   /// A random unit quaternion, a speed in 1..6, and a type and path drawn with the given odds.
   std::vector<Knot> seededKnots(U32 seed, S32 count)
   {
      Seeded r{seed * 747796405u + 7};
      std::vector<Knot> knots;
      for (S32 i = 0; i < count; i++)
      {
         QuatF q(r.next() - 0.5f, r.next() - 0.5f, r.next() - 0.5f, r.next() - 0.5f);
         q.normalize();
         const Point3F p(r.next() * 40 - 20, r.next() * 40 - 20, r.next() * 10);
         const F32 t = r.next();
         // One draw decides the type: below 0.5 is NORMAL, from 0.5 to 0.75 POSITION_ONLY, the
         // rest KINK, so 0.6 gives POSITION_ONLY. The path takes a draw of its own.
         const Knot::Type type = t < 0.5f ? Knot::NORMAL : (t < 0.75f ? Knot::POSITION_ONLY : Knot::KINK);
         const Knot::Path path = r.next() < 0.3f ? Knot::LINEAR : Knot::SPLINE;
         knots.emplace_back(p, q, 1 + r.next() * 5, type, path);
      }
      return knots;
   }

   // Writes one line per knot for the model. Nine significant digits bring a float32 back
   // unchanged, so both sides start from the same values.
   std::string knotLines(const std::vector<Knot>& knots)
   {
      std::ostringstream out;
      out.precision(9);
      for (const Knot& k : knots)
         out << "knot " << k.mPosition.x << " " << k.mPosition.y << " " << k.mPosition.z << " " << k.mRotation.x
             << " " << k.mRotation.y << " " << k.mRotation.z << " " << k.mRotation.w << " " << k.mSpeed << " "
             << k.mType << " " << k.mPath << "\n";
      return out.str();
   }

   // The ring's links live in the knots themselves, so each one goes in as a heap copy and the
   // vector's knots stay unlinked for later comparison.
   void fill(CameraSpline& spline, const std::vector<Knot>& knots)
   {
      for (const Knot& k : knots)
         spline.push_back(new Knot(k));
   }

   // Reading stops at the first token that is not a number, so an unexpected line comes back short
   // and fails the callers' size checks.
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   // The tolerance is absolute up to a magnitude of 1 and relative above it: 2e-5 for a wanted
   // 0.1, 8e-4 for a wanted 40.
   void expectNear(const std::vector<F32>& got, const std::vector<double>& want, const std::string& what)
   {
      // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test goes
      // on.
      ASSERT_EQ(got.size(), want.size()) << what;
      for (size_t i = 0; i < got.size(); i++)
         EXPECT_NEAR(got[i], want[i], 2e-5 * std::max(1.0, std::fabs(want[i]))) << what << " value " << i;
   }

   /// Rotations q and -q are the same turn.
   std::vector<F32> rotationNear(const QuatF& q, const std::vector<double>& want)
   {
      // A negative dot product means the two quaternions lie on opposite sides, so q is flipped:
      // (0, 0, 0, -1) against (0, 0, 0, 1) gives -1 and is compared as (0, 0, 0, 1). The rotation
      // is entries 3 to 6 of a model value line.
      const F32 sign = q.x * want[3] + q.y * want[4] + q.z * want[5] + q.w * want[6] < 0 ? -1.0f : 1.0f;
      return {q.x * sign, q.y * sign, q.z * sign, q.w * sign};
   }

   class CameraSplineTest : public ::testing::Test
   {
   protected:
      // Console variables outlive a test, so the epsilon set by one must not carry over to the
      // next.
      void TearDown() override { Con::setVariable("CameraSpline::epsilon", ""); }
   };
}

TEST_F(CameraSplineTest, ValuesDistancesAndTimesFollowTheModel)
{
   for (U32 seed = 1; seed <= 8; seed++)
   {
      // Seeds 1 to 8 give 3, 4, 5, 6, 7, 2, 3 and 4 knots, so the shortest path, a single segment,
      // is covered.
      const S32 count = 2 + S32(seed % 6);
      const std::vector<Knot> knots = seededKnots(seed, count);
      const F32 epsilon = seed % 2 ? 0.9f : 0.5f;
      Con::setFloatVariable("CameraSpline::epsilon", epsilon);
      CameraSpline spline;
      fill(spline, knots);

      // The parameter runs from 0 at the first knot to count - 1 at the last. Both ends are
      // sampled, then two fixed points and twelve random ones.
      std::vector<F32> ts = {0.0f, F32(count - 1), 0.25f, 0.5f};
      Seeded r{seed};
      for (S32 i = 0; i < 12; i++)
         ts.push_back(r.next() * F32(count - 1));
      std::ostringstream input;
      input.precision(9);
      input << knotLines(knots) << "eps " << epsilon << "\n";
      for (F32 t : ts)
         input << "value " << t << "\n";
      input << "map\n";
      for (F32 t : ts)
         input << "dist " << t << "\n";
      spline.refreshTimeMap();
      // The last table entry holds the length of the whole path, so the distances below run from 0
      // to the far end in eighths.
      const F32 total = spline.getTimeMap().last().mDistance;
      std::vector<F32> ds;
      for (S32 i = 0; i <= 8; i++)
         ds.push_back(total * F32(i) / 8.0f);
      for (F32 d : ds)
         input << "time " << d << "\n";

      const std::vector<std::string> lines = reference::run("cameraSpline.py", input.str());
      // One answer per request: 16 values, 1 map, 16 distances and 9 times make 42 lines.
      ASSERT_EQ(lines.size(), ts.size() * 2 + 1 + ds.size()) << seed;
      // Walks the answers in the order the requests were written. A change to the order of the
      // writing loops needs the same change in the reading ones.
      size_t at = 0;
      for (F32 t : ts)
      {
         Knot k;
         spline.value(t, &k);
         const std::vector<double> want = numbers(lines[at++]);
         ASSERT_EQ(want.size(), 8u);
         const std::string what = "seed " + std::to_string(seed) + " t " + std::to_string(t);
         expectNear({k.mPosition.x, k.mPosition.y, k.mPosition.z}, {want[0], want[1], want[2]}, what + " position");
         expectNear(rotationNear(k.mRotation, want), {want[3], want[4], want[5], want[6]}, what + " rotation");
         expectNear({k.mSpeed}, {want[7]}, what + " speed");
      }
      // Flattened to time and distance pairs, the form of the model's single map line.
      std::vector<F32> map;
      for (const CameraSpline::TimeMap& entry : spline.getTimeMap())
      {
         map.push_back(entry.mTime);
         map.push_back(entry.mDistance);
      }
      expectNear(map, numbers(lines[at++]), "seed " + std::to_string(seed) + " map");
      for (F32 t : ts)
         expectNear({spline.getDistance(t)}, numbers(lines[at++]), "distance at " + std::to_string(t));
      for (F32 d : ds)
         expectNear({spline.getTime(d)}, numbers(lines[at++]), "time at " + std::to_string(d));
   }
}

TEST_F(CameraSplineTest, TheEndsAreTheEndKnotsReachedWithZeroSlope)
{
   const std::vector<Knot> knots = seededKnots(42, 5);
   CameraSpline spline;
   fill(spline, knots);
   for (F32 end : {0.0f, 4.0f})
   {
      Knot k, nearEnd, farther;
      spline.value(end, &k);
      const Knot& knot = knots[end == 0.0f ? 0 : 4];
      EXPECT_NEAR((k.mPosition - knot.mPosition).len(), 0.0f, 1e-5f) << end;
      // Steps into the path from either end: from 4 the samples fall at 3.99 and 3.6.
      const F32 inward = end == 0.0f ? 1.0f : -1.0f;
      // With a quadratic start the two distances stand at about (0.01 / 0.4) squared, or 0.0006,
      // under the 0.002 allowed. A constant speed in t would give 0.025.
      spline.value(end + inward * 0.01f, &nearEnd, true);
      spline.value(end + inward * 0.4f, &farther, true);
      // Quadratic at the end: a hundredth in covers far less than a hundredth of the way to 0.4.
      EXPECT_LT((nearEnd.mPosition - k.mPosition).len(), 2e-3f * (farther.mPosition - k.mPosition).len()) << end;
   }
}

TEST_F(CameraSplineTest, GetTimeInvertsGetDistance)
{
   const std::vector<Knot> knots = seededKnots(7, 6);
   CameraSpline spline;
   fill(spline, knots);
   for (F32 t = 0.0f; t <= 5.0f; t += 0.37f)
      EXPECT_NEAR(spline.getTime(spline.getDistance(t)), t, 1e-4f) << t;
   // Advancing by no distance has to give back the same parameter.
   EXPECT_NEAR(spline.advanceDist(1.0f, 0.0f), 1.0f, 1e-4f);
}

TEST_F(CameraSplineTest, OneKnotGivesZeroDistanceAndTimeAndItsOwnValue)
{
   CameraSpline spline;
   spline.push_back(new Knot(Point3F(1, 2, 3), QuatF(0, 0, 0, 1), 4));
   EXPECT_EQ(spline.getDistance(0.7f), 0.0f);
   EXPECT_EQ(spline.getTime(5.0f), 0.0f);
   // With no segment to move along, parameters past the only knot still have to give that knot.
   for (F32 t : {0.0f, 0.6f, 3.0f})
   {
      Knot k;
      spline.value(t, &k);
      EXPECT_EQ(k.mPosition, Point3F(1, 2, 3)) << t;
      EXPECT_EQ(k.mSpeed, 4.0f);
   }
   EXPECT_EQ(spline.advanceTime(0.0f, 1000), 0.0f);
}

TEST_F(CameraSplineTest, TheRingLinksFrontAndBack)
{
   CameraSpline spline;
   Knot* a = new Knot(Point3F(1, 0, 0), QuatF(0, 0, 0, 1), 1);
   Knot* b = new Knot(Point3F(2, 0, 0), QuatF(0, 0, 0, 1), 1);
   Knot* c = new Knot(Point3F(3, 0, 0), QuatF(0, 0, 0, 1), 1);
   // Pushing b and c at the back and then a at the front makes the order a, b, c.
   spline.push_back(b);
   spline.push_back(c);
   spline.push_front(a);
   EXPECT_EQ(spline.size(), 3);
   EXPECT_EQ(spline.front(), a);
   EXPECT_EQ(spline.back(), c);
   EXPECT_EQ(spline.getKnot(1), b);
   EXPECT_EQ(spline.getKnot(3), a); // wraps to the front
   EXPECT_EQ(c->next, a);
   EXPECT_EQ(a->prev, c);
   // The removed knot is returned to the caller, who deletes it. Removing the front must also
   // relink its neighbours, so b becomes the front and points back to c.
   delete spline.remove(a);
   EXPECT_EQ(spline.front(), b);
   EXPECT_EQ(b->prev, c);
   delete spline.remove(c);
   delete spline.remove(b);
   EXPECT_TRUE(spline.isEmpty());
   EXPECT_EQ(spline.back(), nullptr);
   // A copied knot keeps its values and is in no ring.
   Knot original(Point3F(1, 2, 3), QuatF(0, 0, 1, 0), 5, Knot::KINK, Knot::LINEAR);
   // The link is set by hand so that the null next of the copy shows links are not copied;
   // otherwise both could simply be null.
   original.next = &original;
   const Knot copy(original);
   EXPECT_EQ(copy.mPosition, Point3F(1, 2, 3));
   EXPECT_EQ(copy.mType, Knot::KINK);
   EXPECT_EQ(copy.mPath, Knot::LINEAR);
   EXPECT_EQ(copy.next, nullptr);
}
