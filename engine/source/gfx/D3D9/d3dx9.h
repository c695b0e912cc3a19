// The helper library's interfaces, shared by the Direct3D 9 back end and the library itself: buffers,
// macros, the include callback, constant tables, and the function types bound by name (shaders, textures,
// surface copies and saving).
//
// Shader byte code on this host is a SPIR-V module (little-endian words). The library lays it out so that
// a back end can read it the way Direct3D 9 reads its registers:
// - the loose constants sit in one uniform block, "$Global", at byte offset = float register x 16 (a
//   matrix takes one register per column, an array one register per element); the vertex stage's block
//   has binding 0, the pixel stage's binding 1;
// - each sampler's binding is its sampler register (s0-s15);
// - vertex inputs, vertex outputs and pixel inputs carry their semantic (the UserSemantic decoration) and
//   the location D3DXSemanticLocation gives for it, so that a declaration element and a stage's input or
//   output meet at one place; pixel outputs keep their render-target number.
// Because SPIR-V carries no length of its own, the functions that read byte code take its size as well.
#pragma once

#include "gfx/D3D9/d3d9.h"

/// A constant or parameter of a constant table (an opaque token of the table that gave it).
typedef const void* D3DXHANDLE;

struct D3DXMACRO
{
   const char* Name;
   const char* Definition;
};

enum D3DXINCLUDE_TYPE : U32
{
   D3DXINC_LOCAL = 0,  ///< #include "name"
   D3DXINC_SYSTEM = 1, ///< #include <name>
};

/// Called by the compiler for each #include: Open hands out the whole file, Close takes it back.
class ID3DXInclude
{
public:
   virtual HRESULT Open(D3DXINCLUDE_TYPE type, const char* fileName, const void* parentData, const void** data,
                        UINT* bytes) = 0;
   virtual HRESULT Close(const void* data) = 0;

protected:
   virtual ~ID3DXInclude() = default;
};

class ID3DXBuffer : public IDirect3DUnknown9
{
public:
   virtual void* GetBufferPointer() = 0;
   virtual DWORD GetBufferSize() = 0;
};

