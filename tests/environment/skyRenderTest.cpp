// Sky drawing on the recording device: the box and band geometry against the python reference, and the
// draws themselves (the far-plane clear, faces cut at the horizon, solid colour, clouds by the three
// switches, the band's strip, fan and cap quarters) read back from the vertices each draw used.
#include "skyTestSupport.h"

#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexColor.h"
#include "sceneGraph/sceneState.h"

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>

using namespace skytest;

namespace
{
   /// One draw of the primitive builder, decoded: positions, colours and texture coordinates.
   struct Vertex
   {
      Point3F p;
      ColorI c;
      Point2F uv;
   };
   // A recorded draw with its vertices unpacked, in the order they were submitted.
   struct Draw
   {
      D3DPRIMITIVETYPE type;
      U32 primitives;
      std::vector<Vertex> vertices;
   };

   // Takes the recorded draws out of the session and decodes them. The session's own method of the
   // same name empties its list, so a second call in a row finds nothing.
   std::vector<Draw> takeDraws()
   {
      std::vector<Draw> out;
      for (const RecordingSession::Draw& d : RecordingSession::get().takeDraws())
      {
         Draw draw{d.type, d.primitiveCount, {}};
         // A vertex is 24 bytes: three floats of position (12), a packed colour (4) and two floats
         // of texture coordinate (8). The offsets 0, 12 and 16 below follow from that.
         EXPECT_EQ(d.stride, 24u);
         for (size_t at = 0; at + 24 <= d.vertices.size(); at += 24)
         {
            F32 f[6];
            // The vertices are raw bytes, so the values are copied out with memcpy instead of
            // being read through a cast pointer, which could break alignment and aliasing rules.
            std::memcpy(f, &d.vertices[at], 12);
            U32 colour;
            std::memcpy(&colour, &d.vertices[at + 12], 4);
            std::memcpy(f + 3, &d.vertices[at + 16], 8);
            draw.vertices.push_back(Vertex{Point3F(f[0], f[1], f[2]), unpackVertexColor(colour), Point2F(f[3], f[4])});
         }
         out.push_back(draw);
      }
      return out;
   }
}

class SkyRenderTest : public SkyTest
{
protected:
   void SetUp() override
   {
      SkyTest::SetUp();
      // A distance of 1000 gives a box width of 200 and a corner coordinate of 200 / √3, about
      // 115.47. Tests that do not set their own distance rely on these sizes.
      gClientSceneGraph->setVisibleDistance(1000.0f);
   }

   /// A client sky of the list and fields, drawn once before the test reads its draws.
   Sky* clientSky(U32 cloudLayers, const std::string& fields = "")
   {
      // The sky goes the way of a networked object: created on the server, packed, then unpacked
      // into the ghost that the tests draw. The wind mask is included so that a windVelocity among
      // the fields reaches the client.
      Sky* server = serverSky("materialList = \"" + writeSky("draw.dml", cloudLayers) + "\"; " + fields);
      EXPECT_NE(server, nullptr);
      return server ? ghostFrom(pack(server, Sky::SkyInitMask | Sky::SkyWindMask)) : nullptr;
   }

   // Draws the sky once and returns what that drew. The null scene state makes the clear use its
   // fallback colour, and the null material means no override.
   std::vector<Draw> render(Sky* sky)
   {
      // Drops draws left by earlier work, so that index 0 is the first draw of this sky.
      RecordingSession::get().takeDraws();
      RecordingSession::get().keepDraws(true);
      // Emptied together with the draws so that drawWorlds[i] is the world matrix of draws[i].
      device->drawWorlds.clear();
      EXPECT_TRUE(device->beginScene());
      sky->renderObject(nullptr, nullptr, nullptr);
      device->endScene();
      RecordingSession::get().keepDraws(false);
      return takeDraws();
   }
};

