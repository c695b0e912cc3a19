// The OpenGL back end draws what Direct3D 9 would: each frame is read back through GetRenderTargetData and
// compared pixel by pixel with a reference that tests/gfx/D3D9/pixelReference.py computes on its own.
// Every case runs headless (EGL) and on a window of a private X server (GLX), where the presented window
// must show the same frame the right way up.
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/opengl/glD3D9.h"
#include "gfx/D3D9/opengl/glDevice.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "support/runTool.h"
#include "support/xvfbServer.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

namespace
{
   // The scene texts handed to the reference script spell this size out as "size 64 48", so a
   // change here has to be made in those strings too.
   constexpr UINT Width = 64;
   constexpr UINT Height = 48;

   // 24 bytes, with the colour at offset 12 and the texture coordinates at 16. The layout array
   // below repeats these offsets, and the buffers are written directly through pointers of this
   // type.
   struct Vertex
   {
      F32 x, y, z;
      D3DCOLOR colour;
      F32 u, v;
   };

   const D3DVERTEXELEMENT9 sLayout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END};

   /// A vertex and its line for the reference: x y z r g b a u v.
   struct SceneVertex
   {
      F32 x, y, z;
      U8 r, g, b, a;
      F32 u, v;
      // The device's vertex and the line for the script come from the same numbers, so the two
      // sides cannot drift apart. D3DCOLOR_ARGB takes alpha first, unlike the member order here.
      Vertex device() const { return {x, y, z, D3DCOLOR_ARGB(a, r, g, b), u, v}; }
   };

   // Reads exactly three vertices from the pointer. The colours are widened to U32 because a
   // stream prints a U8 as a character. Coordinates are printed with the stream's default six
   // significant digits, which is enough for values such as 60.75.
   std::string triLine(const SceneVertex* v)
   {
      std::ostringstream line;
      line << "tri";
      for (U32 i = 0; i < 3; ++i)
         line << ' ' << v[i].x << ' ' << v[i].y << ' ' << v[i].z << ' ' << U32(v[i].r) << ' ' << U32(v[i].g) << ' '
              << U32(v[i].b) << ' ' << U32(v[i].a) << ' ' << v[i].u << ' ' << v[i].v;
      return line.str() + "\n";
   }

   // The frame has four bytes per pixel in the order B, G, R, A. The second array has one entry
   // per pixel, where non-zero means that the pixel is not compared. The counts are in the order
   // the script printed them.
   struct Reference
   {
      std::vector<U8> frame;
      std::vector<U8> unsure;
      std::vector<U32> counts;
   };

   // Turns two digits at a time into a byte, so "0aff" gives 0x0A and 0xFF. A single digit left at
   // the end is dropped, an empty string gives no bytes, and std::stoul throws if a pair does not
   // start with a hex digit.
   std::vector<U8> fromHex(const std::string& hex)
   {
      std::vector<U8> bytes;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
         bytes.push_back(U8(std::stoul(hex.substr(i, 2), nullptr, 16)));
      return bytes;
   }

   Reference reference(const std::string& scene)
   {
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/D3D9/pixelReference.py"}, scene);
      // A failed script is recorded, but the function goes on and returns whatever could be
      // parsed. An empty frame then fails again in mismatches, where the sizes differ.
      EXPECT_EQ(result.exitCode, 0) << "pixelReference.py failed";
      Reference ref;
      std::istringstream lines(result.output);
      std::string word, value;
      // The output is read as pairs of a word and its value. An unknown word is skipped together
      // with its value, but a word printed without one would shift all the pairs after it.
      while (lines >> word >> value)
      {
         if (word == "frame")
            ref.frame = fromHex(value);
         else if (word == "unsure")
            ref.unsure = fromHex(value);
         else if (word == "count")
            ref.counts.push_back(U32(std::stoul(value)));
      }
      return ref;
   }

   /// Pixels (B, G, R, A) that differ from the reference by more than the tolerance, outside the unsure ones.
   U32 mismatches(const std::vector<U8>& actual, const Reference& ref, U32 width, U32 tolerance, std::string* first)
   {
      // Counts pixels, not channels, and describes the first bad one in the caller's string, which
      // must not be null. The width is used just to turn an index into coordinates: with width 64,
      // pixel 130 is (2, 2).
      U32 bad = 0;
      // The sizes are compared first because the loop indexes both arrays by the actual frame. The
      // value returned, the largest U32, can never pass for a match.
      if (actual.size() != ref.frame.size())
      {
         *first = "sizes differ: " + std::to_string(actual.size()) + " against " + std::to_string(ref.frame.size());
         return U32(-1);
      }
      for (size_t p = 0; p * 4 < actual.size(); ++p)
      {
         // A reference without this array, or with a shorter one, leaves the remaining pixels
         // fully compared.
         if (p < ref.unsure.size() && ref.unsure[p])
            continue;
         for (U32 c = 0; c < 4; ++c)
         {
            // The subtraction is signed, as an unsigned one would wrap: 10 against 12 gives -2,
            // which is within a tolerance of 2.
            const S32 d = S32(actual[p * 4 + c]) - S32(ref.frame[p * 4 + c]);
            if (U32(d < 0 ? -d : d) > tolerance)
            {
               if (bad == 0)
               {
                  char text[160];
                  std::snprintf(text, sizeof(text),
                                "pixel (%u, %u): got %02x%02x%02x%02x, expected %02x%02x%02x%02x (BGRA)",
                                U32(p % width), U32(p / width), actual[p * 4], actual[p * 4 + 1], actual[p * 4 + 2],
                                actual[p * 4 + 3], ref.frame[p * 4], ref.frame[p * 4 + 1], ref.frame[p * 4 + 2],
                                ref.frame[p * 4 + 3]);
                  *first = text;
               }
               ++bad;
               // Leaving the channel loop here keeps a pixel with several wrong channels from
               // being counted more than once.
               break;
            }
         }
      }
      return bad;
   }

   // The parameter selects the output: false draws without a window, true creates an X window and
   // gives it to the device. After SetUp the tests are written the same way for both, and mWindow
   // being 0 tells them which one they run on.
   class OpenGLPixelTest : public ::testing::TestWithParam<bool>
   {
   protected:
      void SetUp() override
      {
         if (GetParam())
         {
            SKELMORE_REQUIRE_XVFB();
            Display* display = X11::getDisplay();
            ASSERT_NE(display, nullptr);
            mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, Width, Height, 0, 0, 0);
            XMapWindow(display, mWindow);
            // Xlib queues requests. The sync makes sure the server has created and mapped the
            // window before the device is given its id.
            XSync(display, False);
         }
         mD3D = createOpenGLD3D9(D3D_SDK_VERSION);
         ASSERT_NE(mD3D, nullptr) << "no OpenGL context on this machine";
         // The window handle is null in the headless run. The automatic depth buffer is needed by
         // the occlusion test and by clears that include depth, and the immediate interval keeps
         // Present from waiting for the display's refresh.
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = Width;
         params.BackBufferHeight = Height;
         params.BackBufferFormat = D3DFMT_A8R8G8B8;
         params.BackBufferCount = 1;
         params.SwapEffect = D3DSWAPEFFECT_DISCARD;
         params.hDeviceWindow = handle();
         params.Windowed = 1;
         params.EnableAutoDepthStencil = 1;
         params.AutoDepthStencilFormat = D3DFMT_D24S8;
         params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
         ASSERT_EQ(
            mD3D->CreateDevice(0, D3DDEVTYPE_HAL, handle(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &mDevice),
            D3D_OK);
         // Guards against a window run that quietly fell back to drawing without a window, which
         // would pass the frame comparisons and prove nothing about the window.
         EXPECT_EQ(static_cast<GLDevice9*>(mDevice)->isHeadless(), !GetParam());
         ASSERT_EQ(mDevice->CreateVertexDeclaration(sLayout, &mDecl), D3D_OK);
         // This is a counted reference to the back buffer. It has to be given up before a Reset,
         // as the test of the new size does.
         ASSERT_EQ(mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &mBackBuffer), D3D_OK);
         useGuiStates(Width, Height);
      }

      void TearDown() override
      {
         // The device's own objects are released before it, and the window is destroyed last
         // because the device presents to it until it is gone.
         if (mBackBuffer)
            mBackBuffer->Release();
         if (mDecl)
            mDecl->Release();
         if (mDevice)
         {
            EXPECT_EQ(mDevice->Release(), 0u);
         }
         if (mD3D)
            mD3D->Release();
         if (mWindow)
         {
            XDestroyWindow(X11::getDisplay(), mWindow);
            XSync(X11::getDisplay(), False);
         }
      }

      // An X window id is an integer while HWND is a pointer type, hence the step through
      // uintptr_t. An id of 0 becomes a null handle, which is how the headless run asks for no
      // window.
      HWND handle() const { return reinterpret_cast<HWND>(std::uintptr_t(mWindow)); }

      /// What the GUI draws with: vertex colours, no lighting, no culling, no depth, pixel coordinates.
      void useGuiStates(UINT width, UINT height)
      {
         // The size must be that of the current target, so this is called again whenever a target
         // of another size is set. It also puts stage 0 back to the vertex colour, so texture
         // arguments have to be set after it. Blending, samplers and the bound texture are not
         // touched.
         mDevice->SetRenderState(D3DRS_LIGHTING, 0);
         mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         mDevice->SetRenderState(D3DRS_ZENABLE, 0);
         mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
         mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
         mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
         mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
         const D3DMATRIX projection = OpenGLTest::pixelProjection(F32(width), F32(height));
         mDevice->SetTransform(D3DTS_PROJECTION, &projection);
         mDevice->SetVertexDeclaration(mDecl);
      }

      // Each channel becomes source x alpha + destination x (1 - alpha). White with alpha 128 over
      // a background of 40 gives 128 + 20 = 148. The factors are set even when blending is
      // switched off, where they have no effect.
      void useBlending(bool on)
      {
         mDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? 1 : 0);
         mDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
         mDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      }

      std::vector<U8> readBack(IDirect3DSurface9* target)
      {
         std::vector<U8> pixels = OpenGLTest::readTarget(mDevice, target);
         // EXPECT is used because a function that returns a value cannot contain ASSERT. An empty
         // result is passed on, so callers that index into it check the size or compare it first.
         EXPECT_FALSE(pixels.empty()) << "the target cannot be read back";
         return pixels;
      }

      /// Presents, and on a window checks that it shows the frame with its first row on top.
      void presentAndCheckWindow(const std::vector<U8>& frame)
      {
         // The frame has to be read back before this call: the device is created with the discard
         // swap effect, after which the back buffer's content is undefined. It must also be a full
         // Width x Height frame, as the loop below indexes it by those constants.
         ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
         if (!mWindow)
            return;
         Display* display = X11::getDisplay();
         // Waits until the server has handled the requests sent on this connection, so that the
         // image is fetched after them.
         XSync(display, False);
         XImage* image = XGetImage(display, mWindow, 0, 0, Width, Height, AllPlanes, ZPixmap);
         ASSERT_NE(image, nullptr);
         U32 bad = 0;
         for (UINT y = 0; y < Height; ++y)
            for (UINT x = 0; x < Width; ++x)
            {
               const unsigned long pixel = XGetPixel(image, int(x), int(y));
               const U8* want = &frame[(size_t(y) * Width + x) * 4];
               // The pixel is taken as 8 bits per channel with red on top, while the frame has
               // blue first. Alpha is left out, since a window does not show it. The match is
               // exact because presenting is a copy, and row 0 of the image is the top of the
               // window, so a flipped frame would fail.
               if (((pixel >> 16) & 0xFF) != want[2] || ((pixel >> 8) & 0xFF) != want[1] || (pixel & 0xFF) != want[0])
                  ++bad;
            }
         XDestroyImage(image);
         EXPECT_EQ(bad, 0u) << "the window does not show the frame as drawn";
      }

      void expectFrame(const std::vector<U8>& actual, const Reference& ref, U32 tolerance = 2)
      {
         // The string is filled while the count is worked out, before the message is put together.
         // Positions are computed with Width, so a target of another width goes to mismatches
         // directly.
         std::string first;
         EXPECT_EQ(mismatches(actual, ref, Width, tolerance, &first), 0u) << first;
      }

      // Zero means a headless run. It is tested before presenting is checked, before the second
      // window is made and before the window is destroyed.
      Window mWindow = 0;
      IDirect3D9* mD3D = nullptr;
      IDirect3DDevice9* mDevice = nullptr;
      IDirect3DVertexDeclaration9* mDecl = nullptr;
      IDirect3DSurface9* mBackBuffer = nullptr;
   };

   // Two triangles the GUI could draw; no vertex sits where a pixel centre could fall on an edge by design.
   const SceneVertex sTriangles[][3] = {
      {{3.25f, 2.5f, 0.5f, 255, 0, 0, 255, 0, 0},
       {60.75f, 9.25f, 0.5f, 0, 255, 0, 255, 0, 0},
       {20.5f, 44.75f, 0.5f, 0, 0, 255, 255, 0, 0}},
      {{40.25f, 4.75f, 0.5f, 255, 255, 255, 128, 0, 0},
       {62.5f, 40.25f, 0.5f, 255, 200, 0, 200, 0, 0},
       {30.75f, 30.5f, 0.5f, 16, 32, 64, 255, 0, 0}},
      {{1.25f, 30.25f, 0.5f, 0, 255, 255, 90, 0, 0},
       {35.5f, 47.75f, 0.5f, 255, 0, 255, 160, 0, 0},
       {2.75f, 47.25f, 0.5f, 255, 255, 0, 255, 0, 0}},
   };
}

