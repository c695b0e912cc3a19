// The OpenGL back end's resources.
#include "gfx/D3D9/opengl/glResources.h"

#include <algorithm>
#include <cstring>

namespace
{
   /// Clears GL's error flag and answers whether anything since the last call failed.
   bool glFailed()
   {
      bool failed = false;
      // glGetError hands out one flag at a time, so it is asked until none is left. Callers run
      // this once before their GL calls to drop older errors and once after, so that the second
      // answer speaks only for their own calls.
      while (glGetError() != GL_NO_ERROR)
         failed = true;
      return failed;
   }

   // The length of the full mip chain, found by halving the largest side down to 1: 256 x 64 x 1
   // gives 9 levels.
   UINT levelChain(UINT width, UINT height, UINT depth)
   {
      UINT chain = 1;
      for (UINT largest = std::max({width, height, depth}); largest > 1; largest >>= 1)
         ++chain;
      return chain;
   }

   // A request of 0 means the full chain, and a longer request is cut to it: 12 levels for 256 x
   // 256 become 9.
   UINT levelCount(UINT levels, UINT width, UINT height, UINT depth)
   {
      const UINT chain = levelChain(width, height, depth);
      return levels == 0 ? chain : std::min(levels, chain);
   }

   /// Multisampling types as sample counts; the non-maskable type's quality q asks for 2 << q samples.
   GLsizei sampleCount(D3DMULTISAMPLE_TYPE type, DWORD quality)
   {
      if (type == D3DMULTISAMPLE_NONE)
         return 0;
      // The quality is capped at 4, so the result runs from 2 to 2 << 4 = 32 samples.
      if (type == D3DMULTISAMPLE_NONMASKABLE)
         return GLsizei(2u << std::min<DWORD>(quality, 4));
      // The remaining enumerators have their sample count as value, so D3DMULTISAMPLE_4_SAMPLES
      // gives 4.
      return GLsizei(type);
   }

   // Describes one texture level. The textures here are made without multisampling, hence the
   // fixed sample fields.
   void describe(const GLLevelData& data, D3DFORMAT format, DWORD usage, D3DPOOL pool, D3DSURFACE_DESC* desc)
   {
      desc->Format = format;
      desc->Type = D3DRTYPE_SURFACE;
      desc->Usage = usage;
      desc->Pool = pool;
      desc->MultiSampleType = D3DMULTISAMPLE_NONE;
      desc->MultiSampleQuality = 0;
      desc->Width = data.width;
      desc->Height = data.height;
   }

   // A null rect stands for the whole level and passes. The signs are tested before the casts to
   // UINT, which would turn negative values into huge ones. For compressed levels only left and
   // top must be multiples of 4: {4, 0, 10, 8} passes on a level of at least 10 x 8, while a left
   // of 2 is refused.
   bool badRect(const RECT* rect, UINT width, UINT height, bool compressed)
   {
      return rect && (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                      UINT(rect->right) > width || UINT(rect->bottom) > height ||
                      (compressed && ((rect->left | rect->top) & 3) != 0));
   }
}

// --- levels and attachments -------------------------------------------------------------------------------

void GLLevelData::allocate(const GLFormatInfo& info, UINT w, UINT h, UINT d)
{
   width = w;
   height = h;
   depth = d;
   pitch = GLFormats::rowPitch(info, w);
   rows = GLFormats::rowCount(info, h);
   // The cast widens the product before it can wrap at 32 bits. The bytes start as zero, and a
   // pointer into an earlier allocation must not be used after this.
   bytes.assign(size_t(pitch) * rows * d, 0);
}

void glAttach(GLuint framebuffer, GLenum attachment, const GLAttachment& what)
{
   // A renderbuffer wins over a texture, and a layer of 0 or more picks one cube face. An empty
   // attachment reaches the last branch, where texture 0 detaches whatever was attached.
   if (what.renderbuffer)
      glNamedFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER, what.renderbuffer);
   else if (what.texture && what.layer >= 0)
      glNamedFramebufferTextureLayer(framebuffer, attachment, what.texture, what.level, what.layer);
   else
      glNamedFramebufferTexture(framebuffer, attachment, what.texture, what.level);
}

// --- surfaces ---------------------------------------------------------------------------------------------

