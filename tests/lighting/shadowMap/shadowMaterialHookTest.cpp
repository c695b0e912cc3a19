// The depth-only shadow materials: the instances a hook builds for each kind of map with their features and
// state blocks, which casters each shadow state draws, and which instances reach the shadow bins at all.
#include "../../console/consoleCapture.h"
#include "../../materials/processedMaterialFixture.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/shadowMap/shadowMatInstance.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "lighting/shadowMap/shadowRenderPassManager.h"
#include "materials/materialDefinition.h"
#include "materials/processedMaterial.h"
#include "materials/renderPassData.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace materialtest;

namespace
{
   // Owns the material instances made through instanceOf and the vertex format they point at, so a
   // test can pass raw pointers to a hook without freeing them. passFeatures and passCull reduce a
   // shadow instance to values that compare directly with a table of expectations.
   class ShadowMaterialHookTest : public ProcessedMaterialTest
   {
   protected:
      void SetUp() override
      {
         ProcessedMaterialTest::SetUp();
         start(3.0f);
         format.initPNT();
         diffuse = image("shadowDiffuse.png", "png-rgb");
      }
      void TearDown() override
      {
         // Left alone, the vector would free the instances only when the fixture object is
         // destroyed, which is after the base TearDown has run.
         instances.clear();
         ProcessedMaterialTest::TearDown();
      }

      /// An instance of the named material with the default features, owned by the fixture.
      BaseMatInstance* instanceOf(const char* name)
      {
         // Stored before it is returned, so the instance lives until TearDown. Later additions may
         // move the vector's unique_ptrs but not the instances, so pointers handed out earlier
         // stay valid.
         instances.emplace_back(MaterialManager::get()->createMatInstance(name, defaultFeatures(), &format));
         return instances.back().get();
      }

      /// The features the first pass of a shadow instance draws with, one name a line.
      static std::string passFeatures(BaseMatInstance* mat)
      {
         // A null instance or a missing pass becomes the text "no pass", so the comparison fails
         // with a readable message instead of a null dereference.
         RenderPassData* pass = mat ? mat->getPass(0) : nullptr;
         if (!pass)
            return "no pass";
         return names(pass->mFeatureData.features);
      }

      static GFXCullMode passCull(BaseMatInstance* mat)
      {
         // Unlike passFeatures this does not check mat, so the caller must have ruled out null.
         RenderPassData* pass = mat->getPass(0);
         // -1 equals none of the modes the tests expect, so a missing pass or state block cannot
         // count as a match.
         return pass && pass->mRenderStates[0] ? pass->mRenderStates[0]->getDesc().cullMode : GFXCullMode(-1);
      }

      // Instances keep the address of this member, as the getVertexFormat comparison shows, so it
      // has to outlive them.
      GFXVertexLayout format;
      std::string diffuse;
      std::vector<std::unique_ptr<BaseMatInstance>> instances;
   };

   // Builds expected text in the form passFeatures returns: a newline follows each name, the last
   // one too, so the names A and B give four characters. Order counts, since the two sides are
   // compared as plain strings.
   std::string lines(std::initializer_list<const char*> names)
   {
      std::string out;
      for (const char* name : names)
         out += std::string(name) + "\n";
      return out;
   }
}

TEST_F(ShadowMaterialHookTest, EachKindOfMapGetsItsDepthOnlyInstance)
{
   declare<Material>("Material", "ShadowOpaque", "diffuseMap[0] = \"" + diffuse + "\";");
   declare<Material>("Material", "ShadowCutout",
                     "diffuseMap[0] = \"" + diffuse + "\"; alphaTest = true; alphaRef = 80;");

   struct Case
   {
      const char* material;
      S32 type;
      std::string features;
      GFXCullMode cull;
   };
   // Opaque surfaces drop their diffuse map; cut-outs keep it to test alpha. Spot and split maps write the
   // eye-space depth, the paraboloid maps the depth of their own projection.
   const Case cases[] = {
      {"ShadowOpaque", ShadowType_Spot, lines({"MFT_VertTransform", "MFT_EyeSpaceDepthOut"}), GFXCullCCW},
      {"ShadowOpaque", ShadowType_PSSM, lines({"MFT_VertTransform", "MFT_EyeSpaceDepthOut"}), GFXCullCCW},
      {"ShadowOpaque", ShadowType_CubeMap, lines({"MFT_VertTransform", "MFT_EyeSpaceDepthOut"}), GFXCullCW},
      {"ShadowOpaque", ShadowType_DualParaboloidSinglePass,
       lines({"MFT_ParaboloidVertTransform", "MFT_DepthOut", "MFT_IsSinglePassParaboloid"}), GFXCullNone},
      {"ShadowOpaque", ShadowType_DualParaboloid, lines({"MFT_ParaboloidVertTransform", "MFT_DepthOut"}),
       GFXCullCCW},
      {"ShadowCutout", ShadowType_Spot,
       lines({"MFT_VertTransform", "MFT_DiffuseMap", "MFT_AlphaTest", "MFT_EyeSpaceDepthOut"}), GFXCullCCW},
      {"ShadowCutout", ShadowType_DualParaboloid,
       lines({"MFT_ParaboloidVertTransform", "MFT_DiffuseMap", "MFT_AlphaTest", "MFT_DepthOut"}), GFXCullCCW},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.material) + " type " + std::to_string(c.type));
      // A new hook for each case, so an instance made for an earlier type cannot answer for this
      // one.
      ShadowMaterialHook hook;
      BaseMatInstance* source = instanceOf(c.material);
      hook.init(source);
      BaseMatInstance* shadow = hook.getShadowMat(c.type);
      ASSERT_NE(shadow, nullptr);
      // The shadow version is a second instance of the same Material object, not of a copy. Custom
      // materials are the exception, tested further down.
      EXPECT_EQ(shadow->getMaterial(), source->getMaterial());
      EXPECT_EQ(shadow->getVertexFormat(), &format);
      EXPECT_EQ(passFeatures(shadow), c.features);
      EXPECT_EQ(passCull(shadow), c.cull);
      const GFXStateBlockDesc& desc = shadow->getPass(0)->mRenderStates[0]->getDesc();
      EXPECT_FALSE(desc.blendEnable);
      // Holds for ShadowCutout as well: its alpha test appears as the MFT_AlphaTest feature of the
      // pass, not as device state.
      EXPECT_FALSE(desc.alphaTestEnable);
      EXPECT_TRUE(desc.zEnable && desc.zWriteEnable);
   }
}

