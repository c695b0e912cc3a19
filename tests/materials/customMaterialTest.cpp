// Custom materials drawn with their own shader: named texture slots, constants from dynamic fields, and a
// material without a shader.
#include "materials/processedMaterialFixture.h"

#include "../console/consoleCapture.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/matTextureTarget.h"
#include "materials/processedCustomMaterial.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"

#include <memory>

using namespace materialtest;

namespace
{
   // Keeps the shader directory mounted and the material instances alive for the length of one
   // test. A test calls start, then declareShader if its material names CmShader, then declares
   // the material and passes it to instance.
   class CustomMaterials : public ProcessedMaterialTest
   {
   protected:
      void SetUp() override
      {
         ProcessedMaterialTest::SetUp();
         shaderFS = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/materials/shaders");
         Varnok::FS::Mount("cmShaders", shaderFS);
         layout.initPNTT();
      }
      void TearDown() override
      {
         // The instances go first: they were initialised with the fixture's layout, and would
         // otherwise live on until the fixture's own destructor, after the base class has torn
         // down.
         instances.clear();
         ProcessedMaterialTest::TearDown();
         if (shaderFS->getChangeNotifier())
            shaderFS->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(shaderFS);
      }
      void declareShader()
      {
         declare<SimObject>("ShaderData", "CmShader",
                            "DXVertexShaderFile = \"cmShaders:/customConstsV.hlsl\"; DXPixelShaderFile = "
                            "\"cmShaders:/customConstsP.hlsl\"; pixVersion = 2.0; samplerNames[0] = \"$diffuseMap\";");
      }
      // The fixture owns the result, so the pointer holds until TearDown. The vertex format is
      // passed by the address of a member, which lasts as long as the instance does.
      MatInstance* instance(Material* material)
      {
         instances.emplace_back(static_cast<MatInstance*>(material->createMatInstance()));
         instances.back()->init(defaultFeatures(), &layout);
         return instances.back().get();
      }

      Varnok::FS::FileSystemRef shaderFS;
      GFXVertexLayout layout;
      std::vector<std::unique_ptr<MatInstance>> instances;
   };
}

TEST_F(CustomMaterials, DynamicFieldsSetTheirConstantsInEveryParameterSet)
{
   start(3.0f);
   declareShader();
   // The extra fields carry the constants: gloss goes to $gloss, tint to $tint. They differ in how
   // many numbers they hold: one, two or four, and for placement three where sixteen are needed.
   Material* material = declare<Material>(
      "CustomMaterial", "CmFields",
      "shader = \"CmShader\"; version = 2.0; gloss = \"12.5\"; OFFSET2 = \"0.25 0.5\"; steps = \"3\";"
      " placement = \"1 2 3\"; tint = \"0.5 0.25 1 1\";");
   ASSERT_NE(material, nullptr);
   ConsoleCapture console;
   MatInstance* inst = instance(material);
   ASSERT_TRUE(inst->isValid());
   // A matrix needs sixteen numbers.
   EXPECT_TRUE(console.contains("Error setting $placement, parse error: 1 2 3"));
   // Changed after the instance exists, so $placement can only hold these numbers if the sets
   // allocated below read the field again.
   Con::evaluate("CmFields.placement = \"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\";");

   auto* processed = static_cast<ProcessedCustomMaterial*>(inst->getProcessedMaterial());
   // Every set made reads the fields as they are then.
   std::unique_ptr<MaterialParameters> extra(processed->allocMaterialParameters());
   // The instance wraps its set in MatInstParameters, while the processed material hands out the
   // shader's set directly; getParameters unwraps it so that one loop checks both.
   std::unique_ptr<MaterialParameters> another(inst->allocMaterialParameters());
   for (MaterialParameters* params : {extra.get(), static_cast<MatInstParameters*>(another.get())->getParameters()})
   {
      GFXShaderConstBuffer* buffer = static_cast<ShaderMaterialParameters*>(params)->getBuffer(0);
      EXPECT_EQ(constant(buffer, "$gloss", 1), (std::vector<double>{12.5}));
      EXPECT_EQ(constant(buffer, "$offset2", 2), (std::vector<double>{0.25, 0.5})); // the field's name in any case
      EXPECT_EQ(constant(buffer, "$tint", 4), (std::vector<double>{0.5, 0.25, 1, 1}));
      EXPECT_EQ(constant(buffer, "$steps", 1), (std::vector<double>{3}));
      // The sixteen numbers fill the columns in turn; the buffer holds the matrix as the shader reads it.
      const std::vector<double> placement = constant(buffer, "$placement", 16);
      ASSERT_EQ(placement.size(), 16u);
      // With col * 4 + row + 1, the second number, 2, lands in row 1 of column 0, and 5 in row 0
      // of column 1.
      MatrixF expected(true);
      for (S32 col = 0; col < 4; ++col)
         for (S32 row = 0; row < 4; ++row)
            expected(row, col) = F32(col * 4 + row + 1);
      MatrixF held(true);
      for (U32 i = 0; i < 16; ++i)
         held.m[i] = F32(placement[i]);
      // Either storage order passes, but no other arrangement does. The printed second float tells
      // the two apart: 2 when the numbers lie as given, 5 when they are transposed.
      EXPECT_TRUE(held == expected || held == MatrixF(expected).transpose()) << placement[1];
   }
}

