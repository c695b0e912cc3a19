// How a stage's features become passes: split where the device runs out of samplers, closed where a
// feature blends differently with what is below it, never past the eight textures a pass holds, and
// failing when a pass cannot get a shader.
#include "materials/processedMaterialFixture.h"

#include "materials/processedShaderMaterial.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/featureMgr.h"

using namespace materialtest;

namespace
{
   // Feature types of this test only, sorted after every real one.
   MaterialFeatureType MFT_SplitA("MFT_SplitA", 90, 1.0f, false);
   MaterialFeatureType MFT_SplitB("MFT_SplitB", 90, 2.0f, false);
   MaterialFeatureType MFT_SplitC("MFT_SplitC", 90, 3.0f, false);
   MaterialFeatureType MFT_SplitMul("MFT_SplitMul", 90, 4.0f, false);
   MaterialFeatureType MFT_SplitTex1("MFT_SplitTex1", 91, 1.0f, false);
   MaterialFeatureType MFT_SplitTex2("MFT_SplitTex2", 91, 2.0f, false);
   MaterialFeatureType MFT_SplitTex3("MFT_SplitTex3", 91, 3.0f, false);

   /// Needs some coordinate registers and textures, and may start a pass with a blend.
   class SplitFeature : public ShaderFeatureHLSL
   {
   public:
      // The numbers given here are the whole behaviour of the feature: what it reports in
      // getResourceCounts, how many textures it binds and which blend it asks for. Each test can
      // thus reach one limit without touching the others.
      SplitFeature(U32 registers, U32 textures, BlendOp blend) : mRegisters(registers), mTextures(textures), mBlend(blend) {}
      Resources getResourceCounts(const FeatureData&) override
      {
         // Both loop in bindPassTextures and numTex read mTextures, so the count a feature
         // announces equals the number of textures it then binds.
         Resources res;
         res.numTex = mTextures;
         res.numTexReg = mRegisters;
         return res;
      }
      BlendOp getPassBlendOp() override { return mBlend; }
      void bindPassTextures(const MaterialStageData&, const FeatureSet&, RenderPassData& pass, U32& texIndex) override
      {
         // The loop does not advance texIndex itself; bindTexture gets its address for that. The
         // texture is null because nothing is drawn and the tests look at the count alone.
         for (U32 i = 0; i < mTextures; ++i)
            pass.bindTexture(&texIndex, nullptr, RenderPassData::Standard);
      }
      String getName() override { return "Split Test"; }

   private:
      U32 mRegisters, mTextures;
      BlendOp mBlend;
   };

   /// Compiles nothing; fails once the device has made its allowance of shaders.
   class ProbeShader : public GFXShader
   {
   public:
      // The outcome is fixed at construction, and _init hands it back when the shader is
      // initialised.
      explicit ProbeShader(bool works) : mWorks(works) {}
      StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() override { return nullptr; }
      const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override { return mConsts; }
      GFXShaderConstHandle* getShaderConstHandle(const String&) override { return nullptr; }
      U32 getAlignmentValue(GFXShaderConstType) const override { return 16; }

   protected:
      bool _init() override { return mWorks; }

   private:
      bool mWorks;
      // Stays empty; it is a member because getShaderConstDesc returns a reference, which must
      // outlive the call.
      Vector<GFXShaderConstDesc> mConsts;
   };

   class ProbeShaderDevice : public TextureTestDevice
   {
   public:
      explicit ProbeShaderDevice(IDirect3D9* d3d) : TextureTestDevice(d3d) {}
      // A negative allowance short-circuits the test, so made does not move. With an allowance of
      // 1, the first call compares 0 with 1 and works, and the second compares 1 with 1 and gives
      // a shader that fails. The caller gets an object in both cases, never null.
      GFXShader* createShader() override { return new ProbeShader(allowance < 0 || made++ < allowance); }
      S32 allowance = -1; ///< shaders that compile; -1 for all
      S32 made = 0;
   };

