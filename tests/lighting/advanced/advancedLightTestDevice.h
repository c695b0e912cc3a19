// The device of the advanced light manager's tests: a null device that reports the pixel shader version,
// adapter type and render-target count a test asks for, makes textures that know their size, tells which
// texture stages were bound and which light-buffer formats were asked for.
#pragma once

#include "gfx/Null/gfxNullDevice.h"
#include "gfx/Null/gfxNullTextureManager.h"

#include <vector>

namespace advancedLightTest
{
   /// Null textures that report the size they were made with, as a hardware texture would.
   class SizedTextureManager : public GFXNullTextureManager
   {
   protected:
      GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format, GFXTextureUsage* profile,
                                     U32 numMipLevels, bool forceMips, S32 antialiasLevel,
                                     GFXTextureObject* inTex) override
      {
         GFXTextureObject* texture = GFXNullTextureManager::allocTexture(
            height, width, depth, format, profile, numMipLevels, forceMips, antialiasLevel, inTex);
         texture->mTextureSize = GFXTextureExtent{S32(width), S32(height), S32(depth)};
         return texture;
      }
   };

   class ProbeDevice : public GFXNullDevice
   {
   public:
      ProbeDevice()
      {
         delete mTextureManager;
         mTextureManager = new SizedTextureManager;
      }
      F32 getPixelShaderVersion() const override { return pixelVersion; }
      GFXAdapterType getAdapterType() override { return adapterType; }
      U32 getNumRenderTargets() const override { return renderTargets; }
      /// Answers with `supported` and keeps what was asked.
      GFXFormat selectSupportedFormat(GFXTextureUsage* profile, const Vector<GFXFormat>& formats, bool texture,
                                      bool mustBlend, bool mustFilter) override
      {
         Request request{profile, {}, texture, mustBlend, mustFilter};
         for (GFXFormat format : formats)
            request.formats.push_back(format);
         requests.push_back(request);
         return supported;
      }
      bool stageBound(U32 stage) const { return mTextureDirty[stage]; }
      GFXTextureObject* boundTexture(U32 stage) const { return mNewTexture[stage]; }

      struct Request
      {
         GFXTextureUsage* profile;
         std::vector<GFXFormat> formats;
         bool texture, mustBlend, mustFilter;
      };

      F32 pixelVersion = 3.0f;
      GFXAdapterType adapterType = Direct3D9;
      U32 renderTargets = 4;
      GFXFormat supported = GFXFormatR8G8B8A8;
      std::vector<Request> requests;
   };
}
