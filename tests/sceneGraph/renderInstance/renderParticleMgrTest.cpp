// The particle bin on the recording back end, with the translucent bin that composites its image: where a
// system is drawn in each kind of pass and with or without a pre-pass, the bin's place behind the pre-pass,
// one composite for a group of two, the per-style constants and state blocks, a blend style outside the
// caches, a chain without targets, and the missing-shader messages.
#include "offscreenBinFixture.h"

#include "../../console/consoleCapture.h"
#include "../../materials/processedMaterialFixture.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexColor.h"
#include "lighting/lightManager.h"
#include "sceneGraph/renderInstance/renderParticleMgr.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"
#include "sceneGraph/renderInstance/renderTranslucentMgr.h"

#include <algorithm>

using namespace offscreenTest;

namespace
{
   /// The bin with its particle constants in reach.
   class TestParticleMgr : public RenderParticleMgr
   {
   public:
      GFXShaderConstBuffer* particleConsts() const { return mParticleShaderConsts; }
      GFXShaderConstBuffer* compositeConsts() const { return mCompositeShaderConsts; }
   };

   class RenderParticleMgrTest : public OffscreenBinTest
   {
   protected:
      void SetUp() override
      {
         OffscreenBinTest::SetUp();
         if (IsSkipped())
            return;
         layout.initPCT();
         diffuse.set(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "sparks", 1, 0);
      }
      void TearDown() override
      {
         vertices = nullptr;
         indices = nullptr;
         diffuse = nullptr;
         OffscreenBinTest::TearDown();
      }

      void declareParticleShaders()
      {
         declareShader("ParticlesShaderData", "particlesV.hlsl", "particlesP.hlsl");
         declareShader("OffscreenParticleCompositeShaderData", "particleCompositeV.hlsl", "particleCompositeP.hlsl");
      }

      /// The particle bin and the translucent bin in the pass, with (when asked) a pre-pass bin at 0.01
      /// whose chain has `prePassChain` targets; then a light manager activation places the bin.
      TestParticleMgr* bins(bool withPrePass, U32 prePassChain = 1)
      {
         if (withPrePass)
         {
            prePass = new RenderTexTargetBinManager(RenderPassManager::RIT_PrePass, 0.01f, 0.01f);
            prePass->setTargetChainLength(prePassChain);
            pass->addManager(prePass);
         }
         particles = new TestParticleMgr;
         pass->addManager(particles);
         pass->addManager(new RenderTranslucentMgr);
         LightManager::activateSignal().trigger("particleTest", true);
         return particles;
      }

      /// A system of `count` quads wanting off-screen drawing.
      ParticleRenderInst* system(U8 blendStyle = 0, U32 count = 2, F32 softness = -1.0f)
      {
         if (vertices.isNull())
         {
            vertices.set(device, 4 * 8, &layout, layout.getSizeInBytes(), GFXBufferTypeStatic);
            indices.set(device, 6 * 8, 2 * 8, GFXBufferTypeStatic);
         }
         ParticleRenderInst* inst = pass->allocInst<ParticleRenderInst>();
         inst->type = RenderPassManager::RIT_Particle.getHashCaseInsensitive();
         inst->translucent = true;
         inst->vertexBuffer = &vertices;
         inst->primitiveBuffer = &indices;
         inst->count = count;
         MatrixF mvp(true);
         mvp.setPosition(Point3F(0.25f, 0.5f, 0.0f));
         inst->modelViewProj = pass->allocMatrix(mvp);
         inst->blendStyle = blendStyle;
         inst->offscreenState = ParticleRenderInst::WantsOffscreen;
         inst->softnessDistance = softness;
         inst->diffuseTexture = &diffuseObject;
         diffuseObject = diffuse;
         return inst;
      }

      /// One pass over the instances in a scene; the draws and stencil changes it made, in order.
      std::vector<std::string> frame(const std::vector<ParticleRenderInst*>& insts, SceneState* passState)
      {
         EXPECT_TRUE(device->beginScene());
         session().takeCalls();
         for (ParticleRenderInst* inst : insts)
            pass->addInst(inst);
         // renderPass would clear the bins: sort and render, and clear once the states are read.
         pass->sort();
         pass->render(passState);
         std::vector<std::string> out;
         for (const std::string& call : session().takeCalls())
         {
            if (call.rfind("DrawIndexedPrimitive(", 0) == 0)
               out.push_back(call.substr(0, call.find(')') + 1));
            else if (call.find("STENCILFUNC") != std::string::npos || call.rfind("Clear(", 0) == 0 ||
                     call.rfind("SetRenderTarget(0", 0) == 0)
               out.push_back(call.substr(0, call.find(" ->")));
         }
         device->endScene();
         return out;
      }

