// Names of the Direct3D 9-shaped values.
#include "gfx/D3D9/d3d9Names.h"

#include "platform/platformString.h"

namespace
{
   // One row of a lookup table. The table functions scan rows in list order, so when two rows
   // share a value the earlier name is the one printed.
   struct Named
   {
      U32 value;
      const char* name;
   };

// Pastes the identifier as text, prefix included. The U32 cast gives signed results such as
// HRESULT the same unsigned form that result() compares against.
#define D3D9_NAMED(name, value) {U32(value), #name},
   const Named sResults[] = {D3D9_RESULTS(D3D9_NAMED)};
   const Named sFormats[] = {D3D9_FORMATS(D3D9_NAMED)};
   const Named sUsages[] = {D3D9_USAGES(D3D9_NAMED)};
   const Named sLocks[] = {D3D9_LOCKS(D3D9_NAMED)};
   const Named sCreateFlags[] = {D3D9_CREATE_FLAGS(D3D9_NAMED)};
#undef D3D9_NAMED

// These tables keep no values: position stands for value, with index 0 meaning 1. The lists must
// therefore stay in value order without gaps, or every later name shifts.
#define D3D9_NAME_TEXT(name) #name,
   const char* const sRenderStates[] = {D3D9_RENDER_STATES(D3D9_NAME_TEXT)};
   const char* const sStageStates[] = {D3D9_TEXTURE_STAGE_STATES(D3D9_NAME_TEXT)};
   const char* const sSamplerStates[] = {D3D9_SAMPLER_STATES(D3D9_NAME_TEXT)};
   const char* const sTextureOps[] = {D3D9_TEXTURE_OPS(D3D9_NAME_TEXT)};
#undef D3D9_NAME_TEXT

   /// The identifier without its prefix (everything up to the first '_').
   const char* bare(const char* name)
   {
      // Returns a pointer into the same literal, so nothing is allocated. Only the first
      // underscore counts; later ones stay in the name.
      const char* underscore = dStrchr(name, '_');
      return underscore ? underscore + 1 : name;
   }

   template <size_t N>
   const char* sequential(const char* const (&names)[N], U32 value)
   {
      // The range test comes first, so 0 never wraps to a huge index. Value 1 reads names[0],
      // value N the last entry, and N + 1 gives "?".
      return value >= 1 && value <= N ? bare(names[value - 1]) : "?";
   }

   // With rows P_X = 1 and P_Y = 2, bits 7 gives "X|Y|0x4": each match is cleared from bits and
   // the remainder is printed in hexadecimal.
   template <size_t N>
   String flags(const Named (&table)[N], DWORD bits)
   {
      if (bits == 0)
         return "0";
      String text;
      for (const Named& entry : table)
      {
         // A row whose value is 0 can never match here; an empty mask has already returned "0".
         if ((bits & entry.value) == 0)
            continue;
         if (!text.isEmpty())
            text += "|";
         text += bare(entry.name);
         bits &= ~entry.value;
      }
      // Whatever is still set has no row in the table. Printing it keeps unknown flags visible in
      // the text.
      if (bits)
      {
         if (!text.isEmpty())
            text += "|";
         text += String::ToString("0x%x", bits);
      }
      return text;
   }
}

const char* D3D9Names::result(HRESULT hr)
{
   // Unlike most of the lookups here, the full identifier is returned, prefix and all.
   for (const Named& entry : sResults)
      if (entry.value == U32(hr))
         return entry.name;
   // One buffer serves every unlisted result, so the returned text lasts only until the next
   // unlisted one. The longest text is 10 characters plus the terminator.
   static char buffer[16];
   dSprintf(buffer, sizeof(buffer), "0x%08x", U32(hr));
   return buffer;
}

const char* D3D9Names::description(HRESULT hr)
{
   // Separate from the sResults table: a result added there still reads as "" until it gets a case
   // here.
   switch (hr)
   {
   case D3D_OK: return "The function completed successfully";
   case D3DERR_DEVICELOST: return "The device has been lost but cannot be reset at this time";
   case D3DERR_DEVICENOTRESET: return "The device has been lost but can be reset at this time";
   case D3DERR_NOTAVAILABLE: return "This device does not support the queried technique";
   case D3DERR_OUTOFVIDEOMEMORY: return "Direct3D does not have enough display memory to perform the operation";
   case D3DERR_INVALIDCALL: return "Invalid call";
   case D3DERR_DRIVERINTERNALERROR: return "Internal driver error";
   case E_OUTOFMEMORY: return "Ran out of memory";
   case E_FAIL: return "Unspecified error";
   case D3DXERR_INVALIDDATA: return "The data is invalid";
   default: return "";
   }
}

String D3D9Names::format(D3DFORMAT format)
{
   for (const Named& entry : sFormats)
      if (entry.value == U32(format))
         return bare(entry.name);
   // The decimal text is for reading only; formatFromName() matches names and won't turn it back
   // into a format.
   return String::ToString("%u", U32(format));
}

// out is written only on a match, so a default the caller put there survives a false return. It
// must not be null.
bool D3D9Names::formatFromName(const char* name, D3DFORMAT* out)
{
   for (const Named& entry : sFormats)
   {
      if (dStricmp(name, entry.name) == 0 || dStricmp(name, bare(entry.name)) == 0)
      {
         *out = D3DFORMAT(entry.value);
         return true;
      }
   }
   return false;
}

