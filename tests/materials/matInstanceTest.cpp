// Material instances: which processed material a device and a material give, custom materials' fallbacks,
// parameter handles and sets across a rebuild, the pass loop's counter, and what a failed material leaves.
#include "materials/processedMaterialFixture.h"

#include "../console/consoleCapture.h"
#include "materials/matInstance.h"
#include "materials/processedCustomMaterial.h"
#include "materials/processedFFMaterial.h"
#include "materials/processedShaderMaterial.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "shaderGen/featureType.h"

#include <memory>

using namespace materialtest;

namespace
{
   // The outcome of an instance's choice of processed material, reduced to a value the tests can
   // compare.
   enum class Kind
   {
      None,
      Shader,
      FixedFunction,
      Custom,
   };

   Kind kindOf(const MatInstance& inst)
   {
      ProcessedMaterial* pm = inst.getProcessedMaterial();
      if (!pm)
         return Kind::None;
      // A dynamic_cast also succeeds for a base of the object's real class, so the custom class is
      // asked for first. It is then reported as Custom even where it is a kind of shader material
      // as well.
      if (dynamic_cast<ProcessedCustomMaterial*>(pm))
         return Kind::Custom;
      if (dynamic_cast<ProcessedShaderMaterial*>(pm))
         return Kind::Shader;
      if (dynamic_cast<ProcessedFFMaterial*>(pm))
         return Kind::FixedFunction;
      return Kind::None;
   }

   class MatInstanceTest : public ProcessedMaterialTest
   {
   protected:
      // The shader directory has to be mounted before a test declares ShaderData, whose file names
      // start with miShaders:. The layout is filled here because instance() hands its address to
      // init.
      void SetUp() override
      {
         ProcessedMaterialTest::SetUp();
         shaderFS = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/materials/shaders");
         Varnok::FS::Mount("miShaders", shaderFS);
         layout.initPNTT();
      }
      void TearDown() override
      {
         // The instances go first. Left to the vector's own destructor they would live until the
         // fixture is destroyed, after the base teardown and the unmount below.
         instances.clear();
         ProcessedMaterialTest::TearDown();
         // A file system may have no change notifier. Where there is one, it is stopped before the
         // file system it watches is unmounted.
         if (shaderFS->getChangeNotifier())
            shaderFS->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(shaderFS);
      }

      /// A new instance of a material, initialised with the default features on layout.
      MatInstance* instance(Material* material)
      {
         // The vector owns the instance. Growing the vector moves only the owning pointers, so a
         // pointer returned earlier stays good until instances.clear() or the teardown.
         instances.emplace_back(static_cast<MatInstance*>(material->createMatInstance()));
         // The result of init is not looked at: the instance comes back even when it failed, and
         // tests that need a working one assert isValid() themselves.
         instances.back()->init(defaultFeatures(), &layout);
         return instances.back().get();
      }

      // Joins the pixel shader's file name to the mounted directory, so "customConstsP.hlsl"
      // becomes "miShaders:/customConstsP.hlsl". The vertex shader is the same for all callers.
      void declareShaderData(const char* name, const char* pixelFile)
      {
         declare<SimObject>("ShaderData", name,
                            std::string("DXVertexShaderFile = \"miShaders:/customConstsV.hlsl\"; DXPixelShaderFile = "
                                        "\"miShaders:/") + pixelFile + "\"; pixVersion = 2.0; samplerNames[0] = \"$diffuseMap\";");
      }

      /// A material drawn by generated shaders: a base texture.
      Material* plainMaterial(const std::string& name, const std::string& more = std::string())
      {
         // The extra text lands inside the declaration after the texture field, so it must be
         // whole field assignments with their semicolons, as in mapTo = "dumped";.
         return declare<Material>("Material", name, "diffuseMap[0] = \"" + image("base.png", "png-rgba") + "\"; " + more);
      }

