// Fog, output and special-transform features
#include "shaderGen/HLSL/outputFeaturesHLSL.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"

namespace
{
   // The variable is read afresh at each question, so a change affects the shaders generated after
   // it.
   const char* const VertexFogVariable = "$useVertexFog";
   // Both halves use this template. It takes six arguments: the amount, the eye, the position and
   // then the fog data three times, once for each component. The clamp to 0..1 keeps the later
   // lerp between its two colours.
   const char* const FogLine = "   @ = saturate( computeSceneFog( @, @, @.r, @.g, @.b ) );\r\n";
}

//-----------------------------------------------------------------------------
// Fog
//-----------------------------------------------------------------------------

FogFeatHLSL::FogFeatHLSL() : mLibrary(Varnok::Path("shaders/common/varnok.hlsl"))
{
   addDependency(&mLibrary);
}

bool FogFeatHLSL::usesVertexFog()
{
   if (Con::getBoolVariable(VertexFogVariable, false))
      return true;
   // Without a device the fog falls back to the vertex shader, and the null test has to come first
   // because the version is asked of the device. Version 2.0 gives vertex fog, 3.0 pixel fog.
   return !GFX || GFX->getPixelShaderVersion() < 3.0f;
}

String FogFeatHLSL::getCacheKey(const FeatureData& featureData)
{
   // The choice is no feature, so the key has to carry it. The key and both halves ask separately,
   // and the answer must not change between them, or one half would pass what the other does not
   // read.
   return ShaderFeatureHLSL::getCacheKey(featureData) + (usesVertexFog() ? " per vertex" : " per pixel");
}

void FogFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   MultiLine* block = new MultiLine;
   if (!usesVertexFog())
   {
      // The pixel shader computes the fog from the world position.
      passWorldPosition(componentList, block);
      output = block;
      return;
   }

   Var* eyePos = findOrNewUniform("eyePosWorld", "float3", 3);
   Var* fogData = newUniform("fogData", "float3", 3);
   Var* fogPos = new Var("fogPos", "float3");
   // The position is declared within its own assignment and stays local to the vertex shader; only
   // the finished amount is interpolated.
   addWorldPosition(block, new DecOp(fogPos));
   Var* fogAmount = newTexCoordElement(componentList, "fogAmount", "OUT", "float", false);
   block->addStatement(new GenOp(FogLine, fogAmount, eyePos, fogPos, fogData, fogData, fogData));
   output = block;
}

void FogFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   MultiLine* block = new MultiLine;
   Var* fogColor = newUniform("fogColor", "float4", 3);
   // The fog is laid over whatever the colour holds by now, so features that write colour belong
   // before this one.
   Var* color = getColorTarget(DefaultTarget);

   LangElement* fogAmount = nullptr;
   if (usesVertexFog())
      fogAmount = newTexCoordElement(componentList, "fogAmount", "IN", "float", false);
   else
   {
      Var* wsPosition = getInWorldPosition(componentList);
      Var* eyePos = findOrNewUniform("eyePosWorld", "float3", 3);
      Var* fogData = newUniform("fogData", "float3", 3);
      Var* amount = new Var("fogAmount", "float");
      block->addStatement(new GenOp(FogLine, new DecOp(amount), eyePos, wsPosition, fogData, fogData, fogData));
      fogAmount = amount;
   }
   // The amount is the share of the surface that remains, not the share of fog: 1 leaves the
   // colour unchanged, 0 gives pure fog, and 0.25 mixes a quarter of the surface with three
   // quarters of fog.
   block->addStatement(new GenOp("   @ = @;\r\n", color, new GenOp("lerp( @, @, @ )", fogColor, color, fogAmount)));
   output = block;
}

//-----------------------------------------------------------------------------
// HDR output
//-----------------------------------------------------------------------------

HDROutHLSL::HDROutHLSL() : mLibrary(Varnok::Path("shaders/common/varnok.hlsl"))
{
   addDependency(&mLibrary);
}

void HDROutHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Without a colour the call has no argument and the compile fails: a pass with nothing to encode
   // is a material fault that should show, not a shader that silently writes black.
   output = new GenOp("   hdrEncode( @ );\r\n", findVar("col"));
}

//-----------------------------------------------------------------------------
// Depth output
//-----------------------------------------------------------------------------

void DepthOutHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* depth = newTexCoordElement(componentList, "depth", "OUT", "float", false);
   Var* hpos = findVar("hpos");
   // The transform must already have written "hpos" when this runs. The division happens per
   // vertex, so the quotient is what gets interpolated: z of 9 with w of 10 passes 0.9.
   output = new GenOp("   @ = @.z / @.w;\r\n", depth, hpos, hpos);
}

void DepthOutHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* depth = newTexCoordElement(componentList, "depth", "IN", "float", false);
   output = new GenOp("   @;\r\n", writeColor(new GenOp("float4( @, 0, 0, 1 )", depth), None, nullptr, DefaultTarget));
}

//-----------------------------------------------------------------------------
// Eye-space depth output
//-----------------------------------------------------------------------------

void EyeSpaceDepthOutHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* position = getInputPosition();
   Var* wsEyeVec = newTexCoordElement(componentList, "wsEyeVec", "OUT", "float4", false);
   Var* objTrans = findOrNewUniform("objTrans", "float4x4", 1);
   Var* eyePos = findOrNewUniform("eyePosWorld", "float3", 3);
   // Subtracting 0.0 leaves w as the transform made it, which is 1 for an affine matrix, so the
   // pixel half can divide by it. A vertex at (5, 0, 0) seen from (2, 0, 0) gives (3, 0, 0, 1).
   output = new GenOp("   @ = mul(@, float4(@.xyz,1)) - float4(@, 0.0);\r\n", wsEyeVec, objTrans, position, eyePos);
}

void EyeSpaceDepthOutHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   Var* wsEyeVec = newTexCoordElement(componentList, "wsEyeVec", "IN", "float4", false);
   Var* vEye = newUniform("vEye", "float3", 3);
   // The name comes from getOutputName() and not from a literal here, so other features can find
   // the depth under it.
   Var* depth = new Var(getOutputName(), "float");

   // Both variants go into one source text and the define picks one when the shader is compiled.
   // Each branch declares the depth variable, which works because only one of them survives the
   // preprocessor.
   block->addStatement(new EchoOp("#ifndef CUBE_SHADOW_MAP\r\n"));
   // This measures depth along vEye, while the cube variant measures the distance in any
   // direction. For (3, 0, 4), a vEye of (0, 0, 0.01) gives 0.04, and the length of 5 scaled by
   // 0.01 gives 0.05.
   block->addStatement(new GenOp("   @ = dot(@, (@.xyz / @.w));\r\n", new DecOp(depth), vEye, wsEyeVec, wsEyeVec));
   block->addStatement(new EchoOp("#else\r\n"));
   // To the generator the #else is only text, so this uniform is requested whichever branch is
   // compiled.
   Var* oneOverFarplane = findOrNewUniform("oneOverFarplane", "float4", 1);
   block->addStatement(new GenOp("   @ = length( @.xyz / @.w ) * @.x;\r\n", new DecOp(depth), wsEyeVec, wsEyeVec,
                                 oneOverFarplane));
   block->addStatement(new EchoOp("#endif\r\n"));

   // The pre-pass conditioner packs the depth itself.
   if (!featureData.features.hasFeature(MFT_PrePassConditioner))
      block->addStatement(
         new GenOp("   @;\r\n", writeColor(new GenOp("float4(@.rrr,1)", depth), None, nullptr, DefaultTarget)));
   output = block;
}

//-----------------------------------------------------------------------------
// Paraboloid transform
//-----------------------------------------------------------------------------

void ParaboloidVertTransformHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   Var* position = getInputPosition();
   // The projected position's type stays "float4".
   Var* hpos = newConnectorElement(componentList, ElementKind::Position, "hpos", "OUT", "float4");
   if (!hpos)
      return;
   const bool singlePass = featureData.features.hasFeature(MFT_IsSinglePassParaboloid);
   MultiLine* block = new MultiLine;

   Var* atlasScale = newUniform("atlasScale", "float2", 1);
   Var* worldViewOnly = newUniform("worldViewOnly", "float4x4", 1);

   // The swizzle swaps y and z, so (1, 2, 3, 1) becomes (1, 3, 2, 1) and view-space y serves as
   // the axis of the paraboloid.
   block->addStatement(new GenOp("   @ = mul(@, float4(@.xyz,1)).xzyw;\r\n", hpos, worldViewOnly, position));
   // The distance is taken before the vector is scaled to unit length, because the depth written
   // further down needs it.
   block->addStatement(new GenOp("   float L = length(@.xyz);\r\n", hpos));
   if (singlePass)
   {
      // The back hemisphere is mirrored onto the front one and marked for the pixel shader.
      Var* isBack = newTexCoordElement(componentList, "isBack", "OUT", "float", false);
      block->addStatement(new GenOp("   bool isBack = @.z < 0.0;\r\n", hpos));
      // A triangle with corners in both hemispheres gets values between -1 and 1 inside it, which
      // is how the pixel half recognises it.
      block->addStatement(new GenOp("   @ = isBack ? -1.0 : 1.0;\r\n", isBack));
      block->addStatement(new GenOp("   if ( isBack ) @.z = -@.z;\r\n", hpos, hpos));
   }
   block->addStatement(new GenOp("   @ /= L;\r\n", hpos));
   block->addStatement(new GenOp("   @.z = @.z + 1.0;\r\n", hpos, hpos));
   // The direction (0.6, 0, 0.8) lands at x = 0.6 / 1.8, about 0.33, and one at the rim with z = 0
   // lands at distance 1. The front hemisphere therefore fills the unit circle.
   block->addStatement(new GenOp("   @.xy /= @.z;\r\n", hpos, hpos));

   Var* lightParams = newUniform("lightParams", "float4", 1);
   // Only now may z be replaced, since it was the divisor above. The depth is linear in distance:
   // 5 with a lightParams.x of 20 gives 0.25.
   block->addStatement(new GenOp("   @.z = L / @.x;\r\n", hpos, lightParams));
   block->addStatement(new GenOp("   @.w = 1.0;\r\n", hpos));

   Var* posXY = newTexCoordElement(componentList, "posXY", "OUT", "float2", false);
   // The copy is taken before the atlas scale and offset, so the pixel half can test it against a
   // limit of 1 wherever the map lies in the atlas.
   block->addStatement(new GenOp("   @ = @.xy;\r\n", posXY, hpos));
   block->addStatement(new GenOp("   @.xy *= @.xy;\r\n", hpos, atlasScale));

   // The two hemispheres go side by side. With a scale of 0.5, an x of 0.4 becomes 0.2 and ends at
   // 0.7 for the back or -0.3 for the front.
   if (singlePass)
      block->addStatement(new GenOp("   @.x += isBack ? 0.5 : -0.5;\r\n", hpos));
   else
   {
      Var* atlasXOffset = newUniform("atlasXOffset", "float2", 1);
      block->addStatement(new GenOp("   @.xy += @;\r\n", hpos, atlasXOffset));
   }
   output = block;
}

void ParaboloidVertTransformHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // The elements come in the vertex half's order, so both sides agree on the TEXCOORD numbers.
   MultiLine* block = new MultiLine;
   if (featureData.features.hasFeature(MFT_IsSinglePassParaboloid))
   {
      Var* isBack = newTexCoordElement(componentList, "isBack", "IN", "float", false);
      // Pixels at exactly -1 or 1 pass; an interpolated 0.5 gives -0.499 and is discarded, so
      // triangles across the seam leave no streak over the atlas.
      block->addStatement(new GenOp("   clip( abs( @ ) - 0.999 );\r\n", isBack));
   }
   Var* posXY = newTexCoordElement(componentList, "posXY", "IN", "float2", false);
   // An x of 1.2 gives -0.2 and is discarded, which keeps the pixel out of the neighbouring map.
   // Only x is tested.
   block->addStatement(new GenOp("   clip( 1.0 - abs(@.x) );\r\n", posXY));
   output = block;
}

//-----------------------------------------------------------------------------
// Foliage
//-----------------------------------------------------------------------------

FoliageFeatureHLSL::FoliageFeatureHLSL() : mLibrary(Varnok::Path("shaders/common/foliage.hlsl"))
{
   addDependency(&mLibrary);
}

void FoliageFeatureHLSL::processVert(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* position = getInputPosition();
   Var* diffuse = findVar("diffuse");
   Var* texCoord = findVar("texCoord");

   // Lookups return the oldest element of a name, so these locals serve later features only when
   // the vertex format brought no normal or tangent of its own.
   Var* normal = new Var("normal", "float3");
   Var* T = new Var("T", "float3");

   MultiLine* block = new MultiLine;
   // The two locals are declared without values ahead of the call, which takes them as its last
   // arguments.
   block->addStatement(new GenOp("   @;\n", new DecOp(normal)));
   block->addStatement(new GenOp("   @;\n", new DecOp(T)));
   block->addStatement(
      new GenOp("   foliageProcessVert( @, @, @, @, @ );\r\n", position, diffuse, texCoord, normal, T));
   output = block;
}

void FoliageFeatureHLSL::addImpliedFeatures(Material*, const GFXVertexLayout*, U32, const MaterialFeatureType& ownType,
                                            const FeatureSet&, FeatureSet* outFeatures)
{
   // Neither the material nor the vertex layout is looked at: the feature adds itself whenever it
   // is asked and a set is given.
   if (outFeatures)
      outFeatures->addFeature(ownType, -1);
}
