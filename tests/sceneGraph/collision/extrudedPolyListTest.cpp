// The swept list against a numpy reference of the same extrusion and two-pass clip, the analytic first
// contact of the hand-made approaches, and how contacts collect in the list.
#include "sceneGraph/collision/extrudedPolyList.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
   // Passed with the set name "swept" to referenceCases, which supplies the input and output
   // arrays of each case.
   const char* const kReference = "sceneGraph/collision/sweptReference.py";

   // Cursor over one flat array of doubles. Values carry no labels, so reads must follow the order
   // in which they were stored. v.at throws when a record is too short, which stops the test
   // instead of reading past the end. The array is held by reference and must outlive the reader.
   struct Reader
   {
      const std::vector<double>& v;
      size_t at = 0;
      double next() { return v.at(at++); }
      U32 count() { return U32(next()); }
      Point3F point()
      {
         // Separate declarators run left to right. Three next() calls as constructor arguments
         // would have no fixed order and could swap the coordinates.
         const F32 x = F32(next()), y = F32(next()), z = F32(next());
         return Point3F(x, y, z);
      }
   };

   // Reads three counted runs: points, then planes as normal and d, then edges as two face indices
   // followed by two point indices.
   Polyhedron readPolyhedron(Reader& in)
   {
      Polyhedron poly;
      for (U32 n = in.count(); n; --n)
         poly.points.push_back(in.point());
      for (U32 n = in.count(); n; --n)
      {
         const Point3F normal = in.point();
         poly.planes.push_back(PlaneF(normal.x, normal.y, normal.z, F32(in.next())));
      }
      for (U32 n = in.count(); n; --n)
      {
         Polyhedron::Edge e;
         e.face[0] = in.count();
         e.face[1] = in.count();
         e.vertex[0] = in.count();
         e.vertex[1] = in.count();
         poly.edges.push_back(e);
      }
      return poly;
   }

   /// One polygon in the order objects add them: its points, begin, corners, the plane through three.
   void addPolygon(AbstractPolyList& list, const std::vector<Point3F>& corners)
   {
      // Ids are kept because the list chooses them. At least three corners are needed, and their
      // winding decides which way the plane faces.
      std::vector<U32> ids;
      for (const Point3F& c : corners)
         ids.push_back(list.addPoint(c));
      list.begin(nullptr, 0);
      for (U32 id : ids)
         list.vertex(id);
      list.plane(ids[0], ids[1], ids[2]);
      list.end();
   }

   /// A unit box standing on the origin, as the reference builds it without rotation.
   Polyhedron unitBox()
   {
      Polyhedron poly;
      const Point3F lo(-0.5f, -0.5f, 0.0f);
      const Point3F p[4] = {lo, lo + Point3F(0, 1, 0), lo + Point3F(1, 1, 0), lo + Point3F(1, 0, 0)};
      for (U32 k = 0; k < 8; ++k)
         poly.points.push_back(p[k % 4] + Point3F(0, 0, k < 4 ? 0.0f : 1.0f));
      // Normals point outward, so d is minus the distance along the normal: the top at z = 1 gives
      // -1. The position in this list is the face number contacts report, so the +x side is face
      // 2.
      poly.planes.push_back(PlaneF(-1, 0, 0, -0.5f));
      poly.planes.push_back(PlaneF(0, 1, 0, -0.5f));
      poly.planes.push_back(PlaneF(1, 0, 0, -0.5f));
      poly.planes.push_back(PlaneF(0, -1, 0, -0.5f));
      poly.planes.push_back(PlaneF(0, 0, -1, 0.0f));
      poly.planes.push_back(PlaneF(0, 0, 1, -1.0f));
      for (U32 i = 0; i < 4; ++i)
      {
         // Side i spans corners i and j, and m is the side before it. Each pass adds the bottom
         // edge, the top edge and the upright at corner i, which lies between sides m and i.
         const U32 j = (i + 1) % 4, m = (i + 3) % 4;
         poly.edges.push_back({{i, 4}, {i, j}});
         poly.edges.push_back({{5, i}, {i + 4, j + 4}});
         poly.edges.push_back({{m, i}, {i, i + 4}});
      }
      return poly;
   }

   /// A wall at x = at facing -x.
   std::vector<Point3F> wallAt(F32 at)
   {
      // Spans y -2 to 2 and z -1 to 3, wider than the box's whole cross-section, so a box moving
      // along x meets the wall's inside and not its rim.
      return {Point3F(at, -2, -1), Point3F(at, 2, -1), Point3F(at, 2, 3), Point3F(at, -2, 3)};
   }

   // Prepares the list for polygons, which must be added afterwards. One test reuses the same list
   // and contacts for a second sweep and expects a count of 0, so this setup must also drop
   // earlier contacts.
   void sweep(ExtrudedPolyList& list, ContactList& contacts, const Polyhedron& poly, const Point3F& v)
   {
      list.extrude(poly, v);
      list.setVelocity(v);
      list.setContactList(&contacts);
      MatrixF identity(true);
      list.setTransform(&identity, Point3F(1, 1, 1));
   }
}

