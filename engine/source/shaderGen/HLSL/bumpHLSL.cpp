// Normal-map and parallax features
#include "shaderGen/HLSL/bumpHLSL.h"

#include "materials/renderPassData.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"

//-----------------------------------------------------------------------------
// Normal map
//-----------------------------------------------------------------------------

void BumpFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // Nothing is computed here: the calls add shader statements to block in the order they will
   // run, and output hands them over as this feature's vertex code.
   MultiLine* block = new MultiLine;
   passTexCoord("texCoord", "float2", true, featureData.features.hasFeature(MFT_TexAnim), block, componentList);
   passWorldToTangent(componentList, block);
   output = block;
}

void BumpFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);
   Var* bumpMap = getBumpMapSampler();

   Var* bumpNormal = new Var("bumpNormal", "float4");
   // The sampling expression is passed on unevaluated, so decodeNormalSample() decides how the
   // texel is unpacked into bumpNormal.
   block->addStatement(decodeNormalSample(new GenOp("tex2D(@, @)", bumpMap, texCoord), new DecOp(bumpNormal),
                                          bumpNormal, featureData));

   Var* wsNormal = new Var("wsNormal", "float3");
   Var* worldToTangent = getInWorldToTangent(componentList);
   // Each @ is filled by the next argument, and DecOp makes the first one a declaration. With the
   // vector on the left, mul() applies the transpose of the world-to-tangent matrix, which for a
   // rotation is its inverse, so the normal goes from tangent to world space. Normalising removes
   // the length error left by filtering and interpolation.
   block->addStatement(
      new GenOp("   @ = normalize( mul( @.xyz, @ ) );\r\n", new DecOp(wsNormal), bumpNormal, worldToTangent));
   output = block;
}

ShaderFeature::Resources BumpFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   const FeatureSet& features = featureData.features;
   Resources resources;
   // Parallax owns the normal map when both are in the pass.
   resources.numTex = features.hasFeature(MFT_Parallax) ? 0 : 1;
   // The world-to-tangent matrix takes three registers; the coordinates one more unless a feature that
   // passes them is there too.
   resources.numTexReg = 3;
   // A normal map alone reports one texture and 3 + 1 = 4 registers; with a diffuse map beside it,
   // 3 registers, since the coordinates are then not counted here.
   if (!features.hasFeature(MFT_Parallax) && !features.hasFeature(MFT_DiffuseMap) &&
       !features.hasFeature(MFT_OverlayMap) && !features.hasFeature(MFT_DetailMap))
      resources.numTexReg += 1;
   return resources;
}

void BumpFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures,
                                    RenderPassData& pass, U32& texIndex)
{
   // The condition has to match the one in getResourceCounts(): with parallax present this feature
   // counts no texture, so it must bind none and leave texIndex alone.
   if (!stageFeatures.hasFeature(MFT_Parallax))
      bindStageTexture(stageData, MFT_NormalMap, pass, texIndex, RenderPassData::NormalMap);
}

//-----------------------------------------------------------------------------
// Parallax
//-----------------------------------------------------------------------------

ParallaxFeatHLSL::ParallaxFeatHLSL() : mLibrary(Varnok::Path("shaders/common/varnok.hlsl"))
{
   // The dependency is registered by address, so mLibrary is a member that lives as long as the
   // feature.
   addDependency(&mLibrary);
}

void ParallaxFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   passTexCoord("texCoord", "float2", true, featureData.features.hasFeature(MFT_TexAnim), block, componentList);
   Var* position = getInputPosition();
   Var* eyePos = getPassUniform("eyePos", "float3");
   Var* objToTangentSpace = getObjToTangent(componentList, block);

   // The direction from the eye to the vertex, in tangent space with v pointing down the texture.
   Var* outNegViewTS = newTexCoordElement(componentList, "outNegViewTS", "OUT", "float3", false);
   // Position minus eye gives the vector towards the surface: eye (0, 0, 5) and vertex (1, 0, 0)
   // give (1, 0, -5). Both must be in object space, because the matrix starts from there. The
   // length is kept so that the vector interpolates correctly across the triangle; processPix()
   // normalises it.
   block->addStatement(new GenOp("   @ = mul( @, float3( @.xyz - @ ) );\r\n", outNegViewTS, objToTangentSpace, position,
                                 eyePos));
   block->addStatement(new GenOp("   @.y = -@.y;\r\n", outNegViewTS, outNegViewTS));
   // Animated coordinates shift along the animated axes.
   if (Var* texMat = findVar("texMat"))
      block->addStatement(new GenOp("   @ = mul(@, float4(@,0)).xyz;\r\n", outNegViewTS, texMat, outNegViewTS));
   output = block;
}

void ParallaxFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   MultiLine* block = new MultiLine;
   Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);

   // If an earlier feature has already declared negViewTS, it is reused; a second declaration of
   // the same name would not compile.
   Var* negViewTS = findVar("negViewTS");
   if (!negViewTS)
   {
      Var* inNegViewTS = findVar("outNegViewTS");
      // The input carries the same name as the vertex output, which ties the two stages together.
      if (!inNegViewTS)
         inNegViewTS = newTexCoordElement(componentList, "outNegViewTS", "IN", "float3", false);
      negViewTS = new Var("negViewTS", "float3");
      block->addStatement(new GenOp("   @ = normalize( @ );\r\n", new DecOp(negViewTS), inNegViewTS));
   }

   Var* parallaxInfo = getPassUniform("parallaxInfo", "float");
   Var* bumpMap = getBumpMapSampler();
   // The offset is added to texCoord itself, so statements emitted after this one sample at the
   // shifted position, while earlier ones used the unshifted one. Features that should follow the
   // parallax must therefore come later in the shader.
   block->addStatement(new GenOp("   @.xy += parallaxOffset( @, @.xy, @, @ );\r\n", texCoord, bumpMap, texCoord,
                                 negViewTS, parallaxInfo));
   output = block;
}

ShaderFeature::Resources ParallaxFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   Resources resources;
   resources.numTex = featureData.features.hasFeature(MFT_PrePassConditioner) ? 0 : 1;
   resources.numTexReg = 1;
   return resources;
}

void ParallaxFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                        U32& texIndex)
{
   // Binds the normal map without a condition; BumpFeatHLSL leaves it out when parallax is in the
   // stage, so the pair binds it once.
   bindStageTexture(stageData, MFT_NormalMap, pass, texIndex, RenderPassData::NormalMap);
}
