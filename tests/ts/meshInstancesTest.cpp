// The render instances a mesh submits, kept by a capturing render pass: one per primitive against golden
// lists over a table of material lists, visibilities and fades; sort keys, and squared distances against
// numpy; the lights the light manager picks; the caller's two render words; and the camera-facing matrix
// of billboard meshes against numpy.
#include "drawSupport.h"

#include "../lighting/testLightManager.h"
#include "lighting/lightInfo.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "shapeTestSupport.h"
#include "support/tempDir.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace drawtest;
using namespace pcD3D9Test;

namespace
{
   typedef TSMesh::Primitive Prim;

   /// One instance in the golden lists' terms.
   std::string describe(const MeshRenderInst* ri)
   {
      // The golden lists compare these strings whole, so a change to this format means changing
      // the expected lists too. A null instance reads as none, the manager's own warning instance
      // as warning, and another instance gives its material's name.
      std::string material = "none";
      if (!ri->matInst)
         material = "none";
      else if (ri->matInst == MaterialManager::get()->getWarningMatInstance())
         material = "warning";
      else if (ri->matInst)
         material = ri->matInst->getMaterial()->getName();
      char line[160];
      // Only the translucent type gets its own word; other types print as Mesh. The %.4g drops
      // trailing zeros, so a visibility of 1.0f prints as 1 and 0.25f as 0.25.
      std::snprintf(line, sizeof(line), "%s%s p%u %s vis %.4g blend 0x%02x%s",
                    ri->type == RenderPassManager::RIT_Translucent.getHashCaseInsensitive() ? "Translucent" : "Mesh",
                    ri->translucent ? " sorted" : "", ri->primitiveIndex, material.c_str(), ri->visibility,
                    ri->blendKey, ri->miscTexture ? " texture" : "");
      return line;
   }

   /// A manager whose best lights are as many of its own as are asked for.
   class ManyLights : public TestLightManager
   {
   public:
      ManyLights() : TestLightManager("Many Lights", "MANY")
      {
         // The lights belong to this object and die with it, so pointers handed out by
         // getBestLights must not outlive the manager.
         for (auto& light : own)
            light.reset(LightManager::createLightInfo());
      }
      void getBestLights(LightInfo** out, U32 maxLights) override
      {
         // The count asked for is recorded before any light is written, so a test can check the
         // caller's limit. Slots past the ten owned lights are left as the caller had them.
         asked = maxLights;
         for (U32 i = 0; i < maxLights && i < own.size(); ++i)
            out[i] = own[i].get();
      }
      // Ten lights are more than the eight a mesh asks for, so the limit that shows in the test is
      // the caller's and not a shortage here.
      std::array<std::unique_ptr<LightInfo>, 10> own;
      U32 asked = 0;
   };

   // Fixture that submits meshes through innerRender and reads back what the capturing pass kept.
   // It owns the current material list, whose entry positions are the material indices the tests
   // give to meshOf.
   class MeshInstances : public DrawTest
   {
   protected:
      void SetUp() override
      {
         DrawTest::SetUp();
         // A skip or a fatal failure in the base set-up only returns from that function, so it has
         // to be checked here before anything is built on it.
         if (IsSkipped() || HasFatalFailure())
            return;
         makeShapeLayout(layout, false);
         Con::evaluate("new Material(WarningMaterial) {}; new Material(TSDrawOpaque) {}; new Material(TSDrawGlass) { translucent = true; };"
                       "new Material(TSDrawFire) { mapTo = \"fire.ifl\"; };");
         for (const char* name : {"TSDrawOpaque", "TSDrawGlass", "TSDrawFire", "WarningMaterial"})
            declared.push_back(name);
         ASSERT_TRUE(dir.made());
         // The images are made by ImageMagick, and a non-zero exit code stops the set-up, since
         // makeMaterials loads both files as textures.
         ASSERT_EQ(runTool({"/usr/bin/convert", "-size", "4x4", "xc:red", dir / "plain.png"}).exitCode, 0);
         ASSERT_EQ(runTool({"/usr/bin/convert", "-size", "4x4", "xc:orange", dir / "fire.png"}).exitCode, 0);
      }
      void TearDown() override
      {
         // The list goes first, so its textures and material instances are let go while what the
         // base fixture set up still exists.
         materials.reset();
         DrawTest::TearDown();
      }

