// Static shapes: the datablock's network form (read back by an outside reader), the transform and scale
// in the ghost update, the datablock's type bits, riding on a moving mount, the powered flag's methods, and
// the scope-always shape.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../../fuzz/staticShapeTargets.h"
#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/staticShape.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "math/mMatrix.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"
#include "support/fuzzReplay.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
   // One packed message. The buffer starts as 1024 zeroed bytes and is cut down after writing;
   // bits is the exact length, which the tests compare because a bit stream need not end on a byte
   // boundary.
   struct Packed
   {
      std::vector<U8> bytes = std::vector<U8>(1024);
      U32 bits = 0;
   };

   // Writes the datablock into a fresh buffer and keeps only the bytes used, rounding up: 13 bits
   // give (13 + 7) / 8 = 2 bytes.
   Packed packData(StaticShapeData& data)
   {
      Packed out;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      data.packData(&stream);
      out.bits = stream.getCurPos();
      out.bytes.resize((out.bits + 7) / 8);
      return out;
   }

   // The caller's mask goes straight to the object, so the object's own dirty bits play no part in
   // what is requested here, and this helper does not clear them.
   Packed packUpdate(StaticShape& object, NetConnection* connection, U32 mask)
   {
      Packed out;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      object.packUpdate(connection, mask, &stream);
      out.bits = stream.getCurPos();
      // Keeps one byte more than packData would: 16 bits leave 3 bytes here, not 2.
      out.bytes.resize((out.bits + 7) / 8 + 1);
      return out;
   }

   // Starts a new stream at the first byte each time. Nothing is returned when the update is
   // refused; callers look at NetConnection::getLastError afterwards.
   void unpackUpdate(StaticShape& object, NetConnection* connection, Packed& packed)
   {
      BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
      object.unpackUpdate(connection, &stream);
   }

   // Compares all sixteen elements, rotation and position alike, by absolute difference. The
   // tolerance therefore does not grow with large coordinates.
   bool near(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-5f)
   {
      for (S32 i = 0; i < 16; i++)
         if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
      return true;
   }

   // A turn of yaw radians about z, then the position, which leaves the rotation part as it was.
   MatrixF placed(F32 yaw, const Point3F& position)
   {
      MatrixF mat(Point3F(0.0f, 0.0f, yaw));
      mat.setPosition(position);
      return mat;
   }

   /// Script datablocks whose shape has a mount node; objects are made on the server or as client ghosts.
   class StaticShapes : public ScriptDirTest
   {
   protected:
      // The order matters: the base fixture supplies the directory, the shape file must be there
      // before preload loads it, and the log and network error are emptied last so that each test
      // sees only its own entries.
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         write("carrier.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
            "nodes": [{"name": "mount0", "at": [0, 1, 0.5]}]})"));
         const std::string file = root() + ":/carrier.dts";
         // 1090519040 is 0x41000000, bits 24 and 30 set. The script callbacks append to $ssLog, so
         // the order of add and remove can be read from one string.
         Con::evaluate(("datablock StaticShapeData(SsData) { shapeFile = \"" + file +
                        "\"; dynamicType = 1090519040; };"
                        "function SsData::onAdd(%db, %obj) { $ssLog = $ssLog @ \"onAdd;\"; }"
                        "function SsData::onRemove(%db, %obj) { $ssLog = $ssLog @ \"onRemove;\"; }")
                          .c_str());
         ASSERT_TRUE(Sim::findObject("SsData", data));
         String error;
         ASSERT_TRUE(data->preload(true, error)) << error.utf8();
         Con::setVariable("$ssLog", "");
         NetConnection::clearLastError();
      }
      // Shapes go before the datablock they use. The list is newest first, so a rider made after
      // its carrier is deleted before it.
      void TearDown() override
      {
         for (SimObject* object : made)
            object->deleteObject();
         NetConnection::clearLastError();
         Con::evaluate("SsData.delete();");
         ScriptDirTest::TearDown();
      }
      // The ghost mark and the datablock must both come before registerObject: the object is added
      // as a server or client object according to the mark, and registration fails without a
      // datablock.
      template <class T = StaticShape>
      T* make(bool client = false)
      {
         auto* shape = new T;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(data));
         EXPECT_TRUE(shape->registerObject());
         // Inserting at the front gives TearDown its newest-first order.
         made.insert(made.begin(), shape);
         return shape;
      }
      StaticShapeData* data = nullptr;
      std::vector<SimObject*> made;
   };
} // namespace

