// The sound system: its start and stop, the one device, volumes and factors, the frame update, and the
// "sfx" console functions.
#include "sfx/sfxSystem.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/platformDebugOutput.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "platform/threads/threadPool.h"
#include "console/objects/sim.h"
#include "core/stringTable.h"
#include "console/objects/simObject.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxVoice.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <strings.h>

namespace
{
   // Set by the constructor and cleared by the destructor, which is why init can create the system
   // without keeping the result of new. It reads null before init and after destroy, so callers
   // test getSingleton.
   SFXSystem* sSingleton = nullptr;

   // The constructor binds these names to the address of the counters in the system object, and
   // the destructor unbinds the same names, so the console never reads a counter of a deleted
   // system.
   const char* const NumSourcesVar = "SFX::numSources";
   const char* const NumPlayingVar = "SFX::numPlaying";
   const char* const NumCulledVar = "SFX::numCulled";
   const char* const NumVoicesVar = "SFX::numVoices";

   /// Callbacks run while the system walks its sources may delete any of them: the walk goes over these
   /// pointers, which read null once their source is gone.
   typedef std::vector<SimObjectPtr<SFXSource>> SourceSnapshot;

   // The copy also fixes the set of sources visited: one that a callback adds to the list during a
   // walk waits for the next walk, and a change to the list cannot upset the iteration.
   SourceSnapshot snapshotOf(const Vector<SFXSource*>& sources)
   {
      return SourceSnapshot(sources.begin(), sources.end());
   }

   // Compares the pointer without reading through it and ignores one that is not in the list, so
   // it may be called for a source that is already deleted or already taken out.
   void eraseFrom(Vector<SFXSource*>& list, SFXSource* source)
   {
      const S32 index = list.find_next(source);
      if (index != -1)
         list.erase_fast(U32(index));
   }

   const char* flag(bool value)
   {
      return value ? "1" : "0";
   }

   // Said once a run, on standard error, to someone whose script asked for sound and who hears none; why
   // (the sound libraries' own messages) is in the console log.
   void reportNoSoundDevice()
   {
      static bool said = false;
      if (said)
         return;
      said = true;
      Con::debugf("no sound device; sound is off");
      Platform::sendToDebugOutput("no sound device; sound is off\n", Platform::StandardErrorCopy::Always);
   }
}

// Makes the system but no device: until createDevice succeeds, createBuffer returns null and
// assignVoices does nothing but clear its counters.
void SFXSystem::init()
{
   SFXProvider::initializeAllProviders();
   // ".wav" is tried before ".ogg" when a sound is named without its extension.
   SFXFileStream::registerExtension(".wav", SFXWavStream::create);
   SFXFileStream::registerExtension(".ogg", SFXVorbisStream::create);
   if (!sSingleton)
      new SFXSystem;
}

void SFXSystem::destroy()
{
   SFXFileStream::unregisterExtension(".wav");
   SFXFileStream::unregisterExtension(".ogg");
   delete sSingleton;
   // Comes after the system is deleted, so the sources and the device are gone before the worker
   // pool is.
   ThreadPool::SFX().shutdown();
}

SFXSystem* SFXSystem::getSingleton()
{
   return sSingleton;
}

SFXSystem::SFXSystem()
{
   // A second instance does not displace the first one, and the destructor likewise clears the
   // pointer only when it is its own.
   if (!sSingleton)
      sSingleton = this;
   for (F32& volume : mChannelVolumes)
      volume = 1.0f;
   Con::addVariable(NumSourcesVar, TypeS32, &mStatNumSources);
   Con::addVariable(NumPlayingVar, TypeS32, &mStatNumPlaying);
   Con::addVariable(NumCulledVar, TypeS32, &mStatNumCulled);
   Con::addVariable(NumVoicesVar, TypeS32, &mStatNumVoices);
}

