// Terrain shader features: the code each writes into a cell pass's shaders, and their resources
#include "terrain/hlsl/terrFeatureHLSL.h"

#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/langElement.h"
#include "terrain/terrFeatureTypes.h"

namespace
{
   // Decides which half of the work the features below do. In a pre-pass the detail and normal map
   // layers build up gbNormal and the base texture isn't sampled; in other passes the base and
   // detail textures make the colour and the normal map feature writes nothing. The resource
   // counts ask the same question, so they have to change together with the code that is written.
   bool inPrePass(const FeatureData& featureData)
   {
      return featureData.features.hasFeature(MFT_PrePassConditioner);
   }

   bool parallaxAnywhere(const FeatureData& featureData)
   {
      return featureData.features.hasFeature(MFT_TerrainParallaxMap);
   }

   /// Registered before main runs, so that every shader generator finds the terrain's features.
   TerrainFeatureRegistration sTerrainFeatureRegistration;
}

// The parallax and side projection entries are plain named features. The detail and normal map
// features test for them and write the code they call for.
void TerrainFeatureRegistration::registerFeatures()
{
   FeatureManager& registry = FeatureManager::instance();
   registry.registerFeature(MFT_TerrainEmpty, new TerrainEmptyFeatHLSL);
   registry.registerFeature(MFT_TerrainBaseMap, new TerrainBaseMapFeatHLSL);
   registry.registerFeature(MFT_TerrainParallaxMap, new NamedFeatureHLSL("Terrain Parallax Texture"));
   registry.registerFeature(MFT_TerrainDetailMap, new TerrainDetailMapFeatHLSL);
   registry.registerFeature(MFT_TerrainNormalMap, new TerrainNormalMapFeatHLSL);
   registry.registerFeature(MFT_TerrainLightMap, new TerrainLightMapFeatHLSL);
   registry.registerFeature(MFT_TerrainSideProject, new NamedFeatureHLSL("Terrain Side Projection"));
   registry.registerFeature(MFT_TerrainAdditive, new TerrainAdditiveFeatHLSL);
}

//-----------------------------------------------------------------------------
// Shared lookups
//-----------------------------------------------------------------------------

String TerrainFeatHLSL::indexed(const char* name) const
{
   // Gives each layer its own shader names: "detCoord" becomes "detCoord2" when processIndex is 2.
   // Names shared by all layers, such as "dist" or "blendTotal", are used without it.
   return String::ToString("%s%d", name, processIndex);
}

Var* TerrainFeatHLSL::findOrAddUniform(const char* name, const char* type)
{
   return findOrNewUniform(name, type, 3);
}

// The parallax step and the normal map feature of a layer read the same texture, so whichever asks
// first declares the sampler and the other reuses it.
Var* TerrainFeatHLSL::findOrAddNormalMapSampler()
{
   const String name = indexed("normalMap");
   if (Var* existing = findVar(name.utf8()))
      return existing;
   return newSampler(name.utf8());
}

// In the code written below, x goes to calcBlend, y scales the detail colour and z scales the
// parallax offset.
Var* TerrainFeatHLSL::findOrAddDetailInfo()
{
   return findOrNewUniform(indexed("detailIdStrengthParallax").utf8(), "float3", 3);
}

// Returns the same variable to the layer's detail and normal map features. A parallax shift
// already written to its xy therefore also applies to a normal map sampled later.
Var* TerrainFeatHLSL::findOrAddDetailCoord(Vector<ShaderComponent*>& componentList)
{
   const String name = indexed("detCoord");
   if (Var* existing = findVar(name.utf8()))
      return existing;
   return newTexCoordElement(componentList, name.utf8(), "IN", "float4", true);
}

//-----------------------------------------------------------------------------
// Empty samples
//-----------------------------------------------------------------------------

void TerrainEmptyFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* inEmpty = findInputVar("tcEmpty");
   Var* outEmpty = newTexCoordElement(componentList, "outEmpty", "OUT", "float", false);
   output = new GenOp("   @ = @;\r\n", outEmpty, inEmpty);
}