      /// Entries: opaque and translucent instances, an IFL placeholder, an additive entry and a plain one
      /// with a texture and no instance, and an IFL material with its texture.
      TSMaterialList* makeMaterials()
      {
         // Each call replaces the previous list. The raw pointer returned below is therefore good
         // only until the next call or TearDown.
         materials = std::make_unique<TSMaterialList>();
         // The order matters: a primitive with material 3 gets the additive entry. Index 9, used
         // by one test, lies past these six entries.
         const std::pair<const char*, U32> entries[] = {{"opaque", 0},
                                                        {"glass", 0},
                                                        {"", TSMaterialList::IflPlaceholder},
                                                        {"additive", TSMaterialList::Additive},
                                                        {"plain", 0},
                                                        {"fire", 0}};
         for (const auto& entry : entries)
            materials->push_back(entry.first, entry.second);
         EXPECT_TRUE(materials->setMaterial(4, Varnok::Path((dir / "plain.png").c_str())));
         EXPECT_TRUE(materials->setMaterial(5, Varnok::Path((dir / "fire.png").c_str())));
         // Entry 4 must keep its texture but have no instance, so any instance is cleared after
         // the texture is set; the golden lists expect it as warning with a texture.
         materials->setMaterialInst(nullptr, 4);
         const std::pair<U32, const char*> instances[] = {{0, "TSDrawOpaque"}, {1, "TSDrawGlass"}, {5, "TSDrawFire"}};
         for (const auto& instance : instances)
            materials->setMaterialInst(MaterialManager::get()->createMatInstance(instance.second), instance.first);
         return materials.get();
      }

      /// A mesh of one triangle per material index given.
      std::unique_ptr<TSMesh> meshOf(const std::vector<U32>& materialIndices)
      {
         // Primitive i starts at index 3 * i and draws vertices 0, 1, 2, so the triangles coincide
         // and differ only in material. For {0, 0, 4, 2} the starts are 0, 3, 6 and 9.
         std::vector<Prim> prims;
         std::vector<U32> indices;
         for (U32 i = 0; i < materialIndices.size(); ++i)
         {
            Prim p;
            p.start = S32(3 * i);
            p.count = 3;
            p.material = materialIndices[i];
            prims.push_back(p);
            for (U32 k = 0; k < 3; ++k)
               indices.push_back(k);
         }
         auto mesh = makeMesh(3, false, layout, prims, indices);
         // The vertex records are built before the buffers, and both buffers must exist by the
         // time a test passes them to innerRender.
         mesh->prepareVertexArray();
         mesh->createVBIB();
         return mesh;
      }

      // Submits the mesh once with the given fade and describes what the pass captured, in order
      // of submission. A null list is allowed. The result is plain text, so it stays valid after
      // the material list is replaced.
      std::vector<std::string> drawn(TSMesh& mesh, TSMaterialList* list, F32 fade)
      {
         TSRenderParams params;
         params.sceneState = view();
         params.fade = fade;
         mesh.innerRender(list, params, mesh.vertexBuffer, mesh.primitiveBuffer);
         std::vector<std::string> out;
         // take() must give only what was submitted since the last call, or one case's instances
         // would turn up in the next. The cast holds because the mesh submits MeshRenderInst
         // objects.
         for (RenderInst* inst : take())
            out.push_back(describe(static_cast<MeshRenderInst*>(inst)));
         return out;
      }

      GFXVertexLayout layout;
      TempDir dir{"mesh-instances"};
      HostFileSystem hostFiles;
      // Owned here while the tests work with the raw pointer from makeMaterials.
      std::unique_ptr<TSMaterialList> materials;
   };
}

