// Shape set-up and lookups: links, scale kinds, detail fades, skipped details, polygon counts,
// translucency per subshape; name, node, mesh and detail lookups; ".ifl" frame lists; default-pose bounds.
#include "shapeTestSupport.h"

#include "../console/scriptDirFixture.h"
#include "../materials/recordingMaterial.h"
#include "console/consoleCapture.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace
{
   TSShape::Detail detail(S32 subshape, S32 objectDetail, F32 size)
   {
      TSShape::Detail d{};
      d.nameIndex = -1;
      d.subshape = subshape;
      d.objectDetail = objectDetail;
      d.size = size;
      return d;
   }

   /// A shape of the given nodes (by parent) and objects (by node), one subshape holding them all.
   std::unique_ptr<TSShape> skeleton(std::vector<S32> parents, std::vector<S32> objectNodes)
   {
      auto shape = std::make_unique<TSShape>();
      for (S32 p : parents)
      {
         shape->nodes.push_back(TSShape::Node{-1, p, -1, -1, -1});
         shape->defaultRotations.push_back(PackedQuat());
         shape->defaultTranslations.push_back(Point3F(0, 0, 0));
      }
      for (S32 n : objectNodes)
         shape->objects.push_back(TSShape::Object{-1, 0, 0, n, -1, 0});
      shape->subshapeNodeStart = {0};
      shape->subshapeNodeCount = {S32(parents.size())};
      shape->subshapeObjectStart = {0};
      shape->subshapeObjectCount = {S32(objectNodes.size())};
      return shape;
   }
}

TEST(ShapeInit, LinksFollowIndexOrder)
{
   auto shape = skeleton({-1, 0, 0, 1, 0}, {0, 1, 0, -1});
   shape->init();
   const auto& n = shape->nodes;
   EXPECT_EQ(n[0].firstChild, 1);
   EXPECT_EQ(n[1].nextSibling, 2);
   EXPECT_EQ(n[2].nextSibling, 4);
   EXPECT_EQ(n[4].nextSibling, -1);
   EXPECT_EQ(n[1].firstChild, 3);
   EXPECT_EQ(n[0].firstObject, 0);
   EXPECT_EQ(shape->objects[0].nextSibling, 2);
   EXPECT_EQ(n[1].firstObject, 1);
   EXPECT_EQ(shape->objects[3].nextSibling, -1);
   // Running it again rebuilds the same links.
   shape->init();
   EXPECT_EQ(n[2].nextSibling, 4);
}

TEST(ShapeInit, TheLargestScaleKindOfAnySequence)
{
   struct Case
   {
      std::vector<U32> flags;
      U32 kind;
   } cases[] = {{{}, 0},
                {{TSShape::ScaleUniform, TSShape::ScaleArbitrary, TSShape::ScaleAligned}, 4},
                {{TSShape::ScaleUniform, TSShape::Sequence::Cyclic | TSShape::ScaleAligned}, 2},
                {{TSShape::Sequence::Blend}, 0}};
   for (const Case& c : cases)
   {
      auto shape = skeleton({-1}, {});
      for (U32 f : c.flags)
      {
         shape->sequences.increment();
         shape->sequences.last().flags = f;
      }
      shape->flags = 0xFF00;
      shape->init();
      EXPECT_EQ(shape->flags & TSShape::ScaleMask, c.kind);
   }
}

