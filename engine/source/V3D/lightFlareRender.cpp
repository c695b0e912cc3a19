// LightFlareData::prepRender: whether the light is seen (an occlusion query, else a ray), the fades in and
// out, and the quads laid along the flare line, submitted as one particle instance.
#include "V3D/lightFlareData.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexColor.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightInfo.h"
#include "math/mathUtils.h"
#include "platform/profiler.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cmath>

namespace
{
   /// Sort keys are 32 bits: the address folded.
   U32 keyOf(const void* p)
   {
      // The upper half is folded into the lower: 0x0000000200000010 gives 0x10 ^ 0x2 = 0x12. Two
      // addresses can fold to the same key, so it serves for sorting and not as an identity.
      const U64 v = U64(reinterpret_cast<uintptr_t>(p));
      return U32(v ^ (v >> 32));
   }

   /// Whether rendered geometry lies between the camera and the light. The player's own object, seen from
   /// inside in first person, does not hide the light.
   bool rayHitsGeometry(const Point3F& from, const Point3F& to)
   {
      // The control object is looked up once and kept, so the object whose collision is switched
      // off is the one switched on again after the cast. A return placed between the two calls
      // would leave it without collision.
      SceneObject* control = GameFramework::isFirstPerson() ? GameFramework::getControlObject() : nullptr;
      if (control)
         control->disableCollision();
      RayInfo info;
      const bool hit = gClientContainer.castRayRendered(from, to, LightFlareData::OcclusionMask, &info);
      if (control)
         control->enableCollision();
      return hit;
   }

   /// The query's fade: 0 occluded, the share of the full sphere's pixels seen when visible, 1 while the
   /// answer is pending or failed. Sets needsRaycast when the query has no answer yet.
   F32 queryOcclusion(LightFlareState* state, bool& needsRaycast)
   {
      // Starts with all bits set, so an answer that brings no pixel count shows as -1 in the
      // console variable.
      U32 pixels = 0xFFFFFFFFu;
      const GFXOcclusionQuery::OcclusionQueryStatus status = state->occlusionQuery->getStatus(true, &pixels);
      Con::setVariable("$Flare::OcclusionStatus", GFXOcclusionQuery::statusToString(status).utf8());
      Con::setIntVariable("$Flare::OcclusionVal", S32(pixels));
      needsRaycast = status == GFXOcclusionQuery::Unset;
      if (status == GFXOcclusionQuery::Occluded)
         return 0.0f;
      if (status != GFXOcclusionQuery::NotOccluded)
         return 1.0f;
      U32 fullPixels = 0;
      if (state->fullPixelQuery)
         state->fullPixelQuery->getStatus(true, &fullPixels);
      // No pixels for the unhidden sphere means nothing of it is on the screen.
      return fullPixels == 0 ? 0.0f : F32(pixels) / F32(fullPixels);
   }

   // Submits the light's sphere with both queries, whose results a later queryOcclusion compares.
   // The caller has made sure that the state has a light and an occlusion query.
   void submitOccluder(SceneState* sceneState, LightFlareState* state, const Point3F& position, F32 radius)
   {
      RenderPassManager* pass = sceneState->getRenderPass();
      if (!pass)
         return;
      OccluderRenderInst* ri = pass->allocInst<OccluderRenderInst>();
      ri->type = RenderPassManager::RIT_Occluder.getHashCaseInsensitive();
      ri->query = state->occlusionQuery;
      ri->query2 = state->fullPixelQuery;
      ri->position = position;
      ri->scale = Point3F(radius, radius, radius);
      ri->orientation = pass->allocMatrix(state->lightInfo->transform);
      ri->isSphere = true;
      pass->addInst(ri);
   }

   ColorF times(const ColorF& a, const ColorF& b)
   {
      return ColorF(a.red * b.red, a.green * b.green, a.blue * b.blue, a.alpha * b.alpha);
   }
}

