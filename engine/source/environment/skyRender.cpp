// Sky drawing: the box sized from the visible distance and cut at the horizon, the far-plane clear in the
// fog colour, the cloud layers inside the box and the fog band over the horizon, all through the
// immediate primitive builder with fixed-function shading.
#include "environment/sky.h"

#include "environment/environmentRender.h"

#include "console/objects/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "math/mAngAxis.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/sgUtil.h"

#include <cmath>

namespace
{
   // Draws the sky around the camera in a fixed order: fog-coloured background, box, clouds, fog
   // band. prepRenderImage queues renderObject, which sets up the matrices, fills the background
   // and calls drawSky. The sky's state blocks leave depth writes off, so later layers simply
   // cover earlier ones. All sizes come from the visible distance: buildBoxGeometry derives the
   // box from it and sets the radius the cloud layers share, so it has to run before any layer
   // builds its grid. createStateBlocks has to run with a device before the first draw.
   constexpr F32 DefaultVisibleDistance = 1000.0f;
   constexpr U32 DefaultTextureWidth = 512;
   constexpr F32 Pi = 3.14159265358979323846f;

   F32 currentVisibleDistance()
   {
      return gClientSceneGraph ? gClientSceneGraph->getVisibleDistance() : DefaultVisibleDistance;
   }

   using EnvironmentRender::channelToByte;

   /// The fog colour of the scene graph as bytes, (200, 200, 200) without one.
   ColorI fogBytes(const SceneGraph* graph)
   {
      if (!graph)
         return ColorI(200, 200, 200, 255);
      const ColorF& fog = graph->getFogData().color;
      return ColorI(channelToByte(fog.red), channelToByte(fog.green), channelToByte(fog.blue), 255);
   }
}

//-----------------------------------------------------------------------------
// Geometry

void Sky::buildBoxGeometry()
{
   const F32 visibleDistance = currentVisibleDistance();
   boxWidth = visibleDistance * 0.2f;
   SkyCloudLayer::smCloudRadius = boxWidth;

   Point3F diagonal(1.0f, 1.0f, 1.0f);
   // The corners, not the faces, lie at boxWidth from the camera. A visible distance of 1000 gives
   // a width of 200 and a half side c of 200 / sqrt(3), about 115.5.
   diagonal.normalize(boxWidth);
   const F32 c = diagonal.x;
   const Point3F ring[5] = {Point3F(-c, -c, c), Point3F(c, -c, c), Point3F(c, c, c), Point3F(-c, c, c),
                            Point3F(-c, -c, c)};
   // The fifth point repeats the first, so side face i can use points i and i + 1 without wrapping
   // the index.
   for (U32 i = 0; i < 5; ++i)
   {
      topRing[i] = ring[i];
      bottomRing[i] = Point3F(ring[i].x, ring[i].y, -c);
   }

   const U32 width = skyBoxTextures[0].isNull() ? DefaultTextureWidth : skyBoxTextures[0].getWidth();
   const F32 n = F32(width ? width : DefaultTextureWidth);
   const Point2F unit[4] = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};
   // Insets the coordinates by half a texel so that filtering stays inside the image: for 512
   // texels they run from 0.00098 to 0.99902. The width of the first texture serves both axes and
   // all faces.
   for (U32 i = 0; i < 4; ++i)
      faceTexCoords[i].set(unit[i].x * (n - 1.0f) / n + 0.5f / n, unit[i].y * (n - 1.0f) / n + 0.5f / n);

   corner.set(c, -c, c);
   topCentre.set(0.0f, 0.0f, c);
   horizonPoint.set(c, 0.0f, c);
   // Scaling (c, 0, c) to length c leaves a height of c / sqrt(2), about 81.6 for c = 115.5. It is
   // positive for any positive visible distance.
   horizonPoint.normalize(c);
   horizonHeight = horizonPoint.z;
}

void Sky::rebuildClouds()
{
   // Comes first because buildGrid below reads the shared radius set here.
   buildBoxGeometry();
   // A wind with no level part has no drift direction: it stays zero rather than turning into NaN.
   windDirection.set(windVelocity.x, -windVelocity.y);
   const F32 length = windDirection.len();
   if (length > 0.0f)
      windDirection /= length;
   else
      windDirection.set(0.0f, 0.0f);
   for (U32 i = 0; i < MaxCloudLayers; ++i)
   {
      SkyCloudLayer& layer = clouds[i];
      layer.heightCentre = cloudHeightPer[i];
      // Heights are fractions of the cloud radius. The rim sits at camera level and the inner
      // points slightly below the centre, which gives the dome its shape.
      layer.heightInner = cloudHeightPer[i] - 0.05f;
      layer.heightRim = 0.0f;
      layer.scrollSpeed = windDirection * layerSpeed(i);
      layer.buildGrid();
   }
   updateSolidColor();
}

