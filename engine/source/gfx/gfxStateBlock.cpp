// State-block descriptions: setters, layering, the hash over the field values and the description text.
#include "gfx/gfxStateBlock.h"

#include "core/crc.h"
#include "gfx/gfxStringEnumTranslate.h"

#include <cstring>

// Builds, layers, compares and prints render-state descriptions. The setters write one group of
// fields and raise its defined flag, and addDesc reads those flags to decide which groups of one
// description replace those of another. serialize flattens every field into bytes, and both
// getHashValue and isSameAs work on those bytes, so a new field must be added there to count in
// either. The text functions compute the hash again on each call and look up enumerator names in
// the GFXStringEnumTranslate tables.
GFXSamplerStateDesc GFXSamplerStateDesc::getWrapLinear()
{
   GFXSamplerStateDesc desc;
   desc.textureColorOp = GFXTOPModulate;
   return desc;
}

// Addressing is set on all three axes; the linear filters come from the member defaults.
GFXSamplerStateDesc GFXSamplerStateDesc::getClampLinear()
{
   GFXSamplerStateDesc desc;
   desc.addressModeU = desc.addressModeV = desc.addressModeW = GFXAddressClamp;
   desc.textureColorOp = GFXTOPModulate;
   return desc;
}

// Starts from the clamped linear preset, so a change to that preset's addressing or colour
// operation shows up here too.
GFXSamplerStateDesc GFXSamplerStateDesc::getClampPoint()
{
   GFXSamplerStateDesc desc = getClampLinear();
   desc.magFilter = desc.minFilter = desc.mipFilter = GFXTextureFilterPoint;
   return desc;
}

// Raises the defined flag whatever the mode, so GFXCullNone also replaces the cull mode of a
// description this one is layered over.
void GFXStateBlockDesc::setCullMode(GFXCullMode mode)
{
   cullDefined = true;
   cullMode = mode;
}

// zBias and zSlopeBias are kept as well as zFunc. Since the flag covers the whole group, addDesc
// later copies those kept values along with the two switches.
void GFXStateBlockDesc::setZReadWrite(bool enable, bool writeEnable)
{
   zDefined = true;
   zEnable = enable;
   zWriteEnable = writeEnable;
}

// Passing false still defines the group, so layering this description turns alpha testing off in
// the one below instead of leaving it alone.
void GFXStateBlockDesc::setAlphaTest(bool enable, GFXCmpFunc func, S32 ref)
{
   alphaDefined = true;
   alphaTestEnable = enable;
   alphaTestFunc = func;
   alphaTestRef = ref;
}

// Leaves the separate alpha blend group untouched; that group has its own flag and no setter, so a
// caller fills its fields and flag directly.
void GFXStateBlockDesc::setBlend(bool enable, GFXBlend src, GFXBlend dest, GFXBlendOp op)
{
   blendDefined = true;
   blendEnable = enable;
   blendSrc = src;
   blendDest = dest;
   blendOp = op;
}

void GFXStateBlockDesc::setColorWrites(bool red, bool green, bool blue, bool alpha)
{
   colorWriteDefined = true;
   colorWriteRed = red;
   colorWriteGreen = green;
   colorWriteBlue = blue;
   colorWriteAlpha = alpha;
}

