// G-buffer conditioner: the pre-pass's normal and depth packing
#include "lighting/advanced/gBufferConditionerHLSL.h"

#include "gfx/gfxEnums.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"

namespace
{
   // The projected normal covers [-sqrt(2), sqrt(2)] on each axis; these map it onto [0, 1] and back.
   const F64 EncodeScale = 0.3535533845424652;
   // The three factors are tied together. With them, -1.414214 encodes to 0.353553 * 0 = 0, 0 to
   // 0.5 and 1.414214 to 1, and decoding 0.5 gives 0.5 * 2.828427 - 1.414214 = 0. Changing one
   // alone breaks the round trip.
   const F64 EncodeDecodeBias = 1.4142135381698608;
   const F64 DecodeScale = 2.8284270763397217;
}

GBufferConditionerHLSL::GBufferConditionerHLSL(S32 bufferFormat, bool useEncoding)
   : ConditionerFeature(bufferFormat), useEncoding(useEncoding)
{
   takeFormat(bufferFormat);
}

bool GBufferConditionerHLSL::setBufferFormat(S32 format)
{
   const bool same = ConditionerFeature::setBufferFormat(format);
   // The packing follows the format the buffer has now.
   takeFormat(format);
   return same;
}

String GBufferConditionerHLSL::getCacheKey(const FeatureData& featureData)
{
   return ConditionerFeature::getCacheKey(featureData) + String::ToString(" encoding %d", encoding);
}

// Resets all three fields first, so a format outside the switch ends up as Raw, not float, with 0
// depth bits, whatever was set before.
void GBufferConditionerHLSL::takeFormat(S32 bufferFormat)
{
   encoding = Raw;
   isFloatFormat = false;
   depthBits = 0;
   switch (bufferFormat)
   {
      case GFXFormatR8G8B8A8:
         encoding = Projected;
         depthBits = 8;
         break;
      case GFXFormatR16G16B16A16:
         encoding = Projected;
         depthBits = 16;
         break;
      case GFXFormatR16G16B16A16F:
         encoding = Projected;
         depthBits = 16;
         isFloatFormat = true;
         break;
      case GFXFormatR32G32B32A32F:
         depthBits = 32;
         isFloatFormat = true;
         break;
      default: break;
   }
   // Overrides only the encoding; the float flag and the depth bits still describe the format.
   if (!useEncoding)
      encoding = Raw;
}

unsigned long long GBufferConditionerHLSL::depthScale() const
{
   // 8 bits give 255 and 16 bits give 65535. The 64-bit shift keeps a count of 32 valid. The
   // shaders divide by this value, so it must not be used with 0 bits; the callers ask for it only
   // when the encoding is Projected, which implies 8 or 16.
   return (1ull << U32(depthBits)) - 1ull;
}

void GBufferConditionerHLSL::processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   // Clears the statement of an earlier generation, so that the early return below leaves no
   // output behind.
   output = nullptr;
   // With a normal map the bump feature writes the pixel's normal itself.
   if (featureData.features.hasFeature(MFT_NormalMap))
      return;
   Var* gbNormal = ShaderFeatureHLSL::newTexCoordElement(componentList, "gbNormal", "OUT", "float3", false);
   Var* worldViewOnly = ShaderFeatureHLSL::findOrNewUniform("worldViewOnly", "float4x4", 1);
   Var* normal = ShaderFeatureHLSL::findVar("normal");
   // The w of 0.0 keeps the matrix's translation out of the normal; only its rotation and scale
   // apply.
   output = new GenOp("   @ = mul(@, float4( normalize(@), 0.0 ) ).xyz;\r\n", gbNormal, worldViewOnly, normal);
}

