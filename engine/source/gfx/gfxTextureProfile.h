// GFXTextureUsage (a texture profile): a named, process-wide object whose one packed word tells a
// texture's kind, its flags and its compression, and which counts the textures made with it.
//
// The word is ((compression & 0xF) << 10 | flags & 0x7FF) << 2 | type & 7, so the type reads back as the
// low three bits and each flag is tested as word bit (flag << 2).
#pragma once

#include "core/util/str.h"

class GFXTextureUsage
{
public:
   enum Types
   {
      DiffuseMap = 0,
      NormalMap = 1,
   };

   enum Flags
   {
      KeepSize = 1,      ///< exempt from the quality reduction
      NoMipmap = 2,      ///< one mip level
      SystemMemory = 4,  ///< lives in system memory
      RenderTarget = 8,
      Dynamic = 16,
      Static = 32,
      Unnamed64 = 64,
      KeepBitmap = 128,  ///< the texture keeps its source image (to upload it again after a reset)
      ZTarget = 256,     ///< a depth-stencil surface
      Pooled = 512,      ///< reused through the texture pool
   };

   enum Compression
   {
      None = 0,
      DXT1,
      DXT2,
      DXT3,
      DXT4,
      DXT5,
   };

   GFXTextureUsage(const char* name, U32 type, U32 flags, U32 compression);

   const String& getName() const { return mName; }
   U32 getProfileWord() const { return mProfile; }
   U32 getType() const { return mProfile & 7; }
   U32 getCompression() const { return (mProfile >> 12) & 0xF; }
   bool testFlag(U32 flag) const { return (mProfile & (flag << 2)) != 0; }

   bool isNormalMap() const { return getType() == NormalMap; }
   bool canMip() const { return !testFlag(NoMipmap); }
   bool isRenderTarget() const { return testFlag(RenderTarget); }
   bool isDynamic() const { return testFlag(Dynamic); }
   bool isZTarget() const { return testFlag(ZTarget); }
   bool isSystemMemory() const { return testFlag(SystemMemory); }
   bool doStoreBitmap() const { return testFlag(KeepBitmap); }
   bool isPooled() const { return testFlag(Pooled); }

   GFXTextureUsage* getNext() const { return mNext; }
   /// The newest profile; the list runs to the oldest.
   static GFXTextureUsage* getHead();
   static U32 getProfileCount();

   // Usage statistics.
   S32 activeCount = 0;
   S32 activeTexels = 0;
   S32 activeBytes = 0;
   S32 allocatedCount = 0;
   S32 allocatedTexels = 0;
   S32 allocatedBytes = 0;

private:
   String mName;
   U32 mProfile;
   GFXTextureUsage* mNext;
};

#define GFX_DeclareTextureProfile(name) extern GFXTextureUsage name
#define GFX_ImplementTextureProfile(name, type, flags, compression) GFXTextureUsage name(#name, type, flags, compression)

GFX_DeclareTextureProfile(GFXDefaultRenderTargetProfile);
GFX_DeclareTextureProfile(GFXDefaultStaticDiffuseProfile);
GFX_DeclareTextureProfile(GFXDefaultStaticNormalMapProfile);
GFX_DeclareTextureProfile(GFXDefaultStaticDXT5nmProfile);
GFX_DeclareTextureProfile(GFXDefaultPersistentProfile);
GFX_DeclareTextureProfile(GFXSystemMemProfile);
GFX_DeclareTextureProfile(GFXDefaultZTargetProfile);
GFX_DeclareTextureProfile(GFXFontTextureProfile);
GFX_DeclareTextureProfile(GFXTheoraTextureProfile);
GFX_DeclareTextureProfile(GFXMLTextureProfile);
GFX_DeclareTextureProfile(GFXGuiCursorProfile);
GFX_DeclareTextureProfile(GFXDefaultGUIProfile);
GFX_DeclareTextureProfile(BLProjectedShadowProfile);
GFX_DeclareTextureProfile(BLProjectedShadowZProfile);
GFX_DeclareTextureProfile(ShadowMapProfile);
GFX_DeclareTextureProfile(ShadowMapZProfile);
GFX_DeclareTextureProfile(PostFxTargetProfile);
GFX_DeclareTextureProfile(PostFxTextureProfile);
GFX_DeclareTextureProfile(ReflectRenderTargetProfile);
GFX_DeclareTextureProfile(RefractTextureProfile);
GFX_DeclareTextureProfile(TerrainLayerTexProfile);
GFX_DeclareTextureProfile(TSImposterDiffuseTexProfile);
GFX_DeclareTextureProfile(TSImposterNormalMapTexProfile);
