// The Direct3D 9-shaped types the Direct3D 9 back end talks through: result codes, formats, pools, usages,
// the device-state enumerations and the plain records (caps, adapter identity, display modes, presentation
// parameters, viewports, matrices, lights, vertex elements, locked rectangles). The numbering is this
// layer's own; where the device back end relies on a relation (engine blend n to blend n + 1, transform
// numbers 2, 3 and 256, texture arguments equal to the engine's), the values keep it.
//
// The longer enumerations are written once as X-macro lists so that their names (for the call log and the
// settings file) cannot drift from their values.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Gives the Direct3D 9 back end its vocabulary of fixed-width scalars, enumerations and plain
// records, with almost no behaviour of its own. The longer enumerations are expanded from list
// macros, so the position or the value written in a list becomes the number that callers pass
// around. Small inline helpers test results, pack colours and shader versions, and turn a texture
// operation into its capability bit. Flag sets are unscoped enums over DWORD, so they combine with
// bitwise or and convert to DWORD parameters without a cast. The records hold no owning members
// and do no cleanup.
typedef S32 HRESULT;
typedef U32 DWORD;
typedef U32 UINT;
// A four-byte integer rather than a C++ bool, so records such as D3DPRESENT_PARAMETERS hold a full
// word for each flag.
typedef S32 BOOL;
typedef U16 WORD;
typedef U8 BYTE;
// Fixed at 32 bits on every host, even where the compiler's own unsigned long is 64 bits wide.
typedef U32 ULONG;
typedef U32 D3DCOLOR;
// HWND and HANDLE are both void*, so the compiler cannot tell one from the other or catch swapped
// arguments.
typedef void* HWND;
typedef void* HANDLE;

#define D3D_SDK_VERSION 32

// --- results ----------------------------------------------------------------------------------------------

#define D3D9_RESULTS(X)                                                                                         \
   X(D3D_OK, 0)                                                                                                 \
   X(S_FALSE, 1)                                                                                                \
   X(D3DERR_DEVICELOST, -0x7E000001)                                                                            \
   X(D3DERR_DEVICENOTRESET, -0x7E000002)                                                                        \
   X(D3DERR_NOTAVAILABLE, -0x7E000003)                                                                          \
   X(D3DERR_OUTOFVIDEOMEMORY, -0x7E000004)                                                                      \
   X(D3DERR_INVALIDCALL, -0x7E000005)                                                                           \
   X(D3DERR_DRIVERINTERNALERROR, -0x7E000006)                                                                   \
   X(E_OUTOFMEMORY, -0x7E000007)                                                                                \
   X(E_FAIL, -0x7E000008)                                                                                       \
   X(D3DXERR_INVALIDDATA, -0x7E000009)

// Turns each list entry into an enumerator. It is undefined right after use, and the list itself
// stays defined so that it can be expanded again with another macro.
#define D3D9_RESULT_VALUE(name, value) name = value,
// The signed underlying type matters: failure codes are negative, and SUCCEEDED and FAILED look at
// nothing but the sign.
enum : HRESULT
{
   D3D9_RESULTS(D3D9_RESULT_VALUE)
};
#undef D3D9_RESULT_VALUE

// S_FALSE is 1 and therefore counts as success; a caller that has to tell it from D3D_OK must
// compare the code itself. D3DERR_INVALIDCALL, -0x7E000005, is below zero and fails.
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// --- formats ----------------------------------------------------------------------------------------------

#define D3D9_MAKEFOURCC(a, b, c, d) (U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24))

/// Formats in this layer's own numbering; the block-compressed ones are four-character codes.
#define D3D9_FORMATS(X) \
   X(D3DFMT_UNKNOWN, 0) X(D3DFMT_R8G8B8, 1) X(D3DFMT_A8R8G8B8, 2) X(D3DFMT_X8R8G8B8, 3) X(D3DFMT_R5G6B5, 4)      \
   X(D3DFMT_X1R5G5B5, 5) X(D3DFMT_A1R5G5B5, 6) X(D3DFMT_A8, 7) X(D3DFMT_A2R10G10B10, 8) X(D3DFMT_G16R16, 9)      \
   X(D3DFMT_A16B16G16R16, 10) X(D3DFMT_L8, 11) X(D3DFMT_L16, 12) X(D3DFMT_D16, 13) X(D3DFMT_D32, 14)             \
   X(D3DFMT_D24S8, 15) X(D3DFMT_D24X8, 16) X(D3DFMT_D24FS8, 17) X(D3DFMT_INDEX16, 18) X(D3DFMT_INDEX32, 19)      \
   X(D3DFMT_R16F, 20) X(D3DFMT_G16R16F, 21) X(D3DFMT_A16B16G16R16F, 22) X(D3DFMT_R32F, 23)                       \
   X(D3DFMT_A32B32G32R32F, 24) X(D3DFMT_DXT1, D3D9_MAKEFOURCC('D', 'X', 'T', '1'))                               \
   X(D3DFMT_DXT2, D3D9_MAKEFOURCC('D', 'X', 'T', '2')) X(D3DFMT_DXT3, D3D9_MAKEFOURCC('D', 'X', 'T', '3'))       \
   X(D3DFMT_DXT4, D3D9_MAKEFOURCC('D', 'X', 'T', '4')) X(D3DFMT_DXT5, D3D9_MAKEFOURCC('D', 'X', 'T', '5'))      

