// The deferred light bin as a bin: its target and registration, the light queue and the shadow type each
// light is drawn with, the light-material cache, the shadow filter console function, the lightmap switch
// and the spew of its clear.
#include "lightBinFixture.h"

#include "../../console/consoleCapture.h"
#include "console/console.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/lightMatInstance.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lightBinTest;

namespace
{
   /// Counts what the light buffer switch asks of the bin published as "prepass".
   template <class Base>
   class CountingTargetBin : public Base
   {
   public:
      using Base::Base;
      // Counts the call, then hands over to the real bin and returns its answer, so the bin under
      // test behaves as it would without the counter.
      bool updateTargets() override
      {
         // The count goes up before the base call, so an update that fails is counted too.
         ++updates;
         return Base::updateTargets();
      }
      U32 updates = 0;
   };
}

// Follows one bin from construction to deletion: the name "lightinfo" must resolve to it while it
// lives and to nothing afterwards.
TEST_F(LightBinTest, ABinPublishesTheLightBufferWithItsPackingAndWithdrawsItWhenDeleted)
{
   AdvancedLightBinManager* made = makeBin(GFXFormatR16G16B16A16);
   // The cast selects the target part of the bin, so both sides of the comparison are the same
   // kind of pointer.
   EXPECT_EQ(MatTextureTarget::findTargetByName("lightinfo"), static_cast<MatTextureTarget*>(made));
   auto* conditioner = dynamic_cast<AdvancedLightBufferConditioner*>(made->getTargetConditioner());
   ASSERT_NE(conditioner, nullptr);
   EXPECT_EQ(conditioner->getColorFormat(), AdvancedLightBufferConditioner::RGB);
   // The conditioner must report the format the bin was made with, or shaders would pack for
   // another buffer than the one they write to.
   EXPECT_EQ(conditioner->getBufferFormat(), S32(GFXFormatR16G16B16A16));

   EXPECT_STREQ(made->getRenderInstType().utf8(), "LightInfo");
   EXPECT_FLOAT_EQ(made->getRenderOrder(), 1.0f);
   EXPECT_FLOAT_EQ(made->getProcessAddOrder(), 1.0f);
   EXPECT_EQ(made->getTargetFormat(), GFXFormatR16G16B16A16);
   EXPECT_EQ(made->getTargetChainLength(), 1u);
   EXPECT_EQ(made->getTargetSize(), Point2I(256, 256));
   EXPECT_FALSE(made->getAdvancedLightmapSupport());

   // Render instances never go into the light bin, whatever their type.
   MeshRenderInst mesh;
   // The instance carries the hash of the bin's own type name, so a refusal cannot come from a
   // type that does not match.
   mesh.type = String("LightInfo").getHashCaseInsensitive();
   EXPECT_EQ(made->addElement(&mesh), RenderBinManager::NotTaken);
   EXPECT_TRUE(made->getElementList().empty());

   made->deleteObject();
   // The fixture's pointer still names the deleted object, so it is cleared before anything can
   // use it again.
   bin = nullptr;
   EXPECT_EQ(MatTextureTarget::findTargetByName("lightinfo"), nullptr);
}

TEST_F(LightBinTest, ABinMadeFromScriptHasNoManagersAndAnEightBitBuffer)
{
   // Script construction passes no arguments, so the checks below show the state that the default
   // constructor leaves.
   Con::evaluate("new AdvancedLightBinManager(ScriptLightBin);");
   auto* scripted = dynamic_cast<AdvancedLightBinManager*>(Sim::findObject("ScriptLightBin"));
   ASSERT_NE(scripted, nullptr);
   EXPECT_EQ(scripted->getLightManager(), nullptr);
   EXPECT_EQ(scripted->getShadowManager(), nullptr);
   EXPECT_EQ(scripted->getTargetFormat(), GFXFormatR8G8B8A8);

   // Without a light manager it has no meshes: a light is queued but renders nothing.
   LightInfo* point = placedLight(LightInfo::Point, Point3F(0, 0, 0), 5);
   scripted->addLight(point);
   ASSERT_EQ(scripted->getLightBin().size(), 1u);
   EXPECT_TRUE(scripted->getLightBin()[0].vertBuffer.isNull());
   // Takes and drops the calls recorded so far, so the next take holds only what render itself
   // asks of the device.
   pcD3D9Test::session().takeCalls();
   scripted->render(diffuse.get());
   EXPECT_TRUE(pcD3D9Test::session().takeCalls().empty());
   scripted->deleteObject();
}

