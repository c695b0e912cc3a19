// CubeReflector: the surroundings of a shiny object rendered into the six faces of a cube texture from the
// object's position, which the object's material samples as its environment.
#pragma once

#include "gfx/gfxCubemap.h"
#include "gfx/gfxTarget.h"
#include "sceneGraph/reflector.h"

class CubeReflector : public ReflectorBase
{
public:
   /// One face as a reflector of its own, scored by how much the view looks along it.
   class CubeFaceReflector : public ReflectorBase
   {
   public:
      F32 calcScore(const ReflectUpdateParams& params) override;
      void updateReflection(const ReflectUpdateParams& params) override;

      U32 faceIndex = 0;
      CubeReflector* cube = nullptr;
   };

   CubeReflector();

   /// Enables the reflector and registers it; nothing when it is enabled already.
   void registerReflector(SceneObject* object, ReflectorDesc* desc);

   /// Renders all six faces.
   void updateReflection(const ReflectUpdateParams& params) override;
   /// The base score, lowered for a face the view looks away from (to a tenth at most).
   F32 calcFaceScore(const ReflectUpdateParams& params, U32 face);

   GFXCubemap* getCubemap() const { return mCubemap; }
   U32 getLastTexSize() const { return mLastTexSize; }
   CubeFaceReflector& getFace(U32 face) { return mFaces[face % 6]; }

private:
   /// Makes the cube texture when missing or when its size or the reflection format changed; false
   /// without one.
   bool _allocCubemap(U32 texSize);
   /// Renders faces first..end-1 with the cube's depth buffer and reach.
   void _renderFaces(const ReflectUpdateParams& params, U32 first, U32 end);
   void _updateFace(const ReflectUpdateParams& params, U32 face);

   GFXTextureTargetRef mRenderTarget;
   GFXCubemapHandle mCubemap;
   U32 mLastTexSize = 0;
   CubeFaceReflector mFaces[6];
};
