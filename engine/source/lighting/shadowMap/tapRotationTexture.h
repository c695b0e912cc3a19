// The tap-rotation texture: 64 x 64 random unit rotations that the soft shadow filters read to turn their
// sample pattern per pixel, so that the filter's banding becomes fine noise. Red holds the sine and green
// the cosine of each angle, both mapped from -1..1 to 0..255.
#pragma once

#include "gfx/gfxTextureHandle.h"

class MRandomGenerator;

namespace TapRotation
{
   constexpr U32 Size = 64;

   /// Writes one texel per angle drawn from the generator, row by row, into 4-byte texels.
   void fillTexels(U8* bits, S32 pitch, MRandomGenerator& random);
   /// A new persistent texture of the device filled from the generator; null without a device.
   GFXTexHandle create(MRandomGenerator& random);
}
