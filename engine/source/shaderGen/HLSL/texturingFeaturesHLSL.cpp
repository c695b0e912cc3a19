// Vertex transform and texturing features
#include "shaderGen/HLSL/texturingFeaturesHLSL.h"

#include "gfx/gfxDevice.h"
#include "materials/renderPassData.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"

namespace
{
   // Emits the shader code for vertex projection, texture maps and surface colour. In each feature
   // processVert writes coordinates into the connector, processPix reads them back and samples or
   // changes the colour, and the result is left in output as a tree of GenOps, where each @ stands
   // for the next argument. Features of a pass cooperate through named variables: "texCoord" is
   // passed once and shared, and "col" is built up by one feature after another. Connector
   // elements and samplers are numbered in creation order, so the vertex half, the pixel half and
   // the texture binding must keep the same order.
   bool animatesTexCoords(const FeatureData& featureData)
   {
      return featureData.features.hasFeature(MFT_TexAnim);
   }
}

//-----------------------------------------------------------------------------
// Vertex position
//-----------------------------------------------------------------------------

void VertPositionHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   // Only xyz of the input is used and w is forced to 1, so the matrix's translation always
   // applies. Making "hpos" here also stops createDefaultPosition from adding an untransformed
   // one.
   Var* position = getInputPosition();
   Var* hpos = newConnectorElement(componentList, ElementKind::Position, "hpos", "OUT", "float4");
   Var* modelview = newUniform("modelview", "float4x4", 1);
   output = new GenOp("   @ = mul(@, float4(@.xyz,1));\r\n", hpos, modelview, position);
}

void VertPositionHLSL::addImpliedFeatures(Material*, const GFXVertexLayout*, U32, const MaterialFeatureType& ownType,
                                          const FeatureSet&, FeatureSet* outFeatures)
{
   // Every stage is transformed; the requested set decides later whether the pass keeps it.
   if (outFeatures)
      outFeatures->addFeature(ownType, -1);
}

//-----------------------------------------------------------------------------
// Base texture
//-----------------------------------------------------------------------------

void DiffuseMapFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // The block can stay empty: when an earlier feature has already passed "texCoord", passTexCoord
   // reuses that element.
   MultiLine* block = new MultiLine;
   passTexCoord("texCoord", "float2", true, animatesTexCoords(featureData), block, componentList);
   output = block;
}

// Without a reflection the sample is written inline into the colour expression. With one it is
// first stored in a local variable, so that later code can read the texel without a second fetch.
void DiffuseMapFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);
   Var* diffuseMap = newSampler("diffuseMap");

   if (featureData.features.hasFeature(MFT_CubeMap))
   {
      // The reflection reads the sample again for its gloss.
      MultiLine* block = new MultiLine;
      // DecOp makes the first use a declaration; the later uses of the same Var print just its
      // name, so the declaring statement must come first.
      Var* diffuseColor = new Var("diffuseColor", "float4");
      block->addStatement(new GenOp("   @ = tex2D(@, @);\r\n", new DecOp(diffuseColor), diffuseMap, texCoord));
      block->addStatement(new GenOp("   @;\r\n", writeColor(diffuseColor, Mul, nullptr, DefaultTarget)));
      output = block;
      return;
   }
   output = new GenOp("   @;\r\n",
                      writeColor(new GenOp("tex2D(@, @)", diffuseMap, texCoord), Mul, nullptr, DefaultTarget));
}

// Samplers take texture units in the order the pixel halves create them, so textures must be bound
// in that same feature order, with texIndex carried from one feature to the next.
void DiffuseMapFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                          U32& texIndex)
{
   bindStageTexture(stageData, MFT_DiffuseMap, pass, texIndex, RenderPassData::KeepType);
}

//-----------------------------------------------------------------------------
// Overlay and detail
//-----------------------------------------------------------------------------

void OverlayTexFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // Needs a vertex format with a second coordinate set. The output has a name of its own because
   // "texCoord2" is already the vertex input; the pixel half can use that name again, as the two
   // sides meet by TEXCOORD number and not by name.
   Var* input = findInputVar("texCoord2");
   Var* out = newTexCoordElement(componentList, "outTexCoord2", "OUT", "float2", true);
   if (animatesTexCoords(featureData))
      output = new GenOp("   @ = mul(@, @);\r\n", out, useTexMatrix(input), input);
   else
      output = new GenOp("   @ = @;\r\n", out, input);
}

void OverlayTexFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* texCoord2 = newTexCoordElement(componentList, "texCoord2", "IN", "float2", true);
   Var* overlayMap = newSampler("overlayMap");
   output = new GenOp("   @;\r\n", writeColor(new GenOp("tex2D(@, @)", overlayMap, texCoord2), LerpAlpha, nullptr,
                                              DefaultTarget));
}

void OverlayTexFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                          U32& texIndex)
{
   bindStageTexture(stageData, MFT_OverlayMap, pass, texIndex, RenderPassData::KeepType);
}

// The detail map has its own connector element because its coordinates are scaled and can't share
// "texCoord". With animation the texture matrix applies first and the tiling after it, so a matrix
// offset is scaled too: an offset of 0.1 with a detailScale of 4 moves the detail by 0.4 of a
// tile.
void DetailFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* input = findInputVar("texCoord");
   Var* detailScale = newUniform("detailScale", "float2", 3);
   Var* detCoord = newTexCoordElement(componentList, "detCoord", "OUT", "float2", true);
   if (animatesTexCoords(featureData))
      output = new GenOp("   @ = mul(@, @) * @;\r\n", detCoord, useTexMatrix(input), input, detailScale);
   else
      output = new GenOp("   @ = @ * @;\r\n", detCoord, input, detailScale);
}

