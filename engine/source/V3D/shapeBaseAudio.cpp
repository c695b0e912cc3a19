// ShapeBase's sound slots: the server starts and stops up to four sounds at the object (ending those that
// do not loop after a short while), and each client plays them as sources that follow the object.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "console/objects/simEvents.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

namespace
{
   SFXProfile* findProfile(SimObjectId id)
   {
      SFXProfile* profile = nullptr;
      return id && Sim::findObject(id, profile) ? profile : nullptr;
   }
} // namespace

void ShapeBase::playAudio(U32 slot, SFXProfile* profile)
{
   Sound& st = mSoundThread[slot];
   if (!profile || (st.play && st.profile == profile->getId()))
      return;
   setMaskBits(SoundMaskN << slot);
   st.play = true;
   st.profile = profile->getId();
   updateAudioState(st);
}

void ShapeBase::stopAudio(U32 slot)
{
   Sound& st = mSoundThread[slot];
   if (!st.play)
      return;
   st.play = false;
   setMaskBits(SoundMaskN << slot);
   updateAudioState(st);
}

void ShapeBase::updateAudioState(Sound& st)
{
   if (st.sound)
   {
      st.sound->deleteObject();
      st.sound = nullptr;
   }
   if (st.play && st.profile)
   {
      if (SFXProfile* profile = findProfile(st.profile))
      {
         if (isServerObject())
         {
            st.timeout = 0;
            if (!profile->getDescription() || !profile->getDescription()->mIsLooping)
               st.timeout = Sim::getCurrentTime() + SoundTimeoutMs;
            return;
         }
         if (SFXSystem* system = SFXSystem::getSingleton())
            if ((st.sound = system->createSource(profile, &getTransform())))
               st.sound->play();
         // Without a source the slot still plays: the server says when it ends.
         return;
      }
   }
   st.play = false;
}

void ShapeBase::updateServerAudio()
{
   for (U32 slot = 0; slot < MaxSoundThreads; slot++)
   {
      Sound& st = mSoundThread[slot];
      if (st.play && st.timeout && st.timeout < Sim::getCurrentTime())
      {
         st.play = false;
         setMaskBits(SoundMaskN << slot);
      }
   }
}

void ShapeBase::updateAudioPos()
{
   for (Sound& st : mSoundThread)
      if (st.sound)
         st.sound->setTransform(getTransform());
}

// --- script methods ------------------------------------------------------------------------------------


ConsoleMethod(ShapeBase, playAudio, bool, 4, 4, "(int slot, SFXProfile profile)")
{
   U32 slot;
   SFXProfile* profile = nullptr;
   if (!ShapeBase::scriptSlot(argv[2], ShapeBase::MaxSoundThreads, &slot) || !Sim::findObject(argv[3], profile))
      return false;
   object->playAudio(slot, profile);
   return true;
}

ConsoleMethod(ShapeBase, stopAudio, bool, 3, 3, "(int slot)")
{
   U32 slot;
   if (!ShapeBase::scriptSlot(argv[2], ShapeBase::MaxSoundThreads, &slot))
      return false;
   object->stopAudio(slot);
   return true;
}
