// CD audio through the "Redbook" console functions, over a drive that answers from a script of tracks,
// volume lines and media-control errors.
#include "console/console.h"
#include "platformWin32/winRedBook.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
   // State shared by a test and its FakeDrive: the test sets volumes and failures and reads back
   // the commands. The drive holds only a reference to it.
   struct DriveLog
   {
      std::vector<std::string> calls;
      U32 mixerValue = 0x1234;
      U32 auxValue = 0x00110011;
      bool hasMixer = true;
      bool hasAux = true;
      std::map<std::string, U32> failures; // call name -> error code to answer with
   };

   // Media commands go through answer(), where 0 means success and any other value is an error
   // code. Volume calls work directly on the values in the log.
   class FakeDrive : public WinRedBook::CDDrive
   {
   public:
      FakeDrive(DriveLog& log, std::vector<U32> trackLengths) : mLog(log), mTracks(std::move(trackLengths)) {}

      U32 open(bool shareable) override { return answer(shareable ? "open shareable" : "open"); }
      U32 close() override { return answer("close"); }
      U32 stop() override { return answer("stop"); }
      U32 getTrackCount(U32& count) override
      {
         count = U32(mTracks.size());
         return answer("count");
      }
      U32 getTrackPosition(U32 track, U32& ms) override
      {
         // Drive tracks count from 1, and a track starts where the earlier ones end: with lengths
         // 60000, 30000 and 45000, track 3 starts at 90000.
         ms = 0;
         for (U32 i = 1; i < track && i <= mTracks.size(); ++i)
            ms += mTracks[i - 1];
         return answer("position");
      }
      U32 getTrackLength(U32 track, U32& ms) override
      {
         ms = track >= 1 && track <= mTracks.size() ? mTracks[track - 1] : 0;
         return answer("length");
      }
      U32 play(U32 fromMs, U32 toMs) override
      {
         // The range is part of the logged text, so a test can check it or make one particular
         // play fail.
         return answer("play " + std::to_string(fromMs) + "-" + std::to_string(toMs));
      }
      bool errorText(U32 code, String& text) override
      {
         // 999 stands for a code that has no text, which makes the device fall back to its own
         // message.
         if (code == 999)
            return false;
         text = ("MCI error " + std::to_string(code)).c_str();
         return true;
      }
      bool openMixerVolume(U32& value) override
      {
         value = mLog.mixerValue;
         return mLog.hasMixer;
      }
      bool readMixerVolume(U32& value) override
      {
         value = mLog.mixerValue;
         return true;
      }
      bool writeMixerVolume(U32 value) override
      {
         mLog.mixerValue = value;
         return true;
      }
      // Logged so that a test can check its place among the close commands.
      void closeMixerVolume() override { mLog.calls.push_back("close mixer"); }
      bool openAuxVolume(U32& value) override
      {
         value = mLog.auxValue;
         return mLog.hasAux;
      }
      bool readAuxVolume(U32& value) override
      {
         value = mLog.auxValue;
         return true;
      }
      bool writeAuxVolume(U32 value) override
      {
         mLog.auxValue = value;
         return true;
      }

   private:
      U32 answer(const std::string& call)
      {
         // Logged before the failure lookup, so a command that fails is recorded too.
         mLog.calls.push_back(call);
         const auto it = mLog.failures.find(call);
         return it == mLog.failures.end() ? 0 : it->second;
      }

      DriveLog& mLog;
      std::vector<U32> mTracks;
   };

   // The first element is the console function's name and the rest are its arguments.
   std::string call(std::vector<const char*> argv)
   {
      return Con::executeGlobal(S32(argv.size()), argv.data());
   }

   std::string lastError() { return call({"redbookGetLastError"}); }

   class RedBookTest : public ::testing::Test
   {
   protected:
      // Devices are installed in RedBook and not in the fixture, so without this they would
      // outlast the test and the log they refer to.
      void TearDown() override { RedBook::destroy(); }

      DriveLog log; // outlives the devices, which the teardown closes

      // The log parameter hides the member of the same name. The default tracks last 135000 ms in
      // all.
      void install(const char* name, DriveLog& log, std::vector<U32> tracks = {60000, 30000, 45000})
      {
         RedBook::installDevice(
            new Win32RedBookDevice(name, std::make_unique<FakeDrive>(log, std::move(tracks))));
      }
   };
}

TEST_F(RedBookTest, WithoutDevicesOpeningFailsToFindTheDevice)
{
   EXPECT_EQ(call({"redbookGetDeviceCount"}), "0");
   EXPECT_EQ(call({"redbookOpen"}), "0");
   EXPECT_EQ(lastError(), "Failed to find device");
   EXPECT_EQ(call({"redbookPlay", "0"}), "0");
   EXPECT_EQ(lastError(), "No device is currently open");
   EXPECT_EQ(call({"redbookGetTrackCount"}), "0");
   EXPECT_EQ(call({"redbookGetDeviceName", "0"}), "");
   EXPECT_EQ(lastError(), "Invalid device index");
   EXPECT_EQ(call({"redbookGetDeviceName", "-1"}), "");
}

TEST_F(RedBookTest, TracksPlayFromTheirPositionAndTheCountIsOutOfRange)
{
   install("D:\\", log);
   EXPECT_EQ(call({"redbookGetDeviceName", "0"}), "D:\\");
   ASSERT_EQ(call({"redbookOpen"}), "1");
   EXPECT_EQ(lastError(), "");
   EXPECT_EQ(call({"redbookGetTrackCount"}), "3");

   log.calls.clear();
   EXPECT_EQ(call({"redbookPlay", "0"}), "1");
   EXPECT_EQ(log.calls.back(), "play 0-60000");
   EXPECT_EQ(call({"redbookPlay", "2"}), "1");
   // Console indexes count from 0, so index 2 is the drive's track 3: it starts at 90000 and ends
   // 45000 later.
   EXPECT_EQ(log.calls.back(), "play 90000-135000");

   EXPECT_EQ(call({"redbookPlay", "3"}), "0");
   EXPECT_EQ(lastError(), "Track index is out of range");
   EXPECT_EQ(call({"redbookPlay", "-1"}), "0");
   EXPECT_EQ(lastError(), "Track index is out of range");
}

