// The glow bin on the recording back end: it takes glowing meshes only while the "GlowPostFx" post effect
// is there and enabled, makes each material instance's glow variant once and draws through it with the
// glow binning pass into the "glowbuffer" target, only in the normal view, and leaves the back buffer
// alone when its target cannot be bound.
#include "offscreenBinFixture.h"

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/renderInstance/glowMaterialHook.h"
#include "sceneGraph/renderInstance/renderGlowMgr.h"
#include "support/stubMatInstance.h"

using namespace offscreenTest;

namespace
{
   std::vector<std::string>& glowLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// The glow variant the hook makes: one pass that logs the binning pass it is drawn with, and binds
   /// the buffers it is given.
   class GlowDrawInstance : public StubMatInstance
   {
   public:
      explicit GlowDrawInstance(Material* material) : StubMatInstance(material) { ++made(); }
      ~GlowDrawInstance() override { --made(); }
      bool init(const FeatureSet& features, const GFXVertexLayout* format) override
      {
         StubMatInstance::init(features, format);
         filtered = getFeaturesDelegate().isValid();
         return true;
      }
      bool setupPass(const SceneState*, const SceneDrawData& data) override
      {
         if (mInPass)
         {
            mInPass = false;
            return false;
         }
         mInPass = true;
         glowLog().push_back("glow pass, binning pass " + std::to_string(data.binType));
         return true;
      }
      void setBuffers(GFXVertexBufferHandleBase* vb, GFXPrimitiveBufferHandle* pb) override
      {
         GFX->setVertexBuffer(vb ? vb->getPointer() : nullptr);
         GFX->setPrimitiveBuffer(pb ? pb->getPointer() : nullptr);
      }
      static int& made()
      {
         static int count = 0;
         return count;
      }
      bool filtered = false;

   private:
      bool mInPass = false;
   };

   class GlowTestMaterial : public Material
   {
   public:
      BaseMatInstance* createMatInstance() override { return new GlowDrawInstance(this); }
   };

   /// What a mesh carries: a material instance that says whether it glows.
   class MeshMatInstance : public StubMatInstance
   {
   public:
      MeshMatInstance(Material* material, bool glows) : StubMatInstance(material), glows(glows) {}
      bool hasGlow() override { return glows; }
      bool glows;
   };

   class RenderGlowMgrTest : public OffscreenBinTest
   {
   protected:
      void SetUp() override
      {
         OffscreenBinTest::SetUp();
         if (IsSkipped())
            return;
         glowLog().clear();
         layout.initPT();
         vertices.set(device, 3, &layout, layout.getSizeInBytes(), GFXBufferTypeStatic);
         indices.set(device, 3, 1, GFXBufferTypeStatic);
         if (U16* i = indices->lock(0, 3))
         {
            i[0] = 0;
            i[1] = 1;
            i[2] = 2;
            indices->unlock();
         }
         GFXPrimitive& p = indices->mPrimitiveArray[0];
         p.type = GFXTriangleList;
         p.numPrimitives = 1;
         p.numVertices = 3;
         material = new GlowTestMaterial;
         material->registerObject();
      }
      void TearDown() override
      {
         meshMats.clear();
         if (material)
            material->deleteObject();
         vertices = nullptr;
         indices = nullptr;
         OffscreenBinTest::TearDown();
         EXPECT_EQ(GlowDrawInstance::made(), 0) << "every glow variant went with its hook";
      }

      PostEffect* glowEffect(bool enabled)
      {
         Con::evaluate("new PostEffect(GlowPostFx) { requirements = \"None\"; };");
         declared.push_back("GlowPostFx");
         PostEffect* effect = dynamic_cast<PostEffect*>(Sim::findObject("GlowPostFx"));
         EXPECT_NE(effect, nullptr);
         if (effect && enabled)
            effect->enable();
         return effect;
      }

      RenderGlowMgr* glowBin()
      {
         RenderGlowMgr* bin = new RenderGlowMgr;
         pass->addManager(bin);
         return bin;
      }

      MeshMatInstance* meshMat(bool glows)
      {
         meshMats.push_back(std::make_unique<MeshMatInstance>(material, glows));
         return meshMats.back().get();
      }

      MeshRenderInst* mesh(BaseMatInstance* mat, const String& type = RenderPassManager::RIT_Mesh)
      {
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = type.getHashCaseInsensitive();
         ri->matInst = mat;
         ri->objectToWorld = pass->allocMatrix(MatrixF(true));
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
         ri->vertexBuffer = &vertices;
         ri->primitiveBuffer = &indices;
         return ri;
      }

      /// One pass of the given type in a scene; the clears, target binds and draws it made.
      std::vector<std::string> frame(const std::vector<MeshRenderInst*>& insts, S32 passType)
      {
         EXPECT_TRUE(device->beginScene());
         session().takeCalls();
         for (MeshRenderInst* inst : insts)
            pass->addInst(inst);
         pass->renderPass(state(passType));
         std::vector<std::string> out;
         for (const std::string& call : session().takeCalls())
            if (call.rfind("DrawIndexedPrimitive(", 0) == 0 || call.rfind("Clear(", 0) == 0 ||
                call.rfind("SetRenderTarget(0", 0) == 0)
               out.push_back(call.substr(0, call.find(" ->")));
         device->endScene();
         return out;
      }

      GFXVertexLayout layout;
      GFXVertexBufferHandleBase vertices;
      GFXPrimitiveBufferHandle indices;
      GlowTestMaterial* material = nullptr;
      std::vector<std::unique_ptr<MeshMatInstance>> meshMats;
   };
}

