// The recording back end's resources.
#include "gfx/D3D9/recording/recordingResources.h"

#include "gfx/D3D9/d3d9Names.h"
#include "gfx/D3D9/recording/recordingSession.h"

#include <algorithm>
#include <cstring>

namespace
{
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   std::string rectText(const RECT* rect)
   {
      if (!rect)
         return "whole";
      return std::to_string(rect->left) + " " + std::to_string(rect->top) + " " + std::to_string(rect->right) + " " +
             std::to_string(rect->bottom);
   }

   /// Locks a level (or a rectangle of it) and answers where its bytes start.
   HRESULT lockPixels(const std::string& name, RecordingPixels& pixels, D3DLOCKED_RECT* locked, const RECT* rect,
                      DWORD flags, const char* call)
   {
      // The scripted result is taken before the arguments are checked, so even an invalid call
      // uses one up. A level allows one lock at a time, and since surfaces share their pixels with
      // the texture they came from, a lock through one also blocks the other.
      HRESULT hr = session().takeScripted(call);
      if (hr == D3D_OK && (!locked || pixels.locked))
         hr = D3DERR_INVALIDCALL;
      const bool compressed = RecordingPixels::isCompressed(pixels.format);
      // The sign checks must stay ahead of the casts: left and top are proved not negative here
      // and become U32 below, and right and bottom are then larger than them, so casting them to
      // UINT is harmless. For compressed formats the OR with the mask 3 tests both corners at once
      // for a multiple of 4, as a lock can only start at a block's edge.
      if (hr == D3D_OK && rect &&
          (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
           UINT(rect->right) > pixels.width || UINT(rect->bottom) > pixels.height ||
           (compressed && ((rect->left | rect->top) & 3) != 0)))
         hr = D3DERR_INVALIDCALL;
      // Logged before the early return, so a refused lock also leaves its line, with the error's
      // name at the end.
      session().log("%s.%s(%s, %s)%s%s", name.c_str(), call, rectText(rect).c_str(),
                    D3D9Names::lockFlags(flags).utf8(), hr == D3D_OK ? "" : " -> ",
                    hr == D3D_OK ? "" : D3D9Names::result(hr));
      if (hr != D3D_OK)
         return hr;
      pixels.locked = true;
      const U32 x = rect ? U32(rect->left) : 0, y = rect ? U32(rect->top) : 0;
      locked->Pitch = S32(pixels.pitch);
      // Compressed pixels are addressed by block. In a 64 pixel wide DXT1 level the pitch is 16
      // blocks of 8 bytes, 128 in all; a rectangle starting at 8, 4 becomes block 2, 1 and starts
      // at byte 128 + 16 = 144.
      locked->pBits = compressed ? pixels.at(x / 4, y / 4) : pixels.at(x, y);
      return D3D_OK;
   }

   HRESULT unlockPixels(const std::string& name, RecordingPixels& pixels, const char* call)
   {
      // An unlock without a lock is refused but still logged. No scripted result is taken here, so
      // a script has to count the locks only.
      const HRESULT hr = pixels.locked ? D3D_OK : D3DERR_INVALIDCALL;
      session().log("%s.%s()%s%s", name.c_str(), call, hr == D3D_OK ? "" : " -> ",
                    hr == D3D_OK ? "" : D3D9Names::result(hr));
      pixels.locked = false;
      return hr;
   }

   void describe(const RecordingPixels& pixels, DWORD usage, D3DPOOL pool, D3DRESOURCETYPE type,
                 D3DSURFACE_DESC* desc)
   {
      desc->Format = pixels.format;
      desc->Type = type;
      desc->Usage = usage;
      desc->Pool = pool;
      // Pixels know nothing of multisampling, so these are defaults; RecordingSurface::GetDesc
      // overwrites them afterwards with its own values.
      desc->MultiSampleType = D3DMULTISAMPLE_NONE;
      desc->MultiSampleQuality = 0;
      desc->Width = pixels.width;
      desc->Height = pixels.height;
   }