TEST(StaticShapeData, ItsTwoFieldsFollowTheShapeDatablocksForm)
{
   StaticShapeData data;
   EXPECT_TRUE(data.shadowEnable) << "static shapes cast shadows unless told otherwise";
   data.noIndividualDamage = true;
   data.dynamicType = 0x41000000;
   data.mass = 3.0f;
   Packed packed = packData(data);

   // An outside reader decodes the same bytes, so a mistake made alike in packData and unpackData
   // would still show.
   const std::vector<std::string> lines =
      reference::run("shapeBaseData.py", "static " + reference::hex(packed.bytes.data(), packed.bytes.size()) + "\n");
   ASSERT_EQ(lines.size(), 1u);
   const std::string& line = lines[0];
   // The spaces around the line and each item make the match a whole word: " mass=3 " does not
   // match mass=30, and the first and last items are still found.
   for (const char* item : {" shadowEnable=1 ", " mass=3 ", " noIndividualDamage=1 ", " dynamicType=1090519040 "})
      EXPECT_NE((" " + line + " ").find(item), std::string::npos) << item << " in " << line;
   EXPECT_NE(line.find("bits=" + std::to_string(packed.bits)), std::string::npos) << line;

   StaticShapeData received;
   // Set against the default of true, so that reading true below proves the value came from the
   // stream.
   received.shadowEnable = false;
   BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
   received.unpackData(&stream);
   // The reader must stop exactly where the writer did, or whatever follows the datablock in a
   // stream would be read from the wrong bit.
   EXPECT_EQ(stream.getCurPos(), packed.bits);
   EXPECT_TRUE(received.noIndividualDamage);
   EXPECT_EQ(received.dynamicType, 0x41000000);
   EXPECT_TRUE(received.shadowEnable);
   EXPECT_EQ(received.mass, 3.0f);
}

TEST_F(StaticShapes, TheTransformAndScaleGoOutWhenMovedAndNotWithDamageAlone)
{
   StaticShape* server = make();
   StaticShape* client = make(true);
   GameConnection connection;

   const MatrixF moved = placed(0.7f, Point3F(3.0f, -4.0f, 5.0f));
   // Registration and earlier setup may have left bits set; with them cleared, PositionMask below
   // can only come from setTransform.
   server->clearMaskBits(~0u);
   server->setTransform(moved);
   EXPECT_NE(server->getDirtyMask() & ShapeBase::PositionMask, 0u);
   server->setScale(Point3F(2.0f, 2.0f, 3.0f));
   Packed withTransform = packUpdate(*server, &connection, ShapeBase::PositionMask);
   unpackUpdate(*client, &connection, withTransform);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_TRUE(near(client->getTransform(), moved));
   // The render transform jumps along with the transform; no tick is run here to bring it up.
   EXPECT_TRUE(near(client->getRenderTransform(), moved));
   EXPECT_EQ(client->getScale(), Point3F(2.0f, 2.0f, 3.0f));

   // A damage-only update leaves the transform out: the client keeps what it has.
   server->setTransform(placed(0.0f, Point3F(9.0f, 9.0f, 9.0f)));
   Packed damageOnly = packUpdate(*server, &connection, ShapeBase::DamageMask);
   // Both updates are packed from the same state, so the difference is the transform's payload
   // alone: (16 + 3) * 32 = 608 bits.
   EXPECT_EQ(packUpdate(*server, &connection, ShapeBase::DamageMask | ShapeBase::PositionMask).bits - damageOnly.bits,
             19u * 32u)
      << "16 matrix and 3 scale floats";
   unpackUpdate(*client, &connection, damageOnly);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_TRUE(near(client->getTransform(), moved));

   // An edit of the fields sends the transform as well.
   Packed edited = packUpdate(*server, &connection, GameBase::ExtendedInfoMask);
   // Until now the client still had the first placement; ExtendedInfoMask without PositionMask is
   // enough to bring it to (9, 9, 9).
   unpackUpdate(*client, &connection, edited);
   EXPECT_TRUE(near(client->getTransform(), placed(0.0f, Point3F(9.0f, 9.0f, 9.0f))));
}