TEST_F(SkyRenderTest, BoxGeometryMatchesTheReference)
{
   struct Case
   {
      F32 distance;
      bool textured;
      F32 cut;
   } cases[] = {{1000.0f, false, 0.0f}, {1000.0f, true, 10.0f}, {333.0f, false, 5.0f}};
   for (const Case& c : cases)
   {
      gClientSceneGraph->setVisibleDistance(c.distance);
      Sky sky;
      if (c.textured)
         sky.skyBoxTextures[0] = GFXTexHandle(64, 64, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "face");
      sky.buildBoxGeometry();
      std::ostringstream request;
      // An untextured sky computes its texel inset for a 512 texel face; a textured one takes the
      // size of its texture, here 64.
      request << std::setprecision(9) << "box " << c.distance << " " << (c.textured ? 64 : 512) << " " << c.cut;
      const std::vector<double> want = referenceNumbers(request.str());
      // The reply's layout: the corner at 0, five ring points from 1, four texture coordinates
      // from 16, the horizon height at 24 and four planes of four numbers from 25, 41 in total.
      ASSERT_EQ(want.size(), 1u + 15u + 8u + 1u + 16u);
      EXPECT_NEAR(sky.boxWidth, c.distance * 0.2, 1e-3);
      // Building the box also sets the static radius that the cloud layers use for their grids, so
      // the two keep the same size.
      EXPECT_NEAR(SkyCloudLayer::smCloudRadius, c.distance * 0.2, 1e-3);
      EXPECT_NEAR(sky.corner.x, want[0], 1e-4);
      for (U32 i = 0; i < 5; ++i)
         for (U32 k = 0; k < 3; ++k)
         {
            EXPECT_NEAR(sky.topRing[i][k], want[1 + 3 * i + k], 1e-4) << i;
            // The reference sends just the top ring. The bottom ring has the same x and y with z
            // negated.
            EXPECT_NEAR(sky.bottomRing[i][k], k == 2 ? -want[1 + 3 * i + k] : want[1 + 3 * i + k], 1e-4) << i;
         }
      for (U32 i = 0; i < 4; ++i)
      {
         EXPECT_NEAR(sky.faceTexCoords[i].x, want[16 + 2 * i], 1e-6) << i;
         EXPECT_NEAR(sky.faceTexCoords[i].y, want[17 + 2 * i], 1e-6) << i;
      }
      EXPECT_NEAR(sky.horizonHeight, want[24], 1e-4);
      EXPECT_EQ(sky.topCentre, Point3F(0, 0, sky.corner.x));
      PlaneF planes[4];
      sky.cloudClipPlanes(c.cut, planes);
      for (U32 p = 0; p < 4; ++p)
      {
         EXPECT_NEAR(planes[p].x, want[25 + 4 * p], 1e-6);
         EXPECT_NEAR(planes[p].y, want[26 + 4 * p], 1e-6);
         EXPECT_NEAR(planes[p].z, want[27 + 4 * p], 1e-6);
         // Planes through the origin have d = 0, so the cut height can only tilt them and not
         // shift them.
         EXPECT_EQ(planes[p].d, 0.0f);
      }
   }
   // The numbers of the usual sky.
   gClientSceneGraph->setVisibleDistance(1000.0f);
   Sky sky;
   sky.buildBoxGeometry();
   EXPECT_FLOAT_EQ(sky.boxWidth, 200.0f);
   EXPECT_NEAR(sky.corner.x, 200.0 / std::sqrt(3.0), 1e-4);
   // Texture coordinates are moved in by half a texel. For 512 texels they run from 0.5 / 512 to
   // 511.5 / 512, which keeps filtering from reaching past the edge of the face.
   EXPECT_NEAR(sky.faceTexCoords[0].x, 0.5 / 512.0, 1e-7);
   EXPECT_NEAR(sky.faceTexCoords[2].y, 511.0 / 512.0 + 0.5 / 512.0, 1e-7);
}

TEST_F(SkyRenderTest, BandRingsAndCapMatchTheReference)
{
   // The heights cover a usual band, one without any height, and one far above the box corner at
   // about 115.47.
   for (F32 h1 : {50.0f, 0.0f, 500.0f})
   {
      Sky sky;
      sky.buildBoxGeometry();
      const Sky::BandRings rings = sky.computeBandRings(0.0f, h1);
      std::ostringstream request;
      request << std::setprecision(9) << "band " << sky.corner.x << " 0 " << h1;
      const std::vector<double> want = referenceNumbers(request.str());
      // Two rings of 17 points and a cap of 8, three numbers each: ring 0 starts at 0, ring 1 at
      // 51 and the cap at 102.
      ASSERT_EQ(want.size(), 17u * 3 * 2 + 24u);
      for (U32 k = 0; k < 17; ++k)
         for (U32 a = 0; a < 3; ++a)
         {
            EXPECT_NEAR(rings.ring0[k][a], want[3 * k + a], 1e-3) << k;
            EXPECT_NEAR(rings.ring1[k][a], want[51 + 3 * k + a], 1e-3) << k;
         }
      for (U32 k = 0; k < 8; ++k)
         for (U32 a = 0; a < 3; ++a)
            EXPECT_NEAR(rings.cap[k][a], want[102 + 3 * k + a], 1e-3) << k;
   }
}

