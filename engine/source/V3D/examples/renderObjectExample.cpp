// The object example: a cube made on first render, drawn by its own delegate.
#include "V3D/examples/renderObjectExample.h"

#include "V3D/examples/renderExampleCube.h"
#include "gfx/gfxDevice.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cstring>

// Draws a cube with direct device calls instead of a material and mesh instance. prepRenderImage
// builds the geometry if needed and queues an ObjectRenderInst whose delegate points back to this
// object; the actual drawing happens when that delegate calls render. The vertex buffer and the
// two state blocks made by createGeometry are what the two stages share.
IMPLEMENT_CO_NETOBJECT_V1(RenderObjectExample);

RenderObjectExample::RenderObjectExample() : RenderExample(0)
{
}

void RenderObjectExample::createGeometry()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   RenderExampleCube::VertexPNC vertices[RenderExampleCube::VertexCount];
   RenderExampleCube::fillColoured(mObjBox.getExtents() * 0.5f, vertices);
   mVertexBuffer.set(device, RenderExampleCube::VertexCount, RenderExampleCube::layoutPNC(),
                     sizeof(RenderExampleCube::VertexPNC), GFXBufferTypeStatic);
   if (mVertexBuffer.isNull())
      return;
   if (void* locked = mVertexBuffer->lock(0, RenderExampleCube::VertexCount))
   {
      std::memcpy(locked, vertices, sizeof(vertices));
      mVertexBuffer->unlock();
   }
   GFXStateBlockDesc desc;
   mNormalSB = device->createStateBlock(desc);
   // The same description is reused with only its cull mode changed, so the two blocks differ in
   // nothing else. A reflection mirrors the winding of the triangles, and the usual culling would
   // drop the faces that should be seen.
   desc.setCullMode(GFXCullCW);
   mReflectSB = device->createStateBlock(desc);
}

bool RenderObjectExample::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (mVertexBuffer.isNull())
      createGeometry();
   if (!firstAskIn(state, stateKey))
      return false;
   RenderPassManager* pass = state->getRenderPass();
   if (!state->isObjectRendered(this) || !pass)
      return false;
   ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
   ri->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
   // The delegate holds this object's address, so the object must outlive the queued instance.
   ri->renderDelegate.bind(this, &RenderObjectExample::render);
   pass->addInst(ri);
   return false;
}

void RenderObjectExample::render(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   PROFILE_SCOPE(RenderObjectExample_Render);
   GFXDevice* device = GFXDevice::get();
   // An override material asks for a pass this cube cannot serve with its generic shader, so it
   // draws nothing then. The test comes before the debug event and matrix push, which keeps both
   // balanced.
   if (overrideMat || mVertexBuffer.isNull() || !device)
      return;
   device->enterDebugEvent(ColorI(255, 0, 255, 255), "RenderObjectExample_Render");
   device->pushWorldMatrix();
   MatrixF world = getRenderTransform();
   world.scale(mObjScale);
   device->multWorld(world);
   device->setStateBlock(state && state->isReflectPass() ? mReflectSB : mNormalSB);
   device->useGenericShaders(2);
   device->setVertexBuffer(mVertexBuffer);
   // The vertices are drawn without indices, three in a row for each of the 12 triangles.
   device->drawPrimitive(GFXTriangleList, 0, 12);
   device->popWorldMatrix();
   device->leaveDebugEvent();
}
