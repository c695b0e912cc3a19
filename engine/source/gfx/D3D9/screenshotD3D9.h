// ScreenShotD3D: the Direct3D 9 device's screenshot module. It copies the back buffer of the frame just
// drawn into system memory and saves it through the helper library: JPEG when the file name contains
// ".jpg", PNG otherwise.
#pragma once

#include "gfx/screenshot.h"

class GFXD3D9Device;

class ScreenShotD3D : public ScreenShot
{
public:
   explicit ScreenShotD3D(GFXD3D9Device* device) : mDevice(device) {}

   void captureStandard() override;

private:
   GFXD3D9Device* mDevice;
};
