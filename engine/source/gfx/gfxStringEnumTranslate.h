// GFXStringEnumTranslate: the names of the device enumerations (value -> text) and the formatters that
// turn one state's value into text, for diagnostics such as the state-block description and the texture
// manager's format messages. Built once by init; read by value.
#pragma once

#include "gfx/gfxEnums.h"

/// Turns the 32-bit value at value into text; the default formatter prints it with "%d" into one shared
/// buffer that the next call overwrites.
typedef const char* (*StringValueLookupFn)(const void* value);

extern const char* GFXStringIndexFormat[GFXIndexFormat_COUNT];
extern const char* GFXStringSamplerState[GFXSAMP_COUNT];
extern const char* GFXStringTextureFormat[GFXFormat_COUNT];
extern const char* GFXStringRenderState[GFXRenderState_COUNT];
extern const char* GFXStringTextureFilter[GFXTextureFilter_COUNT];
extern const char* GFXStringBlend[GFXBlend_COUNT];
extern const char* GFXStringBlendOp[GFXBlendOp_COUNT];
extern const char* GFXStringStencilOp[GFXStencilOp_COUNT];
extern const char* GFXStringCmpFunc[GFXCmp_COUNT];
extern const char* GFXStringCullMode[GFXCull_COUNT];
extern const char* GFXStringPrimType[GFXPT_COUNT];
extern const char* GFXStringTextureStageState[GFXTSS_COUNT];
extern const char* GFXStringTextureAddress[GFXAddress_COUNT];
extern const char* GFXStringTextureOp[GFXTOP_COUNT];
/// Indexed by the fill mode; entry 0 is empty (there is no fill mode 0).
extern const char* GFXStringFillMode[GFXFill_COUNT];

extern StringValueLookupFn GFXStringRenderStateValueLookup[GFXRenderState_COUNT];
extern StringValueLookupFn GFXStringSamplerStateValueLookup[GFXSAMP_COUNT];
extern StringValueLookupFn GFXStringTextureStageStateValueLookup[GFXTSS_COUNT];

namespace GFXStringEnumTranslate
{
   /// Builds the name tables and formatters; later calls do nothing.
   void init();

   /// The entry of a name table, or "" for a value outside it (or an empty entry).
   const char* nameOf(const char* const* table, U32 count, U32 value);
   /// The format's name, or its number as text outside the table.
   const char* formatName(U32 format);
}
