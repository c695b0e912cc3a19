// The PC Direct3D 9 device on the recording back end, made as the engine makes it (a window of the window
// manager asks for its target): init, the adapters offered to the registry, window targets and their modes,
// the frame's lost-device wait and the reset with what survives it.
#include "../../console/consoleCapture.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "pcD3D9Fixture.h"
#include "windowManager/win32/win32Window.h"

#include <cstring>

using namespace pcD3D9Test;

// --- init and adapters --------------------------------------------------------------------------------------

TEST_F(PCD3D9DeviceTest, TheFirstWindowCreatesTheDeviceAndLaterOnesGetSwapChainsOfTheirOwn)
{
   // The capture starts before makeDevice because the console lines checked below are written
   // while the device is being initialised.
   ConsoleCapture console;
   makeDevice(320, 240);
   // Taking the calls also empties the recording, so the list taken after the second window holds
   // only what that window caused.
   const std::vector<std::string> calls = session().takeCalls();
   ASSERT_NE(findCall(calls, "CreateDevice("), std::string::npos);
   EXPECT_TRUE(device->isInitialized());
   EXPECT_EQ(GFXDevice::get(), device);
   EXPECT_EQ(recorded()->getPresentParameters().BackBufferWidth, 320u);
   EXPECT_EQ(device->getNumSamplers(), 16u);
   EXPECT_EQ(device->getNumRenderTargets(), 4u);
   EXPECT_FLOAT_EQ(device->getPixelShaderVersion(), 3.0f);
   for (const char* line : {"   Cur. D3DDevice ref count=", "   Pix version detected: 3.000000",
                            "   Maximum number of simultaneous samplers: 16", "   Hardware occlusion query detected: Yes"})
      EXPECT_TRUE(console.mentions(line)) << line;
   ASSERT_NE(device->getCardProfiler(), nullptr);
   EXPECT_STREQ(device->getCardProfiler()->getRendererString().utf8(), "D3D9");
   ASSERT_NE(device->getTextureManager(), nullptr);

   GFXPCD3D9WindowTarget* first = primary();
   EXPECT_TRUE(first->isImplicit());
   EXPECT_EQ(first->getSize(), Point2I(320, 240));
   EXPECT_EQ(first->getFormat(), GFXFormatR8G8B8X8);
   EXPECT_EQ(device->findPrimaryWindowTarget(), first);

   PlatformWindow* second = window(200, 100);
   auto* other = static_cast<GFXPCD3D9WindowTarget*>(second->getGFXTarget());
   const std::vector<std::string> more = session().takeCalls();
   EXPECT_FALSE(other->isImplicit());
   // Zero here, after the earlier list was required to contain CreateDevice, shows that the second
   // window reuses the existing device. What it gets of its own is a swap chain and a matching
   // depth surface, both 200x100.
   EXPECT_EQ(callsWith(more, "CreateDevice(").size(), 0u) << "one device for every window";
   EXPECT_EQ(callsWith(more, "CreateAdditionalSwapChain(200x100").size(), 1u);
   EXPECT_EQ(callsWith(more, "CreateDepthStencilSurface(200x100, D24S8").size(), 1u);
   EXPECT_NE(other->getSwapChain(), first->getSwapChain());

   // The two targets are presented separately: frame() accounts for one Present and the explicit
   // call on the second target for the other, which gives the two counted below.
   EXPECT_TRUE(frame());
   EXPECT_TRUE(other->present());
   const std::vector<std::string> presented = session().takeCalls();
   EXPECT_EQ(callsWith(presented, ".Present()").size(), 2u);
}

TEST_F(PCD3D9DeviceTest, TheRegistryOffersTheDirect3D9AdaptersAndThePreferenceChoosesThem)
{
   // The registry is global, so it is emptied before the Direct3D 9 enumerator is registered and
   // run. Otherwise adapters left by earlier code could be chosen instead.
   GFXInit::cleanup();
   GFXInit::getRegisterDeviceSignal().notify(&GFXPCD3D9Device::enumerateAdapters);
   GFXInit::enumerateAdapters();
   Con::setVariable("$pref::Video::displayDevice", "D3D9");
   GFXAdapter* adapter = GFXInit::getBestAdapterChoice();
   ASSERT_NE(adapter, nullptr);
   EXPECT_EQ(adapter->mType, Direct3D9);
   EXPECT_STREQ(adapter->getName(), "Skelmore Recording Adapter (D3D9)");

   GFXDevice* made = GFXInit::createDevice(adapter);
   ASSERT_NE(made, nullptr);
   // The downcast rests on the type check above: the chosen adapter is Direct3D9, so the registry
   // built the device through this class's own enumerator.
   device = static_cast<GFXPCD3D9Device*>(made);
   EXPECT_EQ(made->getAdapterType(), Direct3D9);
   EXPECT_STREQ(made->getDeviceName(), "Skelmore Recording Adapter (D3D9)");
   EXPECT_EQ(device->getDevice(), nullptr) << "the first window makes the Direct3D device";
   // An empty list would let the loop below pass without checking anything, so the test stops here
   // if no modes are offered.
   ASSERT_FALSE(device->getVideoModes().empty());
   for (const GFXDisplayMode& mode : device->getVideoModes())
      EXPECT_FALSE(mode.fullScreen);
   Con::setVariable("$pref::Video::displayDevice", "");
   GFXInit::cleanup();
}

