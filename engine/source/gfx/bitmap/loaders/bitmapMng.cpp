// MNG and JNG files through libmng: the first frame drawn on an RGB or RGBA canvas. Writing is not
// offered.
//
// libmng reports errors through a callback; the callback only records and reports, and the handle is
// cleaned up once the library has returned, so a failed read leaves the bitmap empty.
#include "gfx/bitmap/loaders/imageFormats.h"

#include "console/console.h"
#include "gfx/bitmap/loaders/mngLibrary.h"
#include "platform/platformMemory.h"

#include <cstring>
#include <unordered_set>

namespace
{
   struct MngState
   {
      Stream* stream = nullptr;
      GBitmap* bitmap = nullptr;
      bool grey = false;
      bool failed = false;
   };

   /// The library, within a read (which starts only once it is bound).
   const MngLibrary& mngLibrary() { return *MngLibrary::get(); }

   MngState* stateOf(mng_handle handle) { return static_cast<MngState*>(mngLibrary().get_userdata(handle)); }

   // libmng loses a few blocks on some error paths; every block of a read is known here, and what the
   // library has not freed by the end of the read is freed then.
   thread_local std::unordered_set<void*>* tLiveBlocks = nullptr;

   mng_ptr MNG_DECL mngAlloc(mng_size_t size)
   {
      void* block = dMalloc(dsize_t(size));
      if (block)
      {
         std::memset(block, 0, size);
         if (tLiveBlocks)
            tLiveBlocks->insert(block);
      }
      return block;
   }

   void MNG_DECL mngFree(mng_ptr block, mng_size_t)
   {
      if (tLiveBlocks)
         tLiveBlocks->erase(block);
      dFree(block);
   }

   mng_bool MNG_DECL mngOpenStream(mng_handle) { return MNG_TRUE; }
   mng_bool MNG_DECL mngCloseStream(mng_handle) { return MNG_TRUE; }

   mng_bool MNG_DECL mngReadData(mng_handle handle, mng_ptr buffer, mng_uint32 size, mng_uint32p read)
   {
      Stream* stream = stateOf(handle)->stream;
      const U32 before = stream->getPosition();
      stream->readBytes(size, buffer);
      *read = stream->getPosition() - before;
      return MNG_TRUE;
   }

   mng_bool MNG_DECL mngError(mng_handle handle, mng_int32 code, mng_int8 severity, mng_chunkid chunk,
                              mng_uint32 sequence, mng_int32 extra1, mng_int32 extra2, mng_pchar text)
   {
      stateOf(handle)->failed = true;
      Con::errorf("Error reading MNG file:\n %s", text ? text : "");
      return MNG_FALSE;
   }

   mng_bool MNG_DECL mngProcessHeader(mng_handle handle, mng_uint32 width, mng_uint32 height)
   {
      MngState* state = stateOf(handle);
      const mng_uint8 type = mngLibrary().get_colortype(handle);
      const bool alphaDepth = mngLibrary().get_alphadepth(handle) != 0;
      bool rgba = false;
      // An MNG stream's header tells no colour type, only whether the images may be transparent: its
      // frames are drawn in colour, with alpha when they may need it.
      if (mngLibrary().get_sigtype(handle) == mng_it_mng)
      {
         rgba = alphaDepth;
         mngLibrary().set_canvasstyle(handle, rgba ? MNG_CANVAS_RGBA8 : MNG_CANVAS_RGB8);
         if (!state->bitmap->allocateBitmap(width, height, false, rgba ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8))
         {
            state->failed = true;
            return MNG_FALSE;
         }
         return MNG_TRUE;
      }
      switch (type)
      {
         case MNG_COLORTYPE_GRAY:
         case MNG_COLORTYPE_JPEGGRAY:
            state->grey = true;
            break;
         case MNG_COLORTYPE_INDEXED:
         case MNG_COLORTYPE_RGB:
         case MNG_COLORTYPE_JPEGCOLOR:
            rgba = alphaDepth;
            break;
         case MNG_COLORTYPE_RGBA:
         case MNG_COLORTYPE_JPEGCOLORA:
            rgba = true;
            break;
         default:
            Con::errorf("Unknown color format in bitmap MNG Loading");
            state->failed = true;
            return MNG_FALSE;
      }
      mngLibrary().set_canvasstyle(handle, rgba ? MNG_CANVAS_RGBA8 : MNG_CANVAS_RGB8);
      if (!state->bitmap->allocateBitmap(width, height, false, rgba ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8))
      {
         state->failed = true;
         return MNG_FALSE;
      }
      return MNG_TRUE;
   }

