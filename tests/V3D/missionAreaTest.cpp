// The mission area: its default rectangle, setArea reaching a ghost with the next update and refused on
// the ghost itself, the current area following the object, and the one-area rule.
#include "../console/consoleCapture.h"
#include "V3D/missionArea.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Runs the method through the script engine, so the tests see the same text a console user
   // would, such as "768 768 512 512" for position and extent.
   std::string call(const SimObject* object, const std::string& method)
   {
      return Con::evaluate(("return " + std::to_string(object->getId()) + "." + method + ";").c_str());
   }
}

TEST(MissionArea, TheAreaReachesAGhostAndOnlyTheServerMayChangeIt)
{
   auto* server = new MissionArea;
   ASSERT_TRUE(server->registerObject());
   EXPECT_EQ(call(server, "getArea()"), "768 768 512 512");
   EXPECT_EQ(MissionArea::getServerObject(), server);

   Con::evaluate(("$ma = " + std::to_string(server->getId()) + "; $ma.setArea(-10, 20, 300, 400);").c_str());
   EXPECT_EQ(call(server, "getArea()"), "-10 20 300 400");
   // The static current area follows the server object without waiting for any update to be sent.
   EXPECT_EQ(MissionArea::getCurrentArea(), RectI(-10, 20, 300, 400));
   EXPECT_NE(server->getDirtyMask() & MissionArea::UpdateMask, 0u);

   std::vector<U8> buffer(64);
   BitStream out(buffer.data(), S32(buffer.size()));
   server->packUpdate(nullptr, MissionArea::UpdateMask, &out);
   // One flag and six 32-bit values make 193 bits, so a field added to the update has to be
   // counted here.
   EXPECT_EQ(out.getCurPos(), 1u + 6u * 32u);
   auto* ghost = new MissionArea;
   // The ghost mark must come before registration: it lets this second area register beside the
   // server's, which an unmarked one may not do, as the last block shows.
   ghost->markAsGhost(1);
   BitStream in(buffer.data(), S32(buffer.size()));
   ghost->unpackUpdate(nullptr, &in);
   ASSERT_TRUE(ghost->registerObject());
   EXPECT_EQ(call(ghost, "getArea()"), "-10 20 300 400");
   EXPECT_EQ(ghost->getFlightCeiling(), 2000.0f);

   {
      ConsoleCapture capture;
      call(ghost, "setArea(1, 2, 3, 4)");
      // The complete error list is compared, so exactly one message is expected and the area stays
      // unchanged.
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"MissionArea::cSetArea - cannot alter client object!"});
      EXPECT_EQ(call(ghost, "getArea()"), "-10 20 300 400");
   }
   {
      ConsoleCapture capture;
      auto* second = new MissionArea;
      EXPECT_FALSE(second->registerObject());
      // Registration failed, so the object is freed with a plain delete; deleteObject() is for
      // registered ones.
      delete second;
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"MissionArea::onAdd - MissionArea already instantiated!"});
   }
   ghost->deleteObject();
   server->deleteObject();
   // Removal clears the static pointer, which leaves room for a later area to register in the same
   // process.
   EXPECT_EQ(MissionArea::getServerObject(), nullptr);
}
