// The off-screen target bin on the recording back end: the textures it makes as the active target changes
// size (they only grow), the scaled and fixed size modes, the chain of targets used in turn, what a texture
// manager zombify and resurrect and the device's end do to them, the optional blur, and the named-target
// face.
#include "offscreenBinFixture.h"

#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureManager.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"

using namespace offscreenTest;

namespace
{
   // Each test drives a bin through onPreRender and onPostRender by hand and judges it by the
   // creation calls the session logged, so a texture the bin reuses shows up as an empty list.
   class RenderTexTargetBinTest : public OffscreenBinTest
   {
   protected:
      // The size argument shows in the textures in the fixed mode; a WindowSize bin built with the
      // default 256x256 still follows the active target, as the 320x240 step of the first test
      // shows.
      RenderTexTargetBinManager* bin(RenderTexTargetBinManager::TargetSizeType mode, U32 chainLength = 1,
                                     Point2I size = Point2I(256, 256))
      {
         // The recording names formats the Direct3D way, so this GFXFormatR8G8B8A8 reads A8R8G8B8
         // in the expected strings.
         auto* made = new RenderTexTargetBinManager(RenderPassManager::RIT_Custom, 1.0f, 1.0f, GFXFormatR8G8B8A8,
                                                    size, chainLength);
         made->setTargetSizeType(mode);
         pass->addManager(made);
         return made;
      }

      /// One bind and unbind; the textures it made.
      std::vector<std::string> bindOnce(RenderTexTargetBinManager* target, bool* bound = nullptr)
      {
         // Drops whatever was logged before the bind, such as the calls of test setup, so that the
         // result holds the textures of this bind and unbind alone.
         session().takeCalls();
         const bool wasBound = target->onPreRender(nullptr, false);
         if (bound)
            *bound = wasBound;
         // A refused bind has pushed no target, so there is nothing to undo; the zero-length chain
         // test goes this way.
         if (wasBound)
            target->onPostRender();
         return texturesMade(session().takeCalls());
      }
   };
}

TEST_F(RenderTexTargetBinTest, TargetsFollowTheActiveSizeButOnlyGrow)
{
   // One bin goes through all the steps, so each expectation rests on the sizes before it and the
   // steps can't be reordered: 640x200 makes nothing because 640x480 came just before.
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   const struct
   {
      S32 width, height;
      std::vector<std::string> made;
      Point2I size;
   } steps[] = {
      {320, 240, {"320x240 A8R8G8B8"}, {320, 240}},
      {200, 100, {}, {320, 240}}, // a smaller window keeps the textures
      {320, 240, {}, {320, 240}},
      {640, 480, {"640x480 A8R8G8B8"}, {640, 480}},
      {640, 200, {}, {640, 480}},
   };
   for (const auto& step : steps)
   {
      SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
      activeOfSize(step.width, step.height);
      bool bound = false;
      EXPECT_EQ(bindOnce(target, &bound), step.made);
      EXPECT_TRUE(bound);
      EXPECT_EQ(target->getTargetSize(), step.size);
      // The viewport covers the whole texture, not the smaller window: at 200x100 it is still
      // 320x240.
      EXPECT_EQ(target->getTargetViewport(), RectI(Point2I(0, 0), step.size));
      GFXTextureObject* texture = target->getTargetTexture(0);
      // Stops the test here on null, because the next line reads the texture's size through the
      // pointer.
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(Point2I(S32(texture->getWidth()), S32(texture->getHeight())), step.size);
   }
}

TEST_F(RenderTexTargetBinTest, ScaledAndFixedSizes)
{
   RenderTexTargetBinManager* scaled = bin(RenderTexTargetBinManager::WindowSizeScaled);
   scaled->setTargetScale(Point2F(0.25f, 0.25f));
   RenderTexTargetBinManager* fixed = bin(RenderTexTargetBinManager::FixedSize, 1, Point2I(128, 64));

   // A quarter of 1024x768 is exactly 256x192.
   activeOfSize(1024, 768);
   EXPECT_EQ(bindOnce(scaled), std::vector<std::string>{"256x192 A8R8G8B8"});
   activeOfSize(1023, 767); // rounded down: 255.75 x 191.75 fits in what is there
   EXPECT_EQ(bindOnce(scaled), std::vector<std::string>());
   // 1028 / 4 = 257, a single texel more than the texture has, and that is enough for a new one;
   // the height stays at 768 / 4 = 192.
   activeOfSize(1028, 768);
   EXPECT_EQ(bindOnce(scaled), std::vector<std::string>{"257x192 A8R8G8B8"});

   // A fixed size is kept whatever the window, and made on first use.
   EXPECT_EQ(bindOnce(fixed), std::vector<std::string>{"128x64 A8R8G8B8"});
   activeOfSize(2048, 1024);
   EXPECT_EQ(bindOnce(fixed), std::vector<std::string>());
   EXPECT_EQ(fixed->getTargetSize(), Point2I(128, 64));
}

