// Markers: their fields, being in the scene and ghosted only while the world editor is on, one submission
// per pass, and the wedge they draw, as the logging device records it.
#include "../../fuzz/connectionPair.h"
#include "console/objects/simEvents.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexColor.h"
#include "platform/platformTime.h"
#include "sceneGraph/marker.h"
#include "sceneGraph/renderInstance/renderTestSupport.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneRoot.h"
#include "sceneGraph/sceneState.h"
#include "worldEditor/editTSCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
   /// Sets the editing flag for a test and clears it again.
   struct Editing
   {
      // The destructor writes false rather than the earlier value, so an Editing inside another
      // would end editing for both. It also runs when a failed ASSERT leaves the test early.
      explicit Editing(bool on) { gEditingMission = on; }
      ~Editing() { gEditingMission = false; }
   };

   MatrixF placedAt(const Point3F& position)
   {
      MatrixF transform(true);
      transform.setPosition(position);
      return transform;
   }
}

TEST(MarkerTest, FieldsTakeTheirNamesAndDefaults)
{
   // The names in the script become enum values in the object, which the checks below read
   // directly. Reading the type back through the script tests the opposite direction.
   Con::evaluate("new Marker(MarkerFieldTest) { type = \"Position Only\"; msToNext = 250; "
                 "smoothingType = \"Linear\"; };");
   Marker* m = dynamic_cast<Marker*>(Sim::findObject("MarkerFieldTest"));
   ASSERT_NE(m, nullptr);
   // Sets a field on an object that is already registered, not in its creation block.
   Con::evaluate("MarkerFieldTest.seqNum = 4;");
   EXPECT_EQ(m->mSeqNum, 4);
   EXPECT_EQ(m->mKnotType, U32(Marker::KnotTypePositionOnly));
   EXPECT_EQ(m->mMSToNext, 250);
   EXPECT_EQ(m->mSmoothingType, U32(Marker::SmoothingTypeLinear));
   EXPECT_STREQ(Con::evaluate("MarkerFieldTest.type = \"Kink\"; return MarkerFieldTest.type;"), "Kink");
   m->deleteObject();

   // This one is never registered, so its values come from the constructor alone.
   Marker fresh;
   EXPECT_EQ(fresh.mSmoothingType, U32(Marker::SmoothingTypeSpline));
   EXPECT_EQ(fresh.mKnotType, U32(Marker::KnotTypeNormal));
   EXPECT_EQ(fresh.mMSToNext, 1000);
   EXPECT_EQ(fresh.getTypeMask(), U32(MarkerObjectType));
   EXPECT_FALSE(fresh.isGhostable());
}

TEST(MarkerTest, AMarkerIsInTheSceneOnlyWhileEditing)
{
   // The graphs have to exist before a marker is registered, because a marker that shows itself
   // joins the server's graph and container.
   SceneGraph::createGameSceneGraphs();
   Marker* quiet = new Marker;
   quiet->setTransform(placedAt(Point3F(10, 0, 0)));
   ASSERT_TRUE(quiet->registerObject());
   EXPECT_EQ(quiet->getObjBox(), Box3F(-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f));
   // The world box follows the transform even though the marker is in no container: 10 - 0.25 =
   // 9.75 and 10 + 0.25 = 10.25.
   EXPECT_EQ(quiet->getWorldBox(), Box3F(9.75f, -0.25f, -0.25f, 10.25f, 0.25f, 0.25f));
   EXPECT_EQ(quiet->getContainer(), nullptr);
   EXPECT_EQ(quiet->getSceneManager(), nullptr);
   EXPECT_FALSE(quiet->isGhostable());

   {
      // The flag counts at registration: a marker registered from here on joins the scene by
      // itself, while the earlier one stays out until onEditorEnable is called on it.
      Editing on(true);
      Marker* shown = new Marker;
      ASSERT_TRUE(shown->registerObject());
      EXPECT_EQ(shown->getContainer(), &gServerContainer);
      EXPECT_EQ(shown->getSceneManager(), gServerSceneGraph);
      EXPECT_TRUE(shown->isGhostable());
      EXPECT_TRUE(shown->isGhostAlways());
      shown->deleteObject();
      EXPECT_EQ(gServerSceneGraph->getNumZones(), 1u);

      quiet->onEditorEnable();
      EXPECT_EQ(quiet->getContainer(), &gServerContainer);
      EXPECT_TRUE(quiet->isGhostAlways());
      // The editing flag is still true here, so leaving the scene and losing the ghost flags come
      // from this call and not from the flag.
      quiet->onEditorDisable();
      EXPECT_EQ(quiet->getContainer(), nullptr);
      EXPECT_FALSE(quiet->isGhostable());
      EXPECT_FALSE(quiet->isGhostAlways());
   }
   quiet->deleteObject();
   SceneGraph::destroyGameSceneGraphs();
}

