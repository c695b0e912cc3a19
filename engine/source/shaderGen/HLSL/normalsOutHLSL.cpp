// NormalsOutFeatHLSL: the view-space normal passed from the vertex shader and written as the colour.
#include "shaderGen/HLSL/normalsOutHLSL.h"

#include "shaderGen/langElement.h"

// Passes a view-space normal from the vertex half to the pixel half through the interpolator
// "vsNormal"; either half emits nothing when that element cannot be had. The pixel half normalises
// again, since interpolation between vertices shortens the vector.
void NormalsOutFeatHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* normal = findVar("normal");
   Var* vsNormal = newTexCoordElement(componentList, "vsNormal", "OUT", "float3", false);
   if (!vsNormal)
      return;
   Var* worldViewOnly = findOrNewUniform("worldViewOnly", "float4x4", 1);
   // Without a vertex normal the surface counts as facing the eye, drawn as (0.5, 0.5, 1).
   if (normal)
      output = new GenOp("   @ = mul( @, float4( normalize( @ ), 0.0 ) ).xyz;\r\n", vsNormal, worldViewOnly, normal);
   else
      output = new GenOp("   @ = float3( 0.0, 0.0, 1.0 );\r\n", vsNormal);
}

void NormalsOutFeatHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData&)
{
   Var* vsNormal = newTexCoordElement(componentList, "vsNormal", "IN", "float3", false);
   if (!vsNormal)
      return;
   output = new GenOp("   @;\r\n",
                      writeColor(new GenOp("float4( normalize( @ ) * 0.5 + 0.5, 1.0 )", vsNormal), None, nullptr,
                                 DefaultTarget));
}
