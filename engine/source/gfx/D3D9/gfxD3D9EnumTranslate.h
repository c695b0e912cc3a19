// GFXD3D9EnumTranslate: the fixed tables that turn the engine's state vocabulary into the Direct3D 9
// device's values. They are filled once, by the first device; an entry left unassigned or marked
// unsupported is warned about then, and readers treat the unsupported marker as "the device cannot".
#pragma once

#include "gfx/D3D9/d3d9Types.h"
#include "gfx/gfxEnums.h"

/// An entry no translation was given for.
constexpr U32 GFXD3D9Unassigned = 0xDECAFBAD;
/// An engine value the device has no counterpart for.
constexpr U32 GFXD3D9Unsupported = 0xDEADBEEF;

extern D3DFORMAT GFXD3D9IndexFormat[GFXIndexFormat_COUNT];
extern D3DPRIMITIVETYPE GFXD3D9PrimType[GFXPT_COUNT];
extern D3DSAMPLERSTATETYPE GFXD3D9SamplerState[GFXSAMP_COUNT];
extern D3DFORMAT GFXD3D9TextureFormat[GFXFormat_COUNT];
extern D3DRENDERSTATETYPE GFXD3D9RenderState[GFXRenderState_COUNT];
extern D3DTEXTUREFILTERTYPE GFXD3D9TextureFilter[GFXTextureFilter_COUNT];
extern D3DBLEND GFXD3D9Blend[GFXBlend_COUNT];
extern D3DBLENDOP GFXD3D9BlendOp[GFXBlendOp_COUNT];
extern D3DSTENCILOP GFXD3D9StencilOp[GFXStencilOp_COUNT];
extern D3DCMPFUNC GFXD3D9CmpFunc[GFXCmp_COUNT];
extern D3DCULL GFXD3D9CullMode[GFXCull_COUNT];
/// Indexed by the engine's fill mode (1-3); entry 0 is unused.
extern D3DFILLMODE GFXD3D9FillMode[GFXFill_COUNT];
extern D3DTEXTURESTAGESTATETYPE GFXD3D9TextureStageState[GFXTSS_COUNT];
extern D3DTEXTUREADDRESS GFXD3D9TextureAddress[GFXAddress_COUNT];
extern D3DTEXTUREOP GFXD3D9TextureOp[GFXTOP_COUNT];
extern D3DDECLTYPE GFXD3D9DeclType[GFXDeclType_COUNT];

namespace GFXD3D9EnumTranslate
{
   /// Fills every table (once per process) and warns about the entries that are missing or unsupported.
   void init();
   /// The engine format of a device format: the first table entry that holds it; the device value itself when
   /// no entry matches.
   GFXFormat toEngineFormat(D3DFORMAT format);
}
