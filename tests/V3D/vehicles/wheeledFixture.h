// Wheeled vehicle tests' world: the vehicle tests' floor and box car, a four-wheeled car shape (hubs 0, 2, 3
// and 4, hub 1 missing; hubs 0 and 2 level), a tire shape of radius 0.4 and a stiff spring.
#pragma once

#include "vehicleFixture.h"

#include "V3D/vehicles/wheeledVehicle.h"
#include "V3D/gameFrameworkHooks.h"

#include <cmath>

namespace wheeledfixture
{
   using vehiclefixture::VehicleTest;

   // Makes the wheel array writable, so a test can set a wheel's spin, extension or slip directly
   // instead of driving the car into that state.
   class TestCar : public WheeledVehicle
   {
   public:
      using WheeledVehicle::mWheel;
   };

   class WheeledVehicleTest : public VehicleTest
   {
   protected:
      void SetUp() override
      {
         VehicleTest::SetUp();
         using shapecollision::boxTriangles;
         const std::string body = boxTriangles(Point3F(-1.0f, -2.0f, -0.25f), Point3F(1.0f, 2.0f, 0.5f));
         // Hubs 0 and 2 level with each other (Y 0.4 apart), hubs 3 and 4 at the back; hub 1 missing.
         write("wheeled.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" + body +
                                               R"(}, {"name": "Collision-1", "size": -1, "triangles": )" + body + R"(}],
               "nodes": [{"name": "hub0", "at": [-1, 1.5, 0]}, {"name": "hub2", "at": [1.3, 1.1, 0.2]},
                         {"name": "hub3", "at": [1, -1.5, 0]}, {"name": "hub4", "at": [-1, -1.5, 0]}],
               "sequences": [{"name": "spring0"}, {"name": "steering"}]})"));
         // The box reaches 0.4 from its centre in Y and Z. The tire datablock below gives no
         // radius, so its 0.4 comes from this shape.
         write("tire.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2,
               "box": [-0.2, -0.4, -0.4, 0.2, 0.4, 0.4]}]})"));
         Con::evaluate(("datablock WheeledVehicleTire(WvTire) { shapeFile = \"" + file("tire.dts") +
                        "\"; staticFriction = 1; kineticFriction = 0.5; };"
                        "datablock WheeledVehicleSpring(WvSpring) { length = 0.5; force = 2000; damping = 200;"
                        " antiSwayForce = 10; };")
                          .c_str());
         ASSERT_TRUE(Sim::findObject("WvTire", tire));
         String error;
         ASSERT_TRUE(tire->preload(true, error)) << error.utf8();
         ASSERT_TRUE(Sim::findObject("WvSpring", spring));
      }
      void TearDown() override
      {
         // The cars hold pointers to the datablocks deleted by name below, so they go first.
         deleteMade();
         // A test need not create each of these; a name that isn't found is skipped.
         for (const char* name : {"WvCarData", "WvTire", "WvSpring", "WvFlat"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         VehicleTest::TearDown();
      }

      // The fields are pasted into the script, so each one needs its closing semicolon. The
      // datablock's name is fixed: a test that wants a second one must delete the first.
      WheeledVehicleData* wheeledData(const std::string& fields, const char* shape = "wheeled.dts")
      {
         Con::evaluate(
            ("datablock WheeledVehicleData(WvCarData) { shapeFile = \"" + file(shape) + "\"; " + fields + " };")
               .c_str());
         WheeledVehicleData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("WvCarData", data));
         return data;
      }

      TestCar* car(WheeledVehicleData* data, const Point3F& pos, bool client = false)
      {
         return vehicleAt<TestCar>(data, pos, client);
      }

      void fitWheels(TestCar* c)
      {
         // Wheels are numbered 0 to 3 without a gap, although the hubs are 0, 2, 3 and 4. A failed
         // ASSERT leaves only this helper, not the calling test.
         for (S32 i = 0; i < c->getWheelCount(); i++)
         {
            ASSERT_TRUE(c->setWheelTire(i, tire));
            ASSERT_TRUE(c->setWheelSpring(i, spring));
         }
      }

      // A test may point this at another tire before calling fitWheels, which fits whatever it
      // holds then.
      WheeledVehicleTire* tire = nullptr;
      WheeledVehicleSpring* spring = nullptr;
   };

   // Starting from NullMove leaves steering at zero, so callers set yaw or pitch on the result.
   inline Move driveMove(F32 throttle, bool brake = false, bool jet = false)
   {
      Move move = NullMove;
      move.y = throttle;
      move.trigger[2] = brake;
      move.trigger[3] = jet;
      return move;
   }
}