void Sky::cloudClipPlanes(F32 cutHeight, PlaneF planes[4]) const
{
   // All four planes pass through the camera. Together they keep points with z >= |x| * cutHeight
   // / c and the same for y, which is what appears above cutHeight on the box walls. A cut height
   // of 0 gives z >= 0 four times.
   const F32 beta = std::atan2(cutHeight, corner.x);
   const F32 s = std::sin(beta);
   const F32 co = std::cos(beta);
   planes[0] = PlaneF(s, 0.0f, co, 0.0f);
   planes[1] = PlaneF(-s, 0.0f, co, 0.0f);
   planes[2] = PlaneF(0.0f, s, co, 0.0f);
   planes[3] = PlaneF(0.0f, -s, co, 0.0f);
}

Sky::BandRings Sky::computeBandRings(F32 h0, F32 h1) const
{
   BandRings rings;
   const F32 c0 = corner.z;
   const F32 q0 = h0 / c0;
   // Both rings lie on a sphere of radius c, so a higher ring is narrower: c = 100 and a height of
   // 60 give a radius of 80. The clamps keep the square roots from going negative when a height
   // exceeds c.
   const F32 r0 = c0 * std::sqrt(std::fmax(0.0f, 1.0f - q0 * q0));
   const F32 c1 = corner.x;
   F32 t = h1 / c1;
   t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
   const F32 r1 = c1 * std::sqrt(1.0f - t * t);

   // The angle is summed step by step in single precision, as the ring has always been built.
   const F32 step = Pi / 8.0f;
   // The bound lies one step past a full turn, so that rounding in the running sum cannot drop the
   // point at 2 pi that closes the ring.
   const F32 last = 17.0f * Pi / 8.0f;
   F32 theta = 0.0f;
   for (U32 k = 0; k < BandRingPoints && theta <= last; ++k, theta += step)
   {
      const F32 cs = std::cos(theta);
      const F32 sn = std::sin(theta);
      rings.ring0[k].set(-r0 * cs, r0 * sn, h0);
      rings.ring1[k].set(-r1 * cs, r1 * sn, h1);
   }

   // One quarter of the area between the round lower ring and the square box, as a fan around the
   // box corner (-c, c). Ring points 0 to 4 run from (-r0, 0) to (0, r0); the outer points lie one
   // unit lower. drawBand turns this piece to cover the other three quarters.
   const F32 c = topRing[3].y;
   rings.cap[0].set(-c, c, h0 - 1.0f);
   rings.cap[1].set(-c, 0.0f, h0 - 1.0f);
   for (U32 i = 0; i < 5; ++i)
      rings.cap[2 + i] = rings.ring0[i];
   rings.cap[7].set(0.0f, c, h0 - 1.0f);
   return rings;
}

//-----------------------------------------------------------------------------
// State blocks and submission

void Sky::createStateBlocks()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   GFXStateBlockDesc clear;
   clear.setCullMode(GFXCullNone);
   clear.setZReadWrite(true, false);
   clearStateBlock = device->createStateBlock(clear);

   GFXStateBlockDesc box;
   box.setCullMode(GFXCullNone);
   box.setZReadWrite(false, false);
   box.samplersDefined = true;
   box.samplers[0] = GFXSamplerStateDesc::getClampLinear();
   boxStateBlock = device->createStateBlock(box);

   GFXStateBlockDesc band;
   band.setCullMode(GFXCullNone);
   band.setZReadWrite(false, false);
   band.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   bandStateBlock = device->createStateBlock(band);
}

bool Sky::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(Sky_prepRenderImage);
   // A repeated call with the same state and key queues nothing, so the sky is not drawn twice for
   // it.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   EnvironmentRender::submitSkyInstance(this, state, 10, ObjectRenderDelegate(this, &Sky::renderObject));
   return false;
}