TEST_P(OpenGLPixelTest, ClearFillsTheViewportWithTheColour)
{
   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 10, 20, 30), 1.0f, 0),
             D3D_OK);
   // A second clear limited to a rectangle and to the viewport.
   const D3DVIEWPORT9 viewport = {8, 4, 40, 30, 0.0f, 1.0f};
   // This viewport spans x 8 to 48 and y 4 to 34. The rectangle starts at 0,0, so part of it lies
   // outside and must not be cleared.
   mDevice->SetViewport(&viewport);
   const RECT rect = {0, 0, 20, 20};
   EXPECT_EQ(mDevice->Clear(1, &rect, D3DCLEAR_TARGET, D3DCOLOR_ARGB(128, 200, 100, 50), 1.0f, 0), D3D_OK);
   mDevice->EndScene();
   const std::vector<U8> frame = readBack(mBackBuffer);

   // Python's idea of the same: the full clear, then the rectangle inside the viewport (8..20 x 4..20).
   std::string scene = "size 64 48\nclear 10 20 30 255\n";
   // The clear is described to the script as two triangles that share a diagonal and cover 12 x 16
   // pixels. Blending is off, so the alpha of 128 is stored as it is, just as a clear stores it.
   const SceneVertex quad[2][3] = {
      {{8, 4, 0, 200, 100, 50, 128, 0, 0}, {20, 4, 0, 200, 100, 50, 128, 0, 0}, {20, 20, 0, 200, 100, 50, 128, 0, 0}},
      {{8, 4, 0, 200, 100, 50, 128, 0, 0}, {20, 20, 0, 200, 100, 50, 128, 0, 0}, {8, 20, 0, 200, 100, 50, 128, 0, 0}}};
   scene += triLine(quad[0]) + triLine(quad[1]);
   // No tolerance is given, because a clear writes the byte values without interpolating anything.
   expectFrame(frame, reference(scene), 0);
   // The small viewport is still set at this point, so this also shows that presenting copies the
   // whole frame and not just the viewport.
   presentAndCheckWindow(frame);
}