// Groups are copied whole and flags are only raised, so the description layered last wins. For
// example, a base with setBlend(true) layered with one that only called setCullMode(GFXCullNone)
// keeps its blending and takes the new cull mode.
void GFXStateBlockDesc::addDesc(const GFXStateBlockDesc& other)
{
   if (other.blendDefined)
   {
      blendDefined = true;
      blendEnable = other.blendEnable;
      blendSrc = other.blendSrc;
      blendDest = other.blendDest;
      blendOp = other.blendOp;
   }
   if (other.separateAlphaBlendDefined)
   {
      separateAlphaBlendDefined = true;
      separateAlphaBlendEnable = other.separateAlphaBlendEnable;
      separateAlphaBlendSrc = other.separateAlphaBlendSrc;
      separateAlphaBlendDest = other.separateAlphaBlendDest;
      separateAlphaBlendOp = other.separateAlphaBlendOp;
   }
   if (other.alphaDefined)
   {
      alphaDefined = true;
      alphaTestEnable = other.alphaTestEnable;
      alphaTestRef = other.alphaTestRef;
      alphaTestFunc = other.alphaTestFunc;
   }
   if (other.colorWriteDefined)
   {
      colorWriteDefined = true;
      colorWriteRed = other.colorWriteRed;
      colorWriteGreen = other.colorWriteGreen;
      colorWriteBlue = other.colorWriteBlue;
      colorWriteAlpha = other.colorWriteAlpha;
   }
   if (other.cullDefined)
   {
      cullDefined = true;
      cullMode = other.cullMode;
   }
   if (other.zDefined)
   {
      zDefined = true;
      zEnable = other.zEnable;
      zWriteEnable = other.zWriteEnable;
      zFunc = other.zFunc;
      zBias = other.zBias;
      zSlopeBias = other.zSlopeBias;
   }
   if (other.stencilDefined)
   {
      stencilDefined = true;
      stencilEnable = other.stencilEnable;
      stencilFailOp = other.stencilFailOp;
      stencilZFailOp = other.stencilZFailOp;
      stencilPassOp = other.stencilPassOp;
      stencilFunc = other.stencilFunc;
      stencilRef = other.stencilRef;
      stencilMask = other.stencilMask;
      stencilWriteMask = other.stencilWriteMask;
   }
   // One flag covers all 16 samplers and the texture factor. An overlay that changes a single
   // sampler therefore replaces the other 15 too, with its own values or the defaults.
   if (other.samplersDefined)
   {
      samplersDefined = true;
      for (U32 i = 0; i < SamplerCount; ++i)
         samplers[i] = other.samplers[i];
      textureFactor = other.textureFactor;
   }
   // These two have no defined flag, so an overlay that never touched them still writes its
   // defaults: a base with vertexColorEnable true ends up false.
   vertexColorEnable = other.vertexColorEnable;
   fillMode = other.fillMode;
}

namespace
{
   // Appends values to a caller's vector in a fixed byte form. Going field by field keeps struct
   // padding, whose content is unspecified, out of the hash and the comparison.
   struct ValueWriter
   {
      Vector<U8>& out;

      void byte(bool value) { out.push_back(value ? 1 : 0); }
      // Shifting gives the same byte order on every host: 0x12345678 is appended as 78 56 34 12.
      void word(U32 value)
      {
         for (U32 i = 0; i < 4; ++i)
            out.push_back(U8(value >> (8 * i)));
      }
      // Copies the bit pattern, so 1.0f (0x3F800000) is appended as 00 00 80 3F, and 0.0f and
      // -0.0f count as different values.
      void real(F32 value)
      {
         U32 bits;
         std::memcpy(&bits, &value, sizeof(bits));
         word(bits);
      }
      void sampler(const GFXSamplerStateDesc& s)
      {
         word(s.addressModeU);
         word(s.addressModeV);
         word(s.addressModeW);
         word(s.magFilter);
         word(s.minFilter);
         word(s.mipFilter);
         word(s.maxAnisotropy);
         real(s.mipLODBias);
         word(s.textureColorOp);
         word(s.alphaOp);
         word(s.alphaArg1);
         word(s.alphaArg2);
         word(s.alphaArg3);
         word(s.colorArg1);
         word(s.colorArg2);
         word(s.colorArg3);
         word(s.resultArg);
         word(s.textureTransform);
      }
   };
}

// The length is the same for every description: 20 flags and 20 words make 100 bytes, 16 samplers
// of 18 words add 1152, and the texture factor adds 4, 1256 in total. Defined flags and the values
// of undefined groups are written too, so two descriptions that differ only there are not the
// same.
void GFXStateBlockDesc::serialize(Vector<U8>& out) const
{
   out.clear();
   ValueWriter w{out};
   w.byte(blendDefined);
   w.byte(blendEnable);
   w.word(blendSrc);
   w.word(blendDest);
   w.word(blendOp);
   w.byte(separateAlphaBlendDefined);
   w.byte(separateAlphaBlendEnable);
   w.word(separateAlphaBlendSrc);
   w.word(separateAlphaBlendDest);
   w.word(separateAlphaBlendOp);
   w.byte(alphaDefined);
   w.byte(alphaTestEnable);
   w.word(U32(alphaTestRef));
   w.word(alphaTestFunc);
   w.byte(colorWriteDefined);
   w.byte(colorWriteRed);
   // Blue goes before green to follow the declared order; swapping the two lines would change the
   // hash of any description whose blue and green flags differ.
   w.byte(colorWriteBlue);
   w.byte(colorWriteGreen);
   w.byte(colorWriteAlpha);
   w.byte(cullDefined);
   w.word(cullMode);
   w.byte(zDefined);
   w.byte(zEnable);
   w.byte(zWriteEnable);
   w.word(zFunc);
   w.real(zBias);
   w.real(zSlopeBias);
   w.byte(stencilDefined);
   w.byte(stencilEnable);
   w.word(stencilFailOp);
   w.word(stencilZFailOp);
   w.word(stencilPassOp);
   w.word(stencilFunc);
   w.word(U32(stencilRef));
   w.word(stencilMask);
   w.word(stencilWriteMask);
   w.byte(ffLighting);
   w.byte(vertexColorEnable);
   w.word(fillMode);
   w.byte(samplersDefined);
   // All samplers are written even when samplersDefined is false.
   for (const GFXSamplerStateDesc& s : samplers)
      w.sampler(s);
   out.push_back(textureFactor.red);
   out.push_back(textureFactor.green);
   out.push_back(textureFactor.blue);
   out.push_back(textureFactor.alpha);
}

