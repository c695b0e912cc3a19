// Sound datablocks: the description's network bits against an independent writer, profiles across the
// network, the description fallback, buffers made lazily, on preload and when a device is created,
// reloading a sound file edited on disk into a playing source, and the connection's file check.
#include "console/console.h"
#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/util/journal/process.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"
#include "sfx/sfxTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "platform/platformTime.h"
#include "support/runTool.h"
#include "V3D/gameFrameworkHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Gives two lowercase digits per byte in buffer order with no separators, so a packet becomes
   // one text line that can be compared with a line of the script's output.
   std::string hex(const U8* bytes, U32 count)
   {
      std::string out;
      // Two digits and the terminating null that snprintf writes; "%02x" of a byte never needs
      // more.
      char digits[3];
      for (U32 i = 0; i < count; ++i)
      {
         std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
         out += digits;
      }
      return out;
   }

   // A newline at the end of the text adds no empty entry, so output of four terminated lines
   // gives four strings and can be compared directly with a vector of four.
   std::vector<std::string> lines(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   // The member order matters twice: the rows of the test fill the struct by position, and line()
   // writes the values in the same order for the script to read. A new member therefore has to be
   // added in the same place in the rows, in apply() and in line().
   struct DescriptionCase
   {
      F32 volume, pitch;
      bool looping, streaming, is3D;
      F32 referenceDistance, maxDistance;
      S32 coneInside, coneOutside;
      F32 coneVolume;
      S32 channel;
      F32 fadeIn, fadeOut;
      S32 packetSize, readAhead;

      // Sets the fields directly and does not call validate(), so packData() gets the values
      // exactly as the row gives them, including a pitch of 2 and a fade of 2.5 s.
      void apply(SFXDescription& d) const
      {
         d.mVolume = volume;
         d.mPitch = pitch;
         d.mIsLooping = looping;
         d.mIsStreaming = streaming;
         d.mIs3D = is3D;
         d.mReferenceDistance = referenceDistance;
         d.mMaxDistance = maxDistance;
         d.mConeInsideAngle = coneInside;
         d.mConeOutsideAngle = coneOutside;
         d.mConeOutsideVolume = coneVolume;
         d.mChannel = channel;
         d.mFadeInTime = fadeIn;
         d.mFadeOutTime = fadeOut;
         d.mStreamPacketSize = packetSize;
         d.mStreamReadAhead = readAhead;
      }

      // One case is one line of fifteen values separated by spaces, with the bools written as 0 or
      // 1. The closing newline is what separates the cases once they are joined into one input.
      std::string line() const
      {
         std::ostringstream out;
         // Nine significant digits are enough to carry any 32-bit float through text and back
         // unchanged, so both writers start from the same value.
         out.precision(9);
         out << volume << ' ' << pitch << ' ' << looping << ' ' << streaming << ' ' << is3D << ' '
             << referenceDistance << ' ' << maxDistance << ' ' << coneInside << ' ' << coneOutside << ' '
             << coneVolume << ' ' << channel << ' ' << fadeIn << ' ' << fadeOut << ' ' << packetSize << ' '
             << readAhead << '\n';
         return out.str();
      }
   };

   TEST(SFXDescriptionNetworkTest, PackedBitsMatchAnIndependentWriter)
   {
      const DescriptionCase cases[] = {
         {1.0f, 1.0f, false, false, false, 1.0f, 100.0f, 360, 360, 1.0f, 0, 0.0f, 0.0f, 8, 3},
         // Pitch 2 and a 2.5 s fade keep only their low 6 bits.
         {0.5f, 2.0f, true, false, false, 1.0f, 100.0f, 360, 360, 1.0f, 5, 2.5f, 0.25f, 8, 3},
         {0.3f, 0.7f, false, true, true, 2.5f, 40.0f, 90, 270, 0.4f, 31, 0.0f, 1.0f, 255, 1},
         {0.0f, 1.0f, true, true, true, 0.0f, 0.01f, 0, 360, 0.0f, 17, 1.0f, 0.999f, 1, 255},
      };
      std::string input;
      std::vector<std::string> packed;
      for (const DescriptionCase& c : cases)
      {
         input += c.line();
         SFXDescription description;
         c.apply(description);
         // Zeroed so that the bits after the last one written in the final byte have a known value
         // when the bytes are compared.
         U8 buffer[64] = {};
         BitStream stream(buffer, sizeof(buffer));
         description.packData(&stream);
         ASSERT_FALSE(stream.hasError());
         // The position is in bits and is rounded up to whole bytes: 13 bits would give (13 + 7) /
         // 8 = 2 bytes.
         packed.push_back(hex(buffer, (stream.getCurPos() + 7) / 8));
      }
      // The script runs once for the whole set: it gets one line per case and answers with one
      // line of hex per case, in the same order.
      const ToolResult writer =
         runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/sfx/descriptionBits.py"}, input);
      ASSERT_EQ(writer.exitCode, 0) << "python3 with numpy is needed";
      // Comparing whole vectors also catches a missing or additional line, not just differing
      // bits.
      EXPECT_EQ(lines(writer.output), packed);
   }

   // Sends a description through packData() and unpackData() into one that still has its defaults,
   // first as 2D and then as 3D, so a field that did not travel shows up as a default value.
   TEST(SFXDescriptionNetworkTest, ClientsReceiveSixBitFractionsAndNoDistancesFor2D)
   {
      SFXDescription sent;
      sent.mPitch = 2.0f;
      sent.mFadeInTime = 2.5f;
      sent.mVolume = 0.5f;
      sent.mReferenceDistance = 7.0f;
      sent.mMaxDistance = 9.0f;
      sent.mConeInsideAngle = 10;
      sent.mChannel = 12;
      U8 buffer[64] = {};
      BitStream out(buffer, sizeof(buffer));
      sent.packData(&out);

      SFXDescription received;
      BitStream in(buffer, sizeof(buffer));
      received.unpackData(&in);
      // The reader has to consume exactly the bits that were written; otherwise whatever follows
      // in the same packet would be read from the wrong position.
      EXPECT_EQ(in.getCurPos(), out.getCurPos());
      // The fraction is multiplied by 63, truncated, and cut to six bits: 2.0 gives 126, and 126 -
      // 64 = 62.
      EXPECT_FLOAT_EQ(received.mPitch, 62.0f / 63.0f);
      // 2.5 * 63 = 157.5, truncated to 157; the low six bits are 157 - 128 = 29.
      EXPECT_FLOAT_EQ(received.mFadeInTime, 29.0f / 63.0f);
      // 0.5 * 63 = 31.5 is truncated to 31, so even a value within 0 to 1 arrives slightly
      // changed.
      EXPECT_FLOAT_EQ(received.mVolume, 31.0f / 63.0f);
      EXPECT_EQ(received.mChannel, 12);
      // A 2D description sends no distances or cone: the client keeps its own.
      EXPECT_EQ(received.mReferenceDistance, 1.0f);
      EXPECT_EQ(received.mMaxDistance, 100.0f);
      EXPECT_EQ(received.mConeInsideAngle, 360);

      // With the 3D flag set, the distances and the cone angle that stayed at home above now
      // replace the defaults in the same receiving object.
      sent.mIs3D = true;
      BitStream out3D(buffer, sizeof(buffer));
      sent.packData(&out3D);
      BitStream in3D(buffer, sizeof(buffer));
      received.unpackData(&in3D);
      EXPECT_EQ(received.mReferenceDistance, 7.0f);
      EXPECT_EQ(received.mMaxDistance, 9.0f);
      EXPECT_EQ(received.mConeInsideAngle, 10);
   }

   /// The null device, a sound system and sound files made by sox in a scratch directory.
   class SFXProfileTest : public SoundFileTest
   {
   protected:
      // The providers are set up before a test asks for the "Null" device by name. The system
      // itself already exists, since it is a member built with the fixture, and the check makes
      // sure that it is the instance the rest of the engine finds through the singleton.
      void SetUp() override
      {
         SoundFileTest::SetUp();
         SFXProvider::initializeAllProviders();
         ASSERT_EQ(SFXSystem::getSingleton(), &system);
      }
      void TearDown() override
      {
         // The pointers become null when their object is deleted, so a test may delete a kept
         // object itself, or have the system delete it, without a second deletion here. The
         // objects go while the device and the system still exist.
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         made.clear();
         system.deleteDevice();
         // This setting and the notifier would outlast the test, so both are put back whether or
         // not the test used them.
         GameFramework::setDatablockFileCheck(false);
         if (fileSystem->getChangeNotifier())
            fileSystem->getChangeNotifier()->stopNotifier();
         // The base class goes last, the reverse of the order in SetUp().
         SoundFileTest::TearDown();
      }

      /// A mono 8-bit sine of the given length at 1 kHz, as sox writes it.
      std::string makeWav(const std::string& name, const std::string& seconds)
      {
         // At 1000 samples a second the number of samples equals the length in milliseconds: "0.5"
         // gives 500 samples and an expected duration of 500. Calling this again with the same
         // name overwrites the file, which the reload test relies on.
         run({"sox", "-n", "-r", "1000", "-b", "8", "-c", "1", name, "synth", seconds, "sine", "100"});
         return virtualPath(name);
      }

      // Hands the object to TearDown() for deletion and returns it with its own type, so the call
      // can wrap an expression. Only registered objects belong here, because TearDown() removes
      // them with deleteObject().
      template <class T>
      T* keep(T* object)
      {
         made.push_back(object);
         return object;
      }

      // An id of 0 means that the simulation chooses one. A fixed id is for tests in which a
      // profile has to find the description by the number it received.
      SFXDescription* makeDescription(const char* name = nullptr, SimObjectId id = 0)
      {
         SFXDescription* description = new SFXDescription;
         const bool added = id ? description->registerObjectId(id) : description->registerObject();
         EXPECT_TRUE(added);
         if (name)
            description->assignName(name);
         return keep(description);
      }

      // Returns null if registration fails, which callers check or expect. A profile that did
      // register is deleted in TearDown().
      SFXProfile* makeProfile(SFXDescription* description, const std::string& file, bool preload,
                              const char* name = nullptr)
      {
         SFXProfile* profile = new SFXProfile(description, file.c_str(), preload);
         // The name is given before registering because the errors that onAdd reports contain it,
         // and the tests compare those texts.
         if (name)
            profile->assignName(name);
         if (!profile->registerObject())
         {
            // An object that failed to register is still owned by this function, so it is deleted
            // directly and not with deleteObject().
            delete profile;
            return nullptr;
         }
         return keep(profile);
      }

      // Declared before the list below, so it is constructed first and destroyed last.
      SFXSystem system;
      // These do not keep their objects alive; each entry turns null once its object is gone.
      std::vector<SimObjectPtr<SimObject>> made;
   };

   TEST_F(SFXProfileTest, ProfilesCrossTheNetworkWithTheirDescriptionIds)
   {
      // 3 and 1026 are the two ends of the range in which a description id is written, 1024 values
      // in all; the others lie inside it.
      for (SimObjectId id : {3u, 4u, 700u, 1026u})
      {
         SCOPED_TRACE(id);
         SFXDescription* description = makeDescription(nullptr, id);
         SFXProfile sent(description, "sounds/door.wav", true);
         U8 buffer[128] = {};
         BitStream out(buffer, sizeof(buffer));
         sent.packData(&out);
         ASSERT_FALSE(out.hasError());

         // Made on the heap, unlike the sender, because it is registered below and then belongs to
         // TearDown().
         SFXProfile* received = new SFXProfile;
         BitStream in(buffer, sizeof(buffer));
         received->unpackData(&in);
         EXPECT_EQ(in.getCurPos(), out.getCurPos());
         // Until the profile is registered it knows the description only as this number; the
         // pointer is looked up in registration.
         EXPECT_EQ(received->getDescriptionId(), id);
         EXPECT_STREQ(received->getFilename().utf8(), "sounds/door.wav");
         EXPECT_TRUE(received->getPreload());
         // Registering it on the client finds the description by that id.
         ASSERT_TRUE(received->registerObject());
         keep(received);
         EXPECT_EQ(received->getDescription(), description);
         description->deleteObject();
      }

      // Without a description the flag alone travels; an empty file name arrives empty.
      SFXProfile bare;
      U8 buffer[16] = {};
      BitStream out(buffer, sizeof(buffer));
      bare.packData(&out);
      SFXProfile received;
      BitStream in(buffer, sizeof(buffer));
      received.unpackData(&in);
      EXPECT_EQ(received.getDescriptionId(), 0u);
      EXPECT_TRUE(received.getFilename().isEmpty());
      EXPECT_FALSE(received.getPreload());
   }

   TEST_F(SFXProfileTest, AProfileWithoutAUsableDescriptionDoesNotRegister)
   {
      ConsoleCapture console;
      // An id that names no description: the packet was bad.
      SFXProfile* badId = new SFXProfile;
      badId->assignName("BadIdProfile");
      U8 buffer[32] = {};
      BitStream out(buffer, sizeof(buffer));
      // Written in the order in which unpackData() reads: a flag that a description follows, its
      // id, the file name, and the preload flag. The id 999 fits the range 3 to 1026, so it
      // travels intact, but no object has it.
      out.writeFlag(true);
      out.writeRangedU32(999, 3, 1026);
      out.writeString("x.wav");
      out.writeFlag(false);
      BitStream in(buffer, sizeof(buffer));
      badId->unpackData(&in);
      EXPECT_FALSE(badId->registerObject());
      delete badId;

      // Has to come before the fallback below is made, since with that in place the same call
      // would succeed.
      EXPECT_EQ(makeProfile(nullptr, "", false, "NoDescriptionProfile"), nullptr);
      EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                     "SFXProfile(BadIdProfile)::onAdd: Invalid packet, bad description id: 999",
                                     "SFXProfile(NoDescriptionProfile)::onAdd: The profile is missing a description!"}));

      // A description named "AudioSim" stands in for a missing one.
      SFXDescription* fallback = makeDescription("AudioSim");
      // The same arguments as in the failed call above, apart from the name; only the existence of
      // the fallback makes the difference.
      SFXProfile* profile = makeProfile(nullptr, "", false);
      ASSERT_NE(profile, nullptr);
      EXPECT_EQ(profile->getDescription(), fallback);
   }

   TEST_F(SFXProfileTest, PreloadedBuffersAreMadeWhenTheDeviceIs)
   {
      const std::string file = makeWav("tone.wav", "0.5");
      SFXDescription* description = makeDescription();
      ConsoleCapture console;
      SFXProfile* preloaded = makeProfile(description, file, true, "Preloaded");
      SFXProfile* lazy = makeProfile(description, file, false, "Lazy");
      ASSERT_TRUE(preloaded && lazy);
      // No device yet: reported, and the profile is added all the same.
      EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXProfile(Preloaded)::onAdd: The preload failed!"});
      // Without a device there is nothing to make a buffer with, so the answer is null and the
      // profile stays usable for a later attempt.
      EXPECT_EQ(preloaded->getBuffer(), nullptr);

      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      // Creating the device made the buffer of the preloaded profile, with no call on the profile
      // itself; the lazy one has none yet.
      EXPECT_EQ(system.getDevice()->getBufferCount(), 1u);
      SFXBuffer* buffer = preloaded->getBuffer();
      ASSERT_NE(buffer, nullptr);
      // 500 samples at 1000 a second are 500 ms.
      EXPECT_EQ(buffer->getDuration(), 500u);
      // For a sound that is not streamed, the profile hands out the one buffer it holds, and the
      // device's count stays at one.
      EXPECT_EQ(preloaded->getBuffer(), buffer);
      EXPECT_EQ(system.getDevice()->getBufferCount(), 1u);
      // The other profile makes its buffer for its first source.
      ASSERT_NE(lazy->getBuffer(), nullptr);
      EXPECT_EQ(system.getDevice()->getBufferCount(), 2u);

      // The buffers went with their device; a new device gets new ones.
      system.deleteDevice();
      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      // Again only the preloaded profile is served when the device is created; the lazy one had a
      // buffer on the old device but gets no new one until it is asked.
      EXPECT_EQ(system.getDevice()->getBufferCount(), 1u);
      EXPECT_NE(preloaded->getBuffer(), nullptr);
   }

   // With packets of 8 seconds the limit is 3 * 8 = 24 seconds: the sound of 20 seconds is loaded
   // whole although its description asks for streaming, and the one of 30 seconds is streamed.
   TEST_F(SFXProfileTest, StreamingProfilesStreamOnlySoundsLongerThanThreePackets)
   {
      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      SFXDescription* description = makeDescription();
      description->mIsStreaming = true;
      description->mStreamPacketSize = 8;
      SFXProfile* shortOne = makeProfile(description, makeWav("short.wav", "20"), false);
      SFXProfile* longOne = makeProfile(description, makeWav("long.wav", "30"), false);
      ASSERT_TRUE(shortOne && longOne);
      // Strong references keep the buffers alive to the end of the test. Two streamed buffers can
      // only be told apart by address while both exist.
      StrongRefPtr<SFXBuffer> whole = shortOne->getBuffer();
      StrongRefPtr<SFXBuffer> streamed = longOne->getBuffer();
      ASSERT_TRUE(whole && streamed);
      EXPECT_FALSE(whole->isStreaming());
      EXPECT_TRUE(streamed->isStreaming());
      // Each streaming source reads a stream of its own.
      StrongRefPtr<SFXBuffer> another = longOne->getBuffer();
      EXPECT_NE(another.getPointer(), streamed.getPointer());
   }

   // While its voice is swapped for one on the new buffer the source plays on its own timer, which reads
   // the real clock. Here that clock moves one millisecond after its first reading, so the new voice
   // starts exactly 1 ms in, with the virtual clock (which the voice keeps time by) standing still.
   U32 gSwapClockReads = 0;
   // The first call returns 5000 and each later one 5001, so a timer started on the first reading
   // shows 1 ms at any reading after it.
   U32 swapClock()
   {
      return 5000 + (gSwapClockReads++ > 0 ? 1 : 0);
   }

   TEST_F(SFXProfileTest, EditingTheFileOnDiskReloadsItIntoAPlayingSource)
   {
      // The hook is static and would reach into later tests. A destructor removes it even when an
      // ASSERT leaves the test early.
      struct Unhook
      {
         ~Unhook() { SFXSource::setRealTimeHook(nullptr); }
      } unhook;
      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      const std::string file = makeWav("live.wav", "1");
      // The two versions of the file get fixed times 100 seconds apart. Both are written within
      // moments, so their natural times could be too close to show a change.
      fstest::setHostModifiedTime(hostPath("live.wav"), 1000000000L);
      // Watching starts before the profile is made, so that the sound file is already covered when
      // it is first used; TearDown() stops it.
      fileSystem->getChangeNotifier()->startNotifier();
      SFXProfile* profile = makeProfile(makeDescription(), file, true);
      ASSERT_NE(profile, nullptr);
      SFXSource* source = system.createSource(profile);
      ASSERT_NE(source, nullptr);
      keep(source);
      source->play(0.0f);
      ASSERT_TRUE(source->hasVoice());
      EXPECT_EQ(source->getDuration(), 1000u);
      SFXBuffer* before = profile->getBuffer();

      makeWav("live.wav", "2");
      fstest::setHostModifiedTime(hostPath("live.wav"), 1000000100L);
      // Installed only now, after play(), so that the first reading is taken by the swap and not
      // by the start of the source.
      SFXSource::setRealTimeHook(swapClock);
      // The change is noticed and delivered from the event loop, not at the moment of writing, so
      // a few rounds are run.
      for (int i = 0; i < 3; ++i)
         Process::processEvents();

      EXPECT_NE(profile->getBuffer(), before);
      // The source has taken over the length of the new file, 2000 ms, while still holding a voice
      // and still playing.
      EXPECT_EQ(source->getDuration(), 2000u);
      EXPECT_TRUE(source->hasVoice());
      EXPECT_EQ(source->updateStatus(), SFXStatusPlaying);
      // 5001 - 5000 from the hooked clock: the new voice continues from where the source's timer
      // stood, not from zero.
      EXPECT_EQ(source->getPosition(), 1u);
      EXPECT_EQ(Con::evaluatef("return %d.getSoundDuration();", S32(profile->getId())), std::string("2"));
   }

   TEST_F(SFXProfileTest, TheConnectionsFileCheckRequiresTheSoundFile)
   {
      SFXDescription* description = makeDescription();
      const std::string present = makeWav("present.wav", "0.1");
      // The last member is both the expected result of preload() and whether the error text stays
      // empty.
      struct Case
      {
         bool check;
         bool server;
         std::string file;
         bool preloads;
      };
      // A missing file is refused only with the check on and on the client side; the first and
      // last rows differ from the refused one in a single flag each. An empty name is refused like
      // a missing file.
      const Case cases[] = {
         {false, false, virtualPath("missing.wav"), true},
         {true, false, virtualPath("missing.wav"), false},
         {true, false, "", false},
         {true, false, present, true},
         // Named without its extension, as the decoders find it.
         {true, false, virtualPath("present"), true},
         {true, true, virtualPath("missing.wav"), true},
      };
      for (const Case& c : cases)
      {
         SCOPED_TRACE(c.file + (c.check ? " checked" : "") + (c.server ? " on the server" : ""));
         GameFramework::setDatablockFileCheck(c.check);
         // The profile is neither registered nor set to preload, and this test creates no device,
         // so the outcome depends on the file check and not on making a buffer.
         SFXProfile profile(description, c.file.c_str(), false);
         String error;
         EXPECT_EQ(profile.preload(c.server, error), c.preloads);
         // A refusal has to come with an error text, and a success must leave it empty.
         EXPECT_EQ(error.isEmpty(), c.preloads);
      }
   }

   TEST_F(SFXProfileTest, SoundDurationInSeconds)
   {
      SFXDescription* description = makeDescription();
      SFXProfile* tone = makeProfile(description, makeWav("tone.wav", "1.5"), false);
      // A file that does not exist does not stop the profile from registering; it shows only when
      // the duration is asked for, which is then 0.
      SFXProfile* missing = makeProfile(description, virtualPath("nothing.wav"), false);
      ASSERT_TRUE(tone && missing);
      // No device was created, so the length has to be available without one. 1500 ms are returned
      // to the script as 1.5 seconds.
      EXPECT_EQ(Con::evaluatef("return %d.getSoundDuration();", S32(tone->getId())), std::string("1.5"));
      ConsoleCapture console;
      EXPECT_EQ(Con::evaluatef("return %d.getSoundDuration();", S32(missing->getId())), std::string("0"));
   }
}

