// The sun's corona and the scattering sky's moon on the recording device: the instances they offer each
// pass and the quads they draw, read back from the vertices of the draw and the device calls.
#include "skyTestSupport.h"

#include "../lighting/testLightManager.h"

#include "environment/scatterSky.h"
#include "environment/sun.h"
#include "gfx/gfxVertexColor.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/sceneState.h"

#include <cstring>

using namespace skytest;

namespace
{
   struct Vertex
   {
      Point3F p;
      ColorI c;
      Point2F uv;
   };

   // Turns the session's recorded draws into vertices, one inner list per draw. The tests call the
   // session's own takeDraws() first and drop the result, so that what comes back here belongs to
   // the render call under test.
   std::vector<std::vector<Vertex>> takeDraws()
   {
      std::vector<std::vector<Vertex>> out;
      for (const RecordingSession::Draw& d : RecordingSession::get().takeDraws())
      {
         EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
         std::vector<Vertex> vertices;
         // Steps by the 24-byte vertex; a tail shorter than one vertex is ignored, so 96 bytes
         // give four vertices and so would 100.
         for (size_t at = 0; at + 24 <= d.vertices.size(); at += 24)
         {
            // The position goes to f[0] to f[2] and the texture coordinate, from byte 16, to f[3]
            // and f[4]; the colour at byte 12 is read as one whole integer. Copying avoids reading
            // floats through a byte pointer.
            F32 f[5];
            std::memcpy(f, &d.vertices[at], 12);
            U32 colour;
            std::memcpy(&colour, &d.vertices[at + 12], 4);
            std::memcpy(f + 3, &d.vertices[at + 16], 8);
            vertices.push_back(Vertex{Point3F(f[0], f[1], f[2]), unpackVertexColor(colour), Point2F(f[3], f[4])});
         }
         out.push_back(vertices);
      }
      return out;
   }
}

class SunRenderTest : public SkyTest
{
protected:
   void TearDown() override
   {
      // A SimObjectPtr turns null when its object is deleted elsewhere, so a sun already gone is
      // skipped. The suns go before the base class tears down.
      for (SimObjectPtr<Sun>& made : suns)
         if (made)
            made->deleteObject();
      suns.clear();
      SkyTest::TearDown();
   }

   /// A client sun made from a server sun's update.
   Sun* clientSun(const std::string& fields)
   {
      // A fresh name for each sun, since findObject() below looks it up by name and an earlier sun
      // may still be alive.
      static U32 sCounter = 0;
      const std::string name = "SunRenderServer" + std::to_string(++sCounter);
      Con::evaluate(("new Sun(" + name + ") { " + fields + " };").c_str());
      Sun* server = nullptr;
      if (!Sim::findObject(name.c_str(), server))
         return nullptr;
      // Kept before the ghost is made, so TearDown() deletes the server sun even when the ghost
      // fails to register.
      suns.push_back(server);
      std::vector<U8> bits(4096, 0);
      BitStream out(bits.data(), S32(bits.size()));
      server->packUpdate(nullptr, Sun::SunUpdateMask, &out);
      // Cut down to the bytes written plus 16 spare ones, which are zero.
      bits.resize(out.getPosition() + 16);
      auto* ghost = new Sun;
      static U32 sGhost = 400;
      // The ghost mark and the unpacked fields come before registerObject(), so the sun is added
      // as a client object with its texture name already set. The index is counted up first, so
      // the first ghost gets 401.
      ghost->markAsGhost(++sGhost);
      BitStream in(bits.data(), S32(bits.size()));
      ghost->unpackUpdate(nullptr, &in);
      if (!ghost->registerObject())
      {
         delete ghost;
         return nullptr;
      }
      suns.push_back(ghost);
      return ghost;
   }

   std::vector<SimObjectPtr<Sun>> suns;
};

