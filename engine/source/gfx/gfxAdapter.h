// GFXAdapter: one display adapter a back end offers, with its video modes, its shader model and the
// factory that makes a device for it. The adapter registry (GFXInit) owns the records.
#pragma once

#include "core/util/delegate.h"
#include "core/util/tVector.h"
#include "gfx/gfxDisplayMode.h"
#include "gfx/gfxEnums.h"

class GFXDevice;

struct GFXAdapter
{
   typedef Delegate<GFXDevice*(U32 adapterIndex)> CreateDeviceInstanceDelegate;

   enum
   {
      MaxAdapterNameLen = 512
   };

   char mName[MaxAdapterNameLen] = {};
   Vector<GFXDisplayMode> mAvailableModes;
   /// Highest pixel shader model (major + minor / 10); 0 for the null adapter.
   F32 mShaderModel = 0.0f;
   GFXAdapterType mType = NullDevice;
   /// The back end's own adapter number, passed to the factory.
   U32 mIndex = 0;
   CreateDeviceInstanceDelegate mCreateDeviceInstanceDelegate;

   const char* getName() const { return mName; }
   /// Sets the name, cut to fit.
   void setName(const char* name);
};
