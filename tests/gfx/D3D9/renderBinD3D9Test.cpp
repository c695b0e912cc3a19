// The render bins' fixed-state draws on the PC Direct3D 9 device over the recording back end: what the
// device is left holding after a material-less mesh (culling by pass type, the misc texture on stage 0)
// and a material-less translucent mesh (the factors and alpha test of its blend key), and the matrices
// such a mesh is drawn with: the object's as the world, the scene camera's as the view.
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "pcD3D9Fixture.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <string>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   // Sets up a 64x64 device with an open scene, a one-triangle mesh, a small texture and an empty
   // render pass. Tests add the bins they need, queue instances built by mesh() and read the
   // outcome from the recording device's log and states.
   class RenderBinD3D9 : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         // A skip in the base SetUp only returns from that function, so without this check the
         // code below would run on a fixture that was never set up.
         if (IsSkipped())
            return;
         makeDevice(64, 64);
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         // Set once beginScene() has succeeded, so that TearDown ends a scene only if one was
         // opened.
         mInScene = true;

         layout.initPT();
         vertices.set(device, 3, &layout, layout.getSizeInBytes(), GFXBufferTypeStatic);
         F32* v = static_cast<F32*>(vertices->lock(0, 3));
         ASSERT_NE(v, nullptr);
         // Five floats for each of three vertices: a position followed by a texture coordinate, as
         // in 1, 0, 0 with 1, 0 for the second.
         const F32 corners[15] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
         std::memcpy(v, corners, sizeof(corners));
         vertices->unlock();
         indices.set(device, 3, 1, GFXBufferTypeStatic);
         U16* i = indices->lock(0, 3);
         ASSERT_NE(i, nullptr);
         i[0] = 0;
         i[1] = 1;
         i[2] = 2;
         indices->unlock();
         // Describes the single draw stored with the index buffer; it reaches the log as
         // DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 3, 0, 1).
         GFXPrimitive& p = indices->mPrimitiveArray[0];
         p.type = GFXTriangleList;
         p.numPrimitives = 1;
         p.numVertices = 3;
         misc.set(4, 4, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "misc", 1, 0);

         pass = new RenderPassManager;
         pass->registerObject();
      }
      void TearDown() override
      {
         // TearDown also runs after a skipped or failed SetUp, when pass can still be null. The
         // pass goes before the buffers that its instances point to, and the buffers go before the
         // base fixture tears down.
         if (pass)
            pass->deleteObject();
         misc = nullptr;
         vertices = nullptr;
         indices = nullptr;
         if (mInScene)
            device->endScene();
         PCD3D9DeviceTest::TearDown();
      }

      // Builds an instance with no material, which leads the bins to their fixed-state draw. It
      // stores pointers to the fixture's buffer handles, so those must stay in place until the
      // pass has rendered. The world matrix starts as the identity, and a test may replace it.
      MeshRenderInst* mesh(const String& type, bool translucent)
      {
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = type.getHashCaseInsensitive();
         ri->translucent = translucent;
         ri->objectToWorld = pass->allocMatrix(MatrixF(true));
         ri->vertexBuffer = &vertices;
         ri->primitiveBuffer = &indices;
         ri->miscTexture = misc;
         return ri;
      }

      // Asks the recording device and not the engine's device, so it shows the state that really
      // arrived there.
      DWORD renderState(D3DRENDERSTATETYPE state)
      {
         DWORD value = 0;
         recorded()->GetRenderState(state, &value);
         return value;
      }

      GFXVertexLayout layout;
      GFXVertexBufferHandleBase vertices;
      GFXPrimitiveBufferHandle indices;
      GFXTexHandle misc;
      RenderPassManager* pass = nullptr;
      bool mInScene = false;
   };
}