TEST_F(MeshInstances, OnePerPrimitiveByItsMaterial)
{
   struct Case
   {
      const char* what;
      F32 visibility, fade;
      bool withList;
      std::vector<std::string> expected;
   };
   // The visibility shown is the mesh's own times the caller's fade, as in 1 * 0.25 = 0.25. Below
   // 1, entries 0, 1 and 5 become sorted translucent instances, while the placeholder and the
   // warning ones stay Mesh. A product of 0.00005 submits nothing. Without a list even the
   // placeholder's primitive gets the warning material.
   const Case cases[] = {
      {"whole", 1.0f, 1.0f, true,
       {"Mesh p0 TSDrawOpaque vis 1 blend 0x00", "Translucent sorted p1 TSDrawGlass vis 1 blend 0x00",
        "Mesh p2 none vis 1 blend 0x45", "Mesh p3 warning vis 1 blend 0x41", "Mesh p4 warning vis 1 blend 0x45 texture",
        "Mesh p5 TSDrawFire vis 1 blend 0x00 texture", "Mesh p6 warning vis 1 blend 0x45"}},
      {"half visible: every instance with a material is sorted as translucent", 0.5f, 1.0f, true,
       {"Translucent sorted p0 TSDrawOpaque vis 0.5 blend 0x00", "Translucent sorted p1 TSDrawGlass vis 0.5 blend 0x00",
        "Mesh p2 none vis 0.5 blend 0x45", "Mesh p3 warning vis 0.5 blend 0x41",
        "Mesh p4 warning vis 0.5 blend 0x45 texture", "Translucent sorted p5 TSDrawFire vis 0.5 blend 0x00 texture",
        "Mesh p6 warning vis 0.5 blend 0x45"}},
      {"faded by the caller", 1.0f, 0.25f, true,
       {"Translucent sorted p0 TSDrawOpaque vis 0.25 blend 0x00",
        "Translucent sorted p1 TSDrawGlass vis 0.25 blend 0x00", "Mesh p2 none vis 0.25 blend 0x45",
        "Mesh p3 warning vis 0.25 blend 0x41", "Mesh p4 warning vis 0.25 blend 0x45 texture",
        "Translucent sorted p5 TSDrawFire vis 0.25 blend 0x00 texture", "Mesh p6 warning vis 0.25 blend 0x45"}},
      {"faded away", 1.0f, 0.00005f, true, {}},
      {"no material list: all with the warning material", 1.0f, 1.0f, false,
       {"Mesh p0 warning vis 1 blend 0x45", "Mesh p1 warning vis 1 blend 0x45", "Mesh p2 warning vis 1 blend 0x45",
        "Mesh p3 warning vis 1 blend 0x45", "Mesh p4 warning vis 1 blend 0x45", "Mesh p5 warning vis 1 blend 0x45",
        "Mesh p6 warning vis 1 blend 0x45"}},
   };
   // The last primitive names an index past the list.
   auto mesh = meshOf({0, 1, 2, 3, 4, 5, 9});
   // One mesh serves all the cases, so its visibility is set anew in each. A case with a list gets
   // a fresh one, and a case without leaves the last one in the fixture.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      mesh->visibility = c.visibility;
      EXPECT_EQ(drawn(*mesh, c.withList ? makeMaterials() : nullptr, c.fade), c.expected);
   }

   // The textures are the list's own.
   TSRenderParams params;
   params.sceneState = view();
   mesh->visibility = 1.0f;
   // This is the list of the last case that had one, since the case without a list did not replace
   // it.
   mesh->innerRender(materials.get(), params, mesh->vertexBuffer, mesh->primitiveBuffer);
   const std::vector<RenderInst*> insts = take();
   ASSERT_EQ(insts.size(), 7u);
   // Instance 4 comes from primitive 4, which uses entry 4. Comparing pointers means that a second
   // texture loaded from the same file would not pass.
   EXPECT_EQ(static_cast<MeshRenderInst*>(insts[4])->miscTexture, materials->getDiffuseTexture(4).getPointer());
   EXPECT_EQ(static_cast<MeshRenderInst*>(insts[5])->miscTexture, materials->getDiffuseTexture(5).getPointer());
}

TEST_F(MeshInstances, NoVerticesPerFrameSubmitNothing)
{
   auto mesh = meshOf({0});
   // The mesh still has its primitive and its buffers; the zero count alone must keep it from
   // submitting.
   mesh->verticesPerFrame = 0;
   EXPECT_TRUE(drawn(*mesh, makeMaterials(), 1.0f).empty());
}

