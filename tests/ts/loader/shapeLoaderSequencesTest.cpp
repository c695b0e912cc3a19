// The loader's skins, material list and sequences on a synthetic scene: keyframe counts, node channels and
// their keys against numpy, scale kinds, ground frames, triggers, bone lookup, the material entries, and
// the limits that refuse an import.
#include "../../console/consoleCapture.h"
#include "../shapeTestSupport.h"
#include "support/numpyReference.h"
#include "treeScene.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace loadertest;

namespace
{
   /// The rotation by angle about axis (the same formula as loaderReference.py) and a translation.
   MatrixF placed(Point3F axis, F32 angle, const Point3F& position)
   {
      // The formula below holds for a unit axis only. The axis is passed by value, so the caller's
      // vector is not changed.
      axis.normalize();
      const F32 c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
      const F32 x = axis.x, y = axis.y, z = axis.z;
      // With the axis along z this becomes the rows (c, -s, 0), (s, c, 0), (0, 0, 1). The entries
      // must stay in step with the python formula, as the reference keys are computed from that
      // one.
      const F32 rows[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                              {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                              {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
      MatrixF m(true);
      for (S32 r = 0; r < 3; ++r)
         for (S32 col = 0; col < 3; ++col)
            m(r, col) = rows[r][col];
      m.setPosition(position);
      return m;
   }

   // Turns by 2 radians per second about a slanted axis while x grows evenly and y with the square
   // of time. At time 0 there is no rotation, and no scale is involved at any time.
   MatrixF walk(F32 t) { return placed(Point3F(0.3f, 0.5f, 0.8f), 2.0f * t, Point3F(t, 2.0f * t * t, 0.5f)); }

   // Makes a sequence from its times in seconds. The name is left as it is, and the tests below
   // rely on it being "walk".
   TreeSequence* clip(F32 start, F32 end, U32 flags = 0)
   {
      TreeSequence* sequence = new TreeSequence;
      sequence->start = start;
      sequence->end = end;
      sequence->flags = flags;
      return sequence;
   }

   /// A root moved at every time but 0 to the matrix given.
   TreeNode* movedRoot(const char* name, const MatrixF& moved)
   {
      // The matrix at time 0 is left alone, so whatever the given matrix holds shows up as a
      // change from the first keyframe to the later ones.
      TreeNode* node = new TreeNode(name, {}, {});
      node->hasMoved = true;
      node->moved = moved;
      return node;
   }
}

TEST(ShapeLoaderSequences, KeyframeCountsFollowTheDuration)
{
   struct Case
   {
      F32 start, end;
      S32 keyframes;
      bool channels;
   };
   // Counts are the duration times 30, rounded: 0.05 s is 1.5 and gives 2, 0.01 s is 0.3 and gives
   // 0, 0.02 s is 0.6 and gives 1. An end before the start gives 0. With fewer than two keyframes
   // no change can be seen, so the node gets no channels.
   const Case cases[] = {{0.0f, 1.0f, 30, true}, {0.0f, 0.05f, 2, true}, {0.0f, 0.01f, 0, false},
                         {1.0f, 1.02f, 1, false}, {2.0f, 1.0f, 0, false}};
   for (const Case& c : cases)
   {
      TreeLoader loader;
      loader.root = new TreeNode("root", {}, {});
      loader.root->motion = walk;
      loader.clips = {clip(c.start, c.end, TSShape::Sequence::Cyclic)};
      std::unique_ptr<TSShape> shape(loader.buildShape("walk.dae"));
      ASSERT_TRUE(shape);
      ASSERT_EQ(shape->sequences.size(), 1u);
      const TSShape::Sequence& seq = shape->sequences[0];
      EXPECT_EQ(seq.keyframeCount, c.keyframes) << c.end;
      // The duration is stored as it comes, also for the last case, where it is -1.
      EXPECT_EQ(seq.duration, c.end - c.start);
      EXPECT_EQ(seq.sourceStart, c.start);
      EXPECT_EQ(seq.priority, 5);
      EXPECT_EQ(std::string(shape->getName(seq.nameIndex).utf8()), "walk");
      EXPECT_EQ(seq.rotationNodes.test(0), c.channels) << c.end;
      EXPECT_EQ(seq.translationNodes.test(0), c.channels) << c.end;
      EXPECT_EQ(seq.dirtyFlags, c.channels ? TSShape::Sequence::TransformsDirty : 0u) << c.end;
      EXPECT_EQ(seq.flags & TSShape::Sequence::Cyclic, TSShape::Sequence::Cyclic);
      // One node is animated, so the rotation list holds exactly one key per keyframe, or nothing
      // without a channel.
      EXPECT_EQ(shape->animRotations.size(), size_t(c.channels ? c.keyframes : 0));
   }
}

TEST(ShapeLoaderSequences, NodeKeysMatchNumpySamplingPlainAndBlended)
{
   for (const char* kind : {"walk", "walkBlend"})
   {
      const bool blend = std::string(kind) == "walkBlend";
      const std::vector<ReferenceCase>& keys = referenceCases(kind, "ts/loader/loaderReference.py");
      // The loops below index keys 0 to 29, so a reference of another length has to stop the test
      // here.
      ASSERT_EQ(keys.size(), 30u);
      TreeLoader loader;
      loader.root = new TreeNode("root", {}, {});
      loader.root->motion = walk;
      TreeSequence* sequence = clip(0.0f, 1.0f, blend ? TSShape::Sequence::Blend : 0);
      // Set for the plain clip as well. Only the Blend flag differs between the two runs, so the
      // references for "walk" also show that this time has no effect without it.
      sequence->referenceTime = 0.25f;
      loader.clips = {sequence};
      std::unique_ptr<TSShape> shape(loader.buildShape("walk.dae"));
      ASSERT_TRUE(shape);
      ASSERT_EQ(shape->animRotations.size(), 30u);
      ASSERT_EQ(shape->animTranslations.size(), 30u);
      EXPECT_EQ(shape->animUniformScales.size(), 0u) << "a rigid motion has no scale keys";
      for (S32 k = 0; k < 30; ++k)
      {
         // Compared as matrices, since a quaternion and its negative are the same rotation. The
         // keys are packed, which is why the tolerance is wider than for the translations. The
         // reference lists nine rotation entries row by row, then the translation.
         MatrixF rotation;
         shape->animRotations[k].toFloatQuat().setMatrix(&rotation);
         for (S32 r = 0; r < 3; ++r)
            for (S32 col = 0; col < 3; ++col)
               EXPECT_NEAR(rotation(r, col), keys[k].out[r * 3 + col], 2e-4) << kind << " key " << k;
         const Point3F& t = shape->animTranslations[k];
         EXPECT_NEAR(t.x, keys[k].out[9], 1e-5) << kind << " key " << k;
         EXPECT_NEAR(t.y, keys[k].out[10], 1e-5) << kind << " key " << k;
         EXPECT_NEAR(t.z, keys[k].out[11], 1e-5) << kind << " key " << k;
      }
      const std::string file = shapetest::write(*shape);
      EXPECT_EQ(shapetest::shapeFiles({"check-shape"}, file), "ok\n") << kind;
   }
}

TEST(ShapeLoaderSequences, SmallMovesAndScalesSortNodesIntoChannels)
{
   MatrixF nudged(true), moved(true), uniform(true), aligned(true);
   // One shift lies below the limit for a translation channel and one above it. In the first case
   // the moved node is a child of the nudged one, so its shift from its parent is 0.00015, which
   // still counts.
   nudged.setPosition(Point3F(0.00005f, 0.0f, 0.0f));
   moved.setPosition(Point3F(0.0002f, 0.0f, 0.0f));
   uniform.scale(Point3F(2.0f, 2.0f, 2.0f));
   aligned.scale(Point3F(1.0f, 2.0f, 1.0f));

   struct Case
   {
      const char* name;
      std::vector<MatrixF> roots;
      std::vector<bool> translated;
      std::vector<bool> scaled;
      U32 scaleKind;
   };
   // Entry 0 of each list is the root and the others are its children, so a position in these
   // lists is also the node's index in the shape.
   const std::vector<Case> cases = {
      {"nudged and moved", {nudged, moved}, {false, true}, {false, false}, 0},
      {"uniform", {uniform}, {false}, {true}, TSShape::ScaleUniform},
      {"aligned", {aligned}, {false}, {true}, TSShape::ScaleAligned},
      // The sequence takes the stronger kind; every scaled node's keys are of that kind.
      {"uniform beside aligned", {uniform, aligned}, {false, false}, {true, true}, TSShape::ScaleAligned},
   };
   for (const Case& c : cases)
   {
      TreeLoader loader;
      std::vector<TreeNode*> children;
      // Starts at 1 because matrix 0 goes to the root itself. The name is a temporary string that
      // ends with the statement, so its pointer must not be kept.
      for (size_t i = 1; i < c.roots.size(); ++i)
         children.push_back(movedRoot(("n" + std::to_string(i)).c_str(), c.roots[i]));
      loader.root = new TreeNode("n0", {}, children);
      loader.root->hasMoved = true;
      loader.root->moved = c.roots[0];
      loader.clips = {clip(0.0f, 1.0f)};
      std::unique_ptr<TSShape> shape(loader.buildShape("scale.dae"));
      ASSERT_TRUE(shape) << c.name;
      const TSShape::Sequence& seq = shape->sequences[0];
      for (size_t n = 0; n < c.roots.size(); ++n)
      {
         EXPECT_EQ(seq.translationNodes.test(S32(n)), c.translated[n]) << c.name << " node " << n;
         EXPECT_EQ(seq.scaleNodes.test(S32(n)), c.scaled[n]) << c.name << " node " << n;
         EXPECT_FALSE(seq.rotationNodes.test(S32(n))) << c.name;
      }
      EXPECT_EQ(seq.flags & TSShape::ScaleMask, c.scaleKind) << c.name;
      // A one second clip has 30 keyframes for each scaled node, so the mixed case needs 60 keys.
      // They all go to the list of the sequence's own kind, and the other list stays empty.
      const size_t scaledKeys = size_t(seq.scaleNodes.count()) * 30;
      EXPECT_EQ(shape->animUniformScales.size(), c.scaleKind == TSShape::ScaleUniform ? scaledKeys : 0u) << c.name;
      EXPECT_EQ(shape->animAlignedScales.size(), c.scaleKind == TSShape::ScaleAligned ? scaledKeys : 0u) << c.name;
      if (c.scaleKind == TSShape::ScaleUniform)
      {
         // Keyframe 0 is the node at time 0; every later one is scaled by 2.
         EXPECT_FLOAT_EQ(shape->animUniformScales[0], 1.0f);
         for (S32 k = 1; k < 30; ++k)
            EXPECT_FLOAT_EQ(shape->animUniformScales[k], 2.0f) << k;
      }
      if (c.scaleKind == TSShape::ScaleAligned)
      {
         // The first node's keys come first, as factors even for a node scaled evenly.
         const MatrixF& first = c.roots[0];
         // Keys are stored node by node, so index 29 is the last key of the first scaled node. In
         // the mixed case that node is scaled evenly and must still read as the factors (2, 2, 2).
         EXPECT_EQ(shape->animAlignedScales[29],
                   Point3F(first.getColumn3F(0).len(), first.getColumn3F(1).len(), first.getColumn3F(2).len()))
            << c.name;
      }
      EXPECT_EQ(shapetest::shapeFiles({"check-shape"}, shapetest::write(*shape)), "ok\n") << c.name;
   }
}

TEST(ShapeLoaderSequences, AnAnimatedBoundsNodeGivesGroundFrames)
{
   TreeLoader loader;
   loader.root = new TreeNode("root", {"box"}, {});
   // Set as the bounds node and not placed under the root, so its motion makes ground frames and
   // no keys of a shape node.
   loader.bounds = new TreeNode("bounds", {}, {});
   loader.bounds->motion = [](F32 t) {
      return placed(Point3F(0.0f, 0.0f, 1.0f), t, Point3F(1.0f + 2.0f * t, 3.0f, 0.0f));
   };
   // Ground frames come at 10 per second, so these clips give 10 and 5. They share one list, in
   // which the second clip starts at index 10.
   loader.clips = {clip(0.0f, 1.0f), clip(0.0f, 0.5f)};
   std::unique_ptr<TSShape> shape(loader.buildShape("ground.dae"));
   ASSERT_TRUE(shape);
   const TSShape::Sequence& seq = shape->sequences[0];
   EXPECT_TRUE(seq.flags & TSShape::Sequence::PathSequence);
   ASSERT_EQ(seq.groundFrameCount, 10);
   EXPECT_EQ(seq.firstGroundFrame, 0);
   EXPECT_EQ(shape->sequences[1].groundFrameCount, 5);
   EXPECT_EQ(shape->sequences[1].firstGroundFrame, 10);
   ASSERT_EQ(shape->groundTranslations.size(), 15u);
   // Relative to the start: frame g is 0.1 g seconds on, 0.2 g along x of the start's frame, turned by 0.1 g.
   EXPECT_EQ(shape->groundRotations[0], PackedQuat());
   for (S32 g = 0; g < 10; ++g)
   {
      // The start is at (1, 3, 0) without rotation, so subtracting it leaves 2 * 0.1 g = 0.2 g
      // along x and nothing along y.
      EXPECT_NEAR(shape->groundTranslations[g].x, 0.2f * g, 1e-5f) << g;
      EXPECT_NEAR(shape->groundTranslations[g].y, 0.0f, 1e-5f) << g;
      MatrixF rotation;
      shape->groundRotations[g].toFloatQuat().setMatrix(&rotation);
      const MatrixF expected = placed(Point3F(0.0f, 0.0f, 1.0f), 0.1f * g, Point3F(0.0f, 0.0f, 0.0f));
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(rotation[i], expected[i], 1e-4f) << g;
   }
}

TEST(ShapeLoaderSequences, TriggersTurningAStateOffAndOnBothInvertBackwards)
{
   TreeLoader loader;
   loader.root = new TreeNode("root", {}, {});
   TreeSequence* sequence = clip(0.0f, 1.0f);
   // The top bit says that a state is turned on. State 1 is turned on at 0.25 and off at 0.75, so
   // both of its triggers gain the bit 0x40000000: 0x80000001 becomes 0xC0000001. State 2 is never
   // turned off and stays as it is. The order given is kept, even though 0.5 comes after 0.75.
   sequence->triggers = {{0x80000001u, 0.25f}, {0x00000001u, 0.75f}, {0x80000002u, 0.5f}};
   TreeSequence* silent = clip(0.0f, 1.0f);
   // The clip without triggers goes first. The second clip still starting at trigger 0 shows that
   // the first added nothing to the shared list.
   loader.clips = {silent, sequence};
   std::unique_ptr<TSShape> shape(loader.buildShape("triggers.dae"));
   ASSERT_TRUE(shape);
   EXPECT_EQ(shape->sequences[0].triggerCount, 0);
   EXPECT_EQ(shape->sequences[1].firstTrigger, 0);
   ASSERT_EQ(shape->sequences[1].triggerCount, 3);
   ASSERT_EQ(shape->triggers.size(), 3u);
   EXPECT_EQ(shape->triggers[0].state, 0xC0000001u);
   EXPECT_EQ(shape->triggers[1].state, 0x40000001u);
   EXPECT_EQ(shape->triggers[2].state, 0x80000002u);
   EXPECT_EQ(shape->triggers[1].pos, 0.75f);
}

TEST(ShapeLoaderSkins, BonesFindTheirNodesOrFallBackToTheFirst)
{
   ConsoleCapture capture;
   TreeLoader loader;
   loader.root = new TreeNode("hips", {}, {new TreeNode("knee", {"body"}, {})});
   TreeMesh* body = static_cast<TreeMesh*>(loader.root->getChild(0)->getMesh(0));
   body->skin = true;
   // The bones are new node objects, not those of the scene, so they can be matched by name only.
   // Knee is node 1 and hips is node 0; tail is not in the scene and falls back to 0.
   body->bones = {new TreeNode("knee", {}, {}), new TreeNode("tail", {}, {}), new TreeNode("hips", {}, {})};
   std::unique_ptr<TSShape> shape(loader.buildShape("skin.dae"));
   ASSERT_TRUE(shape);
   EXPECT_EQ(body->boneNodes, Vector<S32>({1, 0, 0}));
   // Tail and hips both end as 0, so the warning is what tells a failed lookup from a found one.
   // It names the bone by its place in the list.
   EXPECT_TRUE(capture.contains("Could not find bone 1. Defaulting to first node"));
   EXPECT_EQ(body->restPoints.size(), 3u);
   // The test gives the skin no rest pose, so the points sampled by the build must serve as one.
   EXPECT_EQ(body->restPoints, body->points);
   ASSERT_EQ(shape->meshes.size(), 1u);
   EXPECT_EQ(shape->meshes[0]->getMeshType(), U32(TSMesh::SkinnedType));
}

TEST(ShapeLoaderMaterials, MaterialsAndAnimatedMaterialsInOrder)
{
   TreeLoader loader;
   loader.root = new TreeNode("root", {}, {});
   // The middle entry alone carries the IflPlaceholder flag, so its slot number in the animated
   // list differs from its index there.
   loader.materials = {new TreeMaterial("stone", TSMaterialList::Translucent, 0.5f),
                       new TreeMaterial("water.ifl", TSMaterialList::IflPlaceholder, 0.0f),
                       new TreeMaterial("grass", 0, 1.0f)};
   std::unique_ptr<TSShape> shape(loader.buildShape("materials.dae"));
   ASSERT_TRUE(shape);
   ASSERT_TRUE(shape->materialList);
   const TSMaterialList& list = *shape->materialList;
   ASSERT_EQ(list.size(), 3u);
   const char* names[] = {"stone", "water.ifl", "grass"};
   const U32 flags[] = {TSMaterialList::Translucent, TSMaterialList::IflPlaceholder, 0};
   const F32 reflections[] = {0.5f, 0.0f, 1.0f};
   for (U32 i = 0; i < 3; ++i)
   {
      EXPECT_EQ(std::string(list.getMaterialName(i).utf8()), names[i]);
      EXPECT_EQ(list.getFlags(i), flags[i]);
      EXPECT_EQ(list.getAuxMapIndexA(i), S32(i)) << "the reflectance map is the material itself";
      EXPECT_EQ(list.getAuxMapIndexB(i), -1);
      EXPECT_EQ(list.getAuxMapIndexC(i), -1);
      EXPECT_EQ(list.getAuxFactorA(i), 1.0f);
      // The second factor carries the material's own reflection amount, while the first is 1 for
      // all three.
      EXPECT_EQ(list.getAuxFactorB(i), reflections[i]);
   }
   ASSERT_EQ(shape->iflMaterials.size(), 1u);
   EXPECT_EQ(std::string(shape->getName(shape->iflMaterials[0].nameIndex).utf8()), "water.ifl");
   // An entry of the animated list points back into the material list by index: entry 0 refers to
   // slot 1, water.ifl.
   EXPECT_EQ(shape->iflMaterials[0].materialSlot, 1);
}

TEST(ShapeLoaderLimits, ImportsPastTheIndexedCountsOrAnHourOfKeyframesAreRefused)
{
   {
      ConsoleCapture capture;
      TreeLoader loader;
      std::vector<TreeNode*> children;
      // The root counts too, so 2048 children make 2049 nodes, one past the limit. The build must
      // return null with a message and not a shape cut short.
      for (S32 i = 0; i < 2048; ++i)
         children.push_back(new TreeNode(("node" + std::to_string(i)).c_str(), {}, {}));
      loader.root = new TreeNode("root", {}, children);
      EXPECT_EQ(loader.buildShape("crowd.dae"), nullptr);
      EXPECT_TRUE(capture.contains("Failed to load shape \"crowd.dae\", it has 2049 nodes (at most 2048)"));
   }
   {
      TreeLoader loader;
      std::vector<TreeNode*> children;
      // One child fewer gives exactly 2048 nodes, which is still allowed.
      for (S32 i = 0; i < 2047; ++i)
         children.push_back(new TreeNode(("node" + std::to_string(i)).c_str(), {}, {}));
      loader.root = new TreeNode("root", {}, children);
      std::unique_ptr<TSShape> shape(loader.buildShape("full.dae"));
      ASSERT_TRUE(shape);
      EXPECT_EQ(shape->nodes.size(), 2048u);
   }
   struct Case
   {
      F32 end;
      bool built;
   };
   // At 30 keyframes per second an hour is exactly 108000, the largest count accepted. The extra
   // 0.05 s makes 108001.5, which rounds to 108002 and is refused.
   for (const Case& c : {Case{3600.0f, true}, Case{3600.05f, false}})
   {
      ConsoleCapture capture;
      TreeLoader loader;
      loader.root = new TreeNode("root", {}, {});
      loader.clips = {clip(0.0f, c.end)};
      std::unique_ptr<TSShape> shape(loader.buildShape("long.dae"));
      EXPECT_EQ(bool(shape), c.built) << c.end;
      if (!c.built)
         EXPECT_TRUE(capture.contains(
            "Failed to load shape \"long.dae\", sequence \"walk\" has 108002 keyframes (at most 108000)"));
   }
}
