// Mounted-image tests' world: a carrier shape datablock, image shapes written by the shape-file tests'
// outside writer, and image datablocks made from script text.
#pragma once

#include "boxShapes.h"

#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "V3D/shapeBaseImage.h"
#include "console/console.h"
#include "sim/netConnection.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace imagefixture
{
   /// Where the product of the transforms on the line takes its point, as weaponDataBlocks.py chain says.
   inline std::string chained(const std::string& line)
   {
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/weaponDataBlocks.py", "chain"},
                 line + "\n");
      EXPECT_EQ(result.exitCode, 0) << result.output;
      return result.output.substr(0, result.output.find('\n'));
   }

   /// The three numbers of two "x y z" texts agree to 1e-4.
   inline ::testing::AssertionResult samePoint(const std::string& a, const std::string& b)
   {
      F32 x[3], y[3];
      if (std::sscanf(a.c_str(), "%f %f %f", &x[0], &x[1], &x[2]) != 3 ||
          std::sscanf(b.c_str(), "%f %f %f", &y[0], &y[1], &y[2]) != 3)
         return ::testing::AssertionFailure() << "not points: " << a << " / " << b;
      for (S32 i = 0; i < 3; i++)
         if (std::fabs(x[i] - y[i]) > 1e-4f)
            return ::testing::AssertionFailure() << a << " is not " << b;
      return ::testing::AssertionSuccess();
   }

   inline std::string text(const Point3F& p)
   {
      char out[96];
      std::snprintf(out, sizeof(out), "%.5f %.5f %.5f", p.x, p.y, p.z);
      return out;
   }

   /// Opens the image slots.
   class Carrier : public ShapeBase
   {
   public:
      using ShapeBase::mCloakLevel;
      using ShapeBase::mControllingClientId;
      using ShapeBase::mFadeVal;
      using ShapeBase::mMountedImageList;
      MountedImage& slot(U32 i) { return mMountedImageList[i]; }
      /// Into its container, where ray casts meet it and it casts its own.
      void enterScene() { addToScene(); }
      void onRemove() override
      {
         removeFromScene();
         ShapeBase::onRemove();
      }
      void onImageRecoil(U32 slot, S32 recoil) override { recoils.push_back(recoil); }
      std::vector<S32> recoils;
   };

   /// A connection that receives ghosts, with ghosts a test puts at indices of its choice.
   class GhostTestConnection : public GameConnection
   {
   public:
      GhostTestConnection() { setGhostTo(true); }
      ~GhostTestConnection() override
      {
         for (S32 index : mPlaced)
            mLocalGhosts[index] = nullptr;
      }
      void addGhost(S32 index, NetObject* object)
      {
         mLocalGhosts[index] = object;
         mPlaced.push_back(index);
      }

   private:
      std::vector<S32> mPlaced;
   };

   class ImageTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         write("image.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "nodes": [{"name": "muzzlePoint", "at": [0, 1, 0.25]}]})"));
         Con::evaluate("datablock ShapeBaseData(ImgCarrierData) { mass = 10; maxEnergy = 100; };");
         ASSERT_TRUE(Sim::findObject("ImgCarrierData", carrierData));
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         for (SimObject* object : made)
            object->deleteObject();
         for (const std::string& name : images)
            Con::evaluate((name + ".delete();").c_str());
         Con::evaluate("ImgCarrierData.delete();");
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      std::string shapePath(const char* file) const { return root() + ":/" + file; }

      /// An image datablock of the name from the fields' script text, preloaded on the server.
      ShapeBaseImageData* makeImage(const std::string& name, const std::string& fields,
                                    const char* shape = "image.dts")
      {
         Con::evaluate(("datablock ShapeBaseImageData(" + name + ") { shapeFile = \"" + shapePath(shape) +
                        "\"; " + fields + " };")
                          .c_str());
         ShapeBaseImageData* data = nullptr;
         EXPECT_TRUE(Sim::findObject(name.c_str(), data)) << name;
         if (!data)
            return nullptr;
         images.push_back(name);
         String error;
         EXPECT_TRUE(data->preload(true, error)) << error.utf8();
         return data;
      }
      /// A registered server carrier (or a client ghost).
      Carrier* makeCarrier(bool ghost = false)
      {
         auto* carrier = new Carrier;
         if (ghost)
            carrier->markAsGhost(1);
         EXPECT_TRUE(carrier->setDataBlock(carrierData));
         EXPECT_TRUE(carrier->registerObject());
         made.insert(made.begin(), carrier);
         return carrier;
      }

      ShapeBaseData* carrierData = nullptr;
      std::vector<SimObject*> made;
      std::vector<std::string> images;
   };

   /// A carrier with a shape of its own: "mount0" at (1, 0, 2) and "eye" at (0, 0.25, 1.5).
   class BodyImageTest : public ImageTest
   {
   protected:
      void SetUp() override
      {
         ImageTest::SetUp();
         write("carrier.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
            "nodes": [{"name": "mount0", "at": [1, 0, 2]}, {"name": "eye", "at": [0, 0.25, 1.5]}]})"));
         Con::evaluate(("datablock ShapeBaseData(ImgBodyData) { shapeFile = \"" + shapePath("carrier.dts") +
                        "\"; mass = 1; };")
                          .c_str());
         ASSERT_TRUE(Sim::findObject("ImgBodyData", bodyData));
         String error;
         ASSERT_TRUE(bodyData->preload(true, error)) << error.utf8();
      }
      void TearDown() override
      {
         ImageTest::TearDown();
         Con::evaluate("ImgBodyData.delete();");
      }
      Carrier* makeBody(bool ghost = false)
      {
         auto* carrier = new Carrier;
         if (ghost)
            carrier->markAsGhost(1);
         EXPECT_TRUE(carrier->setDataBlock(bodyData));
         EXPECT_TRUE(carrier->registerObject());
         carrier->enterScene();
         made.insert(made.begin(), carrier);
         return carrier;
      }
      ShapeBaseData* bodyData = nullptr;
   };
} // namespace imagefixture
