// The OpenGL back end's resources: textures (2D, cube, volume) whose levels keep a copy in memory that a
// lock hands out and an unlock uploads; surfaces over a texture level, a renderbuffer (multisampled targets
// and depth buffers) or memory alone; buffers whose locks map the GL buffer (a discard orphans it first, a
// no-overwrite lock maps without waiting); vertex declarations; queries over samples-passed queries and
// fences; swap chains that present their back buffer to a window.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/opengl/glFormats.h"
#include "gfx/D3D9/opengl/glObject.h"

#include <cstdint>
#include <vector>

class GLDevice9;
class GLTextureBase;

/// The bytes of one level in memory: rows of pitch bytes (block rows for the compressed formats).
struct GLLevelData
{
   UINT width = 0, height = 0, depth = 1;
   U32 pitch = 0;
   U32 rows = 0;
   std::vector<U8> bytes;
   bool locked = false;

   void allocate(const GLFormatInfo& info, UINT w, UINT h, UINT d);
};

/// Where a surface's pixels are in GL: a texture level (a cube face or volume slice as layer), or a
/// renderbuffer. Both are zero for memory-only surfaces.
struct GLAttachment
{
   GLuint texture = 0;
   GLenum target = 0;
   GLint level = 0;
   GLint layer = -1; ///< cube face; -1 for whole 2D levels
   GLuint renderbuffer = 0;

   bool isEmpty() const { return texture == 0 && renderbuffer == 0; }
};

/// Attaches a surface to a framebuffer attachment point (nothing for an empty one).
void glAttach(GLuint framebuffer, GLenum attachment, const GLAttachment& what);

class GLSurface9 : public IDirect3DSurface9, public GLObject
{
public:
   /// A surface of its own: a renderbuffer (multisampled or depth) or a texture of one level.
   GLSurface9(GLCoreRef core, D3DFORMAT format, UINT width, UINT height, DWORD usage, D3DPOOL pool,
              D3DMULTISAMPLE_TYPE multiSample, DWORD quality, HRESULT* result, GLObject* container = nullptr);
   /// A level of a container (texture, cube face, swap chain): its data and attachment belong to it.
   GLSurface9(GLCoreRef core, GLObject* container, D3DFORMAT format, DWORD usage, D3DPOOL pool, GLLevelData* data,
              GLAttachment attachment);
   ~GLSurface9() override;
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
   HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
   HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect() override;

   /// Reads the GL pixels into the memory copy (a lock of a render target, GetRenderTargetData).
   bool readBack();
   /// Uploads the memory copy to GL.
   void upload();

   D3DFORMAT format;
   GLFormatInfo info;
   DWORD usage;
   D3DPOOL pool;
   D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE;
   DWORD quality = 0;
   UINT width = 0, height = 0;
   GLAttachment attachment;
   GLLevelData* data; ///< null for surfaces without a memory copy (multisampled, depth)
   /// The texture whose level this is (uploads go through it), or null.
   GLTextureBase* texture = nullptr;
   U32 face = 0, level = 0;

private:
   GLLevelData mOwnData;
   bool mOwnsStorage = false;
   DWORD mLockFlags = 0;
};

/// The base of the three texture kinds: the GL texture, its levels' memory copies, and their surfaces.
class GLTextureBase
{
public:
   GLTextureBase(D3DFORMAT format, DWORD usage, D3DPOOL pool) : format(format), usage(usage), pool(pool)
   {
      GLFormats::lookup(format, &info);
   }
   virtual ~GLTextureBase() = default;

   /// Applies the format's swizzle and makes the GL storage; false when GL refuses it.
   bool makeStorage(GLCore& core, GLenum target, UINT levels, UINT width, UINT height, UINT depth);
   /// Uploads one level (of one face or the whole volume) from memory; mip generation follows when asked.
   void uploadLevel(U32 face, U32 level, const GLLevelData& data);

   D3DFORMAT format;
   GLFormatInfo info;
   DWORD usage;
   D3DPOOL pool;
   GLenum target = 0;
   GLuint texture = 0; ///< 0 in the system-memory and scratch pools
   U32 glLevels = 0;

protected:
   void deleteStorage(GLCore& core);
};

class GLTexture9 : public IDirect3DTexture9, public GLObject, public GLTextureBase
{
public:
   GLTexture9(GLCoreRef core, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
              HRESULT* result);
   ~GLTexture9() override;
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
   DWORD GetLevelCount() override { return DWORD(levels.size()); }
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
   HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
   HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect(UINT level) override;

   std::vector<GLLevelData> levels;
   std::vector<GLSurface9*> surfaces;
};

