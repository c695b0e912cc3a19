/*
 * Checks GFXDevice against a back end that logs its calls as strings, so a test can compare
 * exactly what was sent and in which order. Setters stage state; updateStates(), a clear or a draw
 * flushes it, and takeCalls() returns the log and empties it. Tests therefore discard the calls of
 * their own preparation before the step they check. The device is a global singleton: the fixture
 * creates one for each test and destroys it afterwards, and a test that destroys it early clears
 * its own pointer. Other tests cover frame events, statistics, resource lifetime and misuse that
 * ends the process.
 */
#include "console/consoleCapture.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "loggingDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace gfxtest;

namespace
{
   // Kept at namespace scope because recordEvent is a plain function with no object to write to. A
   // test clears it before listening and removes the listener when done.
   std::vector<GFXDeviceEventType> sEvents;
   bool recordEvent(GFXDeviceEventType type)
   {
      sEvents.push_back(type);
      return true;
   }

   class DeviceTest : public ::testing::Test
   {
   public:
      void SetUp() override
      {
         device = new LoggingDevice;
         window = new LoggingWindowTarget(*device, "window", Point2I(640, 480));
         window->registerResourceWithDevice(device);
      }
      void TearDown() override
      {
         // The window target is released first, while its device still exists.
         window = nullptr;
         GFXDevice::destroy();
      }

      // Returns a bare pointer to a new reference-counted object; callers put it in a strong
      // reference.
      LoggingTexture* texture(const char* label)
      {
         LoggingTexture* t = new LoggingTexture(device, nullptr, label);
         t->registerResourceWithDevice(device);
         return t;
      }

      LoggingDevice* device = nullptr;
      GFXWindowTargetRef window;
   };
}

TEST(GFXDevice, ListenersHearOfADestructionOnce)
{
   // The platform shutdown and the main loop's teardown both destroy the device; the second finds
   // nothing left to do.
   sEvents.clear();
   GFXDevice::getDeviceEventSignal().notify(recordEvent);
   EXPECT_TRUE(GFXDevice::destroy());
   EXPECT_TRUE(GFXDevice::isDestroyed());
   EXPECT_TRUE(GFXDevice::destroy());
   GFXDevice::getDeviceEventSignal().remove(recordEvent);
   // This test uses no fixture, so there may be no device to begin with. Zero events is then right
   // too; two would mean the second call announced the destruction again.
   EXPECT_TRUE(sEvents.size() <= 1);
}