      static std::vector<S32> statesOf(const std::vector<ParticleRenderInst*>& insts)
      {
         std::vector<S32> out;
         for (ParticleRenderInst* inst : insts)
            out.push_back(inst->offscreenState);
         return out;
      }

      GFXVertexLayout layout;
      GFXVertexBufferHandleBase vertices;
      GFXPrimitiveBufferHandle indices;
      GFXTexHandle diffuse;
      GFXTextureObject* diffuseObject = nullptr;
      RenderTexTargetBinManager* prePass = nullptr;
      TestParticleMgr* particles = nullptr;
   };

   size_t count(const std::vector<std::string>& calls, const std::string& piece)
   {
      return callsWith(calls, piece).size();
   }
}

TEST_F(RenderParticleMgrTest, WhereASystemIsDrawnByPassAndPrePass)
{
   declareParticleShaders();
   const struct
   {
      const char* name;
      bool prePass;
      S32 passType;
      bool takenByParticleBin;
      S32 stateAfterParticleBin;
      size_t fullResolutionDraws; ///< triangle lists the translucent bin draws without a composite
      size_t compositeDraws;      ///< the quad's strips
   } cases[] = {
      {"no pre-pass: back to full resolution", false, SceneState::DiffusePass, false, 0, 1, 0},
      {"reflection: full resolution", true, SceneState::ReflectPass, true, 0, 1, 0},
      {"shadow: not drawn", true, SceneState::ShadowPass, true, 4, 0, 0},
      {"normal view: off screen, then composited", true, SceneState::DiffusePass, true, 2, 1, 2},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      bins(c.prePass);
      EXPECT_EQ(particles->hasPrePass(), c.prePass);
      ParticleRenderInst* inst = system();
      const U32 acceptedBefore = pass->getAcceptances();
      pass->addInst(inst);
      // Taken by the translucent bin always, by the particle bin only off screen.
      EXPECT_EQ(pass->getAcceptances() - acceptedBefore, c.takenByParticleBin ? 2u : 1u);
      particles->sort();
      EXPECT_TRUE(device->beginScene());
      session().takeCalls();
      particles->render(state(c.passType));
      EXPECT_EQ(inst->offscreenState, c.stateAfterParticleBin);
      const std::vector<std::string> offscreen = session().takeCalls();
      // The translucent bin comes next in the pass.
      for (RenderBinManager* other : pass->getRenderBins())
         if (other != particles && other != prePass)
         {
            other->sort();
            other->render(state(c.passType));
         }
      const std::vector<std::string> translucent = session().takeCalls();
      device->endScene();
      EXPECT_EQ(count(translucent, "TRIANGLESTRIP"), c.compositeDraws);
      EXPECT_EQ(count(translucent, "TRIANGLELIST"), c.fullResolutionDraws);
      if (c.passType == SceneState::DiffusePass && c.prePass)
         EXPECT_EQ(count(offscreen, "TRIANGLELIST"), 1u) << "drawn into the off-screen target";
      EXPECT_EQ(inst->offscreenState, ParticleRenderInst::Finished);
      pass->clear();
      for (RenderBinManager* b : std::vector<RenderBinManager*>(pass->getRenderBins().begin(),
                                                                pass->getRenderBins().end()))
      {
         pass->removeManager(b);
         b->deleteObject();
      }
      prePass = nullptr;
   }
}

TEST_F(RenderParticleMgrTest, ActivationPlacesTheBinRightAfterThePrePassAndTheLightBin)
{
   declareParticleShaders();
   auto* light = new RenderTexTargetBinManager(RenderPassManager::RIT_Custom, 0.02f, 0.02f);
   auto* later = new RenderTexTargetBinManager(RenderPassManager::RIT_Custom, 0.03f, 0.03f);
   pass->addManager(light);
   pass->addManager(later);
   TestParticleMgr* bin = bins(true);
   EXPECT_FLOAT_EQ(bin->getRenderOrder(), 0.01f + 0.011f);
   const Vector<RenderBinManager*>& order = pass->getRenderBins();
   ASSERT_EQ(order.size(), 5u);
   EXPECT_EQ(order[0], prePass);
   EXPECT_EQ(order[1], light);
   EXPECT_EQ(order[2], bin);
   EXPECT_EQ(order[3], later);
   EXPECT_EQ(bin->getRenderPass(), pass);

   // A pre-pass bin whose chain is empty does not count as a pre-pass, but the bin still follows it.
   prePass->setTargetChainLength(0);
   prePass->setRenderOrder(0.5f);
   LightManager::activateSignal().trigger("particleTest", false);
   EXPECT_FALSE(bin->hasPrePass());
   EXPECT_FLOAT_EQ(bin->getRenderOrder(), 0.511f);
}

