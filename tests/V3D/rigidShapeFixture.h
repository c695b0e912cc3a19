// Rigid shape tests' world: a crate shape (a unit box about its origin) and a floor of a static shape
// whose top is z = 0, both shapes of boxes wound as the engine's front faces; crates made on the server or
// as client ghosts.
#pragma once

#include "boxShapes.h"
#include "ghostUpdate.h"
#include "pythonReference.h"
#include "shapeCollisionFixture.h"

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/rigidShape.h"
#include "V3D/staticShape.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rigidfixture
{
   /// Opens what the tests look at.
   class Crate : public RigidShape
   {
   public:
      using RigidShape::mContacts;
      using RigidShape::mDelta;
      using RigidShape::mLastMove;
      using RigidShape::mDustEmitter;
      using RigidShape::mPredictionTicks;
      using RigidShape::mSplashEmitter;
   };

   // Stops at the first token that is not a number, so an empty line gives an empty list. Callers
   // cut off any leading word first.
   inline std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   // SetUp writes the shape files and the floor's datablock; a test then makes its crate datablock
   // with crateData and places objects with floor, crate or crateAt. Those objects belong to the
   // fixture through the made list.
   class RigidShapeTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         using shapecollision::boxTriangles;
         // The half-unit extents put the centre of a crate lying flat on the floor at z = 0.5.
         const std::string crateBox = boxTriangles(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
         const std::string floorBox = boxTriangles(Point3F(-20.0f, -20.0f, -1.0f), Point3F(20.0f, 20.0f, 0.0f));
         // The same triangles serve as the visible detail and as the Collision-1 detail, so what
         // collides matches what is drawn.
         write("crate.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                             crateBox + R"(}, {"name": "Collision-1", "size": -1, "triangles": )" +
                                             crateBox + "}]}"));
         // Has no Collision-1 detail, unlike the other two shapes. A test gets it by naming the
         // file in the fields it gives crateData.
         write("ghost.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2,
            "box": [-0.5, -0.5, -0.5, 0.5, 0.5, 0.5]}]})"));
         write("floor.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                             floorBox + R"(}, {"name": "Collision-1", "size": -1, "triangles": )" +
                                             floorBox + "}]}"));
         Con::evaluate(("datablock StaticShapeData(RsFloorData) { shapeFile = \"" + file("floor.dts") + "\"; };")
                          .c_str());
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         // Objects go before the datablocks they were given. The list is newest first, so they are
         // deleted in reverse order of creation.
         for (SimObject* object : made)
            object->deleteObject();
         made.clear();
         for (const char* name : {"RsCrateData", "RsFloorData", "RsGhostData"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }

      /// The crate's datablock with the given fields (the shape is crate.dts unless the fields name one).
      RigidShapeData* crateData(const std::string& fields, const char* name = "RsCrateData")
      {
         // The default shape file is written ahead of the caller's fields, so a shapeFile among
         // them is assigned later and wins.
         Con::evaluate(("datablock RigidShapeData(" + std::string(name) + ") { shapeFile = \"" + file("crate.dts") +
                        "\"; " + fields + " };")
                          .c_str());
         RigidShapeData* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name, data)) << name;
         return data;
      }

      // Keeps the identity transform, which leaves the floor's top at z = 0. For a client, the
      // object is marked as a ghost before it gets its datablock and is registered, so both steps
      // see a client object.
      StaticShape* floor(bool client = false)
      {
         StaticShapeData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("RsFloorData", data));
         auto* shape = new StaticShape;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(data));
         EXPECT_TRUE(shape->registerObject());
         made.insert(made.begin(), shape);
         return shape;
      }

      // The transform is set before registration, so the crate enters the simulation already in
      // place and not at the origin.
      Crate* crate(RigidShapeData* data, const MatrixF& at, bool client = false)
      {
         auto* shape = new Crate;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(data));
         shape->setTransform(at);
         EXPECT_TRUE(shape->registerObject());
         made.insert(made.begin(), shape);
         shape->updateContainer();
         return shape;
      }
      // Places the crate unrotated, with its centre at the given position.
      Crate* crateAt(RigidShapeData* data, const Point3F& pos, bool client = false)
      {
         MatrixF at(true);
         at.setPosition(pos);
         return crate(data, at, client);
      }

      std::string file(const char* name) const { return root() + ":/" + name; }

      /// The ghost update of from for the mask, as this test's connection writes it, read by to.
      U32 sendUpdate(RigidShape* from, U32 mask, RigidShape* to) { return sendGhostUpdate(connection, from, mask, to); }

      // One connection writes and reads the updates of a whole test, and can also stand as a
      // crate's controlling client. As a member it outlives the objects that TearDown deletes.
      GameConnection connection;

      // A test that deletes one of these itself must take it out of the list first, or TearDown
      // would delete it a second time.
      std::vector<SimObject*> made;
   };
}