TEST_F(RedBookTest, VolumeIsClampedToTheDeviceRange)
{
   install("D:\\", log);
   ASSERT_EQ(call({"redbookOpen", "d:\\"}), "1"); // names compare without case
   // Volumes are clamped to 0..1, and the values fit a scale of 65535 with rounding: 0.5 gives
   // 32767.5, stored as 0x8000, and 0.25 gives 16383.75, stored as 0x4000.
   const struct
   {
      const char* volume;
      U32 value;
   } cases[] = {
      {"1.0", 0xFFFF}, {"0.5", 0x8000}, {"0", 0}, {"-1", 0}, {"-0.001", 0}, {"2", 0xFFFF}, {"0.25", 0x4000},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(call({"redbookSetVolume", c.volume}), "1") << c.volume;
      EXPECT_EQ(log.mixerValue, c.value) << c.volume;
   }
   // Changed behind the device's back: a remembered volume would still answer 0.25, so the 1 shows
   // that the drive is read each time.
   log.mixerValue = 0xFFFF;
   EXPECT_EQ(call({"redbookGetVolume"}), "1");
}

TEST_F(RedBookTest, ClosingRestoresTheSavedVolume)
{
   log.hasMixer = false; // the auxiliary output: both channels written, the left one read
   install("E:\\", log);
   ASSERT_EQ(call({"redbookOpen"}), "1");
   EXPECT_EQ(call({"redbookSetVolume", "0.5"}), "1");
   // The value holds two 16-bit channels, and 0.5 puts 0x8000 in each.
   EXPECT_EQ(log.auxValue, 0x80008000u);
   EXPECT_NEAR(std::stof(call({"redbookGetVolume"})), F32(0x8000) / 65535.0f, 1e-5);
   EXPECT_EQ(call({"redbookClose"}), "1");
   // The level found at opening is written back, not the one set in between.
   EXPECT_EQ(log.auxValue, 0x00110011u);
   EXPECT_EQ(call({"redbookClose"}), "0");
   EXPECT_EQ(lastError(), "No device is currently open");
}

TEST_F(RedBookTest, ADeviceWithoutVolumeControlStillPlays)
{
   // Opening and playing must not depend on a volume control; only the volume calls fail.
   log.hasMixer = log.hasAux = false;
   install("D:\\", log);
   ASSERT_EQ(call({"redbookOpen"}), "1");
   EXPECT_EQ(call({"redbookSetVolume", "0.5"}), "0");
   EXPECT_EQ(lastError(), "Volume failed to initialize");
   EXPECT_EQ(call({"redbookGetVolume"}), "0");
   EXPECT_EQ(call({"redbookPlay", "1"}), "1");
}

TEST_F(RedBookTest, OpeningTwiceClosesAndReopens)
{
   install("D:\\", log);
   install("E:\\", log);
   EXPECT_EQ(call({"redbookGetDeviceCount"}), "2");
   ASSERT_EQ(call({"redbookOpen", "E:\\"}), "1");
   // Leaves only the commands of the second opening in the log.
   log.calls.clear();
   EXPECT_EQ(call({"redbookOpen", "E:\\"}), "1");
   // The open device is stopped and closed and its mixer released before the new open is sent.
   EXPECT_EQ(log.calls, (std::vector<std::string>{"stop", "close", "close mixer", "open"}));
   EXPECT_EQ(call({"redbookOpen", "F:\\"}), "0");
   EXPECT_EQ(lastError(), "Failed to find device");
}

TEST_F(RedBookTest, MediaControlErrorsBecomeTheLastError)
{
   // Opening is tried first without sharing and then shareable. When both fail, the error of the
   // second attempt, 8, is the one kept.
   log.failures = {{"open", 7}, {"open shareable", 8}};
   install("D:\\", log);
   EXPECT_EQ(call({"redbookOpen"}), "0");
   EXPECT_EQ(lastError(), "MCI error 8");

   log.failures = {{"open", 7}}; // the shareable retry succeeds
   EXPECT_EQ(call({"redbookOpen"}), "1");
   // Index 1 is the second track, from 60000 to 90000, so only that play fails.
   log.failures = {{"play 60000-90000", 999}};
   EXPECT_EQ(call({"redbookPlay", "1"}), "0");
   EXPECT_EQ(lastError(), "Failed to get MCI error string!");
   log.failures = {{"count", 12}};
   EXPECT_EQ(call({"redbookGetTrackCount"}), "0");
   EXPECT_EQ(lastError(), "MCI error 12");
}

TEST_F(RedBookTest, ErrorTextsThatDoNotFitAreReplaced)
{
   // LastErrorSize counts the terminator: a text one shorter still fits, while one of the full
   // size is replaced, as is null.
   RedBook::setLastError(std::string(RedBook::LastErrorSize - 1, 'x').c_str());
   EXPECT_EQ(lastError().size(), RedBook::LastErrorSize - 1);
   RedBook::setLastError(std::string(RedBook::LastErrorSize, 'x').c_str());
   EXPECT_EQ(lastError(), "Invalid error string passed");
   RedBook::setLastError(nullptr);
   EXPECT_EQ(lastError(), "Invalid error string passed");
}
