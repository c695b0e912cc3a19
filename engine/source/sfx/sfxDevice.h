// SFXDevice: the one open sound device. The base keeps the lists of live buffers and voices and their
// statistics ("SFX::Device::numBuffers", "SFX::Device::numVoices", "SFX::Device::numBufferBytes"), runs
// the buffer updates when the back-end has no update thread, and tears everything down in an order that
// never deletes what a worker may still touch.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "sfx/sfxCommon.h"

class SFXBuffer;
class SFXDescription;
class SFXListener;
class SFXProvider;
class SFXVoice;

#include "sfx/sfxStream.h"

class SFXDevice
{
public:
   SFXDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers);
   /// Removes the statistics' variables and releases every resource.
   virtual ~SFXDevice();
   SFXDevice(const SFXDevice&) = delete;
   SFXDevice& operator=(const SFXDevice&) = delete;

   virtual void removeVoice(SFXVoice* voice);
   /// A buffer straight from a file, for back-ends that load files themselves; null otherwise.
   virtual SFXBuffer* createBuffer(const String& fileName, SFXDescription* description);
   virtual SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) = 0;
   /// Null when no voice can be had.
   virtual SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) = 0;
   virtual void setDistanceModel(SFXDistanceModel model) {}
   virtual void setDopplerFactor(F32 factor) {}
   virtual void setRolloffFactor(F32 factor) {}
   /// Runs the buffer updates when there is no update thread and deletes dead buffers.
   virtual void update(const SFXListener* listener);

   void addBuffer(SFXBuffer* buffer);
   void removeBuffer(SFXBuffer* buffer);
   void addVoice(SFXVoice* voice);
   /// Stops the update thread, destroys every voice and buffer, drains the reads and deletes the dead.
   void releaseAllResources();

   const String& getName() const { return mName; }
   SFXProvider* getProvider() const { return mProvider; }
   bool getUseHardware() const { return mUseHardware; }
   S32 getMaxBuffers() const { return mMaxBuffers; }
   U32 getVoiceCount() const { return mVoices.size(); }
   U32 getBufferCount() const { return mBuffers.size(); }

   /// Deletes every buffer waiting in the dead-buffer queue (main thread only).
   static void deleteDeadBuffers();

protected:
   String mName;
   SFXProvider* mProvider;
   bool mUseHardware;
   S32 mMaxBuffers;
   Vector<SFXBuffer*> mBuffers;
   /// What each live buffer added to "numBufferBytes", by the index it has in mBuffers. A buffer leaves
   /// from its base destructor, where its own memory figure can no longer be asked, so it takes back what
   /// it brought.
   Vector<U32> mBufferBytes;
   Vector<SFXVoice*> mVoices;
   S32 mStatNumBuffers = 0;
   S32 mStatNumVoices = 0;
   S32 mStatNumBufferBytes = 0;
};
