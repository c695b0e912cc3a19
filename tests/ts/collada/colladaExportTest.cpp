// The COLLADA writer on a polygon list the test builds: element order, ids, names, triangles of strips,
// fans and lists, positions and bindings as pycollada and lxml read the written file (exportReference.py),
// triangles and positions as assimp reads them (assimpReference.py), texture paths found upward, and a path
// that cannot be written.
#include "../../console/scriptDirFixture.h"
#include "../../support/stubMatInstance.h"
#include "../shapeTestSupport.h"
#include "console/consoleCapture.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/collision/optimizedPolyList.h"
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
   class ColladaExport : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         Con::evaluate("if (isObject(brickMat)) brickMat.delete(); if (isObject(plainMat)) plainMat.delete();");
         ScriptDirTest::TearDown();
      }

      std::string full(const std::string& name) const
      {
         return Varnok::Path(String((root() + ":/" + name).c_str())).getFullPath().utf8();
      }

      /// A polygon of the vertices (point i, normal i % 2, coordinate i) for the points.
      void polygon(U32 material, U32 type, const std::vector<U32>& points)
      {
         OptimizedPolyList::Polygon p;
         p.materialIndex = material;
         p.type = type;
         p.vertexStart = list.mIndices.size();
         p.vertexCount = U32(points.size());
         for (U32 point : points)
         {
            list.mIndices.push_back(list.mVertexKeys.size());
            OptimizedPolyList::VertexKey key;
            key.point = point;
            key.normal = point % 2;
            key.uv0 = point;
            list.mVertexKeys.push_back(key);
         }
         list.mPolygons.push_back(p);
      }

      OptimizedPolyList list;
   };

   bool has(const std::vector<std::string>& lines, const std::string& line)
   {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
   }
}

