// The image state machine: entering a state applies its effects, and each tick drains energy and takes
// the first transition whose condition holds. Clients run the same machine on their ghosts but enter the
// fire state only when the server's fire count says so; the client that controls the carrier takes the
// recoil kick.
#include "V3D/shapeBase.h"

#include "V3D/gameConnection.h"
#include "V3D/manualImageSetEvent.h"
#include "console/console.h"
#include "math/mRandom.h"
#include "platform/platformServices.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cstring>

namespace
{
   using StateData = ShapeBaseImageData::StateData;

   /// How deep immediate transitions may chain inside one entry: a datablock whose states pass each
   /// other on for ever stops there instead of exhausting the stack.
   constexpr S32 MaxStateChain = 64;
   // Counts the setImageState calls currently nested in one another, across all objects and slots.
   // A script or setImage that enters another state from within an entry adds to the same count.
   S32 gStateChainDepth = 0;

   // Pairs the increment with a decrement on every way out of setImageState, which has several
   // early returns.
   struct ChainGuard
   {
      ChainGuard() { gStateChainDepth++; }
      ~ChainGuard() { gStateChainDepth--; }
   };

   /// The first set transition of the state for the flags, in the machine's order; -1 for none.
   S32 flagTransition(const StateData& s, const ShapeBase::MountedImage& image)
   {
      // The position in the list is the priority: loaded, ammo, target, wet, trigger, alternate
      // trigger. If a state sets both OnLoadedFalse and OnAmmoFalse and the image has neither,
      // OnLoadedFalse wins. Only the half of each pair that matches the current flag is looked at.
      const S32 candidates[] = {
         s.transition[image.loaded ? StateData::OnLoadedTrue : StateData::OnLoadedFalse],
         s.transition[image.ammo ? StateData::OnAmmoTrue : StateData::OnAmmoFalse],
         s.transition[image.target ? StateData::OnTargetTrue : StateData::OnTargetFalse],
         s.transition[image.wet ? StateData::OnWetTrue : StateData::OnWetFalse],
         s.transition[image.triggerDown ? StateData::OnTriggerDown : StateData::OnTriggerUp],
         s.transition[image.altTriggerDown ? StateData::OnAltTriggerDown : StateData::OnAltTriggerUp],
      };
      for (S32 next : candidates)
         if (next != -1)
            return next;
      return -1;
   }

   /// Each step of the multiplier is taken in double precision and rounded to float.
   F32 stepMultiplier(F32 value, F64 step)
   {
      return F32(F64(value) + step);
   }
} // namespace

F32 ShapeBase::recoilValue(F32 factor, F32 randomize, F32 accuracyMultiplier)
{
   const S32 lo = S32(-randomize);
   const S32 hi = S32(randomize);
   MRandomLCG generator;
   // The sum wraps in unsigned arithmetic and comes back as signed: with lo at -2 and a remainder
   // of 3, the result is 1.
   const S32 v = S32(U32(lo) + generator.randI() % U32(hi - lo + 1));
   // A negative draw becomes its share of randomize, zero becomes randomize itself and a positive
   // draw stays as it is. With randomize 4, -2 gives 0.5, 0 gives 4 and 3 gives 3. With randomize
   // 0 the only draw is 0, so the division is never reached.
   F32 x = F32(v);
   if (x < 0.0f)
      x = -x / randomize;
   else if (x == 0.0f)
      x = randomize;
   return F32(x * factor) * accuracyMultiplier;
}

// Pushes the view by changing the console's pending pitch and yaw. The kick uses the accuracy
// multiplier as it stands and raises it afterwards, so a shot affects the next one and not itself.
void ShapeBase::applyRecoilKick(const ShapeBaseImageData& constData)
{
   // The multiplier lives in the datablock, so every image of it on this client shares it.
   ShapeBaseImageData& data = const_cast<ShapeBaseImageData&>(constData);
   MRandomLCG generator;
   const F32 pitch = Con::getFloatVariable("$mvPitch");
   const F32 yaw = Con::getFloatVariable("$mvYaw");
   const F32 p = recoilValue(data.recoilPitchFactor, data.recoilPitchRandomize, data.accuracyMultiplier);
   const F32 y = recoilValue(data.recoilYawFactor, data.recoilYawRandomize, data.accuracyMultiplier);
   const F32 m = mRecoilMod;
   // mRecoilMod adds a share of the kick on top: a p of 0.02 with a mod of 0.5 moves the pitch by
   // 0.03. Pitch is always reduced, while yaw goes either way.
   Con::setFloatVariable("$mvPitch", pitch - (p + m * p));
   const U32 r = generator.randI();
   // The two low bits give 0 to 3, and 0 or 1 picks the first direction, an even chance.
   if ((r & 3) <= 1)
      Con::setFloatVariable("$mvYaw", yaw - (y + m * y));
   else
      Con::setFloatVariable("$mvYaw", yaw + (y + m * y));
   // The test comes before the step, so the value can end slightly above 1.2.
   if (data.accuracyMultiplier < 1.2f)
      data.accuracyMultiplier = stepMultiplier(data.accuracyMultiplier, 0.05);
}

