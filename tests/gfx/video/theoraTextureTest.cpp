// Video textures on the null device with slot textures that really lock: each lock hands out a fresh heap
// block that unlock copies back and frees, and a reset frees the texture's memory, so a write into a
// texture that is not locked is a use-after-free that the address sanitizer reports.
#include "console/consoleCapture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/Null/gfxNullTextureManager.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/video/theoraTexture.h"
#include "platform/platformTime.h"
#include "platform/platformVolume.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxDescription.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>

namespace
{
   std::atomic<int> sLockedAtReset{0};

   class LockableTexture : public GFXNullTextureObject
   {
   public:
      LockableTexture(GFXTextureUsage* profile, U32 width, U32 height)
         : GFXNullTextureObject(GFX, profile), mWidth(width), mHeight(height)
      {
         allocate();
      }
      ~LockableTexture() override
      {
         release();
      }

      GFXLockedRect* lock(U32 = 0, RectI* = nullptr) override
      {
         if (!mMemory || mRect.bits)
            return nullptr;
         // A pitch wider than a row, so rows are copied one by one.
         mRect.pitch = S32(mWidth * 4 + 12);
         mRect.bits = new U8[size_t(mRect.pitch) * mHeight];
         for (U32 row = 0; row < mHeight; ++row)
            std::memcpy(mRect.bits + row * mRect.pitch, mMemory.get() + row * mWidth * 4, mWidth * 4);
         return &mRect;
      }
      void unlock(U32 = 0) override
      {
         if (!mRect.bits)
            return;
         for (U32 row = 0; row < mHeight; ++row)
            std::memcpy(mMemory.get() + row * mWidth * 4, mRect.bits + row * mRect.pitch, mWidth * 4);
         delete[] mRect.bits;
         mRect.bits = nullptr;
      }
      void allocate() { mMemory.reset(new U8[size_t(mWidth) * mHeight * 4]()); }
      void release()
      {
         if (mRect.bits)
         {
            ++sLockedAtReset;
            delete[] mRect.bits;
            mRect.bits = nullptr;
         }
         mMemory.reset();
      }
      std::string pixels() const
      {
         return mMemory ? std::string(reinterpret_cast<const char*>(mMemory.get()), size_t(mWidth) * mHeight * 4)
                        : std::string();
      }

   private:
      U32 mWidth, mHeight;
      std::unique_ptr<U8[]> mMemory;
      GFXLockedRect mRect;
   };