   mng_ptr MNG_DECL mngCanvasLine(mng_handle handle, mng_uint32 line)
   {
      GBitmap* bitmap = stateOf(handle)->bitmap;
      if (!bitmap->getBits() || line >= bitmap->getHeight())
         return MNG_NULL;
      return bitmap->getAddress(0, S32(line));
   }

   mng_bool MNG_DECL mngRefresh(mng_handle, mng_uint32, mng_uint32, mng_uint32, mng_uint32) { return MNG_TRUE; }
   mng_uint32 MNG_DECL mngTickCount(mng_handle) { return 0; }
   mng_bool MNG_DECL mngSetTimer(mng_handle, mng_uint32) { return MNG_TRUE; }

   /// Grey images are drawn on an RGB canvas; the result keeps the grey level in one byte per pixel.
   void toGrey(GBitmap* bitmap)
   {
      GBitmap rgb(*bitmap);
      if (!bitmap->allocateBitmap(rgb.getWidth(), rgb.getHeight(), false, GFXFormatA8))
         return;
      for (U32 y = 0; y < rgb.getHeight(); ++y)
         for (U32 x = 0; x < rgb.getWidth(); ++x)
         {
            ColorI c;
            rgb.getColor(x, y, c);
            bitmap->setColor(x, y, ColorI(c.red, c.red, c.red, c.red));
         }
   }

   bool readMNG(Stream& stream, GBitmap* bitmap)
   {
      if (!MngLibrary::get())
         return false;
      MngState state;
      state.stream = &stream;
      state.bitmap = bitmap;
      bitmap->deleteImage();

      std::unordered_set<void*> blocks;
      std::unordered_set<void*>* outer = tLiveBlocks;
      tLiveBlocks = &blocks;
      mng_handle handle = mngLibrary().initialize(&state, mngAlloc, mngFree, MNG_NULL);
      if (!handle)
      {
         tLiveBlocks = outer;
         return false;
      }
      mngLibrary().setcb_openstream(handle, mngOpenStream);
      mngLibrary().setcb_closestream(handle, mngCloseStream);
      mngLibrary().setcb_readdata(handle, mngReadData);
      mngLibrary().setcb_errorproc(handle, mngError);
      mngLibrary().setcb_processheader(handle, mngProcessHeader);
      mngLibrary().setcb_getcanvasline(handle, mngCanvasLine);
      mngLibrary().setcb_refresh(handle, mngRefresh);
      mngLibrary().setcb_gettickcount(handle, mngTickCount);
      mngLibrary().setcb_settimer(handle, mngSetTimer);

      mng_retcode code = mngLibrary().read(handle);
      if (!state.failed && code == MNG_NOERROR && bitmap->getBits())
      {
         code = mngLibrary().display(handle);
         if (code != MNG_NOERROR && code != MNG_NEEDTIMERWAIT)
            state.failed = true;
      }
      else
         state.failed = true;
      mngLibrary().cleanup(&handle);
      for (void* block : blocks)
         dFree(block);
      tLiveBlocks = outer;

      if (state.failed || !bitmap->getBits())
      {
         bitmap->deleteImage();
         return false;
      }
      if (state.grey)
         toGrey(bitmap);
      bitmap->checkForTransparency();
      return true;
   }
}

GBitmap::Registration ImageFormats::mng()
{
   return makeRegistration({"jng", "mng"}, readMNG, nullptr, 0);
}
