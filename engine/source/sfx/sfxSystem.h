// SFXSystem: the one sound system of the process. It makes and deletes the single device through a
// provider, owns the listener, the 32 volume channels and the master volume, and the distance model,
// Doppler and roll-off factors it hands on to the device. The main loop creates it at start-up, updates it
// from each frame's client step and destroys it at shutdown; scripts reach it through the "sfx" functions.
#pragma once

#include "core/util/str.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "sfx/sfxCommon.h"
#include "sfx/sfxStream.h"

class SFXBuffer;
class SFXDescription;
class SFXDevice;
class SFXProfile;
class SFXSource;

/// Where the sound is heard from: the control object's camera, copied in once a frame.
class SFXListener
{
public:
   const MatrixF& getTransform() const { return mTransform; }
   const Point3F& getVelocity() const { return mVelocity; }
   void setTransform(const MatrixF& transform) { mTransform = transform; }
   void setVelocity(const Point3F& velocity) { mVelocity = velocity; }

   /// Orders the sources loudest first at this listener, playing ones before the rest. Every status is
   /// refreshed before the sort, which then compares stored values only: a refresh can run script.
   void sortSources(Vector<SFXSource*>& sources) const;

private:
   MatrixF mTransform;
   Point3F mVelocity{0.0f, 0.0f, 0.0f};
};

class SFXSystem
{
public:
   static constexpr U32 NumChannels = 32;
   /// Sources are refreshed at most this often, in virtual milliseconds.
   static constexpr U32 SourceUpdateIntervalMs = 128;

   enum Event : U32
   {
      EventUpdate = 0,
      EventDeviceCreated = 1,
      EventDeviceDestroyed = 2,
   };

   /// Initialises the providers, registers the ".wav" and ".ogg" stream factories and creates the system.
   static void init();
   /// Unregisters both factories, deletes the system and shuts its "SFX" thread pool down.
   static void destroy();
   /// The system, or null while there is none.
   static SFXSystem* getSingleton();

   /// Registers the statistics' console variables; the first system alive is the singleton.
   SFXSystem();
   /// Removes the statistics' variables and deletes the device.
   ~SFXSystem();
   SFXSystem(const SFXSystem&) = delete;
   SFXSystem& operator=(const SFXSystem&) = delete;

   /// Makes the one device. With a device already open and changeDevice false, fails; asking again for the
   /// device that is open (same provider, name and hardware flag, any letter case) keeps it.
   bool createDevice(const String& providerName, const String& deviceName, bool useHardware, S32 maxBuffers,
                     bool changeDevice);
   void deleteDevice();
   SFXDevice* getDevice() const { return mDevice; }
   /// For writing: the game layer places it before each update.
   SFXListener& getListener() { return mListener; }

   void setMasterVolume(F32 volume);
   F32 getMasterVolume() const { return mMasterVolume; }
   /// Callers check the channel; volume is clamped to 0..1.
   void setChannelVolume(U32 channel, F32 volume);
   F32 getChannelVolume(U32 channel) const { return mChannelVolumes[channel]; }

   void setDistanceModel(SFXDistanceModel model);
   SFXDistanceModel getDistanceModel() const { return mDistanceModel; }
   void setDopplerFactor(F32 factor);
   F32 getDopplerFactor() const { return mDopplerFactor; }
   void setRolloffFactor(F32 factor);
   F32 getRolloffFactor() const { return mRolloffFactor; }

   /// A stopped source playing the profile, placed by the transform and velocity when given; null, with an
   /// error, when it cannot be made.
   SFXSource* createSource(SFXProfile* profile, const MatrixF* transform = nullptr, const Point3F* velocity = nullptr);
   /// As createSource, then plays it; the system deletes it at the first source update after it stopped.
   SFXSource* playOnce(SFXProfile* profile, const MatrixF* transform = nullptr, const Point3F* velocity = nullptr);
   bool isPlayOnce(const SFXSource* source) const;
   /// A stopped source on the stream's buffer, for sound tracks of videos; null on failure.
   SFXSource* createSourceFromStream(const SFXStreamRef& stream, SFXDescription* description);
   /// Called by a source that leaves the object model.
   void removeSource(SFXSource* source);
   /// A device buffer; a streaming description on a sound shorter than three packets gets a whole one.
   SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description);
   /// Stops the sources of a channel, or all of them for a negative channel.
   void stopAll(S32 channel = -1);
   const Vector<SFXSource*>& getSources() const { return mSources; }

   /// Hands the device's voices to the loudest playing sources.
   void assignVoices();
   /// One console line per source.
   void dumpSources();

   /// The per-frame update, after the listener has been placed.
   void update();
   void _update() { update(); }

   /// Fired with an Event: every update, after a device is made and before one is deleted.
   Signal<void(U32)>& getEventSignal() { return mEventSignal; }

   /// Virtual milliseconds of the last source refresh.
   U32 getLastSourceUpdate() const { return mLastSourceUpdate; }

   S32 getNumSources() const { return mStatNumSources; }
   S32 getNumPlaying() const { return mStatNumPlaying; }
   S32 getNumCulled() const { return mStatNumCulled; }
   S32 getNumVoices() const { return mStatNumVoices; }

private:
   void updateSources();
   void addSource(SFXSource* source, const MatrixF* transform = nullptr, const Point3F* velocity = nullptr);
   F32 modulationOf(const SFXSource* source) const;

   SFXDevice* mDevice = nullptr;
   Vector<SFXSource*> mSources;
   Vector<SFXSource*> mPlayOnceSources;
   SFXListener mListener;
   U32 mLastSourceUpdate = 0;
   F32 mChannelVolumes[NumChannels];
   F32 mMasterVolume = 1.0f;
   SFXDistanceModel mDistanceModel = SFXDistanceModelLinear;
   F32 mDopplerFactor = 0.5f;
   F32 mRolloffFactor = 1.0f;
   Signal<void(U32)> mEventSignal;

   S32 mStatNumSources = 0;
   S32 mStatNumPlaying = 0;
   S32 mStatNumCulled = 0;
   S32 mStatNumVoices = 0;
};