      Varnok::FS::FileSystemRef shaderFS;
      GFXVertexLayout layout;
      std::vector<std::unique_ptr<MatInstance>> instances;
   };
}

TEST_F(MatInstanceTest, TheDeviceAndTheMaterialChooseTheProcessedMaterial)
{
   start(3.0f);
   declareShaderData("MiShader", "customConstsP.hlsl");
   Material* plain = plainMaterial("MiPlain");
   Material* zero = declare<Material>("CustomMaterial", "MiZero", "shader = \"MiShader\"; version = 0;");
   Material* custom = declare<Material>("CustomMaterial", "MiCustom", "shader = \"MiShader\"; version = 2.0;");
   Material* tooNew = declare<Material>("CustomMaterial", "MiTooNew", "shader = \"MiShader\"; version = 3.5;");
   ASSERT_TRUE(plain && zero && custom && tooNew);

   EXPECT_EQ(kindOf(*instance(plain)), Kind::Shader);
   EXPECT_EQ(kindOf(*instance(custom)), Kind::Custom);
   // Version 0 never uses the shader, whatever the device; without a fallback it draws fixed-function.
   EXPECT_EQ(kindOf(*instance(zero)), Kind::FixedFunction);
   // Version 3.5 is above the 3.0 the device was started with, and there is no fallback to try.
   EXPECT_EQ(kindOf(*instance(tooNew)), Kind::FixedFunction);

   // The choice is made while an instance is initialised, so new instances are made after the
   // change. Version 2.0, which fitted before, is now above the device's 0.
   device->setPixelShaderVersion(0.0f);
   EXPECT_EQ(kindOf(*instance(plain)), Kind::FixedFunction);
   EXPECT_EQ(kindOf(*instance(custom)), Kind::FixedFunction);
}

TEST_F(MatInstanceTest, AFallbackChainKeepsTheMaterialItEndsOnAndACircleEndsInFixedFunction)
{
   start(2.0f);
   declareShaderData("MiShader", "customConstsP.hlsl");
   Material* last = declare<Material>("CustomMaterial", "MiLast", "shader = \"MiShader\"; version = 1.4;");
   Material* middle =
      declare<Material>("CustomMaterial", "MiMiddle", "shader = \"MiShader\"; version = 2.5; fallback = MiLast;");
   Material* first =
      declare<Material>("CustomMaterial", "MiFirst", "shader = \"MiShader\"; version = 3.0; fallback = MiMiddle;");
   ASSERT_TRUE(last && middle && first);

   // On a 2.0 device the chain runs MiFirst (3.0, too high), MiMiddle (2.5, too high), MiLast
   // (1.4, fits). The instance then reports MiLast as its material, not the one it was created
   // from.
   MatInstance* inst = instance(first);
   EXPECT_EQ(kindOf(*inst), Kind::Custom);
   EXPECT_EQ(inst->getMaterial(), last);

   // A plain fallback ends the chain on the generated-shader path.
   Material* plain = plainMaterial("MiPlainEnd");
   // Raising MiLast to 3.0 puts it out of reach of the 2.0 device too, so the walk goes one step
   // further, to the plain material.
   Con::evaluate("MiLast.fallback = MiPlainEnd; MiLast.version = 3.0;");
   MatInstance* toPlain = instance(first);
   EXPECT_EQ(kindOf(*toPlain), Kind::Shader);
   EXPECT_EQ(toPlain->getMaterial(), plain);

   // Two custom materials that fall back to each other: the second time round, fixed function.
   Con::evaluate("MiLast.fallback = MiMiddle;");
   // The walk is now MiFirst, MiMiddle, MiLast and then MiMiddle again. Meeting a material twice
   // has to stop it, or init would never return. It stops on MiLast, the last one reached before
   // the repeat.
   MatInstance* circle = instance(first);
   EXPECT_EQ(kindOf(*circle), Kind::FixedFunction);
   EXPECT_EQ(circle->getMaterial(), last);
}