TEST(ExtrudedPolyList, SweptBoxesMatchTheReferenceAndTheAnalyticContact)
{
   const auto& cases = referenceCases("swept", kReference);
   // Without a minimum, an empty reference set would skip the loop and pass.
   ASSERT_GE(cases.size(), 40u);
   for (size_t c = 0; c < cases.size(); ++c)
   {
      SCOPED_TRACE(testing::Message() << "case " << c + 1);
      Reader in{cases[c].in};
      const Polyhedron poly = readPolyhedron(in);
      const Point3F v = in.point();
      ExtrudedPolyList list;
      ContactList contacts;
      sweep(list, contacts, poly, v);
      for (U32 n = in.count(); n; --n)
      {
         std::vector<Point3F> corners;
         for (U32 k = in.count(); k; --k)
            corners.push_back(in.point());
         addPolygon(list, corners);
      }

      Reader out{cases[c].out};
      const U32 count = out.count();
      // Stops here on a mismatch, since the loop below indexes contacts by the reference count.
      ASSERT_EQ(contacts.count, count);
      EXPECT_EQ(list.isEmpty(), count == 0);
      EXPECT_NEAR(contacts.time, out.next(), 1e-4);
      // Read even with no contacts, so the cursor stays in step; only the comparison is
      // conditional.
      const double maxHeight = out.next();
      if (count)
         EXPECT_NEAR(contacts.maxHeight, maxHeight, 1e-4);
      for (U32 k = 0; k < count; ++k)
      {
         const ContactRecord& r = contacts.contacts[k];
         const Point3F point = out.point(), normal = out.point();
         EXPECT_NEAR((r.point - point).len(), 0.0f, 1e-4f) << "contact " << k;
         EXPECT_NEAR((r.normal - normal).len(), 0.0f, 1e-4f) << "contact " << k;
         EXPECT_EQ(r.face, out.count()) << "contact " << k;
         EXPECT_NEAR(r.faceDot, out.next(), 1e-4) << "contact " << k;
      }
      const double analytic = out.next(), early = out.next();
      // A negative analytic time means there is none to compare with. With analytic 0.5 and early
      // 0.01, the time must lie between 0.4899 and 0.5001.
      if (count && analytic >= 0.0)
      {
         EXPECT_LE(contacts.time, analytic + 1e-4) << "never after the first touch";
         EXPECT_LE(analytic - contacts.time, early + 1e-4) << "nor earlier than the shift allows";
      }
   }
}

TEST(ExtrudedPolyList, AZeroDisplacementSweepsNothingAndTurnsTheInterestTestOff)
{
   ExtrudedPolyList list;
   ContactList contacts;
   list.setInterestNormal(Point3F(1, 0, 0));
   sweep(list, contacts, unitBox(), Point3F(0.001f, 0.0f, 0.0f)); // each square at most 0.0001
   // 0.001 squared is 0.000001, under the limit, so the direction is exactly zero and not (1, 0,
   // 0).
   EXPECT_EQ(list.mNormalVelocity, Point3F(0, 0, 0));
   EXPECT_TRUE(list.isInterestedInPlane(PlaneF(1, 0, 0, 0)));

   sweep(list, contacts, unitBox(), Point3F(0, 0, 0));
   EXPECT_TRUE(list.mSweepPlanes.empty());
   // The wall is only 0.1 ahead of the box's +x side, yet no contact may appear. The time stays 2,
   // beyond the sweep's end at 1.
   addPolygon(list, wallAt(0.6f));
   EXPECT_EQ(contacts.count, 0u);
   EXPECT_EQ(contacts.time, 2.0f);
}