   // Each level halves the sizes and stops at 1 in each direction by itself: 16x4 gives 16x4, 8x2,
   // 4x1, 2x1, 1x1. Callers pass 1 or a count from recordingLevelCount, which is at most 32 and so
   // keeps the shifts below the width of a UINT.
   std::vector<RecordingPixelsRef> makeLevels(UINT count, D3DFORMAT format, UINT width, UINT height, UINT depth = 1)
   {
      std::vector<RecordingPixelsRef> levels;
      for (UINT i = 0; i < count; ++i)
         levels.push_back(std::make_shared<RecordingPixels>(format, std::max(width >> i, 1u),
                                                            std::max(height >> i, 1u), std::max(depth >> i, 1u)));
      return levels;
   }
}

// --- pixels -----------------------------------------------------------------------------------------------

RecordingPixels::RecordingPixels(D3DFORMAT format, UINT width, UINT height, UINT depth)
   : format(format), width(width), height(height), depth(depth)
{
   if (isCompressed(format))
   {
      // Pitch and rows count blocks of 4x4 pixels, rounded up. A 10x6 DXT1 level has 3 blocks
      // across and 2 down, so the pitch is 24 and the level takes 48 bytes.
      pitch = std::max((width + 3) / 4, 1u) * bytesPer(format);
      rows = std::max((height + 3) / 4, 1u);
   }
   else
   {
      // The padding makes the pitch differ from the width in bytes when the settings ask for it,
      // so code that steps rows by width instead of by the returned pitch shows up as misplaced
      // pixels. Compressed levels get none.
      pitch = width * bytesPer(format) + RecordingSession::get().settings.pitchPadding;
      rows = height;
   }
   // Contents start as zeros. The cast to size_t comes first so that the product is not worked out
   // in 32 bits where size_t is wider.
   bytes.assign(size_t(pitch) * rows * depth, 0);
}

bool RecordingPixels::isCompressed(D3DFORMAT format)
{
   return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
          format == D3DFMT_DXT5;
}

// For the DXT formats the answer is the bytes of a whole 4x4 block, not of a pixel; the pitch
// above and at() below both depend on that.
U32 RecordingPixels::bytesPer(D3DFORMAT format)
{
   switch (format)
   {
      case D3DFMT_A8:
      case D3DFMT_L8:
         return 1;
      case D3DFMT_R5G6B5:
      case D3DFMT_X1R5G5B5:
      case D3DFMT_A1R5G5B5:
      case D3DFMT_L16:
      case D3DFMT_D16:
      case D3DFMT_R16F:
      case D3DFMT_INDEX16:
         return 2;
      case D3DFMT_R8G8B8:
         return 3;
      case D3DFMT_A16B16G16R16:
      case D3DFMT_A16B16G16R16F:
      case D3DFMT_DXT1:
         return 8;
      case D3DFMT_A32B32G32R32F:
      case D3DFMT_DXT2:
      case D3DFMT_DXT3:
      case D3DFMT_DXT4:
      case D3DFMT_DXT5:
         return 16;
      default:
         // Whatever is not listed counts as 4 bytes, which fits 32-bit formats such as A8R8G8B8.
         return 4;
   }
}

// For compressed formats x and y must already be block numbers. With 4 byte pixels, a pitch of 16
// and 4 rows, at(1, 2, 1) is (4 + 2) * 16 + 4 = byte 100. An offset past the end is held at the
// end, so the pointer stays valid to form but there is nothing to read or write at it.
U8* RecordingPixels::at(U32 x, U32 y, U32 z)
{
   const size_t offset = (size_t(z) * rows + y) * pitch + size_t(x) * bytesPer(format);
   return bytes.data() + std::min(offset, bytes.size());
}

