// The tap-rotation texture's texels.
#include "lighting/shadowMap/tapRotationTexture.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mMathFn.h"
#include "math/mRandom.h"

// Turns random angles into sine and cosine bytes, one angle per texel. The create function makes
// the texture, locks it and lets fillTexels write straight into the locked rows.
void TapRotation::fillTexels(U8* bits, S32 pitch, MRandomGenerator& random)
{
   for (U32 y = 0; y < Size; ++y)
   {
      // Rows start pitch bytes apart, which may be more than the 256 bytes of texels. The signed
      // cast keeps a negative pitch from wrapping.
      U8* texel = bits + ptrdiff_t(y) * pitch;
      for (U32 x = 0; x < Size; ++x, texel += 4)
      {
         const F32 angle = random.randF() * M_2PI_F;
         // The cast truncates: angle 0 stores 127 for the sine (127.5 cut) and 255 for the cosine.
         texel[0] = U8((mSin(angle) + 1.0f) * 0.5f * 255.0f);
         texel[1] = U8((mCos(angle) + 1.0f) * 0.5f * 255.0f);
         texel[2] = 0;
         texel[3] = 0;
      }
   }
}

GFXTexHandle TapRotation::create(MRandomGenerator& random)
{
   GFXTexHandle texture;
   if (!GFX)
      return texture;
   texture.set(Size, Size, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, "ShadowMapManager::getTapRotationTex", 1);
   if (texture.isNull())
      return texture;
   if (GFXLockedRect* locked = texture->lock())
   {
      if (locked->bits)
         fillTexels(locked->bits, locked->pitch, random);
      texture->unlock();
   }
   return texture;
}
