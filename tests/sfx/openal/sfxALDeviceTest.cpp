// The OpenAL device on openal-soft's null driver, through the stand-in library where openal-soft alone
// cannot show a case: the device survey, failing opens and sources, roll-off under both distance models,
// refused formats, and play positions across pause and seek.
#include "openALTestSupport.h"
#include "openALTones.h"

#include "console/consoleCapture.h"
#include "sfx/openal/sfxALBuffer.h"
#include "sfx/openal/sfxALDevice.h"
#include "sfx/openal/sfxALProvider.h"
#include "sfx/openal/sfxALVoice.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

using namespace openALTest;

namespace
{
   /// A provider of the stand-in library, started the way the sound system starts every provider.
   std::unique_ptr<SFXALProvider> interposedProvider()
   {
      // The provider has to exist before the initialisation runs, because that call is what fills
      // its device list. The caller owns it and keeps it alive for as long as it uses the devices.
      auto provider = std::make_unique<SFXALProvider>(interposerPath());
      SFXProvider::initializeAllProviders();
      return provider;
   }

   // Filters the whole log of this process, oldest call first, so back() on the result is the
   // latest such call. The log is read again each time, and calls made by the survey are in it as
   // well.
   std::vector<std::string> callsStartingWith(const std::string& prefix)
   {
      std::vector<std::string> out;
      for (const std::string& line : loggedCalls())
         if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
      return out;
   }
}

TEST(OpenALDevice, TheSurveyListsADeviceOnceWithItsSourcesVersionAndExtensions)
{
   Config config;
   config.general = "sources = 4";
   config.environment = {"SKELMORE_AL_DEVICES=Front speakers,Back speakers", "SKELMORE_AL_DEFAULT=Back speakers",
                         "SKELMORE_AL_EXTENSIONS=EAX2.0 EAX3.0 EAX-RAM"};
   if (!inOwnProcess(config))
      return;

   // Both listed names open the one device, which calls itself by its own name: one entry.
   OpenALFnTable openAL;
   ASSERT_TRUE(loadOpenALLibrary(&openAL, interposerPath()));
   // The constructor does the survey: both opens are in the log as soon as it returns.
   SFXALDeviceList list(openAL);
   EXPECT_EQ(callsStartingWith("alcOpenDevice"),
             (std::vector<std::string>{"alcOpenDevice Front speakers", "alcOpenDevice Back speakers"}));
   ASSERT_EQ(list.getCount(), 1u);
   EXPECT_EQ(list.getDefaultIndex(), 1);
   const SFXALDeviceList::ALDeviceEntry& entry = list.getDevice(0);
   EXPECT_STREQ(entry.name.utf8(), "OpenAL Soft");
   EXPECT_EQ(entry.majorVersion, 1);
   EXPECT_EQ(entry.minorVersion, 1);
   EXPECT_EQ(entry.numSources, 4u); // the configuration's limit stops the probe
   EXPECT_TRUE(entry.selected);
   // The EAX entries come from the extension list in the configuration above. The other three are
   // not in that list, so they are found by other means.
   for (auto capability : {SFXALDeviceList::EFX, SFXALDeviceList::Offset, SFXALDeviceList::LinearDistance,
                           SFXALDeviceList::EAX2, SFXALDeviceList::EAX3, SFXALDeviceList::EAXRAM})
      EXPECT_TRUE(entry.has(capability)) << capability;
   EXPECT_FALSE(entry.has(SFXALDeviceList::EAX4));
   EXPECT_FALSE(entry.has(SFXALDeviceList::EAX5));

   // The provider makes its own survey, and its device information has to agree with the list
   // checked above: one device with four sources.
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   ASSERT_EQ(provider->getDeviceInfo().size(), 1u);
   const SFXDeviceInfo* info = provider->getDeviceInfo()[0];
   EXPECT_STREQ(info->driver.utf8(), "OpenAL v1.1 [EAX 4.0] EAX-RAM");
   EXPECT_TRUE(info->hasHardware);
   EXPECT_EQ(info->maxBuffers, 4);
   EXPECT_NE(dynamic_cast<const SFXALProvider::ALDeviceInfo*>(info), nullptr);

   // The process's own provider loads the system's OpenAL by its Windows name.
   SFXProvider::initializeAllProviders();
   SFXProvider* system = nullptr;
   // Both providers are called "OpenAL", so the name alone would also find the test's own one.
   // Comparing the pointer leaves that one out.
   for (SFXProvider* p = SFXProvider::getFirstProvider(); p; p = p->getNextProvider())
      if (p->getName() == "OpenAL" && p != provider.get())
         system = p;
   ASSERT_NE(system, nullptr);
   ASSERT_EQ(system->getDeviceInfo().size(), 1u);
   EXPECT_STREQ(system->getDeviceInfo()[0]->driver.utf8(), "OpenAL v1.1 ");
   EXPECT_FALSE(system->getDeviceInfo()[0]->hasHardware);
   EXPECT_EQ(system->getDeviceInfo()[0]->maxBuffers, 4);
}