// The chain runs until the largest side is 1: for 256x64 that is 9 levels. Asking for 0 gives all
// 9, 4 gives 4, and 12 is cut to 9.
UINT recordingLevelCount(UINT levels, UINT width, UINT height, UINT depth)
{
   UINT chain = 1;
   for (UINT largest = std::max({width, height, depth}); largest > 1; largest >>= 1)
      ++chain;
   return levels == 0 ? chain : std::min(levels, chain);
}

// --- surfaces ---------------------------------------------------------------------------------------------

RecordingSurface::RecordingSurface(std::shared_ptr<RecordingCore> core, RecordingPixelsRef pixels, DWORD usage,
                                   D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, DWORD quality, bool devicesOwn)
   : RecordingObject("surface", std::move(core), pool == D3DPOOL_DEFAULT && !devicesOwn), pixels(std::move(pixels)), usage(usage),
     pool(pool), multiSample(multiSample), quality(quality)
{
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* desc)
{
   if (!desc)
      return D3DERR_INVALIDCALL;
   // The order counts: describe fills in the multisample fields with defaults, so the surface's
   // own values must be written after it.
   describe(*pixels, usage, pool, D3DRTYPE_SURFACE, desc);
   desc->MultiSampleType = multiSample;
   desc->MultiSampleQuality = quality;
   return D3D_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   return lockPixels(name(), *pixels, locked, rect, flags, "LockRect");
}

HRESULT RecordingSurface::UnlockRect()
{
   return unlockPixels(name(), *pixels, "UnlockRect");
}

// --- textures ---------------------------------------------------------------------------------------------

RecordingTexture::RecordingTexture(std::shared_ptr<RecordingCore> core, UINT width, UINT height, UINT levelCount,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool)
   : RecordingObject("texture", std::move(core), pool == D3DPOOL_DEFAULT), usage(usage), pool(pool)
{
   // A texture that makes its own mip levels shows only the first.
   const UINT count = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : recordingLevelCount(levelCount, width, height);
   levels = makeLevels(count, format, width, height);
}

DWORD RecordingTexture::GetLevelCount()
{
   return DWORD(levels.size());
}

HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
   if (level >= levels.size() || !desc)
      return D3DERR_INVALIDCALL;
   describe(*levels[level], usage, pool, D3DRTYPE_SURFACE, desc);
   return D3D_OK;
}

// Each call makes a new surface object with its own log name, so asking twice for a level gives
// two pointers over the same pixels. The surface shares ownership of the pixels, not of the
// texture. In the default pool it also enters the default-pool set by itself, so a forgotten level
// surface counts against a reset even after the texture is gone.
HRESULT RecordingTexture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
   if (level >= levels.size() || !surface)
   {
      session().log("%s.GetSurfaceLevel(%u) -> D3DERR_INVALIDCALL", name().c_str(), level);
      return D3DERR_INVALIDCALL;
   }
   RecordingSurface* made = new RecordingSurface(mCore, levels[level], usage, pool);
   session().log("%s.GetSurfaceLevel(%u) -> %s", name().c_str(), level, made->name().c_str());
   *surface = made;
   return D3D_OK;
}

HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   // A bad level is refused before lockPixels runs, so it uses up no scripted result.
   if (level >= levels.size())
   {
      session().log("%s.LockRect(level %u) -> D3DERR_INVALIDCALL", name().c_str(), level);
      return D3DERR_INVALIDCALL;
   }
   // The level goes into the logged name, as in "[2]" after the texture's name, so locks of
   // different levels can be told apart.
   return lockPixels(name() + "[" + std::to_string(level) + "]", *levels[level], locked, rect, flags, "LockRect");
}

HRESULT RecordingTexture::UnlockRect(UINT level)
{
   if (level >= levels.size())
      return D3DERR_INVALIDCALL;
   return unlockPixels(name() + "[" + std::to_string(level) + "]", *levels[level], "UnlockRect");
}

