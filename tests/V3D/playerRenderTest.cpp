// What the character hands the renderer: the local first-person player's body and items by the render
// preferences and its datablock (the body still casts its shadow), everyone else whole; and the magenta
// collision box "Player::renderCollision" draws, on the recording device against the saved call log.
#include "playerFixture.h"
#include "seeThroughDrawLog.h"

#include "../lighting/testLightManager.h"
#include "V3D/gameConnection.h"
#include "V3D/shapeBaseImage.h"
#include "gameLink.h"
#include "math/mFrustum.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <cstring>
#include <memory>
#include <set>

using playerfixture::PlayerTest;

namespace
{
   /// Counts the mesh instances offered and keeps the object instances.
   class CountingBin : public RenderBinManager
   {
   public:
      CountingBin() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Mesh)
            meshes++;
         if (inst->kind == RenderInstKind::Object)
            objects.push_back(*static_cast<ObjectRenderInst*>(inst));
         return NotTaken;
      }
      U32 meshes = 0;
      std::vector<ObjectRenderInst> objects;
   };

   struct Switches
   {
      ~Switches()
      {
         Player::smRenderMyPlayer = true;
         Player::smRenderMyItems = true;
         Player::smRenderCollision = false;
      }
   };

   class PlayerRender : public PlayerTest
   {
   protected:
      void SetUp() override
      {
         PlayerTest::SetUp();
         ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
         graph = std::make_unique<SceneGraph>(true);
         ASSERT_TRUE(graph->setLightManager(&lights));
         pass = new RenderPassManager;
         bin = new CountingBin;
         pass->addManager(bin);
         graph->pushRenderPass(pass);
         // A body with a drawn detail and a gun that is drawn too.
         write("body.dts", boxshapes::write(R"({"details":[{"name":"detail2","size":2,"box":[-0.5,-0.5,0,0.5,0.5,2.3]},)"
                                            R"({"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,2.3]}],)"
                                            R"("nodes":[{"name":"eye","at":[0,0.2,2]}],)"
                                            R"("sequences":[)" + playerfixture::characterSequences() + "]}"));
         write("gunbox.dts", boxshapes::write(R"({"details":[{"name":"detail2","size":2,"box":[-0.1,0,-0.1,0.1,0.8,0.1]}]})"));
         ASSERT_NE(makeData("PlBody", "renderFirstPerson = false;", "body.dts"), nullptr);
         Con::evaluate(("datablock ShapeBaseImageData(PlBoxGun) { shapeFile = \"" + root() + ":/gunbox.dts\"; };").c_str());
         ASSERT_TRUE(Sim::findObject("PlBoxGun", gun));
         String error;
         ASSERT_TRUE(gun->preload(false, error)) << error.utf8();
      }
      void TearDown() override
      {
         PlayerTest::TearDown();
         graph->popRenderPass();
         pass->deleteObject();
         graph.reset();
         GFXDevice::destroy();
         Con::evaluate("PlBoxGun.delete(); PlBody.delete();");
      }
      std::unique_ptr<SceneState> state(S32 passType)
      {
         MatrixF view(true);
         view.setPosition(Point3F(0, -10, 1));
         auto made = std::make_unique<SceneState>(nullptr, graph.get(), passType, 0,
                                                  Frustum(false, -1, 1, 1, -1, 1, 500, view), RectI(0, 0, 640, 480),
                                                  true, false);
         made->setRenderEverything(true);
         return made;
      }
      /// The mesh instances one render preparation of the character offers.
      U32 meshesOf(Player* player, S32 passType)
      {
         auto at = state(passType);
         const U32 before = bin->meshes;
         player->prepRenderImage(at.get(), ++key, 0, false);
         return bin->meshes - before;
      }

      TestLightManager lights{"Player Lights", "PLLM"};
      std::unique_ptr<SceneGraph> graph;
      RenderPassManager* pass = nullptr;
      CountingBin* bin = nullptr;
      ShapeBaseImageData* gun = nullptr;
      U32 key = 0;
   };
} // namespace

