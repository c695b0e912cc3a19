// The physics tests' reference: a plain Bullet program that builds the scene it reads on standard input
// the way the engine's physics world would, steps it and prints what Bullet says, in Bullet's axes.
//
// Input, one item a line (engine axes, as the test describes the scene to the engine):
//   gravity G | friction F                      world settings (before anything else)
//   vertex X Y Z | triangle A B C | mesh        collect a triangle mesh, then add it
//   body TYPE MASS SX SY SZ M0 .. M11           a primitive at a 3 x 4 row-major transform
//   node X Y Z | polygon N I0 .. | attach X Y Z | cloth MASS POSE
//                                               collect a cloth, then add it
//   ray BODY SX SY SZ EX EY EZ                  a single-object ray test against a body (added order)
//   ticks N                                     step N ticks, printing every dynamic body and node after each
// Output: "body TICK INDEX OX OY OZ B00 .. B22 VX VY VZ WX WY WZ", "node TICK INDEX X Y Z",
// "ray INDEX hit FRACTION" or "ray INDEX miss".
#include "plainBullet.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
   void print(const char* format, float value)
   {
      std::printf(format, double(value));
   }

   void printBodies(plainBullet::World& world, int tick)
   {
      for (size_t i = 0; i < world.bodies.size(); ++i)
      {
         const btRigidBody* body = world.bodies[i].body.get();
         if (body->isStaticObject())
            continue;
         std::printf("body %d %zu", tick, i);
         const btTransform& t = body->getWorldTransform();
         for (int k = 0; k < 3; ++k)
            print(" %.9g", t.getOrigin()[k]);
         for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
               print(" %.9g", t.getBasis()[r][c]);
         for (int k = 0; k < 3; ++k)
            print(" %.9g", body->getLinearVelocity()[k]);
         for (int k = 0; k < 3; ++k)
            print(" %.9g", body->getAngularVelocity()[k]);
         std::printf("\n");
      }
      for (btSoftBody* soft : world.softBodies)
         for (int n = 0; n < soft->m_nodes.size(); ++n)
         {
            std::printf("node %d %d", tick, n);
            for (int k = 0; k < 3; ++k)
               print(" %.9g", soft->m_nodes[n].m_x[k]);
            std::printf("\n");
         }
   }

   void castRay(plainBullet::World& world, size_t index, const float start[3], const float end[3])
   {
      btRigidBody* body = index < world.bodies.size() ? world.bodies[index].body.get() : nullptr;
      if (!body)
         return;
      const btVector3 from = plainBullet::swapped(start), to = plainBullet::swapped(end);
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      result.m_collisionFilterGroup = 1;
      result.m_collisionFilterMask = -1;
      btTransform fromTransform(btMatrix3x3::getIdentity(), from), toTransform(btMatrix3x3::getIdentity(), to);
      btCollisionWorld::rayTestSingle(fromTransform, toTransform, body, body->getCollisionShape(),
                                      body->getWorldTransform(), result);
      static int rays = 0;
      if (result.hasHit())
         std::printf("ray %d hit %.9g\n", rays++, double(result.m_closestHitFraction));
      else
         std::printf("ray %d miss\n", rays++);
   }
}

int main()
{
   float gravity = 9.81f, friction = 1.5f;
   std::unique_ptr<plainBullet::World> world;
   std::vector<float> vertices, nodes, attached;
   std::vector<int> triangles;
   std::vector<std::vector<int>> polygons;
   int tick = 0;

   auto ensureWorld = [&] {
      if (!world)
         world = std::make_unique<plainBullet::World>(gravity);
   };
   for (std::string line; std::getline(std::cin, line);)
   {
      std::istringstream in(line);
      std::string what;
      in >> what;
      float f[16] = {};
      if (what == "gravity")
         in >> gravity;
      else if (what == "friction")
         in >> friction;
      else if (what == "vertex" || what == "node" || what == "attach")
      {
         in >> f[0] >> f[1] >> f[2];
         std::vector<float>& to = what == "vertex" ? vertices : what == "node" ? nodes : attached;
         to.insert(to.end(), f, f + 3);
      }
      else if (what == "triangle")
      {
         int a, b, c;
         in >> a >> b >> c;
         triangles.insert(triangles.end(), {a, b, c});
      }
      else if (what == "mesh")
      {
         ensureWorld();
         world->addMesh(vertices, triangles, friction);
         vertices.clear();
         triangles.clear();
      }
      else if (what == "body")
      {
         int type;
         in >> type;
         for (float& v : f)
            in >> v;
         ensureWorld();
         world->addPrimitive(type, f[0], f + 1, f + 4);
      }
      else if (what == "polygon")
      {
         int count;
         in >> count;
         std::vector<int> corners(count);
         for (int& c : corners)
            in >> c;
         polygons.push_back(corners);
      }
      else if (what == "cloth")
      {
         in >> f[0] >> f[1];
         ensureWorld();
         world->addCloth(nodes, polygons, attached, f[0], f[1]);
         nodes.clear();
         polygons.clear();
         attached.clear();
      }
      else if (what == "ray")
      {
         size_t index;
         in >> index;
         for (int k = 0; k < 6; ++k)
            in >> f[k];
         ensureWorld();
         castRay(*world, index, f, f + 3);
      }
      else if (what == "ticks")
      {
         int count;
         in >> count;
         ensureWorld();
         for (int i = 0; i < count; ++i)
         {
            world->step();
            printBodies(*world, ++tick);
         }
      }
   }
   return 0;
}
