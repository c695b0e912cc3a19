// Lightning drawn on the recording device: one render instance a scene state and key, the additive state
// block, and every bolt's strips in the lightning's colour until it fades, then in the fade colour with
// the fade's alpha.
#include "keepingBin.h"

#include "V3D/effects/lightning.h"
#include "console/objects/sim.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/primBuilder.h"
#include "materials/textureTestDevice.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
   // Must match the recorded vertices byte for byte, 24 bytes with the colour stored as blue,
   // green, red, alpha.
   struct StripVertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };

   class LightningRenderTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         RecordingSession::get().reset();
         ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
         RecordingSession::get().keepDraws(true);
         GFX->beginScene();
         lightning = new Lightning;
         lightning->markAsGhost(41);
         // The two colours differ in red, green and blue, about (204, 153, 102) against (51, 26,
         // 255) in bytes, so a mixed-up colour or channel order is noticed.
         lightning->color = ColorF(0.8f, 0.6f, 0.4f, 1.0f);
         lightning->fadeColor = ColorF(0.2f, 0.1f, 1.0f, 1.0f);
         ASSERT_TRUE(lightning->registerObject());
      }
      void TearDown() override
      {
         // The lightning goes before the device is destroyed; the pointer is null when SetUp
         // stopped before making it.
         if (lightning)
            lightning->deleteObject();
         GFX->endScene();
         PrimBuild::shutdown();
         GFXDevice::destroy();
         RecordingSession::get().reset();
      }
      Lightning* lightning = nullptr;
   };
}

TEST_F(LightningRenderTest, OneInstanceAStateAndKeyDrawingAdditively)
{
   SceneGraph graph(true);
   // The bin answers NotTaken and just keeps copies, so the test can count the instances and later
   // call one's delegate itself.
   auto* keep = new effectsTest::KeepingBin<ObjectRenderInst>(RenderPassManager::RIT_Foliage, RenderInstKind::Object);
   effectsTest::ScopedRenderPass pass(graph, keep);
   Frustum frustum;
   SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 8, 8), true, false);
   // The frustum is a default one, so culling is switched off to keep the lightning from being
   // dropped.
   state.setRenderEverything(true);
   // The return value is false even when an instance is submitted, so the bin's count is what
   // tells. The second call has the same state and key 3 and adds nothing; key 4 below adds one.
   EXPECT_FALSE(lightning->prepRenderImage(&state, 3, 0, false));
   EXPECT_FALSE(lightning->prepRenderImage(&state, 3, 0, false));
   ASSERT_EQ(keep->taken.size(), 1u);
   EXPECT_EQ(keep->taken[0].type, RenderPassManager::RIT_Foliage.getHashCaseInsensitive());
   EXPECT_FALSE(lightning->prepRenderImage(&state, 4, 0, false));
   EXPECT_EQ(keep->taken.size(), 2u);

   globalRandom.setSeed(99);
   lightning->processEvent(0.5f, 0.5f, nullptr);
   // Time moves on so that at least one bolt has passed its delay; without a started bolt the
   // later check for draws would fail.
   lightning->advanceTime(0.3f);
   // Setup calls and draws are thrown away, so the states found below were set by the delegate.
   RecordingSession::get().takeCalls();
   RecordingSession::get().takeDraws();
   ObjectRenderInst inst = keep->taken[0];
   // With an override material nothing is drawn.
   inst.renderDelegate(&inst, &state, reinterpret_cast<BaseMatInstance*>(&inst));
   EXPECT_TRUE(RecordingSession::get().takeDraws().empty());
   // The same instance with a null material does draw, which shows that the empty result above
   // came from the override.
   inst.renderDelegate(&inst, &state, nullptr);
   EXPECT_FALSE(RecordingSession::get().takeDraws().empty());
   std::string calls;
   // Joining the calls lets each state be searched for on its own, whatever order they were set
   // in.
   for (const std::string& call : RecordingSession::get().takeCalls())
      calls += call + "\n";
   // Source alpha onto the frame (one), no culling, no depth writes.
   for (const char* state : {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(SRCBLEND, 5)",
                             "SetRenderState(DESTBLEND, 2)", "SetRenderState(CULLMODE, 1)",
                             "SetRenderState(ZWRITEENABLE, 0)"})
      EXPECT_NE(calls.find(state), std::string::npos) << state;
}