TEST_F(CustomMaterials, NamedSlotsCountUpToTheLastUsedAndBindByTheirCodes)
{
   start(3.0f);
   declareShader();
   TestTarget target;
   ASSERT_TRUE(target.texture.set(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "target", 1));
   ASSERT_TRUE(MatTextureTarget::registerTarget("cmTarget", &target));
   Material* material = declare<Material>(
      "CustomMaterial", "CmSlots",
      "shader = \"CmShader\"; version = 2.0; texture[0] = \"$lightmap\"; texture[3] = \"#cmTarget\";");
   ASSERT_NE(material, nullptr);
   MatInstance* inst = instance(material);
   ASSERT_TRUE(inst->isValid());
   auto* processed = static_cast<ProcessedCustomMaterial*>(inst->getProcessedMaterial());
   // The highest slot used is 3, so the count is 3 + 1 = 4 and includes the empty slots 1 and 2.
   EXPECT_EQ(processed->getTextureCount(), 4u);
   RenderPassData* pass = processed->getPass(0);
   EXPECT_EQ(pass->mTexType[0], U32(RenderPassData::Lightmap));
   EXPECT_EQ(pass->mTexType[3], U32(RenderPassData::TexTarget));

   GFXTexHandle lightmap(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "lightmap", 1);
   SceneDrawData data;
   data.lightmap = lightmap;
   // Drops the calls recorded while the textures were made, so that only those of the pass are
   // read below.
   RecordingSession::get().takeCalls();
   ASSERT_TRUE(inst->setupPass(nullptr, data));
   GFX->updateStates();
   std::vector<std::string> binds;
   for (const std::string& call : RecordingSession::get().takeCalls())
      if (call.find("SetTexture(") != std::string::npos)
         binds.push_back(call);
   // Slot 0 the draw's lightmap, slot 3 the target's texture; slots 1 and 2 bind nothing.
   ASSERT_EQ(binds.size(), 2u) << (binds.empty() ? "" : binds[0]);
   // Both searches give the same position only if the call's first SetTexture is for slot 0; the
   // filter above ensures that the second search finds something.
   EXPECT_EQ(binds[0].find("SetTexture(0,"), binds[0].find("SetTexture("));
   EXPECT_NE(binds[1].find("SetTexture(3,"), std::string::npos);
   MatTextureTarget::unregisterTarget("cmTarget", &target);
}

TEST_F(CustomMaterials, WithoutAShaderNothingIsDrawnAndNothingReported)
{
   start(3.0f);
   Material* material = declare<Material>("CustomMaterial", "CmNoShader", "version = 2.0;");
   ASSERT_NE(material, nullptr);
   ConsoleCapture console;
   MatInstance* inst = instance(material);
   // An instance without a shader still counts as valid; it is setupPass returning false that
   // keeps a draw loop from running even once.
   EXPECT_TRUE(inst->isValid());
   EXPECT_TRUE(console.errors().empty());
   SceneDrawData data;
   EXPECT_FALSE(inst->setupPass(nullptr, data));
}
