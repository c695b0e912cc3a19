// Objects riding on a shape's mount points: the node they take, remounting, the script callbacks on the
// server only, a mount that is deleted, the tick order riders get, and mounts that would form a loop.
#include "../console/consoleCapture.h"
#include "V3D/shapeBase.h"
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   /// Registered objects of a datablock whose mount callbacks append "method node;" to $sbMountLog.
   class ShapeBaseMount : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The callbacks live in the namespace of the datablock's name and append to one global,
         // so the log shows their order as well as their arguments. They are defined again for
         // each test, which undoes the redefinition one test makes.
         Con::evaluate("datablock ShapeBaseData(SbMountData) { mass = 1; };"
                       "function SbMountData::onMount(%db, %obj, %mount, %node)"
                       " { $sbMountLog = $sbMountLog @ \"onMount \" @ %node @ \";\"; }"
                       "function SbMountData::onUnmount(%db, %obj, %mount, %node)"
                       " { $sbMountLog = $sbMountLog @ \"onUnmount \" @ %node @ \";\"; }");
         ASSERT_TRUE(Sim::findObject("SbMountData", data));
         Con::setVariable("$sbMountLog", "");
      }
      void TearDown() override { Con::evaluate("SbMountData.delete();"); }

      // Gives a registered object that the test must delete itself. The ghost mark comes before
      // the datablock and the registration, so both already see a client object.
      ShapeBase* make(bool client = false)
      {
         auto* shape = new ShapeBase;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(data));
         EXPECT_TRUE(shape->registerObject());
         return shape;
      }
      // Returns the log and empties it, so each check sees just the callbacks since the one
      // before. The text is copied before the variable is overwritten.
      static std::string log()
      {
         const std::string text = Con::getVariable("$sbMountLog");
         Con::setVariable("$sbMountLog", "");
         return text;
      }
      ShapeBaseData* data = nullptr;
   };
} // namespace

TEST_F(ShapeBaseMount, ANodePastTheMountPointsMountsAtTheFirst)
{
   ShapeBase* vehicle = make();
   ShapeBase* rider = make();
   struct Case
   {
      S32 node, taken;
   };
   // Nodes 0 to 31 are mount points: 31 is kept, while 32 is the first to fall back to 0, as
   // negative nodes do. The rider is not unmounted between cases, so from the second case on this
   // also remounts it on the same vehicle, and the count must stay 1.
   for (const Case& c : {Case{5, 5}, Case{31, 31}, Case{40, 0}, Case{32, 0}, Case{-3, 0}})
   {
      SCOPED_TRACE(c.node);
      vehicle->mountObject(rider, c.node);
      EXPECT_EQ(rider->getObjectMount(), vehicle);
      EXPECT_EQ(rider->getMountNode(), c.taken);
      EXPECT_EQ(vehicle->getMountedObjectCount(), 1);
      EXPECT_EQ(rider->getMountedShape(), vehicle);
      EXPECT_EQ(rider->getProcessAfter(), vehicle) << "a rider ticks after its mount";
   }
   rider->unmount();
   EXPECT_FALSE(rider->isMounted());
   EXPECT_EQ(vehicle->getMountedObjectCount(), 0);
   EXPECT_EQ(rider->getProcessAfter(), nullptr);
   // The bit has to be dirty after unmounting, or the next update would not tell clients that the
   // rider has left.
   EXPECT_NE(rider->getDirtyMask() & ShapeBase::MountedMask, 0u);
   rider->deleteObject();
   vehicle->deleteObject();
}

TEST_F(ShapeBaseMount, RemountingRunsTheOldMountsCallbackFirstAndOnlyOnTheServer)
{
   ShapeBase* first = make();
   ShapeBase* second = make();
   ShapeBase* rider = make();
   first->mountObject(rider, 2);
   EXPECT_EQ(log(), "onMount 2;");
   // Mounting elsewhere without an unmount first: the old mount's callback gets the old node 2,
   // then the new one gets 7, and the rider leaves the first mount's list.
   second->mountObject(rider, 7);
   EXPECT_EQ(log(), "onUnmount 2;onMount 7;");
   EXPECT_EQ(first->getMountedObjectCount(), 0);
   EXPECT_EQ(second->getMountedObject(0), rider);
   second->unmountObject(first); // not riding on it: nothing
   EXPECT_EQ(log(), "");
   // The rider goes before its mount, so its deletion is what runs the callback.
   rider->deleteObject();
   EXPECT_EQ(log(), "onUnmount 7;") << "a rider that goes leaves its mount";
   second->deleteObject();
   first->deleteObject();

   ShapeBase* clientMount = make(true);
   ShapeBase* clientRider = make(true);
   clientMount->mountObject(clientRider, 1);
   // The log is read after both the mount and the unmount, so one check covers both callbacks.
   clientRider->unmount();
   EXPECT_EQ(log(), "") << "clients do not tell script";
   clientRider->deleteObject();
   clientMount->deleteObject();
}

