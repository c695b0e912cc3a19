// The wheeled car's forces against a float32 model (wheeledForces.py): 2 s of throttle, steering, jet, brake
// and engine-brake moves on a flat floor, each tick from the engine's state before it; and the bottomed-out
// spring's upward term, which only an extension of exactly 0 applies.
#include "wheeledFixture.h"

#include <sstream>

using namespace wheeledfixture;
using vehiclefixture::expectClose;
using vehiclefixture::numbers;

namespace
{
   class WheeledForcesTest : public WheeledVehicleTest
   {
   protected:
      /// The model's request for one step of c: its constants and controls as they stand, the body and wheels
      /// as taken earlier by startState.
      std::string request(const char* op, const std::string& n, TestCar* c, const std::string& start)
      {
         const WheeledVehicleData* d = c->getWheeledData();
         const Point3F box = c->getObjBox().getExtents();
         std::ostringstream out;
         out.precision(9);
         out << op << " " << n << " | " << d->mass << " " << box.x << " " << box.y << " " << box.z << " "
             << c->getRigid().restitution << " " << d->drag << " " << d->maxWheelSpeed << " " << d->engineTorque << " "
             << d->engineBrake << " " << d->brakeTorque << " " << d->jetForce << " | " << spring->length << " "
             << spring->force << " " << spring->damping << " " << spring->antiSwayForce << " | " << tire->radius << " "
             << tire->staticFriction << " " << tire->kineticFriction << " " << tire->lateralForce << " "
             << tire->lateralDamping << " " << tire->lateralRelaxation << " " << tire->longitudinalForce << " "
             << tire->longitudinalDamping << " " << tire->longitudinalRelaxation << " | " << c->getSteeringYaw() << " "
             << c->getThrottle() << " " << c->isBraking() << " " << c->isJetting() << " | " << start;
         return out.str();
      }

      /// The body and the wheels' own state, as the request carries them.
      static std::string startState(TestCar* c)
      {
         const Rigid& b = c->getRigid();
         std::ostringstream out;
         out.precision(9);
         for (const Point3F& v : {b.linPosition})
            out << v.x << " " << v.y << " " << v.z;
         out << " " << b.angPosition.x << " " << b.angPosition.y << " " << b.angPosition.z << " " << b.angPosition.w;
         for (const Point3F& v : {b.linMomentum, b.angMomentum})
            out << " " << v.x << " " << v.y << " " << v.z;
         out << " |";
         for (S32 i = 0; i < c->getWheelCount(); i++)
         {
            const TestCar::Wheel& w = c->getWheel(i);
            out << " " << w.data->pos.x << " " << w.data->pos.y << " " << w.data->pos.z << " " << w.data->opposite
                << " " << w.steering << " " << w.powered << " " << w.avel << " " << w.Dy << " " << w.Dx << " "
                << w.slipping;
         }
         return out.str();
      }

      /// The engine's state in the order the model answers.
      static std::vector<double> state(TestCar* c)
      {
         const Rigid& b = c->getRigid();
         std::vector<double> out = {b.linPosition.x, b.linPosition.y, b.linPosition.z, b.angPosition.x, b.angPosition.y,
                                    b.angPosition.z, b.angPosition.w, b.linMomentum.x, b.linMomentum.y, b.linMomentum.z,
                                    b.angMomentum.x, b.angMomentum.y, b.angMomentum.z};
         for (S32 i = 0; i < c->getWheelCount(); i++)
         {
            const TestCar::Wheel& w = c->getWheel(i);
            out.insert(out.end(), {double(w.surface.contact), w.extension, w.avel, w.Dy, w.Dx, double(w.slipping),
                                   w.slip, w.torqueScale});
         }
         return out;
      }

      /// Momenta (values 7..12) are sums of impulses of about a tick's weight that nearly cancel at rest on
      /// the springs: they are compared relative to that weight.
      static void expectSame(const std::vector<double>& got, const std::vector<double>& want, F32 weight,
                             const std::string& what)
      {
         ASSERT_EQ(got.size(), want.size()) << what;
         for (size_t i = 0; i < got.size(); i++)
         {
            const double scale = i >= 7 && i <= 12 ? weight : 1.0;
            expectClose(got[i] / scale, want[i] / scale, what + " value " + std::to_string(i));
         }
      }
   };

