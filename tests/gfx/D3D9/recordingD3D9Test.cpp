/*
 * Drives the recording back end through the plain Direct3D 9 interfaces and checks two things: the
 * results that come back and the text log of the calls. The log, the scripted failures, the
 * lost-device state and the count of live objects belong to one session shared by the tests, so
 * the base fixture resets it before and after each test. A test usually makes a device, drops the
 * calls that creation logged, acts, and compares what takeCalls() hands back, which also empties
 * the log. Objects a test creates must be released before teardown, where the live count has to
 * match its starting value. The later settings tests also mount a temporary directory, so that
 * adapter answers can be read from a text file.
 */
#include "../../core/fsTestSupport.h"
#include "console/consoleCapture.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "platform/platformVolume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // The block starts zeroed, so the fields not set here stay at no multisampling, quality 0, no
   // window handle and a refresh rate of 0, which windowed mode requires. The log prints the
   // default block as "800x600 X8R8G8B8 windowed NONE/0 depth D24S8 interval ONE".
   D3DPRESENT_PARAMETERS windowed(UINT width = 800, UINT height = 600)
   {
      D3DPRESENT_PARAMETERS p = {};
      p.BackBufferWidth = width;
      p.BackBufferHeight = height;
      p.BackBufferFormat = D3DFMT_X8R8G8B8;
      p.BackBufferCount = 1;
      p.SwapEffect = D3DSWAPEFFECT_DISCARD;
      p.Windowed = 1;
      p.EnableAutoDepthStencil = 1;
      p.AutoDepthStencilFormat = D3DFMT_D24S8;
      p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
      return p;
   }

   // Owns the two interfaces a test works with. Tests store into d3d and device and leave their
   // release to TearDown; whatever else they create they release themselves.
   class RecordingTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Reset comes first so that the baseline is counted on a fresh session and not on what an
         // earlier test left behind.
         session().reset();
         liveBefore = session().liveObjects();
      }
      void TearDown() override
      {
         // Either pointer is still null when a test needed no device or stopped before making one,
         // as the performance marker test does.
         if (device)
            device->Release();
         if (d3d)
            d3d->Release();
         // Checked after the device is gone, because objects still bound to it live until it lets
         // them go. Googletest runs this even when an ASSERT ended the test early, so such a test
         // may report unreleased objects as a second failure.
         EXPECT_EQ(session().liveObjects(), liveBefore) << "every object made was released";
         session().reset();
      }

      // Returns void because ASSERT_* can only be used in a void function; the results therefore
      // go into the members d3d and device.
      void makeDevice(DWORD flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE)
      {
         d3d = Direct3DCreate9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
         D3DPRESENT_PARAMETERS params = windowed();
         ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &params, &device), D3D_OK);
         // Drops the lines logged by the creation calls, so a test's own calls start at index 0 of
         // the log.
         session().takeCalls();
      }

      // Gives access to getters that the Direct3D interface lacks, such as getDrawCount(). The
      // result is null when device is null or is not a recording device.
      RecordingDevice9* recorded() const { return dynamic_cast<RecordingDevice9*>(device); }

      IDirect3D9* d3d = nullptr;
      IDirect3DDevice9* device = nullptr;
      U32 liveBefore = 0;
   };
}