TEST_F(ColladaExport, AStripAFanAndAListWrittenAsPycolladaReadsThem)
{
   for (U32 i = 0; i < 8; ++i)
   {
      list.mPoints.push_back(Point3F(F32(i), F32(i * i) * 0.5f, 1.25f - F32(i)));
      list.mUV0s.push_back(Point2F(F32(i) * 0.125f, 1.0f - F32(i) * 0.125f));
   }
   list.mNormals.push_back(Point3F(0, 0, 1));
   list.mNormals.push_back(Point3F(0, 1, 0));
   polygon(0, 1, {0, 1, 2, 3});       // a strip of four
   polygon(1, 0, {0, 1, 2, 3, 4});    // a fan of five
   polygon(0, 2, {5, 6, 7, 7, 6, 0}); // a list of two triangles

   Con::evaluate("new Material(brickMat) { diffuseMap[0] = \"brick\"; };"
                 "new Material(plainMat);");
   auto* brick = dynamic_cast<Material*>(Sim::findObject("brickMat"));
   auto* plain = dynamic_cast<Material*>(Sim::findObject("plainMat"));
   ASSERT_TRUE(brick && plain);
   StubMatInstance brickInstance(brick), plainInstance(plain), bare(nullptr);
   list.mMaterials.push_back(&brickInstance);
   list.mMaterials.push_back(&plainInstance);
   list.mMaterials.push_back(&bare);
   // The brick image lies above the export's directory.
   write("art/brick.png", "png bytes");
   write("art/interiors/placeholder", "");

   ConsoleCapture capture;
   const Varnok::Path path(String((root() + ":/art/interiors/castle.dae").c_str()));
   ASSERT_TRUE(ColladaUtils::exportToCollada(path, list, "")) << capture.text();
   const std::vector<std::string> lines =
      shapetest::linesOf(shapetest::python("collada/exportReference.py", {}, read("art/interiors/castle.dae")));

   EXPECT_TRUE(has(lines, "order asset library_images library_materials library_effects library_geometries "
                          "library_visual_scenes scene"));
   EXPECT_TRUE(has(lines, "asset contributor created modified revision title subject keywords unit up_axis"));
   // A strip of four is wound (3, 1, 0), (2, 3, 0); the fan (2, 1, 0), (3, 2, 0), (4, 3, 0); the list by
   // triples.
   const std::vector<std::string> triangles = {"triangles brickMat 4", "tri 3 1 0", "tri 2 3 0", "tri 7 6 5",
                                               "tri 0 6 7", "triangles plainMat 3", "tri 2 1 0", "tri 3 2 0",
                                               "tri 4 3 0"};
   std::vector<std::string> written;
   for (const std::string& line : lines)
      if (line.rfind("tri", 0) == 0)
         written.push_back(line);
   EXPECT_EQ(written, triangles);

   // Every corner pycollada binds is a point of the list (within the four decimals written).
   std::vector<std::string> corners;
   for (const std::string& line : lines)
      if (line.rfind("corner ", 0) == 0)
         corners.push_back(line.substr(7));
   ASSERT_EQ(corners.size(), 21u);
   const U32 expectedPoints[] = {3, 1, 0, 2, 3, 0, 7, 6, 5, 0, 6, 7, 2, 1, 0, 3, 2, 0, 4, 3, 0};
   for (U32 c = 0; c < corners.size(); ++c)
   {
      const Point3F& p = list.mPoints[expectedPoints[c]];
      EXPECT_EQ(corners[c], std::string(String::ToString("%.4f %.4f %.4f", p.x, p.y, p.z).utf8())) << c;
   }

   // assimp reads the same seven triangles at the same positions (within 0.0001), each with its corners
   // in the written order (a triangle may start at another corner).
   const auto canonical = [](std::vector<std::string> corners) {
      std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
      return corners[0] + " | " + corners[1] + " | " + corners[2];
   };
   std::vector<std::string> expectedTriangles, assimpTriangles;
   for (U32 t = 0; t < 7; ++t)
   {
      std::vector<std::string> corners;
      for (U32 c = 0; c < 3; ++c)
      {
         const Point3F& p = list.mPoints[expectedPoints[3 * t + c]];
         corners.push_back(String::ToString("%.4f %.4f %.4f", p.x, p.y, p.z).utf8());
      }
      expectedTriangles.push_back(canonical(corners));
   }
   const std::vector<std::string> assimpLines =
      shapetest::linesOf(shapetest::python("collada/assimpReference.py", {"export"}, read("art/interiors/castle.dae")));
   ASSERT_FALSE(assimpLines.empty());
   EXPECT_EQ(assimpLines[0], "triangles 7");
   for (U32 i = 1; i < assimpLines.size(); ++i)
   {
      const std::vector<double> n = shapetest::numbersIn(assimpLines[i]);
      ASSERT_EQ(n.size(), 9u) << assimpLines[i];
      std::vector<std::string> corners;
      for (U32 c = 0; c < 3; ++c)
      {
         // Nearest point of the list, so that a difference under 0.0001 in the reading does not count.
         const Point3F* nearest = &list.mPoints[0];
         for (const Point3F& p : list.mPoints)
            if ((p - Point3F(F32(n[3 * c]), F32(n[3 * c + 1]), F32(n[3 * c + 2]))).len() <
                (*nearest - Point3F(F32(n[3 * c]), F32(n[3 * c + 1]), F32(n[3 * c + 2]))).len())
               nearest = &p;
         for (U32 axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(n[3 * c + axis], (&nearest->x)[axis], 1e-4) << assimpLines[i];
         corners.push_back(String::ToString("%.4f %.4f %.4f", nearest->x, nearest->y, nearest->z).utf8());
      }
      assimpTriangles.push_back(canonical(corners));
   }
   std::sort(expectedTriangles.begin(), expectedTriangles.end());
   std::sort(assimpTriangles.begin(), assimpTriangles.end());
   EXPECT_EQ(assimpTriangles, expectedTriangles);

   EXPECT_TRUE(has(lines, "bind brickMat #brickMat"));
   EXPECT_TRUE(has(lines, "bind plainMat #plainMat"));
   // A list entry that is no material gets a name and a binding but nothing else.
   EXPECT_TRUE(has(lines, "bind Material2 #Material2"));
   EXPECT_TRUE(has(lines, "image brickMat-Diffuse file://../brick.png"));
   EXPECT_TRUE(has(lines, "image plainMat-Diffuse file://warningMat"));
   EXPECT_TRUE(has(lines, "ids brickMat-Diffuse plainMat-Diffuse brickMat plainMat brickMat-fx plainMat-fx "
                          "castle-lib castle-Position castle-Position-array castle-Normal castle-Normal-array "
                          "castle-UV0 castle-UV0-array castle-Vertex RootNode castle"));
   // Against the 1.4.1 schema the asset's own form fails (its dates are local time text, and its empty
   // elements come in another order); nothing else may.
   for (const std::string& line : lines)
   {
      if (line.rfind("schema", 0) != 0 || line == "schema valid")
         continue;
      bool known = false;
      for (const char* asset : {"}created'", "}modified'", "}subject'", "}title'", "}keywords'", "}revision'"})
         known = known || line.find(asset) != std::string::npos;
      EXPECT_TRUE(known) << line;
   }
}

TEST_F(ColladaExport, GeneratedMaterialsAreNamedByTheirTextureAndBadPathsReport)
{
   list.mPoints.push_back(Point3F(0, 0, 0));
   list.mNormals.push_back(Point3F(0, 0, 1));
   list.mUV0s.push_back(Point2F(0, 0));
   polygon(0, 0, {0, 0, 0});
   Con::evaluate("new Material(brickMat) { diffuseMap[0] = \"textures/brick.jpg\"; };");
   auto* brick = dynamic_cast<Material*>(Sim::findObject("brickMat"));
   ASSERT_TRUE(brick);
   brick->setAutoGenerated(true);
   StubMatInstance instance(brick);
   list.mMaterials.push_back(&instance);

   // A long path is written where it says, not cut short.
   const std::string deep = "d" + std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(40, 'c');
   const Varnok::Path path(String((root() + ":/" + deep + "/tower.dae").c_str()));
   ASSERT_TRUE(ColladaUtils::exportToCollada(path, list, "Tower"));
   ASSERT_GT(full(deep + "/tower.dae").size(), 256u);
   const std::vector<std::string> lines =
      shapetest::linesOf(shapetest::python("collada/exportReference.py", {}, read(deep + "/tower.dae")));
   EXPECT_TRUE(has(lines, "bind brick.jpg #brick.jpg"));
   EXPECT_TRUE(has(lines, "image brick.jpg-Diffuse file://brick.jpg"));
   EXPECT_TRUE(has(lines, "triangles brick.jpg 1"));

   // A directory where the file should be: the error names the full path.
   write("blocked.dae/inside", "");
   ConsoleCapture capture;
   const Varnok::Path blocked(String((root() + ":/blocked.dae").c_str()));
   EXPECT_FALSE(ColladaUtils::exportToCollada(blocked, list, "Tower"));
   EXPECT_TRUE(has(capture.errors(), "ColladaUtils::exportToCollada(): Unable to export to " + full("blocked.dae")));
}
