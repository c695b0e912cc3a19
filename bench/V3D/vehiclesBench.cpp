// A four-wheeled car (a 2 x 4 x 0.75 box of 30 units of mass on four 0.4-radius wheels with 0.5 of spring
// travel) driven in circles on full throttle, near full lock, over a 1 km floor (a static shape of one
// box's twelve triangles): WheeledVehicle::processTick on the server at integration 1 and 4; beside Bullet's
// btRaycastVehicle with the same chassis box, mass, wheel positions, radius, suspension travel, stiffness and
// damping, on a btBvhTriangleMeshShape of the same twelve triangles, stepped the same 32 ms a tick in the same
// substeps.
//
// It prints its own table: ticks per millisecond of each, Bullet's rate over ours, and what each made of the
// drive (distance from the start, speed and chassis height at the end) to show both cars really drove.
#include "boxTriangles.h"

#include "V3D/staticShape.h"
#include "V3D/vehicles/wheeledVehicle.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
   using benchbox::boxTriangles;
   using benchbox::trianglesJson;
   using Clock = std::chrono::steady_clock;
   constexpr U32 kWarmTicks = 60;
   constexpr U32 kTicks = 3000;
   constexpr F32 kMass = 30.0f;
   constexpr F32 kRadius = 0.4f, kTravel = 0.5f;
   constexpr F32 kSpringForce = 2000.0f; ///< at full compression: 4000 per unit of travel
   constexpr F32 kSpringDamping = 50.0f; ///< against the speed along the spring over its travel: 100
   constexpr F32 kEngineTorque = 400.0f;
   constexpr F32 kMaxSteer = 0.5f;
   const Point3F kHubs[4] = {Point3F(-1.0f, 1.5f, 0.0f), Point3F(1.0f, 1.5f, 0.0f), Point3F(1.0f, -1.5f, 0.0f),
                             Point3F(-1.0f, -1.5f, 0.0f)};

   double secondsOf(Clock::time_point start)
   {
      return std::chrono::duration<double>(Clock::now() - start).count();
   }

   btVector3 bt(const Point3F& p)
   {
      return btVector3(p.x, p.y, p.z);
   }

   /// The steering of a tick: near full lock with a slow weave, so that the car circles about 12 m out.
   F32 steerAt(U32 tick)
   {
      return kMaxSteer * (0.9f + 0.1f * std::sin(F32(tick) * 0.02f));
   }
   /// The top speed: the engine's maxWheelSpeed at the rim; Bullet's car is held to it by its throttle.
   constexpr F32 kTopSpeed = 12.0f;

   /// Writes the shape of the JSON description with the tests' shape writer; false when it fails.
   bool writeShape(const std::string& dir, const std::string& name, const std::string& description)
   {
      {
         std::ofstream json(dir + "/" + name + ".json");
         json << description;
      }
      const std::string command = std::string("/usr/bin/python3 ") + SKELMORE_BENCH_SHAPE_WRITER + " box-shape - < " +
                                  dir + "/" + name + ".json > " + dir + "/" + name;
      return std::system(command.c_str()) == 0;
   }

   struct Outcome
   {
      double seconds = 0.0;
      F32 distance = 0.0f, speed = 0.0f, height = 0.0f;
   };

   Outcome runOurs(WheeledVehicleData* data, WheeledVehicleTire* tire, WheeledVehicleSpring* spring)
   {
      auto* car = new WheeledVehicle;
      car->setDataBlock(data);
      MatrixF at(true);
      at.setPosition(Point3F(0.0f, 0.0f, 0.9f));
      car->setTransform(at);
      if (!car->registerObject())
      {
         delete car;
         std::printf("the car was not added\n");
         std::exit(1);
      }
      for (S32 i = 0; i < car->getWheelCount(); i++)
      {
         car->setWheelTire(i, tire);
         car->setWheelSpring(i, spring);
      }
      Move move = NullMove;
      move.y = 1.0f;
      F32 steer = 0.0f;
      Outcome o;
      Clock::time_point start;
      for (U32 tick = 0; tick < kWarmTicks + kTicks; ++tick)
      {
         if (tick == kWarmTicks)
            start = Clock::now();
         // Yaw is a change of the steering: the move steps it to this tick's angle.
         const F32 target = steerAt(tick);
         move.yaw = target - steer;
         steer = target;
         car->processTick(&move);
      }
      o.seconds = secondsOf(start);
      const Rigid& body = car->getRigid();
      o.distance = Point2F(body.linPosition.x, body.linPosition.y).len();
      o.speed = body.linVelocity.len();
      o.height = body.linPosition.z;
      car->deleteObject();
      return o;
   }

   Outcome runBullet(const std::vector<std::array<Point3F, 3>>& floorTriangles, S32 substeps)
   {
      btDefaultCollisionConfiguration configuration;
      btCollisionDispatcher dispatcher(&configuration);
      btDbvtBroadphase broadphase;
      btSequentialImpulseConstraintSolver solver;
      btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
      world.setGravity(btVector3(0, 0, -20));

      btTriangleMesh mesh;
      for (const auto& t : floorTriangles)
         mesh.addTriangle(bt(t[0]), bt(t[2]), bt(t[1])); // Bullet's fronts turn counter-clockwise
      btBvhTriangleMeshShape meshShape(&mesh, true);
      btDefaultMotionState floorMotion(btTransform::getIdentity());
      btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0.0f, &floorMotion, &meshShape));
      world.addRigidBody(&floor);

      btBoxShape chassisShape(btVector3(1.0f, 2.0f, 0.375f));
      btVector3 inertia;
      chassisShape.calculateLocalInertia(kMass, inertia);
      btTransform at = btTransform::getIdentity();
      at.setOrigin(btVector3(0.0f, 0.0f, 0.9f));
      btDefaultMotionState chassisMotion(at);
      btRigidBody chassis(btRigidBody::btRigidBodyConstructionInfo(kMass, &chassisMotion, &chassisShape, inertia));
      chassis.setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(&chassis);

      // Bullet's suspension stiffness and damping are per unit of chassis mass.
      btRaycastVehicle::btVehicleTuning tuning;
      tuning.m_suspensionStiffness = kSpringForce / kTravel / kMass;
      tuning.m_suspensionDamping = kSpringDamping / kTravel / kMass;
      tuning.m_suspensionCompression = tuning.m_suspensionDamping;
      tuning.m_maxSuspensionTravelCm = kTravel * 100.0f;
      tuning.m_frictionSlip = 1.0f;
      tuning.m_maxSuspensionForce = 1.0e6f;
      btDefaultVehicleRaycaster raycaster(&world);
      btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
      vehicle.setCoordinateSystem(0, 2, 1); // right X, up Z, forward Y
      for (const Point3F& hub : kHubs)
         vehicle.addWheel(bt(hub), btVector3(0, 0, -1), btVector3(-1, 0, 0), kTravel, kRadius, tuning, hub.y > 0.0f);
      world.addAction(&vehicle);

      Outcome o;
      const btScalar substep = WheeledVehicle::TickSec / F32(substeps);
      Clock::time_point start;
      for (U32 tick = 0; tick < kWarmTicks + kTicks; ++tick)
      {
         if (tick == kWarmTicks)
            start = Clock::now();
         for (S32 w = 0; w < 4; w++)
         {
            // The engine's torque over the rim, shared by the four wheels, up to the top speed.
            const bool below = chassis.getLinearVelocity().length() < kTopSpeed;
            vehicle.applyEngineForce(below ? kEngineTorque / kRadius / 4.0f : 0.0f, w);
            if (kHubs[w].y > 0.0f)
               vehicle.setSteeringValue(steerAt(tick) * std::fabs(steerAt(tick)), w);
         }
         world.stepSimulation(WheeledVehicle::TickSec, substeps, substep);
      }
      o.seconds = secondsOf(start);
      const btVector3 p = chassis.getWorldTransform().getOrigin();
      o.distance = std::sqrt(p.x() * p.x() + p.y() * p.y());
      o.speed = chassis.getLinearVelocity().length();
      o.height = p.z();
      world.removeAction(&vehicle);
      world.removeRigidBody(&chassis);
      world.removeRigidBody(&floor);
      return o;
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   char dir[] = "/tmp/skelmore-vehicles-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   Varnok::FS::Mount("vehiclebench", Platform::FS::createNativeFS(dir));

   const auto floorTriangles = boxTriangles(Point3F(-500.0f, -500.0f, -1.0f), Point3F(500.0f, 500.0f, 0.0f));
   const std::string floor =
      "{\"details\":[{\"name\":\"detail2\",\"size\":2,\"triangles\":" + trianglesJson(floorTriangles) +
      "},{\"name\":\"Collision-1\",\"size\":-1,\"triangles\":" + trianglesJson(floorTriangles) + "}]}";
   const std::string body = "[-1, -2, -0.25, 1, 2, 0.5]";
   std::string car = "{\"details\":[{\"name\":\"detail2\",\"size\":2,\"box\":" + body +
                     "},{\"name\":\"Collision-1\",\"size\":-1,\"box\":" + body + "}],\"nodes\":[";
   for (S32 i = 0; i < 4; i++)
   {
      char node[96];
      std::snprintf(node, sizeof(node), "%s{\"name\":\"hub%d\",\"at\":[%g,%g,%g]}", i ? "," : "", i, kHubs[i].x,
                    kHubs[i].y, kHubs[i].z);
      car += node;
   }
   car += "]}";
   const std::string tire = "{\"details\":[{\"name\":\"detail2\",\"size\":2,\"box\":[-0.2,-0.4,-0.4,0.2,0.4,0.4]}]}";
   if (!writeShape(dir, "floor.dts", floor) || !writeShape(dir, "car.dts", car) || !writeShape(dir, "tire.dts", tire))
   {
      std::printf("the shape writer failed\n");
      return 1;
   }
   char text[1024];
   std::snprintf(text, sizeof(text),
                 "datablock StaticShapeData(BenchFloor) { shapeFile = \"vehiclebench:/floor.dts\"; };"
                 "datablock WheeledVehicleTire(BenchTire) { shapeFile = \"vehiclebench:/tire.dts\";"
                 " lateralForce = 1000; lateralDamping = 10; longitudinalForce = 1000; longitudinalDamping = 10; };"
                 "datablock WheeledVehicleSpring(BenchSpring) { length = %g; force = %g; damping = %g;"
                 " antiSwayForce = 10; };",
                 kTravel, kSpringForce, kSpringDamping);
   Con::evaluate(text);
   for (S32 integration : {1, 4})
   {
      std::snprintf(text, sizeof(text),
                    "datablock WheeledVehicleData(BenchCar%d) { shapeFile = \"vehiclebench:/car.dts\"; mass = %g;"
                    " drag = 0; engineTorque = %g; maxWheelSpeed = %g; maxSteeringAngle = %g; integration = %d; };",
                    integration, kMass, kEngineTorque, kTopSpeed, kMaxSteer, integration);
      Con::evaluate(text);
   }
   StaticShapeData* floorData = nullptr;
   WheeledVehicleTire* tireData = nullptr;
   WheeledVehicleSpring* springData = nullptr;
   WheeledVehicleData* car1 = nullptr;
   WheeledVehicleData* car4 = nullptr;
   if (!Sim::findObject("BenchFloor", floorData) || !Sim::findObject("BenchTire", tireData) ||
       !Sim::findObject("BenchSpring", springData) || !Sim::findObject("BenchCar1", car1) ||
       !Sim::findObject("BenchCar4", car4) || car1->wheelCount != 4 || car4->wheelCount != 4)
   {
      std::printf("the datablocks did not load\n");
      return 1;
   }
   auto* ground = new StaticShape;
   ground->setDataBlock(floorData);
   if (!ground->registerObject())
   {
      std::printf("the floor was not added\n");
      delete ground;
      return 1;
   }

   std::printf("a four-wheeled car on a 12-triangle floor, %u ticks of %g ms (after %u to settle)\n", kTicks,
               WheeledVehicle::TickSec * 1000.0f, kWarmTicks);
   std::printf("%-14s %12s %12s %10s   %-26s %-26s\n", "integration", "ours tick/ms", "bullet t/ms", "ours/bullet",
               "ours: dist m, v m/s, z", "bullet: dist m, v m/s, z");
   struct Row
   {
      S32 substeps;
      WheeledVehicleData* data;
   };
   for (const Row& row : {Row{1, car1}, Row{4, car4}})
   {
      const Outcome ours = runOurs(row.data, tireData, springData);
      const Outcome bullet = runBullet(floorTriangles, row.substeps);
      const double ourRate = kTicks / (ours.seconds * 1e3), bulletRate = kTicks / (bullet.seconds * 1e3);
      std::printf("%-14d %12.2f %12.2f %10.2f   %7.1f %6.2f %6.3f        %7.1f %6.2f %6.3f\n", row.substeps, ourRate,
                  bulletRate, ourRate / bulletRate, ours.distance, ours.speed, ours.height, bullet.distance,
                  bullet.speed, bullet.height);
   }
   ground->deleteObject();
   return 0;
}