void GBufferConditionerHLSL::processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   // Found when an earlier feature has already declared the pixel's normal; otherwise the value
   // interpolated from processVert is read.
   Var* gbNormal = ShaderFeatureHLSL::findVar("gbNormal");
   if (!gbNormal)
      gbNormal = ShaderFeatureHLSL::newTexCoordElement(componentList, "gbNormal", "IN", "float3", false);

   Var* depth = nullptr;
   // The depth is looked up by the output name of the depth feature, so that feature has to
   // declare its variable before this one runs.
   if (ShaderFeature* depthFeature = FeatureManager::instance().getByType(MFT_EyeSpaceDepthOut))
      if (const char* name = depthFeature->getOutputName())
         depth = ShaderFeatureHLSL::findVar(name);

   Var* normalDepth = new Var("normal_depth", "float4");
   Var* outAlpha = nullptr;
   if (featureData.features.hasFeature(MFT_IsTranslucentZWrite))
   {
      // The colour pass ran first: keep its alpha through the conditioned write.
      outAlpha = new Var("outAlpha", "float");
      block->addStatement(new GenOp("   @ = OUT.col.a; // MFT_IsTranslucentZWrite\r\n", new DecOp(outAlpha)));
   }
   // Interpolation shortens normals, hence the normalize. The layout, normal in xyz and depth in
   // w, is what buildConditionBody expects.
   block->addStatement(
      new GenOp("   @ = @;", new DecOp(normalDepth), new GenOp("float4(normalize(@), @)", gbNormal, depth)));
   block->addStatement(buildOutputBlock(normalDepth, ShaderFeature::DefaultTarget));
   // Must follow the output block, which would otherwise overwrite it. Blue becomes 0 and alpha
   // the saved value, so with the Projected encoding these pixels keep their normal but not their
   // split depth.
   if (outAlpha)
      block->addStatement(new GenOp("   @.ba = float2( 0, @ ); // MFT_IsTranslucentZWrite\r\n",
                                    ShaderFeatureHLSL::findVar("col"), outAlpha));
   output = block;
}

LangElement* GBufferConditionerHLSL::encodeNormal(LangElement* e)
{
   // A float target stores negative values directly, so neither direction scales; decodeNormal has
   // to take the same branch.
   if (isFloatFormat)
      return e;
   if (encoding == Projected)
      return new GenOp(String::ToString("(%f * (@ + %f))", EncodeScale, EncodeDecodeBias).utf8(), e);
   return new GenOp("(0.5 * (@ + 1.0))", e);
}

LangElement* GBufferConditionerHLSL::decodeNormal(LangElement* e)
{
   if (isFloatFormat)
      return e;
   if (encoding == Projected)
      return new GenOp(String::ToString("(@ * %f - %f)", DecodeScale, EncodeDecodeBias).utf8(), e);
   return new GenOp("(@ * 2.0 - 1.0)", e);
}

LangElement* GBufferConditionerHLSL::buildConditionBody(Var* input, MultiLine* block)
{
   Var* out = new Var("_gbConditionedOutput", "float4");
   if (encoding == Projected)
   {
      block->addStatement(
         new EchoOp("   // g-buffer conditioner: float4(normal.X, normal.Y, depth Hi, depth Lo)\r\n"));
      // Y is the view axis. The projected length squared is 2 * (1 + y): 0 for a normal facing the
      // camera (y = -1) and 2 at the silhouette (y = 0), which is the limit of the encodable
      // range. Normal (0.6, -0.8, 0) gives sqrt(2 / 1.8) * 0.6 = 0.6325, stored as 0.7236. The z
      // and w written here are placeholders for the depth below.
      block->addStatement(new GenOp(
         "   @ = float4(@, 0.0, @.a);\r\n", new DecOp(out),
         encodeNormal(new GenOp("sqrt(half(2.0/(1.0 - @.y))) * half2(@.xz)", input, input)), input));

      const unsigned long long scale = depthScale();
      block->addStatement(new EchoOp("   \r\n   // Encode depth into hi/lo\r\n"));
      block->addStatement(new GenOp(
         String::ToString("   float2 _tempDepth = frac(@.a * float2(1.0, %llu.0));\r\n", scale).utf8(), input));
      // Taking the low part out of the high part leaves an exact multiple of 1/scale, so storing
      // it loses nothing to rounding. With scale 255, depth 0.5 gives frac(127.5) = 0.5 as the low
      // part and 0.5 - 0.5/255 = 127/255 as the high part. Depth must stay below 1, because frac
      // turns 1.0 into 0.
      block->addStatement(new GenOp(
         String::ToString("   @.zw = _tempDepth.xy - _tempDepth.yy * float2(1.0/%llu.0, 0.0);\r\n\r\n", scale).utf8(),
         out));
   }
   else
   {
      block->addStatement(new EchoOp("   // g-buffer conditioner: float4(normal.xyz, depth)\r\n"));
      block->addStatement(
         new GenOp("   @ = float4(@, @.a);\r\n", new DecOp(out), encodeNormal(new GenOp("@.xyz", input)), input));
   }
   return out;
}