namespace
{
   TEST_F(SFXProfileTest, APlayOnceSourceGoesAtTheFirstSourceUpdateAfterItStops)
   {
      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      SFXProfile* profile = makeProfile(makeDescription(), makeWav("once.wav", "0.3"), false);
      ASSERT_NE(profile, nullptr);
      // Not passed to keep(): the system deletes this source itself, and the pointer turning null
      // is how the loop below sees it.
      SimObjectPtr<SFXSource> source = system.playOnce(profile);
      ASSERT_FALSE(source.isNull());
      EXPECT_TRUE(system.isPlayOnce(source));
      EXPECT_EQ(source->getLastStatus(), SFXStatusPlaying);
      // Frames of 32 ms: the source stops 300 ms after it started; the first source update from then on
      // deletes it, none before.
      const U32 started = Platform::getVirtualMilliseconds();
      U32 lastRefresh = system.getLastSourceUpdate();
      U32 refreshBeforeDeletion = 0;
      // The limit of 2000 ms of virtual time ends the loop if the source is never deleted, and the
      // check after it then fails.
      while (!source.isNull() && Platform::getVirtualMilliseconds() - started < 2000)
      {
         // Saved before the frame runs, so after the loop this is the source update before the one
         // that deleted the source. In steps of 32 ms the first frame after the stop is the tenth,
         // at 320 ms; deletion follows there or at a later frame, depending on when sources are
         // next updated.
         refreshBeforeDeletion = lastRefresh;
         Platform::advanceTime(32);
         system.update();
         lastRefresh = system.getLastSourceUpdate();
      }
      ASSERT_TRUE(source.isNull());
      // The deletion happened in the very last frame, during a source update and not between two
      // of them.
      EXPECT_EQ(lastRefresh, Platform::getVirtualMilliseconds());
      EXPECT_GE(lastRefresh - started, 300u);
      // Together with the line above this brackets the stop: the previous update came before 300
      // ms and the deleting one at 300 ms or later, so no update in between was missed.
      EXPECT_LT(refreshBeforeDeletion - started, 300u);
      EXPECT_TRUE(system.getSources().empty());
   }