TEST(OpenALDevice, ADeviceThatCannotBeOpenedFailsItsCreation)
{
   Config config;
   config.environment = {"SKELMORE_AL_OPENS_ALLOWED=1"}; // the survey's open, then no more
   if (!inOwnProcess(config))
      return;
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   ASSERT_EQ(provider->getDeviceInfo().size(), 1u);

   SFXSystem::init();
   ConsoleCapture console;
   // The device is created through the console function, so this covers the script's result as
   // well as the message: a failed creation gives 0.
   Con::evaluate("$created = sfxCreateDevice(\"OpenAL\", \"OpenAL Soft\", false, 16);");
   EXPECT_STREQ(Con::getVariable("$created"), "0");
   // The open's own error is cleared before the context is made; the creation fails all the same.
   EXPECT_EQ(console.errors(), (std::vector<std::string>{"SFXSystem::createDevice - failed creating OpenAL device "
                                                          "'OpenAL Soft'"}));
   // The last open is logged as refused, which shows that the creation got as far as opening the
   // device and did not give up earlier.
   EXPECT_EQ(callsStartingWith("alcOpenDevice").back(), "alcOpenDevice OpenAL Soft refused");
   // A name that is not in the survey gives null from the provider itself, without the sound
   // system in between.
   EXPECT_EQ(provider->createDevice("No such device", false, 16), nullptr);
   SFXSystem::destroy();
}

TEST(OpenALDevice, RolloffWaitsUnderTheLinearModelAndReachesEveryVoiceUnderTheLogarithmic)
{
   if (!inOwnProcess(Config()))
      return;
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   std::unique_ptr<SFXDevice> device(provider->createDevice("", false, 16));
   ASSERT_NE(device, nullptr);
   EXPECT_EQ(device->getMaxBuffers(), 16);

   SFXDescription description;
   description.mIs3D = true;
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.2f, 440.0f), &description));
   ASSERT_NE(buffer, nullptr);
   StrongRefPtr<SFXVoice> first(device->createVoice(true, buffer));
   StrongRefPtr<SFXVoice> second(device->createVoice(true, buffer));
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   // The beginning of the log line that sets the roll-off of one source, up to the space before
   // the value. Appending "1" or "2" gives the complete line, so a test can tell which voice got
   // which factor.
   const std::string rolloffOf[2] = {
      "alSourcef " + std::to_string(static_cast<SFXALVoice*>(first.getPointer())->getSource()) + " 0x1021 ",
      "alSourcef " + std::to_string(static_cast<SFXALVoice*>(second.getPointer())->getSource()) + " 0x1021 "};
   auto rolloffCalls = [] { return callsStartingWith("alSourcef"); };

   // Each 3D voice starts with the roll-off applied now: OpenAL's own 1.
   const std::vector<std::string> atStart = rolloffCalls();
   // The lines are searched for anywhere in the log, because creating the voices need not put them
   // at a fixed place.
   for (const std::string& prefix : rolloffOf)
      EXPECT_NE(std::find(atStart.begin(), atStart.end(), prefix + "1"), atStart.end()) << prefix;
   device->setDistanceModel(SFXDistanceModelLinear);
   EXPECT_EQ(callsStartingWith("alDistanceModel").back(), "alDistanceModel 0xd004");
   // Counted after the change of model, so that the later checks see just the calls made from here
   // on.
   const size_t before = rolloffCalls().size();
   {
      ConsoleCapture console;
      // The factor is refused for now but not forgotten: the 2 given here is what the sources get
      // once the logarithmic model is set below.
      device->setRolloffFactor(2.0f);
      EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                     "SFXALDevice::setRolloffFactor - rolloff factor <> 1.0f ignored in linear "
                                     "distance model"}));
   }
   EXPECT_EQ(rolloffCalls().size(), before); // the sources keep roll-off 1
   EXPECT_EQ(static_cast<SFXALDevice*>(device.get())->getRolloffFactor(), 1.0f);

   device->setDistanceModel(SFXDistanceModelLogarithmic);
   EXPECT_EQ(callsStartingWith("alDistanceModel").back(), "alDistanceModel 0xd002");
   const std::vector<std::string> calls = rolloffCalls();
   // One call for each of the two voices, in the order in which they were made.
   ASSERT_EQ(calls.size(), before + 2);
   EXPECT_EQ(calls[before], rolloffOf[0] + "2");
   EXPECT_EQ(calls[before + 1], rolloffOf[1] + "2");
   // A voice made now starts with it, and going back to linear applies 1 again.
   StrongRefPtr<SFXVoice> third(device->createVoice(true, buffer));
   EXPECT_EQ(rolloffCalls().back(), "alSourcef " +
                                       std::to_string(static_cast<SFXALVoice*>(third.getPointer())->getSource()) +
                                       " 0x1021 2");
   device->setDistanceModel(SFXDistanceModelLinear);
   // Six calls since the count: two when the logarithmic model was set, one when the third voice
   // was made, and three when the linear model came back to three voices.
   EXPECT_EQ(rolloffCalls().size(), before + 6);
   // Comparing the space along with the digit makes sure that the whole value is 1 and not a
   // longer number that ends in 1.
   EXPECT_EQ(rolloffCalls().back().substr(rolloffCalls().back().size() - 2), " 1");

   // The voices go before the buffer they play, and all of them before the device, which is
   // destroyed at the end of the scope.
   first = nullptr;
   second = nullptr;
   third = nullptr;
   buffer = nullptr;
}