   // Opens the pass list of the real material class to the tests as plain text, so that a mismatch
   // prints readably.
   class PassProbe : public ProcessedShaderMaterial
   {
   public:
      PassProbe(Material& material, const GFXVertexLayout* layout) : ProcessedShaderMaterial(material)
      {
         // The tests call createPasses directly, without an init that would be handed a vertex
         // format, so it is stored here first.
         mVertexFormat = layout;
      }
      /// Each pass as its features' names, "|" and its blend operation and texture count.
      std::vector<std::string> passes() const
      {
         std::vector<std::string> out;
         for (RenderPassData* pass : mPasses)
         {
            std::string text;
            // Skipping four characters drops the "MFT_" prefix, so "MFT_SplitA" reads "SplitA".
            // Names follow the order of the feature set, each with a space after it.
            for (U32 i = 0; i < pass->mFeatureData.features.getCount(); ++i)
               text += std::string(pass->mFeatureData.features.getAt(i)->getName().utf8() + 4) + " ";
            // The blend is printed as its enum number: 0 is None and 1 is Mul in the expected
            // strings.
            text += "| blend " + std::to_string(pass->mBlendOp) + " tex " + std::to_string(pass->mNumTex) +
                    " stage " + std::to_string(pass->mStageNum);
            out.push_back(text);
         }
         return out;
      }
   };

   class PassSplitting : public ProcessedMaterialTest
   {
   protected:
      // Takes the place of the base fixture's start(), which makes a device of another class. The
      // shader libraries are not copied, since ProbeShader compiles nothing.
      void startProbe(F32 pixVersion)
      {
         probeDevice = D3D9TestDevice::createRecording<ProbeShaderDevice>();
         // Both pointers name one device: the base TearDown destroys it through device, while
         // probeDevice gives access to the allowance.
         device = probeDevice;
         ASSERT_NE(device, nullptr);
         // The version is set before the signal, so whatever listens for DeviceInitialized already
         // sees the chosen one.
         device->setPixelShaderVersion(pixVersion);
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         FeatureManager& registry = FeatureManager::instance();
         registry.registerFeature(MFT_SplitA, new SplitFeature(4, 1, ShaderFeature::None));
         registry.registerFeature(MFT_SplitB, new SplitFeature(4, 1, ShaderFeature::None));
         registry.registerFeature(MFT_SplitC, new SplitFeature(4, 1, ShaderFeature::None));
         // One register and no texture: beside a feature of four that makes 5, within the six of
         // 1.4, so lack of room cannot be what separates it.
         registry.registerFeature(MFT_SplitMul, new SplitFeature(1, 0, ShaderFeature::Mul));
         for (const MaterialFeatureType* type : {&MFT_SplitTex1, &MFT_SplitTex2, &MFT_SplitTex3})
            registry.registerFeature(*type, new SplitFeature(1, 3, ShaderFeature::None));
         layout.initPNTT();
      }
      void TearDown() override
      {
         // The registry belongs to the process and startProbe registers the same types again for
         // the next device, so they are taken out here.
         for (const MaterialFeatureType* type : {&MFT_SplitA, &MFT_SplitB, &MFT_SplitC, &MFT_SplitMul, &MFT_SplitTex1,
                                                  &MFT_SplitTex2, &MFT_SplitTex3})
            FeatureManager::instance().unregisterFeature(*type);
         // The generator outlives the test, so its shaders are dropped before the base TearDown
         // destroys the device that made them.
         ShaderGen::instance().flushShaders();
         ProcessedMaterialTest::TearDown();
      }

      // Takes addresses because an initializer list cannot hold references.
      static FeatureSet set(std::initializer_list<const MaterialFeatureType*> types)
      {
         FeatureSet out;
         for (const MaterialFeatureType* type : types)
            out.addFeature(*type);
         return out;
      }

      ProbeShaderDevice* probeDevice = nullptr;
      GFXVertexLayout layout;
   };
}

