// Linear eye-space depth conditioner: the pre-pass's depth packing
#include "sceneGraph/renderInstance/linearEyeDepthConditioner.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxEnums.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"

namespace
{
   /// OpenGL devices compile the methods as GLSL and take its names of functions and vector types.
   bool glsl()
   {
      return GFXDevice::get() && GFXDevice::get()->getAdapterType() == OpenGL;
   }
}

void LinearEyeDepthConditioner::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   // The depth feature runs first and has declared its result under its output name.
   Var* depth = nullptr;
   if (ShaderFeature* depthFeature = FeatureManager::instance().getByType(MFT_EyeSpaceDepthOut))
      if (const char* name = depthFeature->getOutputName())
      {
         depth = ShaderFeatureHLSL::findVar(name);
         if (!depth)
            depth = new Var(name, "float");
      }
   if (!depth)
      depth = new Var("eyeSpaceDepth", "float");
   output = buildOutputBlock(depth, ShaderFeature::DefaultTarget);
}

LangElement* LinearEyeDepthConditioner::buildConditionBody(Var* input, MultiLine* block)
{
   if (getBufferFormat() != GFXFormatR8G8B8A8)
   {
      block->addStatement(new EchoOp("   // depth conditioner: no conditioning\r\n"));
      return input;
   }
   Var* packed = new Var("_ppDepth", "float4");
   block->addStatement(new EchoOp("   // depth conditioner: packing to rgba\r\n"));
   block->addStatement(new GenOp(String::ToString("   @ = %s(@ * (255.0/256) * float4(1, 255, 255 * 255, 255 * 255 * 255));\r\n",
                                                  glsl() ? "fract" : "frac")
                                    .utf8(),
                                 new DecOp(packed), input));
   // Each channel keeps one base-255 digit: without taking the next channel's share off, an 8-bit channel
   // rounds the whole remainder and unpacking counts every following digit twice.
   block->addStatement(new GenOp("   @.xyz -= @.yzw * (1.0/255.0);\r\n", packed, packed));
   return packed;
}

LangElement* LinearEyeDepthConditioner::buildUnconditionBody(Var* input, MultiLine* block)
{
   const S32 format = getBufferFormat();
   if (format == GFXFormat_COUNT)
      return input;
   const char* vec4 = glsl() ? "vec4" : "float4";
   Var* depth = new Var("_ppDepth", vec4);
   block->addStatement(new GenOp(String::ToString("   @ = %s(0, 0, 1, 1);\r\n", vec4).utf8(), new DecOp(depth)));
   if (format == GFXFormatR16F || format == GFXFormatR32F)
   {
      block->addStatement(new EchoOp("   // depth conditioner: float texture\r\n"));
      block->addStatement(new GenOp("   @.w = @.r;\r\n", depth, input));
   }
   else if (format == GFXFormatR8G8B8A8)
   {
      // Float literals throughout: in integer arithmetic 1 / 255 is 0 and only red would count.
      block->addStatement(new EchoOp("   // depth conditioner: unpacking from rgba\r\n"));
      block->addStatement(new GenOp(
         String::ToString("   @.w = dot(@ * (256.0/255), %s(1.0, 1.0 / 255.0, 1.0 / (255.0 * 255.0), "
                          "1.0 / (255.0 * 255.0 * 255.0)));\r\n",
                          vec4)
            .utf8(),
         depth, input));
   }
   else
   {
      // Every other format holds the depth as the Condition method left it, in each channel.
      block->addStatement(new EchoOp("   // depth conditioner: no conditioning\r\n"));
      block->addStatement(new GenOp("   @.w = @.r;\r\n", depth, input));
   }
   return depth;
}

Var* LinearEyeDepthConditioner::printMethodHeader(S32 method, const String& methodName, Stream& stream,
                                                   MultiLine* block)
{
   if (method != UnconditionMethod)
      return ConditionerFeature::printMethodHeader(method, methodName, stream, block);

   const bool gl = glsl();
   Var* function = new Var(methodName.utf8(), gl ? "vec4" : "inline float4");
   Var* sampler = new Var("prepassSamplerVar", "sampler2D");
   Var* screenUV = new Var("screenUVVar", gl ? "vec2" : "float2");
   Var* bufferSample = new Var("bufferSample", gl ? "vec4" : "float4");
   block->addStatement(new GenOp("@(@, @)\r\n", new DecOp(function), new DecOp(sampler), new DecOp(screenUV)));
   block->addStatement(new EchoOp("{\r\n"));
   block->addStatement(new EchoOp("   // Sampler g-buffer\r\n"));
   block->addStatement(new EchoOp("   #if VARNOK_SM >= 30\r\n"));
   if (gl)
      block->addStatement(new GenOp("    @ = texture2DLod(@, @, 0); \r\n", new DecOp(bufferSample), sampler, screenUV));
   else
      block->addStatement(
         new GenOp("      @ = tex2Dlod(@, float4(@,0,0));\r\n", new DecOp(bufferSample), sampler, screenUV));
   block->addStatement(new EchoOp("   #else\r\n"));
   block->addStatement(new GenOp(gl ? "    @ = texture2D(@, @);\r\n" : "      @ = tex2D(@, @);\r\n",
                                 new DecOp(bufferSample), sampler, screenUV));
   block->addStatement(new EchoOp("   #endif\r\n\r\n"));
   return bufferSample;
}
