// ParticleEmitter drawing: the quads of the live particles (billboards, oriented or aligned), built in one
// staging array shared by every emitter, copied into the emitter's vertex buffer, and one particle render
// instance a pass.
#include "V3D/effects/particleEmitter.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexColor.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
   /// Degrees per second times milliseconds to radians.
   constexpr F64 SpinToRadians = 1.745329427649267e-05;
   // Counted in vertices: 2048 gives 512 quads before the array has to move. copyToVB grows it
   // further on demand and does not shrink it.
   constexpr U32 StagingReserve = 2048;
   constexpr U32 StagingSlack = 64;

   // Pairs a live particle with its sort key. The pointers are borrowed from the emitter's list
   // and hold good only within the copyToVB call that filled the array, which clears it at the
   // start.
   struct SortParticle
   {
      Particle* p;
      F32 k;
   };

   // Shared by every emitter of the process: one emitter fills them at a time, on the main thread.
   std::vector<GFXVertexPCT>& stagingVerts()
   {
      // The vector is made on first use and is deliberately not deleted, so no destructor runs at
      // exit while other statics may still be in use.
      static std::vector<GFXVertexPCT>* verts = [] {
         auto* v = new std::vector<GFXVertexPCT>;
         v->reserve(StagingReserve);
         return v;
      }();
      return *verts;
   }

   std::vector<SortParticle>& sortArray()
   {
      static std::vector<SortParticle>* array = new std::vector<SortParticle>;
      return *array;
   }

   /// Far to near: larger keys first.
   int cmpSortParticles(const void* a, const void* b)
   {
      // The keys are compared rather than subtracted, because a difference such as 0.4 would
      // become 0 as an int. Equal keys return 0, and qsort is not stable, so their order among
      // themselves is not fixed.
      const F32 ka = static_cast<const SortParticle*>(a)->k;
      const F32 kb = static_cast<const SortParticle*>(b)->k;
      return ka > kb ? -1 : ka < kb ? 1 : 0;
   }

   /// The device form of a colour; channels beyond [0, 1] saturate rather than wrap.
   U32 vertexColor(ColorF color)
   {
      color.clamp();
      return packVertexColor(color.toColorI());
   }

   ColorF scaled(const ColorF& a, const ColorF& b)
   {
      return ColorF(a.red * b.red, a.green * b.green, a.blue * b.blue, a.alpha * b.alpha);
   }

   ColorF scaled(const ColorF& a, F32 s)
   {
      return ColorF(a.red * s, a.green * s, a.blue * s, a.alpha * s);
   }

   /// Sort keys are 32 bits: the address folded.
   U32 keyOf(const void* p)
   {
      // An address of 0x100000010 folds to 0x10 ^ 0x1 = 0x11. Two addresses can fold to one key,
      // so it serves for ordering and grouping, not for identity.
      const U64 v = U64(reinterpret_cast<uintptr_t>(p));
      return U32(v ^ (v >> 32));
   }

   // Writes positions and colour only. The texture coordinates keep whatever the shared staging
   // array last held, so callers must also run setupTexCoords on the same four vertices.
   void fillQuad(GFXVertexPCT* verts, const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& d, U32 color)
   {
      verts[0].point = a;
      verts[1].point = b;
      verts[2].point = c;
      verts[3].point = d;
      for (U32 i = 0; i < 4; ++i)
         verts[i].color = color;
   }
}

bool ParticleEmitter::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // A second call with the same state and key adds nothing, which keeps the emitter to one render
   // instance for that pair.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   // Stored before the visibility test, so a repeated call returns early even if the first one
   // drew nothing.
   mLastState = state;
   mLastStateKey = stateKey;
   PROFILE_SCOPE(ParticleEmitter_prepRenderImage);

   if (state->isObjectRendered(this))
   {
      LightManager* lights = state->getLightManager();
      // Without a light manager or a sun the ambient is black with alpha 1; particles with a
      // positive ambientFactor then come out black, apart from aligned ones, which ignore the
      // ambient.
      LightInfo* sun = lights ? lights->getSpecialLight(0, true) : nullptr;
      renderObject(state, sun ? sun->ambient : ColorF(0.0f, 0.0f, 0.0f, 1.0f));
   }
   return false;
}