TEST_F(MeshInstances, KeysMatricesWordsAndLights)
{
   ManyLights lights;
   ASSERT_TRUE(graph->setLightManager(&lights));
   // Activating a lighting mode starts the graph's pass stack again.
   if (graph->getRenderPass() != capturing)
      graph->pushRenderPass(capturing);
   // Instances 0 to 3 come from this mesh, two opaque, one plain and one placeholder; instance 4
   // is the other mesh's and uses the first one's material 0.
   auto mesh = meshOf({0, 0, 4, 2});
   auto other = meshOf({0});
   TSMaterialList* list = makeMaterials();
   MatrixF world(Point3F(0.3f, -0.2f, 1.1f), Point3F(4, 5, 6));
   // innerRender takes the object's matrix from the device, so it is set before either mesh is
   // submitted.
   device->setWorldMatrix(world);
   // Only the address of this variable matters: it must come back unchanged in each instance.
   int word = 0;
   TSRenderParams params;
   params.sceneState = view(Point3F(-3, 1, 2));
   params.reserved = 0xC0FFEE01u;
   params.reservedPointer = &word;
   // Both meshes are submitted before anything is taken, so their keys can be compared within one
   // batch of captured instances.
   mesh->innerRender(list, params, mesh->vertexBuffer, mesh->primitiveBuffer);
   other->innerRender(list, params, other->vertexBuffer, other->primitiveBuffer);
   const std::vector<RenderInst*> insts = take();
   ASSERT_EQ(insts.size(), 5u);
   std::vector<MeshRenderInst*> ri;
   for (RenderInst* inst : insts)
      ri.push_back(static_cast<MeshRenderInst*>(inst));

   // Instances of one material share the first key; the material-less sort by texture or instance.
   EXPECT_EQ(ri[0]->primaryKey, ri[1]->primaryKey);
   // The first key ignores the mesh: instance 4 has its own vertex buffer but the same material.
   EXPECT_EQ(ri[0]->primaryKey, ri[4]->primaryKey);
   EXPECT_NE(ri[2]->primaryKey, ri[0]->primaryKey);
   EXPECT_NE(ri[3]->primaryKey, ri[2]->primaryKey);
   // One mesh's instances share the second key (their vertex buffer), the other mesh has its own.
   EXPECT_EQ(ri[0]->secondaryKey, ri[3]->secondaryKey);
   EXPECT_NE(ri[0]->secondaryKey, ri[4]->secondaryKey);
   for (MeshRenderInst* r : ri)
   {
      EXPECT_EQ(*r->objectToWorld, world);
      EXPECT_EQ(r->worldToCamera, capturing->getMatrix(false));
      EXPECT_EQ(r->projection, capturing->getMatrix(true));
      EXPECT_EQ(r->userWord, 0xC0FFEE01u);
      EXPECT_EQ(r->userValue, &word);
      // Two truth values are compared: the first four instances must point to this mesh's own
      // buffer member, and the fifth must not.
      EXPECT_EQ(r->vertexBuffer == &mesh->vertexBuffer, r != ri[4]);
   }
   // At most eight lights, the manager's best in order.
   EXPECT_EQ(lights.asked, 8u);
   // Indices 8 and 9 of the manager's lights stay unused.
   for (U32 i = 0; i < 8; ++i)
      EXPECT_EQ(ri[0]->lights[i], lights.own[i].get());
   // The manager is a local object, so the graph gives it up here, before it goes out of scope.
   graph->forgetLightManager(&lights);
}

