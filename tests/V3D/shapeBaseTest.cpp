// The shape object's life: what a new datablock sets up (shape instance, box, damage threads, drag, field
// of view, mass, cube reflector), the object that controls another, and the priority of its updates.
#include "boxShapes.h"

#include "../console/scriptDirFixture.h"
#include "V3D/shapeBase.h"
#include "V3D/gameConnection.h"
#include "core/stream/bitStream.h"
#include "math/mMatrix.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/reflectorDesc.h"
#include "sim/netObject.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
   /// Opens the object's state to the test.
   class ProbeShape : public ShapeBase
   {
   public:
      using ShapeBase::mCubeReflector;
      using ShapeBase::mDamage;
      using ShapeBase::mDamageState;
      using ShapeBase::mDamageThread;
      using ShapeBase::mDrag;
      using ShapeBase::mEnergy;
      using ShapeBase::mHulkThread;
      using ShapeBase::mOneOverMass;
      using ShapeBase::mRepairReserve;
      /// Sets the mount alone, as the mounting code will, without the mount's list.
      void rideOn(SceneObject* mount) { mMount.object = mount; }
   };

   // Each test gets its own freshly preloaded datablock as a member of the fixture, so it outlives
   // the shapes a test body declares on its stack and points at it.
   class ShapeBaseObject : public ScriptDirTest
   {
   protected:
      /// A preloaded datablock whose shape has "Damage" and "Visibility" sequences.
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // The numbers matter to the tests below: the detail's box is the object box they expect,
         // and the eye node is listed without an offset, unlike the one in the eye test's own
         // shape.
         write("probe.dts",
               boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "box": [-1, -2, 0, 1, 2, 3]}],
            "nodes": ["eye"], "sequences": [{"name": "Damage"}, {"name": "Visibility"}]})"));
         data.shapeFile = StringTable::insert((root() + ":/probe.dts").c_str());
         data.mass = 4.0f;
         data.drag = 0.5f;
         data.cameraDefaultFov = 75.0f;
         String error;
         // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
         // datablock that failed to load.
         ASSERT_TRUE(data.preload(true, error)) << error.utf8();
      }
      ShapeBaseData data;
   };
} // namespace

TEST_F(ShapeBaseObject, ANewDataBlockBuildsTheShapeAndStartsTheObjectOver)
{
   ProbeShape shape;
   EXPECT_EQ(shape.getTypeMask() & (ShapeBaseObjectType | LightObjectType), ShapeBaseObjectType | LightObjectType);
   EXPECT_EQ(shape.getShape(), nullptr);
   EXPECT_EQ(shape.getCameraFov(), 90.0f);
   EXPECT_EQ(shape.getMass(), 1.0f);

   // Energy, damage, damage state and repair reserve are first moved off their starting values.
   // Otherwise the checks further down would pass even if the new datablock reset nothing.
   shape.mEnergy = 5.0f;
   shape.mDamage = 0.5f;
   shape.mDamageState = ShapeBase::Destroyed;
   shape.mRepairReserve = 2.0f;
   ASSERT_TRUE(shape.onNewDataBlock(&data));
   EXPECT_EQ(shape.getShapeData(), &data);
   ASSERT_EQ(shape.getShape(), data.shape.getPointer());
   EXPECT_EQ(shape.getObjBox().minExtents, Point3F(-1, -2, 0));
   EXPECT_EQ(shape.getObjBox().maxExtents, Point3F(1, 2, 3));
   ASSERT_NE(shape.mDamageThread, nullptr);
   ASSERT_NE(shape.mHulkThread, nullptr);
   // The threads must play the sequence indices that preload stored in the datablock, since the
   // object is given no sequence names itself.
   EXPECT_EQ(shape.mDamageThread->getSequence(), data.damageSequence);
   EXPECT_EQ(shape.mHulkThread->getSequence(), data.hulkSequence);
   EXPECT_EQ(shape.mDamageThread->getPos(), 0.0f);
   EXPECT_EQ(shape.mDrag, 0.5f);
   EXPECT_EQ(shape.getCameraFov(), 75.0f);
   EXPECT_EQ(shape.getMass(), 4.0f);
   // The inverse mass is kept beside the mass and must change with it: 1 / 4 is 0.25, exact in a
   // float, so plain equality works.
   EXPECT_EQ(shape.mOneOverMass, 0.25f);
   EXPECT_EQ(shape.mEnergy, 0.0f);
   EXPECT_EQ(shape.mDamage, 0.0f);
   EXPECT_EQ(shape.mDamageState, ShapeBase::Enabled);
   EXPECT_EQ(shape.mRepairReserve, 0.0f);
   // The reset damage has to be marked for sending, or ghosts would keep showing the old state.
   EXPECT_NE(shape.getDirtyMask() & ShapeBase::DamageMask, 0u);

   // A datablock of another kind is refused and leaves none.
   GameBaseData other;
   EXPECT_FALSE(shape.onNewDataBlock(&other));
   EXPECT_EQ(shape.getShapeData(), nullptr);

   // A datablock without a shape keeps the instance it has; without damage sequences there are no threads.
   ShapeBaseData bare;
   ASSERT_TRUE(shape.onNewDataBlock(&bare));
   EXPECT_EQ(shape.mDamageThread, nullptr);
   // The mass still follows the datablock when the shape instance does not: it drops from 4 back
   // to 1.
   EXPECT_EQ(shape.getMass(), 1.0f);
}

