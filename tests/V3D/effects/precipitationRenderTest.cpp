// Precipitation drawing on the recording device: the atlas frame tables, the batch capacity, the quad index
// buffer, batches drawn from vertex 0, and stretched drop axes against precipitationModel.py.
#include "../pythonReference.h"

#include "../../lighting/testLightManager.h"
#include "V3D/effects/precipitation.h"
#include "console/console.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
   class DrawnPrecipitation : public Precipitation
   {
   public:
      DrawnPrecipitation() { mNetFlags |= IsGhost; }
   };

   class PrecipitationRenderTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The session is shared between tests, so it is emptied before the device is created and
         // again after it is destroyed.
         RecordingSession::get().reset();
         ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
         // Four frames a side make 16 drop frames, and two a side make 4 splash frames; the table
         // sizes below follow from these.
         Con::evaluate("datablock PrecipitationData(PrecipDrawData) { dropsPerSide = 4; splashesPerSide = 2; };");
         ASSERT_TRUE(Sim::findObject("PrecipDrawData", data));
      }
      void TearDown() override
      {
         // The objects go before the datablock they were registered with, and the device goes
         // after both.
         for (SimObject* object : made)
            object->deleteObject();
         data->deleteObject();
         GFXDevice::destroy();
         RecordingSession::get().reset();
      }
      // Returns a registered object that TearDown deletes. The drop count is set before
      // registration because the quad capacity and the drops themselves come out of it.
      DrawnPrecipitation* make(S32 drops)
      {
         auto* p = new DrawnPrecipitation;
         p->numDrops = drops;
         p->doCollision = false;
         p->setDataBlock(data);
         EXPECT_TRUE(p->registerObject());
         made.push_back(p);
         return p;
      }
      std::vector<std::string> indexedDraws()
      {
         std::vector<std::string> out;
         // takeCalls empties the record as it returns it, so the result covers only the calls
         // since the previous take. Searching with rfind at position 0 matches the name at the
         // start of a call only.
         for (const std::string& call : RecordingSession::get().takeCalls())
            if (call.rfind("DrawIndexedPrimitive(", 0) == 0)
               out.push_back(call);
         return out;
      }

      PrecipitationData* data = nullptr;
      std::vector<SimObject*> made;
   };
}

TEST_F(PrecipitationRenderTest, AtlasTablesAndCapacity)
{
   DrawnPrecipitation* p = make(1024);
   // Every frame has four corners: 16 * 4 = 64 entries for drops and 4 * 4 = 16 for splashes.
   ASSERT_EQ(p->getDropCoords().size(), 16u * 4);
   ASSERT_EQ(p->getSplashCoords().size(), 4u * 4);
   // In an atlas four frames wide, frame 5 is column 1, row 1, so it spans 0.25 to 0.5 both ways.
   // Its corners start at entry 5 * 4 = 20 and run round the square from the one with the smallest
   // coordinates.
   const Point2F frame5[4] = {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.5f}};
   for (int i = 0; i < 4; i++)
      EXPECT_EQ(p->getDropCoords()[20 + i], frame5[i]) << i;
   EXPECT_EQ(p->getQuadCapacity(), 1024u);
   ASSERT_FALSE(p->getIndexBuffer().isNull());
   // Six indices a quad, two triangles: 1024 * 6 = 6144.
   EXPECT_EQ(p->getIndexBuffer()->mIndexCount, 6144u);

   DrawnPrecipitation* many = make(100000);
   // The capacity stops growing with the drop count: 100000 drops still get room for 4095 quads.
   EXPECT_EQ(many->getQuadCapacity(), 4095u);

   // An atlas of no frames a side still has one frame.
   data->dropsPerSide = 0;
   // Both values are changed before the next object is registered, since that is when its tables
   // are built. Zero and negative counts are each treated as one frame, whose third corner is (1,
   // 1).
   data->splashesPerSide = -2;
   DrawnPrecipitation* none = make(8);
   EXPECT_EQ(none->getDropCoords().size(), 4u);
   EXPECT_EQ(none->getSplashCoords().size(), 4u);
   EXPECT_EQ(none->getDropCoords()[2], Point2F(1.0f, 1.0f));
}

TEST_F(PrecipitationRenderTest, FullBatchesDrawFromVertexZero)
{
   DrawnPrecipitation* p = make(1024);
   ASSERT_EQ(p->getDrops().size(), 1024u);
   // Discards what registration recorded, leaving only the draws made below.
   RecordingSession::get().takeCalls();
   GFX->beginScene();
   p->drawQuads(Point3F(0, -20, 0), Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 0, 1));
   GFX->endScene();
   const std::vector<std::string> draws = indexedDraws();
   // 1023 quads fill the batch (n + 4 reaches the 4096 vertices), the last quad goes in a second one.
   ASSERT_EQ(draws.size(), 2u);
   // A full batch is 1023 * 4 = 4092 vertices and 1023 * 2 = 2046 triangles; the remaining quad
   // needs 4 vertices. The leading comma in the last pattern keeps it from matching a 4 that is
   // the call's first argument.
   EXPECT_NE(draws[0].find("4092"), std::string::npos) << draws[0];
   EXPECT_NE(draws[0].find("2046"), std::string::npos) << draws[0];
   EXPECT_NE(draws[1].find(", 4, "), std::string::npos) << draws[1];
}