TEST_F(MatInstanceTest, HandlesByExactNameComeBackValidAfterReInit)
{
   start(3.0f);
   Material* plain = plainMaterial("MiHandles");
   ASSERT_NE(plain, nullptr);
   MatInstance* inst = instance(plain);
   ASSERT_TRUE(inst->isValid());

   MaterialParameterHandle* color = inst->getMaterialParameterHandle("$visibility");
   EXPECT_TRUE(color->isValid());
   // Asking again for the same name gives the same handle object, which is what lets callers keep
   // the pointer.
   EXPECT_EQ(inst->getMaterialParameterHandle("$visibility"), color);
   MaterialParameterHandle* otherCase = inst->getMaterialParameterHandle("$Visibility");
   EXPECT_NE(otherCase, color);
   EXPECT_FALSE(otherCase->isValid()); // the shader's names count letter case
   // An unknown name gives a handle that is invalid, not a null pointer, so callers test
   // isValid().
   MaterialParameterHandle* missing = inst->getMaterialParameterHandle("$noSuchConstant");
   EXPECT_FALSE(missing->isValid());

   // The caller owns an allocated set. This one is deleted when the test body ends, before the
   // teardown clears the instances.
   std::unique_ptr<MaterialParameters> params(inst->allocMaterialParameters());
   ProcessedMaterial* before = inst->getProcessedMaterial();
   ASSERT_TRUE(inst->reInit());
   EXPECT_NE(inst->getProcessedMaterial(), before);
   // The rebuild replaces the processed material but keeps the handle objects and points them at
   // the new shader, so a handle fetched before it can still be used.
   EXPECT_EQ(inst->getMaterialParameterHandle("$visibility"), color);
   EXPECT_TRUE(color->isValid());
   // The set handed out before now writes into the new shader's buffer.
   MatInstParameters* wrapper = static_cast<MatInstParameters*>(params.get());
   ASSERT_NE(wrapper->getParameters(), nullptr);
   EXPECT_FALSE(wrapper->getParameters()->getShaderConstDesc().empty());
   params->set(color, 0.5f);
}

TEST_F(MatInstanceTest, AFailedRebuildLeavesHandlesAndSetsHarmless)
{
   start(3.0f);
   Material* plain = plainMaterial("MiFails");
   ASSERT_NE(plain, nullptr);
   MatInstance* inst = instance(plain);
   MaterialParameterHandle* color = inst->getMaterialParameterHandle("$visibility");
   MaterialParameters* params = inst->allocMaterialParameters();

   // A macro that turns every float4 of the generated code into a syntax error: the rebuild fails.
   inst->addShaderMacro("float4", "(");
   ConsoleCapture console;
   EXPECT_FALSE(inst->reInit());
   EXPECT_TRUE(console.contains("Failed to initialize material 'MiFails'"));
   // A failed rebuild does not fall back to the earlier processed material: the instance is left
   // with none, and its handles turn invalid with it.
   EXPECT_EQ(inst->getProcessedMaterial(), nullptr);
   EXPECT_FALSE(color->isValid());
   params->set(color, 0.25f); // writes nowhere, and does not crash
   SceneDrawData data;
   // With no processed material the first call already returns false, so a pass loop over a failed
   // instance runs zero times.
   EXPECT_FALSE(inst->setupPass(nullptr, data));

   // The set may outlive its instance, and the instance its set.
   instances.clear();
   // The instance is gone by now. Writing through the set only works because the instance let go
   // of it when it was destroyed; the handle pointer is passed along but must lead to no write.
   params->set(color, 1.0f);
   delete params;
}

TEST_F(MatInstanceTest, DeletingAHandedOutSetLetsTheInstanceForgetIt)
{
   start(3.0f);
   Material* plain = plainMaterial("MiForget");
   MatInstance* inst = instance(plain);
   MaterialParameters* params = inst->allocMaterialParameters();
   // Making the set the current one matters for the next steps: deleting it must clear both the
   // instance's record of handed-out sets and its current set.
   inst->setMaterialParameters(params);
   EXPECT_EQ(inst->getMaterialParameters(), params);
   delete params;
   EXPECT_NE(inst->getMaterialParameters(), params); // back to the default set
   EXPECT_TRUE(inst->reInit());                      // would reach the deleted set otherwise
}

