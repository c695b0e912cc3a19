// Shadow-map renders on the recording device: the target, depth and clear of each kind, the states its
// views make and what they see, and what a render gives back.
#include "shadowRenderFixture.h"

#include "gfx/gfxTextureProfile.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/cubeLightShadowMap.h"
#include "lighting/shadowMap/dualParaboloidLightShadowMap.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/singleLightShadowMap.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace shadowTest;
using namespace pcD3D9Test;

namespace
{
   // Keeps the order of drawing and any repeats, so comparing with a list checks how often and in
   // what sequence the casters were drawn.
   std::vector<std::string> labelsSeen()
   {
      std::vector<std::string> out;
      for (const Sighting& s : sightings())
         out.push_back(s.label);
      return out;
   }

   // Compares each component within 1e-5, enough slack for axis vectors that went through matrix
   // arithmetic.
   void expectNear(const Point3F& a, const Point3F& b, const char* what)
   {
      EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
      EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
      EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
   }

   // A snapshot of the device's transforms and frustum. Tests take one before a render and compare
   // it with a fresh one afterwards.
   struct DeviceView
   {
      MatrixF world, view, projection;
      F32 frustum[6];
      bool ortho;
      explicit DeviceView(GFXDevice* device)
      {
         world = device->getWorldMatrix();
         view = device->getViewMatrix();
         projection = device->getProjectionMatrix();
         device->getFrustum(&frustum[0], &frustum[1], &frustum[2], &frustum[3], &frustum[4], &frustum[5], &ortho);
      }
      bool operator==(const DeviceView& o) const
      {
         // The floats are compared exactly, so a render has to put back the very values it found;
         // recomputing them with a small rounding difference would fail.
         return world == o.world && view == o.view && projection == o.projection &&
                std::equal(frustum, frustum + 6, o.frustum) && ortho == o.ortho;
      }
   };
}

// Follows one spot map from creation to the return of the device, then draws a second map of the
// same size and the first at a new size, to see what is reused and what is made again.
TEST_F(ShadowRenderTest, ASpotMapDrawsOneShadowStateIntoAWhiteR32FTargetAndGivesTheDeviceBack)
{
   // The spot looks along +y with a range of 20. This box spans y from 9 to 11 and is in view,
   // while the next one lies on the other side of the light and must not reach the log.
   caster("ahead", StaticShapeObjectType, Box3F(-1, 9, -1, 1, 11, 1));
   caster("behind", StaticShapeObjectType, Box3F(-1, -11, -1, 1, -9, 1));
   LightInfo* spot = light(LightInfo::Spot);
   spot->setDirection(Point3F(0, 1, 0));
   spot->range.set(20, 20, 20);
   spot->outerConeAngle = 60;
   ShadowMapParams* params = paramsOf(lights.back());
   params->texSize = 64;
   cameraAt(Point3F(0, -5, 0));
   LightShadowMap* map = params->getOrCreateShadowMap();
   // Taken after the camera is placed and before the render, so it holds the camera's state and
   // nothing of the light's.
   const DeviceView before(device);

   const std::vector<std::string> calls = renderMap(map);
   EXPECT_EQ(casterLog(), std::vector<std::string>{"ahead 2 lightmapped 1 other 1"})
      << "one shadow-pass state, from the light, with both kinds of caster";

   // The search text stops just before the name the recorder gave the new texture. That name is
   // the last word of the call and is cut out below.
   const size_t colour = findCall(calls, "CreateTexture(64x64, 1, RENDERTARGET, R32F, DEFAULT) -> ");
   ASSERT_NE(colour, std::string::npos);
   EXPECT_NE(findCall(calls, "CreateDepthStencilSurface(64x64, D24S8"), std::string::npos);
   // The names link the calls: texture to its level 0 surface, and that surface to
   // SetRenderTarget. This proves that the bound target is this map's own texture and not just
   // some target of the right size.
   const std::string texture = calls[colour].substr(calls[colour].rfind(' ') + 1);
   const size_t surface = findCall(calls, texture + ".GetSurfaceLevel(0) -> ");
   ASSERT_NE(surface, std::string::npos);
   const size_t target = findCall(calls, "SetRenderTarget(0, " + calls[surface].substr(calls[surface].rfind(' ') + 1) + ")");
   const size_t clear = findCall(calls, "Clear(0, TARGET|ZBUFFER|STENCIL, 0xffffffff, 1, 0)");
   ASSERT_NE(target, std::string::npos);
   EXPECT_LT(target, clear) << "the map is cleared to white once it is the target";
   // Together with the order check this leaves no room for a second clear that would wipe what was
   // drawn.
   EXPECT_EQ(callsWith(calls, "Clear(").size(), 1u);

   ASSERT_NE(map->getTexture(), nullptr);
   EXPECT_EQ(map->getTexture()->getFormat(), GFXFormatR32F);
   EXPECT_EQ(map->getTexture()->getProfile(), &ShadowMapProfile);
   EXPECT_TRUE(map->hasShadowTex());
   EXPECT_EQ(map->getLastUpdate(), manualClock());
   EXPECT_TRUE(LightShadowMap::getUsedShadowMaps().contains(map));

   EXPECT_EQ(device->getActiveRenderTarget(), primary());
   EXPECT_TRUE(DeviceView(device) == before) << "the camera's matrices and frustum come back";

   // A second map of the same size shares the pooled depth target; the first keeps its texture.
   LightInfo* other = light(LightInfo::Spot);
   other->setDirection(Point3F(0, 1, 0));
   // From here lights.back() is the second spot, while params and map still belong to the first.
   paramsOf(lights.back())->texSize = 64;
   const std::vector<std::string> second = renderMap(paramsOf(lights.back())->getOrCreateShadowMap());
   // The 64x64 depth surface from the first render serves again, so the recorder must see no new
   // one.
   EXPECT_TRUE(callsWith(second, "CreateDepthStencilSurface(").empty());
   EXPECT_TRUE(callsWith(renderMap(map), "CreateTexture(").empty()) << "the same size keeps the texture";

   // The size is changed on the first light's parameters after its map has been drawn, so the next
   // render has to replace the 64x64 texture.
   params->texSize = 128;
   EXPECT_NE(findCall(renderMap(map), "CreateTexture(128x128, 1, RENDERTARGET, R32F"), std::string::npos);
   EXPECT_EQ(map->getTexSize(), 128u);
}