LangElement* GBufferConditionerHLSL::buildUnconditionBody(Var* input, MultiLine* block)
{
   Var* out = new Var("_gbUnconditionedInput", "float4");
   if (encoding == Projected)
   {
      block->addStatement(
         new EchoOp("   // g-buffer unconditioner: float4(normal.X, normal.Y, depth Hi, depth Lo)\r\n"));
      block->addStatement(new GenOp("   float2 _inpXY = @;\r\n", decodeNormal(new GenOp("@.xy", input))));
      block->addStatement(new EchoOp("   float _xySQ = dot(_inpXY, _inpXY);\r\n"));
      // Inverts the projection: for a stored 0.7236, _inpXY is (0.6325, 0) and _xySQ 0.4, so x =
      // sqrt(0.9) * 0.6325 = 0.6 and y = -1 + 0.2 = -0.8. The vector is built as x, z, y, and the
      // swizzle puts it back in order.
      block->addStatement(new GenOp(
         "   @ = float4( sqrt(half(1.0 - (_xySQ / 4.0))) * _inpXY, -1.0 + (_xySQ / 2.0), @.a).xzyw;\r\n",
         new DecOp(out), input));

      block->addStatement(new EchoOp("   \r\n   // Decode depth\r\n"));
      // Replaces the w filled above, which held only the low half: 127/255 + 0.5/255 = 0.5.
      block->addStatement(new GenOp(
         String::ToString("   @.w = dot( @.zw, float2(1.0, 1.0/%llu.0));\r\n", depthScale()).utf8(), out, input));
   }
   else
   {
      block->addStatement(new EchoOp("   // g-buffer unconditioner: float4(normal.xyz, depth)\r\n"));
      block->addStatement(
         new GenOp("   @ = float4(@, @.a);\r\n", new DecOp(out), decodeNormal(new GenOp("@.xyz", input)), input));
   }
   return out;
}

Var* GBufferConditionerHLSL::printMethodHeader(S32 method, const String& methodName, Stream& stream,
                                                MultiLine* block)
{
   // Only the Uncondition method gets the sampling signature; other methods keep the base class's
   // header.
   if (method != UnconditionMethod)
      return ConditionerFeature::printMethodHeader(method, methodName, stream, block);

   Var* function = new Var(methodName.utf8(), "inline float4");
   Var* sampler = new Var("prepassSamplerVar", "sampler2D");
   Var* screenUV = new Var("screenUVVar", "float2");
   Var* bufferSample = new Var("bufferSample", "float4");
   block->addStatement(new GenOp("@(@, @)\r\n", new DecOp(function), new DecOp(sampler), new DecOp(screenUV)));
   block->addStatement(new EchoOp("{\r\n"));
   block->addStatement(new EchoOp("   // Sampler g-buffer\r\n"));
   block->addStatement(new EchoOp("   #if VARNOK_SM >= 30\r\n"));
   // An explicit level: the method may run where no derivatives exist (in loops and light shaders).
   block->addStatement(new GenOp("      @ = tex2Dlod(@, float4(@,0,0));\r\n", new DecOp(bufferSample), sampler, screenUV));
   block->addStatement(new EchoOp("   #else\r\n"));
   // Both preprocessor branches declare the same variable, so whichever one is compiled, the body
   // can read it.
   block->addStatement(new GenOp("      @ = tex2D(@, @);\r\n", new DecOp(bufferSample), sampler, screenUV));
   block->addStatement(new EchoOp("   #endif\r\n\r\n"));
   // The sample becomes the input that is decoded. The function's brace is still open here, so
   // that the body can follow.
   return bufferSample;
}
