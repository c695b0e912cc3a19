// The device's bookkeeping of buffers and voices, its per-frame update and its teardown.
#include "sfx/sfxDevice.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformTime.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxVoice.h"

namespace
{
   // Without an update thread the main thread's pass over the streaming buffers stops after this long.
   const S32 MainThreadUpdateLimitMs = 512;

   const char* const NumBuffersVar = "SFX::Device::numBuffers";
   const char* const NumVoicesVar = "SFX::Device::numVoices";
   const char* const NumBufferBytesVar = "SFX::Device::numBufferBytes";
}

SFXDevice::SFXDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers)
   : mName(name), mProvider(provider), mUseHardware(useHardware), mMaxBuffers(maxBuffers)
{
   // Buffers and voices can be destroyed without going through the device; these signals take them
   // off its lists, so no dangling pointer stays behind.
   SFXBuffer::destroyedSignal().notify(this, &SFXDevice::removeBuffer, 0.5f);
   SFXVoice::destroyedSignal().notify(this, &SFXDevice::removeVoice, 0.5f);
   Con::addVariable(NumBuffersVar, TypeS32, &mStatNumBuffers);
   Con::addVariable(NumVoicesVar, TypeS32, &mStatNumVoices);
   Con::addVariable(NumBufferBytesVar, TypeS32, &mStatNumBufferBytes);
}

SFXDevice::~SFXDevice()
{
   // The console variables point at members of this object, so they must be gone before it is.
   Con::removeVariable(NumBuffersVar);
   Con::removeVariable(NumVoicesVar);
   Con::removeVariable(NumBufferBytesVar);
   releaseAllResources();
}

SFXBuffer* SFXDevice::createBuffer(const String&, SFXDescription*)
{
   return nullptr;
}

void SFXDevice::addBuffer(SFXBuffer* buffer)
{
   // The size is remembered per buffer so that removeBuffer subtracts exactly this figure, even if
   // the buffer would report another one later.
   const U32 bytes = buffer->getMemoryUsed();
   mBuffers.push_back(buffer);
   mBufferBytes.push_back(bytes);
   ++mStatNumBuffers;
   mStatNumBufferBytes += S32(bytes);
   // Loading starts only once the buffer is listed and counted.
   buffer->load();
}

void SFXDevice::removeBuffer(SFXBuffer* buffer)
{
   // An unknown buffer changes nothing. Both vectors lose the same index, which keeps each byte
   // count lined up with its buffer.
   for (U32 i = 0; i < mBuffers.size(); ++i)
      if (mBuffers[i] == buffer)
      {
         mStatNumBufferBytes -= S32(mBufferBytes[i]);
         --mStatNumBuffers;
         mBuffers.erase(i);
         mBufferBytes.erase(i);
         return;
      }
}

void SFXDevice::addVoice(SFXVoice* voice)
{
   voice->attachToBuffer();
   mVoices.push_back(voice);
   ++mStatNumVoices;
}

void SFXDevice::removeVoice(SFXVoice* voice)
{
   for (U32 i = 0; i < mVoices.size(); ++i)
      if (mVoices[i] == voice)
      {
         --mStatNumVoices;
         mVoices.erase(i);
         return;
      }
}

void SFXDevice::update(const SFXListener*)
{
   // Exactly one side processes the update list: the update thread if there is one, otherwise this
   // call. Dead buffers are deleted here in both cases.
   if (!SFXInternal::gUpdateThread)
      SFXInternal::gUpdateList->process(MainThreadUpdateLimitMs);
   deleteDeadBuffers();
}

void SFXDevice::deleteDeadBuffers()
{
   SFXBuffer* buffer = nullptr;
   while (SFXInternal::gDeadBufferQueue.tryPopFront(buffer))
      delete buffer;
}

void SFXDevice::releaseAllResources()
{
   {
      ThreadSafeRef<AsyncUpdateThread> thread = SFXInternal::gUpdateThread;
      if (thread)
      {
         // The global is cleared first so that later triggers find no thread, while the local
         // reference keeps the object alive through the join. The stop flag is set before the
         // trigger, so the woken thread sees it.
         SFXInternal::gUpdateThread = nullptr;
         thread->shouldStop.store(1);
         thread->triggerUpdate();
         thread->join();
      }
   }

   SFXVoice::destroyedSignal().remove(this, &SFXDevice::removeVoice);
   // Destroying a voice may drop the last reference to a buffer, which then leaves the list itself; take
   // the lists over first so that the walk never sees them change.
   Vector<SFXVoice*> voices = mVoices;
   mVoices.clear();
   for (SFXVoice* voice : voices)
      voice->destroySelf();

   // This slot stays connected during the voice loop, so a buffer that goes with its last voice
   // still leaves mBuffers before the list is copied here.
   SFXBuffer::destroyedSignal().remove(this, &SFXDevice::removeBuffer);
   Vector<SFXBuffer*> buffers = mBuffers;
   mBuffers.clear();
   mBufferBytes.clear();
   for (SFXBuffer* buffer : buffers)
      if (!buffer->isDead())
         buffer->destroySelf();

   // Reads must finish before the last pass over the update list, and that pass must come before
   // the deletion, because both may still use a buffer.
   SFXInternal::waitForReads();
   SFXInternal::gUpdateList->process(-1);
   deleteDeadBuffers();

   // With the signals disconnected, removeBuffer and removeVoice no longer count down, so the
   // totals are reset by hand.
   mStatNumBuffers = 0;
   mStatNumVoices = 0;
   mStatNumBufferBytes = 0;
}
