// Installing the math routine sets for the processor's features.
#pragma once

#include "platform/types.h"

namespace Math
{
   /// Installs the C routines, then the processor-specific ones for the features that are both detected
   /// and in allowed (CPU_PROP_* bits); allowed 0 means every detected feature.
   void init(U32 allowed = 0);
}
