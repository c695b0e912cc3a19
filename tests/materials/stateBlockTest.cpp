// The sixteen state blocks of a pass: what reflection, translucency, glow and wireframe each add, the
// pass's own blend, the pre-pass and the instance's user block.
#include "materials/processedMaterialFixture.h"

#include "materials/processedShaderMaterial.h"

using namespace materialtest;

namespace
{
   /// Builds the state blocks of one hand-made pass.
   class StateProbe : public ProcessedShaderMaterial
   {
   public:
      explicit StateProbe(Material& material) : ProcessedShaderMaterial(material) {}
      /// The sixteen blocks of a pass with that blend operation and textures of the given codes.
      std::vector<std::string> blocks(S32 blendOp, std::vector<U32> texTypes = {})
      {
         RenderPassData pass;
         pass.mBlendOp = blendOp;
         pass.mNumTex = U32(texTypes.size());
         for (U32 i = 0; i < texTypes.size(); ++i)
            pass.mTexType[i] = texTypes[i];
         initPassStateBlock(&pass);
         std::vector<std::string> out;
         for (const GFXStateBlockRef& block : pass.mRenderStates)
            out.push_back(describe(block->getDesc()));
         return out;
      }

      /// Cull mode, blend (enable, source, destination), depth write, fill mode, alpha test (enable, ref).
      static std::string describe(const GFXStateBlockDesc& d)
      {
         char text[96];
         snprintf(text, sizeof(text), "cull %d blend %d %d %d zwrite %d fill %d alpha %d %d", d.cullMode,
                  d.blendEnable, d.blendSrc, d.blendDest, d.zWriteEnable, d.fillMode, d.alphaTestEnable,
                  d.alphaTestRef);
         return text;
      }
   };

   /// A device whose adapter reports the given type.
   class TypedDevice : public TextureTestDevice
   {
   public:
      TypedDevice(IDirect3D9* d3d, GFXAdapterType type) : TextureTestDevice(d3d), mType(type) {}
      GFXAdapterType getAdapterType() override { return mType; }

   private:
      GFXAdapterType mType;
   };

   class StateBlocks : public ProcessedMaterialTest
   {
   protected:
      void startTyped(GFXAdapterType type)
      {
         device = D3D9TestDevice::createRecording<TypedDevice>(type);
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(3.0f);
      }
   };
}

TEST_F(StateBlocks, EachBitOfTheIndexAddsItsPartAndThePassPartComesLast)
{
   start(3.0f);
   Material* material = declare<Material>(
      "Material", "SbTranslucent", "translucent = true; translucentBlendOp = LerpAlpha; alphaTest = true; alphaRef = 40;");
   ASSERT_NE(material, nullptr);
   StateProbe probe(*material);
   // Index bits: 1 reflection (culling turned round), 2 translucency (blend, no depth writes with
   // translucentZWrite off), 4 glow (no depth writes), 8 wireframe (fill mode 2). Culling 2 is the default,
   // counter-clockwise; fill 3 is solid; source 4 and destination 5 are the alpha factors; the alpha test
   // is the pass's own, in every block.
   const std::vector<std::string> expected = {
      "cull 2 blend 0 1 1 zwrite 1 fill 3 alpha 1 40", "cull 1 blend 0 1 1 zwrite 1 fill 3 alpha 1 40",
      "cull 2 blend 1 4 5 zwrite 0 fill 3 alpha 1 40", "cull 1 blend 1 4 5 zwrite 0 fill 3 alpha 1 40",
      "cull 2 blend 0 1 1 zwrite 0 fill 3 alpha 1 40", "cull 1 blend 0 1 1 zwrite 0 fill 3 alpha 1 40",
      "cull 2 blend 1 4 5 zwrite 0 fill 3 alpha 1 40", "cull 1 blend 1 4 5 zwrite 0 fill 3 alpha 1 40",
      "cull 2 blend 0 1 1 zwrite 1 fill 2 alpha 1 40", "cull 1 blend 0 1 1 zwrite 1 fill 2 alpha 1 40",
      "cull 2 blend 1 4 5 zwrite 0 fill 2 alpha 1 40", "cull 1 blend 1 4 5 zwrite 0 fill 2 alpha 1 40",
      "cull 2 blend 0 1 1 zwrite 0 fill 2 alpha 1 40", "cull 1 blend 0 1 1 zwrite 0 fill 2 alpha 1 40",
      "cull 2 blend 1 4 5 zwrite 0 fill 2 alpha 1 40", "cull 1 blend 1 4 5 zwrite 0 fill 2 alpha 1 40",
   };
   EXPECT_EQ(probe.blocks(Material::None), expected);
}