SFXSystem::~SFXSystem()
{
   Con::removeVariable(NumSourcesVar);
   Con::removeVariable(NumPlayingVar);
   Con::removeVariable(NumCulledVar);
   Con::removeVariable(NumVoicesVar);
   // Each source leaves the lists itself as it is removed.
   while (!mSources.empty())
   {
      // Taking the last source until none is left also catches sources that a status callback adds
      // during the removal. The explicit erase guarantees that the loop advances even if the
      // source did not take itself out of this system's list.
      SFXSource* source = mSources.last();
      source->deleteObject();
      eraseFrom(mSources, source);
   }
   mSources.clear();
   mPlayOnceSources.clear();
   // The device goes after the sources, and the listeners are dropped only afterwards, so they
   // still hear EventDeviceDestroyed. The singleton is cleared last because SFXSource::onRemove
   // looks the system up through it.
   deleteDevice();
   mEventSignal.removeAll();
   if (sSingleton == this)
      sSingleton = nullptr;
}

// True means that a device matching the request is in place, whether new or already there. An
// unknown provider is refused before the present device is touched, but once the old device is
// deleted a failed creation leaves the system with none.
bool SFXSystem::createDevice(const String& providerName, const String& deviceName, bool useHardware,
                             S32 maxBuffers, bool changeDevice)
{
   if (mDevice && !changeDevice)
      return false;

   SFXProvider* provider = SFXProvider::findProvider(providerName);
   if (!provider)
   {
      // Providers without a device are not listed.
      if (!mDevice)
         reportNoSoundDevice();
      return false;
   }

   if (mDevice)
   {
      // Asking for the device already in use succeeds without interrupting any sound. The buffer
      // limit is not part of the comparison, so a request that differs only in maxBuffers keeps
      // the present device.
      if (mDevice->getProvider()->getName().equal(providerName, String::NoCase) &&
          mDevice->getName().equal(deviceName, String::NoCase) && mDevice->getUseHardware() == useHardware)
         return true;
      deleteDevice();
   }

   mDevice = provider->createDevice(deviceName, useHardware, maxBuffers);
   if (!mDevice)
   {
      Con::errorf("SFXSystem::createDevice - failed creating %s device '%s'", providerName.utf8(),
                  deviceName.utf8());
      reportNoSoundDevice();
      return false;
   }

   Con::printf("SFXSystem::createDevice - created %s device '%s'", provider->getName().utf8(),
               mDevice->getName().utf8());
   // These settings live in the system and outlast any device, so each new one receives them here,
   // before listeners learn of it.
   mDevice->setDistanceModel(mDistanceModel);
   mDevice->setDopplerFactor(mDopplerFactor);
   mDevice->setRolloffFactor(mRolloffFactor);
   mEventSignal.trigger(EventDeviceCreated);
   return true;
}

// Voices are given back while the device still exists. A playing source then carries on from the
// same position on its play timer and can get a voice again from a later device.
void SFXSystem::deleteDevice()
{
   if (!mDevice)
      return;
   for (const SimObjectPtr<SFXSource>& source : snapshotOf(mSources))
      if (source && !source->releaseVoice())
         source->stop(-1.0f);
   // Listeners run while mDevice is still set. It is cleared before the delete, so whatever asks
   // for the device during its destruction finds none.
   mEventSignal.trigger(EventDeviceDestroyed);
   SFXDevice* device = mDevice;
   mDevice = nullptr;
   delete device;
}

F32 SFXSystem::modulationOf(const SFXSource* source) const
{
   // The remainder keeps the index inside the array whatever channel number a description carries.
   // A channel at 0.5 under a master volume of 0.5 gives 0.25, which the source multiplies with
   // its own volume.
   return mChannelVolumes[U32(source->getChannel()) % NumChannels] * mMasterVolume;
}

// Sources keep the product rather than looking it up, so each change has to be pushed to them.
// Doing so fires no status callback, which is why this walk can use the list itself instead of a
// snapshot.
void SFXSystem::setMasterVolume(F32 volume)
{
   mMasterVolume = mClampF(volume, 0.0f, 1.0f);
   for (SFXSource* source : mSources)
      source->setModulativeVolume(modulationOf(source));
}