TEST(OpenALDevice, FormatsOpenALCannotTakeAreRefusedAndNoSourceGivesNoVoice)
{
   Config config;
   config.environment = {"SKELMORE_AL_SOURCES_ALLOWED=6"}; // all of them taken by the survey's probe
   if (!inOwnProcess(config))
      return;
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   ASSERT_EQ(provider->getDeviceInfo().size(), 1u);
   EXPECT_EQ(provider->getDeviceInfo()[0]->maxBuffers, 6);
   std::unique_ptr<SFXDevice> device(provider->createDevice("", false, 4));
   ASSERT_NE(device, nullptr);
   // The 4 asked for become 8, while the 16 asked for in other tests stay 16. The result is also
   // above the six sources surveyed, so it is no promise that a voice can be had.
   EXPECT_EQ(device->getMaxBuffers(), 8);

   SFXDescription description;
   // Whole frames in both formats: 24-bit mono takes 3 bytes a frame, which makes 1000 frames, and
   // six channels of 16 bits take 12, which makes 250. The refusal is therefore about the format
   // and not about a broken length.
   const std::vector<U8> bytes(3 * 1000);
   auto data = std::make_shared<std::vector<U8>>(bytes);
   {
      ConsoleCapture console;
      // The second number of a format is the bits of a whole frame over all channels, as in
      // tone(): 24 here is one 24-bit channel, and 96 below is six channels of 16 bits.
      EXPECT_EQ(device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SFXFormat(1, 24, 1000))), &description),
                nullptr);
      EXPECT_EQ(device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SFXFormat(6, 96, 1000))), &description),
                nullptr);
      // One message for each refused buffer.
      EXPECT_EQ(console.errors(), (std::vector<std::string>(2, "SFXALBuffer::create() - SFXFormat not supported by "
                                                               "OpenAL")));
   }
   EXPECT_EQ(device->getBufferCount(), 0u);

   // A buffer needs no source of its own, so it can still be made. The voice is what fails for
   // want of one, and it must not be left in the device's count.
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.2f, 440.0f), &description));
   ASSERT_NE(buffer, nullptr);
   EXPECT_EQ(device->createVoice(false, buffer), nullptr);
   EXPECT_EQ(device->getVoiceCount(), 0u);
   buffer = nullptr;
}

