// The process's two physics worlds and the settings they are made with (read once, on the first world).
#include "physics/physics.h"

#include "console/console.h"
#include "physics/bullet/physicsBullet.h"
#include "physics/physicsDummy.h"
#include "sim/netConnection.h"

namespace
{
   struct Settings
   {
      // False until selectPhysicsBackend() has run; makeWorld() tests it, so the settings are read
      // no later than the first world it makes.
      bool read = false;
      PhysicsLibrary library = PhysicsLibrary::Bullet;
      F32 gravity = 9.81f;
      bool draw = false;
   };

   Settings sSettings;
   Physics* sServerWorld = nullptr;
   Physics* sClientWorld = nullptr;

   // Case does not matter. An empty name selects Bullet, while a name that matches nothing selects
   // the dummy.
   PhysicsLibrary libraryNamed(const char* name)
   {
      if (!name[0])
         return PhysicsLibrary::Bullet;
      if (!dStricmp(name, "ODE"))
         return PhysicsLibrary::ODE;
      if (!dStricmp(name, "Bullet"))
         return PhysicsLibrary::Bullet;
      if (!dStricmp(name, "PhysX"))
         return PhysicsLibrary::PhysX;
      return PhysicsLibrary::Dummy;
   }

   Physics* makeWorld()
   {
      if (!sSettings.read)
         Physics::selectPhysicsBackend();
      Physics* world = nullptr;
      if (sSettings.library == PhysicsLibrary::Bullet)
         world = PhysicsBullet::create();
      // ODE and PhysX, which have no back end, and a Bullet world that could not be created all
      // end up here as the dummy, so callers of makeWorld() need no null check.
      return world ? world : new PhysicsDummy;
   }
}

void Physics::selectPhysicsBackend()
{
   sSettings.read = true;
   sSettings.library = libraryNamed(Con::getVariable("$QEL::Physics::Lib"));
   // The current values serve as defaults, so a setDrawing(true) made before the first world
   // survives when the draw variable is unset.
   sSettings.gravity = Con::getFloatVariable("$QEL::Physics::Gravity", sSettings.gravity);
   sSettings.draw = Con::getBoolVariable("$QEL::Physics::draw", sSettings.draw);

   // Script puts these numbers into fields such as boneShape, which code compares with
   // PhysShapeDesc values, so the table must stay in step with the enumerations.
   static const struct
   {
      const char* name;
      S32 value;
   } constants[] = {
      {"$ShapeType::Box", 0},         {"$ShapeType::Sphere", 1},   {"$ShapeType::Capsule", 2},
      {"$ShapeType::Cylinder", 3},    {"$ShapeType::SoftMesh", 4}, {"$ShapeType::Mesh", 5},
      {"$JointType::ConeTwist", 0},   {"$JointType::Hinge", 1},    {"$JointType::Dof6", 2},
      {"$JointType::BallSocket", 3},
   };
   for (const auto& constant : constants)
      Con::setIntVariable(constant.name, constant.value);
}

Physics* Physics::getPhysicsWorld(bool server)
{
   if (server)
   {
      if (!sServerWorld)
         sServerWorld = makeWorld();
      sServerWorld->setDebugColor(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      return sServerWorld;
   }
   // Tested before the slot, so even a client world that exists already is withheld while the
   // local connection lasts.
   if (NetConnection::getLocalClientConnection())
      return nullptr;
   if (!sClientWorld)
      sClientWorld = makeWorld();
   return sClientWorld;
}

PhysicsLibrary Physics::getLibrary()
{
   return sSettings.library;
}

F32 Physics::getGravity()
{
   return sSettings.gravity;
}

bool Physics::isDrawing()
{
   return sSettings.draw;
}

void Physics::setDrawing(bool on)
{
   sSettings.draw = on;
}

void Physics::resetWorlds()
{
   setPhysicsWorld(true, nullptr);
   setPhysicsWorld(false, nullptr);
   // Also sets read back to false, which makes the next makeWorld() read the script variables
   // again.
   sSettings = Settings();
   PhysicsBullet::resetMeshFriction();
}

void Physics::setPhysicsWorld(bool server, Physics* world)
{
   Physics*& slot = server ? sServerWorld : sClientWorld;
   // Installing the world that is already there must not delete it, or the slot would point at
   // freed memory.
   if (slot != world)
      delete slot;
   slot = world;
}
