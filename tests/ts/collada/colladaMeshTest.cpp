// COLLADA meshes on the documents of meshFixtures.py: every triangle's world corners against pycollada's
// bound geometry (meshReference.py), vertex tuples, merging and winding by a table of primitive kinds, the
// 16-bit split, texture sets and params, colours, names, material bindings and unsupported lists.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using colladatest::findById;

namespace
{
   class ColladaMeshes : public ::testing::Test, protected colladatest::MeshDocument
   {
   protected:
      void SetUp() override
      {
         ColladaUtils::getOptions().reset();
         ColladaUtils::getOptions().unit = 0.01f;
         ColladaUtils::getOptions().upAxis = ColladaUtils::ImportOptions::YAxis;
         ColladaAppMesh::fixedSizeEnabled = false;
         load("meshes");
      }
      void TearDown() override
      {
         ColladaAppMesh::fixedSizeEnabled = false;
         ColladaUtils::getOptions().reset();
      }

      ConsoleCapture capture;
   };

   /// Corner c of triangle t as the document wrote it: stored reversed unless the node is mirrored.
   U32 corner(ColladaAppMesh* mesh, U32 t, U32 c)
   {
      return mesh->indices[3 * t + (mesh->ownerNode->mirrored ? c : 2 - c)];
   }

   bool hasLine(const ConsoleCapture& capture, const std::string& text)
   {
      for (const std::string& line : capture.texts())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }
}

TEST_F(ColladaMeshes, WorldCornersAndTriangleCountsEqualPycollada)
{
   std::map<std::string, std::vector<std::vector<double>>> expected;
   std::map<std::string, U32> triangleCounts;
   std::istringstream reference(shapetest::python("collada/meshReference.py", {"meshes"}, text));
   std::string line;
   while (std::getline(reference, line))
   {
      std::istringstream fields(line);
      std::string kind, id;
      fields >> kind >> id;
      if (kind == "C")
         fields >> triangleCounts[id];
      std::vector<double> numbers;
      for (double x; fields >> x;)
         numbers.push_back(x);
      if (kind == "T")
         expected[id].push_back(numbers);
   }
   ASSERT_GE(expected.size(), 12u);

   for (const auto& [id, triangles] : expected)
   {
      ColladaAppMesh* mesh = sampled(id.c_str());
      ASSERT_TRUE(mesh) << id;
      ASSERT_EQ(mesh->indices.size(), 3 * triangles.size()) << id;
      for (U32 t = 0; t < triangles.size(); ++t)
         for (U32 c = 0; c < 3; ++c)
         {
            const Point3F& p = mesh->points[corner(mesh, t, c)];
            for (U32 axis = 0; axis < 3; ++axis)
               EXPECT_NEAR((&p.x)[axis], triangles[t][3 * c + axis], 1e-6) << id << " triangle " << t << " corner " << c;
         }
      // The geometry's own triangle count, whatever node instances it.
      String geometry;
      ColladaDom::attribute(ColladaDom::resolveUri(mesh->instanceGeometry, "url"), "id", geometry);
      ASSERT_TRUE(triangleCounts.count(geometry.utf8())) << id;
      EXPECT_EQ(mesh->indices.size(), 3 * triangleCounts[geometry.utf8()]) << id;
      EXPECT_EQ(mesh->points.size(), mesh->vertexTuples.size()) << id;
      EXPECT_EQ(mesh->normals.size(), mesh->vertexTuples.size()) << id;
      EXPECT_EQ(mesh->texCoords.size(), mesh->vertexTuples.size()) << id;
   }
}