// Lightmapped geometry is dropped in one combination only: the light is represented in the
// lightmap and the lightmapped casters are not asked for. The box is still drawn in that case,
// with only the lightmapped flag at 0.
TEST_F(ShadowRenderTest, LightmappedCastersAreLeftOutOnlyWhenTheLightmapHoldsTheirShadow)
{
   // The text in seen is both the expected log entry and the trace label shown on failure.
   struct Case
   {
      bool represented, include;
      const char* seen;
   };
   const Case cases[] = {
      {false, false, "box 2 lightmapped 1 other 1"},
      {true, false, "box 2 lightmapped 0 other 1"},
      {true, true, "box 2 lightmapped 1 other 1"},
   };
   cameraAt(Point3F(0, -5, 0));
   caster("box", StaticShapeObjectType, Box3F(-1, 9, -1, 1, 11, 1));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.seen);
      // The log grows across renders, and each case is compared with a list of exactly one entry.
      casterLog().clear();
      LightInfo* spot = light(LightInfo::Spot);
      spot->setDirection(Point3F(0, 1, 0));
      spot->range.set(20, 20, 20);
      LightMapParams* lightMap = spot->getExtended<LightMapParams>();
      ASSERT_NE(lightMap, nullptr);
      // Both flags are set before the map is drawn, because the render decides from them which
      // casters take part.
      lightMap->representedInLightmap = c.represented;
      lightMap->includeLightmappedGeometryInShadow = c.include;
      paramsOf(lights.back())->texSize = 32;
      renderMap(paramsOf(lights.back())->getOrCreateShadowMap());
      EXPECT_EQ(casterLog(), std::vector<std::string>{c.seen});
   }

   // A light without lightmap settings always draws them.
   manager.attachLightMapParams = false;
   casterLog().clear();
   // Made after attachLightMapParams is switched off, so this light has no LightMapParams; the
   // assertion below confirms it before the draw relies on it.
   LightInfo* bare = light(LightInfo::Spot);
   ASSERT_EQ(bare->getExtended<LightMapParams>(), nullptr);
   bare->setDirection(Point3F(0, 1, 0));
   bare->range.set(20, 20, 20);
   renderMap(paramsOf(lights.back())->getOrCreateShadowMap());
   EXPECT_EQ(casterLog(), std::vector<std::string>{"box 2 lightmapped 1 other 1"});
}