TEST_F(RenderParticleMgrTest, AGroupOfTwoIsCompositedOnceThenEachSystemFixesItsEdges)
{
   declareParticleShaders();
   bins(true);
   const std::vector<ParticleRenderInst*> insts = {system(0, 2), system(0, 3)};
   insts[1]->sortDistSq = 1.0f; // nearer: drawn second
   insts[0]->sortDistSq = 4.0f;
   const std::vector<std::string> log = frame(insts, state(SceneState::DiffusePass));
   EXPECT_EQ(statesOf(insts), (std::vector<S32>{4, 4}));

   // The off-screen target is bound, cleared to transparent black and drawn into; then, back on the window,
   // the quad twice and each system again for its edges.
   std::vector<std::string> targets, rest;
   for (const std::string& line : log)
      (line.rfind("SetRenderTarget", 0) == 0 ? targets : rest).push_back(line);
   ASSERT_EQ(targets.size(), 2u) << ::testing::PrintToString(log);
   EXPECT_NE(targets[0], targets[1]);
   EXPECT_LT(std::find(log.begin(), log.end(), targets[0]), std::find(log.begin(), log.end(), rest[1]));
   EXPECT_LT(std::find(log.begin(), log.end(), targets[1]), std::find(log.begin(), log.end(), rest[5]));
   const std::vector<std::string> expected = {
      "Clear(0, TARGET, 0x00000000, 1, 0)",
      "SetRenderState(STENCILFUNC, 1)", // the off-screen draws leave the stencil unused
      "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 8, 0, 4)",
      "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 12, 0, 6)",
      "SetRenderState(STENCILFUNC, 8)", // always: clears the edge bit under the quad
      "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 4, 0, 2)",
      "SetRenderState(STENCILFUNC, 5)", // greater: the composite where no edge is
      "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 4, 0, 2)",
      "SetRenderState(STENCILFUNC, 6)", // not equal: the edge fix-up at full resolution
      "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 8, 0, 4)",
      "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 12, 0, 6)",
   };
   EXPECT_EQ(rest, expected);
   pass->clear();
}