TEST_F(ShadowMaterialHookTest, OnlyTheFirstStageDrawsIntoTheMap)
{
   // A second stage of the material would make a second pass; the shadow keeps one.
   declare<Material>("Material", "ShadowTwoStages",
                     "diffuseMap[0] = \"" + diffuse + "\"; diffuseMap[1] = \"" + diffuse + "\";");
   // If the source itself had a single pass, the missing second shadow pass would prove nothing.
   ASSERT_NE(instanceOf("ShadowTwoStages")->getPass(1), nullptr);
   ShadowMaterialHook hook;
   // instanceOf has just appended the two-stage instance, so back() is that one.
   hook.init(instances.back().get());
   BaseMatInstance* shadow = hook.getShadowMat(ShadowType_Spot);
   ASSERT_NE(shadow, nullptr);
   EXPECT_NE(shadow->getPass(0), nullptr);
   EXPECT_EQ(shadow->getPass(1), nullptr);
}

TEST_F(ShadowMaterialHookTest, SingleParaboloidMapsAndUnknownTypesGetNoInstance)
{
   declare<Material>("Material", "ShadowOpaque", "");
   ShadowMaterialHook hook;
   hook.init(instanceOf("ShadowOpaque"));
   // ShadowType_Paraboloid names a kind of map but has no instance; -1, 6 and 255 lie outside the
   // types and must give null too.
   for (S32 type : {S32(ShadowType_Paraboloid), -1, 6, 255})
      EXPECT_EQ(hook.getShadowMat(type), nullptr) << type;
   // Asked of the same hook after the refusals, this shows that the nulls came from the types and
   // not from a failed init.
   EXPECT_NE(hook.getShadowMat(ShadowType_CubeMap), nullptr);
}

TEST_F(ShadowMaterialHookTest, CustomMaterialsCastWithTheDefaultShadowMaterial)
{
   declare<CustomMaterial>("CustomMaterial", "ShadowCustom", "");
   // Only the name is given here, so the features and the format follow in a separate init;
   // instanceOf passes them in one call.
   BaseMatInstance* custom = MaterialManager::get()->createMatInstance("ShadowCustom");
   instances.emplace_back(custom);
   ASSERT_NE(custom, nullptr);
   custom->init(defaultFeatures(), &format);

   {
      // Without the game's default shadow material there is nothing to draw the custom surface with.
      ConsoleCapture console;
      ShadowMaterialHook hook;
      hook.init(custom);
      for (S32 type = 0; type < ShadowType_Count; ++type)
         EXPECT_EQ(hook.getShadowMat(type), nullptr);
   }

   Material* fallback = declare<Material>("Material", "AL_DefaultShadowMaterial", "");
   // A second hook, initialised after the default shadow material exists; the earlier one was set
   // up without it and is already gone.
   ShadowMaterialHook hook;
   hook.init(custom);
   ASSERT_NE(hook.getShadowMat(ShadowType_Spot), nullptr);
   // The surface's own material is replaced here, where an ordinary material would be kept.
   EXPECT_EQ(hook.getShadowMat(ShadowType_Spot)->getMaterial(), fallback);
}

