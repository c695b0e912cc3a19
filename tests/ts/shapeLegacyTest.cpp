// Shape files of every version from 19 to 25, written by an outside writer: each version's branch read
// into the current model, and the shape written again as a current file that the outside reader reads.
#include "shapeTestSupport.h"

#include "console/consoleCapture.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
   std::string legacy(int version, const std::string& tweaks = "{}")
   {
      return shapeFiles({"fixture-shape", "legacy", std::to_string(version), tweaks});
   }

   constexpr F32 PiOver128 = F32(M_PI) / 128.0f;
}

TEST(ShapeLegacy, EveryVersionReadsIntoTheCurrentModelAndWritesAsCurrent)
{
   for (int version = 19; version <= 26; ++version)
   {
      SCOPED_TRACE(version);
      ConsoleCapture console;
      auto shape = read(legacy(version));
      ASSERT_TRUE(shape) << console.text();
      EXPECT_EQ(shape->readVersion, version);
      EXPECT_EQ(shape->exporterVersion, 3);
      // The names follow the mesh records in the byte stream: they come out right only when every record
      // took exactly its bytes.
      ASSERT_EQ(shape->names.size(), 8u);
      EXPECT_EQ(shape->getName(7), String("anim.ifl"));

      // The material list: placeholders lose their name; old lists have no second factors.
      const TSMaterialList& ml = *shape->materialList;
      ASSERT_EQ(ml.size(), 2u);
      EXPECT_EQ(ml.getMaterialName(0), String("wood.png"));
      EXPECT_TRUE(ml.getMaterialName(1).isEmpty());
      EXPECT_EQ(ml.getAuxMapIndexB(1), 5);
      EXPECT_EQ(ml.getAuxFactorA(1), 2.0f) << "version 25's extra word per material is skipped";
      EXPECT_EQ(ml.getAuxFactorB(0), version <= 20 ? 1.0f : 3.0f);
      EXPECT_EQ(ml.getAuxFactorB(1), version <= 20 ? 1.0f : 4.0f);

      // The billboard detail's imposter settings, packed into one word before 26.
      const TSShape::Detail& billboard = shape->details[2];
      EXPECT_EQ(billboard.subshape, -1);
      EXPECT_EQ(billboard.imposterEquatorSteps, 8);
      EXPECT_EQ(billboard.imposterPolarSteps, 4);
      EXPECT_EQ(billboard.imposterPolarAngle, 32 * PiOver128);
      EXPECT_FLOAT_EQ(billboard.imposterPolarAngle, 0.7853982f);
      EXPECT_EQ(billboard.imposterDetailLevel, 2);
      EXPECT_EQ(billboard.imposterDimension, 64);
      EXPECT_EQ(billboard.imposterIncludePoles, 1);

      // Legacy decal records are read and dropped: their slot is empty.
      EXPECT_EQ(shape->meshes[1], nullptr);

      const TSShape::Sequence& walk = shape->sequences[0];
      EXPECT_EQ(walk.keyframeCount, 2);
      EXPECT_EQ(walk.firstRotation, 0) << "first indices no longer count the node defaults";
      EXPECT_EQ(walk.firstTranslation, 0);
      EXPECT_EQ(walk.sourceStart, 0.25f);
      if (version < 22)
      {
         EXPECT_EQ(walk.flags, TSShape::Sequence::Blend | TSShape::Sequence::Cyclic) << "from the flag bytes";
         EXPECT_TRUE(walk.scaleNodes.first() == IndexSet::Capacity);
      }
      else
      {
         EXPECT_EQ(walk.flags, TSShape::Sequence::Blend | TSShape::Sequence::Cyclic | TSShape::ScaleUniform |
                                  TSShape::Sequence::PathSequence);
         EXPECT_TRUE(walk.scaleNodes.test(1));
         ASSERT_EQ(shape->animUniformScales.size(), 2u);
         EXPECT_EQ(shape->animUniformScales[1], 2.5f);
      }
      // Ground frames: among the keyframes before 22 (after the node defaults), in arrays from 24.
      if (version < 22 || version >= 24)
      {
         ASSERT_EQ(walk.groundFrameCount, 2);
         ASSERT_EQ(shape->groundTranslations.size(), 2u);
         EXPECT_EQ(walk.firstGroundFrame, 0);
         EXPECT_EQ(shape->groundTranslations[0], Point3F(2, 0, 0.5f));
         EXPECT_EQ(shape->groundTranslations[1], Point3F(3, 0, 0.5f));
         EXPECT_EQ(shape->groundRotations[1], PackedQuat(0, 0, 3000, 32767));
      }
      else
         EXPECT_EQ(walk.groundFrameCount, 0);

      // Before 23 the skins stored apart become an object of their own, with a default state inserted
      // before the sequences' states.
      if (version < 23)
      {
         ASSERT_EQ(shape->objects.size(), 2u);
         const TSShape::Object& skins = shape->objects[1];
         EXPECT_EQ(skins.nameIndex, 0);
         EXPECT_EQ(skins.meshCount, 2);
         EXPECT_EQ(skins.firstMesh, 2);
         EXPECT_EQ(skins.nodeIndex, -1);
         EXPECT_EQ(shape->subshapeObjectCount[0], 2);
         ASSERT_EQ(shape->meshes.size(), 4u);
         for (int slot : {2, 3})
         {
            ASSERT_TRUE(shape->meshes[slot]);
            EXPECT_EQ(shape->meshes[slot]->getMeshType(), U32(TSMesh::SkinnedType));
         }
         EXPECT_EQ(static_cast<TSSkinMesh*>(shape->meshes[3])->batchData.boneNodes.size(), 1u);
         ASSERT_EQ(shape->objectStates.size(), 4u);
         EXPECT_EQ(shape->objectStates[1].visibility, 1.0f);
         EXPECT_EQ(shape->objectStates[2].visibility, 0.5f);
         EXPECT_EQ(walk.firstObjectState, 2);
      }
      else
      {
         EXPECT_EQ(shape->objects.size(), 1u);
         EXPECT_EQ(walk.firstObjectState, 1);
      }

      // The box: one strip before 25; version 25's 16-bit start 33000 and index 40000 are widened.
      const TSMesh& box = *shape->meshes[0];
      ASSERT_EQ(box.primitives.size(), 1u);
      if (version == 25)
      {
         EXPECT_EQ(box.primitives[0].count, 6);
         ASSERT_EQ(box.indices.size(), 6u);
         EXPECT_EQ(box.indices[3], 40000u);
         EXPECT_EQ(box.vertexCount, 40001u);
      }
      else
      {
         EXPECT_EQ(box.primitives[0].material, U32(TSMesh::Primitive::Strip));
         EXPECT_EQ(box.primitives[0].count, 4);
      }

      const std::string current = write(*shape);
      EXPECT_EQ(compareWithFile(*shape, current), "same");
      EXPECT_EQ(fileFields(current, {"version"}), std::vector<std::string>{"26"});
   }
}