TEST(ShapeInit, DetailFadesAndSkippedDetails)
{
   struct Case
   {
      std::vector<TSShape::Detail> details;
      S32 smallestVisible;
      S32 skip;
      std::vector<F32> in, out;
      std::vector<S32> objectDetails; // after skipping
   } cases[] = {
      {{detail(0, 0, 32), detail(0, 1, 8), detail(-1, 2, 2), detail(0, 3, -1)},
       2,
       0,
       {-1, 0.15f, 0, 0},
       {-1, 0.1f, -1, 0},
       {0, 1, 2, 3}},
      {{detail(0, 0, -1)}, -1, 0, {0}, {0}, {0}},
      {{detail(0, 0, 64), detail(0, 1, 32), detail(0, 2, 16), detail(0, 3, 8), detail(0, 4, 4)},
       4,
       2,
       {-1, -1, -1, -1, 0},
       {-1, -1, -1, -1, -1},
       {2, 2, 2, 3, 4}},
      {{detail(0, 0, 64), detail(0, 1, 32), detail(0, 2, 16)}, 1, 2, {-1, -1, 0}, {-1, -1, -1}, {1, 1, 2}},
   };
   for (const Case& c : cases)
   {
      auto shape = skeleton({-1}, {});
      for (const TSShape::Detail& d : c.details)
         shape->details.push_back(d);
      shape->smallestVisibleDetail = c.smallestVisible;
      Con::setIntVariable("$pref::TS::skipLoadDLs", c.skip);
      shape->init();
      Con::setIntVariable("$pref::TS::skipLoadDLs", 0);
      ASSERT_EQ(shape->detailAlphaIn.size(), c.details.size());
      for (U32 k = 0; k < c.details.size(); ++k)
      {
         EXPECT_EQ(shape->detailAlphaIn[k], c.in[k]) << k;
         EXPECT_EQ(shape->detailAlphaOut[k], c.out[k]) << k;
         EXPECT_EQ(shape->details[k].objectDetail, c.objectDetails[k]) << k;
      }
      EXPECT_EQ(shape->detailHulls.size(), c.details.size());
   }
}

TEST(ShapeInit, PolygonCountsAndTranslucentStartsPerSubshape)
{
   auto shape = makeRichShape();
   // detail32 draws slot 0: body's quad strip (2) and hat's two sorted strips (1 + 1).
   EXPECT_EQ(shape->details[0].polygonCount, 4);
   EXPECT_EQ(shape->details[1].polygonCount, 3); // the skinned list (1) and the shared strip (2)
   EXPECT_EQ(shape->details[3].polygonCount, 2);
   // hat.png (material 2) is translucent: hat is subshape 0's first translucent object; subshape 1 has
   // none, so its start is one past its last object.
   EXPECT_EQ(shape->subshapeTranslucentStart[0], 1);
   EXPECT_EQ(shape->subshapeTranslucentStart[1], 3);
   EXPECT_TRUE(shape->flags & TSShape::HasTranslucentObjects);

   // Translucency in subshape 0 does not stop the scan of subshape 1; flags above 0x1FFFFFFF and
   // primitives without a material do not count.
   shape->materialList->setFlags(0, TSMaterialList::Translucent);
   shape->materialList->setFlags(2, TSMaterialList::Translucent | 0x20000000);
   for (int slot : {0, 1})
      shape->meshes[slot]->primitives[0].material |= TSMesh::Primitive::NoMaterial;
   shape->computeTranslucentStarts();
   EXPECT_EQ(shape->subshapeTranslucentStart[0], 2) << "body draws without materials, hat's is flagged above";
   EXPECT_EQ(shape->subshapeTranslucentStart[1], 2) << "the collision mesh names material 0";
}

