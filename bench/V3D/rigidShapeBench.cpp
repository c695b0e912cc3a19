// 200 crates (unit boxes, RigidShape) dropped turned and spinning onto a 40 x 40 floor (a static shape of one
// box's twelve triangles) and ticked until they have settled: RigidShape::processTick on the server, four
// substeps a tick; beside Bullet's btDiscreteDynamicsWorld with 200 btBoxShape bodies of the same mass,
// inertia, friction, restitution, start and impulse on a btBvhTriangleMeshShape of the same twelve
// triangles, stepped the same 32 ms a tick in the same four substeps.
//
// Bullet runs twice: on the floor's triangles, and on a btBoxShape of the same box (its usual floor).
//
// It prints its own table: milliseconds per tick while the crates tumble (the first 60 ticks) and over the
// whole run, Bullet's time over ours, and what each world made of it: crates at rest, crates that ended under
// the floor, their mean height and the lowest one (a Bullet crate lying on the floor has its centre at 0.5;
// the engine's contacts hold a body collisionTol, 0.1, off the surface, so 0.6).
#include "boxTriangles.h"

#include "V3D/rigidShape.h"
#include "V3D/staticShape.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "math/mAngAxis.h"
#include "platform/platformVolume.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
   using benchbox::boxTriangles;
   using benchbox::trianglesJson;
   using Clock = std::chrono::steady_clock;
   constexpr U32 kCrates = 200;
   constexpr U32 kTumbleTicks = 60; ///< about two seconds: the crates land, bounce and tip over
   constexpr U32 kTicks = 400;
   constexpr S32 kSubsteps = 4;
   constexpr F32 kMass = 2.0f, kFriction = 0.5f, kRestitution = 0.3f;

   double secondsOf(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

   btVector3 bt(const Point3F& p) { return btVector3(p.x, p.y, p.z); }

   /// A shape whose visible detail and first collision detail are the triangles; false when the writer fails.
   bool writeShape(const std::string& dir, const std::string& name, const std::vector<std::array<Point3F, 3>>& tris)
   {
      {
         std::ofstream json(dir + "/" + name + ".json");
         json << "{\"details\":[{\"name\":\"detail2\",\"size\":2,\"triangles\":" << trianglesJson(tris)
              << "},{\"name\":\"Collision-1\",\"size\":-1,\"triangles\":" << trianglesJson(tris) << "}]}";
      }
      const std::string command = std::string("/usr/bin/python3 ") + SKELMORE_BENCH_SHAPE_WRITER + " box-shape - < " +
                                  dir + "/" + name + ".json > " + dir + "/" + name;
      return std::system(command.c_str()) == 0;
   }

   /// Where crate i starts, how it is turned, and the impulse (and its point, from the centre) that sets it
   /// moving and spinning.
   struct Start
   {
      Point3F pos;
      AngAxisF turn;
      Point3F impulse, at;
   };

   std::vector<Start> starts()
   {
      std::mt19937 rng(81);
      std::uniform_real_distribution<F32> unit(-1.0f, 1.0f), height(1.5f, 6.0f), angle(0.0f, 3.14159f);
      std::vector<Start> out;
      for (U32 i = 0; i < kCrates; ++i)
      {
         Start s;
         // Rows of 20 by 10, 1.6 apart: neighbours knock into each other as they tip.
         s.pos = Point3F(F32(i % 20) * 1.6f - 15.2f, F32(i / 20) * 1.6f - 7.2f, height(rng));
         Point3F axis(unit(rng), unit(rng), unit(rng));
         if (axis.len() < 0.1f)
            axis.set(0.0f, 0.0f, 1.0f);
         axis.normalize();
         s.turn = AngAxisF(axis, angle(rng));
         s.impulse = Point3F(unit(rng), unit(rng), 0.5f * unit(rng)) * 4.0f;
         s.at = Point3F(unit(rng), unit(rng), unit(rng)) * 0.5f;
         out.push_back(s);
      }
      return out;
   }

   struct Outcome
   {
      double tumbleSeconds = 0.0, totalSeconds = 0.0;
      U32 atRest = 0, below = 0; ///< below: crates whose centre ended under the floor's top
      F32 meanHeight = 0.0f, lowest = 1e9f;
   };

   void summarise(Outcome& o, U32 resting, const std::vector<F32>& heights)
   {
      o.atRest = resting;
      for (F32 h : heights)
      {
         o.below += h < 0.0f;
         o.meanHeight += h / F32(heights.size());
         o.lowest = std::min(o.lowest, h);
      }
   }

   Outcome runOurs(const std::vector<Start>& begin, RigidShapeData* data)
   {
      std::vector<RigidShape*> crates;
      for (const Start& s : begin)
      {
         auto* crate = new RigidShape;
         crate->setDataBlock(data);
         MatrixF at;
         s.turn.setMatrix(&at);
         at.setPosition(s.pos);
         crate->setTransform(at);
         if (!crate->registerObject())
         {
            delete crate;
            std::printf("a crate was not added\n");
            std::exit(1);
         }
         crate->updateContainer();
         crate->applyImpulse(crate->getRigid().worldCenterOfMass + s.at, s.impulse);
         crates.push_back(crate);
      }
      Outcome o;
      const Clock::time_point start = Clock::now();
      for (U32 tick = 0; tick < kTicks; ++tick)
      {
         for (RigidShape* crate : crates)
            crate->processTick(nullptr);
         if (tick + 1 == kTumbleTicks)
            o.tumbleSeconds = secondsOf(start);
      }
      o.totalSeconds = secondsOf(start);
      U32 resting = 0;
      std::vector<F32> heights;
      for (RigidShape* crate : crates)
      {
         resting += crate->getRigid().atRest;
         heights.push_back(crate->getRigid().linPosition.z);
         crate->deleteObject();
      }
      summarise(o, resting, heights);
      return o;
   }

   /// Bullet's run on the floor's triangles (floorMesh) or on a btBoxShape of the same box.
   Outcome runBullet(const std::vector<Start>& begin, const std::vector<std::array<Point3F, 3>>& floorTriangles,
                     bool floorMesh)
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
      btBoxShape boxShape(btVector3(20.0f, 20.0f, 0.5f));
      btTransform floorAt = btTransform::getIdentity();
      if (!floorMesh)
         floorAt.setOrigin(btVector3(0.0f, 0.0f, -0.5f));
      btDefaultMotionState floorMotion(floorAt);
      btRigidBody::btRigidBodyConstructionInfo floorInfo(0.0f, &floorMotion,
                                                         floorMesh ? static_cast<btCollisionShape*>(&meshShape)
                                                                   : static_cast<btCollisionShape*>(&boxShape));
      // Bullet multiplies the two bodies' friction and restitution: 1 on the floor leaves the crate's.
      floorInfo.m_friction = 1.0f;
      floorInfo.m_restitution = 1.0f;
      btRigidBody floor(floorInfo);
      world.addRigidBody(&floor);

      // The engine's crate has the inertia of a solid sphere of unit radius: 0.4 m on each axis.
      btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
      std::vector<std::unique_ptr<btDefaultMotionState>> motions;
      std::vector<std::unique_ptr<btRigidBody>> bodies;
      for (const Start& s : begin)
      {
         btTransform at;
         at.setOrigin(bt(s.pos));
         at.setRotation(btQuaternion(bt(s.turn.axis), s.turn.angle));
         motions.push_back(std::make_unique<btDefaultMotionState>(at));
         btRigidBody::btRigidBodyConstructionInfo info(kMass, motions.back().get(), &box,
                                                       btVector3(0.4f, 0.4f, 0.4f) * kMass);
         info.m_friction = kFriction;
         info.m_restitution = kRestitution;
         bodies.push_back(std::make_unique<btRigidBody>(info));
         world.addRigidBody(bodies.back().get());
         bodies.back()->applyImpulse(bt(s.impulse), bt(s.at));
      }
      Outcome o;
      const F32 substep = RigidShape::TickSec / F32(kSubsteps);
      const Clock::time_point start = Clock::now();
      for (U32 tick = 0; tick < kTicks; ++tick)
      {
         world.stepSimulation(RigidShape::TickSec, kSubsteps, substep);
         if (tick + 1 == kTumbleTicks)
            o.tumbleSeconds = secondsOf(start);
      }
      o.totalSeconds = secondsOf(start);
      U32 resting = 0;
      std::vector<F32> heights;
      for (auto& body : bodies)
      {
         resting += !body->isActive();
         heights.push_back(body->getWorldTransform().getOrigin().z());
         world.removeRigidBody(body.get());
      }
      world.removeRigidBody(&floor);
      summarise(o, resting, heights);
      return o;
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   char dir[] = "/tmp/skelmore-rigidshape-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   Varnok::FS::Mount("rigidbench", Platform::FS::createNativeFS(dir));

   const auto crateTriangles = boxTriangles(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   const auto floorTriangles = boxTriangles(Point3F(-20.0f, -20.0f, -1.0f), Point3F(20.0f, 20.0f, 0.0f));
   if (!writeShape(dir, "crate.dts", crateTriangles) || !writeShape(dir, "floor.dts", floorTriangles))
   {
      std::printf("the shape writer failed\n");
      return 1;
   }
   char text[512];
   std::snprintf(text, sizeof(text),
                 "datablock StaticShapeData(BenchFloor) { shapeFile = \"rigidbench:/floor.dts\"; };"
                 "datablock RigidShapeData(BenchCrate) { shapeFile = \"rigidbench:/crate.dts\"; mass = %g;"
                 " integration = %d; bodyFriction = %g; bodyRestitution = %g; };",
                 kMass, kSubsteps, kFriction, kRestitution);
   Con::evaluate(text);
   StaticShapeData* floorData = nullptr;
   RigidShapeData* crateData = nullptr;
   String error;
   if (!Sim::findObject("BenchFloor", floorData) || !Sim::findObject("BenchCrate", crateData) ||
       !floorData->preload(true, error) || !crateData->preload(true, error))
   {
      std::printf("the datablocks did not load: %s\n", error.utf8());
      return 1;
   }
   auto* floor = new StaticShape;
   floor->setDataBlock(floorData);
   if (!floor->registerObject())
   {
      std::printf("the floor was not added\n");
      delete floor;
      return 1;
   }

   const std::vector<Start> begin = starts();
   const Outcome ours = runOurs(begin, crateData);
   const Outcome bullet = runBullet(begin, floorTriangles, true);
   const Outcome bulletBox = runBullet(begin, floorTriangles, false);

   std::printf("%u crates on a 12-triangle floor, %u ticks of %g ms in %d substeps\n", kCrates, kTicks,
               RigidShape::TickSec * 1000.0f, kSubsteps);
   std::printf("bullet: on the floor's triangles (btBvhTriangleMeshShape); bullet box: on a btBoxShape floor\n");
   std::printf("%-28s %10s %10s %10s %12s %10s\n", "work", "ours ms", "bullet ms", "bullet/us", "bullet box ms",
               "box/us");
   const auto row = [](const char* work, double ourSeconds, double bulletSeconds, double boxSeconds, U32 ticks) {
      std::printf("%-28s %10.3f %10.3f %10.2f %12.3f %10.2f\n", work, ourSeconds * 1e3 / ticks,
                  bulletSeconds * 1e3 / ticks, bulletSeconds / ourSeconds, boxSeconds * 1e3 / ticks,
                  boxSeconds / ourSeconds);
   };
   row("tick, tumbling (first 60)", ours.tumbleSeconds, bullet.tumbleSeconds, bulletBox.tumbleSeconds, kTumbleTicks);
   row("tick, whole run", ours.totalSeconds, bullet.totalSeconds, bulletBox.totalSeconds, kTicks);
   std::printf("%-28s %10s %10s %12s\n", "after the run", "ours", "bullet", "bullet box");
   std::printf("%-28s %10u %10u %12u\n", "crates at rest", ours.atRest, bullet.atRest, bulletBox.atRest);
   std::printf("%-28s %10u %10u %12u\n", "crates under the floor", ours.below, bullet.below, bulletBox.below);
   std::printf("%-28s %10.3f %10.3f %12.3f\n", "mean centre height", ours.meanHeight, bullet.meanHeight,
               bulletBox.meanHeight);
   std::printf("%-28s %10.3f %10.3f %12.3f\n", "lowest centre", ours.lowest, bullet.lowest, bulletBox.lowest);

   floor->deleteObject();
   return 0;
}
