// Shapes drawn for real on the OpenGL back end through the mesh and translucent bins, read back and
// checked against a python ray cast of the same triangles: a shape of boxes at each of its two details, a
// skinned two-bone arm with its elbow turned, and a half-visible box blended over the clear colour.
#include "drawSupport.h"
#include "rigSupport.h"
#include "shapePixelsFixture.h"

#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"
#include "console/objects/simEvents.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shapeTestSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"
#include "ts/tsSkinMesh.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

using namespace pcD3D9Test;
using namespace rigtest;
using namespace drawtest;

namespace
{
   // The target is wider than it is high, so a swapped width and height or a wrong aspect ratio
   // shows up in the comparison.
   constexpr U32 Width = 48;
   constexpr U32 Height = 36;
   // Horizontal field of view in degrees. sceneOf derives the reference's lens from the same
   // constant.
   constexpr F32 Fov = 70.0f;

   /// Two boxes end to end along z, the first (0 .. 2) on bone 0 and the second (2 .. 4) on bone 1, whose
   /// node sits at the joint.
   TSSkinMesh* armMesh(U32 material)
   {
      TSSkinMesh* mesh = new TSSkinMesh;
      TSSkinMesh::BatchData& data = mesh->batchData;
      // Both calls append to the same arrays. The bone split below relies on the first box adding
      // exactly 24 vertices, four for each of its six faces.
      boxGeometry(Point3F(-0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 2.0f), data.initialPositions, data.initialNormals,
                  mesh->indices);
      boxGeometry(Point3F(-0.4f, -0.4f, 2.0f), Point3F(0.4f, 0.4f, 4.0f), data.initialPositions, data.initialNormals,
                  mesh->indices);
      // Each vertex gets one influence at full weight, in vertex order. sceneOf depends on this:
      // it looks up boneIndices by vertex index, which works only while influence n belongs to
      // vertex n.
      for (U32 v = 0; v < data.initialPositions.size(); ++v)
      {
         mesh->vertexIndices.push_back(S32(v));
         mesh->boneIndices.push_back(v < 24 ? 0 : 1);
         mesh->weights.push_back(1.0f);
      }
      data.boneNodes = {0, 1};
      MatrixF shoulder(true), elbow(true);
      // A bone offset takes a bind-pose vertex into its bone's space. The forearm's tip at z 4
      // becomes z 2 relative to the joint, and an unturned node at z 2 puts it back at 4.
      elbow.setPosition(Point3F(0, 0, -2));
      data.boneOffsets.push_back(shoulder);
      data.boneOffsets.push_back(elbow);
      finishMesh(*mesh, material, data.initialPositions.size());
      mesh->computeBounds();
      mesh->createTangents(data.initialPositions, data.initialNormals);
      return mesh;
   }