TEST(ShapeInit, Lookups)
{
   auto shape = makeRichShape();
   EXPECT_EQ(shape->findName("HEAD"), 2);
   EXPECT_EQ(shape->findName("nothing"), -1);
   EXPECT_EQ(shape->findNode(-1), -1) << "no node is unnamed";
   EXPECT_EQ(shape->findNode("arm"), 3);
   EXPECT_EQ(shape->findObject("COLLISION"), 2);
   EXPECT_EQ(shape->findSequence("wave"), 1);
   EXPECT_EQ(shape->findDetail("bb2"), 2);
   EXPECT_EQ(shape->getSubshapeForNode(4), 1);
   EXPECT_EQ(shape->getSubshapeForNode(5), -1);
   EXPECT_EQ(shape->getSubshapeForObject(1), 0);

   Vector<S32> out;
   shape->getSubshapeDetails(1, out);
   EXPECT_TRUE(out == Vector<S32>({2, 3})) << "its own details and the billboard";
   out.clear();
   shape->getNodeChildren(1, out);
   EXPECT_TRUE(out == Vector<S32>({2, 3}));
   out.clear();
   shape->getNodeChildren(-1, out);
   EXPECT_TRUE(out == Vector<S32>({0, 4}));
   out.clear();
   shape->getNodeObjects(-1, out);
   EXPECT_EQ(out.size(), 3u);
   out.clear();
   shape->getObjectDetails(0, out);
   EXPECT_TRUE(out == Vector<S32>({0, 1})) << "the null slot has no detail";

   // Mesh names: the object's name and its detail's size; 999 without a number.
   struct MeshCase
   {
      const char* name;
      bool found;
      S32 object, slot;
      bool mesh;
   } meshes[] = {
      {"body32", true, 0, 0, true},
      {"body8", true, 0, 1, true},
      {"body2", true, 0, 2, false},
      {"hat2", true, 1, 2, false},
      // Subshape 1's details are the billboard, then collision-1: slot 1, past Collision's one slot.
      {"Collision-1", true, 2, 1, false},
      {"Collision_1", true, 2, 1, false},
      {"body", false, 0, 0, false},
      {"legs32", false, -1, 0, false},
   };
   for (const MeshCase& m : meshes)
   {
      S32 object = -1, slot = -1;
      EXPECT_EQ(shape->findMeshIndex(m.name, object, slot), m.found) << m.name;
      if (m.found)
      {
         EXPECT_EQ(object, m.object) << m.name;
         EXPECT_EQ(slot, m.slot) << m.name;
      }
      EXPECT_EQ(shape->findMesh(m.name) != nullptr, m.mesh) << m.name;
   }
   // A detail of size 999 found for a plain name, and a detail of size -1 for a name ending in -1.
   shape->details[1].size = 999;
   S32 object, slot;
   EXPECT_TRUE(shape->findMeshIndex("body", object, slot));
   EXPECT_EQ(slot, 1);
   EXPECT_EQ(shape->getNodeName(2), String("head"));
   EXPECT_EQ(shape->getTargetCount(), 3);
   EXPECT_EQ(shape->getTargetName(2), String("hat.png"));
   EXPECT_TRUE(shape->getTargetName(3).isEmpty());
   EXPECT_EQ(TSShape::resourceSignature(), 0x68737374u);
}

TEST(ShapeInit, DefaultPoseBoundsAndNodeTransforms)
{
   auto shape = skeleton({-1, 0}, {1});
   shape->defaultTranslations[0] = Point3F(10, 0, 0);
   shape->defaultRotations[1] = PackedQuat(0, 0, 32767, 0); // half a turn about z
   shape->defaultTranslations[1] = Point3F(0, 5, 0);
   shape->objects[0].meshCount = 1;
   shape->meshes.push_back(makeQuadMesh(1.0f));
   shape->details.push_back(detail(0, 0, 8));
   shape->details.push_back(detail(-1, 0, 2));
   shape->init();

   MatrixF world;
   shape->getNodeWorldTransform(1, &world);
   Point3F p(1, 0, 0);
   world.mulP(p);
   EXPECT_NEAR(p.x, 9, 1e-3);
   EXPECT_NEAR(p.y, 5, 1e-3);

   // The quad (0..1, 0..1, z 1) turned half about z, moved by (10, 5, 0).
   Box3F box;
   shape->computeBounds(0, box);
   EXPECT_NEAR(box.minExtents.x, 9, 1e-3);
   EXPECT_NEAR(box.maxExtents.x, 10, 1e-3);
   EXPECT_NEAR(box.minExtents.y, 4, 1e-3);
   EXPECT_NEAR(box.maxExtents.y, 5, 1e-3);
   EXPECT_NEAR(box.minExtents.z, 1, 1e-6);
   // A billboard detail or -1 leaves the box alone; a detail without meshes gives the inverted box.
   const Box3F marker(Point3F(1, 2, 3), Point3F(4, 5, 6));
   for (S32 d : {-1, 1})
   {
      box = marker;
      shape->computeBounds(d, box);
      EXPECT_EQ(box.minExtents, marker.minExtents);
   }
   shape->details[0].objectDetail = 3;
   shape->computeBounds(0, box);
   EXPECT_EQ(box.minExtents, Point3F(1e31f, 1e31f, 1e31f));
   EXPECT_EQ(box.maxExtents, Point3F(-1e31f, -1e31f, -1e31f));
}

