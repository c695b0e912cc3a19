// The engine-to-device translation tables.
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"

#include "console/console.h"

// Defines the tables that map an engine enum value, used as the index, to its Direct3D 9 value,
// and fills them in one pass. The pass marks a table's entries as unassigned, writes the
// translations over the markers, and finally walks the tables to warn about markers that remain.
// Many tables are filled by counting up from a first device value, so they hold only while both
// enums run in the same order. Until the pass has run, the tables hold zeros as static storage
// does, not the marker. The texture format table is also searched backwards, from device format to
// engine format.
D3DFORMAT GFXD3D9IndexFormat[GFXIndexFormat_COUNT];
D3DPRIMITIVETYPE GFXD3D9PrimType[GFXPT_COUNT];
D3DSAMPLERSTATETYPE GFXD3D9SamplerState[GFXSAMP_COUNT];
D3DFORMAT GFXD3D9TextureFormat[GFXFormat_COUNT];
D3DRENDERSTATETYPE GFXD3D9RenderState[GFXRenderState_COUNT];
D3DTEXTUREFILTERTYPE GFXD3D9TextureFilter[GFXTextureFilter_COUNT];
D3DBLEND GFXD3D9Blend[GFXBlend_COUNT];
D3DBLENDOP GFXD3D9BlendOp[GFXBlendOp_COUNT];
D3DSTENCILOP GFXD3D9StencilOp[GFXStencilOp_COUNT];
D3DCMPFUNC GFXD3D9CmpFunc[GFXCmp_COUNT];
D3DCULL GFXD3D9CullMode[GFXCull_COUNT];
D3DFILLMODE GFXD3D9FillMode[GFXFill_COUNT];
D3DTEXTURESTAGESTATETYPE GFXD3D9TextureStageState[GFXTSS_COUNT];
D3DTEXTUREADDRESS GFXD3D9TextureAddress[GFXAddress_COUNT];
D3DTEXTUREOP GFXD3D9TextureOp[GFXTOP_COUNT];
D3DDECLTYPE GFXD3D9DeclType[GFXDeclType_COUNT];

namespace
{
   // The size is deduced from the array, so a table that grows with its enum is still covered
   // whole.
   template <typename T, U32 N>
   void clear(T (&table)[N])
   {
      for (T& entry : table)
         entry = T(GFXD3D9Unassigned);
   }

   /// Entry i takes value first + i, for the tables whose device values run in the engine's order.
   template <typename T, U32 N>
   void fillSequential(T (&table)[N], U32 first, U32 count = N)
   {
      // With first 1 and count 3, entries 0, 1 and 2 become 1, 2 and 3. A count below N leaves the
      // tail as clear set it, for the caller to fill by name.
      for (U32 i = 0; i < count; ++i)
         table[i] = T(first + i);
   }

   // Finds the two markers and nothing else: a translation that is wrong but looks like a device
   // value passes silently. firstIndex skips leading entries that are empty by design.
   template <typename T, U32 N>
   void check(const T (&table)[N], const char* name, U32 firstIndex = 0)
   {
      for (U32 i = firstIndex; i < N; ++i)
      {
         if (U32(table[i]) == GFXD3D9Unassigned)
            Con::warnf("GFXD3D9EnumTranslate: Unassigned value in %s: %i", name, S32(i));
         else if (U32(table[i]) == GFXD3D9Unsupported)
            Con::warnf("GFXD3D9EnumTranslate: Unsupported value in %s: %i", name, S32(i));
      }
   }

   bool sFilled = false;
}