// The sample is signed before it is added, so detail can darken as well as brighten: 0.75 adds
// 0.5, and 0.25 takes 0.5 away.
void DetailFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* detCoord = newTexCoordElement(componentList, "detCoord", "IN", "float2", true);
   Var* detailMap = newSampler("detailMap");
   // The detail texture's mid grey leaves the colour as it is.
   output = new GenOp("   @;\r\n", writeColor(new GenOp("( tex2D(@, @) * 2.0 ) - 1.0", detailMap, detCoord), Add,
                                              nullptr, DefaultTarget));
}

void DetailFeatHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                      U32& texIndex)
{
   bindStageTexture(stageData, MFT_DetailMap, pass, texIndex, RenderPassData::KeepType);
}

//-----------------------------------------------------------------------------
// Colours
//-----------------------------------------------------------------------------

void DiffuseFeatureHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* diffuseMaterialColor = newUniform("diffuseMaterialColor", "float4", 2);
   MultiLine* block = new MultiLine;
   block->addStatement(new GenOp("   @;\r\n", writeColor(diffuseMaterialColor, Add, nullptr, DefaultTarget)));
   output = block;
}

// Despite the name this blends and does not multiply. With a constant of 0.4 and alpha 0.25, a
// channel of 0.8 becomes 0.8 + 0.25 * (0.4 - 0.8) = 0.7. The colour's own alpha is untouched, and
// without a "col" no statement is made.
void ColorMultiplyFeatHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* colorMultiply = newUniform("colorMultiply", "float4", 3);
   Var* col = findVar("col");
   if (!col)
      return;
   MultiLine* block = new MultiLine;
   block->addStatement(new GenOp("   @.rgb = @;\r\n", col,
                                 new GenOp("lerp(@.rgb, @.rgb, @.a)", col, colorMultiply, colorMultiply)));
   output = block;
}

//-----------------------------------------------------------------------------
// Specular map
//-----------------------------------------------------------------------------

void SpecularMapHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   passTexCoord("texCoord", "float2", true, animatesTexCoords(featureData), block, componentList);
   output = block;
}

// The counts are textures, then texture coordinates. Beside a base texture this gives {1, 0},
// since that feature already counts the shared coordinate; alone it gives {1, 1}. The overlay and
// detail maps are not in the test because they pass other coordinates. A new feature that passes
// "texCoord" belongs in this list, or the coordinate is counted twice.
ShaderFeature::Resources SpecularMapHLSL::getResourceCounts(const FeatureData& featureData)
{
   const FeatureSet& features = featureData.features;
   const bool coordinatePassed = features.hasFeature(MFT_DiffuseMap) || features.hasFeature(MFT_NormalMap) ||
                                 features.hasFeature(MFT_Parallax);
   return {1, coordinatePassed ? 0u : 1u};
}

void SpecularMapHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* texCoord = getInTexCoord("texCoord", "float2", true, componentList);
   Var* specularMap = newSampler("specularMap");
   // Declared as a local of the pixel shader and kept apart from "col", so code that reads it must
   // come after this statement.
   Var* specularColor = new Var("specularColor", "float4");
   output = new GenOp("   @ = @;\r\n", new DecOp(specularColor), new GenOp("tex2D(@, @)", specularMap, texCoord));
}

void SpecularMapHLSL::bindPassTextures(const MaterialStageData& stageData, const FeatureSet&, RenderPassData& pass,
                                       U32& texIndex)
{
   bindStageTexture(stageData, MFT_SpecularMap, pass, texIndex, RenderPassData::Specular);
}

//-----------------------------------------------------------------------------
// Alpha test, glow mask, visibility
//-----------------------------------------------------------------------------

void AlphaTestHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData& featureData)
{
   // With no device the version counts as 0, so the clip is then written only for passes that
   // output depth. Shader model 2.0 without depth output emits nothing, 2.0 with it emits the
   // clip, and 3.0 emits it in both cases.
   const F32 pixVersion = GFX ? GFX->getPixelShaderVersion() : 0.0f;
   const bool writesDepth =
      featureData.features.hasFeature(MFT_EyeSpaceDepthOut) || featureData.features.hasFeature(MFT_DepthOut);
   if (pixVersion < 3.0f && !writesDepth)
      return;

   Var* col = findVar("col");
   if (!col)
      return;
   Var* alphaTestValue = newUniform("alphaTestValue", "float", 1);
   // clip discards only negative values, so an alpha equal to the reference stays: 0.5 - 0.5 = 0
   // is kept, while 0.4 - 0.5 is dropped.
   output = new GenOp("   clip( @.a - @ );\r\n", col, alphaTestValue);
}

void GlowMaskHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Alpha is left alone, so blending and alpha testing still see the surface's real coverage.
   if (Var* col = findVar("col"))
      output = new GenOp("   @.rgb = 0;\r\n", col);
}

void VisibilityFeatHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* visibility = newUniform("visibility", "float", 3);
   MultiLine* block = new MultiLine;
   // The lookup comes first because an existing colour must be scaled and not replaced by white.
   Var* col = findVar("col");
   if (!col)
   {
      // No feature of the pass made a colour, and none of the vertex half passes one: the surface is
      // white, as an unlit, untextured one is.
      col = getColorTarget(DefaultTarget);
      block->addStatement(new GenOp("   @ = float4(1, 1, 1, 1);\r\n", col));
   }
   // Has to follow the white assignment, which gives a newly made target its first value. Only
   // alpha changes: 0.8 at a visibility of 0.5 becomes 0.4.
   block->addStatement(new GenOp("   @.w *= @;\r\n", col, visibility));
   output = block;
}
