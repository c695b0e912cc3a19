// Shape editing: a table of edits on a shape written by the outside writer (shapeFiles.py's "edit"), each
// saved and read back by the outside reader, which checks every index the shape keeps; the results of each
// edit by name; the failures, which change nothing.
#include "shapeTestSupport.h"

#include "console/consoleCapture.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

using namespace shapetest;

namespace
{
   // Edits TSShape objects in memory, then checks them against an untouched copy and through an
   // external reader. The helpers turn index-based data (index sets, keyframe ranges, details)
   // into names and values, because an edit may renumber elements and names are what still match
   // before and after. The table test gives a row's edit a fresh shape, lets the row compare it
   // with the copy, then saves, reloads and checks again. Refusal tests save the shape before and
   // after the failed call and compare the bytes, with a ConsoleCapture alive during the call to
   // collect its message.
   std::string trimmed(std::string text)
   {
      while (!text.empty() && text.back() == '\n')
         text.pop_back();
      return text;
   }

   std::unique_ptr<TSShape> fixture(const char* name)
   {
      auto shape = read(shapeFiles({"fixture-shape", name, "26"}));
      // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning
      // a pointer cannot do. After a failed read the caller gets null.
      EXPECT_TRUE(shape) << name;
      return shape;
   }

   /// "ok" when the saved shape's indices are all consistent, else the outside reader's complaints.
   std::string check(TSShape& shape)
   {
      return trimmed(shapeFiles({"check-shape"}, write(shape)));
   }

   // Packs two files into one input: the length of a as four bytes in the machine's own byte
   // order, then a, then b. The length tells the receiver where b begins: with an a of 300 bytes,
   // b starts at offset 304.
   std::string twoFiles(const std::string& a, const std::string& b)
   {
      std::string input(4, '\0');
      const U32 size = U32(a.size());
      std::memcpy(input.data(), &size, 4);
      return input + a + b;
   }

   /// "same" when the nodes of equal names have the same default transforms in both files.
   std::string sameNodeTransforms(const std::string& before, TSShape& after)
   {
      return trimmed(shapeFiles({"compare-two", "nodes"}, twoFiles(before, write(after))));
   }

   std::vector<std::string> names(const TSShape& shape, const IndexSet& set, bool objects = false)
   {
      std::vector<std::string> out;
      const S32 count = S32(objects ? shape.objects.size() : shape.nodes.size());
      // Stops at the first member at or past the count, so an index the shape does not have is
      // never looked up by name. An empty set gives an empty list.
      for (S32 i = set.first(); i < count; set.next(i))
         out.push_back((objects ? shape.getObjectName(i) : shape.getNodeName(i)).utf8());
      return out;
   }

   // The sequence must exist: the lookup's result is used as an index unchecked. The reference
   // points into the shape's own array, so it must not be kept across an edit of the sequences.
   const TSShape::Sequence& sequence(const TSShape& shape, const char* name)
   {
      return shape.sequences[shape.findSequence(name)];
   }

   /// A node's rotation keyframes in a sequence, found by names.
   std::vector<PackedQuat> rotationKeys(const TSShape& shape, const char* seqName, const char* nodeName)
   {
      const TSShape::Sequence& seq = sequence(shape, seqName);
      const S32 node = shape.findNode(nodeName);
      std::vector<PackedQuat> out;
      if (node < 0 || !seq.rotationNodes.test(node))
         return out;
      // Keyframes lie node by node, keyframeCount for each animated node, in the order of the set.
      // A node's place is its rank in the set, not its node index. In "walk" of the edit fixture,
      // pelvis has rank 0 and spine rank 1; with 30 keyframes, spine's run from firstRotation + 30
      // to firstRotation + 59.
      for (S32 k = 0; k < seq.keyframeCount; ++k)
         out.push_back(shape.animRotations[seq.firstRotation + seq.rotationNodes.countBelow(node) * seq.keyframeCount + k]);
      return out;
   }

   // Ranks the node among translationNodes, not rotationNodes: a sequence may rotate a node
   // without translating it, so one node can have different ranks in the two sets. Empty when the
   // node is missing or not translated.
   std::vector<Point3F> translationKeys(const TSShape& shape, const char* seqName, const char* nodeName)
   {
      const TSShape::Sequence& seq = sequence(shape, seqName);
      const S32 node = shape.findNode(nodeName);
      std::vector<Point3F> out;
      if (node < 0 || !seq.translationNodes.test(node))
         return out;
      for (S32 k = 0; k < seq.keyframeCount; ++k)
         out.push_back(shape.getTranslation(seq, k, seq.translationNodes.countBelow(node)));
      return out;
   }

