// Bitmap arrays: a profile's sheet cut into numbered cells. The sheet is framed and divided by lines of
// the colour of its top-left pixel (the separator); a row whose first pixel is not the separator starts a
// band, the runs of other colours along that row are its cells, read left to right, bands top to bottom.
// A cell is as high as its first column runs down to the next separator pixel or the sheet's bottom.
#pragma once

#include "core/util/tVector.h"
#include "math/mRect.h"

class GBitmap;

/// Appends the sheet's cells to rects in reading order; false, adding nothing, when the separator colour
/// cannot be read (an empty bitmap or a format without colour reads).
bool scanBitmapArray(const GBitmap& sheet, Vector<RectI>& rects);