// clip discards a pixel whose argument is negative: a flag of -1 gives -0.001 and the pixel goes,
// while an interpolated -0.5 gives 0.499 and it stays.
void TerrainEmptyFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* inEmpty = getInTexCoord("tcEmpty", "float", false, componentList);
   // Only where every corner of the triangle is empty does the flag fall below -0.999.
   output = new GenOp("   clip( @ + 0.999 );\r\n", inEmpty);
}

//-----------------------------------------------------------------------------
// Base texture
//-----------------------------------------------------------------------------

void TerrainBaseMapFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   Var* inPos = getInputPosition();
   Var* oneOverTerrainSize = findOrAddUniform("oneOverTerrainSize", "float");
   Var* texCoord = new Var("texCoord", "float3");
   // The local texCoord keeps the scaled height in z for the detail layers' side projection,
   // whereas z of the output carries the projection weight. With oneOverTerrainSize at 1/1024, the
   // position (512, 256, 128) gives (0.5, 0.25, -0.125).
   block->addStatement(new GenOp("   @ = @.xyz * float3( @, @, -@ );\r\n", new DecOp(texCoord), inPos,
                                 oneOverTerrainSize, oneOverTerrainSize, oneOverTerrainSize));

   Var* outTexCoord = newTexCoordElement(componentList, "outTexCoord", "OUT", "float3", true);
   block->addStatement(new GenOp("   @.xy = @.xy;\r\n", outTexCoord, texCoord));
   if (featureData.features.hasFeature(MFT_TerrainSideProject))
   {
      // How far the slope faces along y: 1 on a wall facing +-y, 0 on one facing +-x.
      Var* normal = findVar("normal");
      // The power narrows the band in which both side projections show: a wall at 45 degrees gives
      // about 0.707 to the tenth, or 0.03, so it is drawn almost wholly with the yz projection.
      block->addStatement(
         new GenOp("   @.z = pow( abs( dot( normalize( float3( @.x, @.y, 0 ) ), float3( 0, 1, 0 ) ) ), 10.0 );\r\n",
                   outTexCoord, normal, normal));
   }
   else
      block->addStatement(new GenOp("   @.z = 0;\r\n", outTexCoord));

   // The tangent along +x, from the height step to the next sample; the tangent frame takes it as T.
   Var* inTangentZ = findInputVar("tcTangentZ");
   Var* squareSize = findOrAddUniform("squareSize", "float");
   Var* T = new Var("T", "float3");
   // With a square size of 4 and a height step of 3, T is (0.8, 0, 0.6).
   block->addStatement(new GenOp("   @ = normalize( float3( @, 0, @ ) );\r\n", new DecOp(T), squareSize, inTangentZ));
   output = block;
}

void TerrainBaseMapFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // Declared in a pre-pass too: the detail layers read it.
   Var* texCoord = getInTexCoord("texCoord", "float3", true, componentList);
   if (inPrePass(featureData))
      return;
   MultiLine* block = new MultiLine;
   // The detail layers look this variable up by name and add their colour to it, so this feature
   // has to be processed before them.
   Var* baseColor = new Var("baseColor", "float4");
   Var* baseTexMap = newSampler("baseTexMap");
   block->addStatement(new GenOp("   @ = tex2D( @, @.xy );\r\n", new DecOp(baseColor), baseTexMap, texCoord));
   block->addStatement(new GenOp("   @;\r\n", writeColor(baseColor, Mul, nullptr, DefaultTarget)));
   output = block;
}

// Matches processPix: the coordinate is always passed, but the base texture is sampled only
// outside a pre-pass.
ShaderFeature::Resources TerrainBaseMapFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   return {inPrePass(featureData) ? 0u : 1u, 1u};
}

//-----------------------------------------------------------------------------
// Detail layers
//-----------------------------------------------------------------------------

TerrainDetailMapFeatHLSL::TerrainDetailMapFeatHLSL()
   : mCommonLibrary(Varnok::Path("shaders/common/varnok.hlsl")),
     mTerrainLibrary(Varnok::Path("shaders/common/terrain/terrain.hlsl"))
{
   // The pixel code calls calcBlend and parallaxOffset, which no feature here writes out, so the
   // shader needs these libraries included.
   addDependency(&mCommonLibrary);
   addDependency(&mTerrainLibrary);
}