TEST_F(StateBlocks, APassBlendSetsItsFactorsInEveryBlock)
{
   start(3.0f);
   Material* material = declare<Material>("Material", "SbBlend", "doubleSided = true;");
   ASSERT_NE(material, nullptr);
   StateProbe probe(*material);
   struct Case
   {
      S32 blendOp;
      const char* plain;      ///< index 0
      const char* reflection; ///< index 1: a double-sided material is not culled in reflections either
   } cases[] = {
      {Material::Mul, "cull 0 blend 1 8 0 zwrite 1 fill 3 alpha 0 0", "cull 0 blend 1 8 0 zwrite 1 fill 3 alpha 0 0"},
      {Material::Add, "cull 0 blend 1 1 1 zwrite 1 fill 3 alpha 0 0", "cull 0 blend 1 1 1 zwrite 1 fill 3 alpha 0 0"},
      {Material::AddAlpha, "cull 0 blend 1 4 1 zwrite 1 fill 3 alpha 0 0",
       "cull 0 blend 1 4 1 zwrite 1 fill 3 alpha 0 0"},
      {Material::Sub, "cull 0 blend 1 4 5 zwrite 1 fill 3 alpha 0 0", "cull 0 blend 1 4 5 zwrite 1 fill 3 alpha 0 0"},
      {Material::LerpAlpha, "cull 0 blend 1 4 5 zwrite 1 fill 3 alpha 0 0",
       "cull 0 blend 1 4 5 zwrite 1 fill 3 alpha 0 0"},
   };
   for (const Case& c : cases)
   {
      const std::vector<std::string> blocks = probe.blocks(c.blendOp);
      EXPECT_EQ(blocks[0], c.plain) << c.blendOp;
      EXPECT_EQ(blocks[1], c.reflection) << c.blendOp;
      // Translucency (index 2) cannot undo the pass's blend: the pass part is merged after it.
      EXPECT_EQ(blocks[2].substr(0, 20), std::string(c.plain).substr(0, 20)) << c.blendOp;
   }
}

TEST_F(StateBlocks, APrePassTurnsDepthWritesOffExceptOnTheTypeZeroDevice)
{
   for (const GFXAdapterType type : {Direct3D9, OpenGL})
   {
      startTyped(type);
      Material* material =
         declare<Material>("Material", type == OpenGL ? "SbPrePassGL" : "SbPrePassD3D", "");
      ASSERT_NE(material, nullptr);
      StateProbe probe(*material);
      MaterialManager::get()->setUsingPrePass(true);
      const std::vector<std::string> blocks = probe.blocks(Material::None);
      MaterialManager::get()->setUsingPrePass(false);
      const char* zwrite = type == OpenGL ? "zwrite 1" : "zwrite 0";
      EXPECT_NE(blocks[0].find(zwrite), std::string::npos) << type << ": " << blocks[0];
      EXPECT_NE(blocks[8].find(zwrite), std::string::npos) << type << ": " << blocks[8];
      EXPECT_TRUE(probe.blocks(Material::None)[0].find("zwrite 1") != std::string::npos);
      GFXDevice::destroy();
      device = nullptr;
   }
}

TEST_F(StateBlocks, TheUserBlockIsMergedLastAndStandardSlotsWrapAndModulate)
{
   start(3.0f);
   Material* material = declare<Material>("Material", "SbUser", "");
   ASSERT_NE(material, nullptr);
   StateProbe probe(*material);
   GFXStateBlockDesc user;
   user.setCullMode(GFXCullNone);
   probe.setUserStateBlock(user);
   const std::vector<std::string> blocks = probe.blocks(Material::None);
   for (U32 i = 0; i < RenderPassData::StateBlockCount; ++i)
      EXPECT_EQ(blocks[i].substr(0, 6), "cull 0") << i; // even the reflection blocks

   RenderPassData pass;
   pass.mNumTex = 2;
   pass.mTexType[0] = RenderPassData::Standard;
   pass.mTexType[1] = RenderPassData::Lightmap;
   probe.initPassStateBlock(&pass);
   const GFXStateBlockDesc& desc = pass.mRenderStates[0]->getDesc();
   EXPECT_TRUE(desc.samplersDefined);
   EXPECT_EQ(desc.samplers[0].textureColorOp, GFXTOPModulate);
   EXPECT_EQ(desc.samplers[0].addressModeU, GFXAddressWrap);
   EXPECT_EQ(desc.samplers[1].textureColorOp, GFXSamplerStateDesc().textureColorOp); // left at its default
}
