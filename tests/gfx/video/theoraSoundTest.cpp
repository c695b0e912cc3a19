// A video with Theora and Vorbis on the null sound device: the sound plays through a streaming source
// and the picture follows the source's play position.
#include "console/consoleCapture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/video/theoraTexture.h"
#include "platform/platformTime.h"
#include "platform/platformVolume.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

namespace
{
   U32 gRealNow = 0;
   U32 realNow() { return gRealNow; }

   class TheoraSoundTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(dir.made());
         GFXInit::cleanup();
         GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
         GFXInit::createNullDevice();
         GFXTextureManager::init();
         fileSystem = Platform::FS::createNativeFS(dir.path().c_str());
         Varnok::FS::Mount("avtest", fileSystem);
         SFXSource::setRealTimeHook(realNow);
         SFXProvider::initializeAllProviders();
         ASSERT_EQ(SFXSystem::getSingleton(), &system);
         ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      }
      void TearDown() override
      {
         ThreadPool::GLOBAL().waitForAllItems();
         SFXSource::setRealTimeHook(nullptr);
         GFXDevice::destroy();
         GFXInit::cleanup();
         Varnok::FS::Unmount(fileSystem);
      }

      /// Sound time moves by ms (virtual and the sources' real clock together), the sound system
      /// updates, the workers get a moment to decode, and the video refreshes.
      void step(TheoraTexture& video, U32 ms)
      {
         Platform::advanceTime(ms);
         gRealNow += ms;
         system.update();
         Platform::sleep(15);
         video.refresh();
      }

      TempDir dir{"avclip"};
      Varnok::FS::FileSystemRef fileSystem;
      SFXSystem system;
   };
}

TEST_F(TheoraSoundTest, ThePictureFollowsTheSoundSource)
{
   const ToolResult made = runTool({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    "testsrc2=size=32x24:rate=25:duration=3,noise=alls=30:allf=t+u", "-f", "lavfi",
                                    "-i", "sine=frequency=440:sample_rate=22050:duration=3", "-ac", "2",
                                    "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "6", "-c:a", "libvorbis",
                                    dir / "movie.ogv"});
   ASSERT_EQ(made.exitCode, 0);

   TheoraTexture video;
   {
      ConsoleCapture capture;
      ASSERT_TRUE(video.setFile("avtest:/movie.ogv"));
      EXPECT_TRUE(capture.contains("   - Vorbis: 2 channels, 22 kHz"));
      EXPECT_FALSE(capture.mentions("could not create Vorbis stream"));
   }
   SFXSource* source = video.getSource();
   ASSERT_NE(source, nullptr);
   video.play();
   EXPECT_EQ(source->updateStatus(), SFXStatusPlaying);

   U32 shown = 0;
   for (int i = 0; i < 40; ++i)
   {
      step(video, 40);
      const U32 position = source->getPosition();
      EXPECT_EQ(video.getPosition(), position);
      if (TheoraTextureFrame* frame = video.getCurrentFrame())
      {
         // The frame on show is the one due at the sound's position (the first is shown at once).
         EXPECT_LE(frame->frameTime * 1000.0f, position + (frame->frameNumber == 1 ? 80.0f : 1.0f)) << position;
         EXPECT_GT((frame->frameTime + frame->frameDuration) * 1000.0f, position - 1.0f) << position;
         shown = frame->frameNumber;
      }
   }
   EXPECT_GT(source->getPosition(), 1000u);
   EXPECT_GT(shown, 20u);

   // Pausing the video pauses the sound, and the picture stands still with it.
   video.pause();
   EXPECT_EQ(source->updateStatus(), SFXStatusPaused);
   step(video, 40);
   const U32 pausedAt = source->getPosition();
   const U32 pausedFrame = video.getCurrentFrame() ? video.getCurrentFrame()->frameNumber : 0;
   for (int i = 0; i < 10; ++i)
      step(video, 40);
   EXPECT_EQ(source->getPosition(), pausedAt);
   EXPECT_EQ(video.getCurrentFrame() ? video.getCurrentFrame()->frameNumber : 0, pausedFrame);
   video.play();
   step(video, 200);
   EXPECT_GT(source->getPosition(), pausedAt);

   video.stop();
   EXPECT_EQ(video.getSource(), nullptr);
}