// Serializes afresh on each call and caches nothing, so the result follows later changes to the
// fields. Different descriptions can share a hash; isSameAs settles whether they are equal.
U32 GFXStateBlockDesc::getHashValue() const
{
   Vector<U8> bytes;
   serialize(bytes);
   return calculateCRC(bytes.address(), S32(bytes.size()), 0xFFFFFFFFu);
}

bool GFXStateBlockDesc::isSameAs(const GFXStateBlockDesc& other) const
{
   Vector<U8> a, b;
   serialize(a);
   other.serialize(b);
   return a.size() == b.size() && std::memcmp(a.address(), b.address(), a.size()) == 0;
}

String GFXStateBlockDesc::describeSelfText() const
{
   using GFXStringEnumTranslate::nameOf;
   // The enumerator names must be in their tables before they are printed; repeated calls return
   // at once.
   GFXStringEnumTranslate::init();
   String text = String::ToString("GFXStateBlockDesc hash value: 0x%x\n", getHashValue());
   text += String::ToString("  AlphaBlend: %d, BlendSrc: %s, BlendDest: %s, BlendOp: %s\n", blendEnable,
                            nameOf(GFXStringBlend, GFXBlend_COUNT, blendSrc),
                            nameOf(GFXStringBlend, GFXBlend_COUNT, blendDest),
                            nameOf(GFXStringBlendOp, GFXBlendOp_COUNT, blendOp));
   text += String::ToString(
      "  SeparateAlphaBlend: %d, SeparateAlphaBlendSrc: %s, SeparateAlphaBlendDest: %s, SeparateAlphaBlendOp: %s\n",
      separateAlphaBlendEnable, nameOf(GFXStringBlend, GFXBlend_COUNT, separateAlphaBlendSrc),
      nameOf(GFXStringBlend, GFXBlend_COUNT, separateAlphaBlendDest),
      nameOf(GFXStringBlendOp, GFXBlendOp_COUNT, separateAlphaBlendOp));
   text += String::ToString("  AlphaTest: %d, AlphaTestFunc: %s, AlphaTestRef: %d\n", alphaTestEnable,
                            nameOf(GFXStringCmpFunc, GFXCmp_COUNT, alphaTestFunc), alphaTestRef);
   text += String::ToString("  ColorWrites: r: %d g: %d b: %d a: %d", colorWriteRed, colorWriteGreen, colorWriteBlue,
                            colorWriteAlpha);
   text += String::ToString("  CullMode: %s\n", nameOf(GFXStringCullMode, GFXCull_COUNT, cullMode));
   text += String::ToString("  ZEnable: %d, ZWriteEnable: %d, ZFunc: %s, ZBias: %f, ZSlopeBias: %f\n", zEnable,
                            zWriteEnable, nameOf(GFXStringCmpFunc, GFXCmp_COUNT, zFunc), zBias, zSlopeBias);
   text += String::ToString(
      "  Stencil: %d, StencilFailOp: %s, StencilZFailOp: %s, StencilPassOp: %s, \n  stencilFunc: %s, "
      "stencilRef: %d, stencilMask: 0x%x, stencilWriteMask: 0x%x\n",
      stencilEnable, nameOf(GFXStringStencilOp, GFXStencilOp_COUNT, stencilFailOp),
      nameOf(GFXStringStencilOp, GFXStencilOp_COUNT, stencilZFailOp),
      nameOf(GFXStringStencilOp, GFXStencilOp_COUNT, stencilPassOp),
      nameOf(GFXStringCmpFunc, GFXCmp_COUNT, stencilFunc), stencilRef, stencilMask, stencilWriteMask);
   text += String::ToString("  FF Lighting: %d, VertexColors: %d, fillMode: %s", ffLighting, vertexColorEnable,
                            nameOf(GFXStringFillMode, GFXFill_COUNT, fillMode));
   return text;
}

// Hashes the description itself instead of asking for the hash the back end stored.
String GFXStateBlock::describeSelf() const
{
   return String::ToString("hashvalue: 0x%x", getDesc().getHashValue());
}