TEST_F(DeviceTest, FlushSendsOnlyWhatChangedInItsOrder)
{
   struct Case
   {
      const char* name;
      std::function<void(DeviceTest&)> before; ///< staged and flushed first; its calls are not checked
      std::function<void(DeviceTest&)> stage;
      std::vector<std::string> expected;
   };
   // The lambdas capture these by reference. They are still null while the table is built and get
   // their objects afresh for each case in the loop below. light lives here because the device is
   // given its address.
   StrongRefPtr<GFXTextureObject> a, b;
   GFXCubemapHandle cube;
   GFXStateBlockRef block;
   GFXLightInfo light;

   const std::vector<Case> cases = {
      {"a texture already current on a clean stage sends nothing",
       [&](DeviceTest& t) { t.device->setTexture(0, a); },
       [&](DeviceTest& t) { t.device->setTexture(0, a); },
       {}},
      {"setting the current texture while another is pending makes it pending again",
       [&](DeviceTest& t) { t.device->setTexture(0, a); },
       [&](DeviceTest& t) {
          // Stage 0 ends up with the texture it already had, yet the call is still sent: the
          // shortcut for a current texture applies only while the stage has no change pending.
          t.device->setTexture(0, b);
          t.device->setTexture(0, a);
       },
       {"setTexture 0 a"}},
      {"a 2D texture on a cube stage drops the cube map, even a null texture",
       [&](DeviceTest& t) { t.device->setCubeTexture(1, cube); },
       [&](DeviceTest& t) { t.device->setTexture(1, nullptr); },
       {"setTexture 1 null"}},
      {"a cube map binds itself to its stage", nullptr,
       [&](DeviceTest& t) { t.device->setCubeTexture(2, cube); },
       {"cubemap c to stage 2"}},
      {"stages past the back end's sampler count are not bound", nullptr,
       [&](DeviceTest& t) {
          // Stage 7 is accepted without complaint and then left out of the flush; the loop's final
          // check also requires that it does not keep the state dirty.
          t.device->setTexture(3, a);
          t.device->setTexture(7, b);
       },
       {"setTexture 3 a"}},
      {"matrices go projection, world, view whatever the order they were set in", nullptr,
       [&](DeviceTest& t) {
          // Set in the order view, world, projection, so that the expected order cannot come from
          // the order of the calls.
          t.device->setViewMatrix(MatrixF(true));
          t.device->setWorldMatrix(MatrixF(true));
          t.device->setProjectionMatrix(MatrixF(true));
       },
       {"setMatrix projection", "setMatrix world", "setMatrix view"}},
      {"only dirty lights are sent, a null light switched off", nullptr,
       [&](DeviceTest& t) {
          t.device->setLight(2, &light);
          t.device->setLight(5, nullptr);
       },
       {"setLight 2 on", "setLight 5 off"}},
      {"a viewport change alone waits for the next flush", nullptr,
       [&](DeviceTest& t) {
          // A viewport alone does not mark the state dirty. The texture gives the flush something
          // to do, and the viewport goes out with it, after the texture.
          t.device->setViewport(RectI(10, 20, 100, 50));
          EXPECT_FALSE(t.device->stateDirty());
          t.device->setTexture(0, a);
       },
       {"setTexture 0 a", "setViewport 10 20 100 50"}},
      {"a state block is sent once staged", nullptr,
       [&](DeviceTest& t) { t.device->setStateBlock(block); },
       {"setStateBlock block1"}},
      {"setting the current block again cancels a pending change",
       [&](DeviceTest& t) { t.device->setStateBlock(block); },
       [&](DeviceTest& t) {
          // Unlike textures, going back to the current block drops the pending one altogether. The
          // texture is staged so that there is still a flush in which a block call could show up.
          GFXStateBlockDesc other;
          other.setCullMode(GFXCullNone);
          t.device->setStateBlockByDesc(other);
          t.device->setStateBlock(t.device->currentStateBlock());
          t.device->setTexture(0, a);
       },
       {"setTexture 0 a"}},
      {"the global ambient colour reaches the back end when it changed", nullptr,
       [&](DeviceTest& t) {
          // Opaque black equals the colour already set, so it does not count as a change; the
          // second colour does.
          t.device->setGlobalAmbientColor(ColorF(0, 0, 0, 1));
          EXPECT_FALSE(t.device->globalAmbientChanged());
          t.device->setGlobalAmbientColor(ColorF(0.5f, 0.25f, 0, 1));
       },
       {"setGlobalAmbient 0.5 0.25 0 1"}},
      {"buffers are prepared when they became current", nullptr,
       [&](DeviceTest& t) {
          // Both handles go out of scope before the loop flushes. The sizes 7 and 9 differ so that
          // the log tells the buffers apart.
          GFXVertexBufferHandleBase vb;
          vb.set(t.device, 7, nullptr, 16, GFXBufferTypeStatic);
          GFXPrimitiveBufferHandle pb;
          pb.set(t.device, 9, 1, GFXBufferTypeStatic);
          t.device->setVertexBuffer(vb);
          t.device->setPrimitiveBuffer(pb);
       },
       {"prepareVertexBuffer 7", "preparePrimitiveBuffer 9"}},
   };

   for (const Case& c : cases)
   {
      // Each case starts from a fresh device so that earlier cases leave nothing staged.
      TearDown();
      // The fixture has already run SetUp() once for this test, hence the TearDown() before it.
      // The handles are cleared at the end of each round so that no reference to an old device's
      // objects is carried into the next.
      SetUp();
      device->setActiveRenderTarget(window);
      a = texture("a");
      b = texture("b");
      cube = new LoggingCubemap(*device, "c");
      block = device->createStateBlock(GFXStateBlockDesc());
      device->updateStates(true);
      if (c.before)
      {
         c.before(*this);
         device->updateStates();
      }
      // Drops what the preparation logged, so the comparison covers only the calls from staging
      // and the flush after it.
      device->takeCalls();
      c.stage(*this);
      device->updateStates();
      EXPECT_EQ(device->takeCalls(), c.expected) << c.name;
      EXPECT_FALSE(device->stateDirty()) << c.name;
      a = b = nullptr;
      cube = nullptr;
      block = nullptr;
   }
}