   /// An object's visibility keyframes in a sequence.
   std::vector<F32> visibilityKeys(const TSShape& shape, const char* seqName, const char* objectName)
   {
      const TSShape::Sequence& seq = sequence(shape, seqName);
      const S32 object = shape.findObject(objectName);
      // The stored states are ranked by objectStateObjects(), not by visibilityObjects. Where the
      // two sets differ, a rank from the latter would read another object's state.
      const IndexSet animated = seq.objectStateObjects();
      std::vector<F32> out;
      if (object < 0 || !animated.test(object))
         return out;
      for (S32 k = 0; k < seq.keyframeCount; ++k)
         out.push_back(shape.getObjectState(seq, k, animated.countBelow(object)).visibility);
      return out;
   }

   // Gives a detail as name@size/subshape, so "detail4@4/1" has size 4 and belongs to subshape 1.
   // The list keeps the array's order, so comparing it checks the order as well, and the subshape
   // tells apart two details of equal name and size.
   std::vector<std::string> detailNames(const TSShape& shape)
   {
      std::vector<std::string> out;
      for (const TSShape::Detail& d : shape.details)
         out.push_back(std::string(shape.getName(d.nameIndex).utf8()) + "@" + std::to_string(S32(d.size)) + "/" +
                       std::to_string(d.subshape));
      return out;
   }

   /// Every keyframe of every node and object of both sequences, by name: what an edit of the hierarchy
   /// must leave as it was.
   std::map<std::string, std::string> animationByName(const TSShape& shape)
   {
      // Keys such as "wave.arm" hold no index, so renumbering alone leaves the map equal. An
      // object with the name of an animated node would replace that node's entry, so the shape
      // must not have such a pair.
      std::map<std::string, std::string> out;
      // The shape must have both sequences, since sequence() does not check its lookup.
      for (const char* seq : {"walk", "wave"})
      {
         for (U32 n = 0; n < shape.nodes.size(); ++n)
         {
            const char* node = shape.getNodeName(S32(n)).utf8();
            std::string text;
            for (const PackedQuat& q : rotationKeys(shape, seq, node))
               text += std::to_string(q.x) + "," + std::to_string(q.y) + "," + std::to_string(q.z) + "," +
                       std::to_string(q.w) + " ";
            // to_string writes six decimals, so a change in a float smaller than that does not
            // show.
            for (const Point3F& p : translationKeys(shape, seq, node))
               text += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " ";
            // An element the sequence does not animate gets no entry. A newly added node therefore
            // leaves the map as it was, while an element that loses its keyframes shows up as a
            // missing key.
            if (!text.empty())
               out[std::string(seq) + "." + node] = text;
         }
         for (U32 o = 0; o < shape.objects.size(); ++o)
         {
            const char* object = shape.getObjectName(S32(o)).utf8();
            std::string text;
            for (F32 v : visibilityKeys(shape, seq, object))
               text += std::to_string(v) + " ";
            if (!text.empty())
               out[std::string(seq) + "." + object] = text;
         }
      }
      return out;
   }

   // One row of the table. The edit has to return true; expect then gets an unedited copy and the
   // edited shape, in that order.
   struct EditCase
   {
      const char* name;
      std::function<bool(TSShape&)> edit;
      std::function<void(TSShape& before, TSShape& after)> expect;
      // False for an edit that changes a default transform on purpose: it turns off the comparison
      // with the nodes of the original file.
      bool keepsNodeTransforms = true;
   };
}

