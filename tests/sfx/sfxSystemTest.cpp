// The sound system on a recording back-end and on the null device: making, keeping and replacing the one
// device, the factors it hands on, the volumes, and the cadence of source refreshes.
#include "sfx/sfxSystem.h"

#include "console/consoleCapture.h"
#include "platform/platformTime.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   /// Records what the system hands on to the device.
   std::vector<std::string> gDeviceCalls;

   class RecordingDevice : public SFXDevice
   {
   public:
      RecordingDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers)
         : SFXDevice(name, provider, useHardware, maxBuffers)
      {
         gDeviceCalls.push_back("create " + std::string(name.utf8()));
      }
      ~RecordingDevice() override { gDeviceCalls.push_back("delete " + std::string(mName.utf8())); }

      SFXBuffer* createBuffer(const SFXStreamRef&, SFXDescription*) override { return nullptr; }
      SFXVoice* createVoice(bool, SFXBuffer*) override { return nullptr; }
      void setDistanceModel(SFXDistanceModel model) override
      {
         gDeviceCalls.push_back("model " + std::to_string(model));
      }
      void setDopplerFactor(F32 factor) override { gDeviceCalls.push_back("doppler " + std::to_string(factor)); }
      void setRolloffFactor(F32 factor) override { gDeviceCalls.push_back("rolloff " + std::to_string(factor)); }
      void update(const SFXListener*) override { gDeviceCalls.push_back("update"); }
   };

   class RecordingProvider : public SFXProvider
   {
   public:
      RecordingProvider() : SFXProvider("Recorder") {}
      void init() override
      {
         for (const char* name : {"First", "Second"})
         {
            SFXDeviceInfo* info = new SFXDeviceInfo;
            info->name = name;
            info->maxBuffers = 4;
            mDeviceInfo.push_back(info);
         }
         addAvailableProvider(this);
      }
      SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override
      {
         SFXDeviceInfo* info = findDeviceInfo(deviceName);
         return info ? new RecordingDevice(info->name, this, useHardware, maxBuffers) : nullptr;
      }
   };

   class SFXSystemTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         gDeviceCalls.clear();
         SFXProvider::initializeAllProviders();
         SFXProvider::getFirstProvider(); // the providers that survey on the first ask say their lines here
         system.getEventSignal().notify(this, &SFXSystemTest::onEvent);
      }

      void onEvent(U32 event)
      {
         if (event == SFXSystem::EventDeviceDestroyed)
            deviceOpenAtDestroyEvent = gDeviceCalls.empty() || gDeviceCalls.back().rfind("delete", 0) != 0;
         if (event != SFXSystem::EventUpdate)
            events.push_back(event);
      }

      // The system goes first: its destruction still reports to the records below.
      RecordingProvider provider;
      std::vector<U32> events;
      bool deviceOpenAtDestroyEvent = false;
      SFXSystem system;
   };
}

TEST_F(SFXSystemTest, CreatedDeviceGetsTheFactorsAndAnnouncesItself)
{
   system.setDistanceModel(SFXDistanceModelLogarithmic);
   system.setDopplerFactor(0.25f);
   system.setRolloffFactor(2.0f);
   ConsoleCapture console;
   ASSERT_TRUE(system.createDevice("recorder", "second", true, 16, true));
   EXPECT_EQ(console.texts(), std::vector<std::string>{"SFXSystem::createDevice - created Recorder device 'Second'"});
   EXPECT_EQ(gDeviceCalls,
             (std::vector<std::string>{"create Second", "model 1", "doppler 0.250000", "rolloff 2.000000"}));
   EXPECT_EQ(events, std::vector<U32>{SFXSystem::EventDeviceCreated});
   EXPECT_TRUE(system.getDevice()->getUseHardware());
   EXPECT_EQ(system.getDevice()->getMaxBuffers(), 16);

   // Factors set later reach the open device at once.
   gDeviceCalls.clear();
   system.setRolloffFactor(3.0f);
   EXPECT_EQ(gDeviceCalls, std::vector<std::string>{"rolloff 3.000000"});
}

