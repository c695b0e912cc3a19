// The XAudio2 device as scripts make it: "sfxCreateDevice" fails when XAudio2 gives no mastering voice and
// succeeds once it does. The sound system runs in a process of its own (see openALTestSupport.h).
#include "sfx/xaudio/xaStandInControls.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "sfx/openal/openALTestSupport.h"
#include "sfx/sfxSystem.h"
#include "sfx/xaudio/xaudio2Api.h"

#include <gtest/gtest.h>

TEST(XAudioSystem, AFailingMasteringVoiceFailsSfxCreateDevice)
{
   if (!openALTest::inOwnProcess(openALTest::Config()))
      return;
   XAStandInControls xa;
   ASSERT_TRUE(xa.loaded());
   xa.resetAll();
   SFXSystem::init();
   xa.fail("CreateMasteringVoice", XA::E_FAIL);
   {
      ConsoleCapture console;
      EXPECT_STREQ(Con::evaluate("return sfxCreateDevice(\"XAudio\", \"\", false, -1);"), "0");
      EXPECT_EQ(console.errors(), (std::vector<std::string>{"SFXXAudioDevice - Failed creating master voice!",
                                                             "SFXSystem::createDevice - failed creating XAudio "
                                                             "device ''"}));
      EXPECT_STREQ(Con::evaluate("return sfxGetDeviceInfo();"), "");
   }
   xa.fail("CreateMasteringVoice", 0);
   EXPECT_STREQ(Con::evaluate("return sfxCreateDevice(\"XAudio\", \"\", false, -1);"), "1");
   EXPECT_STREQ(Con::evaluate("return sfxGetDeviceInfo();"), "XAudio\tStand-in Speakers\t0\t64");
   SFXSystem::destroy();
   EXPECT_EQ(xa.liveEngines(), 0);
}