TEST_F(RenderGlowMgrTest, GlowingMeshesAreTakenOnlyWhileTheGlowEffectIsOn)
{
   RenderGlowMgr* bin = glowBin();
   EXPECT_EQ(MatTextureTarget::findTargetByName("glowbuffer"), bin);
   MeshMatInstance* glowing = meshMat(true);
   MeshMatInstance* plain = meshMat(false);

   EXPECT_FALSE(bin->isGlowEnabled()) << "no GlowPostFx";
   EXPECT_EQ(bin->addElement(mesh(glowing)), RenderBinManager::NotTaken);

   PostEffect* effect = glowEffect(false);
   EXPECT_FALSE(bin->isGlowEnabled()) << "there, but disabled";
   EXPECT_EQ(bin->addElement(mesh(glowing)), RenderBinManager::NotTaken);

   effect->enable();
   ASSERT_TRUE(bin->isGlowEnabled());
   const struct
   {
      const char* name;
      MeshRenderInst* inst;
      bool taken;
   } cases[] = {
      {"glowing mesh", mesh(glowing), true},
      {"glowing interior, any mesh type", mesh(glowing, RenderPassManager::RIT_Interior), true},
      {"mesh that does not glow", mesh(plain), false},
      {"mesh without a material", mesh(nullptr), false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(bin->addElement(c.inst) != RenderBinManager::NotTaken, c.taken) << c.name;
   bin->clear();

   effect->disable();
   EXPECT_FALSE(bin->isGlowEnabled());
   EXPECT_EQ(bin->addElement(mesh(glowing)), RenderBinManager::NotTaken);

   pass->removeManager(bin);
   bin->deleteObject();
   EXPECT_EQ(MatTextureTarget::findTargetByName("glowbuffer"), nullptr) << "withdrawn with the bin";
}

TEST_F(RenderGlowMgrTest, OneGlowVariantPerMaterialInstanceDrawnInTheGlowBufferEveryFrame)
{
   glowEffect(true);
   RenderGlowMgr* bin = glowBin();
   GlowTestMaterial* other = new GlowTestMaterial;
   other->registerObject();
   MeshMatInstance* first = meshMat(true);
   meshMats.push_back(std::make_unique<MeshMatInstance>(other, true));
   MeshMatInstance* second = meshMats.back().get();
   for (int round = 0; round < 3; ++round)
   {
      SCOPED_TRACE(round);
      glowLog().clear();
      const std::vector<std::string> log = frame({mesh(first), mesh(first), mesh(second)}, SceneState::DiffusePass);
      EXPECT_EQ(GlowDrawInstance::made(), 2) << "made on the first frame, reused afterwards";
      // Bound to the glow buffer, cleared to opaque black, the draws, then the window is active again.
      ASSERT_GE(log.size(), 5u) << ::testing::PrintToString(log);
      EXPECT_EQ(log[0].rfind("SetRenderTarget(0, ", 0), 0u);
      EXPECT_EQ(log[1], "Clear(0, TARGET, 0xff000000, 1, 0)");
      EXPECT_EQ(callsWith(log, "DrawIndexedPrimitive").size(), 3u);
      EXPECT_EQ(device->getActiveRenderTarget(), primary());
      // The first two share a material: one run drawn in one glow pass; the third is a run of its own.
      EXPECT_EQ(glowLog(), std::vector<std::string>(2, "glow pass, binning pass 1"));
   }
   auto* hook = dynamic_cast<GlowMaterialHook*>(first->getHook(GlowMaterialHook::Type()));
   ASSERT_NE(hook, nullptr);
   auto* variant = dynamic_cast<GlowDrawInstance*>(hook->getGlowMatInst());
   ASSERT_NE(variant, nullptr);
   EXPECT_TRUE(variant->filtered) << "made with the glow filter";
   EXPECT_EQ(bin->getTargetSize(), Point2I(320, 240)) << "the window's size";
   pass->clear();
   meshMats.clear(); // the hooks and their variants go with the instances
   EXPECT_EQ(GlowDrawInstance::made(), 0);
   other->deleteObject();
}

TEST_F(RenderGlowMgrTest, OnlyTheNormalViewDrawsGlow)
{
   glowEffect(true);
   glowBin();
   MeshMatInstance* glowing = meshMat(true);
   for (S32 passType : {SceneState::ReflectPass, SceneState::ShadowPass})
   {
      SCOPED_TRACE(passType);
      const std::vector<std::string> log = frame({mesh(glowing)}, passType);
      EXPECT_TRUE(callsWith(log, "Clear(").empty());
      EXPECT_TRUE(callsWith(log, "DrawIndexedPrimitive").empty());
   }
   EXPECT_TRUE(glowLog().empty());
}

TEST_F(RenderGlowMgrTest, WithoutItsTargetTheBinNeitherClearsNorDraws)
{
   glowEffect(true);
   RenderGlowMgr* bin = glowBin();
   bin->setTargetChainLength(0);
   MeshMatInstance* glowing = meshMat(true);
   const std::vector<std::string> log = frame({mesh(glowing)}, SceneState::DiffusePass);
   EXPECT_TRUE(callsWith(log, "Clear(").empty()) << "the back buffer keeps the frame";
   EXPECT_TRUE(callsWith(log, "DrawIndexedPrimitive").empty());
   EXPECT_TRUE(glowLog().empty());
}