// assimp's own reading of the same document: per node its triangles, its vertices (assimp joins equal
// ones, the engine merges equal tuples; the fixtures make the two agree) and every world position a
// triangle uses, in the engine's frame.
TEST_F(ColladaMeshes, CountsAndWorldPositionsEqualAssimp)
{
   struct Node
   {
      U32 triangles = 0, vertices = 0;
      std::vector<std::vector<double>> points;
   };
   std::map<std::string, Node> expected;
   std::istringstream reference(shapetest::python("collada/assimpReference.py", {"meshes"}, text));
   std::string line;
   while (std::getline(reference, line))
   {
      std::istringstream fields(line);
      std::string kind, id;
      fields >> kind >> id;
      if (kind == "N")
         fields >> expected[id].triangles >> expected[id].vertices;
      else
      {
         std::vector<double> p(3);
         fields >> p[0] >> p[1] >> p[2];
         expected[id].points.push_back(p);
      }
   }
   // Every node that holds a mesh but the one with the broken list, which assimp refuses.
   ASSERT_EQ(expected.size(), 13u);

   for (const auto& [id, node] : expected)
   {
      ColladaAppMesh* mesh = sampled(id.c_str());
      ASSERT_TRUE(mesh) << id;
      EXPECT_EQ(mesh->indices.size(), 3 * node.triangles) << id;
      EXPECT_EQ(mesh->vertexTuples.size(), node.vertices) << id;
      std::set<std::vector<double>> points;
      for (U32 index : mesh->indices)
      {
         const Point3F& p = mesh->points[index];
         std::vector<double> rounded;
         for (F32 x : {p.x, p.y, p.z})
            rounded.push_back(std::round(double(x) * 1e5) / 1e5 + 0.0);
         points.insert(rounded);
      }
      ASSERT_EQ(points.size(), node.points.size()) << id;
      auto engine = points.begin();
      std::vector<std::vector<double>> sortedExpected = node.points;
      for (auto& p : sortedExpected)
         for (double& x : p)
            x = std::round(x * 1e5) / 1e5 + 0.0;
      std::sort(sortedExpected.begin(), sortedExpected.end());
      for (const std::vector<double>& p : sortedExpected)
      {
         for (U32 axis = 0; axis < 3; ++axis)
            EXPECT_NEAR((*engine)[axis], p[axis], 2e-5) << id;
         ++engine;
      }
   }
}

TEST_F(ColladaMeshes, PrimitiveKindsFanMergeAndWind)
{
   struct Case
   {
      const char* node;
      std::vector<U32> indices;
      U32 vertices;
      std::vector<std::pair<S32, S32>> primitives; // start, count
   };
   const Case cases[] = {
      {"n_tri", {2, 1, 0}, 3, {{0, 3}}},
      {"n_mirror", {0, 1, 2}, 3, {{0, 3}}},
      // The shared edge shares two vertices; the second list makes its own three.
      {"n_shared", {2, 1, 0, 3, 2, 0, 6, 5, 4}, 7, {{0, 6}, {6, 3}}},
      {"n_poly5", {2, 1, 0, 3, 2, 0, 4, 3, 0}, 5, {{0, 9}}},
      // Polygons of 3, 1 and 4 corners: the lone corner adds nothing, the last starts at corner 4.
      {"n_plist", {2, 1, 0, 5, 4, 3, 6, 5, 3}, 7, {{0, 9}}},
      {"n_badlist", {}, 0, {}},
   };
   for (const Case& c : cases)
   {
      ColladaAppMesh* mesh = sampled(c.node);
      ASSERT_TRUE(mesh) << c.node;
      EXPECT_EQ(std::vector<U32>(mesh->indices.begin(), mesh->indices.end()), c.indices) << c.node;
      EXPECT_EQ(mesh->vertexTuples.size(), c.vertices) << c.node;
      ASSERT_EQ(mesh->primitives.size(), c.primitives.size()) << c.node;
      for (U32 i = 0; i < c.primitives.size(); ++i)
      {
         EXPECT_EQ(mesh->primitives[i].start, c.primitives[i].first) << c.node;
         EXPECT_EQ(mesh->primitives[i].count, c.primitives[i].second) << c.node;
         EXPECT_EQ(mesh->primitives[i].material, TSMesh::Primitive::NoMaterial | ColladaAppMesh::IndexedTriangles);
      }
   }
   EXPECT_TRUE(hasLine(capture, "<polylist> element found with invalid <p> array. This primitive will be ignored."));

   // The tuples of the two-input triangle: positions and normals from their own offsets.
   ColladaAppMesh* tri = sampled("n_tri");
   for (S32 i = 0; i < 3; ++i)
      EXPECT_EQ(tri->vertexTuples[i], (ColladaVertexTuple{0, i, i, -1, -1, -1}));
   EXPECT_EQ(sampled("n_plist")->vertexTuples[3].position, 4);
   EXPECT_EQ(sampled("n_shared")->vertexTuples[4], (ColladaVertexTuple{1, 0, -1, -1, -1, -1}));
}

