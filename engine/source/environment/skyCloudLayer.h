// SkyCloudLayer: one of the Sky's three cloud layers, a 5 x 5 dome of points over the camera carrying a
// tiling texture that scrolls with the wind and fades out towards its rim.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class SkyCloudLayer
{
public:
   static constexpr U32 GridSide = 5;
   static constexpr U32 GridPoints = GridSide * GridSide;
   /// Room of the clipper's point arrays.
   static constexpr U32 MaxClipPoints = 128;
   /// Distance within which a point counts as lying on a clip plane.
   static constexpr F32 ClipEpsilon = 0.005f;

   SkyCloudLayer();

   /// The cloud radius every layer of the process shares; the sky sets it to its box width.
   static F32 smCloudRadius;

   void setTexture(const GFXTexHandle& texture) { layerTexture = texture; }
   bool hasTexture() const { return !layerTexture.isNull(); }

   /// Rebuilds gridPoints and rimAlpha from the three heights and the shared radius.
   void buildGrid();
   /// Advances the scroll by the time since the last draw (ms of simulation time) and draws the 16 cells,
   /// each clipped against the four planes, as fans through the primitive builder.
   void draw(U32 time, const PlaneF planes[4]);
   /// Advances only the scroll and computes the texture coordinates, as a draw does before drawing.
   void advanceScroll(U32 time);

   /// Clips one polygon in place, keeping its front: points, texture coordinates and both alphas are cut
   /// together. count becomes 0 when nothing is in front.
   static void clipToPlane(Point3F* points, Point2F* texCoords, F32* alphaA, F32* alphaB, U32& count,
                           const PlaneF& plane);

   Point3F gridPoints[GridPoints];
   Point2F scrollSpeed = Point2F(1.0f, 1.0f);
   F32 heightCentre = 0.5f;
   F32 heightInner = 0.45f;
   F32 heightRim = 0.4f;
   F32 rimAlpha[GridPoints] = {};
   U32 lastTime = 0;
   F32 elapsedTicks = 0.0f;
   Point2F scrollOffset = Point2F(0.0f, 0.0f);
   Point2F gridTexCoords[GridPoints];
   Point2F repeatScale = Point2F(1.0f, 1.0f);
   GFXTexHandle layerTexture;
   F32 layerAlpha[GridPoints];
   GFXStateBlockRef stateBlock;
};
