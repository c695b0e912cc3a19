// HLSL initialiser of the shader generator
#include "shaderGen/HLSL/shaderGenHLSLInit.h"

#include "shaderGen/HLSL/outputFeaturesHLSL.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/shaderGen.h"

void ShaderGenHLSL::initShaderGen(ShaderGen* generator)
{
   generator->setPrinter(new ShaderGenPrinterHLSL);
   generator->setComponentFactory(new ShaderGenComponentFactoryHLSL);
   generator->setFileExtension("hlsl");

   // The features of the other material types register here as they are written; the light managers,
   // the pre-pass bin and the terrain register their own.
   FeatureManager& registry = FeatureManager::instance();
   registry.registerFeature(MFT_IsDXTnm, new NamedFeatureHLSL("DXTnm"));
   registry.registerFeature(MFT_IsTranslucent, new NamedFeatureHLSL("Translucent"));
   registry.registerFeature(MFT_IsTranslucentZWrite, new NamedFeatureHLSL("Translucent ZWrite"));
   registry.registerFeature(MFT_GlossMap, new NamedFeatureHLSL("Gloss Map"));
   registry.registerFeature(MFT_LightbufferMRT, new NamedFeatureHLSL("Lightbuffer MRT"));
   registry.registerFeature(MFT_RenderTarget1_Zero, new RenderTargetZeroHLSL(ShaderFeature::RenderTarget1));
   registry.registerFeature(MFT_IsSinglePassParaboloid, new NamedFeatureHLSL("Single Pass Paraboloid"));
   registry.registerFeature(MFT_Fog, new FogFeatHLSL);
   registry.registerFeature(MFT_HDROut, new HDROutHLSL);
   registry.registerFeature(MFT_DepthOut, new DepthOutHLSL);
   registry.registerFeature(MFT_EyeSpaceDepthOut, new EyeSpaceDepthOutHLSL);
   registry.registerFeature(MFT_ParaboloidVertTransform, new ParaboloidVertTransformHLSL);
   registry.registerFeature(MFT_Foliage, new FoliageFeatureHLSL);
}

void ShaderGenHLSL::registerInitializer(ShaderGen& generator)
{
   generator.registerInitDelegate(Direct3D9, ShaderGen::InitDelegate(&ShaderGenHLSL::initShaderGen));
   generator.registerInitDelegate(Xenon, ShaderGen::InitDelegate(&ShaderGenHLSL::initShaderGen));
}