void ParticleEmitter::renderObject(SceneState* state, const ColorF& ambient)
{
   // The list head is tested as well as the count, because the texture fallback below reads the
   // first particle.
   if (mDead || mActiveParticles == 0 || !mPartListHead.next || !mEmitterData)
      return;
   RenderPassManager* pass = state->getRenderPass();
   GFXDevice* device = GFX;
   if (!pass || !device)
      return;
   const Point3F& camPos = state->getCameraPosition();

   // Other passes draw what the last normal pass built.
   if (state->getScenePassType() == SceneState::DiffusePass)
      copyToVB(camPos, ambient);
   // Null until a diffuse pass has built the buffer, and also when the device could not create
   // one.
   if (mVertBuff.isNull())
      return;

   ParticleRenderInst* ri = pass->allocInst<ParticleRenderInst>();
   ri->type = RenderPassManager::RIT_Particle.getHashCaseInsensitive();
   ri->translucent = true;
   ri->sortDistSq = getWorldBox().getSqDistanceToPoint(camPos);

   GFXTextureObject* texture = mEmitterData->textureHandle.getPointer();
   // An emitter without a texture of its own borrows that of the first particle in the list, so
   // the whole emitter is drawn with that one texture.
   if (!texture && mPartListHead.next->dataBlock)
      texture = mPartListHead.next->dataBlock->textureHandle.getPointer();
   // Kept in a member because the instance stores the address of this pointer, which must outlive
   // the call.
   mDrawTexture = texture;
   // With no texture the key comes from this emitter's own buffer member instead, so such emitters
   // do not share a key by texture.
   ri->primaryKey = texture ? keyOf(texture) : keyOf(&mVertBuff);

   ri->vertexBuffer = &mVertBuff;
   ri->primitiveBuffer = &mEmitterData->primBuff;
   // Never past what the vertex buffer holds (a pass before any normal one) or the shared index buffer reaches.
   ri->count = U32(std::min({mActiveParticles, mVertBuffSize, S32(mEmitterData->partListInitSize)}));

   // Multiplied in the order projection, view, world, so that a vertex passes through world first
   // and projection last.
   MatrixF modelViewProj = device->getProjectionMatrix();
   modelViewProj.mul(device->getViewMatrix());
   modelViewProj.mul(device->getWorldMatrix());
   ri->modelViewProj = pass->allocMatrix(modelViewProj);
   ri->blendStyle = U8(mEmitterData->blendStyle);
   ri->offscreenState = mEmitterData->highResOnly ? ParticleRenderInst::FullResolution : ParticleRenderInst::WantsOffscreen;
   ri->softnessDistance = mEmitterData->softnessDistance;

   // Only the position of this copy is replaced; the member keeps its own.
   MatrixF box = mBBObjToWorld;
   box.setPosition(mLastPosition);
   MatrixF boxModelViewProj = modelViewProj;
   boxModelViewProj.mul(box);
   ri->bbModelViewProj = pass->allocMatrix(boxModelViewProj);
   ri->wsPosition = getWorldBox().getCenter();
   const Point3F extent = getWorldBox().getExtents();
   ri->size = std::max({extent.x, extent.y, extent.z});
   ri->diffuseTexture = &mDrawTexture;

   pass->addInst(ri);
}

