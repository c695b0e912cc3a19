// Lighting and reflection features
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"

#include "materials/matTextureTarget.h"
#include "materials/renderPassData.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"

namespace
{
   // Both features that read the results of compute4Lights depend on this one include: the
   // per-pixel lighting, which emits the call, and the pixel specular, which uses its second
   // result.
   const char* const LightingLibrary = "shaders/common/lighting.hlsl";

   /// Baked light (lightmap, tone map or vertex light) replaces the per-pixel lighting.
   bool hasBakedLight(const FeatureSet& features)
   {
      return features.hasFeature(MFT_LightMap) || features.hasFeature(MFT_ToneMap) ||
             features.hasFeature(MFT_VertLit);
   }

   // The reflection asks this of two sets: of the pass's own features, to learn whether a colour
   // with gloss is already sampled there, and of the whole material's, to learn whether some other
   // pass has such a texture.
   bool hasGlossSource(const FeatureSet& features)
   {
      return features.hasFeature(MFT_DiffuseMap) || features.hasFeature(MFT_NormalMap);
   }

}

bool LightingFeatures::lightBufferHoldsLightmaps()
{
   // Post effects and format tokens may take the name too: the target itself says whether it is a
   // light buffer that holds the lightmaps.
   const MatTextureTarget* target = MatTextureTarget::findTargetByName("lightinfo");
   // A missing target answers false, and the deferred passes then sample their baked light
   // themselves and add the light colour to it.
   return target && target->getAdvancedLightmapSupport();
}

//-----------------------------------------------------------------------------
// Per-pixel lighting
//-----------------------------------------------------------------------------

RTLightingFeatHLSL::RTLightingFeatHLSL() : mLibrary(Varnok::Path(LightingLibrary))
{
   addDependency(&mLibrary);
}

// The first number counts textures, the second interpolators. The answer rests on the features
// alone, so it is an upper limit: a mesh without a normal still counts two although processVert
// then emits nothing.
ShaderFeature::Resources RTLightingFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   if (hasBakedLight(featureData.features))
      return {0, 0};
   // The world position, and the world normal unless the normal map makes it in the pixel shader.
   return {0, featureData.features.hasFeature(MFT_NormalMap) ? 1u : 2u};
}

// Hands the pixel half its world normal and world position. The pixel half asks for the two
// elements in the same order, normal first, which keeps the interpolator numbers of both sides
// equal.
void RTLightingFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* normal = findVar("normal");
   if (!normal || hasBakedLight(featureData.features))
      return;

   MultiLine* block = new MultiLine;
   if (!featureData.features.hasFeature(MFT_NormalMap))
   {
      Var* wsNormal = newTexCoordElement(componentList, "wsNormal", "OUT", "float3", false);
      Var* objTrans = findOrNewUniform("objTrans", "float4x4", 1);
      // The w of 0 keeps the translation of objTrans out of the direction; with 1 the object's
      // place in the world would bend the normal. The length may change with the object's scale,
      // and the pixel half corrects that.
      block->addStatement(
         new GenOp("   @ = mul( @, float4( normalize( @ ), 0.0 ) ).xyz;\r\n", wsNormal, objTrans, normal));
   }
   passWorldPosition(componentList, block);
   output = block;
}

// Emits the compute4Lights call and multiplies its light into the colour. The highlight stays in
// the shader variable "specular", which PixelSpecularHLSL finds by name, so that feature has to be
// processed after this one.
void RTLightingFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   if (hasBakedLight(featureData.features))
      return;

   MultiLine* block = new MultiLine;
   // A normal that an earlier feature has made in the pixel shader is taken as it is. Only the
   // interpolated one is fetched and normalised here.
   Var* wsNormal = findVar("wsNormal");
   if (!wsNormal)
   {
      // The interpolated normal is no longer of unit length.
      wsNormal = newTexCoordElement(componentList, "wsNormal", "IN", "float3", false);
      block->addStatement(new GenOp("   @ = normalize( half3( @ ) );\r\n", wsNormal, wsNormal));
   }

   Var* wsPosition = getInWorldPosition(componentList);
   // The block is handed over so that the statements the view vector needs stand ahead of the
   // lighting call that reads it.
   Var* wsView = getWorldView(wsPosition, block);

   Var* rtShading = new Var("rtShading", "float4");
   Var* specular = new Var("specular", "float4");
   // Both are declared without a value because the call below fills them through its last two
   // arguments.
   block->addStatement(new GenOp("   @; @;\r\n", new DecOp(rtShading), new DecOp(specular)));

   // An earlier feature may have left a mask with shadow or cookie terms; otherwise four ones
   // leave the four lights unmasked.
   LangElement* lightMask = findVar("lightMask");
   if (!lightMask)
      lightMask = new EchoOp("float4( 1, 1, 1, 1 )");
   block->addStatement(new GenOp("   compute4Lights( @, @, @, @, @, @ );\r\n", wsView, wsPosition, wsNormal, lightMask,
                                 rtShading, specular));

   // The name "ambient" is plain text in the template and not a variable of the generator, so
   // nothing here declares it and the shader needs it from elsewhere. Light of 0.5 with ambient
   // 0.2 gives 0.7, which turns a colour of 0.8 into 0.56; the 1 leaves alpha alone.
   LangElement* lit = new GenOp("float4( @.rgb + ambient.rgb, 1 )", rtShading);
   block->addStatement(new GenOp("   @;\r\n", writeColor(lit, Mul, nullptr, DefaultTarget)));
   output = block;
}

