// Precipitation: storm and turbulence fades, the drop list, spawning, wrapping around the camera, collision
// cut-offs, splashes and the ghost updates.
#include "V3D/effects/precipitation.h"

#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CO_NETOBJECT_V1(Precipitation);

namespace
{
   // Objects that may have moved since a drop's ray was cast; simulate casts again before it lets
   // a drop land on one.
   constexpr U32 MovingTargetTypes = PlayerObjectType | VehicleObjectType;
   // Stands for no obstacle: a drop higher than z = -1000 counts as above it and goes on falling.
   const Point3F NoHit(0.0f, 0.0f, -1000.0f);

   /// value moved by whole steps into [low, low + step).
   F32 raiseInto(F32 value, F32 low, F32 step)
   {
      // fmod keeps the sign of its first operand, hence the correction. With low 0 and step 10,
      // -23 gives -3, then 7. The step must be positive.
      F32 r = std::fmod(value - low, step);
      if (r < 0.0f)
         r += step;
      return low + r;
   }

   /// value moved by whole steps into (high - step, high].
   F32 lowerInto(F32 value, F32 high, F32 step)
   {
      // The mirror of raiseInto: with high 20 and step 10, a value of 27 gives -7, then 3, and
      // ends at 17.
      F32 r = std::fmod(high - value, step);
      if (r < 0.0f)
         r += step;
      return high - r;
   }

   /// At least low; NaN becomes low too.
   F32 atLeast(F32 value, F32 low) { return value >= low ? value : low; }
}

Precipitation::Precipitation()
{
   mTypeMask |= ProjectileObjectType;
   // Ghosting carries the settings to the clients; only client objects hold and move drops.
   mNetFlags |= Ghostable;
}

// The fields are tied to the members by offset, with no limits given here. The floors on box size
// and mass come from applyMinimums, which onAdd, inspectPostApply and unpackUpdate run.
void Precipitation::initPersistFields()
{
   addGroup("Rendering");
   addField("dropSize", TypeF32, Offset(dropSize, Precipitation),
            "Size of each drop of precipitation. This will scale the texture.");
   addField("splashSize", TypeF32, Offset(splashSize, Precipitation),
            "Size of each splash animation for when a drop collides.");
   addField("splashMS", TypeS32, Offset(splashMS, Precipitation), "Life of splashes in millisecons.");
   addField("animateSplashes", TypeBool, Offset(animateSplashes, Precipitation),
            "Check to enable splash animation on collision.");
   addField("dropAnimateMS", TypeS32, Offset(dropAnimateMS, Precipitation),
            "If greater than zero, will animate the drops from the frames in the texture.");
   addField("fadeDist", TypeF32, Offset(fadeDist, Precipitation), "The distance at which fading of the drops begins.");
   addField("fadeDistEnd", TypeF32, Offset(fadeDistEnd, Precipitation),
            "The distance at which fading of the particles ends.");
   addField("useTrueBillboards", TypeBool, Offset(useTrueBillboards, Precipitation),
            "Check to make drops true (non axis-aligned) billboards.");
   addField("useLighting", TypeBool, Offset(useLighting, Precipitation),
            "Check to enable shading of the drops and splashes by the sun color.");
   addField("glowIntensity", TypeColorF, Offset(glowIntensity, Precipitation),
            "Set to 0 to disable the glow or or use it to control the intensity of each channel.");
   addField("reflect", TypeBool, Offset(reflect, Precipitation),
            "This enables the precipitation to be rendered during reflection passes. This is expensive.");
   addField("rotateWithCamVel", TypeBool, Offset(rotateWithCamVel, Precipitation),
            "Enables drops to rotate to face camera.");
   endGroup("Rendering");
   addGroup("Collision");
   addField("doCollision", TypeBool, Offset(doCollision, Precipitation), "Allow collision with world objects.");
   addField("hitPlayers", TypeBool, Offset(hitPlayers, Precipitation), "Allow collision on player objects.");
   addField("hitVehicles", TypeBool, Offset(hitVehicles, Precipitation), "Allow collision on vechiles.");
   endGroup("Collision");
   addGroup("Movement");
   addField("followCam", TypeBool, Offset(followCam, Precipitation),
            "Enables system to follow the camera or stay where it is placed.");
   addField("useWind", TypeBool, Offset(useWind, Precipitation),
            "Check to have the Sky property windSpeed affect precipitation.");
   addField("minSpeed", TypeF32, Offset(minSpeed, Precipitation), "Minimum speed that a drop will fall.");
   addField("maxSpeed", TypeF32, Offset(maxSpeed, Precipitation), "Maximum speed that a drop will fall.");
   addField("minMass", TypeF32, Offset(minMass, Precipitation), "Minimum mass of a drop.");
   addField("maxMass", TypeF32, Offset(maxMass, Precipitation), "Maximum mass of a drop.");
   endGroup("Movement");
   addGroup("Turbulence");
   addField("useTurbulence", TypeBool, Offset(useTurbulence, Precipitation),
            "Check to enable turubulence. This causes precipitation drops to spiral while falling.");
   addField("maxTurbulence", TypeF32, Offset(maxTurbulence, Precipitation),
            "Radius at which precipitation drops spiral when turbulence is enabled.");
   addField("turbulenceSpeed", TypeF32, Offset(turbulenceSpeed, Precipitation),
            "Speed at which precipitation drops spiral when turbulence is enabled.");
   endGroup("Turbulence");
   addField("numDrops", TypeS32, Offset(numDrops, Precipitation),
            "Number of drops allowed to exists in the precipitation box at any one time.");
   addField("boxWidth", TypeF32, Offset(boxWidth, Precipitation), "Width of precipitation box.");
   addField("boxHeight", TypeF32, Offset(boxHeight, Precipitation), "Height of precipitation box.");
   Parent::initPersistFields();
}

