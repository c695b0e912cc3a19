// Vehicle tests' world: a box car (a unit box about its origin, its collision detail the same box) and a
// floor of a static shape whose top is z = 0; cars made on the server or as client ghosts, driven by a
// test vehicle whose only force is gravity.
#pragma once

#include "../boxShapes.h"
#include "../ghostUpdate.h"
#include "../pythonReference.h"
#include "../shapeCollisionFixture.h"

#include "../../console/consoleCapture.h"
#include "../../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/staticShape.h"
#include "V3D/vehicles/vehicle.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/collision/convex.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace vehiclefixture
{
   /// The numbers of a reference's answer line.
   inline std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   /// Within 1e-5 relative (absolute below 1) of the reference.
   inline void expectClose(double got, double want, const std::string& what)
   {
      EXPECT_LE(std::fabs(got - want), 1e-5 * std::max(1.0, std::fabs(want))) << what << ": " << got << " vs " << want;
   }

   /// A vehicle pulled down by gravity that collides as a wheeled car does, opened for the tests.
   class Car : public Vehicle
   {
   public:
      using Vehicle::mCollisionList;
      using Vehicle::mContacts;
      using Vehicle::mConvex;
      using Vehicle::mDamage;
      using Vehicle::mDamageEmitter;
      using Vehicle::mDelta;
      using Vehicle::mPredictionTicks;
      using Vehicle::resolveCollision;
      using Vehicle::resolveContacts;
      using Vehicle::updatePos;
      using Vehicle::updateWorkingCollisionSet;

      void updateForces(F32 dt) override
      {
         Vehicle::updateForces(dt);
         mRigid.force += Point3F(0.0f, 0.0f, mRigid.mass * gravity);
      }
      U32 getCollisionMask() const override { return 0x2106c00c; }

      /// How many convexes of the object the working list holds.
      S32 workingConvexesOf(SceneObject* object)
      {
         S32 count = 0;
         ConvexWorkLink& head = mConvex.getWorkingList();
         for (ConvexWorkLink* link = head.workNext; link != &head; link = link->workNext)
            count += link->convex && link->convex->getObject() == object;
         return count;
      }

      F32 gravity = -20.0f;
   };

   class VehicleTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         using shapecollision::boxTriangles;
         const std::string carBox = boxTriangles(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
         const std::string floorBox = boxTriangles(Point3F(-20.0f, -20.0f, -1.0f), Point3F(20.0f, 20.0f, 0.0f));
         write("car.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" + carBox +
                                           R"(}, {"name": "Collision-1", "size": -1, "triangles": )" + carBox +
                                           "}]}"));
         write("floor.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                             floorBox + R"(}, {"name": "Collision-1", "size": -1, "triangles": )" +
                                             floorBox + "}]}"));
         Con::evaluate(("datablock StaticShapeData(VtFloorData) { shapeFile = \"" + file("floor.dts") + "\"; };")
                          .c_str());
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         deleteMade();
         for (const char* name : {"VtCarData", "VtFloorData"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }

      VehicleData* carData(const std::string& fields)
      {
         Con::evaluate(
            ("datablock VehicleData(VtCarData) { shapeFile = \"" + file("car.dts") + "\"; " + fields + " };").c_str());
         VehicleData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("VtCarData", data));
         return data;
      }

      StaticShape* floor(bool client = false)
      {
         StaticShapeData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("VtFloorData", data));
         auto* shape = new StaticShape;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(data));
         EXPECT_TRUE(shape->registerObject());
         made.insert(made.begin(), shape);
         return shape;
      }

      /// A registered vehicle of class T at pos, on the server or as a client ghost.
      template <class T>
      T* vehicleAt(GameBaseData* data, const Point3F& pos, bool client = false)
      {
         auto* vehicle = new T;
         if (client)
            vehicle->markAsGhost(1);
         EXPECT_TRUE(vehicle->setDataBlock(data));
         MatrixF at(true);
         at.setPosition(pos);
         vehicle->setTransform(at);
         EXPECT_TRUE(vehicle->registerObject());
         made.insert(made.begin(), vehicle);
         return vehicle;
      }

      Car* carAt(VehicleData* data, const Point3F& pos, bool client = false) { return vehicleAt<Car>(data, pos, client); }

      /// Deletes what the test made, the latest first (before the datablocks they use go).
      void deleteMade()
      {
         for (SimObject* object : made)
            object->deleteObject();
         made.clear();
      }

      std::string file(const char* name) const { return root() + ":/" + name; }

      /// The ghost update of from for the mask, as this test's connection writes it, read by to.
      U32 sendUpdate(Vehicle* from, U32 mask, Vehicle* to) { return sendGhostUpdate(connection, from, mask, to); }

      GameConnection connection;
      std::vector<SimObject*> made;
   };
}
