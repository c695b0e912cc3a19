// The device event signal and the device's static destroy.
#include "gfx/gfxDevice.h"

namespace
{
   // Set by destroy; a device that comes into being clears it again.
   bool sDestroyed = false;
}

GFXDevice::DeviceEventSignal& GFXDevice::getDeviceEventSignal()
{
   static DeviceEventSignal signal;
   return signal;
}

void GFXDevice::initConsole()
{
}

bool GFXDevice::destroy()
{
   if (sDestroyed)
      return true;
   sDestroyed = true;
   // The default textures and the primitive builder are released here once they exist.
   getDeviceEventSignal().triggerUntilFalse(DeviceDestroyed);
   return true;
}

bool GFXDevice::isDestroyed()
{
   return sDestroyed;
}