TEST_F(MatInstanceTest, ThePassLoopCountsUpAndResetsAtItsEnd)
{
   start(3.0f);
   Material* plain = plainMaterial("MiLoop");
   MatInstance* inst = instance(plain);
   ASSERT_TRUE(inst->isValid());
   const U32 passes = inst->getProcessedMaterial()->getNumPasses();
   // Without at least one pass the loop below would never enter, and its checks would prove
   // nothing.
   ASSERT_GE(passes, 1u);
   SceneDrawData data;
   U32 seen = 0;
   // Each call moves on to the next pass and sets it up, and getCurPass() names the pass just set
   // up. With two passes the calls give true at 0, true at 1, then false, and that false return
   // puts the counter back to 0. A loop left early would not reach the reset.
   while (inst->setupPass(nullptr, data))
   {
      EXPECT_EQ(inst->getCurPass(), seen);
      ++seen;
   }
   EXPECT_EQ(seen, passes);
   EXPECT_EQ(inst->getCurPass(), 0u);
   // A second loop starts at pass 0 again.
   EXPECT_TRUE(inst->setupPass(nullptr, data));
   EXPECT_EQ(inst->getCurPass(), 0u);
}

TEST_F(MatInstanceTest, InstancesEnterTheManagersListAndDumpTheirPasses)
{
   start(3.0f);
   Material* plain = plainMaterial("MiDump", "mapTo = \"dumped\";");
   MatInstance* inst = instance(plain);
   const Vector<BaseMatInstance*>& live = MaterialManager::get()->getMaterialInstances();
   EXPECT_TRUE(live.contains(inst));
   ConsoleCapture console;
   inst->dumpShaderInfo();
   EXPECT_TRUE(console.contains("Material Info for object MiDump - dumped"));
   EXPECT_TRUE(console.mentions("  [0] "));
   instances.clear();
   // The instance's destructor takes it off the manager's list. Here inst serves only as an
   // address to search for and is not dereferenced.
   EXPECT_FALSE(MaterialManager::get()->getMaterialInstances().contains(inst));
}

namespace
{
   // The delegate is a plain function and cannot carry state of its own, so it counts in this
   // variable, which the test sets to 0 before init.
   U32 sDelegateStages = 0;
   void dropVisibility(ProcessedMaterial*, U32, FeatureData& fd, const FeatureSet&)
   {
      ++sDelegateStages;
      // Changes the stage's own feature data in place; the set passed in last is const and stays
      // as it was.
      fd.features.removeFeature(MFT_Visibility);
   }
}

TEST_F(MatInstanceTest, TheFeaturesDelegateChangesAStageBeforeItsPassesAreBuilt)
{
   start(3.0f);
   Material* plain = plainMaterial("MiDelegate");
   // Built by hand because instance() calls init at once, and a delegate set after that would come
   // too late for the passes.
   std::unique_ptr<MatInstance> inst(static_cast<MatInstance*>(plain->createMatInstance()));
   inst->getFeaturesDelegate() = BaseMatInstance::MatFeaturesDelegate(&dropVisibility);
   sDelegateStages = 0;
   ASSERT_TRUE(inst->init(defaultFeatures(), &layout));
   // The material has a single texture stage, so the delegate is called once.
   EXPECT_EQ(sDelegateStages, 1u);
   EXPECT_FALSE(inst->getFeatures().hasFeature(MFT_Visibility));
   // The base texture feature is still there, so the delegate's change took away only what it
   // removed.
   EXPECT_TRUE(inst->getFeatures().hasFeature(MFT_DiffuseMap));
}