// A normal pass works out the visibility and stores it in the flare state; a reflection pass only
// reads it. Both then fill the state's vertex buffer and submit one instance. An early return
// before the visibility block leaves the state as it was.
void LightFlareData::prepRender(SceneState* state, LightFlareState* flareState)
{
   PROFILE_SCOPE(LightFlareData_prepRender);
   GFXDevice* device = GFX;
   LightInfo* light = flareState->lightInfo;
   if (mElementCount == 0 || !device || !light || !state)
      return;

   Frame frame;
   frame.lightPos = flareState->lightMat.getPosition();
   frame.cameraPos = state->getCameraPosition();
   frame.vectorLight = light->type == LightInfo::Vector;
   frame.viewport = device->getViewport();
   // With no scene graph the identity stands in. The conditional yields a temporary, which the
   // const reference keeps alive to the end of the function.
   const MatrixF& projection = gClientSceneGraph ? gClientSceneGraph->getViewProjection() : MatrixF(true);
   bool onscreen = MathUtils::mProjectWorldToScreen(frame.lightPos, frame.screenPos, frame.viewport,
                                                    device->getWorldMatrix(), projection);

   F32 occlusionFade = 1.0f;
   // A light that comes out from behind something (an occlusion of 0 before this pass) shows at once;
   // one that comes onto the screen grows.
   const F32 earlierOcclusion = flareState->occlusion;
   bool lightVisible;
   U32 now;
   if (state->isReflectPass())
   {
      // A reflection shows what the last normal pass found.
      occlusionFade = flareState->occlusion;
      lightVisible = flareState->visible;
      now = Sim::getCurrentTime();
   }
   else
   {
      SimGroup* connection = nullptr;
      U32 missionCRC = 0;
      if (!GameFramework::getClientConnection(connection, missionCRC))
         return;

      bool needsRaycast = true;
      // Created once per state and reused from then on. If the device gives no query, needsRaycast
      // stays true and the ray decides.
      if (!flareState->occlusionQuery)
         flareState->occlusionQuery = device->createOcclusionQuery();
      if (!flareState->fullPixelQuery)
         flareState->fullPixelQuery = device->createOcclusionQuery();

      // A radius of zero or less turns the query off. Visibility then rests on the projected
      // centre being on the screen and on the ray.
      const F32 radius = frame.vectorLight ? flareState->worldRadius : occlusionRadius;
      if (flareState->occlusionQuery && radius > 0.0f)
      {
         // The query answers for the whole sphere, also when its centre is off the screen.
         onscreen = true;
         // Read before this pass submits its occluder, so the answer belongs to an earlier
         // submission and the fade trails the scene a little.
         occlusionFade = queryOcclusion(flareState, needsRaycast);
         submitOccluder(state, flareState, frame.lightPos, radius);
      }
      Con::setFloatVariable("$Flare::OcclusionFade", occlusionFade);

      // The ray gives only hidden or not hidden. On a hit it replaces the fade of 1 that stands
      // while the query has no answer.
      if (needsRaycast && rayHitsGeometry(frame.cameraPos, frame.lightPos))
         occlusionFade = 0.0f;

      lightVisible = onscreen && occlusionFade > 0.0f;
      now = Sim::getCurrentTime();
      // The time is stamped only when visibility flips. Stamping it every pass would hold visDelta
      // at 0, and a growing flare would never get any bigger.
      if (lightVisible != flareState->visible)
      {
         flareState->visible = lightVisible;
         flareState->visChangedTime = now;
      }
      flareState->occlusion = occlusionFade;
   }

   // Unsigned subtraction, so the difference stays right even if the millisecond clock wraps
   // between the two times.
   frame.visDelta = now - flareState->visChangedTime;
   // A light hidden for longer than the fade-out is dropped here; before that it goes on to
   // fillVertices with visible false.
   if (!lightVisible && frame.visDelta > FadeOutTime)
      return;

   frame.count = mElementCount;
   if (state->isReflectPass())
   {
      // Only the elements that sit on the light show in a reflection.
      for (U32 i = 0; i < mElementCount; ++i)
         if (elementDist[i] > 0.0f)
         {
            frame.count = i;
            break;
         }
   }
   if (frame.count == 0)
      return;

   frame.lightBrightness = light->brightness;
   frame.lightColor = light->color;
   frame.scale = flareState->scale;
   frame.fullBrightness = flareState->fullBrightness;
   frame.visible = lightVisible;
   frame.occlusion = earlierOcclusion;
   frame.occlusionFade = occlusionFade;
   if (GFXTextureObject* texture = mFlareTexture.getPointer())
      frame.textureSize = Point2I(S32(texture->getWidth()), S32(texture->getHeight()));

   GFXVertexBufferHandleBase& vb = flareState->vertBuffer;
   const U32 vertexCount = frame.count * 4;
   // The buffer is kept from frame to frame and made anew only when the number of elements drawn
   // changes, at four vertices each.
   if (vb.isNull() || vb->mNumVerts != vertexCount)
      vb.set(device, vertexCount, getVertexLayoutPCT(), sizeof(GFXVertexPCT), GFXBufferTypeDynamic);
   if (vb.isNull())
      return;
   GFXVertexPCT* vertices = static_cast<GFXVertexPCT*>(vb->lock(0, vertexCount));
   if (!vertices)
      return;
   fillVertices(frame, vertices);
   vb->unlock();

   RenderPassManager* pass = state->getRenderPass();
   if (!pass || mFlareIndexBuffer.isNull())
      return;
   ParticleRenderInst* ri = pass->allocInst<ParticleRenderInst>();
   ri->type = RenderPassManager::RIT_Particle.getHashCaseInsensitive();
   ri->translucent = true;
   // The squared distance sorts in the same order as the distance and saves a square root.
   ri->sortDistSq = (frame.lightPos - frame.cameraPos).lenSquared();
   // The instance points at the state's buffer handle and the datablock's members, so these have
   // to stay alive until the pass has been rendered.
   ri->vertexBuffer = &vb;
   ri->primitiveBuffer = &mFlareIndexBuffer;
   ri->count = frame.count;
   // The vertices are already in clip space, hence the identity.
   ri->modelViewProj = pass->allocMatrix(MatrixF(true));
   ri->bbModelViewProj = ri->modelViewProj;
   ri->blendStyle = 5;
   ri->offscreenState = ParticleRenderInst::FullResolution;
   ri->softnessDistance = 1.0f;
   // Kept in a member because the instance takes the address of the pointer; a local would be gone
   // by the time the instance is drawn.
   mDrawTexture = mFlareTexture.getPointer();
   ri->diffuseTexture = &mDrawTexture;
   // Flares with the same texture get the same key. Without a texture, the owner's buffer handle
   // supplies one.
   ri->primaryKey = mFlareTexture.isNull() ? keyOf(&vb) : keyOf(mFlareTexture.getPointer());
   pass->addInst(ri);
}

