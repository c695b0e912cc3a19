// GFXD3D9Cubemap: a cube texture of the Direct3D 9 device. A static one is filled once from six face
// textures and lives in the managed pool; a dynamic one is a render target in the default pool, released
// before a reset and made again, in its own format, after it.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxCubemap.h"

class GFXD3D9Device;

class GFXD3D9Cubemap : public GFXCubemap
{
public:
   explicit GFXD3D9Cubemap(GFXD3D9Device* device);
   ~GFXD3D9Cubemap() override;

   void setToTexUnit(U32 stage) override;
   /// Size and format come from the first face; without one there is no cube texture (and an error).
   void initStatic(GFXTexHandle* faces) override;
   /// Does nothing while the cube texture exists.
   void initDynamic(U32 size, GFXFormat format = GFXFormatR8G8B8A8) override;
   U32 getSize() const override { return mTexSize; }
   GFXFormat getFormat() const override { return mFaceFormat; }

   void zombify() override;
   void resurrect() override;

   IDirect3DCubeTexture9* getTex() const { return mCubeTex; }

private:
   void releaseSurfaces();
   /// The texture manager's zombify and resurrect events, heard by dynamic cube maps.
   bool onTextureEvent(U32 code);

   GFXD3D9Device* mDevice;
   IDirect3DCubeTexture9* mCubeTex = nullptr;
   bool mDynamic = false;
   U32 mTexSize = 0;
   GFXFormat mFaceFormat = GFXFormatR8G8B8A8;
};
