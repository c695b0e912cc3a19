// ParticleEmitter: registration, the particle pools, the three forms of emission, the frame advance, key
// interpolation, the bounding box and self-deletion.
#include "V3D/effects/particleEmitter.h"

#include "V3D/gameProcess.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "math/mAngAxis.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"

#include <algorithm>
#include <cmath>

// Emits, ages, moves and recycles particles held in heap blocks that are threaded into a live list
// and a free list. The emission calls turn elapsed milliseconds, or a plain count, into
// addParticle calls, which take a node from the free list, give it a direction and speed, and let
// a particle datablock fill in the rest. advanceTime then ages the live list, returns expired
// nodes and hands the survivors to update for motion and key interpolation. The emitter is out of
// the process list until emission leaves live particles and joinScene files it. Once mDead is set,
// emission and the frame advance stop before they touch mEmitterData.
Point3F ParticleEmitter::windVelocity(0.0f, 0.0f, 0.0f);

namespace
{
   constexpr F32 DegToRad = F32(M_PI / 180.0);

   /// A uniform fraction from the global generator.
   F32 fraction()
   {
      // A draw of 2147483647 rounds up to 2147483648 as F32 and yields exactly 1.0, so callers
      // must accept the upper end as reachable.
      return F32(globalRandom.randI()) / 2147483648.0f;
   }

   /// base + a value drawn from [-variance, variance] by an unsigned modulo.
   S32 withVariance(S32 base, S32 variance)
   {
      if (variance == 0)
         return base;
      // Base 100 with variance 20 takes the draw modulo 41, giving 0 to 40, and so returns 80 to
      // 120. The modulo must stay unsigned for the lower bound to hold.
      return base + S32(globalRandom.randI() % U32(2 * variance + 1)) - variance;
   }

   Point3F normalizedOr(const Point3F& v, const Point3F& fallback)
   {
      // The length test keeps a zero vector from being divided by zero; the fallback is returned
      // as it is, so it should already be a unit vector.
      const F32 length = v.len();
      return length > 0.0f ? v / length : fallback;
   }

   /// A unit axis perpendicular to `axis`, crossed with the reference the axis is least aligned with.
   Point3F sideAxis(const Point3F& axis, F32 threshold)
   {
      const Point3F ref = std::fabs(axis.z) < threshold ? Point3F(0.0f, 0.0f, 1.0f) : Point3F(0.0f, 1.0f, 0.0f);
      Point3F side;
      mCross(axis, ref, &side);
      return normalizedOr(side, Point3F(1.0f, 0.0f, 0.0f));
   }
}

ParticleEmitter::ParticleEmitter()
{
   // Client-side only: never ghosted, and filed with the client's scene, container and process list.
   mNetFlags = IsGhost;
   for (U32 i = 0; i < PDC_NUM_KEYS; ++i)
   {
      mSizes[i] = 1.0f;
      mColors[i].set(1.0f, 1.0f, 1.0f, 1.0f);
   }
}

ParticleEmitter::~ParticleEmitter()
{
   freePools();
}

void ParticleEmitter::freePools()
{
   // Both lists point into these blocks, so the list heads and both counts must be reset together
   // with the delete.
   for (Particle* block : mPartListBlocks)
      delete[] block;
   mPartListBlocks.clear();
   mFreeList = nullptr;
   mPartListHead.next = nullptr;
   mActiveParticles = 0;
   mCurrMaxParticles = 0;
}

bool ParticleEmitter::onNewDataBlock(GameBaseData* dataBlock)
{
   ParticleEmitterData* emitterData = dynamic_cast<ParticleEmitterData*>(dataBlock);
   if (!emitterData || !Parent::onNewDataBlock(dataBlock))
      return false;
   // Before registration the notification is left to onAdd, which asks for it on whichever
   // datablock is set by then. Afterwards it has to move from the old datablock to the new one, so
   // this runs while mEmitterData still names the old one.
   if (isProperlyAdded() && emitterData != mEmitterData)
   {
      clearNotify(mEmitterData);
      deleteNotify(emitterData);
   }
   mEmitterData = emitterData;
   scriptOnNewDataBlock();
   return true;
}

