// BasicClouds: up to three cloud layers drawn as domes around the camera, each with its own texture,
// scale, scroll, offset and height, scrolled by the script-defined "BasicCloudsShader".
#pragma once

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

class BasicClouds : public SceneObject
{
   typedef SceneObject Parent;

public:
   static constexpr U32 LayerCount = 3;
   /// The ghost state: every field travels together.
   static constexpr U32 BasicCloudsMask = 2;

   /// Position and texture coordinate: 20 bytes.
   struct Vertex
   {
      Point3F point;
      Point2F texCoord;
   };

   BasicClouds();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Loads each enabled layer's texture ("core/art/warnmat" when it does not load); releases the others.
   void loadTextures();
   /// The shared index buffer and one dome vertex buffer per layer.
   void buildBuffers();
   /// The render delegate: each enabled layer through the shader.
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   static void initPersistFields();
   DECLARE_CONOBJECT(BasicClouds);

   // --- persistent fields, one of each per layer
   bool layerEnabled[LayerCount] = {true, true, true};
   String texture[LayerCount];
   F32 texScale[LayerCount] = {1.0f, 1.0f, 1.0f};
   Point2F texDirection[LayerCount] = {Point2F(1, 0), Point2F(1, 0), Point2F(1, 0)};
   F32 texSpeed[LayerCount] = {0.0005f, 0.001f, 0.0003f};
   Point2F texOffset[LayerCount] = {Point2F(0.5f, 0.5f), Point2F(0.5f, 0.5f), Point2F(0.5f, 0.5f)};
   F32 height[LayerCount] = {4.0f, 3.0f, 2.0f};

   // --- client state
   GFXTexHandle textures[LayerCount];
   GFXVertexBufferHandleBase vertexBuffers[LayerCount];
   GFXPrimitiveBufferHandle primBuffer;
   GFXShader* shader = nullptr;
   StrongRefPtr<GFXShaderConstBuffer> shaderConsts;
   GFXShaderConstHandle* modelViewSC = nullptr;
   GFXShaderConstHandle* accumTimeSC = nullptr;
   GFXShaderConstHandle* texScaleSC = nullptr;
   GFXShaderConstHandle* texDirectionSC = nullptr;
   GFXShaderConstHandle* texOffsetSC = nullptr;
   GFXStateBlockRef stateBlock;

private:
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
