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

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace imagefixture
{
   /// Opens the image slots.
   class Carrier : public ShapeBase
   {
   public:
      using ShapeBase::mControllingClientId;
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
} // namespace imagefixture