TEST_F(DeviceTest, ATextureOnACubeStageReleasesBothCubeReferences)
{
   GFXCubemapHandle cube = new LoggingCubemap(*device, "c");
   device->setCubeTexture(1, cube);
   device->updateStates();
   EXPECT_EQ(cube->getRefCount(), 3); // the test, the current and the pending reference
   // No flush follows: setting the texture lets go of the current cube reference as well as the
   // pending one, which leaves the test's own.
   device->setTexture(1, nullptr);
   EXPECT_EQ(cube->getRefCount(), 1);
}

TEST_F(DeviceTest, ForcedFlushOutsideASceneBeginsAndEndsOneAndKeepsTheDirtyFlags)
{
   // Limits the forced flush to two texture stages, which keeps the expected list short.
   device->numSamplers = 2;
   StrongRefPtr<GFXTextureObject> a = texture("a");
   device->setTexture(1, a);
   device->setStateBlockByDesc(GFXStateBlockDesc());
   device->takeCalls();

   device->updateStates(true);
   // A forced flush sends the full state, not just the changes: stage 0 goes out as null and all
   // eight lights as off although neither was touched. The scene calls at both ends appear because
   // no scene was open.
   const std::vector<std::string> expected = {
      "beginScene",  "setMatrix projection", "setMatrix world", "setMatrix view", "setStateBlock block1 forced",
      "setTexture 0 null", "setTexture 1 a", "setLightMaterial",
      "setLight 0 off", "setLight 1 off", "setLight 2 off", "setLight 3 off", "setLight 4 off", "setLight 5 off",
      "setLight 6 off", "setLight 7 off", "setGlobalAmbient 0 0 0 1", "endScene"};
   EXPECT_EQ(device->takeCalls(), expected);
   EXPECT_TRUE(device->stateDirty()) << "the staged changes are still to be flushed";

   // Inside a scene it neither begins nor ends one.
   device->beginScene();
   device->takeCalls();
   device->updateStates(true);
   const std::vector<std::string> calls = device->takeCalls();
   EXPECT_EQ(calls.front(), "setMatrix projection");
   EXPECT_EQ(calls.back(), "setGlobalAmbient 0 0 0 1");
}

TEST_F(DeviceTest, RenderTargetChangesAreAppliedAtTheFlushAndCounted)
{
   GFXWindowTargetRef other = new LoggingWindowTarget(*device, "other", Point2I(320, 200));
   device->setActiveRenderTarget(window);
   device->updateStates(true);
   device->takeCalls();

   device->pushActiveRenderTarget();
   device->setActiveRenderTarget(other);
   // The viewport is reset to the new target's full size at once, although the target itself is
   // not activated until the flush.
   EXPECT_EQ(device->getViewport(), RectI(0, 0, 320, 200));
   // A viewport beyond the target is clipped to it.
   device->setViewport(RectI(300, 100, 100, 200));
   // The right edge 300 + 100 = 400 is cut to 320, leaving a width of 20; the bottom edge 100 +
   // 200 = 300 is cut to 200, leaving a height of 100.
   EXPECT_EQ(device->getViewport(), RectI(300, 100, 20, 100));
   // clear() flushes first, so the old target is deactivated and the new one activated before
   // anything is cleared.
   device->clear(GFXClearTarget, ColorI(), 1.0f, 0);
   EXPECT_EQ(device->takeCalls(),
             (std::vector<std::string>{"deactivate window", "activate other", "setViewport 300 100 20 100", "clear 1"}));

   device->popActiveRenderTarget();
   device->clear(GFXClearTarget, ColorI(), 1.0f, 0);
   EXPECT_EQ(device->takeCalls(),
             (std::vector<std::string>{"deactivate other", "activate window", "setViewport 0 0 640 480", "clear 1"}));
}