TEST_F(ColladaMeshes, TextureSetsParamsAndFlip)
{
   // TEXCOORD set 1 comes first in the document; set 0 (U, V params) still feeds the first coordinates.
   ColladaAppMesh* sets = sampled("n_sets");
   ASSERT_EQ(sets->texCoords.size(), 3u);
   ASSERT_EQ(sets->texCoords2.size(), 3u);
   EXPECT_FLOAT_EQ(sets->texCoords[0].x, 0.25f);
   EXPECT_FLOAT_EQ(sets->texCoords[0].y, 0.25f);
   EXPECT_FLOAT_EQ(sets->texCoords[1].x, 0.5f);
   EXPECT_FLOAT_EQ(sets->texCoords[1].y, 0.5f);
   EXPECT_FLOAT_EQ(sets->texCoords2[0].x, 0.1f);
   EXPECT_FLOAT_EQ(sets->texCoords2[0].y, 0.8f);
   EXPECT_FLOAT_EQ(sets->texCoords2[1].x, 0.3f);
   EXPECT_FLOAT_EQ(sets->texCoords2[1].y, 0.6f);

   // Unnamed params: both values from the first param of the group.
   ColladaAppMesh* unnamed = sampled("n_unnamed");
   ASSERT_EQ(unnamed->texCoords.size(), 1u);
   EXPECT_FLOAT_EQ(unnamed->texCoords[0].x, 0.6f);
   EXPECT_FLOAT_EQ(unnamed->texCoords[0].y, 0.4f);
   EXPECT_TRUE(unnamed->texCoords2.empty());
   // No normal input: the default normal.
   EXPECT_EQ(unnamed->normals[0], Point3F(1, 0, 0));
}

TEST_F(ColladaMeshes, ColoursOnlyWhenTheFirstVertexHasOne)
{
   ColladaAppMesh* none = sampled("n_nocolor");
   EXPECT_EQ(none->vertexTuples.size(), 6u);
   EXPECT_TRUE(none->colors.empty());

   ColladaAppMesh* colored = sampled("n_colors");
   ASSERT_EQ(colored->colors.size(), 3u);
   EXPECT_EQ(colored->colors[0], ColorI(255, 127, 0, 255));
   EXPECT_EQ(colored->colors[1], ColorI(63, 63, 63, 127));
}

TEST_F(ColladaMeshes, PivotMeshTakesItsParentsNameAndTheFixedSize)
{
   ColladaAppMesh* mesh = sampled("hullPIVOT");
   EXPECT_STREQ(mesh->getName(), "hull");
   EXPECT_STREQ(mesh->getName(true), "hull");
   ColladaAppMesh::fixedSizeEnabled = true;
   ColladaAppMesh::fixedSize = 2;
   EXPECT_STREQ(mesh->getName(true), "hull 2");
   EXPECT_STREQ(mesh->getName(false), "hull");
   EXPECT_STREQ(sampled("n_tri")->getName(true), "n_tri 2");
}

