// Characters for the player tests: a python-written box character with an eye, two hit boxes and the
// sequences the tests play, its datablock, and static box floors, walls and steps in the server's scene.
#pragma once

#include "boxShapes.h"
#include "shapeCollisionFixture.h"

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/player.h"
#include "V3D/tsStatic.h"
#include "console/console.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace playerfixture
{
   /// The character's sequences: name and, for moving ones, the ground translation after one second.
   inline std::string characterSequences(const std::string& extra = "")
   {
      std::string list = R"({"name":"Root_0"},{"name":"Root_90"},{"name":"Run_90","cyclic":true,"ground":[[0,5,0]]},)"
                         R"({"name":"Run_0","cyclic":true,"ground":[[5,0,0]]},{"name":"look"},{"name":"head"},)"
                         R"({"name":"headside"},{"name":"Crouch_0"},{"name":"ProneRoot_0"},{"name":"ShotgunRoot_0"},)"
                         R"({"name":"ShotgunCoverRootHold_180"},{"name":"Land_0","ground":[[1,0,0]]},)"
                         R"({"name":"StandJump_0"},{"name":"Jump_90","ground":[[0,2,0]]},{"name":"Death1"},)"
                         R"({"name":"sniper_recoil_jump_225"},{"name":"crouch_reload_cover"})";
      return extra.empty() ? list : list + "," + extra;
   }

   class PlayerTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         NetConnection::clearLastError();
         // Hit boxes: the head box on top, the torso box below it, both inside the 1 x 1 x 2.3 box.
         const std::string head = shapecollision::boxTriangles({-0.2f, -0.2f, 1.9f}, {0.2f, 0.2f, 2.2f});
         const std::string torso = shapecollision::boxTriangles({-0.4f, -0.3f, 1.0f}, {0.4f, 0.3f, 1.8f});
         write("character.dts",
               boxshapes::write(R"({"details":[{"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,2.3]}],)"
                                R"("nodes":[{"name":"eye","at":[0,0.2,2]}],)"
                                R"("meshObjects":[{"name":"HB_Head","triangles":)" + head +
                                R"(},{"name":"HB_TorsoA","triangles":)" + torso + R"(}],)"
                                R"("sequences":[)" + characterSequences() + "]}"));
         makeData("PlChar", "");
      }
      void TearDown() override
      {
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            (*it)->deleteObject();
         made.clear();
         Con::evaluate("if (isObject(PlChar)) PlChar.delete(); if (isObject(PlOther)) PlOther.delete();"
                       "if (isObject(GlobalMissionArea)) GlobalMissionArea.delete();");
         Player::smDisplacementNesting = 0;
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }

      /// A preloaded character datablock of the test shape with extra fields.
      PlayerData* makeData(const char* name, const std::string& fields, const char* shape = "character.dts")
      {
         ConsoleCapture capture;
         Con::evaluate((std::string("datablock PlayerData(") + name + ") { shapeFile = \"" + root() + ":/" + shape +
                        "\"; " + fields + " };")
                          .c_str());
         PlayerData* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name, data)) << capture.text();
         if (!data)
            return nullptr;
         String error;
         EXPECT_TRUE(data->preload(true, error)) << error.utf8();
         return data;
      }

      template <class T = Player>
      T* makePlayer(const Point3F& at = Point3F(0, 0, 0), const char* data = "PlChar", bool ghost = false)
      {
         auto* player = new T;
         if (ghost)
            player->markAsGhost(1);
         PlayerData* block = nullptr;
         EXPECT_TRUE(Sim::findObject(data, block));
         EXPECT_TRUE(player->setDataBlock(block));
         MatrixF mat(true);
         mat.setPosition(at);
         player->setTransform(mat);
         EXPECT_TRUE(player->registerObject());
         made.push_back(player);
         return player;
      }

      /// A static box shape instance (floor, wall or step) from lo to hi.
      TSStatic* makeBox(const Point3F& lo, const Point3F& hi, bool allowStep = true, bool ghost = false)
      {
         // Faces wound so that their fronts look out of the box.
         return makeSolid(shapecollision::boxTriangles(lo, hi), allowStep, ghost);
      }

      /// A ramp rising along +y at the angle (degrees) from z = 0 at y = -50, 100 wide in x and y.
      TSStatic* makeRamp(F32 degrees)
      {
         const F32 top = 100.0f * std::tan(degrees * F32(M_PI) / 180.0f);
         return makeSolid(shapecollision::solidTriangles(
            {{-50, -50, 0}, {-50, 50, 0}, {-50, 50, top}, {50, -50, 0}, {50, 50, 0}, {50, 50, top}},
            {{0, 1, 2}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}}));
      }

      /// A static shape instance of a convex solid's triangles.
      TSStatic* makeSolid(const std::string& triangles, bool allowStep = true, bool ghost = false)
      {
         static int count = 0;
         const std::string file = "solid" + std::to_string(++count) + ".dts";
         write(file, boxshapes::write(R"({"details":[{"name":"Collision-1","triangles":)" + triangles + "}]}"));
         auto* object = new TSStatic;
         if (ghost)
            object->markAsGhost(1);
         object->setDataField(StringTable::insert("shapeName"), nullptr, (root() + ":/" + file).c_str());
         object->setDataField(StringTable::insert("collisionType"), nullptr, "Collision Mesh");
         object->setDataField(StringTable::insert("allowPlayerStep"), nullptr, allowStep ? "1" : "0");
         EXPECT_TRUE(object->registerObject());
         made.push_back(object);
         return object;
      }

      /// Ticks the character's movement: working set, state, move and position, as the server's tick does.
      static void tick(Player* player, const Move& move)
      {
         player->updateWorkingCollisionSet();
         player->updateState();
         player->updateMove(&move);
         player->updatePos();
      }

      std::vector<SimObject*> made;
   };
} // namespace playerfixture