bool ParticleEmitter::onAdd()
{
   if (!Parent::onAdd())
      return false;

   SimGroup* cleanup = nullptr;
   // Registration fails without a datablock or the cleanup group, so the code below can use
   // mEmitterData unchecked.
   if (!mEmitterData || !Sim::findObject("ClientMissionCleanup", cleanup))
      return false;
   cleanup->addObject(this);
   deleteNotify(mEmitterData);

   // Nothing to tick until there are particles.
   plUnlink();

   mLifetimeMS = withVariance(mEmitterData->lifetimeMS, mEmitterData->lifetimeVarianceMS);

   // An initial size of zero builds no block here; the first addParticle then finds active above
   // capacity and grows the pool itself.
   if (const U32 initial = mEmitterData->partListInitSize)
   {
      freePools();
      Particle* block = new Particle[initial];
      mPartListBlocks.push_back(block);
      for (U32 i = 0; i + 1 < initial; ++i)
         block[i].next = &block[i + 1];
      block[initial - 1].next = nullptr;
      mFreeList = block;
      mCurrMaxParticles = S32(initial);
   }

   mObjBox = Box3F(-5.0f, -5.0f, -5.0f, 5.0f, 5.0f, 5.0f);
   resetWorldBox();
   return true;
}

void ParticleEmitter::onDeleteNotify(SimObject* object)
{
   if (object == mEmitterData)
   {
      // The pointer is cleared and mDead set before deletion, so a later emission or frame advance
      // returns early instead of reading a datablock that is going away.
      mEmitterData = nullptr;
      mDead = true;
      deleteObject();
      return;
   }
   Parent::onDeleteNotify(object);
}

ParticleEmitter* ParticleEmitter::createRegistered(ParticleEmitterData* data, const SimObject* owner)
{
   auto* emitter = new ParticleEmitter;
   emitter->setDataBlock(data);
   if (emitter->registerObject())
      return emitter;
   Con::warnf("Could not register emitter for particle of class: %s",
              owner && owner->getName() ? owner->getName() : "");
   // A failed registration leaves the emitter owned here, so it is deleted and the caller gets
   // null.
   delete emitter;
   return nullptr;
}

void ParticleEmitter::deleteWhenEmpty()
{
   if (!isProperlyAdded() || isRemoved() || mDead)
      return;
   mDeleteWhenEmpty = true;
   // With no live particles the deletion happens at once. Otherwise the flag waits for advanceTime
   // to see the last particle expire, which sets mDeleteOnTick for processTick to act on.
   if (mActiveParticles == 0)
   {
      mDead = true;
      deleteObject();
   }
}

void ParticleEmitter::processTick(const Move* move)
{
   Parent::processTick(move);
   if (mDeleteOnTick)
   {
      mDead = true;
      deleteObject();
   }
}

void ParticleEmitter::setSizes(const F32 sizes[PDC_NUM_KEYS])
{
   // These values are used only while the datablock's useEmitterSizes is set; live particles pick
   // them up at their next updateKeyData.
   std::copy(sizes, sizes + PDC_NUM_KEYS, mSizes);
}

void ParticleEmitter::setColors(const ColorF colors[PDC_NUM_KEYS])
{
   std::copy(colors, colors + PDC_NUM_KEYS, mColors);
}

//-----------------------------------------------------------------------------
// Emission

void ParticleEmitter::emitParticles(const Point3F& point, bool useLastPosition, const Point3F& axis,
                                    const Point3F& velocity, U32 numMilliseconds)
{
   if (mDead || isPastLifetime())
      return;
   // Starting at the previous call's end spreads the new particles along the path travelled since,
   // rather than bunching them at the current point.
   const Point3F start = useLastPosition && mHasLastPosition ? mLastPosition : point;
   emitParticles(start, point, axis, velocity, numMilliseconds);
}

