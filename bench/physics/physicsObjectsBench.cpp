// Physics game objects on the server, tick by tick: a 15- and a 32-bone RagDoll toppling onto a triangle
// ground and a 1,500-node SoftBody cloth hung by two corners, beside a plain Bullet program given the same
// bodies, constraints and cloth, stepped the same way.
//
// Each engine tick is the world step (PhysicsBullet::simulate) and the object's tick: RagDoll::processTick
// (node transforms from the bodies, the object following its root, contacts to script), or
// SoftBody::processTick and prepBatchRender (object box from the nodes, node positions into the mesh
// vertices). The plain program's tick is stepSimulation and reading back what a game would draw: every
// body's transform, or every node's position and the cloth's box.
//
// The plain scene is taken from the engine's own objects once they are made (body types, masses, sizes and
// placements; joint types, limits and the frames Bullet was given; the cloth's points, triangles and pinned
// points) and built with Bullet's own calls, so that both worlds move alike. It prints its own table:
// medians over the runs of the mean milliseconds per tick, how many ticks ended with a body awake in each,
// and how far apart the two roots (or cloth centres) ended.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "physics/bullet/physJointBullet.h"
#include "physics/bullet/physicsBullet.h"
#include "physics/physJoint.h"
#include "physics/physShapeSoft.h"
#include "physics/ragDoll.h"
#include "physics/softBody.h"
#include "platform/platformCPU.h"
#include "platform/platformVolume.h"
#include "ts/tsShapeInstance.h"