TEST_F(SFXSystemTest, AskingForTheOpenDeviceKeepsItAnythingElseReplacesIt)
{
   ASSERT_TRUE(system.createDevice("Recorder", "First", false, 4, true));
   SFXDevice* first = system.getDevice();
   gDeviceCalls.clear();
   events.clear();

   // The same provider, name and hardware flag in other letter case: kept, nothing announced.
   EXPECT_TRUE(system.createDevice("RECORDER", "first", false, 99, true));
   EXPECT_EQ(system.getDevice(), first);
   EXPECT_TRUE(gDeviceCalls.empty());
   EXPECT_TRUE(events.empty());

   // Without leave to change, an open device is never replaced.
   EXPECT_FALSE(system.createDevice("Recorder", "Second", false, 4, false));
   EXPECT_EQ(system.getDevice(), first);

   // Another hardware flag recreates: the old device is announced gone before it is deleted.
   EXPECT_TRUE(system.createDevice("Recorder", "First", true, 4, true));
   EXPECT_EQ(events, (std::vector<U32>{SFXSystem::EventDeviceDestroyed, SFXSystem::EventDeviceCreated}));
   EXPECT_EQ(gDeviceCalls[0], "delete First");
   EXPECT_EQ(gDeviceCalls[1], "create First");
   EXPECT_TRUE(system.getDevice()->getUseHardware());
}

TEST_F(SFXSystemTest, FailuresLeaveTheRightDevice)
{
   ASSERT_TRUE(system.createDevice("Recorder", "First", false, 4, true));
   SFXDevice* first = system.getDevice();

   // An unknown provider fails before anything is touched.
   EXPECT_FALSE(system.createDevice("NoSuchProvider", "First", false, 4, true));
   EXPECT_EQ(system.getDevice(), first);
   EXPECT_FALSE(system.createDevice("", "First", false, 4, true));
   EXPECT_EQ(system.getDevice(), first);

   // A device the provider cannot make: the old one is already gone, and the failure is reported.
   ConsoleCapture console;
   EXPECT_FALSE(system.createDevice("Recorder", "Third", false, 4, true));
   EXPECT_EQ(system.getDevice(), nullptr);
   EXPECT_EQ(console.errors(),
             std::vector<std::string>{"SFXSystem::createDevice - failed creating Recorder device 'Third'"});
}

TEST_F(SFXSystemTest, DeletingTheDeviceAnnouncesItFirstAndTwiceIsHarmless)
{
   ASSERT_TRUE(system.createDevice("Recorder", "First", false, 4, true));
   events.clear();
   system.deleteDevice();
   system.deleteDevice();
   EXPECT_EQ(system.getDevice(), nullptr);
   EXPECT_TRUE(deviceOpenAtDestroyEvent);
   EXPECT_EQ(events, std::vector<U32>{SFXSystem::EventDeviceDestroyed});
}

TEST_F(SFXSystemTest, VolumesAreClampedPerChannel)
{
   system.setMasterVolume(1.5f);
   EXPECT_EQ(system.getMasterVolume(), 1.0f);
   system.setMasterVolume(-0.5f);
   EXPECT_EQ(system.getMasterVolume(), 0.0f);
   system.setChannelVolume(31, 0.25f);
   system.setChannelVolume(3, 7.0f);
   EXPECT_EQ(system.getChannelVolume(31), 0.25f);
   EXPECT_EQ(system.getChannelVolume(3), 1.0f);
   EXPECT_EQ(system.getChannelVolume(0), 1.0f);
}

TEST_F(SFXSystemTest, SourcesRefreshEvery128MsTheDeviceEveryUpdate)
{
   ASSERT_TRUE(system.createDevice("Recorder", "First", false, 4, true));
   system.update();
   const U32 start = system.getLastSourceUpdate();
   gDeviceCalls.clear();

   // Updates every 50 ms: refreshes fall on the first update at least 128 ms after the previous one.
   std::vector<U32> refreshes;
   for (int i = 0; i < 8; ++i)
   {
      Platform::advanceTime(50);
      system.update();
      const U32 sinceStart = system.getLastSourceUpdate() - start;
      if (sinceStart != 0 && (refreshes.empty() || refreshes.back() != sinceStart))
         refreshes.push_back(sinceStart);
   }
   EXPECT_EQ(refreshes, (std::vector<U32>{150, 300}));
   EXPECT_EQ(gDeviceCalls, std::vector<std::string>(8, "update"));
}