TEST_F(DeviceTest, DrawsFromPrimitiveBuffersUseTheRecords)
{
   GFXPrimitiveBufferHandle pb;
   pb.set(device, 6, 2, GFXBufferTypeStatic);
   // The records use differing numbers so that swapped arguments would show. After the type, the
   // second record's 4, 1, 6, 3, 5 reaches the back end as 4 1 5 6 3: the last field moves ahead
   // of the two before it.
   pb->mPrimitiveArray[0] = {GFXTriangleList, 0, 0, 0, 2, 4};
   pb->mPrimitiveArray[1] = {GFXTriangleStrip, 4, 1, 6, 3, 5};
   device->setPrimitiveBuffer(pb);
   device->drawPrimitives();
   EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"preparePrimitiveBuffer 6", "drawIndexedPrimitive 3 0 0 4 0 2",
                                                            "drawIndexedPrimitive 4 4 1 5 6 3"}));
}

TEST_F(DeviceTest, ADrawOfARecordThePrimitiveBufferLacksIsSkippedWithAnError)
{
   // Record indices come from content (a mesh's draw list), so a bad one is an error, not a fatal stop.
   GFXPrimitiveBufferHandle pb;
   pb.set(device, 6, 2, GFXBufferTypeStatic);
   pb->mPrimitiveArray[0] = {GFXTriangleList, 0, 0, 0, 2, 4};
   pb->mPrimitiveArray[1] = {GFXTriangleStrip, 4, 1, 6, 3, 5};
   // The largest index is included because a check written as index + 1 > count would wrap to 0
   // and let it through. The unbound case has to report 0 records instead of reading a buffer.
   const struct
   {
      const char* what;
      bool bound;
      U32 index;
      const char* error;
   } cases[] = {
      {"one past the last record", true, 2,
       "GFXDevice::drawPrimitive - no primitive record 2 in the current primitive buffer (2 records); the draw is "
       "skipped"},
      {"far past it", true, 0xFFFFFFFFu,
       "GFXDevice::drawPrimitive - no primitive record 4294967295 in the current primitive buffer (2 records); the "
       "draw is skipped"},
      {"no primitive buffer at all", false, 0,
       "GFXDevice::drawPrimitive - no primitive record 0 in the current primitive buffer (0 records); the draw is "
       "skipped"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      device->setPrimitiveBuffer(c.bound ? pb.getPointer() : nullptr);
      // Flushes the buffer change beforehand, so that its prepare call is out of the log and an
      // empty log really means no draw.
      device->updateStates();
      device->takeCalls();
      ConsoleCapture capture;
      device->drawPrimitive(c.index);
      EXPECT_TRUE(device->takeCalls().empty()) << "nothing is drawn";
      EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error});
   }
   // The next good record still draws.
   device->setPrimitiveBuffer(pb);
   // The last case unbound the buffer, so binding it again brings a new prepare call before the
   // draw.
   device->drawPrimitive(1);
   EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"preparePrimitiveBuffer 6", "drawIndexedPrimitive 4 4 1 5 6 3"}));
}