TEST_F(ShapeBaseObject, AnObjectWithoutADataBlockIsNotAdded)
{
   auto* shape = new ShapeBase;
   EXPECT_FALSE(shape->registerObject());
   // Registration failed, so the object still belongs to the test and goes by plain delete,
   // whereas a registered object goes through deleteObject.
   delete shape;
}

TEST_F(ShapeBaseObject, AClientRegistersTheCubeReflectorOfEachDataBlock)
{
   auto* desc = new ReflectorDesc;
   ASSERT_TRUE(desc->registerObject());
   data.reflectorDesc = desc;
   for (const bool client : {false, true})
   {
      SCOPED_TRACE(client);
      ProbeShape shape;
      if (client)
         shape.markAsGhost(1);
      // The ghost mark has to be set before this call, because the datablock change is where the
      // client and server cases part.
      ASSERT_TRUE(shape.onNewDataBlock(&data));
      EXPECT_EQ(shape.mCubeReflector.isEnabled(), client);
      ShapeBaseData plain;
      ASSERT_TRUE(shape.onNewDataBlock(&plain));
      EXPECT_FALSE(shape.mCubeReflector.isEnabled());
      // Going from a descriptor to none and back shows that the reflector is set up anew for each
      // datablock, not just for the first.
      ASSERT_TRUE(shape.onNewDataBlock(&data));
      EXPECT_EQ(shape.mCubeReflector.isEnabled(), client);
      // The reflector is a member of the shape, so it is taken off before the shape goes out of
      // scope at the end of the pass.
      shape.mCubeReflector.unregisterReflector();
   }
   // The fixture's datablock lives on past this test body, so its pointer is cleared before the
   // descriptor is deleted.
   data.reflectorDesc = nullptr;
   desc->deleteObject();
}

TEST(ShapeBaseControl, AControlledObjectTicksOnlyAfterItsController)
{
   ShapeBase vehicle, other;
   ProbeShape driver;
   vehicle.setControllingObject(&driver);
   EXPECT_FALSE(vehicle.isTicking());
   EXPECT_EQ(vehicle.getProcessAfter(), &driver);
   EXPECT_EQ(vehicle.getControllingObject(), &driver);

   // The driver rides the vehicle: once released, the driver follows the vehicle instead.
   driver.rideOn(&vehicle);
   // Releasing turns the order around: the vehicle waits for nobody, and the driver, whose mount
   // is the vehicle, now ticks after it.
   vehicle.setControllingObject(nullptr);
   EXPECT_TRUE(vehicle.isTicking());
   EXPECT_EQ(vehicle.getProcessAfter(), nullptr);
   EXPECT_EQ(vehicle.getControllingObject(), nullptr);
   EXPECT_EQ(driver.getProcessAfter(), &vehicle);
   // Both links to the vehicle are undone by hand, because rideOn sets only the mount pointer.
   driver.rideOn(nullptr);
   driver.clearProcessAfter();

   // A controller that does not ride it is left alone.
   vehicle.setControllingObject(&other);
   vehicle.setControllingObject(nullptr);
   EXPECT_EQ(other.getProcessAfter(), nullptr);
}