void SFXSystem::setChannelVolume(U32 channel, F32 volume)
{
   // The channel must be below NumChannels, as nothing checks it here; the console functions make
   // sure of it through readChannel.
   mChannelVolumes[channel] = mClampF(volume, 0.0f, 1.0f);
   for (SFXSource* source : mSources)
      if (U32(source->getChannel()) == channel)
         source->setModulativeVolume(modulationOf(source));
}

SFXBuffer* SFXSystem::createBuffer(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!mDevice || !stream || !description)
      return nullptr;
   // Streaming a sound of fewer than three packets gains nothing: it is loaded whole.
   const bool streaming = description->mIsStreaming;
   // The packet size is in seconds and the duration in milliseconds, so three packets are size *
   // 3000. With packets of 2 seconds the limit is 6000: a sound of 5999 ms is loaded whole, one of
   // 6000 ms is streamed. The 64-bit product cannot overflow.
   if (streaming && U64(stream->getDuration()) < U64(description->mStreamPacketSize) * 3000)
      description->mIsStreaming = false;
   SFXBuffer* buffer = mDevice->createBuffer(stream, description);
   // The flag was changed only for the device call above; the caller's description must read as it
   // did before, since other sounds may be made from it.
   description->mIsStreaming = streaming;
   return buffer;
}

// The source comes back stopped and without a profile, so it has no way to fetch its buffer again
// later.
SFXSource* SFXSystem::createSourceFromStream(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!stream || !description)
      return nullptr;
   SFXSource* source = SFXSource::_create(stream, description);
   if (source)
      addSource(source);
   return source;
}

SFXSource* SFXSystem::createSource(SFXProfile* profile, const MatrixF* transform, const Point3F* velocity)
{
   if (!profile)
      return nullptr;
   // A failed creation can take an auto-delete profile with it; its name is still needed for the message.
   SimObjectHold hold(profile);
   SFXSource* source = SFXSource::_create(profile);
   if (!source)
   {
      const char* name = profile->getName();
      // The script file that declared the profile, not its sound file.
      const char* declaredIn = profile->SimObject::getFilename();
      Con::errorf("SFXSystem::createSource() - Creation failed!\n  Profile: %s\n  Filename: %s", name ? name : "",
                  declaredIn ? declaredIn : "");
      return nullptr;
   }
   addSource(source, transform, velocity);
   return source;
}

SFXSource* SFXSystem::playOnce(SFXProfile* profile, const MatrixF* transform, const Point3F* velocity)
{
   SFXSource* source = createSource(profile, transform, velocity);
   if (!source)
      return nullptr;
   // Listed before it starts: if a status callback deletes the source during play, removeSource
   // can still find the entry and take it out. Added afterwards, it would leave a pointer to a
   // deleted source.
   mPlayOnceSources.push_back(source);
   // A status callback may delete the source as it starts.
   SimObjectPtr<SFXSource> alive(source);
   source->play(-1.0f);
   // Null when the source was deleted while starting, so callers must test the result even though
   // creation succeeded.
   return alive;
}

bool SFXSystem::isPlayOnce(const SFXSource* source) const
{
   return mPlayOnceSources.contains(const_cast<SFXSource*>(source));
}

void SFXSystem::addSource(SFXSource* source, const MatrixF* transform, const Point3F* velocity)
{
   mSources.push_back(source);
   if (transform)
      source->setTransform(*transform);
   if (velocity)
      source->setVelocity(*velocity);
   // A source starts with a modulative volume of 1, and volume changes reach only listed sources,
   // so the current channel and master volumes are applied on entry.
   source->setModulativeVolume(modulationOf(source));
   mStatNumSources = S32(mSources.size());
}

// SFXSource::onRemove calls this for every source, including ones that were never play-once or
// never listed; those are simply not found.
void SFXSystem::removeSource(SFXSource* source)
{
   eraseFrom(mSources, source);
   eraseFrom(mPlayOnceSources, source);
   mStatNumSources = S32(mSources.size());
}