// Runs once per layer. The view vector and the distance are written by the first layer that needs
// them and found by name afterwards; the detail coordinate and its scale belong to the layer.
// texCoord comes from the base map feature, which must have run already.
void TerrainDetailMapFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   Var* texCoord = findVar("texCoord");
   Var* inPos = getInputPosition();
   Var* eyePos = findOrAddUniform("eyePos", "float3");

   if (parallaxAnywhere(featureData) && !findVar("outNegViewTS"))
   {
      Var* objToTangentSpace = getObjToTangent(componentList, block);
      Var* outNegViewTS = newTexCoordElement(componentList, "outNegViewTS", "OUT", "float3", false);
      block->addStatement(
         new GenOp("   @ = mul( @, float3( @ - @.xyz ) );\r\n", outNegViewTS, objToTangentSpace, eyePos, inPos));
   }

   Var* dist = findVar("dist");
   if (!dist)
   {
      dist = new Var("dist", "float");
      block->addStatement(new GenOp("   @ = distance( @.xyz, @ );\r\n", new DecOp(dist), inPos, eyePos));
   }

   // (scale, -scale, fade distance, 1 / fade distance): w fades from 1 at the eye to 0 at the distance.
   Var* detCoord = newTexCoordElement(componentList, indexed("detCoord").utf8(), "OUT", "float4", true);
   Var* detailScaleAndFade = newUniform(indexed("detailScaleAndFade").utf8(), "float4", 3);
   // The swizzle applies scale, -scale, scale, so y is flipped here. Height was already negated in
   // texCoord, which leaves the ground and side projections with the same vertical direction.
   block->addStatement(new GenOp("   @.xyz = @ * @.xyx;\r\n", detCoord, texCoord, detailScaleAndFade));
   // With a fade distance of 100 and 0.01 in w, a vertex 25 away gets 0.75, and one 150 away gets
   // -0.5, which is clamped to 0.
   block->addStatement(new GenOp("   @.w = clamp( ( @.z - @ ) * @.w, 0.0, 1.0 );\r\n", detCoord, detailScaleAndFade,
                                 dist, detailScaleAndFade));
   output = block;
}