// Creates the device by hand instead of through makeDevice(), which would throw away the creation
// lines that the golden log begins with.
TEST_F(RecordingTest, AScriptedSequenceGivesItsGoldenCallLog)
{
   d3d = Direct3DCreate9(D3D_SDK_VERSION);
   ASSERT_NE(d3d, nullptr);
   EXPECT_EQ(d3d->GetAdapterCount(), 1u);
   D3DPRESENT_PARAMETERS params = windowed();
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                               D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &params, &device),
             D3D_OK);

   device->SetRenderState(D3DRS_ZENABLE, 1);
   device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
   device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
   device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
   // Zeroed and then given ones on the diagonal; the log prints the matrix row by row with a bar
   // between rows.
   D3DMATRIX identity = {};
   for (U32 i = 0; i < 4; ++i)
      identity.m[i][i] = 1.0f;
   device->SetTransform(D3DTS_WORLD, &identity);

   IDirect3DVertexBuffer9* vb = nullptr;
   // 48 bytes hold three vertices of 16 bytes, which is the stride passed to SetStreamSource and
   // enough for the one triangle drawn.
   ASSERT_EQ(device->CreateVertexBuffer(48, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb, nullptr),
             D3D_OK);
   void* data = nullptr;
   ASSERT_EQ(vb->Lock(0, 48, &data, D3DLOCK_DISCARD), D3D_OK);
   std::memset(data, 0, 48);
   vb->Unlock();
   IDirect3DIndexBuffer9* ib = nullptr;
   // Three 16-bit indices take 6 bytes.
   ASSERT_EQ(device->CreateIndexBuffer(6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
   // In Direct3D 9 an offset and size of 0 lock the whole buffer, so all 6 bytes may be written.
   ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
   const U16 indices[3] = {0, 1, 2};
   std::memcpy(data, indices, sizeof(indices));
   ib->Unlock();

   // The position takes bytes 0 to 11 and the colour bytes 12 to 15, giving the 16-byte stride.
   // D3DDECL_END marks the end of the array, since no element count is passed.
   const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                         {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                         D3DDECL_END};
   IDirect3DVertexDeclaration9* decl = nullptr;
   ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), D3D_OK);
   device->SetVertexDeclaration(decl);
   device->SetStreamSource(0, vb, 0, 16);
   device->SetIndices(ib);

   device->BeginScene();
   device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
   device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
   device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1);
   device->EndScene();
   device->Present(nullptr, nullptr, nullptr, nullptr);

   // The three objects are released while still bound to the device. The log shows 0 for each, as
   // the caller's references are gone, although the device still holds the objects.
   decl->Release();
   ib->Release();
   vb->Release();

   // Objects are named by kind and number, such as vb1. Flags and many enums are logged by name,
   // but some state values stay numeric: CULLMODE 3 is D3DCULL_CCW and MINFILTER 2 is
   // D3DTEXF_LINEAR. The order of the lines is part of the check.
   const std::vector<std::string> golden = {
      "Direct3DCreate9(32) -> d3d1",
      "GetAdapterCount() = 1",
      "CreateDevice(0, HAL, PUREDEVICE|HARDWARE_VERTEXPROCESSING, 800x600 X8R8G8B8 windowed NONE/0 depth D24S8 "
      "interval ONE) -> device1",
      "SetRenderState(ZENABLE, 1)",
      "SetRenderState(CULLMODE, 3)",
      "SetSamplerState(0, MINFILTER, 2)",
      "SetTextureStageState(0, COLOROP, MODULATE)",
      "SetTransform(WORLD, 1 0 0 0|0 1 0 0|0 0 1 0|0 0 0 1)",
      "CreateVertexBuffer(48, WRITEONLY|DYNAMIC, DEFAULT) -> vb1",
      "vb1.Lock(0, 48, DISCARD)",
      "vb1.Unlock()",
      "CreateIndexBuffer(6, WRITEONLY, INDEX16, MANAGED) -> ib1",
      "ib1.Lock(0, 0, 0)",
      "ib1.Unlock()",
      "CreateVertexDeclaration(0:0 FLOAT3 POSITION0, 0:12 D3DCOLOR COLOR0) -> decl1",
      "SetVertexDeclaration(decl1)",
      "SetStreamSource(0, vb1, 0, 16)",
      "SetIndices(ib1)",
      "BeginScene()",
      "Clear(0, TARGET|ZBUFFER, 0xff000000, 1, 0)",
      "DrawPrimitive(TRIANGLELIST, 0, 1)",
      "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 3, 0, 1)",
      "EndScene()",
      "Present()",
      "decl1.Release() = 0",
      "ib1.Release() = 0",
      "vb1.Release() = 0",
   };
   EXPECT_EQ(session().takeCalls(), golden);

   // Bound objects stay alive, unlogged, until the device lets them go.
   UINT offset = 9, stride = 9;
   // Both outputs start at 9, so the stride of 16 checked next must have been written by the call.
   EXPECT_NE(recorded()->getStreamSource(&offset, &stride), nullptr);
   EXPECT_EQ(stride, 16u);
   DWORD cull = 0;
   device->GetRenderState(D3DRS_CULLMODE, &cull);
   EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
   // DrawPrimitive and DrawIndexedPrimitive count alike, one each.
   EXPECT_EQ(recorded()->getDrawCount(), 2u);
}