// Undoes the growth from applyRecoilKick in steps of 0.05. Slots that share a datablock each take
// a step from the same multiplier, so two such images bring it down twice as fast.
void ShapeBase::decayImageAccuracy()
{
   for (MountedImage& image : mMountedImageList)
      if (image.dataBlock && image.dataBlock->accuracyMultiplier > 1.0f)
         image.dataBlock->accuracyMultiplier = stepMultiplier(image.dataBlock->accuracyMultiplier, -0.05);
}

// Enters a state on server or client. Without force, the current state is merely restarted and a
// client is kept from entering the fire state from another one. A transition of -1 cast to
// unsigned fails the range check and is ignored. The call can nest and can replace the slot's
// image.
void ShapeBase::setImageState(U32 slot, U32 newState, bool force)
{
   if (slot >= MaxMountedImages || newState >= U32(ShapeBaseImageData::MaxStates))
      return;
   MountedImage& image = mMountedImageList[slot];
   if (!image.dataBlock)
      return;
   // Each immediate transition is a nested call, so the depth is the length of the chain. The
   // image stays in the state it had reached.
   if (gStateChainDepth >= MaxStateChain)
   {
      Con::errorf("ShapeBase::setImageState: image \"%s\" passes states on without end; stopped in state %d",
                  image.dataBlock->getName() ? image.dataBlock->getName() : "", image.state);
      return;
   }
   ChainGuard guard;
   ShapeBaseImageData& data = *image.dataBlock;
   const S32 fireState = data.fireState;
   const bool client = isGhost();

   // The zero test keeps a carrier that nobody controls from matching a console variable that
   // holds 0.
   if (client && S32(newState) == fireState && mControllingClientId != 0 &&
       S32(mControllingClientId) == Con::getIntVariable("$Client::gameConnection"))
      applyRecoilKick(data);
   // A client's own transitions stop here and leave the image where it was; readImages enters the
   // fire state with force once the server's count changes.
   if (client && !force && S32(newState) == fireState && image.state != fireState)
      return;

   const StateData& next = data.state[newState];
   if (client && next.ejectShell)
      ejectShellCasing(slot);
   if (!client && S32(newState) == fireState && mShapeInstance)
      mShapeInstance->animate();

   // An unforced re-entry restarts the timeout and reruns the script and flash pose, but skips
   // recoil, sound, emitter and the fire count. Clients are therefore not told of a fire state
   // restarted this way.
   if (!force && image.state == S32(newState))
   {
      image.delayTime = next.timeoutValue;
      if (!client && next.script && next.script[0])
         callImageScript(slot, next.script);
      if (image.animThread && next.sequence != -1 && next.flashSequence && image.shapeInstance)
      {
         image.shapeInstance->setPos(image.animThread, Platform::getRandom());
         image.animThread->setTimeScale(0.0f);
         if (image.flashThread)
            image.shapeInstance->setPos(image.flashThread, 0.0f);
      }
      return;
   }

   // Both values are overwritten below, yet the spin handling needs them to carry on from the
   // previous state's speed.
   const S32 oldState = image.state;
   const F32 oldDelayTime = image.delayTime;
   image.state = S32(newState);

   // A waiting image change takes over at the first state that allows it. The return is needed
   // because next and data still refer to the old datablock.
   if (image.changePending && next.allowImageChange)
   {
      ShapeBaseImageData* nextImage = image.nextImage;
      setImage(slot, nextImage, image.nextSkinNameHandle, image.nextLoaded);
      return;
   }

   TSShapeInstance* instance = image.shapeInstance;
   // A cyclic sequence has no end pose to hold, so it is reset and stopped; other sequences stay
   // where they finished.
   if (instance && image.animThread && image.animThread->getSequence() >= 0 &&
       (image.animThread->getSequenceRecord().flags & TSShape::Sequence::Cyclic))
   {
      instance->setPos(image.animThread, 0.0f);
      image.animThread->setTimeScale(0.0f);
   }
   if (instance && image.flashThread)
   {
      instance->setPos(image.flashThread, 0.0f);
      image.flashThread->setTimeScale(0.0f);
   }

   // When a flag already calls for another state, this one is only passed through: its timeout,
   // loaded change, recoil, sound, animation, emitter and script are all skipped. waitForTimeout
   // has no say at this point.
   const S32 passOn = flagTransition(next, image);
   if (passOn != -1)
   {
      setImageState(slot, U32(passOn));
      return;
   }

   image.delayTime = next.timeoutValue;
   // This comes after the flag transitions were tested, so a state that unloads the image and also
   // sets OnLoadedFalse is still entered fully; updateImageState takes that transition later. Any
   // other value leaves the flag alone.
   if (next.loaded == StateData::Loaded)
      image.loaded = true;
   else if (next.loaded == StateData::NotLoaded)
      image.loaded = false;

   if (!client && S32(newState) == fireState)
   {
      setMaskBits(ImageMaskN << slot);
      // The mask must match the three bits the count is sent in: 7 is followed by 0, which clients
      // still see as a change.
      image.fireCount = (image.fireCount + 1) & 7;
   }
   if (next.recoil != StateData::NoRecoil)
      onImageRecoil(slot, next.recoil);

   if (client && next.sound)
      if (SFXSystem* sfx = SFXSystem::getSingleton())
      {
         const Point3F velocity = getVelocity();
         addSoundSource(image, sfx->createSource(next.sound, &getRenderTransform(), &velocity));
      }

   if (instance && image.animThread && next.sequence != -1)
   {
      // Forward play starts at position 0 with a positive scale, reverse play at 1 with a negative
      // one.
      instance->setSequence(image.animThread, next.sequence, next.direction ? 0.0f : 1.0f);
      const F32 duration = image.animThread->getDuration();
      // Stretches the sequence to fill the timeout: 2 seconds of animation in a state of 0.5
      // seconds run at scale 4. A zero timeout would divide by zero, so it plays at normal speed.
      F32 scale = next.scaleAnimation && next.timeoutValue != 0.0f ? duration / next.timeoutValue : 1.0f;
      // The state named "reload" ignores its timeout and scaleAnimation and is timed by
      // mAnimTimeScale instead: a 2 second sequence with a value of 4 runs at 0.5.
      if (next.name && !std::strcmp(next.name, "reload"))
         scale = duration / mAnimTimeScale;
      // A flash sequence holds the main thread still at a random position while the flash thread
      // plays the visibility sequence.
      if (next.flashSequence && image.flashThread)
      {
         instance->setPos(image.animThread, Platform::getRandom());
         image.animThread->setTimeScale(0.0f);
         instance->setSequence(image.flashThread, next.sequenceVis, 0.0f);
         instance->setPos(image.flashThread, 0.0f);
         image.flashThread->setTimeScale(scale);
      }
      else
         image.animThread->setTimeScale(next.direction ? scale : -scale);
   }

   if (client && next.emitter)
      startImageEmitter(image, next);

   if (image.spinThread)
   {
      // Before the first state, oldState is negative and must not be used as an index.
      const S32 oldSpin = oldState >= 0 ? data.state[oldState].spin : S32(StateData::IgnoreSpin);
      switch (next.spin)
      {
      case StateData::NoSpin:
         image.spinThread->setTimeScale(0.0f);
         break;
      case StateData::SpinUp:
         // Reversing a spin continues from the speed already reached. With timeouts of 2 seconds,
         // a spin-down with 1.5 left runs at 0.75; the spin-up then gets 2 * (1 - 0.75) = 0.5
         // seconds, which updateImageState again turns into 0.75.
         if (oldSpin == StateData::SpinDown)
            image.delayTime *= 1.0f - oldDelayTime / next.timeoutValue;
         break;
      case StateData::SpinDown:
         if (oldSpin == StateData::SpinUp)
            image.delayTime *= 1.0f - oldDelayTime / next.timeoutValue;
         break;
      case StateData::FullSpin:
         image.spinThread->setTimeScale(1.0f);
         break;
      default:
         break;
      }
   }

   // The script runs after the state's own effects, and only on the server. A state with a zero
   // timeout then moves on at once, unless the script has changed the image, its state or its
   // delay.
   if (!client && next.script && next.script[0])
      callImageScript(slot, next.script);

   // The script may have changed the slot.
   if (image.dataBlock == &data && image.state == S32(newState) && image.delayTime == 0.0f &&
       next.transition[StateData::OnTimeout] != -1)
      setImageState(slot, U32(next.transition[StateData::OnTimeout]));
}

