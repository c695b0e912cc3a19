// The split shadow map of a directional light: split placement, per-split crops and the atlas constants.
#include "lighting/shadowMap/pssmLightShadowMap.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/lightingShaderConstants.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
   // The first split starts here whatever the camera's near plane is. It must stay above zero,
   // because _calcSplitPos divides by it.
   constexpr F32 SplitNear = 0.01f;

   /// The frustum cut to another depth range; a perspective one keeps its angles.
   Frustum withDepth(const Frustum& frustum, F32 nearDist, F32 farDist)
   {
      // Perspective edges grow in proportion to distance: a right edge of 0.05 at near 0.1, cut at
      // 10, becomes 0.05 * 100 = 5. Orthographic edges stay, and so do those of a frustum with no
      // positive near distance, which can't be divided by.
      const F32 s = (frustum.isOrtho() || frustum.getNearDist() <= 0.0f) ? 1.0f : nearDist / frustum.getNearDist();
      return Frustum(frustum.isOrtho(), frustum.getNearLeft() * s, frustum.getNearRight() * s,
                     frustum.getNearTop() * s, frustum.getNearBottom() * s, nearDist, farDist,
                     frustum.getTransform());
   }

   /// The casters of the last split when only terrain shadows there.
   constexpr U32 TerrainOnlyMask = TerrainObjectType;
   /// Shapes, static rendered objects and interiors.
   constexpr U32 CasterMask = 0x14001000;
}

PSSMLightShadowMap::PSSMLightShadowMap(LightInfo* light) : LightShadowMap(light)
{
   // The splits are cut from the camera's frustum, so the map is valid for that camera only.
   mIsViewDependent = true;
   for (U32 i = 0; i < U32(MaxSplits); ++i)
   {
      mScaleProj[i].set(0.0f, 0.0f, 0.0f);
      mOffsetProj[i].set(0.0f, 0.0f, 0.0f);
   }
}

S32 PSSMLightShadowMap::getShadowType() const
{
   return ShadowType_PSSM;
}

void PSSMLightShadowMap::_setNumSplits(S32 n, U32 size)
{
   // Drops the old texture and also the used-list entry and stamp, which updateShadowMap restores
   // after the render.
   releaseTextures();
   n = std::clamp(n, 1, S32(MaxSplits));
   mNumSplits = n;
   mTexSize = size;
   const S32 edge = S32(size);
   U32 width = U32(n) * size, height = size;
   // Fewer than MaxSplits lie in a row: 3 splits of 1024 make 3072 by 1024, at x 0, 1024 and 2048.
   // The full number forms a square of two by two, here 2048 by 2048. setShaderParameters computes
   // its atlas offsets from the same layout, so change both together.
   if (n < MaxSplits)
   {
      for (S32 i = 0; i < MaxSplits; ++i)
         mViewports[i].set(i * edge, 0, edge, edge);
   }
   else
   {
      width = height = 2 * size;
      mViewports[0].set(0, 0, edge, edge);
      mViewports[1].set(edge, 0, edge, edge);
      mViewports[2].set(0, edge, edge, edge);
      mViewports[3].set(edge, edge, edge, edge);
   }
   if (GFX)
      mShadowMapTex.set(width, height, GFXFormatR32F, &ShadowMapProfile, "PSSMLightShadowMap");
}

void PSSMLightShadowMap::_calcSplitPos(const Frustum& frustum)
{
   const F32 nearDist = SplitNear;
   const F32 farDist = frustum.getFarDist();
   const F32 weight = std::clamp(mLogWeight, 0.0f, 1.0f);
   for (S32 i = 1; i < mNumSplits; ++i)
   {
      const F32 t = F32(i) / F32(mNumSplits);
      const F32 logSplit = nearDist * std::pow(farDist / nearDist, t);
      const F32 uniformSplit = nearDist + (farDist - nearDist) * t;
      // Blends even spacing with logarithmic spacing, which puts more splits near the camera. For
      // 0.01 to 100 in two splits the middle is 50.005 evenly and 1 logarithmically; weight 0.5
      // gives about 25.5.
      mSplitDist[i] = (1.0f - weight) * uniformSplit + weight * logSplit;
   }
   // The ends are set exactly, not blended. n splits need n + 1 distances, and neighbours share
   // one, which leaves no gap between them.
   mSplitDist[0] = nearDist;
   mSplitDist[mNumSplits] = farDist;
}

Box3F PSSMLightShadowMap::_calcClipSpaceAABB(const Frustum& frustum, const MatrixF& lightViewProj)
{
   // Starts inside out, so the first corner sets both extents.
   Box3F box(Point3F(F32_MAX, F32_MAX, F32_MAX), Point3F(-F32_MAX, -F32_MAX, -F32_MAX));
   for (U32 corner = 0; corner < 8; ++corner)
   {
      const Point3F& p = frustum.getPoint(corner);
      Point4F clip(p.x, p.y, p.z, 1.0f);
      lightViewProj.mul(clip);
      // The absolute value keeps a corner's sign when w is negative, and a w of zero skips the
      // division.
      const F32 w = std::fabs(clip.w);
      const Point3F projected = w > 0.0f ? Point3F(clip.x / w, clip.y / w, clip.z / w) : Point3F(clip.x, clip.y, clip.z);
      box.minExtents.setMin(projected);
      box.maxExtents.setMax(projected);
   }
   // Only x and y are cut to the light's view. z stays as measured because _render places the far
   // plane by it.
   box.minExtents.x = std::clamp(box.minExtents.x, -1.0f, 1.0f);
   box.minExtents.y = std::clamp(box.minExtents.y, -1.0f, 1.0f);
   box.maxExtents.x = std::clamp(box.maxExtents.x, -1.0f, 1.0f);
   box.maxExtents.y = std::clamp(box.maxExtents.y, -1.0f, 1.0f);
   return box;
}