TEST_F(PassSplitting, AStageIsSplitWhereTheDeviceRunsOutOfSamplers)
{
   struct Case
   {
      F32 pixVersion;
      std::vector<std::string> passes;
   } cases[] = {
      // Six samplers from 1.4: every feature of four registers needs a pass of its own.
      {1.4f, {"SplitA | blend 0 tex 1 stage 0", "SplitB | blend 0 tex 1 stage 0", "SplitC | blend 0 tex 1 stage 0"}},
      {2.0f, {"SplitA SplitB SplitC | blend 0 tex 3 stage 0"}},
      {3.0f, {"SplitA SplitB SplitC | blend 0 tex 3 stage 0"}},
   };
   for (const Case& c : cases)
   {
      startProbe(c.pixVersion);
      // The version goes into the name, as in PsSamplers20 for 2.0, so the rounds declare objects
      // of different names.
      Material* material = declare<Material>("Material", "PsSamplers" + std::to_string(S32(c.pixVersion * 10)), "");
      ASSERT_NE(material, nullptr);
      PassProbe probe(*material, &layout);
      const FeatureSet features = set({&MFT_SplitA, &MFT_SplitB, &MFT_SplitC});
      // The stage number 0 passed here is the "stage 0" of the expected text.
      ASSERT_TRUE(probe.createPasses(features, 0, features)) << c.pixVersion;
      EXPECT_EQ(probe.passes(), c.passes) << c.pixVersion;
      // Each round needs a fresh device. SetUp follows even after the last one, because the
      // framework calls TearDown once more and that uses the image file system SetUp mounts.
      TearDown();
      SetUp();
   }
}

TEST_F(PassSplitting, AnotherBlendClosesThePassOnceAPassExists)
{
   startProbe(1.4f);
   Material* material = declare<Material>("Material", "PsBlend", "");
   PassProbe probe(*material, &layout);
   // SplitA and SplitB need 4 + 4 = 8 registers, more than six, so SplitA's pass is already
   // finished when SplitMul meets the one holding SplitB.
   const FeatureSet features = set({&MFT_SplitA, &MFT_SplitB, &MFT_SplitMul});
   ASSERT_TRUE(probe.createPasses(features, 0, features));
   // SplitB would fit with SplitMul's one register, but SplitMul multiplies onto what is below it.
   EXPECT_EQ(probe.passes(), (std::vector<std::string>{"SplitA | blend 0 tex 1 stage 0", "SplitB | blend 0 tex 1 stage 0",
                                                       "SplitMul | blend 1 tex 0 stage 0"}));
}

TEST_F(PassSplitting, APassIsClosedBeforeANinthTexture)
{
   // At 3.0 even twelve registers share a pass, as the sampler test shows, so the three needed
   // here cannot cause a split. Textures do: 3 + 3 = 6 fits, and a third feature would make 9.
   startProbe(3.0f);
   Material* material = declare<Material>("Material", "PsTextures", "");
   PassProbe probe(*material, &layout);
   const FeatureSet features = set({&MFT_SplitTex1, &MFT_SplitTex2, &MFT_SplitTex3});
   ASSERT_TRUE(probe.createPasses(features, 0, features));
   EXPECT_EQ(probe.passes(), (std::vector<std::string>{"SplitTex1 SplitTex2 | blend 0 tex 6 stage 0",
                                                       "SplitTex3 | blend 0 tex 3 stage 0"}));
}

TEST_F(PassSplitting, APassABlendClosesThatGetsNoShaderFailsTheStage)
{
   startProbe(1.4f);
   // Set after startProbe, which creates the device, and before createPasses asks for shaders.
   probeDevice->allowance = 1; // the first pass compiles, the one SplitMul closes does not
   Material* material = declare<Material>("Material", "PsFails", "");
   PassProbe probe(*material, &layout);
   const FeatureSet features = set({&MFT_SplitA, &MFT_SplitB, &MFT_SplitMul});
   EXPECT_FALSE(probe.createPasses(features, 0, features));
   // SplitA's finished pass stays in the list after the failure; the pass that got no shader is
   // not added.
   EXPECT_EQ(probe.passes().size(), 1u);
}