// A negative channel stops every source. Each stops with its own fade-out time, so a playing
// source that has one is still heard until its fade ends.
void SFXSystem::stopAll(S32 channel)
{
   for (const SimObjectPtr<SFXSource>& source : snapshotOf(mSources))
      if (source && (channel < 0 || source->getChannel() == channel))
         source->stop(-1.0f);
}

void SFXSystem::setDistanceModel(SFXDistanceModel model)
{
   mDistanceModel = model;
   if (mDevice)
      mDevice->setDistanceModel(model);
}

void SFXSystem::setDopplerFactor(F32 factor)
{
   mDopplerFactor = factor;
   if (mDevice)
      mDevice->setDopplerFactor(factor);
}

// Kept here as well as on the device because computeAttenuatedVolume reads it to rank sources.
// Under the logarithmic model with a minimum distance of 1, a source at distance 5 is heard at 1/5
// with factor 1 and at 1/9 with factor 2; factor 0 removes the falloff up to the maximum distance.
void SFXSystem::setRolloffFactor(F32 factor)
{
   mRolloffFactor = factor;
   if (mDevice)
      mDevice->setRolloffFactor(factor);
}

void SFXSystem::update()
{
   PROFILE_SCOPE(SFXSystem_Update);
   mEventSignal.trigger(EventUpdate);

   // Unsigned difference: the virtual clock may wrap.
   const U32 now = Platform::getVirtualMilliseconds();
   // With the last update at 0xFFFFFFF0 and now at 0x10 the difference is 32 ms, as it should be.
   if (U32(now - mLastSourceUpdate) >= SourceUpdateIntervalMs)
   {
      updateSources();
      // Set to the present time rather than moved on by one interval, so a long frame causes one
      // update and not a burst to catch up.
      mLastSourceUpdate = now;
   }

   if (mDevice)
      mDevice->update(&mListener);
   mStatNumSources = S32(mSources.size());
}

void SFXSystem::updateSources()
{
   PROFILE_SCOPE(SFXSystem_UpdateSources);
   mStatNumPlaying = 0;
   for (const SimObjectPtr<SFXSource>& source : snapshotOf(mSources))
   {
      if (!source)
         continue;
      // Effects go first because a fade that ends here may stop or pause the source, and the
      // status counted next must show that. They may also delete it, hence the second test of the
      // pointer.
      source->updateEffects();
      if (source && source->updateStatus() == SFXStatusPlaying)
         ++mStatNumPlaying;
   }

   // The status stored by the pass above decides: a play-once source that has stopped goes now.
   for (const SimObjectPtr<SFXSource>& source : snapshotOf(mPlayOnceSources))
      if (source && source->getLastStatus() == SFXStatusStopped)
      {
         // Only stopped sources are deleted; a paused play-once source stays until it has been
         // resumed and has finished, or is stopped.
         eraseFrom(mPlayOnceSources, source);
         source->deleteObject();
      }

   // Runs after the deletions, so voices freed by finished sounds can be handed out in the same
   // update.
   assignVoices();
}

