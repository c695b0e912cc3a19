// TSLastDetail: the imposter detail of a shape: its pre-rendered atlas of views from around the shape and
// how the views are laid out in it. Shapes fill these fields when they build their imposters; the imposter
// bin reads them to pick, per camera angle, the view a billboard shows.
#pragma once

#include "core/util/tVector.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mRect.h"

class TSRenderParams;

class TSLastDetail
{
public:
   TSLastDetail();
   TSLastDetail(const TSLastDetail&) = delete;
   TSLastDetail& operator=(const TSLastDetail&) = delete;

   /// The atlas of views and its normals.
   GFXTexHandle mTexture;
   GFXTexHandle mNormalMap;
   /// Views around the equator, and rings of views above and below it.
   S32 mNumEquatorSteps = 0;
   S32 mNumPolarSteps = 0;
   /// Radians between the polar rings.
   F32 mPolarAngle = 0.0f;
   /// Whether views straight from above and below are in the atlas.
   bool mIncludePoles = false;
   /// Where each view lies in the atlas (texture coordinates); the array's size is the view count.
   Vector<RectF> mTextureUVs;
   /// The radius of the shape's bounds.
   F32 mRadius = 0.0f;

   /// Submits the imposter of the shape under the device's world matrix with the alpha. Left to the
   /// imposter code, which fills it in: until then nothing is drawn.
   void render(const TSRenderParams& params, F32 alpha);

   /// A 32-bit key unique to this detail in the process, by which render instances of one detail sort
   /// together.
   U32 getSortKey() const { return mSortKey; }

private:
   U32 mSortKey;
};