RecordingCubeTexture::RecordingCubeTexture(std::shared_ptr<RecordingCore> core, UINT edge, UINT levelCount,
                                           DWORD usage, D3DFORMAT format, D3DPOOL pool)
   : RecordingObject("cube", std::move(core), pool == D3DPOOL_DEFAULT), usage(usage), pool(pool)
{
   const UINT count = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : recordingLevelCount(levelCount, edge, edge);
   // The faces get separate pixels but the same level count, which is why the methods below can
   // test a level against faces[0] for whichever face is asked.
   for (auto& face : faces)
      face = makeLevels(count, format, edge, edge);
}

DWORD RecordingCubeTexture::GetLevelCount()
{
   return DWORD(faces[0].size());
}

HRESULT RecordingCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
   if (level >= faces[0].size() || !desc)
      return D3DERR_INVALIDCALL;
   describe(*faces[0][level], usage, pool, D3DRTYPE_SURFACE, desc);
   return D3D_OK;
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
   // The cast turns a negative face into a huge number, so one comparison covers both ends of the
   // range.
   if (U32(face) >= 6 || level >= faces[0].size() || !surface)
   {
      session().log("%s.GetCubeMapSurface(%u, %u) -> D3DERR_INVALIDCALL", name().c_str(), U32(face), level);
      return D3DERR_INVALIDCALL;
   }
   RecordingSurface* made = new RecordingSurface(mCore, faces[face][level], usage, pool);
   session().log("%s.GetCubeMapSurface(%u, %u) -> %s", name().c_str(), U32(face), level, made->name().c_str());
   *surface = made;
   return D3D_OK;
}

HRESULT RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                       DWORD flags)
{
   // Refused here without a log line or a scripted result being used; only calls that reach
   // lockPixels are logged.
   if (U32(face) >= 6 || level >= faces[0].size())
      return D3DERR_INVALIDCALL;
   return lockPixels(name() + "[" + std::to_string(U32(face)) + "," + std::to_string(level) + "]", *faces[face][level],
                     locked, rect, flags, "LockRect");
}

HRESULT RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
   if (U32(face) >= 6 || level >= faces[0].size())
      return D3DERR_INVALIDCALL;
   return unlockPixels(name() + "[" + std::to_string(U32(face)) + "," + std::to_string(level) + "]",
                       *faces[face][level], "UnlockRect");
}

RecordingVolumeTexture::RecordingVolumeTexture(std::shared_ptr<RecordingCore> core, UINT width, UINT height,
                                               UINT depth, UINT levelCount, DWORD usage, D3DFORMAT format,
                                               D3DPOOL pool)
   : RecordingObject("volume", std::move(core), pool == D3DPOOL_DEFAULT), pool(pool)
{
   // Depth takes part in the chain as well: 8x8x16 has 5 levels, the last three being 2x2x4, 1x1x2
   // and 1x1x1.
   levels = makeLevels(recordingLevelCount(levelCount, width, height, depth), format, width, height, depth);
}

HRESULT RecordingVolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
   // Unlike the texture locks, this takes the scripted result before it looks at the level, so a
   // bad level uses one up too, and it is logged.
   HRESULT hr = session().takeScripted("LockBox");
   if (hr == D3D_OK && (level >= levels.size() || !locked || levels[level]->locked))
      hr = D3DERR_INVALIDCALL;
   // The level is only looked up once it is known to be in range. A null pointer here means the
   // call has already failed, and the box test below relies on that to skip itself.
   RecordingPixels* pixels = hr == D3D_OK ? levels[level].get() : nullptr;
   // The box's fields are unsigned, so there is no test for negative values as there is for a
   // RECT.
   if (pixels && box &&
       (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back || box->Right > pixels->width ||
        box->Bottom > pixels->height || box->Back > pixels->depth))
      hr = D3DERR_INVALIDCALL;
   session().log("%s.LockBox(%u, %s)%s%s", name().c_str(), level, D3D9Names::lockFlags(flags).utf8(),
                 hr == D3D_OK ? "" : " -> ", hr == D3D_OK ? "" : D3D9Names::result(hr));
   if (hr != D3D_OK)
      return hr;
   pixels->locked = true;
   locked->RowPitch = S32(pixels->pitch);
   // One slice is all its rows, padding included: 4x4 pixels of 4 bytes with no padding give a row
   // pitch of 16 and a slice pitch of 64.
   locked->SlicePitch = S32(pixels->pitch * pixels->rows);
   locked->pBits = box ? pixels->at(box->Left, box->Top, box->Front) : pixels->at(0, 0, 0);
   return D3D_OK;
}