// A reflection mirrors the scene and so reverses the winding of its triangles, which is why the
// cull direction swaps with the pass type. The two cases share one device, and the second relies
// on the states left by the first.
TEST_F(RenderBinD3D9, AMaterialLessMeshCullsCounterClockwiseAndClockwiseInAReflection)
{
   RenderMeshMgr* bin = new RenderMeshMgr;
   pass->addManager(bin);
   SceneGraph graph(true);
   struct Case
   {
      S32 passType;
      DWORD cull;
   } cases[] = {{SceneState::DiffusePass, D3DCULL_CCW}, {SceneState::ReflectPass, D3DCULL_CW}};
   for (const Case& c : cases)
   {
      SceneState state(nullptr, &graph, c.passType, 0, Frustum(), RectI(0, 0, 64, 64), true, false);
      pass->addInst(mesh(RenderPassManager::RIT_Mesh, false));
      session().takeCalls();
      pass->renderPass(&state);
      // Taken before renderState() is used, so that reading states back cannot add to the list
      // compared below.
      const std::vector<std::string> calls = session().takeCalls();
      EXPECT_EQ(renderState(D3DRS_CULLMODE), c.cull) << c.passType;
      // A count of one on the second round also shows that the instance drawn in the first did not
      // stay in the bin.
      EXPECT_EQ(callsWith(calls, "DrawIndexedPrimitive(").size(), 1u) << c.passType;
      const size_t draw = findCall(calls, "DrawIndexedPrimitive(");
      const size_t texture = findCall(calls, "SetTexture(0,");
      ASSERT_NE(texture, std::string::npos) << ::testing::PrintToString(calls);
      EXPECT_LT(texture, draw) << "the misc texture is on stage 0 for the draw";
      // SetTexture(0, 0) would unbind the stage, so finding some SetTexture call before the draw
      // is not enough.
      EXPECT_EQ(calls[texture].find("SetTexture(0, 0)"), std::string::npos) << calls[texture];
      // The exact list holds for the second case alone, with the first frame's states already on
      // the device. CULLMODE 2 is D3DCULL_CW.
      if (c.passType == SceneState::ReflectPass) // after the first frame only what changed reaches the device
         EXPECT_EQ(calls, (std::vector<std::string>{"D3DPERF_BeginEvent(0xffffffff, RenderMeshMgr_Render)",
                                                    "SetTransform(PROJECTION, 1 0 0 0|0 1 0 0|0 0 1 0|0 0 0 1)",
                                                    "SetTransform(WORLD, 1 0 0 0|0 1 0 0|0 0 1 0|0 0 0 1)",
                                                    "SetTransform(VIEW, 1 0 0 0|0 1 0 0|0 0 1 0|0 0 0 1)",
                                                    "SetRenderState(CULLMODE, 2)", "SetTexture(0, texture4)",
                                                    "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 3, 0, 1)",
                                                    "D3DPERF_EndEvent()"}));
   }
}

TEST_F(RenderBinD3D9, AMaterialLessTranslucentMeshBlendsByItsKey)
{
   RenderTranslucentMgr* bin = new RenderTranslucentMgr;
   pass->addManager(bin);
   // The rows show how the key is read: the high four bits choose the source factor and the low
   // four the destination. In 0x45, 4 gives SRCALPHA and 5 gives INVSRCALPHA; a 1 in either place
   // gives ONE. Alpha test is expected with the SRCALPHA source and not with ONE.
   struct Case
   {
      U8 key;
      DWORD src, dest, alphaTest;
   } cases[] = {
      {0x45, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1},
      {0x41, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 1},
      {0x11, D3DBLEND_ONE, D3DBLEND_ONE, 0},
   };
   for (const Case& c : cases)
   {
      MeshRenderInst* ri = mesh(RenderPassManager::RIT_Translucent, true);
      ri->blendKey = c.key;
      pass->addInst(ri);
      // No scene state is passed; this draw has to work without one.
      pass->renderPass(nullptr);
      EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), 1u) << int(c.key);
      EXPECT_EQ(renderState(D3DRS_SRCBLEND), c.src) << int(c.key);
      EXPECT_EQ(renderState(D3DRS_DESTBLEND), c.dest) << int(c.key);
      EXPECT_EQ(renderState(D3DRS_ALPHATESTENABLE), c.alphaTest) << int(c.key);
      // Translucent meshes show both faces and are tested against depth, but do not write it,
      // whatever the key.
      EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE)) << int(c.key);
      EXPECT_EQ(renderState(D3DRS_ZENABLE), 1u) << int(c.key);
      EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), 0u) << int(c.key);
      // The reference and function matter only while the test is on. A reference of 1 with
      // GREATEREQUAL discards just the pixels whose alpha is 0.
      if (c.alphaTest)
      {
         EXPECT_EQ(renderState(D3DRS_ALPHAREF), 1u);
         EXPECT_EQ(renderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
      }
   }
}

