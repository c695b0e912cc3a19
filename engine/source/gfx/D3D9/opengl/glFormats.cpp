// The format table of the OpenGL back end.
#include "gfx/D3D9/opengl/glFormats.h"

#include <algorithm>

namespace
{
   // One row of the table. A format and type of 0 mark a block-compressed format, and lookup
   // derives the compressed, depth and stencil flags from the format column, so a new row states
   // none of them itself.
   struct Entry
   {
      D3DFORMAT d3d;
      GLenum internalFormat, format, type;
      // What a shader reads as red, green, blue and alpha, in that order: {R, G, B, ONE} reads
      // alpha as 1 whatever the stored fourth component holds.
      GLint swizzle[4];
      U32 bytes;
      bool renderable;
   };

   constexpr GLint R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA, ONE = GL_ONE, ZERO = GL_ZERO;

   // Some rows share an internal format and differ only in the swizzle, or not at all (DXT2 and
   // DXT3), so a GL format can't be mapped back to one D3DFORMAT. The _REV types put the first
   // component in the lowest bits: GL_BGRA with 1_5_5_5_REV has blue in bits 0-4 and alpha in bit
   // 15.
   const Entry sTable[] = {
      {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, A}, 4, true},
      {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, ONE}, 4, true},
      {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {R, G, B, ONE}, 3, false},
      {D3DFMT_R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {R, G, B, ONE}, 2, true},
      {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, ONE}, 2, true},
      {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, A}, 2, true},
      {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {ZERO, ZERO, ZERO, R}, 1, false},
      {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, ONE}, 1, false},
      {D3DFMT_L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {R, R, R, ONE}, 2, false},
      {D3DFMT_A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {R, G, B, A}, 4, true},
      {D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {R, G, ONE, ONE}, 4, true},
      {D3DFMT_A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {R, G, B, A}, 8, true},
      {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {R, ONE, ONE, ONE}, 2, true},
      {D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, {R, G, ONE, ONE}, 4, true},
      {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {R, G, B, A}, 8, true},
      {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {R, ONE, ONE, ONE}, 4, true},
      {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {R, G, B, A}, 16, true},
      {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {R, G, B, A}, 8, false},
      {D3DFMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}, 16, false},
      {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}, 16, false},
      {D3DFMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}, 16, false},
      {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}, 16, false},
      {D3DFMT_D16, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {R, G, B, A}, 2, false},
      {D3DFMT_D32, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {R, G, B, A}, 4, false},
      {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {R, G, B, A}, 4, false},
      {D3DFMT_D24X8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {R, G, B, A}, 4, false},
      {D3DFMT_D24FS8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {R, G, B, A}, 4, false},
   };
}

// A linear search. With a null info it only answers whether the format is offered, as the texture
// constructors ask; on a miss info is left untouched.
bool GLFormats::lookup(D3DFORMAT format, GLFormatInfo* info)
{
   for (const Entry& entry : sTable)
   {
      if (entry.d3d != format)
         continue;
      if (info)
      {
         *info = GLFormatInfo();
         info->internalFormat = entry.internalFormat;
         info->format = entry.format;
         info->type = entry.type;
         std::copy(entry.swizzle, entry.swizzle + 4, info->swizzle);
         info->bytesPerPixel = entry.bytes;
         info->compressed = entry.format == 0;
         info->depth = entry.format == GL_DEPTH_COMPONENT || entry.format == GL_DEPTH_STENCIL;
         info->stencil = entry.format == GL_DEPTH_STENCIL;
         info->renderable = entry.renderable;
      }
      return true;
   }
   return false;
}

U32 GLFormats::rowPitch(const GLFormatInfo& info, U32 width)
{
   // A partly covered block counts as a whole one: a DXT1 row 10 wide has (10 + 3) / 4 = 3 blocks,
   // or 24 bytes. Other rows are packed without padding, so R5G6B5 at width 5 takes 10 bytes.
   return info.compressed ? std::max((width + 3) / 4, 1u) * info.bytesPerPixel : width * info.bytesPerPixel;
}

U32 GLFormats::rowCount(const GLFormatInfo& info, U32 height)
{
   // Counts rows of blocks for compressed formats: height 6 gives 2. Pitch times this count is the
   // size of one slice, which GLLevelData::allocate relies on.
   return info.compressed ? std::max((height + 3) / 4, 1u) : height;
}