TEST_F(MeshInstances, SortDistancesAreToTheWorldBox)
{
   struct Case
   {
      Point3F euler, position, scale, camera;
   };
   // The rows go from an unrotated box to turned, moved and unevenly scaled ones, where a distance
   // measured in object space would come out wrong.
   const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {10, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0.5f, 1.75f}}, // inside the box
      {{0.4f, 1.2f, -0.7f}, {3, -2, 8}, {2, 1, 0.5f}, {-5, 7, 1}},
      {{1.5f, 0, 2.5f}, {-10, 4, 0}, {1, 3, 1}, {0, 0, 30}},
   };
   auto mesh = meshOf({0});
   // All cases go into one JSON array, so Python runs once. A length above 1 means an entry
   // already follows the bracket, and a comma is due.
   std::string request = "[";
   std::vector<F32> got;
   for (const Case& c : cases)
   {
      MatrixF world(c.euler, c.position);
      world.scale(c.scale);
      device->setWorldMatrix(world);
      TSRenderParams params;
      params.sceneState = view(c.camera);
      mesh->innerRender(makeMaterials(), params, mesh->vertexBuffer, mesh->primitiveBuffer);
      const std::vector<RenderInst*> insts = take();
      ASSERT_EQ(insts.size(), 1u);
      got.push_back(insts[0]->sortDistSq);
      // The reference gets the box in object space along with the world matrix, and does the
      // transformation itself.
      const Box3F& b = mesh->bounds;
      const F32 box[6] = {b.minExtents.x, b.minExtents.y, b.minExtents.z, b.maxExtents.x, b.maxExtents.y, b.maxExtents.z};
      request += std::string(request.size() > 1 ? ", " : "") + "{\"world\": " + json(world) + ", \"box\": " +
                 json(box, 6) + ", \"camera\": " + json(c.camera) + "}";
   }
   const std::vector<double> expected = numbers(shapetest::python("drawReference.py", {"distances"}, request + "]"));
   ASSERT_EQ(expected.size(), got.size());
   // The tolerance grows with the squared distance: about 0.01 at 100, and 0.0001 at 0.
   for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-4 * (1.0 + expected[i])) << "case " << i;
   // Inside the box the distance is exactly zero, not merely small.
   EXPECT_EQ(got[1], 0.0f);
}

TEST_F(MeshInstances, BillboardsTurnTheirYAxisToTheCamera)
{
   struct Case
   {
      bool zAxis;
      Point3F camera;
   };
   const Case cases[] = {{false, {10, 3, 4}}, {false, {-2, -8, 1}}, {true, {10, 3, 40}}, {true, {-2, -8, -30}}};
   auto mesh = meshOf({0});
   MatrixF world(Point3F(0.2f, 0.1f, 0.9f), Point3F(1, 2, 3));
   world.scale(Point3F(2.0f, 0.5f, 3.0f));
   // The world matrix stays the same for all the cases; only the camera and the flags change. Its
   // uneven scale shows whether a billboard keeps the length of its axes.
   device->setWorldMatrix(world);
   std::string request = "[";
   std::vector<MatrixF> got;
   for (const Case& c : cases)
   {
      // The whole word is assigned, so the z-axis flag of one case cannot linger in the next.
      mesh->typeAndFlags = TSMesh::RigidType | TSMesh::BillboardFlag | (c.zAxis ? TSMesh::BillboardZAxisFlag : 0u);
      TSRenderParams params;
      params.sceneState = view(c.camera);
      mesh->innerRender(makeMaterials(), params, mesh->vertexBuffer, mesh->primitiveBuffer);
      const std::vector<RenderInst*> insts = take();
      ASSERT_EQ(insts.size(), 1u);
      // The matrix is copied out, because the instance only points to it and the next round
      // submits again.
      got.push_back(*static_cast<MeshRenderInst*>(insts[0])->objectToWorld);
      request += std::string(request.size() > 1 ? ", " : "") + "{\"world\": " + json(world) +
                 ", \"camera\": " + json(c.camera) + ", \"zAxis\": " + (c.zAxis ? "true" : "false") + "}";
   }
   const std::vector<double> expected = numbers(shapetest::python("drawReference.py", {"billboards"}, request + "]"));
   ASSERT_EQ(expected.size(), got.size() * 16);
   for (size_t i = 0; i < got.size(); ++i)
   {
      SCOPED_TRACE(i);
      // The reference is one flat list of 16 numbers per case, so element 5 of case 2 is number
      // 37.
      for (U32 k = 0; k < 16; ++k)
         EXPECT_NEAR(got[i][k], expected[i * 16 + k], 1e-5) << "element " << k;
      // The height of the camera does not tilt a z-axis billboard.
      if (cases[i].zAxis)
         EXPECT_NEAR(got[i](2, 1), 0.0f, 1e-6);
   }
}
