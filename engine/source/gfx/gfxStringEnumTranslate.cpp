// The device enumerations' name tables and value formatters, filled once and checked for gaps.
#include "gfx/gfxStringEnumTranslate.h"

#include "console/console.h"
#include "platform/platformString.h"

#include <cstdint>
#include <initializer_list>

// Turns device enumeration values into readable text. init handles each name table in three steps:
// it marks every entry as unassigned, writes the names at the indexes of their enumerators, and
// warns on the console about marks that remain. Three further tables hold one formatter function
// per state, which prints a number unless the state's value is itself an enumerator with a name.
// nameOf and formatName run init themselves, but code that reads the arrays directly must call it
// first, because every entry is null until then.
const char* GFXStringIndexFormat[GFXIndexFormat_COUNT];
const char* GFXStringSamplerState[GFXSAMP_COUNT];
const char* GFXStringTextureFormat[GFXFormat_COUNT];
const char* GFXStringRenderState[GFXRenderState_COUNT];
const char* GFXStringTextureFilter[GFXTextureFilter_COUNT];
const char* GFXStringBlend[GFXBlend_COUNT];
const char* GFXStringBlendOp[GFXBlendOp_COUNT];
const char* GFXStringStencilOp[GFXStencilOp_COUNT];
const char* GFXStringCmpFunc[GFXCmp_COUNT];
const char* GFXStringCullMode[GFXCull_COUNT];
const char* GFXStringPrimType[GFXPT_COUNT];
const char* GFXStringTextureStageState[GFXTSS_COUNT];
const char* GFXStringTextureAddress[GFXAddress_COUNT];
const char* GFXStringTextureOp[GFXTOP_COUNT];
const char* GFXStringFillMode[GFXFill_COUNT];

// Indexed by state, not by value: the entry for a state is called with a pointer to that state's
// 32-bit value and returns its text.
StringValueLookupFn GFXStringRenderStateValueLookup[GFXRenderState_COUNT];
StringValueLookupFn GFXStringSamplerStateValueLookup[GFXSAMP_COUNT];
StringValueLookupFn GFXStringTextureStageStateValueLookup[GFXTSS_COUNT];

namespace
{
   // Markers for entries that were never filled and for values the tables list as unsupported; neither
   // is ever read as text.
   const char* const Unassigned = reinterpret_cast<const char*>(uintptr_t(0xDECAFBAD));
   const char* const Unsupported = reinterpret_cast<const char*>(uintptr_t(0xDEADBEEF));

   // Raised once by init and never lowered. It is a plain flag without locking, so the first call
   // must finish before other threads use the tables.
   bool sInitialized = false;

   // The result lives in one static buffer that the next call overwrites, so print or copy it
   // before formatting another value. The 32 bits are read as a signed integer: 0xFFFFFFFF prints
   // as -1, and the bits of 1.0f print as 1065353216.
   const char* defaultLookup(const void* value)
   {
      static char buffer[256];
      dSprintf(buffer, sizeof(buffer), "%d", *static_cast<const S32*>(value));
      return buffer;
   }

   // A value outside its table is printed as a number rather than read past the table's end.
   template <const char** Table, U32 Count>
   const char* namedLookup(const void* value)
   {
      // Reading the value as unsigned lets one comparison reject negatives too: -1 becomes
      // 0xFFFFFFFF, which is not below Count. That test has to come first, since it guards the
      // table reads after it.
      const U32 v = *static_cast<const U32*>(value);
      if (v < Count && Table[v] && Table[v] != Unassigned && Table[v] != Unsupported)
         return Table[v];
      // Null and marked entries also end up here, so the caller still gets text, in the shared
      // buffer instead of a lasting literal.
      return defaultLookup(value);
   }

   // Taking the array by reference lets the compiler deduce Count, so the loop cannot disagree
   // with the table's size.
   template <U32 Count>
   void mark(const char* (&table)[Count])
   {
      for (U32 i = 0; i < Count; ++i)
         table[i] = Unassigned;
   }

