// The Direct3D 9 device's buffers, draws, declarations, lights and reset on the recording back end, read
// from the exact calls it makes.
#include "../../console/consoleCapture.h"
#include "d3d9TestDevice.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9Query.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // The parameters are shared by the first creation of the device and the later Reset, so a reset
   // asks for the same 800 x 600 buffers it started with.
   D3DPRESENT_PARAMETERS windowed()
   {
      D3DPRESENT_PARAMETERS p = {};
      p.BackBufferWidth = 800;
      p.BackBufferHeight = 600;
      p.BackBufferFormat = D3DFMT_X8R8G8B8;
      p.BackBufferCount = 1;
      p.SwapEffect = D3DSWAPEFFECT_DISCARD;
      p.Windowed = 1;
      p.EnableAutoDepthStencil = 1;
      p.AutoDepthStencilFormat = D3DFMT_D24S8;
      return p;
   }

   /// The calls whose text contains the piece.
   std::vector<std::string> callsWith(const std::vector<std::string>& calls, const std::string& piece)
   {
      std::vector<std::string> out;
      for (const std::string& call : calls)
         if (call.find(piece) != std::string::npos)
            out.push_back(call);
      return out;
   }

   /// The lock-flag and range part of each Lock call: "(offset, size, FLAGS)".
   std::vector<std::string> locks(const std::vector<std::string>& calls)
   {
      // ".Lock(" is six characters long, so stepping five past its start keeps the opening
      // bracket: a call ending in ".Lock(0, 160, NOOVERWRITE)" gives "(0, 160, NOOVERWRITE)".
      std::vector<std::string> out;
      for (const std::string& call : callsWith(calls, ".Lock("))
         out.push_back(call.substr(call.find(".Lock(") + 5));
      return out;
   }

   // Makes a fresh device over the recording back end for each test. Tests hold their buffers in
   // local references, which end with the test body, so the buffers are gone before TearDown
   // deletes the device and counts what is still alive.
   class D3D9DeviceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         session().reset();
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
         D3DPRESENT_PARAMETERS params = windowed();
         IDirect3DDevice9* d3dDevice = nullptr;
         ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                     &d3dDevice),
                   D3D_OK);
         device = new D3D9TestDevice(d3d);
         // attach() also runs resurrect(), so the default-pool resources, the shared dynamic index
         // buffer among them, exist before a test starts.
         device->attach(d3dDevice);
         layout.initPC();
         // Throws away the calls made while creating the device; tests that count creations would
         // otherwise see these too.
         session().takeCalls();
      }
      void TearDown() override
      {
         // The device has to go before the count, because it holds Direct3D objects of its own
         // that would show up as live.
         delete device;
         EXPECT_EQ(session().liveObjects(), 0u) << "every Direct3D object made was released";
         session().reset();
      }

      // Returns a bare pointer, which callers put into a StrongRefPtr at once. A volatile buffer
      // takes its storage from a pool shared by its vertex format, and mVolatileStart tells where
      // in that pool its last lock landed.
      GFXD3D9VertexBuffer* volatileVB(U32 count)
      {
         return static_cast<GFXD3D9VertexBuffer*>(
            device->allocVertexBuffer(count, &layout, layout.getSizeInBytes(), GFXBufferTypeVolatile));
      }

      D3D9TestDevice* device = nullptr;
      GFXVertexLayout layout;
   };
}