   class ShapePixels : public ShapePixelsTest
   {
   protected:
      void SetUp() override
      {
         ShapePixelsTest::SetUp();
         // A skip or fatal failure in the base SetUp returns only from that function, so it has to
         // be tested again before the device is used.
         if (IsSkipped() || HasFatalFailure())
            return;
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         // Opaque boxes are drawn by the mesh bin and the half-visible one by the translucent bin,
         // so the pass needs both.
         pass->addManager(new RenderMeshMgr);
         pass->addManager(new RenderTranslucentMgr(2.0f, 2.0f));
         gClientSceneGraph->pushRenderPass(pass);
         Con::evaluate("new Material(ShapePixRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };"
                       "new Material(ShapePixGreen) { diffuseColor[0] = \"0 0.8 0.2 1\"; emissive[0] = true; };"
                       "new Material(ShapePixBlue) { diffuseColor[0] = \"0.1 0.3 1 1\"; emissive[0] = true; };");
         // The same diffuse colours scaled to 0 .. 255 and left unrounded, for example 0.3 * 255 =
         // 76.5. Each material a shape uses needs an entry, because sceneOf reads three values
         // from whatever the lookup returns.
         colours = {{"ShapePixRed", {255, 0, 0}}, {"ShapePixGreen", {0, 204, 51}}, {"ShapePixBlue", {25.5f, 76.5f, 255}}};
         colour.set(Width, Height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "shape pixels", 1, 0);
         depth.set(Width, Height, GFXFormatD24S8, &GFXDefaultZTargetProfile, "shape pixels depth", 1, 0);
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            // The instance points at the shape, so it goes first. Both go here, not in the base
            // TearDown, because the materials they draw with are deleted below.
            instance.reset();
            shape.reset();
            // The texture handles must let go before the base TearDown takes the device away.
            colour = nullptr;
            depth = nullptr;
            if (pass)
            {
               // The pass leaves the scene graph before it is deleted, so the graph is not left
               // with a dangling pointer. It is null when SetUp stopped early.
               gClientSceneGraph->popRenderPass();
               pass->deleteObject();
            }
            for (const char* name : {"ShapePixRed", "ShapePixGreen", "ShapePixBlue"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
         }
         ShapePixelsTest::TearDown();
      }

      /// The instance, with materials of plain colour: each entry's material drawn with its colour and
      /// visibility alone.
      void makeInstance(std::unique_ptr<TSShape> built, const std::vector<const char*>& materials)
      {
         shape = std::move(built);
         shape->materialList = new TSMaterialList;
         // The order of the names is the material index the meshes carry: a box built with
         // material 1 draws with the second name.
         for (const char* name : materials)
            shape->materialList->push_back(name, 0);
         instance = std::make_unique<TSShapeInstance>(shape.get(), true);
         // No lighting or texture feature is asked for, so a pixel's colour depends only on the
         // diffuse colour and visibility, which is all the reference is given.
         FeatureSet features;
         features.addFeature(MFT_VertTransform);
         features.addFeature(MFT_DiffuseColor);
         features.addFeature(MFT_Visibility);
         TSMaterialList* list = instance->getMaterialList();
         ASSERT_NE(list, nullptr);
         for (U32 i = 0; i < materials.size(); ++i)
         {
            BaseMatInstance* mat = MaterialManager::get()->createMatInstance(materials[i], features, &shape->vertexLayout);
            ASSERT_NE(mat, nullptr) << materials[i];
            list->setMaterialInst(mat, i);
         }
      }

      /// Draws the instance's current detail under the object transform from a camera at the position,
      /// looking at the target with z up, into the colour target over a dark clear colour.
      std::vector<U8> draw(const MatrixF& object, const Point3F& eye, const Point3F& target)
      {
         // Kept for sceneOf, which describes the camera of the latest draw. Call draw first, then
         // sceneOf.
         camera = lookAt(eye, target);
         return drawFrame(camera, Fov, colour, depth, pass, [&](SceneState* state) {
            TSRenderParams params;
            params.sceneState = state;
            // The push keeps the view matrix that drawFrame set, and the pop restores it once the
            // object is submitted.
            device->pushWorldMatrix();
            device->setWorldMatrix(object);
            // Animating first brings the node transforms up to date for render. sceneOf later
            // reads those same transforms, another reason it must follow draw.
            instance->animate();
            instance->render(params);
            device->popWorldMatrix();
         });
      }

      /// The scene for the reference: every triangle of the detail's meshes, each under its node.
      std::string sceneOf(const MatrixF& object, S32 detail, const std::vector<MatrixF>& skinBones = {})
      {
         std::ostringstream out;
         // Nine significant digits are enough to carry a 32-bit float through text unchanged.
         out.precision(9);
         // Dividing by 360 instead of 180 gives the half angle: 35 degrees, so tanX is about 0.700
         // and tanY, scaled by 36 / 48, about 0.525.
         const F32 tanX = F32(std::tan(Fov * M_PI / 360.0)), tanY = tanX * F32(Height) / F32(Width);
         out << "size " << Width << " " << Height << "\ncamera";
         for (const Point3F& p : {camera.getPosition(), camera.getColumn3F(0), camera.getColumn3F(1), camera.getColumn3F(2)})
            out << " " << p.x << " " << p.y << " " << p.z;
         // The clear colour must equal the one drawFrame clears to, or uncovered and blended
         // pixels would disagree.
         out << "\nlens " << tanX << " " << tanY << "\nclear 20 30 40\n";
         const S32 ss = shape->details[detail].subshape, od = shape->details[detail].objectDetail;
         for (S32 o = shape->subshapeObjectStart[ss]; o < shape->subshapeObjectStart[ss] + shape->subshapeObjectCount[ss]; ++o)
         {
            const TSShapeInstance::MeshObjectInstance& record = instance->meshObjects[o];
            TSMesh* mesh = record.getMesh(od);
            if (!mesh)
               continue;
            // The product applies the node's transform to a vertex first and the object's second.
            // An object without a node takes the object transform alone.
            MatrixF toWorld = object;
            if (record.nodeIndex >= 0)
               toWorld.mul(instance->nodeTransforms[record.nodeIndex]);
            const TSSkinMesh* skin = mesh->getMeshType() == TSMesh::SkinnedType ? static_cast<TSSkinMesh*>(mesh) : nullptr;
            for (const TSMesh::Primitive& prim : mesh->primitives)
            {
               // The low 28 bits of the material word are the index; the bits above hold flags
               // such as the strip type, and are masked off.
               const auto& rgb = colours[shape->materialList->getMaterialName(prim.material & 0xFFFFFFF).utf8()];
               // Primitives are walked as plain triangle lists, three indices at a time, so a mesh
               // built of strips would come out wrong here.
               for (S32 k = prim.start; k + 2 < prim.start + prim.count; k += 3)
               {
                  out << "triangle " << rgb[0] << " " << rgb[1] << " " << rgb[2] << " " << record.visibility;
                  for (S32 c = 0; c < 3; ++c)
                  {
                     const U32 index = mesh->indices[k + c];
                     // Skinned vertices from their bind pose through their one bone; others as drawn.
                     Point3F p = skin ? skin->batchData.initialPositions[index] : mesh->vertexData.getPosition(index);
                     // The bone matrices replace toWorld entirely, so the caller must pass them
                     // already in world space, one for each bone, whenever the detail holds a
                     // skinned mesh.
                     if (skin)
                        skinBones[skin->boneIndices[index]].mulP(p);
                     else
                        toWorld.mulP(p);
                     out << " " << p.x << " " << p.y << " " << p.z;
                  }
                  out << "\n";
               }
            }
         }
         return out.str();
      }

      /// "ok <checked> <covered>" or the mismatches; the frame is also written as a PNG for a look.
      std::string check(const std::string& scene, const std::vector<U8>& pixels, const char* name)
      {
         // Four bytes a pixel: 48 * 36 * 4 = 6912.
         EXPECT_EQ(pixels.size(), size_t(Width) * Height * 4);
         savePicture(pixels.data(), Width, Height, "bgra", name);
         const ToolResult result = runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/ts/rasterReference.py"},
                                           scene + "pixels " + OpenGLTest::hex(pixels) + "\n");
         EXPECT_EQ(result.exitCode, 0);
         return result.output;
      }

