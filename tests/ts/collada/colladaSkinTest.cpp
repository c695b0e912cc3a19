// COLLADA skins and morphs on the documents of meshFixtures.py: influences (kept, limited to 16 and
// normalised) and bind transforms against pycollada and numpy (meshReference.py), joints found under the
// instance's skeleton with the fallback, bad indices skipped, and morphs of each method blended.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   class ColladaSkins : public ::testing::Test, protected colladatest::MeshDocument
   {
   protected:
      void SetUp() override
      {
         ColladaUtils::getOptions().reset();
         ColladaUtils::getOptions().unit = 1.0f;
         ColladaUtils::getOptions().upAxis = ColladaUtils::ImportOptions::ZAxis;
      }
      void TearDown() override { ColladaUtils::getOptions().reset(); }

      /// Lines of the console that contain text.
      size_t count(const std::string& text) const
      {
         const std::vector<std::string> lines = capture.texts();
         return size_t(std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.find(text) != std::string::npos; }));
      }

      /// The influences of each output vertex as (joint, weight), by joint.
      static std::map<S32, std::vector<std::pair<S32, F32>>> influences(const ColladaAppMesh& mesh)
      {
         std::map<S32, std::vector<std::pair<S32, F32>>> out;
         for (U32 i = 0; i < mesh.weights.size(); ++i)
            out[mesh.influenceVertices[i]].emplace_back(mesh.influenceBones[i], mesh.weights[i]);
         for (auto& [vertex, list] : out)
            std::sort(list.begin(), list.end());
         return out;
      }

      ConsoleCapture capture;
   };

   /// Each output vertex's influences equal those expected of its skin vertex (by joint).
   void expectInfluences(const ColladaAppMesh& mesh, const std::map<S32, std::vector<std::pair<S32, F32>>>& engine,
                         const std::map<S32, std::vector<std::pair<S32, F32>>>& expectedBySkinVertex)
   {
      for (const auto& [vertex, list] : engine)
      {
         const auto found = expectedBySkinVertex.find(mesh.vertexTuples[vertex].position);
         ASSERT_NE(found, expectedBySkinVertex.end()) << "vertex " << vertex;
         const auto& expected = found->second;
         ASSERT_EQ(list.size(), expected.size()) << "vertex " << vertex;
         for (U32 i = 0; i < list.size(); ++i)
         {
            EXPECT_EQ(list[i].first, expected[i].first) << "vertex " << vertex;
            EXPECT_NEAR(list[i].second, expected[i].second, 1e-6) << "vertex " << vertex;
         }
      }
   }

   void expectPoint(const Point3F& actual, const Point3F& expected, const std::string& what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
   }
}

TEST_F(ColladaSkins, InfluencesAndBindTransformsEqualPycolladaAndNumpy)
{
   load("skins");
   ColladaAppMesh* mesh = sampled("holder");
   ASSERT_TRUE(mesh);
   ASSERT_TRUE(mesh->isSkin());
   mesh->readSkinData();

   std::map<S32, std::vector<std::pair<S32, F32>>> expectedWeights;
   std::vector<std::vector<double>> expectedBinds;
   std::istringstream reference(shapetest::python("collada/meshReference.py", {"skins"}, text));
   std::string line;
   while (std::getline(reference, line))
   {
      std::istringstream fields(line);
      std::string kind;
      S32 index = 0;
      fields >> kind >> index;
      if (kind == "W")
         for (S32 joint; fields >> joint;)
         {
            F32 weight = 0;
            fields >> weight;
            expectedWeights[index].emplace_back(joint, weight);
         }
      else
      {
         expectedBinds.emplace_back();
         for (double x; fields >> x;)
            expectedBinds.back().push_back(x);
      }
   }
   ASSERT_EQ(expectedWeights.size(), 3u);

   // Both triangle lists make their own vertices over skin vertices 0, 1, 2.
   ASSERT_EQ(mesh->vertexTuples.size(), 6u);
   const auto engine = influences(*mesh);
   ASSERT_EQ(engine.size(), 6u);
   expectInfluences(*mesh, engine, expectedWeights);
   // The largest 16 of 18, renormalised; weights 2 and 6 on the second vertex.
   EXPECT_EQ(engine.at(0).size(), 16u);
   EXPECT_EQ(engine.at(0).front().first, 2);
   EXPECT_NEAR(engine.at(1)[0].second, 0.25f, 1e-6f);
   EXPECT_NEAR(engine.at(1)[1].second, 0.75f, 1e-6f);
   EXPECT_EQ(count("At least one vertex has too many bone weights. Limiting to the largest 16 influences."), 1u);

   ASSERT_EQ(mesh->bindTransforms.size(), expectedBinds.size());
   for (U32 j = 0; j < expectedBinds.size(); ++j)
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(mesh->bindTransforms[j][i], expectedBinds[j][i], 1e-5) << "joint " << j << " element " << i;

   // Joints by sid under the instance's skeleton; the one no skeleton holds falls back with a warning.
   ASSERT_EQ(mesh->bones.size(), 19u);
   auto* first = static_cast<ColladaAppNode*>(mesh->bones[0]);
   EXPECT_EQ(first->nodeElement, colladatest::findById(scene, "node-j0"));
   EXPECT_EQ(first->parentNode, nullptr);
   EXPECT_EQ(static_cast<ColladaAppNode*>(mesh->bones[17])->nodeElement, colladatest::findById(scene, "node-j17"));
   EXPECT_EQ(static_cast<ColladaAppNode*>(mesh->bones[18])->nodeElement, mesh->ownerNode->nodeElement);
   EXPECT_EQ(count("Failed to find bone 'ghost', defaulting to instance_controller parent node 'holder'"), 1u);

   // Read once.
   const U32 kept = mesh->weights.size();
   mesh->readSkinData();
   EXPECT_EQ(mesh->weights.size(), kept);
}