#include "physics/programs/plainBullet.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofConstraint.h>
#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <BulletDynamics/ConstraintSolver/btPoint2PointConstraint.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   constexpr U32 Ticks = 150;
   constexpr U32 Runs = 5;
   const char* const Volume = "physobjbench";

   double msSince(Clock::time_point start)
   {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
   }

   /// Keeps what the plain program reads back in the measured tick: the compiler must assume it is used.
   void keep(const void* read)
   {
      asm volatile("" : : "r"(read) : "memory");
   }

   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      const size_t n = values.size();
      return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
   }

   /// The shape-file writer of the shape tests, with any fields of the written fixture replaced by the
   /// description's "fixture" object; false when it fails.
   bool writeShape(const std::string& dir, const std::string& name, const std::string& description)
   {
      {
         std::ofstream out(dir + "/" + name + ".json");
         out << description;
      }
      const std::string writerDir =
         std::string(SKELMORE_BENCH_SHAPE_WRITER).substr(0, std::string(SKELMORE_BENCH_SHAPE_WRITER).find_last_of('/'));
      const std::string script =
         "import json, sys; sys.path.insert(0, sys.argv[1]); import shapeFiles as s; "
         "d = json.load(open(sys.argv[2])); f = s.box_shape(d); f.update(d.get('fixture', {})); "
         "open(sys.argv[3], 'wb').write(s.write_shape(f, s.CURRENT))";
      const std::string command =
         "/usr/bin/python3 -c \"" + script + "\" " + writerDir + " " + dir + "/" + name + ".json " + dir + "/" + name;
      return std::system(command.c_str()) == 0;
   }

   //--------------------------------------------------------------------------
   // The two skeletons

   /// One bone: the node at its joint point (object space, the doll standing along +z), the direction the
   /// bone runs from there, and its body and joint.
   struct BoneLayout
   {
      std::string name;
      std::string parent; ///< empty for the root
      Point3F at;
      Point3F direction;
      S32 shape;  ///< box (root only), sphere or capsule
      F32 length; ///< along the direction; a sphere's diameter
      F32 radius; ///< capsules; a box's width across
      F32 mass;
      S32 joint;
      Point3F limits;
   };

   const Point3F Up(0, 0, 1), Down(0, 0, -1), Left(0, 1, 0), Right(0, -1, 0), Forward(1, 0, 0), Back(-1, 0, 0);
   constexpr S32 Box = PhysShapeDesc::Box, Sphere = PhysShapeDesc::Sphere, Capsule = PhysShapeDesc::Capsule;
   constexpr S32 Cone = PhysJointDesc::ConeTwist, Hinge = PhysJointDesc::Hinge, Dof6 = PhysJointDesc::Dof6,
                 Ball = PhysJointDesc::BallSocket;
   const Point3F Shoulder(1.2f, 1.2f, 0.8f), Elbow(0.0f, 2.4f, 0.0f), Wrist(0.8f, 0.4f, 0.5f), Hip(0.9f, 0.6f, 0.4f),
      Knee(0.0f, 2.4f, 0.0f), Neck(0.5f, 0.5f, 0.5f), Waist(0.3f, 0.3f, 0.3f), Skull(0.6f, 0.6f, 0.8f), None(0, 0, 0);

   /// A bone of a chain, before it is placed.
   struct Link
   {
      std::string name;
      S32 shape;
      F32 length, radius, mass;
      S32 joint;
      Point3F limits;
   };

   /// Bones end to end from the start point along the direction, the first joined to the parent and each
   /// of the others to the one before.
   void chain(std::vector<BoneLayout>& bones, const std::string& parent, Point3F at, const Point3F& direction,
              const std::vector<Link>& links)
   {
      std::string previous = parent;
      for (const Link& link : links)
      {
         bones.push_back({link.name, previous, at, direction, link.shape, link.length, link.radius, link.mass,
                          link.joint, link.limits});
         previous = link.name;
         at += direction * link.length;
      }
   }

   BoneLayout pelvis()
   {
      return {"pelvis", "", Point3F(0, 0, 1.0f), Up, Box, 0.22f, 0.34f, 8.0f, Cone, None};
   }

   /// Pelvis, spine, chest, neck, head, three bones an arm and two a leg.
   std::vector<BoneLayout> doll15()
   {
      std::vector<BoneLayout> bones = {pelvis()};
      chain(bones, "pelvis", Point3F(0, 0, 1.11f), Up,
            {{"spine", Capsule, 0.24f, 0.09f, 6.0f, Dof6, None},
             {"chest", Capsule, 0.26f, 0.11f, 8.0f, Cone, Waist},
             {"neck", Capsule, 0.08f, 0.04f, 1.0f, Cone, Neck},
             {"head", Sphere, 0.22f, 0.0f, 4.0f, Cone, Skull}});
      for (const char* side : {"_l", "_r"})
      {
         const F32 y = side[1] == 'l' ? 1.0f : -1.0f;
         const std::string s = side;
         chain(bones, "chest", Point3F(0, 0.17f * y, 1.55f), y > 0 ? Left : Right,
               {{"upperarm" + s, Capsule, 0.28f, 0.05f, 2.0f, Cone, Shoulder},
                {"forearm" + s, Capsule, 0.26f, 0.045f, 1.5f, Hinge, Elbow},
                {"hand" + s, Capsule, 0.16f, 0.04f, 0.6f, Cone, Wrist}});
         chain(bones, "pelvis", Point3F(0, 0.1f * y, 0.89f), Down,
               {{"thigh" + s, Capsule, 0.42f, 0.07f, 6.0f, Cone, Hip},
                {"shin" + s, Capsule, 0.42f, 0.055f, 3.5f, Hinge, Knee}});
      }
      return bones;
   }

   /// Pelvis, three spine bones, chest, neck and head, seven bones an arm (collar bone to three fingers),
   /// four a leg (to the toes) and a three-bone plait.
   std::vector<BoneLayout> doll32()
   {
      std::vector<BoneLayout> bones = {pelvis()};
      chain(bones, "pelvis", Point3F(0, 0, 1.11f), Up,
            {{"spine1", Capsule, 0.12f, 0.085f, 3.0f, Dof6, None},
             {"spine2", Capsule, 0.12f, 0.09f, 3.0f, Dof6, None},
             {"spine3", Capsule, 0.12f, 0.1f, 4.0f, Cone, Waist},
             {"chest", Capsule, 0.14f, 0.11f, 6.0f, Cone, Waist},
             {"neck", Capsule, 0.08f, 0.04f, 1.0f, Cone, Neck},
             {"head", Sphere, 0.22f, 0.0f, 4.0f, Cone, Skull}});
      for (const char* side : {"_l", "_r"})
      {
         const F32 y = side[1] == 'l' ? 1.0f : -1.0f;
         const Point3F out = y > 0 ? Left : Right;
         const std::string s = side;
         chain(bones, "chest", Point3F(0, 0.06f * y, 1.56f), out,
               {{"clavicle" + s, Capsule, 0.11f, 0.035f, 1.0f, Ball, None},
                {"upperarm" + s, Capsule, 0.28f, 0.05f, 2.0f, Cone, Shoulder},
                {"forearm" + s, Capsule, 0.26f, 0.045f, 1.5f, Hinge, Elbow},
                {"hand" + s, Capsule, 0.09f, 0.04f, 0.5f, Cone, Wrist}});
         chain(bones, "hand" + s, Point3F(0.045f, 0.75f * y, 1.56f), Forward,
               {{"thumb" + s, Capsule, 0.06f, 0.015f, 0.1f, Ball, None}});
         chain(bones, "hand" + s, Point3F(0.02f, 0.8f * y, 1.56f), out,
               {{"index" + s, Capsule, 0.08f, 0.015f, 0.1f, Ball, None}});
         chain(bones, "hand" + s, Point3F(-0.02f, 0.8f * y, 1.56f), out,
               {{"little" + s, Capsule, 0.07f, 0.015f, 0.1f, Ball, None}});
         chain(bones, "pelvis", Point3F(0, 0.1f * y, 0.89f), Down,
               {{"thigh" + s, Capsule, 0.4f, 0.07f, 6.0f, Cone, Hip},
                {"shin" + s, Capsule, 0.38f, 0.055f, 3.5f, Hinge, Knee}});
         chain(bones, "shin" + s, Point3F(0, 0.1f * y, 0.06f), Forward,
               {{"foot" + s, Capsule, 0.16f, 0.045f, 1.0f, Cone, Wrist},
                {"toe" + s, Capsule, 0.07f, 0.035f, 0.2f, Ball, None}});
      }
      chain(bones, "head", Point3F(-0.12f, 0, 1.78f), Back,
            {{"plait1", Capsule, 0.08f, 0.02f, 0.05f, Ball, None},
             {"plait2", Capsule, 0.08f, 0.02f, 0.05f, Ball, None},
             {"plait3", Capsule, 0.08f, 0.02f, 0.05f, Ball, None}});
      return bones;
   }

   /// A rotation whose x axis (the axis a bone runs along from its node) is the direction.
   MatrixF facing(const Point3F& direction)
   {
      Point3F y = std::fabs(direction.z) > 0.5f ? Point3F(0, 1, 0) : Point3F(0, 0, 1);
      Point3F z = mCross(direction, y);
      y = mCross(z, direction);
      MatrixF m(true);
      m.setColumn(0, direction);
      m.setColumn(1, y);
      m.setColumn(2, z);
      return m;
   }

   /// The shape description: one node a bone, each turned so that its bone runs along its x axis.
   std::string skeletonShape(const std::vector<BoneLayout>& bones)
   {
      std::string nodes, rotations = "[0, 0, 0, 32767]";
      char text[256];
      for (const BoneLayout& bone : bones)
      {
         MatrixF parentWorld(true);
         Point3F parentAt(0, 0, 0);
         for (const BoneLayout& other : bones)
            if (!bone.parent.empty() && other.name == bone.parent)
            {
               parentWorld = facing(other.direction);
               parentAt = other.at;
            }
         MatrixF toParent = parentWorld;
         toParent.inverse();
         const MatrixF local = toParent * facing(bone.direction);
         Point3F at = bone.at - parentAt;
         toParent.mulV(at);
         const QuatF q(local);
         std::snprintf(text, sizeof(text), "%s{\"name\": \"%s\", \"at\": [%.9g, %.9g, %.9g]%s%s%s}",
                       nodes.empty() ? "" : ", ", bone.name.c_str(), at.x, at.y, at.z,
                       bone.parent.empty() ? "" : ", \"parent\": \"", bone.parent.c_str(),
                       bone.parent.empty() ? "" : "\"");
         nodes += text;
         std::snprintf(text, sizeof(text), ", [%d, %d, %d, %d]", S32(std::lround(q.x * 32767)),
                       S32(std::lround(q.y * 32767)), S32(std::lround(q.z * 32767)), S32(std::lround(q.w * 32767)));
         rotations += text;
      }
      return "{\"details\": [{\"name\": \"detail2\", \"size\": 2}], \"nodes\": [" + nodes +
             "], \"fixture\": {\"defaultRotations\": [" + rotations + "]}}";
   }

   std::string dollDataBlock(const char* name, const std::string& file, const std::vector<BoneLayout>& bones)
   {
      std::string text = std::string("datablock RagDollData(") + name + ") { shapeFile = \"" + file + "\";";
      char line[512];
      for (size_t i = 0; i < bones.size(); ++i)
      {
         const BoneLayout& b = bones[i];
         Point3F size;
         if (b.shape == Capsule)
            size.set(b.radius, b.length - 2.0f * b.radius, 0.0f);
         else if (b.shape == Sphere)
            size.set(b.length, 0.0f, 0.0f);
         else
            size.set(b.length, b.radius, b.length);
         std::snprintf(line, sizeof(line),
                       " boneNodeName[%zu] = \"%s\"; boneParentNodeName[%zu] = \"%s\"; boneShape[%zu] = %d;"
                       " boneSize[%zu] = \"%.9g %.9g %.9g\"; boneMass[%zu] = %.9g; boneJointType[%zu] = %d;"
                       " boneJointParam[%zu] = \"%.9g %.9g %.9g\";",
                       i, b.name.c_str(), i, b.parent.c_str(), i, b.shape, i, size.x, size.y, size.z, i, b.mass, i,
                       b.joint, i, b.limits.x, b.limits.y, b.limits.z);
         text += line;
      }
      return text + " };";
   }

   /// Where a bone's body must sit: the root centred on its node, every other bone half its length along
   /// its direction. False, with the bone named, when the doll is not the one described.
   bool placedAsDescribed(RagDoll* doll, const std::vector<BoneLayout>& bones, const MatrixF& at)
   {
      for (const BoneLayout& bone : bones)
      {
         const S32 node = doll->getShape()->findNode(String(bone.name.c_str()));
         const auto found = doll->getBones()->find(node);
         if (found == doll->getBones()->end() || !found->second.body)
         {
            std::printf("bone %s has no body\n", bone.name.c_str());
            return false;
         }
         Point3F expected = !bone.parent.empty() ? bone.at + bone.direction * (bone.length / 2.0f) : bone.at;
         at.mulP(expected);
         if ((found->second.body->getPosition() - expected).len() > 1e-3f)
         {
            std::printf("bone %s sits away from its place\n", bone.name.c_str());
            return false;
         }
      }
      return true;
   }

   //--------------------------------------------------------------------------
   // The plain program's side

   /// A constraint of the joint type between child a and parent b, in the frames given (Bullet axes), with
   /// the limits the engine sets for that type.
   btTypedConstraint* plainJoint(S32 type, const btVector3& limits, btRigidBody& a, btRigidBody& b,
                                 const btTransform& frameA, const btTransform& frameB)
   {
      switch (type)
      {
         case PhysJointDesc::ConeTwist:
         {
            auto* cone = new btConeTwistConstraint(a, b, frameA, frameB);
            cone->setLimit(limits.x(), limits.y(), limits.z(), 1.0f, 0.3f, 1.0f);
            return cone;
         }
         case PhysJointDesc::Hinge:
         {
            auto* hinge = new btHingeConstraint(a, b, frameA, frameB, false);
            hinge->setLimit(limits.x(), limits.y(), 0.9f, 0.3f, 1.0f);
            return hinge;
         }
         case PhysJointDesc::Dof6:
         {
            auto* dof = new btGeneric6DofConstraint(a, b, frameA, frameB, true);
            const btScalar swing = 1.2566371f, locked = 1.1920929e-7f;
            dof->setAngularLowerLimit(btVector3(-swing, -locked, -swing));
            dof->setAngularUpperLimit(btVector3(swing, locked, swing));
            return dof;
         }
         default: return new btPoint2PointConstraint(a, b, frameA.getOrigin(), frameB.getOrigin());
      }
   }

   /// The frames in the two bodies that Bullet was given for the engine's joint.
   bool framesOf(PhysJoint* joint, btTransform* frameA, btTransform* frameB)
   {
      auto* bullet = dynamic_cast<PhysJointBullet*>(joint);
      btTypedConstraint* constraint = bullet ? bullet->getConstraint() : nullptr;
      if (auto* cone = dynamic_cast<btConeTwistConstraint*>(constraint))
      {
         *frameA = cone->getAFrame();
         *frameB = cone->getBFrame();
      }
      else if (auto* hinge = dynamic_cast<btHingeConstraint*>(constraint))
      {
         *frameA = hinge->getAFrame();
         *frameB = hinge->getBFrame();
      }
      else if (auto* dof = dynamic_cast<btGeneric6DofConstraint*>(constraint))
      {
         *frameA = dof->getFrameOffsetA();
         *frameB = dof->getFrameOffsetB();
      }
      else if (auto* ball = dynamic_cast<btPoint2PointConstraint*>(constraint))
      {
         frameA->setIdentity();
         frameB->setIdentity();
         frameA->setOrigin(ball->getPivotInA());
         frameB->setOrigin(ball->getPivotInB());
      }
      else
         return false;
      return true;
   }

   /// Limp joints: the damping and sleeping every jointed body gets.
   void tuneForJoints(btRigidBody* body)
   {
      body->setDamping(0.05f, 0.85f);
      body->setDeactivationTime(0.8f);
      body->setSleepingThresholds(1.6f, 2.5f);
   }

   Point3F engineAxes(const btVector3& p)
   {
      return Point3F(p.x(), p.z(), p.y());
   }

   void rowsOf(const MatrixF& m, float rows[12])
   {
      for (S32 r = 0; r < 3; ++r)
         for (S32 c = 0; c < 4; ++c)
            rows[4 * r + c] = m(r, c);
   }

   /// A flat ground of 20 x 20 one-unit cells at height 0, two triangles a cell.
   struct Ground
   {
      std::vector<F32> vertices;
      std::vector<S32> indices;
   };
   Ground flatGround()
   {
      constexpr S32 Cells = 20;
      Ground g;
      for (S32 j = 0; j <= Cells; ++j)
         for (S32 i = 0; i <= Cells; ++i)
            g.vertices.insert(g.vertices.end(), {F32(i - Cells / 2), F32(j - Cells / 2), 0.0f});
      for (S32 j = 0; j < Cells; ++j)
         for (S32 i = 0; i < Cells; ++i)
         {
            const S32 a = j * (Cells + 1) + i, b = a + 1, c = a + Cells + 1, d = c + 1;
            g.indices.insert(g.indices.end(), {a, b, d, a, d, c});
         }
      return g;
   }

   /// One run of a scene on one side.
   struct Run
   {
      double stepMs = 0.0;  ///< the world step alone, mean a tick
      double tickMs = 0.0;  ///< the whole tick, mean
      U32 awakeTicks = 0;   ///< ticks after which a body was awake
      Point3F end{0, 0, 0}; ///< the root body's (or the cloth centre's) final position, engine axes
   };

   /// What the plain program is given: the engine's bodies and joints as plain numbers.
   struct DollScene
   {
      struct Body
      {
         S32 type;
         F32 mass;
         float size[3];
         float rows[12];
      };
      struct Joint
      {
         S32 type;
         S32 child, parent;
         float limits[3];
         btTransform frameA, frameB;
      };
      std::vector<Body> bodies; ///< in slot order, as the doll made them
      std::vector<Joint> joints;
   };

   struct Doll
   {
      const char* label;
      std::vector<BoneLayout> bones;
      std::string dataBlock;
   };

   const MatrixF& dollPlacement()
   {
      // Tilted a little, so that it topples, and lifted clear of the ground.
      static const MatrixF at(Point3F(0.0f, 0.35f, 0.1f), Point3F(0.0f, 0.0f, 0.25f));
      return at;
   }

   /// The engine's doll on its ground for a run; the scene it made is filled in when asked.
   Run engineDoll(const Doll& doll, const Ground& g, DollScene* scene, bool* ok)
   {
      Physics* world = Physics::getPhysicsWorld(true);
      StrongRefPtr<PhysShape> ground = world->createMeshShape(g.vertices.data(), U32(g.vertices.size() / 3), 12,
                                                              g.indices.data(), U32(g.indices.size()), 12);
      RagDollData* data = nullptr;
      Sim::findObject(doll.dataBlock.c_str(), data);
      auto* object = new RagDoll;
      object->setDataBlock(data);
      object->setTransform(dollPlacement());
      Run run;
      if (!data || !object->registerObject() || !object->getBones() ||
          object->getBones()->size() != doll.bones.size() || !placedAsDescribed(object, doll.bones, dollPlacement()))
      {
         std::printf("%s: the rag doll was not made as described\n", doll.label);
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
         *ok = false;
         return run;
      }

      std::vector<const RagDoll::Bone*> bySlot;
      for (const auto& [node, bone] : *object->getBones())
         bySlot.push_back(&bone);
      std::sort(bySlot.begin(), bySlot.end(),
                [](const RagDoll::Bone* a, const RagDoll::Bone* b) { return a->slot < b->slot; });
      if (scene)
      {
         scene->bodies.clear();
         scene->joints.clear();
         for (const RagDoll::Bone* bone : bySlot)
         {
            const PhysShapeDesc& desc = bone->body->getDesc();
            DollScene::Body body{desc.type, desc.mass, {desc.size.x, desc.size.y, desc.size.z}, {}};
            rowsOf(bone->body->getTransformInternal(), body.rows);
            scene->bodies.push_back(body);
         }
         for (size_t i = 0; i < bySlot.size(); ++i)
         {
            if (!bySlot[i]->joint)
               continue;
            const PhysJointDesc& desc = bySlot[i]->joint->getDesc();
            DollScene::Joint joint{desc.type, S32(i), -1, {desc.param.x, desc.param.y, desc.param.z}, {}, {}};
            for (size_t p = 0; p < bySlot.size(); ++p)
               if (bySlot[p]->body.getPointer() == desc.shapeB)
                  joint.parent = S32(p);
            if (!framesOf(bySlot[i]->joint, &joint.frameA, &joint.frameB))
            {
               std::printf("%s: joint %zu links nothing\n", doll.label, i);
               *ok = false;
            }
            scene->joints.push_back(joint);
         }
      }

      for (U32 tick = 0; tick < Ticks; ++tick)
      {
         const Clock::time_point start = Clock::now();
         world->simulate();
         run.stepMs += msSince(start) / Ticks;
         object->processTick(nullptr);
         run.tickMs += msSince(start) / Ticks;
         bool awake = false;
         for (const RagDoll::Bone* bone : bySlot)
            awake = awake || bone->body->isActive();
         run.awakeTicks += awake;
      }
      run.end = bySlot.front()->body->getPosition();
      object->deleteObject();
      ground = nullptr;
      Physics::resetWorlds();
      return run;
   }

   Run plainDoll(const DollScene& scene, const Ground& g)
   {
      Run run;
      plainBullet::World world(9.81f);
      world.addMesh(g.vertices, g.indices, PhysicsBullet::DefaultMeshFriction);
      std::vector<btRigidBody*> bodies;
      for (const DollScene::Body& body : scene.bodies)
         bodies.push_back(world.addPrimitive(body.type, body.mass, body.size, body.rows));
      std::vector<std::unique_ptr<btTypedConstraint>> joints;
      for (const DollScene::Joint& joint : scene.joints)
      {
         if (joint.parent < 0)
            continue;
         btRigidBody& child = *bodies[joint.child];
         btRigidBody& parent = *bodies[joint.parent];
         joints.emplace_back(plainJoint(joint.type, btVector3(joint.limits[0], joint.limits[1], joint.limits[2]), child,
                                        parent, joint.frameA, joint.frameB));
         world.world.addConstraint(joints.back().get(), true);
         tuneForJoints(&child);
         tuneForJoints(&parent);
      }

      std::vector<btTransform> drawn(bodies.size());
      for (U32 tick = 0; tick < Ticks; ++tick)
      {
         const Clock::time_point start = Clock::now();
         world.step();
         run.stepMs += msSince(start) / Ticks;
         for (size_t i = 0; i < bodies.size(); ++i)
            drawn[i] = bodies[i]->getWorldTransform();
         keep(drawn.data());
         run.tickMs += msSince(start) / Ticks;
         bool awake = false;
         for (btRigidBody* body : bodies)
            awake = awake || body->isActive();
         run.awakeTicks += awake;
      }
      run.end = engineAxes(bodies.front()->getWorldTransform().getOrigin());
      for (auto& joint : joints)
         world.world.removeConstraint(joint.get());
      return run;
   }

   //--------------------------------------------------------------------------
   // The cloth

   constexpr S32 ClothColumns = 30, ClothRows = 50;
   constexpr F32 ClothSpacing = 0.04f;

   /// A flat grid of 30 x 50 points 4 cm apart, two triangles a cell, as one mesh of the first detail.
   std::string clothShape()
   {
      std::string triangles;
      char text[256];
      auto corner = [](S32 i, S32 j) { return Point3F(F32(i) * ClothSpacing, F32(j) * ClothSpacing, 0.0f); };
      for (S32 j = 0; j + 1 < ClothRows; ++j)
         for (S32 i = 0; i + 1 < ClothColumns; ++i)
         {
            const Point3F a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1), d = corner(i + 1, j + 1);
            const Point3F tris[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& tri : tris)
            {
               std::snprintf(text, sizeof(text), "%s[%.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g, %.9g]",
                             triangles.empty() ? "" : ", ", tri[0].x, tri[0].y, tri[0].z, tri[1].x, tri[1].y, tri[1].z,
                             tri[2].x, tri[2].y, tri[2].z);
               triangles += text;
            }
         }
      return "{\"details\": [{\"name\": \"detail2\", \"size\": 2, \"triangles\": [" + triangles + "]}]}";
   }

   /// The cloth of run n: each run has a shape file and a datablock of its own, so that every run loads
   /// and reads its cloth afresh.
   std::string clothDataName(U32 run)
   {
      return "BenchClothData" + std::to_string(run);
   }

   std::string clothDataBlock(U32 run, const std::string& file)
   {
      char text[512];
      std::snprintf(text, sizeof(text),
                    "datablock SoftBodyData(%s) { shapeFile = \"%s\"; mass = 2; attachedPointsNum = 2;"
                    " attachedPoints[0] = \"0 0 0\"; attachedPoints[1] = \"%.9g 0 0\"; };",
                    clothDataName(run).c_str(), file.c_str(), F32(ClothColumns - 1) * ClothSpacing);
      return text;
   }

   const MatrixF& clothPlacement()
   {
      static const MatrixF at(Point3F(0, 0, 0), Point3F(0.0f, 0.0f, 3.0f));
      return at;
   }

   /// The cloth as the engine's soft body was made from it.
   struct ClothScene
   {
      std::vector<float> vertices; ///< object space, three floats a node
      std::vector<std::vector<int>> polygons;
      std::vector<float> attached;
      float mass = 0.0f;
      float poseMatch = 0.0f;
   };

   Point3F meanNode(PhysShapeSoft* soft)
   {
      Point3F sum(0, 0, 0);
      for (S32 i = 0; i < soft->getNodeCount(); ++i)
         sum += soft->getNodePosition(i);
      return sum / F32(std::max(soft->getNodeCount(), 1));
   }

   Run engineCloth(U32 runIndex, ClothScene* scene, U32* nodes, bool* ok)
   {
      SoftBodyData* data = nullptr;
      Sim::findObject(clothDataName(runIndex).c_str(), data);
      auto* object = new SoftBody;
      object->setDataBlock(data);
      object->setTransform(clothPlacement());
      Run run;
      if (!data || !object->registerObject() || !object->getSoftShape())
      {
         std::printf("cloth: the soft body was not made\n");
         if (object->isProperlyAdded())
            object->deleteObject();
         else
            delete object;
         *ok = false;
         return run;
      }
      PhysShapeSoft* soft = object->getSoftShape();
      *nodes = U32(soft->getNodeCount());
      if (scene)
      {
         const PhysShapeSoftDesc& desc = soft->getSoftDesc();
         const ConcretePolyList& list = *desc.polyList;
         scene->vertices.clear();
         for (const Point3F& p : list.mPoints)
            scene->vertices.insert(scene->vertices.end(), {p.x, p.y, p.z});
         scene->polygons.clear();
         for (const ConcretePolyList::Polygon& poly : list.mPolygons)
            scene->polygons.emplace_back(list.mIndices.begin() + poly.vertexStart,
                                         list.mIndices.begin() + poly.vertexStart + poly.vertexCount);
         scene->attached.clear();
         for (const Point3F& p : desc.attachedPoints)
            scene->attached.insert(scene->attached.end(), {p.x, p.y, p.z});
         scene->mass = desc.mass;
         scene->poseMatch = desc.poseMatchKoef;
      }

      Physics* world = Physics::getPhysicsWorld(true);
      for (U32 tick = 0; tick < Ticks; ++tick)
      {
         const Clock::time_point start = Clock::now();
         world->simulate();
         run.stepMs += msSince(start) / Ticks;
         object->processTick(nullptr);
         object->prepBatchRender();
         run.tickMs += msSince(start) / Ticks;
         run.awakeTicks += soft->isActive();
      }
      run.end = meanNode(soft);
      object->deleteObject();
      Physics::resetWorlds();
      return run;
   }

   Run plainCloth(const ClothScene& scene)
   {
      Run run;
      plainBullet::World world(9.81f);
      btSoftBody* soft = world.addCloth(scene.vertices, scene.polygons, scene.attached, scene.mass, scene.poseMatch);
      // Placed where the object stands, every node at the placement of its rest point, as the engine does.
      const MatrixF& at = clothPlacement();
      for (S32 i = 0; i < soft->m_nodes.size(); ++i)
      {
         Point3F p(scene.vertices[3 * i], scene.vertices[3 * i + 1], scene.vertices[3 * i + 2]);
         at.mulP(p);
         const float placed[3] = {p.x, p.y, p.z};
         soft->m_nodes[i].m_x = soft->m_nodes[i].m_q = plainBullet::swapped(placed);
      }
      soft->updateNormals();
      soft->updateBounds();
      soft->forceActivationState(ACTIVE_TAG);

      std::vector<float> drawn(size_t(soft->m_nodes.size()) * 3);
      for (U32 tick = 0; tick < Ticks; ++tick)
      {
         const Clock::time_point start = Clock::now();
         world.step();
         run.stepMs += msSince(start) / Ticks;
         btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
         for (S32 i = 0; i < soft->m_nodes.size(); ++i)
         {
            const btVector3& x = soft->m_nodes[i].m_x;
            drawn[3 * i] = x.x();
            drawn[3 * i + 1] = x.z();
            drawn[3 * i + 2] = x.y();
            low.setMin(x);
            high.setMax(x);
         }
         keep(drawn.data());
         keep(&low);
         keep(&high);
         run.tickMs += msSince(start) / Ticks;
         run.awakeTicks += soft->isActive();
      }
      btVector3 sum(0, 0, 0);
      for (S32 i = 0; i < soft->m_nodes.size(); ++i)
         sum += soft->m_nodes[i].m_x;
      run.end = engineAxes(sum / btScalar(std::max(soft->m_nodes.size(), 1)));
      return run;
   }

   //--------------------------------------------------------------------------
   // The table

   struct Summary
   {
      std::vector<double> oursStep, oursTick, plainStep, plainTick;
      Run lastOurs, lastPlain;
      void add(const Run& ours, const Run& plain)
      {
         oursStep.push_back(ours.stepMs);
         oursTick.push_back(ours.tickMs);
         plainStep.push_back(plain.stepMs);
         plainTick.push_back(plain.tickMs);
         lastOurs = ours;
         lastPlain = plain;
      }
   };

   void row(const char* scene, U32 count, const Summary& s)
   {
      const double ours = median(s.oursTick), plain = median(s.plainTick);
      std::printf("%-18s %6u %10.4f %10.4f %10.4f %10.4f %7.2f %9u/%-5u %9.4f\n", scene, count, ours,
                  median(s.oursStep), plain, median(s.plainStep), ours / plain, s.lastOurs.awakeTicks,
                  s.lastPlain.awakeTicks, (s.lastOurs.end - s.lastPlain.end).len());
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   TSShapeInstance::consoleInit();
   Platform::initProcessor();
   Sim::init();
   char dir[] = "/tmp/skelmore-physobj-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   Varnok::FS::Mount(Volume, Platform::FS::createNativeFS(dir));
   const std::string root = std::string(Volume) + ":/";

   std::vector<Doll> dolls = {{"rag doll (bones)", doll15(), "BenchDoll15Data"},
                              {"rag doll (bones)", doll32(), "BenchDoll32Data"}};
   int status = 0;
   for (const Doll& doll : dolls)
   {
      const std::string file = doll.dataBlock + ".dts";
      if (!writeShape(dir, file, skeletonShape(doll.bones)))
         status = 1;
      Con::evaluate(dollDataBlock(doll.dataBlock.c_str(), root + file, doll.bones).c_str());
   }
   const std::string cloth = clothShape();
   for (U32 run = 0; run <= Runs; ++run)
   {
      const std::string file = "cloth" + std::to_string(run) + ".dts";
      if (!writeShape(dir, file, cloth))
         status = 1;
      Con::evaluate(clothDataBlock(run, root + file).c_str());
   }

   std::printf("%u ticks of 32 ms a run; medians of %u runs (ms a tick: the whole tick, then the world step alone)\n",
               Ticks, Runs);
   std::printf("%-18s %6s %10s %10s %10s %10s %7s %15s %9s\n", "scene", "count", "ours", "ours step", "bullet",
               "bullet step", "ratio", "awake (ours/b)", "apart m");
   const Ground g = flatGround();
   bool ok = status == 0;
   for (const Doll& doll : dolls)
   {
      if (!ok)
         break;
      // The first run of each is untimed: it warms the allocator and the caches, and gives the plain scene.
      DollScene scene;
      engineDoll(doll, g, &scene, &ok);
      if (!ok)
         break;
      plainDoll(scene, g);
      Summary summary;
      for (U32 r = 0; r < Runs && ok; ++r)
      {
         const Run plain = plainDoll(scene, g);
         const Run ours = engineDoll(doll, g, nullptr, &ok);
         summary.add(ours, plain);
      }
      if (ok)
         row(doll.label, U32(doll.bones.size()), summary);
   }
   if (ok)
   {
      ClothScene scene;
      U32 nodes = 0;
      engineCloth(0, &scene, &nodes, &ok);
      if (ok)
      {
         plainCloth(scene);
         Summary summary;
         for (U32 r = 0; r < Runs && ok; ++r)
         {
            const Run plain = plainCloth(scene);
            const Run ours = engineCloth(r + 1, nullptr, &nodes, &ok);
            summary.add(ours, plain);
         }
         if (ok)
            row("cloth (nodes)", nodes, summary);
      }
   }
   if (!ok)
      status = 1;

   Physics::resetWorlds();
   Varnok::FS::Unmount(Volume);
   std::system((std::string("rm -rf ") + dir).c_str());
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return status;
}