void Sky::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   if (overrideMat || !device)
      return;

   device->disableShaders();
   for (U32 stage = 0; stage < device->getNumSamplers(); ++stage)
      device->setTexture(stage, nullptr);

   const RectI viewport = device->getViewport();
   const MatrixF projection = device->getProjectionMatrix();

   // With both matrices at identity the four corners below are already clip coordinates, and z = 1
   // puts them on the far plane.
   device->setProjectionMatrix(MatrixF(true));
   device->pushWorldMatrix();
   device->setWorldMatrix(MatrixF(true));

   // The background at the far plane, in the fog colour.
   device->setStateBlock(clearStateBlock);
   device->useGenericShaders(0);
   PrimBuild::color(fogBytes(state ? state->getSceneManager() : nullptr));
   PrimBuild::begin(GFXTriangleFan, 4);
   PrimBuild::vertex3f(-1.0f, -1.0f, 1.0f);
   PrimBuild::vertex3f(-1.0f, 1.0f, 1.0f);
   PrimBuild::vertex3f(1.0f, 1.0f, 1.0f);
   PrimBuild::vertex3f(1.0f, -1.0f, 1.0f);
   PrimBuild::end(false);

   device->setProjectionMatrix(projection);
   // A reflection pass draws the sky with the scene graph's view projection; the saved projection
   // is put back at the end.
   if (state && state->isReflectPass() && gClientSceneGraph)
      device->setProjectionMatrix(gClientSceneGraph->getViewProjection());

   device->popWorldMatrix();
   device->pushWorldMatrix();
   // Only the camera's position is applied, no rotation: the box travels with the camera but keeps
   // its axes aligned with the world.
   MatrixF toCamera(true);
   toCamera.setPosition(state ? state->getCameraPosition() : Point3F(0.0f, 0.0f, 0.0f));
   device->multWorld(toCamera);

   drawSky(state);

   device->setProjectionMatrix(projection);
   device->popWorldMatrix();
   device->setViewport(viewport);
}

//-----------------------------------------------------------------------------
// Drawing

void Sky::drawSky(SceneState*)
{
   PROFILE_SCOPE(SkyRender);
   GFXDevice* device = GFX;
   if (!device)
      return;

   const F32 visibleDistance = currentVisibleDistance();
   // Box and cloud grids scale with the visible distance, so both are rebuilt together when it
   // changes, the box first for its radius.
   if (visibleDistance != lastVisibleDistance)
   {
      buildBoxGeometry();
      for (SkyCloudLayer& layer : clouds)
         layer.buildGrid();
      lastVisibleDistance = visibleDistance;
   }

   const ColorI fog = fogBytes(gClientSceneGraph);
   F32 bandHeights[2] = {0.0f, renderBanOffsetHeight};
   // With no height above the horizon the band collapses to a single level. drawBox then finds its
   // cut height equal to horizonHeight and draws just the top face.
   if (horizonHeight <= 0.0f)
      bandHeights[0] = bandHeights[1] = horizonHeight;

   drawBox(bandHeights[0], 0.0f);

   if (smCloudsOn && cloudsShown && smSkyOn)
   {
      PlaneF planes[4];
      cloudClipPlanes(bandHeights[0], planes);
      const S32 shown = cloudLayerCount < smNumCloudLayers ? cloudLayerCount : smNumCloudLayers;
      const U32 now = Sim::getCurrentTime();
      for (S32 i = 0; i < shown; ++i)
         clouds[i].draw(now, planes);
   }

   if (!noRenderBans)
   {
      const BandRings rings = computeBandRings(bandHeights[0], bandHeights[1]);
      device->setTexture(0, nullptr);
      drawBand(rings, bandHeights[0], fog, 0.0f, 0.0f);
   }
}