   TEST_F(SFXProfileTest, AProfileMadeForADescriptionGoesWithItsLastSource)
   {
      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      // Named so that the script calls below can refer to it.
      makeDescription("ScriptSounds");
      makeWav("script.wav", "0.5");
      const std::string file = virtualPath("script.wav");
      SFXSource* source = nullptr;
      // The script function returns the id of the new source as text, and the lookup also checks
      // that the object is a source. The profile behind it was created by the call from the
      // description and the file.
      ASSERT_TRUE(Sim::findObject(Con::evaluatef("return sfxCreateSource(ScriptSounds, \"%s\");", file.c_str()), source));
      SFXProfile* profile = source->getProfile();
      ASSERT_NE(profile, nullptr);
      EXPECT_STREQ(profile->getFilename().utf8(), file.c_str());
      EXPECT_TRUE(profile->getPreload());
      // Looked up by id afterwards: a pointer held here would keep the profile alive.
      const SimObjectId profileId = profile->getId();
      source->deleteObject();
      // The source was the last user of that profile, so deleting it took the profile along.
      EXPECT_EQ(Sim::findObject(profileId), nullptr);

      // A file that cannot be played leaves no profile behind either.
      ConsoleCapture console;
      // The size of the root group before and after shows whether the failed call left an object
      // there, without knowing the id such an object would have had.
      const U32 before = Sim::getRootGroup()->size();
      EXPECT_STREQ(Con::evaluatef("return sfxPlayOnce(ScriptSounds, \"%s\");", virtualPath("none.wav").c_str()), "0");
      EXPECT_EQ(Sim::getRootGroup()->size(), before);
   }