void PSSMLightShadowMap::_roundProjection(const MatrixF& lightView, MatrixF& crop, Point3F& offset, U32 split)
{
   GFXDevice* device = GFX;
   if (!device || mShadowMapTex.isNull() || mNumSplits <= 0)
      return;
   // Follows the world origin, a point that doesn't move with the camera, to find how far the
   // split sits off the texel grid.
   const MatrixF toClip = device->getProjectionMatrix() * crop * lightView;
   Point4F origin(0.0f, 0.0f, 0.0f, 1.0f);
   toClip.mul(origin);
   const F32 gridX = F32(mShadowMapTex.getWidth() / U32(mNumSplits));
   const F32 gridY = F32(mShadowMapTex.getHeight());
   if (gridX <= 0.0f || gridY <= 0.0f)
      return;
   // Clip space is 2 units wide, so half of it times the grid size gives texels.
   const F32 texelX = origin.x * 0.5f * gridX;
   const F32 texelY = origin.y * 0.5f * gridY;
   // With gridX 1024 and origin.x 0.3, texelX is 153.6 and rounds to 154, so offset.x grows by 0.4
   // * 2 / 1024, about 0.00078.
   offset.x += (std::floor(texelX + 0.5f) - texelX) * 2.0f / gridX;
   offset.y += (std::floor(texelY + 0.5f) - texelY) * 2.0f / gridY;
   // The crop draws with the snapped offset too, so the map and its constants agree.
   crop.setPosition(Point3F(offset.x, offset.y, offset.z));
}

void PSSMLightShadowMap::_render(SceneGraph* sceneGraph, const SceneState* diffuseState)
{
   PROFILE_SCOPE(PSSMLightShadowMap_render);
   GFXDevice* device = GFX;
   const ShadowMapParams* params = getParams();
   if (mShadowMapTex.isNull() || mNumSplits != params->numSplits || mTexSize != U32(params->texSize))
      _setNumSplits(params->numSplits, U32(params->texSize));
   mLogWeight = params->logWeight;

   // The camera's view as far as shadows reach.
   F32 left, right, bottom, top, nearDist, farDist;
   bool ortho = false;
   // Read the camera's frustum before calcLightMatrices replaces it on the device. Its far
   // distance is swapped for the shadow distance, so no split reaches beyond that.
   device->getFrustum(&left, &right, &bottom, &top, &nearDist, &farDist, &ortho);
   MatrixF cameraTransform = device->getWorldMatrix();
   cameraTransform.inverse();
   const Frustum camera(ortho, left, right, top, bottom, nearDist, params->shadowDistance, cameraTransform);

   SavedFrame saved;
   if (!_beginFrame(saved))
      return;

   MatrixF lightMatrix(true);
   // Must run while the device still has the camera's world matrix, from which it places the box
   // for a directional light. Only afterwards may the light's view take its place.
   calcLightMatrices(lightMatrix);
   MatrixF lightView = lightMatrix;
   lightView.inverse();
   device->setWorldMatrix(lightView);
   const MatrixF lightViewProj = device->getProjectionMatrix() * lightView;
   mWorldToLightProj = lightViewProj;

   _calcSplitPos(camera);

   // The light's projection as calcLightMatrices left it; each split narrows a copy of it.
   F32 lightLeft, lightRight, lightBottom, lightTop, lightNear, lightFar;
   bool lightOrtho = false;
   device->getFrustum(&lightLeft, &lightRight, &lightBottom, &lightTop, &lightNear, &lightFar, &lightOrtho);
   for (S32 i = 0; i < mNumSplits; ++i)
   {
      // Put back at the end of each pass, so the next split starts from the uncropped light
      // projection rather than adding its crop to this one.
      const MatrixF savedWorld = device->getWorldMatrix();
      const MatrixF savedView = device->getViewMatrix();
      const MatrixF savedProjection = device->getProjectionMatrix();

      const Frustum slice = withDepth(camera, mSplitDist[i], mSplitDist[i + 1]);
      const Box3F box = _calcClipSpaceAABB(slice, lightViewProj);
      // The smaller factor serves both axes, so the whole box fits and texels stay square. x from
      // 0.2 to 0.6 and y from -0.1 to 0.4 give min(5, 4) = 4; the x offset is then -1.6, and x
      // lands on -0.8 to 0.8.
      F32 s = std::min(2.0f / box.len_x(), 2.0f / box.len_y());
      // A box without any width or height gives an infinite scale; 1 leaves the view uncropped in
      // size.
      if (!std::isfinite(s))
         s = 1.0f;
      Point3F scale(s, s, 1.0f);
      Point3F offset(-0.5f * s * (box.maxExtents.x + box.minExtents.x),
                     -0.5f * s * (box.maxExtents.y + box.minExtents.y), 0.0f);
      MatrixF crop(true);
      crop.scale(scale);
      crop.setPosition(offset);
      _roundProjection(lightView, crop, offset, U32(i));
      // Stored after the rounding, so the shader receives the snapped offset that the split is
      // drawn with.
      mScaleProj[i] = scale;
      mOffsetProj[i] = offset;

      if (lightOrtho)
      {
         // Fits the far plane to the slice, and the stored factor records how depth was stretched.
         // With near 1, far 200 and a deepest z of 0.5, newFar is 101 and the factor 199 / 100 =
         // 1.99.
         const F32 newFar = box.maxExtents.z * lightFar + 1.0f;
         mFarPlaneScalePSSM[i] = (lightFar - lightNear) / (newFar - lightNear);
         device->setOrtho(lightLeft, lightRight, lightBottom, lightTop, lightNear, newFar);
      }
      else
         device->setFrustum(lightLeft, lightRight, lightBottom, lightTop, lightNear, box.maxExtents.z);
      // Multiplied from the left, so the crop acts on already projected points.
      device->setProjectionMatrix(crop * device->getProjectionMatrix());
      // Confines the split to its own square. _beginFrame cleared the whole atlas once, and
      // clearing again here could wipe earlier splits.
      device->setViewport(mViewports[i]);

      const bool terrainOnly = i == mNumSplits - 1 && params->lastSplitTerrainOnly;
      _renderShadowState(sceneGraph, _createShadowState(sceneGraph, diffuseState),
                         terrainOnly ? TerrainOnlyMask : CasterMask);

      device->setWorldMatrix(savedWorld);
      device->setViewMatrix(savedView);
      device->setProjectionMatrix(savedProjection);
   }
   _endFrame(saved);
}

