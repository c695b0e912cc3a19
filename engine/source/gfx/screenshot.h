// ScreenShot: the process-wide screenshot module. A request from script is remembered and taken at the end
// of the next frame, so that the whole frame is in it; the device's form of the module does the capture.
#pragma once

#include "core/util/str.h"

class ScreenShot
{
public:
   ScreenShot() = default;
   virtual ~ScreenShot() = default;

   /// Saves the frame just drawn to the pending file name. The basic module has no device to read from.
   virtual void captureStandard() {}

   /// Remembers the file the next frame is saved to; a second request before the frame ends replaces it.
   void setPending(const String& fileName)
   {
      mPending = true;
      mFilename = fileName;
   }
   bool isPending() const { return mPending; }
   const String& getFilename() const { return mFilename; }

protected:
   bool mPending = false;
   String mFilename;
};

/// The module of the current device, or null before a device made one.
extern ScreenShot* gScreenShot;
