// The console enumerations of the device's state types, as value/name pairs.
#include "gfx/gfxConsoleEnums.h"

#include "gfx/gfxEnums.h"

// Pairs the device's state enumerators with their names as text, so that console fields can be
// read and written by name. Each list is a private array, and a global EnumTable is built from it
// with the length that countOf deduces. The pair macro turns the enumerator itself into the
// string, so renaming an enumerator also changes the name scripts must use. It ends with its own
// comma, which is why entries stand side by side without separators. The arrays come before the
// tables because the tables are initialised from them.
#define GFX_ENUM_PAIR(name) {S32(name), #name},

namespace
{
   // No assertion ties this list's length to its enumeration, so a new blend factor has no console
   // name until it is added here by hand. The same holds for the other lists apart from sFormat
   // and sTextureOp.
   const EnumTable::Enums sBlend[] = {
      GFX_ENUM_PAIR(GFXBlendZero) GFX_ENUM_PAIR(GFXBlendOne) GFX_ENUM_PAIR(GFXBlendSrcColor)
      GFX_ENUM_PAIR(GFXBlendInvSrcColor) GFX_ENUM_PAIR(GFXBlendSrcAlpha) GFX_ENUM_PAIR(GFXBlendInvSrcAlpha)
      GFX_ENUM_PAIR(GFXBlendDestAlpha) GFX_ENUM_PAIR(GFXBlendInvDestAlpha) GFX_ENUM_PAIR(GFXBlendDestColor)
      GFX_ENUM_PAIR(GFXBlendInvDestColor) GFX_ENUM_PAIR(GFXBlendSrcAlphaSat)};

   const EnumTable::Enums sCmpFunc[] = {
      GFX_ENUM_PAIR(GFXCmpNever) GFX_ENUM_PAIR(GFXCmpLess) GFX_ENUM_PAIR(GFXCmpEqual)
      GFX_ENUM_PAIR(GFXCmpLessEqual) GFX_ENUM_PAIR(GFXCmpGreater) GFX_ENUM_PAIR(GFXCmpNotEqual)
      GFX_ENUM_PAIR(GFXCmpGreaterEqual) GFX_ENUM_PAIR(GFXCmpAlways)};

   const EnumTable::Enums sTextureAddress[] = {
      GFX_ENUM_PAIR(GFXAddressWrap) GFX_ENUM_PAIR(GFXAddressMirror) GFX_ENUM_PAIR(GFXAddressClamp)
      GFX_ENUM_PAIR(GFXAddressBorder) GFX_ENUM_PAIR(GFXAddressMirrorOnce)};

   const EnumTable::Enums sTextureFilter[] = {
      GFX_ENUM_PAIR(GFXTextureFilterNone) GFX_ENUM_PAIR(GFXTextureFilterPoint)
      GFX_ENUM_PAIR(GFXTextureFilterLinear) GFX_ENUM_PAIR(GFXTextureFilterAnisotropic)
      GFX_ENUM_PAIR(GFXTextureFilterPyramidalQuad) GFX_ENUM_PAIR(GFXTextureFilterGaussianQuad)};

   // GFX_TEXTURE_OPS applies the pair macro to each operation it lists, so this table follows that
   // list without being edited.
   const EnumTable::Enums sTextureOp[] = {GFX_TEXTURE_OPS(GFX_ENUM_PAIR)};

// The base arguments are written once and expanded into both argument tables, so the plain and the
// modified table cannot drift apart. The last pair brings its own comma, which lets the modifier
// entries follow directly.
#define GFX_TEXTURE_ARGUMENTS                                                                                   \
   GFX_ENUM_PAIR(GFXTADiffuse) GFX_ENUM_PAIR(GFXTACurrent) GFX_ENUM_PAIR(GFXTATexture)                          \
   GFX_ENUM_PAIR(GFXTATFactor) GFX_ENUM_PAIR(GFXTASpecular) GFX_ENUM_PAIR(GFXTATemp) GFX_ENUM_PAIR(GFXTAConstant)

   // The modifiers carry the console's modifier marker so that they combine with one base argument.
   const EnumTable::Enums sTextureArgumentModified[] = {
      GFX_TEXTURE_ARGUMENTS
      {EnumTable::ModifierMarker | S32(GFXTAComplement), "OneMinus"},
      {EnumTable::ModifierMarker | S32(GFXTAAlphaReplicate), "AlphaReplicate"}};

   const EnumTable::Enums sTextureArgument[] = {GFX_TEXTURE_ARGUMENTS};

   const EnumTable::Enums sTextureTransformFlags[] = {
      GFX_ENUM_PAIR(GFXTTFDisable) GFX_ENUM_PAIR(GFXTTFFCoord1D) GFX_ENUM_PAIR(GFXTTFFCoord2D)
      GFX_ENUM_PAIR(GFXTTFFCoord3D) GFX_ENUM_PAIR(GFXTTFFCoord4D) GFX_ENUM_PAIR(GFXTTFProjected)};