TEST_F(RecordingTest, ScriptedFailuresComeBackWhereAskedAndOnlyThere)
{
   makeDevice();
   IDirect3DTexture9* texture = nullptr;
   // One scripted failure: the name given to failNext(), the result to force, and a closure that
   // makes the call. The closure runs twice, failing and then succeeding, so it has to undo
   // whatever a success creates.
   struct Case
   {
      const char* call;
      HRESULT result;
      std::function<HRESULT()> make;
   };
   const std::vector<Case> cases = {
      {"TestCooperativeLevel", D3DERR_DEVICELOST, [&] { return device->TestCooperativeLevel(); }},
      {"TestCooperativeLevel", D3DERR_DEVICENOTRESET, [&] { return device->TestCooperativeLevel(); }},
      {"Present", D3DERR_DEVICELOST, [&] { return device->Present(nullptr, nullptr, nullptr, nullptr); }},
      {"BeginScene", D3DERR_INVALIDCALL,
       [&] {
          const HRESULT hr = device->BeginScene();
          // The scene is closed only if it was opened. On the forced failure nothing follows
          // BeginScene, so it stays the last logged call, which the loop inspects; on the second
          // run the scene does not stay open for later rows.
          if (hr == D3D_OK)
             device->EndScene();
          return hr;
       }},
      {"CreateTexture", D3DERR_OUTOFVIDEOMEMORY,
       [&] {
          const HRESULT hr = device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
          // Null on the forced failure, so no Release line is logged after CreateTexture and the
          // loop still finds CreateTexture last.
          if (texture)
             texture->Release();
          texture = nullptr;
          return hr;
       }},
      {"CreateQuery", D3DERR_NOTAVAILABLE, [&] { return device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr); }},
      {"CheckDeviceFormat", D3DERR_NOTAVAILABLE,
       [&] {
          return d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8);
       }},
      {"CheckDeviceMultiSampleType", D3DERR_NOTAVAILABLE,
       [&] {
          return d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, nullptr);
       }},
      {"Reset", D3DERR_DEVICELOST,
       [&] {
          // Built anew on each run, because Reset takes the block by pointer and may write to it.
          D3DPRESENT_PARAMETERS params = windowed();
          return device->Reset(&params);
       }},
      {"CreateDepthStencilSurface", D3DERR_OUTOFVIDEOMEMORY,
       [&] {
          IDirect3DSurface9* surface = nullptr;
          const HRESULT hr = device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0,
                                                               &surface, nullptr);
          if (surface)
             surface->Release();
          return hr;
       }},
   };
   for (const Case& c : cases)
   {
      // Without a count the script covers one call, which is why the second c.make() below is
      // expected to succeed.
      session().failNext(c.call, c.result);
      EXPECT_EQ(c.make(), c.result) << c.call;
      // Copied before the second run adds further lines to the log.
      const std::string last = session().calls().back();
      EXPECT_NE(last.find(c.call), std::string::npos) << last;
      EXPECT_NE(last.find(std::string("-> ") + "D3DERR"), std::string::npos) << last;
      // The script is used up: the same call works again.
      EXPECT_EQ(c.make(), D3D_OK) << c.call << " a second time";
      session().takeCalls();
   }
}

TEST_F(RecordingTest, DeviceCreationFallsBackAsScripted)
{
   d3d = Direct3DCreate9(D3D_SDK_VERSION);
   D3DPRESENT_PARAMETERS params = windowed();
   // The third argument is how many calls in a row fail: the first two attempts are refused and
   // the third goes through.
   session().failNext("CreateDevice", D3DERR_NOTAVAILABLE, 2);
   const DWORD attempts[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                             D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
   HRESULT results[3];
   // All three attempts write to the same member, so the device from the last one is released in
   // TearDown.
   for (U32 i = 0; i < 3; ++i)
      results[i] = d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, attempts[i], &params, &device);
   EXPECT_EQ(results[0], D3DERR_NOTAVAILABLE);
   EXPECT_EQ(results[1], D3DERR_NOTAVAILABLE);
   EXPECT_EQ(results[2], D3D_OK);
   ASSERT_NE(device, nullptr);
   // Shows that the device came from the third attempt and kept the flags of that attempt.
   EXPECT_EQ(recorded()->getBehaviorFlags(), DWORD(D3DCREATE_SOFTWARE_VERTEXPROCESSING));

   // Flags that name no or two kinds of vertex processing are refused as the device would.
   IDirect3DDevice9* other = nullptr;
   EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_PUREDEVICE, &params, &other), D3DERR_INVALIDCALL);
   EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                               D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &other),
             D3DERR_INVALIDCALL);
   // The default settings have a single adapter, number 0, so adapter 1 does not exist.
   EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &other),
             D3DERR_INVALIDCALL);
   // One check covers the three refusals above: none of them wrote a device to the output pointer.
   EXPECT_EQ(other, nullptr);
   // The SDK version has to match; D3D_SDK_VERSION is 32 here, as the golden log shows, so 31
   // yields no interface and nothing to release.
   EXPECT_EQ(Direct3DCreate9(31), nullptr);
}