TEST(ShapeLegacy, MeshRecordsThatMakeNoSenseAreRefused)
{
   const std::string quad =
      R"("positions": [[0,0,0],[1,0,0],[0,1,0],[1,1,0]], "normals": [[0,0,1],[0,0,1],[0,0,1],[0,0,1]])";
   struct Case
   {
      const char* what;
      std::string tweaks;
   } cases[] = {
      {"sharing itself", R"({"meshes.0.shareIndex": 0})"},
      {"sharing a later mesh", R"({"meshes.0.shareIndex": 1, "meshes.1": {"type": 0}})"},
      {"a share index below -1", R"({"meshes.0.shareIndex": -2})"},
      {"sharing more positions than the source has", R"({"meshes.1": {"type": 0, "shareIndex": 0, "n": 5}})"},
      {"an index past the vertices", R"({"meshes.0.indices": [0, 1, 3, 4]})"},
      {"a primitive past the indices", R"({"meshes.0.primitives": [[2, 3, 0]]})"},
      {"a negative primitive start", R"({"meshes.0.primitives": [[-1, 3, 0]]})"},
      {"a mesh type no reader knows", R"({"meshes.1": {"type": 7}})"},
      {"more positions than the stream holds", R"({"meshes.0.n": 100000})"},
      {"sharing an empty slot", R"({"meshes": [{"type": 0, )" + quad + R"(, "primitives": [[0, 4, 1073741824]],
         "indices": [0, 1, 2, 3]}, {"type": 4}, {"type": 0, "shareIndex": 1}]})"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture console;
      EXPECT_FALSE(read(legacy(26, c.tweaks))) << c.what;
      EXPECT_TRUE(console.contains("Error: bad shape file.")) << c.what;
   }
}

