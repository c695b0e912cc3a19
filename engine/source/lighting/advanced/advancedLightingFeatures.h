// The shader features of deferred lighting as one group: the advanced light manager registers them in
// place of the forward ones when it is activated and takes them out when it is deactivated.
#pragma once

#include "platform/types.h"

namespace AdvancedLightingFeatures
{
   /// Registers the G-buffer conditioner for the pre-pass target's format and the five deferred
   /// features. On an OpenGL device no HLSL feature serves: there only the flag is set.
   void registerDeferredFeatures(S32 prePassFormat);
   /// Unregisters the six feature types (whatever now serves them) and clears the flag.
   void unregisterDeferredFeatures();
   /// Whether registerDeferredFeatures ran since the last unregisterDeferredFeatures.
   bool areDeferredFeaturesRegistered();
}
