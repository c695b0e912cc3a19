// The deferred lighting features as the advanced lighting registers them: generated files against golden
// copies, each compiled on the Direct3D 9 device of the recording back end with the light buffer and
// the G-buffer registered as named targets; the slots each pass binds; the registration as a group.
#include "../../shaderGen/generatedShaderFixture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/Null/gfxNullTextureManager.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/advancedLightingFeatures.h"
#include "lighting/advanced/deferredShadingFeaturesHLSL.h"
#include "lighting/advanced/gBufferConditionerHLSL.h"
#include "materials/matTextureTarget.h"
#include "materials/renderPassData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using shadergentest::Layout;

namespace
{
   const char* const GoldenDir = "lighting/advanced/golden";

   /// A named target of the deferred pipeline with the conditioner that packs it.
   class DeferredTarget : public MatTextureTarget
   {
   public:
      // A null type makes this a target that answers with the conditioner handed to own(); a
      // non-null type makes it look that feature up instead.
      explicit DeferredTarget(const MaterialFeatureType* conditionerType) : mConditionerType(conditionerType) {}
      GFXTextureObject* getTargetTexture(U32) override { return nullptr; }
      RectI getTargetViewport() override { return RectI(0, 0, 8, 8); }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      /// The G-buffer's is the registered pre-pass conditioner; the light buffer keeps its own.
      ConditionerFeature* getTargetConditioner() override
      {
         // The lookup runs again at each call, so no pointer to a registered feature is kept here.
         // Once the type is unregistered the lookup gives null, and dynamic_cast passes that null
         // through.
         if (mConditionerType)
            return dynamic_cast<ConditionerFeature*>(FeatureManager::instance().getByType(*mConditionerType));
         return mOwn.get();
      }
      // Takes ownership: a conditioner set earlier is deleted, and the current one dies with the
      // target. It has no effect on getTargetConditioner() while mConditionerType is set.
      void own(ConditionerFeature* conditioner) { mOwn.reset(conditioner); }

   private:
      const MaterialFeatureType* mConditionerType;
      std::unique_ptr<ConditionerFeature> mOwn;
   };

   // One material pass: the files to compare with, the vertex layout, the feature types to switch
   // on and the texture slots expected from binding them.
   struct Row
   {
      const char* golden;
      Layout layout;
      std::vector<const MaterialFeatureType*> features;
      /// The codes of the pass's slots after every feature bound its textures, in order.
      std::vector<U32> slots;
   };

   // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
   // Row. Failures then name the row instead of dumping its bytes.
   void PrintTo(const Row& row, std::ostream* os)
   {
      *os << row.golden;
   }

   // Short names for the slot codes, so that the expected lists in Rows read as slot 0, 1, 2 from
   // left to right.
   constexpr U32 Target = RenderPassData::TexTarget;
   constexpr U32 Bump = RenderPassData::NormalMap;
   constexpr U32 Plain = RenderPassData::Standard;

   class DeferredFeaturesTest : public shadergentest::GeneratedShaderTest
   {
   protected:
      void SetUp() override
      {
         GeneratedShaderTest::SetUp();
         // The stage textures the map features can find while bindPass() runs. The set is the same
         // for all rows, so a row's slots depend on its features and not on what the stage holds.
         for (const MaterialFeatureType* type : {&MFT_DiffuseMap, &MFT_NormalMap, &MFT_LightMap})
            stage.setTex(*type, new GFXNullTextureObject(nullptr, nullptr));
      }

      void TearDown() override
      {
         // The targets go while the features are still registered, and the light buffer's
         // conditioner is deleted along with lightInfo. Tests that never called startDeferred()
         // hold null pointers here, for which reset() does nothing.
         stage.clear();
         lightInfo.reset();
         prePass.reset();
         // The registration test has already unregistered the group when it gets here, so this
         // call has to tolerate a repeat.
         AdvancedLightingFeatures::unregisterDeferredFeatures();
         GeneratedShaderTest::TearDown();
      }

