// Where a viewport lies inside a render target in texture coordinates, shifted by half a texel so that
// samples land on texel centres under the device's rasterisation rules.
#pragma once

#include "math/mPoint2.h"
#include "math/mPoint4.h"
#include "math/mRect.h"

/// x, y: the viewport's top-left plus half a texel, over the target size; z, w: the viewport's size over
/// the target size.
void screenSpaceTargetParams(const Point2I& targetSize, const RectI& viewport, Point4F& out);