HRESULT RecordingVolumeTexture::UnlockBox(UINT level)
{
   if (level >= levels.size())
      return D3DERR_INVALIDCALL;
   return unlockPixels(name(), *levels[level], "UnlockBox");
}

// --- buffers ----------------------------------------------------------------------------------------------

HRESULT RecordingBufferStore::lock(const std::string& name, UINT offset, UINT size, void** data, DWORD flags)
{
   HRESULT hr = session().takeScripted("Lock");
   // A size of 0 locks everything from the offset on.
   const UINT length = UINT(bytes.size());
   // In a buffer of 100 bytes, offset 40 with size 0 locks 60 bytes. An offset beyond the end
   // keeps the subtraction from wrapping by leaving the count at 0, and is refused by the next
   // test.
   const UINT count = size == 0 && offset <= length ? length - offset : size;
   // The room is compared as length - offset, after offset is known to fit, because offset + count
   // could overflow and let a huge size through. With 100 bytes and offset 40, size 60 passes and
   // 61 fails. A second lock fails until the first is undone.
   if (hr == D3D_OK && (!data || locked || offset > length || count > length - offset))
      hr = D3DERR_INVALIDCALL;
   // The size is logged as it was passed, so a lock of the rest of the buffer reads 0 here and not
   // the bytes it covers.
   session().log("%s.Lock(%u, %u, %s)%s%s", name.c_str(), offset, size, D3D9Names::lockFlags(flags).utf8(),
                 hr == D3D_OK ? "" : " -> ", hr == D3D_OK ? "" : D3D9Names::result(hr));
   if (hr != D3D_OK)
   {
      // A failed lock clears the caller's pointer so that no old address is left in it. The pixel
      // locks differ: they leave the caller's structure as it was. The test is needed because a
      // null data is itself one of the reasons to fail.
      if (data)
         *data = nullptr;
      return hr;
   }
   locked = true;
   *data = bytes.data() + offset;
   return D3D_OK;
}

// The lock flag is cleared whatever the answer, and, as with pixels, no scripted result is taken.
HRESULT RecordingBufferStore::unlock(const std::string& name)
{
   const HRESULT hr = locked ? D3D_OK : D3DERR_INVALIDCALL;
   session().log("%s.Unlock()%s%s", name.c_str(), hr == D3D_OK ? "" : " -> ", hr == D3D_OK ? "" : D3D9Names::result(hr));
   locked = false;
   return hr;
}

// The buffer object carries the name and the place in the default-pool set, while store holds the
// bytes and the lock state. Lock and Unlock pass the name along because the store has none of its
// own for the log.
RecordingVertexBuffer::RecordingVertexBuffer(std::shared_ptr<RecordingCore> core, UINT length, DWORD usage,
                                             D3DPOOL pool)
   : RecordingObject("vb", std::move(core), pool == D3DPOOL_DEFAULT), store(length, usage, pool)
{
}

HRESULT RecordingVertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
   return store.lock(name(), offset, size, data, flags);
}

HRESULT RecordingVertexBuffer::Unlock()
{
   return store.unlock(name());
}

RecordingIndexBuffer::RecordingIndexBuffer(std::shared_ptr<RecordingCore> core, UINT length, DWORD usage,
                                           D3DFORMAT format, D3DPOOL pool)
   : RecordingObject("ib", std::move(core), pool == D3DPOOL_DEFAULT), store(length, usage, pool), format(format)
{
}