// Rebuilds all the quads on the CPU: puts the particles in draw order, fills the staging array by
// one of three layouts, then copies it to the vertex buffer. It reads mEmitterData unchecked, so
// the caller must have tested it, as renderObject does.
void ParticleEmitter::copyToVB(const Point3F& camPos, const ColorF& ambientColor)
{
   PROFILE_SCOPE(ParticleEmitter_copyToVB);
   GFXDevice* device = GFX;
   if (!device || mActiveParticles <= 0)
      return;
   const ParticleEmitterData* data = mEmitterData;
   const MatrixF& world = device->getWorldMatrix();

   std::vector<SortParticle>& order = sortArray();
   order.clear();
   if (data->sortParticles)
   {
      PROFILE_SCOPE(ParticleEmitter_copyToVB_Sort);
      // The second row of the world matrix gives each particle's distance along that axis. The
      // translation is left out since it would add the same amount to every key and so leave the
      // order unchanged.
      const Point3F row1(world.m[4], world.m[5], world.m[6]);
      for (Particle* part = mPartListHead.next; part; part = part->next)
         order.push_back(SortParticle{part, mDot(part->pos, row1)});
      std::qsort(order.data(), order.size(), sizeof(SortParticle), cmpSortParticles);
   }
   else
      for (Particle* part = mPartListHead.next; part; part = part->next)
         order.push_back(SortParticle{part, 0.0f});

   std::vector<GFXVertexPCT>& verts = stagingVerts();
   const size_t needed = size_t(mActiveParticles) * 4 + StagingSlack;
   // The array stays as large as the fullest emitter so far needed. Ten particles ask for 10 * 4 +
   // 64 = 104 vertices.
   if (verts.size() < needed)
      verts.resize(needed);

   // order[k] is read for every k below this count, so mActiveParticles must not exceed the length
   // of the particle list.
   const S32 count = mActiveParticles;
   // Reversing changes the slot a quad is written to, not the sorted list: with 5 particles, k = 0
   // goes to slot 4, vertices 16 to 19.
   auto quadAt = [&](S32 k) { return &verts[size_t(data->reverseOrder ? count - 1 - k : k) * 4]; };

   // Orientation wins when both orientParticles and alignParticles are set.
   if (data->orientParticles)
   {
      PROFILE_SCOPE(ParticleEmitter_copyToVB_Orient);
      for (S32 k = 0; k < count; ++k)
         setupOriented(order[k].p, camPos, ambientColor, quadAt(k));
   }
   else if (data->alignParticles)
   {
      PROFILE_SCOPE(ParticleEmitter_copyToVB_Aligned);
      for (S32 k = 0; k < count; ++k)
         setupAligned(order[k].p, quadAt(k));
   }
   else
   {
      PROFILE_SCOPE(ParticleEmitter_copyToVB_NonOriented);
      // The corners reach 1 each way and are later scaled by half the particle size, so a particle
      // of size 3 spans -1.5 to 1.5.
      const Point3F basePoints[4] = {Point3F(-1.0f, 0.0f, 1.0f), Point3F(-1.0f, 0.0f, -1.0f),
                                     Point3F(1.0f, 0.0f, -1.0f), Point3F(1.0f, 0.0f, 1.0f)};
      // The transpose of a rotation is its inverse, so this turns the quad's corners from view
      // axes into the space of the particle positions.
      MatrixF camView = world;
      camView.transpose();
      for (S32 k = 0; k < count; ++k)
         setupBillboard(order[k].p, basePoints, camView, ambientColor, quadAt(k));
   }

   PROFILE_SCOPE(ParticleEmitter_copyToVB_LockCopy);
   // Replaced only when too small: a buffer for 200 quads is kept when 50 are alive. If creation
   // fails, the null handle makes the next call try again.
   if (mVertBuff.isNull() || mVertBuffSize < count)
   {
      mVertBuffSize = count;
      mVertBuff.set(device, U32(count) * 4, getVertexLayoutPCT(), sizeof(GFXVertexPCT), GFXBufferType(1));
   }
   if (mVertBuff.isNull())
      return;
   // The lock covers the whole buffer but the copy writes only this build's quads: 50 particles in
   // a buffer for 200 write 200 of 800 vertices.
   if (void* locked = mVertBuff->lock(0, U32(mVertBuffSize) * 4))
   {
      std::memcpy(locked, verts.data(), size_t(count) * 4 * sizeof(GFXVertexPCT));
      mVertBuff->unlock();
   }
}

void ParticleEmitter::setupTexCoords(const Particle* part, GFXVertexPCT* lVerts)
{
   const ParticleData* data = part->dataBlock;
   // Particles without a usable animation take the four fixed coordinates; the numFrames test also
   // keeps the modulo below from dividing by zero.
   if (!data->animateTexture || !data->animTexUVs || data->numFrames == 0)
   {
      for (U32 i = 0; i < 4; ++i)
         lVerts[i].texCoord = data->texCoords[i];
      return;
   }
   // The age is in milliseconds: 2550 at 10 frames per second gives frame 25, which with 8 frames
   // wraps to entry 1 of animTexFrames.
   const U32 frame = U32(F64(part->currentAge) * 0.001 * F64(data->framesPerSec));
   const U32 tile = data->animTexFrames[frame % data->numFrames];
   const U32 columns = U32(data->animTexTiling.x);
   // The coordinates form a grid with one more point per row than there are columns, hence the
   // extra tile / columns. Tile 5 of 4 columns gives u0 = 5 + 1 = 6 and u1 = 11, so the corners
   // are 6, 11, 12 and 7. The column count must be at least 1.
   const U32 u0 = tile + tile / columns;
   const U32 u1 = u0 + columns + 1;
   lVerts[0].texCoord = data->animTexUVs[u0];
   lVerts[1].texCoord = data->animTexUVs[u1];
   lVerts[2].texCoord = data->animTexUVs[u1 + 1];
   lVerts[3].texCoord = data->animTexUVs[u0 + 1];
}