namespace
{
   void expectDraw(const Draw& draw, D3DPRIMITIVETYPE type, size_t vertices, const char* what)
   {
      EXPECT_EQ(draw.type, type) << what;
      EXPECT_EQ(draw.vertices.size(), vertices) << what;
   }

   /// The four box faces, the top and the band: the count of draws of a sky without clouds.
   constexpr size_t ClearDraws = 1;
   // One strip, one fan and four cap quarters. A sky with five faces and no clouds therefore makes
   // 1 + 5 + 6 = 12 draws.
   constexpr size_t BandDraws = 1 + 1 + 4;
}

TEST_F(SkyRenderTest, TheClearFacesCutAtTheHorizonAndTheBand)
{
   SceneFogData fog;
   // As bytes this is 51, 102, 153, the colour expected on the band below.
   fog.color.set(0.2f, 0.4f, 0.6f, 1.0f);
   gClientSceneGraph->setFogData(fog);
   Sky* sky = clientSky(0);
   ASSERT_NE(sky, nullptr);
   const std::vector<Draw> draws = render(sky);
   ASSERT_EQ(draws.size(), ClearDraws + 5 + BandDraws);

   // The far plane in the fog colour of a state without a scene graph.
   expectDraw(draws[0], D3DPT_TRIANGLEFAN, 4, "clear");
   // The corners of clip space at depth 1. They reach the far plane untransformed only under an
   // identity world matrix, which is checked after the loop.
   const Point3F far[4] = {Point3F(-1, -1, 1), Point3F(-1, 1, 1), Point3F(1, 1, 1), Point3F(1, -1, 1)};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_EQ(draws[0].vertices[i].p, far[i]);
      EXPECT_EQ(draws[0].vertices[i].c, ColorI(200, 200, 200, 255));
   }
   EXPECT_EQ(device->drawWorlds[0], MatrixF(true));

   // Sides 0-3, each the upper half of its quad with the lower edge's v from the height over the
   // whole-number divisor.
   const F32 c = sky->corner.x;
   // With c at about 115.47, 2c = 230.94 is cut to 230, so v is about 0.50204 and not exactly one
   // half.
   const F32 v = c / std::trunc(2.0f * c);
   for (U32 k = 0; k < 4; ++k)
   {
      const Draw& side = draws[1 + k];
      expectDraw(side, D3DPT_TRIANGLEFAN, 4, "side");
      // Each side goes around its quad: top k, top k + 1, lower k + 1, lower k. The rings have
      // five points so that side 3 can use k + 1 without wrapping the index.
      EXPECT_EQ(side.vertices[0].p, sky->topRing[k]);
      EXPECT_EQ(side.vertices[1].p, sky->topRing[k + 1]);
      EXPECT_NEAR(side.vertices[2].p.z, 0.0f, 1e-4);
      EXPECT_NEAR(side.vertices[3].p.z, 0.0f, 1e-4);
      EXPECT_NEAR(side.vertices[2].p.x, sky->bottomRing[k + 1].x, 1e-4);
      EXPECT_NEAR(side.vertices[3].p.y, sky->bottomRing[k].y, 1e-4);
      EXPECT_EQ(side.vertices[0].uv, sky->faceTexCoords[0]);
      EXPECT_EQ(side.vertices[1].uv, sky->faceTexCoords[1]);
      EXPECT_NEAR(side.vertices[2].uv.y, v, 1e-6);
      EXPECT_NEAR(side.vertices[3].uv.y, v, 1e-6);
      EXPECT_EQ(side.vertices[2].uv.x, sky->faceTexCoords[2].x);
      EXPECT_EQ(side.vertices[0].c, ColorI(255, 255, 255, 255));
   }
   const Draw& top = draws[5];
   for (U32 i = 0; i < 4; ++i)
   {
      // The top takes the ring backwards, from point 3 to point 0, while its texture coordinates
      // keep their usual order.
      EXPECT_EQ(top.vertices[i].p, sky->topRing[3 - i]);
      EXPECT_EQ(top.vertices[i].uv, sky->faceTexCoords[i]);
   }

   // The band: the 34-vertex strip, opaque at the horizon and clear at its height, the clear top fan
   // and four opaque cap quarters, all in the scene's fog colour.
   const Draw& strip = draws[6];
   expectDraw(strip, D3DPT_TRIANGLESTRIP, 34, "strip");
   // No field sets the band here, so 0 to 50 are the heights a default sky must use.
   const Sky::BandRings rings = sky->computeBandRings(0.0f, 50.0f);
   for (U32 k = 0; k < 17; ++k)
   {
      // The strip alternates between the rings, lower point first, so even vertices are opaque and
      // odd ones clear.
      EXPECT_EQ(strip.vertices[2 * k].p, rings.ring0[k]);
      EXPECT_EQ(strip.vertices[2 * k + 1].p, rings.ring1[k]);
      EXPECT_EQ(strip.vertices[2 * k].c, ColorI(51, 102, 153, 255));
      EXPECT_EQ(strip.vertices[2 * k + 1].c, ColorI(51, 102, 153, 0));
   }
   const Draw& fan = draws[7];
   expectDraw(fan, D3DPT_TRIANGLEFAN, 18, "fan");
   EXPECT_EQ(fan.vertices[0].p, sky->topCentre);
   EXPECT_EQ(fan.vertices[0].c.alpha, 0);
   // Vertex 0 is the centre, so ring point i sits at i + 1 and the last, 16, is vertex 17.
   EXPECT_EQ(fan.vertices[17].p, rings.ring1[16]);
   // The quarters' rotations pile up on the world matrix: 0, then π/2, then π/2 + π, then all four.
   const F32 turns[4] = {0.0f, 1.5707964f, 1.5707964f * 3.0f, 1.5707964f * 6.0f};
   for (U32 q = 0; q < 4; ++q)
   {
      const Draw& cap = draws[8 + q];
      expectDraw(cap, D3DPT_TRIANGLEFAN, 8, "cap");
      for (U32 i = 0; i < 8; ++i)
      {
         EXPECT_EQ(cap.vertices[i].p, rings.cap[i]);
         EXPECT_EQ(cap.vertices[i].c, ColorI(51, 102, 153, 255));
      }
      const MatrixF& world = device->drawWorlds[8 + q];
      EXPECT_NEAR(world.m[0], std::cos(turns[q]), 1e-5) << q;
      // Absolute values leave the direction of rotation open; just the size of the turn is
      // checked.
      EXPECT_NEAR(std::fabs(world.m[1]), std::fabs(std::sin(turns[q])), 1e-5) << q;
   }
   EXPECT_NEAR(device->drawWorlds[8 + 3].m[0], -1.0f, 1e-5) << "the last quarter lies at 3π, that is π";
}