void ParticleEmitter::emitParticles(const Point3F& start, const Point3F& end, const Point3F& axis,
                                    const Point3F& velocity, U32 numMilliseconds)
{
   if (mDead || isPastLifetime())
      return;

   // An axis of no length cannot be crossed into a side axis: emit along z, as the disc form does.
   const Point3F emitAxis = axis.lenSquared() > 0.0f ? axis : Point3F(0.0f, 0.0f, 1.0f);
   const Point3F axisx = sideAxis(emitAxis, 0.9f);
   const U32 n = numMilliseconds;

   U32 currTime = 0;
   bool emitted = false;
   // mNextParticleTime is the wait left over from the previous call. With 10 left, n of 32 and a
   // steady period of 15, particles appear at 10 and 25, that is 10/32 and 25/32 along the path.
   // The next would fall at 40, so 8 is carried over. The clock gains 10 + 15 + 7 = 32, matching
   // n.
   if (mNextParticleTime != 0)
   {
      // This return also covers n of 0, so the division by n below is reached only with a positive
      // n.
      if (n < mNextParticleTime)
      {
         mInternalClock += n;
         mNextParticleTime -= n;
         mLastPosition = end;
         mHasLastPosition = true;
         return;
      }
      mInternalClock += mNextParticleTime;
      currTime = mNextParticleTime;
      addParticle(start + (end - start) * (F32(mNextParticleTime) / F32(n)), emitAxis, velocity, axisx);
      emitted = true;
      mNextParticleTime = 0;
   }

   while (currTime < n)
   {
      // The period must exceed its variance: a draw of 0 would leave currTime where it is, and a
      // negative one would wrap to a huge U32.
      const U32 next = U32(withVariance(mEmitterData->ejectionPeriodMS, mEmitterData->periodVarianceMS));
      if (currTime + next > n)
      {
         mInternalClock += n - currTime;
         mNextParticleTime = currTime + next - n;
         break;
      }
      mInternalClock += next;
      currTime += next;
      addParticle(start + (end - start) * (F32(currTime) / F32(n)), emitAxis, velocity, axisx);
      emitted = true;

      const U32 rest = n - currTime;
      // addParticle links at the head of the live list, so the head is the particle just made.
      // Changing that insertion point would break this catch-up step, which moves the particle
      // through the milliseconds left in the interval, 7 for one born at 25 of 32.
      Particle* added = mPartListHead.next;
      if (!mEmitterData->overrideAdvance && rest != 0 && added)
      {
         if (added->totalLifetime < rest)
            unlinkToFreeList(&mPartListHead, added);
         else
         {
            integrate(added, F32(rest) / 1000.0f);
            updateKeyData(added);
         }
      }
   }

   if (emitted)
      updateBBox();
   joinScene();
   mLastPosition = end;
   mHasLastPosition = true;
}

void ParticleEmitter::emitParticles(const Point3F& center, const Point3F& normal, F32 radius,
                                    const Point3F& velocity, S32 count)
{
   if (mDead || isPastLifetime())
      return;

   Point3F axis = normal;
   // A normal whose components are all within 0.01 of zero is treated as missing and replaced by
   // z.
   if (normal.x * normal.x <= 0.0001f && normal.y * normal.y <= 0.0001f && normal.z * normal.z <= 0.0001f)
      axis.set(0.0f, 0.0f, 1.0f);
   const Point3F axisx = sideAxis(axis, 0.98f);
   Point3F axisy;
   mCross(axis, axisx, &axisy);
   axisy = normalizedOr(axisy, Point3F(0.0f, 1.0f, 0.0f));

   for (S32 i = 0; i < count; ++i)
   {
      const F32 f1 = fraction(), f2 = fraction(), f3 = fraction();
      // The offsets span a box, not a disc: up to radius either way along both side axes, and from
      // 0 to radius along the normal. Fractions 0.25, 0.5 and 1 with radius 2 give 1 along axisy,
      // 0 along axisx and 2 along the normal.
      const Point3F offset =
         axisy * ((1.0f - 2.0f * f1) * radius) + axisx * ((1.0f - 2.0f * f2) * radius) + axis * (f3 * radius);
      // Particles leave along their own offset from the center, and the normal serves as the axis
      // that theta turns them about.
      addParticle(center + offset, normalizedOr(offset, axis), velocity, axis);
   }

   mObjBox = Box3F(center - Point3F(radius), center + Point3F(radius));
   resetWorldBox();
   joinScene();
   // Forgetting the last position makes a following point emission start at its own point instead
   // of drawing a trail from an older one.
   mHasLastPosition = false;
}