TEST(ShapeBaseControl, TheCameraObjectAndWhatRidesItComeFirst)
{
   ShapeBase vehicle, bystander;
   ProbeShape rider;
   CameraScopeQuery query;
   // The object being rated is the vehicle each time; only the client's camera object changes.
   const auto priority = [&](SimObject* camera)
   {
      query.camera = camera;
      return vehicle.getUpdatePriority(&query, 0, 0);
   };
   EXPECT_EQ(priority(&vehicle), 10.0f);
   EXPECT_LT(priority(&bystander), 10.0f);
   rider.rideOn(&vehicle);
   EXPECT_EQ(priority(&rider), 10.0f);
   // Dropping the mount lowers the priority again, so it is worked out from the current mount on
   // each query.
   rider.rideOn(nullptr);
   EXPECT_LT(priority(&rider), 10.0f);
}

TEST_F(ShapeBaseObject, TheEyeIsTheEyeNodeOrTheObjectItselfAndTheCameraLooksFromIt)
{
   write("eyed.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "eye", "at": [0, 0.5, 1.5]}]})"));
   ShapeBaseData eyed;
   eyed.shapeFile = StringTable::insert((root() + ":/eyed.dts").c_str());
   String error;
   ASSERT_TRUE(eyed.preload(true, error)) << error.utf8();

   // Standing at (10, 0, 0) turned a quarter about z: the eye's forward axis is the object's y axis.
   MatrixF at(Point3F(0.0f, 0.0f, M_HALFPI_F));
   at.setPosition(Point3F(10.0f, 0.0f, 0.0f));
   struct Case
   {
      ShapeBaseData* data;
      Point3F eye;
   };
   // The node's offset (0, 0.5, 1.5) becomes half a unit along the turned y axis plus 1.5 straight
   // up, as a turn about z leaves height alone. Taking the axis from the matrix spares the test
   // from fixing the direction of the turn. The fixture's shape expects the object's own position.
   for (const Case& c : {Case{&eyed, Point3F(10.0f, 0.0f, 0.0f) + at.getColumn3F(1) * 0.5f + Point3F(0, 0, 1.5f)},
                         Case{&data, Point3F(10.0f, 0.0f, 0.0f)}})
   {
      SCOPED_TRACE(c.data == &eyed ? "with an eye" : "without");
      ShapeBase shape;
      ASSERT_TRUE(shape.onNewDataBlock(c.data));
      shape.setTransform(at);
      // Animating computes the instance's node transforms, which the eye position is built from.
      shape.getShapeInstance()->animate();
      MatrixF eye;
      shape.getEyeTransform(&eye);
      EXPECT_LT((eye.getPosition() - c.eye).len(), 1e-5f);
      EXPECT_LT((eye.getColumn3F(1) - at.getColumn3F(1)).len(), 1e-5f);
      shape.getRenderEyeTransform(&eye);
      EXPECT_LT((eye.getPosition() - c.eye).len(), 1e-5f);

      // Outside a packet's scoping the connection records nothing; the query is filled all the same.
      GameConnection connection;
      CameraScopeQuery query;
      shape.onCameraScopeQuery(&connection, &query);
      EXPECT_EQ(query.camera, &shape);
      EXPECT_LT((query.pos - c.eye).len(), 1e-5f);
      EXPECT_LT((query.orientation - at.getColumn3F(1)).len(), 1e-5f);
   }
}

TEST_F(ShapeBaseObject, TheControllingClientGetsTheEnergyAndTheRechargeRate)
{
   ProbeShape server;
   ASSERT_TRUE(server.onNewDataBlock(&data));
   server.setEnergyLevel(30.0f);
   server.setRechargeRate(0.5f);
   std::vector<U8> bytes(64);
   BitStream out(bytes.data(), S32(bytes.size()));
   server.writePacketData(nullptr, &out);
   // The position counts bits: energy and recharge rate are two 32-bit floats, 64 bits in all. The
   // buffer's 64 is in bytes, so there is room to spare.
   EXPECT_EQ(out.getCurPos(), 64u);

   for (const bool disabled : {false, true})
   {
      SCOPED_TRACE(disabled);
      ProbeShape client;
      client.markAsGhost(1);
      ASSERT_TRUE(client.onNewDataBlock(&data));
      if (disabled)
         client.setDamageState(ShapeBase::Disabled);
      BitStream in(bytes.data(), S32(bytes.size()));
      client.readPacketData(nullptr, &in);
      // A disabled client must still read both values, or whatever follows in the packet would be
      // read from the wrong place. It drops the energy, which stays 0, but takes the recharge
      // rate.
      EXPECT_EQ(in.getCurPos(), 64u);
      EXPECT_EQ(client.getEnergyLevel(), disabled ? 0.0f : 30.0f);
      EXPECT_EQ(client.getRechargeRate(), 0.5f);
   }
}
