// Where a ShapeBase looks from, and what a connection whose camera it is gets to see.
#include "V3D/shapeBase.h"

#include "V3D/gameConnection.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

namespace
{
   /// The eye node's transform in shape space, when the instance has posed it.
   bool eyeNodeTransform(const ShapeBaseData* data, const TSShapeInstance* instance, MatrixF* out)
   {
      // The node index is -1 when the shape has no eye node, so both ends of the range are checked
      // before indexing.
      if (!data || !instance || data->eyeNode < 0 || data->eyeNode >= S32(instance->nodeTransforms.size()))
         return false;
      *out = instance->nodeTransforms[data->eyeNode];
      return true;
   }

   void scopeGhostable(SceneObject* object, void* key)
   {
      // Ghost-always objects reach clients without being scoped, so they are skipped.
      if (object->isGhostable() && !object->isGhostAlways())
         static_cast<NetConnection*>(key)->objectInScope(object);
   }
} // namespace

void ShapeBase::getEyeTransform(MatrixF* mat)
{
   MatrixF eye;
   // The node's transform is relative to the shape, hence object transform times eye. Without a
   // posed eye node the object's own transform serves as the eye.
   if (eyeNodeTransform(getShapeData(), mShapeInstance, &eye))
      mat->mul(getTransform(), eye);
   else
      *mat = getTransform();
}

void ShapeBase::getRenderEyeTransform(MatrixF* mat)
{
   MatrixF eye;
   if (eyeNodeTransform(getShapeData(), mShapeInstance, &eye))
      mat->mul(getRenderTransform(), eye);
   else
      *mat = getRenderTransform();
}

void ShapeBase::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query)
{
   query->camera = this;
   F32 fov = 0.0f;
   auto* game = dynamic_cast<GameConnection*>(connection);
   if (game && game->getControlCameraFov(&fov))
   {
      // The query holds half the view angle in radians: a fov of 90 degrees becomes 45, about
      // 0.785, with sine and cosine near 0.707. Without a camera fov the caller's values stay.
      query->fov = mDegToRad(fov / 2.0f);
      query->sinFov = mSin(query->fov);
      query->cosFov = mCos(query->fov);
   }

   MatrixF eye;
   getEyeTransform(&eye);
   query->pos = eye.getPosition();
   query->orientation = eye.getColumn3F(1);
   if (gClientSceneGraph)
      query->visibleDistance = gClientSceneGraph->getVisibleDistance();

   // The camera object and its mount are put in scope directly, whatever the scene pass below
   // selects.
   connection->objectInScope(this);
   if (SceneObject* mount = getObjectMount())
      connection->objectInScope(mount);

   // Without a scene manager there is no culling: the full mask offers the server container's
   // objects to scopeGhostable.
   if (getSceneManager())
      getSceneManager()->scopeScene(*query, connection);
   else
      gServerContainer.findObjectList(0xFFFFFFFF, scopeGhostable, connection);
}
