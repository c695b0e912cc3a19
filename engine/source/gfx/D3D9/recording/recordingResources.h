// The recording back end's resources: surfaces, textures (2D, cube and volume) and buffers whose contents
// live in memory, vertex declarations, shaders, queries and swap chains. Every call is logged.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingObject.h"

#include <vector>

/// The pixels of one surface level: rows of pitch bytes (block rows for the compressed formats).
struct RecordingPixels
{
   D3DFORMAT format = D3DFMT_UNKNOWN;
   UINT width = 0;
   UINT height = 0;
   UINT depth = 1;
   U32 pitch = 0;
   U32 rows = 0;
   std::vector<U8> bytes;
   bool locked = false;

   RecordingPixels(D3DFORMAT format, UINT width, UINT height, UINT depth = 1);
   /// Bytes per pixel, or per 4 x 4 block for the compressed formats.
   static U32 bytesPer(D3DFORMAT format);
   static bool isCompressed(D3DFORMAT format);
   /// The address of a pixel (of a block for compressed formats).
   U8* at(U32 x, U32 y, U32 z = 0);
};

typedef std::shared_ptr<RecordingPixels> RecordingPixelsRef;

/// The level count a creation asks for: 0 means the whole chain down to 1 x 1.
UINT recordingLevelCount(UINT levels, UINT width, UINT height, UINT depth = 1);

class RecordingSurface : public IDirect3DSurface9, public RecordingObject
{
public:
   /// A surface of the device's own (its implicit back buffer and depth stencil) is not counted among the
   /// default-pool objects a reset must not find: the device checks the caller's references to it itself.
   RecordingSurface(std::shared_ptr<RecordingCore> core, RecordingPixelsRef pixels, DWORD usage, D3DPOOL pool,
                    D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE, DWORD quality = 0,
                    bool devicesOwn = false);
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
   HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
   HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect() override;

   RecordingPixelsRef pixels;
   DWORD usage;
   D3DPOOL pool;
   D3DMULTISAMPLE_TYPE multiSample;
   DWORD quality;
};

class RecordingTexture : public IDirect3DTexture9, public RecordingObject
{
public:
   RecordingTexture(std::shared_ptr<RecordingCore> core, UINT width, UINT height, UINT levels, DWORD usage,
                    D3DFORMAT format, D3DPOOL pool);
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
   DWORD GetLevelCount() override;
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
   HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
   HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect(UINT level) override;

   std::vector<RecordingPixelsRef> levels;
   DWORD usage;
   D3DPOOL pool;
};

class RecordingCubeTexture : public IDirect3DCubeTexture9, public RecordingObject
{
public:
   RecordingCubeTexture(std::shared_ptr<RecordingCore> core, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
   DWORD GetLevelCount() override;
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
   HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
   HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                    DWORD flags) override;
   HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

   /// faces[face][level]
   std::vector<RecordingPixelsRef> faces[6];
   DWORD usage;
   D3DPOOL pool;
};

class RecordingVolumeTexture : public IDirect3DVolumeTexture9, public RecordingObject
{
public:
   RecordingVolumeTexture(std::shared_ptr<RecordingCore> core, UINT width, UINT height, UINT depth, UINT levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool);
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
   DWORD GetLevelCount() override { return DWORD(levels.size()); }
   HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
   HRESULT UnlockBox(UINT level) override;

   std::vector<RecordingPixelsRef> levels;
   D3DPOOL pool;
};

/// Vertex and index buffers share their storage and locking.
class RecordingBufferStore
{
public:
   RecordingBufferStore(UINT length, DWORD usage, D3DPOOL pool) : bytes(length), usage(usage), pool(pool) {}
   HRESULT lock(const std::string& name, UINT offset, UINT size, void** data, DWORD flags);
   HRESULT unlock(const std::string& name);

   std::vector<U8> bytes;
   DWORD usage;
   D3DPOOL pool;
   bool locked = false;
};

class RecordingVertexBuffer : public IDirect3DVertexBuffer9, public RecordingObject
{
public:
   RecordingVertexBuffer(std::shared_ptr<RecordingCore> core, UINT length, DWORD usage, D3DPOOL pool);
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
   HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
   HRESULT Unlock() override;

   RecordingBufferStore store;
};

class RecordingIndexBuffer : public IDirect3DIndexBuffer9, public RecordingObject
{
public:
   RecordingIndexBuffer(std::shared_ptr<RecordingCore> core, UINT length, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool);
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
   HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
   HRESULT Unlock() override;

   RecordingBufferStore store;
   D3DFORMAT format;
};

class RecordingVertexDeclaration : public IDirect3DVertexDeclaration9, public RecordingObject
{
public:
   RecordingVertexDeclaration(std::shared_ptr<RecordingCore> core, std::vector<D3DVERTEXELEMENT9> elements);
   D3D9_REFCOUNT

   std::vector<D3DVERTEXELEMENT9> elements;
};

class RecordingVertexShader : public IDirect3DVertexShader9, public RecordingObject
{
public:
   RecordingVertexShader(std::shared_ptr<RecordingCore> core, const DWORD* code, UINT size);
   D3D9_REFCOUNT

   std::vector<U8> code;
};

class RecordingPixelShader : public IDirect3DPixelShader9, public RecordingObject
{
public:
   RecordingPixelShader(std::shared_ptr<RecordingCore> core, const DWORD* code, UINT size);
   D3D9_REFCOUNT

   std::vector<U8> code;
};

class RecordingQuery : public IDirect3DQuery9, public RecordingObject
{
public:
   RecordingQuery(std::shared_ptr<RecordingCore> core, D3DQUERYTYPE type);
   D3D9_REFCOUNT
   D3DQUERYTYPE GetType() override { return type; }
   HRESULT Issue(DWORD flags) override;
   HRESULT GetData(void* data, DWORD size, DWORD flags) override;

   D3DQUERYTYPE type;
   bool issued = false;
   U32 pollsLeft = 0;
};

class RecordingSwapChain : public IDirect3DSwapChain9, public RecordingObject
{
public:
   RecordingSwapChain(std::shared_ptr<RecordingCore> core, const D3DPRESENT_PARAMETERS& params, bool implicit);
   ~RecordingSwapChain() override;
   D3D9_REFCOUNT
   HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion,
                   DWORD flags) override;
   HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
   HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override;

   D3DPRESENT_PARAMETERS params;
   D3D9Hold<RecordingSurface> backBuffer;
   U32 presents = 0;
};

/// "800x600 X8R8G8B8 windowed NONE/0 depth D24S8 interval 1" for the log.
std::string recordingParamsText(const D3DPRESENT_PARAMETERS& params);