// Shared by the format, usage, lock and creation-flag lists, so it stays defined until the end of
// the header.
#define D3D9_ENUM_VALUE(name, value) name = value,
// The plain formats run from 0 to 24, while the four-character codes are large: DXT1 packs 'D'
// into the lowest byte and '1' into the highest, giving 0x31545844. A table indexed directly by
// format therefore cannot cover the compressed ones.
enum D3DFORMAT : U32
{
   D3D9_FORMATS(D3D9_ENUM_VALUE)
};

enum D3DDEVTYPE : U32
{
   D3DDEVTYPE_HAL = 1,
   D3DDEVTYPE_REF = 2,
   D3DDEVTYPE_SW = 3,
};

enum D3DRESOURCETYPE : U32
{
   D3DRTYPE_SURFACE = 1,
   D3DRTYPE_VOLUME = 2,
   D3DRTYPE_TEXTURE = 3,
   D3DRTYPE_VOLUMETEXTURE = 4,
   D3DRTYPE_CUBETEXTURE = 5,
   D3DRTYPE_VERTEXBUFFER = 6,
   D3DRTYPE_INDEXBUFFER = 7,
};

// DEFAULT is zero, so a zero-filled description reads as the default pool. In Direct3D 9 resources
// of that pool have to be released before a device reset and made again afterwards.
enum D3DPOOL : U32
{
   D3DPOOL_DEFAULT = 0,
   D3DPOOL_MANAGED = 1,
   D3DPOOL_SYSTEMMEM = 2,
   D3DPOOL_SCRATCH = 3,
};

// Usage bits of resources and of format checks.
#define D3D9_USAGES(X)                                                                                          \
   X(D3DUSAGE_RENDERTARGET, 0x1) X(D3DUSAGE_DEPTHSTENCIL, 0x2) X(D3DUSAGE_WRITEONLY, 0x4)                      \
   X(D3DUSAGE_DYNAMIC, 0x8) X(D3DUSAGE_AUTOGENMIPMAP, 0x10) X(D3DUSAGE_QUERY_FILTER, 0x20)               \
   X(D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, 0x40)
// Each usage is a single bit, so they combine freely: WRITEONLY with DYNAMIC is 0x4 | 0x8 = 0xC.
enum : DWORD
{
   D3D9_USAGES(D3D9_ENUM_VALUE)
};

// These bits reuse the numbers of the usage bits: 0x8 is DISCARD here and DYNAMIC there. Both sets
// are plain DWORDs, so a mix-up compiles silently.
#define D3D9_LOCKS(X) X(D3DLOCK_READONLY, 0x1) X(D3DLOCK_NOSYSLOCK, 0x2) X(D3DLOCK_NOOVERWRITE, 0x4) X(D3DLOCK_DISCARD, 0x8)
enum : DWORD
{
   D3D9_LOCKS(D3D9_ENUM_VALUE)
};

// The three vertex-processing bits are alternatives in Direct3D 9, and a device is created with
// one of them; the other two flags are options added to it.
#define D3D9_CREATE_FLAGS(X)                                                                                    \
   X(D3DCREATE_FPU_PRESERVE, 0x1) X(D3DCREATE_PUREDEVICE, 0x2) X(D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0x4)  \
   X(D3DCREATE_HARDWARE_VERTEXPROCESSING, 0x8) X(D3DCREATE_MIXED_VERTEXPROCESSING, 0x10)
enum : DWORD
{
   D3D9_CREATE_FLAGS(D3D9_ENUM_VALUE)
};

