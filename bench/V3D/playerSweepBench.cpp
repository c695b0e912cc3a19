// 64 characters (Player, a 1 x 1 x 2.3 box) walking circles for 300 ticks over a static instance (TSStatic)
// of rolling hills of 10k and 100k triangles: the per-tick sweep (Player::updateWorkingCollisionSet and
// Player::updatePos) and the whole Player::processTick; beside Bullet's btKinematicCharacterController
// (a btBoxShape of the same size in a btPairCachingGhostObject, the same step height, slope limit and
// gravity) on a btBvhTriangleMeshShape of the same triangles, given each tick the walk the same move asks
// for (the character's full forward speed along its heading, the heading turned by the move's yaw).
//
// It prints its own table: microseconds per character tick, Bullet's time over ours, and what the two
// made of it: how far apart the characters' feet are at the end (mean and largest), the share of character
// ticks that ended on the ground, and how many characters ended under the hills (fell through them).
#include "heightFieldShape.h"

#include "V3D/move.h"
#include "V3D/player.h"
#include "V3D/playerData.h"
#include "V3D/tsStatic.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "physics/physicsDummy.h"
#include "platform/platformVolume.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace benchfield;

namespace
{
   using Clock = std::chrono::steady_clock;
   constexpr U32 kCharacters = 64;
   constexpr U32 kTicks = 300;
   constexpr F32 kTurn = 0.04f; ///< radians a tick: circles of about 8 m at full speed
   constexpr F32 kBoxHeight = 2.3f;