// --- life ---------------------------------------------------------------------------------------------------

bool Precipitation::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The floors come first, because the object box is computed from boxWidth and boxHeight.
   applyMinimums();
   updateObjBox();
   if (isClientObject())
   {
      updateCollisionMask();
      fillDropList();
      initRenderObjects();
      initMaterials();
   }
   addToScene();
   return true;
}

void Precipitation::onRemove()
{
   removeFromScene();
   Parent::onRemove();
   if (mAmbientSound)
   {
      delete mAmbientSound;
      mAmbientSound = nullptr;
   }
   // mSplashes holds addresses of elements of mDrops, so it is emptied before the drops go.
   mSplashes.clear();
   mDrops.clear();
}

bool Precipitation::onNewDataBlock(GameBaseData* dataBlock)
{
   // Assigned before the checks, so a datablock of another type leaves mPrecipData null. The drop
   // and splash code then falls back to a single frame.
   mPrecipData = dynamic_cast<PrecipitationData*>(dataBlock);
   if (!mPrecipData || !Parent::onNewDataBlock(dataBlock))
      return false;
   if (isClientObject())
   {
      // The old sound goes first, and the pointer is cleared since the new datablock may bring
      // none. A missing profile, sound system or source leaves the precipitation silent but still
      // succeeds.
      delete mAmbientSound;
      mAmbientSound = nullptr;
      if (mPrecipData->soundProfile)
         if (SFXSystem* sfx = SFXSystem::getSingleton())
            if ((mAmbientSound = sfx->createSource(mPrecipData->soundProfile, &getTransform())))
               mAmbientSound->play();
      initRenderObjects();
      initMaterials();
   }
   else
      scriptOnNewDataBlock();
   return true;
}

void Precipitation::inspectPostApply()
{
   Parent::inspectPostApply();
   // Edited values have bypassed the floors, so they are applied again before the box is rebuilt
   // and the settings are sent.
   applyMinimums();
   updateObjBox();
   setMaskBits(DataMask);
}

void Precipitation::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   // Marks the placement for sending. packUpdate writes it only for a box that stays in place, not
   // for one that follows the camera.
   setMaskBits(TransformMask);
}

