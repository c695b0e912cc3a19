// The mesh example: its material, the cube's buffers made on first render, and its mesh instance.
#include "V3D/examples/renderMeshExample.h"

#include "V3D/examples/renderExampleCube.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cstdint>
#include <cstring>

// Draws a cube by handing the render pass a mesh instance rather than issuing draw calls itself.
// The server sends the material's name in packUpdate, and unpackUpdate stores it and lets
// updateMaterial turn it into a material instance. prepRenderImage builds the buffers when there
// is no vertex buffer yet, then fills a MeshRenderInst with the transforms, lights, material and
// pointers to the object's own buffers. Material and geometry do not depend on each other, so
// either can be replaced alone as long as the vertex layout stays the same for both.
IMPLEMENT_CO_NETOBJECT_V1(RenderMeshExample);

namespace
{
   constexpr U32 MaxLightsConsidered = 4;
   constexpr U32 MaxLightsKept = 8;
   /// The type bit the mesh and shape examples add beside StaticObjectType.
   constexpr U32 ExampleTypeBit = 0x10000000;
}

RenderMeshExample::RenderMeshExample() : RenderExample(ExampleTypeBit)
{
}

RenderMeshExample::~RenderMeshExample()
{
   // The object owns its material instance through a raw pointer, so it is freed here and in
   // updateMaterial before a replacement is made.
   delete mMaterialInst;
}

void RenderMeshExample::initPersistFields()
{
   addGroup("Rendering");
   addField("material", TypeMaterialName, Offset(mMaterialName, RenderMeshExample));
   endGroup("Rendering");
   Parent::initPersistFields();
}

bool RenderMeshExample::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A new ghost read its material's name before it was added: it takes the material now.
   if (isClientObject())
      updateMaterial();
   return true;
}

U32 RenderMeshExample::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The flag is written even when the name is not, because unpackUpdate reads one flag in every
   // case. The parent's data comes first on both sides, and changing the order on one side alone
   // would misread the stream.
   if (stream->writeFlag(mask & UpdateMask))
      stream->writeString(mMaterialName.utf8());
   return retMask;
}

void RenderMeshExample::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!readable(stream))
      return;
   if (stream->readFlag())
   {
      char name[256];
      stream->readString(name);
      mMaterialName = name;
      if (isProperlyAdded())
         updateMaterial();
   }
}

void RenderMeshExample::updateMaterial()
{
   if (mMaterialName.isEmpty())
      return;
   const Material* current = mMaterialInst ? mMaterialInst->getMaterial() : nullptr;
   // Names are compared without regard to case, so a change from "Stone" to "stone" keeps the
   // current instance.
   if (current && current->getName() && dStricmp(current->getName(), mMaterialName.utf8()) == 0)
      return;
   delete mMaterialInst;
   // If no instance can be made the pointer ends up null, and prepRenderImage then draws with the
   // warning material. The layout passed here must be the one createGeometry gives the vertex
   // buffer.
   mMaterialInst = MaterialManager::get()->createMatInstanceDefault(mMaterialName, RenderExampleCube::layoutPNT());
   if (!mMaterialInst)
      Con::errorf("RenderMeshExample::updateMaterial - no Material called '%s'", mMaterialName.utf8());
}

void RenderMeshExample::createGeometry()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   RenderExampleCube::VertexPNT vertices[RenderExampleCube::VertexCount];
   // The cube is built from half sizes: an object box 2 units wide gives 1 unit to either side of
   // the centre. The object's scale is left out here and applied to the world matrix at render
   // time.
   RenderExampleCube::fillTextured(mObjBox.getExtents() * 0.5f, vertices);
   mVertexBuffer.set(device, RenderExampleCube::VertexCount, RenderExampleCube::layoutPNT(),
                     sizeof(RenderExampleCube::VertexPNT), GFXBufferTypeStatic);
   mPrimitiveBuffer.set(device, RenderExampleCube::VertexCount, 12, GFXBufferTypeStatic);
   if (mVertexBuffer.isNull() || mPrimitiveBuffer.isNull())
      return;
   if (void* locked = mVertexBuffer->lock(0, RenderExampleCube::VertexCount))
   {
      std::memcpy(locked, vertices, sizeof(vertices));
      mVertexBuffer->unlock();
   }
   if (U16* indices = mPrimitiveBuffer->lock(0, RenderExampleCube::VertexCount))
   {
      // No vertices are shared, so each index is simply its own position: 0, 1, 2 form the first
      // triangle, 3, 4, 5 the second. Two triangles on each of six faces make the 12 primitives.
      for (U16 i = 0; i < RenderExampleCube::VertexCount; ++i)
         indices[i] = i;
      mPrimitiveBuffer->unlock();
   }
   mPrimitive.type = GFXTriangleList;
   mPrimitive.startIndex = 0;
   mPrimitive.numPrimitives = 12;
   mPrimitive.startVertex = 0;
   mPrimitive.minIndex = 0;
   mPrimitive.numVertices = RenderExampleCube::VertexCount;
}

bool RenderMeshExample::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // A null buffer doubles as the "not built yet" mark, so a build that found no device is tried
   // again on the next call.
   if (mVertexBuffer.isNull())
      createGeometry();
   if (!firstAskIn(state, stateKey))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!state->isObjectRendered(this) || !pass || mVertexBuffer.isNull())
      return false;

   MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
   ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
   // The squared distance saves a square root and sorts in the same order: a centre offset of (3,
   // 4, 0) from the camera gives 25.
   ri->sortDistSq = (getWorldSphere().center - state->getCameraPosition()).lenSquared();
   MatrixF world = getRenderTransform();
   world.scale(mObjScale);
   ri->objectToWorld = pass->allocMatrix(world);
   ri->worldToCamera = pass->getMatrix(false);
   ri->projection = pass->getMatrix(true);

   LightManager* lights = state->getLightManager();
   // Lights are gathered around the object's world sphere and copied to the instance before
   // resetLights clears the selection below. A shadow pass gathers none.
   if (lights && !state->isShadowPass())
   {
      lights->setupLightsForSphere(this, getWorldSphere(), MaxLightsConsidered);
      lights->getBestLights(ri->lights, MaxLightsKept);
   }
   ri->matInst = mMaterialInst ? mMaterialInst : MaterialManager::get()->getWarningMatInstance();
   // The instance points at this object's members instead of copying them, so they must stay alive
   // and unchanged until the pass has drawn it.
   ri->vertexBuffer = &mVertexBuffer;
   ri->primitiveBuffer = &mPrimitiveBuffer;
   ri->primitive = &mPrimitive;
   // Instances that share a vertex buffer get the same key. Only the low 32 bits of the address
   // are kept, which is enough for grouping but does not identify a buffer.
   ri->secondaryKey = U32(reinterpret_cast<uintptr_t>(mVertexBuffer.getPointer()));
   pass->addInst(ri);
   if (lights)
      lights->resetLights();
   return false;
}

ConsoleMethod(RenderMeshExample, postApply, void, 2, 2, "")
{
   object->inspectPostApply();
}