void GFXD3D9EnumTranslate::init()
{
   // A later device finds the tables filled and leaves them as they are, which also keeps the
   // warnings from repeating.
   if (sFilled)
      return;
   sFilled = true;

   clear(GFXD3D9IndexFormat);
   GFXD3D9IndexFormat[GFXIndexFormat16] = D3DFMT_INDEX16;
   GFXD3D9IndexFormat[GFXIndexFormat32] = D3DFMT_INDEX32;

   clear(GFXD3D9PrimType);
   fillSequential(GFXD3D9PrimType, D3DPT_POINTLIST);

   clear(GFXD3D9SamplerState);
   fillSequential(GFXD3D9SamplerState, D3DSAMP_ADDRESSU);

   clear(GFXD3D9TextureFormat);
   // The position in this list is the engine format's number, so a format added to the enum needs
   // its device value at the same place here. A value left off the end would become zero, not the
   // marker, and check would not report it.
   const D3DFORMAT formats[GFXFormat_COUNT] = {
      D3DFMT_A8,           D3DFMT_L8,        D3DFMT_R5G6B5,       D3DFMT_A1R5G5B5,      D3DFMT_X1R5G5B5,
      D3DFMT_L16,          D3DFMT_R16F,      D3DFMT_D16,          D3DFMT_R8G8B8,        D3DFMT_A8R8G8B8,
      D3DFMT_X8R8G8B8,     D3DFMT_R32F,      D3DFMT_G16R16,       D3DFMT_G16R16F,       D3DFMT_A2R10G10B10,
      D3DFMT_D32,          D3DFMT_D24X8,     D3DFMT_D24S8,        D3DFMT_D24FS8,        D3DFMT_A16B16G16R16,
      D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_DXT1,    D3DFMT_DXT2,          D3DFMT_DXT3,
      D3DFMT_DXT4,         D3DFMT_DXT5};
   for (U32 i = 0; i < GFXFormat_COUNT; ++i)
      GFXD3D9TextureFormat[i] = formats[i];

   // The engine lists the render states in the device's own order, so the same name is the same position.
   static_assert(U32(D3DRS_COUNT) == U32(GFXRenderState_COUNT), "one device state per engine state");
   clear(GFXD3D9RenderState);
   fillSequential(GFXD3D9RenderState, D3DRS_ZENABLE);

   clear(GFXD3D9TextureFilter);
   fillSequential(GFXD3D9TextureFilter, D3DTEXF_NONE);

   clear(GFXD3D9Blend);
   fillSequential(GFXD3D9Blend, D3DBLEND_ZERO);

   clear(GFXD3D9BlendOp);
   fillSequential(GFXD3D9BlendOp, D3DBLENDOP_ADD);

   clear(GFXD3D9StencilOp);
   fillSequential(GFXD3D9StencilOp, D3DSTENCILOP_KEEP);

   clear(GFXD3D9CmpFunc);
   fillSequential(GFXD3D9CmpFunc, D3DCMP_NEVER);

   clear(GFXD3D9CullMode);
   GFXD3D9CullMode[GFXCullNone] = D3DCULL_NONE;
   GFXD3D9CullMode[GFXCullCW] = D3DCULL_CW;
   GFXD3D9CullMode[GFXCullCCW] = D3DCULL_CCW;

   clear(GFXD3D9FillMode);
   GFXD3D9FillMode[GFXFillPoint] = D3DFILL_POINT;
   GFXD3D9FillMode[GFXFillWireframe] = D3DFILL_WIREFRAME;
   GFXD3D9FillMode[GFXFillSolid] = D3DFILL_SOLID;

   // Colour op through texture-coordinate index keep the device's order; the rest follow its later states.
   clear(GFXD3D9TextureStageState);
   // The count is the last index plus one, because the texture-coordinate index itself belongs to
   // the run.
   fillSequential(GFXD3D9TextureStageState, D3DTSS_COLOROP, GFXTSSTexCoordIndex + 1);
   GFXD3D9TextureStageState[GFXTSSBumpEnvlScale] = D3DTSS_BUMPENVLSCALE;
   GFXD3D9TextureStageState[GFXTSSBumpEnvlOffset] = D3DTSS_BUMPENVLOFFSET;
   GFXD3D9TextureStageState[GFXTSSTextureTransformFlags] = D3DTSS_TEXTURETRANSFORMFLAGS;
   GFXD3D9TextureStageState[GFXTSSColorArg0] = D3DTSS_COLORARG0;
   GFXD3D9TextureStageState[GFXTSSAlphaArg0] = D3DTSS_ALPHAARG0;
   GFXD3D9TextureStageState[GFXTSSResultArg] = D3DTSS_RESULTARG;
   GFXD3D9TextureStageState[GFXTSSConstant] = D3DTSS_CONSTANT;

   clear(GFXD3D9TextureAddress);
   fillSequential(GFXD3D9TextureAddress, D3DTADDRESS_WRAP);

   // Disable through dot product 3 in order; the engine has no multiply-add, so its last op is lerp.
   clear(GFXD3D9TextureOp);
   fillSequential(GFXD3D9TextureOp, D3DTOP_DISABLE, GFXTOPDotProduct3 + 1);
   GFXD3D9TextureOp[GFXTOPLERP] = D3DTOP_LERP;

   clear(GFXD3D9DeclType);
   // The count is the colour's own index, so the run stops just before it and the colour is set by
   // name.
   fillSequential(GFXD3D9DeclType, D3DDECLTYPE_FLOAT1, GFXDeclType_Color);
   GFXD3D9DeclType[GFXDeclType_Color] = D3DDECLTYPE_D3DCOLOR;

   // The checks come after the fills, since a table that has just been cleared would report its
   // entries as unassigned.
   check(GFXD3D9IndexFormat, "GFXD3D9IndexFormat");
   check(GFXD3D9PrimType, "GFXD3D9PrimType");
   check(GFXD3D9SamplerState, "GFXD3D9SamplerState");
   check(GFXD3D9TextureFormat, "GFXD3D9TextureFormat");
   check(GFXD3D9RenderState, "GFXD3D9RenderState");
   check(GFXD3D9TextureFilter, "GFXD3D9TextureFilter");
   check(GFXD3D9Blend, "GFXD3D9Blend");
   check(GFXD3D9BlendOp, "GFXD3D9BlendOp");
   check(GFXD3D9StencilOp, "GFXD3D9StencilOp");
   check(GFXD3D9CmpFunc, "GFXD3D9CmpFunc");
   check(GFXD3D9CullMode, "GFXD3D9CullMode");
   // Entry 0 keeps the unassigned marker because the engine's fill modes start at 1; starting at
   // the point mode avoids a warning for it.
   check(GFXD3D9FillMode, "GFXD3D9FillMode", GFXFillPoint);
   check(GFXD3D9TextureStageState, "GFXD3D9TextureStageState");
   check(GFXD3D9TextureAddress, "GFXD3D9TextureAddress");
   check(GFXD3D9TextureOp, "GFXD3D9TextureOp");
   check(GFXD3D9DeclType, "GFXD3D9DeclType");
}

GFXFormat GFXD3D9EnumTranslate::toEngineFormat(D3DFORMAT format)
{
   // A linear search that needs init to have run. When two engine formats share a device value,
   // the lower one is returned.
   for (U32 i = 0; i < GFXFormat_COUNT; ++i)
      if (GFXD3D9TextureFormat[i] == format)
         return GFXFormat(i);
   // This result may lie outside the engine's range, so a caller must check it before using it as
   // a table index.
   return GFXFormat(U32(format));
}