// assimp's bones on the same skin: one per joint, found at the same nodes, and the same weights for each
// skin vertex once assimp's are limited to 16 and renormalised as the engine does.
TEST_F(ColladaSkins, JointsAndWeightsEqualAssimpsBones)
{
   load("skins");
   ColladaAppMesh* mesh = sampled("holder");
   ASSERT_TRUE(mesh);
   mesh->readSkinData();

   U32 boneCount = 0;
   std::map<S32, std::string> boneNames;
   std::map<S32, std::vector<std::pair<S32, F32>>> expectedWeights;
   std::istringstream reference(shapetest::python("collada/assimpReference.py", {"skins", "holder"}, text));
   std::string line;
   while (std::getline(reference, line))
   {
      std::istringstream fields(line);
      std::string kind;
      fields >> kind;
      if (kind == "J")
         fields >> boneCount;
      else if (kind == "B")
      {
         S32 joint = 0;
         fields >> joint;
         fields >> boneNames[joint];
      }
      else
      {
         S32 vertex = 0;
         fields >> vertex;
         for (S32 joint; fields >> joint;)
         {
            F32 weight = 0;
            fields >> weight;
            expectedWeights[vertex].emplace_back(joint, weight);
         }
      }
   }

   ASSERT_EQ(boneCount, 19u);
   ASSERT_EQ(mesh->bones.size(), boneCount);
   ASSERT_EQ(boneNames.size(), boneCount);
   for (const auto& [joint, name] : boneNames)
   {
      // A joint no node holds: assimp keeps its name, the engine falls back to the holder.
      ColladaDom::Element* element = colladatest::findById(scene, name.c_str());
      EXPECT_EQ(static_cast<ColladaAppNode*>(mesh->bones[joint])->nodeElement,
                element ? element : mesh->ownerNode->nodeElement)
         << name;
   }

   ASSERT_EQ(expectedWeights.size(), 3u);
   const auto engine = influences(*mesh);
   ASSERT_EQ(engine.size(), mesh->vertexTuples.size());
   expectInfluences(*mesh, engine, expectedWeights);
}

TEST_F(ColladaSkins, InverseBindScaleIsUndoneUnlessNodeScaleIsIgnored)
{
   load("skins");
   ColladaUtils::getOptions().ignoreNodeScale = true;
   ColladaAppMesh* mesh = sampled("holder");
   mesh->readSkinData();
   // Without the 0.5 in front, the inverse bind matrix's scale of 2 stays.
   EXPECT_NEAR(mesh->bindTransforms[0](0, 0), 2.0f, 1e-6f);
   EXPECT_NEAR(mesh->bindTransforms[0](2, 2), 2.0f, 1e-6f);
}