// Advances one slot by dt seconds: timeout, energy, at most one transition from here, then spin
// speed. setImageState may chain further within that transition.
void ShapeBase::updateImageState(U32 slot, F32 dt)
{
   if (slot >= MaxMountedImages)
      return;
   MountedImage& image = mMountedImageList[slot];
   if (!image.dataBlock || image.state < 0)
      return;
   ShapeBaseImageData& data = *image.dataBlock;
   image.delayTime -= dt;

   if (data.usesEnergy)
   {
      // energyDrain is per second and the level stops at zero: 5 units with a drain of 20 over 0.5
      // seconds give 0, not -5.
      const F32 energy = std::max(getEnergyLevel() - dt * data.state[image.state].energyDrain, 0.0f);
      setEnergyLevel(energy);
      if (isServerObject())
      {
         // For images that use energy, ammo means strictly more than minEnergy. Only the server
         // decides it, and it marks the slot for sending just when the answer changes.
         const bool ammo = data.minEnergy < energy;
         if (ammo != image.ammo)
         {
            image.ammo = ammo;
            setMaskBits(ImageMaskN << slot);
         }
      }
   }

   const StateData& current = data.state[image.state];
   // Without waitForTimeout a flag can end the state early; with it, flags are heard only once the
   // time is up. OnTimeout always needs the time to run out and gives way to any flag transition
   // that applies.
   if (image.delayTime <= 0.0f || !current.waitForTimeout)
   {
      S32 next = flagTransition(current, image);
      if (next == -1 && image.delayTime <= 0.0f)
         next = current.transition[StateData::OnTimeout];
      if (next != -1)
         setImageState(slot, U32(next));
   }

   // The transition may have changed the state or removed or replaced the image, so datablock and
   // state are read afresh here.
   if (image.spinThread && image.dataBlock && image.state >= 0)
   {
      const StateData& s = image.dataBlock->state[image.state];
      // The speed follows the time left: with a timeout of 2 and 0.5 remaining, a spin-up runs at
      // 0.75 and a spin-down at 0.25.
      if (s.spin == StateData::SpinUp)
         image.spinThread->setTimeScale(1.0f - image.delayTime / s.timeoutValue);
      else if (s.spin == StateData::SpinDown)
         image.spinThread->setTimeScale(image.delayTime / s.timeoutValue);
   }
}

// Server only. Forces the named state and tells the clients that have this object as a ghost.
// Returns false for a ghost, a bad or empty slot, an unknown name, and also for state 0, which
// cannot be chosen this way.
bool ShapeBase::setManualImageState(U32 slot, const char* stateName)
{
   if (isGhost() || slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return false;
   const S32 index = mMountedImageList[slot].dataBlock->lookupState(stateName);
   if (index <= 0)
      return false;
   setImageState(slot, U32(index), true);
   // The event carries the state that was asked for, even if entering it has already led the
   // server's image on to another.
   if (SimGroup* clients = Sim::getClientGroup())
      for (SimObject* member : *clients)
         if (auto* connection = dynamic_cast<NetConnection*>(member))
            if (connection->getGhostIndex(this) != -1)
               connection->postNetEvent(new ManualImageSetEvent(this, S32(slot), index));
   return true;
}

// The method's result is dropped, so a script gets no sign that the slot or state name was
// refused.
ConsoleMethod(ShapeBase, setManualImageState, void, 4, 4, "setManualImageState(int slot, string state)")
{
   U32 slot = 0;
   if (ShapeBase::scriptSlot(argv[2], ShapeBase::MaxMountedImages, &slot))
      object->setManualImageState(slot, argv[3]);
}