GLSurface9::GLSurface9(GLCoreRef core, D3DFORMAT format, UINT width, UINT height, DWORD usage, D3DPOOL pool,
                       D3DMULTISAMPLE_TYPE multiSample, DWORD quality, HRESULT* result, GLObject* container)
   : GLObject(std::move(core), container), format(format), usage(usage), pool(pool), multiSample(multiSample),
     quality(quality), width(width), height(height), data(nullptr), mOwnsStorage(true)
{
   *result = D3D_OK;
   // The order of the terms matters: lookup fills info, and only then can info.compressed be read.
   if (width == 0 || height == 0 || !GLFormats::lookup(format, &info) || info.compressed)
   {
      *result = D3DERR_INVALIDCALL;
      return;
   }
   // These pools live in mOwnData alone, without a GL object, so unlocking such a surface uploads
   // nothing.
   if (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH)
   {
      mOwnData.allocate(info, width, height, 1);
      data = &mOwnData;
      return;
   }
   mCore->makeCurrent();
   glFailed();
   // A renderbuffer can't be locked, so data stays null here and LockRect refuses on that. A depth
   // surface without multisampling passes 0 samples, which gives ordinary single-sampled storage.
   if (multiSample != D3DMULTISAMPLE_NONE || info.depth)
   {
      glCreateRenderbuffers(1, &attachment.renderbuffer);
      glNamedRenderbufferStorageMultisample(attachment.renderbuffer, sampleCount(multiSample, quality),
                                            info.internalFormat, GLsizei(width), GLsizei(height));
   }
   else
   {
      glCreateTextures(GL_TEXTURE_2D, 1, &attachment.texture);
      attachment.target = GL_TEXTURE_2D;
      glTextureStorage2D(attachment.texture, 1, info.internalFormat, GLsizei(width), GLsizei(height));
      glTextureParameteriv(attachment.texture, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
      mOwnData.allocate(info, width, height, 1);
      data = &mOwnData;
   }
   // The GL name is kept on failure and freed by the destructor, so the creator must delete the
   // object even when result reports an error.
   if (glFailed())
      *result = D3DERR_OUTOFVIDEOMEMORY;
}

// A view of one texture level. The data pointer leads into the texture's own level array and the
// attachment names the texture's GL object, so the texture owns both and must delete its surfaces
// before either goes.
GLSurface9::GLSurface9(GLCoreRef core, GLObject* container, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                       GLLevelData* data, GLAttachment attachment)
   : GLObject(std::move(core), container), format(format), usage(usage), pool(pool), width(data->width),
     height(data->height), attachment(attachment), data(data)
{
   GLFormats::lookup(format, &info);
}

GLSurface9::~GLSurface9()
{
   if (!mOwnsStorage || attachment.isEmpty())
      return;
   // GL deletes names in the current context, so the right one is made current first; mCore keeps
   // it alive up to this point.
   mCore->makeCurrent();
   if (attachment.renderbuffer)
      glDeleteRenderbuffers(1, &attachment.renderbuffer);
   if (attachment.texture)
      glDeleteTextures(1, &attachment.texture);
}

HRESULT GLSurface9::GetDesc(D3DSURFACE_DESC* desc)
{
   if (!desc)
      return D3DERR_INVALIDCALL;
   desc->Format = format;
   desc->Type = D3DRTYPE_SURFACE;
   desc->Usage = usage;
   desc->Pool = pool;
   desc->MultiSampleType = multiSample;
   desc->MultiSampleQuality = quality;
   desc->Width = width;
   desc->Height = height;
   return D3D_OK;
}

HRESULT GLSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   // Multisampled and depth surfaces have no memory copy to hand out.
   if (!locked || !data || data->locked || badRect(rect, width, height, info.compressed))
      return D3DERR_INVALIDCALL;
   // What the GPU drew is only in GL: read it first, unless the caller throws the contents away.
   if ((usage & D3DUSAGE_RENDERTARGET) && !(flags & D3DLOCK_DISCARD))
      readBack();
   // The flag belongs to the level, not to the call: a second lock is refused until UnlockRect
   // clears it.
   data->locked = true;
   // Kept for UnlockRect, which skips the upload after a read-only lock.
   mLockFlags = flags;
   const U32 x = rect ? U32(rect->left) : 0, y = rect ? U32(rect->top) : 0;
   // With A8R8G8B8, 64 wide, the pitch is 256 and a rect at left 8, top 2 starts at 2 * 256 + 8 *
   // 4 = 544. With DXT1, 64 wide, the pitch is 128 and a rect at left 8, top 4 starts one block
   // row and two blocks in, at 128 + 16 = 144.
   const size_t offset = info.compressed ? size_t(y / 4) * data->pitch + size_t(x / 4) * info.bytesPerPixel
                                         : size_t(y) * data->pitch + size_t(x) * info.bytesPerPixel;
   locked->Pitch = S32(data->pitch);
   locked->pBits = data->bytes.data() + offset;
   return D3D_OK;
}

HRESULT GLSurface9::UnlockRect()
{
   if (!data || !data->locked)
      return D3DERR_INVALIDCALL;
   data->locked = false;
   // The locked rectangle isn't remembered, so the whole level is sent even after a small lock.
   if (!(mLockFlags & D3DLOCK_READONLY))
      upload();
   return D3D_OK;
}