// Hands the device's voices to the loudest playing sources. Sources left without one keep playing
// silently on their timers and are tried again each time this runs, which play, a buffer reload
// and the regular update all cause.
void SFXSystem::assignVoices()
{
   PROFILE_SCOPE(SFXSystem_AssignVoices);
   mStatNumVoices = 0;
   mStatNumCulled = 0;
   if (!mDevice)
      return;

   mListener.sortSources(mSources);
   const SourceSnapshot order = snapshotOf(mSources);
   for (size_t i = 0; i < order.size(); ++i)
   {
      if (!order[i])
         continue;
      const SFXStatus status = order[i]->updateStatus();
      // Read only after updateStatus, whose callback may have deleted the source.
      SFXSource* source = order[i];
      if (!source)
         continue;
      // The sort puts playing sources first, so the first one that is not playing ends the walk.
      if (status != SFXStatusPlaying)
         break;
      // An inaudible source is given no voice, but one it already holds is not taken away here. It
      // sorts behind the audible ones, so it is among the first to lose that voice when a louder
      // source needs it.
      if (source->getAttenuatedVolume() <= 0.0f)
      {
         ++mStatNumCulled;
         continue;
      }
      if (source->hasVoice() || !mDevice)
         continue;
      if (source->allocVoice(mDevice))
         continue;

      // No voice left: take one from the quietest voiced source after this one.
      for (size_t j = order.size() - 1; j > i; --j)
      {
         // Searching from the end finds paused and stopped sources first, then the quietest
         // playing ones, and j > i protects louder sources. Say two voices are held by sources at
         // 0.5 and 0.2 while 0.9 and 0.8 have none: 0.9 takes the voice of 0.2, then 0.8 that of
         // 0.5, and the last two count as culled. A source that refuses to release is passed over.
         SFXSource* quieter = order[j];
         if (quieter && quieter->hasVoice() && quieter->releaseVoice())
            break;
      }
      if (!mDevice || !source->allocVoice(mDevice))
         ++mStatNumCulled;
   }
   if (mDevice)
      mStatNumVoices = S32(mDevice->getVoiceCount());
}

void SFXListener::sortSources(Vector<SFXSource*>& sources) const
{
   PROFILE_SCOPE(SFXListener_SortSources);
   // Refreshing a status can run a script callback that deletes or plays sources, so it happens before
   // the sort, over a snapshot; the list is then taken as it stands.
   for (const SimObjectPtr<SFXSource>& source : snapshotOf(sources))
      if (source)
      {
         source->updateStatus();
         if (source)
            source->computeAttenuatedVolume(*this);
      }

   // The comparison uses only stored values, so no script runs and no key changes during the sort.
   // Sources equal in all three keys keep their order, which stops voices from swapping between
   // them at each update.
   std::stable_sort(sources.begin(), sources.end(), [](const SFXSource* a, const SFXSource* b) {
      const bool aPlaying = a->getLastStatus() == SFXStatusPlaying;
      const bool bPlaying = b->getLastStatus() == SFXStatusPlaying;
      if (aPlaying != bPlaying)
         return aPlaying;
      if (a->getAttenuatedVolume() != b->getAttenuatedVolume())
         return a->getAttenuatedVolume() > b->getAttenuatedVolume();
      // The later start comes first among equally loud sources. The signed difference survives a
      // wrap of the clock: starts at 0x10 and 0xFFFFFFF0 differ by 32, so the first counts as
      // newer. This holds for starts less than 2^31 ms apart, about 24 days.
      return S32(a->getPlayStartTime() - b->getPlayStartTime()) > 0;
   });
}

void SFXSystem::dumpSources()
{
   for (SFXSource* source : mSources)
   {
      const char* status = "unknown";
      // Prints the stored status instead of refreshing it, so no callback can change the list
      // during the walk. Blocked is asked of the voice below because updateStatus reports a
      // blocked voice as playing.
      switch (source->getLastStatus())
      {
      case SFXStatusPlaying:
         status = "playing";
         break;
      case SFXStatusPaused:
         status = "paused";
         break;
      case SFXStatusStopped:
         status = "stopped";
         break;
      default:
         break;
      }
      SFXVoice* voice = source->getVoice();
      Con::printf("%5i: status=%s, blocked=%s, virtual=%s, looping=%s, 3d=%s, channel=%i, position=%i, "
                  "playOnce=%s, streaming=%s, hasVoice=%s, file='%s'",
                  S32(source->getId()), status, flag(voice && voice->getStatus() == SFXStatusBlocked),
                  flag(source->isVirtual()), flag(source->isLooping()), flag(source->is3D()),
                  source->getChannel(), S32(source->getPosition()), flag(mPlayOnceSources.contains(source)),
                  flag(source->isStreaming()), flag(voice != nullptr),
                  source->getProfile() ? source->getProfile()->getFilename().utf8() : "");
   }
}