// Three triangles are drawn from one buffer in the order of sTriangles. They are blended, so the
// order matters, and the reference scene has to list them the same way.
TEST_P(OpenGLPixelTest, VolatileTrianglesKeepTheirVertexColours)
{
   // The GUI's pattern: one dynamic buffer filled front to back with no-overwrite locks, restarted with a
   // discard while earlier draws may still read it; indexed draws add the volatile start as a base vertex.
   IDirect3DVertexBuffer9* vb = nullptr;
   // The discard and no-overwrite locks used below are meant for dynamic buffers, so this usage
   // flag has to stay. Nine vertices at most would be needed; six are used, as the third triangle
   // goes back to the start.
   ASSERT_EQ(mDevice->CreateVertexBuffer(64 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                         &vb, nullptr),
             D3D_OK);
   IDirect3DIndexBuffer9* ib = nullptr;
   ASSERT_EQ(mDevice->CreateIndexBuffer(64 * sizeof(U16), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                        D3DPOOL_DEFAULT, &ib, nullptr),
             D3D_OK);
   mDevice->SetStreamSource(0, vb, 0, sizeof(Vertex));
   mDevice->SetIndices(ib);
   useBlending(true);

   // The start is counted in vertices and turned into bytes: vertex 3 begins at byte 72. An ASSERT
   // inside the lambda leaves the lambda only, and the test itself goes on.
   auto fill = [&](UINT start, const SceneVertex* tri, DWORD flags)
   {
      void* data = nullptr;
      ASSERT_EQ(vb->Lock(start * sizeof(Vertex), 3 * sizeof(Vertex), &data, flags), D3D_OK);
      Vertex* out = static_cast<Vertex*>(data);
      for (U32 i = 0; i < 3; ++i)
         out[i] = tri[i].device();
      vb->Unlock();
   };

   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 40, 40, 40), 1.0f, 0);
   fill(0, sTriangles[0], D3DLOCK_DISCARD);
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
   fill(3, sTriangles[1], D3DLOCK_NOOVERWRITE);
   // Indices 0..2 drawn from vertex 3 on.
   void* indices = nullptr;
   ASSERT_EQ(ib->Lock(0, 3 * sizeof(U16), &indices, D3DLOCK_DISCARD), D3D_OK);
   const U16 list[] = {0, 1, 2};
   std::memcpy(indices, list, sizeof(list));
   ib->Unlock();
   // The base vertex 3 is added to each index, so 0, 1, 2 read vertices 3, 4, 5, where the second
   // triangle was just written. If the base were ignored, the first triangle would be drawn again.
   EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 3, 0, 3, 0, 1), D3D_OK);
   // The restart overwrites the first triangle's vertices after its draw was queued.
   fill(0, sTriangles[2], D3DLOCK_DISCARD);
   // The first draw must still show the old vertices. If the discard reused storage that a pending
   // draw reads from, the first triangle would take the shape and colours of the third, and the
   // frame would not match.
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
   mDevice->EndScene();
   const std::vector<U8> frame = readBack(mBackBuffer);

   std::string scene = "size 64 48\nclear 40 40 40 255\nblend on\n";
   for (const auto& tri : sTriangles)
      scene += triLine(tri);
   expectFrame(frame, reference(scene));
   presentAndCheckWindow(frame);
   ib->Release();
   vb->Release();
}