// Walks the device through its states: lost, where Reset fails too; ready for reset, where Reset
// still fails while default-pool objects are held; and working again.
TEST_F(RecordingTest, ALostDeviceIsResetOnlyOnceItCanBeAndItsDefaultPoolIsFree)
{
   makeDevice();
   IDirect3DTexture9* target = nullptr;
   ASSERT_EQ(device->CreateTexture(256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                   nullptr),
             D3D_OK);
   IDirect3DTexture9* managed = nullptr;
   // Zero levels ask for the full mip chain: 16, 8, 4, 2 and 1 make the five levels counted at the
   // end.
   ASSERT_EQ(device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
   IDirect3DSurface9* backBuffer = nullptr;
   // The back buffer is in the default pool, so holding this reference blocks a reset just as the
   // render target does.
   ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);

   session().loseDevice();
   EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
   EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
   D3DPRESENT_PARAMETERS params = windowed(1024, 768);
   EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);

   session().allowReset();
   EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
   session().takeCalls();
   // The device may be reset now, but target and backBuffer are still held. They are the 2 objects
   // named in the log line; the managed texture is not counted.
   EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
   EXPECT_EQ(session().takeCalls().back(),
             "Reset(1024x768 X8R8G8B8 windowed NONE/0 depth D24S8 interval ONE) -> D3DERR_INVALIDCALL (2 "
             "default-pool objects still held)");

   // Both references must go before the next Reset. The refused attempt did no lasting harm, as
   // the same call then succeeds.
   target->Release();
   backBuffer->Release();
   EXPECT_EQ(device->Reset(&params), D3D_OK) << "managed textures survive a reset";
   EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
   // Fetched again after the reset, since the earlier reference was given up; its width shows that
   // the new 1024x768 parameters took effect.
   ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
   D3DSURFACE_DESC desc;
   backBuffer->GetDesc(&desc);
   EXPECT_EQ(desc.Width, 1024u);
   EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
   backBuffer->Release();
   EXPECT_EQ(managed->GetLevelCount(), 5u);
   managed->Release();
}