// --- console functions ----------------------------------------------------------------------------------

namespace
{
   SFXSystem* sfx()
   {
      return SFXSystem::getSingleton();
   }

   /// Channels arrive as text; a negative number reads as a huge unsigned one and is refused.
   bool readChannel(const char* text, U32& channel)
   {
      // The number is stored even when it is refused, so callers can print it: "-1" becomes
      // 4294967295, fails the test and shows as -1 again once cast to S32. Text that is not a
      // number reads as channel 0.
      channel = U32(std::atoi(text));
      return channel < SFXSystem::NumChannels;
   }
}

ConsoleFunctionGroupBegin(SFX, "Functions dealing with the SFX audio layer.");

// One line per device: provider, device name, 1 or 0 for hardware, and the buffer limit, separated
// by tabs. Without devices the result is empty.
ConsoleFunction(sfxGetAvailableDevices, const char*, 1, 1, "()")
{
   // Built without a fixed limit, so long device lists are never cut short.
   String text;
   for (SFXProvider* provider = SFXProvider::getFirstProvider(); provider; provider = provider->getNextProvider())
   {
      for (const SFXDeviceInfo* info : provider->getDeviceInfo())
      {
         text += provider->getName();
         text += "\t";
         text += info->name;
         text += info->hasHardware ? "\t1\t" : "\t0\t";
         text += String::ToString("%d", info->maxBuffers);
         text += "\n";
      }
   }
   return Con::getReturnBuffer(text.utf8());
}

ConsoleFunction(sfxCreateDevice, bool, 5, 5, "(provider, device, useHardware, maxBuffers)")
{
   if (!sfx())
      return false;
   return sfx()->createDevice(argv[1], argv[2], stringToBool(argv[3]), std::atoi(argv[4]), true);
}

ConsoleFunction(sfxDeleteDevice, void, 1, 1, "()")
{
   if (sfx())
      sfx()->deleteDevice();
}

ConsoleFunction(sfxGetDeviceInfo, const char*, 1, 1, "()")
{
   SFXDevice* device = sfx() ? sfx()->getDevice() : nullptr;
   if (!device)
      return "";
   const String info = String::ToString("%s\t%s\t%s\t%d", device->getProvider()->getName().utf8(),
                                        device->getName().utf8(), device->getUseHardware() ? "1" : "0",
                                        device->getMaxBuffers());
   return Con::getReturnBuffer(info.utf8());
}

namespace
{
   MatrixF transformAt(const Point3F& position)
   {
      // Column 3 is the position, the same column computeAttenuatedVolume measures the distance
      // from.
      MatrixF transform;
      transform.setColumn(3, position);
      return transform;
   }

   /// The profile or description-and-file forms of sfxCreateSource and sfxPlayOnce. A profile made here
   /// for a description goes with the last source that plays it.
   SFXSource* makeSourceFromArguments(S32 argc, const char** argv, bool playOnce)
   {
      const char* const function = playOnce ? "sfxPlayOnce" : "sfxCreateSource";
      SFXSystem* system = sfx();
      if (!system)
         return nullptr;

      SFXProfile* profile = nullptr;
      MatrixF transform;
      bool placed = false;
      bool madeHere = false;
      // A profile is looked for first, then a description. Coordinates count only when all three
      // are given, which makes 5 arguments for a profile and 6 for a description with its file,
      // the function name included.
      if (Sim::findObject(argv[1], profile))
      {
         if (argc == 5)
         {
            transform = transformAt(Point3F(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4]))));
            placed = true;
         }
      }
      else
      {
         SFXDescription* description = nullptr;
         if (!Sim::findObject(argv[1], description))
         {
            if (playOnce)
               Con::errorf("sfxPlayOnce - Unable to locate sound profile/description '%s'", argv[1]);
            else
               Con::printf("Unable to locate sound profile/description '%s'", argv[1]);
            return nullptr;
         }
         profile = new SFXProfile(description, StringTable::insert(argc > 2 ? argv[2] : ""), true);
         if (!profile->registerObject())
         {
            Con::errorf("%s - unable to create profile", function);
            // Registration failed, so the profile is deleted directly; once registered it has to
            // go through deleteObject, as further down.
            delete profile;
            return nullptr;
         }
         if (argc == 6)
         {
            transform = transformAt(Point3F(F32(std::atof(argv[3])), F32(std::atof(argv[4])), F32(std::atof(argv[5]))));
            placed = true;
         }
         // Flagged first: a source that fails to be made, or is deleted as it starts, takes the profile along.
         profile->setAutoDelete(true);
         if (playOnce)
            Sim::getRootGroup()->addObject(profile);
         madeHere = true;
      }

      // Follows only a profile made here, so one that the script declared is never deleted below.
      // It reads null if a failed or deleted source has already taken the profile along, which
      // prevents a second deletion.
      SimObjectPtr<SFXProfile> made(madeHere ? profile : nullptr);
      SFXSource* source = playOnce ? system->playOnce(profile, placed ? &transform : nullptr)
                                   : system->createSource(profile, placed ? &transform : nullptr);
      // A source that never took hold of the profile left it without any reference.
      if (!source && made)
         made->deleteObject();
      return source;
   }
}

