// The interiors' polygon clipper against an outside clipper that walks the polygon the same way.
#include "interiorTestSupport.h"

#include "console/consoleCapture.h"
#include "interior/csgPlane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace interiortest;

namespace
{
   // The plane and points of a case feed both clippers, so a difference in the result can only
   // come from the clipping itself.
   struct ClipCase
   {
      const char* name;
      PlaneF plane;
      std::vector<Point3F> points;
   };

   std::string caseJson(const ClipCase& c)
   {
      std::ostringstream out;
      // Nine significant digits are enough to bring a 32-bit float back unchanged, so the outside
      // clipper cuts the same polygon and not a rounded one.
      out.precision(9);
      out << "{\"plane\": [" << c.plane.x << ", " << c.plane.y << ", " << c.plane.z << ", " << c.plane.d
          << "], \"points\": [";
      for (size_t i = 0; i < c.points.size(); ++i)
         out << (i ? ", " : "") << "[" << c.points[i].x << ", " << c.points[i].y << ", " << c.points[i].z << "]";
      out << "]}";
      return out.str();
   }

   /// A regular polygon of n corners round a centre in the plane of two axes.
   std::vector<Point3F> regular(U32 n, const Point3F& centre, const Point3F& u, const Point3F& v, F32 radius,
                                F32 turn = 0.0f)
   {
      // The corners run from u towards v, starting at angle turn. They lie on a circle only if u
      // and v are perpendicular and of unit length.
      std::vector<Point3F> out;
      for (U32 k = 0; k < n; ++k)
      {
         const F32 a = turn + 2.0f * F32(M_PI) * F32(k) / F32(n);
         out.push_back(centre + u * (radius * std::cos(a)) + v * (radius * std::sin(a)));
      }
      return out;
   }

   /// Clips a copy in a buffer of exactly the clipper's room.
   std::vector<Point3F> clipped(const ClipCase& c, bool* fitted = nullptr)
   {
      // A case may hold at most Winding::MaxPoints points, since the copy below does not check.
      // The count goes in as the number of corners and comes back as the number kept, which sets
      // the length of the returned vector.
      Point3F buffer[Winding::MaxPoints];
      U32 count = U32(c.points.size());
      for (U32 i = 0; i < count; ++i)
         buffer[i] = c.points[i];
      const bool ok = CSGPlane::clipWindingToPlaneFront(c.plane, buffer, count);
      if (fitted)
         *fitted = ok;
      return std::vector<Point3F>(buffer, buffer + count);
   }
}

TEST(InteriorClip, PolygonsAgainstTheOutsideClipper)
{
   const Point3F x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
   // The order matters: the checks at the end of the test read the first two cases and the last
   // one by position.
   std::vector<ClipCase> cases = {
      {"all within the band", PlaneF(0, 0, 1, 0), {{0, 0, 0.004f}, {1, 0, -0.004f}, {1, 1, 0.0049f}, {0, 1, 0}}},
      {"exactly 0.005 is in front", PlaneF(0, 0, 1, 0), {{0, 0, 0.005f}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}}},
      {"a straddling square", PlaneF(1, 0, 0, 0), {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}},
      {"a square starting behind", PlaneF(1, 0, 0, 0), {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}},
      {"wholly behind", PlaneF(0, 1, 0, -5), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"wholly in front", PlaneF(0, 1, 0, 5), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"corners on the plane", PlaneF(1, 0, 0, 0), {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}},
      {"re-entering on the plane", PlaneF(1, 0, 0, 0), {{1, 0, 0}, {-1, -1, 0}, {0, -2, 0}, {2, -1, 0}}},
      {"one point", PlaneF(1, 0, 0, 0), {{1, 0, 0}}},
   };
   std::mt19937 random(71);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   for (U32 i = 0; i < 60; ++i)
   {
      Point3F u(unit(random), unit(random), unit(random)), n(unit(random), unit(random), unit(random));
      u.normalize();
      // The cross product makes v perpendicular to u, and n serves only for this, so the corners
      // from regular() lie in one plane and on a true circle.
      Point3F v = mCross(n, u);
      v.normalize();
      const Point3F centre(unit(random) * 3.0f, unit(random) * 3.0f, unit(random) * 3.0f);
      Point3F normal(unit(random), unit(random), unit(random));
      normal.normalize();
      // The plane passes within 1 of the centre while the radius runs from 0.5 to 2.5, so the
      // seeded cases mix cut and uncut polygons of 3 to 22 corners.
      cases.push_back({"seeded", PlaneF(centre + normal * unit(random), normal),
                       regular(3 + i % 20, centre, u, v, 0.5f + 2.0f * std::fabs(unit(random)), unit(random))});
   }
   // A winding of 127 points grows to the 128 the buffer holds.
   cases.push_back({"127 growing to 128", PlaneF(-1, 0, 0, 99.95f), regular(127, Point3F(0, 0, 0), x, y, 100.0f)});

   std::string question = "{\"cases\": [";
   for (size_t i = 0; i < cases.size(); ++i)
      question += (i ? ", " : "") + caseJson(cases[i]);
   const auto expected = rowsOf(oracle("clip", question + "]}"));
   ASSERT_EQ(expected.size(), cases.size());
   for (size_t i = 0; i < cases.size(); ++i)
   {
      const std::vector<Point3F> got = clipped(cases[i]);
      // A row holds the number of points and then x, y, z of each one. The counts must agree
      // before the loop below may index the row.
      ASSERT_EQ(got.size(), U32(expected[i][0])) << cases[i].name << " " << i;
      for (size_t k = 0; k < got.size(); ++k)
         for (U32 a = 0; a < 3; ++a)
            EXPECT_NEAR(got[k][a], expected[i][1 + 3 * k + a], 1e-4) << cases[i].name << " " << i << " point " << k;
   }
   // Four points less than 0.005 from the plane leave nothing at all, not a polygon lying in the
   // plane.
   EXPECT_EQ(expected[0][0], 0.0);
   // Only the corner at x = 100 is behind x = 99.95, its neighbours being at about 99.88. One
   // corner goes and two crossing points come: 127 - 1 + 2 = 128.
   EXPECT_EQ(expected.back()[0], 128.0);
   EXPECT_EQ(clipped(cases[1]).front(), Point3F(0, 0, 0.005f));
}

TEST(InteriorClip, NoPointIsWrittenPastTheBuffer)
{
   // 128 points cut so that 129 would come out: the first 128 are kept, with an error.
   const Point3F x(1, 0, 0), y(0, 1, 0);
   // Corner 0 at x = 100 is again the only one cut off, so 128 - 1 + 2 = 129 points would come
   // out.
   const ClipCase full{"128 growing", PlaneF(-1, 0, 0, 99.95f), regular(128, Point3F(0, 0, 0), x, y, 100.0f)};
   ConsoleCapture console;
   bool fitted = true;
   const std::vector<Point3F> got = clipped(full, &fitted);
   // The clipper reports the overflow by returning false, yet the count it leaves is still the
   // full 128.
   EXPECT_FALSE(fitted);
   EXPECT_EQ(got.size(), 128u);
   EXPECT_EQ(console.errors(), std::vector<std::string>{"Increase maxWindingPoints."});
   const auto expected = rowsOf(oracle("clip", "{\"cases\": [" + caseJson(full) + "]}"));
   ASSERT_EQ(expected.size(), 1u);
   ASSERT_EQ(expected[0][0], 128.0);
   for (size_t k = 0; k < got.size(); ++k)
      for (U32 a = 0; a < 3; ++a)
         EXPECT_NEAR(got[k][a], expected[0][1 + 3 * k + a], 1e-3) << k;
}