void Precipitation::applyMinimums()
{
   // A box of no size, or a mass of 0 (which divides the motion into NaN), would wrap a drop forever.
   boxWidth = atLeast(boxWidth, MinBoxSize);
   boxHeight = atLeast(boxHeight, MinBoxSize);
   minMass = atLeast(minMass, MinMass);
   maxMass = atLeast(maxMass, MinMass);
}

// A fixed box is centred on the object's origin: width 200 and height 100 give -100 to 100 across
// and -50 to 50 in height. With followCam the object box is left alone, and simulate builds its
// own around the camera.
void Precipitation::updateObjBox()
{
   if (!followCam)
      setObjBox(Box3F(-boxWidth / 2, -boxWidth / 2, -boxHeight / 2, boxWidth / 2, boxWidth / 2, boxHeight / 2));
   resetWorldBox();
}

void Precipitation::updateCollisionMask()
{
   // Built from the base each time, so that switching hitPlayers or hitVehicles off also removes
   // its bit.
   mCollisionMask = BaseCollisionMask;
   if (hitPlayers)
      mCollisionMask |= PlayerObjectType;
   if (hitVehicles)
      mCollisionMask |= VehicleObjectType;
}

// --- storm and turbulence -------------------------------------------------------------------------------------

void Precipitation::setPercentage(F32 percentage)
{
   mPercentage = mClampF(percentage, 0.0f, 1.0f);
   // A fade still running would overwrite the new value on the next tick, so it is cancelled. The
   // drop list is not touched here; unpackUpdate refills it when the count has changed.
   mStormActive = false;
   if (isServerObject())
      setMaskBits(PercentageMask);
}

// The server only records the target and duration and marks them for sending; each client then
// fades from the percentage it has at that moment.
void Precipitation::modifyStorm(F32 percentage, U32 ms)
{
   // A zero duration would divide by zero in processTick, so it is applied as an immediate change.
   if (ms == 0)
   {
      setPercentage(percentage);
      return;
   }
   mStormEnd = mClampF(percentage, 0.0f, 1.0f);
   mStormDuration = ms;
   if (isClientObject())
   {
      mStormStart = mPercentage;
      mStormStartTime = Sim::getCurrentTime();
      mStormActive = true;
   }
   else
      setMaskBits(StormMask);
}

// Only a client applies a zero duration on the spot. The server stores and sends it like any
// other, and the client takes this short path when unpackUpdate calls the method.
void Precipitation::setTurbulence(F32 max, F32 speed, U32 ms)
{
   if (isClientObject() && ms == 0)
   {
      maxTurbulence = max;
      useTurbulence = max > 0.0f;
      turbulenceSpeed = speed;
      mTurbulenceActive = false;
      return;
   }
   mTurbulenceEndMax = max;
   mTurbulenceEndSpeed = speed;
   mTurbulenceDuration = ms;
   if (isClientObject())
   {
      // The fade starts from the values now in effect, so a new one may interrupt a running one
      // without a jump.
      mTurbulenceStartMax = maxTurbulence;
      mTurbulenceStartSpeed = turbulenceSpeed;
      mTurbulenceStartTime = Sim::getCurrentTime();
      mTurbulenceActive = true;
   }
   else
      setMaskBits(TurbulenceMask);
}

// --- drops --------------------------------------------------------------------------------------------------------

S32 Precipitation::wantedDropCount() const
{
   // The preference scales the count on the machine that reads it: 1000 drops at percentage 0.5
   // and density 0.8 make 400.
   const F32 density = Con::getFloatVariable("$pref::precipitationDensity", 1.0f);
   const F32 wanted = F32(numDrops) * mPercentage * density;
   // A negative count (or density) means no drops; NaN too.
   if (!(wanted > 0.0f))
      return 0;
   // Capped before the cast, since a float too large for S32 has no defined conversion. The result
   // MaxDrops + 1 is the signal on which fillDropList reports and refuses.
   return wanted >= F32(MaxDrops) + 1.0f ? MaxDrops + 1 : S32(wanted);
}