TEST_F(StaticShapes, ATransformThatIsNotFiniteIsAPacketError)
{
   // This shape is never registered, so it takes its datablock through onNewDataBlock directly;
   // packing needs no more than that.
   StaticShape server;
   ASSERT_TRUE(server.onNewDataBlock(data));
   StaticShape* client = make(true);
   GameConnection connection;
   MatrixF bad = placed(0.0f, Point3F(1.0f, 2.0f, 3.0f));
   // Element 7 of the row-major matrix is the y of the position. One bad element among sixteen
   // must be enough to refuse the update.
   bad[7] = std::numeric_limits<F32>::quiet_NaN();
   server.setTransform(bad);
   // Kept to show that a refused update leaves the client's transform untouched, not partly
   // overwritten.
   const MatrixF before = client->getTransform();
   Packed packed = packUpdate(server, &connection, ShapeBase::PositionMask);
   unpackUpdate(*client, &connection, packed);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet from server.");
   EXPECT_TRUE(near(client->getTransform(), before));
}

TEST_F(StaticShapes, TheDatablocksLowTypeBitsAreAddedAndTheScriptHearsOfAddAndRemove)
{
   StaticShape* shape = make();
   EXPECT_NE(shape->getTypeMask() & StaticTSObjectType, 0u);
   // 0x40000000 is bit 30, which the datablock's dynamicType has set; it would show up here if the
   // whole value were merged into the type mask.
   EXPECT_EQ(shape->getTypeMask() & 0x40000000u, 0u) << "bits above the low 24 are dropped";
   EXPECT_NE(shape->getTypeMask() & StaticShapeObjectType, 0u);
   EXPECT_NE(shape->getTypeMask() & StaticObjectType, 0u);
   EXPECT_EQ(std::string(Con::getVariable("$ssLog")), "onAdd;");
   // The shape is deleted by hand next, so it must leave the list first or TearDown would delete
   // it a second time.
   made.clear();
   shape->deleteObject();
   EXPECT_EQ(std::string(Con::getVariable("$ssLog")), "onAdd;onRemove;");

   // Without a static shape's datablock there is no static shape.
   Con::evaluate("datablock ShapeBaseData(SsPlainData) { mass = 1; };");
   ShapeBaseData* plain = nullptr;
   ASSERT_TRUE(Sim::findObject("SsPlainData", plain));
   StaticShape refused;
   EXPECT_FALSE(refused.onNewDataBlock(plain));
   // With no datablock at all, registration itself fails, so this stack object needs no
   // unregistering.
   StaticShape bare;
   EXPECT_FALSE(bare.registerObject());
   Con::evaluate("SsPlainData.delete();");
}