namespace
{
   class IflFrames : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         if (SimObject* object = Sim::findObject("FlickerMat"))
            object->deleteObject();
         ScriptDirTest::TearDown();
      }
   };
}

TEST_F(IflFrames, FrameListsBecomeFrameEntriesAndEndTimes)
{
   write("art/flicker.ifl", "frame01.png 3\n\tframe02.tga\t 2 \n   \n\nframe03\nlast.jpg 0");
   auto shape = makeRichShape();
   // A second animated material whose list is missing.
   shape->names.push_back(String("gone.ifl").intern());
   shape->iflMaterials.push_back(TSShape::IflMaterial{S32(shape->names.size()) - 1, 2, 0, 0, 0});
   auto* material = new RecordingMaterial;
   ASSERT_TRUE(material->registerObjectNamed("FlickerMat"));
   MaterialManager::get()->mapMaterial("flicker.ifl", "FlickerMat");

   shape->readIflMaterials(String(root().c_str()) + ":/art");
   const TSMaterialList& ml = *shape->materialList;
   ASSERT_EQ(ml.size(), 7u);
   const TSShape::IflMaterial& flicker = shape->iflMaterials[0];
   EXPECT_EQ(flicker.firstFrame, 3);
   EXPECT_EQ(flicker.firstFrameTime, 0);
   EXPECT_EQ(flicker.frameCount, 4);
   const char* frames[4] = {"frame01", "frame02", "frame03", "last"};
   const F32 ends[4] = {3 / 30.0f, 5 / 30.0f, 6 / 30.0f, 7 / 30.0f};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_EQ(ml.getMaterialName(3 + i), String(frames[i]));
      EXPECT_EQ(ml.getFlags(3 + i), TSMaterialList::IflFrame);
      EXPECT_EQ(shape->iflFrameEndTimes[i], ends[i]);
      // The frames of one list share one instance of the material mapped to the list.
      ASSERT_TRUE(ml.getMaterialInst(3 + i));
      EXPECT_EQ(ml.getMaterialInst(3 + i), ml.getMaterialInst(3));
      EXPECT_EQ(ml.getMaterialInst(3 + i)->getMaterial(), material);
   }
   // The missing list: no frames; its first frame is its own placeholder.
   EXPECT_EQ(shape->iflMaterials[1].firstFrame, 2);
   EXPECT_EQ(shape->iflMaterials[1].frameCount, 0);
   EXPECT_TRUE(shape->flags & TSShape::IflFramesLoaded);

   // Only once per shape.
   shape->readIflMaterials(String(root().c_str()) + ":/art");
   EXPECT_EQ(shape->materialList->size(), 7u);
}

TEST(ShapeInit, TheSharedVertexLayoutFollowsTheMeshes)
{
   // One mesh with colours makes every record 64 bytes with the colour and second coordinates.
   auto shape = makeRichShape();
   EXPECT_EQ(shape->vertexSize, 64u);
   EXPECT_EQ(shape->vertexLayout.getElementCount(), 8u);
   EXPECT_TRUE(shape->vertexLayout.hasColor());
   TSMesh& body = *shape->meshes[0];
   EXPECT_EQ(body.vertexLayout, &shape->vertexLayout);
   EXPECT_EQ(body.vertexData.vertSize(), 64u);
   const Point3F tangent = body.vertexData.getTangent(2);
   const F32 handedness = body.vertexData.getTangentW(2);
   EXPECT_EQ(shape->meshes[3]->vertexData.isReady(), false) << "sorted meshes get no vertex records";

   // Without it the records shrink to 48 bytes, and are built again with what they held.
   delete shape->meshes[5];
   shape->meshes[5] = nullptr;
   shape->init();
   EXPECT_EQ(shape->vertexSize, 48u);
   EXPECT_EQ(shape->vertexLayout.getElementCount(), 5u);
   EXPECT_EQ(body.vertexData.vertSize(), 48u);
   EXPECT_EQ(body.vertexData.getTangent(2), tangent);
   EXPECT_EQ(body.vertexData.getTangentW(2), handedness);
   EXPECT_EQ(body.vertexData.getTexCoord(3), Point2F(1, 1));
}