// Brings the list to the wanted length by adding or removing at its end, so the remaining drops
// keep their place and motion. A count over the limit changes nothing.
void Precipitation::fillDropList()
{
   const S32 wanted = wantedDropCount();
   if (wanted > MaxDrops)
   {
      Con::errorf("Precipitation::fillDropList - %d drops are more than %d; keeping %d", wanted, MaxDrops,
                  S32(mDrops.size()));
      return;
   }
   while (S32(mDrops.size()) > wanted)
   {
      PrecipDrop& last = mDrops.back();
      // The splash list points at this drop, so its entry must go before the drop is destroyed.
      if (last.splashing)
         destroySplash(last);
      mDrops.pop_back();
   }
   while (S32(mDrops.size()) < wanted)
   {
      // mSplashes keeps addresses of drops, so mDrops must be a container whose elements stay put
      // when one is added at the end.
      mDrops.emplace_back();
      spawnDrop(mDrops.back());
   }
}

// Rolls new values for a drop. x and y are offsets from 0 to boxWidth, to which wrapDrop adds the
// corner of the box; z and the cut-off are left alone, and wrapDrop sets both when it brings the
// drop back in.
void Precipitation::spawnDrop(PrecipDrop& drop)
{
   PROFILE_SCOPE(PrecipSpawnDrop);
   // Works whichever of the two speeds is larger: 1 and 2 with a roll of 0.25 give 1.25.
   drop.velocity = minSpeed + globalRandom.randF() * (maxSpeed - minSpeed);
   drop.position.x = globalRandom.randF() * boxWidth;
   drop.position.y = globalRandom.randF() * boxWidth;
   // A random start in the past puts the drops at different points of their animation instead of
   // all in step.
   drop.animStartTime = U32(globalRandom.randF() * F32(Sim::getCurrentTime()));
   if (dropAnimateMS <= 0)
   {
      const S32 side = mPrecipData ? mPrecipData->dropFramesPerSide() : 1;
      // The half keeps the index in range even for a roll of 1: a 4 by 4 texture gives at most
      // 15.5, which truncates to the last frame, 15.
      drop.texCoordIndex = U32(globalRandom.randF() * (F32(side * side) - 0.5f));
   }
   drop.valid = true;
   drop.time = globalRandom.randF() * M_2PI_F;
   // The motion code divides by the mass, so it relies on applyMinimums having kept both bounds
   // above zero.
   drop.mass = minMass + globalRandom.randF() * (maxMass - minMass);
}

// Brings a drop that left the box back in on the opposite side and returns whether it moved. Only
// leaving through the bottom gives it new random values.
bool Precipitation::wrapDrop(PrecipDrop& drop, const Box3F& box)
{
   Point3F& pos = drop.position;
   bool moved = false;
   if (box.minExtents.z > pos.z)
   {
      spawnDrop(drop);
      // spawnDrop measured from 0, so the box corner is added to reach the box's own space.
      pos.x += box.minExtents.x;
      pos.y += box.minExtents.y;
      // Whole box heights are added, so the overshoot is kept and the drops stay spread in height:
      // with a floor of 0 and a height of 50, z = -3 becomes 47.
      pos.z = raiseInto(pos.z, box.minExtents.z, boxH());
      moved = true;
   }
   else if (pos.z > box.maxExtents.z)
   {
      // Happens when the box sinks below a drop, as when the camera descends. With a top of 50 and
      // a height of 50, z = 58 becomes 8; the sides are left for the next tick.
      pos.z = lowerInto(pos.z, box.maxExtents.z, boxH());
      moved = true;
   }
   else
      for (U32 axis = 0; axis < 2; axis++)
      {
         if (pos[axis] < box.minExtents[axis])
         {
            pos[axis] = raiseInto(pos[axis], box.minExtents[axis], boxW());
            moved = true;
         }
         else if (pos[axis] > box.maxExtents[axis])
         {
            pos[axis] = lowerInto(pos[axis], box.maxExtents[axis], boxW());
            moved = true;
         }
      }
   // The old ray belongs to the old place. A drop that was not wrapped falls straight down and
   // keeps its cut-off, which saves a ray cast on each tick.
   if (moved)
      findDropCutoff(drop);
   return moved;
}

