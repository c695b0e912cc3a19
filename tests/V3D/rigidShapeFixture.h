// Rigid shape tests' world: a crate shape (a unit box about its origin) and a floor of a static shape
// whose top is z = 0, both shapes of boxes; crates made on the server or as client ghosts.
#pragma once

#include "boxShapes.h"
#include "pythonReference.h"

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
      using RigidShape::mPredictionTicks;
   };

   inline std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   /// A closed box as twelve triangles, each wound clockwise seen from outside (the engine's front faces),
   /// for a detail's "triangles".
   inline std::string boxTriangles(const Point3F& lo, const Point3F& hi)
   {
      auto corner = [&](U32 k) {
         return Point3F(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
      };
      // Each face's corners counter-clockwise seen from outside.
      const U32 faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
      std::ostringstream out;
      out.precision(9);
      out << '[';
      bool first = true;
      for (const auto& f : faces)
      {
         const U32 tris[2][3] = {{f[0], f[3], f[2]}, {f[0], f[2], f[1]}};
         for (const auto& t : tris)
         {
            out << (first ? "[" : ", [");
            first = false;
            for (U32 k = 0; k < 3; ++k)
            {
               const Point3F c = corner(t[k]);
               out << (k ? ", " : "") << c.x << ", " << c.y << ", " << c.z;
            }
            out << ']';
         }
      }
      out << ']';
      return out.str();
   }

   class RigidShapeTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         const std::string crateBox = boxTriangles(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
         const std::string floorBox = boxTriangles(Point3F(-20.0f, -20.0f, -1.0f), Point3F(20.0f, 20.0f, 0.0f));
         write("crate.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                             crateBox + R"(}, {"name": "Collision-1", "size": -1, "triangles": )" +
                                             crateBox + "}]}"));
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
         Con::evaluate(("datablock RigidShapeData(" + std::string(name) + ") { shapeFile = \"" + file("crate.dts") +
                        "\"; " + fields + " };")
                          .c_str());
         RigidShapeData* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name, data)) << name;
         return data;
      }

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
      Crate* crateAt(RigidShapeData* data, const Point3F& pos, bool client = false)
      {
         MatrixF at(true);
         at.setPosition(pos);
         return crate(data, at, client);
      }

      std::string file(const char* name) const { return root() + ":/" + name; }

      /// The ghost update of from for the mask, as this test's connection writes it, read by to.
      U32 sendUpdate(RigidShape* from, U32 mask, RigidShape* to)
      {
         std::vector<U8> bytes(2048);
         BitStream out(bytes.data(), S32(bytes.size()));
         from->packUpdate(&connection, mask, &out);
         const U32 bits = out.getCurPos();
         BitStream in(bytes.data(), S32(bytes.size()));
         to->unpackUpdate(&connection, &in);
         EXPECT_EQ(in.getCurPos(), bits) << "the reader took another length than the writer";
         return bits;
      }

      GameConnection connection;

      std::vector<SimObject*> made;
   };
}
