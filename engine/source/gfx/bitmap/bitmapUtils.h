// The box filters that build mip levels and the RGB to 5:5:5:1 conversion, as a process-wide table of
// routines: the plain versions below are installed from the start, and processor detection may swap in
// faster ones that give the same bytes.
#pragma once

#include "platform/types.h"

/// 5:5:5:1 pixels: each destination pixel is the truncated average of its 2 x 2 source block per 5-bit
/// channel, with the alpha bit 0. A source one pixel high or wide averages the two pixels it has.
void bitmapExtrude5551_c(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
/// 3 bytes per pixel: (sum + 2) / 4 over the 2 x 2 block; a source one pixel high or wide averages two
/// neighbours with (sum + 1) / 2; a 1 x 1 source is copied.
void bitmapExtrudeRGB_c(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
/// The same filter for 4 bytes per pixel.
void bitmapExtrudeRGBA_c(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
/// In place: every 3-byte pixel becomes the little-endian word (r/8) << 11 | (g/8) << 6 | (b/8) << 1 | 1.
void bitmapConvertRGB_to_5551_c(U8* src, U32 pixels);

/// The routines GBitmap calls; processor detection replaces them with equivalents.
extern void (*bitmapExtrude5551)(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
extern void (*bitmapExtrudeRGB)(const void* srcMip, void* mip, U32 srcHeight, U32 srcWidth);
extern void (*bitmapConvertRGB_to_5551)(U8* src, U32 pixels);
