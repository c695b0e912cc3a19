// Fuzz entry point for splash flip-book frame lists: any bytes as the list file a guiSplashAnimBitmapCtrl
// loads, in a memory volume beside three small pictures the list may name ("a.png", "b.png" and
// "title_ar120.png"). Without a device the target makes a null one, so the pictures load as textures.
//
// Besides not crashing: the flip-book holds at most its 30 frames, every one of them with a texture, and
// waking it again (a fresh load of the same list) gives the same number of frames.
#pragma once

#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/gBitmap.h"
#include "gui/controls/guiSplashAnimBitmapCtrl.h"

#include <cstddef>
#include <cstdint>

namespace splashFramesFuzz
{
   inline bool writePicture(const char* path)
   {
      GBitmap picture(2, 2, false, GFXFormatR8G8B8A8);
      FileStream* stream = FileStream::createAndOpen(path, FileStream::Write);
      if (!stream)
         return false;
      const bool written = GBitmap::writeBitmap("png", *stream, &picture);
      delete stream;
      return written;
   }

   /// The volume and its pictures, once per process.
   inline bool prepare()
   {
      if (!GFXDevice::get())
         new GFXNullDevice;
      Varnok::FS::Mount("fuzzsplash", new Varnok::Mem::MemFileSystem("fuzzsplash:/"));
      return writePicture("fuzzsplash:/a.png") && writePicture("fuzzsplash:/b.png") &&
             writePicture("fuzzsplash:/title_ar120.png");
   }
}

/// Returns 0, or 1 when the flip-book broke one of its promises.
inline int fuzzSplashFramesTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 16))
      return 0;
   static const bool ready = splashFramesFuzz::prepare();
   if (!ready)
      return 0;
   {
      FileStream* list = FileStream::createAndOpen("fuzzsplash:/frames.lst", FileStream::Write);
      if (!list)
         return 0;
      if (size)
         list->writeBytes(U32(size), data);
      delete list;
   }
   guiSplashAnimBitmapCtrl flipBook;
   flipBook.setBitmap("fuzzsplash:/frames.lst");
   const S32 count = flipBook.getFrameCount();
   if (count < 0 || count > guiSplashAnimBitmapCtrl::MaxFrames)
      return 1;
   for (S32 i = 0; i < count; ++i)
      if (!flipBook.getFrameTexture(i))
         return 1;
   flipBook.setBitmap("fuzzsplash:/frames.lst");
   return flipBook.getFrameCount() == count ? 0 : 1;
}