   // Compares pointers, not text, and only reports: a marked entry stays marked, and the lookups
   // step around it. A null entry draws no warning. Entries below first are skipped.
   template <U32 Count>
   void check(const char* (&table)[Count], const char* name, U32 first = 0)
   {
      for (U32 i = first; i < Count; ++i)
      {
         if (table[i] == Unassigned)
            Con::warnf("GFXStringEnumTranslate: Unassigned value in %s: %i", name, S32(i));
         else if (table[i] == Unsupported)
            Con::warnf("GFXStringEnumTranslate: Unsupported value in %s: %i", name, S32(i));
      }
   }

   // Gives every state a callable formatter, so init only has to name the exceptions. It must run
   // before those are assigned, or it would overwrite them.
   template <U32 Count>
   void useDefaultFormatter(StringValueLookupFn (&table)[Count])
   {
      for (U32 i = 0; i < Count; ++i)
         table[i] = defaultLookup;
   }
}

// The # operator takes the enumerator's spelling, so GFX_SET_NAME(GFXStringBlend, GFXBlendOne)
// becomes GFXStringBlend[GFXBlendOne] = "GFXBlendOne"; with the semicolon included, which is why
// the uses below have none.
#define GFX_SET_NAME(table, name) table[name] = #name;

void GFXStringEnumTranslate::init()
{
   if (sInitialized)
      return;
   // Raised before the work starts, so a call to init made while the tables are being filled, for
   // instance from a console warning, returns instead of recursing.
   sInitialized = true;

   mark(GFXStringIndexFormat);
   GFXStringIndexFormat[GFXIndexFormat16] = "GFXIndexFormat16";
   GFXStringIndexFormat[GFXIndexFormat32] = "GFXIndexFormat32";
   check(GFXStringIndexFormat, "GFXStringIndexFormat");

   mark(GFXStringSamplerState);
   useDefaultFormatter(GFXStringSamplerStateValueLookup);
#define GFX_SET_SAMPLER_STATE(name) GFX_SET_NAME(GFXStringSamplerState, name)
   // The list macro applies the setter to each state it names; an index the list leaves out keeps
   // its mark and is reported by check.
   GFX_SAMPLER_STATES(GFX_SET_SAMPLER_STATE)
#undef GFX_SET_SAMPLER_STATE
   for (U32 state : {GFXSAMPAddressU, GFXSAMPAddressV, GFXSAMPAddressW})
      GFXStringSamplerStateValueLookup[state] = namedLookup<GFXStringTextureAddress, GFXAddress_COUNT>;
   // Only the address of the filter table is bound here. Its names are filled in further down,
   // which is fine because the formatter reads the table when it is called.
   for (U32 state : {GFXSAMPMagFilter, GFXSAMPMinFilter, GFXSAMPMipFilter})
      GFXStringSamplerStateValueLookup[state] = namedLookup<GFXStringTextureFilter, GFXTextureFilter_COUNT>;
   check(GFXStringSamplerState, "GFXStringSamplerState");

   mark(GFXStringTextureFormat);
#define GFX_SET_FORMAT(name) GFX_SET_NAME(GFXStringTextureFormat, name)
   // Formats get names but no formatter table; formatName does that job for them.
   GFX_FORMATS(GFX_SET_FORMAT)
#undef GFX_SET_FORMAT
   check(GFXStringTextureFormat, "GFXStringTextureFormat");

   mark(GFXStringRenderState);
   // Render states not overridden below, such as plain switches and reference values, keep
   // printing as numbers.
   useDefaultFormatter(GFXStringRenderStateValueLookup);
#define GFX_SET_RENDER_STATE(name) GFX_SET_NAME(GFXStringRenderState, name)
   GFX_RENDER_STATES(GFX_SET_RENDER_STATE)
#undef GFX_SET_RENDER_STATE
   for (U32 state : {GFXRSSrcBlend, GFXRSDestBlend, GFXRSSrcBlendAlpha, GFXRSDestBlendAlpha})
      GFXStringRenderStateValueLookup[state] = namedLookup<GFXStringBlend, GFXBlend_COUNT>;
   // Binds the cull names, so a value of GFXCullCW prints as "GFXCullCW" and not as its number.
   GFXStringRenderStateValueLookup[GFXRSCullMode] = namedLookup<GFXStringCullMode, GFXCull_COUNT>;
   for (U32 state : {GFXRSZFunc, GFXRSAlphaFunc, GFXRSStencilFunc})
      GFXStringRenderStateValueLookup[state] = namedLookup<GFXStringCmpFunc, GFXCmp_COUNT>;
   for (U32 state : {GFXRSStencilFail, GFXRSStencilZFail, GFXRSStencilPass})
      GFXStringRenderStateValueLookup[state] = namedLookup<GFXStringStencilOp, GFXStencilOp_COUNT>;
   // Colour and alpha blending share one set of operation names, just as the four blend factors
   // above share GFXStringBlend.
   for (U32 state : {GFXRSBlendOp, GFXRSBlendOpAlpha})
      GFXStringRenderStateValueLookup[state] = namedLookup<GFXStringBlendOp, GFXBlendOp_COUNT>;
   check(GFXStringRenderState, "GFXStringRenderState");

   mark(GFXStringTextureFilter);
   GFX_SET_NAME(GFXStringTextureFilter, GFXTextureFilterNone)
   GFX_SET_NAME(GFXStringTextureFilter, GFXTextureFilterPoint)
   GFX_SET_NAME(GFXStringTextureFilter, GFXTextureFilterLinear)
   GFX_SET_NAME(GFXStringTextureFilter, GFXTextureFilterAnisotropic)
   GFX_SET_NAME(GFXStringTextureFilter, GFXTextureFilterPyramidalQuad)
   GFX_SET_NAME(GFXStringTextureFilter, GFXTextureFilterGaussianQuad)
   check(GFXStringTextureFilter, "GFXStringTextureFilter");

   mark(GFXStringBlend);
   GFX_SET_NAME(GFXStringBlend, GFXBlendZero)
   GFX_SET_NAME(GFXStringBlend, GFXBlendOne)
   GFX_SET_NAME(GFXStringBlend, GFXBlendSrcColor)
   GFX_SET_NAME(GFXStringBlend, GFXBlendInvSrcColor)
   GFX_SET_NAME(GFXStringBlend, GFXBlendSrcAlpha)
   GFX_SET_NAME(GFXStringBlend, GFXBlendInvSrcAlpha)
   GFX_SET_NAME(GFXStringBlend, GFXBlendDestAlpha)
   GFX_SET_NAME(GFXStringBlend, GFXBlendInvDestAlpha)
   GFX_SET_NAME(GFXStringBlend, GFXBlendDestColor)
   GFX_SET_NAME(GFXStringBlend, GFXBlendInvDestColor)
   GFX_SET_NAME(GFXStringBlend, GFXBlendSrcAlphaSat)
   check(GFXStringBlend, "GFXStringBlend");

   mark(GFXStringBlendOp);
   GFX_SET_NAME(GFXStringBlendOp, GFXBlendOpAdd)
   GFX_SET_NAME(GFXStringBlendOp, GFXBlendOpSubtract)
   GFX_SET_NAME(GFXStringBlendOp, GFXBlendOpRevSubtract)
   GFX_SET_NAME(GFXStringBlendOp, GFXBlendOpMin)
   GFX_SET_NAME(GFXStringBlendOp, GFXBlendOpMax)
   check(GFXStringBlendOp, "GFXStringBlendOp");

   mark(GFXStringStencilOp);
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpKeep)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpZero)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpReplace)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpIncrSat)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpDecrSat)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpInvert)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpIncr)
   GFX_SET_NAME(GFXStringStencilOp, GFXStencilOpDecr)
   check(GFXStringStencilOp, "GFXStringStencilOp");

   // These names serve the depth, alpha and stencil functions alike, both in the render-state
   // formatters and in the state-block text.
   mark(GFXStringCmpFunc);
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpNever)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpLess)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpEqual)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpLessEqual)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpGreater)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpNotEqual)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpGreaterEqual)
   GFX_SET_NAME(GFXStringCmpFunc, GFXCmpAlways)
   check(GFXStringCmpFunc, "GFXStringCmpFunc");

   mark(GFXStringCullMode);
   GFX_SET_NAME(GFXStringCullMode, GFXCullNone)
   GFX_SET_NAME(GFXStringCullMode, GFXCullCW)
   GFX_SET_NAME(GFXStringCullMode, GFXCullCCW)
   check(GFXStringCullMode, "GFXStringCullMode");

   // No formatter is bound to this table, so its names are read from the array or through nameOf.
   mark(GFXStringPrimType);
   GFX_SET_NAME(GFXStringPrimType, GFXPointList)
   GFX_SET_NAME(GFXStringPrimType, GFXLineList)
   GFX_SET_NAME(GFXStringPrimType, GFXLineStrip)
   GFX_SET_NAME(GFXStringPrimType, GFXTriangleList)
   GFX_SET_NAME(GFXStringPrimType, GFXTriangleStrip)
   GFX_SET_NAME(GFXStringPrimType, GFXTriangleFan)
   check(GFXStringPrimType, "GFXStringPrimType");

   mark(GFXStringTextureStageState);
   useDefaultFormatter(GFXStringTextureStageStateValueLookup);