      /// The number of pixels checked and covered from an "ok" line; (0, 0) otherwise.
      static std::pair<U32, U32> counts(const std::string& output)
      {
         U32 checked = 0, covered = 0;
         std::sscanf(output.c_str(), "ok %u %u", &checked, &covered);
         return {checked, covered};
      }

      RenderPassManager* pass = nullptr;
      std::map<std::string, std::vector<F32>> colours;
      GFXTexHandle colour, depth;
      MatrixF camera;
   };
}

TEST_F(ShapePixels, BoxesAtEachDetailMatchTheirProjection)
{
   Rig rig;
   rig.node(-1);
   rig.node(0, packed(Point3F(0, 0, 1), 0.6f), Point3F(2.5f, 0, 0.5f));
   // Detail 0: a red slab on the root and a green cube on the second node; detail 1: coarser boxes.
   rig.object(0, {boxMesh(Point3F(-2, -1, -1), Point3F(1, 1, 0.5f), 0), boxMesh(Point3F(-2, -1, -1), Point3F(1, 1, 1), 0)});
   rig.object(1, {boxMesh(Point3F(-0.6f, -0.6f, -0.6f), Point3F(0.6f, 0.6f, 0.6f), 1),
                  boxMesh(Point3F(-0.8f, -0.8f, 0.0f), Point3F(0.8f, 0.8f, 1.6f), 2)});
   // Both details share one subshape and differ only in object detail, which selects the first or
   // second mesh of each object. The second object is green at detail 0 and blue at detail 1, so
   // drawing the wrong detail changes colours as well as outlines.
   const S32 ss = rig.subshape();
   rig.detail(ss, 0, 64.0f);
   rig.detail(ss, 1, 16.0f);
   makeInstance(rig.build(), {"ShapePixRed", "ShapePixGreen", "ShapePixBlue"});

   MatrixF object(Point3F(0, 0, 0.3f), Point3F(0.5f, 0, 0));
   for (S32 detail : {0, 1})
   {
      SCOPED_TRACE(detail);
      // render draws the current detail, so this must match the index handed to sceneOf.
      instance->setCurrentDetail(detail);
      const std::vector<U8> pixels = draw(object, Point3F(2, -6, 3), Point3F(0.8f, 0, 0.2f));
      const std::string result = check(sceneOf(object, detail), pixels, detail ? "boxes1" : "boxes0");
      // rfind from position 0 tests that the text begins with "ok "; anything else is the list of
      // mismatches, shown on failure.
      EXPECT_EQ(result.rfind("ok ", 0), 0u) << result;
      // Without a floor on coverage, an empty frame could agree with an empty reference. The frame
      // has 1728 pixels.
      EXPECT_GT(counts(result).second, 200u) << "the boxes cover a good part of the frame";
   }
}