TEST(ShapeEdit, EditsKeepEveryIndexConsistent)
{
   // Rows capture these two by reference, so they must live as long as the table does.
   const Point3F zero(0, 0, 0);
   const QuatF identity;
   const EditCase cases[] = {
      {"hand under arm", [&](TSShape& s) { return s.addNode("hand", "arm", Point3F(1, 2, 3), identity); },
       [](TSShape&, TSShape& s) {
          // The fixture has ten nodes in subshape 0 (0 to 9) and five in subshape 1 (10 to 14).
          // The new node is put at the end of its parent's range, so it gets 15 and the count goes
          // from 5 to 6.
          EXPECT_EQ(s.findNode("hand"), 15) << "the last node of the arm's subshape";
          EXPECT_EQ(s.subshapeNodeCount[1], 6);
          EXPECT_EQ(s.getNodeName(s.nodes[15].parentIndex), String("arm"));
          EXPECT_EQ(s.defaultTranslations[15], Point3F(1, 2, 3));
       }},
      {"a root goes to subshape 0", [&](TSShape& s) { return s.addNode("top", "", zero, identity); },
       [](TSShape& before, TSShape& s) {
          // Index 10 is the end of subshape 0, so subshape 1 moves up by one. Whatever holds a
          // node index must follow: the range start, the objects' nodes and the members of the
          // sequences' sets. The checks below go by name, so one that stayed behind would show a
          // neighbour instead.
          EXPECT_EQ(s.findNode("top"), 10);
          EXPECT_EQ(s.subshapeNodeStart[1], 11);
          EXPECT_EQ(s.getNodeName(s.objects[s.findObject("gun")].nodeIndex), String("arm"));
          EXPECT_EQ(names(s, sequence(s, "wave").rotationNodes), (std::vector<std::string>{"spine", "arm"}));
          EXPECT_EQ(animationByName(s), animationByName(before));
       }},
      {"removing a node the first sequence animates", [](TSShape& s) { return s.removeNode("pelvis"); },
       [](TSShape& before, TSShape& s) {
          EXPECT_EQ(names(s, sequence(s, "walk").rotationNodes), (std::vector<std::string>{"spine", "lknee"}));
          // No other node was translated in this sequence, so the set ends up empty.
          EXPECT_TRUE(names(s, sequence(s, "walk").translationNodes).empty());
          for (const char* node : {"spine", "lknee"})
             EXPECT_EQ(rotationKeys(s, "walk", node), rotationKeys(before, "walk", node)) << node;
          // The second sequence's keyframes lie after the erased ones and moved down with them.
          for (const char* node : {"spine", "arm"})
             EXPECT_EQ(rotationKeys(s, "wave", node), rotationKeys(before, "wave", node)) << node;
          for (const char* node : {"arm", "elbow"})
             EXPECT_EQ(translationKeys(s, "wave", node), translationKeys(before, "wave", node)) << node;
          // Thirty keyframes of one node: "walk" rotated pelvis and "wave" did not, so a single
          // run of 30 rotations leaves the array.
          EXPECT_EQ(s.animRotations.size(), before.animRotations.size() - 30);
          EXPECT_EQ(s.nodes[s.findNode("spine")].parentIndex, -1) << "its children become roots";
       }},
      {"removing a node with an object and a bone", [](TSShape& s) { return s.removeNode("head"); },
       [](TSShape& before, TSShape& s) {
          // The removed node's parent takes over what hung on it, here the object as well as the
          // bone. In the bone list neck stands where head was, between spine and lknee, so
          // positions in that list keep their meaning.
          EXPECT_EQ(s.getNodeName(s.objects[s.findObject("box")].nodeIndex), String("neck"));
          const auto* skin = static_cast<const TSSkinMesh*>(s.findMesh("skin8"));
          // The cast keeps a null pointer null, so a missing mesh is still caught here. A failed
          // ASSERT leaves this lambda only; the loop below goes on with its own checks.
          ASSERT_TRUE(skin);
          std::vector<std::string> bones;
          for (S32 bone : skin->batchData.boneNodes)
             bones.push_back(s.getNodeName(bone).utf8());
          EXPECT_EQ(bones, (std::vector<std::string>{"spine", "neck", "lknee"}));
          EXPECT_TRUE(s.animUniformScales.empty()) << "its scale keyframes went with it";
          EXPECT_EQ(rotationKeys(s, "wave", "arm"), rotationKeys(before, "wave", "arm"));
       }},
      {"removing an object", [](TSShape& s) { return s.removeObject("lid"); },
       [](TSShape& before, TSShape& s) {
          // The next object keeps its own default state.
          EXPECT_EQ(s.objectStates[s.findObject("skin")].visibility, 0.75f);
          EXPECT_EQ(s.objectStates[s.findObject("gun")].visibility, 0.25f);
          EXPECT_TRUE(sequence(s, "walk").visibilityObjects.count() == 0);
          EXPECT_EQ(visibilityKeys(s, "wave", "gun"), visibilityKeys(before, "wave", "gun"));
          // The array starts with one default state for each object, followed by the keyframes.
          // The lid takes away its default and its 30 states in "walk", 31 in all.
          EXPECT_EQ(s.objectStates.size(), before.objectStates.size() - 31);
       }},
      {"a collision mesh", [](TSShape& s) { return s.addMeshByName(TSShape::createBoxMesh(Point3F(0, 0, 0), Point3F(1, 1, 1)), "col-1"); },
       [](TSShape&, TSShape& s) {
          // The name is split into the object "col" and the size -1. The minus belongs to the
          // number, so the object is not called "col-". Its detail gets the name "collision-1",
          // unlike the line-of-sight mesh below, whose detail has the mesh's own name.
          const S32 col = s.findObject("col");
          ASSERT_GE(col, 0);
          const S32 detail = s.findDetail("collision-1");
          ASSERT_GE(detail, 0);
          EXPECT_EQ(s.details[detail].size, -1.0f);
          EXPECT_EQ(s.details[detail].subshape, 0);
          EXPECT_TRUE(s.findMesh("col-1"));
          EXPECT_EQ(s.getNodeName(s.objects[col].nodeIndex), String("root"));
       }},
      {"a line-of-sight mesh", [](TSShape& s) { return s.addMeshByName(TSShape::createBoxMesh(Point3F(0, 0, 0), Point3F(1, 1, 1)), "loscol-9"); },
       [](TSShape&, TSShape& s) {
          const S32 detail = s.findDetail("loscol-9");
          ASSERT_GE(detail, 0);
          EXPECT_EQ(s.details[detail].size, -9.0f);
          // Asked for in capitals, as the lookup by name ignores letter case.
          EXPECT_TRUE(s.findMesh("LOSCOL-9"));
       }},
      {"a mesh moved to another size", [](TSShape& s) { return s.setMeshSize("box2", 4); },
       [](TSShape&, TSShape& s) {
          // A detail belongs to one subshape, so box cannot join the size-4 detail of gun's
          // subshape and gets one of its own. The two share name and size and differ only in the
          // subshape.
          EXPECT_EQ(detailNames(s), (std::vector<std::string>{"detail8@8/0", "detail4@4/1", "detail4@4/0"}))
             << "the size-2 detail had no other mesh";
          EXPECT_TRUE(s.findMesh("box4"));
          EXPECT_FALSE(s.findMesh("box2"));
          EXPECT_TRUE(s.findMesh("box8"));
          EXPECT_TRUE(s.findMesh("gun4"));
          // Details 1 and 2 are both of size 4, the smallest there is; the index names the first
          // of them.
          EXPECT_EQ(s.smallestVisibleDetail, 1);
       }},
      {"an object's last mesh", [](TSShape& s) { return s.removeMesh("lid8"); },
       [](TSShape& before, TSShape& s) {
          EXPECT_EQ(s.findObject("lid"), -1) << "the object went with it";
          EXPECT_EQ(s.objects.size(), before.objects.size() - 1);
          EXPECT_EQ(s.subshapeObjectCount[0], 2);
          EXPECT_EQ(detailNames(s), detailNames(before)) << "box2 still uses the size-2 detail";
       }},
      {"a mesh whose detail nothing else uses", [](TSShape& s) { return s.removeMesh("box2"); },
       [](TSShape&, TSShape& s) {
          EXPECT_EQ(detailNames(s), (std::vector<std::string>{"detail8@8/0", "detail4@4/1"}));
          EXPECT_EQ(s.objects[s.findObject("box")].meshCount, 1);
          // Two details are left, so an index still at 2 would lie past the array.
          EXPECT_EQ(s.smallestVisibleDetail, 1);
       }},
      {"a mesh of another shape", [](TSShape& s) {
          // The source shape is destroyed when this lambda returns, before the checks run, so the
          // added mesh must not point into it.
          auto plain = fixture("plain");
          return s.addMesh(plain.get(), "cube2", "cube8");
       },
       [](TSShape&, TSShape& s) {
          // The source's material comes along as a new entry of this list.
          ASSERT_EQ(s.materialList->size(), 3u);
          EXPECT_EQ(s.materialList->getMaterialName(2), String("stone.png"));
          EXPECT_EQ(s.materialList->getFlags(2), 0x2u);
          const TSMesh* cube = s.findMesh("cube8");
          ASSERT_TRUE(cube);
          // The low bits of a primitive's material are an index into the material list. The list
          // had two entries, so the new one is number 2, and the copied primitive has to be
          // renumbered to it without losing its Strip flag.
          EXPECT_EQ(cube->primitives[0].material, TSMesh::Primitive::Strip | 2u);
       }},
      {"a skin of this shape", [](TSShape& s) { return s.addMesh(&s, "skin8", "skin2"); },
       [](TSShape&, TSShape& s) {
          const TSMesh* copy = s.findMesh("skin2");
          ASSERT_TRUE(copy);
          ASSERT_EQ(copy->getMeshType(), U32(TSMesh::SkinnedType));
          EXPECT_NE(copy, s.findMesh("skin8"));
          EXPECT_EQ(static_cast<const TSSkinMesh*>(copy)->batchData.boneNodes.size(), 3u);
          EXPECT_EQ(s.materialList->size(), 2u) << "this shape's own materials";
       }},
      {"under a later node of the other subshape", [](TSShape& s) { return s.setNodeParent(s.findNode("lhip"), s.findNode("elbow")); },
       [](TSShape& before, TSShape& s) {
          // A parent has to come before its children and in the same subshape, so lhip must move
          // behind elbow, together with its child lknee. Two nodes change sides: the counts go
          // from 10 and 5 to 8 and 7.
          const S32 lhip = s.findNode("lhip");
          EXPECT_EQ(s.getNodeName(s.nodes[lhip].parentIndex), String("elbow"));
          EXPECT_EQ(s.getSubshapeForNode(lhip), 1);
          EXPECT_EQ(s.getSubshapeForNode(s.findNode("lknee")), 1) << "the subtree moves with it";
          EXPECT_EQ(s.subshapeNodeCount[0], 8);
          EXPECT_EQ(s.subshapeNodeCount[1], 7);
          EXPECT_EQ(animationByName(s), animationByName(before));
          EXPECT_EQ(s.getNodeName(s.objects[s.findObject("gun")].nodeIndex), String("arm"));
       }},
      {"a node's transform", [](TSShape& s) { return s.setNodeTransform("neck", Point3F(4, 5, 6), QuatF(Point3F(1, 0, 0), 0.5f)); },
       [](TSShape&, TSShape& s) {
          const S32 neck = s.findNode("neck");
          EXPECT_EQ(s.defaultTranslations[neck], Point3F(4, 5, 6));
          EXPECT_EQ(s.defaultRotations[neck], PackedQuat(QuatF(Point3F(1, 0, 0), 0.5f)));
       },
       false},
   };

   const std::string original = shapeFiles({"fixture-shape", "edit", "26"});
   for (const EditCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Both are read anew for each row, so edits do not pile up and a row does not depend on
      // those before it.
      auto before = read(original);
      auto shape = read(original);
      ASSERT_TRUE(shape && before);
      ASSERT_TRUE(c.edit(*shape));
      c.expect(*before, *shape);
      EXPECT_EQ(check(*shape), "ok");
      // What was saved reads back, with every node it did not touch as it was.
      auto reloaded = read(write(*shape));
      ASSERT_TRUE(reloaded);
      EXPECT_EQ(check(*reloaded), "ok");
      if (c.keepsNodeTransforms)
      {
         EXPECT_EQ(sameNodeTransforms(original, *reloaded), "same");
      }
   }
}