TEST(OpenALDevice, APausedSoundResumesWhereItPausedAndASeekHoldsUntilPlay)
{
   if (!inOwnProcess(Config()))
      return;
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   std::unique_ptr<SFXDevice> device(provider->createDevice("", false, 16));
   ASSERT_NE(device, nullptr);
   SFXDescription description;
   // Three seconds are long enough that the sound does not end during the waits or after the seek
   // to two seconds.
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(3.0f, 440.0f), &description));
   ASSERT_TRUE(waitUntilReady(buffer));
   StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
   ASSERT_NE(voice, nullptr);

   voice->play(false);
   EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
   sleepMs(400);
   voice->pause();
   EXPECT_EQ(voice->getStatus(), SFXStatusPaused);
   const U32 paused = voice->getPosition();
   // 400 ms are 17640 frames. Asking for more than 8820 leaves room for a slow start of the
   // device.
   EXPECT_GT(paused, Rate / 5);
   sleepMs(200);
   // The position must not move during the pause, although the device keeps running.
   EXPECT_EQ(voice->getPosition(), paused);
   voice->play(false);
   const U32 resumed = voice->getPosition();
   EXPECT_GE(resumed, paused);
   // The allowance is 4410 frames, or 100 ms, for the time between the call to play and the
   // reading of the position.
   EXPECT_LT(resumed, paused + Rate / 10); // not from the start, and nothing skipped
   EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);

   // A seek while stopped is where the next play starts.
   voice->stop();
   voice->setPosition(2 * Rate);
   // The sought position, frame 88200, is reported at once, before anything plays.
   EXPECT_EQ(voice->getPosition(), 2 * Rate);
   voice->play(false);
   const U32 started = voice->getPosition();
   // The lower bound fails if play starts from the beginning, the upper one if it skips ahead by
   // more than 100 ms.
   EXPECT_GE(started, 2 * Rate);
   EXPECT_LT(started, 2 * Rate + Rate / 10);

   voice = nullptr;
   buffer = nullptr;
}

TEST(OpenALDevice, APausedStreamsPositionStaysWhileItsPlayedBuffersLeaveTheQueue)
{
   if (!inOwnProcess(Config()))
      return;
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   std::unique_ptr<SFXDevice> device(provider->createDevice("", false, 16));
   ASSERT_NE(device, nullptr);
   // Three one-second packets, all queued at the start: nothing more comes, so the first stays on the
   // queue after it has played until something is written again.
   SFXDescription description;
   // Packet size and read-ahead are in seconds, so the tone of three seconds is exactly three
   // packets of 44100 frames.
   description.mIsStreaming = true;
   description.mStreamPacketSize = 1;
   description.mStreamReadAhead = 3;
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(3.0f, 440.0f), &description));
   ASSERT_NE(buffer, nullptr);
   StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
   ASSERT_NE(voice, nullptr);
   ASSERT_TRUE(waitUntilReady(buffer)); // a stream's first packets wait for its voice
   voice->play(false);
   // Frame 55125 is a quarter of a second into the second packet, so the first one has been played
   // through and can be taken off the queue.
   ASSERT_TRUE(waitFor([&] { return voice->getPosition() > Rate + Rate / 4; }));
   voice->pause();

   // While the position is read (each offset read made slow), another thread writes a packet, which
   // takes the played one off the queue.
   SFXInternal::SFXStreamPacket* packet = SFXInternal::SFXStreamPacket::create(Rate * 2, buffer->getFormat());
   ASSERT_NE(packet, nullptr);
   // The packet is marked as full and holds silence. Its content does not matter here, only that
   // writing it makes the buffer clear played packets from the queue.
   packet->sizeActual = packet->size;
   std::memset(packet->data, 0, packet->size);
   // Set only around the one reading below and removed right after it, so the later readings run
   // at normal speed.
   setenv("SKELMORE_AL_OFFSET_READ_WAIT_MS", "150", 1);
   std::thread writer([&] {
      // 30 ms fall well inside the wait of 150 ms, so the write arrives while the main thread is
      // in the middle of reading the position.
      sleepMs(30);
      static_cast<SFXALBuffer*>(buffer.getPointer())->write(&packet, 1);
   });
   // The position is made up of the packets already gone from the queue and the offset in those
   // still on it. If the pause is at frame 60000, the offset is 60000 before the first packet
   // leaves and 15900 after it. An offset from one moment added to a packet count from the other
   // would be wrong by 44100 frames.
   const U32 paused = voice->getPosition();
   unsetenv("SKELMORE_AL_OFFSET_READ_WAIT_MS");
   writer.join();
   // The writer has finished, so this reading sees the shortened queue and must still give the
   // same frame.
   EXPECT_EQ(voice->getPosition(), paused);
   sleepMs(300);
   EXPECT_EQ(voice->getPosition(), paused);
   // A position wrong by one packet falls outside these bounds: 60000 would turn into 15900 or
   // 104100.
   EXPECT_GT(paused, Rate);
   EXPECT_LT(paused, 2 * Rate);

   // Resumed, it goes on from there.
   voice->play(false);
   const U32 resumed = voice->getPosition();
   // The resumed sound must go on inside the second packet, although the queue now begins with a
   // different packet than it did at the pause.
   EXPECT_GE(resumed, paused);
   EXPECT_LT(resumed, paused + Rate / 10);
   voice = nullptr;
   buffer = nullptr;
}

