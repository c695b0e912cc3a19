// ShapeBase's image slots: mounting and unmounting (a change waits for a state that allows it), the slot
// reset, the flag accessors and the script calls on the image's datablock.
#include "V3D/shapeBase.h"

#include "console/objects/simEvents.h"

#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "lighting/lightInfo.h"
#include "sim/netStringTable.h"
#include "sfx/sfxSource.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

namespace
{
   // Makes a handle variable own one reference to a string; id 0 just lets go of the old one. The
   // new reference is taken before the old is dropped, so holding the same id again goes from
   // count 1 to 2 and back to 1 instead of freeing the string in between.
   void holdHandle(U32& handle, U32 id)
   {
      if (id)
         netStringTable()->incStringRef(id);
      if (handle)
         netStringTable()->removeString(handle);
      handle = id;
   }

   // Gives an empty text, never null, for handle 0 or an id the table does not know, so callers
   // can build a String from it directly.
   const char* handleText(U32 handle)
   {
      const char* text = handle ? netStringTable()->lookupString(handle) : nullptr;
      return text ? text : "";
   }
} // namespace

// Frees what the slot created for its image but leaves the skin handles to the caller. Each
// pointer is nulled, so a second call, as from the destructor after a reset, does nothing more.
void ShapeBase::MountedImage::release()
{
   delete shapeInstance;
   shapeInstance = nullptr;
   // The threads belong to the shape instance just deleted, so these pointers must not outlive it.
   ambientThread = animThread = flashThread = spinThread = nullptr;
   for (SimObjectPtr<SFXSource>& source : soundSources)
      if (source)
         source->deleteObject();
   soundSources.clear();
   for (ImageEmitter& record : emitter)
   {
      // The emitter removes itself once its last particles have died, so smoke already in the air
      // does not vanish with the image.
      if (record.emitter)
         record.emitter->deleteWhenEmpty();
      record.emitter = nullptr;
   }
   delete lightInfo;
   lightInfo = nullptr;
}

ShapeBase::MountedImage::~MountedImage()
{
   release();
   holdHandle(skinNameHandle, 0);
   holdHandle(nextSkinNameHandle, 0);
}

// Puts an image into a slot, or empties the slot when imageData is null. The same image again only
// changes the skin; a different one either waits in the next fields or replaces the slot's content
// at once: script told, slot reset, new image built, first state entered, script told again.
void ShapeBase::setImage(U32 slot, ShapeBaseImageData* imageData, U32 skinNameHandle, bool loaded, bool ammo,
                         bool triggerDown, bool altTriggerDown, bool target)
{
   if (slot >= MaxMountedImages)
      return;
   MountedImage& image = mMountedImageList[slot];

   if (imageData && image.dataBlock == imageData)
   {
      // Asking for the image already mounted cancels a change that was waiting.
      image.changePending = false;
      if (skinNameHandle != image.skinNameHandle)
      {
         holdHandle(image.skinNameHandle, skinNameHandle);
         // The server only flags the slot for sending; a client repaints its instance, and
         // appliedSkinName tells changeSkin which skin it is replacing.
         if (isServerObject())
            setMaskBits(ImageMaskN << slot);
         else if (image.shapeInstance)
         {
            const String skin(handleText(skinNameHandle));
            image.shapeInstance->changeSkin(skin, image.appliedSkinName);
            image.appliedSkinName = skin;
         }
      }
      return;
   }

   // An unmount waits like any other change: a state that forbids changes holds the image.
   const bool allowed = isGhost() || !image.dataBlock || image.state < 0 ||
                        image.dataBlock->state[image.state].allowImageChange;
   if (!allowed)
   {
      // A newer request overwrites the waiting one, so only the last is kept. Ghosts do not get
      // here, since the check above lets them change at any time.
      image.changePending = true;
      image.nextImage = imageData;
      holdHandle(image.nextSkinNameHandle, skinNameHandle);
      image.nextLoaded = loaded;
      return;
   }

   setMaskBits(ImageMaskN << slot);
   // Must precede the reset: callImageScript finds the datablock through the slot, which is empty
   // afterwards.
   if (isServerObject() && image.dataBlock)
      callImageScript(slot, "onUnmount");
   // The handle may be the one the slot holds: keep it alive through the reset.
   U32 skin = 0;
   holdHandle(skin, skinNameHandle);
   // Also recomputes the mass without the old image, so an unmount needs nothing further than
   // releasing the temporary skin reference.
   resetImageSlot(slot);
   if (imageData)
   {
      image.dataBlock = imageData;
      image.state = 0;
      holdHandle(image.skinNameHandle, skin);
      if (imageData->shape.isValid())
      {
         // Materials are loaded for client instances only, since the server does not draw the
         // image.
         image.shapeInstance = new TSShapeInstance(imageData->shape, isClientObject());
         if (isClientObject())
         {
            // The instance gets a material list of its own, so a skin change does not repaint
            // other instances of the same shape.
            image.shapeInstance->cloneMaterialList();
            if (skin)
            {
               const String skinName(handleText(skin));
               image.shapeInstance->changeSkin(skinName, image.appliedSkinName);
               image.appliedSkinName = skinName;
            }
         }
      }
      // These flags are written after the reset, which sets them all to false except target.
      image.loaded = loaded;
      image.ammo = ammo;
      image.triggerDown = triggerDown;
      image.altTriggerDown = altTriggerDown;
      image.target = target;
      image.ambientThread = image.animThread = image.flashThread = image.spinThread = nullptr;
      if (isClientObject() && image.shapeInstance)
      {
         TSShapeInstance* instance = image.shapeInstance;
         // The animation and flash threads get no sequence here, unlike the ambient and spin
         // threads, which start theirs at position 0.
         if (imageData->hasAnimSequences)
            image.animThread = instance->addThread();
         if (imageData->hasFlashSequences)
            image.flashThread = instance->addThread();
         if (imageData->ambientSequence != -1)
         {
            image.ambientThread = instance->addThread();
            image.ambientThread->setTimeScale(1.0f);
            instance->setSequence(image.ambientThread, imageData->ambientSequence, 0.0f);
         }
         if (imageData->spinSequence != -1)
         {
            image.spinThread = instance->addThread();
            image.spinThread->setTimeScale(1.0f);
            instance->setSequence(image.spinThread, imageData->spinSequence, 0.0f);
         }
      }
      // The threads exist by now, so entering state 0 can already use them.
      setImageState(slot, 0, true);
      updateMass();
      if (isServerObject())
         callImageScript(slot, "onMount");
      else if (imageData->lightType == ShapeBaseImageData::PulsingLight)
         image.lightStart = Sim::getCurrentTime();
   }
   holdHandle(skin, 0);
}

