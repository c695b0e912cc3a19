// Foliage drawing on the recording device: one indexed draw per visible leaf with its own index range, one
// draw for everything without culling, none for bins behind the camera; the placement rings while a
// mission is edited (720 vertices, the alpha ramp, the rotation by elapsed time), HideFoliage keeping the
// rings and freezing the phases, and the shader rebuilt for true billboards.
#include "foliageTestSupport.h"

#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexColor.h"
#include "materials/shaderData.h"
#include "materials/textureTestDevice.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "worldEditor/editTSCtrl.h"

#include <memory>

using namespace foliageTest;

namespace
{
   struct IndexedDraw
   {
      U32 startIndex, primitives;
   };

   std::vector<IndexedDraw> indexedDraws()
   {
      std::vector<IndexedDraw> out;
      for (const std::string& call : RecordingSession::get().takeCalls())
      {
         if (call.rfind("DrawIndexedPrimitive(", 0) != 0)
            continue;
         S32 base = 0;
         U32 minIndex = 0, verts = 0, start = 0, count = 0;
         char type[64] = {};
         if (sscanf(call.c_str(), "DrawIndexedPrimitive(%63[^,], %d, %u, %u, %u, %u)", type, &base, &minIndex, &verts,
                    &start, &count) == 6)
            out.push_back({start, count});
      }
      return out;
   }
}

class FoliageRenderTest : public FoliageTest
{
protected:
   void SetUp() override
   {
      RecordingSession::get().reset();
      device = D3D9TestDevice::createRecording<TextureTestDevice>();
      ASSERT_NE(device, nullptr);
      D3DXLoader::setLibraryName(nullptr);
      D3DXLoader::bind();
      ASSERT_TRUE(D3DXLoader::isLoaded());
      device->setPixelShaderVersion(3.0f);
      shaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/V3D/effects/shaders");
      ASSERT_TRUE(Varnok::FS::Mount("foliageShaders", shaders));
      Con::evaluate("new ShaderData(fxFoliageReplicatorShader) { DXVertexShaderFile = \"foliageShaders:/foliageV.hlsl\";"
                    "DXPixelShaderFile = \"foliageShaders:/foliageP.hlsl\"; pixVersion = 2.0;"
                    "samplerNames[0] = \"$diffuseMap\"; samplerNames[1] = \"$alphaMap\"; };");
      FoliageTest::SetUp();
   }
   void TearDown() override
   {
      FoliageTest::TearDown();
      gEditingMission = false;
      Con::evaluate("fxFoliageReplicatorShader.delete();");
      if (shaders)
      {
         if (shaders->getChangeNotifier())
            shaders->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(shaders);
      }
      GFXDevice::destroy();
      RecordingSession::get().reset();
   }

   /// Draws the foliage once from a camera at eye looking along +y (or -y), with a wide view.
   void draw(fxFoliageReplicator* foliage, const Point3F& eye, bool lookBack = false)
   {
      MatrixF camera(true);
      if (lookBack)
      {
         camera.m[0] = -1.0f; // half a turn about z
         camera.m[5] = -1.0f;
      }
      camera.setPosition(eye);
      Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1000.0f, camera);
      SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 64, 64), true, false);
      RecordingSession::get().takeCalls();
      device->beginScene();
      foliage->renderObject(nullptr, &state, nullptr);
      device->endScene();
   }

   D3D9TestDevice* device = nullptr;
   Varnok::FS::FileSystemRef shaders;
   SceneGraph graph{true};
};

