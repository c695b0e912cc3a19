// Render-target texel parameters.
#include "gfx/util/screenSpace.h"

// Maps a viewport into its target's texture coordinates: at 50 in a target 100 wide, x is 0.005 +
// 0.5 = 0.505. Both target sides must be nonzero, as they are divisors.
void screenSpaceTargetParams(const Point2I& targetSize, const RectI& viewport, Point4F& out)
{
   const F32 width = F32(targetSize.x);
   const F32 height = F32(targetSize.y);
   out.x = 0.5f / width + F32(viewport.point.x) / width;
   out.y = 0.5f / height + F32(viewport.point.y) / height;
   out.z = F32(viewport.extent.x) / width;
   out.w = F32(viewport.extent.y) / height;
}