bool GLSurface9::readBack()
{
   // Returns false and leaves the memory copy as it was when there is no GL texture to read or its
   // format isn't plain colour.
   if (!data || attachment.isEmpty() || info.compressed || info.depth || attachment.renderbuffer)
      return false;
   mCore->makeCurrent();
   GLuint framebuffer = 0;
   glCreateFramebuffers(1, &framebuffer);
   glAttach(framebuffer, GL_COLOR_ATTACHMENT0, attachment);
   glNamedFramebufferReadBuffer(framebuffer, GL_COLOR_ATTACHMENT0);
   const bool complete = glCheckNamedFramebufferStatus(framebuffer, GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
   if (complete)
   {
      // glReadnPixels reads from the bound read framebuffer, unlike the named calls around it. The
      // binding is therefore borrowed and put back, or later reads would come from a deleted
      // framebuffer.
      GLint previous = 0;
      glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
      // Row 0 of the texture lands in row 0 of the copy, the same order upload uses, so no flip is
      // needed. The size argument lets GL refuse a read that would overrun the bytes.
      glReadnPixels(0, 0, GLsizei(width), GLsizei(height), info.format, info.type, GLsizei(data->bytes.size()),
                    data->bytes.data());
      glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
   }
   glDeleteFramebuffers(1, &framebuffer);
   return complete;
}

void GLSurface9::upload()
{
   if (!data)
      return;
   // A texture's level goes through its texture, which knows the target, handles compressed
   // formats and rebuilds the mip levels. Only a stand-alone surface uploads itself below.
   if (texture)
   {
      texture->uploadLevel(face, level, *data);
      return;
   }
   if (!attachment.texture)
      return;
   mCore->makeCurrent();
   glTextureSubImage2D(attachment.texture, 0, 0, 0, GLsizei(width), GLsizei(height), info.format, info.type,
                       data->bytes.data());
}

// --- textures ---------------------------------------------------------------------------------------------

bool GLTextureBase::makeStorage(GLCore& core, GLenum glTarget, UINT levels, UINT width, UINT height, UINT depth)
{
   target = glTarget;
   // Memory pools get a target but no GL texture; uploadLevel and deleteStorage take the zero name
   // as nothing to do.
   if (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH)
      return true;
   core.makeCurrent();
   glFailed();
   // A texture that makes its own mip levels shows one level but keeps the whole chain in GL.
   glLevels = (usage & D3DUSAGE_AUTOGENMIPMAP) ? levelChain(width, height, depth) : levels;
   glCreateTextures(target, 1, &texture);
   // The storage calls fix format and level count for the texture's whole life. For a cube map the
   // 2D call reserves all six faces.
   if (target == GL_TEXTURE_3D)
      glTextureStorage3D(texture, GLsizei(glLevels), info.internalFormat, GLsizei(width), GLsizei(height),
                         GLsizei(depth));
   else
      glTextureStorage2D(texture, GLsizei(glLevels), info.internalFormat, GLsizei(width), GLsizei(height));
   if (!info.depth)
      glTextureParameteriv(texture, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
   if (glFailed())
   {
      // Clearing the name after the delete keeps deleteStorage from deleting it a second time.
      glDeleteTextures(1, &texture);
      texture = 0;
      return false;
   }
   return true;
}

void GLTextureBase::deleteStorage(GLCore& core)
{
   if (!texture)
      return;
   core.makeCurrent();
   glDeleteTextures(1, &texture);
   texture = 0;
}

void GLTextureBase::uploadLevel(U32 face, U32 level, const GLLevelData& data)
{
   // Depth textures keep written bytes in the memory copy only; they aren't sent to GL.
   if (!texture || info.depth)
      return;
   const GLsizei w = GLsizei(data.width), h = GLsizei(data.height), d = GLsizei(data.depth);
   const GLsizei size = GLsizei(data.bytes.size());
   if (target == GL_TEXTURE_2D)
   {
      if (info.compressed)
         glCompressedTextureSubImage2D(texture, GLint(level), 0, 0, w, h, info.internalFormat, size, data.bytes.data());
      else
         glTextureSubImage2D(texture, GLint(level), 0, 0, w, h, info.format, info.type, data.bytes.data());
   }
   else
   {
      // Cube faces are the layers of a cube texture; a volume is one block.
      const GLint z = target == GL_TEXTURE_CUBE_MAP ? GLint(face) : 0;
      // The number of layers to write: one face of a cube, or all slices of a volume level.
      const GLsizei count = target == GL_TEXTURE_CUBE_MAP ? 1 : d;
      if (info.compressed)
         glCompressedTextureSubImage3D(texture, GLint(level), 0, 0, z, w, h, count, info.internalFormat, size,
                                       data.bytes.data());
      else
         glTextureSubImage3D(texture, GLint(level), 0, 0, z, w, h, count, info.format, info.type, data.bytes.data());
   }
   // Such a texture offers only level 0 to callers, so the smaller levels in GL have to be rebuilt
   // whenever it is uploaded.
   if ((usage & D3DUSAGE_AUTOGENMIPMAP) && level == 0)
      glGenerateTextureMipmap(texture);
}

GLTexture9::GLTexture9(GLCoreRef core, UINT width, UINT height, UINT levelCountAsked, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool, HRESULT* result)
   : GLObject(std::move(core)), GLTextureBase(format, usage, pool)
{
   *result = D3D_OK;
   // After a refusal levels and surfaces stay empty, so the size checks in the other methods turn
   // down every level index.
   if (width == 0 || height == 0 || !GLFormats::lookup(format, nullptr) ||
       ((usage & D3DUSAGE_DEPTHSTENCIL) && !info.depth) || ((usage & D3DUSAGE_RENDERTARGET) && !info.renderable))
   {
      *result = D3DERR_INVALIDCALL;
      return;
   }
   const UINT count = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : levelCount(levelCountAsked, width, height, 1);
   if (!makeStorage(*mCore, GL_TEXTURE_2D, count, width, height, 1))
   {
      *result = D3DERR_OUTOFVIDEOMEMORY;
      return;
   }
   // Sized once, before the loop: each surface keeps a pointer to its element, and growing the
   // vector later would leave those pointers dangling.
   levels.resize(count);
   for (UINT i = 0; i < count; ++i)
   {
      // Each side halves on its own and stops at 1: a 64 x 16 texture is 2 x 1 at level 5.
      levels[i].allocate(info, std::max(width >> i, 1u), std::max(height >> i, 1u), 1);
      GLAttachment attach;
      attach.texture = texture;
      attach.target = GL_TEXTURE_2D;
      attach.level = GLint(i);
      GLSurface9* surface = new GLSurface9(mCore, this, format, usage, pool, &levels[i], attach);
      // Without this link upload would take the stand-alone path, which writes level 0 whatever
      // level the surface stands for.
      surface->texture = this;
      surface->level = i;
      surfaces.push_back(surface);
   }
}

GLTexture9::~GLTexture9()
{
   // The surfaces point into levels and name the GL texture, so they go before both.
   for (GLSurface9* surface : surfaces)
      delete surface;
   deleteStorage(*mCore);
}

HRESULT GLTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
   if (level >= levels.size() || !desc)
      return D3DERR_INVALIDCALL;
   describe(levels[level], format, usage, pool, desc);
   return D3D_OK;
}

HRESULT GLTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
   if (level >= surfaces.size() || !surface)
      return D3DERR_INVALIDCALL;
   // The new reference is counted on the texture, because the surface is part of it and lives
   // exactly as long.
   addExternal();
   *surface = surfaces[level];
   return D3D_OK;
}