TEST_F(RenderTexTargetBinTest, BindingAttachesThePassDepthAndSetsTheViewportThenRestoresTheTarget)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   activeOfSize(160, 120);
   GFXTarget* before = device->getActiveRenderTarget();
   // Passes true where bindOnce passes false, because this test is about binding with the depth
   // surface attached.
   ASSERT_TRUE(target->onPreRender(nullptr, true));
   EXPECT_TRUE(target->isTargetBound());
   // A chain index of -1 stands for the current slot.
   EXPECT_EQ(device->getActiveRenderTarget(), target->getTargetForChain(-1));
   EXPECT_EQ(device->getViewport(), RectI(0, 0, 160, 120));
   device->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0); // makes the device apply the target
   const std::vector<std::string> calls = session().takeCalls();
   // The colour texture and, on Direct3D 9, the device's own depth-stencil surface.
   EXPECT_NE(findCall(calls, "SetRenderTarget(0, "), std::string::npos) << ::testing::PrintToString(calls);
   target->onPostRender();
   EXPECT_FALSE(target->isTargetBound());
   EXPECT_EQ(device->getActiveRenderTarget(), before);

   // Unbinding twice must not pop a target that was never pushed.
   target->onPostRender();
   EXPECT_EQ(device->getActiveRenderTarget(), before);
}

TEST_F(RenderTexTargetBinTest, TheChainAdvancesAtEachFrameStartAndEachSlotHasItsOwnTexture)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize, 3);
   activeOfSize(64, 32);
   // The first bind makes the textures of all three slots at once, not one per frame, so later
   // frames need no creation.
   EXPECT_EQ(bindOnce(target), (std::vector<std::string>(3, "64x32 A8R8G8B8")));
   std::vector<GFXTextureObject*> slots;
   for (S32 i = 0; i < 3; ++i)
      slots.push_back(target->getTargetTexture(0, i));
   EXPECT_NE(slots[0], slots[1]);
   EXPECT_NE(slots[1], slots[2]);
   // A slot past the end of the chain and a texture index past the single texture of a slot both
   // give null instead of failing.
   EXPECT_EQ(target->getTargetTexture(0, 3), nullptr);
   EXPECT_EQ(target->getTargetTexture(1, 0), nullptr);

   // The index starts at 0 and moves before each check, wrapping after slot 2: 1, 2, 0, 1.
   for (U32 frame : {1u, 2u, 0u, 1u})
   {
      GFXDevice::getDeviceEventSignal().trigger(StartOfFrame);
      EXPECT_EQ(target->getCurrentChainIndex(), frame);
      // Without a slot argument the lookup follows the current slot, so it must return the same
      // object the first bind made there.
      EXPECT_EQ(target->getTargetTexture(0), slots[frame]);
      ASSERT_TRUE(target->onPreRender(nullptr));
      EXPECT_EQ(device->getActiveRenderTarget(), target->getTargetForChain(S32(frame)));
      target->onPostRender();
   }
}

