// Physics: one simulated world as game objects see it, the server's or the client's. Its back end (Bullet,
// or the dummy that keeps what it is given and moves nothing) makes the world's shapes, soft shapes and
// joints; the process keeps one world a side, made on first use and stepped once a tick by the process
// lists before their objects.
#pragma once

#include "core/color.h"
#include "core/util/refBase.h"
#include "platform/types.h"

class PhysJoint;
class PhysShape;
class PhysShapeSoft;
struct PhysJointDesc;
struct PhysShapeDesc;
struct PhysShapeSoftDesc;

/// The physics libraries a game can ask for; only Bullet has a back end here.
enum class PhysicsLibrary : S32
{
   Dummy = 0,
   ODE = 1,
   Bullet = 2,
   PhysX = 3,
};

class Physics
{
public:
   virtual ~Physics() = default;

   /// Advances the world by one 32 ms tick.
   virtual void simulate() = 0;
   /// Draws the world's debug lines on the current device while drawing is switched on.
   virtual void renderDebug();
   /// A static triangle mesh. Vertex i is the three floats at vertices + i * vertexStride bytes, triangle t
   /// the three indices at indices + t * indexStride bytes (indexCount / 3 triangles); the shape keeps
   /// copies, so the caller's arrays may go once this returns.
   virtual StrongRefPtr<PhysShape> createMeshShape(const F32* vertices, U32 vertexCount, U32 vertexStride,
                                                   const S32* indices, U32 indexCount, U32 indexStride) = 0;
   /// A box, sphere, capsule or cylinder.
   virtual StrongRefPtr<PhysShape> createShape(const PhysShapeDesc& desc) = 0;
   /// A soft body; the shape takes the description's polygon list.
   virtual StrongRefPtr<PhysShapeSoft> createSoftShape(PhysShapeSoftDesc desc) = 0;
   /// A joint between the description's two shapes; it names them without holding them.
   virtual StrongRefPtr<PhysJoint> createJoint(const PhysJointDesc& desc) = 0;
   virtual void setDebugColor(const ColorF& color) = 0;
   /// Emits the debug lines of every body and constraint.
   virtual void drawWorld() = 0;

   // --- the process's two worlds and the settings they are made with

   /// The server's world or the client's, made on first use. The client has none (null) while a client
   /// of this process is connected to a server in this process: it shares the server's bodies then.
   static Physics* getPhysicsWorld(bool server);
   /// Reads the $QEL::Physics:: settings and defines the $ShapeType:: and $JointType:: constants, once.
   static void selectPhysicsBackend();

   static PhysicsLibrary getLibrary();
   /// The magnitude of gravity, which pulls along the engine's negative Z axis.
   static F32 getGravity();
   static bool isDrawing();
   static void setDrawing(bool on);

   /// Deletes both worlds and forgets the settings, so that the next request reads them again. The
   /// worlds' shapes and joints must be gone. For tests; a game keeps its worlds for the process's life.
   static void resetWorlds();
   /// Puts a world of the caller's in place of one side's world (null for none); the process owns it from
   /// then on. For tests that watch how the worlds are stepped.
   static void setPhysicsWorld(bool server, Physics* world);
};