//-----------------------------------------------------------------------------
// Pixel specular
//-----------------------------------------------------------------------------

PixelSpecularHLSL::PixelSpecularHLSL() : mLibrary(Varnok::Path(LightingLibrary))
{
   addDependency(&mLibrary);
}

void PixelSpecularHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData& featureData)
{
   // Under baked light the per-pixel lighting returns before it declares this variable. If no
   // other feature supplied it, there is no highlight to add and the output stays empty.
   Var* specular = findVar("specular");
   if (!specular)
      return;

   LangElement* value = new GenOp("@", specular);
   if (featureData.features.hasFeature(MFT_LightMap))
   {
      // Shadowed parts of the lightmap hold no highlight either.
      LangElement* lightmapColor = findVar("lmColor");
      // The lightmap feature declares "lmColor" only beside a normal map. Otherwise the map is
      // sampled here through that feature's own sampler and coordinate, so it must have been
      // processed first.
      if (!lightmapColor)
         lightmapColor = new GenOp("tex2D(@, @)", findVar("lightMap"), findVar("texCoord2"));
      // The zero clears the highlight's alpha, so the addition below leaves the colour's alpha
      // unchanged. A highlight of (0.5, 0.5, 0.5, 0.8) under a lightmap of 0.4 becomes (0.2, 0.2,
      // 0.2, 0).
      value = new GenOp("@ * float4(@.rgb,0)", value, lightmapColor);
   }
   if (featureData.features.hasFeature(MFT_NormalMap))
      // The normal map's alpha is its gloss.
      value = new GenOp("@ * @.a", value, findVar("bumpNormal"));

   // The highlight is added and not multiplied, so it also shows on a dark base colour: 0.1 with a
   // highlight of 0.2 gives 0.3.
   output = new GenOp("   @;\r\n", writeColor(value, Add, nullptr, DefaultTarget));
}

//-----------------------------------------------------------------------------
// Baked light
//-----------------------------------------------------------------------------

U32 BakedLightFeatHLSL::getOutputTargetMask(const FeatureData& featureData) const
{
   // This choice must match the branch in writeBakedLight, or the shader would declare one target
   // and write another.
   return featureData.features.hasFeature(MFT_LightbufferMRT) ? RenderTarget1 : DefaultTarget;
}

String BakedLightFeatHLSL::getCacheKey(const FeatureData& featureData)
{
   // The state of the light buffer is no feature, yet the pixel halves branch on it while they
   // generate code. Without the suffix a shader made for one state would be reused for the other.
   // Forward passes get the suffix too, although their code does not differ.
   return ShaderFeatureHLSL::getCacheKey(featureData) +
          (LightingFeatures::lightBufferHoldsLightmaps() ? " into a light buffer with lightmaps" : "");
}

Var* BakedLightFeatHLSL::getDeferredLightColor(const FeatureData& featureData)
{
   // Null also comes back when the feature is set but nothing earlier declared the variable, so
   // callers test the pointer and not the feature.
   return featureData.features.hasFeature(MFT_RTLighting) ? findVar("d_lightcolor") : nullptr;
}

void BakedLightFeatHLSL::writeBakedLight(MultiLine* block, LangElement* value, BlendOp blend,
                                         const FeatureData& featureData)
{
   // The caller's blend is ignored in this branch: the value replaces what the light target holds,
   // while in the other branch it is combined with the colour so far.
   if (featureData.features.hasFeature(MFT_LightbufferMRT))
   {
      block->addStatement(new GenOp("   @;\r\n", writeColor(value, None, nullptr, RenderTarget1)));
      // This has to follow the write above, which sets all four components and would overwrite the
      // mark.
      block->addStatement(new GenOp("   @.a = 0.0001;\r\n", findVar("col1")));
   }
   else
      block->addStatement(new GenOp("   @;\r\n", writeColor(value, blend, nullptr, DefaultTarget)));
}