TEST_F(StaticShapes, AMountedShapeFollowsItsMountOnBothSides)
{
   for (bool client : {false, true})
   {
      SCOPED_TRACE(client ? "client" : "server");
      StaticShape* carrier = make(client);
      StaticShape* rider = make(client);
      // A scale other than 1 shows whether the node's offset is scaled: (0, 1, 0.5) becomes (0, 2,
      // 1).
      carrier->setScale(Point3F(2.0f, 2.0f, 2.0f));
      carrier->mountObject(rider, 0);
      ASSERT_EQ(rider->getObjectMount(), carrier);

      for (F32 step : {0.0f, 1.0f, 2.0f})
      {
         const MatrixF at = placed(M_HALFPI_F * step, Point3F(10.0f * step, 0.0f, 1.0f));
         carrier->setTransform(at);
         carrier->setRenderTransform(at);
         // Brings the carrier's node transforms up to date before the rider reads the mount node.
         carrier->getShapeInstance()->animate();
         // Cleared just before the tick, so the PositionMask check below sees only what
         // processTick does.
         rider->clearMaskBits(~0u);
         rider->processTick(nullptr);
         // The node at (0, 1, 0.5) scaled by 2 and turned with the carrier.
         MatrixF expected = at;
         // At step 2 the carrier is at (20, 0, 1), turned half round, so its y axis is (0, -1, 0)
         // and the rider belongs at (20, -2, 2). The rotation is the carrier's, without its scale.
         expected.setPosition(at.getPosition() + at.getColumn3F(1) * 2.0f + Point3F(0.0f, 0.0f, 1.0f));
         EXPECT_TRUE(near(rider->getTransform(), expected)) << step;
         EXPECT_TRUE(near(rider->getRenderTransform(), expected)) << step;
         EXPECT_EQ(rider->getDirtyMask() & ShapeBase::PositionMask, 0u) << "following is not a move to send";

         // Between ticks the rider takes the carrier's render transform, the node scaled with it.
         const MatrixF between = placed(0.0f, Point3F(-5.0f, 0.0f, 0.0f));
         carrier->setRenderTransform(between);
         rider->interpolateTick(0.5f);
         MatrixF scaled = between;
         // Unlike the ticked transform, the interpolated one carries the scale in its axes. The
         // position is then set outright: (-5, 0, 0) plus the scaled offset (0, 2, 1).
         scaled.scale(Point3F(2.0f, 2.0f, 2.0f));
         scaled.setPosition(Point3F(-5.0f, 2.0f, 1.0f));
         EXPECT_TRUE(near(rider->getRenderTransform(), scaled)) << step;
      }
      // Separates the pair before the next pass makes its own; both shapes stay in the list for
      // TearDown.
      rider->unmount();
   }
}

TEST_F(StaticShapes, ThePoweredStateIsTheServersAndReadsFalseOnClients)
{
   StaticShape* server = make();
   StaticShape* client = make(true);
   struct Call
   {
      StaticShape* object;
      const char* argument;
      const char* result;
   };
   // Arguments pass through the console's conversion to a boolean: "2" counts as true, and "TRUE"
   // shows that case does not matter. The client row asks for true and must still read 0.
   for (const Call& c : {Call{server, "true", "1"}, Call{server, "0", "0"}, Call{server, "2", "1"},
                         Call{server, "TRUE", "1"}, Call{server, "false", "0"}, Call{client, "1", "0"}})
   {
      SCOPED_TRACE(c.argument);
      Con::evaluate((std::string(c.object->getIdString()) + ".setPoweredState(\"" + c.argument + "\");").c_str());
      const std::string got =
         Con::evaluate((std::string("return ") + c.object->getIdString() + ".getPoweredState();").c_str());
      EXPECT_EQ(got, c.result);
   }
   EXPECT_FALSE(client->isPowered()) << "the setter is the server's";

   // A powered shape's client copy holds the flag after the next update but still reads false.
   server->setPowered(true);
   GameConnection connection;
   // Packed with an empty mask, so the flag travels in every update and not only when some bit
   // asks for it.
   Packed packed = packUpdate(*server, &connection, 0);
   unpackUpdate(*client, &connection, packed);
   EXPECT_TRUE(client->isPowered());
   EXPECT_EQ(std::string(Con::evaluate((std::string("return ") + client->getIdString() + ".getPoweredState();").c_str())),
             "0");
}

TEST_F(StaticShapes, AScopeAlwaysShapeIsGhostedToEveryClient)
{
   ScopeAlwaysShape* shape = make<ScopeAlwaysShape>();
   EXPECT_TRUE(shape->isGhostAlways());
   EXPECT_TRUE(shape->isGhostable());
   EXPECT_NE(shape->getTypeMask() & ScopeAlwaysShape::ScopeAlwaysShapeType, 0u);
   EXPECT_NE(shape->getTypeMask() & StaticShapeObjectType, 0u);
   for (const char* name : {"StaticShape", "ScopeAlwaysShape", "StaticShapeData"})
   {
      SCOPED_TRACE(name);
      // The object is created by class name but never registered, which is why plain delete is
      // used instead of deleteObject.
      ConsoleObject* object = ConsoleObject::create(name);
      EXPECT_NE(object, nullptr);
      delete object;
      EXPECT_STRNE(Con::getVariable((std::string("$") + name + "::isRenderable").c_str()), "");
   }
}