TEST_F(RecordingTest, SurfacesAndTexturesKeepTheirBytes)
{
   makeDevice();
   IDirect3DTexture9* texture = nullptr;
   // The full chain of an 8x4 texture is 8x4, 4x2, 2x1 and 1x1, hence four levels.
   ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
   EXPECT_EQ(texture->GetLevelCount(), 4u);
   D3DLOCKED_RECT locked;
   ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
   // Level 1 is 4x2 with 4 bytes a pixel, so a row takes 16 bytes and the memset below fills
   // exactly its two rows.
   EXPECT_EQ(locked.Pitch, 16);
   std::memset(locked.pBits, 0xAB, 16 * 2);
   EXPECT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "a locked level cannot be locked again";
   texture->UnlockRect(1);
   EXPECT_EQ(texture->UnlockRect(1), D3DERR_INVALIDCALL);

   IDirect3DSurface9* level = nullptr;
   ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
   // Right and bottom are exclusive, so this covers pixels 1 and 2 of row 1. The pointer returned
   // is at byte 1 * 16 + 1 * 4 = 20 of the level, inside the filled range.
   const RECT rect = {1, 1, 3, 2};
   ASSERT_EQ(level->LockRect(&locked, &rect, D3DLOCK_READONLY), D3D_OK);
   EXPECT_EQ(static_cast<U8*>(locked.pBits)[0], 0xAB) << "a surface level shares its texture's bytes";
   level->UnlockRect();
   // A right edge of 5 passes the level's width of 4.
   const RECT outside = {0, 0, 5, 1};
   EXPECT_EQ(level->LockRect(&locked, &outside, 0), D3DERR_INVALIDCALL);
   level->Release();
   texture->Release();

   // Block-compressed levels are addressed by 4 x 4 blocks.
   IDirect3DTexture9* dxt = nullptr;
   ASSERT_EQ(device->CreateTexture(10, 10, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &dxt, nullptr), D3D_OK);
   ASSERT_EQ(dxt->LockRect(0, &locked, nullptr, 0), D3D_OK);
   // Ten pixels need three blocks across, rounding up, and a DXT1 block takes 8 bytes, so the
   // pitch is 24.
   EXPECT_EQ(locked.Pitch, 3 * 8);
   dxt->UnlockRect(0);
   dxt->Release();

   // A render target's contents come back through a system-memory copy.
   IDirect3DSurface9* target = nullptr;
   ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr), D3D_OK);
   device->SetRenderTarget(0, target);
   device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80402010, 1.0f, 0);
   IDirect3DTexture9* copy = nullptr;
   // GetRenderTargetData copies into a system-memory surface of the same size and format as the
   // source.
   ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
   IDirect3DSurface9* copySurface = nullptr;
   copy->GetSurfaceLevel(0, &copySurface);
   ASSERT_EQ(device->GetRenderTargetData(target, copySurface), D3D_OK);
   ASSERT_EQ(copySurface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
   // The clear colour 0x80402010 is alpha, red, green, blue from the top; in little-endian memory
   // its bytes run in reverse, blue first.
   const U8 bgra[4] = {0x10, 0x20, 0x40, 0x80};
   // Pixel 5 of a surface four pixels wide is the second pixel of the second row, so this also
   // shows that the clear reached beyond the first row.
   EXPECT_EQ(std::memcmp(static_cast<U8*>(locked.pBits) + 5 * 4, bgra, 4), 0);
   copySurface->UnlockRect();
   // The render target is not in system memory and cannot serve as the destination.
   EXPECT_EQ(device->GetRenderTargetData(target, target), D3DERR_INVALIDCALL);
   copySurface->Release();
   copy->Release();
   target->Release();
}

TEST_F(RecordingTest, QueriesAnswerAfterTheirPendingPolls)
{
   makeDevice();
   IDirect3DQuery9* query = nullptr;
   ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
   U32 pixels = 0;
   EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), 0), S_FALSE) << "nothing issued yet";
   query->Issue(D3DISSUE_BEGIN);
   query->Issue(D3DISSUE_END);
   // By default a query answers S_FALSE to the first poll after its end and delivers on the
   // second, with a pixel count of 100.
   EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), S_FALSE);
   EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), D3D_OK);
   EXPECT_EQ(pixels, 100u);
   session().loseDevice();
   EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), D3DERR_DEVICELOST);
   query->Release();
}