// From 2 upwards the value is the sample count itself. NONMASKABLE takes 1, so 1 must not be read
// as one sample.
enum D3DMULTISAMPLE_TYPE : U32
{
   D3DMULTISAMPLE_NONE = 0,
   D3DMULTISAMPLE_NONMASKABLE = 1,
   D3DMULTISAMPLE_2_SAMPLES = 2,
   D3DMULTISAMPLE_4_SAMPLES = 4,
   D3DMULTISAMPLE_8_SAMPLES = 8,
   D3DMULTISAMPLE_16_SAMPLES = 16,
};

enum D3DSWAPEFFECT : U32
{
   D3DSWAPEFFECT_DISCARD = 1,
   D3DSWAPEFFECT_FLIP = 2,
   D3DSWAPEFFECT_COPY = 3,
};

// IMMEDIATE is 2 in this numbering, so the value is a choice and not a count of refreshes to wait
// for.
enum : UINT
{
   D3DPRESENT_INTERVAL_DEFAULT = 0,
   D3DPRESENT_INTERVAL_ONE = 1,
   D3DPRESENT_INTERVAL_IMMEDIATE = 2,
};

// Separate bits, so one clear can cover several targets: colour, depth and stencil together make
// 7.
enum : DWORD
{
   D3DCLEAR_TARGET = 1,
   D3DCLEAR_ZBUFFER = 2,
   D3DCLEAR_STENCIL = 4,
};

enum D3DBACKBUFFER_TYPE : U32
{
   D3DBACKBUFFER_TYPE_MONO = 0,
};

// Faces go in positive and negative pairs by axis, so the number is axis x 2, plus 1 for the
// negative side: negative Y is 1 x 2 + 1 = 3.
enum D3DCUBEMAP_FACES : U32
{
   D3DCUBEMAP_FACE_POSITIVE_X = 0,
   D3DCUBEMAP_FACE_NEGATIVE_X,
   D3DCUBEMAP_FACE_POSITIVE_Y,
   D3DCUBEMAP_FACE_NEGATIVE_Y,
   D3DCUBEMAP_FACE_POSITIVE_Z,
   D3DCUBEMAP_FACE_NEGATIVE_Z,
};

enum D3DTEXTUREFILTERTYPE : U32
{
   D3DTEXF_NONE = 0,
   D3DTEXF_POINT,
   D3DTEXF_LINEAR,
   D3DTEXF_ANISOTROPIC,
   D3DTEXF_PYRAMIDALQUAD,
   D3DTEXF_GAUSSIANQUAD,
};

// --- device states ----------------------------------------------------------------------------------------