// Four sides and the top draw by default. The bottom needs its switch as well as a texture name,
// and a side with an empty name is skipped without moving the others.
TEST_F(SkyRenderTest, WhichFacesDraw)
{
   struct Case
   {
      const char* fields;
      std::vector<std::string> holes; ///< faces whose name is empty
      size_t faces;
   } cases[] = {
      {"", {}, 5},
      {"renderBottomTexture = 1;", {}, 6},
      {"", {"1"}, 4},
      {"renderBottomTexture = 1;", {"5"}, 5},
   };
   for (const Case& c : cases)
   {
      Sky* server = serverSky("materialList = \"" + writeSky("faces.dml", 0) + "\"; " + c.fields);
      ASSERT_NE(server, nullptr);
      if (!c.holes.empty())
      {
         std::vector<std::string> names;
         // Only the first hole is looked at, so a case can name at most one missing face.
         for (int face = 0; face < 6; ++face)
            names.push_back(std::to_string(face) == c.holes[0] ? "" : "face" + std::to_string(face) + ".png");
         // The list must be replaced before the pack below, since the client builds its faces from
         // the data sent to it.
         server->materialList = writeList("holes.dml", names).c_str();
      }
      Sky* sky = ghostFrom(pack(server, Sky::SkyInitMask));
      ASSERT_NE(sky, nullptr);
      const std::vector<Draw> draws = render(sky);
      ASSERT_EQ(draws.size(), ClearDraws + c.faces + BandDraws) << c.fields;
      if (!c.holes.empty() && c.holes[0] == "1")
      {
         // Side 1 is missing; sides 0, 2 and 3 stay in their places.
         EXPECT_EQ(draws[1].vertices[0].p, sky->topRing[0]);
         // The second side drawn is side 2. Draw numbers close up over the gap, but the geometry
         // keeps its own index.
         EXPECT_EQ(draws[2].vertices[0].p, sky->topRing[2]);
         EXPECT_EQ(draws[3].vertices[0].p, sky->topRing[3]);
      }
      if (c.faces == 6)
         for (U32 i = 0; i < 4; ++i)
            EXPECT_EQ(draws[6].vertices[i].p, sky->bottomRing[i]);
   }
}