      /// The recording device with the deferred features and both named targets.
      void startDeferred()
      {
         // The device has to exist before the features are registered, because registration
         // depends on the adapter type: under the OpenGL device further down it adds no features.
         start(3.0f);
         shadergentest::copyLibrary("lighting.hlsl");
         AdvancedLightingFeatures::registerDeferredFeatures(GFXFormatR8G8B8A8);
         prePass = std::make_unique<DeferredTarget>(&MFT_PrePassConditioner);
         lightInfo = std::make_unique<DeferredTarget>(nullptr);
         // The format matches the one given to registerDeferredFeatures() above, so both buffers
         // of this set-up are 8 bits a channel.
         lightInfo->own(new AdvancedLightBufferConditioner(GFXFormatR8G8B8A8));
         // Registration gets a raw pointer while the fixture keeps ownership, so prePass and
         // lightInfo must outlive their use through the names "prepass" and "lightinfo".
         ASSERT_TRUE(MatTextureTarget::registerTarget("prepass", prePass.get()));
         ASSERT_TRUE(MatTextureTarget::registerTarget("lightinfo", lightInfo.get()));
      }

      void use(const Row& row)
      {
         // The layout is filled in place because getShader() is later given its address.
         shadergentest::initLayout(layout, row.layout);
         for (const MaterialFeatureType* type : row.features)
         {
            // The types go into both sets: the pass's own features and those of the whole
            // material. The call adds to what is there, so a test that wants a second, different
            // pass has to reset the features first.
            features.features.addFeature(*type);
            features.materialFeatures.addFeature(*type);
         }
      }

      /// Counts and binds every feature of the pass in order, as the processed material does.
      std::vector<U32> bindPass()
      {
         pass.reset();
         // The pass gets a copy of the feature data, so a later change to the fixture's features
         // does not reach it until the next bindPass().
         pass.mFeatureData = features;
         // One running index is shared by the features: each starts where the previous one
         // stopped. For Rows[4] the base texture takes slot 0, the normal map slot 1 and the light
         // buffer slot 2, which leaves the index at 3.
         U32 texIndex = 0;
         // Types with no registered feature are skipped; they can still steer the others through
         // the feature sets.
         for (U32 i = 0; i < features.features.getCount(); ++i)
            if (ShaderFeature* feature = FeatureManager::instance().getByType(*features.features.getAt(i)))
            {
               // The returned counts are dropped; the call is made for its side effect. The
               // deferred lighting sets its light buffer index back to 0 when counting, and
               // binding then stores the real slot, so counting has to come first.
               feature->getResourceCounts(features);
               feature->bindPassTextures(stage, features.materialFeatures, pass, texIndex);
            }
         // Copies just the slots in use. With texIndex at 0, as for the row "prePass", the result
         // is an empty vector.
         return std::vector<U32>(pass.mTexType, pass.mTexType + texIndex);
      }

      std::string pixelFile() { return generated("_P.hlsl"); }

      MaterialStageData stage;
      RenderPassData pass;
      // Owners of the two named targets. Both stay null until startDeferred(), and a test may drop
      // one early to act out a buffer that goes away.
      std::unique_ptr<DeferredTarget> prePass, lightInfo;
   };

   // Adds the row parameter to the fixture, so TEST_P runs once per row while the TEST_F tests
   // below share the same set-up without a parameter.
   class DeferredGoldenRows : public DeferredFeaturesTest, public ::testing::WithParamInterface<Row>
   {
   };

