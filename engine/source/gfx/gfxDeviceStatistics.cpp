// Device statistics records.
#include "gfx/gfxDeviceStatistics.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"

// Measures drawing work by differences between readings of the device's running counters. Call
// start before the work and end once after it, since end overwrites the stored readings with the
// differences; exportToConsole can then publish them under the names made by setPrefix.
void GFXDeviceStatistics::setPrefix(const String& prefix)
{
   vnPolyCount = prefix + "polyCount";
   vnDrawCalls = prefix + "drawCalls";
   vnRenderTargetChanges = prefix + "renderTargetChanges";
}

void GFXDeviceStatistics::start()
{
   GFXDevice* device = GFXDevice::get();
   // Without a device the counters keep the values they had.
   if (!device)
      return;
   mPolyCount = device->getDeviceStatistics()->mPolyCount;
   mDrawCalls = device->getDeviceStatistics()->mDrawCalls;
   mRenderTargetChanges = device->getDeviceStatistics()->mRenderTargetChanges;
}

void GFXDeviceStatistics::end()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // With 1000 polygons stored by start and 1450 on the device now, the record ends up holding
   // 450.
   mPolyCount = device->getDeviceStatistics()->mPolyCount - mPolyCount;
   mDrawCalls = device->getDeviceStatistics()->mDrawCalls - mDrawCalls;
   mRenderTargetChanges = device->getDeviceStatistics()->mRenderTargetChanges - mRenderTargetChanges;
}

void GFXDeviceStatistics::exportToConsole() const
{
   // A record that was never named has nowhere to go.
   if (vnPolyCount.isEmpty())
      return;
   Con::setIntVariable(vnPolyCount.utf8(), mPolyCount);
   Con::setIntVariable(vnDrawCalls.utf8(), mDrawCalls);
   Con::setIntVariable(vnRenderTargetChanges.utf8(), mRenderTargetChanges);
}