TEST_F(RenderBinD3D9, AMaterialLessMeshIsDrawnUnderTheScenesCameraAndLeavesTheDeviceMatricesAsTheyWere)
{
   // Both bins are registered at once, and the type given to mesh() in each case decides which of
   // them draws.
   pass->addManager(new RenderMeshMgr);
   pass->addManager(new RenderTranslucentMgr);
   SceneGraph graph(true);
   SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, Frustum(), RectI(0, 0, 64, 64), true, false);

   // As a scene renders: the camera on the device's world matrix and as the pass's view, the view matrix
   // the identity, the pass's projection its own.
   MatrixF camera(true);
   camera.setPosition(Point3F(0, 0, -5));
   // Three different diagonal values set this projection apart from the identity put on the
   // device, so the log shows which of the two was used.
   MatrixF projection(true);
   projection(0, 0) = 2;
   projection(1, 1) = 3;
   projection(2, 2) = 4;
   MatrixF object(true);
   object.setPosition(Point3F(1, 2, 3));
   // The logged text has the position in its last row, as Direct3D lays matrices out: the object
   // at 1, 2, 3 ends in "1 2 3 1".
   const std::string Identity = "1 0 0 0|0 1 0 0|0 0 1 0|0 0 0 1";
   const std::string Camera = "1 0 0 0|0 1 0 0|0 0 1 0|0 0 -5 1";
   const std::string Object = "1 0 0 0|0 1 0 0|0 0 1 0|1 2 3 1";
   const std::string Projection = "2 0 0 0|0 3 0 0|0 0 4 0|0 0 0 1";

   struct Case
   {
      const char* what;
      const String& type;
      bool translucent;
      bool ownMatrices; ///< the instance points at the pass's matrices; else the set's scene ones serve
   } cases[] = {{"mesh bin", RenderPassManager::RIT_Mesh, false, true},
                {"mesh bin, no matrices of its own", RenderPassManager::RIT_Mesh, false, false},
                {"translucent bin", RenderPassManager::RIT_Translucent, true, true}};
   for (const Case& c : cases)
   {
      device->setWorldMatrix(camera);
      device->setViewMatrix(MatrixF(true));
      device->setProjectionMatrix(MatrixF(true));
      // Sends the starting matrices to the device now, so that the transforms logged after
      // takeCalls() come from the pass itself.
      device->updateStates();
      pass->setMatrix(false, camera);
      pass->setMatrix(true, projection);
      MeshRenderInst* ri = mesh(c.type, c.translucent);
      ri->blendKey = 0x45;
      ri->objectToWorld = pass->allocMatrix(object);
      if (c.ownMatrices)
      {
         // getMatrix(false) gives the view and getMatrix(true) the projection, matching the flags
         // passed to setMatrix() above.
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
      }
      pass->addInst(ri);
      session().takeCalls();
      pass->renderPass(&state);
      const std::vector<std::string> calls = session().takeCalls();

      const size_t draw = findCall(calls, "DrawIndexedPrimitive(");
      ASSERT_NE(draw, std::string::npos) << c.what;
      // Cut off at the draw, so that transforms sent after it cannot satisfy the check.
      const std::vector<std::string> before(calls.begin(), calls.begin() + draw);
      EXPECT_EQ(callsWith(before, "SetTransform("),
                (std::vector<std::string>{"SetTransform(PROJECTION, " + Projection + ")",
                                          "SetTransform(WORLD, " + Object + ")",
                                          "SetTransform(VIEW, " + Camera + ")"}))
         << c.what;

      // The getters report what the engine's device holds, which need not have reached Direct3D
      // yet.
      EXPECT_TRUE(device->getWorldMatrix() == camera) << c.what;
      EXPECT_TRUE(device->getViewMatrix() == MatrixF(true)) << c.what;
      EXPECT_TRUE(device->getProjectionMatrix() == MatrixF(true)) << c.what;
      // Flushes the restored matrices. All three are logged again because the draw had left its
      // own on the device, so this also proves that the restoring reaches Direct3D.
      device->updateStates();
      EXPECT_EQ(callsWith(session().takeCalls(), "SetTransform("),
                (std::vector<std::string>{"SetTransform(PROJECTION, " + Identity + ")",
                                          "SetTransform(WORLD, " + Camera + ")",
                                          "SetTransform(VIEW, " + Identity + ")"}))
         << c.what;
   }
}