   class LockableTextureManager : public GFXNullTextureManager
   {
   protected:
      GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format, GFXTextureUsage* profile,
                                     U32 numMipLevels, bool forceMips, S32 antialiasLevel,
                                     GFXTextureObject* inTex) override
      {
         GFXTextureObject* texture = inTex;
         if (!texture)
         {
            texture = new LockableTexture(profile, width, height);
            texture->registerResourceWithDevice(GFX);
         }
         return GFXNullTextureManager::allocTexture(height, width, depth, format, profile, numMipLevels, forceMips,
                                                    antialiasLevel, texture);
      }
      bool refreshTextureInternal(GFXTextureObject* texture) override
      {
         if (auto* lockable = dynamic_cast<LockableTexture*>(texture))
            lockable->allocate();
         return true;
      }
      bool freeTextureInternal(GFXTextureObject* texture, bool zombify) override
      {
         if (auto* lockable = dynamic_cast<LockableTexture*>(texture); lockable && zombify)
            lockable->release();
         return true;
      }
   };

   class LockableNullDevice : public GFXNullDevice
   {
   public:
      LockableNullDevice()
      {
         delete mTextureManager;
         mTextureManager = new LockableTextureManager;
      }
   };

   class TheoraTextureTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(dir.made());
         GFXInit::cleanup();
         new LockableNullDevice;
         GFXTextureManager::init();
         fileSystem = Platform::FS::createNativeFS(dir.path().c_str());
         Varnok::FS::Mount("videotest", fileSystem);
         sLockedAtReset = 0;
      }
      void TearDown() override
      {
         ThreadPool::GLOBAL().waitForAllItems();
         GFXDevice::destroy();
         GFXInit::cleanup();
         Varnok::FS::Unmount(fileSystem);
         EXPECT_EQ(sLockedAtReset.load(), 0) << "a slot texture was still locked when the device reset";
      }

      /// A clip of the given length at 25 fps, every frame different; its virtual path.
      std::string makeClip(const std::string& name, const char* seconds, int w = 32, int h = 24)
      {
         const std::string source = "testsrc2=size=" + std::to_string(w) + "x" + std::to_string(h) +
                                    ":rate=25:duration=" + seconds + ",noise=alls=30:allf=t+u";
         const ToolResult result = runTool({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                                            "-pix_fmt", "yuv420p", "-c:v", "libtheora", "-q:v", "6", dir / name});
         EXPECT_EQ(result.exitCode, 0);
         return "videotest:/" + name;
      }

      /// Python's conversion of every frame of the clip as ffmpeg decodes it.
      std::string reference(const std::string& name)
      {
         const ToolResult result =
            runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/video/theoraReference.py",
                     "clip", dir / name, "yuv420p", "4"});
         EXPECT_EQ(result.exitCode, 0);
         return result.output;
      }

      /// Refreshes about once every 10 ms for up to ms, stopping early when until says so.
      template <class Until>
      void run(TheoraTexture& video, U32 ms, Until until)
      {
         const U32 start = Platform::getRealMilliseconds();
         while (Platform::getRealMilliseconds() - start < ms)
         {
            video.refresh();
            if (until())
               return;
            Platform::sleep(10);
         }
      }

      static std::string shownPixels(TheoraTexture& video)
      {
         TheoraTextureFrame* frame = video.getCurrentFrame();
         if (!frame || !frame->texture.isValid())
            return std::string();
         return static_cast<LockableTexture*>(frame->texture.getPointer())->pixels();
      }

      TempDir dir{"video"};
      Varnok::FS::FileSystemRef fileSystem;
   };
}

TEST_F(TheoraTextureTest, FilesThatCannotPlayAreRefused)
{
   TheoraTexture video;
   EXPECT_TRUE(video.setFile(""));
   EXPECT_EQ(video.getWidth(), 0u);
   EXPECT_FALSE(video.isPlaying());

   struct
   {
      std::string name;
      std::string message;
   } cases[] = {
      {"videotest:/missing.ogv", "TheoraTexture::setFile - Theora file 'videotest:/missing.ogv' not found."},
      {"videotest:/sound.ogg", "TheoraTexture - Failed to initialize OGG stream"},
      {"videotest:/junk.ogv", "TheoraTexture - Failed to initialize OGG stream"},
   };
   ASSERT_EQ(runTool({"/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.3", "-c:a", "libvorbis",
                      dir / "sound.ogg"})
                .exitCode,
             0);
   std::ofstream(dir / "junk.ogv", std::ios::binary) << std::string(5000, 'j');
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_FALSE(video.setFile(c.name.c_str())) << c.name;
      EXPECT_TRUE(capture.contains(c.message)) << c.name;
      EXPECT_EQ(video.getWidth(), 0u);
   }

   SFXDescription notStreaming;
   ConsoleCapture capture;
   EXPECT_FALSE(video.setFile(makeClip("clip.ogv", "0.2").c_str(), &notStreaming));
   EXPECT_TRUE(capture.contains("TheoraTexture::setFile - Not a streaming SFXDescription"));
}