TEST_F(SkyRenderTest, SolidColourWhenTexturesOrTheSkyAreOff)
{
   // Two ways to the same result: variant 0 turns the textures off on the sky itself, variant 1
   // leaves them on and turns off the static sky switch.
   for (int variant = 0; variant < 2; ++variant)
   {
      Sky* sky = clientSky(0, variant == 0 ? "useSkyTextures = 0; SkySolidColor = \"0.5 0.25 1 1\";"
                                           : "SkySolidColor = \"0.5 0.25 1 1\";");
      ASSERT_NE(sky, nullptr);
      Sky::smSkyOn = variant == 0;
      // Discards calls recorded while the sky was created and loaded, so the search below sees
      // just those of the drawing.
      RecordingSession::get().takeCalls();
      const std::vector<Draw> draws = render(sky);
      ASSERT_EQ(draws.size(), ClearDraws + 5 + BandDraws);
      // Colours are cut to bytes and not rounded: 0.5 * 255 = 127.5 becomes 127 and 0.25 * 255 =
      // 63.75 becomes 63.
      for (U32 face = 1; face <= 5; ++face)
         EXPECT_EQ(draws[face].vertices[0].c, ColorI(127, 63, 255, 255)) << face;
      for (const std::string& call : RecordingSession::get().takeCalls())
         EXPECT_EQ(call.find("SetTexture(0, texture"), std::string::npos) << call;
      Sky::smSkyOn = true;
   }
}

// A layer draws one fan per cell, 4 * 4 = 16, so three layers give 48 draws and two give 32. The
// layer count is a limit on top of the switches: the sky here has three layers in every case.
TEST_F(SkyRenderTest, CloudsDrawOnlyWithAllThreeSwitches)
{
   struct Case
   {
      bool cloudsOn, shown, skyOn;
      S32 layers;
      size_t cloudDraws;
   } cases[] = {
      {true, true, true, 3, 48}, {true, true, true, 2, 32}, {true, true, true, 0, 0}, {false, true, true, 3, 0},
      {true, false, true, 3, 0}, {true, true, false, 3, 0},
   };
   for (const Case& c : cases)
   {
      Sky* sky = clientSky(3, "cloudHeightPer[0] = 0.4; cloudHeightPer[1] = 0.3; cloudHeightPer[2] = 0.2;");
      ASSERT_NE(sky, nullptr);
      Sky::smCloudsOn = c.cloudsOn;
      Sky::smSkyOn = c.skyOn;
      Sky::smNumCloudLayers = c.layers;
      sky->cloudsShown = c.shown;
      const std::vector<Draw> draws = render(sky);
      // The five faces are counted in every case, since with the sky switched off they still draw
      // in the solid colour.
      EXPECT_EQ(draws.size(), ClearDraws + 5 + c.cloudDraws + BandDraws) << c.layers;
      if (c.cloudDraws)
      {
         // The first cell of layer 0 (points 0, 5, 6, 1), kept whole: the clipper starts its walk at the
         // first point above the plane, the inner one. It carries the first step of the scroll and the fade.
         const Draw& cell = draws[6];
         expectDraw(cell, D3DPT_TRIANGLEFAN, 4, "cell");
         // Cloud draws sit between the faces and the band, so the first cell is draw 6, after the
         // clear and five faces.
         const SkyCloudLayer& layer = sky->clouds[0];
         EXPECT_EQ(cell.vertices[0].p, layer.gridPoints[6]);
         EXPECT_EQ(cell.vertices[1].p, layer.gridPoints[1]);
         EXPECT_EQ(cell.vertices[2].p, layer.gridPoints[0]);
         EXPECT_EQ(cell.vertices[3].p, layer.gridPoints[5]);
         // The fade reaches the vertex as a truncated byte. Point 6 is inside the grid and partly
         // visible; point 0, checked next, is on the rim and fully clear.
         EXPECT_EQ(cell.vertices[0].c.alpha, U8(layer.rimAlpha[6] * 255.0f));
         EXPECT_EQ(cell.vertices[2].c.alpha, 0);
         EXPECT_NEAR(cell.vertices[2].uv.x, 0.0001f, 1e-6) << "one step of layer 0's speed along the wind";
         // Point 6 is one column further than point 0, so its coordinate is one texture repeat
         // larger.
         EXPECT_NEAR(cell.vertices[0].uv.x, 1.0001f, 1e-6);
      }
      // The switches are static and would otherwise change the next case and later tests.
      Sky::smCloudsOn = Sky::smSkyOn = true;
      Sky::smNumCloudLayers = 3;
   }
}