TEST_F(D3D9DeviceTest, VolatileVertexLocksFillThePoolThenRestartItWithADiscard)
{
   const U32 stride = layout.getSizeInBytes();
   ASSERT_EQ(stride, 16u);
   // A lock that fits goes behind the earlier ones without overwriting them; one that does not
   // restarts at 0 with a discard. With 16,384 vertices in the pool, 16000 + 384 = 16384 still
   // fits, while 16000 + 385 = 16385 is one too many.
   const struct
   {
      U32 fill; ///< the pool's next free vertex before the lock
      U32 count;
      U32 start;
      const char* flags;
   } cases[] = {
      {0, 10, 0, "NOOVERWRITE"},
      {16000, 384, 16000, "NOOVERWRITE"}, // exactly reaches the end
      {16000, 385, 0, "DISCARD"},
      {16384, 1, 0, "DISCARD"},
   };
   StrongRefPtr<GFXD3D9VertexBuffer> buffer = volatileVB(16384);
   // One lock beforehand makes sure the pool exists, since findVBPool() looks up a pool and the
   // cases below write to its fill mark.
   buffer->lock(0, 1);
   buffer->unlock();
   GFXD3D9VertexBuffer* pool = device->findVBPool(&layout);
   ASSERT_NE(pool, nullptr);
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", " << c.count << " vertices");
      // Setting the mark by hand brings the pool to the wanted state without thousands of real
      // locks.
      pool->mFill = c.fill;
      session().takeCalls();
      EXPECT_NE(buffer->lock(0, c.count), nullptr);
      buffer->unlock();
      EXPECT_EQ(buffer->mVolatileStart, c.start);
      // The mark moves one vertex further than the locked range: after 10 vertices from 0 it
      // stands at 11.
      EXPECT_EQ(pool->mFill, c.start + c.count + 1);
      // Lock takes bytes, not vertices: the second case is offset 16000 * 16 = 256000 and size 384
      // * 16 = 6144.
      EXPECT_EQ(locks(session().takeCalls()),
                std::vector<std::string>{"(" + std::to_string(c.start * stride) + ", " +
                                         std::to_string(c.count * stride) + ", " + c.flags + ")"});
   }
}

