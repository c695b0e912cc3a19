// CloudLayer: one sun-lit cloud dome around the camera. One texture sampled three times with their own
// scales and scrolls, which the object advances itself; lighting and coverage come from the
// script-defined "CloudLayerShader".
#pragma once

#include "core/color.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint2.h"
#include "sceneGraph/sceneObject.h"

struct ObjectRenderInst;
class BaseMatInstance;
class SceneState;

class CloudLayer : public SceneObject
{
   typedef SceneObject Parent;

public:
   static constexpr U32 TexCount = 3;
   /// The ghost state: every field travels together.
   static constexpr U32 CloudLayerMask = 2;

   /// Position, normal, binormal, tangent and texture coordinate: 56 bytes.
   struct Vertex
   {
      Point3F point;
      Point3F normal;
      Point3F binormal;
      Point3F tangent;
      Point2F texCoord;
   };

   CloudLayer();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Loads the texture ("core/art/warnmat" when it does not load), or releases it without coverage.
   void loadTexture();
   /// The dome with its tangent frames, and its index buffer.
   void buildBuffers();
   /// Moves the three texture offsets on by the time since the last step (simulation ms).
   void advanceScroll(U32 now);
   /// The render delegate: the dome through the shader, lit by the light manager's sun.
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   static void initPersistFields();
   DECLARE_CONOBJECT(CloudLayer);

   // --- persistent fields
   String texture;
   F32 texScale[TexCount] = {1.0f, 1.0f, 1.0f};
   Point2F texDirection[TexCount] = {Point2F(1, 0), Point2F(0, 1), Point2F(0.5f, 0)};
   F32 texSpeed[TexCount] = {0.005f, 0.005f, 0.005f};
   ColorF baseColor = ColorF(0.9f, 0.9f, 0.9f, 1.0f);
   F32 coverage = 0.5f;
   F32 windSpeed = 1.0f;
   F32 height = 4.0f;

   // --- client state
   Point2F texOffsets[TexCount] = {Point2F(0, 0), Point2F(0, 0), Point2F(0, 0)};
   U32 lastTime = 0;
   GFXTexHandle cloudTexture;
   GFXVertexBufferHandleBase vertexBuffer;
   GFXPrimitiveBufferHandle primBuffer;
   GFXShader* shader = nullptr;
   StrongRefPtr<GFXShaderConstBuffer> shaderConsts;
   GFXShaderConstHandle* modelViewSC = nullptr;
   GFXShaderConstHandle* eyePosWorldSC = nullptr;
   GFXShaderConstHandle* sunVecSC = nullptr;
   GFXShaderConstHandle* texOffsetSC[TexCount] = {};
   GFXShaderConstHandle* texScaleSC = nullptr;
   GFXShaderConstHandle* ambientColorSC = nullptr;
   GFXShaderConstHandle* sunColorSC = nullptr;
   GFXShaderConstHandle* coverageSC = nullptr;
   GFXShaderConstHandle* baseColorSC = nullptr;
   GFXStateBlockRef stateBlock;

private:
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
