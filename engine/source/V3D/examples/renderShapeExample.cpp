// The shape example: its shape file loaded on both sides, sent to clients, and drawn at its detail.
#include "V3D/examples/renderShapeExample.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"
#include "ts/tsRenderState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>

// Loads a shape file and renders it through a TSShapeInstance directly from prepRenderImage,
// without queuing a render instance of its own. The file name travels from packUpdate to
// unpackUpdate, and createShape turns it into a resource, an object box and an instance on
// whichever side calls it. Rendering needs only the instance, so a failed load leaves an object
// that draws nothing.
IMPLEMENT_CO_NETOBJECT_V1(RenderShapeExample);

namespace
{
   constexpr U32 MaxLightsConsidered = 4;
   constexpr U32 ExampleTypeBit = 0x10000000;
}

RenderShapeExample::RenderShapeExample() : RenderExample(ExampleTypeBit)
{
}

// Defaulted here, where TSShapeInstance is a complete type, because the header only declares it
// and the unique_ptr must be able to delete it. The members are destroyed in reverse order, so the
// instance goes before the shape it uses.
RenderShapeExample::~RenderShapeExample() = default;

void RenderShapeExample::initPersistFields()
{
   addGroup("Rendering");
   addField("shapeFile", TypeStringFilename, Offset(mShapeFile, RenderShapeExample));
   endGroup("Rendering");
   Parent::initPersistFields();
}

void RenderShapeExample::onRemove()
{
   mShapeInstance.reset();
   Parent::onRemove();
}

U32 RenderShapeExample::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & UpdateMask))
   {
      stream->writeString(mShapeFile.utf8());
      // The server loads the shape as well, which gives its object box the shape's bounds.
      // Repeated updates cost little, since createShape returns early for a path it already shows.
      createShape();
   }
   return retMask;
}

void RenderShapeExample::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!readable(stream))
      return;
   if (stream->readFlag())
   {
      char name[256];
      stream->readString(name);
      // A server names only files of the game: anything else is a broken or hostile packet.
      if (!GameFramework::isServerFileNameAllowed(name))
      {
         NetConnection::setLastError("Invalid packet. (shape file outside the game: %s)", name);
         return;
      }
      mShapeFile = name;
      if (isProperlyAdded())
         createShape();
   }
}

void RenderShapeExample::createShape()
{
   if (mShapeFile.isEmpty())
      return;
   if (mShapeInstance && mShape &&
       dStricmp(mShape.getPath().getFullPath().utf8(), Varnok::Path(mShapeFile).getFullPath().utf8()) == 0)
      return;
   // The instance is dropped before the resource it was made from.
   mShapeInstance.reset();
   mShape = Resource<TSShape>();
   mShape = ResourceManager::get().load(Varnok::Path(mShapeFile));
   // Counts attempts, so a load that fails is included while an early return above is not.
   ++mLoadCount;
   if (!mShape)
   {
      Con::errorf("RenderShapeExample::createShape() - Unable to load shape: %s", mShapeFile.utf8());
      return;
   }
   // Missing materials make a client give up the shape only if files were downloaded from the
   // server; otherwise it carries on with the shape.
   if (isClientObject() && !mShape->preloadMaterialList(mShape.getPath()) && NetConnection::smFilesWereDownloaded)
   {
      mShape = Resource<TSShape>();
      return;
   }
   mObjBox = mShape->bounds;
   resetWorldBox();
   mShapeInstance = std::make_unique<TSShapeInstance>(mShape, isClientObject());
}

bool RenderShapeExample::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   if (!mShapeInstance || !firstAskIn(state, stateKey))
      return false;
   GFXDevice* device = GFXDevice::get();
   if (!state->isObjectRendered(this) || !device)
      return false;

   // The floor of 0.01 keeps the distance above zero when the camera sits on the object.
   const F32 distance = std::max((getRenderPosition() - state->getCameraPosition()).len(), 0.01f);
   mLastDetailDistance = distance;
   const F32 largestScale = std::max(std::max(mObjScale.x, mObjScale.y), mObjScale.z);
   // Dividing by the largest scale makes a bigger object keep its detail farther out: at distance
   // 20 with a scale of 2 it is treated as being at 10. A negative result means no detail is to be
   // drawn.
   if (mShapeInstance->selectDetailForDistance(state, distance / largestScale) < 0)
      return false;

   // Every early return lies above this push, so the pop at the end always matches it.
   device->pushWorldMatrix();
   LightManager* lights = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   if (lights && !state->isShadowPass())
      lights->setupLightsForSphere(this, getWorldSphere(), MaxLightsConsidered);
   MatrixF world = getRenderTransform();
   world.scale(mObjScale);
   device->setWorldMatrix(world);
   mShapeInstance->animate();
   TSRenderParams params;
   params.sceneState = state;
   mShapeInstance->render(params);
   if (lights)
      lights->resetLights();
   device->popWorldMatrix();
   return false;
}
