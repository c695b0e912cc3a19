// Light-buffer conditioner: the deferred lights' accumulation packing
#include "lighting/advanced/advancedLightBufferConditioner.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxEnums.h"
#include "shaderGen/langElement.h"

namespace
{
   /// OpenGL devices compile the methods as GLSL: its names of the vector types, and no "inline".
   bool glslTypes()
   {
      // With no device the result is false, so the HLSL names are used.
      return GFXDevice::get() && GFXDevice::get()->getAdapterType() == OpenGL;
   }

   /// Whether the buffer is unsigned 16-bit fixed point, where values are stored at a quarter.
   bool quarterRange(S32 format)
   {
      return format == GFXFormatR16G16B16A16;
   }
}

// Opens the generated function and leaves its brace for printMethodFooter to close. Condition
// takes colour, attenuation, specular, then the sample; Uncondition takes the sample first, so
// shader calls must follow the order of their method.
Var* AdvancedLightBufferConditioner::printMethodHeader(S32 method, const String& methodName, Stream&,
                                                        MultiLine* block)
{
   const bool uncondition = method == UnconditionMethod;
   const bool glsl = glslTypes();
   const char* direction = uncondition ? "out" : "in";

   Var* function = nullptr;
   if (glsl)
      function = new Var(methodName.utf8(), uncondition ? "void" : "vec4");
   else
      function = new Var(methodName.utf8(), uncondition ? "inline void" : "inline float4");
   // The body builders spell lightColor, NL_att, specular and bufferSample out as plain text in
   // their statements, so a rename here must be repeated there.
   Var* lightColor = new Var("lightColor", String::ToString("%s %s", direction, glsl ? "vec3" : "float3").utf8());
   Var* nlAtt = new Var("NL_att", String::ToString("%s float", direction).utf8());
   Var* specular = new Var("specular", String::ToString("%s float", direction).utf8());
   Var* bufferSample = new Var("bufferSample", glsl ? "in vec4" : "in float4");

   if (uncondition)
      block->addStatement(new GenOp("@(@, @, @, @)\r\n", new DecOp(function), new DecOp(bufferSample),
                                    new DecOp(lightColor), new DecOp(nlAtt), new DecOp(specular)));
   else
      block->addStatement(new GenOp("@(@, @, @, @)\r\n", new DecOp(function), new DecOp(lightColor),
                                    new DecOp(nlAtt), new DecOp(specular), new DecOp(bufferSample)));
   block->addStatement(new EchoOp("{\r\n"));
   // Condition gets null because its body reads the parameters by name and ignores the Var it is
   // handed.
   return uncondition ? bufferSample : nullptr;
}

LangElement* AdvancedLightBufferConditioner::buildConditionBody(Var*, MultiLine* block)
{
   Var* out = new Var("rgbLightInfoOut", glslTypes() ? "vec4" : "float4");
   // At a quarter, colour 2.0 with attenuation 0.5 adds 2.0 * 0.5 * 0.25 = 0.25 to the texel.
   if (quarterRange(getBufferFormat()))
      // The sample holds the earlier lights at a quarter already; the sum is clamped to what the
      // format can hold.
      block->addStatement(new GenOp("   @ = saturate(float4(lightColor, specular) * NL_att * 0.25 + "
                                    "float4(bufferSample.rgb, 0.0));\r\n",
                                    new DecOp(out)));
   else
      block->addStatement(new GenOp(
         "   @ = float4(lightColor, specular) * NL_att + float4(bufferSample.rgb, 0.0);\r\n", new DecOp(out)));
   return out;
}

// The colour comes back already multiplied by attenuation, and NL_att is a weighted sum of that
// colour, not the value Condition was given.
LangElement* AdvancedLightBufferConditioner::buildUnconditionBody(Var* input, MultiLine* block)
{
   if (quarterRange(getBufferFormat()))
   {
      // A stored 0.25 becomes 1.0 again. This must come first, since the next statement reads
      // lightColor.
      block->addStatement(new GenOp("   lightColor = @.rgb * 4.0;\r\n", input));
      block->addStatement(new EchoOp("   NL_att = dot(lightColor, float3(0.3576, 0.7152, 0.1192));\r\n"));
      // Alpha is scaled by 4 as well, because NL_att was taken from the rescaled colour; the ratio
      // would otherwise be a quarter of its value.
      block->addStatement(new GenOp("   specular = max(@.a * 4.0 / NL_att, 0.00001f);\r\n", input));
      return nullptr;
   }
   block->addStatement(new GenOp("   lightColor = @.rgb;\r\n", input));
   block->addStatement(new GenOp("   NL_att = dot(@.rgb, float3(0.3576, 0.7152, 0.1192));\r\n", input));
   block->addStatement(new GenOp("   specular = max(@.a / NL_att, 0.00001f);\r\n", input));
   return nullptr;
}

void AdvancedLightBufferConditioner::printMethodFooter(S32 method, LangElement* result, Stream&, MultiLine* block)
{
   // Uncondition is a void function whose body yields a null result, so only the other case may
   // print a return.
   if (method != UnconditionMethod)
      block->addStatement(new GenOp("\r\n   return @;\r\n", result));
   block->addStatement(new EchoOp("}\r\n"));
}
