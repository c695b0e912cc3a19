// The wheeled vehicle on the wire, read by outside readers: the tire, spring and car datablocks
// (wheeledData.py) and read back by the engine; the ghost update with the shape's, the vehicle's and the
// wheels' parts (vehicleUpdate.py) for a plain ghost, the controlling client and its initial update.
#include "wheeledFixture.h"

#include "../dataBlockPacket.h"

#include "sfx/sfxProfile.h"

#include <map>

using namespace wheeledfixture;

namespace
{
   class WheeledNetTest : public WheeledVehicleTest
   {
   protected:
      void TearDown() override
      {
         // Shared by both tests, though only the datablock test creates these objects; for the
         // other, each lookup finds nothing and is skipped.
         for (const char* name : {"WnParticle", "WnDust", "WnOnce", "WnJet", "WnEngine", "WnSqueal", "WnThud"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         WheeledVehicleTest::TearDown();
      }
      // The name must belong to a registered object, because the result is used without a null
      // check.
      static U32 id(const char* name) { return Sim::findObject(name)->getId(); }
      // Builds the item as the reader prints a reference, the field's name followed by the
      // object's id, such as "jetSound=" and a number.
      static std::string idItem(const char* field, const char* name)
      {
         return std::string(field) + "=" + std::to_string(id(name));
      }
   };

   /// The items of a reader's line by name.
   std::map<std::string, std::string> items(const std::string& line)
   {
      std::map<std::string, std::string> out;
      std::istringstream in(line);
      for (std::string item; in >> item;)
      {
         const size_t eq = item.find('=');
         // A word without "=" is kept whole as a name with an empty value: "a=1 b" gives a as "1"
         // and b as "". If a name repeats, the last value wins.
         out[item.substr(0, eq)] = eq == std::string::npos ? "" : item.substr(eq + 1);
      }
      return out;
   }

   // A literal lasts for the whole run, so a datablock's shapeFile can point straight at it.
   constexpr const char* PlainName = "QZ/XJ_9.DTS";

   // Nine significant digits tell any two 32-bit floats apart, so equal text means equal values.
   // 0.4f prints as 0.400000006.
   std::string text(F32 value)
   {
      char out[32];
      std::snprintf(out, sizeof(out), "%.9g", value);
      return out;
   }
}

// Each datablock is packed once for the outside reader, which must find every listed field, and
// once more for a fresh engine object that unpacks it. The first catches an error that writing and
// reading share, which a round trip alone would hide.
TEST_F(WheeledNetTest, TireSpringAndCarDatablocksReadOutsideAndBack)
{
   Con::evaluate("datablock ParticleData(WnParticle) { lifetimeMS = 500; };"
                 "datablock ParticleEmitterData(WnDust) { particles = \"WnParticle\"; };"
                 "datablock SFXDescription(WnOnce) { is3D = true; };"
                 "datablock SFXProfile(WnJet) { description = WnOnce; };"
                 "datablock SFXProfile(WnEngine) { description = WnOnce; };"
                 "datablock SFXProfile(WnSqueal) { description = WnOnce; };"
                 "datablock SFXProfile(WnThud) { description = WnOnce; };"
                 "datablock WheeledVehicleSpring(WvSoft) { length = 0.375; force = 900; damping = 45;"
                 " antiSwayForce = 5; };");
   // No radius is given, so the 0.4 expected below comes from the shape. The script field and the
   // reader's item are spelled logitudinalRelaxation, the C++ member longitudinalRelaxation.
   Con::evaluate(("datablock WheeledVehicleTire(WvGrip) { shapeFile = \"" + file("tire.dts") +
                  "\"; mass = 3;"
                  " staticFriction = 1.5; kineticFriction = 0.75; restitution = 0.25; lateralForce = 1000;"
                  " lateralDamping = 20; lateralRelaxation = 0.5; longitudinalForce = 2000; longitudinalDamping = 30;"
                  " logitudinalRelaxation = 0.625; };")
                    .c_str());
   WheeledVehicleData* car = wheeledData("tireEmitter = WnDust; jetSound = WnJet; engineSound = WnEngine;"
                                         "squealSound = WnSqueal; WheelImpactSound = WnThud; maxWheelSpeed = 33;"
                                         "engineTorque = 4000; engineBrake = 150; brakeTorque = 2500;"
                                         "integration = 6; maxSteeringAngle = 0.5;");
   WheeledVehicleTire* grip = nullptr;
   WheeledVehicleSpring* soft = nullptr;
   ASSERT_TRUE(car && Sim::findObject("WvGrip", grip) && Sim::findObject("WvSoft", soft));
   made.push_back(grip);
   made.push_back(soft);
   // Sent as a name the string coder leaves as plain bytes, which the reader follows (it has no Huffman table).
   grip->shapeFile = PlainName;
   // The names change only after the datablocks have loaded their real shapes, so what was taken
   // from those shapes, such as the tire's radius, stays.
   car->shapeFile = PlainName;

   struct Case
   {
      const char* kind;
      SimDataBlock* data;
      std::vector<std::string> expected;
   };
   // Apart from the radius, the fractions are exact in binary, so they print as short as they were
   // written.
   const Case cases[] = {
      {"tire",
       grip,
       {"shapeFile=" + std::string(PlainName), "mass=3", "staticFriction=1.5", "kineticFriction=0.75",
        "restitution=0.25", "radius=0.400000006", "lateralForce=1000", "lateralDamping=20", "lateralRelaxation=0.5",
        "longitudinalForce=2000", "longitudinalDamping=30", "logitudinalRelaxation=0.625"}},
      {"spring", soft, {"length=0.375", "force=900", "damping=45", "antiSwayForce=5"}},
      {"car",
       car,
       {"integration=6", "maxSteeringAngle=0.5", idItem("tireEmitter", "WnDust"), idItem("jetSound", "WnJet"),
        idItem("engineSound", "WnEngine"), idItem("squealSound", "WnSqueal"), idItem("WheelImpactSound", "WnThud"),
        "maxWheelSpeed=33", "engineTorque=4000", "engineBrake=150", "brakeTorque=2500"}},
   };
   for (const Case& k : cases)
   {
      SCOPED_TRACE(k.kind);
      U32 bits = 0;
      const std::vector<U8> bytes = dataBlockPacket::pack(*k.data, &bits);
      const auto lines = reference::run("vehicles/wheeledData.py",
                                        std::string(k.kind) + " " + reference::hex(bytes.data(), bytes.size()) + "\n");
      ASSERT_EQ(lines.size(), 1u);
      for (const std::string& item : k.expected)
         EXPECT_TRUE(dataBlockPacket::has(lines[0], item)) << item << "\n" << lines[0];
      // The reader must end on the very bit where the engine stopped, so a field too many or too
      // few is caught even when the listed values match.
      EXPECT_TRUE(dataBlockPacket::has(lines[0], "bits=" + std::to_string(bits))) << lines[0];
   }

   // The engine reads back what it wrote; the car's references wait for preload.
   WheeledVehicleTire tireBack;
   dataBlockPacket::unpack(tireBack, dataBlockPacket::pack(*grip));
   EXPECT_STREQ(tireBack.shapeFile, PlainName);
   EXPECT_FLOAT_EQ(tireBack.longitudinalRelaxation, 0.625f);
   EXPECT_FLOAT_EQ(tireBack.radius, 0.4f) << "the radius its shape gave it";
   WheeledVehicleSpring springBack;
   dataBlockPacket::unpack(springBack, dataBlockPacket::pack(*soft));
   EXPECT_FLOAT_EQ(springBack.length, 0.375f);
   EXPECT_FLOAT_EQ(springBack.antiSwayForce, 5.0f);
   WheeledVehicleData carBack;
   // References cross the wire as ids: the emitter pointer is still null while tireEmitterId
   // already holds the sender's id. In soundId, index 0 is the jet and index 3 the wheel impact.
   dataBlockPacket::unpack(carBack, dataBlockPacket::pack(*car));
   EXPECT_EQ(carBack.tireEmitter, nullptr);
   EXPECT_EQ(carBack.tireEmitterId, id("WnDust"));
   EXPECT_EQ(carBack.soundId[0], id("WnJet"));
   EXPECT_EQ(carBack.soundId[3], id("WnThud"));
   EXPECT_FLOAT_EQ(carBack.brakeTorque, 2500.0f);
   EXPECT_EQ(carBack.integration, 6);
}

// One car state is packed three times, with only the controlling client and the mask changing.
// Wheel settings are expected each time; the body's state and the wheels' spin are left out only
// for the controller's ordinary update.
TEST_F(WheeledNetTest, TheGhostUpdateReadsOutsideForAGhostAndForItsController)
{
   WheeledVehicleData* data = wheeledData("maxSteeringAngle = 0.5;");
   ASSERT_NE(data, nullptr);
   TestCar* server = car(data, Point3F(3.0f, -4.0f, 5.0f));
   fitWheels(server);
   // One unpowered wheel and one with its own steering make the wheels differ, so settings read in
   // the wrong order would show.
   ASSERT_TRUE(server->setWheelPowered(3, false));
   ASSERT_TRUE(server->setWheelSteering(2, -0.25f));
   server->setEnergyLevel(20.0f);
   ASSERT_GT(server->getEnergyValue(), 0.0f);
   Move move = driveMove(0.75f, true);
   move.yaw = 0.2f;
   move.pitch = -0.1f;
   // Clamping fills the move's integer forms (pyaw, px and the like), which the packet text is
   // later compared with.
   move.clamp();
   server->updateMove(&move);
   Rigid& body = server->getRigid();
   // The third decimal of x shows the rounding to 0.01. The state is set after updateMove and no
   // tick follows, so it is packed as it stands here.
   body.linPosition.set(3.123f, -4.0f, 5.5f);
   body.angPosition.set(Point3F(0.0f, 0.0f, 0.3f));
   body.linMomentum.set(1.5f, 2.5f, -3.5f);
   body.angMomentum.set(0.0f, 0.25f, -0.5f);
   for (S32 i = 0; i < 4; i++)
   {
      // Spin, Dy and Dx differ in size and, beyond wheel 0, in sign, so swapped fields can't
      // match.
      server->mWheel[i].avel = 1.5f * F32(i + 1);
      server->mWheel[i].Dy = 0.01f * F32(i);
      server->mWheel[i].Dx = -0.02f * F32(i);
   }

   struct Case
   {
      const char* what;
      bool controller;
      U32 mask;
      bool body; ///< the vehicle's part and the wheels' spin are sent
   };
   // Asks for the wheel settings and the body's state together, so whatever is missing for the
   // controller was held back because of who receives it, not because of the mask.
   const U32 full = WheeledVehicle::WheelMask | Vehicle::PositionMask;
   const Case cases[] = {
      {"a ghost", false, full, true},
      {"the controlling client", true, full, false},
      {"the controller's initial update", true, full | GameBase::InitialUpdateMask, true},
   };
   for (const Case& k : cases)
   {
      SCOPED_TRACE(k.what);
      // The update is packed for this same connection, so setting it as the controller is what
      // makes the receiver the car's own driver.
      server->setControllingClient(k.controller ? &connection : nullptr);
      std::vector<U8> bytes(2048);
      BitStream out(bytes.data(), S32(bytes.size()));
      server->packUpdate(&connection, k.mask, &out);
      const U32 bits = out.getCurPos();
      // The reader is first given what the packet doesn't carry: the steering limit 0.5, the wheel
      // count 4 and the compression point at the origin. The byte count rounds up, so 13 bits
      // would send 2 bytes.
      const auto lines = reference::run("vehicles/vehicleUpdate.py",
                                        "0.5 4 0 0 0 " + reference::hex(bytes.data(), (bits + 7) / 8) + "\n");
      ASSERT_EQ(lines.size(), 1u);
      std::map<std::string, std::string> got = items(lines[0]);
      EXPECT_EQ(got["bits"], std::to_string(bits)) << lines[0];
      EXPECT_EQ(got["jetting"], "0");
      EXPECT_EQ(got["controlled"], k.body ? "0" : "1");
      EXPECT_EQ(got["wheelControlled"], k.body ? "0" : "1");
      EXPECT_EQ(got["wheels"], "1");
      for (S32 i = 0; i < 4; i++)
      {
         const TestCar::Wheel& w = server->getWheel(i);
         // Tire id, spring id, powered flag and steering, joined by commas in the reader's order.
         EXPECT_EQ(got["wheel" + std::to_string(i)], std::to_string(tire->getId()) + "," +
                                                        std::to_string(spring->getId()) + "," +
                                                        (w.powered ? "1" : "0") + "," + text(w.steering));
      }
      if (!k.body)
      {
         // Checked with count, because looking up a missing name with [] would insert it with an
         // empty value.
         EXPECT_EQ(got.count("steerYaw"), 0u);
         EXPECT_EQ(got.count("braking"), 0u);
         continue;
      }
      // 9-bit steerings over twice the limit.
      EXPECT_NEAR(std::stod(got["steerYaw"]), server->getSteeringYaw(), 1.0 / 511.0);
      EXPECT_NEAR(std::stod(got["steerPitch"]), server->getSteeringPitch(), 1.0 / 511.0);
      const Move& sent = server->getDelta().move;
      char moveText[96];
      std::snprintf(moveText, sizeof(moveText), "%u,%u,%u,%d,%d,%d,0,0,001000000", sent.pyaw, sent.ppitch, sent.proll,
                    sent.px, sent.py, sent.pz);
      EXPECT_EQ(got["move"], moveText);
      // The position to 0.01 against the compression point (the origin here), the rest exactly.
      std::string posText = got["pos"];
      // The number parser splits on blanks, so "3.12,-4,5.5" becomes "3.12 -4 5.5" first.
      std::replace(posText.begin(), posText.end(), ',', ' ');
      const std::vector<double> pos = vehiclefixture::numbers(posText);
      ASSERT_EQ(pos.size(), 3u);
      EXPECT_NEAR(pos[0], 3.12, 1e-6);
      EXPECT_NEAR(pos[1], -4.0, 1e-6);
      EXPECT_NEAR(pos[2], 5.5, 1e-6);
      const QuatF& q = body.angPosition;
      EXPECT_EQ(got["rot"], text(q.x) + "," + text(q.y) + "," + text(q.z) + "," + text(q.w));
      // These momenta are exact in binary, so the short text is the full value.
      EXPECT_EQ(got["linMom"], "1.5,2.5,-3.5");
      EXPECT_EQ(got["angMom"], "0,0.25,-0.5");
      EXPECT_EQ(got["atRest"], "0");
      // The tolerance is one step of an 8-bit fraction.
      EXPECT_NEAR(std::stod(got["energy"]), server->getEnergyValue(), 1.0 / 255.0);
      EXPECT_EQ(got["braking"], "1");
      EXPECT_EQ(got["spin"], "1");
      for (S32 i = 0; i < 4; i++)
      {
         const TestCar::Wheel& w = server->getWheel(i);
         EXPECT_EQ(got["spin" + std::to_string(i)], text(w.avel) + "," + text(w.Dy) + "," + text(w.Dx));
      }
   }
   // Clears the controller left by the last case before the fixture tears down the car and the
   // connection.
   server->setControllingClient(nullptr);
}
