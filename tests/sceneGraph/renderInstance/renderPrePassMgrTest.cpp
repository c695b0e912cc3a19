// The depth pre-pass bin: the instance types it takes, its sort keys (checked against python's float
// packing), its target, macro and conditioner, the pre-pass variant hung once on each material instance,
// the rewrite of each stage's features with and without the light buffer as second target, and the
// stencil and colour state its materials draw with.
#include "../../materials/processedMaterialFixture.h"

#include "gfx/gfxShader.h"
#include "materials/matInstance.h"
#include "materials/renderPassData.h"
#include "sceneGraph/renderInstance/linearEyeDepthConditioner.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "support/runTool.h"
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace materialtest;

namespace
{
   // Walks the global shader macros and compares names only; a macro's value plays no part in the
   // answer.
   bool hasMacro(const char* name)
   {
      for (const GFXShaderMacro& macro : GFXShader::getGlobalMacros())
         if (macro.name == String(name))
            return true;
      return false;
   }

   /// A light buffer standing in for the deferred light bin: a bin under "lightinfo" that may say it
   /// takes lightmaps during the pre-pass.
   class TestLightBin : public RenderTexTargetBinManager
   {
   public:
      // Registering in the constructor and unregistering in the destructor ties the name to the
      // object's lifetime: the pre-pass can find a light buffer just as long as a test keeps this
      // bin alive.
      explicit TestLightBin(bool lightmaps) : lightmaps(lightmaps)
      {
         MatTextureTarget::registerTarget(RenderPrePassMgr::LightBufferName, this);
      }
      ~TestLightBin() override { MatTextureTarget::unregisterTarget(RenderPrePassMgr::LightBufferName, this); }
      bool getAdvancedLightmapSupport() const override { return lightmaps; }
      bool lightmaps;
   };

   std::string names(const FeatureSet& set)
   {
      std::string out;
      for (U32 i = 0; i < set.getCount(); ++i)
         out += std::string(i ? " " : "") + set.getAt(i)->getName().utf8();
      return out;
   }

   /// The words of a list in sorted order: a feature set keeps its own order, so sets compare by members.
   std::string members(const std::string& list)
   {
      // Duplicates are kept: "B A B" becomes "A B B ", so a feature present twice does not compare
      // equal to one present once. The trailing space is harmless because both sides of a
      // comparison go through here.
      std::istringstream in(list);
      std::vector<std::string> words;
      for (std::string w; in >> w;)
         words.push_back(w);
      std::sort(words.begin(), words.end());
      std::string out;
      for (const std::string& w : words)
         out += w + " ";
      return out;
   }

   FeatureSet setOf(const std::vector<const MaterialFeatureType*>& types)
   {
      FeatureSet set;
      for (const MaterialFeatureType* type : types)
         set.addFeature(*type);
      return set;
   }
}

TEST(RenderPrePassMgrTest, TakesOpaqueSceneTypesOnly)
{
   RenderPrePassMgr bin;
   EXPECT_EQ(bin.getRenderInstType(), String("PrePass"));
   EXPECT_EQ(bin.getTargetFormat(), GFXFormatR16G16B16A16);
   EXPECT_EQ(bin.getTargetChainLength(), 1u);
   EXPECT_EQ(bin.getTargetSizeType(), RenderTexTargetBinManager::WindowSize);
   EXPECT_FLOAT_EQ(bin.getRenderOrder(), 0.01f);
   EXPECT_FLOAT_EQ(bin.getProcessAddOrder(), 0.01f);

   // `addElement` answers 0 for an instance it took and 1 for one it left to other bins.
   struct Case
   {
      const String* type;
      RenderInstKind kind;
      S32 answer;
   };
   // Type and kind vary separately: the translucent and shadow rows have the same mesh kind as the
   // first three and are still refused, so the kind alone does not admit an instance.
   const Case cases[] = {
      {&RenderPassManager::RIT_Mesh, RenderInstKind::Mesh, 0},
      {&RenderPassManager::RIT_Decal, RenderInstKind::Mesh, 0},
      {&RenderPassManager::RIT_Interior, RenderInstKind::Mesh, 0},
      {&RenderPassManager::RIT_Object, RenderInstKind::Object, 0},
      {&RenderPassManager::RIT_Terrain, RenderInstKind::Terrain, 0},
      {&RenderPassManager::RIT_Translucent, RenderInstKind::Mesh, 1},
      {&RenderPassManager::RIT_ObjectTranslucent, RenderInstKind::Object, 1},
      {&RenderPassManager::RIT_Particle, RenderInstKind::Particle, 1},
      {&RenderPassManager::RIT_Shadow, RenderInstKind::Mesh, 1},
      {&RenderPassManager::RIT_Sky, RenderInstKind::Object, 1},
   };
   // One instance is offered again and again with its type and kind changed, which is enough here
   // because only the answers and the length of the list are checked.
   MeshRenderInst mesh;
   U32 taken = 0;
   for (const Case& c : cases)
   {
      mesh.type = c.type->getHashCaseInsensitive();
      mesh.kind = c.kind;
      EXPECT_EQ(bin.addElement(&mesh), c.answer) << c.type->utf8();
      taken += c.answer == 0;
   }
   // Five of the ten rows are taken, so the list must hold five elements: a refused instance must
   // not be added, nor a taken one added twice.
   EXPECT_EQ(bin.getElementList().size(), taken);
}