TEST_F(PrecipitationRenderTest, DropAxesAgainstTheModel)
{
   // No drops are needed: dropAxes is handed one built in the loop.
   DrawnPrecipitation* p = make(0);
   // The first two cameras are about 11.6 and 9.4 units from the drop, the other two about 1.1,
   // which is under the limit of 2. The last two cases differ only in the rotate flag, so they
   // show what the camera velocity adds, and the second covers a camera at rest.
   struct Case
   {
      Point3F drop, cam, vel;
      F32 speed, mass;
      bool rotate;
   } cases[] = {
      {{0, 0, 0}, {10, 5, 3}, {1, 2, 0}, 2.0f, 0.8f, true},
      {{3, -4, 9}, {0, 0, 1}, {0, 0, 0}, 1.5f, 0.75f, true},
      {{3, -4, 9}, {4, -4, 9.5f}, {20, -5, 0}, 1.5f, 0.75f, true}, // near: divided by 2, not the distance
      {{3, -4, 9}, {4, -4, 9.5f}, {20, -5, 0}, 1.5f, 0.75f, false},
   };
   for (const Case& c : cases)
   {
      p->rotateWithCamVel = c.rotate;
      PrecipDrop drop;
      drop.renderPosition = c.drop;
      drop.velocity = c.speed;
      drop.mass = c.mass;
      Point3F right, up;
      p->dropAxes(drop, c.cam, c.vel, right, up);
      std::ostringstream request;
      request << "axes " << c.drop.x << " " << c.drop.y << " " << c.drop.z << " " << c.cam.x << " " << c.cam.y << " "
              << c.cam.z << " " << c.vel.x << " " << c.vel.y << " " << c.vel.z << " " << c.speed << " " << c.mass
              << " " << (c.rotate ? 1 : 0) << "\n";
      const std::vector<std::string> lines = reference::run("effects/precipitationModel.py", request.str());
      ASSERT_EQ(lines.size(), 1u);
      std::istringstream in(lines[0]);
      // The model answers with six numbers, right x, y, z and then up x, y, z, the order in which
      // the computed axes are lined up below.
      double e[6];
      for (double& v : e)
         in >> v;
      SCOPED_TRACE(request.str());
      const F32 got[6] = {right.x, right.y, right.z, up.x, up.y, up.z};
      for (int i = 0; i < 6; i++)
         EXPECT_NEAR(got[i], e[i], 1e-5) << i;
   }
}

TEST_F(PrecipitationRenderTest, MaterialsSayWhatIsMissing)
{
   Con::evaluate("datablock PrecipitationData(PrecipMissingData) { dropTexture = \"missing/drop.png\";"
                 "dropShader = \"NoSuchDropShader\"; splashShader = \"NoSuchSplashShader\"; };");
   PrecipitationData* missing = nullptr;
   ASSERT_TRUE(Sim::findObject("PrecipMissingData", missing));
   auto* p = new DrawnPrecipitation;
   p->setDataBlock(missing);
   // Capturing starts after the datablock is declared, so the text holds only what registration
   // prints.
   ConsoleCapture capture;
   // Missing materials do not make registration fail; they are reported, and the pointers checked
   // at the end stay null.
   ASSERT_TRUE(p->registerObject());
   // The object is listed before its datablock, so TearDown deletes them in that order.
   made.push_back(p);
   made.push_back(missing);
   // An empty texture name (the splash's) is no error.
   EXPECT_EQ(capture.text(), "Precipitation::initMaterials - failed to locate texture 'missing/drop.png'!\n"
                             "Precipitation::initMaterials - could not find shader 'NoSuchDropShader'!\n"
                             "Precipitation::initMaterials - could not find shader 'NoSuchSplashShader'!\n");
   EXPECT_EQ(p->getDropTexture(), nullptr);
   EXPECT_EQ(p->getDropShader().shader, nullptr);
   EXPECT_EQ(p->getSplashShader().shader, nullptr);
}

TEST_F(PrecipitationRenderTest, ShadingIsTheSunTimesTheGlow)
{
   DrawnPrecipitation* p = make(16);
   SceneGraph graph(true);
   TestLightManager lights("Precip Test Lighting", "PTL");
   ASSERT_TRUE(graph.setLightManager(&lights));
   // This light's colour is what the cases with lighting on expect as their base.
   lights.getSpecialLight(0, true)->color = ColorF(0.8f, 0.6f, 0.4f, 1.0f);
   Frustum frustum;
   SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 8, 8), true, false);
   struct Case
   {
      bool lighting;
      ColorF glow;
      ColorF shading;
   };
   // In the third case each channel is light times glow: 0.8 * 0.5 = 0.4, 0.6 * 0 = 0 and 0.4 * 2
   // = 0.8, so a glow above 1 is not cut off. A glow of zero in all three channels leaves the
   // colour as it is, but with one channel above zero the others do turn black.
   const Case cases[] = {
      {false, ColorF(0, 0, 0, 0), ColorF(1, 1, 1, 1)},
      {true, ColorF(0, 0, 0, 0), ColorF(0.8f, 0.6f, 0.4f, 1)},
      {true, ColorF(0.5f, 0, 2, 0), ColorF(0.4f, 0, 0.8f, 1)},
      {false, ColorF(0, 0.5f, 0, 1), ColorF(0, 0.5f, 0, 1)},
      {false, ColorF(0, 0, 0, 1), ColorF(1, 1, 1, 1)}, // only red, green and blue count
   };
   for (const Case& c : cases)
   {
      p->useLighting = c.lighting;
      p->glowIntensity = c.glow;
      const ColorF got = p->shadingColor(&state);
      EXPECT_FLOAT_EQ(got.red, c.shading.red);
      EXPECT_FLOAT_EQ(got.green, c.shading.green);
      EXPECT_FLOAT_EQ(got.blue, c.shading.blue);
   }
   // The graph was declared first and so outlives the light manager; it has to let go of it before
   // the manager is destroyed at the end of the test.
   lights.deactivate();
   graph.forgetLightManager(&lights);
}
