// The imposter bin on the recording back end: draws of at most 249 imposters from the batch buffers, one
// run per detail, the statistics of a frame, the constants of a detail and of the camera and sun, the
// uploaded vertices and indices against a python reading of the layout, the imposters drawn into the
// pre-pass with its lightmapped stencil mark, the missing shader data and its retry, the shaders dropped
// on a light manager activation, and a device replaced under the bin.
#include "offscreenBinFixture.h"

#include "../../console/consoleCapture.h"
#include "../../lighting/testLightManager.h"
#include "../../materials/processedMaterialFixture.h"
#include "sceneGraph/renderInstance/renderImposterMgr.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "support/runTool.h"
#include "ts/tsLastDetail.h"

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace offscreenTest;

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/renderInstance/imposterBuffersReference.py";

   /// The bin with its normal shader's constants in reach.
   class TestImposterMgr : public RenderImposterMgr
   {
   public:
      GFXShaderConstBuffer* consts() const { return mShaderState.mConsts; }
   };

   /// A draw of the log as the imposters it drew; -1 when its triangle count is not half its vertices.
   S32 impostersOf(const std::string& draw)
   {
      U32 start, min, verts, index, prims;
      if (std::sscanf(draw.c_str(), "DrawIndexedPrimitive(TRIANGLELIST, %u, %u, %u, %u, %u)", &start, &min, &verts,
                      &index, &prims) != 5)
         return -1;
      return verts % 4 == 0 && prims * 2 == verts ? S32(verts / 4) : -1;
   }

   std::vector<S32> drawsIn(const std::vector<std::string>& calls)
   {
      std::vector<S32> out;
      for (const std::string& call : callsWith(calls, "DrawIndexedPrimitive("))
         out.push_back(impostersOf(call));
      return out;
   }

   std::vector<S32> stats()
   {
      std::vector<S32> out;
      for (const char* name : {"rendered", "batches", "drawCalls", "polyCount", "rtChanges"})
         out.push_back(Con::getIntVariable((std::string("$ImposterStats::") + name).c_str()));
      return out;
   }

   class RenderImposterMgrTest : public OffscreenBinTest
   {
   protected:
      void SetUp() override
      {
         OffscreenBinTest::SetUp();
         if (IsSkipped())
            return;
         bin = new TestImposterMgr;
         pass->addManager(bin);
      }
      void TearDown() override
      {
         details.clear();
         OffscreenBinTest::TearDown();
         FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
      }

      void declareShaders()
      {
         declareShader("TSImposterShaderData", "imposterV.hlsl", "imposterP.hlsl");
         declareShader("TSImposterPrePassShaderData", "imposterV.hlsl", "imposterPrePassP.hlsl");
      }

      /// A detail whose atlas and normal map are 8 x 8 textures, with `rects` rectangles (x = index).
      TSLastDetail* detail(U32 rects = 4)
      {
         details.push_back(std::make_unique<TSLastDetail>());
         TSLastDetail* d = details.back().get();
         d->diffuseTexture.set(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "atlas", 1, 0);
         d->normalTexture.set(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "normals", 1, 0);
         for (U32 i = 0; i < rects; ++i)
            d->textureRects.push_back(RectF(F32(i), F32(i) + 0.5f, 0.25f, 0.125f));
         d->radius = 2.0f;
         return d;
      }

      ImposterRenderInst* imposter(TSLastDetail* d, F32 x = 0.0f)
      {
         ImposterRenderInst* ri = pass->allocInst<ImposterRenderInst>();
         ri->type = RenderPassManager::RIT_Imposter.getHashCaseInsensitive();
         ri->detail = d;
         ri->primaryKey = d ? d->getSortKey() : 0;
         ri->center = Point3F(x, 1.0f, 2.0f);
         ri->orientation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
         ri->scale = 1.5f;
         ri->halfSize = 3.0f;
         ri->alpha = 0.75f;
         return ri;
      }

      std::vector<ImposterRenderInst*> imposters(TSLastDetail* d, U32 count)
      {
         std::vector<ImposterRenderInst*> out;
         for (U32 i = 0; i < count; ++i)
            out.push_back(imposter(d, F32(i)));
         return out;
      }

      /// One pass over the instances in a diffuse scene (or the given state); the calls it made.
      std::vector<std::string> frame(const std::vector<ImposterRenderInst*>& insts, SceneState* passState = nullptr)
      {
         EXPECT_TRUE(device->beginScene());
         // The window's target is bound before the bins draw, as the frame's clear binds it.
         device->clear(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
         session().takeCalls();
         for (ImposterRenderInst* inst : insts)
            pass->addInst(inst);
         pass->renderPass(passState ? passState : state(SceneState::DiffusePass));
         std::vector<std::string> out = session().takeCalls();
         device->endScene();
         return out;
      }

      TestImposterMgr* bin = nullptr;
      std::vector<std::unique_ptr<TSLastDetail>> details;
   };
}