// The render states in the device's own order (the engine's render-state list follows it one to one).
#define D3D9_RENDER_STATES(X)                                                                                   \
   X(D3DRS_ZENABLE) X(D3DRS_FILLMODE) X(D3DRS_SHADEMODE) X(D3DRS_ZWRITEENABLE) X(D3DRS_ALPHATESTENABLE)        \
   X(D3DRS_LASTPIXEL) X(D3DRS_SRCBLEND) X(D3DRS_DESTBLEND) X(D3DRS_CULLMODE) X(D3DRS_ZFUNC) X(D3DRS_ALPHAREF)  \
   X(D3DRS_ALPHAFUNC) X(D3DRS_DITHERENABLE) X(D3DRS_ALPHABLENDENABLE) X(D3DRS_FOGENABLE)                       \
   X(D3DRS_SPECULARENABLE) X(D3DRS_FOGCOLOR) X(D3DRS_FOGTABLEMODE) X(D3DRS_FOGSTART) X(D3DRS_FOGEND)            \
   X(D3DRS_FOGDENSITY) X(D3DRS_RANGEFOGENABLE) X(D3DRS_STENCILENABLE) X(D3DRS_STENCILFAIL)                     \
   X(D3DRS_STENCILZFAIL) X(D3DRS_STENCILPASS) X(D3DRS_STENCILFUNC) X(D3DRS_STENCILREF) X(D3DRS_STENCILMASK)    \
   X(D3DRS_STENCILWRITEMASK) X(D3DRS_TEXTUREFACTOR) X(D3DRS_WRAP0) X(D3DRS_WRAP1) X(D3DRS_WRAP2)               \
   X(D3DRS_WRAP3) X(D3DRS_WRAP4) X(D3DRS_WRAP5) X(D3DRS_WRAP6) X(D3DRS_WRAP7) X(D3DRS_CLIPPING)                \
   X(D3DRS_LIGHTING) X(D3DRS_AMBIENT) X(D3DRS_FOGVERTEXMODE) X(D3DRS_COLORVERTEX) X(D3DRS_LOCALVIEWER)         \
   X(D3DRS_NORMALIZENORMALS) X(D3DRS_DIFFUSEMATERIALSOURCE) X(D3DRS_SPECULARMATERIALSOURCE)                    \
   X(D3DRS_AMBIENTMATERIALSOURCE) X(D3DRS_EMISSIVEMATERIALSOURCE) X(D3DRS_VERTEXBLEND)                         \
   X(D3DRS_CLIPPLANEENABLE) X(D3DRS_POINTSIZE) X(D3DRS_POINTSIZE_MIN) X(D3DRS_POINTSPRITEENABLE)               \
   X(D3DRS_POINTSCALEENABLE) X(D3DRS_POINTSCALE_A) X(D3DRS_POINTSCALE_B) X(D3DRS_POINTSCALE_C)                 \
   X(D3DRS_MULTISAMPLEANTIALIAS) X(D3DRS_MULTISAMPLEMASK) X(D3DRS_PATCHEDGESTYLE) X(D3DRS_DEBUGMONITORTOKEN)   \
   X(D3DRS_POINTSIZE_MAX) X(D3DRS_INDEXEDVERTEXBLENDENABLE) X(D3DRS_COLORWRITEENABLE) X(D3DRS_TWEENFACTOR)     \
   X(D3DRS_BLENDOP) X(D3DRS_POSITIONDEGREE) X(D3DRS_NORMALDEGREE) X(D3DRS_SCISSORTESTENABLE)                   \
   X(D3DRS_SLOPESCALEDEPTHBIAS) X(D3DRS_ANTIALIASEDLINEENABLE) X(D3DRS_MINTESSELLATIONLEVEL)                   \
   X(D3DRS_MAXTESSELLATIONLEVEL) X(D3DRS_ADAPTIVETESS_X) X(D3DRS_ADAPTIVETESS_Y) X(D3DRS_ADAPTIVETESS_Z)       \
   X(D3DRS_ADAPTIVETESS_W) X(D3DRS_ENABLEADAPTIVETESSELLATION) X(D3DRS_TWOSIDEDSTENCILMODE)                    \
   X(D3DRS_CCW_STENCILFAIL) X(D3DRS_CCW_STENCILZFAIL) X(D3DRS_CCW_STENCILPASS) X(D3DRS_CCW_STENCILFUNC)        \
   X(D3DRS_COLORWRITEENABLE1) X(D3DRS_COLORWRITEENABLE2) X(D3DRS_COLORWRITEENABLE3) X(D3DRS_BLENDFACTOR)       \
   X(D3DRS_SRGBWRITEENABLE) X(D3DRS_DEPTHBIAS) X(D3DRS_WRAP8) X(D3DRS_WRAP9) X(D3DRS_WRAP10) X(D3DRS_WRAP11)   \
   X(D3DRS_WRAP12) X(D3DRS_WRAP13) X(D3DRS_WRAP14) X(D3DRS_WRAP15) X(D3DRS_SEPARATEALPHABLENDENABLE)           \
   X(D3DRS_SRCBLENDALPHA) X(D3DRS_DESTBLENDALPHA) X(D3DRS_BLENDOPALPHA)

// Leaves out the value, so each entry is one more than the entry before it. Order in the list is
// therefore part of the numbering.
#define D3D9_SEQUENTIAL_VALUE(name) name,
// The zero entry in front makes the first real state 1: ZENABLE is 1 and FILLMODE is 2. Inserting
// a state in the middle shifts every later one. D3DRS_END__ is one past the last state, hence the
// subtraction in D3DRS_COUNT.
enum D3DRENDERSTATETYPE : U32
{
   D3DRS_FIRST__ = 0,
   D3D9_RENDER_STATES(D3D9_SEQUENTIAL_VALUE) D3DRS_END__
};
/// The number of render states (they run from 1 to this).
constexpr U32 D3DRS_COUNT = D3DRS_END__ - 1;
// Catches an added or dropped entry, but not two swapped ones, since only the length is compared.
// Order has to be checked by hand against the engine's list.
static_assert(D3DRS_COUNT == 103, "one device render state per engine render state");

#define D3D9_TEXTURE_STAGE_STATES(X)                                                                            \
   X(D3DTSS_COLOROP) X(D3DTSS_COLORARG1) X(D3DTSS_COLORARG2) X(D3DTSS_ALPHAOP) X(D3DTSS_ALPHAARG1)             \
   X(D3DTSS_ALPHAARG2) X(D3DTSS_BUMPENVMAT00) X(D3DTSS_BUMPENVMAT01) X(D3DTSS_BUMPENVMAT10)                    \
   X(D3DTSS_BUMPENVMAT11) X(D3DTSS_TEXCOORDINDEX) X(D3DTSS_BUMPENVLSCALE) X(D3DTSS_BUMPENVLOFFSET)             \
   X(D3DTSS_TEXTURETRANSFORMFLAGS) X(D3DTSS_COLORARG0) X(D3DTSS_ALPHAARG0) X(D3DTSS_RESULTARG)                 \
   X(D3DTSS_CONSTANT)
