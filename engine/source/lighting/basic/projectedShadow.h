// A render-to-texture shadow projected as a decal under one object. Each frame the lights that reach the
// object give the shadow's direction and strength, and the decal is placed under the object along that
// direction; the decal is fitted to the scene again only when the direction, position or scale changed.
// When the frame's budget lets it, the object is drawn from the light's side into a small texture that
// the decal shows.
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/basic/shadowBase.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class DecalData;
class DecalInstance;
class MaterialParameterHandle;
class RenderPassManager;
class SceneObject;
class ShapeBase;

class ProjectedShadow : public ShadowBase
{
public:
   /// The decal draws with "BL_ProjectedShadowMaterial", or with "WarningMaterial" when there is none.
   explicit ProjectedShadow(SceneObject* object);
   ~ProjectedShadow() override;
   ProjectedShadow(const ProjectedShadow&) = delete;
   ProjectedShadow& operator=(const ProjectedShadow&) = delete;

   bool shouldRender(const SceneState* state) override;
   bool update(const SceneState* state) override;
   void render(F32 cameraDistance, const SceneState* renderState) override;
   U32 getLastRenderTime() const override { return mLastRenderTime; }
   /// The pass shadows are drawn with, "BL_ProjectedShadowRPM"; null, with an error, while there is none.
   static RenderPassManager* init();
   F32 getScore() const override { return mScore; }

   F32 getRadius() const { return mRadius; }
   F32 getShadowLength() const { return mShadowLen; }
   /// World to shadow camera.
   const MatrixF& getShadowMatrix() const { return mShadowMatrix; }
   const Point3F& getLastLightDir() const { return mLastLightDir; }
   /// The sum of the lights' falloffs of the last decal update.
   F32 getStrength() const { return mStrength; }
   bool wantsRender() const { return mWantsRender; }
   DecalData* getDecalData() const { return mDecalData; }
   DecalInstance* getDecalInstance() const { return mDecalInstance; }
   /// Empty while no texture is held.
   const GFXTexHandle& getShadowTexture() const { return mShadowTexture; }

protected:
   /// Places the decal from the lights that reach the object; true when the decal was updated and is
   /// worth drawing.
   bool _updateDecal(const SceneState* state);
   F32 _calcScore(const SceneState* state) const;
   /// Draws the object from the light's side into the shadow texture.
   void _renderToTexture(F32 camDist, const SceneState* diffuseState);
   /// A depth buffer of that size for the shadow texture's target.
   static GFXTexHandle _getDepthTarget(U32 width, U32 height);

   GFXTexHandle mShadowTexture;
   GFXTextureTargetRef mRenderTarget;

private:
   void _releaseDecal();
   /// Frees the shadow texture and empties the kept target's slots.
   void _freeTexture();
   /// Lets the texture and the target go with the device that made them; the next render makes them again.
   bool _onDeviceEvent(GFXDeviceEventType event);

   F32 mRadius = 0.0f;
   MatrixF mShadowMatrix = MatrixF(true);
   U32 mLastRenderTime = 0;
   F32 mShadowLen = 10.0f;
   F32 mScore = 0.0f;
   F32 mStrength = 0.0f;
   Point3F mLastScale;
   Point3F mLastPos;
   Point3F mLastLightDir = Point3F(0.0f, 0.0f, 0.0f);
   bool mWantsRender = false;
   DecalData* mDecalData = nullptr;
   DecalInstance* mDecalInstance = nullptr;
   SceneObject* mParentObject;
   ShapeBase* mShapeBase;
   MaterialParameterHandle* mCasterPositionSC = nullptr;
   MaterialParameterHandle* mShadowLengthSC = nullptr;
};