TEST_F(RenderImposterMgrTest, OneDetailDrawsAtMost249ImpostersADrawInOneBatch)
{
   declareShaders();
   TSLastDetail* d = detail();
   struct Case
   {
      U32 count;
      std::vector<S32> draws;
   };
   const Case cases[] = {
      {1, {1}}, {249, {249}}, {250, {249, 1}}, {498, {249, 249}}, {499, {249, 249, 1}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.count);
      EXPECT_EQ(drawsIn(frame(imposters(d, c.count))), c.draws);
      const S32 draws = S32(c.draws.size());
      // rendered, batches, draw calls, polygons, target changes
      EXPECT_EQ(stats(), (std::vector<S32>{S32(c.count), 1, draws, S32(2 * c.count), 0}));
   }

   // The statistics are the last frame's: an empty one leaves them all 0.
   EXPECT_TRUE(drawsIn(frame({})).empty());
   EXPECT_EQ(stats(), (std::vector<S32>{0, 0, 0, 0, 0}));
}

TEST_F(RenderImposterMgrTest, EachDetailDrawsItsOwnImpostersWithItsAtlas)
{
   declareShaders();
   TSLastDetail* a = detail();
   TSLastDetail* b = detail();
   // Offered mixed; the sort brings each detail's imposters together.
   const std::vector<ImposterRenderInst*> insts = {imposter(a), imposter(b), imposter(a), imposter(b), imposter(a)};
   std::vector<std::string> shown;
   for (const std::string& call : frame(insts))
      if (call.rfind("SetTexture(0, ", 0) == 0 || call.rfind("DrawIndexedPrimitive(", 0) == 0)
         shown.push_back(call.rfind("SetTexture", 0) == 0 ? call : std::to_string(impostersOf(call)));
   const std::string atlasA = "SetTexture(0, " + recordingOf(a->diffuseTexture)->name() + ")";
   const std::string atlasB = "SetTexture(0, " + recordingOf(b->diffuseTexture)->name() + ")";
   // The later detail's key is the larger: its run comes first.
   EXPECT_EQ(shown, (std::vector<std::string>{atlasB, "2", atlasA, "3"}));
   EXPECT_EQ(stats(), (std::vector<S32>{5, 2, 2, 10, 0}));
}

TEST_F(RenderImposterMgrTest, ImpostersWithoutADetailAreLeftOut)
{
   declareShaders();
   TSLastDetail* d = detail();
   EXPECT_EQ(drawsIn(frame({imposter(nullptr), imposter(d), imposter(nullptr), imposter(d)})), std::vector<S32>{2});
   EXPECT_EQ(stats()[0], 2);
}