// Also numbered from 1. With 18 states D3DTSS_END__ is 19, so an array indexed directly by state
// needs D3DTSS_COUNT + 1 elements.
enum D3DTEXTURESTAGESTATETYPE : U32
{
   D3DTSS_FIRST__ = 0,
   D3D9_TEXTURE_STAGE_STATES(D3D9_SEQUENTIAL_VALUE) D3DTSS_END__
};
constexpr U32 D3DTSS_COUNT = D3DTSS_END__ - 1;

#define D3D9_SAMPLER_STATES(X)                                                                                  \
   X(D3DSAMP_ADDRESSU) X(D3DSAMP_ADDRESSV) X(D3DSAMP_ADDRESSW) X(D3DSAMP_BORDERCOLOR) X(D3DSAMP_MAGFILTER)     \
   X(D3DSAMP_MINFILTER) X(D3DSAMP_MIPFILTER) X(D3DSAMP_MIPMAPLODBIAS) X(D3DSAMP_MAXMIPLEVEL)                   \
   X(D3DSAMP_MAXANISOTROPY) X(D3DSAMP_SRGBTEXTURE) X(D3DSAMP_ELEMENTINDEX) X(D3DSAMP_DMAPOFFSET)
// Thirteen states numbered 1 to 13; index 0 belongs to D3DSAMP_FIRST__ and is no state.
enum D3DSAMPLERSTATETYPE : U32
{
   D3DSAMP_FIRST__ = 0,
   D3D9_SAMPLER_STATES(D3D9_SEQUENTIAL_VALUE) D3DSAMP_END__
};
constexpr U32 D3DSAMP_COUNT = D3DSAMP_END__ - 1;

#define D3D9_TEXTURE_OPS(X)                                                                                     \
   X(D3DTOP_DISABLE) X(D3DTOP_SELECTARG1) X(D3DTOP_SELECTARG2) X(D3DTOP_MODULATE) X(D3DTOP_MODULATE2X)         \
   X(D3DTOP_MODULATE4X) X(D3DTOP_ADD) X(D3DTOP_ADDSIGNED) X(D3DTOP_ADDSIGNED2X) X(D3DTOP_SUBTRACT)             \
   X(D3DTOP_ADDSMOOTH) X(D3DTOP_BLENDDIFFUSEALPHA) X(D3DTOP_BLENDTEXTUREALPHA) X(D3DTOP_BLENDFACTORALPHA)      \
   X(D3DTOP_BLENDTEXTUREALPHAPM) X(D3DTOP_BLENDCURRENTALPHA) X(D3DTOP_PREMODULATE)                             \
   X(D3DTOP_MODULATEALPHA_ADDCOLOR) X(D3DTOP_MODULATECOLOR_ADDALPHA) X(D3DTOP_MODULATEINVALPHA_ADDCOLOR)       \
   X(D3DTOP_MODULATEINVCOLOR_ADDALPHA) X(D3DTOP_BUMPENVMAP) X(D3DTOP_BUMPENVMAPLUMINANCE)                      \
   X(D3DTOP_DOTPRODUCT3) X(D3DTOP_MULTIPLYADD) X(D3DTOP_LERP)
// The order also fixes the capability bits, because D3DTEXOPCAPS_OF shifts by op - 1: MODULATE is
// 4 and gives 0x8, and LERP, the last at 26, gives bit 25. The zero entry must not be passed
// there, as the unsigned subtraction would wrap and make the shift count invalid. Going past 32
// operations would overflow the DWORD.
enum D3DTEXTUREOP : U32
{
   D3DTOP_FIRST__ = 0,
   D3D9_TEXTURE_OPS(D3D9_SEQUENTIAL_VALUE) D3DTOP_END__
};

/// One capability bit per texture operation (bit op - 1).
inline DWORD D3DTEXOPCAPS_OF(D3DTEXTUREOP op) { return DWORD(1) << (U32(op) - 1); }