void PSSMLightShadowMap::setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc)
{
   _setCommonShaderParameters(constBuffer, lsc);
   const ShadowMapParams* params = getParams();
   if (!constBuffer || !lsc || !params)
      return;
   // Keeps the divisions by n and the array indices valid even when mNumSplits is zero.
   const S32 n = std::clamp(mNumSplits, 1, S32(MaxSplits));
   const bool square = n == MaxSplits;

   // Entries past the last split stay zero, as the constants are sent four at a time.
   F32 start[4] = {}, end[4] = {}, scaleX[4] = {}, scaleY[4] = {}, offsetX[4] = {}, offsetY[4] = {};
   F32 atlasX[4] = {}, atlasY[4] = {};
   for (S32 i = 0; i < n; ++i)
   {
      start[i] = mSplitDist[i];
      end[i] = mSplitDist[i + 1];
      scaleX[i] = mScaleProj[i].x;
      scaleY[i] = mScaleProj[i].y;
      offsetX[i] = mOffsetProj[i].x;
      offsetY[i] = mOffsetProj[i].y;
      // Three splits start at 0, 1/3 and 2/3 of the width; in the square layout split 3 starts at
      // 0.5, 0.5.
      atlasX[i] = square ? F32(i % 2) * 0.5f : F32(i) / F32(n);
      atlasY[i] = square ? F32(i / 2) * 0.5f : 0.0f;
   }
   auto four = [](const F32* v) { return Point4F(v[0], v[1], v[2], v[3]); };
   constBuffer->set(lsc->mSplitStartSC, four(start));
   constBuffer->set(lsc->mSplitEndSC, four(end));
   constBuffer->set(lsc->mScaleXSC, four(scaleX));
   constBuffer->set(lsc->mScaleYSC, four(scaleY));
   constBuffer->set(lsc->mOffsetXSC, four(offsetX));
   constBuffer->set(lsc->mOffsetYSC, four(offsetY));
   constBuffer->set(lsc->mAtlasXOffsetSC, four(atlasX));
   constBuffer->set(lsc->mAtlasYOffsetSC, four(atlasY));
   constBuffer->set(lsc->mAtlasScaleSC, square ? Point2F(0.5f, 0.5f) : Point2F(1.0f / F32(n), 1.0f));
   constBuffer->set(lsc->mFarPlaneScalePSSM, four(mFarPlaneScalePSSM));

   const F32 last = mSplitDist[n];
   // Zero means automatic: the fade begins halfway through the last split. With its bounds at 25
   // and 100 that is 62.5, and the shader gets 1 / 37.5 as the rate.
   const F32 fadeStart = params->fadeStartDistance != 0.0f ? params->fadeStartDistance
                                                           : 0.5f * (mSplitDist[n - 1] + last);
   constBuffer->set(lsc->mFadeStartLength, Point2F(fadeStart, 1.0f / (last - fadeStart)));
   constBuffer->set(lsc->mOverDarkFactorPSSM, params->overDarkFactor);
   constBuffer->set(lsc->mSplitFade, params->splitFadeDistances);
}
