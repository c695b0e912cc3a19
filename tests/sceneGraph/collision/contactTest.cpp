// Contacts between a mover's box and a box piece near it, scaled and unscaled, against a closest-feature
// model: what the distance state finds and the records getCollisionInfo makes from the nearest features.
#include "convexTestObjects.h"
#include "sceneGraph/collision/collision.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   // Runs each reference case through the collision code and compares the answers with the model's
   // numbers. BoxPair rebuilds the two boxes from a case's input and fills the mover's working
   // list before findClosestState and getCollisionInfo are asked. The state's distance is checked
   // first, then every contact record, then the nearest one.
   const char* const kReference = "sceneGraph/collision/contactReference.py";
   const char* const kKinds[] = {"vertex-face", "edge-edge", "face-face", "edge-face"};

   Point3F pointAt(const std::vector<double>& v, size_t first)
   {
      return Point3F(F32(v[first]), F32(v[first + 1]), F32(v[first + 2]));
   }

   /// One reference case: a mover (a) and a box object (b) in a container.
   struct BoxPair
   {
      Container container;
      MoverTestObject a;
      ConvexTestObject b;
      F32 tolerance;

      // The input holds half size, scale and transform of the mover from 0, 3 and 6, the same for
      // the other box from 22, 25 and 28, and the tolerance at 44.
      explicit BoxPair(const std::vector<double>& in)
         : a(PlayerObjectType, Box3F(-pointAt(in, 0), pointAt(in, 0))),
           b(StaticObjectType, Box3F(-pointAt(in, 22), pointAt(in, 22))), tolerance(F32(in[44]))
      {
         a.setTransform(matrixFrom(in, 6));
         a.setScale(pointAt(in, 3));
         b.setTransform(matrixFrom(in, 28));
         b.setScale(pointAt(in, 25));
         container.addObject(&a);
         container.addObject(&b);
         // Both boxes must be placed, scaled and in the container by now, as the working list is
         // gathered from what the query box reaches. Its margin of 1 equals the distance the test
         // passes to findClosestState.
         a.convex.updateWorkingList(a.queryBox(1.0f), StaticObjectType);
      }
      ~BoxPair()
      {
         container.removeObject(&a);
         container.removeObject(&b);
      }
   };
}

TEST(BoxContacts, NormalsAreUnitAndPointFromTheOtherPieceAtTheDistanceBetweenThem)
{
   const auto& cases = referenceCases("boxContact", kReference);
   // Keeps an empty or shortened set of cases from passing unnoticed.
   ASSERT_GE(cases.size(), 40u);
   for (const ReferenceCase& c : cases)
   {
      const F32 distance = F32(c.out[0]);
      const Point3F normal = pointAt(c.out, 1), onA = pointAt(c.out, 4), onB = pointAt(c.out, 7);
      const bool unique = c.out[10] != 0, flat = c.out[11] != 0;
      const bool scaled = c.in[3] != 1 || c.in[4] != 1 || c.in[5] != 1;
      SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()) << ", " << kKinds[int(c.out[12])]
                                      << (scaled ? ", scaled" : ""));

      BoxPair pair(c.in);
      CollisionState* state = pair.a.convex.findClosestState(pair.a.getTransform(), pair.a.getScale(), 1.0f);
      if (!state)
      {
         ADD_FAILURE() << "no state within 1";
         continue;
      }
      EXPECT_NEAR(state->dist, distance, 1e-3f);

      ContactList list;
      pair.a.convex.getCollisionInfo(pair.a.getTransform(), pair.a.getScale(), &list, pair.tolerance);
      const ContactRecord* nearest = nullptr;
      for (U32 i = 0; i < list.count; ++i)
      {
         const ContactRecord& r = list.contacts[i];
         SCOPED_TRACE(testing::Message() << "record " << i);
         EXPECT_EQ(r.object, &pair.b);
         EXPECT_NEAR(r.normal.len(), 1.0f, 1e-4f);
         // Separated pieces: no record is penetrating or nearer than the pieces are.
         EXPECT_GE(r.distance, distance - 1e-3f);
         EXPECT_LE(r.distance, pair.tolerance + 1e-4f);
         // Here every record, not only the nearest, must match the model; a cosine above 0.9999
         // allows about 0.8 degrees.
         if (flat)
         {
            EXPECT_NEAR(r.distance, distance, 1e-3f);
            EXPECT_GT(mDot(r.normal, normal), 0.9999f);
         }
         if (!nearest || r.distance < nearest->distance)
            nearest = &r;
      }
      if (!nearest)
      {
         ADD_FAILURE() << "no contact";
         continue;
      }
      EXPECT_NEAR(nearest->distance, distance, 1e-3f);
      EXPECT_GT(mDot(nearest->normal, normal), 0.9999f);
      // A record may carry the point on either box, so the nearer of the two counts. Without a
      // unique closest pair the place is not checked.
      if (unique)
         EXPECT_LT(getMin((nearest->point - onA).len(), (nearest->point - onB).len()), 2e-3f)
            << "the contact lies at neither closest point";
   }
}