   /// 2 s: accelerate, steer left while accelerating, jet at half throttle, brake while steering back,
   /// then roll on the engine brake.
   Move moveAt(S32 tick)
   {
      if (tick < 10)
         return driveMove(1.0f);
      Move move = driveMove(1.0f);
      if (tick < 25)
         move.yaw = 0.03f;
      else if (tick < 35)
         move = driveMove(0.5f, false, true);
      else if (tick < 50)
      {
         move = driveMove(0.0f, true);
         move.yaw = -0.03f;
      }
      else
         move = driveMove(0.0f);
      return move;
   }
}

TEST_F(WheeledForcesTest, TwoSecondsOfDrivingMatchTheModelTickByTick)
{
   floor();
   // Tires stiff enough to spin, slide and corner on full throttle and brakes.
   Con::evaluate("datablock WheeledVehicleTire(WvGrip) { radius = 0.4; staticFriction = 1; kineticFriction = 0.5;"
                 " lateralForce = 3000; lateralDamping = 20; longitudinalForce = 3000; longitudinalDamping = 20; };");
   ASSERT_TRUE(Sim::findObject("WvGrip", tire));
   made.push_back(tire);
   for (S32 integration : {4, 1})
   {
      SCOPED_TRACE("integration " + std::to_string(integration));
      WheeledVehicleData* data = wheeledData("mass = 30; drag = 0.3; engineTorque = 400; brakeTorque = 300;"
                                             "engineBrake = 20; jetForce = 300; minJetEnergy = 0; jetEnergyDrain = 0;"
                                             "maxEnergy = 100; maxWheelSpeed = 12; bodyRestitution = 0.5;"
                                             "integration = " +
                                             std::to_string(integration) + ";");
      ASSERT_NE(data, nullptr);
      TestCar* c = car(data, Point3F(0.0f, 0.0f, 0.9f));
      fitWheels(c);
      c->setEnergyLevel(100.0f);

      std::string requests;
      std::vector<std::vector<double>> after;
      const S32 ticks = 62;
      for (S32 tick = 0; tick < ticks; tick++)
      {
         // The body and wheels are taken before the tick, the controls after its move.
         const Move move = moveAt(tick);
         const std::string start = startState(c);
         c->processTick(&move);
         const std::string line = request("tick", std::to_string(integration), c, start);
         requests += line + "\n";
         after.push_back(state(c));
      }
      const std::vector<std::string> lines = reference::run("vehicles/wheeledForces.py", requests);
      ASSERT_EQ(lines.size(), size_t(ticks));
      S32 slidingTicks = 0;
      for (const std::vector<double>& state : after)
         slidingTicks += state[13 + 5] != 0.0;
      EXPECT_GT(slidingTicks, 10) << "the run reaches the friction circle";
      for (S32 tick = 0; tick < ticks; tick++)
         expectSame(after[size_t(tick)], numbers(lines[size_t(tick)]), data->mass * 20.0f * Vehicle::TickSec,
                    "tick " + std::to_string(tick));
      c->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

// Bottomed out (the ray meets the ground within the tire's radius) the spring also stops the body's fall;
// a wheel just off the stop does not. One force pass of each against the model.
TEST_F(WheeledForcesTest, OnlyAFullyCompressedSpringStopsTheFall)
{
   floor();
   WheeledVehicleData* data = wheeledData("mass = 30; drag = 0; bodyRestitution = 0.5;");
   ASSERT_NE(data, nullptr);
   struct Case
   {
      F32 height;
      bool bottomed;
   };
   for (const Case& k : {Case{0.3f, true}, Case{0.42f, false}})
   {
      SCOPED_TRACE(k.height);
      TestCar* c = car(data, Point3F(0.0f, 0.0f, k.height));
      fitWheels(c);
      Rigid& body = c->getRigid();
      body.linMomentum.set(0.0f, 0.0f, -2.0f * body.mass);
      body.angMomentum.set(0.5f, 0.0f, 0.0f);
      body.updateVelocity();
      const std::string start = startState(c);
      c->updateForces(0.008f);
      EXPECT_EQ(c->getWheel(0).extension == 0.0f, k.bottomed);
      const std::vector<std::string> lines =
         reference::run("vehicles/wheeledForces.py", request("forces", "0.008", c, start) + "\n");
      ASSERT_EQ(lines.size(), 1u);
      expectSame(state(c), numbers(lines[0]), data->mass * 20.0f * 0.008f, "after the pass");
      c->deleteObject();
      made.erase(made.begin());
   }
}