void ParticleEmitter::joinScene()
{
   // A scene manager means the emitter has already joined, so repeated emissions do not file it
   // twice. Joining the process list undoes the plUnlink from onAdd.
   if (mActiveParticles <= 0 || getSceneManager())
      return;
   if (gClientSceneGraph)
      gClientSceneGraph->addObjectToScene(this);
   if (!getContainer())
      gClientContainer.addObject(this);
   ClientProcessList::get().addObject(this);
}

void ParticleEmitter::addParticle(const Point3F& pos, const Point3F& axis, const Point3F& vel, const Point3F& axisx)
{
   const ParticleEmitterData* data = mEmitterData;
   // With every particle datablock unknown on this client there is nothing to eject.
   if (data->particleDataBlocks.empty())
      return;

   // Counted first, so the test below asks whether this particle fits. The free list holds
   // mCurrMaxParticles minus the live count, so it cannot be empty once the test has passed or the
   // pool has grown.
   mActiveParticles++;
   // The shared index buffer stops at what 16-bit indices reach; past that the pool still grows only when
   // it is full.
   if (mActiveParticles > mCurrMaxParticles)
   {
      Particle* block = new Particle[PoolGrowth];
      mPartListBlocks.push_back(block);
      mCurrMaxParticles += PoolGrowth;
      // In array order, as the first block: the live list then runs through memory in one direction.
      for (S32 i = 0; i + 1 < PoolGrowth; ++i)
         block[i].next = &block[i + 1];
      block[PoolGrowth - 1].next = mFreeList;
      mFreeList = block;
      mEmitterData->allocPrimBuffer(mCurrMaxParticles);
   }

   Particle* part = mFreeList;
   mFreeList = part->next;
   part->next = mPartListHead.next;
   mPartListHead.next = part;

   const F32 theta = data->thetaMin + fraction() * (data->thetaMax - data->thetaMin);
   // Phi sweeps with the internal clock: at 500 ms a phiReferenceVel of 90 gives 45 degrees, plus
   // a random share of phiVariance.
   const F32 phi = (F32(mInternalClock) / 1000.0f) * data->phiReferenceVel + fraction() * data->phiVariance;

   Point3F ejection = axis;
   MatrixF thetaRotation, phiRotation;
   AngAxisF(axisx, theta * DegToRad).setMatrix(&thetaRotation);
   AngAxisF(axis, phi * DegToRad).setMatrix(&phiRotation);
   // Theta must come first, tilting the direction off the axis. Phi turns about that same axis, so
   // applied first it would leave the direction unchanged.
   thetaRotation.mulP(ejection);
   phiRotation.mulP(ejection);

   // Velocity 2 with variance 0.5 gives 2 + f - 0.5 for a fraction f, so speeds run from 1.5 to
   // 2.5.
   const F32 speed = data->ejectionVelocity + 2.0f * data->velocityVariance * fraction() - data->velocityVariance;

   part->pos = pos + ejection * data->ejectionOffset;
   part->vel = ejection * speed;
   part->orientDir = ejection;
   part->acc.set(0.0f, 0.0f, 0.0f);
   part->currentAge = 0;

   ParticleData* particleData = data->particleDataBlocks[globalRandom.randI() % data->particleDataBlocks.size()];
   // This needs position, velocity and age set above, and updateKeyData in turn needs the
   // datablock and lifetime set here.
   particleData->initializeParticle(part, vel);
   updateKeyData(part);
}

void ParticleEmitter::unlinkToFreeList(Particle* prev, Particle* part)
{
   // prev may be the list head itself, which is a plain Particle, so removing the first node needs
   // no special case. part->next is overwritten next, so a caller walking the list must continue
   // from prev.
   prev->next = part->next;
   part->next = mFreeList;
   mFreeList = part;
   mActiveParticles--;
}

//-----------------------------------------------------------------------------
// The frame