TEST(RenderPrePassMgrTest, PrimaryKeysMatchPythonFloatPacking)
{
   // The key is the bit pattern of the largest float minus the distance. Floats near that maximum
   // lie about 2.03e31 apart, so 1e30 is under half a step and rounds away, 2e31 moves the key
   // down one step to 7F7FFFFE, and 1e32 moves it five steps to 7F7FFFFA. The values are chosen on
   // both sides of that threshold.
   const double distances[] = {0.0, 1.0, 12345.678, 1e10, 1e20, 1e30, 2e31, 1e32, 1e35, 1e38};
   std::ostringstream script;
   // Seventeen significant digits carry each value to python without loss, so both sides start
   // from the same float.
   script.precision(17);
   script << "import struct\n"
             "for d in [";
   for (double d : distances)
      script << F32(d) << ",";
   // Python subtracts in double precision, packs the difference as a 32-bit float and reads those
   // bytes back as an unsigned integer, which gives the expected bits independently of the C++
   // code.
   script << "]:\n"
             "    d32 = struct.unpack('<f', struct.pack('<f', d))[0]\n"
             "    print('%08X' % struct.unpack('<I', struct.pack('<f', 3.4028234663852886e38 - d32))[0])\n";
   const ToolResult python = runTool({"/usr/bin/python3", "-c", script.str()});
   ASSERT_EQ(python.exitCode, 0);
   std::istringstream lines(python.output);
   for (double d : distances)
   {
      std::string expected;
      // The script prints one line per distance in the same order as this loop, so output that is
      // too short stops the test instead of shifting the comparisons.
      ASSERT_TRUE(std::getline(lines, expected));
      char actual[16];
      std::snprintf(actual, sizeof(actual), "%08X", RenderPrePassMgr::primaryKeyFor(F32(d)));
      EXPECT_EQ(actual, expected) << d;
      // Up to 1e30 the primary key is the same for every distance: 1 and 12345.678 both give
      // 7F7FFFFF. Meshes at such distances are therefore told apart by the secondary key.
      if (d <= 1e30)
         EXPECT_EQ(RenderPrePassMgr::primaryKeyFor(F32(d)), 0x7F7FFFFFu) << d;
   }
}

TEST(RenderPrePassMgrTest, EnabledBinPublishesTargetMacroAndConditionerUntilDestroyed)
{
   {
      // The inner scope destroys the bin before the checks that follow it, which expect the target
      // name, the macro and the conditioner all to be withdrawn.
      RenderPrePassMgr bin(true, GFXFormatR8G8B8A8, "PrePass");
      EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), &bin);
      EXPECT_TRUE(hasMacro("VARNOK_LINEAR_DEPTH"));
      ConditionerFeature* conditioner = bin.getTargetConditioner();
      ASSERT_NE(dynamic_cast<LinearEyeDepthConditioner*>(conditioner), nullptr);
      EXPECT_EQ(conditioner->getBufferFormat(), GFXFormatR8G8B8A8);
      EXPECT_EQ(FeatureManager::instance().getByType(MFT_PrePassConditioner), conditioner);
   }
   EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), nullptr);
   EXPECT_FALSE(hasMacro("VARNOK_LINEAR_DEPTH"));
   EXPECT_EQ(FeatureManager::instance().getByType(MFT_PrePassConditioner), nullptr);

   RenderPrePassMgr disabled(false, GFXFormatR16G16B16A16, "PrePass");
   EXPECT_EQ(disabled.getTargetChainLength(), 0u);
   EXPECT_EQ(MatTextureTarget::findTargetByName("prepass"), nullptr);
   EXPECT_FALSE(hasMacro("VARNOK_LINEAR_DEPTH"));
   // The feature registry is shared by the whole process, so the conditioner's entry is emptied
   // before another test looks at it.
   FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
}