// Checks how an alpha-only texture combines with the vertex colour. The texel values go to the
// texture and to the script's scene text in the same loop, so both work from the same glyph.
TEST_P(OpenGLPixelTest, A8GlyphsAddTheColourAndModulateTheAlpha)
{
   // An 8 x 8 glyph of alpha values, drawn 2:1 so that every pixel centre is well inside one texel.
   IDirect3DTexture9* glyph = nullptr;
   ASSERT_EQ(mDevice->CreateTexture(8, 8, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &glyph, nullptr), D3D_OK);
   D3DLOCKED_RECT locked = {};
   ASSERT_EQ(glyph->LockRect(0, &locked, nullptr, 0), D3D_OK);
   std::string texels = "texture 8 8";
   for (U32 y = 0; y < 8; ++y)
      for (U32 x = 0; x < 8; ++x)
      {
         // Gives neighbouring texels clearly different values, so a shift by one texel or swapped
         // axes would show. At x 3, y 2 it is 111 + 142 = 253, and at x 7, y 7 it is 756 % 256 =
         // 244.
         const U8 a = U8((x * 37 + y * 71) % 256);
         // Rows are found through the pitch the lock returned, since a row may take more than its
         // 8 bytes.
         static_cast<U8*>(locked.pBits)[y * U32(locked.Pitch) + x] = a;
         texels += " " + std::to_string(a);
      }
   glyph->UnlockRect(0);

   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(mDevice->CreateVertexBuffer(6 * sizeof(Vertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
   // The quad covers 16 x 16 pixels with 8 x 8 texels, from (10, 6) to (26, 22). Its two triangles
   // repeat the corners on the diagonal, as the buffer is drawn as a list without indices.
   const SceneVertex quad[2][3] = {
      {{10, 6, 0, 250, 120, 30, 220, 0, 0}, {26, 6, 0, 250, 120, 30, 220, 1, 0}, {26, 22, 0, 250, 120, 30, 220, 1, 1}},
      {{10, 6, 0, 250, 120, 30, 220, 0, 0},
       {26, 22, 0, 250, 120, 30, 220, 1, 1},
       {10, 22, 0, 250, 120, 30, 220, 0, 1}}};
   void* data = nullptr;
   ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
   for (U32 t = 0; t < 2; ++t)
      for (U32 i = 0; i < 3; ++i)
         static_cast<Vertex*>(data)[t * 3 + i] = quad[t][i].device();
   vb->Unlock();

   mDevice->SetStreamSource(0, vb, 0, sizeof(Vertex));
   mDevice->SetTexture(0, glyph);
   // An A8 texture reads as black, so adding it leaves the vertex colour as it is: 0 + 250 = 250.
   // The alphas are multiplied: a texel of 253 with a vertex alpha of 220 gives 253 x 220 / 255,
   // about 218, which blending then uses.
   mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
   // The quad's coordinates reach 0 and 1 exactly. Clamping keeps a sample on the border from
   // wrapping round to the opposite side of the glyph.
   mDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
   mDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
   useBlending(true);
   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 60, 120), 1.0f, 0);
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
   mDevice->EndScene();
   const std::vector<U8> frame = readBack(mBackBuffer);

   std::string scene = "size 64 48\nclear 0 60 120 255\n" + texels + "\nmode glyph\nblend on\n";
   scene += triLine(quad[0]) + triLine(quad[1]);
   expectFrame(frame, reference(scene));
   presentAndCheckWindow(frame);
   vb->Release();
   glyph->Release();
}

// Draws in two passes within one scene: a triangle into a 32 x 24 texture, then that texture onto
// the back buffer. GL puts the first row at the bottom and Direct3D at the top, so a missing or
// doubled flip in either pass would show.
TEST_P(OpenGLPixelTest, ARenderedTextureSamplesTheRightWayUp)
{
   IDirect3DTexture9* target = nullptr;
   ASSERT_EQ(
      mDevice->CreateTexture(32, 24, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
      D3D_OK);
   IDirect3DSurface9* level = nullptr;
   target->GetSurfaceLevel(0, &level);
   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(mDevice->CreateVertexBuffer(16 * sizeof(Vertex), D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &vb, nullptr),
             D3D_OK);
   mDevice->SetStreamSource(0, vb, 0, sizeof(Vertex));

   // First a triangle into the texture: it has a top and a bottom, so a flip would show.
   const SceneVertex inner[3] = {{2.25f, 1.5f, 0, 255, 0, 0, 255, 0, 0},
                                 {30.75f, 3.25f, 0, 0, 255, 0, 255, 0, 0},
                                 {6.5f, 22.75f, 0, 0, 0, 255, 255, 0, 0}};
   // Then the texture across a quad of its own size, texel for pixel: pixel centres are on whole
   // coordinates, so the quad's edges lie half a pixel before them.
   const SceneVertex quad[2][3] = {{{15.5f, 11.5f, 0, 255, 255, 255, 255, 0, 0},
                                    {47.5f, 11.5f, 0, 255, 255, 255, 255, 1, 0},
                                    {47.5f, 35.5f, 0, 255, 255, 255, 255, 1, 1}},
                                   {{15.5f, 11.5f, 0, 255, 255, 255, 255, 0, 0},
                                    {47.5f, 35.5f, 0, 255, 255, 255, 255, 1, 1},
                                    {15.5f, 35.5f, 0, 255, 255, 255, 255, 0, 1}}};
   void* data = nullptr;
   // Both passes share one buffer that is filled once, before the scene: vertices 0 to 2 are the
   // triangle, and 3 to 8 are the quad's two triangles.
   ASSERT_EQ(vb->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
   Vertex* out = static_cast<Vertex*>(data);
   for (U32 i = 0; i < 3; ++i)
      out[i] = inner[i].device();
   for (U32 t = 0; t < 2; ++t)
      for (U32 i = 0; i < 3; ++i)
         out[3 + t * 3 + i] = quad[t][i].device();
   vb->Unlock();

   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   ASSERT_EQ(mDevice->SetRenderTarget(0, level), D3D_OK);
   // Neither pass tests depth, so no depth surface is bound. It stays unbound for the back buffer
   // pass too, which is why both clears name the target alone.
   mDevice->SetDepthStencilSurface(nullptr);
   // The projection has to match the 32 x 24 texture while it is the target, and is set back to
   // the frame's size for the second pass.
   useGuiStates(32, 24);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 255, 255, 0), 1.0f, 0);
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);

   // The texture is taken off as the target before it is bound for sampling, since GL leaves it
   // undefined to read a texture that is being drawn to.
   ASSERT_EQ(mDevice->SetRenderTarget(0, mBackBuffer), D3D_OK);
   useGuiStates(Width, Height);
   mDevice->SetTexture(0, target);
   // These two lines have to follow useGuiStates, which sets both arguments back to the vertex
   // colour.
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
   // Starts at vertex 3, after the triangle. Pixel 16 lies 0.5 into a quad that begins at 15.5, so
   // u is 0.5 / 32, the centre of texel 0; pixel 47 gives 31.5 / 32, the centre of texel 31.
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 2), D3D_OK);
   mDevice->EndScene();

   // The texture alone, and the frame that shows it.
   const Reference innerRef = reference("size 32 24\nclear 255 255 0 255\n" + triLine(inner));
   std::string first;
   // The width given is the texture's 32, so that a reported position is right; expectFrame would
   // assume 64.
   EXPECT_EQ(mismatches(readBack(level), innerRef, 32, 2, &first), 0u) << first;
   // A texel near an edge may be either colour, so the frame is compared with the texture as drawn.
   const std::vector<U8> drawn = readBack(level);
   const std::vector<U8> frame = readBack(mBackBuffer);
   std::string scene =
      "size 64 48\nclear 0 0 0 255\ntexture_rgba 32 24 " + OpenGLTest::hex(drawn) + "\nmode textured\n";
   scene += triLine(quad[0]) + triLine(quad[1]);
   // The script samples the very bytes that were read back from the texture and each pixel hits
   // one texel centre, so no tolerance is needed.
   expectFrame(frame, reference(scene), 0);
   presentAndCheckWindow(frame);
   // The texture is unbound before its references are released, so stage 0 does not keep it.
   mDevice->SetTexture(0, nullptr);
   level->Release();
   target->Release();
   vb->Release();
}

