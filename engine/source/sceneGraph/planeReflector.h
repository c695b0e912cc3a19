// PlaneReflector: the reflection of the world in a flat mirror (a water surface, a polished floor): the
// camera reflected in the plane renders into a texture the owner samples, with an oblique near plane so
// that nothing behind the mirror shows in it.
#pragma once

#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "sceneGraph/reflector.h"

class PlaneReflector : public ReflectorBase
{
public:
   /// Enables the reflector and registers it; registering again adds no second entry.
   void registerReflector(SceneObject* object, ReflectorDesc* desc);

   /// The base score; once positive, more for a camera that turned or moved since the last update.
   F32 calcScore(const ReflectUpdateParams& params) override;
   void updateReflection(const ReflectUpdateParams& params) override;

   /// The camera (camera to world) mirrored in the plane: each axis and the position reflected.
   static MatrixF reflectCamera(const PlaneF& plane, const MatrixF& camera);
   /// The projection that keeps `projection`'s view but moves its near plane onto the mirror plane (world
   /// space) seen through the world-to-camera matrix `view`. `minusOneDepth` is set for a device whose
   /// clip depth runs from -1 (OpenGL), which needs one more on the depth row.
   static MatrixF obliqueProjection(const MatrixF& view, const PlaneF& plane, const MatrixF& projection,
                                    bool minusOneDepth);

   /// The mirror plane the owner set; normal (0, 0, 1) through the origin until then.
   PlaneF refplane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
   /// refplane is given in the owner's object space.
   bool objectSpace = false;

   GFXTexHandle reflectTex;
   U32 getLastTexSize() const { return mLastTexSize; }
   const Point3F& getLastPos() const { return mLastPos; }
   const Point3F& getLastDir() const { return mLastDir; }

private:
   /// The mirror plane in world space.
   PlaneF _worldPlane() const;

   U32 mLastTexSize = 0;
   Point3F mLastPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mLastDir = Point3F(0.0f, 0.0f, 0.0f);
   GFXTextureTargetRef mRenderTarget;
};
