// Physical zones: the range checks when added, the switch and what it marks, the zones' effect on the
// liquid and zone query, the box of a zone without points, the collision convex and the update on a ghost.
#include "../console/consoleCapture.h"
#include "V3D/gameBase.h"
#include "V3D/physicalZone.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Tracks the zones a test makes and deletes them afterwards, so that none stays in the scene to
   // affect the next test's query.
   class PhysicalZoneTest : public ::testing::Test
   {
   protected:
      void TearDown() override
      {
         // The pointers turn null when their object is deleted, so a zone that is already gone is
         // skipped.
         for (SimObjectPtr<PhysicalZone>& zone : zones)
            if (zone)
               zone->deleteObject();
         NetConnection::clearLastError();
      }
      // Fields, ghost mark and transform are all set before registerObject, because the range
      // checks run when the zone is added and would miss a value set later.
      PhysicalZone* zone(const std::vector<std::pair<const char*, const char*>>& fields, bool ghost = false,
                         const Point3F& at = Point3F(0, 0, 0))
      {
         auto* made = new PhysicalZone;
         if (ghost)
            made->markAsGhost(1);
         for (const auto& [name, value] : fields)
            made->setDataField(StringTable::insert(name), nullptr, value);
         MatrixF place(true);
         place.setPosition(at);
         made->setTransform(place);
         EXPECT_TRUE(made->registerObject());
         zones.push_back(made);
         return made;
      }
      std::vector<SimObjectPtr<PhysicalZone>> zones;
   };
}

TEST_F(PhysicalZoneTest, OutOfRangeModifiersAreReportedAndClamped)
{
   struct Case
   {
      const char* field;
      const char* value;
      std::vector<std::string> errors;
      const char* after;
   };
   // The limits belong to the range: -40 passes without an error. A force is checked axis by axis,
   // so (50000, 0, -50000) reports x and z, in that order, and leaves y alone.
   const Case cases[] = {
      {"gravityMod", "50", {"PhysicalZone: GravityMod out of range.  [-40, 40]"}, "40"},
      {"velocityMod", "-41", {"PhysicalZone: velocity mod out of range.  [-40, 40]"}, "-40"},
      {"appliedForce", "0 0 -50000", {"PhysicalZone: applied force: z out of range.  [-40000, 40000]"}, "0 0 -40000"},
      {"appliedForce", "50000 0 -50000",
       {"PhysicalZone: applied force: x out of range.  [-40000, 40000]",
        "PhysicalZone: applied force: z out of range.  [-40000, 40000]"},
       "40000 0 -40000"},
      {"gravityMod", "-40", {}, "-40"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.field) + " " + c.value);
      // Has to exist before the zone is made, since the errors are printed during registration.
      ConsoleCapture capture;
      PhysicalZone* made = zone({{c.field, c.value}});
      EXPECT_EQ(capture.errors(), c.errors);
      EXPECT_STREQ(made->getDataField(StringTable::insert(c.field), nullptr), c.after);
   }
}

TEST_F(PhysicalZoneTest, TheSwitchMarksOnlyAChangeAndAGhostIgnoresIt)
{
   PhysicalZone* made = zone({});
   // Registering leaves dirty bits behind; emptying the list means that bits seen below come from
   // the switch.
   NetObject::collapseDirtyList();
   // A zone starts active, so this call changes nothing and must not cause an update.
   Con::evaluate((std::to_string(made->getId()) + ".activate();").c_str());
   EXPECT_EQ(made->getDirtyMask() & PhysicalZone::ActiveMask, 0u);

   // Off and on again ends where it began, yet the bit is set, because each of the two calls was a
   // change.
   Con::evaluate((std::to_string(made->getId()) + ".deactivate();" + std::to_string(made->getId()) +
                  ".activate();")
                    .c_str());
   ASSERT_EQ(made->getDirtyMask(), U32(PhysicalZone::ActiveMask));
   std::vector<U8> buffer(64);
   BitStream out(buffer.data(), S32(buffer.size()));
   made->packUpdate(nullptr, made->getDirtyMask(), &out);
   EXPECT_EQ(out.getCurPos(), 2u) << "no state group, then the active flag";
   // Bits fill a byte from the lowest up. The value 2 is binary 10: bit 0 clear for the state
   // group left out, bit 1 set for active.
   EXPECT_EQ(buffer[0] & 3, 2) << "the final value, on";

   // A ghost's switch follows the server's updates, so a local call leaves it on.
   PhysicalZone* ghost = zone({}, true);
   ghost->deactivate();
   EXPECT_TRUE(ghost->isActive());
   // The same call does switch a server zone off, which shows that the ghost's refusal comes from
   // being a ghost.
   PhysicalZone* off = zone({});
   off->deactivate();
   ghost->activate();
   EXPECT_FALSE(off->isActive());
}