TEST_F(SunRenderTest, TheCoronaIsOneSkyInstancePerPassWhenItsTextureLoaded)
{
   writePng("corona.png", 255, 255, 255);
   Sun* sun = clientSun("coronaTexture = \"" + game("corona.png") + "\";");
   ASSERT_NE(sun, nullptr);
   ASSERT_NE(sun->getCoronaTexture(), nullptr);
   Sun* bare = clientSun("coronaTexture = \"\";");
   ASSERT_NE(bare, nullptr);
   EXPECT_EQ(bare->getCoronaTexture(), nullptr);

   const std::pair<S32, size_t> passes[] = {{SceneState::DiffusePass, 1}, {SceneState::ReflectPass, 1}, {2, 0}};
   U32 key = 1;
   for (const auto& [passType, instances] : passes)
   {
      CapturingPass capture;
      SceneState state(nullptr, gClientSceneGraph, passType, 0, Frustum(false, -1, 1, 1, -1, 1, 1000, MatrixF(true)),
                       RectI(0, 0, 640, 480), true, false);
      state.setRenderEverything(true);
      sun->prepRenderImage(&state, key, 0, false);
      sun->prepRenderImage(&state, key, 0, false); // the same state and key again: nothing more
      // The sun without a texture must add nothing to the count. The key moves on only here, after
      // its last use in this round, so the next pass isn't taken for a repeat of this one.
      bare->prepRenderImage(&state, key++, 0, false);
      ASSERT_EQ(capture.taken().size(), instances) << passType;
      if (instances)
      {
         EXPECT_EQ(capture.taken()[0].primaryKey, 5u);
         EXPECT_EQ(capture.taken()[0].secondaryKey, 0u);
         EXPECT_EQ(capture.taken()[0].type, RenderPassManager::RIT_Sky.getHashCaseInsensitive());
      }
   }
}

TEST_F(SunRenderTest, TheCoronaQuadFacesTheCameraFarTowardsTheSun)
{
   writePng("corona.png", 255, 255, 255);
   Sun* sun = clientSun("azimuth = 60; elevation = 25; coronaScale = 2; coronaTexture = \"" + game("corona.png") +
                        "\"; coronaUseLightColor = 0; coronaTint = \"0.2 0.4 0.6 1\";");
   ASSERT_NE(sun, nullptr);

   // Turned and moved off the origin, so a quad built along the world axes or around the origin
   // would miss the expected corners.
   const Point3F cameraAt(10.0f, 20.0f, 5.0f);
   MatrixF camera(Point3F(0.3f, 0.0f, 1.1f));
   camera.setPosition(cameraAt);
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, Frustum(false, -1, 1, 1, -1, 1, 2000, camera),
                    RectI(0, 0, 800, 600), true, false);
   // The world matrix holds the world-to-camera transform, the inverse of the camera's own matrix;
   // it is compared again after the draw.
   MatrixF view = camera;
   view.inverse();
   device->setWorldMatrix(view);
   device->setViewport(RectI(0, 0, 800, 600));

   RecordingSession::get().takeDraws();
   RecordingSession::get().takeCalls();
   RecordingSession::get().keepDraws(true);
   ASSERT_TRUE(device->beginScene());
   sun->renderCorona(nullptr, &state, nullptr);
   device->endScene();
   RecordingSession::get().keepDraws(false);
   const std::vector<std::vector<Vertex>> draws = takeDraws();
   ASSERT_EQ(draws.size(), 1u);
   ASSERT_EQ(draws[0].size(), 4u);

   // The light direction points away from the sun, so subtracting it goes towards the sun. The
   // distance is nine tenths of the far distance: 0.9 * 2000 = 1800, inside the far plane.
   const Point3F centre = cameraAt - sun->getLight()->getDirection() * 1800.0f;
   // Half the side of the quad: the viewport gives 800 / 640 = 1.25, then 1800 / 1.25 = 1440, and
   // half of that times the coronaScale of 2 is 1440 again.
   const F32 s = 1800.0f / (800.0f / 640.0f) * 0.5f * 2.0f;
   const Point3F right = camera.getRightVector(), up = camera.getUpVector(), forward = camera.getForwardVector();
   const std::pair<F32, F32> corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
   const Point2F uvs[] = {Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1)};
   for (size_t i = 0; i < 4; ++i)
   {
      const Vertex& v = draws[0][i];
      const Point3F expected = centre + right * (corners[i].first * s) + up * (corners[i].second * s);
      EXPECT_LT((v.p - expected).len(), 0.05f) << i;
      EXPECT_NEAR(mDot(v.p - centre, forward), 0.0f, 0.05f) << "the quad lies across the view";
      EXPECT_EQ(v.c, ColorI(51, 102, 153, 255)) << "the tint, not the light colour";
      EXPECT_EQ(v.uv, uvs[i]);
   }
   EXPECT_EQ(device->getWorldMatrix(), view) << "the matrices are restored";

   // Additive blending without depth.
   std::string calls;
   // The calls are joined into one text and searched, so each state must have been set at least
   // once, in whatever order. The closing bracket in the searched text keeps a value of 1 from
   // matching 10.
   for (const std::string& call : RecordingSession::get().takeCalls())
      calls += call + "\n";
   for (const char* state : {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(SRCBLEND, 3)",
                             "SetRenderState(DESTBLEND, 2)", "SetRenderState(ZENABLE, 0)",
                             "SetRenderState(ALPHATESTENABLE, 1)", "SetRenderState(ALPHAREF, 1)"})
      EXPECT_NE(calls.find(state), std::string::npos) << state;
}