TEST_F(DeviceTest, FrameEventsAndStatistics)
{
   sEvents.clear();
   GFXDevice::getDeviceEventSignal().notify(recordEvent);
   device->init(GFXDisplayMode(), nullptr);

   ASSERT_TRUE(device->beginScene());
   device->setActiveRenderTarget(window);
   device->clear(GFXClearTarget, ColorI(), 1.0f, 0);
   // The two draws add up to 5 + 7 = 12 primitives in 2 calls. The totals are read from the
   // console variables after endScene().
   device->drawPrimitive(GFXTriangleList, 0, 5);
   device->drawPrimitive(GFXTriangleList, 3, 7);
   device->endScene();
   EXPECT_STREQ(Con::getVariable("$GFXDeviceStatistics::polyCount"), "12");
   EXPECT_STREQ(Con::getVariable("$GFXDeviceStatistics::drawCalls"), "2");
   EXPECT_STREQ(Con::getVariable("$GFXDeviceStatistics::renderTargetChanges"), "1");

   // The next frame counts from zero.
   device->beginScene();
   device->endScene();
   EXPECT_STREQ(Con::getVariable("$GFXDeviceStatistics::polyCount"), "0");

   // A record bracketing some work holds what that work drew.
   device->beginScene();
   // The record holds the difference between start() and end(), so work done outside the bracket
   // does not count.
   GFXDeviceStatistics work;
   work.start();
   device->drawPrimitive(GFXTriangleList, 0, 4);
   work.end();
   EXPECT_EQ(work.mPolyCount, 4);
   EXPECT_EQ(work.mDrawCalls, 1);
   device->endScene();

   // The listener stays registered until after destroy(), otherwise the final DeviceDestroyed
   // event would be missed.
   GFXDevice::destroy();
   device = nullptr;
   GFXDevice::getDeviceEventSignal().remove(recordEvent);
   EXPECT_EQ(sEvents, (std::vector<GFXDeviceEventType>{DeviceInitialized, StartOfFrame, EndOfFrame, StartOfFrame,
                                                       EndOfFrame, StartOfFrame, EndOfFrame, DeviceDestroyed}));
}

TEST_F(DeviceTest, DefaultTexturesExistAfterInitAndGoWithTheDevice)
{
   device->init(GFXDisplayMode(), nullptr);
   ASSERT_TRUE(GFXTexHandle::ONE.isValid());
   // The cast holds because the logging device makes LoggingTexture objects, which keep the
   // uploaded bitmap. zup is borrowed from the texture, so it is read before the device goes.
   const GBitmap* zup = static_cast<LoggingTexture*>(GFXTexHandle::ZUP.getPointer())->uploaded.get();
   ASSERT_NE(zup, nullptr);
   EXPECT_EQ(zup->getWidth(), 2u);
   EXPECT_EQ(zup->getFormat(), GFXFormatR8G8B8A8);
   ColorI texel;
   ASSERT_TRUE(zup->getColor(1, 1, texel));
   EXPECT_EQ(texel, ColorI(128, 128, 255, 255));
   GFXDevice::destroy();
   device = nullptr;
   // These handles are static and would outlive the device, so destroying it has to clear them.
   EXPECT_FALSE(GFXTexHandle::ONE.isValid());
   EXPECT_FALSE(GFXTexHandle::ZUP.isValid());
}

TEST_F(DeviceTest, ResourcesOutliveTheirDeviceDetached)
{
   StrongRefPtr<GFXTextureObject> kept = texture("kept");
   GFXDevice::destroy();
   device = nullptr;
   // The test's reference keeps the texture alive, but it must no longer point at the device or at
   // a neighbour in the device's resource list.
   EXPECT_EQ(kept->getOwningDevice(), nullptr);
   EXPECT_EQ(kept->getNextResource(), nullptr);
   kept = nullptr; // leaving no list behind is what matters here
}