TEST_F(ShapePixels, ASkinnedArmBendsAtItsElbow)
{
   Rig rig;
   rig.node(-1);
   rig.node(0, QuatF(0, 0, 0, 1), Point3F(0, 0, 2));
   rig.object(0, {armMesh(0)});
   rig.detail(rig.subshape(), 0, 64.0f);
   makeInstance(rig.build(), {"ShapePixRed"});

   // The elbow turned a quarter about y: the forearm points along x.
   instance->setNodeControl(1, TSShapeInstance::NodeHandsOff);
   MatrixF elbow(Point3F(0, F32(M_PI_2), 0), Point3F(0, 0, 2));
   // The matrix set by hand has to survive the animate inside draw, so node 1 is taken out of
   // animation's control first.
   instance->nodeTransforms[1] = elbow;
   // sceneOf does not apply the object transform to skinned vertices; with the identity, node
   // transforms are already world transforms.
   const MatrixF object(true);
   Sim::advanceTime(32);
   const std::vector<U8> pixels = draw(object, Point3F(-0.8f, -7, 2), Point3F(-0.8f, 0, 2));
   // The expected bone matrix is the node's transform times the bone offset from armMesh. The tip
   // (0, 0, 4) moves to (0, 0, 2), turns onto the x axis, and ends two units sideways from the
   // joint at height 2.
   MatrixF forearm = elbow;
   MatrixF offset(true);
   offset.setPosition(Point3F(0, 0, -2));
   forearm.mul(offset);
   const std::string result = check(sceneOf(object, 0, {instance->nodeTransforms[0], forearm}), pixels, "arm");
   EXPECT_EQ(result.rfind("ok ", 0), 0u) << result;
   EXPECT_GT(counts(result).second, 60u);

   // The bent forearm's tip is where the straight arm never reaches.
   instance->setNodeControl(1, 0);
   // With control handed back, everything is marked dirty so that the next animate rebuilds node 1
   // in place of the matrix set by hand.
   instance->setDirty(TSShapeInstance::AllDirty);
   Sim::advanceTime(32);
   const std::vector<U8> straight = draw(object, Point3F(-0.8f, -7, 2), Point3F(-0.8f, 0, 2));
   EXPECT_NE(straight, pixels);
   // Read after the draw, when animate has restored the node. Its lift of 2 cancels the offset of
   // -2, so the straight forearm stays in its bind pose.
   MatrixF straightForearm = instance->nodeTransforms[1];
   straightForearm.mul(offset);
   const std::string unbent = check(sceneOf(object, 0, {instance->nodeTransforms[0], straightForearm}), straight, "armStraight");
   EXPECT_EQ(unbent.rfind("ok ", 0), 0u) << unbent;
}

TEST_F(ShapePixels, AHalfVisibleBoxBlendsOverTheClearColour)
{
   Rig rig;
   rig.node(-1);
   // At visibility 0.5 one blue layer over the clear colour gives about (22.75, 53.25, 147.5), for
   // example 0.5 * 255 + 0.5 * 40 in the last channel.
   rig.object(0, {boxMesh(Point3F(-1, -1, -1), Point3F(1, 1, 1), 0)}, 0.5f);
   rig.detail(rig.subshape(), 0, 64.0f);
   makeInstance(rig.build(), {"ShapePixBlue"});
   const MatrixF object(Point3F(0.2f, 0.1f, 0.7f), Point3F(0, 0, 0));
   const std::vector<U8> pixels = draw(object, Point3F(1.5f, -4.5f, 1.5f), Point3F(0, 0, 0));
   const std::string result = check(sceneOf(object, 0), pixels, "halfVisible");
   EXPECT_EQ(result.rfind("ok ", 0), 0u) << result;
   EXPECT_GT(counts(result).second, 200u);
}