// Casts a ray along the fall and stores where it lands, so that simulate needs only a height
// comparison per tick. The drop is valid if it is still above that point.
void Precipitation::findDropCutoff(PrecipDrop& drop)
{
   PROFILE_SCOPE(PrecipFindDropCutoff);
   if (!doCollision)
   {
      drop.hitPos = NoHit;
      drop.valid = true;
      return;
   }
   // The wind is always still.
   Point3F dir = Point3F(0.0f, 0.0f, 0.0f) / drop.mass - Point3F(0.0f, 0.0f, drop.velocity);
   dir.normalize();
   // Following the camera, the ray starts 500 units above the drop so that it meets roofs
   // overhead. For a drop at z = 20 under a roof at 30, it starts at 520 and hits at 30; 20 is not
   // above 30, so the drop is not valid and stays unseen.
   Point3F start = drop.position - dir * (followCam ? 500.0f : 0.0f);
   Point3F end = drop.position + dir * 100.0f;
   if (!followCam)
   {
      // Drops of a fixed box live in the object's space while the ray needs world space. The hit
      // point is taken back below with getWorldTransform, the opposite matrix.
      getTransform().mulP(start);
      getTransform().mulP(end);
   }
   RayInfo hit;
   if (gClientContainer.castRay(start, end, mCollisionMask, &hit))
   {
      drop.hitPos = hit.point;
      if (!followCam)
         getWorldTransform().mulP(drop.hitPos);
      // Remembered so that simulate can tell a target that may have moved from one to land on at
      // once.
      drop.hitType = hit.object ? hit.object->getTypeMask() : 0;
   }
   else
   {
      drop.hitPos = NoHit;
      drop.hitType = 0;
   }
   drop.valid = drop.position.z > drop.hitPos.z;
}

void Precipitation::startSplash(PrecipDrop& drop)
{
   PROFILE_SCOPE(PrecipCreateSplash);
   // The flag keeps a drop from being listed twice; one that is already splashing only restarts
   // its clock.
   if (!drop.splashing)
   {
      mSplashes.push_back(&drop);
      drop.splashing = true;
   }
   // The same start time and frame index serve the falling drop and its splash, so a splash
   // overwrites those of the drop.
   drop.animStartTime = Sim::getCurrentTime();
   if (!animateSplashes)
   {
      const S32 side = mPrecipData ? mPrecipData->splashFramesPerSide() : 1;
      drop.texCoordIndex = U32(globalRandom.randF() * (F32(side * side) - 0.5f));
   }
}

void Precipitation::destroySplash(PrecipDrop& drop)
{
   PROFILE_SCOPE(PrecipDestroySplash);
   // Removes by address. simulate does not call this while walking the list, since it would
   // invalidate its iterator; it erases through the iterator instead.
   mSplashes.remove(&drop);
   drop.splashing = false;
}

// --- motion -------------------------------------------------------------------------------------------------------

void Precipitation::processTick(const Move* move)
{
   Parent::processTick(move);
   if (!isClientObject())
      return;
   PROFILE_SCOPE(PrecipProcess);
   const U32 now = Sim::getCurrentTime();
   if (mStormActive)
   {
      // From 0.2 to 1.0 over 4000 ms, a quarter of the way in gives 0.75 * 0.2 + 0.25 * 1.0 = 0.4.
      // At the end the target is assigned as it is, with no rounding left over.
      const F32 t = F32(now - mStormStartTime) / F32(mStormDuration);
      if (t >= 1.0f)
      {
         mPercentage = mStormEnd;
         mStormActive = false;
      }
      else
         mPercentage = (1.0f - t) * mStormStart + t * mStormEnd;
      // Run on each tick of a fade, so the list grows or shrinks gradually, including the tick on
      // which the fade ends.
      fillDropList();
   }
   if (mTurbulenceActive)
   {
      const F32 t = F32(now - mTurbulenceStartTime) / F32(mTurbulenceDuration);
      if (t >= 1.0f)
      {
         maxTurbulence = mTurbulenceEndMax;
         turbulenceSpeed = mTurbulenceEndSpeed;
         mTurbulenceActive = false;
      }
      else
      {
         maxTurbulence = (1.0f - t) * mTurbulenceStartMax + t * mTurbulenceEndMax;
         turbulenceSpeed = (1.0f - t) * mTurbulenceStartSpeed + t * mTurbulenceEndSpeed;
      }
      // Follows the radius as it changes: a fade up from 0 switches the spiral on, and one that
      // reaches 0 switches it off.
      useTurbulence = maxTurbulence > 0.0f;
   }

   GameConnection* connection = GameConnection::getConnectionToServer();
   auto* control = connection ? dynamic_cast<ShapeBase*>(connection->getControlObject()) : nullptr;
   // Without a controlled object there is no camera to simulate around, so the drops stand still.
   // The fades above have already advanced, as they do not depend on the camera.
   if (!control)
      return;
   MatrixF eye;
   F32 pos = 0.0f;
   control->getCameraTransform(&pos, &eye);
   Point3F camPos = eye.getPosition();
   Point3F lookDir = eye.getColumn3F(1);
   // Drops of a fixed box are kept in the object's space, so the camera is brought into it.
   if (!followCam)
   {
      getWorldTransform().mulP(camPos);
      getWorldTransform().mulV(lookDir);
   }
   simulate(camPos, lookDir, control->getCameraFov());
}