TEST(FuzzReplay, StaticShapeDatablocks)
{
   // Runs the fuzzing target from the ordinary test program, so it is exercised without a fuzzer.
   fuzzReplay::replay("staticshapedata", fuzzStaticShapeDataTarget, 3);
}

TEST(FuzzReplay, StaticShapeUpdates)
{
   fuzzReplay::replay("staticshapeupdate", fuzzStaticShapeUpdateTarget, 3);
}

TEST_F(StaticShapes, AHiddenShapeLeavesTheSceneAndStopsTickingUntilShown)
{
   for (bool client : {false, true})
   {
      SCOPED_TRACE(client ? "client" : "server");
      StaticShape* shape = make(client);
      ASSERT_NE(shape->getContainer(), nullptr);
      // Drops the bits left by registration, so CloakMask below must come from setHidden, whose
      // change is sent under that bit.
      shape->clearMaskBits(~0u);
      shape->setHidden(true);
      EXPECT_TRUE(shape->isHidden());
      EXPECT_EQ(shape->getContainer(), nullptr);
      EXPECT_FALSE(shape->isTicking());
      EXPECT_NE(shape->getDirtyMask() & ShapeBase::CloakMask, 0u);
      // Cleared again to show that a second setHidden(true) returns without marking anything.
      shape->clearMaskBits(~0u);
      shape->setHidden(true);
      EXPECT_EQ(shape->getDirtyMask() & ShapeBase::CloakMask, 0u) << "nothing changes, nothing is sent";
      shape->setHidden(false);
      EXPECT_FALSE(shape->isHidden());
      EXPECT_NE(shape->getContainer(), nullptr);
      EXPECT_TRUE(shape->isTicking());
   }
}

TEST_F(StaticShapes, TheCloakLevelMovesTwoASecondOnceAdded)
{
   // Has a datablock but is never registered, the case in which the level takes its target at once
   // instead of fading.
   StaticShape loose;
   ASSERT_TRUE(loose.onNewDataBlock(data));
   loose.setCloakedState(true);
   EXPECT_EQ(loose.getCloakLevel(), 1.0f) << "before it is added the level jumps";

   StaticShape* server = make();
   const std::string id = server->getIdString();
   server->clearMaskBits(~0u);
   Con::evaluate((id + ".setCloaked(true);").c_str());
   EXPECT_TRUE(server->isCloaked());
   EXPECT_NE(server->getDirtyMask() & ShapeBase::CloakMask, 0u);
   EXPECT_EQ(std::string(Con::evaluate(("return " + id + ".canCloak();").c_str())), "1");
   struct Step
   {
      F32 dt, level;
   };
   // The steps add up at 2 per second: 0, then 0.25 s gives 0.5, another 0.125 s gives 0.75, and a
   // further second would give 2.75 but stops at 1.
   for (const Step& s : {Step{0.0f, 0.0f}, Step{0.25f, 0.5f}, Step{0.125f, 0.75f}, Step{1.0f, 1.0f}})
   {
      server->advanceTime(s.dt);
      EXPECT_FLOAT_EQ(server->getCloakLevel(), s.level) << s.dt;
   }
   server->setCloakedState(false);
   // Fading back runs at the same rate, 1 - 0.1 * 2 = 0.8, and the long step after it stops at
   // exactly 0.
   server->advanceTime(0.1f);
   EXPECT_FLOAT_EQ(server->getCloakLevel(), 0.8f);
   server->advanceTime(2.0f);
   EXPECT_EQ(server->getCloakLevel(), 0.0f);

   StaticShape* client = make(true);
   const std::string clientId = client->getIdString();
   // The same script call that cloaked the server's shape has no effect on a ghost.
   Con::evaluate((clientId + ".setCloaked(1);").c_str());
   EXPECT_EQ(std::string(Con::evaluate(("return " + clientId + ".isCloaked();").c_str())), "0")
      << "clients hear of it from the server";
}