TEST_F(TheoraTextureTest, PlaysOnTheTimerAndShowsTheDecodedPictures)
{
   const std::string clip = makeClip("clip.ogv", "2");
   const std::string expected = reference("clip.ogv");
   const size_t frameBytes = 32 * 24 * 4;
   TheoraTexture video;
   {
      ConsoleCapture capture;
      ASSERT_TRUE(video.setFile(clip.c_str()));
      EXPECT_TRUE(capture.contains("TheoraTexture - Loading file '" + clip + "'"));
      EXPECT_TRUE(capture.contains("   - Theora: 32x24 pixels, 25.00 fps, 4:2:0 format"));
      EXPECT_TRUE(capture.contains("TheoraTexture - could not create Vorbis stream for '" + clip + "'"));
   }
   EXPECT_EQ(video.getWidth(), 32u);
   EXPECT_EQ(video.getHeight(), 24u);
   EXPECT_EQ(video.getSource(), nullptr);
   video.play();
   EXPECT_TRUE(video.isPlaying());

   // Every frame shown is the picture python makes of ffmpeg's planes for that frame number, and the
   // shown frame's texture is unlocked for drawing.
   U32 checked = 0;
   run(video, 600, [&] {
      TheoraTextureFrame* frame = video.getCurrentFrame();
      if (frame)
      {
         EXPECT_EQ(frame->locked, nullptr);
         EXPECT_TRUE(shownPixels(video) == expected.substr(frame->frameNumber * frameBytes, frameBytes))
            << "frame " << frame->frameNumber;
         ++checked;
      }
      return false;
   });
   EXPECT_GT(checked, 10u);
   ASSERT_NE(video.getCurrentFrame(), nullptr);

   // Paused, the clock and the picture stand still; playing again continues from there.
   video.pause();
   EXPECT_TRUE(video.isPaused());
   EXPECT_FALSE(video.isPlaying());
   const U32 pausedAt = video.getPosition();
   // The frame due at the paused position may still arrive; after that the picture stands.
   run(video, 60, [] { return false; });
   const U32 pausedFrame = video.getCurrentFrame()->frameNumber;
   run(video, 300, [] { return false; });
   EXPECT_EQ(video.getPosition(), pausedAt);
   EXPECT_EQ(video.getCurrentFrame()->frameNumber, pausedFrame);
   video.play();
   EXPECT_TRUE(video.isPlaying());
   EXPECT_LT(video.getPosition() - pausedAt, 50u);
   run(video, 200, [] { return false; });
   EXPECT_GT(video.getCurrentFrame()->frameNumber, pausedFrame);
   EXPECT_LT(video.getCurrentFrame()->frameNumber, pausedFrame + 10);
}

TEST_F(TheoraTextureTest, FramesDecodedTooLateLeaveAGapThatIsCounted)
{
   const std::string clip = makeClip("clip.ogv", "3");
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(clip.c_str()));
   video.play();
   run(video, 300, [&] { return video.getCurrentFrame() != nullptr; });
   ASSERT_NE(video.getCurrentFrame(), nullptr);
   // No refresh for a second: the frames read ahead are late; the decoder skips what follows. How many
   // were read ahead before the pause depends on the machine's load, so the gap is watched, not assumed.
   Platform::sleep(1000);
   const U32 before = video.getLastFrameNumber();
   run(video, 500, [&] { return video.getDroppedFrames() > 0; });
   // The latest gap, not a running total: it lies within the frames passed since the pause.
   const U32 gap = video.getDroppedFrames();
   ASSERT_GT(gap, 0u) << "late frames were skipped";
   EXPECT_LT(gap, video.getLastFrameNumber() - before);
   const U32 last = video.getLastFrameNumber();
   run(video, 200, [&] { return video.getLastFrameNumber() > last; });
   // A slow machine may skip again; only a frame that follows on leaves the count alone.
   if (video.getLastFrameNumber() == last + 1)
      EXPECT_EQ(video.getDroppedFrames(), gap) << "consecutive frames leave the count alone";
}

