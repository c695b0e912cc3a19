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
   const char* const VertexFogVariable = "$useVertexFog";
   const char* const FogLine = "   @ = saturate( computeSceneFog( @, @, @.r, @.g, @.b ) );\r\n";

   Var* findVar(const char* name)
   {
      return dynamic_cast<Var*>(LangElement::find(name));
   }

   Var* newUniform(const char* name, const char* type, U32 group)
   {
      Var* var = new Var(name, type);
      var->isUniform = true;
      var->constantGroup = group;
      return var;
   }

   Var* findOrMakeUniform(const char* name, const char* type, U32 group)
   {
      if (Var* existing = findVar(name))
         return existing;
      return newUniform(name, type, group);
   }

   /// The object-space position of the vertex input.
   Var* inputPosition()
   {
      Var* position = findVar("inPosition");
      return position ? position : findVar("position");
   }

   ShaderConnector* connectorOf(Vector<ShaderComponent*>& componentList)
   {
      return componentList.size() > 1 ? static_cast<ShaderConnector*>(componentList[1]) : nullptr;
   }

   /// A new texture-coordinate element between the two shaders; null without a connector.
   Var* texCoordElement(Vector<ShaderComponent*>& componentList, const char* name, const char* structName,
                        const char* type)
   {
      ShaderConnector* connector = connectorOf(componentList);
      if (!connector)
         return nullptr;
      Var* var = connector->getElement(ElementKind::TexCoord, 1, -1);
      var->setName(name);
      var->setStructName(structName);
      var->setType(type);
      var->mapsToSampler = false;
      return var;
   }

   /// The colour of the default target, made when no earlier feature wrote it.
   Var* defaultColor()
   {
      if (Var* col = findVar("col"))
         return col;
      Var* col = new Var("col", "fragout");
      col->setStructName("OUT");
      return col;
   }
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
   return !GFX || GFX->getPixelShaderVersion() < 3.0f;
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

   Var* eyePos = findOrMakeUniform("eyePosWorld", "float3", 3);
   Var* fogData = newUniform("fogData", "float3", 3);
   Var* fogPos = new Var("fogPos", "float3");
   addWorldPosition(block, new DecOp(fogPos));
   Var* fogAmount = texCoordElement(componentList, "fogAmount", "OUT", "float");
   block->addStatement(new GenOp(FogLine, fogAmount, eyePos, fogPos, fogData, fogData, fogData));
   output = block;
}

void FogFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   MultiLine* block = new MultiLine;
   Var* fogColor = newUniform("fogColor", "float4", 3);
   Var* color = defaultColor();

   LangElement* fogAmount = nullptr;
   if (usesVertexFog())
      fogAmount = texCoordElement(componentList, "fogAmount", "IN", "float");
   else
   {
      Var* wsPosition = getInWorldPosition(componentList);
      Var* eyePos = findOrMakeUniform("eyePosWorld", "float3", 3);
      Var* fogData = newUniform("fogData", "float3", 3);
      Var* amount = new Var("fogAmount", "float");
      block->addStatement(new GenOp(FogLine, new DecOp(amount), eyePos, wsPosition, fogData, fogData, fogData));
      fogAmount = amount;
   }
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
   Var* depth = texCoordElement(componentList, "depth", "OUT", "float");
   Var* hpos = findVar("hpos");
   output = new GenOp("   @ = @.z / @.w;\r\n", depth, hpos, hpos);
}

void DepthOutHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* depth = texCoordElement(componentList, "depth", "IN", "float");
   output = new GenOp("   @;\r\n", writeColor(new GenOp("float4( @, 0, 0, 1 )", depth), None, nullptr, DefaultTarget));
}

//-----------------------------------------------------------------------------
// Eye-space depth output
//-----------------------------------------------------------------------------

void EyeSpaceDepthOutHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* position = inputPosition();
   Var* wsEyeVec = texCoordElement(componentList, "wsEyeVec", "OUT", "float4");
   Var* objTrans = findOrMakeUniform("objTrans", "float4x4", 1);
   Var* eyePos = findOrMakeUniform("eyePosWorld", "float3", 3);
   output = new GenOp("   @ = mul(@, float4(@.xyz,1)) - float4(@, 0.0);\r\n", wsEyeVec, objTrans, position, eyePos);
}

void EyeSpaceDepthOutHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   Var* wsEyeVec = texCoordElement(componentList, "wsEyeVec", "IN", "float4");
   Var* vEye = newUniform("vEye", "float3", 3);
   Var* depth = new Var(getOutputName(), "float");

   block->addStatement(new EchoOp("#ifndef CUBE_SHADOW_MAP\r\n"));
   block->addStatement(new GenOp("   @ = dot(@, (@.xyz / @.w));\r\n", new DecOp(depth), vEye, wsEyeVec, wsEyeVec));
   block->addStatement(new EchoOp("#else\r\n"));
   Var* oneOverFarplane = findOrMakeUniform("oneOverFarplane", "float4", 1);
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
   ShaderConnector* connector = connectorOf(componentList);
   if (!connector)
      return;
   const bool singlePass = featureData.features.hasFeature(MFT_IsSinglePassParaboloid);
   MultiLine* block = new MultiLine;

   Var* position = inputPosition();
   Var* hpos = connector->getElement(ElementKind::Position);
   hpos->setName("hpos");
   hpos->setStructName("OUT");
   Var* atlasScale = newUniform("atlasScale", "float2", 1);
   Var* worldViewOnly = newUniform("worldViewOnly", "float4x4", 1);

   block->addStatement(new GenOp("   @ = mul(@, float4(@.xyz,1)).xzyw;\r\n", hpos, worldViewOnly, position));
   block->addStatement(new GenOp("   float L = length(@.xyz);\r\n", hpos));
   if (singlePass)
   {
      // The back hemisphere is mirrored onto the front one and marked for the pixel shader.
      Var* isBack = texCoordElement(componentList, "isBack", "OUT", "float");
      block->addStatement(new GenOp("   bool isBack = @.z < 0.0;\r\n", hpos));
      block->addStatement(new GenOp("   @ = isBack ? -1.0 : 1.0;\r\n", isBack));
      block->addStatement(new GenOp("   if ( isBack ) @.z = -@.z;\r\n", hpos, hpos));
   }
   block->addStatement(new GenOp("   @ /= L;\r\n", hpos));
   block->addStatement(new GenOp("   @.z = @.z + 1.0;\r\n", hpos, hpos));
   block->addStatement(new GenOp("   @.xy /= @.z;\r\n", hpos, hpos));

   Var* lightParams = newUniform("lightParams", "float4", 1);
   block->addStatement(new GenOp("   @.z = L / @.x;\r\n", hpos, lightParams));
   block->addStatement(new GenOp("   @.w = 1.0;\r\n", hpos));

   Var* posXY = texCoordElement(componentList, "posXY", "OUT", "float2");
   block->addStatement(new GenOp("   @ = @.xy;\r\n", posXY, hpos));
   block->addStatement(new GenOp("   @.xy *= @.xy;\r\n", hpos, atlasScale));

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
      Var* isBack = texCoordElement(componentList, "isBack", "IN", "float");
      block->addStatement(new GenOp("   clip( abs( @ ) - 0.999 );\r\n", isBack));
   }
   Var* posXY = texCoordElement(componentList, "posXY", "IN", "float2");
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
   Var* position = inputPosition();
   Var* diffuse = findVar("diffuse");
   Var* texCoord = findVar("texCoord");

   // Lookups return the oldest element of a name, so these locals serve later features only when
   // the vertex format brought no normal or tangent of its own.
   Var* normal = new Var("normal", "float3");
   Var* T = new Var("T", "float3");

   MultiLine* block = new MultiLine;
   block->addStatement(new GenOp("   @;\n", new DecOp(normal)));
   block->addStatement(new GenOp("   @;\n", new DecOp(T)));
   block->addStatement(
      new GenOp("   foliageProcessVert( @, @, @, @, @ );\r\n", position, diffuse, texCoord, normal, T));
   output = block;
}

void FoliageFeatureHLSL::addImpliedFeatures(Material*, const GFXVertexLayout*, U32, const MaterialFeatureType& ownType,
                                            const FeatureSet&, FeatureSet* outFeatures)
{
   if (outFeatures)
      outFeatures->addFeature(ownType, -1);
}
