// Vehicle blockers: the box from the dimensions, one box convex per query, a car stopped by a blocker, and
// the ghost update read by an outside reader.
#include "vehicleFixture.h"

#include "V3D/vehicles/vehicleBlocker.h"
#include "sceneGraph/objectTypes.h"

using vehiclefixture::Car;
using vehiclefixture::VehicleTest;

namespace
{
   // Builds blockers from a dimensions string, then checks their boxes, the convexes a nearby car
   // collects, a simulated crash and a ghost update carried from a server blocker to a client one.
   // Registered blockers come from blocker(), which adds them to the made list shared with the
   // base fixture. The cars, their datablock and the connection also come from that base.
   class VehicleBlockerTest : public VehicleTest
   {
   protected:
      VehicleBlocker* blocker(const char* dimensions, const Point3F& pos, bool client = false)
      {
         auto* b = new VehicleBlocker;
         // The ghost flag, dimensions and transform are all set before registerObject, so the
         // blocker is added with its final side, size and place.
         if (client)
            b->markAsGhost(1);
         b->setDataField(StringTable::insert("dimensions"), nullptr, dimensions);
         MatrixF at(true);
         at.setPosition(pos);
         b->setTransform(at);
         EXPECT_TRUE(b->registerObject());
         made.push_back(b);
         return b;
      }
   };
}

TEST_F(VehicleBlockerTest, DimensionsGiveABoxStandingOnTheOrigin)
{
   // X and y are half extents while z is the full height: "2 3 4" spans -2..2, -3..3 and 0..4. At
   // x = 10 the world box therefore runs from 8 to 12.
   VehicleBlocker* b = blocker("2 3 4", Point3F(10.0f, 20.0f, 30.0f));
   EXPECT_EQ(b->getObjBox().minExtents, Point3F(-2.0f, -3.0f, 0.0f));
   EXPECT_EQ(b->getObjBox().maxExtents, Point3F(2.0f, 3.0f, 4.0f));
   EXPECT_EQ(b->getWorldBox().minExtents, Point3F(8.0f, 17.0f, 30.0f));
   EXPECT_EQ(b->getWorldBox().maxExtents, Point3F(12.0f, 23.0f, 34.0f));
   EXPECT_EQ(b->getTypeMask(), U32(VehicleBlockerObjectType));
   // Comparing the masked value with the whole mask requires both bits; a plain non-zero test
   // would pass with only one.
   EXPECT_EQ(b->getNetFlags() & 0x140u, 0x140u) << "ghosted, always in scope";
   EXPECT_EQ(b->getRenderTransform().getPosition(), Point3F(10.0f, 20.0f, 30.0f));

   VehicleBlocker unset;
   EXPECT_EQ(unset.getDimensions(), Point3F(0.0f, 0.0f, 0.0f)) << "no field: an empty box, not an undefined one";
}

TEST_F(VehicleBlockerTest, QueriesReuseOneBoxConvexAndMissesMakeNone)
{
   VehicleBlocker* b = blocker("2 2 2", Point3F(0.0f, 0.0f, 0.0f));
   VehicleData* data = carData("");
   ASSERT_NE(data, nullptr);
   Car* near = carAt(data, Point3F(3.0f, 0.0f, 1.0f));
   near->updateWorkingCollisionSet(near->getCollisionMask());
   // Nothing moved since the first query, so a count of 1 afterwards shows that the existing
   // convex was found again and no second one was added.
   near->updateWorkingCollisionSet(near->getCollisionMask());
   EXPECT_EQ(near->workingConvexesOf(b), 1);

   Car* far = carAt(data, Point3F(30.0f, 0.0f, 1.0f));
   far->updateWorkingCollisionSet(far->getCollisionMask());
   EXPECT_EQ(far->workingConvexesOf(b), 0);
}