TEST_F(FoliageRenderTest, VisibleLeavesDrawTheirOwnIndexRanges)
{
   ConsoleCapture quiet;
   ClientFoliage* foliage = replicated(server("ViewDistance = 500;"));
   ASSERT_NE(foliage->getShader(), nullptr);
   ASSERT_EQ(foliage->getPlacedCount(), 40u);

   std::vector<IndexedDraw> leaves;
   for (const FoliageCullNode* node : foliage->getCullNodes())
      if (node->level == 0 && node->primitiveCount > 0)
         leaves.push_back({node->firstIndex, node->primitiveCount});

   // Seen from outside the ring: every leaf once, in the tree's order, together every billboard once.
   draw(foliage, Point3F(0, -80, 5));
   std::vector<IndexedDraw> drawn = indexedDraws();
   ASSERT_EQ(drawn.size(), leaves.size());
   U32 primitives = 0;
   for (size_t i = 0; i < drawn.size(); ++i)
   {
      primitives += drawn[i].primitives;
      EXPECT_EQ(drawn[i].primitives, leaves[i].primitives) << i;
   }
   std::vector<U32> starts, wanted;
   for (size_t i = 0; i < drawn.size(); ++i)
   {
      starts.push_back(drawn[i].startIndex);
      wanted.push_back(leaves[i].startIndex);
   }
   std::sort(starts.begin(), starts.end());
   std::sort(wanted.begin(), wanted.end());
   EXPECT_EQ(starts, wanted);
   EXPECT_EQ(primitives, 80u);

   // Facing away: no bin is in view.
   draw(foliage, Point3F(0, -80, 5), true);
   EXPECT_TRUE(indexedDraws().empty());

   // The view reaches only ViewDistance + FadeInRegion (70 here): the near part of the ring.
   foliage->mFieldData.viewDistance = 60.0f;
   draw(foliage, Point3F(0, -80, 5));
   const size_t nearOnly = indexedDraws().size();
   EXPECT_GT(nearOnly, 0u);
   EXPECT_LT(nearOnly, leaves.size());

   // Without culling, one draw of every quad.
   foliage->mFieldData.useCulling = false;
   draw(foliage, Point3F(0, -80, 5), true);
   drawn = indexedDraws();
   ASSERT_EQ(drawn.size(), 1u);
   EXPECT_EQ(drawn[0].startIndex, 0u);
   EXPECT_EQ(drawn[0].primitives, 80u);
}

TEST_F(FoliageRenderTest, PlacementRingsWhileEditingAndHiddenFoliageFreezesItsPhases)
{
   ConsoleCapture quiet;
   ClientFoliage* foliage = replicated(
      server("InnerRadiusX = 10; InnerRadiusY = 5; PlacementAreaHeight = 8; PlacementColour = \"0.4 0 0.8 1\";"
             "SwayOn = 1; LightOn = 1; ViewDistance = 500;"));
   ASSERT_GT(foliage->getGlobalSwayTimeRatio(), 0.0f);

   // Not editing: no rings.
   RecordingSession::get().keepDraws(true);
   draw(foliage, Point3F(0, -80, 5));
   EXPECT_TRUE(RecordingSession::get().takeDraws().empty());

   gEditingMission = true;
   Platform::advanceTime(250);
   draw(foliage, Point3F(0, -80, 5));
   EXPECT_EQ(foliage->getRingRotation(), 250u);
   Platform::advanceTime(200);
   const F32 swayBefore = foliage->getGlobalSwayPhase();
   draw(foliage, Point3F(0, -80, 5));
   EXPECT_EQ(foliage->getRingRotation(), 90u); // 450 mod 360
   EXPECT_NEAR(foliage->getGlobalSwayPhase() - swayBefore, foliage->getGlobalSwayTimeRatio() * 0.2f, 1e-5f);
   std::vector<RecordingSession::Draw> rings = RecordingSession::get().takeDraws();
   ASSERT_EQ(rings.size(), 4u); // two frames, outer and inner ring each

   struct Ring
   {
      F32 rx, ry;
   } radii[2] = {{40, 40}, {10, 5}};
   for (U32 r = 0; r < 2; ++r)
   {
      const RecordingSession::Draw& ring = rings[2 + r];
      EXPECT_EQ(ring.type, D3DPT_TRIANGLESTRIP);
      EXPECT_EQ(ring.primitiveCount, 718u);
      ASSERT_EQ(ring.stride, 24u);
      ASSERT_GE(ring.vertices.size(), 720u * 24);
      for (U32 v = 0; v < 720; ++v)
      {
         F32 p[3];
         U32 colour = 0;
         std::memcpy(p, &ring.vertices[v * 24], 12);
         std::memcpy(&colour, &ring.vertices[v * 24 + 12], 4);
         // The second frame starts from the rotation the first one left: 250 degrees.
         const U32 i = 250 + v / 2;
         const F32 angle = mDegToRad(-F32(i));
         EXPECT_NEAR(p[0], std::cos(angle) * radii[r].rx, 1e-3f) << r << " " << v;
         EXPECT_NEAR(p[1], std::sin(angle) * radii[r].ry, 1e-3f) << r << " " << v;
         EXPECT_EQ(p[2], v % 2 ? 4.0f : -4.0f) << v;
         const ColorI c = unpackVertexColor(colour);
         EXPECT_NEAR(c.alpha, (v / 2) / 360.0 * 255.0, 1.0) << v;
         EXPECT_EQ(c.red, 102);
         EXPECT_EQ(c.blue, 204);
      }
   }

   // Hidden: the rings stay, the billboards and the phases stop.
   foliage->mFieldData.hideFoliage = true;
   const F32 sway = foliage->getGlobalSwayPhase(), light = foliage->getGlobalLightPhase();
   Platform::advanceTime(300);
   draw(foliage, Point3F(0, -80, 5));
   EXPECT_EQ(RecordingSession::get().takeDraws().size(), 2u);
   EXPECT_TRUE(indexedDraws().empty());
   EXPECT_EQ(foliage->getGlobalSwayPhase(), sway);
   EXPECT_EQ(foliage->getGlobalLightPhase(), light);
   EXPECT_EQ(foliage->getRingRotation(), 30u);
}