TEST_F(PlayerRender, TheLocalFirstPersonBodyAndItemsFollowThePreferences)
{
   Switches restore;
   Player* player = makePlayer(Point3F(0, 0, 0), "PlBody", true);
   ASSERT_TRUE(player->mountImage(gun, 0));
   Player* other = makePlayer(Point3F(3, 0, 0), "PlBody", true);
   ASSERT_TRUE(other->mountImage(gun, 0));
   // Alone, body and gun are drawn.
   const U32 whole = meshesOf(player, SceneState::DiffusePass);
   const U32 otherWhole = meshesOf(other, SceneState::DiffusePass);
   ASSERT_GT(whole, 0u);

   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject() && server->registerObject());
   linkPair(client, server);
   client->setControlObject(player);
   ASSERT_EQ(GameConnection::getConnectionToServer()->getControlObject(), player);
   // The camera blends into the view asked for.
   auto view = [&](bool firstPerson) {
      client->setFirstPerson(firstPerson);
      MatrixF camera;
      client->getControlCameraTransform(100.0f, &camera);
      ASSERT_EQ(client->isFirstPerson(), firstPerson);
   };
   view(true);

   // The datablock hides the first-person body in the normal pass: the gun alone is left.
   const U32 gunOnly = meshesOf(player, SceneState::DiffusePass);
   EXPECT_GT(gunOnly, 0u);
   EXPECT_LT(gunOnly, whole);
   EXPECT_EQ(meshesOf(player, SceneState::ShadowPass), whole) << "the body still casts its shadow";
   Player::smRenderMyItems = false;
   EXPECT_EQ(meshesOf(player, SceneState::DiffusePass), 0u);
   Player::smRenderMyItems = true;
   Player::smRenderMyPlayer = false;
   EXPECT_EQ(meshesOf(player, SceneState::ShadowPass), 0u) << "a shadow pass without the body draws nothing";
   Player::smRenderMyPlayer = true;
   EXPECT_EQ(meshesOf(other, SceneState::DiffusePass), otherWhole) << "another character is drawn whole";

   // In third person everything is drawn.
   view(false);
   EXPECT_EQ(meshesOf(player, SceneState::DiffusePass), whole);

   // A datablock that draws the first-person body keeps it.
   player->getPlayerData()->renderFirstPerson = true;
   view(true);
   EXPECT_EQ(meshesOf(player, SceneState::DiffusePass), whole);
   player->getPlayerData()->renderFirstPerson = false;

   client->setControlObject(nullptr);
   client->deleteObject();
   server->deleteObject();
}

TEST_F(PlayerRender, TheCollisionSwitchDrawsTheBoxInMagenta)
{
   Switches restore;
   Player* player = makePlayer(Point3F(0, 0, 0), "PlBody", true);
   MatrixF at(Point3F(0.0f, 0.0f, 0.5f));
   at.setPosition(Point3F(1, 2, 3));
   player->setRenderTransform(at);

   meshesOf(player, SceneState::DiffusePass);
   EXPECT_TRUE(bin->objects.empty()) << "off: nothing but the shape";

   Player::smRenderCollision = true;
   meshesOf(player, SceneState::ShadowPass);
   EXPECT_TRUE(bin->objects.empty()) << "no box in the shadow";
   meshesOf(player, SceneState::DiffusePass);
   ASSERT_EQ(bin->objects.size(), 1u);
   ObjectRenderInst inst = bin->objects[0];
   ASSERT_TRUE(inst.renderDelegate.isValid());

   // The call log comes from a recording device of its own.
   GFXDevice::destroy();

   const std::vector<std::string> got =
      seeThroughDrawLog::drawLog([&] { inst.renderDelegate(&inst, nullptr, nullptr); });
   const std::vector<std::string> expected = seeThroughDrawLog::golden("playerCollisionDraw.golden", "box");
   ASSERT_FALSE(expected.empty());
   EXPECT_EQ(got, expected);
   // An override material (a shadow or pre-pass) draws nothing.
   EXPECT_TRUE(seeThroughDrawLog::drawLog([&] {
                  player->renderCollision(nullptr, nullptr, reinterpret_cast<BaseMatInstance*>(&restore));
               }).empty());

   // Every vertex is a corner of the standing box, in the character's frame (the device's world matrix
   // places it).
   RecordingSession::get().reset();
   RecordingSession::get().keepDraws(true);
   ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
   GFX->beginScene();
   player->renderCollision(nullptr, nullptr, nullptr);
   GFX->endScene();
   const std::vector<RecordingSession::Draw> draws = RecordingSession::get().takeDraws();
   ASSERT_EQ(draws.size(), 1u);
   const RecordingSession::Draw& box = draws[0];
   ASSERT_GE(box.stride, 12u);
   ASSERT_EQ(box.vertices.size(), 36u * box.stride);
   std::set<std::string> corners;
   for (size_t at = 0; at < box.vertices.size(); at += box.stride)
   {
      F32 p[3];
      std::memcpy(p, &box.vertices[at], sizeof(p));
      EXPECT_EQ(std::fabs(p[0]), 0.5f);
      EXPECT_EQ(std::fabs(p[1]), 0.5f);
      EXPECT_TRUE(p[2] == 0.0f || std::fabs(p[2] - 2.3f) < 1e-6f) << p[2];
      corners.insert(std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]));
   }
   EXPECT_EQ(corners.size(), 8u);
}
