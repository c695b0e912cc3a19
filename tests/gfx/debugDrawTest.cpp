#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/sim/debugDraw.h"

#include <gtest/gtest.h>

TEST(DebugDrawer, RecordsNothingAndItsMethodsAreHarmless)
{
   ASSERT_STREQ(Con::evaluate("$dd = new DebugDrawer(); return $dd.getClassName();"), "DebugDrawer");
   DebugDrawer* drawer = dynamic_cast<DebugDrawer*>(Sim::findObject(Con::getVariable("$dd")));
   ASSERT_NE(drawer, nullptr);
   EXPECT_EQ(DebugDrawer::get(), nullptr);
   Con::evaluate("$dd.drawLine(\"0 0 0\", \"1 2 3\"); $dd.setLastTTL(-1); $dd.setLastTTL(500);"
                 "$dd.setLastZTest(true); $dd.setLastZTest(\"0\"); $dd.toggleDrawing();");
   drawer->drawLine(Point3F(0, 0, 0), Point3F(1, 1, 1), ColorF(1, 0, 0, 1));
   EXPECT_EQ(drawer->getHead(), nullptr);
   EXPECT_FALSE(drawer->isDrawing());
   // Freezing is only ever requested, and a second toggle does not take the request back.
   Con::evaluate("$dd.toggleFreeze(); $dd.toggleFreeze();");
   EXPECT_TRUE(drawer->isFreezeToggleRequested());
   EXPECT_FALSE(drawer->isFrozen());
   // The methods keep their argument counts.
   EXPECT_STREQ(Con::evaluate("return $dd.drawLine(\"0 0 0\");"), "");
   Con::evaluate("$dd.delete();");
}
