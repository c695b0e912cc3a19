// RenderMeshExample: a sample scene object that submits a textured cube as a mesh render instance with
// a material, lit by the lights nearest it.
#pragma once

#include "core/util/str.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexBuffer.h"
#include "V3D/examples/renderExample.h"

class BaseMatInstance;

class RenderMeshExample : public RenderExample
{
   typedef RenderExample Parent;

public:
   RenderMeshExample();
   ~RenderMeshExample() override;

   static void initPersistFields();
   bool onAdd() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// A new instance when the name changed; the console error when no material has it.
   void updateMaterial();

   const String& getMaterialName() const { return mMaterialName; }
   BaseMatInstance* getMaterialInstance() const { return mMaterialInst; }

   DECLARE_CONOBJECT(RenderMeshExample);

private:
   void createGeometry();

   String mMaterialName;
   BaseMatInstance* mMaterialInst = nullptr;
   GFXVertexBufferHandleBase mVertexBuffer;
   GFXPrimitiveBufferHandle mPrimitiveBuffer;
   GFXPrimitive mPrimitive;
};
