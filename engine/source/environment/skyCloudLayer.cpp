// SkyCloudLayer: the dome grid with its rim fade, the scroll and the clipper that carries texture
// coordinates and alphas along with the points.
#include "environment/skyCloudLayer.h"

#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "platform/platformAssert.h"

#include <cmath>

// Builds a square dome of points around the camera, scrolls a texture over it and draws its cells
// as clipped fans. buildGrid turns the three heights and the shared radius into points and rim
// alphas, and advanceScroll turns elapsed time into texture coordinates. draw calls advanceScroll,
// then copies the corners of each cell into work arrays that clipToPlane cuts in place. The radius
// belongs to all layers and constructing a layer puts it back to 1, so it has to be set before
// buildGrid, which in turn has to run before the first draw.
F32 SkyCloudLayer::smCloudRadius = 1.0f;

SkyCloudLayer::SkyCloudLayer()
{
   smCloudRadius = 1.0f;
   for (F32& alpha : layerAlpha)
      alpha = 1.0f;
   for (Point3F& point : gridPoints)
      point.set(0.0f, 0.0f, 0.0f);
   for (Point2F& coord : gridTexCoords)
      coord.set(0.0f, 0.0f);
}

void SkyCloudLayer::buildGrid()
{
   const F32 radius = smCloudRadius;
   // Half a radius per step takes the five points of a side from -radius to +radius. Rows run from
   // +y down to -y: with a radius of 200, r = 1 and k = 3 give (100, 100).
   const F32 step = radius * 0.5f;
   for (U32 r = 0; r < GridSide; ++r)
      for (U32 k = 0; k < GridSide; ++k)
      {
         const bool rim = r == 0 || k == 0 || r == GridSide - 1 || k == GridSide - 1;
         const bool centre = r == 2 && k == 2;
         const F32 height = rim ? heightRim : (centre ? heightCentre : heightInner);
         Point3F& point = gridPoints[r * GridSide + k];
         point.set(F32(k) * step - radius, radius - F32(r) * step, height * radius);
      }
   for (U32 i = 0; i < GridPoints; ++i)
   {
      const Point3F& p = gridPoints[i];
      const F32 distance = std::sqrt(p.x * p.x + p.y * p.y);
      // Only the level distance counts, not the height. The centre is capped at 1, its direct
      // neighbours get about 0.8 and the inner diagonals 1.3 - 0.707 = 0.59. Rim points reach 0.3
      // at most, which drops to 0, so the layer ends without a visible edge.
      F32 alpha = 1.3f - distance / radius;
      if (alpha < 0.4f)
         alpha = 0.0f;
      else if (alpha > 0.8f)
         alpha = 1.0f;
      rimAlpha[i] = alpha;
   }
}

namespace
{
   /// Keeps one offset component within one texture repeat, on the side the scroll runs to.
   F32 wrapOffset(F32 offset, F32 speed)
   {
      // Dropping whole repeats does not show on a wrapping texture and keeps the offset small:
      // 1.25 becomes 0.25, and with a negative speed -1.25 becomes -0.25.
      return speed < 0.0f ? offset - std::ceil(offset) : offset - std::floor(offset);
   }
}

void SkyCloudLayer::advanceScroll(U32 time)
{
   // The difference is unsigned so that a wrapped clock still gives a forward step.
   elapsedTicks = lastTime == 0 ? 1.0f : F32(U32(time - lastTime)) / 32.0f;
   // Stored even without a texture, so that a texture set later starts with a normal step and not
   // with a jump over the whole wait.
   lastTime = time;
   if (!hasTexture())
      return;
   scrollOffset += scrollSpeed * elapsedTicks;
   scrollOffset.x = wrapOffset(scrollOffset.x, scrollSpeed.x);
   scrollOffset.y = wrapOffset(scrollOffset.y, scrollSpeed.y);
   // u grows with x and v grows towards -y. At a repeat scale of 1 each cell spans one full
   // repeat.
   for (U32 r = 0; r < GridSide; ++r)
      for (U32 k = 0; k < GridSide; ++k)
         gridTexCoords[r * GridSide + k].set(scrollOffset.x + F32(k) * repeatScale.x,
                                             scrollOffset.y + F32(r) * repeatScale.y);
}