HRESULT RecordingIndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
   return store.lock(name(), offset, size, data, flags);
}

HRESULT RecordingIndexBuffer::Unlock()
{
   return store.unlock(name());
}

// --- declarations, shaders, queries -----------------------------------------------------------------------

RecordingVertexDeclaration::RecordingVertexDeclaration(std::shared_ptr<RecordingCore> core,
                                                       std::vector<D3DVERTEXELEMENT9> elements)
   : RecordingObject("decl", std::move(core), false), elements(std::move(elements))
{
}

// The pointers are cast to bytes before size is added; on the DWORD pointer the same sum would
// reach four times too far. Passing false keeps shaders, like declarations, out of the
// default-pool set, so they may live through a reset.
RecordingVertexShader::RecordingVertexShader(std::shared_ptr<RecordingCore> core, const DWORD* function, UINT size)
   : RecordingObject("vs", std::move(core), false),
     code(reinterpret_cast<const U8*>(function), reinterpret_cast<const U8*>(function) + size)
{
}

RecordingPixelShader::RecordingPixelShader(std::shared_ptr<RecordingCore> core, const DWORD* function, UINT size)
   : RecordingObject("ps", std::move(core), false),
     code(reinterpret_cast<const U8*>(function), reinterpret_cast<const U8*>(function) + size)
{
}

// The fixed true puts each query in the default-pool set.
RecordingQuery::RecordingQuery(std::shared_ptr<RecordingCore> core, D3DQUERYTYPE type)
   : RecordingObject("query", std::move(core), true), type(type)
{
}

HRESULT RecordingQuery::Issue(DWORD flags)
{
   const HRESULT hr = session().takeScripted("Issue");
   session().log("%s.Issue(%s)%s%s", name().c_str(), flags == D3DISSUE_BEGIN ? "BEGIN" : "END",
                 hr == D3D_OK ? "" : " -> ", hr == D3D_OK ? "" : D3D9Names::result(hr));
   if (hr != D3D_OK)
      return hr;
   // The answer is ready only after the end is issued and the settings' number of polls has passed.
   if (flags & D3DISSUE_END)
   {
      // Issuing the end again starts the wait over. With pendingPolls at 2, the first two GetData
      // calls answer S_FALSE and the third gives the result.
      issued = true;
      pollsLeft = session().settings.pendingPolls;
   }
   return D3D_OK;
}

HRESULT RecordingQuery::GetData(void* data, DWORD size, DWORD flags)
{
   HRESULT hr = session().takeScripted("GetData");
   // A scripted failure or a device that is not operational answers first and leaves pollsLeft
   // alone, so the wait goes on from where it was once the device works again.
   if (hr == D3D_OK && session().getDeviceState() != RecordingSession::Operational)
      hr = D3DERR_DEVICELOST;
   if (hr == D3D_OK && (!issued || pollsLeft > 0))
   {
      if (pollsLeft > 0)
         --pollsLeft;
      hr = S_FALSE;
   }
   session().log("%s.GetData(%u, %s) -> %s", name().c_str(), size, flags & D3DGETDATA_FLUSH ? "FLUSH" : "0",
                 D3D9Names::result(hr));
   // A null data is a plain poll: the caller learns from D3D_OK that the answer is ready, and
   // nothing is written.
   if (hr != D3D_OK || !data)
      return hr;
   if (type == D3DQUERYTYPE_OCCLUSION && size >= sizeof(U32))
   {
      // The count comes from the settings and not from what was drawn, so a test chooses the
      // visibility result. Copying with memcpy asks no alignment of the caller's buffer.
      const U32 pixels = session().settings.occlusionPixels;
      std::memcpy(data, &pixels, sizeof(pixels));
   }
   else if (type == D3DQUERYTYPE_EVENT && size >= sizeof(BOOL))
   {
      const BOOL done = 1;
      std::memcpy(data, &done, sizeof(done));
   }
   return D3D_OK;
}

