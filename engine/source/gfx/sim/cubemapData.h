// CubemapData: a cube map declared in script, made from six face image files or as a dynamic cube map
// that is rendered into. Materials and the sky and water objects call createMap and then use getCubemap.
#pragma once

#include "console/objects/simObject.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"

class CubemapData : public SimObject
{
   typedef SimObject Parent;

public:
   enum
   {
      FaceCount = 6,
      /// The largest edge a dynamic cube map may ask for.
      MaxDynamicSize = 16384,
   };

   CubemapData() = default;
   ~CubemapData() override;

   static void initPersistFields();

   /// Makes the cube map when none exists yet: a dynamic one of dynamicSize with its depth buffer and
   /// render target, or a static one from the face files. A face that fails to load leaves the cube map
   /// unmade, so that the next call tries again.
   void createMap();
   /// Loads the six faces again and replaces the cube map with one made from them; a face that fails
   /// keeps the current cube map.
   void updateFaces();

   GFXCubemap* getCubemap() const { return mCubemap; }
   GFXTextureObject* getDepthBuffer() const { return mDepthBuff; }
   GFXTextureTarget* getRenderTarget() const { return mRenderTarget; }

   DECLARE_CONOBJECT(CubemapData);

private:
   /// Loads every face that has a file name; false when any of them failed.
   bool loadFaces(const char* caller, S32 line);
   /// The cube map from freshly loaded faces, in place of the current one; nothing changes when a face
   /// fails.
   void makeStatic(const char* caller, S32 line);

   GFXCubemapHandle mCubemap;
   bool mDynamic = false;
   S32 mDynamicSize = 512;
   F32 mDynamicNearDist = 0.1f;
   F32 mDynamicFarDist = 100.0f;
   S32 mDynamicObjectTypeMask = 0;
   String mCubeFaceFile[FaceCount];
   GFXTexHandle mCubeFace[FaceCount];
   GFXTexHandle mDepthBuff;
   GFXTextureTargetRef mRenderTarget;
};