ConsoleFunction(sfxPlay, S32, 2, 5, "sfxPlay( source )\nsfxPlay( profile, <x, y, z> )\n")
{
   SFXSource* source = nullptr;
   // Only a lone argument can name an existing source, which is started or resumed; anything else
   // must be a profile, played once on a new source.
   if (argc == 2 && Sim::findObject(argv[1], source))
   {
      source->play(-1.0f);
      return S32(source->getId());
   }
   SFXProfile* profile = nullptr;
   if (!Sim::findObject(argv[1], profile))
   {
      Con::printf("Unable to locate sfx profile '%s'", argv[1]);
      return 0;
   }
   // Without coordinates the sound is placed at the origin, whereas sfxPlayOnce leaves the
   // transform of the new source as it is.
   Point3F position(0.0f, 0.0f, 0.0f);
   if (argc == 3)
      std::sscanf(argv[2], "%g %g %g", &position.x, &position.y, &position.z);
   else if (argc == 5)
      position.set(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4])));
   const MatrixF transform = transformAt(position);
   source = sfx() ? sfx()->playOnce(profile, &transform) : nullptr;
   return source ? S32(source->getId()) : 0;
}

ConsoleFunction(sfxCreateSource, S32, 2, 6,
                "sfxCreateSource(profile)\nsfxCreateSource(profile, x,y,z)\nsfxCreateSource(description, filename)\n"
                "sfxCreateSource(description, filename, x,y,z)\n\nCreates a new paused sound source using a profile or "
                "a description and filename.  The return value is the source which must be released by delete().")
{
   // The source is stopped and is not on the play-once list, so it stays until the script deletes
   // it.
   SFXSource* source = makeSourceFromArguments(argc, argv, false);
   return source ? S32(source->getId()) : 0;
}

ConsoleFunction(sfxPlayOnce, S32, 2, 6,
                "sfxPlayOnce(profile)\nsfxPlayOnce(profile, x,y,z)\nsfxPlayOnce(description, filename)\n"
                "sfxPlayOnce(description, filename, x,y,z)\n\nCreates a new sound source using a profile or a "
                "description and filename and plays it.  Once playback is finished the source is deleted.  The "
                "return value is the temporary source id.")
{
   SFXSource* source = makeSourceFromArguments(argc, argv, true);
   return source ? S32(source->getId()) : 0;
}

ConsoleFunction(sfxStop, void, 2, 2, "(source)")
{
   SFXSource* source = nullptr;
   if (Sim::findObject(argv[1], source))
      source->stop(-1.0f);
}