   // Other tests pick rows by position: 2 is the plain specular row, 4 the normal map with
   // specular and 6 the Minnaert row. Add new rows at the end, or adjust those indices. The golden
   // name also becomes the test's name, so it must be unique and made of letters, digits or
   // underscores.
   const Row Rows[] = {
      // Translucent materials keep the forward lighting and bind no light buffer.
      {"deferredTranslucent", Layout::PNT, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_IsTranslucent},
       {Plain}},
      // The lightmap takes the light buffer's colour; the lighting does not multiply it in as well.
      {"deferredLightmap", Layout::PNTT2, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_LightMap},
       {Plain, Target, Plain}},
      {"deferredSpecular", Layout::PNT, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_PixSpecular},
       {Plain, Target}},
      {"deferredSpecularGloss", Layout::PNT,
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_PixSpecular, &MFT_GlossMap},
       {Plain, Target}},
      // The normal map is sampled only for the highlight's gloss; the light buffer lands in slot 2.
      {"deferredBumpSpecular", Layout::PNTBT,
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular},
       {Plain, Bump, Target}},
      // Without a base texture the normal map's half passes the coordinate it samples at.
      {"deferredBumpSpecularNoBase", Layout::PNTBT,
       {&MFT_VertTransform, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular},
       {Bump, Target}},
      {"deferredMinnaert", Layout::PNT,
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_MinnaertShading},
       {Plain, Target, Target}},
      {"deferredSubSurface", Layout::PNT, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_SubSurface},
       {Plain, Target}},
      // The pre-pass: the normal map's half writes the view-space normal the G-buffer packs.
      {"prePassBump", Layout::PNTBT,
       {&MFT_VertTransform, &MFT_NormalMap, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner},
       {Bump}},
      {"prePass", Layout::PNT, {&MFT_VertTransform, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner}, {}},
      // A translucent surface that writes depth keeps its alpha through the packed write.
      {"prePassTranslucentZWrite", Layout::PNT,
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner,
        &MFT_IsTranslucentZWrite},
       {Plain}},
   };
}

TEST_P(DeferredGoldenRows, GeneratedFilesMatchTheGoldenCopiesAndCompile)
{
   const Row& row = GetParam();
   startDeferred();
   use(row);
   // Slots are compared as a whole vector, so a missing, extra or reordered binding fails here
   // before the shader text is looked at.
   EXPECT_EQ(bindPass(), row.slots);
   GFXShaderRef shader = generator->getShader(features, &layout, nullptr);
   // A shader that does not compile gives a null reference; both generated files are then printed,
   // since the golden comparison alone would not show a compile failure.
   EXPECT_TRUE(shader) << generated("_V.hlsl") << pixelFile();
   const std::string name(row.golden);
   EXPECT_EQ(generated("_V.hlsl"), shadergentest::golden(name + "V.hlsl", generated("_V.hlsl"), GoldenDir));
   EXPECT_EQ(pixelFile(), shadergentest::golden(name + "P.hlsl", pixelFile(), GoldenDir));
}

INSTANTIATE_TEST_SUITE_P(Features, DeferredGoldenRows, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.golden); });

namespace
{
   // Counts occurrences, overlapping ones included, because the search resumes one character after
   // the last hit: "aa" is found twice in "aaa". Searching for an empty string still ends, with
   // one more than the text's length.
   size_t count(const std::string& text, const std::string& what)
   {
      size_t n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
         ++n;
      return n;
   }
}

// The conditioner's method must be defined a single time per pixel shader, even when several
// features of the pass read through it. The macros link the fixed name written in the shader text
// to that generated method name.
TEST_F(DeferredFeaturesTest, EachUnconditionMethodIsPrintedOnceIntoThePixelShaderWithItsMacro)
{
   startDeferred();
   use(Rows[6]); // the Minnaert row reads both buffers
   bindPass();
   ASSERT_TRUE(generator->getShader(features, &layout, nullptr)) << pixelFile();
   const std::string lightMethod = lightInfo->getTargetConditioner()->getMethodName(1).utf8();
   const std::string prePassMethod = prePass->getTargetConditioner()->getMethodName(1).utf8();
   // The pattern includes the return type and the opening bracket, so it matches the definition
   // and not the calls. The light buffer's method returns void and the G-buffer's a float4.
   EXPECT_EQ(count(pixelFile(), "inline void " + lightMethod + "("), 1u);
   EXPECT_EQ(count(pixelFile(), "inline float4 " + prePassMethod + "("), 1u);
   EXPECT_EQ(count(generated("_V.hlsl"), "autogen"), 0u) << "the vertex shader calls neither";

   Vector<GFXShaderMacro> macros;
   // The checks below go by index, so the order of these two calls matters: the lighting adds
   // entry 0 for the light buffer, then Minnaert adds entry 1 for the G-buffer.
   FeatureManager::instance().getByType(MFT_RTLighting)->addPixelMacros(macros, features);
   FeatureManager::instance().getByType(MFT_MinnaertShading)->addPixelMacros(macros, features);
   ASSERT_EQ(macros.size(), 2u);
   EXPECT_EQ(macros[0].name, String("lightinfoUncondition"));
   EXPECT_EQ(macros[0].value, String(lightMethod.c_str()));
   EXPECT_EQ(macros[1].name, String("prepassUncondition"));
   EXPECT_EQ(macros[1].value, String(prePassMethod.c_str()));
}