TEST_F(RenderImposterMgrTest, DetailCameraAndSunConstants)
{
   declareShaders();
   TestLightManager lights("Imposter Test Lighting", "ITL");
   std::unique_ptr<LightInfo> sun(LightManager::createLightInfo());
   sun->setDirection(Point3F(0.0f, 0.0f, -1.0f));
   sun->color = ColorF(0.5f, 0.25f, 0.125f, 1.0f);
   sun->ambient = ColorF(0.1f, 0.2f, 0.3f, 1.0f);
   graph.reset(new SceneGraph(true));
   ASSERT_TRUE(graph->setLightManager(&lights));
   lights.setSpecialLight(0, sun.get());

   SceneState* view = state(SceneState::DiffusePass);
   MatrixF camera(true);
   camera.setColumn(0, Point3F(0.0f, 1.0f, 0.0f));
   camera.setColumn(1, Point3F(-1.0f, 0.0f, 0.0f));
   camera.setColumn(3, Point3F(5.0f, 6.0f, 7.0f));
   view->setCameraTransform(camera);

   TSLastDetail* d = detail(70);
   d->polarSteps = 3;
   d->equatorSteps = 8;
   d->polarAngle = 0.5f;
   d->includePoles = true;
   ASSERT_EQ(drawsIn(frame({imposter(d)}, view)), std::vector<S32>{1});

   using materialtest::constant;
   GFXShaderConstBuffer* consts = bin->consts();
   EXPECT_EQ(constant(consts, "$params", 4), (std::vector<double>{7.0, 8.0, 0.5, 1.0}));
   EXPECT_EQ(constant(consts, "$camPos", 3), (std::vector<double>{5.0, 6.0, 7.0}));
   EXPECT_EQ(constant(consts, "$camRight", 3), (std::vector<double>{0.0, 1.0, 0.0}));
   EXPECT_EQ(constant(consts, "$camUp", 3), (std::vector<double>{0.0, 0.0, 1.0}));
   EXPECT_EQ(constant(consts, "$sunDir", 3), (std::vector<double>{0.0, 0.0, -1.0}));
   EXPECT_EQ(constant(consts, "$lightColor", 4), (std::vector<double>{0.5, 0.25, 0.125, 1.0}));
   std::vector<double> ambient = constant(consts, "$ambient", 4);
   ASSERT_EQ(ambient.size(), 4u);
   EXPECT_FLOAT_EQ(F32(ambient[2]), 0.3f);

   // Every one of 70 rectangles goes up; the shader's array is longer, and its rest stays unset.
   const std::vector<double> uvs = constant(consts, "$uvs", 80 * 4);
   ASSERT_EQ(uvs.size(), 80u * 4u);
   for (U32 i = 0; i < 80; ++i)
   {
      SCOPED_TRACE(i);
      if (i < 70)
         EXPECT_EQ(std::vector<double>(uvs.begin() + i * 4, uvs.begin() + i * 4 + 4),
                   (std::vector<double>{F64(i), F64(i) + 0.5, 0.25, 0.125}));
      else
         EXPECT_NE(uvs[i * 4], F64(i));
   }

   lights.setSpecialLight(0, nullptr);
   graph.reset();
}

