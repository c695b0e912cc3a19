// What the decal road tests share: the water tests' device, scene graphs and objects, a game root with
// planar terrain files written by decalRoadReference.py (server blocks and their client ghosts), roads made
// as server objects and as ghosts, and the reference's answers.
#pragma once

#include "../terrain/terrainFixture.h"
#include "../terrain/terrainGhost.h"
#include "waterTestSupport.h"

#include "environment/decalRoad.h"

#include <cstdio>

namespace decalroadtest
{
   inline std::string f(F32 v)
   {
      char text[64];
      std::snprintf(text, sizeof(text), "%.9g", double(v));
      return text;
   }
   inline std::string vec(const Point3F& p) { return "[" + f(p.x) + "," + f(p.y) + "," + f(p.z) + "]"; }

   /// One planar block of the reference: z = h + slope (x - block x) over its square.
   struct Plane
   {
      F32 x = 0.0f, y = 0.0f;
      U32 side = 64;
      F32 h = 0.0f, slope = 0.0f;
   };

   inline std::string terrainJson(const std::vector<Plane>& planes)
   {
      std::string out = "[";
      for (size_t i = 0; i < planes.size(); ++i)
         out += std::string(i ? "," : "") + "{\"x\":" + f(planes[i].x) + ",\"y\":" + f(planes[i].y) +
                ",\"side\":" + std::to_string(planes[i].side) + ",\"h\":" + f(planes[i].h) +
                ",\"slope\":" + f(planes[i].slope) + "}";
      return out + "]";
   }

   inline std::vector<std::string> split(const std::string& line, const std::string& by = " | ")
   {
      std::vector<std::string> out;
      size_t at = 0;
      for (size_t next; (next = line.find(by, at)) != std::string::npos; at = next + by.size())
         out.push_back(line.substr(at, next - at));
      out.push_back(line.substr(at));
      return out;
   }

   class DecalRoadTest : public watertest::WaterTest, public terrainTest::TerrainWorld
   {
   protected:
      void SetUp() override
      {
         WaterTest::SetUp();
         setUpWorld();
         saved = {DecalRoad::smEditorOpen, DecalRoad::smShowRoad, DecalRoad::smDiscardAll, DecalRoad::smShowBatches};
         savedDelay = DecalRoad::smUpdateDelay;
      }
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& made : objects)
            if (made)
               made->deleteObject();
         objects.clear();
         tearDownWorld();
         DecalRoad::smEditorOpen = saved[0];
         DecalRoad::smShowRoad = saved[1];
         DecalRoad::smDiscardAll = saved[2];
         DecalRoad::smShowBatches = saved[3];
         DecalRoad::smUpdateDelay = savedDelay;
         WaterTest::TearDown();
      }

      /// The reference's answer to one JSON request.
      static std::string ask(const std::string& json)
      {
         const std::vector<std::string> lines = envtest::referenceLines("decalRoadReference.py", json + "\n");
         return lines.empty() ? std::string() : lines[0];
      }

      /// A server block over a planar file of size samples a metre apart, at the position (x, y, 0): heights
      /// h + slope x in the file's 1/32 steps; and its client ghost when client is set.
      TerrainBlock* planarTerrain(const Plane& plane, bool client = true)
      {
         static U32 sFile = 0;
         const std::string name = "planar" + std::to_string(++sFile) + ".ter";
         const U32 h = U32(plane.h * 32.0f), slope = U32(plane.slope * 32.0f);
         ask("{\"cmd\":\"terrain\",\"path\":\"" + host(name) + "\",\"size\":" + std::to_string(plane.side) +
             ",\"h\":" + std::to_string(h) + ",\"slope\":" + std::to_string(slope) + "}");
         TerrainBlock* server = makeBlock(game(name), "1", false, Point3F(plane.x, plane.y, 0.0f));
         if (client)
         {
            static U32 sGhost = 3000;
            TerrainBlock* ghost = terrainTest::addedGhostOf(server, ++sGhost);
            EXPECT_NE(ghost, nullptr);
            madeBlocks.push_back(ghost);
         }
         return server;
      }

      /// A registered server road of those fields (nodes as "node" lines).
      DecalRoad* road(const std::string& fields) { return serverObject<DecalRoad>("DecalRoad", fields); }

      static std::string nodeFields(const std::vector<Point4F>& nodes)
      {
         std::string out;
         for (const Point4F& n : nodes)
            out += "node = \"" + f(n.x) + " " + f(n.y) + " " + f(n.z) + " " + f(n.w) + "\"; ";
         return out;
      }

      std::array<bool, 4> saved{};
      S32 savedDelay = 500;
   };
}