LangElement* BakedLightFeatHLSL::passSecondTexCoord(Vector<ShaderComponent*>& componentList, Var* input)
{
   // This local hides the feature's member of the same name. The function only builds the
   // statement, and the caller puts it into the member.
   Var* output = newTexCoordElement(componentList, "texCoord2", "OUT", "float2", true);
   return new GenOp("   @ = @;\r\n", output, input);
}

Var* BakedLightFeatHLSL::getInSecondTexCoord(Vector<ShaderComponent*>& componentList)
{
   // Name, type and the last flag repeat those of the vertex half; a difference would make two
   // elements out of one.
   return newTexCoordElement(componentList, "texCoord2", "IN", "float2", true);
}

//-----------------------------------------------------------------------------
// Lightmap
//-----------------------------------------------------------------------------

void LightmapFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                        U32& texIndex)
{
   // Either branch binds exactly once, which matches the one texture in the resource counts and
   // the one sampler made in processPix.
   if (GFXTextureObject* texture = stageData.getTex(MFT_LightMap))
      pass.bindTexture(&texIndex, texture);
   else
      pass.bindTexture(&texIndex, nullptr, RenderPassData::Lightmap);
}

void LightmapFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   output = passSecondTexCoord(componentList, findInputVar("texCoord2"));
}

void LightmapFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* texCoord2 = getInSecondTexCoord(componentList);
   Var* lightMap = newSampler("lightMap");

   if (featureData.features.hasFeature(MFT_NormalMap))
   {
      // The lighting features apply the lightmap colour themselves.
      Var* lmColor = new Var("lmColor", "float4");
      // Only a sample is emitted, under the name that PixelSpecularHLSL looks up, so the map is
      // not read a second time there. Nothing is written to the colour on this path.
      output = new GenOp("   @ = tex2D(@, @);\r\n", new DecOp(lmColor), lightMap, texCoord2);
      return;
   }

   LangElement* value = nullptr;
   if (Var* lightColor = getDeferredLightColor(featureData))
   {
      // A buffer that holds the lightmaps already contains the baked part, and adding the map
      // again would count it twice. Otherwise the two are summed: a lightmap of 0.4 and deferred
      // light of 0.3 give 0.7, with the map's own alpha kept.
      if (LightingFeatures::lightBufferHoldsLightmaps())
         value = new GenOp("float4(@, 1.0)", lightColor);
      else
         value = new GenOp("tex2D(@, @) + float4(@.rgb, 0.0)", lightMap, texCoord2, lightColor);
   }
   else
      value = new GenOp("tex2D(@, @)", lightMap, texCoord2);

   MultiLine* block = new MultiLine;
   writeBakedLight(block, value, Mul, featureData);
   output = block;
}

//-----------------------------------------------------------------------------
// Tone map
//-----------------------------------------------------------------------------

void TonemapFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                       U32& texIndex)
{
   bindStageTexture(stageData, MFT_ToneMap, pass, texIndex, RenderPassData::ToneMap);
}

void TonemapFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   if (Var* input = findInputVar("texCoord2"))
      output = passSecondTexCoord(componentList, input);
}

void TonemapFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* texCoord2 = getInSecondTexCoord(componentList);
   Var* toneMap = newSampler("toneMap");

   MultiLine* block = new MultiLine;
   Var* toneMapColor = new Var("toneMapColor", "float4");
   block->addStatement(new GenOp("   @ = tex2D(@, @);\r\n", new DecOp(toneMapColor), toneMap, texCoord2));

   // Without a base texture the stored value is multiplied in as it is, with no curve undone.
   BlendOp blend = Mul;
   if (featureData.features.hasFeature(MFT_DiffuseMap))
   {
      // Undo the exponential curve the tone map was stored with; the blend applies it again over the
      // base texture.
      block->addStatement(new GenOp("   @ = -1.0f * log(1.0f - @);\r\n", toneMapColor, toneMapColor));
      // The blend must change together with the logarithm above. A stored 0 stays 0, 0.5 becomes
      // about 0.69 and 0.99 about 4.6, and the exponential blend expects such unbounded light.
      blend = ToneMap;
   }

   // The deferred light joins after the logarithm and before the blend, so over a base texture the
   // curve covers the sum: a stored 0.5 with light of 0.3 gives about 0.99. In both branches alpha
   // remains that of the tone map's sample.
   if (Var* lightColor = getDeferredLightColor(featureData))
   {
      if (LightingFeatures::lightBufferHoldsLightmaps())
         block->addStatement(new GenOp("   @.rgb = @;\r\n", toneMapColor, lightColor));
      else
         block->addStatement(new GenOp("   @.rgb += @.rgb;\r\n", toneMapColor, lightColor));
   }

   writeBakedLight(block, toneMapColor, blend, featureData);
   output = block;
}

