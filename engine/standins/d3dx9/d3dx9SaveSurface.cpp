// The helper library's surface saving: a surface's pixels as a PNG or JPEG file. The file is written beside
// its final name and renamed over it, so a failed save leaves any older file as it was.
#include "gfx/D3D9/d3dx9.h"

// jpeglib.h needs FILE declared before it.
#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define D3DX9_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
   std::string toUtf8(const UTF16* text)
   {
      std::string out;
      for (; *text; ++text)
      {
         U32 c = *text;
         // Looking at text[1] stays within the string, since the current unit isn't zero and at
         // worst the terminator follows.
         if (c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
         {
            // Each half carries 10 bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex,
            // written below as F0 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (U32(text[1]) - 0xDC00);
            ++text;
         }
         if (c < 0x80)
            out += char(c);
         else if (c < 0x800)
         {
            // The first byte takes the high bits and the next one the low six: E9 becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
         }
         else if (c < 0x10000)
         {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
         }
         else
         {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
         }
      }
      return out;
   }

   /// The surface's pixels as rows of red, green, blue (and alpha when it has any).
   struct Image
   {
      U32 width = 0;
      U32 height = 0;
      // readSurface() raises this to 4 for the one format with alpha. The writers use it as the
      // step between pixels.
      U32 channels = 3;
      std::vector<U8> pixels;
   };

   HRESULT readSurface(IDirect3DSurface9* surface, const RECT* rect, Image* image)
   {
      D3DSURFACE_DESC desc = {};
      if (FAILED(surface->GetDesc(&desc)))
         return D3DERR_INVALIDCALL;
      U32 bpp;
      switch (desc.Format)
      {
         case D3DFMT_A8R8G8B8:
            bpp = 4;
            image->channels = 4;
            break;
         case D3DFMT_X8R8G8B8:
            // The fourth byte is stepped over but not copied, so channels stays 3.
            bpp = 4;
            break;
         case D3DFMT_R8G8B8:
            bpp = 3;
            break;
         default:
            return D3DERR_INVALIDCALL;
      }
      // Empty rectangles are refused too. The casts to unsigned come after the tests that make
      // right and bottom positive, so a negative value can't pass as a huge one.
      if (rect && (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
                   UINT(rect->right) > desc.Width || UINT(rect->bottom) > desc.Height))
         return D3DERR_INVALIDCALL;
      image->width = rect ? U32(rect->right - rect->left) : desc.Width;
      image->height = rect ? U32(rect->bottom - rect->top) : desc.Height;

      D3DLOCKED_RECT locked = {};
      // With a rectangle, pBits points at its top left pixel, so the loops below count from 0 in
      // either case.
      HRESULT hr = surface->LockRect(&locked, rect, D3DLOCK_READONLY);
      if (FAILED(hr))
         return hr;
      image->pixels.resize(size_t(image->width) * image->height * image->channels);
      U8* out = image->pixels.data();
      for (U32 y = 0; y < image->height; ++y)
      {
         // The device keeps blue, green, red (and alpha) in that order.
         const U8* row = static_cast<const U8*>(locked.pBits) + size_t(y) * locked.Pitch;
         // Steps by the surface's pixel size, while each row starts from the pitch, which may be
         // larger than width * bpp.
         for (U32 x = 0; x < image->width; ++x, row += bpp)
         {
            *out++ = row[2];
            *out++ = row[1];
            *out++ = row[0];
            if (image->channels == 4)
               *out++ = row[3];
         }
      }
      surface->UnlockRect();
      return D3D_OK;
   }

   void pngError(png_structp png, png_const_charp)
   {
      // libpng doesn't allow its error handler to return, so this jumps back to the setjmp in
      // writePng().
      longjmp(png_jmpbuf(png), 1);
   }

   // Replaces libpng's default handler, which would print the warning.
   void pngWarning(png_structp, png_const_charp) {}

   bool writePng(FILE* file, const Image& image)
   {
      png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
      if (!png)
         return false;
      png_infop info = png_create_info_struct(png);
      // Reached a second time, with a value other than 0, when any libpng call below fails; both
      // ways end in the same cleanup.
      if (!info || setjmp(png_jmpbuf(png)))
      {
         png_destroy_write_struct(&png, info ? &info : nullptr);
         return false;
      }
      png_init_io(png, file);
      png_set_IHDR(png, info, image.width, image.height, 8,
                   image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (U32 y = 0; y < image.height; ++y)
         png_write_row(png, image.pixels.data() + size_t(y) * image.width * image.channels);
      png_write_end(png, info);
      png_destroy_write_struct(&png, &info);
      return true;
   }

   struct JpegError
   {
      // Must stay the first member: jpegError() gets a pointer to the manager and casts it to the
      // whole struct.
      jpeg_error_mgr manager;
      jmp_buf jump;
   };

   void jpegError(j_common_ptr info)
   {
      longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
   }

   bool writeJpeg(FILE* file, const Image& image)
   {
      jpeg_compress_struct info = {};
      JpegError error;
      info.err = jpeg_std_error(&error.manager);
      // The default error_exit ends the process, so it is replaced once jpeg_std_error() has
      // filled in the rest.
      error.manager.error_exit = jpegError;
      // Set before jpeg_create_compress(), which can fail itself. The zeroed info lets the destroy
      // call work even then.
      if (setjmp(error.jump))
      {
         jpeg_destroy_compress(&info);
         return false;
      }
      jpeg_create_compress(&info);
      jpeg_stdio_dest(&info, file);
      info.image_width = image.width;
      info.image_height = image.height;
      info.input_components = 3;
      info.in_color_space = JCS_RGB;
      // Picks its defaults from in_color_space, so that has to be set first; the quality call then
      // changes those defaults.
      jpeg_set_defaults(&info);
      jpeg_set_quality(&info, 90, TRUE);
      jpeg_start_compress(&info, TRUE);
      std::vector<U8> row(size_t(image.width) * 3);
      for (U32 y = 0; y < image.height; ++y)
      {
         // JPEG has no alpha: it is left out.
         const U8* from = image.pixels.data() + size_t(y) * image.width * image.channels;
         // Packs each pixel to three bytes: with four channels, pixel 2 is read from bytes 8 to 10
         // and stored at 6 to 8.
         for (U32 x = 0; x < image.width; ++x)
            for (U32 c = 0; c < 3; ++c)
               row[size_t(x) * 3 + c] = from[size_t(x) * image.channels + c];
         JSAMPROW rows[1] = {row.data()};
         jpeg_write_scanlines(&info, rows, 1);
      }
      jpeg_finish_compress(&info);
      jpeg_destroy_compress(&info);
      return true;
   }
}

D3DX9_EXPORT HRESULT D3DXSaveSurfaceToFileW(const UTF16* fileName, D3DXIMAGE_FILEFORMAT format,
                                            IDirect3DSurface9* source, const void* palette, const RECT* sourceRect)
{
   if (!fileName || !*fileName || !source || palette || (format != D3DXIFF_PNG && format != D3DXIFF_JPG))
      return D3DERR_INVALIDCALL;
   Image image;
   // The pixels are read before any file is made, so a surface that can't be read leaves nothing
   // on disk.
   HRESULT hr = readSurface(source, sourceRect, &image);
   if (FAILED(hr))
      return hr;

   const std::string target = toUtf8(fileName);
   std::string temporary = target + ".XXXXXX";
   // mkstemp() replaces the six X's in the string itself, so temporary then holds the real name
   // for the rename and unlink. Being in the target's directory keeps the rename within one file
   // system.
   const int fd = mkstemp(temporary.data());
   if (fd < 0)
      return E_FAIL;
   // An image file like any other the user saves, not a private temporary one.
   fchmod(fd, 0644);
   FILE* file = fdopen(fd, "wb");
   if (!file)
   {
      // fdopen() takes over the descriptor only when it succeeds, so here it is closed by hand.
      close(fd);
      unlink(temporary.c_str());
      return E_FAIL;
   }
   bool written = format == D3DXIFF_PNG ? writePng(file, image) : writeJpeg(file, image);
   // The call stands left of the && so that it runs even after a failed write; a full disk may
   // show up only at the flush or close, and the file must be closed in any case.
   written = std::fflush(file) == 0 && written;
   written = std::fclose(file) == 0 && written;
   if (!written || std::rename(temporary.c_str(), target.c_str()) != 0)
   {
      // Covers a failed write and a failed rename alike: the temporary file goes and the target
      // isn't touched.
      unlink(temporary.c_str());
      return E_FAIL;
   }
   return D3D_OK;
}