TEST(ExtrudedPolyList, KeepsAtMost64ContactsAndIgnoresContactsAtTimeOneOrLater)
{
   ExtrudedPolyList list;
   ContactList contacts;
   sweep(list, contacts, unitBox(), Point3F(4, 0, 0));
   // Every wall is met at (3 - 0.5) / 4 = 0.625. With equal times none supersedes another, so only
   // the cap limits the count.
   for (U32 n = 0; n < 70; ++n)
      addPolygon(list, wallAt(3.0f));
   EXPECT_EQ(contacts.count, ContactList::MaxContacts);
   for (U32 k = 0; k < contacts.count; ++k)
      EXPECT_EQ(contacts.contacts[k].face, 2u);

   // The wall at 4.6 is touched at 4.1 / 4 > 1 and one at 4.5 right at the end of the sweep.
   sweep(list, contacts, unitBox(), Point3F(4, 0, 0));
   addPolygon(list, wallAt(4.6f));
   // Touched at 4.01 / 4 = 1.0025, just past the end.
   addPolygon(list, wallAt(4.51f));
   EXPECT_EQ(contacts.count, 0u);
   EXPECT_EQ(contacts.time, 2.0f);
   // Touched at 3.5 / 4 = 0.875, which shows that the rejected walls did not stop the list from
   // collecting.
   addPolygon(list, wallAt(4.0f));
   EXPECT_EQ(contacts.count, 1u);
}

TEST(ExtrudedPolyList, SweepsFromEveryFaceOfLargePolyhedra)
{
   // A 40-sided prism: 42 faces and 120 edges sweep far more planes than one mask word holds, and a
   // wall across the way is met by the side facing it.
   const U32 sides = 40;
   Polyhedron prism;
   for (U32 k = 0; k < 2 * sides; ++k)
   {
      // The negative angle runs the corners clockwise seen from above, as in unitBox. The cross
      // product of +z with b - a then points outward; a positive angle would turn the side normals
      // inward.
      const F32 a = -2.0f * M_PI_F * F32(k % sides) / F32(sides);
      prism.points.push_back(Point3F(0.5f * mCos(a), 0.5f * mSin(a), k < sides ? 0.0f : 1.0f));
   }
   for (U32 i = 0; i < sides; ++i)
   {
      const Point3F a = prism.points[i], b = prism.points[(i + 1) % sides];
      Point3F n = mCross(Point3F(0, 0, 1), b - a);
      n.normalize();
      prism.planes.push_back(PlaneF(a, n));
   }
   // The bottom is face 40 and the top face 41, the indices sides and sides + 1 used by the edges
   // below.
   prism.planes.push_back(PlaneF(0, 0, -1, 0));
   prism.planes.push_back(PlaneF(0, 0, 1, -1));
   for (U32 i = 0; i < sides; ++i)
   {
      const U32 j = (i + 1) % sides, m = (i + sides - 1) % sides;
      prism.edges.push_back({{i, sides}, {i, j}});
      prism.edges.push_back({{sides + 1, i}, {sides + i, sides + j}});
      prism.edges.push_back({{m, i}, {i, sides + i}});
   }

   ExtrudedPolyList list;
   ContactList contacts;
   sweep(list, contacts, prism, Point3F(4, 0, 0));
   EXPECT_GT(list.mSweepPlanes.size(), 64u);
   addPolygon(list, wallAt(3.0f));
   ASSERT_EQ(contacts.count, 1u);
   // Corner 0 lies at x = 0.5, the foremost point, so it has 2.5 to travel out of 4.
   EXPECT_NEAR(contacts.time, 2.5f / 4.0f, 0.01f);
   const U32 face = contacts.contacts[0].face;
   // Sides 0 and 39 share corner 0 and lean equally away from +x, so either may be reported.
   EXPECT_TRUE(face == 0 || face == sides - 1) << face; // the two sides astride +x
}