const char* D3D9Names::renderState(D3DRENDERSTATETYPE state)
{
   return sequential(sRenderStates, state);
}

const char* D3D9Names::textureStageState(D3DTEXTURESTAGESTATETYPE state)
{
   return sequential(sStageStates, state);
}

const char* D3D9Names::samplerState(D3DSAMPLERSTATETYPE state)
{
   return sequential(sSamplerStates, state);
}

const char* D3D9Names::textureOp(D3DTEXTUREOP op)
{
   return sequential(sTextureOps, op);
}

bool D3D9Names::textureOpFromName(const char* name, D3DTEXTUREOP* out)
{
   // Reverses sequential(): index 3 gives operation 4, and textureOp(4) reads index 3 again.
   for (U32 i = 0; i < sizeof(sTextureOps) / sizeof(sTextureOps[0]); ++i)
   {
      if (dStricmp(name, sTextureOps[i]) == 0 || dStricmp(name, bare(sTextureOps[i])) == 0)
      {
         *out = D3DTEXTUREOP(i + 1);
         return true;
      }
   }
   return false;
}

String D3D9Names::usage(DWORD usage)
{
   return flags(sUsages, usage);
}

String D3D9Names::lockFlags(DWORD lockFlags)
{
   return flags(sLocks, lockFlags);
}

String D3D9Names::createFlags(DWORD createFlags)
{
   return flags(sCreateFlags, createFlags);
}

const char* D3D9Names::pool(D3DPOOL pool)
{
   // No default case, so a compiler that checks enum switches can point out a new pool. Values
   // outside the enum fall through to "?".
   switch (pool)
   {
      case D3DPOOL_DEFAULT: return "DEFAULT";
      case D3DPOOL_MANAGED: return "MANAGED";
      case D3DPOOL_SYSTEMMEM: return "SYSTEMMEM";
      case D3DPOOL_SCRATCH: return "SCRATCH";
   }
   return "?";
}

const char* D3D9Names::deviceType(D3DDEVTYPE type)
{
   switch (type)
   {
      case D3DDEVTYPE_HAL: return "HAL";
      case D3DDEVTYPE_REF: return "REF";
      case D3DDEVTYPE_SW: return "SW";
   }
   return "?";
}

const char* D3D9Names::resourceType(D3DRESOURCETYPE type)
{
   switch (type)
   {
      case D3DRTYPE_SURFACE: return "SURFACE";
      case D3DRTYPE_VOLUME: return "VOLUME";
      case D3DRTYPE_TEXTURE: return "TEXTURE";
      case D3DRTYPE_VOLUMETEXTURE: return "VOLUMETEXTURE";
      case D3DRTYPE_CUBETEXTURE: return "CUBETEXTURE";
      case D3DRTYPE_VERTEXBUFFER: return "VERTEXBUFFER";
      case D3DRTYPE_INDEXBUFFER: return "INDEXBUFFER";
   }
   return "?";
}

const char* D3D9Names::primitiveType(D3DPRIMITIVETYPE type)
{
   switch (type)
   {
      case D3DPT_POINTLIST: return "POINTLIST";
      case D3DPT_LINELIST: return "LINELIST";
      case D3DPT_LINESTRIP: return "LINESTRIP";
      case D3DPT_TRIANGLELIST: return "TRIANGLELIST";
      case D3DPT_TRIANGLESTRIP: return "TRIANGLESTRIP";
      case D3DPT_TRIANGLEFAN: return "TRIANGLEFAN";
   }
   return "?";
}

String D3D9Names::transform(D3DTRANSFORMSTATETYPE state)
{
   switch (state)
   {
      case D3DTS_VIEW: return "VIEW";
      case D3DTS_PROJECTION: return "PROJECTION";
      case D3DTS_WORLD: return "WORLD";
      default: break;
   }
   // Eight texture matrices are named by offset: D3DTS_TEXTURE0 + 3 gives "TEXTURE3", while
   // D3DTS_TEXTURE0 + 8 falls through to the plain number.
   if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8)
      return String::ToString("TEXTURE%u", U32(state) - U32(D3DTS_TEXTURE0));
   return String::ToString("%u", U32(state));
}

const char* D3D9Names::queryType(D3DQUERYTYPE type)
{
   switch (type)
   {
      case D3DQUERYTYPE_EVENT: return "EVENT";
      case D3DQUERYTYPE_OCCLUSION: return "OCCLUSION";
   }
   return "?";
}

const char* D3D9Names::lightType(D3DLIGHTTYPE type)
{
   switch (type)
   {
      case D3DLIGHT_POINT: return "POINT";
      case D3DLIGHT_SPOT: return "SPOT";
      case D3DLIGHT_DIRECTIONAL: return "DIRECTIONAL";
   }
   return "?";
}

String D3D9Names::multiSample(D3DMULTISAMPLE_TYPE type)
{
   switch (type)
   {
      case D3DMULTISAMPLE_NONE: return "NONE";
      case D3DMULTISAMPLE_NONMASKABLE: return "NONMASKABLE";
      // The remaining types carry their sample count as their value, so 4 gives "4_SAMPLES".
      // NONMASKABLE is not a count and needs its own case above.
      default: return String::ToString("%u_SAMPLES", U32(type));
   }
}