TEST_F(ShadowMaterialHookTest, ShadowStatesChooseLightmappedAndOtherCasters)
{
   declare<Material>("Material", "ShadowPlain", "diffuseMap[0] = \"" + diffuse + "\";");
   // A vertex-lit stage counts as lightmapped.
   Material* lightmapped = declare<Material>("Material", "ShadowLightmapped", "diffuseMap[0] = \"" + diffuse + "\"; vertLit[0] = true;");

   // Built directly on the Materials, without a hook, so the test can call setupPass itself. Being
   // locals, both instances are gone before TearDown runs.
   ShadowMatInstance plain(*dynamic_cast<Material*>(Sim::findObject("ShadowPlain")));
   ShadowMatInstance baked(*lightmapped);
   ASSERT_TRUE(plain.init(defaultFeatures(), &format));
   ASSERT_TRUE(baked.init(defaultFeatures(), &format));
   // The table below needs one instance on each side of this property; with two of a kind its
   // mixed rows could not hold.
   ASSERT_FALSE(plain.isLightmappedMaterial());
   ASSERT_TRUE(baked.isLightmappedMaterial());

   struct Case
   {
      bool lightmappedCasters, otherCasters;
      bool drawsPlain, drawsBaked;
   };
   // In the second row lightmapped casters are off and others on, so plain draws and baked is
   // refused; the third row is the reverse.
   const Case cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, false, true},
      {false, false, false, false},
   };
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::ShadowPass, false));
   ASSERT_NE(state, nullptr);
   const SceneDrawData data;
   for (const Case& c : cases)
   {
      // Bools print as digits, so a failure marked "01" belongs to the row with lightmapped
      // casters off and other casters on.
      SCOPED_TRACE(std::to_string(c.lightmappedCasters) + std::to_string(c.otherCasters));
      state->setDrawLightmappedCasters(c.lightmappedCasters);
      state->setDrawOtherCasters(c.otherCasters);
      // True means a pass was set up and the instance is now inside its pass loop; false on this
      // first call means the state refused it.
      EXPECT_EQ(plain.setupPass(state.get(), data), c.drawsPlain);
      EXPECT_EQ(baked.setupPass(state.get(), data), c.drawsBaked);
      // Finish the loops that started, so the next case begins at the first pass.
      while (plain.setupPass(state.get(), data)) {}
      // For a refused instance the loop ends at its first call, because the state's flags have not
      // changed.
      while (baked.setupPass(state.get(), data)) {}
   }
}

TEST(ShadowRenderPassManagerTest, OnlyOpaqueShadowCastersReachTheBins)
{
   Material casting, silent, glass;
   silent.mCastShadows = false;
   glass.mTranslucent = true;
   glass.mTranslucentBlendOp = Material::LerpAlpha;
   // bare has no material at all, which is a different case from a material that refuses to cast.
   StubMatInstance castingInst(&casting), silentInst(&silent), glassInst(&glass), bare(nullptr);

   ShadowRenderPassManager* pass = new ShadowRenderPassManager;
   ASSERT_TRUE(pass->registerObject());
   RenderBinManager* meshes = new RenderBinManager(RenderPassManager::RIT_Mesh, 0.3f, 0.3f);
   RenderBinManager* interiors = new RenderBinManager(RenderPassManager::RIT_Interior, 0.4f, 0.4f);
   RenderBinManager* objects = new RenderBinManager(RenderPassManager::RIT_Object, 0.5f, 0.5f);
   pass->addManager(meshes);
   pass->addManager(interiors);
   pass->addManager(objects);

   // Submits one mesh instance allocated by the pass. Its type is the case-insensitive hash of the
   // bin's type name, so an instance and its bin meet through the same string.
   auto offer = [&](const String& type, BaseMatInstance* mat) {
      MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
      ri->type = type.getHashCaseInsensitive();
      ri->matInst = mat;
      pass->addInst(ri);
   };
   offer(RenderPassManager::RIT_Mesh, &castingInst);
   offer(RenderPassManager::RIT_Mesh, &silentInst);
   offer(RenderPassManager::RIT_Mesh, &glassInst);
   offer(RenderPassManager::RIT_Mesh, &bare);
   offer(RenderPassManager::RIT_Interior, &castingInst);
   offer(RenderPassManager::RIT_Interior, &silentInst);
   offer(RenderPassManager::RIT_Interior, &glassInst);
   // An object instance carries no material instance, so no material can keep it out of its bin.
   ObjectRenderInst* object = pass->allocRenderInst();
   object->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
   pass->addInst(object);

   // Four meshes were offered and two remain: silent and glass are dropped, while bare stays
   // because it has no material to forbid it. This is an assertion because the next lines index
   // the list.
   ASSERT_EQ(meshes->getElementList().size(), 2u);
   EXPECT_EQ(static_cast<MeshRenderInst*>(meshes->getElementList()[0].inst)->matInst, &castingInst);
   EXPECT_EQ(static_cast<MeshRenderInst*>(meshes->getElementList()[1].inst)->matInst, &bare);
   ASSERT_EQ(interiors->getElementList().size(), 1u);
   EXPECT_EQ(static_cast<MeshRenderInst*>(interiors->getElementList()[0].inst)->matInst, &castingInst);
   EXPECT_EQ(objects->getElementList().size(), 1u);
   // The bins point at instances the pass allocated, so they are emptied before the pass is
   // deleted.
   pass->clear();
   pass->deleteObject();
}