void Sky::drawBox(F32 cutHeight, F32 second)
{
   GFXDevice* device = GFX;
   device->setStateBlock(boxStateBlock);
   PrimBuild::color4f(1.0f, 1.0f, 1.0f, 1.0f);
   const bool textured = useSkyTextures && smSkyOn;
   if (!textured)
   {
      device->setTexture(0, nullptr);
      PrimBuild::color3i(solidColorBytes[0], solidColorBytes[1], solidColorBytes[2]);
   }

   // The lower edge's v over the box's height; a box under one unit high would divide by nothing.
   F32 divisor = std::trunc(std::fabs(bottomRing[0].z) + std::fabs(topRing[0].z));
   if (divisor < 1.0f)
      divisor = 1.0f;

   constexpr U32 TopFace = 4;
   constexpr U32 BottomFace = 5;
   const U32 faces = renderBottomTexture ? FaceCount : FaceCount - 1;
   for (U32 face = 0; face < faces; ++face)
   {
      if (skyBoxTextures[face].isNull())
         continue;
      if (cutHeight == horizonHeight && !(face == TopFace && second < 1.0f))
         continue;
      if (textured)
         device->setTexture(0, skyBoxTextures[face]);
      device->useGenericShaders(textured ? 2 : 0);

      Point3F points[SGUtil::MaxWindingPoints];
      Point2F coords[SGUtil::MaxWindingPoints];
      U32 count = 4;
      for (U32 i = 0; i < 4; ++i)
         coords[i] = faceTexCoords[i];
      if (face < TopFace)
      {
         points[0] = topRing[face];
         points[1] = topRing[face + 1];
         points[2] = bottomRing[face + 1];
         points[3] = bottomRing[face];
         // Without the fog band nothing would hide the cut edge, so the walls then keep their full
         // height.
         if (!noRenderBans)
            SGUtil::clipToPlane(points, count, PlaneF(0.0f, 0.0f, 1.0f, -cutHeight));
         if (count == 0)
            continue;
         if (count >= 4)
         {
            // Relies on points 2 and 3 still being the lower edge after the cut.
            const F32 v = (topRing[face].z - points[3].z) / divisor;
            coords[2].y = v;
            coords[3].y = v;
         }
      }
      else if (face == TopFace)
      {
         // Culling is off, so the order just decides which corner gets which texture coordinate;
         // here (-c, c) gets the first one.
         for (U32 i = 0; i < 4; ++i)
            points[i] = topRing[3 - i];
      }
      else
      {
         (void)BottomFace;
         for (U32 i = 0; i < 4; ++i)
            points[i] = bottomRing[i];
      }

      PrimBuild::begin(GFXTriangleFan, count);
      for (U32 i = 0; i < count; ++i)
      {
         // Only four coordinates are filled in, so any further point reuses the last.
         const Point2F& uv = coords[i < 4 ? i : 3];
         PrimBuild::texCoord2f(uv.x, uv.y);
         PrimBuild::vertex3fv(points[i]);
      }
      PrimBuild::end(false);
   }
}

void Sky::drawBand(const BandRings& rings, F32 h0, const ColorI& fog, F32 a0, F32 a1)
{
   GFXDevice* device = GFX;
   device->setStateBlock(bandStateBlock);
   device->useGenericShaders(0);
   const U8 alpha0 = channelToByte(a0);
   const U8 alpha1 = channelToByte(a1);

   // The strip is opaque fog colour at the lower ring and fades to alpha0 at the upper one. A
   // collapsed band has no height to fade over and skips it.
   if (horizonHeight > h0)
   {
      PrimBuild::begin(GFXTriangleStrip, BandRingPoints * 2);
      for (U32 k = 0; k < BandRingPoints; ++k)
      {
         PrimBuild::color4i(fog.red, fog.green, fog.blue, 255);
         PrimBuild::vertex3fv(rings.ring0[k]);
         PrimBuild::color4i(fog.red, fog.green, fog.blue, alpha0);
         PrimBuild::vertex3fv(rings.ring1[k]);
      }
      PrimBuild::end(false);
   }

   // Closes the sky above the upper ring. drawSky passes 0 for both alphas, so with this blending
   // the fan leaves the picture unchanged.
   PrimBuild::begin(GFXTriangleFan, BandRingPoints + 1);
   PrimBuild::color4i(fog.red, fog.green, fog.blue, alpha1);
   PrimBuild::vertex3fv(topCentre);
   PrimBuild::color4i(fog.red, fog.green, fog.blue, alpha0);
   for (U32 k = 0; k < BandRingPoints; ++k)
      PrimBuild::vertex3fv(rings.ring1[k]);
   PrimBuild::end(false);

   device->pushWorldMatrix();
   F32 angle = 0.0f;
   for (U32 quarter = 0; quarter < 4; ++quarter, angle += 1.5707964f)
   {
      MatrixF rotation;
      AngAxisF(Point3F(0.0f, 0.0f, 1.0f), angle).setMatrix(&rotation);
      // The turns add up on the world matrix: angles of 0, 90, 180 and 270 degrees give totals of
      // 0, 90, 270 and 540, which covers each quarter once. The push and pop around the loop keep
      // them from reaching later drawing.
      device->multWorld(rotation);
      PrimBuild::begin(GFXTriangleFan, CapPoints);
      PrimBuild::color4i(fog.red, fog.green, fog.blue, 255);
      for (const Point3F& point : rings.cap)
         PrimBuild::vertex3fv(point);
      PrimBuild::end(false);
   }
   device->popWorldMatrix();
}
