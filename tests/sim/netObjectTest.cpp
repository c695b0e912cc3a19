// Net objects without connections: the dirty list, the net flags and the scope-always set.
#include "console/components/simComponent.h"
#include "console/objects/simSet.h"
#include "sim/netObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   /// A net object whose flags a test may set, as a replicated class does in its constructor.
   class TestNetObject : public NetObject
   {
   public:
      // ORs the bits in and does nothing else: flags set earlier stay, and the ghost-always set is
      // not touched.
      void addFlags(U32 flags) { mNetFlags |= flags; }
   };
}

TEST(NetObject, ChangesCollectOnTheDirtyListOnce)
{
   TestNetObject a;
   TestNetObject b;
   EXPECT_FALSE(a.isDirty());
   a.setMaskBits(1);
   a.setMaskBits(4);
   b.setMaskBits(2);
   // The second call merges into the first: 1 | 4 = 5.
   EXPECT_EQ(a.getDirtyMask(), 5u);
   // Takes 5 down to 4, so the object is still dirty; it turns clean only when the last bit goes.
   a.clearMaskBits(1);
   EXPECT_TRUE(a.isDirty());
   a.clearMaskBits(4);
   EXPECT_FALSE(a.isDirty());
   // b still holds mask 2 from above, so the collapse has two dirty objects to clear.
   a.setMaskBits(8);
   NetObject::collapseDirtyList();
   EXPECT_FALSE(a.isDirty());
   EXPECT_FALSE(b.isDirty());

   // An object destroyed while dirty leaves the list.
   {
      TestNetObject doomed;
      doomed.setMaskBits(1);
      // Marked while doomed is still dirty, so a has to survive on the list when doomed leaves it
      // at the end of this block.
      a.setMaskBits(1);
   }
   NetObject::collapseDirtyList();
   EXPECT_FALSE(a.isDirty());
}

TEST(NetObject, ScopeAlwaysNeedsAGhostableServerObject)
{
   SimSet* ghostAlways = Sim::getGhostAlwaysSet();
   ASSERT_NE(ghostAlways, nullptr);

   TestNetObject plain;
   // Without Ghostable the request has no effect.
   plain.setScopeAlways();
   EXPECT_FALSE(plain.isGhostAlways());

   TestNetObject ghost;
   // Ghostable alone is not enough: IsGhost marks the client side, where the request is ignored
   // too.
   ghost.addFlags(NetObject::Ghostable | NetObject::IsGhost);
   ghost.setScopeAlways();
   EXPECT_FALSE(ghost.isGhostAlways());
   EXPECT_TRUE(ghost.isClientObject());

   auto* server = new TestNetObject;
   // Both flags are set before registerObject, and membership is checked with no setScopeAlways
   // call in between.
   server->addFlags(NetObject::Ghostable | NetObject::ScopeAlways);
   ASSERT_TRUE(server->registerObject());
   EXPECT_TRUE(server->isGhostAlways());
   EXPECT_TRUE(ghostAlways->isMember(server));
   server->clearScopeAlways();
   EXPECT_FALSE(server->isGhostAlways());
   EXPECT_FALSE(ghostAlways->isMember(server));
   // Puts the object back in the set, so that the check after deleteObject shows that deletion
   // removes it.
   server->setScopeAlways();
   server->deleteObject();
   EXPECT_FALSE(ghostAlways->isMember(server));
}

TEST(NetObject, BaseBehaviourOfTheReplicationHooks)
{
   TestNetObject object;
   EXPECT_EQ(object.getNetIndex(), -1);
   // The last argument, 7, counts a tenth each: 0.7.
   EXPECT_FLOAT_EQ(object.getUpdatePriority(nullptr, 0xFF, 7), 0.7f);
   EXPECT_EQ(object.filterMaskBits(0x13, nullptr), 0x13u);
   // Both pointers are null, so the base version must work without them; it returns no leftover
   // mask bits.
   EXPECT_EQ(object.packUpdate(nullptr, 0xFF, nullptr), 0u);
   EXPECT_EQ(object.getServerObject(), nullptr);
   EXPECT_EQ(object.getClientObject(), nullptr);
   const std::string server = object.describeSelf().utf8();
   // "|net: server" is 12 characters long, as is "|net: client", hence the same offset for both.
   EXPECT_EQ(server.substr(server.size() - 12), "|net: server") << server;
   object.addFlags(NetObject::IsGhost);
   const std::string client = object.describeSelf().utf8();
   EXPECT_EQ(client.substr(client.size() - 12), "|net: client") << client;
}

TEST(NetObject, ClassRecords)
{
   AbstractClassRep* net = AbstractClassRep::findClassRep("NetObject");
   ASSERT_NE(net, nullptr);
   EXPECT_EQ(net->getClassType(), S32(AbstractClassRep::NetClassTypeNone));
   EXPECT_EQ(net->getParentClass(), AbstractClassRep::findClassRep("SimObject"));
   EXPECT_EQ(AbstractClassRep::findClassRep("SimComponent")->getParentClass(), net);
   // No fields of its own beyond those of SimObject.
   EXPECT_EQ(net->getFieldList().size(), AbstractClassRep::findClassRep("SimObject")->getFieldList().size());
}