TEST_F(LightningRenderTest, BoltsTakeTheColourThenTheFadeColour)
{
   globalRandom.setSeed(4242);
   lightning->processEvent(0.25f, 0.75f, nullptr);
   ASSERT_EQ(lightning->getStrikes().size(), 1u);
   U32 fadingSeen = 0, plainSeen = 0;
   // Steps of 0.05 s from the start until the strike ends at 1.6 s.
   for (U32 step = 0; step < 31; step++)
   {
      // 31 steps of 0.05 reach 1.55 s, short of the strike's end; the check below leaves the loop
      // should it end sooner.
      lightning->advanceTime(0.05f);
      if (lightning->getStrikes().empty())
         break;
      // Fetched again at each step, since advancing the time may remove strikes from the list.
      const LightningStrike& strike = lightning->getStrikes().front();
      RecordingSession::get().takeDraws();
      lightning->renderObject(nullptr, nullptr, nullptr);
      const std::vector<RecordingSession::Draw> draws = RecordingSession::get().takeDraws();

      // Runs on through all bolts of the strike, because the draws come in bolt order, each bolt
      // followed by its branches. Bolts that have not started take no draw.
      size_t d = 0;
      for (const LightningBolt& bolt : strike.bolts)
      {
         if (!bolt.startRender)
            continue;
         U8 want[4];
         if (bolt.isFading)
         {
            // The fade can pass 1, so the alpha is held at 0. A fade of 0.4 gives alpha 0.6, or
            // 153 as a byte.
            const ColorI c = ColorF(0.2f, 0.1f, 1.0f, std::max(0.0f, 1.0f - bolt.percentFade)).toColorI();
            want[0] = c.blue, want[1] = c.green, want[2] = c.red, want[3] = c.alpha;
            fadingSeen++;
         }
         else
         {
            const ColorI c = ColorF(0.8f, 0.6f, 0.4f, 1.0f).toColorI();
            want[0] = c.blue, want[1] = c.green, want[2] = c.red, want[3] = c.alpha;
            plainSeen++;
         }
         // The bolt's strip and one a branch, all in the bolt's colour.
         for (size_t strip = 0; strip < 1 + bolt.splits.size(); strip++, d++)
         {
            // Checked before the index is used, so a missing strip fails with its step instead of
            // reading past the end.
            ASSERT_LT(d, draws.size()) << "step " << step;
            std::vector<StripVertex> v(draws[d].vertices.size() / sizeof(StripVertex));
            ASSERT_FALSE(v.empty());
            std::memcpy(v.data(), draws[d].vertices.data(), v.size() * sizeof(StripVertex));
            for (const StripVertex& vertex : v)
            {
               // One unit of difference is allowed for rounding: 0.1 x 255 = 25.5 may become 25 or
               // 26.
               const U8 got[4] = {vertex.b, vertex.g, vertex.r, vertex.a};
               for (U32 k = 0; k < 4; k++)
                  ASSERT_LE(std::abs(S32(got[k]) - S32(want[k])), 1)
                     << "step " << step << " draw " << d << " byte " << k;
            }
         }
      }
      // Every draw must have been matched to a strip, so extra draws fail as well as missing ones.
      EXPECT_EQ(d, draws.size()) << "step " << step;
   }
   // Both colours must have turned up, or the loop could pass without having checked one of them.
   EXPECT_GT(plainSeen, 0u);
   EXPECT_GT(fadingSeen, 0u);
}