TEST(ShapeLegacy, ASharedMeshTakesTheEarlierMeshsArrays)
{
   // Slot 1 shares slot 0's positions, texture coordinates and normals; its counts of second texture
   // coordinates and colours stand, but there is nothing to take them from.
   ConsoleCapture console;
   auto shape = read(legacy(26, R"({"meshes.1": {"type": 0, "shareIndex": 0, "n": 4, "t": 3,
      "texCoords2": [[1,1]], "colors": [[1,2,3,4]], "primitives": [[0, 3, 0]], "indices": [0, 1, 2]}})"));
   ASSERT_TRUE(shape) << console.text();
   TSMesh& shared = *shape->meshes[1];
   EXPECT_EQ(shared.shareIndex, 0);
   shared.refillForWrite();
   shape->meshes[0]->refillForWrite();
   EXPECT_TRUE(shared.positions == shape->meshes[0]->positions);
   EXPECT_TRUE(shared.normals == shape->meshes[0]->normals);
   EXPECT_TRUE(shared.colors.empty());
   EXPECT_TRUE(shared.texCoords2.empty());
   EXPECT_FALSE(shared.hasColors);
}

TEST(ShapeLegacy, MissingTextureCoordinatesReadAsZeroAndAreWrittenForEveryVertex)
{
   // Five vertices, three texture coordinates.
   auto shape = read(legacy(26, R"({"meshes.0": {"type": 0, "positions": [[0,0,0],[1,0,0],[0,1,0],[1,1,0],[2,1,0]],
      "texCoords": [[0.5,0.5],[1,0],[0,1]], "normals": [[0,0,1],[0,0,1],[0,0,1],[0,0,1],[0,0,1]],
      "primitives": [[0, 5, 1073741824]], "indices": [0, 1, 2, 3, 4]}})"));
   ASSERT_TRUE(shape);
   const std::string bytes = write(*shape);
   EXPECT_EQ(fileFields(bytes, {"meshes.0.texCoords"}),
             std::vector<std::string>{"[[1056964608,1056964608],[1065353216,0],[0,1065353216],[0,0],[0,0]]"});
}

TEST(ShapeLegacy, BadSkinInfluencesAreDroppedWithAWarning)
{
   const std::string skin = R"({"meshes.1": {"type": 1, "initialPositions": [[0,0,0],[1,0,0],[0,1,0]],
      "initialNormals": [[0,0,1],[0,0,1],[0,0,1]], "boneOffsets": [[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1],
      [1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]], "boneNodes": [1, 9],
      "vertexIndices": [0, 1, 3, 2, -1, 2], "boneIndices": [0, 0, 0, 2, 0, 1], "weights": [1, 1, 1, 1, 1, 1],
      "primitives": [[0, 3, 0]], "indices": [0, 1, 2]}})";
   ConsoleCapture console;
   auto shape = read(legacy(26, skin));
   ASSERT_TRUE(shape) << console.text();
   const TSSkinMesh& mesh = *static_cast<TSSkinMesh*>(shape->meshes[1]);
   // Kept: (0, bone 0) and (1, bone 0); dropped: vertex 3, bone 2, vertex -1, and bone 1 whose node 9 is
   // not in the shape.
   EXPECT_TRUE(mesh.vertexIndices == Vector<S32>({0, 1}));
   EXPECT_TRUE(mesh.boneIndices == Vector<S32>({0, 0}));
   EXPECT_TRUE(mesh.batchData.boneNodes == Vector<S32>({1, 0}));
   EXPECT_TRUE(console.mentions("dropped 4 influences"));
   EXPECT_TRUE(console.mentions("1 bones name a node"));
}