TEST_F(RecordingTest, BadArgumentsAreRefusedAndLogged)
{
   makeDevice();
   EXPECT_EQ(device->SetRenderState(D3DRENDERSTATETYPE(0), 1), D3DERR_INVALIDCALL);
   // Together with the line above this tests both ends of the range: 0 lies below the first state
   // and D3DRS_COUNT + 1 above the last.
   EXPECT_EQ(device->SetRenderState(D3DRENDERSTATETYPE(D3DRS_COUNT + 1), 1), D3DERR_INVALIDCALL);
   // Stages run from 0 to 7, and the samplers and textures below from 0 to 15, so each index here
   // is the first one out of range.
   EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->SetSamplerState(16, D3DSAMP_ADDRESSU, 1), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->SetTexture(16, nullptr), D3DERR_INVALIDCALL);
   // Slot 0 must have a target, so null is refused there; slot 4 below is refused as an index,
   // because there are four slots, 0 to 3.
   EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->SetRenderTarget(4, nullptr), D3DERR_INVALIDCALL);
   // Eight floats make two registers of four, the count passed in both calls below.
   const F32 constants[8] = {};
   // 255 + 2 = 257 passes the 256 registers, while 254 + 2 = 256 just fits.
   EXPECT_EQ(device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
   EXPECT_EQ(device->SetVertexShaderConstantF(254, constants, 2), D3D_OK);
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "drawing needs a scene";
   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(device->CreateVertexBuffer(32, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
   void* data = nullptr;
   // 16 + 17 = 33 runs one byte past the 32-byte buffer and leaves data null; 16 + 16 = 32 ends
   // exactly at its end.
   EXPECT_EQ(vb->Lock(16, 17, &data, 0), D3DERR_INVALIDCALL);
   EXPECT_EQ(data, nullptr);
   EXPECT_EQ(vb->Lock(16, 16, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
   vb->Unlock();
   vb->Release();
   const std::vector<std::string> calls = session().takeCalls();
   EXPECT_EQ(calls[0], "SetRenderState(0, 1) -> D3DERR_INVALIDCALL");
}

namespace
{
   // Adds a temporary host directory mounted as "adapters", from which a test can load a settings
   // file by a path such as adapters:/card.txt.
   class RecordingSettingsTest : public RecordingTest
   {
   protected:
      void SetUp() override
      {
         RecordingTest::SetUp();
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("adapters", disk);
      }
      void TearDown() override
      {
         // Undoes SetUp in reverse: the mount goes first, then the base fixture releases the
         // device and resets the session.
         Varnok::FS::Unmount(disk);
         RecordingTest::TearDown();
      }
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
   };
}

TEST_F(RecordingSettingsTest, TheDefaultsAreAShaderModelThreeHalAdapter)
{
   d3d = Direct3DCreate9(D3D_SDK_VERSION);
   D3DADAPTER_IDENTIFIER9 id;
   ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
   EXPECT_STREQ(id.Description, "Skelmore Recording Adapter");
   // Each half packs two 16-bit numbers, so the two together read as driver version 6.14.10.9371.
   EXPECT_EQ(id.DriverVersionHighPart, (6u << 16) | 14u);
   EXPECT_EQ(id.DriverVersionLowPart, (10u << 16) | 9371u);
   D3DCAPS9 caps;
   ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
   EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), 3u);
   EXPECT_EQ(D3DSHADER_VERSION_MINOR(caps.PixelShaderVersion), 0u);
   EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion), 3u);
   EXPECT_EQ(caps.NumSimultaneousRTs, 4u);
   EXPECT_NE(caps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP, 0u);
   EXPECT_NE(caps.TextureOpCaps & D3DTEXOPCAPS_OF(D3DTOP_LERP), 0u);
   EXPECT_NE(caps.TextureOpCaps & D3DTEXOPCAPS_OF(D3DTOP_SUBTRACT), 0u);
   EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP, 0u);
   // Modes are listed per format: four for X8R8G8B8, and none for A8R8G8B8.
   EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 4u);
   EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
}