   double secondsOf(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

   btVector3 bt(const Point3F& p) { return btVector3(p.x, p.y, p.z); }

   F32 hill(F32 x, F32 y) { return 1.5f * std::sin(x * 0.15f) * std::cos(y * 0.11f) + 0.5f * std::sin(y * 0.31f); }

   /// An n x n grid of unit squares over the hills, two triangles a square, fronts up.
   Terrain makeHills(U32 n)
   {
      Terrain t;
      for (U32 y = 0; y <= n; ++y)
         for (U32 x = 0; x <= n; ++x)
            t.points.push_back(Point3F(F32(x), F32(y), hill(F32(x), F32(y))));
      for (U32 y = 0; y < n; ++y)
         for (U32 x = 0; x < n; ++x)
         {
            const S32 a = S32(y * (n + 1) + x), b = a + 1, c = a + S32(n) + 1, d = c + 1;
            t.triangles.insert(t.triangles.end(), {a, c, b, b, c, d});
         }
      return t;
   }

   /// Character i's start: on a grid inside the terrain, 0.05 above the hills; half of them turn left.
   struct Walker
   {
      Point3F feet;
      F32 heading;
      F32 turn;
   };

   std::vector<Walker> walkers(U32 n)
   {
      std::vector<Walker> out;
      // A circle reaches 16 m from where it starts: start 18 m inside the edges.
      const F32 margin = 18.0f, span = F32(n) - 2.0f * margin;
      for (U32 i = 0; i < kCharacters; ++i)
      {
         const F32 x = margin + span * (F32(i % 8) + 0.5f) / 8.0f, y = margin + span * (F32(i / 8) + 0.5f) / 8.0f;
         out.push_back({Point3F(x, y, hill(x, y) + 0.05f), F32(i) * 0.7f, i % 2 ? kTurn : -kTurn});
      }
      return out;
   }

   struct Outcome
   {
      double sweepSeconds = 0.0; ///< the working set and updatePos
      double tickSeconds = 0.0;  ///< processTick, or Bullet's playerStep
      std::vector<Point3F> feet;
      U32 groundedTicks = 0; ///< character ticks ending on a run surface (Bullet: onGround)
      U32 under = 0;         ///< characters that ended more than 0.5 under the hills (fell through)
   };

   void countUnder(Outcome& o)
   {
      for (const Point3F& f : o.feet)
         o.under += f.z < hill(f.x, f.y) - 0.5f;
   }

   Move moveOf(const Walker& w)
   {
      Move move;
      move.y = 1.0f;
      move.yaw = w.turn;
      return move;
   }

   std::vector<Player*> makePlayers(const std::vector<Walker>& start, PlayerData* data)
   {
      std::vector<Player*> out;
      for (const Walker& w : start)
      {
         auto* player = new Player;
         player->setDataBlock(data);
         player->setTransform(MatrixF(Point3F(0.0f, 0.0f, w.heading), w.feet));
         if (!player->registerObject())
         {
            std::printf("a character was not added\n");
            std::exit(1);
         }
         out.push_back(player);
      }
      return out;
   }

   Outcome runOurs(const std::vector<Walker>& start, PlayerData* data)
   {
      Outcome o;
      // The sweep alone: the steps of a tick that move the character, the others left out.
      std::vector<Player*> players = makePlayers(start, data);
      for (U32 tick = 0; tick < kTicks; ++tick)
         for (size_t i = 0; i < players.size(); ++i)
         {
            const Move move = moveOf(start[i]);
            Clock::time_point at = Clock::now();
            players[i]->updateWorkingCollisionSet();
            o.sweepSeconds += secondsOf(at);
            players[i]->updateState();
            players[i]->updateMove(&move);
            at = Clock::now();
            players[i]->updatePos(Player::TickSec);
            o.sweepSeconds += secondsOf(at);
         }
      for (Player* p : players)
         p->deleteObject();

      players = makePlayers(start, data);
      const Clock::time_point at = Clock::now();
      for (U32 tick = 0; tick < kTicks; ++tick)
         for (size_t i = 0; i < players.size(); ++i)
         {
            const Move move = moveOf(start[i]);
            players[i]->processTick(&move);
            o.groundedTicks += players[i]->getContactInfo().run;
         }
      o.tickSeconds = secondsOf(at);
      for (Player* p : players)
      {
         o.feet.push_back(p->getPosition());
         p->deleteObject();
      }
      countUnder(o);
      return o;
   }

   Outcome runBullet(const std::vector<Walker>& start, const Terrain& terrain, const PlayerData* data)
   {
      // Bullet's fronts turn counter-clockwise: the shape's corners in the other order.
      std::vector<S32> indices(terrain.triangles.size());
      for (size_t i = 0; i < indices.size(); i += 3)
      {
         indices[i] = terrain.triangles[i];
         indices[i + 1] = terrain.triangles[i + 2];
         indices[i + 2] = terrain.triangles[i + 1];
      }
      btTriangleIndexVertexArray mesh(int(indices.size() / 3), indices.data(), int(3 * sizeof(S32)),
                                      int(terrain.points.size()), const_cast<btScalar*>(&terrain.points[0].x),
                                      int(sizeof(Point3F)));
      btBvhTriangleMeshShape ground(&mesh, true);
      btCollisionObject groundObject;
      groundObject.setCollisionShape(&ground);
      btDefaultCollisionConfiguration configuration;
      btCollisionDispatcher dispatcher(&configuration);
      btDbvtBroadphase broadphase;
      btGhostPairCallback ghostPairs;
      broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
      btCollisionWorld world(&dispatcher, &broadphase, &configuration);
      world.addCollisionObject(&groundObject, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

      // The characters meet the ground only, as the engine's do (characters do not block each other).
      btBoxShape box(btVector3(0.5f, 0.5f, kBoxHeight * 0.5f));
      std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
      std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;
      for (const Walker& w : start)
      {
         auto ghost = std::make_unique<btPairCachingGhostObject>();
         btTransform at = btTransform::getIdentity();
         at.setOrigin(bt(w.feet + Point3F(0.0f, 0.0f, kBoxHeight * 0.5f)));
         ghost->setWorldTransform(at);
         ghost->setCollisionShape(&box);
         ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
         auto controller =
            std::make_unique<btKinematicCharacterController>(ghost.get(), &box, data->maxStepHeight, btVector3(0, 0, 1));
         controller->setGravity(btVector3(0.0f, 0.0f, Player::Gravity));
         controller->setMaxSlope(data->runSurfaceAngle * F32(M_PI) / 180.0f);
         world.addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::StaticFilter);
         ghosts.push_back(std::move(ghost));
         controllers.push_back(std::move(controller));
      }
      std::vector<F32> heading;
      for (const Walker& w : start)
         heading.push_back(w.heading);

      Outcome o;
      const F32 step = data->maxForwardSpeed * Player::TickSec;
      const Clock::time_point at = Clock::now();
      for (U32 tick = 0; tick < kTicks; ++tick)
         for (size_t i = 0; i < controllers.size(); ++i)
         {
            // The engine's forward axis at yaw h is (sin h, cos h).
            heading[i] += start[i].turn;
            controllers[i]->setWalkDirection(btVector3(std::sin(heading[i]) * step, std::cos(heading[i]) * step, 0));
            controllers[i]->updateAction(&world, Player::TickSec);
            o.groundedTicks += controllers[i]->onGround();
         }
      o.tickSeconds = o.sweepSeconds = secondsOf(at);
      for (size_t i = 0; i < controllers.size(); ++i)
      {
         const btVector3 c = ghosts[i]->getWorldTransform().getOrigin();
         o.feet.push_back(Point3F(c.x(), c.y(), c.z() - kBoxHeight * 0.5f));
         world.removeCollisionObject(ghosts[i].get());
      }
      world.removeCollisionObject(&groundObject);
      countUnder(o);
      return o;
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   char dir[] = "/tmp/skelmore-player-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   Varnok::FS::Mount("playerbench", Platform::FS::createNativeFS(dir));
   Physics::setPhysicsWorld(true, new PhysicsDummy);

   const std::string character = std::string("/usr/bin/python3 ") + SKELMORE_BENCH_SHAPE_WRITER +
                                 " box-shape '{\"details\":[{\"name\":\"Collision-1\",\"box\":[-0.5,-0.5,0,0.5,0.5,2.3]}],"
                                 "\"nodes\":[{\"name\":\"eye\",\"at\":[0,0.2,2]}],"
                                 "\"sequences\":[{\"name\":\"Root_0\"},{\"name\":\"Run_0\",\"cyclic\":true,"
                                 "\"ground\":[[5,0,0]]}]}' > " +
                                 dir + "/character.dts";
   if (std::system(character.c_str()) != 0)
   {
      std::printf("the shape writer failed\n");
      return 1;
   }
   Con::evaluate("datablock PlayerData(BenchCharacter) { shapeFile = \"playerbench:/character.dts\"; };");
   PlayerData* data = nullptr;
   String error;
   if (!Sim::findObject("BenchCharacter", data) || !data->preload(true, error))
   {
      std::printf("the character did not load: %s\n", error.utf8());
      return 1;
   }

   std::printf("%u characters, %u ticks, walking circles at full forward speed (%g m/s)\n", kCharacters, kTicks,
               data->maxForwardSpeed);
   std::printf("%-10s %-22s %10s %10s %10s  %s\n", "triangles", "work", "ours us", "bullet us", "bullet/us",
               "end: feet apart mean/max m; ticks on ground ours/bullet; fell through ours/bullet");
   for (const U32 n : {71u, 224u})
   {
      const Terrain terrain = makeHills(n);
      const std::string name = "hills" + std::to_string(n) + ".dts";
      if (!writeShape(terrain, dir, name))
      {
         std::printf("the shape writer failed\n");
         return 1;
      }
      auto* ground = new TSStatic;
      ground->setDataField(StringTable::insert("shapeName"), nullptr, ("playerbench:/" + name).c_str());
      ground->setDataField(StringTable::insert("collisionType"), nullptr, "Collision Mesh");
      if (!ground->registerObject())
      {
         std::printf("the static did not load\n");
         delete ground;
         return 1;
      }
      const std::vector<Walker> start = walkers(n);
      const Outcome ours = runOurs(start, data);
      const Outcome bullet = runBullet(start, terrain, data);
      F32 meanApart = 0.0f, largestApart = 0.0f;
      for (size_t i = 0; i < start.size(); ++i)
      {
         const F32 apart = (ours.feet[i] - bullet.feet[i]).len();
         meanApart += apart / F32(start.size());
         largestApart = std::max(largestApart, apart);
      }
      const double perTick = 1e6 / double(kTicks * kCharacters);
      const size_t triangles = terrain.triangles.size() / 3;
      const double allTicks = double(kTicks * kCharacters) / 100.0;
      std::printf("%-10zu %-22s %10.2f %10.2f %10.2f  %.2f/%.2f; %.0f%%/%.0f%%; %u/%u\n", triangles,
                  "sweep vs playerStep", ours.sweepSeconds * perTick, bullet.tickSeconds * perTick,
                  bullet.tickSeconds / ours.sweepSeconds, meanApart, largestApart, ours.groundedTicks / allTicks,
                  bullet.groundedTicks / allTicks, ours.under, bullet.under);
      std::printf("%-10zu %-22s %10.2f %10.2f %10.2f\n", triangles, "processTick vs same", ours.tickSeconds * perTick,
                  bullet.tickSeconds * perTick, bullet.tickSeconds / ours.tickSeconds);
      ground->deleteObject();
   }
   return 0;
}