TEST(OpenALDevice, AnUpdateThreadFeedsTheBuffersUnlessAllWorkStaysOnTheMainThread)
{
   if (!inOwnProcess(Config()))
      return;
   std::unique_ptr<SFXALProvider> provider = interposedProvider();
   SFXDescription description;
   {
      std::unique_ptr<SFXDevice> device(provider->createDevice("", false, 16));
      ASSERT_NE(device, nullptr);
      // This reference is declared after the device and so is given up before the device is
      // destroyed at the end of the block.
      ThreadSafeRef<AsyncUpdateThread> thread = SFXInternal::gUpdateThread;
      ASSERT_TRUE(bool(thread));
      EXPECT_STREQ(thread->getName().utf8(), "OpenAL Update Thread");
      StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.2f, 440.0f), &description));
      EXPECT_TRUE(waitUntilReady(buffer)); // loaded without a frame update
      buffer = nullptr;
   }
   // Destroying the device also clears the global reference, so the next device starts without a
   // thread left over from this one.
   EXPECT_FALSE(bool(SFXInternal::gUpdateThread));

   // The setting has to be made before the device is created, because that is when it is decided
   // whether there will be a thread.
   Con::setBoolVariable("$_forceAllMainThread", true);
   std::unique_ptr<SFXDevice> device(provider->createDevice("", false, 16));
   ASSERT_NE(device, nullptr);
   EXPECT_FALSE(bool(SFXInternal::gUpdateThread));
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.2f, 440.0f), &description));
   // The frame update moves the sound into OpenAL instead.
   EXPECT_TRUE(waitFor([&] {
      // Nothing else loads the buffer in this mode, so the waiting itself has to drive the
      // updates, one before each check.
      device->update(nullptr);
      return buffer->getStatus() == SFXBuffer::StatusReady;
   }));
   buffer = nullptr;
   // The device is taken down while the setting it was created under still holds. Only then is the
   // setting put back.
   device.reset();
   Con::setBoolVariable("$_forceAllMainThread", false);
}

TEST(OpenALDevice, WhenTheProbesSourcesCannotGoTogetherEachGoesAlone)
{
   Config config;
   // A fixed limit of four makes the number of deletions in the log exact.
   config.general = "sources = 4";
   config.environment = {"SKELMORE_AL_GROUP_DELETE_FAILS=1"};
   if (!inOwnProcess(config))
      return;
   OpenALFnTable openAL;
   ASSERT_TRUE(loadOpenALLibrary(&openAL, interposerPath()));
   SFXALDeviceList list(openAL);
   ASSERT_EQ(list.getCount(), 1u);
   // The refused deletion must not change the result of the probe: all four sources still count.
   EXPECT_EQ(list.getDevice(0).numSources, 4u);
   // The four sources made, one at a time: none of the slots past them.
   EXPECT_EQ(callsStartingWith("alDeleteSources"),
             (std::vector<std::string>{"alDeleteSources 4 refused", "alDeleteSources 1", "alDeleteSources 1",
                                       "alDeleteSources 1", "alDeleteSources 1"}));
}
