// Deferred lighting features: the colour pass reads the light buffer, the pre-pass writes normals
#include "lighting/advanced/deferredShadingFeaturesHLSL.h"

#include "materials/matTextureTarget.h"
#include "materials/renderPassData.h"
#include "shaderGen/conditionerFeature.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"

namespace
{
   /// Translucent materials are not in the G-buffer and are drawn after the light buffer is complete.
   bool isTranslucent(const FeatureSet& features)
   {
      return features.hasFeature(MFT_IsTranslucent);
   }

   /// The terms built on the deferred lighting's values need it in the pass as well.
   bool lacksDeferredLighting(const FeatureSet& features)
   {
      // Specular, Minnaert and sub-surface read variables such as d_NL_Att, which only the
      // deferred lighting's pixel half declares, so all three ask this one question before using
      // them.
      return isTranslucent(features) || !features.hasFeature(MFT_RTLighting);
   }

   /// Puts a named target into the pass's current slot; false when it is not registered or the pass
   /// is full.
   bool bindNamedTarget(const char* name, RenderPassData& pass, U32& texIndex)
   {
      MatTextureTarget* target = MatTextureTarget::findTargetByName(name);
      if (!target)
         return false;
      // Kept aside because bindTexture gets the index by pointer and may move it on, while the
      // target belongs in the slot that was current before the call.
      const U32 slot = texIndex;
      if (!pass.bindTexture(&texIndex, nullptr, RenderPassData::TexTarget))
         return false;
      pass.mTexTarget[slot] = target;
      return true;
   }
}

//-----------------------------------------------------------------------------
// A named target's Uncondition method
//-----------------------------------------------------------------------------

TargetMethodDependency::TargetMethodDependency(const char* targetName)
   : mTargetName(targetName), mMacroName(String::ToLower(String(targetName)) + "Uncondition")
{
}

// Brings the feature's dependency in line with the conditioner the target has now. The held
// dependency is swapped when it differs, and the method's macro is added to the given list under
// mMacroName, the name the generated code calls.
void TargetMethodDependency::refresh(ShaderFeature& feature, bool wanted, Vector<GFXShaderMacro>* macros)
{
   ConditionerMethodDependency* current = nullptr;
   // Not wanted, no such target and a target without a conditioner all leave current null, and all
   // end in the old dependency being removed.
   if (wanted)
      if (MatTextureTarget* target = MatTextureTarget::findTargetByName(mTargetName))
         if (ConditionerFeature* conditioner = target->getTargetConditioner())
            current = conditioner->getMethodDependency(ConditionerFeature::UnconditionMethod);

   // The pointer held may be of a conditioner that is gone: it is only compared, never followed.
   if (mHeld && mHeld != current)
      feature.removeDependency(mHeld);
   mHeld = current;
   if (!current)
      return;
   // Callers that pass no macro list get the dependency alone.
   if (macros)
      current->addMethodMacro(mMacroName, *macros);
   feature.addDependency(current);
}

// The key follows the conditioner the target has at this moment, so shaders generated for
// different encodings get different keys. An unregistered target and one without a conditioner
// both end in "none".
String TargetMethodDependency::getCacheKey(const FeatureData& featureData) const
{
   ConditionerFeature* conditioner = nullptr;
   if (MatTextureTarget* target = MatTextureTarget::findTargetByName(mTargetName))
      conditioner = target->getTargetConditioner();
   return mTargetName + ": " + (conditioner ? conditioner->getCacheKey(featureData) : String("none"));
}

// Forgetting the pointer as well makes the next refresh start afresh, with nothing to compare or
// remove.
void TargetMethodDependency::drop(ShaderFeature& feature)
{
   if (mHeld)
      feature.removeDependency(mHeld);
   mHeld = nullptr;
}

//-----------------------------------------------------------------------------
// Deferred RT lighting
//-----------------------------------------------------------------------------

String DeferredRTLightingFeatHLSL::getCacheKey(const FeatureData& featureData)
{
   // The pixel code depends on how the light buffer is encoded, which the forward key knows
   // nothing of.
   return RTLightingFeatHLSL::getCacheKey(featureData) + " " + mLightInfo.getCacheKey(featureData);
}

void DeferredRTLightingFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   if (isTranslucent(featureData.features))
   {
      RTLightingFeatHLSL::processVert(componentList, featureData);
      return;
   }
   // The pixel shader finds its place in the light buffer from the projected position.
   Var* screenspacePos = newTexCoordElement(componentList, "screenspacePos", "OUT", "float4", false);
   // Copies the clip-space position, so the feature that declares hpos must have run before this
   // one.
   output = new GenOp("   @ = @;\r\n", screenspacePos, findVar("hpos"));
}

