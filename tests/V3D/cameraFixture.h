// Free cameras on a CameraData datablock, made on the server or as client ghosts, and deleted after each
// test; plus moves built from plain numbers.
#pragma once

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/camera.h"
#include "V3D/move.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "worldEditor/editTSCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace camerafixture
{
   // %g keeps six significant digits, so 0.1f prints as 0.1; three such numbers with two spaces
   // stay well inside the 96 bytes.
   inline std::string text(const Point3F& p)
   {
      char out[96];
      std::snprintf(out, sizeof(out), "%g %g %g", p.x, p.y, p.z);
      return out;
   }

   // Fields not set here keep the values a fresh Move has.
   inline Move makeMove(F32 x, F32 y, F32 z, F32 yaw, F32 pitch, F32 roll, bool t0 = false, bool t1 = false,
                        bool t2 = false)
   {
      Move move;
      move.x = x;
      move.y = y;
      move.z = z;
      move.yaw = yaw;
      move.pitch = pitch;
      move.roll = roll;
      move.trigger[0] = t0;
      move.trigger[1] = t1;
      move.trigger[2] = t2;
      return move;
   }

   // Cameras come from make(), which records their ids. TearDown looks each id up again instead of
   // holding pointers, so a camera that a test has already deleted is simply not found.
   class CameraTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         Con::evaluate("datablock CameraData(CamTestData) { cameraDefaultFov = 90; };");
         ASSERT_TRUE(Sim::findObject("CamTestData", datablock));
         // The speed is a static shared between tests, so it is set anew for each one.
         Camera::smMovementSpeed = 40.0f;
      }
      void TearDown() override
      {
         for (SimObjectId id : made)
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
         // The datablock goes after the cameras that use it.
         Con::evaluate("CamTestData.delete();");
         gEditingMission = false;
         ScriptDirTest::TearDown();
      }
      template <class T = Camera>
      T* make(bool ghost = false, GameBaseData* data = nullptr)
      {
         auto* object = new T;
         // The ghost mark comes before registration, so the camera is already a client object when
         // it is added.
         if (ghost)
            object->markAsGhost(1);
         EXPECT_TRUE(object->setDataBlock(data ? data : datablock));
         EXPECT_TRUE(object->registerObject());
         // Newest first, so a camera is deleted before an older one that it orbits or is mounted
         // on.
         made.insert(made.begin(), object->getId());
         return object;
      }
      static std::string call(SimObject* object, std::vector<const char*> argv) { return callMethod(object, argv); }

      CameraData* datablock = nullptr;
      std::vector<SimObjectId> made;
   };
} // namespace camerafixture
