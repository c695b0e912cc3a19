// Items on a box shape, made on the server or as client ghosts, in a world of axis-aligned slabs that rays
// meet and that hand one box convex to working sets: floors and walls of the static, terrain or player
// kind. The datablock's script callbacks log to $itLog.
#pragma once

#include "boxShapes.h"
#include "pythonReference.h"
#include "shapeCollisionFixture.h"

#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/item.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace itemfixture
{
   /// A slab of the given type bits whose box is also one box convex in movers' working sets.
   class Slab : public shapecollision::StaticSlab
   {
   public:
      // The convex is the same box as centre and half size: a slab from (-50, -50, -1) to (50, 50,
      // 0) gets the centre (0, 0, -0.5) and the half size (50, 50, 0.5).
      Slab(const Box3F& box, U32 typeMask) : StaticSlab(box)
      {
         // Assigned rather than added, so the slab has just the type bits the test passed.
         mTypeMask = typeMask;
         mPiece.setObject(this);
         mPiece.mCenter = box.getCenter();
         mPiece.mHalfSize = (box.maxExtents - box.minExtents) * 0.5f;
      }
      void buildConvex(const Box3F& box, Convex* convex) override
      {
         if (!convex || !box.isOverlapped(getWorldBox()))
            return;
         ConvexWorkLink& working = convex->getWorkingList();
         // The working list is a ring whose head is the list itself, so the walk ends on coming
         // back to it. A piece found on the way is not added a second time.
         for (ConvexWorkLink* link = working.workNext; link != &working; link = link->workNext)
            if (link->convex == &mPiece)
               return;
         convex->addToWorkingList(&mPiece);
      }
      // Held by value and linked into working lists by address, so the slab must stay alive while
      // a mover's list refers to it.
      BoxConvex mPiece;
   };

   // A packed stream: a zeroed buffer of 1024 bytes to write into, cut to length afterwards, and
   // the number of bits written.
   struct Packed
   {
      std::vector<U8> bytes = std::vector<U8>(1024);
      U32 bits = 0;
   };

   class ItemTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // A box 0.5 wide and 0.4 high standing on its origin.
         write("item.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" +
                                            shapecollision::boxTriangles({-0.25f, -0.25f, 0}, {0.25f, 0.25f, 0.4f}) +
                                            "}]}"));
         Con::evaluate(("datablock ItemData(ItData) { shapeFile = \"" + root() + ":/item.dts\"; mass = 2; };"
                        "function ItData::onStickyCollision(%db, %obj) { $itLog = $itLog @ \"stick \" @ %obj @ \";\"; }"
                        "function ItData::onCollision(%db, %obj, %other, %vec, %len)"
                        "{ $itLog = $itLog @ \"collide \" @ %other @ \";\"; }")
                          .c_str());
         ASSERT_TRUE(Sim::findObject("ItData", data));
         String error;
         ASSERT_TRUE(data->preload(true, error)) << error.utf8();
         Con::setVariable("$itLog", "");
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         // Items go before the slabs they may refer to. The list holds object pointers that are
         // tested first, because a test may have deleted an item itself; slabs are plain pointers
         // and must be left for this loop.
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         for (Slab* slab : slabs)
            slab->deleteObject();
         NetConnection::clearLastError();
         Con::evaluate("ItData.delete();");
         // The warp limits are static and so shared by all items. A test that changes them relies
         // on these two lines to keep the change from reaching the next test.
         Item::smMinWarpTicks = 0.5f;
         Item::smMaxWarpTicks = 3;
         ScriptDirTest::TearDown();
      }

      // Makes an item on ItData, or on the datablock given. The ghost mark, datablock and
      // transform are set before registration, so the item registers with them in place. TearDown
      // deletes it.
      template <class T = Item>
      T* make(bool client = false, const Point3F& at = Point3F(0, 0, 0), ItemData* on = nullptr)
      {
         auto* item = new T;
         if (client)
            item->markAsGhost(1);
         EXPECT_TRUE(item->setDataBlock(on ? on : data));
         MatrixF mat(true);
         mat.setPosition(at);
         item->setTransform(mat);
         EXPECT_TRUE(item->registerObject());
         made.push_back(item);
         return item;
      }
      Slab* slab(const Box3F& box, U32 typeMask, bool client = false)
      {
         auto* s = new Slab(box, typeMask);
         if (client)
            s->markAsGhost(1);
         EXPECT_TRUE(s->registerObject());
         slabs.push_back(s);
         return s;
      }

      // Writes the object's update for the mask bits as the fixture's connection would send it;
      // apply reads it back through the same connection.
      Packed pack(NetObject* from, U32 mask)
      {
         Packed out;
         BitStream stream(out.bytes.data(), S32(out.bytes.size()));
         from->packUpdate(&connection, mask, &stream);
         out.bits = stream.getCurPos();
         // Rounded up to whole bytes with one to spare: 13 bits keep 3 bytes.
         out.bytes.resize((out.bits + 7) / 8 + 1);
         return out;
      }
      void apply(Packed& packed, NetObject* to)
      {
         BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
         to->unpackUpdate(&connection, &stream);
      }
      // Reading empties the log, so each check sees just the callbacks since the one before.
      static std::string log()
      {
         const std::string text = Con::getVariable("$itLog");
         Con::setVariable("$itLog", "");
         return text;
      }
      static std::string call(SimObject* object, std::vector<const char*> argv) { return callMethod(object, argv); }

      ItemData* data = nullptr;
      std::vector<SimObjectPtr<SimObject>> made;
      std::vector<Slab*> slabs;
      GameConnection connection;
   };
}