// Finds the pixel's place in the light buffer, unpacks the buffer there and multiplies the colour
// in. The variables uvScene, d_lightcolor, d_NL_Att and d_specular stay behind for the specular,
// Minnaert and sub-surface features, which look them up by name and so must run after this one.
void DeferredRTLightingFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   const FeatureSet& features = featureData.features;
   if (isTranslucent(features))
   {
      RTLightingFeatHLSL::processPix(componentList, featureData);
      return;
   }

   MultiLine* block = new MultiLine;
   Var* screenspacePos = getInTexCoord("screenspacePos", "float4", false, componentList);
   Var* uvScene = new Var("uvScene", "float2");
   // The uniform's name carries the texture index: with lightInfoTexIndex at 2 the shader reads
   // rtParams2.
   Var* rtParams = findOrNewUniform(String::ToString("rtParams%d", lightInfoTexIndex).utf8(), "float4", 3);

   // Clip space to texture space, then into the part of the buffer the view covers.
   block->addStatement(new GenOp("   @ = @.xy / @.w;\r\n", new DecOp(uvScene), screenspacePos, screenspacePos));
   // Maps -1..1 to 0..1. The top left corner of the view, (-1, 1), becomes (0, 1) here and (0, 0)
   // after the flip in the next statement.
   block->addStatement(new GenOp("   @ = ( @ + 1.0 ) / 2.0;\r\n", uvScene, uvScene));
   // Clip space has y growing upwards, texture space downwards.
   block->addStatement(new GenOp("   @.y = 1.0 - @.y;\r\n", uvScene, uvScene));
   // The zw of rtParams scale and its xy shift. For a view on the right half of the buffer, zw =
   // (0.5, 1) and xy = (0.5, 0) take (0, 0) to (0.5, 0) and leave (1, 1) where it is.
   block->addStatement(new GenOp("   @ = ( @ * @.zw ) + @.xy;\r\n", uvScene, uvScene, rtParams, rtParams));

   Var* lightInfoBuffer = newSampler("lightInfoBuffer");
   Var* lightColor = new Var("d_lightcolor", "float3");
   Var* nlAtt = new Var("d_NL_Att", "float");
   Var* specular = new Var("d_specular", "float");
   // The three are declared in statements of their own because the uncondition call below fills
   // them as its output arguments.
   block->addStatement(new GenOp("   @;\r\n", new DecOp(lightColor)));
   block->addStatement(new GenOp("   @;\r\n", new DecOp(nlAtt)));
   block->addStatement(new GenOp("   @;\r\n", new DecOp(specular)));
   // The function is called by its macro name; the macro and the function's body come from the
   // refresh in addPixelMacros.
   block->addStatement(new GenOp(
      String::ToString("   %s(tex2D(@, @), @, @, @);\r\n", mLightInfo.getMacroName().utf8()).utf8(), lightInfoBuffer,
      uvScene, lightColor, nlAtt, specular));

   // Baked light and the sub-surface term fold the light colour in themselves.
   if (!features.hasFeature(MFT_VertLit) && !features.hasFeature(MFT_ToneMap) &&
       !features.hasFeature(MFT_LightMap) && !features.hasFeature(MFT_SubSurface))
      block->addStatement(
         new GenOp("   @;\r\n", writeColor(new GenOp("float4(@, 1.0)", lightColor), Mul, nullptr, DefaultTarget)));
   output = block;
}

void DeferredRTLightingFeatHLSL::addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData)
{
   // A translucent pass is lit forward and never reads the light buffer, so for it the refresh
   // only takes off a dependency left from an earlier shader.
   mLightInfo.refresh(*this, !isTranslucent(featureData.features), &macros);
}

void DeferredRTLightingFeatHLSL::addVertexMacros(Vector<GFXShaderMacro>&, const FeatureData&)
{
   // Only the pixel half unpacks the light buffer, so a dependency held from an earlier pixel
   // shader must not reach the vertex shader.
   mLightInfo.drop(*this);
}

ShaderFeature::Resources DeferredRTLightingFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   if (isTranslucent(featureData.features))
      return RTLightingFeatHLSL::getResourceCounts(featureData);
   // A starting value, until bindPassTextures stores the slot the light buffer really got.
   lightInfoTexIndex = 0;
   // One texture, the light buffer, and one texture coordinate, screenspacePos.
   return {1, 1};
}

void DeferredRTLightingFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures,
                                                  RenderPassData& pass, U32& texIndex)
{
   if (isTranslucent(pass.mFeatureData.features))
      return;
   const U32 slot = texIndex;
   // When the target is not registered, no slot is used and the stored index stays as it was.
   if (bindNamedTarget("lightinfo", pass, texIndex))
      lightInfoTexIndex = S32(slot);
}

//-----------------------------------------------------------------------------
// Deferred normal map
//-----------------------------------------------------------------------------

namespace
{
   /// The passes in which the normal map behaves as in forward lighting.
   bool bumpsForward(const FeatureData& featureData)
   {
      // MFT_NormalsOut is asked of the whole material, the other two of this pass alone.
      return featureData.materialFeatures.hasFeature(MFT_NormalsOut) || isTranslucent(featureData.features) ||
             !featureData.features.hasFeature(MFT_RTLighting);
   }

   /// A deferred colour pass samples the normal map only for the gloss of the specular term.
   bool samplesGloss(const FeatureSet& features)
   {
      // DeferredPixelSpecularHLSL reads bumpSample under the same condition, so a change here has
      // to be made there too.
      return features.hasFeature(MFT_PixSpecular) && !features.hasFeature(MFT_SpecularMap);
   }
}

String DeferredBumpFeatHLSL::getCacheKey(const FeatureData& featureData)
{
   // MFT_NormalsOut belongs to the material's features yet switches the generated code through
   // bumpsForward, so two passes that differ only in it need different keys.
   return BumpFeatHLSL::getCacheKey(featureData) +
          (featureData.materialFeatures.hasFeature(MFT_NormalsOut) ? " normals written by the stage" : "");
}

void DeferredBumpFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   const FeatureSet& features = featureData.features;
   // Tested before bumpsForward, which would claim a pre-pass that has no MFT_RTLighting.
   if (features.hasFeature(MFT_PrePassConditioner))
   {
      MultiLine* block = new MultiLine;
      passViewToTangent(componentList, block);
      // Parallax and the base texture pass the coordinate themselves.
      if (!features.hasFeature(MFT_Parallax) && !features.hasFeature(MFT_DiffuseMap))
         passTexCoord("texCoord", "float2", true, features.hasFeature(MFT_TexAnim), block, componentList);
      output = block;
      return;
   }
   if (bumpsForward(featureData))
   {
      BumpFeatHLSL::processVert(componentList, featureData);
      return;
   }
   // The gloss sample reads the map at the vertex's coordinate; unless an earlier feature passed it
   // already (passTexCoord then returns it and writes nothing), this half must.
   if (samplesGloss(features))
   {
      MultiLine* block = new MultiLine;
      passTexCoord("texCoord", "float2", true, features.hasFeature(MFT_TexAnim), block, componentList);
      output = block;
   }
}

// Generates one of three things: in a pre-pass the view-space normal gbNormal, in a forward pass
// the usual bump code, and in a deferred colour pass at most the sample whose alpha is the gloss.
// That last pass needs no normal, as its lighting is already in the light buffer.
void DeferredBumpFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   const FeatureSet& features = featureData.features;
   if (features.hasFeature(MFT_PrePassConditioner))
   {
      MultiLine* block = new MultiLine;
      Var* viewToTangent = getInViewToTangent(componentList);
      Var* bumpMap = getBumpMapSampler();
      Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);
      Var* bumpNormal = new Var("bumpNormal", "float4");
      block->addStatement(decodeNormalSample(new GenOp("tex2D(@, @)", bumpMap, texCoord), new DecOp(bumpNormal),
                                             bumpNormal, featureData));
      Var* gbNormal = new Var("gbNormal", "half3");
      // placeholder
      block->addStatement(
         new GenOp("   @ = (half3)mul( @.xyz, @ );\r\n", new DecOp(gbNormal), bumpNormal, viewToTangent));
      output = block;
      return;
   }
   if (bumpsForward(featureData))
   {
      BumpFeatHLSL::processPix(componentList, featureData);
      return;
   }
   // An earlier feature may have sampled the map already; declaring bumpSample twice would not
   // compile.
   if (samplesGloss(features) && !findVar("bumpSample"))
   {
      Var* bumpSample = new Var("bumpSample", "float4");
      Var* bumpMap = getBumpMapSampler();
      Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);
      output = new GenOp("   @ = tex2D(@, @);\r\n", new DecOp(bumpSample), bumpMap, texCoord);
   }
}