// Returns true once the request is accepted, even if setImage has to hold it back; getPendingImage
// tells the difference. A null image is passed on and works as an unmount.
bool ShapeBase::mountImage(ShapeBaseImageData* imageData, U32 slot, bool loaded, U32 skinNameHandle)
{
   if (slot >= MaxMountedImages)
      return false;
   MountedImage& image = mMountedImageList[slot];
   if (imageData && image.dataBlock == imageData && image.skinNameHandle == skinNameHandle)
   {
      // The slot already shows what is asked for, so a waiting change is dropped along with its
      // skin reference.
      image.changePending = false;
      holdHandle(image.nextSkinNameHandle, 0);
      return true;
   }
   setImage(slot, imageData, skinNameHandle, loaded);
   return true;
}

// False means there was nothing to unmount. True may still leave the image in place until its
// state allows the change.
bool ShapeBase::unmountImage(U32 slot)
{
   if (slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return false;
   setImage(slot, nullptr, 0, true);
   return true;
}

// Returns the slot to empty: state -1, no pending change, both skin references given back. It
// tells no script; setImage does that beforehand.
void ShapeBase::resetImageSlot(U32 slot)
{
   MountedImage& image = mMountedImageList[slot];
   image.release();
   image.dataBlock = nullptr;
   image.state = -1;
   image.nextImage = nullptr;
   image.changePending = false;
   holdHandle(image.skinNameHandle, 0);
   holdHandle(image.nextSkinNameHandle, 0);
   image.appliedSkinName = "";
   image.delayTime = 0.0f;
   image.ammo = false;
   image.triggerDown = false;
   image.altTriggerDown = false;
   image.loaded = false;
   image.lightStart = 0;
   updateMass();
}

// Sums from the datablock's mass each time instead of adjusting the old total, so repeated calls
// cannot drift. A shape of 100 with images of 5 and 3 weighs 108, and the inverse is about
// 0.00926.
void ShapeBase::updateMass()
{
   const ShapeBaseData* data = getShapeData();
   mMass = data ? data->mass : 1.0f;
   for (const MountedImage& image : mMountedImageList)
      if (image.dataBlock)
         mMass += image.dataBlock->mass;
   mOneOverMass = 1.0f / mMass;
}

// --- slot queries and flags ------------------------------------------------------------------------------

ShapeBaseImageData* ShapeBase::getMountedImage(U32 slot) const
{
   return slot < MaxMountedImages ? mMountedImageList[slot].dataBlock : nullptr;
}

// Null has two meanings: no change is waiting, or the waiting change is an unmount.
ShapeBaseImageData* ShapeBase::getPendingImage(U32 slot) const
{
   if (slot >= MaxMountedImages || !mMountedImageList[slot].changePending)
      return nullptr;
   return mMountedImageList[slot].nextImage;
}

bool ShapeBase::isImageFiring(U32 slot) const
{
   if (slot >= MaxMountedImages)
      return false;
   const MountedImage& image = mMountedImageList[slot];
   // The state is -1 while the slot is empty, so it is checked before it indexes the state array.
   return image.dataBlock && image.state >= 0 && image.dataBlock->state[image.state].fire;
}

bool ShapeBase::isImageMounted(const ShapeBaseImageData* imageData) const
{
   return getMountSlot(imageData) != -1;
}

S32 ShapeBase::getMountSlot(const ShapeBaseImageData* imageData) const
{
   // A null image would otherwise match the first empty slot. For an image mounted twice the
   // lowest slot is returned.
   if (!imageData)
      return -1;
   for (S32 i = 0; i < MaxMountedImages; i++)
      if (mMountedImageList[i].dataBlock == imageData)
         return i;
   return -1;
}

U32 ShapeBase::getImageSkinTag(U32 slot) const
{
   return slot < MaxMountedImages && mMountedImageList[slot].dataBlock ? mMountedImageList[slot].skinNameHandle : 0;
}

const char* ShapeBase::getImageState(U32 slot) const
{
   if (slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock || mMountedImageList[slot].state < 0)
      return nullptr;
   const MountedImage& image = mMountedImageList[slot];
   return image.dataBlock->state[image.state].name;
}

bool ShapeBase::getImageTriggerState(U32 slot) const
{
   // Ghosts answer false even while the trigger is held; the alternate trigger follows the same
   // rule.
   if (isGhost() || slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return false;
   return mMountedImageList[slot].triggerDown;
}

bool ShapeBase::getImageAltTriggerState(U32 slot) const
{
   if (isGhost() || slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return false;
   return mMountedImageList[slot].altTriggerDown;
}

void ShapeBase::setImageTriggerState(U32 slot, bool trigger)
{
   if (isGhost() || slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return;
   MountedImage& image = mMountedImageList[slot];
   // An unchanged value stops here, so holding the trigger neither marks the slot for sending nor
   // runs the state machine again.
   if (image.triggerDown == trigger)
      return;
   image.triggerDown = trigger;
   setMaskBits(ImageMaskN << slot);
   // Runs the state machine with no time elapsed, so the press or release is seen now and not at
   // the next timed update.
   updateImageState(slot, 0.0f);
}

void ShapeBase::setImageAltTriggerState(U32 slot, bool trigger)
{
   if (isGhost() || slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return;
   MountedImage& image = mMountedImageList[slot];
   if (image.altTriggerDown == trigger)
      return;
   image.altTriggerDown = trigger;
   setMaskBits(ImageMaskN << slot);
   updateImageState(slot, 0.0f);
}

bool ShapeBase::getImageAmmoState(U32 slot) const
{
   return slot < MaxMountedImages && mMountedImageList[slot].dataBlock && mMountedImageList[slot].ammo;
}

void ShapeBase::setImageAmmoState(U32 slot, bool ammo)
{
   if (slot >= MaxMountedImages)
      return;
   MountedImage& image = mMountedImageList[slot];
   // An energy image's ammo follows the energy.
   if (!image.dataBlock || image.dataBlock->usesEnergy || image.ammo == ammo)
      return;
   // Unlike the trigger setters, this one and the loaded and wet setters also work on ghosts and
   // do not run the state machine themselves.
   image.ammo = ammo;
   setMaskBits(ImageMaskN << slot);
}

bool ShapeBase::getImageLoadedState(U32 slot) const
{
   return slot < MaxMountedImages && mMountedImageList[slot].dataBlock && mMountedImageList[slot].loaded;
}

void ShapeBase::setImageLoadedState(U32 slot, bool loaded)
{
   if (slot >= MaxMountedImages)
      return;
   MountedImage& image = mMountedImageList[slot];
   if (!image.dataBlock || image.loaded == loaded)
      return;
   image.loaded = loaded;
   setMaskBits(ImageMaskN << slot);
}

bool ShapeBase::getImageWetState(U32 slot) const
{
   return slot < MaxMountedImages && mMountedImageList[slot].dataBlock && mMountedImageList[slot].wet;
}

void ShapeBase::setImageWetState(U32 slot, bool wet)
{
   if (slot >= MaxMountedImages)
      return;
   MountedImage& image = mMountedImageList[slot];
   if (!image.dataBlock || image.wet == wet)
      return;
   image.wet = wet;
   setMaskBits(ImageMaskN << slot);
}

U32 ShapeBase::getImageFireState(U32 slot) const
{
   // Zero is returned for an empty slot and for an image without a fire state, and is also a valid
   // state index, so it does not prove that a fire state exists.
   if (slot >= MaxMountedImages || !mMountedImageList[slot].dataBlock)
      return 0;
   const S32 fireState = mMountedImageList[slot].dataBlock->fireState;
   return fireState < 0 ? 0 : U32(fireState);
}

// Calls the function on the image's datablock with this object's id and the slot number as
// arguments. An empty or out-of-range slot makes no call, so the datablock must be in the slot at
// that moment.
void ShapeBase::callImageScript(U32 slot, const char* function)
{
   ShapeBaseImageData* data = getMountedImage(slot);
   if (!data || !function || !function[0])
      return;
   char slotText[16];
   dSprintf(slotText, sizeof(slotText), "%d", S32(slot));
   Con::executef4(data, function, getIdString(), slotText);
}