// Moves each drop by one tick, wraps it, tests it against its cut-off and decides whether to draw
// it, then ages the splashes. Positions are in world space when following the camera and in object
// space otherwise.
void Precipitation::simulate(const Point3F& camPos, const Point3F& lookDirIn, F32 fov)
{
   const U32 now = Sim::getCurrentTime();
   Point3F lookDir = lookDirIn;
   Box3F box = getObjBox();
   if (followCam)
   {
      lookDir.normalizeSafe();
      const Point3F half(boxWidth / 2, boxWidth / 2, boxHeight / 2);
      box = Box3F(camPos - half, camPos + half);
      // Shifts the box a quarter of its size towards the view, to put more drops in front: looking
      // along x with a width of 200, it runs from 50 behind the camera to 150 ahead.
      const Point3F shift(lookDir.x * boxWidth / 4, lookDir.y * boxWidth / 4, lookDir.z * boxHeight / 4);
      box.minExtents += shift;
      box.maxExtents += shift;
   }
   const Point3F wind(0.0f, 0.0f, 0.0f); // useWind is sent to clients and changes nothing
   const S32 dropFrames = mPrecipData ? mPrecipData->dropFramesPerSide() * mPrecipData->dropFramesPerSide() : 1;
   const S32 splashFrames =
      mPrecipData ? mPrecipData->splashFramesPerSide() * mPrecipData->splashFramesPerSide() : 1;

   for (PrecipDrop& drop : mDrops)
   {
      if (useTurbulence)
         drop.time += turbulenceSpeed;
      drop.position += wind / drop.mass;
      // The speed is in units per tick, not per second.
      drop.position.z -= drop.velocity;
      // Comes before the landing test, because a wrapped drop gets a new cut-off and must not be
      // judged by the old one.
      wrapDrop(drop, box);
      if (drop.valid && drop.position.z < drop.hitPos.z)
      {
         bool stays = false;
         if (drop.hitType & MovingTargetTypes)
         {
            // The player or vehicle may have left since the first ray. If the new cut-off lies
            // below the drop, it keeps falling; otherwise it lands.
            findDropCutoff(drop);
            stays = drop.position.z > drop.hitPos.z;
         }
         if (!stays)
         {
            // The drop goes on falling unseen and can become valid again once wrapDrop moves it
            // and finds a new cut-off.
            drop.valid = false;
            if (splashMS >= 1)
               startSplash(drop);
         }
         else
            drop.valid = true;
      }
      if (followCam)
      {
         Point3F toDrop = drop.position - camPos;
         toDrop.normalizeSafe();
         // Both vectors have unit length, so this compares the cosine of the angle off the view: a
         // field of view of 90 gives 0.5, which keeps drops within 60 degrees.
         drop.toRender = mDot(toDrop, lookDir) > fov / 180.0f;
      }
      else
         drop.toRender = true;
      // The remainder after whole cycles picks the frame: 350 ms into a cycle of 200 ms is 1.75,
      // and 0.75 of 16 frames is 12. It stays below 1, so the index stays in range.
      if (dropAnimateMS >= 1 && drop.valid && drop.toRender)
         drop.texCoordIndex =
            U32(std::fmod(F32(now - drop.animStartTime) / F32(dropAnimateMS), 1.0f) * F32(dropFrames));
   }

   for (auto it = mSplashes.begin(); it != mSplashes.end();)
   {
      PrecipDrop& drop = **it;
      // If splashMS has been set to 0 meanwhile, the ratio is taken as 1, which ends the splash
      // without dividing by zero.
      const F32 t = splashMS > 0 ? F32(now - drop.animStartTime) / F32(splashMS) : 1.0f;
      if (t >= 1.0f)
      {
         drop.splashing = false;
         // erase returns the next element, so the loop continues without advancing the iterator
         // itself.
         it = mSplashes.erase(it);
         continue;
      }
      if (animateSplashes)
         drop.texCoordIndex = U32(t * F32(splashFrames));
      ++it;
   }
}