TEST_F(RenderParticleMgrTest, ConstantsFollowTheBlendStyleAndTheSoftness)
{
   declareParticleShaders();
   TestParticleMgr* bin = bins(true);
   const F32 far = 200.0f;
   const struct
   {
      U8 style;
      F32 softness;
      F32 alphaFactor, alphaScale, oneOverSoftness;
   } cases[] = {
      {0, -1.0f, 0.0f, 1.0f, 1.0f}, {1, 4.0f, 1.0f, 1.0f, 50.0f}, {2, 8.0f, 1.0f, 0.0f, 25.0f},
      {3, -0.5f, 0.0f, 1.0f, 1.0f}, {4, 0.0f, 0.0f, 1.0f, 1.0f}, // no softness rather than a division by 0
      {5, 400.0f, -1.0f, 0.0f, 0.5f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(int(c.style));
      ParticleRenderInst* inst = system(c.style, 1, c.softness);
      inst->offscreenState = ParticleRenderInst::FullResolution;
      ASSERT_TRUE(device->beginScene());
      bin->renderInstance(inst, state(SceneState::DiffusePass, far));
      device->endScene();
      EXPECT_EQ(inst->offscreenState, ParticleRenderInst::Finished);
      GFXShaderConstBuffer* consts = bin->particleConsts();
      EXPECT_EQ(materialtest::constant(consts, "$alphaFactor", 1), std::vector<double>{c.alphaFactor});
      EXPECT_EQ(materialtest::constant(consts, "$alphaScale", 1), std::vector<double>{c.alphaScale});
      EXPECT_EQ(materialtest::constant(consts, "$oneOverSoftness", 1), std::vector<double>{c.oneOverSoftness});
      EXPECT_EQ(materialtest::constant(consts, "$oneOverFar", 1), std::vector<double>{F32(1.0f / far)});
   }
}

TEST_F(RenderParticleMgrTest, StateBlocksOfEachStyle)
{
   // Per kind: depth test / depth write, the stencil function, reference, read and write masks and pass
   // operation (stencil off: "-"), separate alpha blending, and the two samplers' filters.
   const struct
   {
      const char* kind;
      GFXStateBlockDesc (*describe)(U32);
      const char* golden;
   } kinds[] = {
      {"full resolution", &RenderParticleMgr::fullResolutionDesc, "z 1/0 stencil - sepAlpha - s0 linear clamp s1 point clamp"},
      {"off screen", &RenderParticleMgr::offscreenDesc, "z 0/0 stencil - sepAlpha 1/5 s0 linear clamp s1 point clamp"},
      {"edge fix-up", &RenderParticleMgr::edgeFixupDesc,
       "z 1/0 stencil 5 128 128 ffffffff keep sepAlpha - s0 linear clamp s1 point clamp"},
      {"composite edge", &RenderParticleMgr::compositeEdgeDesc,
       "z 0/0 stencil 4 128 128 80 replace sepAlpha - s0 linear clamp s1 linear clamp"},
   };
   auto text = [](const GFXStateBlockDesc& d) {
      char out[256];
      const char* ops[] = {"keep", "zero", "replace"};
      std::string stencil = "-";
      if (d.stencilDefined && d.stencilEnable)
      {
         char s[96];
         dSprintf(s, sizeof(s), "%u %d %u %x %s", U32(d.stencilFunc), d.stencilRef, d.stencilMask, d.stencilWriteMask,
                  d.stencilPassOp <= 2 ? ops[d.stencilPassOp] : "other");
         stencil = s;
      }
      std::string sep = "-";
      if (d.separateAlphaBlendDefined && d.separateAlphaBlendEnable)
         sep = std::to_string(U32(d.separateAlphaBlendSrc)) + "/" + std::to_string(U32(d.separateAlphaBlendDest));
      auto sampler = [](const GFXSamplerStateDesc& s) {
         return std::string(s.minFilter == GFXTextureFilterPoint ? "point" : "linear") +
                (s.addressModeU == GFXAddressClamp && s.addressModeV == GFXAddressClamp ? " clamp" : " wrap");
      };
      dSprintf(out, sizeof(out), "z %d/%d stencil %s sepAlpha %s s0 %s s1 %s", d.zDefined && d.zEnable,
               d.zDefined && d.zWriteEnable, stencil.c_str(), sep.c_str(), sampler(d.samplers[0]).c_str(),
               sampler(d.samplers[1]).c_str());
      return std::string(out);
   };
   for (U32 style = 0; style < RenderParticleMgr::BlendStyleCount; ++style)
      for (const auto& kind : kinds)
      {
         SCOPED_TRACE(std::string(kind.kind) + " style " + std::to_string(style));
         const GFXStateBlockDesc d = kind.describe(style);
         EXPECT_EQ(text(d), kind.golden);
         EXPECT_TRUE(d.cullDefined);
         EXPECT_EQ(d.cullMode, GFXCullNone);
         EXPECT_TRUE(d.blendDefined && d.blendEnable);
         // Style 3 darkens: zero / one minus source colour; the rest add premultiplied colour.
         EXPECT_EQ(d.blendSrc, style == 3 ? GFXBlendZero : GFXBlendOne);
         EXPECT_EQ(d.blendDest, style == 3 ? GFXBlendInvSrcColor : GFXBlendInvSrcAlpha);
      }

   const GFXStateBlockDesc composite = RenderParticleMgr::compositeDesc();
   EXPECT_EQ(text(composite), "z 0/0 stencil 7 0 128 80 zero sepAlpha - s0 linear wrap s1 linear wrap");
   EXPECT_TRUE(composite.colorWriteDefined);
   EXPECT_FALSE(composite.colorWriteRed || composite.colorWriteGreen || composite.colorWriteBlue ||
                composite.colorWriteAlpha);
   EXPECT_TRUE(composite.blendDefined);
   EXPECT_FALSE(composite.blendEnable);

   // The cached blocks: made once per style, the edge and full-resolution ones distinct objects.
   TestParticleMgr* bin = bins(false);
   for (U32 style = 0; style < RenderParticleMgr::BlendStyleCount; ++style)
   {
      GFXStateBlock* full = bin->getFullResolutionStateBlock(style);
      ASSERT_NE(full, nullptr);
      EXPECT_EQ(bin->getFullResolutionStateBlock(style), full);
      EXPECT_NE(bin->getEdgeFixupStateBlock(style), full);
      EXPECT_NE(bin->getOffscreenStateBlock(style), nullptr);
      EXPECT_NE(bin->getCompositeEdgeStateBlock(style), nullptr);
   }
   EXPECT_EQ(bin->getFullResolutionStateBlock(6), nullptr);
   EXPECT_NE(bin->getCompositeStateBlock(), nullptr);
}

TEST_F(RenderParticleMgrTest, TheCompositeQuadHoldsItsFourCorners)
{
   U32 colors[4];
   RenderParticleMgr::compositeQuadColors(colors);
   // Red and green carry the corner: (0, 0), (0, 1), (1, 0), (1, 1) in strip order.
   const ColorI corners[4] = {ColorI(0, 0, 0, 0), ColorI(0, 255, 0, 0), ColorI(255, 0, 0, 0), ColorI(255, 255, 0, 0)};
   for (U32 i = 0; i < 4; ++i)
      EXPECT_EQ(unpackVertexColor(colors[i]), corners[i]) << i;
   EXPECT_EQ(colors[1], 0x0000FF00u);
   EXPECT_EQ(colors[2], 0x00FF0000u);
}

TEST_F(RenderParticleMgrTest, ABlendStyleOutsideTheCachesIsNotDrawnWithOneWarning)
{
   declareParticleShaders();
   bins(true);
   ConsoleCapture console;
   for (int round = 0; round < 2; ++round)
   {
      const std::vector<ParticleRenderInst*> insts = {system(6), system(200), system(1)};
      const std::vector<std::string> log = frame(insts, state(SceneState::DiffusePass));
      EXPECT_EQ(statesOf(insts), (std::vector<S32>{4, 4, 4}));
      EXPECT_EQ(count(log, "TRIANGLELIST"), 2u) << "style 1 off screen and its edge fix-up only";
      pass->clear();
   }
   size_t warnings = 0;
   for (const ConsoleCapture::Line& line : console.all())
      warnings += line.level == U32(ConsoleLogEntry::Warning) && line.text.find("blend style") != std::string::npos;
   EXPECT_EQ(warnings, 1u) << console.text();
   EXPECT_TRUE(console.mentions("blend style 6"));

   // Handed straight to the instance renderer (the translucent bin does) it is not drawn either.
   ParticleRenderInst* inst = system(7);
   inst->offscreenState = ParticleRenderInst::FullResolution;
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   particles->renderInstance(inst, state(SceneState::DiffusePass));
   EXPECT_TRUE(callsWith(session().takeCalls(), "DrawIndexedPrimitive").empty());
   device->endScene();
}

TEST_F(RenderParticleMgrTest, WithoutATargetNothingIsClearedAndSystemsAreDrawnWhole)
{
   declareParticleShaders();
   TestParticleMgr* bin = bins(true);
   bin->setTargetChainLength(0);
   const std::vector<ParticleRenderInst*> insts = {system(0, 2)};
   const std::vector<std::string> log = frame(insts, state(SceneState::DiffusePass));
   EXPECT_EQ(statesOf(insts), std::vector<S32>{4});
   EXPECT_EQ(count(log, "Clear("), 0u) << "the back buffer is left alone";
   // Only the window is ever bound (the device applies it at the first draw).
   const std::vector<std::string> targets = callsWith(log, "SetRenderTarget");
   ASSERT_FALSE(targets.empty());
   EXPECT_EQ(targets, std::vector<std::string>(targets.size(), targets[0]));
   EXPECT_EQ(bin->getTargetForChain(-1), nullptr);
   EXPECT_EQ(count(log, "TRIANGLESTRIP"), 0u) << "nothing to composite";
   EXPECT_EQ(callsWith(log, "DrawIndexedPrimitive"),
             (std::vector<std::string>{"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 8, 0, 4)"}))
      << "drawn once, at full resolution, by the translucent bin";
   pass->clear();
}

TEST_F(RenderParticleMgrTest, MissingShadersAreReportedOnceAndNothingIsDrawn)
{
   ConsoleCapture console;
   bins(true);
   for (int round = 0; round < 3; ++round)
   {
      const std::vector<ParticleRenderInst*> insts = {system()};
      const std::vector<std::string> log = frame(insts, state(SceneState::DiffusePass));
      EXPECT_EQ(count(log, "DrawIndexedPrimitive"), 0u);
      pass->clear();
   }
   EXPECT_EQ(console.errors(),
             (std::vector<std::string>{
                "RenderParticleMgr::_initShader - failed to locate shader ParticlesShaderData!",
                "RenderParticleMgr::_initShader - failed to locate shader OffscreenParticleCompositeShaderData!"}));

   // Declared later, the shaders are found at the next frame.
   declareParticleShaders();
   const std::vector<ParticleRenderInst*> insts = {system()};
   const std::vector<std::string> log = frame(insts, state(SceneState::DiffusePass));
   EXPECT_EQ(count(log, "TRIANGLESTRIP"), 2u);
   pass->clear();
}