TEST_F(SunRenderTest, TheMoonShowsOnlyAtNightDueNorthAndFadesWithTheNight)
{
   writePng("moon.png", 200, 200, 200);
   Con::evaluate(("new ScatterSky(SunRenderSky) { moonTexture = \"" + game("moon.png") + "\"; moonScale = 0.5; };").c_str());
   ScatterSky* server = nullptr;
   ASSERT_TRUE(Sim::findObject("SunRenderSky", server));
   std::vector<U8> bits(4096, 0);
   BitStream out(bits.data(), S32(bits.size()));
   server->packUpdate(nullptr, 0xFFFFFFFFu, &out);
   bits.resize(out.getPosition() + 16);
   auto* sky = new ScatterSky;
   sky->markAsGhost(499);
   BitStream in(bits.data(), S32(bits.size()));
   sky->unpackUpdate(nullptr, &in);
   ASSERT_TRUE(sky->registerObject());
   // Deletes both skies when the test is left, also when a failed ASSERT returns early. The
   // pointers turn null if a sky is already gone.
   struct Remove
   {
      SimObjectPtr<ScatterSky> server, client;
      ~Remove()
      {
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
      }
   } remove{server, sky};
   ASSERT_NE(sky->getMoonTexture(), nullptr);

   TestLightManager manager("Moon Test Lighting", "MTL");
   U32 key = 1;
   // Elevation 60: day; 190: the sun going down (part night); 270: full night.
   for (const auto& [elevation, instances] : {std::pair{60.0f, 0u}, {190.0f, 1u}, {270.0f, 1u}})
   {
      sky->setElevation(elevation);
      sky->submitLights(&manager, false);
      CapturingPass capture;
      SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0,
                       Frustum(false, -1, 1, 1, -1, 1, 1000, MatrixF(true)), RectI(0, 0, 640, 480), true, false);
      state.setRenderEverything(true);
      sky->prepRenderImage(&state, key++, 0, false);
      // The dome (key 10) comes every time; the moon (key 5) only while some night has fallen.
      ASSERT_EQ(capture.taken().size(), size_t(instances) + 1) << elevation;
      EXPECT_EQ(capture.taken()[0].primaryKey, 10u);
      if (instances)
         EXPECT_EQ(capture.taken()[1].primaryKey, 5u);
   }

   // The loop left the sky at elevation 270, and the quad drawn below needs that full night to
   // come out opaque.
   const Point3F cameraAt(0.0f, 0.0f, 2.0f);
   MatrixF camera(true);
   camera.setPosition(cameraAt);
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, Frustum(false, -1, 1, 1, -1, 1, 1000, camera),
                    RectI(0, 0, 640, 480), true, false);
   MatrixF view = camera;
   view.inverse();
   device->setWorldMatrix(view);
   device->setViewport(RectI(0, 0, 640, 480));
   RecordingSession::get().takeDraws();
   RecordingSession::get().keepDraws(true);
   ASSERT_TRUE(device->beginScene());
   sky->renderMoon(nullptr, &state, nullptr);
   device->endScene();
   RecordingSession::get().keepDraws(false);
   const std::vector<std::vector<Vertex>> draws = takeDraws();
   ASSERT_EQ(draws.size(), 1u);
   ASSERT_EQ(draws[0].size(), 4u);
   // Half the far distance towards the north at 45 degrees; half size 500 / (640 / 640) * 0.5 * 0.5.
   const Point3F centre = cameraAt + Point3F(0.0f, 0.70710678f, 0.70710678f) * 500.0f;
   // One 0.5 is the moonScale from the script, the other halves the side.
   const F32 s = 125.0f;
   const std::pair<F32, F32> corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
   for (size_t i = 0; i < 4; ++i)
   {
      // The camera isn't turned, so its right is x and its up is z, and y is the same for all four
      // corners. The first corner is at about (-125, 353.55, 230.55).
      const Point3F expected = centre + Point3F(corners[i].first * s, 0.0f, corners[i].second * s);
      EXPECT_LT((draws[0][i].p - expected).len(), 0.01f) << i;
      EXPECT_EQ(draws[0][i].c, ColorI(255, 255, 255, 255)) << "full night: opaque";
   }
}