void Precipitation::interpolateTick(F32 dt)
{
   Parent::interpolateTick(dt);
   if (!isClientObject())
      return;
   PROFILE_SCOPE(PrecipInterpolate);
   const Point3F wind(0.0f, 0.0f, 0.0f);
   for (PrecipDrop& drop : mDrops)
   {
      // Drops that will not be drawn are skipped, so their renderPosition is out of date and must
      // not be used.
      if (!drop.valid || !drop.toRender)
         continue;
      Point3F spiral(0.0f, 0.0f, 0.0f);
      if (useTurbulence)
      {
         // Runs ahead by the part of a step that simulate adds on the next tick, so the spiral
         // does not jump between ticks.
         const F32 phase = drop.time + turbulenceSpeed * (1.0f - dt);
         spiral.set(mSin(phase) * maxTurbulence, mCos(phase) * maxTurbulence, 0.0f);
      }
      // The radius is divided by the mass, so heavy drops swing less: a radius of 4 with a mass of
      // 2 gives 2. The offset goes only into renderPosition and does not build up in the simulated
      // one.
      drop.renderPosition = drop.position + (wind * (1.0f - dt) + spiral) / drop.mass;
      // At dt = 1 the drop is drawn where the tick left it, and at dt = 0 a full step lower. With
      // a speed of 2 and dt = 0.25 it is 1.5 lower.
      drop.renderPosition.z -= (1.0f - dt) * drop.velocity;
   }
}

// --- ghosting -----------------------------------------------------------------------------------------------------

U32 Precipitation::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Each flag, value and type from here on must match unpackUpdate in order, or the client
   // misreads all that follows.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(!followCam && (mask & TransformMask)))
      stream->writeAffineTransform(getTransform());
   if (stream->writeFlag(mask & DataMask))
   {
      stream->write(dropSize);
      stream->write(splashSize);
      stream->write(splashMS);
      stream->write(dropAnimateMS);
      stream->write(numDrops);
      for (F32 v : {minSpeed, maxSpeed, boxWidth, boxHeight, minMass, maxMass, maxTurbulence, turbulenceSpeed,
                    fadeDist, fadeDistEnd, glowIntensity.red, glowIntensity.green, glowIntensity.blue,
                    glowIntensity.alpha})
         stream->write(v);
      for (bool flag : {reflect, rotateWithCamVel, doCollision, hitPlayers, hitVehicles, useTrueBillboards,
                        useTurbulence, useLighting, useWind, followCam, animateSplashes})
         stream->writeFlag(flag);
   }
   // A fade travels only without the settings block. When that block is sent, its maxTurbulence
   // and turbulenceSpeed stand, and the client stops a running fade on reading them.
   if (stream->writeFlag((mask & TurbulenceMask) && !(mask & DataMask)))
   {
      stream->write(mTurbulenceEndMax);
      stream->write(mTurbulenceEndSpeed);
      stream->write(mTurbulenceDuration);
   }
   // Written ahead of the storm, since setPercentage on the client cancels a fade; read the other
   // way round, it would stop the one just begun.
   if (stream->writeFlag(mask & PercentageMask))
      stream->write(mPercentage);
   // Sent only if no bits but these three are set. An initial update, which has all bits set,
   // therefore brings the percentage but no fade.
   if (stream->writeFlag((mask & StormMask) && !(mask & ~(DataMask | PercentageMask | StormMask))))
   {
      stream->write(mStormEnd);
      stream->write(mStormDuration);
   }
   return retMask;
}