TEST_F(DeviceTest, FrustumAndOrthoAreStoredAndScaled)
{
   // Half the width at the near plane is near * tan(90 / 2 degrees) = 1, and an aspect ratio of 1
   // gives the same height.
   device->setFrustum(90.0f, 1.0f, 1.0f, 100.0f);
   F32 l, r, b, t, n, f;
   bool ortho = true;
   device->getFrustum(&l, &r, &b, &t, &n, &f, &ortho);
   EXPECT_NEAR(l, -1.0f, 1e-6f);
   EXPECT_NEAR(r, 1.0f, 1e-6f);
   EXPECT_NEAR(b, -1.0f, 1e-6f);
   EXPECT_NEAR(t, 1.0f, 1e-6f);
   EXPECT_EQ(n, 1.0f);
   EXPECT_EQ(f, 100.0f);
   EXPECT_FALSE(ortho);

   device->setActiveRenderTarget(window);
   device->setFrustum(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
   // In perspective the scale is viewport size over frustum size, times the near distance: 640 / 4
   // * 0.5 = 80 and 480 / 2 * 0.5 = 120.
   EXPECT_EQ(device->getWorldToScreenScale(), Point2F(640.0f / 4.0f * 0.5f, 480.0f / 2.0f * 0.5f));
   // An orthographic scale leaves the near distance out: 640 / 320 and 480 / 240 are both 2, even
   // though near is 0 here.
   device->setOrtho(0.0f, 320.0f, 0.0f, 240.0f, 0.0f, 1.0f);
   EXPECT_TRUE(device->isFrustumOrtho());
   EXPECT_EQ(device->getWorldToScreenScale(), Point2F(2.0f, 2.0f));
}

namespace
{
   // Each broken index ends the process at the boundary, before any array is written.
   class DeviceDeathTest : public DeviceTest
   {
   public:
      void SetUp() override
      {
         // In this style the child process runs the test binary anew up to the death statement
         // instead of continuing from a bare fork.
         GTEST_FLAG_SET(death_test_style, "threadsafe");
         DeviceTest::SetUp();
      }
   };
}

TEST_F(DeviceDeathTest, IndexesOutOfTheirArraysEndTheProcessAtTheBoundary)
{
   // Lights run from 0 to 7, so 8 is the first index past the end. The two pops are made with
   // nothing pushed.
   const std::vector<std::function<void(GFXDevice*)>> misuses = {
      [](GFXDevice* d) { d->setTexture(16, nullptr); },
      [](GFXDevice* d) { d->setCubeTexture(99, nullptr); },
      [](GFXDevice* d) { d->setLight(8, nullptr); },
      [](GFXDevice* d) { d->popWorldMatrix(); },
      [](GFXDevice* d) {
         // One entry is in use before the first push, so the 24th push is the one that runs over.
         for (U32 i = 0; i < 24; ++i)
            d->pushWorldMatrix();
      },
      [](GFXDevice* d) { d->popActiveRenderTarget(); },
   };
   // Each misuse runs in a child process, so the device here is unchanged and can be used for the
   // next one and for the pushes below.
   for (const auto& misuse : misuses)
      EXPECT_EXIT(misuse(device), ::testing::ExitedWithCode(1), "");

   // 23 pushes fit the 24 entries.
   for (U32 i = 0; i < 23; ++i)
      device->pushWorldMatrix();
   for (U32 i = 0; i < 23; ++i)
      device->popWorldMatrix();
}

TEST_F(DeviceTest, ConsoleFunctionsWorkOnTheCurrentDevice)
{
   EXPECT_STREQ(Con::evaluate("return getPixelShaderVersion();"), "3");
   Con::evaluate("setPixelShaderVersion(2.5);");
   EXPECT_EQ(device->getPixelShaderVersion(), 2.5f);
   GFXAdapter adapter;
   adapter.setName("Logging Adapter");
   device->setAdapter(adapter);
   EXPECT_STREQ(Con::evaluate("return getDisplayDeviceInformation();"), "Logging Adapter");
   // The console functions look up the device when called, so with none left they have to return
   // fallback values.
   GFXDevice::destroy();
   device = nullptr;
   EXPECT_STREQ(Con::evaluate("return getDisplayDeviceInformation();"), "(no device)");
   EXPECT_STREQ(Con::evaluate("return getPixelShaderVersion();"), "0");
}
