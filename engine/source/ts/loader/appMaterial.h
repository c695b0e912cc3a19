// AppMaterial: one material of an imported scene, as the shape loader sees it.
#pragma once

#include "core/util/str.h"

class AppMaterial
{
public:
   U32 flags = 0;
   F32 reflectance = 0.0f;

   virtual ~AppMaterial() = default;

   virtual String getName() const { return "unnamed"; }
   virtual U32 getFlags() const { return flags; }
   virtual F32 getReflectance() const { return reflectance; }
};