// --- lost devices and the reset ---------------------------------------------------------------------------

TEST_F(PCD3D9DeviceTest, ALostDeviceIsWaitedForWithinTheFrameOrTheFrameIsSkippedAndTriedAgain)
{
   makeDevice();
   // The frame polls at most 40 times, 50 ms apart, so it can wait 2000 ms. A device that recovers
   // after 1500 ms is reset and drawn within the frame; one that needs 3000 ms outlasts the wait,
   // and the frame returns false.
   const struct
   {
      U32 recoversAfterMs; ///< when the lost device can be reset; 0: not within the frame
      bool drawn;
   } cases[] = {{1500, true}, {3000, false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "lost for " << c.recoversAfterMs << " ms");
      ConsoleCapture console;
      // The slept time is a shared counter that outlives a case. Without this line the second case
      // would add its wait to the 1500 ms or so of the first and break the 2000 ms bound.
      Clock::slept() = 0;
      Clock::recoverAfter() = c.recoversAfterMs;
      session().loseDevice();
      // Calls made before the frame are dropped, so the search for Reset below sees only what the
      // frame itself did.
      session().takeCalls();
      EXPECT_EQ(frame(), c.drawn);
      const std::vector<std::string> calls = session().takeCalls();
      EXPECT_LE(Clock::slept(), 2000u) << "the frame waits at most 40 x 50 ms";
      EXPECT_EQ(findCall(calls, "Reset(") != std::string::npos, c.drawn);
      EXPECT_EQ(console.mentions("GFXPCD3D9Device::beginScene - Device lost and reset wait time exceeded, skipping "
                                 "reset (will retry later)"),
                !c.drawn);
      // A skipped frame must leave no scene open, or the retry would try to begin a scene inside
      // another one.
      EXPECT_FALSE(device->isInsideScene());
      if (!c.drawn)
      {
         // The device comes back later: the next frame resets it and draws.
         session().allowReset();
         EXPECT_TRUE(frame());
         EXPECT_TRUE(console.mentions("GFXPCD3D9Device::beginScene - Device needs to be reset, resetting device..."));
      }
      // Both paths must end with a working device: the first case recovers inside its own frame,
      // the second through the retry. The next case depends on it.
      EXPECT_EQ(session().getDeviceState(), RecordingSession::Operational);
   }
}

TEST_F(PCD3D9DeviceTest, AResetReleasesTheDefaultPoolResetsSendsDefaultsMakesItAgainAndFlushesInThatOrder)
{
   makeDevice();
   GFXVertexLayout layout;
   layout.initPC();
   StrongRefPtr<GFXVertexBuffer> dynamicVB =
      device->allocVertexBuffer(4, &layout, layout.getSizeInBytes(), GFXBufferTypeDynamic);
   // The buffer stays bound across the reset. Direct3D 9 refuses a Reset while a default-pool
   // resource is still referenced, so the device must let go of the binding as well as of the
   // buffer itself.
   device->setVertexBuffer(dynamicVB);
   // One ordinary frame runs first, so the reset meets a device that has already drawn.
   EXPECT_TRUE(frame());

   session().allowReset();
   session().takeCalls();
   ConsoleCapture console;
   EXPECT_TRUE(frame());
   const std::vector<std::string> calls = session().takeCalls();

   const size_t released = findCall(calls, "SetDepthStencilSurface(null)");
   const size_t reset = findCall(calls, "Reset(");
   // The search starts at the Reset, since the same state may also have been set earlier in the
   // frame and would give a false position.
   const size_t defaults = findCall(calls, "SetRenderState(ZENABLE, 1)", reset);
   const size_t remade = findCall(calls, "CreateIndexBuffer(65536", reset);
   const size_t flushed = findCall(calls, "SetTransform(", remade);
   ASSERT_NE(reset, std::string::npos);
   EXPECT_EQ(calls[reset].find("->"), std::string::npos) << calls[reset] << ": every default-pool object was released";
   // A call that was not found has position npos, the largest size_t. It passes as the right side
   // of a less-than check but fails as the left side of the next one, so the chain catches a
   // missing middle step. The two ends of the chain that this cannot cover, the Reset and the
   // flush, have assertions of their own.
   EXPECT_LT(released, reset);
   EXPECT_LT(reset, defaults);
   EXPECT_LT(defaults, remade);
   ASSERT_NE(flushed, std::string::npos);
   EXPECT_LT(remade, flushed);
   // 64 bytes is the 4 vertices allocated above at 16 bytes each, which ties this call to the
   // test's own buffer and not to one of the device's.
   EXPECT_NE(findCall(calls, "CreateVertexBuffer(64, WRITEONLY|DYNAMIC, DEFAULT)", reset), std::string::npos)
      << "the dynamic buffer is made again";
   EXPECT_TRUE(console.contains("--- Resetting D3D Device ---"));
   EXPECT_TRUE(device->isInitialized());
}