TEST_F(ColladaMeshes, MaterialBoundOnceAcrossPrimitivesAndMeshes)
{
   ColladaAppMesh* mesh = sampled("n_mat");
   ASSERT_EQ(mesh->primitives.size(), 3u);
   ASSERT_EQ(TSShapeLoader::importedMaterials.size(), 1u);
   EXPECT_EQ(mesh->primitives[0].material, 0u | ColladaAppMesh::IndexedTriangles);
   EXPECT_EQ(mesh->primitives[1].material, 0u | ColladaAppMesh::IndexedTriangles);
   // A symbol bound to no material element makes no material.
   EXPECT_EQ(mesh->primitives[2].material, TSMesh::Primitive::NoMaterial | ColladaAppMesh::IndexedTriangles);
   auto* material = dynamic_cast<ColladaAppMaterial*>(TSShapeLoader::importedMaterials[0]);
   ASSERT_TRUE(material);
   EXPECT_EQ(material->getName(), String("matA"));
   // The geometry's MAYA double_sided reaches the material it binds.
   EXPECT_TRUE(material->doubleSided);
   EXPECT_TRUE(material->effectExtra->doubleSided);

   ColladaAppMesh* other = sampled("n_mat2");
   EXPECT_EQ(TSShapeLoader::importedMaterials.size(), 1u);
   EXPECT_EQ(other->primitives[0].material, 0u | ColladaAppMesh::IndexedTriangles);
   EXPECT_EQ(other->materialIndexFor("other"), 0u);
   EXPECT_EQ(other->materialIndexFor("", false), TSMesh::Primitive::NoMaterial);
}

TEST_F(ColladaMeshes, UnsupportedListsWarnAndAreSkipped)
{
   ColladaAppMesh* mesh = sampled("n_lines");
   EXPECT_EQ(mesh->indices.size(), 3u);
   EXPECT_TRUE(hasLine(capture, "Collada <lines> element in lines is not supported."));
   // Sampling again appends one value per vertex and does not triangulate again.
   mesh->sampleGeometry(0.5f, mesh->getTransform(0.5f));
   EXPECT_EQ(mesh->indices.size(), 3u);
   EXPECT_EQ(mesh->points.size(), 6u);
   EXPECT_EQ(mesh->texCoords.size(), 6u);
}

TEST_F(ColladaMeshes, SixteenBitSplitPadsToTheBlockAndStartsANewPrimitive)
{
   ColladaUtils::getOptions().unit = 1.0f;
   ColladaUtils::getOptions().upAxis = ColladaUtils::ImportOptions::ZAxis;
   load("split");
   ColladaAppMesh* mesh = sampled("n_big");
   ASSERT_TRUE(mesh);
   const U32 triangles = mesh->indices.size() / 3;
   EXPECT_EQ(mesh->vertexTuples.size(), 65539u);
   EXPECT_EQ(mesh->points.size(), 65539u);
   // The padding repeats the last vertex made before the split.
   EXPECT_EQ(mesh->vertexTuples[65534], mesh->vertexTuples[65533]);
   EXPECT_EQ(mesh->vertexTuples[65535], mesh->vertexTuples[65533]);
   EXPECT_EQ(mesh->vertexTuples[65536].position, 70000);
   ASSERT_EQ(mesh->primitives.size(), 2u);
   EXPECT_EQ(mesh->primitives[0].start, 0);
   EXPECT_EQ(mesh->primitives[0].count, S32(3 * (triangles - 1)));
   EXPECT_EQ(mesh->primitives[1].start, S32(3 * (triangles - 1)));
   EXPECT_EQ(mesh->primitives[1].count, 3);
   EXPECT_EQ(mesh->primitives[1].material, mesh->primitives[0].material);
   EXPECT_EQ(mesh->indices[3 * (triangles - 1)], 65538u);
   EXPECT_EQ(mesh->indices[3 * triangles - 1], 65536u);
   // Every draw primitive stays within one block of 65536 vertices.
   for (const TSMesh::Primitive& primitive : mesh->primitives)
      for (S32 i = primitive.start; i < primitive.start + primitive.count; ++i)
         EXPECT_EQ(mesh->indices[i] >> 16, mesh->indices[primitive.start] >> 16);
   EXPECT_TRUE(hasLine(capture, "Splitting primitive in big: too many verts for 16-bit indices."));
}