// Starting at 1 is what lets the back end convert by adding one. From SRCCOLOR to INVDESTCOLOR
// each factor is followed directly by its inverse, such as SRCALPHA 5 and INVSRCALPHA 6.
enum D3DBLEND : U32
{
   D3DBLEND_ZERO = 1,
   D3DBLEND_ONE,
   D3DBLEND_SRCCOLOR,
   D3DBLEND_INVSRCCOLOR,
   D3DBLEND_SRCALPHA,
   D3DBLEND_INVSRCALPHA,
   D3DBLEND_DESTALPHA,
   D3DBLEND_INVDESTALPHA,
   D3DBLEND_DESTCOLOR,
   D3DBLEND_INVDESTCOLOR,
   D3DBLEND_SRCALPHASAT,
};

enum D3DBLENDOP : U32
{
   D3DBLENDOP_ADD = 1,
   D3DBLENDOP_SUBTRACT,
   D3DBLENDOP_REVSUBTRACT,
   D3DBLENDOP_MIN,
   D3DBLENDOP_MAX,
};

// INCRSAT and DECRSAT stop at the ends of the range, while INCR and DECR wrap: with 8 stencil
// bits, 255 incremented stays 255 under INCRSAT and becomes 0 under INCR.
enum D3DSTENCILOP : U32
{
   D3DSTENCILOP_KEEP = 1,
   D3DSTENCILOP_ZERO,
   D3DSTENCILOP_REPLACE,
   D3DSTENCILOP_INCRSAT,
   D3DSTENCILOP_DECRSAT,
   D3DSTENCILOP_INVERT,
   D3DSTENCILOP_INCR,
   D3DSTENCILOP_DECR,
};

// Value minus one reads as a mask with less = 1, equal = 2 and greater = 4. LESSEQUAL is 4, and 4
// - 1 = 3 = 1 | 2.
enum D3DCMPFUNC : U32
{
   D3DCMP_NEVER = 1,
   D3DCMP_LESS,
   D3DCMP_EQUAL,
   D3DCMP_LESSEQUAL,
   D3DCMP_GREATER,
   D3DCMP_NOTEQUAL,
   D3DCMP_GREATEREQUAL,
   D3DCMP_ALWAYS,
};

// The name gives the winding that is thrown away, not the one that is kept.
enum D3DCULL : U32
{
   D3DCULL_NONE = 1,
   D3DCULL_CW,
   D3DCULL_CCW,
};

enum D3DFILLMODE : U32
{
   D3DFILL_POINT = 1,
   D3DFILL_WIREFRAME,
   D3DFILL_SOLID,
};

enum D3DSHADEMODE : U32
{
   D3DSHADE_FLAT = 1,
   D3DSHADE_GOURAUD,
};

enum D3DMATERIALCOLORSOURCE : U32
{
   D3DMCS_MATERIAL = 0,
   D3DMCS_COLOR1,
   D3DMCS_COLOR2,
};

// The value equals the polynomial degree, which is why QUINTIC is set to 5 explicitly and 4 is
// left out.
enum D3DDEGREETYPE : U32
{
   D3DDEGREE_LINEAR = 1,
   D3DDEGREE_QUADRATIC,
   D3DDEGREE_CUBIC,
   D3DDEGREE_QUINTIC = 5,
};

enum D3DTEXTUREADDRESS : U32
{
   D3DTADDRESS_WRAP = 1,
   D3DTADDRESS_MIRROR,
   D3DTADDRESS_CLAMP,
   D3DTADDRESS_BORDER,
   D3DTADDRESS_MIRRORONCE,
};

/// Texture-stage arguments: the same numbers as the engine's, modifiers included.
enum : DWORD
{
   D3DTA_DIFFUSE = 0,
   D3DTA_CURRENT = 1,
   D3DTA_TEXTURE = 2,
   D3DTA_TFACTOR = 3,
   D3DTA_SPECULAR = 4,
   D3DTA_TEMP = 5,
   D3DTA_CONSTANT = 6,
   // Modifiers sit above the low bits that select the source, so they are or-ed onto it: the
   // complement of the texture is 0x10 | 2 = 0x12. Comparing an argument with a plain source
   // requires masking these bits off first.
   D3DTA_COMPLEMENT = 0x10,
   D3DTA_ALPHAREPLICATE = 0x20,
};

/// Texture-coordinate transform flags: the same numbers as the engine's.
enum : DWORD
{
   D3DTTFF_DISABLE = 0,
   D3DTTFF_COUNT1 = 1,
   D3DTTFF_COUNT2 = 2,
   D3DTTFF_COUNT3 = 3,
   D3DTTFF_COUNT4 = 4,
   // A flag or-ed onto a count, clear of the count's bits: three coordinates with projection is 3
   // | 256 = 259.
   D3DTTFF_PROJECTED = 256,
};

