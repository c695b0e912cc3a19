// Readers of the device-independent bitmaps in cursor (.cur), icon (.ico) and bitmap (.bmp) files: the
// cursor controller's cursor files, the window icon and the splash picture. Every count, size and offset
// of the file is checked against the bytes there are; a file that does not fit fails.
#pragma once

#include "core/util/tVector.h"
#include "platform/types.h"

struct DibImage
{
   S32 width = 0;
   S32 height = 0;
   S32 hotspotX = 0;  ///< cursor files only
   S32 hotspotY = 0;
   /// 0xAARRGGBB, straight alpha, the top row first.
   Vector<U32> pixels;
};

/// Reads the largest image of a cursor or icon file (uncompressed 1, 4, 8, 24 or 32 bits a pixel, with
/// its transparency mask). False for anything else, with the image left empty.
bool readCursorFile(const void* data, U32 size, DibImage& image);
/// Reads an uncompressed bitmap file (1, 4, 8, 24 or 32 bits a pixel, either row order); opaque.
bool readBitmapFile(const void* data, U32 size, DibImage& image);
