// Texture profiles: the packed word, the process-wide list and the device layer's own static profiles.
#include "gfx/gfxTextureProfile.h"

namespace
{
   GFXTextureUsage* sHead = nullptr;
   U32 sCount = 0;
}

GFXTextureUsage::GFXTextureUsage(const char* name, U32 type, U32 flags, U32 compression)
   : mName(name), mProfile((((compression & 0xF) << 10) | (flags & 0x7FF)) << 2 | (type & 7)), mNext(sHead)
{
   sHead = this;
   ++sCount;
}

GFXTextureUsage* GFXTextureUsage::getHead()
{
   return sHead;
}

U32 GFXTextureUsage::getProfileCount()
{
   return sCount;
}

GFX_ImplementTextureProfile(GFXDefaultRenderTargetProfile, GFXTextureUsage::DiffuseMap,
                            GFXTextureUsage::KeepSize | GFXTextureUsage::NoMipmap | GFXTextureUsage::RenderTarget,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXDefaultStaticDiffuseProfile, GFXTextureUsage::DiffuseMap, GFXTextureUsage::Static,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXDefaultStaticNormalMapProfile, GFXTextureUsage::NormalMap, GFXTextureUsage::Static,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXDefaultStaticDXT5nmProfile, GFXTextureUsage::NormalMap, GFXTextureUsage::Static,
                            GFXTextureUsage::DXT5);
GFX_ImplementTextureProfile(GFXDefaultPersistentProfile, GFXTextureUsage::DiffuseMap,
                            GFXTextureUsage::KeepSize | GFXTextureUsage::Static | GFXTextureUsage::KeepBitmap,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXSystemMemProfile, GFXTextureUsage::DiffuseMap,
                            GFXTextureUsage::KeepSize | GFXTextureUsage::NoMipmap | GFXTextureUsage::SystemMemory,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXDefaultZTargetProfile, GFXTextureUsage::DiffuseMap,
                            GFXTextureUsage::KeepSize | GFXTextureUsage::NoMipmap | GFXTextureUsage::ZTarget,
                            GFXTextureUsage::None);