TEST_F(PCD3D9DeviceTest, AResetKeepsManagedContentsAndMakesTheDefaultPoolAgainInItsFormats)
{
   makeDevice();
   GFXVertexLayout layout;
   layout.initPC();

   // Managed: a static buffer and a static texture keep their bytes.
   StrongRefPtr<GFXVertexBuffer> staticVB =
      device->allocVertexBuffer(2, &layout, layout.getSizeInBytes(), GFXBufferTypeStatic);
   // The pattern covers both vertices; the first and last bytes are compared after the reset, so a
   // partly restored buffer would show.
   std::memset(staticVB->lock(0, 2), 0x5A, 2 * layout.getSizeInBytes());
   staticVB->unlock();
   GBitmap* bitmap = new GBitmap(4, 4, false, GFXFormatR8G8B8A8);
   bitmap->fill(ColorI(1, 2, 3, 4));
   GFXTexHandle managed(bitmap, &GFXDefaultStaticDiffuseProfile, true, "managed");
   ASSERT_FALSE(managed.isNull());
   // Only the address is kept, for comparison after the reset. A managed texture must still be the
   // same Direct3D object, not a new one with equal contents.
   IDirect3DBaseTexture9* managedTexture = static_cast<GFXD3D9TextureObject*>(managed.getPointer())->getTex();

   // Default pool: a dynamic keep-bitmap texture, a render target, a dynamic cube map, a query, a fence.
   static GFXTextureUsage sDynamicKeep("DynamicKeepBitmap", GFXTextureUsage::DiffuseMap,
                                       GFXTextureUsage::Dynamic | GFXTextureUsage::KeepBitmap | GFXTextureUsage::NoMipmap,
                                       GFXTextureUsage::None);
   GBitmap* kept = new GBitmap(4, 4, false, GFXFormatR8G8B8A8);
   kept->fill(ColorI(200, 100, 50, 255));
   GFXTexHandle dynamicKeep(kept, &sDynamicKeep, true, "dynamic keep");
   ASSERT_FALSE(dynamicKeep.isNull());
   GFXTexHandle target(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "target");
   ASSERT_FALSE(target.isNull());
   GFXTextureTargetRef drawnInto = device->allocRenderToTextureTarget();
   drawnInto->attachTexture(GFXTextureTarget::Color0, target);
   GFXCubemapHandle cube = device->createCubemap();
   cube->initDynamic(16, GFXFormatR16G16B16A16F);
   GFXOcclusionQuery* query = device->createOcclusionQuery();
   ASSERT_NE(query, nullptr);
   // The query is used once before the reset, so that it is not merely an untouched object when
   // the device goes.
   query->begin();
   query->end();
   GFXFence* fence = device->createFence();
   fence->issue();
   StrongRefPtr<GFXVertexBuffer> transient =
      device->allocVertexBuffer(3, &layout, layout.getSizeInBytes(), GFXBufferTypeVolatile);
   // Locking a volatile buffer brings its shared pool into being, so the reset has a pool to
   // release. The check after the reset looks for its 262144-byte buffer.
   transient->lock(0, 3);
   transient->unlock();

   // The device is lost while the fence is waited for: its query goes with the device.
   session().loseDevice();
   // The wait must return although the lost device will never signal the fence. Unset, not
   // Processed, tells the caller that the fence did not complete.
   fence->block();
   EXPECT_EQ(fence->getStatus(), GFXFence::Unset);
   // 100 ms is well inside the frame's 2000 ms wait, so this frame resets the device and draws
   // instead of being skipped.
   Clock::recoverAfter() = 100;
   session().takeCalls();
   EXPECT_TRUE(frame());
   const std::vector<std::string> calls = session().takeCalls();
   const size_t reset = findCall(calls, "Reset(");
   ASSERT_NE(reset, std::string::npos);
   EXPECT_EQ(calls[reset].find("->"), std::string::npos) << calls[reset];

   U8* bytes = static_cast<U8*>(staticVB->lock(0, 2));
   EXPECT_EQ(bytes[0], 0x5A);
   EXPECT_EQ(bytes[2 * layout.getSizeInBytes() - 1], 0x5A);
   staticVB->unlock();
   EXPECT_EQ(static_cast<GFXD3D9TextureObject*>(managed.getPointer())->getTex(), managedTexture);

   RecordingTexture* reuploaded = recordingOf(dynamicKeep);
   ASSERT_NE(reuploaded, nullptr);
   // A8R8G8B8 lies in memory as B, G, R, A, so the kept colour (200, 100, 50, 255) is expected as
   // 50, 100, 200, 255.
   const U8 bgra[4] = {50, 100, 200, 255};
   EXPECT_EQ(std::memcmp(reuploaded->levels[0]->bytes.data(), bgra, 4), 0) << "the kept bitmap is uploaded again";
   EXPECT_NE(findCall(calls, "CreateTexture(64x32, 1, RENDERTARGET, A8R8G8B8, DEFAULT)", reset), std::string::npos);
   EXPECT_NE(findCall(calls, "CreateCubeTexture(16, 1, RENDERTARGET, A16B16G16R16F, DEFAULT)", reset),
             std::string::npos);
   EXPECT_EQ(cube->getFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(drawnInto->getSize(), Point2I(0, 0)) << "a texture target is left empty for its owner to fill";
   ASSERT_NE(static_cast<GFXD3D9Cubemap*>(cube.getPointer())->getTex(), nullptr);
   EXPECT_NE(findCall(calls, "CreateQuery(OCCLUSION)", reset), std::string::npos);
   // The volatile pool is not made again by the reset itself; its absence here is what makes the
   // count after the next lock meaningful.
   EXPECT_EQ(findCall(calls, "CreateVertexBuffer(262144,", reset), std::string::npos);

   // The volatile pool went with the reset and comes back at the next volatile lock.
   transient->lock(0, 3);
   transient->unlock();
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateVertexBuffer(262144, WRITEONLY|DYNAMIC, DEFAULT)").size(), 1u);

   // The fence released with the device has a query again and works.
   EXPECT_NE(findCall(calls, "CreateQuery(EVENT)", reset), std::string::npos);
   fence->issue();
   fence->block();
   EXPECT_EQ(fence->getStatus(), GFXFence::Processed);
   // The fence and the query are plain pointers that the test must delete itself, unlike the
   // buffers, textures and cube map, which are held by handles.
   delete fence;
   delete query;
}

TEST_F(PCD3D9DeviceTest, AResetThatFindsTheDeviceLostAgainWaitsABoundedTimeAndLeavesItToTheNextFrame)
{
   makeDevice();
   session().allowReset();
   // Every Reset of this frame finds the device lost.
   session().failNext("Reset", D3DERR_DEVICELOST, 2);
   // The scripted answers are given out in order. The first says that the device can be reset,
   // which leads the frame into Reset; that fails as lost, and the polls that follow keep
   // reporting a lost device.
   session().failNext("TestCooperativeLevel", D3DERR_DEVICENOTRESET, 1);
   for (U32 i = 0; i < 30; ++i)
      session().failNext("TestCooperativeLevel", D3DERR_DEVICELOST, 1);
   ConsoleCapture console;
   Clock::slept() = 0;
   EXPECT_FALSE(frame());
   EXPECT_LE(Clock::slept(), 2000u);
   EXPECT_TRUE(console.mentions("GFXPCD3D9Device::reset - the device could not be reset"));
   // A failed reset leaves the device marked as not initialised, and the flag returns only once a
   // later reset succeeds, as the end of the test checks.
   EXPECT_FALSE(device->isInitialized());

   // The scripted answers are used up: the next frame resets the device and draws.
   session().allowReset();
   // Polls that the bounded wait did not use are still queued. They are drained until D3D_OK
   // reports an empty queue, or the next frame would read an old lost answer and be skipped too.
   while (session().takeScripted("TestCooperativeLevel") != D3D_OK)
   {
   }
   EXPECT_TRUE(frame());
   EXPECT_TRUE(device->isInitialized());
}

TEST_F(PCD3D9DeviceTest, ANewWindowModeResetsThePrimarySwapChainAndRemakesASecondaryOne)
{
   makeDevice(320, 240);
   PlatformWindow* second = window(200, 100);
   auto* other = static_cast<GFXPCD3D9WindowTarget*>(second->getGFXTarget());
   session().takeCalls();

   // The current mode is copied and only its size changed, so the other settings, windowed among
   // them, stay as they were.
   GFXDisplayMode mode = windows[0]->getVideoMode();
   mode.width = 400;
   mode.height = 300;
   windows[0]->setVideoMode(mode);
   std::vector<std::string> calls = session().takeCalls();
   // This must be an assertion, because the next check indexes the first matching call.
   ASSERT_EQ(callsWith(calls, "Reset(400x300 X8R8G8B8 windowed").size(), 1u) << testing::PrintToString(callsWith(calls, "Reset("));
   EXPECT_EQ(callsWith(calls, "Reset(")[0].find("->"), std::string::npos);
   EXPECT_EQ(primary()->getAppliedSize(), Point2I(400, 300));
   // Resets are suppressed only while the mode is being applied. If the flag stayed set, later
   // size changes of the window would be ignored.
   EXPECT_FALSE(static_cast<Win32Window*>(windows[0])->isSuppressingReset());

   // The same mode again: the swap chain fits, nothing is reset.
   primary()->resetMode();
   EXPECT_EQ(callsWith(session().takeCalls(), "Reset(").size(), 0u);
   EXPECT_FALSE(static_cast<Win32Window*>(windows[0])->isSuppressingReset()) << "later size changes still count";

   // A secondary window gets a new swap chain of the new size.
   mode = second->getVideoMode();
   mode.width = 250;
   mode.height = 150;
   second->setVideoMode(mode);
   calls = session().takeCalls();
   // A Reset would drop the default pool that the windows share, so resizing a secondary window
   // must do without one.
   EXPECT_EQ(callsWith(calls, "Reset(").size(), 0u);
   EXPECT_EQ(callsWith(calls, "CreateAdditionalSwapChain(250x150").size(), 1u);
   EXPECT_EQ(other->getAppliedSize(), Point2I(250, 150));
}

TEST_F(PCD3D9DeviceTest, MatricesColoursAndEventNamesReachTheDeviceInItsTerms)
{
   makeDevice();
   MatrixF world(true);
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   device->setWorldMatrix(world);
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   // The calls made by beginScene are dropped here, so that the single Clear counted below is the
   // explicit one.
   session().takeCalls();
   device->updateStates();
   // The colour reaches the device as packed ARGB: alpha 40 is 0x28, red 10 is 0x0a, green 20 is
   // 0x14 and blue 30 is 0x1e, giving 0x280a141e.
   device->clear(GFXClearTarget | GFXClearZBuffer, ColorI(10, 20, 30, 40), 1.0f, 0);
   device->enterDebugEvent(ColorI(255, 0, 0, 255), "Shadows");
   device->leaveDebugEvent();
   device->endScene();

   // The device takes row vectors: the translation is its fourth row.
   D3DMATRIX transform;
   recorded()->GetTransform(D3DTS_WORLD, &transform);
   EXPECT_FLOAT_EQ(transform.m[3][0], 1.0f);
   EXPECT_FLOAT_EQ(transform.m[3][1], 2.0f);
   EXPECT_FLOAT_EQ(transform.m[3][2], 3.0f);
   // A matrix passed on without transposing would hold the x translation, 1, in this element, so
   // zero here rules that out.
   EXPECT_FLOAT_EQ(transform.m[0][3], 0.0f);
   const std::vector<std::string> calls = session().takeCalls();
   EXPECT_EQ(callsWith(calls, "Clear(0, TARGET|ZBUFFER, 0x280a141e, 1, 0)").size(), 1u) << testing::PrintToString(calls);
   EXPECT_EQ(callsWith(calls, "D3DPERF_BeginEvent(0xffff0000, Shadows)").size(), 1u);
   EXPECT_EQ(callsWith(calls, "D3DPERF_EndEvent()").size(), 1u);
}