enum D3DXREGISTER_SET : U32
{
   D3DXRS_BOOL = 0,
   D3DXRS_INT4 = 1,
   D3DXRS_FLOAT4 = 2,
   D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS : U32
{
   D3DXPC_SCALAR = 0,
   D3DXPC_VECTOR = 1,
   D3DXPC_MATRIX_ROWS = 2,
   D3DXPC_MATRIX_COLUMNS = 3,
   D3DXPC_OBJECT = 4,
   D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : U32
{
   D3DXPT_VOID = 0,
   D3DXPT_BOOL = 1,
   D3DXPT_INT = 2,
   D3DXPT_FLOAT = 3,
   D3DXPT_STRING = 4,
   D3DXPT_TEXTURE = 5,
   D3DXPT_TEXTURE1D = 6,
   D3DXPT_TEXTURE2D = 7,
   D3DXPT_TEXTURE3D = 8,
   D3DXPT_TEXTURECUBE = 9,
   D3DXPT_SAMPLER = 10,
   D3DXPT_SAMPLER1D = 11,
   D3DXPT_SAMPLER2D = 12,
   D3DXPT_SAMPLER3D = 13,
   D3DXPT_SAMPLERCUBE = 14,
};

struct D3DXCONSTANT_DESC
{
   const char* Name;
   D3DXREGISTER_SET RegisterSet;
   UINT RegisterIndex;
   UINT RegisterCount;
   D3DXPARAMETER_CLASS Class;
   D3DXPARAMETER_TYPE Type;
   UINT Rows;
   UINT Columns;
   UINT Elements; ///< 1 for a constant that is not an array
   UINT StructMembers;
   UINT Bytes;
   const void* DefaultValue;
};

struct D3DXCONSTANTTABLE_DESC
{
   const char* Creator;
   DWORD Version;
   UINT Constants;
};

/// The constants of one compiled stage, in the order the stage declares them (samplers last).
class ID3DXConstantTable : public IDirect3DUnknown9
{
public:
   virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
   /// The top-level constant at index (parent null); null past the last.
   virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
   /// Fills at most *count descriptions (one for a plain constant) and sets *count to what was filled.
   virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
};

/// The old compiler's flag, kept for the targets of shader model 1; this host compiles them alike.
#define D3DXSHADER_USE_LEGACY_D3DX9_31_DLL (1u << 16)

/// The attribute or varying location of a semantic (usage and index); -1 for one without a place.
inline S32 D3DXSemanticLocation(D3DDECLUSAGE usage, UINT index)
{
   switch (usage)
   {
   case D3DDECLUSAGE_POSITION: return index == 0 ? 0 : -1;
   case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? 1 : -1;
   case D3DDECLUSAGE_BLENDINDICES: return index == 0 ? 2 : -1;
   case D3DDECLUSAGE_NORMAL: return index == 0 ? 3 : -1;
   case D3DDECLUSAGE_PSIZE: return index == 0 ? 4 : -1;
   case D3DDECLUSAGE_COLOR: return index < 2 ? S32(5 + index) : -1;
   case D3DDECLUSAGE_FOG: return index == 0 ? 7 : -1;
   case D3DDECLUSAGE_TANGENT: return index == 0 ? 8 : -1;
   case D3DDECLUSAGE_BINORMAL: return index == 0 ? 9 : -1;
   case D3DDECLUSAGE_TEXCOORD: return index < 16 ? S32(10 + index) : -1;
   case D3DDECLUSAGE_TESSFACTOR: return index == 0 ? 26 : -1;
   case D3DDECLUSAGE_POSITIONT: return index == 0 ? 27 : -1;
   case D3DDECLUSAGE_DEPTH: return index == 0 ? 28 : -1;
   case D3DDECLUSAGE_SAMPLE: return index == 0 ? 29 : -1;
   default: return -1;
   }
}

// The functions bound by name. Compile returns the byte code, the compiler's messages (errors, or
// warnings on success; each ends with a line break) and the constant table.
typedef HRESULT (*D3DXCompileShaderFunction)(const char* source, UINT sourceLength, const D3DXMACRO* defines,
                                             ID3DXInclude* include, const char* functionName, const char* profile,
                                             DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errorMessages,
                                             ID3DXConstantTable** constantTable);
typedef HRESULT (*D3DXGetShaderConstantTableFunction)(const DWORD* function, UINT sizeInBytes,
                                                      ID3DXConstantTable** constantTable);
typedef HRESULT (*D3DXCreateBufferFunction)(DWORD numBytes, ID3DXBuffer** buffer);
/// The byte code as readable text (GLSL on this host); found by name beside the bound functions.
typedef HRESULT (*D3DXDisassembleShaderFunction)(const DWORD* shader, UINT sizeInBytes, BOOL enableColorCode,
                                                 const char* comments, ID3DXBuffer** disassembly);

// --- textures and surfaces: these work only through the Direct3D 9-shaped interfaces they are handed.

/// Image files a surface can be saved as.
enum D3DXIMAGE_FILEFORMAT : U32
{
   D3DXIFF_BMP = 0,
   D3DXIFF_JPG = 1,
   D3DXIFF_TGA = 2,
   D3DXIFF_PNG = 3,
};

/// Filters of the copying functions.
enum : DWORD
{
   D3DX_DEFAULT = 0xFFFFFFFF,
   D3DX_FILTER_NONE = 1,
   D3DX_FILTER_POINT = 2,
};

extern "C"
{
   /// A texture of any size: the device's own when it takes the size, else the nearest it takes.
   typedef HRESULT (*D3DXCreateTextureFunction)(IDirect3DDevice9* device, UINT width, UINT height, UINT levels,
                                                DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DTexture9** texture);
   typedef HRESULT (*D3DXCreateVolumeTextureFunction)(IDirect3DDevice9* device, UINT width, UINT height,
                                                      UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                                      D3DPOOL pool, IDirect3DVolumeTexture9** texture);
   /// Fills a box of a volume level from memory laid out with the given pitches (the whole level for a null
   /// box). Palettes are not supported and must be null; the source must be in the level's format.
   typedef HRESULT (*D3DXLoadVolumeFromMemoryFunction)(IDirect3DVolumeTexture9* volume, UINT level,
                                                       const void* destPalette, const D3DBOX* destBox,
                                                       const void* source, D3DFORMAT sourceFormat,
                                                       UINT sourceRowPitch, UINT sourceSlicePitch,
                                                       const void* sourcePalette, const D3DBOX* sourceBox,
                                                       DWORD filter, D3DCOLOR colorKey);
   /// Copies a rectangle of one surface into a rectangle of another of the same format (whole surfaces for
   /// null rectangles), taking the nearest source pixel when the sizes differ.
   typedef HRESULT (*D3DXLoadSurfaceFromSurfaceFunction)(IDirect3DSurface9* dest, const void* destPalette,
                                                         const RECT* destRect, IDirect3DSurface9* source,
                                                         const void* sourcePalette, const RECT* sourceRect,
                                                         DWORD filter, D3DCOLOR colorKey);
   /// Writes a surface (whole for a null rectangle) to an image file named in UTF-16; PNG and JPEG are
   /// written, from the 32-bit colour formats.
   typedef HRESULT (*D3DXSaveSurfaceToFileWFunction)(const UTF16* file, D3DXIMAGE_FILEFORMAT format,
                                                     IDirect3DSurface9* source, const void* palette,
                                                     const RECT* sourceRect);
}
