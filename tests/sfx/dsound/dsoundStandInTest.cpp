// The DirectSound library of this host on its own: locks over the ring, notifications on the stepped
// cursor, deferred 3D settings and the mixed WAV (read back by python's wave module).
#include "sfx/dsound/dsStandInControls.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace DS;

namespace
{
   // Each test gets its own device, and the library is reset before and after it, so buffers, log
   // and mix do not carry over.
   class DSStandInTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(ds.loaded());
         ds.reset();
         ASSERT_EQ(ds.create8(nullptr, &device, nullptr), OK);
      }
      void TearDown() override
      {
         // Still null when creating the device failed in SetUp.
         if (device)
            device->Release();
         ds.reset();
      }

      /// A 16-bit buffer of that many bytes at 44100 Hz, so that one mix frame moves the cursor one frame.
      IDirectSoundBuffer8* makeBuffer(uint32_t bytes, uint32_t flags, uint16_t channels = 1)
      {
         // A frame is 2 bytes per channel: mono runs at 88200 bytes a second and stereo at 176400.
         WAVEFORMATEX format{WAVE_FORMAT_PCM, channels, 44100, 44100u * 2 * channels, uint16_t(2 * channels), 16, 0};
         DSBUFFERDESC desc{DSBUFFERDESC_SIZE, flags, bytes, 0, &format, GUID_NULL};
         IDirectSoundBuffer* buffer = nullptr;
         // The caller owns the returned buffer and must release it.
         EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), OK);
         return buffer;
      }

      DSStandInControls ds;
      IDirectSound8* device = nullptr;
   };

   TEST_F(DSStandInTest, LockSplitsAtTheEndOfTheRingAndRefusesASecondLock)
   {
      IDirectSoundBuffer8* buffer = makeBuffer(1000, DSBCAPS_STATIC);
      void *r1, *r2;
      uint32_t n1, n2;
      // 900 + 200 runs 100 bytes past the ring of 1000, so the second part holds 100 bytes from
      // the start of the ring; hence r1 lies 900 bytes after r2.
      ASSERT_EQ(buffer->Lock(900, 200, &r1, &n1, &r2, &n2, 0), OK);
      EXPECT_EQ(n1, 100u);
      EXPECT_EQ(n2, 100u);
      EXPECT_EQ(static_cast<uint8_t*>(r1) - static_cast<uint8_t*>(r2), 900);
      // The ring is still locked here, so even a range clear of the first part is refused. The
      // Unlock below passes the same variables back.
      EXPECT_TRUE(failed(buffer->Lock(0, 10, &r1, &n1, &r2, &n2, 0)));
      EXPECT_EQ(buffer->Unlock(r1, n1, r2, n2), OK);
      // Succeeds only because the Unlock freed the ring. The range ends exactly at the end, so
      // there is no second part.
      ASSERT_EQ(buffer->Lock(0, 1000, &r1, &n1, &r2, &n2, 0), OK);
      EXPECT_EQ(n1, 1000u);
      EXPECT_EQ(n2, 0u);
      EXPECT_EQ(r2, nullptr);
      buffer->Unlock(r1, n1, r2, n2);
      // Offset 1000 is one past the last byte.
      EXPECT_TRUE(failed(buffer->Lock(1000, 1, &r1, &n1, &r2, &n2, 0)));
      buffer->Release();
      EXPECT_EQ(ds.liveBuffers(), 0);
   }

   TEST_F(DSStandInTest, NotificationSetsItsEventOnceTheSteppedCursorPassesIt)
   {
      // 4410 bytes are 2205 mono frames, so one lap of the ring takes 50 ms.
      IDirectSoundBuffer8* buffer = makeBuffer(4410, DSBCAPS_CTRLPOSITIONNOTIFY);
      IDirectSoundNotify* notify = nullptr;
      ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), OK);
      // Non-blocking, so reading an unset event gives -1 instead of hanging the test. A successful
      // read also sets the counter back to zero, so each read below tells only of passes since the
      // last one.
      const int event = eventfd(0, EFD_NONBLOCK);
      DSBPOSITIONNOTIFY position{2000, event};
      ASSERT_EQ(notify->SetNotificationPositions(1, &position), OK);
      // Released before playback starts: the positions have to outlive the interface that set
      // them.
      notify->Release();
      uint64_t count = 0;
      buffer->Play(0, 0, DSBPLAY_LOOPING);
      ds.step(20); // 882 frames: cursor at 1764 bytes
      EXPECT_EQ(read(event, &count, sizeof(count)), -1);
      ds.step(5); // 1102 frames: cursor at 2204
      EXPECT_EQ(read(event, &count, sizeof(count)), ssize_t(sizeof(count)));
      // 55 ms in all are 2425 frames or 4850 bytes, and 4850 - 4410 = 440, which is short of the
      // notification at 2000.
      ds.step(30); // past the end of the ring and round to 440: not passed again
      EXPECT_EQ(read(event, &count, sizeof(count)), -1);
      uint32_t play = 0;
      buffer->GetCurrentPosition(&play, nullptr);
      EXPECT_EQ(play, 440u);
      ds.step(20); // on to 2204, the second lap's pass
      EXPECT_EQ(read(event, &count, sizeof(count)), ssize_t(sizeof(count)));
      close(event);
      buffer->Release();
   }

   TEST_F(DSStandInTest, DeferredSettingsApplyAtTheListenersCommit)
   {
      DSBUFFERDESC primaryDesc{DSBUFFERDESC_SIZE, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
      IDirectSoundBuffer* primary = nullptr;
      ASSERT_EQ(device->CreateSoundBuffer(&primaryDesc, &primary, nullptr), OK);
      IDirectSound3DListener* listener = nullptr;
      ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), OK);
      IDirectSoundBuffer8* buffer = makeBuffer(1000, DSBCAPS_CTRL3D);
      IDirectSound3DBuffer* buffer3D = nullptr;
      ASSERT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)), OK);
      IDirectSound3DBuffer* none = nullptr;
      // The primary buffer offers the listener, and 3D buffer settings belong to secondary buffers
      // only.
      EXPECT_EQ(primary->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&none)), E_NOINTERFACE);

      // One setting of each kind: the position has to wait for the commit, while the velocity
      // applies at once and so must not show up in it.
      buffer3D->SetPosition(1, 2, 3, DS3D_DEFERRED);
      buffer3D->SetVelocity(4, 5, 6, DS3D_IMMEDIATE);
      // Drops the entries of the set-up calls, leaving just the two commits to compare.
      ds.clearLog();
      listener->CommitDeferredSettings();
      listener->CommitDeferredSettings();
      // The second commit applies nothing, because the first used up the deferred position. The
      // primary was created first, which makes the 3D buffer number 2.
      EXPECT_EQ(ds.log(), "listener.CommitDeferredSettings()\n"
                          "  applies buffer#2 position (1, 2, 3)\n"
                          "listener.CommitDeferredSettings()\n");
      buffer3D->Release();
      listener->Release();
      buffer->Release();
      primary->Release();
      EXPECT_EQ(ds.liveBuffers(), 0);
   }

   TEST_F(DSStandInTest, DuplicatePlaysTheSameBytesAndTheMixFollowsTheVolume)
   {
      // 44100 * 4 bytes are one second of 16-bit stereo.
      IDirectSoundBuffer8* buffer = makeBuffer(44100 * 4, DSBCAPS_CTRLVOLUME, 2);
      void *r1, *r2;
      uint32_t n1, n2;
      ASSERT_EQ(buffer->Lock(0, 44100 * 4, &r1, &n1, &r2, &n2, 0), OK);
      int16_t* samples = static_cast<int16_t*>(r1);
      // i counts single samples and i / 2 is the frame, so the sign flips with every frame and
      // both channels agree.
      for (uint32_t i = 0; i < n1 / 2; ++i)
         samples[i] = (i / 2) % 2 ? 8000 : -8000; // a square wave, the same on both channels
      buffer->Unlock(r1, n1, r2, n2);
      IDirectSoundBuffer* duplicate = nullptr;
      ASSERT_EQ(device->DuplicateSoundBuffer(buffer, &duplicate), OK);
      // Volume is in hundredths of a decibel: -6.02 dB is a factor of 0.5. The original keeps full
      // volume.
      duplicate->SetVolume(-602); // half the amplitude
      duplicate->Play(0, 0, 0);
      ds.step(500);
      // The original starts 22050 frames in, an even number, so both square waves have the same
      // sign on each frame and add up instead of cancelling.
      buffer->Play(0, 0, 0);
      ds.step(1500); // the duplicate ends at 1 s, the original at 1.5 s

      TempDir dir("dsmix");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(ds.writeMix(path.c_str()), 1);
      // Reads the left channel only and measures three half-second windows. The rms of a square
      // wave is its amplitude, so dividing by 8000 gives the gain directly; the sum peaks at
      // 12000, well within 16 bits. The 88200 frames are the two seconds stepped, silent tail
      // included.
      const std::string program =
         "import wave, struct, math, sys\n"
         "w = wave.open(sys.argv[1])\n"
         "assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, 44100)\n"
         "n = w.getnframes(); d = struct.unpack('<%dh' % (2 * n), w.readframes(n))\n"
         "def rms(a, b): s = d[2 * a:2 * b:2]; return math.sqrt(sum(x * x for x in s) / len(s)) / 8000\n"
         "print(n, round(rms(0, 22050), 3), round(rms(22050, 44100), 3), round(rms(44100, 66150), 3))\n";
      const ToolResult result = runTool({"/usr/bin/python3", "-c", program, path});
      ASSERT_EQ(result.exitCode, 0) << result.output;
      // Half amplitude alone, then both (0.5 + 1 = 1.5 on each sample), then the original alone.
      EXPECT_EQ(result.output, "88200 0.5 1.5 1.0\n");
      duplicate->Release();
      buffer->Release();
   }
}
