// The engine's name and version, as scripts, archives, peers and the stand-alone program see them.
#pragma once

#include "platform/types.h"

namespace Version
{
   constexpr const char* EngineName = "Skelmore";
   /// The version number: 1010.
   constexpr U32 Number = 1010;
   /// The version as scripts print it.
   constexpr const char* Text = "2009";
}

/// The engine version number (Version::Number).
U32 getVersionNumber();