TEST_F(ShapeBaseMount, TheCallbacksNameTheRiderAndItsMount)
{
   // Replaces the fixture's callbacks with ones that log object ids. With rider 12 on vehicle 15
   // the log would read "onMount 12 15;onUnmount 12 15;".
   Con::evaluate("function SbMountData::onMount(%db, %obj, %mount, %node)"
                 " { $sbMountLog = $sbMountLog @ \"onMount \" @ %obj SPC %mount @ \";\"; }"
                 "function SbMountData::onUnmount(%db, %obj, %mount, %node)"
                 " { $sbMountLog = $sbMountLog @ \"onUnmount \" @ %obj SPC %mount @ \";\"; }");
   ShapeBase* vehicle = make();
   ShapeBase* rider = make();
   const std::string ids = std::to_string(rider->getId()) + " " + std::to_string(vehicle->getId());
   vehicle->mountObject(rider, 1);
   rider->unmount();
   EXPECT_EQ(log(), "onMount " + ids + ";onUnmount " + ids + ";");
   rider->deleteObject();
   vehicle->deleteObject();
}

TEST_F(ShapeBaseMount, ARiderOfADeletedMountIsUnmounted)
{
   ShapeBase* vehicle = make();
   ShapeBase* rider = make();
   ShapeBase* other = make();
   // Two riders, so that deleting the vehicle has to work through its whole list while each
   // unmount takes an entry out of it.
   vehicle->mountObject(other, 1);
   vehicle->mountObject(rider, 3);
   EXPECT_EQ(vehicle->getMountedObjectCount(), 2);
   vehicle->deleteObject();
   EXPECT_FALSE(rider->isMounted());
   EXPECT_FALSE(other->isMounted());
   EXPECT_EQ(rider->getMountedShape(), nullptr);

   // A rider that is deleted leaves its mount's list.
   ShapeBase* seat = make();
   seat->mountObject(rider, 0);
   seat->mountObject(other, 1);
   // The rider was first in the list, so the other one moves from index 1 to index 0; an index is
   // no lasting handle to a rider.
   rider->deleteObject();
   EXPECT_EQ(seat->getMountedObjectCount(), 1);
   EXPECT_EQ(seat->getMountedObject(0), other);
   other->deleteObject();
   seat->deleteObject();
}

TEST_F(ShapeBaseMount, AMountThatWouldFormALoopIsRefused)
{
   // Clients refuse loops as well, though they run no script callbacks.
   for (const bool client : {false, true})
   {
      SCOPED_TRACE(client);
      ShapeBase* a = make(client);
      ShapeBase* b = make(client);
      ShapeBase* c = make(client);
      b->mountObject(c, 0); // c rides b
      a->mountObject(b, 0); // b rides a
      // The three refused mounts are a on itself, a on c two steps up the chain, and a directly on
      // b. Afterwards the chain c on b on a must stand as it was.
      ConsoleCapture capture;
      a->mountObject(a, 0);
      c->mountObject(a, 0); // a on c, which rides b, which rides a
      b->mountObject(a, 1);
      EXPECT_FALSE(a->isMounted());
      EXPECT_EQ(b->getObjectMount(), a);
      EXPECT_EQ(c->getObjectMount(), b);
      // Built for the attempt on c, the one where the loop is found by following the chain past
      // the first mount.
      const std::string refusal = "ShapeBase::mountObject: cannot mount " + std::to_string(a->getId()) + " on " +
                                  std::to_string(c->getId()) + ", which rides on it";
      EXPECT_NE(capture.text().find(refusal), std::string::npos) << capture.text();
      // Riders are deleted before what they ride on, from the end of the chain down.
      c->deleteObject();
      b->deleteObject();
      a->deleteObject();
   }
}
