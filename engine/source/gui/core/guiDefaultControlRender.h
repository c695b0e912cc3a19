// The drawing routines controls share: boxes, bevels and frames in a profile's colours, and bitmap skins
// cut from a profile's bitmap array. All draw through the device's drawer in canvas pixels.
#pragma once

#include "core/color.h"
#include "math/mRect.h"

class GuiControlProfile;

/// A filled box with a white top-left bevel, a black bottom-right one and an inner "borderColor" shade.
void renderBevelledBox(const RectI& bounds, GuiControlProfile* profile);
void renderRaisedBox(const RectI& bounds, GuiControlProfile* profile);
void renderLoweredBox(const RectI& bounds, GuiControlProfile* profile);
/// An outline in one colour around the inside filled with another.
void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor);
/// The frame of the profile's "border" style: 1 to 5 drawn, -1 to -3 bitmap borders, others nothing.
void renderBorder(const RectI& bounds, GuiControlProfile* profile);
/// The eight-piece bitmap frame of cells 0 to 7 (corners and edges, no centre).
void renderBitmapBorder(const RectI& bounds, GuiControlProfile* profile);
/// The nine-piece skin of a face (face 1 is cells 0 to 8, face 2 cells 9 to 17 ...), centre filled.
void renderSizableBitmapBordersFilled(const RectI& bounds, S32 face, GuiControlProfile* profile);
/// The nine-piece skin whose first cell is startIndex.
void renderSizableBitmapBordersFilledIndex(const RectI& bounds, S32 startIndex, GuiControlProfile* profile);
/// A three-piece bar (left, stretched middle, right) of a face along the top of the rectangle.
void renderFixedBitmapBordersFilled(const RectI& bounds, S32 face, GuiControlProfile* profile);