namespace
{
   // Runs a server and a client connection in one process, so a test can follow a marker on the
   // server to its ghost on the client. SetUp connects the two and starts ghosting, deliver lets
   // time and packets flow, and TearDown removes whatever is left.
   class MarkerGhosting : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         client = clientSide;
         server = serverSide;
         Sim::getClientGroup()->addObject(server);
         // The direction of ghosting is set on both ends before it is activated. The deliver call
         // then gives the two sides time to finish starting up.
         server->setGhostFrom(true);
         client->setGhostTo(true);
         server->activateGhosting();
         deliver();
      }
      void TearDown() override
      {
         // The test sets the flag by hand, and a failed ASSERT would skip its own reset, so it is
         // cleared here.
         gEditingMission = false;
         // Each pointer may be empty: gtest runs TearDown even after a failed SetUp, and the
         // marker exists only once a test has made it. The scene graphs go last, since the marker
         // and its ghost may still be in them.
         if (marker)
            marker->deleteObject();
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
         SceneGraph::destroyGameSceneGraphs();
      }
      void deliver()
      {
         // Time passes in 300 small steps instead of one jump, so both ends get many chances to
         // send, and an answer can follow its packet within one call.
         for (U32 i = 0; i < 300; ++i)
         {
            Platform::advanceTime(1);
            Sim::advanceTime(1);
            for (NetConnection* connection : {static_cast<NetConnection*>(server), static_cast<NetConnection*>(client)})
               if (connection)
                  connection->checkPacketSend(false);
         }
      }
      SimObjectPtr<NetConnection> client;
      SimObjectPtr<NetConnection> server;
      SimObjectPtr<Marker> marker;
   };
}

TEST_F(MarkerGhosting, ClientsSeeMarkersOnlyWhileTheEditorIsOn)
{
   ASSERT_TRUE(server->isGhosting());
   marker = new Marker;
   marker->setTransform(placedAt(Point3F(1, 2, 3)));
   ASSERT_TRUE(marker->registerObject());
   // A missing ghost proves something only after the connection has had time to send one.
   deliver();
   EXPECT_EQ(marker->getClientObject(), nullptr) << "not ghosted while the editor is off";

   // Both ends share this process, so the one flag covers the server's marker and the ghost that
   // appears on the client.
   gEditingMission = true;
   marker->onEditorEnable();
   deliver();
   Marker* ghost = dynamic_cast<Marker*>(marker->getClientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isGhost());
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(1, 2, 3)) << "the update carries the transform";
   EXPECT_EQ(ghost->getContainer(), &gClientContainer) << "the ghost shows itself in the client scene";
   EXPECT_EQ(ghost->getSceneManager(), gClientSceneGraph);

   marker->onEditorDisable();
   gEditingMission = false;
   // The ghost goes away during this call, so the ghost pointer from above must not be used after
   // it.
   deliver();
   EXPECT_EQ(marker->getClientObject(), nullptr) << "switching the editor off removes the ghosts";
}

namespace
{
   /// An object bin that lets every instance draw itself.
   class DelegateBin : public RenderBinManager
   {
   public:
      DelegateBin() : RenderBinManager(RenderPassManager::RIT_Object, 1.0f, 1.0f) {}
      void render(SceneState* state) override
      {
         for (const MainSortElem& element : mElementList)
         {
            // The cast relies on the bin being created for RIT_Object, whose instances are of this
            // type. Instances are drawn in the order they were added, without sorting.
            auto* inst = static_cast<ObjectRenderInst*>(element.inst);
            if (inst->renderDelegate.isValid())
               inst->renderDelegate(inst, state, nullptr);
         }
      }
   };

