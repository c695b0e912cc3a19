// TSLastDetail: the imposter of a billboard detail: pictures of the shape from a grid of directions around
// it (rings about the vertical axis, and optionally from straight above and below), packed into a colour
// atlas and a normal atlas that are cached as DDS files beside the shape file and reloaded while they are
// newer than it. Drawn as one imposter render instance; the imposter bin picks the view by the camera's
// angle.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

class TSRenderParams;
class TSShape;

class TSLastDetail
{
public:
   /// The side of the square the atlases are packed into at most.
   static constexpr S32 MaxAtlasSize = 2048;

   /// An imposter of a shape's detailLevel seen from the grid of views, dimension pixels a view; it joins
   /// liveList.
   TSLastDetail(TSShape* shape, const String& cachePath, U32 equatorSteps, U32 polarSteps, F32 polarAngle,
                bool includePoles, S32 detailLevel, S32 dimension);
   /// An imposter of no shape, whose atlases and views the caller fills in; update does nothing for it.
   TSLastDetail();
   ~TSLastDetail();
   TSLastDetail(const TSLastDetail&) = delete;
   TSLastDetail& operator=(const TSLastDetail&) = delete;

   /// Loads the atlases from the cache files while both are at least as new as the shape file (unless
   /// forced), else renders the views, packs, compresses and writes them, then loads what was written.
   void update(bool forceUpdate = false);
   /// Submits the imposter of the shape under the device's world matrix with the alpha; nothing until
   /// the atlases are loaded.
   void render(const TSRenderParams& params, F32 alpha);
   /// update of every live imposter, inside a scene; nothing without a graphics device.
   static void updateImposterImages(bool forceUpdate = false);

   // --- the layout of the views
   /// (2 polarSteps + 1) equatorSteps, and two more with the poles.
   static U32 viewCount(U32 equatorSteps, U32 polarSteps, bool includePoles);
   U32 getViewCount() const { return viewCount(equatorSteps, polarSteps, includePoles); }
   /// The dimension halved until that many views fit in the largest atlas.
   static S32 fitDimension(U32 views, S32 dimension);
   /// The atlas size for the views at that dimension (powers of two, at most MaxAtlasSize).
   static void atlasSize(U32 views, S32 dimension, U32& width, U32& height);
   /// The rotation each view shows the shape turned by, in view order.
   void getViewRotations(Vector<MatrixF>& out) const;
   /// Whether a billboard detail's settings make an imposter: a dimension above 0 and between 1 and
   /// maxViews views with some around the equator; otherwise, with a warning naming the path, no.
   static bool checkSettings(const String& cachePath, U32 equatorSteps, U32 polarSteps, bool includePoles,
                             S32 dimension, U32 maxViews);

   /// Every imposter alive, in creation order.
   static Vector<TSLastDetail*> liveList;

   TSShape* shape = nullptr;
   /// The shape file; the cache files are it followed by ".imposter.dds" and ".imposter_normals.dds".
   String cachePath;
   S32 detailLevel = 0;
   F32 radius = 0.0f;
   /// Side of one view in pixels; update lowers it when the views do not fit.
   S32 dimension = 0;
   U32 equatorSteps = 0;
   U32 polarSteps = 0;
   /// Radians kept free at each pole by the rings.
   F32 polarAngle = 0.0f;
   bool includePoles = false;
   GFXTexHandle diffuseTexture;
   GFXTexHandle normalTexture;
   /// Per atlas cell, its rectangle in texture coordinates; view k is cell k.
   Vector<RectF> textureRects;

   /// A 32-bit key unique to this imposter in the process, by which render instances of one imposter
   /// sort together.
   U32 getSortKey() const { return mSortKey; }

private:
   /// Both atlases from the cache files; false (textures left empty) when either does not load or the
   /// colour atlas is larger than any atlas the views are packed into.
   bool loadCache(const String& colourFile, const String& normalFile);
   /// Renders the views, packs and writes the cache files.
   void captureViews(const String& colourFile, const String& normalFile);

   U32 mSortKey;
};