   TEST(SFXPointerTypeTest, OneValueOfTheFieldsOwnClassOrNothing)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(TypeSFXProfilePtr);
      ASSERT_NE(type, nullptr);
      EXPECT_TRUE(type->isDatablock());
      EXPECT_STREQ(type->getTypeClassName(), "SFXProfile");
      // A marker that is not null and is never dereferenced; it shows whether setData() wrote to
      // the field.
      SFXProfile* field = reinterpret_cast<SFXProfile*>(0x1);
      ConsoleCapture console;
      const char* two[] = {"a", "b"};
      // Two values for one pointer are refused with a message, and the field keeps what it had.
      type->setData(&field, 2, two, nullptr, 0);
      EXPECT_EQ(field, reinterpret_cast<SFXProfile*>(0x1));
      const char* empty[] = {""};
      // An empty string is a valid single value and means no object. Null reads back as an empty
      // string, so the two directions agree.
      type->setData(&field, 1, empty, nullptr, 0);
      EXPECT_EQ(field, nullptr);
      EXPECT_STREQ(type->getData(&field, nullptr, 0), "");
      // Exactly one message: clearing the field and reading it back print nothing.
      EXPECT_EQ(console.texts(), std::vector<std::string>{"Cannot set multiple args to a single pointer."});
   }
}