//-----------------------------------------------------------------------------
// Vertex lighting
//-----------------------------------------------------------------------------

void VertLitHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // A lightmap or tone map takes the place of vertex light. The pixel half makes the same test,
   // so it never reads a "vertColor" that this half left out for that reason.
   if (featureData.features.hasFeature(MFT_LightMap) || featureData.features.hasFeature(MFT_ToneMap))
      return;
   Var* diffuse = findVar("diffuse");
   if (!diffuse)
      return;
   // The value travels as a colour element and not as a texture coordinate, and the class gives no
   // resource counts of its own.
   Var* vertColor = newConnectorElement(componentList, ElementKind::Color, "vertColor", "OUT", "float4");
   output = new GenOp("   @ = @;\r\n", vertColor, diffuse);
}

void VertLitHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   if (featureData.features.hasFeature(MFT_LightMap) || featureData.features.hasFeature(MFT_ToneMap))
      return;

   Var* vertColor = newConnectorElement(componentList, ElementKind::Color, "vertColor", "IN", "float4");
   MultiLine* block = new MultiLine;
   LangElement* value = vertColor;
   BlendOp blend = Mul;

   // MFT_VertLitTone asks for the exponential blend even where the pass has no base texture.
   if (featureData.features.hasFeature(MFT_DiffuseMap) || featureData.features.hasFeature(MFT_VertLitTone))
   {
      // The vertex colour holds tone-mapped light, as a tone map does.
      Var* finalVertColor = new Var("finalVertColor", "float4");
      block->addStatement(new GenOp("   @ = -1.0f * log(1.0f - @);\r\n", new DecOp(finalVertColor), vertColor));
      value = finalVertColor;
      blend = ToneMap;
   }

   // When the buffer holds the lightmaps its colour replaces the vertex light altogether;
   // otherwise the two are added, after the curve has been undone. Alpha is 1 in both cases.
   if (Var* lightColor = getDeferredLightColor(featureData))
   {
      if (LightingFeatures::lightBufferHoldsLightmaps())
         value = new GenOp("float4(@.rgb, 1.0)", lightColor);
      else
         value = new GenOp("float4(@.rgb + @.rgb, 1.0)", lightColor, value);
   }

   writeBakedLight(block, value, blend, featureData);
   output = block;
}

//-----------------------------------------------------------------------------
// Cube-map reflection
//-----------------------------------------------------------------------------

String ReflectCubeFeatHLSL::getCacheKey(const FeatureData& featureData)
{
   const FeatureSet& others = featureData.materialFeatures;
   // Both suffixes stand for branches that depend on the material and not on the pass. A pass with
   // nothing but the reflection samples a gloss map if another pass has a texture, and does not if
   // none has, although its own features are the same.
   return ShaderFeatureHLSL::getCacheKey(featureData) + (hasGlossSource(others) ? " gloss in the stage" : "") +
          (others.hasFeature(MFT_RTLighting) ? " lit stage" : "");
}

ShaderFeature::Resources ReflectCubeFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   // Without a base texture or normal map in the pass, the gloss map comes in with its coordinate.
   if (hasGlossSource(featureData.features))
      return {1, 1};
   // These are the gloss map and the cube map, with "texCoord" and "reflectVec". The numbers hold
   // even if the material has no gloss texture at all, so they can be higher than what is used.
   return {2, 2};
}

void ReflectCubeFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures,
                                           RenderPassData& pass, U32& texIndex)
{
   if (!hasGlossSource(pass.mFeatureData.features))
   {
      // The same texture another pass of the stage draws: its alpha is the gloss.
      GFXTextureObject* gloss = nullptr;
      // The base texture goes before the normal map, the same preference the pixel half has when
      // it looks for "diffuseColor" before "bumpNormal".
      if (stageFeatures.hasFeature(MFT_DiffuseMap))
         gloss = stageData.getTex(MFT_DiffuseMap);
      if (!gloss && stageFeatures.hasFeature(MFT_NormalMap))
         gloss = stageData.getTex(MFT_NormalMap);
      if (gloss)
         pass.bindTexture(&texIndex, gloss);
   }

   // The stage's own cube map is kept in the pass, so its slot carries only the kind and no
   // texture. The scene's cube map leaves nothing in the pass but the kind.
   if (GFXCubemap* cubemap = stageData.getCubemap())
   {
      pass.mCubeMap = cubemap;
      pass.bindTexture(&texIndex, nullptr, RenderPassData::Cube);
   }
   else if (stageFeatures.hasFeature(MFT_CubeMap))
      pass.bindTexture(&texIndex, nullptr, RenderPassData::SceneCube);
}

void ReflectCubeFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* normal = findVar("normal");
   if (!normal)
      return;

   MultiLine* block = new MultiLine;
   if (!hasGlossSource(featureData.features) && hasGlossSource(featureData.materialFeatures))
   {
      // Another pass of the stage has the gloss texture; this one samples it itself, through the
      // coordinate a specular map of the pass may have passed already.
      passTexCoord("texCoord", "float2", true, false, block, componentList);
   }

   // A 3x3 matrix carries no translation, so the vertex position stays relative to the object's
   // origin. The eye position must be given relative to the same origin for the difference below
   // to be right.
   Var* cubeTrans = newUniform("cubeTrans", "float3x3", 1);
   Var* cubeEyePos = newUniform("cubeEyePos", "float3", 1);
   Var* cubeVertPos = new Var("cubeVertPos", "float3");
   block->addStatement(new GenOp("   @ = mul(@, @).xyz;\r\n", new DecOp(cubeVertPos), cubeTrans, findVar("position")));
   Var* cubeNormal = new Var("cubeNormal", "float3");
   block->addStatement(
      new GenOp("   @ = normalize( mul(@, normalize(@)).xyz );\r\n", new DecOp(cubeNormal), cubeTrans, normal));
   Var* eyeToVert = new Var("eyeToVert", "float3");
   // The vector runs from the eye to the surface, as reflect expects. With (0, 0, -2) and a normal
   // of (0, 0, 1) the result is (0, 0, 2); its length does not matter to a cube lookup.
   block->addStatement(new GenOp("   @ = @ - @;\r\n", new DecOp(eyeToVert), cubeVertPos, cubeEyePos));

   Var* reflectVec = newTexCoordElement(componentList, "reflectVec", "OUT", "float3", true);
   block->addStatement(new GenOp("   @ = reflect(@, @);\r\n", reflectVec, eyeToVert, cubeNormal));
   output = block;
}

void ReflectCubeFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;

   LangElement* gloss = nullptr;
   if (hasGlossSource(featureData.features))
   {
      gloss = findVar("diffuseColor");
      if (!gloss)
         gloss = findVar("bumpNormal");
   }
   else if (hasGlossSource(featureData.materialFeatures))
   {
      // The gloss sampler is made first so that it takes the unit before the cube map, as the pass binds
      // the textures.
      Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);
      Var* glossMap = newSampler("glossMap");
      // The shader variable is called "diffuseColor", so a later feature that looks up that name
      // in this pass gets the gloss sample.
      Var* glossColor = new Var("diffuseColor", "float4");
      block->addStatement(new GenOp("   @ = tex2D( @, @ );\r\n", new DecOp(glossColor), glossMap, texCoord));
      gloss = glossColor;
   }

   Var* reflectVec = newTexCoordElement(componentList, "reflectVec", "IN", "float3", true);
   Var* cubeMap = newSampler("cubeMap");
   // A plain sampler type would not fit the texCUBE lookup below.
   cubeMap->setType("samplerCUBE");
   // Under deferred lighting the reflection fades where the surface is unlit.
   Var* attenuation = featureData.materialFeatures.hasFeature(MFT_RTLighting) ? findVar("d_NL_Att") : nullptr;
   LangElement* color = new GenOp("texCUBE( @, @ )", cubeMap, reflectVec);

   // With neither gloss nor attenuation the reflection replaces the colour. With gloss its alpha
   // sets the share: 0.25 gives a quarter reflection, and an attenuation of 0.5 halves that to
   // 0.125.
   BlendOp blend = None;
   LangElement* lerpElement = nullptr;
   if (gloss)
   {
      blend = LerpAlpha;
      lerpElement = attenuation ? new GenOp("@ * saturate( @ )", gloss, attenuation) : gloss;
   }
   else if (attenuation)
   {
      blend = LerpAlpha;
      // The single number is spread over four components so that the blend finds it in alpha,
      // where it would find the gloss.
      lerpElement = new GenOp("saturate( @ ).xxxx", attenuation);
   }

   block->addStatement(new GenOp("   @;\r\n", writeColor(color, blend, lerpElement, DefaultTarget)));
   output = block;
}