TEST_F(ColladaSkins, BadIndicesAreSkippedWithOneWarning)
{
   load("skins");
   ColladaAppMesh* bad = sampled("badholder");
   ASSERT_TRUE(bad->isSkin());
   bad->readSkinData();
   // Vertex 1 weighs 0 on its only joint: it is given wholly to that joint. Vertex 2's joint 7 and its
   // influence past <v> are skipped.
   const auto engine = influences(*bad);
   const std::vector<std::pair<S32, F32>> expected[] = {{{0, 1.0f}}, {{1, 1.0f}}, {{0, 1.0f}}};
   ASSERT_EQ(engine.size(), 6u);
   for (S32 v = 0; v < 6; ++v)
      EXPECT_EQ(engine.at(v), expected[bad->vertexTuples[v].position]) << "vertex " << v;
   EXPECT_EQ(count("Skin vertex or joint index out of range; such influences are skipped"), 1u);

   // An empty <v> is no skin: the controller's geometry is read as it stands.
   ColladaAppMesh* empty = sampled("emptyholder");
   EXPECT_FALSE(empty->isSkin());
   empty->readSkinData();
   EXPECT_TRUE(empty->weights.empty());
   EXPECT_EQ(empty->points.size(), 6u);
}

TEST_F(ColladaSkins, MorphsBlendTheirTargetsByMethod)
{
   load("morphs");
   // Base positions (0,0,0), (1,0,0), (0,1,0); target k adds its offset to every number.
   struct Case
   {
      const char* node;
      F32 baseScale;   ///< how much of the base each position keeps
      F32 offset;      ///< what the targets add to each number
   };
   const Case cases[] = {
      {"n_norm25", 0.5f + 0.25f + 0.25f, 0.25f * 1 + 0.25f * 2},
      // Weights 0.7 and 0.6: the base weight is held at 0, not -0.3.
      {"n_norm76", 0.7f + 0.6f, 0.7f * 1 + 0.6f * 2},
      {"n_rel1", 2.0f, 1.0f},
      {"n_rel05", 1.5f, 0.5f},
      // The third target has no weight and is not read.
      {"n_three", 2.0f, 0.5f * 1 + 0.5f * 2},
      // An id of no geometry contributes nothing.
      {"n_missing", 1.5f, 0.5f},
      // A target without the base's primitives keeps the base copies.
      {"n_mismatch", 1.5f, 0.0f},
      {"n_skinmorph", 2.0f, 1.0f},
   };
   const Point3F base[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
   for (const Case& c : cases)
   {
      ColladaAppMesh* mesh = sampled(c.node);
      ASSERT_TRUE(mesh) << c.node;
      EXPECT_FALSE(mesh->isSkin()) << c.node;
      ASSERT_EQ(mesh->points.size(), 3u) << c.node;
      for (U32 v = 0; v < 3; ++v)
         expectPoint(mesh->points[v], base[v] * c.baseScale + Point3F(c.offset, c.offset, c.offset),
                     std::string(c.node) + " vertex " + std::to_string(v));
   }
   EXPECT_EQ(count("Mismatched morph targets and weights in three."), 1u);
   EXPECT_EQ(count("Failed to get vertex data for flat. Primitives do not match base geometry."), 1u);

   // Normals and texture coordinates blend the same way; colours are added, scaled, to the unscaled base.
   ColladaAppMesh* norm = sampled("n_norm25");
   EXPECT_NEAR(norm->normals[0].z, 0.5f * 1 + 0.25f * 2 + 0.25f * 3, 1e-6f);
   EXPECT_NEAR(norm->texCoords[0].x, 0.5f * 0.5f + 0.25f * 1.5f + 0.25f * 2.5f, 1e-6f);
   EXPECT_NEAR(norm->texCoords[0].y, 0.5f, 1e-6f);
   ColladaAppMesh* relative = sampled("n_rel05");
   ASSERT_EQ(relative->colors.size(), 3u);
   EXPECT_EQ(relative->colors[0], ColorI(110, 60, 10, 128));
   ColladaAppMesh* uncoloured = sampled("n_nocolor");
   ASSERT_EQ(uncoloured->colors.size(), 3u);
   EXPECT_EQ(uncoloured->colors[0], ColorI(15, 15, 15, 0));

   // A controller instance of something that is not a controller.
   ColladaAppMesh* nothing = sampled("n_nothing");
   EXPECT_TRUE(nothing->points.empty());
   EXPECT_EQ(count("Failed to find <controller> element for n_nothing"), 1u);
}