ConsoleFunction(sfxStopAll, void, 1, 2, "([channel])")
{
   // Stands for every channel, and only leaving the argument out selects it: "-1" given as text is
   // refused by readChannel, and then nothing is stopped.
   S32 channel = -1;
   if (argc > 1)
   {
      U32 requested;
      if (!readChannel(argv[1], requested))
      {
         Con::errorf("sfxStopAll: invalid channel '%d'", S32(requested));
         return;
      }
      channel = S32(requested);
   }
   if (sfx())
      sfx()->stopAll(channel);
}

ConsoleFunction(sfxDumpSources, void, 1, 1, "()")
{
   if (sfx())
      sfx()->dumpSources();
}

ConsoleFunction(sfxGetChannelVolume, F32, 2, 2, "(channel)")
{
   U32 channel;
   if (!readChannel(argv[1], channel))
   {
      Con::errorf("sfxGetChannelVolume: invalid channel '%d'", S32(channel));
      return 0.0f;
   }
   return sfx() ? sfx()->getChannelVolume(channel) : 0.0f;
}

ConsoleFunction(sfxSetChannelVolume, bool, 3, 3, "(channel, volume)")
{
   U32 channel;
   if (!readChannel(argv[1], channel))
   {
      Con::errorf("sfxSetChannelVolume: invalid channel '%d'", S32(channel));
      return false;
   }
   if (sfx())
      sfx()->setChannelVolume(channel, mClampF(F32(std::atof(argv[2])), 0.0f, 1.0f));
   // True says that the channel was valid; it is returned even when there is no system to set.
   return true;
}

ConsoleFunction(sfxGetMasterVolume, F32, 1, 1, "()")
{
   return sfx() ? sfx()->getMasterVolume() : 0.0f;
}

ConsoleFunction(sfxSetMasterVolume, void, 2, 2, "(volume)")
{
   if (sfx())
      sfx()->setMasterVolume(mClampF(F32(std::atof(argv[1])), 0.0f, 1.0f));
}

ConsoleFunction(sfxGetDistanceModel, const char*, 1, 1, "()")
{
   if (!sfx())
      return "";
   // The names returned are the ones sfxSetDistanceModel accepts, so a script can save the model
   // and set it again.
   switch (sfx()->getDistanceModel())
   {
   case SFXDistanceModelLinear:
      return "linear";
   case SFXDistanceModelLogarithmic:
      return "logarithmic";
   }
   return "";
}

ConsoleFunction(sfxSetDistanceModel, void, 2, 2, "(model)")
{
   SFXDistanceModel model;
   // Case does not matter, and an unknown name leaves the present model in force.
   if (strcasecmp(argv[1], "linear") == 0)
      model = SFXDistanceModelLinear;
   else if (strcasecmp(argv[1], "logarithmic") == 0)
      model = SFXDistanceModelLogarithmic;
   else
   {
      Con::errorf("sfxSetDistanceModel - unknown model '%s'", argv[1]);
      return;
   }
   if (sfx())
      sfx()->setDistanceModel(model);
}

ConsoleFunction(sfxGetDopplerFactor, F32, 1, 1, "()")
{
   return sfx() ? sfx()->getDopplerFactor() : 0.0f;
}

ConsoleFunction(sfxSetDopplerFactor, void, 2, 2, "(factor)")
{
   const F32 factor = F32(std::atof(argv[1]));
   if (factor < 0.0f)
   {
      Con::errorf("sfxSetDopplerFactor - factor must be >0");
      return;
   }
   if (sfx())
      sfx()->setDopplerFactor(factor);
}

ConsoleFunction(sfxGetRolloffFactor, F32, 1, 1, "()")
{
   return sfx() ? sfx()->getRolloffFactor() : 0.0f;
}

ConsoleFunction(sfxSetRolloffFactor, void, 2, 2, "(factor)")
{
   const F32 factor = F32(std::atof(argv[1]));
   if (factor < 0.0f)
   {
      Con::errorf("sfxSetRolloffFactor - factor must be >0");
      return;
   }
   if (sfx())
      sfx()->setRolloffFactor(factor);
}

ConsoleFunctionGroupEnd(SFX);