TEST_F(TheoraTextureTest, StopsAtTheEndOfTheFile)
{
   const std::string clip = makeClip("short.ogv", "0.6");
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(clip.c_str()));
   video.play();
   U32 highest = 0;
   run(video, 3000, [&] {
      if (video.getCurrentFrame())
         highest = std::max(highest, video.getCurrentFrame()->frameNumber);
      return !video.isPlaying();
   });
   EXPECT_FALSE(video.isPlaying());
   EXPECT_EQ(video.getCurrentFrame(), nullptr);
   EXPECT_EQ(video.getWidth(), 0u);
   EXPECT_GT(highest, 0u);
   // The file can be played again from its name.
   video.play();
   EXPECT_TRUE(video.isPlaying());
   EXPECT_EQ(video.getWidth(), 32u);
}

TEST_F(TheoraTextureTest, AShortClipShowsItsFramesUpToTheLastBeforeItStops)
{
   // The whole file is read at once, long before its ten frames are decoded and due.
   const std::string clip = makeClip("brief.ogv", "0.4");
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(clip.c_str()));
   video.play();
   std::set<U32> shown;
   run(video, 3000, [&] {
      if (video.getCurrentFrame())
         shown.insert(video.getCurrentFrame()->frameNumber);
      return !video.isPlaying();
   });
   EXPECT_FALSE(video.isPlaying());
   ASSERT_FALSE(shown.empty());
   // A frame can come too late on a busy machine and be skipped; the end of the clip is still reached.
   EXPECT_GE(*shown.rbegin(), 8u);
   EXPECT_GE(shown.size(), 5u);
}

TEST_F(TheoraTextureTest, DeviceResetsDuringPlaybackNeverWriteIntoReleasedTextures)
{
   const std::string clip = makeClip("clip.ogv", "2", 128, 96);
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(clip.c_str()));
   video.play();
   GFXTextureManager* manager = GFX->getTextureManager();
   U32 lastShown = 0;
   for (int reset = 0; reset < 15; ++reset)
   {
      run(video, 40, [] { return false; });
      // With frames being decoded ahead, the slots are released and re-made.
      manager->zombify();
      EXPECT_EQ(video.getCurrentFrame(), nullptr);
      EXPECT_FALSE(video.isPlaying() && video.getSource());
      manager->resurrect();
      if (video.getCurrentFrame())
         lastShown = video.getCurrentFrame()->frameNumber;
   }
   run(video, 200, [&] { return video.getCurrentFrame() && video.getCurrentFrame()->frameNumber > lastShown; });
   ASSERT_NE(video.getCurrentFrame(), nullptr) << "playback goes on after the resets";
   EXPECT_TRUE(video.isPlaying());
}

TEST_F(TheoraTextureTest, ALoopingDescriptionRestartsTheClip)
{
   const std::string clip = makeClip("loop.ogv", "0.4");
   const std::string expected = reference("loop.ogv");
   const size_t frameBytes = 32 * 24 * 4;
   const size_t clipFrames = expected.size() / frameBytes;
   SFXDescription looping;
   looping.mIsStreaming = true;
   looping.mIsLooping = true;
   TheoraTexture video;
   ASSERT_TRUE(video.setFile(clip.c_str(), &looping));
   video.play();
   U32 highest = 0;
   bool matchedAfterLoop = false;
   run(video, 1500, [&] {
      if (TheoraTextureFrame* frame = video.getCurrentFrame())
      {
         highest = std::max(highest, frame->frameNumber);
         // Numbers go on across the loop; the picture is that of the frame within the clip.
         if (frame->frameNumber >= clipFrames)
         {
            const std::string shown = shownPixels(video);
            for (size_t n = 1; n < clipFrames; ++n)
               matchedAfterLoop = matchedAfterLoop || shown == expected.substr(n * frameBytes, frameBytes);
         }
      }
      return false;
   });
   EXPECT_TRUE(video.isPlaying());
   EXPECT_GT(highest, clipFrames * 2);
   EXPECT_TRUE(matchedAfterLoop);
}
