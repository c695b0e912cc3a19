// The debug drawing of triggers, physical zones, zones and portals on the recording device against the
// saved call log (levelObjectDraw.golden): the see-through state (depth test on, depth write off, alpha
// blending, no culling), the draws and their vertex colours; and
// nothing drawn without the class's switch or the selection, or with an override material.
#include "V3D/physicalZone.h"
#include "V3D/portal.h"
#include "V3D/trigger.h"
#include "V3D/zone.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{
   /// The lines of the log that say how the volume is drawn, and the colour of each draw's first vertex.
   std::vector<std::string> drawLog(const std::function<void()>& draw)
   {
      RecordingSession::get().reset();
      RecordingSession::get().keepDraws(true);
      D3D9TestDevice* device = D3D9TestDevice::createRecording<TextureTestDevice>();
      EXPECT_NE(device, nullptr);
      if (!device)
         return {};
      GFX->beginScene();
      RecordingSession::get().takeCalls();
      draw();
      GFX->endScene();
      std::vector<std::string> lines;
      const char* const wanted[] = {"SetRenderState(ZENABLE,",      "SetRenderState(ZWRITEENABLE,",
                                    "SetRenderState(ALPHABLENDENABLE,", "SetRenderState(SRCBLEND,",
                                    "SetRenderState(DESTBLEND,",    "SetRenderState(CULLMODE,",
                                    "DrawPrimitive("};
      for (const std::string& call : RecordingSession::get().takeCalls())
         for (const char* prefix : wanted)
            if (call.rfind(prefix, 0) == 0)
               lines.push_back(call);
      for (const RecordingSession::Draw& d : RecordingSession::get().takeDraws())
         if (d.stride >= 16 && d.vertices.size() >= 16)
         {
            // D3DCOLOR: blue, green, red, alpha in memory.
            char text[64];
            std::snprintf(text, sizeof(text), "colour %u %u %u %u", d.vertices[14], d.vertices[13], d.vertices[12],
                          d.vertices[15]);
            lines.push_back(text);
         }
      GFXDevice::destroy();
      return lines;
   }

   std::vector<std::string> golden(const std::string& section)
   {
      std::ifstream in(std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/levelObjectDraw.golden");
      std::vector<std::string> lines;
      bool inside = false;
      for (std::string line; std::getline(in, line);)
      {
         if (line.rfind("[", 0) == 0)
         {
            inside = line == "[" + section + "]";
            continue;
         }
         if (inside && !line.empty() && line[0] != '#')
            lines.push_back(line);
      }
      return lines;
   }

   MatrixF placed()
   {
      MatrixF at(Point3F(0, 0, 0.5f));
      at.setPosition(Point3F(1, 2, 3));
      return at;
   }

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
   Switches restore;
   Trigger trigger;
   trigger.setDataField(StringTable::insert("polyhedron"), nullptr, "-1 -1 -1 2 0 0 0 0 2 0 2 0");
   trigger.setScale(Point3F(2, 1, 1));
   trigger.setTransform(placed());
   trigger.setRenderTransform(placed());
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
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(got, expected);
      // An override material (a shadow or pre-pass) draws nothing.
      EXPECT_TRUE(drawLog([&] { c.draw(reinterpret_cast<BaseMatInstance*>(&restore)); }).empty());
      *c.on = false;
   }
}

TEST(LevelObjectDraw, APortalBetweenTwoZonesIsGreen)
{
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
   Zone a, b;
   Joined door(&a, &b);
   door.setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   Portal::smRenderPortals = true;
   const std::vector<std::string> lines = drawLog([&] { door.renderObject(nullptr, nullptr, nullptr); });
   const std::vector<std::string> colours(lines.end() - 2, lines.end());
   EXPECT_EQ(colours, (std::vector<std::string>{"colour 0 255 0 45", "colour 255 255 255 45"}));
}

TEST(LevelObjectDraw, OnlyTheSwitchOrTheSelectionDraws)
{
   Switches restore;
   Zone room;
   room.setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   EXPECT_TRUE(drawLog([&] { room.renderObject(nullptr, nullptr, nullptr); }).empty());
   room.setSelected(true);
   EXPECT_FALSE(drawLog([&] { room.renderObject(nullptr, nullptr, nullptr); }).empty());
}
