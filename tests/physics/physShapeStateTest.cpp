// A shape's network state read by a peer's bit reader (physShapeState.py): one flag for a disabled body,
// the state of an awake one, the state once when it falls asleep and three flags after; unpacked onto a
// shape of another world it reproduces the body, and a state with a value that is not finite is read past
// and not applied.
#include "physicsTestSupport.h"

#include "V3D/pythonReference.h"
#include "core/stream/bitStream.h"

#include <limits>

using namespace physicsTest;

namespace
{
   class PhysShapeState : public PhysicsTest
   {
   protected:
      /// One update of the shape, as its bytes in hexadecimal and the bits written.
      struct Update
      {
         std::string hex;
         U32 bits;
         std::vector<U8> bytes;
      };
      static Update pack(PhysShape* shape)
      {
         Update update;
         update.bytes.assign(512, 0);
         BitStream stream(update.bytes.data(), S32(update.bytes.size()));
         shape->packUpdate(&stream);
         update.bits = stream.getCurPos();
         update.bytes.resize((update.bits + 7) / 8);
         update.hex = reference::hex(update.bytes.data(), update.bytes.size());
         return update;
      }
      static void unpack(PhysShape* shape, Update update)
      {
         update.bytes.resize(update.bytes.size() + 8, 0);
         BitStream stream(update.bytes.data(), S32(update.bytes.size()));
         shape->unpackUpdate(&stream);
         EXPECT_EQ(stream.getCurPos(), update.bits);
      }
      /// The update with state value `index` (0 to 18) replaced.
      static Update withValue(Update update, U32 index, F32 value)
      {
         const U32 bit = 2 + index * 32;
         U32 raw;
         std::memcpy(&raw, &value, sizeof(raw));
         for (U32 b = 0; b < 32; ++b)
         {
            U8& byte = update.bytes[(bit + b) / 8];
            const U8 mask = U8(1u << ((bit + b) % 8));
            byte = (raw >> b) & 1 ? byte | mask : byte & ~mask;
         }
         return update;
      }
      static std::vector<std::string> peerReads(const std::vector<Update>& updates)
      {
         std::string input;
         for (const Update& u : updates)
            input += u.hex + "\n";
         const ToolResult result = runTool(
            {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/physics/physShapeState.py"}, input);
         EXPECT_EQ(result.exitCode, 0);
         std::vector<std::string> lines;
         std::istringstream in(result.output);
         for (std::string line; std::getline(in, line);)
            lines.push_back(line);
         return lines;
      }
      /// What the peer should read of a shape that sends its state.
      static std::string stateText(const char* flags, U32 bits, PhysShape* shape)
      {
         const Point3F p = shape->getPosition();
         const QuatF q = shape->getRotation();
         std::ostringstream out;
         out.precision(9);
         out << flags << ' ' << bits << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.x << ' ' << q.y << ' ' << q.z
             << ' ' << q.w;
         for (const Point3F& v : {shape->getForce(), shape->getMoment(), shape->getLinVelocity(), shape->getAngVelocity()})
            out << ' ' << v.x << ' ' << v.y << ' ' << v.z;
         return out.str();
      }

      /// A falling, turning box with a force and a moment on it.
      StrongRefPtr<PhysShape> movingBox(Physics* world)
      {
         StrongRefPtr<PhysShape> box = world->createShape(shapeDesc(PhysShapeDesc::Box, 2.0f, Point3F(1, 2, 3)));
         box->setTransform(placed(Point3F(1.0f, -2.0f, 30.0f), Point3F(0.4f, 0.1f, -0.7f)));
         box->setLinVelocity(Point3F(0.5f, -1.5f, 2.0f));
         box->setAngVelocity(Point3F(0.3f, 0.2f, -0.1f));
         world->simulate();
         box->setForce(Point3F(3.0f, 4.0f, -5.0f));
         box->applyMoment(Point3F(-1.0f, 0.25f, 2.0f));
         return box;
      }
   };
}

TEST_F(PhysShapeState, APeerReadsEachKindOfUpdate)
{
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> box = movingBox(world);

   std::vector<Update> updates;
   std::vector<std::string> expected;
   updates.push_back(pack(box));
   expected.push_back(stateText("1 1 -", 2 + 19 * 32, box));
   box->setActive(false);
   updates.push_back(pack(box));
   expected.push_back(stateText("1 0 1", 3 + 19 * 32, box));
   updates.push_back(pack(box));
   expected.push_back("1 0 0 3");
   updates.push_back(pack(box));
   expected.push_back("1 0 0 3");
   box->setEnabled(false);
   updates.push_back(pack(box));
   expected.push_back("0 - - 1");
   box->setEnabled(true);
   updates.push_back(pack(box));
   expected.push_back(stateText("1 1 -", 2 + 19 * 32, box));

   EXPECT_EQ(peerReads(updates), expected);
   for (size_t i = 0; i < updates.size(); ++i)
   {
      std::istringstream bits(expected[i]);
      std::string flag;
      U32 count = 0;
      bits >> flag >> flag >> flag >> count;
      EXPECT_EQ(updates[i].bits, count) << "update " << i;
   }
}

TEST_F(PhysShapeState, AShapeOfAnotherWorldTakesTheState)
{
   PhysicsBullet* server = serverWorld();
   Physics* client = Physics::getPhysicsWorld(false);
   ASSERT_NE(dynamic_cast<PhysicsBullet*>(client), nullptr);
   StrongRefPtr<PhysShape> source = movingBox(server);
   StrongRefPtr<PhysShape> copy = client->createShape(shapeDesc(PhysShapeDesc::Box, 2.0f, Point3F(1, 2, 3)));
   copy->applyMoment(Point3F(7.0f, 7.0f, 7.0f));
   copy->setActive(false);

   unpack(copy, pack(source));
   expectNear(copy->getPosition(), source->getPosition(), 0.0f, "position");
   const QuatF a = copy->getRotation(), b = source->getRotation();
   EXPECT_NEAR(a.x, b.x, 1e-6f);
   EXPECT_NEAR(a.y, b.y, 1e-6f);
   EXPECT_NEAR(a.z, b.z, 1e-6f);
   EXPECT_NEAR(a.w, b.w, 1e-6f);
   EXPECT_EQ(copy->getLinVelocity(), source->getLinVelocity());
   EXPECT_EQ(copy->getAngVelocity(), source->getAngVelocity());
   EXPECT_EQ(copy->getForce(), source->getForce());
   EXPECT_EQ(copy->getMoment(), source->getMoment()); // replaced, not added to the 7s
   EXPECT_TRUE(copy->isActive());

   // The update in which the source fell asleep leaves the copy asleep where the source is.
   source->setPosition(Point3F(4.0f, 5.0f, 6.0f));
   source->setActive(false);
   unpack(copy, pack(source));
   EXPECT_FALSE(copy->isActive());
   expectNear(copy->getPosition(), Point3F(4.0f, 5.0f, 6.0f), 1e-6f, "asleep position");
   copy->setPosition(Point3F(0.0f, 0.0f, 0.0f));
   unpack(copy, pack(source)); // the three flags after: nothing changes
   EXPECT_EQ(copy->getPosition(), Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_FALSE(copy->isActive());

   source->setEnabled(false);
   unpack(copy, pack(source));
   EXPECT_FALSE(copy->isEnabled());
}

TEST_F(PhysShapeState, AStateWithAValueThatIsNotFiniteIsReadPastAndNotApplied)
{
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> source = movingBox(world);
   StrongRefPtr<PhysShape> copy = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   copy->setTransform(placed(Point3F(9.0f, 9.0f, 9.0f)));
   copy->setActive(false);
   const Update good = pack(source);
   for (U32 value = 0; value < 19; ++value)
      for (F32 bad : {std::numeric_limits<F32>::quiet_NaN(), std::numeric_limits<F32>::infinity(),
                      -std::numeric_limits<F32>::infinity()})
      {
         SCOPED_TRACE(testing::Message() << "value " << value << " = " << bad);
         unpack(copy, withValue(good, value, bad));
         EXPECT_EQ(copy->getPosition(), Point3F(9.0f, 9.0f, 9.0f));
         EXPECT_EQ(copy->getLinVelocity(), Point3F(0.0f, 0.0f, 0.0f));
         EXPECT_EQ(copy->getMoment(), Point3F(0.0f, 0.0f, 0.0f));
         EXPECT_FALSE(copy->isActive());
      }
   unpack(copy, good);
   expectNear(copy->getPosition(), source->getPosition(), 0.0f, "a good update still applies");
}

TEST_F(PhysShapeState, ARotationFarFromUnitLengthIsAppliedNormalised)
{
   PhysicsBullet* world = serverWorld();
   StrongRefPtr<PhysShape> source = movingBox(world);
   StrongRefPtr<PhysShape> copy = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(1, 1, 1)));
   Update update = pack(source);
   // The quaternion is values 3 to 6 (x, y, z, w): a quarter turn about x, scaled far past what a matrix
   // holds.
   update = withValue(update, 3, 3e20f);
   update = withValue(update, 4, 0.0f);
   update = withValue(update, 5, 0.0f);
   update = withValue(update, 6, 3e20f);
   unpack(copy, update);
   const QuatF q = copy->getRotation();
   EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-6f);
   EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
   world->simulate();
   const MatrixF transform = copy->getTransform();
   for (S32 i = 0; i < 16; ++i)
      EXPECT_TRUE(std::isfinite(transform[i])) << i;
}