// Works out how strongly the layer covers the pixel, shifts its coordinate for parallax, then
// writes either normals or colour. The shift has to come before the textures are sampled. Layers
// build on the variables of the ones before them, so their order shows in the result.
void TerrainDetailMapFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   Var* texCoord = findInputVar("texCoord");

   Var* negViewTS = findVar("negViewTS");
   if (!negViewTS && parallaxAnywhere(featureData))
   {
      Var* input = findVar("outNegViewTS");
      if (!input)
         input = newTexCoordElement(componentList, "outNegViewTS", "IN", "float3", false);
      negViewTS = new Var("negViewTS", "float3");
      block->addStatement(new GenOp("   @ = normalize( @ );\r\n", new DecOp(negViewTS), input));
   }

   Var* layerSample = findVar("layerSample");
   if (!layerSample)
   {
      Var* layerTex = newSampler("layerTex");
      layerSample = new Var("layerSample", "float4");
      // Sampling returns the stored bytes as 0 to 1. Scaling and rounding turn them back into
      // whole numbers, so 3/255 reads as exactly 3.
      block->addStatement(
         new GenOp("   @ = round( tex2D( @, @.xy ) * 255.0f );\r\n", new DecOp(layerSample), layerTex, texCoord));
   }
   Var* layerSize = findOrNewUniform("layerSize", "float", 3);

   Var* detCoord = findOrAddDetailCoord(componentList);
   Var* info = findOrAddDetailInfo();
   Var* detailBlend = new Var(indexed("detailBlend").utf8(), "float");
   block->addStatement(new GenOp("   @ = calcBlend( @.x, @.xy, @, @ );\r\n", new DecOp(detailBlend), info, texCoord,
                                 layerSize, layerSample));

   Var* blendTotal = findVar("blendTotal");
   if (!blendTotal)
   {
      blendTotal = new Var("blendTotal", "float");
      block->addStatement(new GenOp("   @ = 0;\r\n", new DecOp(blendTotal)));
   }
   // Holds the strongest blend so far, not the sum: layers at 0.3 and 0.6 give 0.6.
   // TerrainAdditiveFeatHLSL uses it as the pixel's alpha.
   block->addStatement(new GenOp("   @ = max( @, @ );\r\n", blendTotal, blendTotal, detailBlend));

   if (featureData.features.hasFeature(MFT_TerrainParallaxMap, processIndex))
   {
      Var* normalMap = findOrAddNormalMapSampler();
      // The offset is scaled by the blend too, so the shift fades out with the layer towards its
      // edges.
      block->addStatement(new GenOp("   @.xy += parallaxOffset( @, @.xy, @, @.z * @ );\r\n", detCoord, normalMap,
                                    detCoord, negViewTS, info, detailBlend));
   }

   if (inPrePass(featureData))
   {
      // A layer without a normal map still flattens the normals of the layers below it towards its own.
      Var* gbNormal = findVar("gbNormal");
      // gbNormal exists only once an earlier layer has written a normal map. Without one there is
      // nothing to flatten, and a layer with its own normal map does its blending in
      // TerrainNormalMapFeatHLSL.
      if (gbNormal && !featureData.features.hasFeature(MFT_TerrainNormalMap, processIndex))
      {
         Var* viewToTangent = getInViewToTangent(componentList);
         // Row 2 of the matrix is the surface's own normal. The smaller of coverage and distance
         // fade sets the weight, so a blend of 0.8 at a fade of 0.25 flattens by 0.25.
         block->addStatement(new GenOp("   @ = lerp( @, @[2], min( @, @.w ) );\r\n", gbNormal, gbNormal, viewToTangent,
                                       detailBlend, detCoord));
      }
      output = block;
      return;
   }

   Var* detailColor = findVar("detailColor");
   // Declared outside the braces below, so that later layers can assign to it again.
   if (!detailColor)
   {
      detailColor = new Var("detailColor", "float4");
      block->addStatement(new GenOp("   @;\r\n", new DecOp(detailColor)));
   }
   Var* detailMap = newSampler(indexed("detailMap").utf8());
   block->addStatement(new EchoOp("   {\r\n"));
   // The sample is moved from 0..1 to -1..1, so a mid-grey detail texture leaves the base colour
   // as it is. With side projection, the weight in texCoord.z chooses between the yz and xz
   // planes.
   if (featureData.features.hasFeature(MFT_TerrainSideProject, processIndex))
      block->addStatement(new GenOp("      @ = ( lerp( tex2D( @, @.yz ), tex2D( @, @.xz ), @.z ) * 2.0 ) - 1.0;\r\n",
                                    detailColor, detailMap, detCoord, detailMap, detCoord, texCoord));
   else
      block->addStatement(
         new GenOp("      @ = ( tex2D( @, @.xy ) * 2.0 ) - 1.0;\r\n", detailColor, detailMap, detCoord));
   block->addStatement(new GenOp("      @ *= @.y * @.w;\r\n", detailColor, info, detCoord));
   // Blends towards the base colour plus this detail, not towards the colour so far, so a layer at
   // full blend replaces those below it. A sample of 0.75 becomes 0.5; at strength 0.4 and fade
   // 0.5 it adds 0.1, and a base of 0.5 ends at 0.6.
   block->addStatement(new GenOp("      @ = lerp( @, @ + @, @ );\r\n", findVar("col"), findVar("col"),
                                 findVar("baseColor"), detailColor, detailBlend));
   block->addStatement(new EchoOp("   }\r\n"));
   output = block;
}

// Has to agree with what the process methods declare. Outside a pre-pass, a first layer with
// parallax counts three textures and 1 + 4 = 5 texture registers.
ShaderFeature::Resources TerrainDetailMapFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   Resources resources;
   if (processIndex == 0)
      ++resources.numTex; // the layer index texture
   if (!inPrePass(featureData))
      ++resources.numTex; // the detail texture
   if (featureData.features.hasFeature(MFT_TerrainParallaxMap, processIndex))
      ++resources.numTex; // the normal map's heights
   resources.numTexReg = 1;
   // The first layer carries the view vector and the tangent frame for every parallax layer.
   if (processIndex == 0 && parallaxAnywhere(featureData))
      resources.numTexReg += 4;
   return resources;
}

//-----------------------------------------------------------------------------
// Normal maps
//-----------------------------------------------------------------------------

void TerrainNormalMapFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   if (!inPrePass(featureData))
      return;
   MultiLine* block = new MultiLine;
   passViewToTangent(componentList, block);
   output = block;
}

void TerrainNormalMapFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   if (!inPrePass(featureData))
      return;
   MultiLine* block = new MultiLine;
   Var* viewToTangent = getInViewToTangent(componentList);
   Var* gbNormal = findVar("gbNormal");
   // The first normal-mapped layer starts from the surface's own normal; later ones blend over
   // what is already there.
   if (!gbNormal)
   {
      gbNormal = new Var("gbNormal", "float3");
      block->addStatement(new GenOp("   @ = @[2];\r\n", new DecOp(gbNormal), viewToTangent));
   }
   // Written by the detail feature of the same layer, which therefore has to be processed before
   // this one.
   Var* detailBlend = findVar(indexed("detailBlend").utf8());
   // bumpNormal has no layer number in its name, so each layer declares it inside its own braces
   // to avoid a clash.
   block->addStatement(new EchoOp("   {\r\n"));

   Var* texCoord = findInputVar("texCoord");
   Var* normalMap = findOrAddNormalMapSampler();
   Var* detCoord = findOrAddDetailCoord(componentList);
   LangElement* sample = nullptr;
   if (featureData.features.hasFeature(MFT_TerrainSideProject, processIndex))
      sample = new GenOp("lerp( tex2D( @, @.yz ), tex2D( @, @.xz ), @.z )", normalMap, detCoord, normalMap, detCoord,
                         texCoord);
   else
      sample = new GenOp("tex2D(@, @.xy)", normalMap, detCoord);

   Var* bumpNormal = new Var("bumpNormal", "float4");
   block->addStatement(decodeNormalSample(sample, new DecOp(bumpNormal), bumpNormal, featureData));
   // With the vector on the left, mul takes it from tangent space back to view space. A flat
   // sample of (0, 0, 1) gives row 2 of the matrix, the same normal gbNormal started from.
   block->addStatement(new GenOp("      @ = lerp( @, mul( @.xyz, @ ), min( @, @.w ) );\r\n", gbNormal, gbNormal,
                                 bumpNormal, viewToTangent, detailBlend, detCoord));
   block->addStatement(new EchoOp("   }\r\n"));
   output = block;
}

ShaderFeature::Resources TerrainNormalMapFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   Resources resources;
   // Both process methods return early here as well, so nothing is used.
   if (!inPrePass(featureData))
      return resources;
   resources.numTex = 1;
   // The view-to-tangent matrix is passed once, by the first normal-mapped layer.
   if (!parallaxAnywhere(featureData) &&
       (processIndex == 0 || !featureData.features.hasFeature(MFT_TerrainNormalMap, processIndex - 1)))
      resources.numTexReg = 3;
   return resources;
}

//-----------------------------------------------------------------------------
// Lightmap and additive passes
//-----------------------------------------------------------------------------

void TerrainLightMapFeatHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Depends on the coordinate the base map feature declares, and writes nothing without it.
   Var* texCoord = findVar("texCoord");
   if (!texCoord)
      return;
   MultiLine* block = new MultiLine;
   Var* lightMapTex = newSampler("lightMapTex");
   Var* lightMask = findVar("lightMask");
   if (!lightMask)
   {
      lightMask = new Var("lightMask", "float4");
      block->addStatement(new GenOp("   @ = 1;\r\n", new DecOp(lightMask)));
   }
   // Only the first channel takes the lightmap value. When the mask is created here, the other
   // three stay at 1.
   block->addStatement(new GenOp("   @[0] = tex2D( @, @.xy ).r;\r\n", lightMask, lightMapTex, texCoord));
   output = block;
}

// Turns the layers' strongest blend into alpha, so it has to come after the detail layers that
// write blendTotal and the feature that declares col.
void TerrainAdditiveFeatHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* col = findVar("col");
   Var* blendTotal = findVar("blendTotal");
   if (!col || !blendTotal)
      return;
   MultiLine* block = new MultiLine;
   // Drops pixels that no layer of this pass covers: a total of 0 gives -0.0001 and is discarded,
   // while 0.5 passes and becomes the alpha.
   block->addStatement(new GenOp("   clip( @ - 0.0001 );\r\n", blendTotal));
   block->addStatement(new GenOp("   @.a = @;\r\n", col, blendTotal));
   output = block;
}