// Checks the two ends of the queue, and that each entry carries the geometry and the material of
// its light's kind.
TEST_F(LightBinTest, PointLightsQueueAtTheFrontLatestFirstAndOthersAtTheBack)
{
   makeBin();
   LightInfo* firstPoint = placedLight(LightInfo::Point, Point3F(1, 0, 0), 5);
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(2, 0, 0), 5);
   LightInfo* secondPoint = placedLight(LightInfo::Point, Point3F(3, 0, 0), 5);
   LightInfo* secondSpot = placedLight(LightInfo::Spot, Point3F(4, 0, 0), 5);
   for (LightInfo* queued : {firstPoint, spot, secondPoint, secondSpot})
      bin->addLight(queued);

   const Vector<AdvancedLightBinManager::LightBinEntry>& queue = bin->getLightBin();
   ASSERT_EQ(queue.size(), 4u);
   // Traced through the four adds: the first point gives P1; the spot goes behind it, P1 S1; the
   // second point goes in front, P2 P1 S1; the last spot goes to the back, P2 P1 S1 S2.
   const LightInfo* expected[] = {secondPoint, firstPoint, spot, secondSpot};
   for (U32 i = 0; i < 4; ++i)
   {
      const AdvancedLightBinManager::LightBinEntry& entry = queue[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(entry.lightInfo, expected[i]);
      const bool isSpot = entry.lightInfo->type == LightInfo::Spot;
      // Spots take the cone with its indices, points the unindexed sphere.
      EXPECT_EQ(entry.vertBuffer.getPointer(), isSpot ? meshes.cone.getPointer() : meshes.sphere.getPointer());
      EXPECT_EQ(entry.primBuffer.getPointer(), isSpot ? meshes.coneIndices.getPointer() : nullptr);
      EXPECT_EQ(entry.numPrims, isSpot ? ConeTriangles : SphereTriangles);
      // Materials are cached per light kind and shadow type, so asking again with -1, the
      // unshadowed variant, returns the same pointer that the entry holds.
      EXPECT_EQ(entry.lightMaterial, bin->getLightMaterial(entry.lightInfo->type, -1));
   }

   // The clear empties the queue for the next frame.
   bin->clear();
   EXPECT_TRUE(bin->getLightBin().empty());
   EXPECT_EQ(bin->getNumLightsCulled(), 0u);
}

// Separates two things an entry records: the shadow map of its light, and the material variant,
// which is shadowed only if that map can really be sampled.
TEST_F(LightBinTest, ALightIsDrawnShadowedOnlyWhenItsMapHasATextureAndShadowsAreOn)
{
   makeBin();
   LightInfo* textured = placedLight(LightInfo::Spot, Point3F(0, -5, 0), 20, true);
   textured->setDirection(Point3F(0, 1, 0));
   // The size is set before the map is created and rendered, so the texture is made with it; 32
   // keeps the render small.
   paramsOf(lights.back())->texSize = 32;
   LightShadowMap* texturedMap = paramsOf(lights.back())->getOrCreateShadowMap();
   ASSERT_NE(texturedMap, nullptr);
   // Creating a map does not give it a texture. Rendering it does, and this is the one difference
   // in map state between this light and the next.
   renderMap(texturedMap);
   ASSERT_TRUE(texturedMap->hasShadowTex());

   LightInfo* untextured = placedLight(LightInfo::Point, Point3F(0, 0, 0), 10, true);
   // lights.back() is the light placed last, so its parameters have to be fetched before another
   // light is placed.
   LightShadowMap* untexturedMap = paramsOf(lights.back())->getOrCreateShadowMap();
   ASSERT_NE(untexturedMap, nullptr);
   ASSERT_FALSE(untexturedMap->hasShadowTex());

   LightInfo* notCasting = placedLight(LightInfo::Spot, Point3F(0, -5, 0), 20, false);

   struct Case
   {
      const char* label;
      LightInfo* light;
      bool disableShadows;
      LightShadowMap* map;
      // The shadow type the material is looked up with; -1 stands for a light drawn without
      // shadows.
      S32 shadowType;
   };
   // The first two cases share one light and one map and differ only in the switch, so the change
   // from the map's own type to -1 can come from nothing else.
   const Case cases[] = {
      {"textured map", textured, false, texturedMap, texturedMap->getShadowType()},
      {"textured map, shadows disabled", textured, true, texturedMap, -1},
      {"map without a texture", untextured, false, untexturedMap, -1},
      {"light casting no shadows", notCasting, false, nullptr, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.label);
      // The switch is static and outlives this test. Each case sets it, and the last one leaves it
      // false for the tests that follow.
      ShadowStats::disableShadows = c.disableShadows;
      bin->clear();
      bin->addLight(c.light);
      ASSERT_EQ(bin->getLightBin().size(), 1u);
      const AdvancedLightBinManager::LightBinEntry& entry = bin->getLightBin()[0];
      // The entry keeps the map even when it is not sampled.
      EXPECT_EQ(entry.shadowMap, c.map);
      EXPECT_EQ(entry.lightMaterial, bin->getLightMaterial(c.light->type, c.shadowType));
   }
   // Shows that the first case really looked up a shadowed variant: the map's type is a real one
   // and not -1, which would have made all four cases alike.
   EXPECT_EQ(texturedMap->getShadowType(), S32(ShadowType_Spot));
}