TEST_F(RenderTexTargetBinTest, ZombifyReleasesTheTexturesAndResurrectMakesThemAgain)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   RenderTexTargetBinManager* fixed = bin(RenderTexTargetBinManager::FixedSize, 1, Point2I(32, 16));
   activeOfSize(100, 50);
   EXPECT_EQ(bindOnce(target), std::vector<std::string>{"100x50 A8R8G8B8"});
   EXPECT_EQ(bindOnce(fixed), std::vector<std::string>{"32x16 A8R8G8B8"});
   // Counted after both bins have their textures, so that a drop below it after the zombify event
   // means something was released.
   const U32 live = session().liveObjects();

   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_EQ(target->getTargetTexture(0), nullptr);
   EXPECT_EQ(target->getTargetForChain(-1), nullptr);
   EXPECT_EQ(fixed->getTargetTexture(0), nullptr);
   EXPECT_LT(session().liveObjects(), live) << "the recording textures were released";
   EXPECT_FALSE(target->onPreRender(nullptr)) << "nothing to bind while zombified";

   // The event itself makes no textures: bindOnce throws away calls logged before its bind, so
   // textures made in the event's handler would be missing from the lists expected below.
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ResurrectEvent);
   EXPECT_EQ(bindOnce(target), std::vector<std::string>{"100x50 A8R8G8B8"});
   EXPECT_EQ(bindOnce(fixed), std::vector<std::string>{"32x16 A8R8G8B8"});
}

TEST_F(RenderTexTargetBinTest, ChainLengthZeroBindsNothing)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   activeOfSize(64, 64);
   ASSERT_EQ(bindOnce(target).size(), 1u);
   target->setTargetChainLength(0);
   GFXTarget* before = device->getActiveRenderTarget();
   // Starts as true, so the false checked below must have come from the bind.
   bool bound = true;
   EXPECT_EQ(bindOnce(target, &bound), std::vector<std::string>());
   EXPECT_FALSE(bound);
   EXPECT_EQ(device->getActiveRenderTarget(), before);
   EXPECT_EQ(target->getTargetTexture(0), nullptr);
   GFXDevice::getDeviceEventSignal().trigger(StartOfFrame); // no division by the empty chain
   EXPECT_EQ(target->getCurrentChainIndex(), 0u);

   // A chain can grow again from zero, and the next bind fills both new slots at the size of the
   // active target.
   target->setTargetChainLength(2);
   EXPECT_EQ(bindOnce(target), (std::vector<std::string>(2, "64x64 A8R8G8B8")));
}

TEST_F(RenderTexTargetBinTest, AFormatChangeMakesTheTexturesAgainInTheNewFormat)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   activeOfSize(64, 64);
   ASSERT_EQ(bindOnce(target), std::vector<std::string>{"64x64 A8R8G8B8"});
   session().takeCalls();
   // There is no bind between this call and the check, so the textures are made inside
   // setTargetFormat, at the size they already had.
   EXPECT_TRUE(target->setTargetFormat(GFXFormatR16G16B16A16F));
   EXPECT_EQ(texturesMade(session().takeCalls()), std::vector<std::string>{"64x64 A16B16G16R16F"});
   // Setting the format it already has still returns true; the result means the format is in
   // place, not that something changed.
   EXPECT_TRUE(target->setTargetFormat(GFXFormatR16G16B16A16F));
   EXPECT_EQ(texturesMade(session().takeCalls()), std::vector<std::string>()) << "no change, nothing made";
   EXPECT_EQ(target->getTargetFormat(), GFXFormatR16G16B16A16F);
}

TEST_F(RenderTexTargetBinTest, TheBlurRunsOverTheFirstTextureAfterEachUnbind)
{
   // The blur's shader is declared under this name before the blur is turned on.
   declareShader("BlurDepthShader", "blurV.hlsl", "blurP.hlsl");
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   target->setBlurEnabled(true); // before the first frame: no size yet
   EXPECT_TRUE(target->isBlurEnabled());
   activeOfSize(64, 32);
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   ASSERT_TRUE(target->onPreRender(nullptr));
   EXPECT_EQ(texturesMade(session().takeCalls()), (std::vector<std::string>{"64x32 A8R8G8B8", "64x32 A8R8G8B8"}))
      << "the target and the blur's scratch texture";
   // Draws have to be kept before the unbind, since it is onPostRender that runs the blur.
   session().keepDraws(true);
   target->onPostRender();
   std::vector<RecordingSession::Draw> draws = session().takeDraws();
   ASSERT_EQ(draws.size(), 2u) << "the blur's two passes";
   // The blur steps by texels of the target: half a texel of 64 across is 1 / 64 in clip units.
   F32 firstX;
   // The vertices are kept as raw bytes, so the first float, the x of the first corner, is copied
   // out rather than read through a cast pointer. Clip space is 2 units wide, so a texel is 2 /
   // 64, half of it 1 / 64, and x is -1.015625.
   std::memcpy(&firstX, draws[0].vertices.data(), sizeof(firstX));
   EXPECT_FLOAT_EQ(firstX, -1.0f - 1.0f / 64.0f);

   target->setBlurEnabled(false);
   EXPECT_FALSE(target->isBlurEnabled());
   // Draws are still being kept here, so the empty list after this second bind and unbind shows
   // that the blur was skipped.
   ASSERT_TRUE(target->onPreRender(nullptr));
   target->onPostRender();
   EXPECT_TRUE(session().takeDraws().empty());
   session().keepDraws(false);
   device->endScene();
}

