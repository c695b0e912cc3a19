// Rigid shapes between a real server and client connection on a wire that loses packets: fifty crates
// dropped on a floor and pushed, simulated on the server, predicted and corrected on the client, end where
// the server has them.
#include "boxShapes.h"
#include "gameLink.h"
#include "shapeCollisionFixture.h"

#include "../console/scriptDirFixture.h"

#include "V3D/rigidShape.h"
#include "V3D/staticShape.h"
#include "console/console.h"

#include <filesystem>
#include <random>

namespace
{
   /// The script directory fixture's volumes, set up inside the connection fixture.
   struct ShapeFiles : ScriptDirTest
   {
      using ScriptDirTest::SetUp;
      using ScriptDirTest::TearDown;
      using ScriptDirTest::host;
      // The test framework declares this pure virtual; the empty body lets the struct be created
      // as a plain member, without being run as a test.
      void TestBody() override {}
   };

   class RigidShapeLoopback : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         GameLinkTest::SetUp();
         // The volumes go up after the connections and come down before them, so the two fixtures
         // nest.
         files.SetUp();
         dir = files.host("");
         using shapecollision::boxTriangles;
         const std::string crateBox = boxTriangles(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
         // Reaches 40 units each way while the crates start within 13.5 of the middle, which
         // leaves room for them to slide when pushed.
         const std::string floorBox = boxTriangles(Point3F(-40.0f, -40.0f, -1.0f), Point3F(40.0f, 40.0f, 0.0f));
         writeShape("crate.dts", crateBox);
         writeShape("floor.dts", floorBox);
         Con::evaluate(("datablock StaticShapeData(RlFloorData) { shapeFile = \"" + (dir / "floor.dts").string() +
                        "\"; };  datablock RigidShapeData(RlCrateData) { shapeFile = \"" +
                        (dir / "crate.dts").string() + "\"; mass = 2; bodyRestitution = 0.3; bodyFriction = 0.5;"
                        " integration = 4; };")
                          .c_str());
         // A fatal failure in set-up keeps the test body from running, so the body can use both
         // pointers unchecked.
         ASSERT_TRUE(Sim::findObject("RlFloorData", floorData));
         ASSERT_TRUE(Sim::findObject("RlCrateData", crateData));
      }
      void TearDown() override
      {
         // Ids are kept instead of pointers, so an object that has already gone is just not found.
         for (SimObjectId id : made)
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
         // These exchanges run between deleting the server's objects and deleting the datablocks,
         // so news of the deletions can reach the client's ghosts while their datablocks still
         // exist.
         for (int i = 0; i < 4; ++i)
            exchange();
         Con::evaluate("RlFloorData.delete(); RlCrateData.delete();");
         files.TearDown();
         NetConnection::clearLastError();
         GameLinkTest::TearDown();
      }
      void writeShape(const char* name, const std::string& triangles)
      {
         const std::string bytes = boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                                    triangles + R"(}, {"name": "Collision-1", "size": -1, )"
                                                    R"("triangles": )" + triangles + "}]}");
         // Binary mode keeps the shape's bytes free of newline translation.
         std::ofstream(dir / name, std::ios::binary) << bytes;
      }
      // Registers the object at its place and records it for TearDown. The id is read after
      // registration, which is what assigns it.
      template <class T>
      T* place(T* object, const MatrixF& at)
      {
         object->setTransform(at);
         EXPECT_TRUE(object->registerObject());
         Sim::getRootGroup()->addObject(object);
         made.push_back(object->getId());
         return object;
      }
      // Finds the client's copy of a server object by the ghost index the server gave it. Null
      // means not ghosted yet, not resolved on the client, or of another type, so the tick loop
      // asks again until it succeeds.
      template <class T>
      T* ghostOf(T* object)
      {
         const S32 index = server->getGhostIndex(object);
         return index >= 0 ? dynamic_cast<T*>(client->resolveGhost(index)) : nullptr;
      }

      ShapeFiles files;
      std::filesystem::path dir;
      StaticShapeData* floorData = nullptr;
      RigidShapeData* crateData = nullptr;
      std::vector<SimObjectId> made;
   };
}