// The cache key is the pair of light kind and shadow type, so changing either half must give
// another material and repeating both must give the same one.
TEST_F(LightBinTest, EachKindAndShadowTypePairBuildsOneMaterialAndAmbientLightsNone)
{
   makeBin();
   AdvancedLightBinManager::LightMaterialInfo* pointPlain = bin->getLightMaterial(LightInfo::Point, -1);
   ASSERT_NE(pointPlain, nullptr);
   EXPECT_EQ(bin->getLightMaterial(LightInfo::Point, -1), pointPlain);
   EXPECT_EQ(bin->getNumLightMaterials(), 1u);

   AdvancedLightBinManager::LightMaterialInfo* pointCube = bin->getLightMaterial(LightInfo::Point, ShadowType_CubeMap);
   AdvancedLightBinManager::LightMaterialInfo* spotPlain = bin->getLightMaterial(LightInfo::Spot, -1);
   EXPECT_NE(pointCube, pointPlain);
   EXPECT_NE(spotPlain, pointPlain);
   EXPECT_EQ(bin->getNumLightMaterials(), 3u);

   // No material exists under the names here: the infos hold no instance.
   EXPECT_EQ(pointPlain->matInstance, nullptr);

   // Ambient lights have no material; the null answer is cached too.
   EXPECT_EQ(bin->getLightMaterial(LightInfo::Ambient, -1), nullptr);
   EXPECT_EQ(bin->getLightMaterial(LightInfo::Ambient, -1), nullptr);
   // Three real materials and one cached null make four entries; the second ambient lookup above
   // added none.
   EXPECT_EQ(bin->getNumLightMaterials(), 4u);
}

TEST_F(LightBinTest, TheShadowFilterModeRebuildsTheMaterialsOnlyWhenItChanges)
{
   makeBin();
   // The table below relies on this starting mode: its first step counts as a change only because
   // the mode is not SoftShadow yet.
   ASSERT_EQ(AdvancedLightBinManager::smShadowFilterMode,
             AdvancedLightBinManager::ShadowFilterMode_SoftShadowHighQuality);
   bin->getLightMaterial(LightInfo::Point, -1);
   bin->getLightMaterial(LightInfo::Spot, ShadowType_Spot);
   ASSERT_EQ(bin->getNumLightMaterials(), 2u);

   struct Step
   {
      const char* argument;
      S32 mode;
      bool rebuilds;
   };
   // Each step starts from the mode the one before it left, so the order matters. Names match
   // whatever their case, and the unknown name "Sharp" falls back to None, which is why the "None"
   // after it changes nothing.
   const Step steps[] = {
      {"SoftShadow", AdvancedLightBinManager::ShadowFilterMode_SoftShadow, true},
      {"softshadow", AdvancedLightBinManager::ShadowFilterMode_SoftShadow, false},
      {"SOFTSHADOWHIGHQUALITY", AdvancedLightBinManager::ShadowFilterMode_SoftShadowHighQuality, true},
      {"Sharp", AdvancedLightBinManager::ShadowFilterMode_None, true},
      {"None", AdvancedLightBinManager::ShadowFilterMode_None, false},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.argument);
      // Refills the cache, which a step that rebuilt has emptied. Without this a later step that
      // should change nothing would find zero materials and look like a rebuild.
      bin->getLightMaterial(LightInfo::Point, -1);
      ASSERT_GE(bin->getNumLightMaterials(), 1u);
      Con::evaluate((std::string("setShadowFilterMode(\"") + step.argument + "\");").c_str());
      EXPECT_EQ(AdvancedLightBinManager::smShadowFilterMode, step.mode);
      // A rebuild shows as an empty cache; materials are made again only when they are next asked
      // for.
      EXPECT_EQ(bin->getNumLightMaterials() == 0, step.rebuilds);
   }
}