void ParticleEmitter::advanceTime(F32 dt)
{
   if (dt < 0.00001f)
      return;
   Parent::advanceTime(dt);
   // The parent receives the full dt, while particles advance at most 500 ms per frame, which
   // bounds the integration step after a stall.
   if (dt > 0.5f)
      dt = 0.5f;
   if (mDead)
      return;

   // Particles run on whole milliseconds: 0.0167 s becomes 16.
   const U32 ms = U32(dt * 1000.0f);
   mElapsedTimeMS += S32(ms);
   if (ms == 0)
      return;

   Particle* prev = &mPartListHead;
   for (Particle* part = prev->next; part; part = prev->next)
   {
      part->currentAge += ms;
      // A particle whose age equals its lifetime survives this frame, so the life fraction in
      // updateKeyData can reach exactly 1.
      if (part->currentAge > part->totalLifetime)
         unlinkToFreeList(prev, part);
      else
         prev = part;
   }

   if (mActiveParticles < 1 && mDeleteWhenEmpty)
   {
      // Deletion is left to processTick, so the emitter is not destroyed from within its own frame
      // advance.
      mDeleteOnTick = true;
      return;
   }
   if (mActiveParticles > 0)
      update(ms);
}

void ParticleEmitter::integrate(Particle* part, F32 t)
{
   const ParticleData* data = part->dataBlock;
   const Point3F a = part->acc - part->vel * data->dragCoefficient - windVelocity * data->windCoefficient +
                     Point3F(0.0f, 0.0f, -9.81f) * data->gravityCoefficient;
   part->vel += a * t;
   // Position uses the velocity just updated. Falling from an upward speed of 5 with gravity
   // coefficient 1 and no drag or wind, 0.1 s gives 4.019 and a rise of 0.4019.
   part->pos += part->vel * t;
}

void ParticleEmitter::update(U32 ms)
{
   const F32 t = F32(ms) / 1000.0f;
   for (Particle* part = mPartListHead.next; part; part = part->next)
   {
      integrate(part, t);
      updateKeyData(part);
   }
}

void ParticleEmitter::updateKeyData(Particle* part)
{
   // A zero lifetime would divide by zero in the fraction below.
   if (part->totalLifetime == 0)
      part->totalLifetime = 1;
   const ParticleData* data = part->dataBlock;
   const F32 f = F32(part->currentAge) / F32(part->totalLifetime);

   U32 i = 1;
   while (i < PDC_NUM_KEYS && data->times[i] < f)
      ++i;
   // Past the last key time the particle keeps the colour and size it had.
   if (i == PDC_NUM_KEYS)
      return;

   // Two keys at the same time span nothing: the later one holds.
   const F32 span = data->times[i] - data->times[i - 1];
   // With keys at 0.2 and 0.6 and f of 0.3, k is 0.25, so sizes 1 and 3 blend to 1.5.
   const F32 k = span > 0.0f ? (f - data->times[i - 1]) / span : 1.0f;
   const ColorF* keyColors = mEmitterData->useEmitterColors ? mColors : data->colors;
   const F32* keySizes = mEmitterData->useEmitterSizes ? mSizes : data->sizes;
   part->color.interpolate(keyColors[i - 1], keyColors[i], k);
   part->size = keySizes[i - 1] * (1.0f - k) + keySizes[i] * k;
}

void ParticleEmitter::updateBBox()
{
   Point3F minPt(1e10f, 1e10f, 1e10f);
   Point3F maxPt(-1e10f, -1e10f, -1e10f);
   for (const Particle* part = mPartListHead.next; part; part = part->next)
   {
      const F32 h = part->size * 0.5f;
      const Point3F pad(h, 0.0f, h);
      minPt.setMin(part->pos - pad);
      maxPt.setMax(part->pos + pad);
   }
   mObjBox = Box3F(Point3F(std::min(minPt.x, maxPt.x), std::min(minPt.y, maxPt.y), std::min(minPt.z, maxPt.z)),
                   Point3F(std::max(minPt.x, maxPt.x), std::max(minPt.y, maxPt.y), std::max(minPt.z, maxPt.z)));
   const MatrixF transform = getTransform();
   // Setting the unchanged transform again brings the world-space box in line with the new
   // mObjBox.
   setTransform(transform);

   const Point3F extent = mObjBox.getExtents();
   mBBObjToWorld.identity();
   // Extents below 1 are raised to 1, so a flat or tiny cloud does not collapse the scale.
   mBBObjToWorld.scale(Point3F(std::max(1.0f, extent.x), std::max(1.0f, extent.y), std::max(1.0f, extent.z)));
}