enum D3DPRIMITIVETYPE : U32
{
   D3DPT_POINTLIST = 1,
   D3DPT_LINELIST,
   D3DPT_LINESTRIP,
   D3DPT_TRIANGLELIST,
   D3DPT_TRIANGLESTRIP,
   D3DPT_TRIANGLEFAN,
};

/// Transform states: view 2, projection 3, texture stage s 16 + s, world 256.
enum D3DTRANSFORMSTATETYPE : U32
{
   D3DTS_VIEW = 2,
   D3DTS_PROJECTION = 3,
   // Only stage 0 has a name. Stage 5 is 16 + 5 = 21 and needs a cast back to the enum; the fixed
   // underlying type makes such unnamed values valid.
   D3DTS_TEXTURE0 = 16,
   D3DTS_WORLD = 256,
};

enum D3DLIGHTTYPE : U32
{
   D3DLIGHT_POINT = 1,
   D3DLIGHT_SPOT,
   D3DLIGHT_DIRECTIONAL,
};

// One byte wide to fit the BYTE field of D3DVERTEXELEMENT9. UNUSED is the type that D3DDECL_END
// carries.
enum D3DDECLTYPE : U8
{
   D3DDECLTYPE_FLOAT1 = 0,
   D3DDECLTYPE_FLOAT2,
   D3DDECLTYPE_FLOAT3,
   D3DDECLTYPE_FLOAT4,
   D3DDECLTYPE_D3DCOLOR,
   D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : U8
{
   D3DDECLMETHOD_DEFAULT = 0,
};

// A usage number is not a shader location; D3DXSemanticLocation does that mapping. COLOR is 10
// here, yet colour 0 sits at location 5.
enum D3DDECLUSAGE : U8
{
   D3DDECLUSAGE_POSITION = 0,
   D3DDECLUSAGE_BLENDWEIGHT,
   D3DDECLUSAGE_BLENDINDICES,
   D3DDECLUSAGE_NORMAL,
   D3DDECLUSAGE_PSIZE,
   D3DDECLUSAGE_TEXCOORD,
   D3DDECLUSAGE_TANGENT,
   D3DDECLUSAGE_BINORMAL,
   D3DDECLUSAGE_TESSFACTOR,
   D3DDECLUSAGE_POSITIONT,
   D3DDECLUSAGE_COLOR,
   D3DDECLUSAGE_FOG,
   D3DDECLUSAGE_DEPTH,
   D3DDECLUSAGE_SAMPLE,
};

enum D3DQUERYTYPE : U32
{
   D3DQUERYTYPE_EVENT = 1,
   D3DQUERYTYPE_OCCLUSION = 2,
};

// Two unrelated sets share this enum: the first two are for issuing a query and the last for
// reading its result. END and FLUSH are both 1, so the meaning depends on the call.
enum : DWORD
{
   D3DISSUE_END = 1,
   D3DISSUE_BEGIN = 2,
   D3DGETDATA_FLUSH = 1,
};

// Capability bits the device back end reads.
enum : DWORD
{
   // Both are bit 0x1 because they belong to different words of D3DCAPS9, Caps2 and
   // PrimitiveMiscCaps.
   D3DCAPS2_CANAUTOGENMIPMAP = 0x1,
   D3DPMISCCAPS_TSSARGTEMP = 0x1,
};

/// Shader versions as the caps hold them: major in bits 8-15, minor in bits 0-7.
inline DWORD D3DVS_VERSION(U32 major, U32 minor) { return 0x10000u | (major << 8) | minor; }
// The tag above bit 15 keeps the stages apart: pixel 3.0 is 0x20300 and vertex 3.0 is 0x10300.
// Within one stage versions compare as plain integers, but across stages every pixel version would
// beat every vertex version. A minor above 255 would spill into the major.
inline DWORD D3DPS_VERSION(U32 major, U32 minor) { return 0x20000u | (major << 8) | minor; }
// The mask drops the stage tag: 0x20300 >> 8 is 0x203, and & 0xFF leaves 3.
inline U32 D3DSHADER_VERSION_MAJOR(DWORD version) { return (version >> 8) & 0xFF; }
inline U32 D3DSHADER_VERSION_MINOR(DWORD version) { return version & 0xFF; }

// --- records ----------------------------------------------------------------------------------------------

struct RECT
{
   // Right and bottom lie one past the last pixel, as in the Windows RECT, so the width is right -
   // left.
   S32 left, top, right, bottom;
};

struct D3DCOLORVALUE
{
   F32 r, g, b, a;
};

struct D3DVECTOR
{
   F32 x, y, z;
};

/// Row-vector convention: element m[row][column].
struct D3DMATRIX
{
   // With row vectors the translation sits in the last row, m[3][0] to m[3][2], and in a product
   // the left matrix applies first.
   F32 m[4][4];
};

struct D3DVIEWPORT9
{
   DWORD X, Y, Width, Height;
   F32 MinZ, MaxZ;
};

struct D3DLIGHT9
{
   D3DLIGHTTYPE Type;
   D3DCOLORVALUE Diffuse, Specular, Ambient;
   D3DVECTOR Position, Direction;
   // The three attenuation factors form the divisor A0 + A1 x d + A2 x d x d: with 1, 0 and 0.25,
   // a point at distance 2 gets 1 / (1 + 1), half the light. Theta and Phi are the inner and outer
   // cone angles in radians.
   F32 Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

struct D3DMATERIAL9
{
   D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
   F32 Power;
};

struct D3DVERTEXELEMENT9
{
   // Elements form an array without a length, so a declaration must finish with D3DDECL_END, whose
   // stream is 0xFF. Offset counts bytes from the start of the vertex: a colour after a FLOAT3
   // position is at 12.
   WORD Stream;
   WORD Offset;
   BYTE Type;
   BYTE Method;
   BYTE Usage;
   BYTE UsageIndex;
};

/// The element that ends a declaration.
constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

struct D3DLOCKED_RECT
{
   // Bytes from one row to the next, which may be more than the pixels need. Step by Pitch and not
   // by width x pixel size; for block-compressed formats a row is a row of blocks.
   S32 Pitch;
   void* pBits;
};

struct D3DBOX
{
   // Front and Back come after the four rectangle edges, so a brace-initialised box lists left,
   // top, right, bottom, then depth.
   UINT Left, Top, Right, Bottom, Front, Back;
};

struct D3DLOCKED_BOX
{
   S32 RowPitch;
   // Row y of slice z starts at pBits + z x SlicePitch + y x RowPitch, all in bytes.
   S32 SlicePitch;
   void* pBits;
};

struct D3DSURFACE_DESC
{
   D3DFORMAT Format;
   D3DRESOURCETYPE Type;
   DWORD Usage;
   D3DPOOL Pool;
   D3DMULTISAMPLE_TYPE MultiSampleType;
   DWORD MultiSampleQuality;
   UINT Width;
   UINT Height;
};

struct D3DDISPLAYMODE
{
   UINT Width;
   UINT Height;
   UINT RefreshRate;
   D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS
{
   UINT BackBufferWidth;
   UINT BackBufferHeight;
   D3DFORMAT BackBufferFormat;
   UINT BackBufferCount;
   D3DMULTISAMPLE_TYPE MultiSampleType;
   DWORD MultiSampleQuality;
   D3DSWAPEFFECT SwapEffect;
   HWND hDeviceWindow;
   BOOL Windowed;
   BOOL EnableAutoDepthStencil;
   D3DFORMAT AutoDepthStencilFormat;
   DWORD Flags;
   UINT FullScreen_RefreshRateInHz;
   UINT PresentationInterval;
};

struct D3DADAPTER_IDENTIFIER9
{
   char Driver[512];
   char Description[512];
   char DeviceName[32];
   /// Product and version in the high word, sub-version and build in the low word.
   U32 DriverVersionHighPart;
   U32 DriverVersionLowPart;
   DWORD VendorId;
   DWORD DeviceId;
   DWORD SubSysId;
   DWORD Revision;
};

struct D3DCAPS9
{
   D3DDEVTYPE DeviceType;
   UINT AdapterOrdinal;
   DWORD Caps2;
   DWORD PrimitiveMiscCaps;
   // Test an operation by and-ing this with D3DTEXOPCAPS_OF for that operation.
   DWORD TextureOpCaps;
   DWORD MaxTextureWidth;
   DWORD MaxTextureHeight;
   DWORD MaxTextureBlendStages;
   DWORD MaxSimultaneousTextures;
   DWORD VertexShaderVersion;
   DWORD MaxVertexShaderConst;
   DWORD PixelShaderVersion;
   DWORD NumSimultaneousRTs;
};

/// D3DCOLOR from its four bytes.
inline D3DCOLOR D3DCOLOR_ARGB(U32 a, U32 r, U32 g, U32 b)
{
   // Each channel is masked, not clamped: 256 becomes 0. For a 255, r 128, g 0, b 64 the result is
   // 0xFF800040.
   return D3DCOLOR(((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}

#undef D3D9_ENUM_VALUE
#undef D3D9_SEQUENTIAL_VALUE
