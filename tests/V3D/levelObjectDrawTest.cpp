// The debug drawing of triggers, physical zones, zones and portals on the recording device against the
// saved call log (levelObjectDraw.golden): the see-through state (depth test on, depth write off, alpha
// blending, no culling), the draws and their vertex colours; and
// nothing drawn without the class's switch or the selection, or with an override material.
#include "V3D/physicalZone.h"
#include "V3D/portal.h"
#include "V3D/trigger.h"
#include "V3D/zone.h"
#include "seeThroughDrawLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
   using seeThroughDrawLog::drawLog;

   std::vector<std::string> golden(const std::string& section)
   {
      return seeThroughDrawLog::golden("levelObjectDraw.golden", section);
   }

   // Both turned and moved, so a volume drawn without its rotation or without its position gives
   // other vertices than the log holds.
   MatrixF placed()
   {
      MatrixF at(Point3F(0, 0, 0.5f));
      at.setPosition(Point3F(1, 2, 3));
      return at;
   }

   // Turns the four static switches off when a test ends. The destructor also runs when a failed
   // ASSERT returns early, so a switch left on cannot add draws to a later test.
   struct Switches
   {
      ~Switches()
      {
         Trigger::smRenderTriggers = false;
         PhysicalZone::smRenderZones = false;
         Zone::smRenderZones = false;
         Portal::smRenderPortals = false;
      }
   };
}

TEST(LevelObjectDraw, EachVolumeDrawsAsTheSavedLogSays)
{
   // Declared first and so destroyed last; its address also serves below as an override material
   // that is not null.
   Switches restore;
   Trigger trigger;
   // A corner at (-1, -1, -1) and three edges of length 2 along x, z and y: a box from -1 to 1 on
   // each axis.
   trigger.setDataField(StringTable::insert("polyhedron"), nullptr, "-1 -1 -1 2 0 0 0 0 2 0 2 0");
   trigger.setScale(Point3F(2, 1, 1));
   trigger.setTransform(placed());
   trigger.setRenderTransform(placed());
   // The test never registers the trigger, so it applies the parsed polyhedron itself before
   // drawing.
   trigger.applyPolyhedron(trigger.getPolyhedron());
   PhysicalZone zone;
   zone.setDataField(StringTable::insert("polyhedron"), nullptr, "-1 -1 -1 2 0 0 0 0 2 0 2 0");
   zone.setTransform(placed());
   zone.setRenderTransform(placed());
   zone.applyPolyhedron(zone.getPolyhedron());
   Zone room;
   room.setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   room.setTransform(placed());
   room.setRenderTransform(placed());
   Portal door;
   door.setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   door.setTransform(placed());
   door.setRenderTransform(placed());

   // Pairs a section of the golden file with the static switch of the class and a draw of the
   // matching object. The lambdas hold references, so the objects must outlive the table.
   struct Case
   {
      const char* section;
      bool* on;
      std::function<void(BaseMatInstance*)> draw;
   };
   const Case cases[] = {
      {"trigger", &Trigger::smRenderTriggers, [&](BaseMatInstance* m) { trigger.renderObject(nullptr, nullptr, m); }},
      {"physical zone", &PhysicalZone::smRenderZones, [&](BaseMatInstance* m) { zone.renderObject(nullptr, nullptr, m); }},
      {"zone", &Zone::smRenderZones, [&](BaseMatInstance* m) { room.renderObject(nullptr, nullptr, m); }},
      {"portal", &Portal::smRenderPortals, [&](BaseMatInstance* m) { door.renderObject(nullptr, nullptr, m); }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.section);
      *c.on = true;
      const std::vector<std::string> expected = golden(c.section);
      const std::vector<std::string> got = drawLog([&] { c.draw(nullptr); });
      // Two empty logs would compare equal, so a section that yields no lines has to fail here.
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(got, expected);
      // An override material (a shadow or pre-pass) draws nothing.
      EXPECT_TRUE(drawLog([&] { c.draw(reinterpret_cast<BaseMatInstance*>(&restore)); }).empty());
      *c.on = false;
   }
}

TEST(LevelObjectDraw, APortalBetweenTwoZonesIsGreen)
{
   // Fills the zone slots directly and adds the portal to both zones, which stands in for finding
   // them in a scene.
   struct Joined : Portal
   {
      Joined(Zone* a, Zone* b)
      {
         mZones[0] = a;
         mZones[1] = b;
         a->addPortal(this);
         b->addPortal(this);
      }
   };
   Switches restore;
   // Declared before the portal, so the zones are still alive when the portal that points to them
   // is destroyed.
   Zone a, b;
   Joined door(&a, &b);
   door.setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   Portal::smRenderPortals = true;
   const std::vector<std::string> lines = drawLog([&] { door.renderObject(nullptr, nullptr, nullptr); });
   // Just the two vertex colours at the end of the log matter here; the state and the draws are
   // compared by the test above.
   const std::vector<std::string> colours(lines.end() - 2, lines.end());
   EXPECT_EQ(colours, (std::vector<std::string>{"colour 0 255 0 45", "colour 255 255 255 45"}));
}

TEST(LevelObjectDraw, OnlyTheSwitchOrTheSelectionDraws)
{
   Switches restore;
   Zone room;
   room.setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   EXPECT_TRUE(drawLog([&] { room.renderObject(nullptr, nullptr, nullptr); }).empty());
   // The switch is still off, so whatever is drawn now comes from the selection alone.
   room.setSelected(true);
   EXPECT_FALSE(drawLog([&] { room.renderObject(nullptr, nullptr, nullptr); }).empty());
}