#define GFX_SET_STAGE_STATE(name) GFX_SET_NAME(GFXStringTextureStageState, name)
   GFX_TEXTURE_STAGE_STATES(GFX_SET_STAGE_STATE)
#undef GFX_SET_STAGE_STATE
   GFXStringTextureStageStateValueLookup[GFXTSSColorOp] = namedLookup<GFXStringTextureOp, GFXTOP_COUNT>;
   // The colour and alpha operations are the only stage states shown by name; the others,
   // arguments included, print as numbers.
   GFXStringTextureStageStateValueLookup[GFXTSSAlphaOp] = namedLookup<GFXStringTextureOp, GFXTOP_COUNT>;
   check(GFXStringTextureStageState, "GFXStringTextureStageState");

   mark(GFXStringTextureAddress);
   GFX_SET_NAME(GFXStringTextureAddress, GFXAddressWrap)
   GFX_SET_NAME(GFXStringTextureAddress, GFXAddressMirror)
   GFX_SET_NAME(GFXStringTextureAddress, GFXAddressClamp)
   GFX_SET_NAME(GFXStringTextureAddress, GFXAddressBorder)
   GFX_SET_NAME(GFXStringTextureAddress, GFXAddressMirrorOnce)
   check(GFXStringTextureAddress, "GFXStringTextureAddress");

   mark(GFXStringTextureOp);