   // Renders the client scene on a logging device. Markers are made as ghosts so that they join
   // the client's graph, their draws pass through the diffuse manager into the bin, and the tests
   // read the device's log.
   class MarkerRender : public renderTest::RenderTest
   {
   protected:
      void SetUp() override
      {
         RenderTest::SetUp();
         SceneGraph::createGameSceneGraphs();
         diffuse = new RenderPassManager;
         // Nothing here hands the manager to the scene graph; the diffuse pass finds it by this
         // name.
         ASSERT_TRUE(diffuse->registerObjectNamed("DiffuseRenderPassManager"));
         keep(diffuse);
         bin = new DelegateBin;
         diffuse->addManager(bin);
         // The camera at (0, 0, 5) looking along +y.
         MatrixF world = placedAt(Point3F(0, 0, 5));
         // The device takes the inverse of the camera's placement, which moves the world instead
         // of the camera: a marker at (0, 20, 5) ends up at (0, 20, 0), straight ahead.
         world.affineInverse();
         device->setWorldMatrix(world);
         // The half width equals the near distance, so the view opens 45 degrees to each side and
         // reaches 20 units sideways at a distance of 20.
         device->setFrustum(-0.1f, 0.1f, -0.1f, 0.1f, 0.1f, 500.0f);
      }
      void TearDown() override
      {
         gEditingMission = false;
         // The markers leave the scene before its graphs are destroyed, and the base class, which
         // set up the device first, finishes last.
         for (Marker* m : markers)
         {
            m->removeFromScene();
            m->deleteObject();
         }
         SceneGraph::destroyGameSceneGraphs();
         RenderTest::TearDown();
      }
      /// A client marker (a ghost) placed, turned and scaled.
      Marker* ghostMarker(const Point3F& position, const Point3F& scale = Point3F(1, 1, 1))
      {
         Marker* m = new Marker;
         // The ghost mark comes before registration, where the marker picks the client's or the
         // server's scene. The index starts at 1.
         m->markAsGhost(U32(markers.size() + 1));
         m->setTransform(placedAt(position));
         m->setScale(scale);
         EXPECT_TRUE(m->registerObject());
         // TearDown deletes whatever is in this list, so a test that deletes a marker itself must
         // take it off first.
         markers.push_back(m);
         return m;
      }
         /// How many wedges the device drew since the last look.
      U32 wedgesDrawn()
      {
         U32 count = 0;
         // Taking the calls also empties the log, so each count starts where the last one ended.
         // Only draws with the wedge's 4 points and 12 lines match.
         for (const std::string& call : device->takeCalls())
            count += call == "drawIndexedPrimitive 1 0 0 4 0 12";
         return count;
      }
      RenderPassManager* diffuse = nullptr;
      DelegateBin* bin = nullptr;
      std::vector<Marker*> markers;
   };
}

TEST_F(MarkerRender, TheWedgeIsFourGreenPointsJoinedByTwelveLines)
{
   gEditingMission = true;
   ghostMarker(Point3F(0, 20, 5), Point3F(2, 2, 2));
   // Textures an earlier draw left on the stages must not tint the wedge.
   GFXTexHandle left(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "left", 1, 0);
   device->setTexture(0, left);
   device->setTexture(2, left);
   // Flushing binds the two textures for real, and the log is then emptied. The draw must
   // therefore clear stages 0 and 2, while stage 1, never set, needs no call.
   device->updateStates();
   device->takeCalls();
   gClientSceneGraph->renderScene(SceneState::DiffusePass);

   const std::vector<std::string> expected = {
      "lockVertices 0 4",       "unlockVertices",    "setMatrix world",   "prepareVertexBuffer 4",
      "preparePrimitiveBuffer 24", "setStateBlock block1", "setTexture 0 null", "setTexture 2 null",
      "drawIndexedPrimitive 1 0 0 4 0 12",
   };
   std::vector<std::string> calls = device->takeCalls();
   const auto first = std::find(calls.begin(), calls.end(), "lockVertices 0 4");
   ASSERT_NE(first, calls.end());
   calls.erase(calls.begin(), first);
   // The order in which the flush hands staged state to the back end is the device's own business.
   ASSERT_FALSE(calls.empty());
   // The last entry stays out of both sorts, so the draw still has to come after all the state it
   // uses.
   std::sort(calls.begin(), calls.end() - 1);
   std::vector<std::string> sorted = expected;
   std::sort(sorted.begin(), sorted.end() - 1);
   EXPECT_EQ(calls, sorted);

   // The geometry the draw used.
   auto* vertices = dynamic_cast<gfxtest::LoggingVertexBuffer*>(device->currentVertexBuffer());
   auto* indices = dynamic_cast<gfxtest::LoggingPrimitiveBuffer*>(device->currentPrimitiveBuffer());
   ASSERT_TRUE(vertices && indices);
   ASSERT_EQ(vertices->data.size(), 4u * 16u);
   // The marker is scaled by 2, yet these points are unscaled: the scale is in the world matrix,
   // which lets markers of different sizes share the buffer. Each vertex takes 16 bytes, 12 for
   // the position and 4 for the colour.
   const F32 expectedPoints[4][3] = {{-0.25f, -0.25f, 0}, {0, 0.25f, 0}, {0.25f, -0.25f, 0}, {0, -0.1875f, 0.125f}};
   for (U32 i = 0; i < 4; ++i)
   {
      F32 xyz[3];
      U32 colour;
      std::memcpy(xyz, vertices->data.data() + i * 16, sizeof(xyz));
      std::memcpy(&colour, vertices->data.data() + i * 16 + 12, sizeof(colour));
      EXPECT_EQ(Point3F(xyz[0], xyz[1], xyz[2]), Point3F(expectedPoints[i][0], expectedPoints[i][1], expectedPoints[i][2])) << i;
      EXPECT_EQ(colour, packVertexColor(ColorI(0, 255, 0, 255))) << i;
   }
   // The 24 indices are the outlines of four triangles, three lines each. Every one of the six
   // edges belongs to two triangles and so appears twice, as 0-3 does in the first and the third.
   EXPECT_EQ(indices->data, (std::vector<U16>{0, 3, 3, 1, 1, 0, 3, 1, 1, 2, 2, 3, 0, 3, 3, 2, 2, 0, 0, 2, 2, 1, 1, 0}));
   auto* block = dynamic_cast<gfxtest::LoggingStateBlock*>(device->currentStateBlock());
   ASSERT_NE(block, nullptr);
   EXPECT_TRUE(block->desc.cullDefined);
   EXPECT_EQ(block->desc.cullMode, GFXCullNone);
   EXPECT_FALSE(block->desc.blendDefined) << "culling is the block's only change";
   EXPECT_FALSE(block->desc.zDefined);

   // The world matrix is the marker's, scaled, and is put back after the draw.
   MatrixF camera = placedAt(Point3F(0, 0, 5));
   camera.affineInverse();
   EXPECT_EQ(device->getWorldMatrix(), camera);
}