TEST_P(OpenGLPixelTest, AMultisampledTargetResolvesToCoverage)
{
   DWORD levels = 0;
   // Support for 4 samples depends on the renderer. The question comes before anything is created,
   // so skipping leaves nothing to release.
   if (mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 1, D3DMULTISAMPLE_4_SAMPLES, &levels) !=
       D3D_OK)
      GTEST_SKIP() << "this renderer has no 4-sample targets";
   IDirect3DSurface9* multi = nullptr;
   ASSERT_EQ(
      mDevice->CreateRenderTarget(Width, Height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_4_SAMPLES, 0, 0, &multi, nullptr),
      D3D_OK);
   IDirect3DSurface9* resolved = nullptr;
   ASSERT_EQ(mDevice->CreateRenderTarget(Width, Height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &resolved, nullptr),
             D3D_OK);
   // The multisampled surface cannot be locked: its samples have no single value.
   D3DLOCKED_RECT locked;
   EXPECT_EQ(multi->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);

   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(mDevice->CreateVertexBuffer(3 * sizeof(Vertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
   const SceneVertex tri[3] = {{2.2f, 3.1f, 0, 255, 255, 255, 255, 0, 0},
                               {61.3f, 13.7f, 0, 255, 255, 255, 255, 0, 0},
                               {17.9f, 45.3f, 0, 255, 255, 255, 255, 0, 0}};
   void* data = nullptr;
   ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
   for (U32 i = 0; i < 3; ++i)
      static_cast<Vertex*>(data)[i] = tri[i].device();
   vb->Unlock();
   mDevice->SetStreamSource(0, vb, 0, sizeof(Vertex));

   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   ASSERT_EQ(mDevice->SetRenderTarget(0, multi), D3D_OK);
   // The device's automatic depth buffer has one sample per pixel, and Direct3D 9 wants the depth
   // surface and the target to have the same sample count, so it is unbound.
   mDevice->SetDepthStencilSurface(nullptr);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
   mDevice->EndScene();
   // Copying from the multisampled surface to the plain one of the same size averages the four
   // samples of each pixel. White over black with one sample covered gives about 64, with two 128
   // and with three 191.
   ASSERT_EQ(mDevice->StretchRect(multi, nullptr, resolved, nullptr, D3DTEXF_NONE), D3D_OK);
   const std::vector<U8> frame = readBack(resolved);

   // Edge pixels take a quarter, a half or three quarters of the colour.
   U32 partial = 0;
   // Looks at the blue byte, which is enough for a white triangle on black: values other than 0
   // and 255 occur just where some of the samples were covered. The comparison yields 0 or 1,
   // which is added to the count.
   for (size_t p = 0; p * 4 < frame.size(); ++p)
      partial += frame[p * 4] != 0 && frame[p * 4] != 255;
   EXPECT_GT(partial, 20u) << "the edges were not antialiased";
   std::string scene = "size 64 48\nsamples 4\nclear 0 0 0 255\n" + triLine(tri);
   expectFrame(frame, reference(scene));
   // Reading the multisampled target itself resolves it on the way.
   expectFrame(readBack(multi), reference(scene));

   // Puts the back buffer in place of the multisampled surface before that surface is released.
   ASSERT_EQ(mDevice->SetRenderTarget(0, mBackBuffer), D3D_OK);
   vb->Release();
   resolved->Release();
   multi->Release();
}

// Counts the pixels of a quad that pass the depth test, once partly covered and once fully, and
// compares the first count with the script's own.
TEST_P(OpenGLPixelTest, OcclusionQueriesCountVisiblePixels)
{
   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(mDevice->CreateVertexBuffer(12 * sizeof(Vertex), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
   // An occluder over the left part in front (z 0.2), then a quad behind it (z 0.5) over most of the frame.
   const SceneVertex quads[2][2][3] = {{{{0, 0, 0.2f, 255, 0, 0, 255, 0, 0},
                                         {24.25f, 0, 0.2f, 255, 0, 0, 255, 0, 0},
                                         {24.25f, 48, 0.2f, 255, 0, 0, 255, 0, 0}},
                                        {{0, 0, 0.2f, 255, 0, 0, 255, 0, 0},
                                         {24.25f, 48, 0.2f, 255, 0, 0, 255, 0, 0},
                                         {0, 48, 0.2f, 255, 0, 0, 255, 0, 0}}},
                                       {{{4.25f, 6.75f, 0.5f, 0, 255, 0, 255, 0, 0},
                                         {58.25f, 6.75f, 0.5f, 0, 255, 0, 255, 0, 0},
                                         {58.25f, 40.25f, 0.5f, 0, 255, 0, 255, 0, 0}},
                                        {{4.25f, 6.75f, 0.5f, 0, 255, 0, 255, 0, 0},
                                         {58.25f, 40.25f, 0.5f, 0, 255, 0, 255, 0, 0},
                                         {4.25f, 40.25f, 0.5f, 0, 255, 0, 255, 0, 0}}}};
   void* data = nullptr;
   ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
   // Lays the two quads out one after the other: vertices 0 to 5 are the occluder and 6 to 11 the
   // quad behind it. The draws below choose between them by their start vertex, 0 or 6.
   for (U32 q = 0; q < 2; ++q)
      for (U32 t = 0; t < 2; ++t)
         for (U32 i = 0; i < 3; ++i)
            static_cast<Vertex*>(data)[q * 6 + t * 3 + i] = quads[q][t][i].device();
   vb->Unlock();
   mDevice->SetStreamSource(0, vb, 0, sizeof(Vertex));
   // SetUp left depth testing off. It works here because the device was created with an automatic
   // depth buffer, which this test leaves bound.
   mDevice->SetRenderState(D3DRS_ZENABLE, 1);
   mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);

   IDirect3DQuery9* query = nullptr;
   ASSERT_EQ(mDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
   // GetData returns S_FALSE while the result is pending, and the flush flag makes sure the
   // commands it waits for are sent to the GPU. After ten seconds the loop gives up, and the
   // remaining S_FALSE fails the check instead of hanging the test.
   auto answer = [&]()
   {
      // The start value is far above the 3072 pixels of the frame, so an answer that was never
      // written cannot be taken for a count, least of all for the 0 expected from the hidden quad.
      DWORD pixels = 0xFFFFFFFF;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      HRESULT hr;
      while ((hr = query->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH)) == S_FALSE &&
             std::chrono::steady_clock::now() < deadline)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(hr, D3D_OK);
      return pixels;
   };

   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
   mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
   // The query begins after the occluder was drawn, so its pixels are not counted. Of the quad,
   // the part right of x = 24.25 remains visible.
   query->Issue(D3DISSUE_BEGIN);
   mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2);
   query->Issue(D3DISSUE_END);
   const DWORD visible = answer();

   // Now the same quad pushed behind a full-frame occluder: nothing of it is visible.
   mDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.1f, 0);
   // The depth buffer was just filled with 0.1, which acts as the full-frame occluder: the quad at
   // 0.5 fails the less-or-equal test everywhere. The colours were not cleared, so the frame still
   // matches the scene below. The query can be issued again because its first answer has been
   // read.
   query->Issue(D3DISSUE_BEGIN);
   mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2);
   query->Issue(D3DISSUE_END);
   const DWORD hidden = answer();
   mDevice->EndScene();

   // The occluder stands before "count", as it does before the query, and the quad between "count"
   // and "endcount". This gives a single count, which is checked before it is indexed.
   std::string scene = "size 64 48\nclear 0 0 0 255\ndepth on\n" + triLine(quads[0][0]) + triLine(quads[0][1]) +
                       "count\n" + triLine(quads[1][0]) + triLine(quads[1][1]) + "endcount\n";
   const Reference ref = reference(scene);
   ASSERT_EQ(ref.counts.size(), 1u);
   EXPECT_EQ(visible, ref.counts[0]);
   // Without this, a query that always answered 0 would agree with a reference that also counted
   // nothing.
   EXPECT_GT(visible, 0u);
   EXPECT_EQ(hidden, 0u);
   expectFrame(readBack(mBackBuffer), ref);

   // A fence (event query) is answered once the GPU is past it.
   IDirect3DQuery9* fence = nullptr;
   ASSERT_EQ(mDevice->CreateQuery(D3DQUERYTYPE_EVENT, &fence), D3D_OK);
   EXPECT_EQ(fence->GetData(nullptr, 0, 0), D3DERR_INVALIDCALL) << "a fence never issued has no answer";
   // An event query has no beginning, just an end: it marks a point in the command stream. It is
   // polled with the same ten-second limit as the occlusion query.
   fence->Issue(D3DISSUE_END);
   BOOL done = 0;
   HRESULT hr;
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while ((hr = fence->GetData(&done, sizeof(done), D3DGETDATA_FLUSH)) == S_FALSE &&
          std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   EXPECT_EQ(hr, D3D_OK);
   EXPECT_TRUE(done);
   fence->Release();
   query->Release();
   vb->Release();
}

TEST_P(OpenGLPixelTest, ASecondWindowPresentsItsOwnSwapChain)
{
   if (!mWindow)
      GTEST_SKIP() << "swap chains of other windows need a window system";
   Display* display = X11::getDisplay();
   // Placed at x = 100, to the right of the 64-pixel-wide first window, so that neither covers the
   // other. The content of a covered part could not be read back reliably.
   const Window second = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 0, 40, 30, 0, 0, 0);
   XMapWindow(display, second);
   XSync(display, False);

   // The width and height are left at 0. The call writes the sizes it chose back into this
   // structure, where the checks below read them.
   D3DPRESENT_PARAMETERS params = {};
   params.BackBufferFormat = D3DFMT_X8R8G8B8;
   params.hDeviceWindow = reinterpret_cast<HWND>(std::uintptr_t(second));
   params.Windowed = 1;
   IDirect3DSwapChain9* chain = nullptr;
   ASSERT_EQ(mDevice->CreateAdditionalSwapChain(&params, &chain), D3D_OK);
   // A size of 0 takes the window's.
   EXPECT_EQ(params.BackBufferWidth, 40u);
   EXPECT_EQ(params.BackBufferHeight, 30u);
   IDirect3DSurface9* back = nullptr;
   ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);

   // Both back buffers are cleared in one scene, each with its own colour, before either is
   // presented. If the two chains shared a buffer, both windows would end up with the second
   // colour.
   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   ASSERT_EQ(mDevice->SetRenderTarget(0, back), D3D_OK);
   mDevice->SetDepthStencilSurface(nullptr);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0x12, 0x34, 0x56), 1.0f, 0);
   ASSERT_EQ(mDevice->SetRenderTarget(0, mBackBuffer), D3D_OK);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0x65, 0x43, 0x21), 1.0f, 0);
   mDevice->EndScene();
   ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
   ASSERT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
   XSync(display, False);

   // Reads a single pixel of a window. The mask keeps the three colour bytes and drops whatever
   // the top byte holds. If no image is returned the result is 0, which matches neither expected
   // colour.
   auto centre = [&](Window window, int x, int y)
   {
      XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
      const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
      if (image)
         XDestroyImage(image);
      return pixel;
   };
   EXPECT_EQ(centre(second, 20, 15), 0x123456u);
   EXPECT_EQ(centre(mWindow, 32, 24), 0x654321u);
   // The chain and its back buffer go before the window they present to is destroyed.
   back->Release();
   chain->Release();
   XDestroyWindow(display, second);
   XSync(display, False);
}