#define GFX_SET_TEXTURE_OP(name) GFX_SET_NAME(GFXStringTextureOp, name)
   GFX_TEXTURE_OPS(GFX_SET_TEXTURE_OP)
#undef GFX_SET_TEXTURE_OP
   check(GFXStringTextureOp, "GFXStringTextureOp");

   mark(GFXStringFillMode);
   // Replaces the mark at index 0 with null, and check starts at 1 to match, so the slot causes no
   // warning. Both lookups treat null as having no name.
   GFXStringFillMode[0] = nullptr;
   GFX_SET_NAME(GFXStringFillMode, GFXFillPoint)
   GFX_SET_NAME(GFXStringFillMode, GFXFillWireframe)
   GFX_SET_NAME(GFXStringFillMode, GFXFillSolid)
   check(GFXStringFillMode, "GFXStringFillMode", 1);
}

// Unlike namedLookup, an unknown value does not fall back to its number. The result is never null,
// so it can go straight to %s, and it points at a literal, so several results can be used in one
// print call. count must be the size of the table passed in.
const char* GFXStringEnumTranslate::nameOf(const char* const* table, U32 count, U32 value)
{
   init();
   // The range test comes first so that the table is not read past its end.
   if (value >= count || !table[value] || table[value] == Unassigned || table[value] == Unsupported)
      return "";
   return table[value];
}

// A format without a name comes back as its number in the shared buffer, which the next such
// lookup overwrites.
const char* GFXStringEnumTranslate::formatName(U32 format)
{
   init();
   // The formatter takes a pointer, so it gets the address of the parameter; the returned text
   // does not refer to that address, so it outlives the call.
   return namedLookup<GFXStringTextureFormat, GFXFormat_COUNT>(&format);
}