void LightFlareData::fillVertices(const Frame& frame, GFXVertexPCT* out) const
{
   // The light's place in [-1, 1] screen units, y up; the flare line runs from it through the centre.
   Point3F q = frame.screenPos;
   q.y -= F32(frame.viewport.point.y);
   q.x /= F32(frame.viewport.extent.x);
   q.y /= F32(frame.viewport.extent.y);
   // Maps 0..1 to -1..1, and the next line turns y upward. In an 800 x 600 viewport at the origin,
   // a light at pixel (600, 150) becomes (0.5, 0.5).
   q = q * 2.0f - Point3F(1.0f, 1.0f, 1.0f);
   q.y = -q.y;
   q.z = 0.0f;
   Point3F flareVec = -q;
   const F32 flareLength = flareVec.len();
   // A light at the very centre has no direction, and dividing by a length near 0 would blow the
   // vector up. Left tiny, it keeps all elements at the light.
   if (flareLength > 0.0001f)
      flareVec /= flareLength;

   static const Point3F base[4] = {Point3F(-0.5f, 0.5f, 0.0f), Point3F(-0.5f, -0.5f, 0.0f),
                                   Point3F(0.5f, -0.5f, 0.0f), Point3F(0.5f, 0.5f, 0.0f)};
   const Point3F left(-1.0f, 0.0f, 0.0f);
   // acos gives an angle without a sign, and the cross product supplies it. For a light at (0.5,
   // 0.5) the line points down and left and the angle is +45 degrees; at (0.5, -0.5) it is -45.
   // The clamp keeps a dot product rounded just past 1 from giving NaN.
   F32 rot = std::acos(std::clamp(mDot(left, flareVec), -1.0f, 1.0f));
   if (!(mCross(left, flareVec).z > 0.0f))
      rot = -rot;
   const F32 c = std::cos(rot), s = std::sin(rot);
   Point3F rotated[4];
   for (U32 k = 0; k < 4; ++k)
      rotated[k] = Point3F(base[k].x * c - base[k].y * s, base[k].x * s + base[k].y * c, 0.0f);

   // An unlit owner (full brightness 0) has no flare rather than one of undefined size.
   const F32 brightnessScale = frame.fullBrightness == 0.0f ? 0.0f : frame.lightBrightness / frame.fullBrightness;
   // Halves the flare at 20 units and reaches the 1.5 cap at about 6.7; the cap also covers a
   // distance of 0. A vector light is not scaled by distance.
   const F32 distanceScale =
      frame.vectorLight ? 1.0f : std::min(10.0f / (frame.lightPos - frame.cameraPos).len(), 1.5f);
   // Full size at the screen centre, shrinking outward: in a corner, where the length is about
   // 1.41, some 6 percent is left.
   const F32 screenScale = (1.5f - q.len()) / 1.5f;
   F32 fade = 1.0f;
   if (frame.visible)
   {
      // 50 ms after the light appeared the factor is 50 / 125 = 0.4. Going out, 5 ms gives 1 - 5 /
      // 20 = 0.75.
      if (frame.visDelta < FadeInTime && frame.occlusion != 0.0f)
         fade = F32(frame.visDelta) / F32(FadeInTime);
   }
   else if (frame.visDelta < FadeOutTime)
      fade = 1.0f - F32(frame.visDelta) / F32(FadeOutTime);
   const F32 intensity = brightnessScale * distanceScale * screenScale * fade * frame.scale * frame.occlusionFade;
   // The occlusion fade acts twice, on the size through intensity and on the colour here, so a
   // half hidden light has a flare both smaller and dimmer.
   const F32 baseLevel = brightnessScale * frame.occlusionFade;
   const ColorF baseColor = frame.fullBrightness == 0.0f ? ColorF(0.0f, 0.0f, 0.0f, 1.0f)
                                                         : ColorF(baseLevel, baseLevel, baseLevel, baseLevel);

   const F32 texelX = 1.0f / F32(frame.textureSize.x > 0 ? frame.textureSize.x : 1);
   const F32 texelY = 1.0f / F32(frame.textureSize.y > 0 ? frame.textureSize.y : 1);
   const Point3F toClip(1.0f / F32(frame.viewport.extent.x), 1.0f / F32(frame.viewport.extent.y), 1.0f);

   // The second bound protects the element arrays should a frame carry too large a count.
   for (U32 i = 0; i < frame.count && i < MaxElements; ++i)
   {
      const Point3F* corners = elementRotate[i] ? rotated : base;
      ColorF color = times(elementTint[i], baseColor);
      if (elementUseLightColor[i])
         color = times(color, frame.lightColor);
      // Distance 0 is the light, 1 the screen centre and 2 the point mirrored through it. For a
      // light at (0.5, 0.5) these are (0.5, 0.5), (0, 0) and (-0.5, -0.5).
      const Point3F centre = q + flareVec * (elementDist[i] * flareLength);
      const RectF& rect = elementRect[i];
      // Sizes start from the element's rectangle in texels: 64 wide with an element scale of 2,
      // and the other factors at 1, gives 128.
      const F32 size1 = elementScale[i] * overallScale * intensity;
      const Point3F size(size1 * rect.extent.x, size1 * rect.extent.y, size1);
      // Small quads fade with their size, so that a flare shrinking away does not pop.
      if (size.x < 100.0f)
      {
         // The square reaches 1 exactly at 100, so there is no jump at the limit; a width of 50
         // gives 0.25. Only the width is looked at.
         const F32 f = (size.x / 100.0f) * (size.x / 100.0f);
         color = ColorF(color.red * f, color.green * f, color.blue * f, color.alpha * f);
      }
      // A light brighter than its full brightness can push channels past 1, so they are limited
      // before the conversion to integers.
      color.clamp();
      const U32 packed = packVertexColor(color.toColorI());

      // The rectangle is in texels: x 64 and width 64 in a texture 128 wide give u from 0.5 to 1.
      const F32 uMin = rect.point.x * texelX, vMin = rect.point.y * texelY;
      const F32 uMax = (rect.point.x + rect.extent.x) * texelX, vMax = (rect.point.y + rect.extent.y) * texelY;
      const Point2F uv[4] = {Point2F(uMin, vMax), Point2F(uMax, vMax), Point2F(uMax, vMin), Point2F(uMin, vMin)};
      for (U32 k = 0; k < 4; ++k)
      {
         // Corner k of element i is vertex i * 4 + k, the numbering the index buffer in prepare
         // relies on; corner 3 of element 2 is vertex 11.
         GFXVertexPCT& v = out[i * 4 + k];
         const Point3F corner = corners[k];
         v.point = Point3F(corner.x * size.x * toClip.x, corner.y * size.y * toClip.y, corner.z * size.z * toClip.z) +
                   centre;
         v.color = packed;
         v.texCoord = uv[k];
      }
   }
}