TEST_F(MarkerRender, MarkersAreDrawnOnlyWhileEditing)
{
   ghostMarker(Point3F(0, 20, 5));
   device->takeCalls();
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(wedgesDrawn(), 0u) << "a marker made while the editor is off is not in the scene";

   // Turning the flag on does not bring in the earlier marker, because onEditorEnable is not
   // called on it. It stands in view too, so the single draw below also shows that it stayed out.
   gEditingMission = true;
   ghostMarker(Point3F(0, 30, 5));
   ghostMarker(Point3F(0, -30, 5)); // behind the camera
   device->takeCalls();
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(wedgesDrawn(), 1u) << "only the marker in view draws";
}

TEST_F(MarkerRender, AMarkerSubmitsOncePerPass)
{
   gEditingMission = true;
   Marker* m = ghostMarker(Point3F(0, 20, 5));
   gClientSceneGraph->resetRenderPassStack();
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   ASSERT_NE(state, nullptr);
   state->setRenderEverything(true);
   // The call returns false even when it submits, so the bin's list is what tells whether an
   // instance was added.
   EXPECT_FALSE(m->prepRenderImage(state.get(), 7, 0, false));
   EXPECT_FALSE(m->prepRenderImage(state.get(), 7, 0, false));
   EXPECT_EQ(bin->getElementList().size(), 1u);
   m->prepRenderImage(state.get(), 8, 0, false);
   EXPECT_EQ(bin->getElementList().size(), 2u) << "a new key is a new pass";
   // These instances are never rendered, so they are dropped before the state they were prepared
   // with goes away.
   diffuse->clear();
}

TEST_F(MarkerRender, TheSharedWedgeIsBuiltOnceAndAgainAfterAMarkerGoes)
{
   gEditingMission = true;
   ghostMarker(Point3F(0, 20, 5));
   ghostMarker(Point3F(1, 25, 5));
   // Each build locks the vertex buffer once, so counting the locks counts the builds since the
   // log was last taken.
   const auto builds = [this] {
      U32 count = 0;
      for (const std::string& call : device->takeCalls())
         count += call == "lockVertices 0 4";
      return count;
   };
   device->takeCalls();
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(builds(), 1u) << "two markers share one wedge";
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(builds(), 0u);

   Marker* gone = markers.back();
   // Taken off the list before it is deleted, so TearDown does not delete it a second time.
   markers.pop_back();
   gone->deleteObject();
   gClientSceneGraph->renderScene(SceneState::DiffusePass);
   EXPECT_EQ(builds(), 1u) << "removing a marker releases the wedge; the next draw builds it again";
}