TEST_F(RenderImposterMgrTest, UploadedVerticesAndIndicesMatchTheLayout)
{
   declareShaders();
   TSLastDetail* d = detail();
   std::vector<ImposterRenderInst*> insts;
   const F32 fields[3][10] = {
      {1.0f, 2.0f, 3.0f, 4.5f, 0.25f, 1.5f, 0.0f, 0.0f, 0.0f, 1.0f},
      {-7.25f, 0.5f, 100.0f, 0.125f, 1.0f, 0.0625f, 0.5f, 0.5f, 0.5f, 0.5f},
      {1e6f, -1e-3f, 0.0f, 9.0f, 0.0f, 3.0f, 0.0f, 0.70710677f, 0.0f, 0.70710677f},
   };
   std::ostringstream request;
   request.precision(9);
   request << "{\"imposters\": [";
   for (U32 n = 0; n < 3; ++n)
   {
      const F32* f = fields[n];
      ImposterRenderInst* ri = imposter(d);
      ri->center = Point3F(f[0], f[1], f[2]);
      ri->halfSize = f[3];
      ri->alpha = f[4];
      ri->scale = f[5];
      ri->orientation = QuatF(f[6], f[7], f[8], f[9]);
      insts.push_back(ri);
      request << (n ? ", [" : "[");
      for (U32 k = 0; k < 10; ++k)
         request << (k ? ", " : "") << f[k];
      request << "]";
   }
   const std::vector<std::string> calls = frame(insts);
   EXPECT_EQ(drawsIn(calls), std::vector<S32>{3});

   // The layout the device was given, and the stride of the stream.
   EXPECT_EQ(callsWith(calls, "CreateVertexDeclaration(0:0 FLOAT4 POSITION0, 0:16 FLOAT3 TEXCOORD0, 0:28 FLOAT4 "
                              "TEXCOORD1)")
                .size(),
             1u);
   UINT offset = 0, stride = 0;
   RecordingVertexBuffer* vertices = recorded()->getStreamSource(&offset, &stride);
   RecordingIndexBuffer* indices = recorded()->getIndices();
   ASSERT_NE(vertices, nullptr);
   ASSERT_NE(indices, nullptr);
   EXPECT_EQ(stride, 44u);
   ASSERT_GE(vertices->store.bytes.size(), offset + 3u * 4u * 44u);
   EXPECT_EQ(vertices->store.bytes.size(), 1000u * 44u);
   EXPECT_EQ(indices->store.bytes.size(), 1500u * 2u);

   // The description on one line, then the vertex bytes and the index bytes as they are.
   const U32 vertexBytes = 3 * 4 * 44;
   request << "], \"vertexBytes\": " << vertexBytes << ", \"indexBytes\": " << indices->store.bytes.size() << "}\n";
   request.write(reinterpret_cast<const char*>(vertices->store.bytes.data() + offset), vertexBytes);
   request.write(reinterpret_cast<const char*>(indices->store.bytes.data()),
                 std::streamsize(indices->store.bytes.size()));
   const ToolResult python = runTool({"/usr/bin/python3", Reference}, request.str());
   ASSERT_EQ(python.exitCode, 0);
   EXPECT_EQ(python.output, "ok\n");
}

TEST_F(RenderImposterMgrTest, ThePrePassDrawsThemWithTheLightmappedStencilMark)
{
   declareShaders();
   RenderPrePassMgr* prePass = new RenderPrePassMgr(true, GFXFormatR16G16B16A16, "PrePass");
   pass->addManager(prePass);
   TSLastDetail* d = detail();
   const std::vector<std::string> calls = frame(imposters(d, 3));

   const size_t prePassBegin = findCall(calls, "RenderPrePassMgr_Render");
   const size_t ours = findCall(calls, "BeginEvent(0xffffffff, RenderImposterMgr_RenderPrePass)");
   const size_t normal = findCall(calls, "BeginEvent(0xffffffff, RenderImposterMgr_Render)");
   ASSERT_NE(prePassBegin, std::string::npos);
   ASSERT_NE(ours, std::string::npos);
   ASSERT_NE(normal, std::string::npos);
   EXPECT_LT(prePassBegin, ours);
   EXPECT_LT(ours, normal);

   // The pre-pass run: one draw, with the stencil replaced by 2 where it passes, and the G-buffer shader.
   const std::vector<std::string> prePassRun(calls.begin() + ptrdiff_t(ours), calls.begin() + ptrdiff_t(normal));
   EXPECT_EQ(drawsIn(prePassRun), std::vector<S32>{3});
   const std::vector<std::string> run(calls.begin() + ptrdiff_t(ours),
                                      calls.begin() + ptrdiff_t(findCall(calls, "DrawIndexedPrimitive(", ours)));
   EXPECT_EQ(callsWith(run, "SetRenderState(STENCILENABLE, 1)").size(), 1u);
   EXPECT_EQ(callsWith(run, "SetRenderState(STENCILREF, 2)").size(), 1u);
   EXPECT_EQ(callsWith(run, "SetRenderState(STENCILPASS, 3)").size(), 1u); // replace
   const std::vector<std::string> normalRun(calls.begin() + ptrdiff_t(normal), calls.end());
   EXPECT_EQ(drawsIn(normalRun), std::vector<S32>{3});
   const std::vector<std::string> prePassShader = callsWith(prePassRun, "SetPixelShader(ps");
   const std::vector<std::string> normalShader = callsWith(normalRun, "SetPixelShader(ps");
   ASSERT_FALSE(prePassShader.empty());
   ASSERT_FALSE(normalShader.empty());
   EXPECT_NE(prePassShader.back(), normalShader.back());

   // Both runs count; the normal run's draw binds the window's target again after the pre-pass target.
   EXPECT_TRUE(callsWith(prePassRun, "SetRenderTarget(0").empty());
   EXPECT_EQ(callsWith(normalRun, "SetRenderTarget(0").size(), 1u);
   EXPECT_EQ(stats(), (std::vector<S32>{6, 2, 2, 12, 1}));
}