TEST_F(RecordingSettingsTest, CheckDeviceFormatAndMultisampleAnswersFollowTheSettingsFile)
{
   fstest::writeHostFile(temp / "card.txt",
                         "# an older card\n"
                         "adapter.description = Old Card\n"
                         "adapter.count = 2\n"
                         "caps.pixelShader = 2.0\n"
                         "caps.textureOps = DISABLE MODULATE D3DTOP_LERP\n"
                         "display = 1280x1024@75 X8R8G8B8\n"
                         "modes.R5G6B5 = 640x480@60\n"
                         "formats.texture = A8R8G8B8 X8R8G8B8 L8\n"
                         "formats.rendertarget = A8R8G8B8\n"
                         "formats.autogenmipmap = A8R8G8B8\n"
                         "multisample.X8R8G8B8 = 2\n"
                         "multisample.samples = 4\n"
                         "queries.event = 0\n"
                         "caps.maxTextureWidth = lots\n"
                         "no.such.key = 1\n");
   // Must exist before load() runs, so that the messages load() prints are captured.
   ConsoleCapture capture;
   // A false result does not mean the file was dropped: the lines that were understood apply, as
   // the checks below show.
   EXPECT_FALSE(session().settings.load("adapters:/card.txt")) << "two lines were not understood";
   EXPECT_TRUE(capture.mentions("line 14 not understood: caps.maxTextureWidth = lots"));
   EXPECT_TRUE(capture.mentions("line 15 not understood: no.such.key = 1"));

   d3d = Direct3DCreate9(D3D_SDK_VERSION);
   EXPECT_EQ(d3d->GetAdapterCount(), 2u);
   D3DADAPTER_IDENTIFIER9 id;
   d3d->GetAdapterIdentifier(1, 0, &id);
   EXPECT_STREQ(id.Description, "Old Card");
   D3DCAPS9 caps;
   d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
   EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), 2u);
   // Compared for equality, so the file's list has to replace the default operations and not add
   // to them; the default SUBTRACT, for instance, must be gone.
   EXPECT_EQ(caps.TextureOpCaps, D3DTEXOPCAPS_OF(D3DTOP_DISABLE) | D3DTEXOPCAPS_OF(D3DTOP_MODULATE) |
                                    D3DTEXOPCAPS_OF(D3DTOP_LERP));
   EXPECT_EQ(caps.MaxTextureWidth, 4096u) << "a bad value keeps the default";
   D3DDISPLAYMODE mode;
   d3d->GetAdapterDisplayMode(0, &mode);
   EXPECT_EQ(mode.Width, 1280u);
   EXPECT_EQ(mode.RefreshRate, 75u);
   ASSERT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u);
   ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, &mode), D3D_OK);
   EXPECT_EQ(mode.Height, 480u);
   // The file gives this format one mode, so index 1 is already past the end.
   EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 1, &mode), D3DERR_INVALIDCALL);

   struct FormatCase
   {
      DWORD usage;
      D3DRESOURCETYPE type;
      D3DFORMAT format;
      HRESULT result;
   };
   // The answer depends on usage, type and format together: D24S8 passes as a depth-stencil
   // surface but not as a plain one. The file has no line for depth-stencil formats, so the
   // defaults answer there.
   const FormatCase formats[] = {
      {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
      {0, D3DRTYPE_TEXTURE, D3DFMT_L8, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
      {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_L8, D3DERR_NOTAVAILABLE},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
      {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
      {0, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3DERR_NOTAVAILABLE},
   };
   for (const FormatCase& c : formats)
      EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.result)
         << session().calls().back();

   // A refusal the test scripts overrides the file for the usage it names.
   session().refuseFormat(D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET);
   EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                    D3DFMT_A8R8G8B8),
             D3DERR_NOTAVAILABLE);
   // The same format without the render target usage is still answered from the file.
   EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8), D3D_OK);

   // Starts at 99 so that both writes can be seen: 2, from the file's line for X8R8G8B8, and then
   // 0 when a format without such a line is refused.
   DWORD levels = 99;
   EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONMASKABLE,
                                             &levels),
             D3D_OK);
   EXPECT_EQ(levels, 2u);
   EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DMULTISAMPLE_NONMASKABLE,
                                             &levels),
             D3DERR_NOTAVAILABLE);
   EXPECT_EQ(levels, 0u);
   // The file lists 4 as the only sample count, so four samples are accepted and two refused.
   EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, D3DMULTISAMPLE_4_SAMPLES, &levels),
             D3D_OK);
   EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, D3DMULTISAMPLE_2_SAMPLES, &levels),
             D3DERR_NOTAVAILABLE);

   D3DPRESENT_PARAMETERS params = windowed();
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
             D3D_OK);
   // With a null output pointer CreateQuery merely asks whether the type is supported. The file
   // turns event queries off, and occlusion keeps its default.
   EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr), D3DERR_NOTAVAILABLE);
   EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK);

   EXPECT_FALSE(session().settings.load("adapters:/missing.txt"));
}

TEST_F(RecordingTest, PerformanceMarkersAreLogged)
{
   // The zero at the end is needed, as the marker functions receive no length.
   const UTF16 name[] = {'F', 'r', 'a', 'm', 'e', 0};
   D3DPERF_BeginEvent(0xFF00FF00, name);
   D3DPERF_SetMarker(0xFFFFFFFF, name);
   D3DPERF_EndEvent();
   // The expected vector stands in parentheses because the preprocessor would otherwise split the
   // macro's arguments at the commas inside the braces.
   EXPECT_EQ(session().takeCalls(), (std::vector<std::string>{"D3DPERF_BeginEvent(0xff00ff00, Frame)",
                                                              "D3DPERF_SetMarker(0xffffffff, Frame)",
                                                              "D3DPERF_EndEvent()"}));
}
