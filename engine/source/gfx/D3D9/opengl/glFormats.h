// How the Direct3D 9 formats live in OpenGL: the internal format, the client format and type that their
// bytes upload as (Direct3D keeps A8R8G8B8 as the bytes B, G, R, A, which is GL_BGRA), and the swizzle
// that makes one-channel and X formats read as Direct3D reads them (A8 as alpha, L8 as grey, X8 as
// opaque).
#pragma once

#include "gfx/D3D9/d3d9Types.h"
#include "gfx/D3D9/opengl/glHeaders.h"

struct GLFormatInfo
{
   GLenum internalFormat = 0;
   GLenum format = 0; ///< client format of uploads (0 for compressed formats)
   GLenum type = 0;   ///< client type of uploads
   GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
   U32 bytesPerPixel = 0; ///< per 4 x 4 block for compressed formats
   bool compressed = false;
   bool depth = false;
   bool stencil = false;
   bool renderable = false; ///< may be a colour render target
};

namespace GLFormats
{
   /// False for formats the back end does not offer (index formats, unknown).
   bool lookup(D3DFORMAT format, GLFormatInfo* info);

   /// Bytes of one row of a level (of one row of blocks for compressed formats) and the number of rows.
   U32 rowPitch(const GLFormatInfo& info, U32 width);
   U32 rowCount(const GLFormatInfo& info, U32 height);
}