TEST(ShapeEdit, ABoxMeshIsEightCornersInOneStrip)
{
   // The arguments are centre and size, so size 2 gives corners at -1 and 1. The caller owns the
   // returned mesh and has to free it, unless it is handed to a shape, as further down.
   std::unique_ptr<TSMesh> box(TSShape::createBoxMesh(Point3F(0, 0, 0), Point3F(2, 2, 2)));
   ASSERT_EQ(box->positions.size(), 8u);
   // The order of the corners matters, as the strip's indices refer to it.
   const Point3F corners[8] = {{1, -1, 1},  {-1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                               {1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
   for (S32 i = 0; i < 8; ++i)
   {
      EXPECT_EQ(box->positions[i], corners[i]) << i;
      // A normal points along its corner's diagonal. (1, 1, 1) is as long as the square root of 3,
      // about 1.73205, so the factor 0.57735 brings it to length 1.
      EXPECT_EQ(box->normals[i], corners[i] * 0.57735f) << i;
   }
   // A strip of n indices makes n - 2 triangles: 14 give 12, two for each of the box's six faces.
   EXPECT_EQ(box->indices.size(), 14u);
   ASSERT_EQ(box->primitives.size(), 1u);
   EXPECT_EQ(box->primitives[0].material, 0x70000000u);
   EXPECT_EQ(box->primitives[0].count, 14);
   EXPECT_EQ(box->bounds.minExtents, Point3F(-1, -1, -1));
   EXPECT_EQ(box->bounds.maxExtents, Point3F(1, 1, 1));

   // As the outside reader reads it from a saved shape.
   auto shape = fixture("plain");
   ASSERT_TRUE(shape->addMeshByName(TSShape::createBoxMesh(Point3F(0, 0, 0), Point3F(2, 2, 2)), "crate2"));
   const std::string bytes = write(*shape);
   // The object has a single mesh, and this shape has no visible size above 2, so the mesh is in
   // the object's first slot. Slots are numbered over the whole shape, which is what the field
   // path needs.
   const S32 slot = shape->objects[shape->findObject("crate")].firstMesh;
   const std::string mesh = "meshes." + std::to_string(slot);
   // The reader gives floats as their 32-bit patterns: 1065353216 is 1.0 and 3212836864 is -1.0.
   // The material 1879048192 is the 0x70000000 from above in decimal.
   const std::vector<std::string> fields = fileFields(bytes, {mesh + ".positions.0", mesh + ".primitives", mesh + ".indices"});
   EXPECT_EQ(fields[0], "[1065353216,3212836864,1065353216]"); // (1, -1, 1)
   EXPECT_EQ(fields[1], "[[0,14,1879048192]]");
   EXPECT_EQ(fields[2], "[0,1,2,3,7,1,5,4,7,6,2,4,0,1]");
}

TEST(ShapeEdit, ReparentingUnderItsOwnSubtreeIsRefused)
{
   auto shape = fixture("edit");
   const std::string before = write(*shape);
   struct Case
   {
      const char* node;
      // A child, a deeper descendant and the node itself: with each of them the chain of parents
      // would run in a circle and never reach a root's -1.
      const char* parent;
   } cases[] = {{"spine", "neck"}, {"spine", "head"}, {"spine", "spine"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.parent);
      ConsoleCapture console;
      EXPECT_FALSE(shape->setNodeParent(shape->findNode(c.node), shape->findNode(c.parent)));
      ASSERT_EQ(console.errors().size(), 1u);
      EXPECT_EQ(write(*shape), before);
   }
   // Making a node a root keeps it in its subshape.
   ASSERT_TRUE(shape->setNodeParent(shape->findNode("neck"), -1));
   EXPECT_EQ(shape->nodes[shape->findNode("neck")].parentIndex, -1);
   EXPECT_EQ(shape->getSubshapeForNode(shape->findNode("head")), 0);
   EXPECT_EQ(check(*shape), "ok");
}

TEST(ShapeEdit, NamesInUseStayAndRenamesKeepNamesUnique)
{
   auto shape = fixture("edit");
   const U32 names = shape->names.size();
   EXPECT_FALSE(shape->removeName("detail8")) << "a detail uses it";
   EXPECT_FALSE(shape->removeName("walk")) << "a sequence uses it";
   EXPECT_EQ(shape->names.size(), names);

   ASSERT_TRUE(shape->renameNode("root", "Foo"));
   EXPECT_EQ(shape->findName("root"), -1) << "nothing else used it";
   // Begins before the rename that differs only in letter case, so the exact list below also shows
   // that this rename reported nothing.
   ConsoleCapture console;
   EXPECT_TRUE(shape->renameNode("Foo", "foo"));
   EXPECT_EQ(shape->getNodeName(0), String("Foo")) << "a change of letter case changes nothing";
   EXPECT_FALSE(shape->renameNode("Foo", "spine"));
   EXPECT_EQ(console.errors(), std::vector<std::string>{"TSShape::rename: 'spine' is already in use"});
   // Another kind of element may share a name.
   EXPECT_TRUE(shape->renameObject("box", "head"));
   // The object's new name does not get in the way of the node's: a lookup in the table still ends
   // at the entry the node uses.
   EXPECT_EQ(shape->findName("head"), shape->nodes[shape->findNode("head")].nameIndex);
   EXPECT_EQ(check(*shape), "ok");
}

TEST(ShapeEdit, NamesOfIflMaterialsCountAsUsedAndFollowTheTable)
{
   auto shape = makeRichShape();
   const S32 ifl = shape->iflMaterials[0].nameIndex;
   ASSERT_EQ(shape->getName(ifl), String("flicker.ifl"));
   EXPECT_FALSE(shape->removeName("flicker.ifl"));
   // The renamed node's old name, below the IFL's, leaves the table.
   ASSERT_TRUE(shape->renameNode("colRoot", "collisionRoot"));
   // Taking an entry out moves those above it down by one. An index that did not follow would now
   // point one entry too far.
   EXPECT_EQ(shape->iflMaterials[0].nameIndex, ifl - 1);
   EXPECT_EQ(shape->getName(shape->iflMaterials[0].nameIndex), String("flicker.ifl"));
}

TEST(ShapeEdit, SlotsOfOtherSubshapesStayWithTheirDetails)
{
   // Slot 0 holds no mesh anywhere once box8 goes: only box's subshape drops it, with its detail; gun keeps
   // its empty slot 0 for its size-4 detail.
   auto shape = fixture("split");
   // Kept as a pointer, so that the check below tests for the very same mesh and not just for one
   // that answers to the name.
   const TSMesh* gun1 = shape->findMesh("gun1");
   ASSERT_TRUE(gun1);
   ASSERT_TRUE(shape->removeMesh("box8"));
   EXPECT_EQ(detailNames(*shape), (std::vector<std::string>{"detail4@4/1", "detail2@2/0", "detail1@1/1"}));
   EXPECT_EQ(shape->findMesh("gun1"), gun1);
   // Had gun's empty slot been dropped too, gun1 would have moved into the slot of the size-4
   // detail and been found under this name.
   EXPECT_EQ(shape->findMesh("gun4"), nullptr);
   EXPECT_TRUE(shape->findMesh("box2"));
   EXPECT_EQ(check(*shape), "ok");
}

TEST(ShapeEdit, FailuresSayWhyAndChangeNothing)
{
   // The error is compared with the whole list of captured errors, so a second message fails the
   // row as much as a wrong one.
   struct Case
   {
      const char* error;
      std::function<bool(TSShape&)> edit;
   };
   const QuatF identity;
   const Point3F zero(0, 0, 0);
   // Used as the source of a row and, after the loop, as the shape that refuses a skin, so it is
   // loaded once and must outlive the table.
   auto plain = fixture("plain");
   const Case cases[] = {
      {"TSShape::addNode: neck already exists!", [&](TSShape& s) { return s.addNode("neck", "", zero, identity); }},
      {"TSShape::addNode: Could not find parent node 'nose'", [&](TSShape& s) { return s.addNode("tip", "nose", zero, identity); }},
      {"TSShape::removeNode: Could not find node 'nose'", [](TSShape& s) { return s.removeNode("nose"); }},
      {"TSShape::setNodeTransform: Could not find node 'nose'", [&](TSShape& s) { return s.setNodeTransform("nose", zero, identity); }},
      {"TSShape::removeObject: Could not find object 'hat'", [](TSShape& s) { return s.removeObject("hat"); }},
      {"TSShape::setObjectNode: Could not find object 'hat'", [](TSShape& s) { return s.setObjectNode("hat", "neck"); }},
      {"TSShape::setObjectNode: Could not find node 'nose'", [](TSShape& s) { return s.setObjectNode("box", "nose"); }},
      {"TSShape::removeMesh: Could not find mesh 'box4'", [](TSShape& s) { return s.removeMesh("box4"); }},
      {"TSShape::removeMesh: Could not find mesh 'hat2'", [](TSShape& s) { return s.removeMesh("hat2"); }},
      {"TSShape::setMeshSize: Could not find mesh 'lid2'", [](TSShape& s) { return s.setMeshSize("lid2", 4); }},
      {"TSShape::addMesh: Could not find mesh 'cube8' in shape", [&](TSShape& s) { return s.addMesh(plain.get(), "cube8", "cube2"); }},
      {"TSShape::rename: Could not find 'nose'", [](TSShape& s) { return s.renameNode("nose", "beak"); }},
      {"TSShape::rename: 'WALK' is already in use", [](TSShape& s) { return s.renameSequence("wave", "WALK"); }},
      // Scripts reach elements by name: none is made nameless.
      {"TSShape::addNode: A node needs a name", [&](TSShape& s) { return s.addNode("", "", zero, identity); }},
      {"TSShape::rename: The new name of 'tail' is empty", [](TSShape& s) { return s.renameNode("tail", ""); }},
      {"TSShape::rename: The new name of 'box' is empty", [](TSShape& s) { return s.renameObject("box", ""); }},
      {"TSShape::rename: The new name of 'wave' is empty", [](TSShape& s) { return s.renameSequence("wave", ""); }},
      {"TSShape::addMeshByName: Mesh name '2' has no object name before its size", [](TSShape& s) {
          // The shape takes the mesh only when the call returns true. After a refusal the
          // unique_ptr still owns the box and frees it; release() keeps it from being deleted
          // twice if the call succeeds.
          std::unique_ptr<TSMesh> box(TSShape::createBoxMesh(Point3F(0, 0, 0), Point3F(1, 1, 1)));
          const bool added = s.addMeshByName(box.get(), "2");
          if (added)
             box.release();
          return added;
       }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.error);
      auto shape = fixture("edit");
      const std::string before = write(*shape);
      // Created after the fixture is loaded and saved, so only messages of the edit are counted.
      ConsoleCapture console;
      EXPECT_FALSE(c.edit(*shape));
      EXPECT_EQ(console.errors(), std::vector<std::string>{c.error});
      EXPECT_EQ(write(*shape), before);
   }

   // A skin weighted to nodes the shape does not have.
   auto edit = fixture("edit");
   const std::string before = write(*plain);
   ConsoleCapture console;
   EXPECT_FALSE(plain->addMesh(edit.get(), "skin8", "skin2"));
   EXPECT_EQ(console.errors(),
             std::vector<std::string>{"TSShape::addMesh: Cannot add skinned mesh 'skin8' (weighted to invalid node for this shape)"});
   EXPECT_EQ(write(*plain), before);
}

TEST(ShapeEdit, ANamelessNodeAnswersToNoName)
{
   // The wrist of this file has no name: a name the table lacks must not find it.
   auto shape = read(shapeFiles({"fixture-shape", "edit", "26", "{\"nodes.14.0\": -1}"}));
   ASSERT_TRUE(shape);
   ASSERT_EQ(shape->nodes[14].nameIndex, -1);
   // A name missing from the table is looked up as -1, the same value the nameless node holds as
   // its name index. Comparing the two without a check for -1 would return node 14 here.
   EXPECT_EQ(shape->findNode("nose"), -1);
   EXPECT_EQ(shape->findObject("nose"), -1);
   const std::string before = write(*shape);
   ConsoleCapture console;
   EXPECT_FALSE(shape->removeNode("nose"));
   EXPECT_EQ(write(*shape), before);
   // Also depends on that lookup: if "nose" matched the nameless node, adding it would be refused
   // as already existing.
   EXPECT_TRUE(shape->addNode("nose", "", Point3F(0, 0, 0), QuatF()));
   EXPECT_EQ(console.errors(), std::vector<std::string>{"TSShape::removeNode: Could not find node 'nose'"});
   EXPECT_EQ(check(*shape), "ok");
}

TEST(ShapeEdit, ABoneWithoutAParentIsNotRemoved)
{
   // Once pelvis is gone, spine is a root and a bone of the skin: nothing could take its bones.
   auto shape = fixture("edit");
   ASSERT_TRUE(shape->removeNode("pelvis"));
   const std::string before = write(*shape);
   ConsoleCapture console;
   // A removed bone is handed to its parent, as head's was to neck in the table above. A root has
   // no parent, so the call refuses and leaves the skin as it was.
   EXPECT_FALSE(shape->removeNode("spine"));
   EXPECT_EQ(console.errors().size(), 1u);
   EXPECT_EQ(write(*shape), before);
}

TEST(ShapeEdit, AShapeWithoutVisibleDetailsSavesTheLargestSize)
{
   auto shape = fixture("plain");
   // A negative size does not count as visible, and cube2 was the only visible mesh, so no detail
   // is left for smallestVisibleDetail.
   ASSERT_TRUE(shape->setMeshSize("cube2", -1));
   EXPECT_EQ(shape->smallestVisibleDetail, -1);
   EXPECT_EQ(check(*shape), "ok");
   // The largest signed 32-bit number stands in the file when there is no visible size to store.
   EXPECT_EQ(fileFields(write(*shape), {"smallestVisibleSize"}), std::vector<std::string>{"2147483647"});
}

TEST(ShapeEdit, AnEmptyShapeGetsItsFirstSubshape)
{
   TSShape shape;
   shape.init();
   ASSERT_TRUE(shape.addMeshByName(TSShape::createBoxMesh(Point3F(0, 0, 0), Point3F(1, 1, 1)), "crate2"));
   EXPECT_EQ(shape.subshapeObjectCount.size(), 1u);
   EXPECT_EQ(shape.objects[0].nodeIndex, -1) << "there is no node to hang it on";
   EXPECT_EQ(check(shape), "ok");
   // The nodes go into the subshape made for the mesh, not into a second one, which is why its
   // count reaches 2.
   ASSERT_TRUE(shape.addNode("root", "", Point3F(0, 0, 0), QuatF()));
   ASSERT_TRUE(shape.addNode("tip", "root", Point3F(0, 0, 1), QuatF()));
   EXPECT_EQ(shape.subshapeNodeCount[0], 2);
   EXPECT_EQ(check(shape), "ok");
}

TEST(ShapeEdit, BillboardDetailsTakeAndGiveBackTheirEntries)
{
   auto shape = fixture("edit");
   // The first index is used again after the second insertion, so the smaller size is added last:
   // it must not push the first detail to another place.
   const S32 first = shape->addImposter("bb", 1, 4, 2, 0, 64, true, 0.5f);
   const S32 second = shape->addImposter("bb", 0, 8, 3, 1, 32, false, 0.25f);
   // Every per-detail array has the new details.
   EXPECT_EQ(shape->detailHulls.size(), shape->details.size());
   EXPECT_EQ(shape->detailAlphaIn.size(), shape->details.size());
   EXPECT_EQ(shape->details[first].imposterIncludePoles, 1);
   EXPECT_EQ(shape->details[second].imposterEquatorSteps, 8);
   EXPECT_EQ(check(*shape), "ok");

   // Imposters made for the billboards stay with their own details when one goes.
   shape->detailImposters.setSize(shape->details.size());
   // This array runs parallel to the details, one slot each. A negative subshape marks a
   // billboard; the other details get null.
   for (U32 i = 0; i < shape->details.size(); ++i)
      shape->detailImposters[i] = shape->details[i].subshape < 0 ? new TSLastDetail : nullptr;
   TSLastDetail* kept = shape->detailImposters[second];
   shape->removeDetail(first);
   ASSERT_EQ(shape->detailImposters.size(), shape->details.size());
   // The index is looked up anew, because removing a detail moves the later ones down and the old
   // number may belong to another detail or to none.
   EXPECT_EQ(shape->detailImposters[shape->findDetail("bb0")], kept);
   EXPECT_EQ(shape->detailHulls.size(), shape->details.size());
   EXPECT_EQ(shape->findDetail("bb1"), -1);
   EXPECT_EQ(check(*shape), "ok");
   EXPECT_TRUE(shape->findMesh("box2")) << "the meshes keep their details";
   EXPECT_TRUE(shape->findMesh("gun4"));
}