TEST_F(FoliageRenderTest, DebugBinsAreBoxesGreenWhenSeenAndOrangeWhenNot)
{
   ConsoleCapture quiet;
   ClientFoliage* foliage = replicated(server("ViewDistance = 500; UseDebugInfo = 1; DebugBoxHeight = 0.5;"));
   const std::vector<FoliageCullNode*>& nodes = foliage->getCullNodes();
   RecordingSession::get().keepDraws(true);

   struct Case
   {
      bool lookBack;
      size_t boxes;
      ColorI colour;
   } cases[] = {
      {false, nodes.size(), ColorI(0, 255, 26, 255)}, // every bin seen
      {true, 1, ColorI(255, 204, 26, 255)},           // the root unseen: nothing below it is visited
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.lookBack);
      draw(foliage, Point3F(0, -80, 5), c.lookBack);
      std::vector<RecordingSession::Draw> lines;
      for (RecordingSession::Draw& d : RecordingSession::get().takeDraws())
         if (d.type == D3DPT_LINESTRIP)
            lines.push_back(std::move(d));
      ASSERT_EQ(lines.size(), 6 * c.boxes);
      const Box3F& root = nodes[0]->box;
      const F32 top = root.minExtents.z + 0.5f * (root.maxExtents.z - root.minExtents.z);
      F32 highest = -1e9f;
      for (size_t i = 0; i < 6; ++i)
      {
         ASSERT_EQ(lines[i].primitiveCount, 4u);
         ASSERT_GE(lines[i].vertices.size(), 5u * 24);
         for (U32 v = 0; v < 5; ++v)
         {
            F32 p[3];
            U32 colour = 0;
            std::memcpy(p, &lines[i].vertices[v * 24], 12);
            std::memcpy(&colour, &lines[i].vertices[v * 24 + 12], 4);
            highest = std::max(highest, p[2]);
            const ColorI got = unpackVertexColor(colour);
            EXPECT_NEAR(got.red, c.colour.red, 1);
            EXPECT_NEAR(got.green, c.colour.green, 1);
            EXPECT_NEAR(got.blue, c.colour.blue, 1);
         }
      }
      EXPECT_FLOAT_EQ(highest, top);
   }
}

TEST_F(FoliageRenderTest, TrueBillboardsRebuildTheShaderAndAMissingShaderDrawsNothing)
{
   fxFoliageReplicator* from = server("ViewDistance = 500;");
   ClientFoliage* foliage = ghost(from);
   GFXShader* plain = foliage->getShader();
   ASSERT_NE(plain, nullptr);
   from->mFieldData.useTrueBillboards = true;
   std::vector<U8> bytes = packed(from);
   BitStream in(bytes.data(), S32(bytes.size()));
   foliage->unpackUpdate(nullptr, &in);
   EXPECT_NE(foliage->getShader(), nullptr);
   EXPECT_NE(foliage->getShader(), plain);

   // The first draw of a ghost that was never replicated replicates it.
   {
      ConsoleCapture capture;
      draw(foliage, Point3F(0, -80, 5));
      EXPECT_EQ(capture.texts().front(), "fxFoliageReplicator::renderObject - tried to render a non replicated "
                                         "fxFoliageReplicator; replicating it now...");
   }
   EXPECT_EQ(foliage->getPlacedCount(), 40u);
   EXPECT_FALSE(indexedDraws().empty());

   Con::evaluate("fxFoliageReplicatorShader.delete();");
   ConsoleCapture missing;
   ClientFoliage* without = ghost(from);
   EXPECT_EQ(without->getShader(), nullptr);
   EXPECT_EQ(missing.errors(), std::vector<std::string>{"fxFoliageReplicator::SetupShader - could not find ShaderData "
                                                        "named fxFoliageReplicatorShader"});
   draw(without, Point3F(0, -80, 5));
   EXPECT_FALSE(without->isClientReplicationStarted());
   EXPECT_TRUE(indexedDraws().empty());
   // TearDown deletes the shader data again; a second delete of a missing object only prints.
   Con::evaluate("new ShaderData(fxFoliageReplicatorShader) {};");
}
