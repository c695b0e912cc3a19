// PSSMLightShadowMap: the shadow map of a directional light, as up to four maps of slices of the camera's
// view (near slices small and sharp, far ones wide) side by side in one atlas. The split distances mix a
// uniform and a logarithmic placement by the log weight; each split's crop fits the light's projection
// to the slice and snaps it to the texel grid so that shadows do not crawl as the camera moves. The
// map follows the camera, so it is rendered every frame.
#pragma once

#include "lighting/shadowMap/lightShadowMap.h"
#include "math/mFrustum.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

class PSSMLightShadowMap : public LightShadowMap
{
public:
   static constexpr S32 MaxSplits = 4;

   explicit PSSMLightShadowMap(LightInfo* light);

   void setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc) override;
   S32 getShadowType() const override;

   /// Lays out the atlas for n splits of size texels each and makes its texture: n across for fewer
   /// than four, two by two for four.
   void _setNumSplits(S32 n, U32 size);
   /// The split distances over the frustum's depth, from 0.01 to its far distance.
   void _calcSplitPos(const Frustum& frustum);
   /// The box of the frustum's corners in the light's clip space, its x and y kept within -1..1.
   static Box3F _calcClipSpaceAABB(const Frustum& frustum, const MatrixF& lightViewProj);
   /// Moves the crop offset so that the light's origin falls on a whole texel of the split.
   void _roundProjection(const MatrixF& lightView, MatrixF& crop, Point3F& offset, U32 split);

   S32 getNumSplits() const { return mNumSplits; }
   F32 getSplitDist(U32 i) const { return i <= U32(MaxSplits) ? mSplitDist[i] : 0.0f; }
   const RectI& getSplitViewport(U32 i) const { return mViewports[i < U32(MaxSplits) ? i : 0]; }
   const Point3F& getScaleProj(U32 i) const { return mScaleProj[i < U32(MaxSplits) ? i : 0]; }
   const Point3F& getOffsetProj(U32 i) const { return mOffsetProj[i < U32(MaxSplits) ? i : 0]; }
   F32 getFarPlaneScale(U32 i) const { return i < U32(MaxSplits) ? mFarPlaneScalePSSM[i] : 0.0f; }
   F32 getLogWeight() const { return mLogWeight; }
   void setLogWeight(F32 weight) { mLogWeight = weight; }

protected:
   void _render(SceneGraph* sceneGraph, const SceneState* diffuseState) override;

   S32 mNumSplits = 1;
   F32 mSplitDist[MaxSplits + 1] = {};
   RectI mViewports[MaxSplits];
   Point3F mScaleProj[MaxSplits];
   Point3F mOffsetProj[MaxSplits];
   F32 mFarPlaneScalePSSM[MaxSplits] = {};
   F32 mLogWeight = 0.5f;
};