// --- swap chains ------------------------------------------------------------------------------------------

RecordingSwapChain::RecordingSwapChain(std::shared_ptr<RecordingCore> core, const D3DPRESENT_PARAMETERS& params,
                                       bool implicit)
   : RecordingObject("swap", core, !implicit), params(params)
{
   // The base was given a copy of core, not a moved one, because it is needed again here. The
   // implicit flag goes on as devicesOwn, which keeps the implicit chain's back buffer out of the
   // default-pool set although its pool is D3DPOOL_DEFAULT.
   RecordingSurface* surface = new RecordingSurface(
      core, std::make_shared<RecordingPixels>(params.BackBufferFormat, params.BackBufferWidth, params.BackBufferHeight),
      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, params.MultiSampleType, params.MultiSampleQuality, implicit);
   surface->keepForDevice();
   backBuffer.set(surface);
   // This comes last so that backBuffer already holds the surface when the hold is dropped.
   surface->dropInternal();
}

RecordingSwapChain::~RecordingSwapChain() = default;

HRESULT RecordingSwapChain::Present(const RECT*, const RECT*, HWND, const void*, DWORD flags)
{
   // The scripted result wins over the device state: a script can fail a present on a working
   // device, and a lost device answers D3DERR_DEVICELOST only when the script has no failure of
   // its own.
   HRESULT hr = session().takeScripted("Present");
   if (hr == D3D_OK && session().getDeviceState() != RecordingSession::Operational)
      hr = D3DERR_DEVICELOST;
   session().log("%s.Present()%s%s", name().c_str(), hr == D3D_OK ? "" : " -> ", hr == D3D_OK ? "" : D3D9Names::result(hr));
   // Only presents that succeeded are counted; the log line above is written for failed ones too.
   if (hr == D3D_OK)
      ++presents;
   return hr;
}

HRESULT RecordingSwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
   // The chain makes a single back buffer whatever count its parameters give, so only index 0
   // exists.
   if (index != 0 || !surface)
   {
      session().log("%s.GetBackBuffer(%u) -> D3DERR_INVALIDCALL", name().c_str(), index);
      return D3DERR_INVALIDCALL;
   }
   session().log("%s.GetBackBuffer(0) -> %s", name().c_str(), backBuffer->name().c_str());
   // The caller receives a reference of its own and has to release it. Repeated calls return the
   // same surface object, unlike GetSurfaceLevel, which makes a new one each time.
   backBuffer->addExternal();
   *surface = backBuffer;
   return D3D_OK;
}

HRESULT RecordingSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* out)
{
   if (!out)
      return D3DERR_INVALIDCALL;
   *out = params;
   return D3D_OK;
}

std::string recordingParamsText(const D3DPRESENT_PARAMETERS& p)
{
   char text[256];
   // The names are used inside the one call on purpose: temporary strings live until the full
   // expression ends, so pointers taken from them beforehand could dangle. Text beyond 255
   // characters is cut off, still terminated. Intervals other than IMMEDIATE and ONE all read
   // DEFAULT.
   std::snprintf(text, sizeof(text), "%ux%u %s %s %s/%u depth %s interval %s", p.BackBufferWidth, p.BackBufferHeight,
                 D3D9Names::format(p.BackBufferFormat).utf8(), p.Windowed ? "windowed" : "fullscreen",
                 D3D9Names::multiSample(p.MultiSampleType).utf8(), p.MultiSampleQuality,
                 p.EnableAutoDepthStencil ? D3D9Names::format(p.AutoDepthStencilFormat).utf8() : "none",
                 p.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? "IMMEDIATE"
                 : p.PresentationInterval == D3DPRESENT_INTERVAL_ONE     ? "ONE"
                                                                         : "DEFAULT");
   return text;
}
