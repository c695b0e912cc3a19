// HLSL initialiser of the shader generator
#include "shaderGen/HLSL/shaderGenHLSLInit.h"

#include "shaderGen/HLSL/bumpHLSL.h"
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"
#include "shaderGen/HLSL/outputFeaturesHLSL.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/HLSL/texturingFeaturesHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/shaderGen.h"

// Sets a generator up for HLSL: initShaderGen installs the printer, the component factory and the
// file extension, then fills the feature registry with an object for each feature type. The
// registry is the shared FeatureManager instance, not part of the generator passed in.
// registerInitializer only hands that function to a generator, so the set-up happens when the
// delegate is called.
void ShaderGenHLSL::initShaderGen(ShaderGen* generator)
{
   generator->setPrinter(new ShaderGenPrinterHLSL);
   generator->setComponentFactory(new ShaderGenComponentFactoryHLSL);
   generator->setFileExtension("hlsl");

   // Ties of group and order keep this order in the registry. The light managers, the pre-pass bin and
   // the terrain register their own features.
   FeatureManager& registry = FeatureManager::instance();
   registry.registerFeature(MFT_VertTransform, new VertPositionHLSL);
   registry.registerFeature(MFT_RTLighting, new RTLightingFeatHLSL);
   registry.registerFeature(MFT_IsDXTnm, new NamedFeatureHLSL("DXTnm"));
   // Registered like the others although it emits nothing: the map features test for MFT_TexAnim
   // in the feature set and choose their coordinate code by it.
   registry.registerFeature(MFT_TexAnim, new TexAnimHLSL);
   registry.registerFeature(MFT_DiffuseMap, new DiffuseMapFeatHLSL);
   registry.registerFeature(MFT_OverlayMap, new OverlayTexFeatHLSL);
   registry.registerFeature(MFT_DiffuseColor, new DiffuseFeatureHLSL);
   // This feature, the alpha test and the glow mask look up an existing "col" and emit nothing
   // without one, so features that make it, such as the base texture and the diffuse colour, must
   // run before them.
   registry.registerFeature(MFT_ColorMultiply, new ColorMultiplyFeatHLSL);
   registry.registerFeature(MFT_AlphaTest, new AlphaTestHLSL);
   registry.registerFeature(MFT_GlowMask, new GlowMaskHLSL);
   registry.registerFeature(MFT_LightMap, new LightmapFeatHLSL);
   registry.registerFeature(MFT_ToneMap, new TonemapFeatHLSL);
   registry.registerFeature(MFT_VertLit, new VertLitHLSL);
   registry.registerFeature(MFT_Parallax, new ParallaxFeatHLSL);
   registry.registerFeature(MFT_NormalMap, new BumpFeatHLSL);
   registry.registerFeature(MFT_DetailMap, new DetailFeatHLSL);
   registry.registerFeature(MFT_CubeMap, new ReflectCubeFeatHLSL);
   registry.registerFeature(MFT_PixSpecular, new PixelSpecularHLSL);
   registry.registerFeature(MFT_IsTranslucent, new NamedFeatureHLSL("Translucent"));
   registry.registerFeature(MFT_IsTranslucentZWrite, new NamedFeatureHLSL("Translucent ZWrite"));
   registry.registerFeature(MFT_Visibility, new VisibilityFeatHLSL);
   registry.registerFeature(MFT_Fog, new FogFeatHLSL);
   registry.registerFeature(MFT_SpecularMap, new SpecularMapHLSL);
   registry.registerFeature(MFT_GlossMap, new NamedFeatureHLSL("Gloss Map"));
   registry.registerFeature(MFT_LightbufferMRT, new NamedFeatureHLSL("Lightbuffer MRT"));
   // The mask belongs to the object, so clearing another target takes another feature type
   // registered with its own mask.
   registry.registerFeature(MFT_RenderTarget1_Zero, new RenderTargetZeroHLSL(ShaderFeature::RenderTarget1));
   registry.registerFeature(MFT_DepthOut, new DepthOutHLSL);
   registry.registerFeature(MFT_EyeSpaceDepthOut, new EyeSpaceDepthOutHLSL);
   registry.registerFeature(MFT_HDROut, new HDROutHLSL);
   registry.registerFeature(MFT_ParaboloidVertTransform, new ParaboloidVertTransformHLSL);
   registry.registerFeature(MFT_IsSinglePassParaboloid, new NamedFeatureHLSL("Single Pass Paraboloid"));
   registry.registerFeature(MFT_Foliage, new FoliageFeatureHLSL);
}

// Both adapter types share one initialiser, so a feature added to initShaderGen reaches both. An
// adapter type not listed here gets no HLSL set-up from this function.
void ShaderGenHLSL::registerInitializer(ShaderGen& generator)
{
   generator.registerInitDelegate(Direct3D9, ShaderGen::InitDelegate(&ShaderGenHLSL::initShaderGen));
   generator.registerInitDelegate(Xenon, ShaderGen::InitDelegate(&ShaderGenHLSL::initShaderGen));
}