TEST_F(PhysicalZoneTest, OverlappingActiveZonesMultiplyGravityAndAddForces)
{
   // A corner followed by three edge vectors: from (-2, -2, -2), 4 units along x, z and y, a cube
   // from -2 to 2.
   const char* const cube = "-2 -2 -2 4 0 0 0 0 4 0 4 0";
   zone({{"polyhedron", cube}, {"gravityMod", "0.5"}, {"appliedForce", "1 0 0"}});
   zone({{"polyhedron", cube}, {"gravityMod", "0.5"}, {"appliedForce", "0 2 0"}}, false, Point3F(1, 0, 0));
   // Overlaps the query box but is off. If it counted, gravity would be 0.025 and the force would
   // have a z of 9.
   PhysicalZone* off = zone({{"polyhedron", cube}, {"gravityMod", "0.1"}, {"appliedForce", "0 0 9"}});
   off->deactivate();
   // Active, but it spans x 28 to 32, well away from the query box.
   zone({{"polyhedron", cube}, {"gravityMod", "0.3"}}, false, Point3F(30, 0, 0));
   LiquidZoneQuery query;
   query.box = Box3F(Point3F(0, 0, 0), Point3F(0.5f, 0.5f, 0.5f));
   // The callback runs for each zone found and adds its effect to the same query: 0.5 * 0.5 = 0.25
   // for gravity, (1, 0, 0) + (0, 2, 0) for the force.
   gServerContainer.findObjects(query.box, PhysicalZoneObjectType, &GameBase::queryLiquidAndZones, &query);
   EXPECT_FLOAT_EQ(query.gravityScale, 0.25f);
   EXPECT_EQ(query.appliedForce, Point3F(1, 2, 0));
}

TEST_F(PhysicalZoneTest, AZoneWithoutPointsIsTheUnitBoxTimesItsScale)
{
   PhysicalZone* made = zone({{"scale", "2 4 6"}}, false, Point3F(10, 0, 0));
   EXPECT_EQ(made->getObjBox(), Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   // Half of the scale (2, 4, 6) is (1, 2, 3), placed around x = 10.
   EXPECT_EQ(made->getWorldBox(), Box3F(9, -2, -3, 11, 2, 3));
   Convex query;
   // The box at x 10.6 to 10.7 is inside the scaled zone, which ends at 11, but outside an
   // unscaled one, which would end at 10.5. The repeated call must find the piece already listed
   // and add no second one.
   made->buildConvex(Box3F(10.6f, -0.1f, -0.1f, 10.7f, 0.1f, 0.1f), &query);
   made->buildConvex(Box3F(10.6f, -0.1f, -0.1f, 10.7f, 0.1f, 0.1f), &query);
   U32 pieces = 0;
   // The working list is a ring whose head belongs to the query itself, so the walk ends when it
   // is back at the head.
   for (ConvexWorkLink* link = query.getWorkingList().workNext; link != &query.getWorkingList(); link = link->workNext)
      ++pieces;
   EXPECT_EQ(pieces, 1u);
}

TEST_F(PhysicalZoneTest, AGhostTakesTheWholeStateFromItsUpdate)
{
   PhysicalZone* made =
      zone({{"polyhedron", "-1 -1 -1 2 0 0 0 0 2 0 2 0"}, {"gravityMod", "0.5"}, {"appliedForce", "1 2 3"},
            {"velocityMod", "2"}, {"scale", "1 2 3"}},
           false, Point3F(5, 6, 7));
   // A new zone is active, so the ghost can show that the flag arrived only if it is sent as off.
   made->deactivate();
   std::vector<U8> buffer(1024);
   BitStream out(buffer.data(), S32(buffer.size()));
   made->packUpdate(nullptr, PhysicalZone::InitialUpdateMask | PhysicalZone::ActiveMask, &out);
   // Flag, 16 + 3 floats, the polyhedron (3 counts, 8 points, 6 planes, 12 edges), 5 floats, flag.
   EXPECT_EQ(out.getCurPos(), 1 + 32 * (19 + 3 + 24 + 24 + 48 + 5) + 1);

   PhysicalZone ghost;
   ghost.markAsGhost(1);
   BitStream in(buffer.data(), S32(buffer.size()));
   ghost.unpackUpdate(nullptr, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_FALSE(ghost.isActive());
   EXPECT_EQ(ghost.getGravityMod(), 0.5f);
   EXPECT_EQ(ghost.getVelocityMod(), 2.0f);
   EXPECT_EQ(ghost.getForce(), Point3F(1, 2, 3));
   EXPECT_EQ(ghost.getScale(), Point3F(1, 2, 3));
   // Equal world boxes check the points, the transform and the scale together.
   EXPECT_EQ(ghost.getWorldBox(), made->getWorldBox());

   // Nine points are more than any polyhedron holds.
   std::vector<U8> bad(1024);
   BitStream badOut(bad.data(), S32(bad.size()));
   badOut.writeFlag(true);
   // Elements 0, 5, 10 and 15 are the diagonal, so the first sixteen floats form an identity
   // matrix.
   for (U32 i = 0; i < 19; ++i)
      badOut.write(i % 5 == 0 ? 1.0f : 0.0f);
   badOut.write(U32(9));
   PhysicalZone refused;
   refused.markAsGhost(1);
   BitStream badIn(bad.data(), S32(bad.size()));
   refused.unpackUpdate(nullptr, &badIn);
   // The last error was empty after the good update, so a text here comes from the refused one.
   EXPECT_STRNE(NetConnection::getLastError(), "");
}