class GLCubeTexture9 : public IDirect3DCubeTexture9, public GLObject, public GLTextureBase
{
public:
   GLCubeTexture9(GLCoreRef core, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, HRESULT* result);
   ~GLCubeTexture9() override;
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
   DWORD GetLevelCount() override { return DWORD(faces[0].size()); }
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
   HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
   HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
   HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

   std::vector<GLLevelData> faces[6];
   std::vector<GLSurface9*> surfaces[6];
};

class GLVolumeTexture9 : public IDirect3DVolumeTexture9, public GLObject, public GLTextureBase
{
public:
   GLVolumeTexture9(GLCoreRef core, UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool, HRESULT* result);
   ~GLVolumeTexture9() override;
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
   DWORD GetLevelCount() override { return DWORD(levels.size()); }
   HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
   HRESULT UnlockBox(UINT level) override;

   std::vector<GLLevelData> levels;

private:
   DWORD mLockFlags = 0;
};

/// The texture object behind a Direct3D texture interface (null for one of another back end).
GLTextureBase* glTextureOf(IDirect3DBaseTexture9* texture);

/// Vertex and index buffers share their GL storage and locking.
class GLBufferStore
{
public:
   GLBufferStore(GLCore& core, UINT length, DWORD usage, HRESULT* result);
   void release(GLCore& core);
   HRESULT lock(GLCore& core, UINT offset, UINT size, void** data, DWORD flags);
   HRESULT unlock(GLCore& core);

   GLuint buffer = 0;
   UINT length;
   DWORD usage;
   bool locked = false;
};

class GLVertexBuffer9 : public IDirect3DVertexBuffer9, public GLObject
{
public:
   GLVertexBuffer9(GLCoreRef core, UINT length, DWORD usage, HRESULT* result)
      : GLObject(std::move(core)), store(*mCore, length, usage, result)
   {
   }
   ~GLVertexBuffer9() override { store.release(*mCore); }
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
   HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
   {
      return store.lock(*mCore, offset, size, data, flags);
   }
   HRESULT Unlock() override { return store.unlock(*mCore); }

   GLBufferStore store;
};

class GLIndexBuffer9 : public IDirect3DIndexBuffer9, public GLObject
{
public:
   GLIndexBuffer9(GLCoreRef core, UINT length, DWORD usage, D3DFORMAT format, HRESULT* result)
      : GLObject(std::move(core)), store(*mCore, length, usage, result), format(format)
   {
   }
   ~GLIndexBuffer9() override { store.release(*mCore); }
   D3D9_REFCOUNT
   D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
   HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
   {
      return store.lock(*mCore, offset, size, data, flags);
   }
   HRESULT Unlock() override { return store.unlock(*mCore); }

   GLBufferStore store;
   D3DFORMAT format;
};

class GLVertexDeclaration9 : public IDirect3DVertexDeclaration9, public GLObject
{
public:
   GLVertexDeclaration9(GLCoreRef core, std::vector<D3DVERTEXELEMENT9> elements)
      : GLObject(std::move(core)), elements(std::move(elements))
   {
   }
   D3D9_REFCOUNT

   std::vector<D3DVERTEXELEMENT9> elements;
};

class GLQuery9 : public IDirect3DQuery9, public GLObject
{
public:
   GLQuery9(GLCoreRef core, D3DQUERYTYPE type);
   ~GLQuery9() override;
   D3D9_REFCOUNT
   D3DQUERYTYPE GetType() override { return type; }
   HRESULT Issue(DWORD flags) override;
   HRESULT GetData(void* data, DWORD size, DWORD flags) override;

   D3DQUERYTYPE type;

private:
   GLuint mQuery = 0;
   GLsync mFence = nullptr;
   bool mRunning = false;
   bool mEnded = false;
};

class GLSwapChain9 : public IDirect3DSwapChain9, public GLObject
{
public:
   GLSwapChain9(GLCoreRef core, const D3DPRESENT_PARAMETERS& params, HRESULT* result);
   ~GLSwapChain9() override;
   D3D9_REFCOUNT
   HRESULT Present(const RECT* source, const RECT* dest, HWND destWindow, const void* dirtyRegion,
                   DWORD flags) override;
   HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
   HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override;

   D3DPRESENT_PARAMETERS params;
   GLSurface9* backBuffer = nullptr;
   U32 presents = 0;

private:
   GLuint mResolveTexture = 0; ///< a multisampled back buffer is resolved here before the flip
   GLuint mReadFramebuffer = 0;
   GLuint mResolveFramebuffer = 0;
};