TEST(RenderPrePassMgrTest, StageFeaturesAreRewrittenForThePrePass)
{
   // `in` is the stage's own feature set, `mrt` says whether the light buffer is bound as second
   // target, `out` lists the expected members in any order, and `lightmapped` is the separate
   // answer that later picks the stencil mark.
   struct Case
   {
      std::vector<const MaterialFeatureType*> in;
      bool mrt;
      const char* out;
      bool lightmapped;
   };
   // A diffuse map is dropped in the first row but added in the alpha test row, which did not ask
   // for one, since the cut-out needs its alpha. With the light buffer, a diffuse map beside
   // vertex lighting turns into MFT_VertLitTone, while vertex lighting alone gets no tone feature.
   // MFT_IsTranslucent counts as lightmapped only when the light buffer is there.
   const Case cases[] = {
      // Transform features (groups 0 to 2) stay; colour, lighting and output features go.
      {{&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting, &MFT_Fog, &MFT_HDROut}, false,
       "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_VertTransform", false},
      {{&MFT_VertTransform, &MFT_AlphaTest}, false,
       "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_VertTransform MFT_AlphaTest MFT_DiffuseMap", false},
      {{&MFT_NormalMap, &MFT_IsDXTnm, &MFT_TexAnim, &MFT_Parallax}, false,
       "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_NormalMap MFT_IsDXTnm MFT_TexAnim MFT_Parallax", false},
      {{&MFT_IsTranslucentZWrite}, false,
       "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_IsTranslucentZWrite MFT_DiffuseMap", true},
      // Without the light buffer as second target, no second-target feature at all.
      {{&MFT_LightMap}, false, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner", true},
      {{&MFT_VertLit}, false, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner", true},
      {{&MFT_IsTranslucent}, false, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner", false},
      // With it, baked light goes to the light buffer and everything else writes zero there.
      {{&MFT_VertTransform}, true, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_VertTransform MFT_RenderTarget1_Zero",
       false},
      {{&MFT_ToneMap, &MFT_LightMap}, true,
       "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_ToneMap MFT_LightbufferMRT", true},
      {{&MFT_LightMap}, true, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_LightMap MFT_LightbufferMRT", true},
      {{&MFT_DiffuseMap, &MFT_VertLit}, true,
       "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_VertLitTone MFT_VertLit MFT_LightbufferMRT", true},
      {{&MFT_VertLit}, true, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_VertLit MFT_LightbufferMRT", true},
      {{&MFT_IsTranslucent}, true, "MFT_EyeSpaceDepthOut MFT_PrePassConditioner MFT_RenderTarget1_Zero", true},
   };
   for (const Case& c : cases)
   {
      const FeatureSet in = setOf(c.in);
      SCOPED_TRACE(names(in) + (c.mrt ? " with the light buffer" : ""));
      // Both sides are sorted first, so the row fails on a missing, surplus or repeated feature
      // but not on a different order.
      EXPECT_EQ(members(names(ProcessedPrePassMaterial::rewriteFeatures(in, c.mrt))), members(c.out));
      EXPECT_EQ(ProcessedPrePassMaterial::isLightmappedSet(in, c.mrt), c.lightmapped);
   }
}

namespace
{
   // Builds real material instances and offers them to a bin held by the fixture. The variants
   // hang as hooks on those instances, so tests reach them through the instance and not through
   // the bin.
   class PrePassMaterialTest : public ProcessedMaterialTest
   {
   protected:
      void TearDown() override
      {
         // The instances go first, taking their hooked variants with them while the bin those
         // variants point to still exists. The base fixture is taken down last, after everything
         // made on top of it.
         instances.clear();
         bin.reset();
         FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
         ProcessedMaterialTest::TearDown();
      }

      void SetUp() override
      {
         ProcessedMaterialTest::SetUp();
         start(3.0f);
         // Instances and variants are given the address of this one layout and tests compare that
         // address, so it must stay in place. As the first member declared it is also destroyed
         // after the instances.
         layout.initPNTT();
      }

      void makeBin(bool enabled)
      {
         // The HLSL features the device brought are in the registry; the bin adds its conditioner.
         FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
         bin = std::make_unique<RenderPrePassMgr>(enabled, GFXFormatR16G16B16A16, "PrePass");
      }

      // The fixture owns the instance, and the returned pointer is good until `instances` is
      // cleared. Adding further instances does not move it, because the vector holds pointers. A
      // failed `init` is reported, but the instance is still returned.
      BaseMatInstance* instanceOf(Material* material)
      {
         instances.emplace_back(material->createMatInstance());
         EXPECT_TRUE(instances.back()->init(defaultFeatures(), &layout));
         return instances.back().get();
      }

      MeshRenderInst meshWith(BaseMatInstance* mat, const String& type = RenderPassManager::RIT_Mesh)
      {
         MeshRenderInst inst;
         inst.type = type.getHashCaseInsensitive();
         inst.matInst = mat;
         return inst;
      }

      // The cast relies on the hook having been looked up by its own type. The result is null for
      // an instance without a hook and for a hook without a variant, so callers check it before
      // use.
      static PrePassMatInstance* variant(BaseMatInstance* mat)
      {
         auto* hook = static_cast<PrePassMatInstanceHook*>(mat->getHook(PrePassMatInstanceHook::Type()));
         return hook ? hook->getPrePassMatInstance() : nullptr;
      }

      /// A mesh of a new instance of a new red material of the name, offered to the bin.
      MeshRenderInst offeredMesh(const std::string& name)
      {
         Material* material = declare<Material>("Material", name, "diffuseColor[0] = \"1 0 0 1\";");
         // EXPECT is used because an ASSERT can only stand in a function returning void. The next
         // line therefore has to cope with a null material itself.
         EXPECT_NE(material, nullptr);
         MeshRenderInst inst = meshWith(material ? instanceOf(material) : nullptr);
         bin->addElement(&inst);
         return inst;
      }

      /// The state of the variant's first pass.
      static const GFXStateBlockDesc* firstPassState(PrePassMatInstance* mat)
      {
         // A missing variant, pass or first render state gives null, which lets a test chain the
         // helpers and assert once on the result.
         RenderPassData* pass = mat ? mat->getPass(0) : nullptr;
         return pass && pass->mRenderStates[0] ? &pass->mRenderStates[0]->getDesc() : nullptr;
      }

      static bool writesColour(const GFXStateBlockDesc& desc)
      {
         return desc.colorWriteRed || desc.colorWriteGreen || desc.colorWriteBlue || desc.colorWriteAlpha;
      }

      static ProcessedPrePassMaterial* processed(PrePassMatInstance* mat)
      {
         // Null also stands for a variant whose processed material is of another class, so a
         // non-null result proves that the pre-pass processing was used.
         return mat ? dynamic_cast<ProcessedPrePassMaterial*>(mat->getProcessedMaterial()) : nullptr;
      }

      GFXVertexLayout layout;
      std::unique_ptr<RenderPrePassMgr> bin;
      std::vector<std::unique_ptr<BaseMatInstance>> instances;
   };
}

TEST_F(PrePassMaterialTest, OneHookPerMaterialInstanceAndTheSameSecondaryKey)
{
   makeBin(true);
   Material* stone = declare<Material>("Material", "PrePassStone", "diffuseColor[0] = \"1 0 0 1\";");
   Material* sand = declare<Material>("Material", "PrePassSand", "diffuseColor[0] = \"0 1 0 1\";");
   ASSERT_TRUE(stone && sand);
   BaseMatInstance* a = instanceOf(stone);
   BaseMatInstance* b = instanceOf(sand);

   // Two meshes share instance `a`, while `other` and `decal` share `b`: that shows whether the
   // hook belongs to the instance or to the mesh.
   MeshRenderInst first = meshWith(a), second = meshWith(a), other = meshWith(b);
   MeshRenderInst decal = meshWith(b, RenderPassManager::RIT_Decal);
   ASSERT_EQ(bin->addElement(&first), 0);
   MatInstanceHook* hook = a->getHook(PrePassMatInstanceHook::Type());
   ASSERT_NE(hook, nullptr);
   ASSERT_EQ(bin->addElement(&second), 0);
   ASSERT_EQ(bin->addElement(&other), 0);
   ASSERT_EQ(bin->addElement(&decal), 0);
   EXPECT_EQ(a->getHook(PrePassMatInstanceHook::Type()), hook) << "made once, then reused";
   EXPECT_NE(b->getHook(PrePassMatInstanceHook::Type()), nullptr);

   // The first mesh was keyed before its hook existed; from then on one key per pre-pass material.
   const Vector<RenderBinManager::MainSortElem>& list = bin->getElementList();
   ASSERT_EQ(list.size(), 4u);
   EXPECT_EQ(list[0].key2, 0u);
   EXPECT_NE(list[1].key2, 0u);
   EXPECT_NE(list[2].key2, list[1].key2);
   // Clearing empties the list but leaves the hooks on the instances, so this time all three
   // meshes are keyed from existing variants. `first` and `second` are added on either side of
   // `other` and must still get equal keys.
   bin->clear();
   bin->addElement(&first);
   bin->addElement(&other);
   bin->addElement(&second);
   EXPECT_EQ(bin->getElementList()[0].key2, bin->getElementList()[2].key2);

   // The variant takes its material, vertex format and requested features from the instance it
   // hangs on, and also remembers the bin that made it.
   PrePassMatInstance* pre = variant(a);
   ASSERT_NE(pre, nullptr);
   EXPECT_EQ(pre->getMaterial(), stone);
   EXPECT_EQ(pre->getVertexFormat(), &layout);
   EXPECT_EQ(pre->getRequestedFeatures().getDescription(), a->getRequestedFeatures().getDescription());
   EXPECT_EQ(pre->getBin(), bin.get());
   EXPECT_NE(processed(pre), nullptr);

   // An instance without a material is taken but gets no variant.
   StubMatInstance bare(nullptr);
   MeshRenderInst none = meshWith(&bare);
   EXPECT_EQ(bin->addElement(&none), 0);
   EXPECT_EQ(variant(&bare), nullptr);
   // The stub lives on the stack, so whatever was hooked to it is released by hand before it goes
   // out of scope.
   bare.deleteAllHooks();
}

TEST_F(PrePassMaterialTest, CustomMaterialsDrawTheDefaultPrePassMaterial)
{
   makeBin(true);
   // The default material has to exist before the hook is built below, since the hook's
   // constructor makes the variant.
   Material* fallback = declare<Material>("Material", "AL_DefaultPrePassMaterial", "diffuseColor[0] = \"1 1 1 1\";");
   ASSERT_NE(fallback, nullptr);
   CustomMaterial* custom = declare<CustomMaterial>("CustomMaterial", "PrePassCustom", "");
   ASSERT_NE(custom, nullptr);
   StubMatInstance mat(custom);
   mat.init(defaultFeatures(), &layout);
   // The hook is built directly instead of through `addElement`, so only its choice of material is
   // tested. Declared after `mat`, it is destroyed before the instance it was made from.
   PrePassMatInstanceHook hook(&mat, bin.get());
   ASSERT_NE(hook.getPrePassMatInstance(), nullptr);
   EXPECT_EQ(hook.getPrePassMatInstance()->getMaterial(), fallback);
   EXPECT_EQ(hook.getPrePassMatInstance()->getVertexFormat(), &layout);
}

TEST_F(PrePassMaterialTest, StagesWriteDepthAndMarkTheStencilByLightingKind)
{
   struct Case
   {
      bool lightBuffer;
      const char* fields;
      bool lightmapped;
      bool secondTarget;
   };
   // Each row isolates one cause: a plain material, the same material with a light buffer, which
   // adds the zero output for the second target, and a translucent material that writes depth,
   // which is lightmapped even without a light buffer.
   const Case cases[] = {
      {false, "diffuseColor[0] = \"1 0 0 1\";", false, false},
      {true, "diffuseColor[0] = \"1 0 0 1\";", false, true},
      {false, "diffuseColor[0] = \"1 0 0 1\"; translucent = true; translucentZWrite = true;", true, false},
   };
   int n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields + std::string(c.lightBuffer ? " with the light buffer" : ""));
      makeBin(true);
      // The light buffer appears after the bin but before the mesh is offered, so it must be found
      // when the variant is made. It goes at the end of the round, leaving the next case without
      // one.
      std::unique_ptr<TestLightBin> lights(c.lightBuffer ? new TestLightBin(true) : nullptr);
      // The counter gives each round a material name of its own, as materials of earlier rounds
      // may still be registered.
      Material* material = declare<Material>("Material", "PrePassStage" + std::to_string(n++), c.fields);
      ASSERT_NE(material, nullptr);
      MeshRenderInst inst = meshWith(instanceOf(material));
      bin->addElement(&inst);
      ProcessedPrePassMaterial* pre = processed(variant(inst.matInst));
      ASSERT_NE(pre, nullptr);
      EXPECT_EQ(pre->isLightmapped(), c.lightmapped);
      RenderPassData* pass = variant(inst.matInst)->getPass(0);
      ASSERT_NE(pass, nullptr);
      const FeatureSet& features = pass->mFeatureData.features;
      EXPECT_TRUE(features.hasFeature(MFT_EyeSpaceDepthOut));
      EXPECT_TRUE(features.hasFeature(MFT_PrePassConditioner));
      EXPECT_FALSE(features.hasFeature(MFT_RTLighting));
      EXPECT_EQ(features.hasFeature(MFT_RenderTarget1_Zero), c.secondTarget);
      EXPECT_FALSE(features.hasFeature(MFT_LightbufferMRT));

      ASSERT_TRUE(pass->mRenderStates[0]);
      const GFXStateBlockDesc& desc = pass->mRenderStates[0]->getDesc();
      // The mark is written where the depth test passes and kept where it fails, so a pixel ends
      // with the mark of the surface that won: 2 for a lightmapped one, 1 otherwise. A mask of 3
      // covers exactly the two bits these values need.
      EXPECT_TRUE(desc.stencilEnable);
      EXPECT_EQ(desc.stencilFunc, GFXCmpAlways);
      EXPECT_EQ(desc.stencilPassOp, GFXStencilOpReplace);
      EXPECT_EQ(desc.stencilZFailOp, GFXStencilOpKeep);
      EXPECT_EQ(desc.stencilRef, c.lightmapped ? 2 : 1);
      EXPECT_EQ(desc.stencilMask, 3u);
      EXPECT_EQ(desc.stencilWriteMask, 3u);
      EXPECT_TRUE(desc.zEnable);
      EXPECT_FALSE(desc.alphaTestEnable);
      // The variants are dropped at the end of each round, while their light buffer and bin are
      // still alive.
      instances.clear();
   }
}

TEST_F(PrePassMaterialTest, ADisabledBinsMaterialsWriteNoColour)
{
   makeBin(false);
   MeshRenderInst inst = offeredMesh("PrePassNoColour");
   const GFXStateBlockDesc* desc = firstPassState(variant(inst.matInst));
   ASSERT_NE(desc, nullptr);
   // A disabled bin has no colour target of its own, so its variants would otherwise paint over
   // the frame; depth must still be written, as that is all such a pass leaves behind.
   EXPECT_FALSE(writesColour(*desc));
   EXPECT_TRUE(desc->zEnable);
   EXPECT_TRUE(desc->zWriteEnable);
}

TEST_F(PrePassMaterialTest, AVariantThatOutlivesItsBinWritesNoColourAndANewBinReplacesIt)
{
   makeBin(true);
   MeshRenderInst inst = offeredMesh("PrePassOrphan");
   PrePassMatInstance* pre = variant(inst.matInst);
   ASSERT_NE(pre, nullptr);

   // A script may delete the bin while the variants it made stay on their material instances.
   bin.reset();
   // The destroyed bin has cleared the back pointer in its variants, so one that lives on can tell
   // that its bin is gone instead of following a stale pointer.
   EXPECT_EQ(pre->getBin(), nullptr);
   // Reloading the material rebuilds every instance of it, the variant among them.
   Con::evaluate("PrePassOrphan.reload();");
   // The state is read after the reload because it is fixed when the variant is built: the one
   // made earlier, with the bin alive, could still write colour. `pre` stays valid, as the reload
   // rebuilds the instance in place.
   const GFXStateBlockDesc* desc = firstPassState(pre);
   ASSERT_NE(desc, nullptr);
   EXPECT_FALSE(writesColour(*desc)) << "without its bin there is no target to write colour to";

   // A new bin replaces the orphan with a variant of its own, which writes colour into its target.
   makeBin(true);
   // A hook whose variant belongs to no bin or to another one is not reused. `pre` and the old
   // `desc` belong to the replaced variant from here on, so the state is fetched again before it
   // is checked.
   bin->addElement(&inst);
   PrePassMatInstance* replaced = variant(inst.matInst);
   ASSERT_NE(replaced, nullptr);
   EXPECT_EQ(replaced->getBin(), bin.get());
   desc = firstPassState(replaced);
   ASSERT_NE(desc, nullptr);
   EXPECT_TRUE(writesColour(*desc));
   // Offering the mesh once more shows that replacement depends on the bin and does not happen on
   // every call.
   bin->addElement(&inst);
   EXPECT_EQ(variant(inst.matInst), replaced) << "and keeps it";
}