   // Each entry carries its own value, so the order here need not follow the enumeration. A new
   // format must be added here as well, or the assertion on the count stops the build.
   const EnumTable::Enums sFormat[] = {
      GFX_ENUM_PAIR(GFXFormatR8G8B8) GFX_ENUM_PAIR(GFXFormatR8G8B8A8) GFX_ENUM_PAIR(GFXFormatR8G8B8X8)
      GFX_ENUM_PAIR(GFXFormatR32F) GFX_ENUM_PAIR(GFXFormatR5G6B5) GFX_ENUM_PAIR(GFXFormatR5G5B5A1)
      GFX_ENUM_PAIR(GFXFormatR5G5B5X1) GFX_ENUM_PAIR(GFXFormatA8) GFX_ENUM_PAIR(GFXFormatL8)
      GFX_ENUM_PAIR(GFXFormatDXT1) GFX_ENUM_PAIR(GFXFormatDXT2) GFX_ENUM_PAIR(GFXFormatDXT3)
      GFX_ENUM_PAIR(GFXFormatDXT4) GFX_ENUM_PAIR(GFXFormatDXT5) GFX_ENUM_PAIR(GFXFormatD32)
      GFX_ENUM_PAIR(GFXFormatD24X8) GFX_ENUM_PAIR(GFXFormatD24S8) GFX_ENUM_PAIR(GFXFormatD24FS8)
      GFX_ENUM_PAIR(GFXFormatD16) GFX_ENUM_PAIR(GFXFormatR32G32B32A32F) GFX_ENUM_PAIR(GFXFormatR16G16B16A16F)
      GFX_ENUM_PAIR(GFXFormatL16) GFX_ENUM_PAIR(GFXFormatR16G16B16A16) GFX_ENUM_PAIR(GFXFormatR16G16)
      GFX_ENUM_PAIR(GFXFormatR16F) GFX_ENUM_PAIR(GFXFormatR16G16F) GFX_ENUM_PAIR(GFXFormatR10G10B10A2)};

   const EnumTable::Enums sCullMode[] = {
      GFX_ENUM_PAIR(GFXCullNone) GFX_ENUM_PAIR(GFXCullCW) GFX_ENUM_PAIR(GFXCullCCW)};

   const EnumTable::Enums sStencilOp[] = {
      GFX_ENUM_PAIR(GFXStencilOpKeep) GFX_ENUM_PAIR(GFXStencilOpZero) GFX_ENUM_PAIR(GFXStencilOpReplace)
      GFX_ENUM_PAIR(GFXStencilOpIncrSat) GFX_ENUM_PAIR(GFXStencilOpDecrSat) GFX_ENUM_PAIR(GFXStencilOpInvert)
      GFX_ENUM_PAIR(GFXStencilOpIncr) GFX_ENUM_PAIR(GFXStencilOpDecr)};

   const EnumTable::Enums sBlendOp[] = {
      GFX_ENUM_PAIR(GFXBlendOpAdd) GFX_ENUM_PAIR(GFXBlendOpSubtract) GFX_ENUM_PAIR(GFXBlendOpRevSubtract)
      GFX_ENUM_PAIR(GFXBlendOpMin) GFX_ENUM_PAIR(GFXBlendOpMax)};

   // Taking the array by reference lets the compiler deduce N, and a plain pointer is refused
   // instead of giving a wrong length. For sCullMode the result is 3. Being constexpr, it can also
   // be used in the assertions below.
   template <size_t N>
   constexpr S32 countOf(const EnumTable::Enums (&)[N])
   {
      return S32(N);
   }

   // Only the number of entries is compared: a format listed twice would hide one that is left
   // out.
   static_assert(countOf(sFormat) == GFXFormat_COUNT, "every format has a console name");
   static_assert(countOf(sTextureOp) == GFXTOP_COUNT, "every texture operation has a console name");
}

// The tables have external linkage to match the extern declarations in the header, while the
// arrays behind them stay local to this translation unit.
EnumTable GFXBlendTable(countOf(sBlend), sBlend);
EnumTable GFXCmpFuncTable(countOf(sCmpFunc), sCmpFunc);
EnumTable GFXTextureAddressTable(countOf(sTextureAddress), sTextureAddress);
EnumTable GFXTextureFilterTable(countOf(sTextureFilter), sTextureFilter);
EnumTable GFXTextureOpTable(countOf(sTextureOp), sTextureOp);
// The third argument repeats the value of the "OneMinus" entry, the first modifier in the array,
// so a change to that entry has to be made here too.
EnumTable GFXTextureArgumentModifiedTable(countOf(sTextureArgumentModified), sTextureArgumentModified,
                                          EnumTable::ModifierMarker | S32(GFXTAComplement));
// Base arguments have the same numbers here as in the modified table, so a name such as
// GFXTATexture means the same value through either.
EnumTable GFXTextureArgumentTable(countOf(sTextureArgument), sTextureArgument);
EnumTable GFXTextureTransformFlagsTable(countOf(sTextureTransformFlags), sTextureTransformFlags);
EnumTable GFXFormatTable(countOf(sFormat), sFormat);
EnumTable GFXCullModeTable(countOf(sCullMode), sCullMode);
EnumTable GFXStencilOpTable(countOf(sStencilOp), sStencilOp);
EnumTable GFXBlendOpTable(countOf(sBlendOp), sBlendOp);