// The counterpart of the Minnaert golden row, which binds {Plain, Target, Target}: without the
// named targets just the base texture's slot remains.
TEST_F(DeferredFeaturesTest, WithoutTheTargetsNothingIsBoundAndTheCallsFailToCompile)
{
   startDeferred();
   // Only the names are withdrawn. The target objects live on in the fixture, so what is tested is
   // the lookup by name.
   MatTextureTarget::unregisterTarget("prepass");
   MatTextureTarget::unregisterTarget("lightinfo");
   use(Rows[6]);
   EXPECT_EQ(bindPass(), std::vector<U32>{Plain});
   Vector<GFXShaderMacro> macros;
   FeatureManager::instance().getByType(MFT_RTLighting)->addPixelMacros(macros, features);
   FeatureManager::instance().getByType(MFT_MinnaertShading)->addPixelMacros(macros, features);
   EXPECT_TRUE(macros.empty());
   // The pixel file is written even though it does not compile. With no macro to give
   // lightinfoUncondition a meaning, the call stays in the text as an unknown function, which the
   // next check looks for.
   EXPECT_FALSE(generator->getShader(features, &layout, nullptr));
   EXPECT_NE(pixelFile().find("lightinfoUncondition(tex2D(lightInfoBuffer, uvScene)"), std::string::npos);
   EXPECT_EQ(count(pixelFile(), "autogen"), 0u);
}

// Generates a good shader first, so that a method kept from that run would show up in the second
// one.
TEST_F(DeferredFeaturesTest, ALightBufferThatIsGoneLeavesNoMethodBehind)
{
   startDeferred();
   use(Rows[2]);
   bindPass();
   ASSERT_TRUE(generator->getShader(features, &layout, nullptr));
   // The light bin goes away with its conditioner; the next shader neither prints nor reaches it.
   lightInfo.reset();
   const MaterialFeatureType* other[] = {&MFT_VertTransform, &MFT_RTLighting};
   // Starting from an empty FeatureData also clears the material's set, so nothing of the specular
   // row carries over into the second shader.
   features = FeatureData();
   for (const MaterialFeatureType* type : other)
      features.features.addFeature(*type);
   // The lighting still reads the light buffer but there is no conditioner left to supply its
   // method, so compilation is expected to fail. The files are then searched for leftovers of the
   // first run.
   EXPECT_FALSE(generator->getShader(features, &layout, nullptr));
   EXPECT_EQ(count(pixelFile(), "autogen"), 0u);
   EXPECT_EQ(count(generated("_V.hlsl"), "autogen"), 0u);
}