TEST_F(RenderTexTargetBinTest, TheNamedTargetFaceReadsTheCurrentSlotWithPointClampedSampling)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize, 2);
   ASSERT_TRUE(MatTextureTarget::registerTarget("offscreenTestTarget", target));
   // Found with a capital O though registered with a small one: the lookup ignores case.
   EXPECT_EQ(MatTextureTarget::findTargetByName("OffscreenTestTarget"), target);
   activeOfSize(48, 24);
   bindOnce(target);
   // The same object seen through its base type, whose getTargetTexture takes no slot and so must
   // pick the current one by itself.
   MatTextureTarget* face = target;
   EXPECT_EQ(face->getTargetTexture(0), target->getTargetTexture(0, 0));
   GFXDevice::getDeviceEventSignal().trigger(StartOfFrame);
   EXPECT_EQ(face->getTargetTexture(0), target->getTargetTexture(0, 1));
   EXPECT_EQ(face->getTargetViewport(), RectI(0, 0, 48, 24));
   EXPECT_EQ(face->getTargetConditioner(), nullptr);

   // Starts from wrapping and linear filtering, the opposite of what is expected, so a field that
   // setupSamplerState left alone would fail its check.
   GFXSamplerStateDesc sampler = GFXSamplerStateDesc::getWrapLinear();
   face->setupSamplerState(&sampler);
   EXPECT_EQ(sampler.addressModeU, GFXAddressClamp);
   EXPECT_EQ(sampler.addressModeV, GFXAddressClamp);
   EXPECT_EQ(sampler.magFilter, GFXTextureFilterPoint);
   EXPECT_EQ(sampler.minFilter, GFXTextureFilterPoint);
   EXPECT_EQ(sampler.mipFilter, GFXTextureFilterPoint);

   // Deleting the bin takes its name out of the table.
   pass->removeManager(target);
   target->deleteObject();
   EXPECT_EQ(MatTextureTarget::findTargetByName("offscreenTestTarget"), nullptr);
}

TEST_F(RenderTexTargetBinTest, TheTargetsGoWithTheDeviceAndComeBackOnTheNext)
{
   RenderTexTargetBinManager* target = bin(RenderTexTargetBinManager::WindowSize);
   declareShader("BlurDepthShader", "blurV.hlsl", "blurP.hlsl");
   target->setBlurEnabled(true);
   activeOfSize(32, 32);
   bindOnce(target);
   ASSERT_NE(target->getTargetTexture(0), nullptr);
   // The test's own references go first; a texture or target still held here would be counted as
   // live after the device is gone and hide what the bin does.
   activeTextures.clear();
   activeTargets.clear();
   device->setActiveRenderTarget(primary());

   destroyAll();
   EXPECT_EQ(session().liveObjects(), 0u) << "nothing of the bin's is left on the device";
   EXPECT_EQ(target->getTargetTexture(0), nullptr);
   EXPECT_TRUE(target->isBlurEnabled()) << "still asked for, for the next device";
   EXPECT_FALSE(target->onPreRender(nullptr)) << "no device: nothing to bind";

   // On a new device the targets and the blur come back at the next bind.
   makeDevice(320, 240);
   activeOfSize(32, 32);
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   ASSERT_TRUE(target->onPreRender(nullptr));
   // Two of the same size again: the target's texture and the blur's scratch texture, both made by
   // this one bind.
   EXPECT_EQ(texturesMade(session().takeCalls()), (std::vector<std::string>(2, "32x32 A8R8G8B8")));
   session().keepDraws(true);
   target->onPostRender();
   EXPECT_EQ(session().takeDraws().size(), 2u) << "blurred again";
   session().keepDraws(false);
   device->endScene();
}