TEST_P(OpenGLPixelTest, AResetMakesTheTargetsOfTheNewSize)
{
   // Direct3D 9 refuses a Reset while the application still holds such a surface. The pointer is
   // cleared as well, because an ASSERT below may end the test early, and TearDown would otherwise
   // release it a second time.
   mBackBuffer->Release();
   mBackBuffer = nullptr;
   // Both the size and the depth format differ from those in SetUp (64 x 48 and D24S8), so a
   // surface kept from before the Reset would be noticed.
   D3DPRESENT_PARAMETERS params = {};
   params.BackBufferWidth = 20;
   params.BackBufferHeight = 10;
   params.BackBufferFormat = D3DFMT_A8R8G8B8;
   params.hDeviceWindow = handle();
   params.Windowed = 1;
   params.EnableAutoDepthStencil = 1;
   params.AutoDepthStencilFormat = D3DFMT_D16;
   EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK) << "an OpenGL device is never lost";
   ASSERT_EQ(mDevice->Reset(&params), D3D_OK);
   ASSERT_EQ(mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &mBackBuffer), D3D_OK);
   D3DSURFACE_DESC desc;
   mBackBuffer->GetDesc(&desc);
   EXPECT_EQ(desc.Width, 20u);
   EXPECT_EQ(desc.Height, 10u);
   // The Reset also has to set the viewport to the whole of the new target, without a call to
   // SetViewport.
   D3DVIEWPORT9 viewport;
   mDevice->GetViewport(&viewport);
   EXPECT_EQ(viewport.Width, 20u);
   EXPECT_EQ(viewport.Height, 10u);
   IDirect3DSurface9* depth = nullptr;
   ASSERT_EQ(mDevice->GetDepthStencilSurface(&depth), D3D_OK);
   depth->GetDesc(&desc);
   EXPECT_EQ(desc.Format, D3DFMT_D16);
   EXPECT_EQ(desc.Width, 20u);
   // GetDepthStencilSurface handed out a reference of its own, which has to be given back or the
   // final count in TearDown will not be 0.
   depth->Release();

   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 1, 2, 3), 1.0f, 0);
   mDevice->EndScene();
   const std::vector<U8> frame = readBack(mBackBuffer);
   // 20 x 10 pixels make 800 bytes. The size is checked before the bytes are indexed, and a few
   // bytes are tested by hand because expectFrame assumes the usual width. The first pixel is
   // stored as B, G, R, so the colour 1, 2, 3 reads as 3, 2, 1.
   ASSERT_EQ(frame.size(), 20u * 10u * 4u);
   EXPECT_EQ(frame[0], 3);
   EXPECT_EQ(frame[1], 2);
   EXPECT_EQ(frame[2], 1);
   useGuiStates(20, 10);
}

// Runs the whole suite twice, first without a window and then on one. The names given here replace
// the plain parameter index in the test names, so either half can be picked with a filter such as
// *Headless.
INSTANTIATE_TEST_SUITE_P(Targets, OpenGLPixelTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Xvfb" : "Headless"; });