HRESULT GLTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   if (level >= surfaces.size())
      return D3DERR_INVALIDCALL;
   // The level's surface does the work, so a lock through the texture and one through the surface
   // share the same locked flag and the same read-back and upload.
   return surfaces[level]->LockRect(locked, rect, flags);
}

HRESULT GLTexture9::UnlockRect(UINT level)
{
   if (level >= surfaces.size())
      return D3DERR_INVALIDCALL;
   return surfaces[level]->UnlockRect();
}

GLCubeTexture9::GLCubeTexture9(GLCoreRef core, UINT edge, UINT levelCountAsked, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool, HRESULT* result)
   : GLObject(std::move(core)), GLTextureBase(format, usage, pool)
{
   *result = D3D_OK;
   // Unlike 2D textures, cubes refuse depth formats altogether.
   if (edge == 0 || !GLFormats::lookup(format, nullptr) || info.depth ||
       ((usage & D3DUSAGE_RENDERTARGET) && !info.renderable))
   {
      *result = D3DERR_INVALIDCALL;
      return;
   }
   const UINT count = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : levelCount(levelCountAsked, edge, edge, 1);
   if (!makeStorage(*mCore, GL_TEXTURE_CUBE_MAP, count, edge, edge, 1))
   {
      *result = D3DERR_OUTOFVIDEOMEMORY;
      return;
   }
   // Direct3D and GL number the faces alike (+X, -X, +Y, -Y, +Z, -Z), so f serves as array index
   // and as GL layer.
   for (U32 f = 0; f < 6; ++f)
   {
      faces[f].resize(count);
      for (UINT i = 0; i < count; ++i)
      {
         const UINT size = std::max(edge >> i, 1u);
         faces[f][i].allocate(info, size, size, 1);
         GLAttachment attach;
         attach.texture = texture;
         attach.target = GL_TEXTURE_CUBE_MAP;
         attach.level = GLint(i);
         // Makes glAttach pick this one face; with a negative layer the whole cube level would be
         // attached.
         attach.layer = GLint(f);
         GLSurface9* surface = new GLSurface9(mCore, this, format, usage, pool, &faces[f][i], attach);
         surface->texture = this;
         surface->face = f;
         surface->level = i;
         surfaces[f].push_back(surface);
      }
   }
}