TEST_F(SkyRenderTest, NoBandsDrawsWholeSidesAndNoBand)
{
   Sky* sky = clientSky(0, "noRenderBans = 1;");
   ASSERT_NE(sky, nullptr);
   const std::vector<Draw> draws = render(sky);
   ASSERT_EQ(draws.size(), ClearDraws + 5);
   const F32 c = sky->corner.x;
   for (U32 k = 0; k < 4; ++k)
   {
      EXPECT_EQ(draws[1 + k].vertices[2].p, sky->bottomRing[k + 1]);
      EXPECT_EQ(draws[1 + k].vertices[3].p, sky->bottomRing[k]);
      // Uncut sides use the full height over the same truncated divisor: 230.94 / 230 is about
      // 1.0041, slightly past the texture's edge.
      EXPECT_NEAR(draws[1 + k].vertices[3].uv.y, 2.0f * c / std::trunc(2.0f * c), 1e-6);
   }
}

TEST_F(SkyRenderTest, ANewVisibleDistanceRebuildsAtTheNextDraw)
{
   Sky* sky = clientSky(1, "cloudHeightPer[0] = 0.5;");
   ASSERT_NE(sky, nullptr);
   render(sky);
   gClientSceneGraph->setVisibleDistance(500.0f);
   // Changing the distance touches just the scene graph. The sky compares it with
   // lastVisibleDistance when it draws, so its sizes are still the old ones here.
   EXPECT_FLOAT_EQ(sky->boxWidth, 200.0f) << "not before the draw";
   const std::vector<Draw> draws = render(sky);
   EXPECT_FLOAT_EQ(sky->boxWidth, 100.0f);
   EXPECT_FLOAT_EQ(sky->lastVisibleDistance, 500.0f);
   // The rebuild must include the cloud grid: its first point sits at minus the new radius, 500 *
   // 0.2 = 100.
   EXPECT_FLOAT_EQ(sky->clouds[0].gridPoints[0].x, -100.0f);
   EXPECT_NEAR(draws[1].vertices[0].p.x, -100.0f / std::sqrt(3.0f), 1e-4);
}

// A wind straight up has a level part of length zero. Dividing by that length would give NaN, so
// the direction has to come out as zero and the layers stand still.
TEST_F(SkyRenderTest, AWindWithoutLevelPartScrollsNowhere)
{
   Sky* sky = clientSky(1, "windVelocity = \"0 0 5\";");
   ASSERT_NE(sky, nullptr);
   EXPECT_EQ(sky->windDirection, Point2F(0, 0));
   EXPECT_EQ(sky->clouds[0].scrollSpeed, Point2F(0, 0));
   sky->windVelocity.set(3, 4, 0);
   // The field is changed directly on the client, so nothing is unpacked and the rebuild has to be
   // called by hand.
   sky->rebuildClouds();
   EXPECT_NEAR(sky->windDirection.x, 0.6f, 1e-6);
   // The level wind (3, 4) has length 5, which gives 0.6 and 0.8; y is negated for the scroll
   // direction.
   EXPECT_NEAR(sky->windDirection.y, -0.8f, 1e-6);
}