// Puts one labelled box in front of each face. The label, forward and up vectors recorded at each
// draw then show which face saw which box.
TEST_F(ShadowRenderTest, ACubeMapClearsAndDrawsEachFaceWithItsOwnView)
{
   // The rows follow Direct3D's face order, +x, -x, +y, -y, +z, -z, and the loop at the end pairs
   // row i with draw i, so reordering them breaks the test. The y faces look along the usual up
   // axis and take theirs from z instead.
   const struct
   {
      const char* label;
      Point3F forward, up;
   } faces[6] = {{"+x", Point3F(1, 0, 0), Point3F(0, 1, 0)},  {"-x", Point3F(-1, 0, 0), Point3F(0, 1, 0)},
                 {"+y", Point3F(0, 1, 0), Point3F(0, 0, -1)}, {"-y", Point3F(0, -1, 0), Point3F(0, 0, 1)},
                 {"+z", Point3F(0, 0, 1), Point3F(0, 1, 0)},  {"-z", Point3F(0, 0, -1), Point3F(0, 1, 0)}};
   for (const auto& face : faces)
   {
      // Each box is centred 5 units out and is 1 unit wide. The +x box covers x from 4.5 to 5.5
      // but only 0.5 to either side, well inside one 90-degree view and outside the other five.
      const Point3F centre = face.forward * 5.0f;
      caster(face.label, StaticShapeObjectType, Box3F(centre - Point3F(0.5f, 0.5f, 0.5f), centre + Point3F(0.5f, 0.5f, 0.5f)));
   }
   LightInfo* point = light(LightInfo::Point);
   point->range.set(20, 20, 20);
   ShadowMapParams* params = paramsOf(lights.back());
   params->shadowType = ShadowType_CubeMap;
   params->texSize = 32;
   cameraAt(Point3F(0, -50, 0));
   LightShadowMap* map = params->getOrCreateShadowMap();
   const DeviceView before(device);

   const std::vector<std::string> calls = renderMap(map);
   EXPECT_NE(findCall(calls, "CreateCubeTexture(32, 1, RENDERTARGET, R32F"), std::string::npos);
   // Each face is a surface of its own, so a cube needs six clears where a spot map or an atlas
   // needs one.
   EXPECT_EQ(callsWith(calls, "Clear(0, TARGET|ZBUFFER|STENCIL, 0xffffffff, 1, 0)").size(), 6u);
   EXPECT_EQ(callsWith(calls, "D3DPERF_BeginEvent(0xffffffff, CubeLightShadowMap_Render_Face)").size(), 6u);
   // Fatal, because the loop below indexes six entries. A box seen by two faces, or by none,
   // changes the count.
   ASSERT_EQ(sightings().size(), 6u) << "each face sees the box ahead of it and no other";
   for (U32 i = 0; i < 6; ++i)
   {
      SCOPED_TRACE(faces[i].label);
      EXPECT_EQ(sightings()[i].label, faces[i].label);
      expectNear(sightings()[i].forward, faces[i].forward, "forward");
      expectNear(sightings()[i].up, faces[i].up, "up");
   }
   EXPECT_TRUE(map->hasShadowTex());
   EXPECT_EQ(map->getTexture(), nullptr) << "a cube map has no 2D texture";
   EXPECT_TRUE(DeviceView(device) == before);
   map->releaseTextures();
   EXPECT_FALSE(map->hasShadowTex()) << "releasing drops the cube texture too";
}

TEST_F(ShadowRenderTest, DualParaboloidHalvesSitSideBySideInOnePassOrTwo)
{
   // This box lies on the light's +y side and the next on its -y side, both within the range of
   // 10, so each paraboloid half has exactly one caster.
   caster("front", StaticShapeObjectType, Box3F(-1, 4, -1, 1, 6, 1));
   caster("back", StaticShapeObjectType, Box3F(-1, -6, -1, 1, -4, 1));
   cameraAt(Point3F(30, 0, 0));
   for (ShadowType type : {ShadowType_DualParaboloid, ShadowType_DualParaboloidSinglePass})
   {
      SCOPED_TRACE(type);
      sightings().clear();
      LightInfo* point = light(LightInfo::Point);
      point->setDirection(Point3F(0, 1, 0));
      point->range.set(10, 10, 10);
      ShadowMapParams* params = paramsOf(lights.back());
      // Set before the map is created, as the static_cast depends on it.
      params->shadowType = type;
      params->texSize = 32;
      auto* map = static_cast<DualParaboloidLightShadowMap*>(params->getOrCreateShadowMap());
      // Done once the map exists and before it is rendered, since the casters record what they see
      // during the render.
      for (auto& c : casters)
         c->watched = map;

      const std::vector<std::string> calls = renderMap(map);
      EXPECT_NE(findCall(calls, "CreateTexture(64x32, 1, RENDERTARGET, R32F"), std::string::npos) << "twice as wide";
      EXPECT_EQ(callsWith(calls, "Clear(").size(), 1u);
      EXPECT_EQ(callsWith(calls, "FrontFacingParaboloid").size(), 1u);
      // Halving x and adding -0.5 takes the span -1..1 to -1..0, the left half; adding 0.5 takes
      // it to 0..1, the right half. These are the two offsets expected below.
      EXPECT_EQ(map->getAtlasScale(), Point2F(0.5f, 1.0f));
      if (type == ShadowType_DualParaboloid)
      {
         EXPECT_EQ(callsWith(calls, "BackFacingParaboloid").size(), 1u);
         ASSERT_EQ(labelsSeen(), (std::vector<std::string>{"front", "back"})) << "a pass for each half";
         EXPECT_EQ(sightings()[0].atlasOffset, Point2F(-0.5f, 0.0f));
         EXPECT_EQ(sightings()[1].atlasOffset, Point2F(0.5f, 0.0f));
         expectNear(sightings()[1].forward, Point3F(0, -1, 0), "the back half looks backwards");
      }
      else
      {
         EXPECT_TRUE(callsWith(calls, "BackFacingParaboloid").empty());
         std::vector<std::string> seen = labelsSeen();
         // With a single state the order of the two draws does not matter here, so the labels are
         // sorted before they are compared.
         std::sort(seen.begin(), seen.end());
         ASSERT_EQ(seen, (std::vector<std::string>{"back", "front"})) << "one state sees both halves";
         // There is no second state in the single pass, so both casters see the offset of the left
         // half.
         EXPECT_EQ(sightings()[0].atlasOffset, Point2F(-0.5f, 0.0f));
         EXPECT_EQ(sightings()[1].atlasOffset, Point2F(-0.5f, 0.0f));
      }
   }
}

