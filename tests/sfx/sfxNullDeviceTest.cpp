// The device contract on the null device: providers and device lists, voice limits, statistics, play
// positions, seeks, and the voices' clock on the virtual timer.
#include "sfx/null/sfxNullDevice.h"

#include "console/console.h"
#include "platform/platformTime.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxTestStreams.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
   // Starts the providers before the lookup, so that "Null" is there to be found. SetUp() calls
   // this twice for each test, which relies on a repeated start adding nothing.
   SFXProvider* nullProvider()
   {
      SFXProvider::initializeAllProviders();
      return SFXProvider::findProvider("Null");
   }

   // The byte count equals the sample count only for a mono 8-bit format, which is what both
   // callers pass. A wider format would give fewer samples than bytes.
   SFXStreamRef memoryStream(U32 bytes, const SFXFormat& format)
   {
      return SFXStreamRef(new MemorySFXStream(MemorySFXStream::countingBytes(bytes), format));
   }

   /// A null buffer that reports device memory, as the buffers of the other back ends do.
   class SizedNullBuffer : public SFXNullBuffer
   {
   public:
      // The base class gets a one-byte sound because the tests never play it. The size that the
      // device adds to its statistics comes from bytes alone, through getMemoryUsed().
      SizedNullBuffer(SFXDescription* description, U32 bytes)
         : SFXNullBuffer(memoryStream(1, SFXFormat(1, 8, 1000)), description), mBytes(bytes)
      {
      }
      U32 getMemoryUsed() const override { return mBytes; }

   private:
      U32 mBytes;
   };

   // Each test gets a fresh device. The references held in a test body are released first, then
   // device, then description, the reverse of their declaration. Buffers are made with a pointer
   // to description, so it must stay declared above device.
   class NullDeviceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_NE(nullProvider(), nullptr);
         // The empty name selects the provider's device without naming it. The 3 is below the 8
         // voices that the voice limit test expects, so the fixture also covers a request that the
         // device raises.
         device.reset(nullProvider()->createDevice("", false, 3));
         ASSERT_NE(device, nullptr);
      }

      /// A whole buffer of a 1 kHz mono 8-bit sound, one byte a sample.
      StrongRefPtr<SFXBuffer> makeBuffer(U32 samples, bool looping = false)
      {
         // Every call overwrites the shared description. The looping test makes a looping buffer
         // and then a plain one, and still expects the first to loop, so a buffer must not follow
         // later changes of this flag.
         description.mIsLooping = looping;
         return device->createBuffer(memoryStream(samples, SFXFormat(1, 8, 1000)), &description);
      }

      SFXDescription description;
      std::unique_ptr<SFXDevice> device;
   };

   TEST(SFXProviderTest, ProvidersAndDevicesAreFoundByNameWithoutRegardToCase)
   {
      SFXProvider* provider = nullProvider();
      ASSERT_NE(provider, nullptr);
      EXPECT_EQ(SFXProvider::findProvider("NULL"), provider);
      // An empty provider name finds nothing, unlike an empty device name, which finds the device
      // below.
      EXPECT_EQ(SFXProvider::findProvider(""), nullptr);
      EXPECT_EQ(SFXProvider::findProvider("NoSuchProvider"), nullptr);

      // A second start-up adds nothing twice.
      SFXProvider::initializeAllProviders();
      // Asserted rather than expected, because the next line reads element 0.
      ASSERT_EQ(provider->getDeviceInfo().size(), 1u);
      SFXDeviceInfo* info = provider->getDeviceInfo()[0];
      EXPECT_STREQ(info->driver.utf8(), "SFX Null Device");
      EXPECT_STREQ(info->name.utf8(), "SFX baseline device");
      EXPECT_FALSE(info->hasHardware);
      EXPECT_EQ(info->maxBuffers, 8);

      EXPECT_EQ(provider->findDeviceInfo(""), info);
      EXPECT_EQ(provider->findDeviceInfo("sfx BASELINE device"), info);
      EXPECT_EQ(provider->findDeviceInfo("x"), nullptr);
      EXPECT_EQ(provider->createDevice("x", false, 8), nullptr);
   }

   TEST_F(NullDeviceTest, MaximumBuffersThreeGivesEightVoicesAndRefusesTheNinth)
   {
      EXPECT_EQ(device->getMaxBuffers(), 8);
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(1000);
      std::vector<StrongRefPtr<SFXVoice>> voices;
      for (int i = 0; i < 8; ++i)
      {
         // The vector's references keep the voices alive. Without them a voice could go at once
         // and the limit would never be reached.
         voices.emplace_back(device->createVoice(false, buffer));
         ASSERT_NE(voices.back(), nullptr) << "voice " << i;
      }
      // The eight voices share one buffer, so the refusal comes from the number of voices and not
      // from the number of buffers.
      EXPECT_EQ(device->createVoice(false, buffer), nullptr);
      // A voice that goes makes room for one.
      voices.pop_back();
      StrongRefPtr<SFXVoice> again(device->createVoice(false, buffer));
      EXPECT_NE(again, nullptr);
   }

   TEST_F(NullDeviceTest, StatisticsFollowLiveBuffersAndVoicesAndReadZeroAfterTheDeviceGoes)
   {
      StrongRefPtr<SFXBuffer> first = makeBuffer(1000);
      StrongRefPtr<SFXBuffer> second = makeBuffer(500);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, first));
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 2);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numVoices"), 1);
      // The null device's own buffers report no memory, so the byte count stays 0 with 1500
      // samples loaded. SizedNullBuffer exists to test that figure.
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 0);

      second = nullptr;
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 1);
      voice = nullptr;
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numVoices"), 0);

      // Forced teardown: references held elsewhere must not keep anything alive.
      StrongWeakRefPtr<SFXBuffer> cached(first.getPointer());
      // From here on cached alone refers to the buffer, and held alone will refer to the voice
      // made from it. Destroying the device has to clear both, rather than wait for them to let
      // go.
      first = nullptr;
      StrongWeakRefPtr<SFXVoice> held(device->createVoice(false, cached));
      device.reset();
      EXPECT_EQ(cached.getPointer(), nullptr);
      EXPECT_EQ(held.getPointer(), nullptr);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 0);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numVoices"), 0);
   }

   TEST_F(NullDeviceTest, BufferBytesFallBackByWhatEachBufferAddedWhenItGoes)
   {
      // Does by hand what createBuffer() would do for an ordinary buffer: the buffer is made,
      // registered with the device so that it is counted, and returned in a strong reference whose
      // release ends it.
      auto add = [&](U32 bytes) {
         SFXBuffer* buffer = new SizedNullBuffer(&description, bytes);
         device->addBuffer(buffer);
         return StrongRefPtr<SFXBuffer>(buffer);
      };
      StrongRefPtr<SFXBuffer> a = add(1000), b = add(500), c = add(250);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 1750);
      // Out of the order they came in, so that each takes back its own amount.
      a = nullptr;
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 750);
      c = nullptr;
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 500);
      // Added while b is still live, so the total passes through 564 before b takes its 500 away
      // and leaves 64. A device that took back the latest amount instead of the buffer's own would
      // end on 500.
      StrongRefPtr<SFXBuffer> d = add(64);
      b = nullptr;
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 64);
      d = nullptr;
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 0);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 0);
   }

   TEST_F(NullDeviceTest, LoopingPositionsWrapAndOthersStopAtTheEnd)
   {
      StrongRefPtr<SFXBuffer> looping = makeBuffer(1000, true);
      StrongRefPtr<SFXBuffer> once = makeBuffer(1000, false);
      StrongRefPtr<SFXVoice> loopVoice(device->createVoice(false, looping));
      StrongRefPtr<SFXVoice> onceVoice(device->createVoice(false, once));
      loopVoice->play(true);
      onceVoice->play(false);
      // At 1 kHz a millisecond is a sample, so both voices have run for 1200 samples of a
      // 1000-sample sound. _tell() gives the looping voice's unwrapped count, and getPosition()
      // gives 1200 - 1000 = 200.
      Platform::advanceTime(1200);
      EXPECT_EQ(loopVoice->_tell(), 1200u);
      EXPECT_EQ(loopVoice->getPosition(), 200u);
      // Read before getStatus(). Once a voice has been found stopped its position reads 0, as the
      // one-second test below expects, so swapping these checks would change the result.
      EXPECT_EQ(onceVoice->getPosition(), 1000u);
      EXPECT_EQ(loopVoice->getStatus(), SFXStatusPlaying);
      EXPECT_EQ(onceVoice->getStatus(), SFXStatusStopped);
   }

   TEST_F(NullDeviceTest, SeeksAreClampedToTheLastSample)
   {
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(1000);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      voice->play(false);
      voice->setPosition(5000);
      // The last sample of 1000 is number 999. Clamping to 1000 instead would put the voice at its
      // end, where it counts as stopped.
      EXPECT_EQ(voice->getPosition(), 999u);
      voice->setPosition(250);
      EXPECT_EQ(voice->getPosition(), 250u);
      // Play goes on from the place last sought, not from the time since play(): 250 + 100 = 350.
      Platform::advanceTime(100);
      EXPECT_EQ(voice->getPosition(), 350u);
   }

   TEST_F(NullDeviceTest, ASoundWithoutSamplesHasOnlyPositionZero)
   {
      // With no samples there is no length to wrap a looping position by and no last sample to
      // clamp a seek to. Both have to give 0 without dividing by zero or counting below it.
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(0, true);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      voice->play(true);
      Platform::advanceTime(50);
      EXPECT_EQ(voice->getPosition(), 0u);
      voice->setPosition(10);
      EXPECT_EQ(voice->getPosition(), 0u);
   }

   TEST_F(NullDeviceTest, ASecondLoadChangesNothing)
   {
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(1000);
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
      buffer->load();
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
   }

   // --- the clock -------------------------------------------------------------------------------------

   TEST_F(NullDeviceTest, AOneSecondSoundPlaysItsDurationOnTheVirtualClock)
   {
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(1000);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      voice->play(false);
      // The two steps bracket the end: at 999 ms the voice still plays, and at exactly 1000 ms,
      // the sound's length, it has stopped.
      Platform::advanceTime(999);
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      Platform::advanceTime(1);
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      EXPECT_EQ(voice->getPosition(), 0u);
   }

   TEST_F(NullDeviceTest, APauseIsLeftOutOfThePlayedTime)
   {
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(1000);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      voice->play(false);
      Platform::advanceTime(300);
      voice->pause();
      EXPECT_EQ(voice->getStatus(), SFXStatusPaused);
      Platform::advanceTime(500);
      EXPECT_EQ(voice->getPosition(), 300u);
      voice->play(false);
      EXPECT_EQ(voice->getPosition(), 300u);
      // 300 ms were played before the pause, so 699 more make 999 and the last millisecond ends
      // the sound. Had the 500 ms pause counted, the voice would have stopped long before.
      Platform::advanceTime(699);
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      Platform::advanceTime(1);
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   }

   TEST_F(NullDeviceTest, LongSoundsKeepTheirPositionPastTwentyFourSeconds)
   {
      // 16-bit stereo at 44.1 kHz: 176,400 bytes a second, which 32-bit byte arithmetic wraps within 25 s.
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new SilentSFXStream(SFXFormat(2, 32, 44100), 44100 * 120)), &description);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      voice->play(false);
      // In 32 bits, 60,000 ms times 176,400 bytes a second would overflow, as the product is
      // 10,584,000,000. The right position is 44,100 * 60 = 2,646,000 samples, half of the
      // two-minute sound.
      Platform::advanceTime(60000);
      EXPECT_EQ(voice->getPosition(), 44100u * 60);
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
   }

   TEST_F(NullDeviceTest, ASeekOnAStoppedVoiceLeavesItStoppedAndPlayStartsThere)
   {
      StrongRefPtr<SFXBuffer> buffer = makeBuffer(1000);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      voice->setPosition(400);
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      // The clock runs on without moving a stopped voice. The 400 is kept for play(), after which
      // only the remaining 600 ms are heard: 100 here and 500 below.
      Platform::advanceTime(100);
      EXPECT_EQ(voice->getPosition(), 400u);
      voice->play(false);
      Platform::advanceTime(100);
      EXPECT_EQ(voice->getPosition(), 500u);
      Platform::advanceTime(500);
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   }
}