TEST_F(D3D9DeviceTest, TwoSmallVolatileLocksShareOnePoolAndOneDeclaration)
{
   StrongRefPtr<GFXD3D9VertexBuffer> first = volatileVB(10);
   StrongRefPtr<GFXD3D9VertexBuffer> second = volatileVB(10);
   first->lock(0, 10);
   first->unlock();
   second->lock(0, 10);
   second->unlock();
   EXPECT_EQ(first->mVolatileStart, 0u);
   // The second range starts at 0 + 10 + 1 = 11, behind the first range and its one-vertex gap,
   // which shows that both buffers draw on the same fill mark.
   EXPECT_EQ(second->mVolatileStart, 11u);
   const std::vector<std::string> calls = session().takeCalls();
   EXPECT_EQ(callsWith(calls, "CreateVertexBuffer(").size(), 1u) << "one pool per vertex format";
   EXPECT_EQ(callsWith(calls, "CreateVertexBuffer(262144,").size(), 1u) << "16,384 vertices of 16 bytes";
   EXPECT_EQ(callsWith(calls, "CreateVertexDeclaration(").size(), 1u);

   // Another layout object with the same description text reuses the declaration; another format makes one.
   GFXVertexLayout same;
   same.initPC();
   GFXVertexLayout other;
   other.initPCT();
   StrongRefPtr<GFXVertexBuffer> a = device->allocVertexBuffer(4, &same, same.getSizeInBytes(), GFXBufferTypeStatic);
   StrongRefPtr<GFXVertexBuffer> b =
      device->allocVertexBuffer(4, &other, other.getSizeInBytes(), GFXBufferTypeStatic);
   // Two static buffers are made here but one declaration: the first layout matches the fixture's
   // by content and the second does not, which brings the total to two.
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateVertexDeclaration(").size(), 1u);
   EXPECT_EQ(device->getVertexDeclCount(), 2u);
}

TEST_F(D3D9DeviceTest, VolatileBuffersAndTheirPoolsOutliveTheLayoutsTheyWereMadeWith)
{
   // The first volatile buffer of a format brings its owner's layout, and a kept buffer is locked again
   // each frame; the owner may be gone by then, the pool and the buffer stay.
   auto owned = std::make_unique<GFXVertexLayout>();
   owned->initPNT();
   const U32 stride = owned->getSizeInBytes();
   StrongRefPtr<GFXVertexBuffer> kept =
      device->allocVertexBuffer(3, owned.get(), stride, GFXBufferTypeVolatile);
   ASSERT_NE(kept->lock(0, 3), nullptr);
   kept->unlock();
   // Destroys the layout that the pool and the kept buffer were made with. From here on, reading
   // it through a stored pointer would be a use after free, so both must hold what they need
   // themselves.
   owned.reset();
   session().takeCalls();

   const struct
   {
      const char* what;
      // Gives the buffer to lock. The layout passed in lives for one turn of the loop, so the
      // cases also leave owners behind that are gone by the next turn.
      std::function<StrongRefPtr<GFXVertexBuffer>(GFXVertexLayout&)> buffer;
      size_t newPools;
   } cases[] = {
      {"the kept buffer locked again", [&](GFXVertexLayout&) { return kept; }, 0},
      {"the same format from another owner",
       [&](GFXVertexLayout& l)
       {
          l.initPNT();
          return StrongRefPtr<GFXVertexBuffer>(device->allocVertexBuffer(3, &l, stride, GFXBufferTypeVolatile));
       },
       0},
      {"another format",
       [&](GFXVertexLayout& l)
       {
          l.initPC();
          return StrongRefPtr<GFXVertexBuffer>(
             device->allocVertexBuffer(3, &l, l.getSizeInBytes(), GFXBufferTypeVolatile));
       },
       1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      GFXVertexLayout layoutNow;
      StrongRefPtr<GFXVertexBuffer> buffer = c.buffer(layoutNow);
      ASSERT_NE(buffer->lock(0, 3), nullptr);
      buffer->unlock();
      // Pools are found by format and not by the address of a layout, so a second owner of the
      // same format adds none, and the new format adds exactly one.
      EXPECT_EQ(callsWith(session().takeCalls(), "CreateVertexBuffer(").size(), c.newPools);
   }
   GFXVertexLayout pnt;
   pnt.initPNT();
   GFXD3D9VertexBuffer* pool = device->findVBPool(&pnt);
   ASSERT_NE(pool, nullptr);
   EXPECT_EQ(pool->mVertexSize, stride);
   // The first lock took 3 vertices from 0 and left the mark at 4; the lock in the first case
   // therefore starts at 4. The later cases lock other buffers and do not move this value.
   EXPECT_EQ(static_cast<GFXD3D9VertexBuffer*>(kept.getPointer())->mVolatileStart, 4u) << "it drew from that pool";
}

TEST_F(D3D9DeviceTest, VolatileIndexLocksShareTheDynamicIndexBuffer)
{
   GFXD3D9PrimitiveBuffer* shared = device->getDynamicPrimitiveBuffer();
   ASSERT_NE(shared, nullptr);
   StrongRefPtr<GFXPrimitiveBuffer> buffer = device->allocPrimitiveBuffer(32768, 1, GFXBufferTypeVolatile);
   auto* pb = static_cast<GFXD3D9PrimitiveBuffer*>(buffer.getPointer());
   // The same rule as for the vertex pools, with one buffer of 32,768 indices for the whole
   // device. A range may end exactly at the capacity, and one index more starts again at 0 with a
   // discard.
   const struct
   {
      U32 fill, count, start;
      const char* flags;
   } cases[] = {
      {0, 6, 0, "NOOVERWRITE"},
      {7, 6, 7, "NOOVERWRITE"},
      {32760, 8, 32760, "NOOVERWRITE"}, // ends at 32,768
      {32760, 9, 0, "DISCARD"},         // would reach 32,769
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", " << c.count << " indices");
      shared->mFill = c.fill;
      session().takeCalls();
      EXPECT_NE(pb->lock(0, c.count), nullptr);
      pb->unlock();
      EXPECT_EQ(pb->mVolatileStart, c.start);
      EXPECT_EQ(shared->mFill, c.start + c.count + 1);
      // An index takes 2 bytes, so the third case locks from byte 65520 for 16 bytes.
      EXPECT_EQ(locks(session().takeCalls()),
                std::vector<std::string>{"(" + std::to_string(c.start * 2) + ", " + std::to_string(c.count * 2) +
                                         ", " + c.flags + ")"});
   }
   // Restarting at 0 cannot help a request larger than the whole buffer, so the lock gives null.
   EXPECT_EQ(pb->lock(0, 32769), nullptr) << "more than the shared buffer holds";
}

TEST_F(D3D9DeviceTest, DrawsAddTheVolatileStartsOfBothBuffers)
{
   // The fillers push the buffers under test away from 0. With both starts at 0, a draw that
   // forgot to add them would still pass.
   StrongRefPtr<GFXD3D9VertexBuffer> filler = volatileVB(100);
   filler->lock(0, 100);
   filler->unlock();
   StrongRefPtr<GFXD3D9VertexBuffer> vb = volatileVB(4);
   vb->lock(0, 4);
   vb->unlock();
   ASSERT_EQ(vb->mVolatileStart, 101u);

   StrongRefPtr<GFXPrimitiveBuffer> fillerIndices = device->allocPrimitiveBuffer(30, 10, GFXBufferTypeVolatile);
   fillerIndices->lock(0, 30);
   fillerIndices->unlock();
   StrongRefPtr<GFXPrimitiveBuffer> pb = device->allocPrimitiveBuffer(6, 2, GFXBufferTypeVolatile);
   pb->lock(0, 6);
   pb->unlock();
   ASSERT_EQ(static_cast<GFXD3D9PrimitiveBuffer*>(pb.getPointer())->mVolatileStart, 31u);

   // The qualified names call the base class setters directly, whatever the device class declares
   // under the same names.
   device->GFXDevice::setVertexBuffer(vb.getPointer());
   device->GFXDevice::setPrimitiveBuffer(pb.getPointer());
   device->updateStates();
   device->getDevice()->BeginScene();
   session().takeCalls();
   // Base vertex 1 becomes 1 + 101 = 102 and first index 3 becomes 3 + 31 = 34. The minimum index
   // and the vertex count, 0 and 4, are relative to the base and pass through unchanged. The strip
   // below starts at 2 + 101 = 103.
   device->drawIndexedPrimitive(GFXTriangleList, 1, 0, 4, 3, 1);
   device->drawPrimitive(GFXTriangleStrip, 2, 2);
   device->getDevice()->EndScene();
   EXPECT_EQ(callsWith(session().takeCalls(), "Draw"),
             (std::vector<std::string>{"DrawIndexedPrimitive(TRIANGLELIST, 102, 0, 4, 34, 1)",
                                       "DrawPrimitive(TRIANGLESTRIP, 103, 2)"}));
   EXPECT_EQ(device->getDeviceStatistics()->mDrawCalls, 2);
   // One triangle from the list and two from the strip.
   EXPECT_EQ(device->getDeviceStatistics()->mPolyCount, 3);
}

TEST_F(D3D9DeviceTest, BuffersThatCannotBeMadeGiveNothingAndDrawNothing)
{
   ConsoleCapture console;
   // The failure is asked for right before the call it should hit, and has to be asked for again
   // before the next one.
   session().failNext("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
   EXPECT_EQ(device->allocVertexBuffer(4, &layout, 16, GFXBufferTypeStatic), nullptr);
   session().failNext("CreateIndexBuffer", D3DERR_OUTOFVIDEOMEMORY);
   EXPECT_EQ(device->allocPrimitiveBuffer(6, 2, GFXBufferTypeDynamic), nullptr);
   EXPECT_EQ(console.errors().size(), 2u);

   // A pool that cannot be made leaves its locks empty, and a draw from it is skipped.
   session().failNext("CreateVertexBuffer", D3DERR_OUTOFVIDEOMEMORY);
   StrongRefPtr<GFXD3D9VertexBuffer> vb = volatileVB(4);
   EXPECT_EQ(vb->lock(0, 4), nullptr);
   StrongRefPtr<GFXD3D9VertexBuffer> tooLong = volatileVB(16385);
   EXPECT_EQ(tooLong->lock(0, 16385), nullptr) << "more than a pool holds";
   // The buffer is bound although it has no storage. The draw must notice this itself: it sends
   // nothing and does not count in the statistics.
   device->GFXDevice::setVertexBuffer(vb.getPointer());
   device->drawPrimitive(GFXTriangleList, 0, 1);
   EXPECT_TRUE(callsWith(session().takeCalls(), "Draw").empty());
   EXPECT_EQ(device->getDeviceStatistics()->mDrawCalls, 0);
}

TEST_F(D3D9DeviceTest, ZombifyAndResurrectMakeTheDefaultPoolAgainAndKeepTheManagedOne)
{
   StrongRefPtr<GFXVertexBuffer> staticVB = device->allocVertexBuffer(4, &layout, 16, GFXBufferTypeStatic);
   StrongRefPtr<GFXVertexBuffer> dynamicVB = device->allocVertexBuffer(4, &layout, 16, GFXBufferTypeDynamic);
   StrongRefPtr<GFXD3D9VertexBuffer> vb = volatileVB(4);
   vb->lock(0, 4);
   vb->unlock();
   StrongRefPtr<GFXPrimitiveBuffer> pb = device->allocPrimitiveBuffer(6, 2, GFXBufferTypeVolatile);
   // Kept only for comparison. A managed buffer survives a reset, so the same storage pointer must
   // still be there after resurrect().
   IDirect3DVertexBuffer9* staticStorage = static_cast<GFXD3D9VertexBuffer*>(staticVB.getPointer())->vb;
   session().takeCalls();

   device->zombify();
   EXPECT_EQ(device->findVBPool(&layout), nullptr);
   EXPECT_EQ(static_cast<GFXD3D9VertexBuffer*>(dynamicVB.getPointer())->vb, nullptr);
   EXPECT_EQ(device->getDynamicPrimitiveBuffer()->ib, nullptr);
   // Everything in the default pool is free, so the device can be reset.
   D3DPRESENT_PARAMETERS params = windowed();
   // Direct3D 9 refuses a Reset while default-pool resources are alive, so success here shows that
   // zombify() released them all. The order zombify, Reset, resurrect is therefore fixed.
   EXPECT_EQ(device->getDevice()->Reset(&params), D3D_OK);
   device->resurrect();

   EXPECT_EQ(static_cast<GFXD3D9VertexBuffer*>(staticVB.getPointer())->vb, staticStorage);
   EXPECT_NE(static_cast<GFXD3D9VertexBuffer*>(dynamicVB.getPointer())->vb, nullptr);
   EXPECT_NE(device->getDynamicPrimitiveBuffer()->ib, nullptr);
   // A volatile primitive buffer has no index storage of its own but points at the shared one. It
   // has to follow when the shared buffer is made again, or it would keep the released pointer.
   EXPECT_EQ(static_cast<GFXD3D9PrimitiveBuffer*>(pb.getPointer())->ib, device->getDynamicPrimitiveBuffer()->ib);
   // The pool comes back at the next volatile lock, from its start.
   vb->lock(0, 4);
   vb->unlock();
   EXPECT_NE(device->findVBPool(&layout), nullptr);
   EXPECT_EQ(vb->mVolatileStart, 0u);
}

TEST_F(D3D9DeviceTest, LightsBecomeDeviceLightsAndAmbientLightsAreLeftOut)
{
   GFXLightInfo spot;
   spot.type = GFXLightInfo::Spot;
   spot.range = 20.0f;
   spot.innerConeAngle = 0.5f;
   spot.outerConeAngle = 1.0f;
   device->setLightInternal(2, spot, true);
   GFXLightInfo ambient;
   ambient.type = GFXLightInfo::Ambient;
   device->setLightInternal(3, ambient, true);
   // Switching a light off sends no description, so the spot passed here leaves no SetLight call.
   // Together with the ambient light, which sends nothing, three calls remain for three lights.
   device->setLightInternal(4, spot, false);
   const std::vector<std::string> calls = session().takeCalls();
   const std::vector<std::string> lights = callsWith(calls, "Light");
   ASSERT_EQ(lights.size(), 3u);
   EXPECT_EQ(lights[0].rfind("SetLight(2, SPOT", 0), 0u) << lights[0];
   EXPECT_NE(lights[0].find("range 20"), std::string::npos) << lights[0];
   EXPECT_EQ(lights[1], "LightEnable(2, true)");
   EXPECT_EQ(lights[2], "LightEnable(4, false)");
}

namespace
{
   // A target of fixed size without any surface behind it; the clip rectangle needs nothing more
   // than getSize().
   class SizedTarget : public GFXTarget
   {
   public:
      const Point2I getSize() override { return Point2I(800, 600); }
      GFXFormat getFormat() override { return GFXFormatR8G8B8A8; }
      void zombify() override {}
      void resurrect() override {}
   };
}

TEST_F(D3D9DeviceTest, TheClipRectangleIsClippedToTheTargetAndGivesAPixelProjection)
{
   StrongRefPtr<GFXTarget> target = new SizedTarget;
   device->setActiveRenderTarget(target);
   // The rectangle spans x from -10 to 1990 and y from 100 to 1100. Cut to 800 x 600 that leaves x
   // 0 to 800 and y 100 to 600, so the height becomes 500 and not 600.
   device->setClipRect(RectI(-10, 100, 2000, 1000));
   EXPECT_EQ(device->getClipRect(), RectI(0, 100, 800, 500));
   EXPECT_EQ(device->getViewport(), RectI(0, 100, 800, 500));

   // l = 0, r = 800, t = 100, b = 600: x to [-1, 1] left to right, y to [1, -1] top to bottom.
   const F32 expected[16] = {2.0f / 800.0f, 0, 0, -1.0f, 0, 2.0f / -500.0f, 0, 700.0f / 500.0f,
                             0, 0, 1, 1, 0, 0, 0, 1};
   // Checked by hand: y = 100 gives -0.4 + 1.4 = 1 and y = 600 gives -2.4 + 1.4 = -1, while x = 0
   // gives -1 and x = 800 gives 2 - 1 = 1.
   const MatrixF& projection = device->getProjectionMatrix();
   for (U32 i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(projection[i], expected[i]) << i;
   device->setActiveRenderTarget(nullptr);
}

TEST_F(D3D9DeviceTest, StateBlocksReachTheDeviceThroughTheFlush)
{
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   GFXStateBlockRef culled = device->createStateBlock(desc);
   GFXStateBlockRef plain = device->createStateBlock(GFXStateBlockDesc());
   device->setStateBlock(plain);
   // Brings the device to the default block first, so the next flush has a known state to be
   // compared with.
   device->updateStates();
   session().takeCalls();

   device->setStateBlock(culled);
   device->updateStates();
   // The two blocks differ in the cull mode alone, and the flush sends just that difference; 1 is
   // D3DCULL_NONE.
   EXPECT_EQ(session().takeCalls(), std::vector<std::string>{"SetRenderState(CULLMODE, 1)"});
   device->setStateBlock(culled);
   device->updateStates();
   EXPECT_TRUE(session().takeCalls().empty()) << "the current block again sends nothing";
   device->updateStates(true);
   std::vector<std::string> forced = callsWith(session().takeCalls(), "SetRenderState(");
   // The forced flush also sends the global ambient colour, which is not the block's.
   forced.erase(std::remove_if(forced.begin(), forced.end(),
                               [](const std::string& call) { return call.rfind("SetRenderState(AMBIENT,", 0) == 0; }),
                forced.end());
   EXPECT_EQ(forced.size(), 30u) << "a forced flush sends every state of the block";
   EXPECT_EQ(std::count(forced.begin(), forced.end(), "SetRenderState(CULLMODE, 1)"), 1);
}

TEST_F(D3D9DeviceTest, FencesUseEventQueriesWhenTheDeviceHasThem)
{
   GFXFence* fence = device->createFence();
   auto* queryFence = dynamic_cast<GFXD3D9QueryFence*>(fence);
   ASSERT_NE(queryFence, nullptr);
   EXPECT_EQ(fence->getStatus(), GFXFence::Unset);
   fence->issue();
   // Each getStatus() call polls the query, so the number and order of these calls matter: one
   // more or one fewer would shift the answers.
   EXPECT_EQ(fence->getStatus(), GFXFence::Pending); // the recording adapter answers after one poll
   EXPECT_EQ(fence->getStatus(), GFXFence::Processed);
   fence->block();

   // A fence lost with the device is released, and reports nothing issued.
   fence->issue();
   session().loseDevice();
   fence->block();
   EXPECT_EQ(fence->getStatus(), GFXFence::Unset);
   session().allowReset();
   // The test owns the fence as a plain pointer and deletes it here, before TearDown counts the
   // live objects.
   delete fence;
}

// Stands outside the fixture because the setting has to be in place before the device is made, and
// the fixture's SetUp makes one at once. The release order of TearDown is repeated by hand.
TEST(D3D9DeviceFenceTest, WithoutEventQueriesTheGeneralFenceServes)
{
   session().reset();
   session().settings.eventQueries = false;
   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
   D3DPRESENT_PARAMETERS params = windowed();
   IDirect3DDevice9* d3dDevice = nullptr;
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &d3dDevice),
             D3D_OK);
   D3D9TestDevice* device = new D3D9TestDevice(d3d);
   device->attach(d3dDevice);
   GFXFence* fence = device->createFence();
   EXPECT_NE(dynamic_cast<GFXGeneralFence*>(fence), nullptr);
   delete fence;
   delete device;
   session().reset();
}

TEST_F(D3D9DeviceTest, OcclusionQueriesCountVisiblePixels)
{
   session().settings.occlusionPixels = 42;
   GFXOcclusionQuery* query = device->createOcclusionQuery();
   ASSERT_NE(query, nullptr);
   EXPECT_EQ(query->getStatus(false), GFXOcclusionQuery::Unset);
   ASSERT_TRUE(query->begin());
   // Asked to wait on a query that has begun but not ended, getStatus() has to return at once.
   EXPECT_EQ(query->getStatus(true), GFXOcclusionQuery::Waiting) << "not ended: waiting would never finish";
   query->end();
   U32 pixels = 0;
   // With waiting allowed, the call polls until the result is there. Further down, without
   // waiting, the first poll gives Waiting and the second the answer.
   EXPECT_EQ(query->getStatus(true, &pixels), GFXOcclusionQuery::NotOccluded);
   EXPECT_EQ(pixels, 42u);

   // No visible pixel is what separates Occluded from NotOccluded.
   session().settings.occlusionPixels = 0;
   query->begin();
   query->end();
   EXPECT_EQ(query->getStatus(false), GFXOcclusionQuery::Waiting);
   EXPECT_EQ(query->getStatus(false), GFXOcclusionQuery::Occluded);

   // Released before a reset, made again after it.
   query->zombify();
   // Releasing the query also forgets that it was issued, so the state is Unset and not the old
   // Occluded.
   EXPECT_EQ(query->getStatus(false), GFXOcclusionQuery::Unset);
   query->resurrect();
   EXPECT_TRUE(query->begin());
   delete query;
}