void Precipitation::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Taken before anything is read, so the end of the method can tell whether the count has
   // changed.
   const F32 oldCount = F32(numDrops) * mPercentage;
   if (stream->readFlag())
   {
      MatrixF mat;
      stream->readAffineTransform(&mat);
      // Calls the parent's version, since the one of this class would also mark the transform for
      // sending.
      Parent::setTransform(mat);
   }
   if (stream->readFlag())
   {
      stream->read(&dropSize);
      stream->read(&splashSize);
      stream->read(&splashMS);
      stream->read(&dropAnimateMS);
      stream->read(&numDrops);
      for (F32* v : {&minSpeed, &maxSpeed, &boxWidth, &boxHeight, &minMass, &maxMass, &maxTurbulence,
                     &turbulenceSpeed, &fadeDist, &fadeDistEnd, &glowIntensity.red, &glowIntensity.green,
                     &glowIntensity.blue, &glowIntensity.alpha})
         stream->read(v);
      for (bool* flag : {&reflect, &rotateWithCamVel, &doCollision, &hitPlayers, &hitVehicles, &useTrueBillboards,
                         &useTurbulence, &useLighting, &useWind, &followCam, &animateSplashes})
         *flag = stream->readFlag();
      // The floors are applied on this side too, before the sizes and masses reach the motion
      // code.
      applyMinimums();
      updateCollisionMask();
      // Otherwise a fade in progress would overwrite the turbulence values just received.
      mTurbulenceActive = false;
   }
   if (stream->readFlag())
   {
      F32 max = 0.0f, speed = 0.0f;
      U32 ms = 0;
      stream->read(&max);
      stream->read(&speed);
      stream->read(&ms);
      setTurbulence(max, speed, ms);
   }
   if (stream->readFlag())
   {
      F32 percentage = 0.0f;
      stream->read(&percentage);
      setPercentage(percentage);
   }
   if (stream->readFlag())
   {
      F32 percentage = 0.0f;
      U32 ms = 0;
      stream->read(&percentage);
      stream->read(&ms);
      modifyStorm(percentage, ms);
   }
   // Compares the product, so 1000 drops at 0.5 becoming 500 at 1.0 needs no refill. Before the
   // object is registered nothing is filled here; onAdd does it.
   if (F32(numDrops) * mPercentage != oldCount && isProperlyAdded())
   {
      fillDropList();
      initRenderObjects();
   }
   // Last, because it depends on followCam and the box size, which may just have arrived.
   updateObjBox();
}

ConsoleMethod(Precipitation, setPercentange, void, 3, 3, "precipitation.setPercentage(percentage <0.0 to 1.0>)")
{
   // argv[0] and argv[1] hold the method name and the object, so the first argument of the script
   // call is argv[2].
   object->setPercentage(dAtof(argv[2]));
}

ConsoleMethod(Precipitation, modifyStorm, void, 4, 4,
              "precipitation.modifyStorm(Percentage <0.0 to 1.0>, Time<sec>)")
{
   // Seconds become milliseconds: 2.5 gives 2500. A negative time is raised to 0 before the
   // unsigned cast and so means an immediate change.
   object->modifyStorm(dAtof(argv[2]), U32(getMax(0.0f, F32(dAtof(argv[3])) * 1000.0f)));
}

ConsoleMethod(Precipitation, setTurbulence, void, 5, 5, "%precip.setTurbulence(max, speed, seconds)")
{
   // The time is converted as in modifyStorm; the radius and speed are passed on without limits.
   object->setTurbulence(dAtof(argv[2]), dAtof(argv[3]), U32(getMax(0.0f, F32(dAtof(argv[4])) * 1000.0f)));
}