namespace
{
   TEST_F(SFXProfileTest, ScriptFunctionsPlaceTheirSourcesInEachForm)
   {
      ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      SFXDescription* description = makeDescription("PlacedSounds");
      description->mIs3D = true;
      makeProfile(description, makeWav("placed.wav", "0.5"), false, "PlacedProfile");
      const std::string file = virtualPath("placed.wav");
      struct Case
      {
         std::string call;
         Point3F position;
         SFXStatus status;
      };
      // The sound is named either by a profile or by a description and a file. The position may be
      // absent, which means the origin, or be given as one string or as three numbers.
      const Case cases[] = {
         {"sfxPlay(PlacedProfile)", Point3F(0, 0, 0), SFXStatusPlaying},
         {"sfxPlay(PlacedProfile, \"1 2 3\")", Point3F(1, 2, 3), SFXStatusPlaying},
         {"sfxPlay(PlacedProfile, 4, 5, 6)", Point3F(4, 5, 6), SFXStatusPlaying},
         {"sfxCreateSource(PlacedProfile, 7, 8, 9)", Point3F(7, 8, 9), SFXStatusStopped},
         {"sfxCreateSource(PlacedSounds, \"" + file + "\", -1, -2, -3)", Point3F(-1, -2, -3), SFXStatusStopped},
         {"sfxPlayOnce(PlacedSounds, \"" + file + "\", 3, 0, 1)", Point3F(3, 0, 1), SFXStatusPlaying},
         {"sfxPlayOnce(PlacedProfile, 0.5, 0.25, 2)", Point3F(0.5f, 0.25f, 2), SFXStatusPlaying},
      };
      for (const Case& c : cases)
      {
         SCOPED_TRACE(c.call);
         SFXSource* source = nullptr;
         ASSERT_TRUE(Sim::findObject(Con::evaluatef("return %s;", c.call.c_str()), source));
         // Column 3 of the transform is the translation. Exact comparison works because these
         // coordinates, 0.5 and 0.25 included, have exact float values.
         EXPECT_EQ(source->getTransform().getColumn3F(3), c.position);
         EXPECT_EQ(source->getLastStatus(), c.status);
         // Sources from sfxPlay and sfxPlayOnce start playing and are listed as play-once; those
         // from sfxCreateSource start stopped and are not. That is why the expected status can
         // stand for both facts.
         EXPECT_EQ(system.isPlayOnce(source), c.status == SFXStatusPlaying);
      }
   }
}