TEST_F(RigidShapeLoopback, FiftyCratesThroughALossyWireEndWhereTheServerHasThem)
{
   auto* floor = new StaticShape;
   ASSERT_TRUE(floor->setDataBlock(floorData));
   place(floor, MatrixF(true));
   // A fixed seed makes a given build start the crates the same way on every run, so a failure can
   // be repeated.
   std::mt19937 random(81);
   std::uniform_real_distribution<F32> spread(-1.0f, 1.0f);
   std::vector<RigidShape*> crates;
   for (S32 i = 0; i < 50; ++i)
   {
      auto* crate = new RigidShape;
      ASSERT_TRUE(crate->setDataBlock(crateData));
      // Ten columns by five rows, 3 apart, at heights 1.5, 2.5 and 3.5: crate 0 starts at (-13.5,
      // -6, 1.5) and crate 49 at (13.5, 6, 2.5). A unit box reaches at most 0.87 from its centre,
      // so whatever its rotation none starts in the floor or in a neighbour.
      const Point3F at(F32(i % 10) * 3.0f - 13.5f, F32(i / 10) * 3.0f - 6.0f, 1.5f + F32(i % 3));
      crates.push_back(place(crate, MatrixF(Point3F(spread(random), spread(random), spread(random)), at)));
      crate->getRigid().linMomentum.set(spread(random) * 4.0f, spread(random) * 4.0f, 0.0f);
      crate->getRigid().angMomentum.set(spread(random), spread(random), spread(random));
      // Velocities are derived from the momenta, so this follows both assignments. With a mass of
      // 2, a momentum of 4 is a speed of 2.
      crate->getRigid().updateVelocity();
   }

   std::vector<RigidShape*> ghosts(crates.size(), nullptr);
   // The server's crates move first, then the ghosts known so far, and only then do packets pass.
   // A ghost found after the exchange takes its first step in the next tick.
   auto tick = [&](const std::function<bool(size_t)>& drop) {
      for (RigidShape* crate : crates)
         crate->processTick(nullptr);
      // As the server's tick does: the changes go to the connections' ghost records.
      NetObject::collapseDirtyList();
      for (RigidShape*& ghost : ghosts)
         if (ghost)
         {
            ghost->processTick(nullptr);
            ghost->interpolateTick(0.0f);
         }
      exchange(drop);
      for (size_t i = 0; i < crates.size(); ++i)
         if (!ghosts[i])
            ghosts[i] = ghostOf(crates[i]);
   };
   // One packet in four is lost, both ways.
   size_t sent = 0;
   // The counter is shared by all packets asked about, so the 4th, 8th, 12th and so on are
   // dropped.
   auto lossy = [&](size_t) { return ++sent % 4 == 0; };
   for (S32 t = 0; t < 250; ++t)
   {
      // By now the crates have had time to fall; pushing 17 of them, numbers 0 to 48 in steps of
      // three, forces new corrections through the loss. The push acts at the centre of mass, so it
      // adds no spin of its own.
      if (t == 120)
         for (size_t i = 0; i < crates.size(); i += 3)
            crates[i]->applyImpulse(crates[i]->getRigid().worldCenterOfMass, VectorF(8.0f, -4.0f, 6.0f));
      tick(lossy);
   }
   // Ticks without a drop rule give the last corrections time to arrive and be blended in before
   // the comparison.
   for (S32 t = 0; t < 60; ++t)
      tick({});

   // More than 100 counted packets means at least 25 were dropped.
   EXPECT_GT(sent, 100u) << "the lossy part of the run lost packets";
   S32 resting = 0;
   for (size_t i = 0; i < crates.size(); ++i)
   {
      ASSERT_NE(ghosts[i], nullptr) << i;
      resting += crates[i]->getRigid().atRest;
      const Point3F want = crates[i]->getRigid().linPosition;
      EXPECT_NEAR((ghosts[i]->getRenderPosition() - want).len(), 0.0f, 0.05f) << "crate " << i;
      const QuatF shown(ghosts[i]->getRenderTransform());
      // A quaternion and its negative are the same rotation, so the size of the dot product is
      // compared with 1.
      EXPECT_NEAR(std::fabs(shown.dot(crates[i]->getRigid().angPosition)), 1.0f, 1e-3f) << "crate " << i;
      // A crate lying flat has its centre near 0.5, so one at 0.3 or lower would have sunk in or
      // fallen off.
      EXPECT_GT(want.z, 0.3f) << "crate " << i << " stays on the floor";
   }
   // At least 41 of the 50 must have come to rest; the others may still be moving, provided their
   // ghosts match.
   EXPECT_GT(resting, 40);
}
