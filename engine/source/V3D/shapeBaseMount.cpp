// ShapeBase's mount points: objects riding on this one, linked through their mount fields, with the
// datablock's script told on the server.
#include "V3D/shapeBase.h"

#include "console/console.h"
#include "console/objects/simObjectIdText.h"
#include "ts/tsShapeInstance.h"

namespace
{
   // Calls a datablock script method with the ids of the object and its mount and the node number.
   // The id texts are temporaries that last until the call returns, so their pointers must not be
   // kept.
   void tellMount(ShapeBase* object, const char* method, SceneObject* mount, S32 node)
   {
      if (!object->isServerObject() || !object->getDataBlock())
         return;
      char nodeText[16];
      dSprintf(nodeText, sizeof(nodeText), "%d", node);
      Con::executef5(object->getDataBlock(), method, SimObjectIdText(object).text, SimObjectIdText(mount).text, nodeText);
   }

   /// The node of a mount point in the instance's pose, when the shape has one.
   bool mountNode(const ShapeBaseData* data, const TSShapeInstance* instance, S32 mountPoint, MatrixF* out)
   {
      if (!data || !instance || mountPoint < 0 || mountPoint >= ShapeBaseData::NumMountPoints)
         return false;
      const S32 node = data->mountPointNode[mountPoint];
      // A mount point the shape has no node for ends here, with the output matrix left as it was.
      if (node < 0 || node >= S32(instance->nodeTransforms.size()))
         return false;
      *out = instance->nodeTransforms[node];
      return true;
   }
} // namespace

// Links an object in at the head of this one's list. The walk for loops starts at this object
// itself, so mounting it on itself is refused too: with A riding on B, B cannot be mounted on A,
// nor A on A.
void ShapeBase::mountObject(SceneObject* object, S32 node)
{
   if (!object)
      return;
   // A loop of mounts would have every walk along them go round for ever.
   for (SceneObject* walk = this; walk; walk = walk->getObjectMount())
      if (walk == object)
      {
         Con::errorf("ShapeBase::mountObject: cannot mount %s on %s, which rides on it", SimObjectIdText(object).text,
                     SimObjectIdText(this).text);
         return;
      }

   // An object has a single link field, so it can be in one mount's list at a time and must leave
   // the old list first.
   if (object->isMounted())
      object->unmount();
   MountInfo& mount = mountInfoOf(object);
   // A node out of range, such as -1 or NumMountPoints, becomes mount point 0.
   mount.node = node >= 0 && node < ShapeBaseData::NumMountPoints ? node : 0;
   mount.object = this;
   mount.link = mMount.list;
   mMount.list = object;
   // Called last, once the fields and the list agree, because onMount runs script that may look at
   // them.
   object->onMount(this, mount.node);
}

void ShapeBase::unmountObject(SceneObject* object)
{
   if (!object || object->getObjectMount() != this)
      return;
   // Walks the addresses of the links, so the head needs no case of its own. In a list A, B, C,
   // removing B stops at A's link and points it to C.
   for (SceneObject** walk = &mMount.list; *walk; walk = &mountInfoOf(*walk).link)
      if (*walk == object)
      {
         *walk = mountInfoOf(object).link;
         break;
      }
   MountInfo& mount = mountInfoOf(object);
   const S32 node = mount.node;
   // The fields are cleared before onUnmount, so script called from there already finds the object
   // free.
   mount.object = nullptr;
   mount.link = nullptr;
   object->onUnmount(this, node);
}

void ShapeBase::unmount()
{
   if (SceneObject* mount = getObjectMount())
      mount->unmountObject(this);
}

void ShapeBase::onMount(SceneObject* mount, S32 node)
{
   // Asks to be told when the mount is deleted; onDeleteNotify then breaks the link.
   deleteNotify(mount);
   mMountedShape = dynamic_cast<ShapeBase*>(mount);
   // A rider is processed after its mount, unless the rider is itself what controls the mount. A
   // mount that is not a ShapeBase leaves the order alone.
   if (mMountedShape && mMountedShape->getControllingObject() != this)
      processAfter(mMountedShape);
   if (isServerObject())
      setMaskBits(MountedMask);
   tellMount(this, "onMount", mount, node);
}

void ShapeBase::onUnmount(SceneObject* mount, S32 node)
{
   clearNotify(mount);
   if (mMountedShape && mMountedShape->getControlObject() != this)
      clearProcessAfter();
   mMountedShape = nullptr;
   if (isServerObject())
      setMaskBits(MountedMask);
   tellMount(this, "onUnmount", mount, node);
}

// Gives the transform of the mount point this object rides on. When it is not mounted the result
// is false and the matrix is left untouched.
bool ShapeBase::getCarriedTransform(bool render, MatrixF* mat)
{
   SceneObject* mount = getObjectMount();
   if (!mount)
      return false;
   if (render)
      mount->getRenderMountTransform(getMountNode(), mat);
   else
      mount->getMountTransform(getMountNode(), mat);
   return true;
}

void ShapeBase::onDeleteNotify(SimObject* object)
{
   if (object == getProcessAfter())
      clearProcessAfter();
   Parent::onDeleteNotify(object);
   if (object == getObjectMount())
   {
      unmount();
      // A mount of a class that keeps no list cannot unlink this object itself.
      if (getObjectMount() == object)
      {
         mMount.object = nullptr;
         mMount.link = nullptr;
         mMountedShape = nullptr;
      }
   }
   if (object == mCurrentWaterObject)
      mCurrentWaterObject = nullptr;
}

bool ShapeBase::scaledMountNode(S32 mountPoint, bool scaleNode, MatrixF* node)
{
   if (!mountNode(getShapeData(), mShapeInstance, mountPoint, node))
      return false;
   const Point3F& scale = getScale();
   // The object's transform is used without its scale, so the node's offset has to be scaled here.
   // A node at (1, 0, 2) on an object scaled (2, 1, 3) moves to (2, 0, 6).
   const Point3F position = node->getPosition();
   node->setPosition(Point3F(position.x * scale.x, position.y * scale.y, position.z * scale.z));
   if (scaleNode)
      node->scale(scale);
   return true;
}

// Falls back to the object's own transform when the mount point has no node. Only the node's
// position is scaled here, while getRenderMountTransform also scales the node's matrix.
void ShapeBase::getMountTransform(S32 mountPoint, MatrixF* mat)
{
   MatrixF node;
   if (scaledMountNode(mountPoint, false, &node))
      mat->mul(getTransform(), node);
   else
      *mat = getTransform();
}

void ShapeBase::getRenderMountTransform(S32 mountPoint, MatrixF* mat)
{
   MatrixF node;
   if (scaledMountNode(mountPoint, true, &node))
      mat->mul(getRenderTransform(), node);
   else
      *mat = getRenderTransform();
}
