// A light mounted on an object between a server and a client joined in one process: while the client has
// no ghost of the mount the light's mount is sent again, once the ghost exists the client's light rides on
// it, following its mount node every frame.
#include "lightTestSupport.h"

#include "../../fuzz/connectionPair.h"
#include "support/localGhosting.h"

#include "V3D/pointLight.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/objectTypes.h"

/// A ghostable object that carries what is mounted on it at node offsets of (node, 0, 1) and sends its
/// position.
class LightMountProbe : public SceneObject
{
   typedef SceneObject Parent;

public:
   LightMountProbe()
   {
      mNetFlags |= Ghostable;
      mTypeMask = StaticObjectType;
      mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   }
   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      resetWorldBox();
      addToScene();
      return true;
   }
   void onRemove() override
   {
      while (mMount.list)
         unmountObject(mMount.list);
      removeFromScene();
      Parent::onRemove();
   }
   void mountObject(SceneObject* object, S32 node) override
   {
      if (object->isMounted())
         object->unmount();
      MountInfo& mount = mountInfoOf(object);
      mount.node = node;
      mount.object = this;
      mount.link = mMount.list;
      mMount.list = object;
      object->onMount(this, node);
   }
   void unmountObject(SceneObject* object) override
   {
      for (SceneObject** walk = &mMount.list; *walk; walk = &mountInfoOf(*walk).link)
         if (*walk == object)
         {
            *walk = mountInfoOf(object).link;
            MountInfo& mount = mountInfoOf(object);
            const S32 node = mount.node;
            mount.object = nullptr;
            mount.link = nullptr;
            object->onUnmount(this, node);
            return;
         }
   }
   void getRenderMountTransform(S32 node, MatrixF* mat) override
   {
      MatrixF offset(true);
      offset.setPosition(Point3F(F32(node), 0.0f, 1.0f));
      mat->mul(getRenderTransform(), offset);
   }
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override
   {
      stream->writeAffineTransform(mObjToWorld);
      return 0;
   }
   void unpackUpdate(NetConnection* conn, BitStream* stream) override
   {
      MatrixF mat;
      stream->readAffineTransform(&mat);
      setTransform(mat);
      setRenderTransform(mat);
   }
   DECLARE_CONOBJECT(LightMountProbe);
};

IMPLEMENT_CO_NETOBJECT_V1(LightMountProbe);

/// The connection's camera: each packet it scopes the server's scene from its point and distance.
class LightScopeEye : public NetObject
{
public:
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query) override
   {
      query->pos = position;
      query->visibleDistance = 100.0f;
      gServerSceneGraph->scopeScene(*query, connection);
   }
   Point3F position;
};

namespace
{
   MatrixF at(const Point3F& position)
   {
      MatrixF m(true);
      m.setPosition(position);
      return m;
   }
}

TEST_F(LightTest, AMountTheClientLacksIsResentUntilItsGhostExists)
{
   auto* eye = new LightScopeEye;
   ASSERT_TRUE(eye->registerObject());
   made.push_back(eye);
   auto* probe = new LightMountProbe;
   probe->setTransform(at(Point3F(500, 0, 0)));
   add(probe);
   auto* light = add(new PointLight);
   probe->mountObject(light, 2);
   EXPECT_TRUE(light->getDirtyMask() & LightBase::MountedMask);

   PairConnection *client = nullptr, *server = nullptr;
   ASSERT_TRUE(makeLocalPair(&client, &server));
   made.push_back(server);
   made.push_back(client);
   client->dropOnError = false;
   server->setScopeObject(eye);
   startLocalGhosting(client, server);
   runLocalPair(server, client, 300);

   auto* ghost = dynamic_cast<LightBase*>(light->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(probe->getClientObject(), nullptr) << "the mount lies beyond the camera's distance";
   EXPECT_FALSE(ghost->isMounted());
   U8 buffer[256] = {};
   BitStream out(buffer, sizeof(buffer));
   EXPECT_EQ(light->packUpdate(server, LightBase::MountedMask, &out) & LightBase::MountedMask,
             U32(LightBase::MountedMask))
      << "the mount is kept for a later update";

   // The camera comes near: the mount's ghost arrives and the light is mounted on it.
   eye->position = Point3F(500, 0, 0);
   runLocalPair(server, client, 300);
   auto* probeGhost = dynamic_cast<LightMountProbe*>(probe->getClientObject());
   ASSERT_NE(probeGhost, nullptr);
   EXPECT_EQ(ghost->getObjectMount(), probeGhost);
   EXPECT_EQ(ghost->getMountNode(), 2);
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;

   // Each frame the client's light takes the mount node's place.
   probeGhost->setRenderTransform(at(Point3F(10, 20, 30)));
   ghost->advanceTime(0.016f);
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(12, 20, 31));
   EXPECT_EQ(ghost->getLight()->getPosition(), Point3F(12, 20, 31));

   // The mount going away unmounts the light, and the client hears of it.
   probe->deleteObject();
   EXPECT_FALSE(light->isMounted());
   runLocalPair(server, client, 300);
   EXPECT_FALSE(ghost->isMounted());
   EXPECT_EQ(client->errorCount, 0u) << client->lastError;
}