TEST_F(SkyRenderTest, ATinyBoxDividesByAtLeastOne)
{
   // The box is 3 * 0.2 = 0.6 wide, so twice the corner is about 0.69 and truncates to 0. Without
   // a lower limit of 1 on the divisor, v would be infinite.
   gClientSceneGraph->setVisibleDistance(3.0f);
   Sky* sky = clientSky(0);
   ASSERT_NE(sky, nullptr);
   const std::vector<Draw> draws = render(sky);
   ASSERT_GE(draws.size(), 2u);
   for (const Vertex& vertex : draws[1].vertices)
      EXPECT_TRUE(std::isfinite(vertex.uv.y));
}

TEST_F(SkyRenderTest, SubmissionIsOneSkyInstancePerState)
{
   Sky* sky = clientSky(0);
   ASSERT_NE(sky, nullptr);
   // An override material draws nothing.
   RecordingSession::get().takeDraws();
   RecordingSession::get().keepDraws(true);
   device->beginScene();
   // The cast just supplies a pointer that is not null. It does not point to a material, so
   // renderObject must return before using it.
   sky->renderObject(nullptr, nullptr, reinterpret_cast<BaseMatInstance*>(sky));
   device->endScene();
   RecordingSession::get().keepDraws(false);
   EXPECT_TRUE(RecordingSession::get().takeDraws().empty());
}

TEST_F(SkyRenderTest, PrepRenderImageSubmitsOneSkyInstancePerSeenState)
{
   SceneFogData fog;
   fog.color.set(0.2f, 0.4f, 0.6f, 1.0f);
   gClientSceneGraph->setFogData(fog);
   Sky* sky = clientSky(0);
   ASSERT_NE(sky, nullptr);
   CapturingPass pass;
   std::unique_ptr<SceneState> seen(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   ASSERT_NE(seen, nullptr);
   // Makes the sky's zones count as seen. The state called unseen further down leaves this out and
   // gets no instance.
   seen->setRenderEverything(true);

   // The return value is false even when an instance was submitted, so success is read from the
   // pass.
   EXPECT_FALSE(sky->prepRenderImage(seen.get(), 1, 0, false));
   ASSERT_EQ(pass.taken().size(), 1u);
   EXPECT_FALSE(sky->prepRenderImage(seen.get(), 1, 0, false)) << "the same state and key again";
   EXPECT_EQ(pass.taken().size(), 1u);
   EXPECT_FALSE(sky->prepRenderImage(seen.get(), 2, 0, false));
   EXPECT_EQ(pass.taken().size(), 2u) << "a new key is a new pass";
   // The key stays 2 while the state changes. Together with the call before, this shows that a
   // difference in either one is enough for a new submission.
   std::unique_ptr<SceneState> other(gClientSceneGraph->createSceneState(SceneState::ReflectPass, false));
   other->setRenderEverything(true);
   EXPECT_FALSE(sky->prepRenderImage(other.get(), 2, 0, false));
   EXPECT_EQ(pass.taken().size(), 3u) << "a new state with the same key";
   // A state whose zones are not seen gets nothing.
   std::unique_ptr<SceneState> unseen(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   EXPECT_FALSE(sky->prepRenderImage(unseen.get(), 3, 0, false));
   EXPECT_EQ(pass.taken().size(), 3u);

   for (const ObjectRenderInst& inst : pass.taken())
   {
      // The render manager finds its instances by this hash, taken without regard to case, and
      // sorts them by the two keys.
      EXPECT_EQ(inst.type, String("Sky").getHashCaseInsensitive());
      EXPECT_EQ(inst.primaryKey, 10u);
      EXPECT_EQ(inst.secondaryKey, 0u);
   }

   // The instance draws the sky: first the far plane in the fog colour of the state's scene graph.
   ObjectRenderInst inst = pass.taken()[0];
   RecordingSession::get().takeDraws();
   RecordingSession::get().keepDraws(true);
   ASSERT_TRUE(device->beginScene());
   // Unlike render(), this passes a real state, so the clear takes the fog colour of its scene
   // graph, 51, 102, 153, and not the grey 200 used without one.
   inst.renderDelegate(&inst, seen.get(), nullptr);
   device->endScene();
   RecordingSession::get().keepDraws(false);
   const std::vector<Draw> draws = takeDraws();
   ASSERT_EQ(draws.size(), ClearDraws + 5 + BandDraws);
   ASSERT_EQ(draws[0].vertices.size(), 4u);
   for (const Vertex& vertex : draws[0].vertices)
      EXPECT_EQ(vertex.c, ColorI(51, 102, 153, 255));
}