// Uses start() without the named targets, because registering the features must not depend on the
// buffers being there.
TEST_F(DeferredFeaturesTest, RegistrationReplacesTheForwardFeaturesAsAGroup)
{
   start(3.0f);
   struct Case
   {
      const MaterialFeatureType* type;
      const char* name;
      ShaderFeature::BlendOp blend;
   };
   // The six types the group takes over. Name and blend operation together tell the deferred
   // feature from the forward one registered for the same type.
   const Case cases[] = {
      {&MFT_RTLighting, "Deferred RT Lighting", ShaderFeature::None},
      {&MFT_NormalMap, "Bumpmap [Deferred]", ShaderFeature::LerpAlpha},
      {&MFT_PixSpecular, "Pixel Specular [Deferred]", ShaderFeature::Add},
      {&MFT_MinnaertShading, "Minnaert Shading [Deferred]", ShaderFeature::Add},
      {&MFT_SubSurface, "Sub-Surface Approximation [Deferred]", ShaderFeature::Add},
      {&MFT_PrePassConditioner, "GBuffer Conditioner", ShaderFeature::None},
   };
   EXPECT_FALSE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
   // A format other than the 8-bit one of startDeferred(), so the checks on getBufferFormat() and
   // getEncoding() show that the argument reaches the G-buffer conditioner.
   AdvancedLightingFeatures::registerDeferredFeatures(GFXFormatR16G16B16A16F);
   EXPECT_TRUE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
   for (const Case& c : cases)
   {
      ShaderFeature* feature = FeatureManager::instance().getByType(*c.type);
      // An assertion that stops the test, since the next lines dereference the pointer.
      ASSERT_NE(feature, nullptr) << c.name;
      EXPECT_EQ(feature->getName(), String(c.name));
      EXPECT_EQ(feature->getPassBlendOp(), c.blend) << c.name;
   }
   auto* gBuffer = dynamic_cast<GBufferConditionerHLSL*>(FeatureManager::instance().getByType(MFT_PrePassConditioner));
   ASSERT_NE(gBuffer, nullptr);
   EXPECT_EQ(gBuffer->getBufferFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(gBuffer->getEncoding(), 3);
   // The deferred lighting and specular keep the lighting library.
   for (const MaterialFeatureType* type : {&MFT_RTLighting, &MFT_PixSpecular})
      EXPECT_EQ(FeatureManager::instance().getByType(*type)->getDependencies().size(), 1u);

   AdvancedLightingFeatures::unregisterDeferredFeatures();
   EXPECT_FALSE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
   // Unregistering leaves these types empty; the forward features do not come back by themselves.
   // Whoever switches back has to register them again.
   for (const Case& c : cases)
      EXPECT_EQ(FeatureManager::instance().getByType(*c.type), nullptr) << c.name;
   EXPECT_NE(FeatureManager::instance().getByType(MFT_DiffuseMap), nullptr) << "the others stay";
}

namespace
{
   // A null device that reports the OpenGL adapter type, which is enough to send registration down
   // its other path without a real context.
   class OpenGLTypeDevice : public GFXNullDevice
   {
   public:
      GFXAdapterType getAdapterType() override { return OpenGL; }
   };
}

TEST(DeferredFeatureRegistration, AnOpenGLDeviceGetsNoHLSLFeatures)
{
   // Empties the shared manager first, so the count of 0 below can be put down to
   // registerDeferredFeatures() alone.
   FeatureManager::instance().unregisterAll();
   {
      // The inner scope keeps the device alive through both registering and unregistering, and
      // destroys it before the last check.
      OpenGLTypeDevice device;
      AdvancedLightingFeatures::registerDeferredFeatures(GFXFormatR8G8B8A8);
      // The flag records that the group was registered, not that it added features: it is true
      // here while the manager's count is 0. Unregistering is therefore still needed to clear it.
      EXPECT_TRUE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
      EXPECT_EQ(FeatureManager::instance().getFeatureCount(), 0u);
      AdvancedLightingFeatures::unregisterDeferredFeatures();
   }
   EXPECT_FALSE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
}

namespace
{
   // Builds feature data without a fixture. Types in pass go into both sets; types in stage go
   // into the material's set alone, which describes a feature the material has but this pass does
   // not draw, such as MFT_NormalsOut below.
   FeatureData dataOf(std::vector<const MaterialFeatureType*> pass, std::vector<const MaterialFeatureType*> stage = {})
   {
      FeatureData data;
      for (const MaterialFeatureType* type : pass)
      {
         data.features.addFeature(*type);
         data.materialFeatures.addFeature(*type);
      }
      for (const MaterialFeatureType* type : stage)
         data.materialFeatures.addFeature(*type);
      return data;
   }
}

// The features are constructed directly, without a device or the manager, so their counts can
// depend only on the feature data passed in.
TEST(DeferredFeatureResources, CountsFollowThePass)
{
   struct Case
   {
      const char* what;
      std::unique_ptr<ShaderFeature> feature;
      FeatureData data;
      U32 textures, texCoords;
   };
   // The last two numbers are the textures and the texture coordinates a feature asks for. They
   // have to agree with what binding does: the Minnaert row's two Target slots are one texture
   // from the lighting plus one from Minnaert, while specular asks for 0 because it adds no slot
   // of its own.
   Case cases[] = {
      {"lighting: the light buffer at the screen position", std::make_unique<DeferredRTLightingFeatHLSL>(),
       dataOf({&MFT_RTLighting}), 1, 1},
      {"translucent lighting: the forward counts", std::make_unique<DeferredRTLightingFeatHLSL>(),
       dataOf({&MFT_RTLighting, &MFT_IsTranslucent}), 0, 2},
      {"normal map in a deferred pass", std::make_unique<DeferredBumpFeatHLSL>(),
       dataOf({&MFT_NormalMap, &MFT_RTLighting}), 1, 1},
      {"normal map beside a specular map", std::make_unique<DeferredBumpFeatHLSL>(),
       dataOf({&MFT_NormalMap, &MFT_RTLighting, &MFT_SpecularMap}), 0, 0},
      {"normal map under parallax: the forward counts", std::make_unique<DeferredBumpFeatHLSL>(),
       dataOf({&MFT_NormalMap, &MFT_RTLighting, &MFT_Parallax}), 0, 3},
      {"normal map writing normals: the forward counts", std::make_unique<DeferredBumpFeatHLSL>(),
       dataOf({&MFT_NormalMap, &MFT_RTLighting}, {&MFT_NormalsOut}), 1, 4},
      {"specular", std::make_unique<DeferredPixelSpecularHLSL>(), dataOf({&MFT_PixSpecular, &MFT_RTLighting}), 0, 0},
      {"Minnaert: the G-buffer", std::make_unique<DeferredMinnaertHLSL>(),
       dataOf({&MFT_MinnaertShading, &MFT_RTLighting}), 1, 1},
      {"Minnaert without the deferred lighting", std::make_unique<DeferredMinnaertHLSL>(),
       dataOf({&MFT_MinnaertShading}), 0, 0},
      {"translucent Minnaert", std::make_unique<DeferredMinnaertHLSL>(),
       dataOf({&MFT_MinnaertShading, &MFT_RTLighting, &MFT_IsTranslucent}), 0, 0},
      {"sub-surface", std::make_unique<DeferredSubSurfaceHLSL>(), dataOf({&MFT_SubSurface, &MFT_RTLighting}), 0, 0},
   };
   for (Case& c : cases)
   {
      const ShaderFeature::Resources counts = c.feature->getResourceCounts(c.data);
      EXPECT_EQ(counts.numTex, c.textures) << c.what;
      EXPECT_EQ(counts.numTexReg, c.texCoords) << c.what;
   }
}

// The registered feature object is shared by the passes and remembers its slot, so a stale index
// from one pass must not leak into the next.
TEST_F(DeferredFeaturesTest, TheLightBufferSlotIsCountedAgainForEveryPass)
{
   startDeferred();
   auto* lighting = dynamic_cast<DeferredRTLightingFeatHLSL*>(FeatureManager::instance().getByType(MFT_RTLighting));
   ASSERT_NE(lighting, nullptr);
   use(Rows[4]);
   bindPass();
   // Slot 0 holds the base texture and slot 1 the normal map, so the light buffer's index is 2;
   // counting again for another pass puts it back to 0.
   EXPECT_EQ(lighting->lightInfoTexIndex, 2);
   lighting->getResourceCounts(features);
   EXPECT_EQ(lighting->lightInfoTexIndex, 0);
   // A full pass takes no target and leaves the index where the count put it.
   U32 texIndex = RenderPassData::MaxTextures;
   lighting->bindPassTextures(stage, features.materialFeatures, pass, texIndex);
   EXPECT_EQ(texIndex, RenderPassData::MaxTextures);
   EXPECT_EQ(lighting->lightInfoTexIndex, 0);
}