GLCubeTexture9::~GLCubeTexture9()
{
   for (auto& list : surfaces)
      for (GLSurface9* surface : list)
         delete surface;
   deleteStorage(*mCore);
}

HRESULT GLCubeTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
   if (level >= faces[0].size() || !desc)
      return D3DERR_INVALIDCALL;
   // All faces have the same sizes, so face 0 answers for the six.
   describe(faces[0][level], format, usage, pool, desc);
   return D3D_OK;
}

HRESULT GLCubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
   // The cast turns a negative face into a huge number, so one comparison covers both ends of the
   // range.
   if (U32(face) >= 6 || level >= faces[0].size() || !surface)
      return D3DERR_INVALIDCALL;
   addExternal();
   *surface = surfaces[face][level];
   return D3D_OK;
}

HRESULT GLCubeTexture9::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                 DWORD flags)
{
   if (U32(face) >= 6 || level >= faces[0].size())
      return D3DERR_INVALIDCALL;
   return surfaces[face][level]->LockRect(locked, rect, flags);
}

HRESULT GLCubeTexture9::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
   if (U32(face) >= 6 || level >= faces[0].size())
      return D3DERR_INVALIDCALL;
   return surfaces[face][level]->UnlockRect();
}

// The mip generation flag is removed before the base class sees it, so a volume gets the levels
// the caller asked for and uploadLevel doesn't generate any.
GLVolumeTexture9::GLVolumeTexture9(GLCoreRef core, UINT width, UINT height, UINT depth, UINT levelCountAsked,
                                   DWORD usage, D3DFORMAT format, D3DPOOL pool, HRESULT* result)
   : GLObject(std::move(core)), GLTextureBase(format, usage & ~DWORD(D3DUSAGE_AUTOGENMIPMAP), pool)
{
   *result = D3D_OK;
   if (width == 0 || height == 0 || depth == 0 || !GLFormats::lookup(format, nullptr) || info.depth ||
       (usage & D3DUSAGE_RENDERTARGET))
   {
      *result = D3DERR_INVALIDCALL;
      return;
   }
   const UINT count = levelCount(levelCountAsked, width, height, depth);
   if (!makeStorage(*mCore, GL_TEXTURE_3D, count, width, height, depth))
   {
      *result = D3DERR_OUTOFVIDEOMEMORY;
      return;
   }
   levels.resize(count);
   // Depth halves like the other sides: 32 x 32 x 4 is 4 x 4 x 1 at level 3. Volumes have no
   // surfaces; LockBox works on these levels directly.
   for (UINT i = 0; i < count; ++i)
      levels[i].allocate(info, std::max(width >> i, 1u), std::max(height >> i, 1u), std::max(depth >> i, 1u));
}

GLVolumeTexture9::~GLVolumeTexture9()
{
   deleteStorage(*mCore);
}

HRESULT GLVolumeTexture9::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
   if (level >= levels.size() || !locked || levels[level].locked)
      return D3DERR_INVALIDCALL;
   GLLevelData& data = levels[level];
   // The box fields are unsigned, so no test for negatives is needed. Blocks are one slice deep,
   // so Front may be any slice while Left and Top must be multiples of 4 for compressed formats.
   if (box &&
       (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back || box->Right > data.width ||
        box->Bottom > data.height || box->Back > data.depth || (info.compressed && ((box->Left | box->Top) & 3) != 0)))
      return D3DERR_INVALIDCALL;
   data.locked = true;
   mLockFlags = flags;
   const size_t slice = size_t(data.pitch) * data.rows;
   size_t offset = 0;
   // For A8R8G8B8 at 16 x 16 the pitch is 64 and a slice 1024 bytes; a box at Left 4, Top 2, Front
   // 3 starts at 3072 + 128 + 16 = 3216.
   if (box)
      offset = size_t(box->Front) * slice +
               (info.compressed ? size_t(box->Top / 4) * data.pitch + size_t(box->Left / 4) * info.bytesPerPixel
                                : size_t(box->Top) * data.pitch + size_t(box->Left) * info.bytesPerPixel);
   locked->RowPitch = S32(data.pitch);
   locked->SlicePitch = S32(slice);
   locked->pBits = data.bytes.data() + offset;
   return D3D_OK;
}