TEST(ShapeLegacy, SkippedDetailsAreReadButNotKept)
{
   auto shape = makeRichShape();
   const std::string bytes = write(*shape);
   Con::setIntVariable("$pref::TS::skipLoadDLs", 1);
   auto skipped = read(bytes);
   Con::setIntVariable("$pref::TS::skipLoadDLs", 0);
   ASSERT_TRUE(skipped);
   // Slot 0 of the first subshape's objects (body's rigid mesh, hat's sorted mesh) is not kept ...
   EXPECT_EQ(skipped->meshes[0], nullptr);
   EXPECT_EQ(skipped->meshes[3], nullptr);
   // ... though the mesh that shares the skipped one still has its arrays ...
   ASSERT_TRUE(skipped->meshes[4]);
   EXPECT_EQ(skipped->meshes[4]->vertexCount, 4u);
   // ... and the other subshape's meshes are kept.
   EXPECT_TRUE(skipped->meshes[1]);
   EXPECT_TRUE(skipped->meshes[5]);
   // The finest detail draws the first kept one's meshes.
   EXPECT_EQ(skipped->details[0].objectDetail, 1);
   EXPECT_EQ(skipped->details[1].objectDetail, 1);
}

TEST(ShapeLegacy, SkippingStopsAtABillboardOrMissingDetail)
{
   auto shape = makeRichShape();
   const std::string bytes = write(*shape);
   // The smallest visible detail is the billboard (2): a skip of 5 is cut to it, and a billboard has no
   // meshes to skip. With the smallest visible detail past the details, the file is refused.
   for (S32 skip : {2, 5})
   {
      Con::setIntVariable("$pref::TS::skipLoadDLs", skip);
      auto read = shapetest::read(bytes);
      Con::setIntVariable("$pref::TS::skipLoadDLs", 0);
      ASSERT_TRUE(read) << skip;
      for (U32 slot : {0u, 1u, 3u, 4u, 5u})
         EXPECT_TRUE(read->meshes[slot]) << skip << " " << slot;
   }
}

TEST(ShapeLegacy, OldSkinsOutsideEveryDetailEndTheRegrouping)
{
   // The second skin lies in no detail's range: it goes to no object, and the regrouping ends.
   ConsoleCapture console;
   auto shape = read(legacy(22, R"({"detailFirstSkin": [0, -1, -1], "detailSkinCount": [1, 0, 0]})"));
   ASSERT_TRUE(shape) << console.text();
   ASSERT_EQ(shape->objects.size(), 2u);
   EXPECT_EQ(shape->objects[1].meshCount, 1);
   ASSERT_EQ(shape->meshes.size(), 4u);
   EXPECT_TRUE(shape->meshes[2]);
   EXPECT_EQ(shape->meshes[3], nullptr);
   // No skin in any range: nothing is regrouped, and the skins belong to no object.
   auto none = read(legacy(22, R"({"detailFirstSkin": [-1, -1, -1], "detailSkinCount": [0, 0, 0]})"));
   ASSERT_TRUE(none);
   EXPECT_EQ(none->objects.size(), 1u);
   EXPECT_EQ(compareWithFile(*none, write(*none)), "same");
}