TEST_F(VehicleBlockerTest, ACarDrivingIntoABlockerStops)
{
   blocker("1 5 3", Point3F(0.0f, 0.0f, 0.0f));
   VehicleData* data = carData("mass = 2; bodyRestitution = 0; integration = 4;");
   ASSERT_NE(data, nullptr);
   // Weightless, heading for the blocker's face at x = -1 at 8 m/s.
   Car* car = carAt(data, Point3F(-4.0f, 0.0f, 1.5f));
   car->gravity = 0.0f;
   // Momentum 16 over mass 2 gives the 8 m/s. The momentum is written directly, so updateVelocity
   // has to follow to bring linVelocity into line with it.
   car->getRigid().linMomentum.set(16.0f, 0.0f, 0.0f);
   car->getRigid().updateVelocity();
   bool hit = false;
   for (S32 tick = 0; tick < 30; tick++)
   {
      car->processTick(nullptr);
      // The result is gathered over all ticks, because the contact may be gone again by the last
      // one.
      hit |= !car->getCollisionList().empty();
      // Checked on every tick, so a car that passes through the blocker fails even if its final
      // speed is low. The 0.1 is the overlap allowed.
      EXPECT_LT(car->getRigid().linPosition.x, -1.5f + 0.1f) << tick;
   }
   EXPECT_TRUE(hit);
   EXPECT_LT(car->getRigid().linVelocity.x, 0.5f);
}

TEST_F(VehicleBlockerTest, GhostUpdateCarriesTransformScaleAndDimensions)
{
   VehicleBlocker* server = blocker("2 3 4", Point3F(10.0f, 20.0f, 30.0f));
   server->setScale(Point3F(1.0f, 2.0f, 0.5f));
   std::vector<U8> bytes(512);
   BitStream out(bytes.data(), S32(bytes.size()));
   EXPECT_EQ(server->packUpdate(&connection, ~0u, &out), 0u) << "nothing left pending";
   const U32 bits = out.getCurPos();
   // Rounds up to whole bytes, so a last partly used byte is kept: 9 bits need 2 bytes.
   bytes.resize((bits + 7) / 8);
   const auto lines = reference::run("vehicles/vehicleBlockerUpdate.py", reference::hex(bytes.data(), bytes.size()) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   // The matrix is listed row by row, which puts the position 10, 20, 30 at the end of the first
   // three rows. The dimensions are sent unscaled, beside the scale.
   EXPECT_EQ(lines[0], "transform=1,0,0,10,0,1,0,20,0,0,1,30,0,0,0,1 scale=1,2,0.5 dimensions=2,3,4 bits=" +
                          std::to_string(bits));

   VehicleBlocker* client = blocker("0 0 0", Point3F(0.0f, 0.0f, 0.0f), true);
   // Spare bytes after the update leave room for a read that runs too far, which then shows as a
   // wrong end position. The stream is made after the resize because resizing can move the buffer.
   bytes.resize(bytes.size() + 8);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->unpackUpdate(&connection, &in);
   EXPECT_EQ(in.getCurPos(), bits);
   EXPECT_EQ(client->getDimensions(), Point3F(2.0f, 3.0f, 4.0f));
   EXPECT_EQ(client->getObjBox().maxExtents, Point3F(2.0f, 3.0f, 4.0f));
   EXPECT_EQ(client->getScale(), Point3F(1.0f, 2.0f, 0.5f));
   // The scale acts on the world box only: y is 20 plus or minus 3 * 2, giving 14 and 26, and z
   // runs from 30 to 30 + 4 * 0.5 = 32.
   EXPECT_EQ(client->getWorldBox().minExtents, Point3F(8.0f, 14.0f, 30.0f));
   EXPECT_EQ(client->getWorldBox().maxExtents, Point3F(12.0f, 26.0f, 32.0f));

   // A box of undefined size is refused with the packet, and the blocker keeps its box.
   std::vector<U8> bad(512);
   BitStream badOut(bad.data(), S32(bad.size()));
   server->setDataField(StringTable::insert("dimensions"), nullptr, "nan 1 1");
   server->packUpdate(&connection, ~0u, &badOut);
   BitStream badIn(bad.data(), S32(bad.size()));
   client->unpackUpdate(&connection, &badIn);
   EXPECT_NE(std::string(NetConnection::getLastError()), "");
   EXPECT_EQ(client->getDimensions(), Point3F(2.0f, 3.0f, 4.0f));
}