void SkyCloudLayer::draw(U32 time, const PlaneF planes[4])
{
   advanceScroll(time);
   GFXDevice* device = GFX;
   if (!hasTexture() || !device)
      return;

   if (stateBlock.isNull())
   {
      GFXStateBlockDesc desc;
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
      desc.setZReadWrite(false, false);
      desc.samplersDefined = true;
      desc.samplers[0] = GFXSamplerStateDesc::getWrapLinear();
      stateBlock = device->createStateBlock(desc);
   }
   device->setStateBlock(stateBlock);
   device->setTexture(0, layerTexture);

   for (U32 row = 0; row + 1 < GridSide; ++row)
      for (U32 column = 0; column + 1 < GridSide; ++column)
      {
         const U32 a = row * GridSide + column;
         const U32 corners[4] = {a, a + GridSide, a + GridSide + 1, a + 1};
         Point3F points[MaxClipPoints];
         Point2F coords[MaxClipPoints];
         F32 alphaA[MaxClipPoints];
         F32 alphaB[MaxClipPoints];
         for (U32 i = 0; i < 4; ++i)
         {
            points[i] = gridPoints[corners[i]];
            coords[i] = gridTexCoords[corners[i]];
            alphaA[i] = rimAlpha[corners[i]];
            alphaB[i] = layerAlpha[corners[i]];
         }
         U32 count = 4;
         // Each plane cuts what the previous one left, so count can grow or shrink on the way; at
         // 0 the remaining planes are skipped.
         for (U32 p = 0; p < 4 && count; ++p)
            clipToPlane(points, coords, alphaA, alphaB, count, planes[p]);
         if (!count)
            continue;
         device->useGenericShaders(2);
         PrimBuild::begin(GFXTriangleFan, count);
         for (U32 i = 0; i < count; ++i)
         {
            PrimBuild::color4f(1.0f, 1.0f, 1.0f, alphaA[i] * alphaB[i]);
            PrimBuild::texCoord2f(coords[i].x, coords[i].y);
            PrimBuild::vertex3fv(points[i]);
         }
         PrimBuild::end(false);
      }
}

namespace
{
   struct ClipPoint
   {
      Point3F point;
      Point2F coord;
      F32 alphaA;
      F32 alphaB;
   };

   F32 distance(const PlaneF& plane, const Point3F& p) { return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.d; }

   ClipPoint lerp(const ClipPoint& a, const ClipPoint& b, F32 t)
   {
      return ClipPoint{a.point + (b.point - a.point) * t, a.coord + (b.coord - a.coord) * t,
                       a.alphaA + (b.alphaA - a.alphaA) * t, a.alphaB + (b.alphaB - a.alphaB) * t};
   }

   /// Where the edge from a to b meets the plane, all four values interpolated.
   ClipPoint onPlane(const PlaneF& plane, const ClipPoint& a, const ClipPoint& b)
   {
      const Point3F edge = b.point - a.point;
      // The divisor equals the distance of b minus that of a. Callers pass ends from different
      // sides of the plane, so it is not zero. With distances 3 and -1, t = -3 / -4 = 0.75.
      const F32 t = -distance(plane, a.point) / (plane.x * edge.x + plane.y * edge.y + plane.z * edge.z);
      return lerp(a, b, t);
   }
}

void SkyCloudLayer::clipToPlane(Point3F* points, Point2F* texCoords, F32* alphaA, F32* alphaB, U32& count,
                                const PlaneF& plane)
{
   enum Side
   {
      Front,
      On,
      Back
   };
   const U32 n = count;
   if (n == 0 || n > MaxClipPoints)
   {
      count = 0;
      return;
   }
   ClipPoint in[MaxClipPoints];
   Side side[MaxClipPoints];
   U32 start = n;
   for (U32 i = 0; i < n; ++i)
   {
      in[i] = ClipPoint{points[i], texCoords[i], alphaA[i], alphaB[i]};
      const F32 d = distance(plane, points[i]);
      side[i] = d >= ClipEpsilon ? Front : (d <= -ClipEpsilon ? Back : On);
      if (side[i] == Front && start == n)
         start = i;
   }
   // Points that merely touch the plane do not keep a polygon alive; at least one has to be
   // clearly in front.
   if (start == n)
   {
      count = 0;
      return;
   }

   ClipPoint out[MaxClipPoints];
   U32 emitted = 0;
   auto emit = [&](const ClipPoint& p) {
      AssertFatal(emitted < MaxClipPoints, "MaxWindingPoints exceeded in scenegraph.  Fatal error.");
      if (emitted < MaxClipPoints)
         out[emitted++] = p;
   };

   // cur is the point being walked; it may be a back point moved onto the plane, so it is kept by value.
   ClipPoint cur = in[start];
   Side curSide = Front;
   U32 next = (start + 1) % n;
   // Each turn emits the point held in cur and moves on, so the last one is emitted after the
   // loop. For a square with sides front, front, back, back this gives p0, p1, the crossing from
   // p1 to p2 and the crossing from p3 to p0.
   while (next != start)
   {
      AssertFatal(curSide != Back, "SGUtil::clipToPlane: error in polygon clipper");
      if (side[next] != Back)
      {
         emit(cur);
         cur = in[next];
         curSide = side[next];
         next = (next + 1) % n;
         continue;
      }
      emit(cur);
      if (curSide == Front)
         emit(onPlane(plane, cur, in[next]));
      // Skip the run of back points; the last of them moves onto the plane towards the first point past it.
      // The walk starts at a front point, so the run always ends.
      U32 prev = next;
      while (side[next] == Back)
      {
         prev = next;
         next = (next + 1) % n;
      }
      cur = onPlane(plane, in[prev], in[next]);
      curSide = On;
   }
   emit(cur);

   for (U32 i = 0; i < emitted; ++i)
   {
      points[i] = out[i].point;
      texCoords[i] = out[i].coord;
      alphaA[i] = out[i].alphaA;
      alphaB[i] = out[i].alphaB;
   }
   count = emitted;
}
