// Texture profiles: the packed word, the process-wide list and the device layer's own static profiles.
#include "gfx/gfxTextureProfile.h"

namespace
{
   // Both have constant initialisers, so they hold null and 0 before any profile's constructor
   // runs, whichever source file defines that profile. Giving them a run-time initialiser would
   // let profiles constructed earlier drop out of the list.
   GFXTextureUsage* sHead = nullptr;
   U32 sCount = 0;
}

// Packs the word and puts the profile at the front of the list: mNext takes the old sHead in the
// initialiser, before the body points sHead at this object. Compression 5, flags 32 and type 1
// give (5 << 10 | 32) << 2 | 1 = 20609, from which getCompression reads 20609 >> 12 = 5. Nothing
// unlinks a profile, so it has to live as long as the list is walked.
GFXTextureUsage::GFXTextureUsage(const char* name, U32 type, U32 flags, U32 compression)
   : mName(name), mProfile((((compression & 0xF) << 10) | (flags & 0x7FF)) << 2 | (type & 7)), mNext(sHead)
{
   sHead = this;
   ++sCount;
}

// Null until the first profile is constructed; a caller running during static initialisation sees
// just the profiles made so far.
GFXTextureUsage* GFXTextureUsage::getHead()
{
   return sHead;
}

U32 GFXTextureUsage::getProfileCount()
{
   return sCount;
}

// The macro also turns the identifier into the profile's name, so renaming a variable changes what
// getName returns and what a texture's describeSelf prints.
GFX_ImplementTextureProfile(GFXDefaultRenderTargetProfile, GFXTextureUsage::DiffuseMap,
                            GFXTextureUsage::KeepSize | GFXTextureUsage::NoMipmap | GFXTextureUsage::RenderTarget,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXDefaultStaticDiffuseProfile, GFXTextureUsage::DiffuseMap, GFXTextureUsage::Static,
                            GFXTextureUsage::None);
GFX_ImplementTextureProfile(GFXDefaultStaticNormalMapProfile, GFXTextureUsage::NormalMap, GFXTextureUsage::Static,
                            GFXTextureUsage::None);
// Differs from the normal-map profile above in its compression alone.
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

// The profiles of the engine's other subsystems, made here so that their order (and so the statistics'
// order, newest first) is fixed.
namespace
{
   using U = GFXTextureUsage;
}
GFX_ImplementTextureProfile(GFXFontTextureProfile, U::DiffuseMap, U::KeepSize | U::NoMipmap | U::Static | U::KeepBitmap,
                            U::None);
GFX_ImplementTextureProfile(GFXTheoraTextureProfile, U::DiffuseMap, U::NoMipmap | U::Dynamic, U::None);
GFX_ImplementTextureProfile(GFXMLTextureProfile, U::DiffuseMap, U::KeepSize | U::Static, U::None);
GFX_ImplementTextureProfile(GFXGuiCursorProfile, U::DiffuseMap, U::KeepSize | U::Static, U::None);
GFX_ImplementTextureProfile(GFXDefaultGUIProfile, U::DiffuseMap, U::KeepSize | U::Static | U::Unnamed64, U::None);
// The manager's pool is keyed by the profile's address, so this profile and ShadowMapProfile keep
// separate pool entries and separate statistics although their flags are equal.
GFX_ImplementTextureProfile(BLProjectedShadowProfile, U::DiffuseMap, U::KeepSize | U::RenderTarget | U::Pooled, U::None);
GFX_ImplementTextureProfile(BLProjectedShadowZProfile, U::DiffuseMap, U::KeepSize | U::ZTarget | U::Pooled, U::None);
GFX_ImplementTextureProfile(ShadowMapProfile, U::DiffuseMap, U::KeepSize | U::RenderTarget | U::Pooled, U::None);
GFX_ImplementTextureProfile(ShadowMapZProfile, U::DiffuseMap, U::KeepSize | U::NoMipmap | U::ZTarget | U::Pooled,
                            U::None);
GFX_ImplementTextureProfile(PostFxTargetProfile, U::DiffuseMap, U::KeepSize | U::RenderTarget | U::Pooled, U::None);
GFX_ImplementTextureProfile(PostFxTextureProfile, U::DiffuseMap, U::KeepSize | U::NoMipmap | U::Static, U::None);
// NoMipmap makes canMip false here; PostFxTargetProfile and RefractTextureProfile have the same
// flags without it.
GFX_ImplementTextureProfile(ReflectRenderTargetProfile, U::DiffuseMap,
                            U::KeepSize | U::NoMipmap | U::RenderTarget | U::Pooled, U::None);
GFX_ImplementTextureProfile(RefractTextureProfile, U::DiffuseMap, U::KeepSize | U::RenderTarget | U::Pooled, U::None);
GFX_ImplementTextureProfile(TerrainLayerTexProfile, U::DiffuseMap, U::KeepSize | U::Static, U::None);
// With no KeepSize, this profile is open to the quality reduction, unlike TerrainLayerTexProfile.
GFX_ImplementTextureProfile(TSImposterDiffuseTexProfile, U::DiffuseMap, U::Static, U::None);
GFX_ImplementTextureProfile(TSImposterNormalMapTexProfile, U::NormalMap, U::Static, U::None);