ShaderFeature::Resources DeferredBumpFeatHLSL::getResourceCounts(const FeatureData& featureData)
{
   if (bumpsForward(featureData) || featureData.features.hasFeature(MFT_Parallax))
      return BumpFeatHLSL::getResourceCounts(featureData);
   // With a specular map the gloss does not come from the normal map, so this feature samples
   // nothing in a deferred colour pass.
   if (featureData.features.hasFeature(MFT_SpecularMap))
      return {0, 0};
   return {1, 1};
}

void DeferredBumpFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures,
                                            RenderPassData& pass, U32& texIndex)
{
   const FeatureSet& features = pass.mFeatureData.features;
   if (bumpsForward(pass.mFeatureData))
   {
      BumpFeatHLSL::bindPassTextures(stageData, stageFeatures, pass, texIndex);
      return;
   }
   if (features.hasFeature(MFT_Parallax) || features.hasFeature(MFT_SpecularMap))
      return;
   // Matches the two uses processPix has for the map: the normal in a pre-pass and the gloss in a
   // colour pass with specular. Without either, no slot is spent.
   if (features.hasFeature(MFT_PrePassConditioner) || features.hasFeature(MFT_PixSpecular))
      bindStageTexture(stageData, MFT_NormalMap, pass, texIndex, RenderPassData::NormalMap);
}

//-----------------------------------------------------------------------------
// Deferred pixel specular
//-----------------------------------------------------------------------------

void DeferredPixelSpecularHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // In a deferred pass the highlight comes out of the light buffer, so the vertex half has
   // nothing to pass on.
   if (lacksDeferredLighting(featureData.features))
      PixelSpecularHLSL::processVert(componentList, featureData);
   else
      output = nullptr;
}

// Turns the highlight stored in the light buffer into the material's own and adds it to the
// colour. Needs d_specular and d_NL_Att, so the deferred lighting has to come first.
void DeferredPixelSpecularHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   const FeatureSet& features = featureData.features;
   if (lacksDeferredLighting(features))
   {
      PixelSpecularHLSL::processPix(componentList, featureData);
      return;
   }

   MultiLine* block = new MultiLine;
   Var* specular = new Var("specular", "float");
   Var* specularColor = findOrNewUniform("specularColor", "float4", 2);
   Var* specularPower = nullptr;
   if (features.hasFeature(MFT_GlossMap))
   {
      // The gloss map keeps the power in the specular colour's alpha.
      specularPower = new Var("specularPower", "float");
      // Expands the 0..1 alpha to a power: 0.2 becomes 51.
      block->addStatement(new GenOp("   @ = @.a * 255;\r\n", new DecOp(specularPower), specularColor));
   }
   else
      specularPower = findOrNewUniform("specularPower", "float", 2);
   // Dividing by this power gives the exponent, rounded up to a whole number. With a material
   // power of 50 and a constant of 16, 3.125 becomes 4, so a stored highlight of 0.5 falls to
   // 0.0625 before d_NL_Att scales it. A material power below the constant gives 1 and leaves the
   // highlight as stored.
   Var* constantSpecularPower = findOrNewUniform("constantSpecularPower", "float", 3);

   // The buffer holds the highlight at the lights' constant power: raise it to the material's.
   block->addStatement(new GenOp("   @ = pow( @, ceil(@ / @)) * @;\r\n", new DecOp(specular), findVar("d_specular"),
                                 specularPower, constantSpecularPower, findVar("d_NL_Att")));

   // The zero alpha keeps the addition from changing the target's alpha.
   LangElement* value = new GenOp("float4( @.rgb, 0 ) * @", specularColor, specular);
   // Relies on bumpSample, which the normal map feature must have declared earlier in this shader.
   if (features.hasFeature(MFT_NormalMap) && !features.hasFeature(MFT_SpecularMap))
      value = new GenOp("@ * @.a", value, findVar("bumpSample"));
   block->addStatement(new GenOp("   @;\r\n", writeColor(value, Add, nullptr, DefaultTarget)));
   output = block;
}

//-----------------------------------------------------------------------------
// Deferred Minnaert shading
//-----------------------------------------------------------------------------

String DeferredMinnaertHLSL::getCacheKey(const FeatureData& featureData)
{
   // The generated code calls the pre-pass buffer's uncondition method, so the key has to change
   // with that buffer's conditioner.
   return ShaderFeatureHLSL::getCacheKey(featureData) + " " + mPrePass.getCacheKey(featureData);
}

void DeferredMinnaertHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // There is no forward version to fall back on: without deferred lighting this feature generates
   // nothing in either half.
   if (lacksDeferredLighting(featureData.features))
      return;
   MultiLine* block = new MultiLine;
   passWorldPosition(componentList, block);
   output = block;
}

void DeferredMinnaertHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   if (lacksDeferredLighting(featureData.features))
      return;

   Var* minnaertConstant = findOrNewUniform("minnaertConstant", "float", 2);
   Var* prepassBuffer = newSampler("prepassBuffer");
   // The pre-pass buffer is read at the coordinate the deferred lighting computed for the light
   // buffer, so that feature must have run before.
   Var* uvScene = findVar("uvScene");

   MultiLine* block = new MultiLine;
   Var* wsView = getWorldView(getInWorldPosition(componentList), block);
   block->addStatement(new GenOp(
      String::ToString("   float4 normalDepth = %s(@, @);\r\n", mPrePass.getMacroName().utf8()).utf8(), prepassBuffer,
      uvScene));
   block->addStatement(new GenOp("   float vDotN = dot(normalDepth.xyz, @);\r\n", wsView));
   Var* nlAtt = findVar("d_NL_Att");
   // The constant k shares the weight between light and view angle. With k = 0.5, d_NL_Att = 0.25
   // and vDotN = 0.64 the result is 0.5 * 0.8 = 0.4; with k = 1 the view angle drops out and
   // d_NL_Att remains.
   block->addStatement(new GenOp("   float Minnaert = pow( @, @) * pow(vDotN, 1.0 - @);\r\n", nlAtt, minnaertConstant,
                                 minnaertConstant));
   block->addStatement(new GenOp(
      "   @;\r\n", writeColor(new EchoOp("float4(Minnaert, Minnaert, Minnaert, 1.0)"), Mul, nullptr, DefaultTarget)));
   output = block;
}

void DeferredMinnaertHLSL::addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData)
{
   // Wanted under the same test as the code in processPix, so the method is there exactly when the
   // shader calls it.
   mPrePass.refresh(*this, !lacksDeferredLighting(featureData.features), &macros);
}

void DeferredMinnaertHLSL::addVertexMacros(Vector<GFXShaderMacro>&, const FeatureData&)
{
   // The pre-pass buffer is read in the pixel half alone.
   mPrePass.drop(*this);
}

ShaderFeature::Resources DeferredMinnaertHLSL::getResourceCounts(const FeatureData& featureData)
{
   if (lacksDeferredLighting(featureData.features))
      return {0, 0};
   // One texture, the pre-pass buffer, and one texture coordinate, the world position. The screen
   // position costs nothing more, being the deferred lighting's.
   return {1, 1};
}

void DeferredMinnaertHLSL::bindPassTextures(const MaterialStageData&, const FeatureSet&, RenderPassData& pass,
                                            U32& texIndex)
{
   // Binds under the test getResourceCounts uses, so a pass without deferred lighting neither
   // counts nor takes a slot.
   if (!lacksDeferredLighting(pass.mFeatureData.features))
      bindNamedTarget("prepass", pass, texIndex);
}

//-----------------------------------------------------------------------------
// Deferred sub-surface approximation
//-----------------------------------------------------------------------------

void DeferredSubSurfaceHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData& featureData)
{
   // Nothing is needed from the vertex half: the inputs are a uniform and variables of the
   // deferred lighting.
   if (lacksDeferredLighting(featureData.features))
      return;

   Var* subSurfaceParams = findOrNewUniform("subSurfaceParams", "float4", 2);
   Var* nlAtt = findVar("d_NL_Att");
   MultiLine* block = new MultiLine;
   // The first smoothstep starts below zero, so it is ahead of the second where light is weak.
   // With an alpha of 0.5 and d_NL_Att = 0 the difference is about 0.26; at d_NL_Att = 1 both are
   // 1 and it vanishes.
   block->addStatement(new GenOp("   float subLamb = smoothstep(-@.a, 1.0, @) - smoothstep(0.0, 1.0, @);\r\n",
                                 subSurfaceParams, nlAtt, nlAtt));
   // A negative alpha would put the first curve behind the second; the clamp keeps the term from
   // taking light away.
   block->addStatement(new EchoOp("   subLamb = max(0.0, subLamb);\r\n"));
   // Multiplies the light colour in together with the tint, because DeferredRTLightingFeatHLSL
   // leaves out its own multiplication when MFT_SubSurface is present. Doing both would apply the
   // light twice.
   block->addStatement(new GenOp(
      "   @;\r\n", writeColor(new GenOp("float4(@ + (subLamb * @.rgb), 1.0)", findVar("d_lightcolor"), subSurfaceParams),
                          Mul, nullptr, DefaultTarget)));
   output = block;
}
