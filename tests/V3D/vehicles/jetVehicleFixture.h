// Flying and hover vehicle tests' world: a craft shape (a box with the nozzle nodes, the contrail nodes and
// the jet sequences), a flat ground of interior type whose surface is z = 0 with its own normal on each side
// of y = 0 (nothing else gives rays the surface normal a test wants), and state checks against the models.
#pragma once

#include "vehicleFixture.h"

#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"

#include <cmath>

namespace jetfixture
{
   /// The plane z = 0 over a square, hit by rays going down; its normal is front for y >= 0, back below.
   class TestGround : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      TestGround(bool client, U32 type = InteriorObjectType)
      {
         if (client)
            mNetFlags |= IsGhost;
         mTypeMask = type;
         mObjBox = Box3F(Point3F(-500.0f, -500.0f, -1.0f), Point3F(500.0f, 500.0f, 0.0f));
         setTransform(MatrixF(true));
      }
      bool onAdd() override
      {
         if (!Parent::onAdd())
            return false;
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         Parent::onRemove();
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         if (!(start.z >= 0.0f && end.z < 0.0f))
            return false;
         info->t = start.z / (start.z - end.z);
         info->normal = start.y >= 0.0f ? front : back;
         info->object = this;
         return true;
      }

      Point3F front = Point3F(0.0f, 0.0f, 1.0f);
      Point3F back = Point3F(0.0f, 0.0f, 1.0f);
   };

   using vehiclefixture::expectClose;
   using vehiclefixture::numbers;

   /// The body's position, orientation and velocity against a model line of the same ten numbers.
   inline void expectState(const Rigid& body, const std::string& line, const std::string& what)
   {
      const std::vector<double> want = numbers(line);
      ASSERT_EQ(want.size(), 10u) << line;
      const Point3F& p = body.linPosition;
      const QuatF& q = body.angPosition;
      const Point3F& v = body.linVelocity;
      const double got[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z};
      for (S32 i = 0; i < 10; i++)
         expectClose(got[i], want[i], what + " value " + std::to_string(i));
   }

   class JetVehicleTest : public vehiclefixture::VehicleTest
   {
   protected:
      void SetUp() override
      {
         VehicleTest::SetUp();
         using shapecollision::boxTriangles;
         const std::string body = boxTriangles(Point3F(-1.0f, -2.0f, -0.5f), Point3F(1.0f, 2.0f, 0.5f));
         write("jet.dts",
               boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" + body +
                                R"(}, {"name": "Collision-1", "size": -1, "triangles": )" + body + R"(}],
               "nodes": [{"name": "JetNozzle0", "at": [-0.5, -2, 0]}, {"name": "JetNozzle1", "at": [0.5, -2, 0]},
                         {"name": "JetNozzleX", "at": [0, 2, 0]}, {"name": "JetNozzle2", "at": [0, 0, -0.5]},
                         {"name": "contrail0", "at": [-1, 0, 0]}, {"name": "contrail2", "at": [1, 0, 0]}],
               "sequences": [{"name": "activateBack", "duration": 0.5}, {"name": "maintainBack", "cyclic": true},
                             {"name": "activateBot", "duration": 0.5}]})"));
      }
      void TearDown() override
      {
         deleteMade();
         for (const char* name : {"JtData", "JtJet", "JtTrail", "JtParticle", "JtOnce", "JtSound", "JtSound2",
                                  "JtSound3", "JtBack", "JtDown", "GlobalMissionArea", "JtWire"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         VehicleTest::TearDown();
      }

      TestGround* ground(bool client = false)
      {
         auto* g = new TestGround(client);
         EXPECT_TRUE(g->registerObject());
         made.push_back(g);
         return g;
      }

      /// Emitters and looping sounds; clients' emitters live in the mission's cleanup group.
      void makeEffects()
      {
         if (!Sim::findObject("ClientMissionCleanup"))
         {
            Con::evaluate("new SimGroup(ClientMissionCleanup);");
            made.push_back(Sim::findObject("ClientMissionCleanup"));
         }
         Con::evaluate("datablock ParticleData(JtParticle) { lifetimeMS = 500; };"
                       "datablock ParticleEmitterData(JtJet) { particles = \"JtParticle\"; };"
                       "datablock ParticleEmitterData(JtBack) { particles = \"JtParticle\"; };"
                       "datablock ParticleEmitterData(JtDown) { particles = \"JtParticle\"; };"
                       "datablock ParticleEmitterData(JtTrail) { particles = \"JtParticle\"; };"
                       "datablock SFXDescription(JtOnce) { is3D = true; isLooping = true; };"
                       "datablock SFXProfile(JtSound) { description = JtOnce; };"
                       "datablock SFXProfile(JtSound2) { description = JtOnce; };"
                       "datablock SFXProfile(JtSound3) { description = JtOnce; };");
      }
      static U32 id(const char* name) { return Sim::findObject(name)->getId(); }

      /// A datablock of class T (its script class name given) on the craft shape, or named JtWire without one
      /// (the outside reader of the network form does not decode a coded file name).
      template <class T>
      T* kindData(const char* className, const std::string& fields, bool withShape = true)
      {
         const char* name = withShape ? "JtData" : "JtWire";
         const std::string shape = withShape ? "shapeFile = \"" + file("jet.dts") + "\"; " : "";
         Con::evaluate(
            ("datablock " + std::string(className) + "(" + name + ") { " + shape + fields + " };").c_str());
         T* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name, data));
         return data;
      }

      /// What jetVehicleUpdate.py reads of the kind's own bits of from's ghost update for the mask.
      template <class T>
      std::string kindUpdateBits(T* from, U32 mask, const char* kind)
      {
         std::vector<U8> bytes(2048);
         BitStream base(bytes.data(), S32(bytes.size()));
         from->Vehicle::packUpdate(&connection, mask, &base);
         const U32 start = base.getCurPos();
         BitStream out(bytes.data(), S32(bytes.size()));
         from->packUpdate(&connection, mask, &out);
         bytes.resize((out.getCurPos() + 7) / 8);
         const auto lines = reference::run("vehicles/jetVehicleUpdate.py", std::string(kind) + " " +
                                                                               std::to_string(start) + " " +
                                                                               reference::hex(bytes.data(), bytes.size()) +
                                                                               "\n");
         EXPECT_EQ(lines.size(), 1u);
         const std::string end = " bits=" + std::to_string(out.getCurPos());
         if (lines.empty() || lines[0].size() < end.size() || lines[0].compare(lines[0].size() - end.size(), end.size(), end))
         {
            ADD_FAILURE() << "the reader did not end where the update ends: " << (lines.empty() ? "" : lines[0]);
            return "";
         }
         return lines[0].substr(0, lines[0].size() - end.size());
      }
   };

   inline Move jetMove(F32 x, F32 y, F32 yaw = 0.0f, F32 pitch = 0.0f, bool jet = false)
   {
      Move move = NullMove;
      move.x = x;
      move.y = y;
      move.yaw = yaw;
      move.pitch = pitch;
      move.trigger[3] = jet;
      return move;
   }
}
