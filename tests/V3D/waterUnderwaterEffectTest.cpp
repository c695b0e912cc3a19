// The underwater fog post effect of a water body, driven by the water the connection's control object is
// in: on, for this frame and with the water's fog record, only while the camera is under this water;
// off without water or under basic lighting; left alone for another water.
#include "gameLink.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "environment/waterBlock.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
   /// A control object whose current water the test chooses.
   class WetControl : public TestControlObject
   {
   public:
      void setWater(SceneObject* water) { mCurrentWaterObject = water; }
   };

   WaterBlock* ghostBlock(const char* fields)
   {
      static U32 sCounter = 0;
      const std::string name = "FogTestWater" + std::to_string(++sCounter);
      Con::evaluate(("new WaterBlock(" + name + ") { " + fields + " };").c_str());
      WaterBlock* server = nullptr;
      if (!Sim::findObject(name.c_str(), server))
         return nullptr;
      std::vector<U8> bits(4096, 0);
      BitStream out(bits.data(), S32(bits.size()));
      server->packUpdate(nullptr, ~0u, &out);
      BitStream in(bits.data(), S32(out.getPosition()));
      auto* ghost = new WaterBlock;
      ghost->markAsGhost(900 + sCounter);
      ghost->unpackUpdate(nullptr, &in);
      server->deleteObject();
      if (!ghost->registerObject())
      {
         delete ghost;
         return nullptr;
      }
      return ghost;
   }
}

TEST(WaterUnderwaterEffect, FollowsTheControlObjectsWater)
{
   RecordingSession::get().reset();
   ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
   SceneGraph::createGameSceneGraphs();

   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject() && server->registerObject());
   linkPair(client, server);
   auto* control = new WetControl;
   ASSERT_TRUE(control->registerObject());
   client->setControlObject(control);
   ASSERT_EQ(GameConnection::getConnectionToServer(), client.getObject());

   Con::evaluate("new PostEffect(UnderwaterFogPostFx) { };");
   PostEffect* fx = nullptr;
   ASSERT_TRUE(Sim::findObject("UnderwaterFogPostFx", fx));

   WaterBlock* water = ghostBlock("position = \"0 0 10\"; waterFogDensity = 0.5; waterFogDensityOffset = 2; "
                                  "wetDepth = 3; wetDarkening = 0.25; baseColor = \"1 2 3 4\";");
   WaterBlock* other = ghostBlock("position = \"500 0 10\";");
   ASSERT_TRUE(water && other);
   water->mFogPlane.set(0, 0, 1, -10);
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));

   // This water, camera under it: on for this frame, with the fog record.
   control->setWater(water);
   water->mUnderwater = true;
   fx->disable();
   fx->setOnThisFrame(false);
   water->updateUnderwaterEffect(state.get());
   EXPECT_TRUE(fx->isEnabled());
   EXPECT_STREQ(fx->getDataField(StringTable::insert("onThisFrame"), nullptr), "1");
   const SceneWaterFogData& fog = gClientSceneGraph->getWaterFogData();
   EXPECT_EQ(fog.params[0], 0.5f);
   EXPECT_EQ(fog.params[1], 2.0f);
   EXPECT_EQ(fog.params[2], 3.0f);
   EXPECT_EQ(fog.params[3], 0.25f);
   EXPECT_EQ(fog.color, ColorI(1, 2, 3, 4));
   EXPECT_EQ(fog.plane, PlaneF(0, 0, 1, -10));

   // Another water holds the control object: left as it is, and its record untouched.
   control->setWater(other);
   gClientSceneGraph->setWaterFogData(SceneWaterFogData());
   water->updateUnderwaterEffect(state.get());
   EXPECT_TRUE(fx->isEnabled());
   EXPECT_EQ(gClientSceneGraph->getWaterFogData().params[0], 0.0f);

   // This water, camera above it: off.
   control->setWater(water);
   water->mUnderwater = false;
   water->updateUnderwaterEffect(state.get());
   EXPECT_FALSE(fx->isEnabled());

   // No water at all: off.
   fx->enable();
   control->setWater(nullptr);
   water->updateUnderwaterEffect(state.get());
   EXPECT_FALSE(fx->isEnabled());

   // Basic lighting: off, whatever the water.
   fx->enable();
   control->setWater(water);
   water->mUnderwater = true;
   water->mBasicLighting = true;
   water->updateUnderwaterEffect(state.get());
   EXPECT_FALSE(fx->isEnabled());

   state.reset();
   control->setWater(nullptr);
   water->deleteObject();
   other->deleteObject();
   fx->deleteObject();
   client->setControlObject(nullptr);
   control->deleteObject();
   client->deleteObject();
   server->deleteObject();
   SceneGraph::destroyGameSceneGraphs();
   GFXDevice::destroy();
}