TEST_F(RenderImposterMgrTest, AMissingShaderDataIsSaidAndTriedAgainNextFrame)
{
   TSLastDetail* d = detail();
   ConsoleCapture console;
   EXPECT_TRUE(drawsIn(frame(imposters(d, 2))).empty());
   EXPECT_TRUE(drawsIn(frame(imposters(d, 2))).empty());
   EXPECT_EQ(console.errors(),
             std::vector<std::string>{"TSImposterRenderMgr - failed to locate shader 'TSImposterShaderData'!"});

   declareShader("TSImposterShaderData", "imposterV.hlsl", "imposterP.hlsl");
   EXPECT_EQ(drawsIn(frame(imposters(d, 2))), std::vector<S32>{2});

   // Without its own shader data the pre-pass run is left out and said; the normal run still draws.
   pass->addManager(new RenderPrePassMgr(true, GFXFormatR16G16B16A16, "PrePass"));
   const std::vector<std::string> calls = frame(imposters(d, 2));
   EXPECT_EQ(findCall(calls, "RenderImposterMgr_RenderPrePass"), std::string::npos);
   EXPECT_EQ(drawsIn(calls), std::vector<S32>{2});
   EXPECT_EQ(console.errors().back(), "TSImposterRenderMgr - failed to locate shader 'TSImposterPrePassShaderData'!");
}

TEST_F(RenderImposterMgrTest, ALightManagerActivationDropsTheShaders)
{
   declareShaders();
   TSLastDetail* d = detail();
   ASSERT_EQ(drawsIn(frame(imposters(d, 1))), std::vector<S32>{1});
   Sim::findObject("TSImposterShaderData")->deleteObject();

   // A deactivation keeps the built shader ...
   LightManager::activateSignal().trigger("ITL", false);
   EXPECT_EQ(drawsIn(frame(imposters(d, 1))), std::vector<S32>{1});

   // ... an activation drops it, and it is looked up again.
   ConsoleCapture console;
   LightManager::activateSignal().trigger("ITL", true);
   EXPECT_TRUE(drawsIn(frame(imposters(d, 1))).empty());
   EXPECT_EQ(console.errors(),
             std::vector<std::string>{"TSImposterRenderMgr - failed to locate shader 'TSImposterShaderData'!"});
}

TEST_F(RenderImposterMgrTest, ANewDeviceGetsNewBuffersAndShaders)
{
   declareShaders();
   ASSERT_EQ(drawsIn(frame(imposters(detail(), 1))), std::vector<S32>{1});
   details.clear();
   states.clear();
   activeTargets.clear();

   // The bin outlives the device and holds nothing of it.
   destroyAll();
   EXPECT_EQ(session().liveObjects(), 0u);

   makeDevice(320, 240);
   device->setActiveRenderTarget(primary());
   const std::vector<std::string> calls = frame(imposters(detail(), 2));
   EXPECT_EQ(drawsIn(calls), std::vector<S32>{2});
   EXPECT_EQ(callsWith(calls, "CreateVertexBuffer(44000").size(), 1u);
   EXPECT_EQ(callsWith(calls, "CreateIndexBuffer(3000").size(), 1u);
}
