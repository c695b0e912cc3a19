#include "gfx/gfxDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
   std::vector<GFXDeviceEventType> sEvents;
   bool recordEvent(GFXDeviceEventType type)
   {
      sEvents.push_back(type);
      return true;
   }
}

TEST(GFXDevice, ListenersHearOfADestructionOnce)
{
   // The platform shutdown and the main loop's teardown both destroy the device; the second finds
   // nothing left to do.
   GFXDevice::getDeviceEventSignal().notify(recordEvent);
   EXPECT_TRUE(GFXDevice::destroy());
   EXPECT_TRUE(GFXDevice::isDestroyed());
   EXPECT_TRUE(GFXDevice::destroy());
   GFXDevice::getDeviceEventSignal().remove(recordEvent);
   EXPECT_EQ(sEvents, std::vector<GFXDeviceEventType>{DeviceDestroyed});
}