TEST_F(LightBinTest, TheShadowFilterModeReachesOnlyABinOfTheLightManagersName)
{
   makeBin();
   // The console function finds the bin by its name, so after the rename this bin can no longer be
   // reached.
   bin->assignName("SomeOtherBin");
   bin->getLightMaterial(LightInfo::Point, -1);
   Con::evaluate("setShadowFilterMode(\"SoftShadow\");");
   // The mode itself is static and changes even when no bin is found; only the emptying of the
   // cache depends on the lookup.
   EXPECT_EQ(AdvancedLightBinManager::smShadowFilterMode, AdvancedLightBinManager::ShadowFilterMode_SoftShadow);
   EXPECT_EQ(bin->getNumLightMaterials(), 1u);

   // An object of that name that is not a light bin is left alone.
   Con::evaluate("new SimObject(AL_LightBinMgr);");
   Con::evaluate("setShadowFilterMode(\"None\");");
   EXPECT_EQ(AdvancedLightBinManager::smShadowFilterMode, AdvancedLightBinManager::ShadowFilterMode_None);
   // The object was made by script and belongs to no fixture, so it is removed here to free the
   // name for later tests.
   if (SimObject* other = Sim::findObject("AL_LightBinMgr"))
      other->deleteObject();
}

TEST_F(LightBinTest, TheSpewPrintsOnceAndResetsTheVariable)
{
   makeBin();
   bin->addLight(placedLight(LightInfo::Point, Point3F(0, 0, 0), 5));
   bin->addLight(placedLight(LightInfo::Spot, Point3F(0, 0, 0), 5));

   // Capturing starts after the bin and its lights exist, so output from making them is not in the
   // list compared below.
   ConsoleCapture capture;
   Con::setBoolVariable("$spewBins", true);
   bin->clear();
   // The default passed is true, so false can only come from the variable having been reset, not
   // from its being absent.
   EXPECT_FALSE(Con::getBoolVariable("$spewBins", true));
   // A second clear with a light queued would print "1 lights." if the variable were still set;
   // the list below leaves no room for that.
   bin->addLight(placedLight(LightInfo::Point, Point3F(0, 0, 0), 5));
   bin->clear();
   const std::vector<std::string> expected = {"Advanced Light Bin Spew:", "2 lights.", "0 lights culled."};
   EXPECT_EQ(capture.texts(), expected);
}

namespace
{
   class LightBinLightmapTest : public LightBinTest, public ::testing::WithParamInterface<U32>
   {
   protected:
      // Set in the constructor because gtest runs it before SetUp, so the setting is in place when
      // the fixture prepares the device. For the value 1 the text is "caps.numSimultaneousRTs =
      // 1".
      LightBinLightmapTest() { deviceSettings = "caps.numSimultaneousRTs = " + std::to_string(GetParam()); }
   };
}

TEST_P(LightBinLightmapTest, TheLightmapSwitchNeedsTwoTargetsAndUpdatesOnlyThePrePassBin)
{
   const bool supported = GetParam() >= 2;
   // Confirms that the setting reached the device; otherwise both parameter values could be
   // testing the same number of targets.
   ASSERT_EQ(GFX->getNumRenderTargets(), GetParam());
   makeBin();
   auto* prePass = new CountingTargetBin<RenderPrePassMgr>(true, GFXFormatR16G16B16A16, String("PrePass"));
   ASSERT_TRUE(prePass->registerObject());
   ASSERT_EQ(MatTextureTarget::findTargetByName("prepass"), static_cast<MatTextureTarget*>(prePass));

   bin->setAdvancedLightmapSupport(true);
   EXPECT_EQ(bin->getAdvancedLightmapSupport(), supported);
   // With four targets the switch turns on and the pre-pass bin updates once; with one target it
   // is refused and nothing is updated.
   EXPECT_EQ(prePass->updates, supported ? 1u : 0u);
   // The same value again changes nothing.
   bin->setAdvancedLightmapSupport(true);
   EXPECT_EQ(prePass->updates, supported ? 1u : 0u);
   bin->setAdvancedLightmapSupport(false);
   EXPECT_FALSE(bin->getAdvancedLightmapSupport());
   // Turning the switch off is a change only where it had gone on: the count goes from 1 to 2 with
   // four targets and stays 0 with one.
   EXPECT_EQ(prePass->updates, supported ? 2u : 0u);
   prePass->deleteObject();

   // Another off-screen bin that took the script name "prepass" is not the pre-pass: it is not touched.
   auto* impostor = new CountingTargetBin<RenderTexTargetBinManager>();
   ASSERT_TRUE(impostor->registerObject());
   // Registered by hand, because this bin type was given no target name of its own. Only its class
   // tells it from the real pre-pass bin.
   ASSERT_TRUE(MatTextureTarget::registerTarget("prepass", impostor));
   // The switch is off at this point, so the call is a real change; a call that changed nothing
   // would leave the count at 0 for the wrong reason.
   bin->setAdvancedLightmapSupport(true);
   EXPECT_EQ(bin->getAdvancedLightmapSupport(), supported);
   EXPECT_EQ(impostor->updates, 0u);
   impostor->deleteObject();
}

// One target lies below the limit of two and four above it, so both outcomes of the switch are
// run.
INSTANTIATE_TEST_SUITE_P(RenderTargets, LightBinLightmapTest, ::testing::Values(1u, 4u));