HRESULT GLVolumeTexture9::UnlockBox(UINT level)
{
   if (level >= levels.size() || !levels[level].locked)
      return D3DERR_INVALIDCALL;
   levels[level].locked = false;
   if (!(mLockFlags & D3DLOCK_READONLY))
   {
      mCore->makeCurrent();
      // The face is ignored for a volume, and every slice is sent whatever box was locked.
      uploadLevel(0, level, levels[level]);
   }
   return D3D_OK;
}

GLTextureBase* glTextureOf(IDirect3DBaseTexture9* texture)
{
   // A sideways cast from the Direct3D interface to the GL base of the same object, which needs
   // the run-time type. It gives null for a null pointer or an object without that base.
   return dynamic_cast<GLTextureBase*>(texture);
}

// --- buffers ----------------------------------------------------------------------------------------------

GLBufferStore::GLBufferStore(GLCore& core, UINT length, DWORD usage, HRESULT* result) : length(length), usage(usage)
{
   *result = D3D_OK;
   if (length == 0)
   {
      *result = D3DERR_INVALIDCALL;
      return;
   }
   core.makeCurrent();
   glFailed();
   glCreateBuffers(1, &buffer);
   // The usage is only a hint to the driver. This call leaves the storage replaceable, which lock
   // needs to orphan it.
   glNamedBufferData(buffer, GLsizeiptr(length), nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
   if (glFailed())
      *result = D3DERR_OUTOFVIDEOMEMORY;
}

void GLBufferStore::release(GLCore& core)
{
   if (!buffer)
      return;
   core.makeCurrent();
   if (locked)
      glUnmapNamedBuffer(buffer);
   glDeleteBuffers(1, &buffer);
   buffer = 0;
}

HRESULT GLBufferStore::lock(GLCore& core, UINT offset, UINT size, void** data, DWORD flags)
{
   // Refusing an offset at or past the end also keeps length - offset below from wrapping.
   if (!data || locked || !buffer || offset >= length)
      return D3DERR_INVALIDCALL;
   // A size of 0 locks from the offset to the end.
   if (size == 0)
      size = length - offset;
   // Written as a subtraction because offset + size could overflow. With length 100 and offset 60,
   // size 0 has become 40 and size 41 is refused.
   if (size > length - offset)
      return D3DERR_INVALIDCALL;
   core.makeCurrent();
   // The flags are tried in this order: read-only wins over discard, and discard over
   // no-overwrite. A lock with none of them maps for reading and writing, and GL waits for the
   // draws that use the buffer.
   GLbitfield access;
   if (flags & D3DLOCK_READONLY)
      access = GL_MAP_READ_BIT;
   else if (flags & D3DLOCK_DISCARD)
   {
      // Orphaning: the draws still reading the old storage keep it; the lock gets fresh storage at once.
      glNamedBufferData(buffer, GLsizeiptr(length), nullptr,
                        (usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
      access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
   }
   else if (flags & D3DLOCK_NOOVERWRITE)
      // The caller promises not to touch what queued draws read: no wait for them.
      access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
   else
      access = GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
   // The mapping begins at the offset, so the pointer goes to the caller as it is.
   void* mapped = glMapNamedBufferRange(buffer, GLintptr(offset), GLsizeiptr(size), access);
   if (!mapped)
      return D3DERR_INVALIDCALL;
   *data = mapped;
   // Set only once the mapping succeeded, so a failed lock can be tried again.
   locked = true;
   return D3D_OK;
}

HRESULT GLBufferStore::unlock(GLCore& core)
{
   if (!locked)
      return D3DERR_INVALIDCALL;
   core.makeCurrent();
   // GL refuses draws from a buffer mapped this way, so it must be unmapped before it is used
   // again.
   glUnmapNamedBuffer(buffer);
   locked = false;
   return D3D_OK;
}

// --- queries ----------------------------------------------------------------------------------------------

GLQuery9::GLQuery9(GLCoreRef core, D3DQUERYTYPE type) : GLObject(std::move(core)), type(type)
{
   // Event queries get no GL query object; Issue makes a fence for them instead.
   if (type == D3DQUERYTYPE_OCCLUSION)
   {
      mCore->makeCurrent();
      glCreateQueries(GL_SAMPLES_PASSED, 1, &mQuery);
   }
}

GLQuery9::~GLQuery9()
{
   mCore->makeCurrent();
   // A query left running is ended first, which frees the samples-passed target for other queries.
   if (mRunning)
      glEndQuery(GL_SAMPLES_PASSED);
   if (mQuery)
      glDeleteQueries(1, &mQuery);
   if (mFence)
      glDeleteSync(mFence);
}

HRESULT GLQuery9::Issue(DWORD flags)
{
   mCore->makeCurrent();
   if (type == D3DQUERYTYPE_EVENT)
   {
      if (!(flags & D3DISSUE_END))
         return D3DERR_INVALIDCALL;
      if (mFence)
         glDeleteSync(mFence);
      // The fence is signalled once the GPU has finished the commands issued before it. A new
      // issue replaces the old fence, so GetData answers for the latest one.
      mFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      return mFence ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
   }
   if (flags & D3DISSUE_BEGIN)
   {
      // GL allows one active samples-passed query at a time, so beginning again ends the running
      // count and starts over.
      if (mRunning)
         glEndQuery(GL_SAMPLES_PASSED);
      glBeginQuery(GL_SAMPLES_PASSED, mQuery);
      mRunning = true;
      mEnded = false;
   }
   else if (flags & D3DISSUE_END)
   {
      if (!mRunning)
      {
         // Ended without a beginning: an empty count, as the query is answered at once.
         glBeginQuery(GL_SAMPLES_PASSED, mQuery);
      }
      glEndQuery(GL_SAMPLES_PASSED);
      mRunning = false;
      mEnded = true;
   }
   else
      return D3DERR_INVALIDCALL;
   return D3D_OK;
}

HRESULT GLQuery9::GetData(void* data, DWORD size, DWORD flags)
{
   mCore->makeCurrent();
   if (type == D3DQUERYTYPE_EVENT)
   {
      if (!mFence)
         return D3DERR_INVALIDCALL;
      // A timeout of 0 only polls. With the flush flag the fence is sent on to the GPU; otherwise
      // a caller looping on S_FALSE might wait for commands still sitting in the queue.
      const GLenum state = glClientWaitSync(mFence, (flags & D3DGETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
      if (state == GL_TIMEOUT_EXPIRED)
         return S_FALSE;
      if (state == GL_WAIT_FAILED)
         return D3DERR_DRIVERINTERNALERROR;
      // A null or too small buffer skips the write, but the status still tells whether the GPU is
      // done.
      if (data && size >= sizeof(BOOL))
         *static_cast<BOOL*>(data) = 1;
      return D3D_OK;
   }
   // A count still running is reported as not ready; a query not yet issued is an error.
   if (!mEnded)
      return mRunning ? S_FALSE : D3DERR_INVALIDCALL;
   if (flags & D3DGETDATA_FLUSH)
      glFlush();
   GLuint available = 0;
   // Asked first because fetching GL_QUERY_RESULT too early would block until the GPU catches up.
   glGetQueryObjectuiv(mQuery, GL_QUERY_RESULT_AVAILABLE, &available);
   if (!available)
      return S_FALSE;
   GLuint samples = 0;
   glGetQueryObjectuiv(mQuery, GL_QUERY_RESULT, &samples);
   if (data && size >= sizeof(DWORD))
      *static_cast<DWORD*>(data) = DWORD(samples);
   return D3D_OK;
}

// --- swap chains ------------------------------------------------------------------------------------------

GLSwapChain9::GLSwapChain9(GLCoreRef core, const D3DPRESENT_PARAMETERS& presentParams, HRESULT* result)
   : GLObject(std::move(core)), params(presentParams)
{
   // A windowed chain of size 0 takes its window's.
   S32 width = 0, height = 0;
   const unsigned long window = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(params.hDeviceWindow));
   if ((params.BackBufferWidth == 0 || params.BackBufferHeight == 0) && GLContext::windowSize(window, &width, &height))
   {
      // Each side is filled in on its own: 640 x 0 keeps its width and takes only the window's
      // height.
      if (params.BackBufferWidth == 0)
         params.BackBufferWidth = UINT(std::max(width, 1));
      if (params.BackBufferHeight == 0)
         params.BackBufferHeight = UINT(std::max(height, 1));
   }
   // With no window to ask, a size of 0 becomes 1, as GLSurface9 refuses empty surfaces.
   params.BackBufferWidth = std::max(params.BackBufferWidth, 1u);
   params.BackBufferHeight = std::max(params.BackBufferHeight, 1u);
   if (params.BackBufferFormat == D3DFMT_UNKNOWN)
      params.BackBufferFormat = D3DFMT_X8R8G8B8;
   if (params.BackBufferCount == 0)
      params.BackBufferCount = 1;
   // The chain is the container, so references to the back buffer count on the chain, which also
   // deletes it.
   backBuffer = new GLSurface9(mCore, params.BackBufferFormat, params.BackBufferWidth, params.BackBufferHeight,
                               D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, params.MultiSampleType,
                               params.MultiSampleQuality, result, this);
   if (*result != D3D_OK)
      return;
   mCore->makeCurrent();
   glCreateFramebuffers(1, &mReadFramebuffer);
   glAttach(mReadFramebuffer, GL_COLOR_ATTACHMENT0, backBuffer->attachment);
   glNamedFramebufferReadBuffer(mReadFramebuffer, GL_COLOR_ATTACHMENT0);
   // Only a multisampled back buffer is a renderbuffer here. It needs a single-sampled copy of
   // equal size, because GL can't scale a multisampled source while blitting it.
   if (backBuffer->attachment.renderbuffer)
   {
      glCreateTextures(GL_TEXTURE_2D, 1, &mResolveTexture);
      glTextureStorage2D(mResolveTexture, 1, backBuffer->info.internalFormat, GLsizei(params.BackBufferWidth),
                         GLsizei(params.BackBufferHeight));
      glCreateFramebuffers(1, &mResolveFramebuffer);
      glNamedFramebufferTexture(mResolveFramebuffer, GL_COLOR_ATTACHMENT0, mResolveTexture, 0);
      glNamedFramebufferReadBuffer(mResolveFramebuffer, GL_COLOR_ATTACHMENT0);
      glNamedFramebufferDrawBuffer(mResolveFramebuffer, GL_COLOR_ATTACHMENT0);
   }
}

GLSwapChain9::~GLSwapChain9()
{
   delete backBuffer;
   mCore->makeCurrent();
   if (mReadFramebuffer)
      glDeleteFramebuffers(1, &mReadFramebuffer);
   if (mResolveFramebuffer)
      glDeleteFramebuffers(1, &mResolveFramebuffer);
   if (mResolveTexture)
      glDeleteTextures(1, &mResolveTexture);
}

namespace
{
   // What drawFlipped needs, handed through the untyped pointer of presentToWindow; it lives on
   // Present's stack for that call.
   struct FlipBlit
   {
      GLuint source;
      S32 width, height;
   };

   void drawFlipped(void* data, S32 windowWidth, S32 windowHeight)
   {
      const FlipBlit& blit = *static_cast<FlipBlit*>(data);
      // Rows are kept top first; a window's default framebuffer counts them from the bottom.
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Blits obey the scissor test, so a rectangle left over from drawing would cut the picture.
      glDisable(GL_SCISSOR_TEST);
      // The destination runs from windowHeight down to 0, so source row 0 ends at the top of the
      // window. Equal sizes copy pixel for pixel; others are scaled with filtering.
      glBlitNamedFramebuffer(blit.source, 0, 0, 0, blit.width, blit.height, 0, windowHeight, windowWidth, 0,
                             GL_COLOR_BUFFER_BIT,
                             blit.width == windowWidth && blit.height == windowHeight ? GL_NEAREST : GL_LINEAR);
   }
}

// The rectangles, the dirty region and the flags are ignored: the whole back buffer fills the
// whole window.
HRESULT GLSwapChain9::Present(const RECT*, const RECT*, HWND destWindow, const void*, DWORD)
{
   mCore->makeCurrent();
   const GLsizei w = GLsizei(params.BackBufferWidth), h = GLsizei(params.BackBufferHeight);
   GLuint source = mReadFramebuffer;
   if (mResolveFramebuffer)
   {
      // The resolve keeps size and orientation; flipping and scaling are left to the second blit.
      glBlitNamedFramebuffer(mReadFramebuffer, mResolveFramebuffer, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
      source = mResolveFramebuffer;
   }
   // A window passed in replaces the chain's own for this call only.
   HWND target = destWindow ? destWindow : params.hDeviceWindow;
   const unsigned long window = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(target));
   // Without a window, or with a headless context, there is nothing to show, and the flush just
   // sends the queued commands on.
   if (window && !mCore->context->isHeadless())
   {
      FlipBlit blit = {source, S32(w), S32(h)};
      mCore->context->presentToWindow(window, drawFlipped, &blit);
   }
   else
      glFlush();
   ++presents;
   return D3D_OK;
}

HRESULT GLSwapChain9::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
   // One back buffer exists whatever BackBufferCount says, so only index 0 is valid.
   if (index != 0 || !surface || !backBuffer)
      return D3DERR_INVALIDCALL;
   addExternal();
   *surface = backBuffer;
   return D3D_OK;
}

// Returns the parameters as the constructor completed them, with the size, format and count it
// filled in.
HRESULT GLSwapChain9::GetPresentParameters(D3DPRESENT_PARAMETERS* out)
{
   if (!out)
      return D3DERR_INVALIDCALL;
   *out = params;
   return D3D_OK;
}