void ParticleEmitter::setupBillboard(Particle* part, const Point3F* basePts, const MatrixF& camView,
                                     const ColorF& ambientColor, GFXVertexPCT* lVerts)
{
   const F32 width = part->size * 0.5f;
   // 2000 ms at 90 degrees per second gives 180 degrees, about 3.1416 radians.
   const F32 angle = F32(F64(part->currentAge) * F64(part->spinSpeed) * SpinToRadians);
   const F32 sy = std::sin(angle);
   const F32 cy = std::cos(angle);

   const F32 factor = mEmitterData->ambientFactor;
   // The ambient term is limited before it meets the particle colour: ambient 0.8 with factor 2
   // becomes 1, so a channel of 0.5 stays 0.5. setupOriented limits only the final product and
   // gets 0.8 from the same numbers.
   ColorF amb = scaled(ambientColor, factor);
   if (!amb.isValidColor())
      amb.clamp();
   const U32 color = vertexColor(factor > 0.0f ? scaled(part->color, amb) : part->color);

   for (U32 i = 0; i < 4; ++i)
   {
      const Point3F& b = basePts[i];
      // Spins the corner within the quad's own plane, where y is 0, before camView turns it to
      // face the viewer.
      Point3F v(cy * b.x - sy * b.z, 0.0f, sy * b.x + cy * b.z);
      camView.mulV(v);
      lVerts[i].point = part->pos + v * width;
      lVerts[i].color = color;
   }
   setupTexCoords(part, lVerts);
}

void ParticleEmitter::setupOriented(Particle* part, const Point3F& camPos, const ColorF& ambientColor,
                                    GFXVertexPCT* lVerts)
{
   const F32 factor = mEmitterData->ambientFactor;
   const U32 color =
      vertexColor(factor > 0.0f ? scaled(scaled(part->color, ambientColor), factor) : part->color);
   // Done before the early return below, so a collapsed quad has its coordinates set too.
   setupTexCoords(part, lVerts);

   Point3F dir = mEmitterData->orientOnVelocity ? part->vel : part->orientDir;
   // A particle at rest has no direction to stretch along: a quad of no area at its place.
   if (mEmitterData->orientOnVelocity && part->vel.lenSquared() == 0.0f)
   {
      // The slot must still be written, or the copy would send the vertices an earlier build left
      // there.
      fillQuad(lVerts, part->pos, part->pos, part->pos, part->pos, color);
      return;
   }

   const F32 width = part->size * 0.5f;
   // The side is at right angles to both the view ray and the direction, so the quad turns about
   // its direction towards the camera. Seen exactly along that direction the cross product is
   // zero, and the quad collapses to a line instead of dividing by zero.
   Point3F side = mCross(part->pos - camPos, dir);
   const F32 sideLength = side.len();
   side = sideLength > 0.0f ? side * (width / sideLength) : Point3F(0.0f, 0.0f, 0.0f);
   const F32 dirLength = dir.len();
   dir = dirLength > 0.0f ? dir * (width / dirLength) : Point3F(0.0f, 0.0f, 0.0f);

   const Point3F start = part->pos - dir;
   const Point3F end = part->pos + dir;
   fillQuad(lVerts, start + side, start - side, end - side, end + side, color);
}

void ParticleEmitter::setupAligned(const Particle* part, GFXVertexPCT* lVerts)
{
   Point3F dir = mEmitterData->alignDirection;
   // The reference axis must not be parallel to the direction, or the cross product vanishes. For
   // a unit direction, 0.9 switches to z within about 26 degrees of the y axis.
   const Point3F ref = std::fabs(dir.y) > 0.9f ? Point3F(0.0f, 0.0f, 1.0f) : Point3F(0.0f, 1.0f, 0.0f);
   Point3F right = mCross(ref, dir);
   const F32 width = part->size * 0.5f;
   const F32 rightLength = right.len();
   right = rightLength > 0.0f ? right * (width / rightLength) : Point3F(0.0f, 0.0f, 0.0f);
   const F32 dirLength = dir.len();
   dir = dirLength > 0.0f ? dir * (width / dirLength) : Point3F(0.0f, 0.0f, 0.0f);

   const Point3F start = part->pos - dir;
   const Point3F end = part->pos + dir;
   // Neither the camera nor the ambient light enters here: the quad keeps its plane and the
   // particle's own colour.
   fillQuad(lVerts, start + right, start - right, end - right, end + right, vertexColor(part->color));
   setupTexCoords(part, lVerts);
}
