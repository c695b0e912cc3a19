// What the PC Direct3D 9 device's tests share: the device as the engine makes it (the registry's factory,
// then a window of the window manager that asks for its target) on the recording back end, with the
// simulated clock of its waits, and readers of the call log; the same device over the OpenGL back end.
#pragma once

#include "console/console.h"
#include "core/volume.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/D3D9/pc/gfxPCD3D9Setup.h"
#include "gfx/D3D9/pc/gfxPCD3D9Target.h"
#include "gfx/D3D9/recording/recordingDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "platform/platformVolume.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pcD3D9Test
{
   inline RecordingSession& session()
   {
      return RecordingSession::get();
   }

   inline std::vector<std::string> callsWith(const std::vector<std::string>& calls, const std::string& piece)
   {
      std::vector<std::string> out;
      for (const std::string& call : calls)
         if (call.find(piece) != std::string::npos)
            out.push_back(call);
      return out;
   }

   /// The index of the first call at or after `from` that holds the piece; npos when none does.
   inline size_t findCall(const std::vector<std::string>& calls, const std::string& piece, size_t from = 0)
   {
      for (size_t i = from; i < calls.size(); ++i)
         if (calls[i].find(piece) != std::string::npos)
            return i;
      return std::string::npos;
   }

   /// The recording texture of a Direct3D 9 texture object.
   inline RecordingTexture* recordingOf(GFXTextureObject* texture)
   {
      return texture ? dynamic_cast<RecordingTexture*>(static_cast<GFXD3D9TextureObject*>(texture)->get2DTex())
                     : nullptr;
   }

   /// The simulated clock of the device's waits: a lost device can be reset once enough time has passed.
   struct Clock
   {
      static U32& slept()
      {
         static U32 ms = 0;
         return ms;
      }
      static U32& recoverAfter()
      {
         static U32 ms = 0;
         return ms;
      }
      static void sleep(U32 ms)
      {
         slept() += ms;
         if (recoverAfter() && slept() >= recoverAfter() && session().getDeviceState() == RecordingSession::Lost)
            session().allowReset();
      }
   };

   /// The host's file system mounted as the launcher mounts it ("host", full paths resolving there), while
   /// it exists; what was there before comes back afterwards.
   class HostFileSystem
   {
   public:
      HostFileSystem()
      {
         if (!Varnok::FS::GetFileSystem(Varnok::Path("host:/")))
         {
            mHost = Platform::FS::createNativeFS("/");
            Varnok::FS::Mount("host", mHost);
         }
         mFullPathRoot = Varnok::FS::GetMountSystem()->getFullPathRoot();
         Varnok::FS::SetFullPathRoot("host");
      }
      ~HostFileSystem()
      {
         Varnok::FS::SetFullPathRoot(mFullPathRoot);
         if (mHost)
            Varnok::FS::Unmount(mHost);
      }
      HostFileSystem(const HostFileSystem&) = delete;
      HostFileSystem& operator=(const HostFileSystem&) = delete;

   private:
      Varnok::FS::FileSystemRef mHost;
      String mFullPathRoot;
   };

   class PCD3D9DeviceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SKELMORE_REQUIRE_XVFB();
         session().reset();
         Clock::slept() = 0;
         Clock::recoverAfter() = 0;
         GFXPCD3D9Setup::setSleepFunction(&Clock::sleep);
         GFXPCD3D9Setup::setPerfHudMode(false);
         Con::setVariable("$pref::Video::disableVerticalSync", "");
      }

      void TearDown() override
      {
         destroyAll();
         GFXPCD3D9Setup::setSleepFunction(nullptr);
         EXPECT_EQ(session().liveObjects(), 0u) << "every Direct3D object made was released";
         session().reset();
      }

      void destroyAll()
      {
         for (PlatformWindow* window : windows)
            delete window;
         windows.clear();
         if (device)
            GFXDevice::destroy();
         device = nullptr;
      }

      /// The device as the registry's factory makes it, with its first window.
      void makeDevice(S32 width = 320, S32 height = 240)
      {
         device = static_cast<GFXPCD3D9Device*>(GFXPCD3D9Device::createInstance(0));
         ASSERT_NE(device, nullptr);
         window(width, height);
         ASSERT_NE(device->getDevice(), nullptr);
      }

      PlatformWindow* window(S32 width = 320, S32 height = 240)
      {
         GFXDisplayMode mode;
         mode.width = width;
         mode.height = height;
         PlatformWindow* made = PlatformWindowManager::get()->createWindow(device, mode);
         EXPECT_NE(made, nullptr);
         if (made)
            windows.push_back(made);
         return made;
      }

      RecordingDevice9* recorded() { return static_cast<RecordingDevice9*>(device->getDevice()); }

      GFXPCD3D9WindowTarget* primary()
      {
         return static_cast<GFXPCD3D9WindowTarget*>(windows[0]->getGFXTarget());
      }

      /// One frame: begin (false when skipped), clear, end and present.
      bool frame()
      {
         device->setActiveRenderTarget(primary());
         if (!device->beginScene())
            return false;
         device->clear(GFXClearTarget, ColorI(10, 20, 30, 255), 1.0f, 0);
         device->endScene();
         primary()->present();
         return true;
      }

      GFXPCD3D9Device* device = nullptr;
      std::vector<PlatformWindow*> windows;
   };

   /// The same device over the OpenGL back end, which draws real pixels.
   class PCD3D9OpenGLDeviceTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
      }
      void TearDown() override
      {
         PCD3D9DeviceTest::TearDown();
         Con::setVariable("$pref::Video::D3D9Backend", "");
      }
   };
}