TEST_F(ShadowRenderTest, SplitMapsFillTheirAtlasCellsAndTheLastMayDrawOnlyTerrain)
{
   // Holds the split settings and what they should lead to: the start of the texture call and one
   // viewport per split, in drawing order.
   struct Case
   {
      S32 splits, texSize;
      bool terrainOnly;
      const char* texture;
      std::vector<RectI> viewports;
   };
   // Four splits form a two by two square, two or three a single row. The middle case asks for
   // 4096 and is expected to get cells of 1024, hence 3 * 1024 = 3072 across.
   const Case cases[] = {
      {4, 32, true, "CreateTexture(64x64,", {RectI(0, 0, 32, 32), RectI(32, 0, 32, 32), RectI(0, 32, 32, 32), RectI(32, 32, 32, 32)}},
      {3, 4096, false, "CreateTexture(3072x1024,", {RectI(0, 0, 1024, 1024), RectI(1024, 0, 1024, 1024), RectI(2048, 0, 1024, 1024)}},
      {2, 32, true, "CreateTexture(64x32,", {RectI(0, 0, 32, 32), RectI(32, 0, 32, 32)}},
   };
   caster("terrain", TerrainObjectType, Box3F(-50, -50, -2, 50, 50, -1));
   caster("shape", ShapeBaseObjectType, Box3F(-1, 2, -1, 1, 4, 1));
   // The marker stands in the same place as the shape but appears in no expected list, so its type
   // alone must keep it out of the map.
   caster("marker", MarkerObjectType, Box3F(-1, 2, -1, 1, 4, 1));
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.texture);
      sightings().clear();
      cameraAt(Point3F(0, 0, 2));
      LightInfo* sun = light(LightInfo::Vector);
      sun->setDirection(Point3F(0.3f, 0.4f, -0.866f));
      ShadowMapParams* params = paramsOf(lights.back());
      params->numSplits = c.splits;
      params->texSize = c.texSize;
      // Called once the split count and the size are both set, so the checked values are the ones
      // the map is created with.
      params->_validate();
      params->shadowDistance = 40.0f;
      params->lastSplitTerrainOnly = c.terrainOnly;
      LightShadowMap* map = params->getOrCreateShadowMap();
      const DeviceView before(device);

      const std::vector<std::string> calls = renderMap(map);
      EXPECT_NE(findCall(calls, c.texture), std::string::npos);
      EXPECT_EQ(callsWith(calls, "Clear(").size(), 1u) << "one clear for the whole atlas";

      std::vector<std::string> expected;
      // With four splits and a terrain-only last one this builds shape, shape, shape, terrain.
      // Without that setting the last entry is shape too, and terrain is expected nowhere.
      for (S32 i = 0; i < c.splits; ++i)
         expected.push_back(c.terrainOnly && i == c.splits - 1 ? "terrain" : "shape");
      EXPECT_EQ(labelsSeen(), expected) << "shapes cast into the splits; terrain only into a terrain-only last one";
      // One cursor runs through the draws, and each split moves it past those made in its own
      // cell. A draw in a wrong cell, or out of order, stops the cursor, so it ends short of the
      // total.
      size_t seen = 0;
      for (S32 i = 0; i < c.splits; ++i)
         for (; seen < sightings().size() && sightings()[seen].viewport == c.viewports[size_t(i)]; ++seen)
         {
         }
      EXPECT_EQ(seen, sightings().size()) << "each split draws into its own cell, in order";
      EXPECT_TRUE(DeviceView(device) == before);
   }
}
