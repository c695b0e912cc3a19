// The OpenGL back end as the engine sees it before drawing: its adapter, what it offers, how formats read
// back through their swizzles, which faces are culled, and how bad calls are refused.
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/opengl/glD3D9.h"
#include "gfx/D3D9/opengl/glDevice.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pc/gfxPCD3D9Setup.h"
#include "gfx/gfxAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
   // One vertex is 24 bytes: three floats, a packed colour and two floats. The offsets in sLayout
   // (0, 12, 16) and the stream stride sizeof(Vertex) both depend on this order, so a member added
   // or moved here needs the same change there.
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

   // Each test gets a fresh device, because googletest builds a new fixture object per test. A
   // test can therefore leave render and stage states changed, but it has to release the objects
   // it creates itself.
   class OpenGLDeviceTest : public ::testing::Test
   {
   protected:
      // A failed ASSERT here skips the test body but still runs TearDown, which is why the members
      // start as null and are tested before release.
      void SetUp() override
      {
         mD3D = createOpenGLD3D9(D3D_SDK_VERSION);
         ASSERT_NE(mD3D, nullptr);
         // No window is given, neither here nor to CreateDevice, so the device draws to a 16 x 16
         // back buffer without a window system.
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = 16;
         params.BackBufferHeight = 16;
         params.BackBufferFormat = D3DFMT_A8R8G8B8;
         params.Windowed = 1;
         ASSERT_EQ(
            mD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &mDevice),
            D3D_OK);
         ASSERT_EQ(mDevice->CreateVertexDeclaration(sLayout, &mDecl), D3D_OK);
         // Four vertices make 96 bytes, enough for the largest draw in these tests, a four-vertex
         // strip. The refused locks in BadCallsAreRefusedWithoutDrawing are measured against this
         // size, and the lighting test fits its own 24-byte vertices into the same buffer.
         ASSERT_EQ(mDevice->CreateVertexBuffer(4 * sizeof(Vertex), D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &mVB, nullptr),
                   D3D_OK);
         // With this projection the tests give positions in pixels of the 16 x 16 frame, so a quad
         // from 0 to 16 covers it. Lighting is on by default in Direct3D 9 and is switched off so
         // that vertex colours arrive unchanged.
         const D3DMATRIX projection = OpenGLTest::pixelProjection(16, 16);
         mDevice->SetTransform(D3DTS_PROJECTION, &projection);
         mDevice->SetRenderState(D3DRS_LIGHTING, 0);
         mDevice->SetVertexDeclaration(mDecl);
         mDevice->SetStreamSource(0, mVB, 0, sizeof(Vertex));
      }

      void TearDown() override
      {
         // The objects made from the device go first, then the device, then the interface that
         // created it.
         if (mVB)
            mVB->Release();
         if (mDecl)
            mDecl->Release();
         if (mDevice)
         {
            // The count has to reach 0 here, so a reference to the device that is still held
            // somewhere fails the test that left it.
            EXPECT_EQ(mDevice->Release(), 0u);
         }
         if (mD3D)
            mD3D->Release();
      }

      /// Draws the vertices as one strip or list, cleared to black first, and returns the frame's centre pixel
      /// as D3DCOLOR.
      D3DCOLOR drawAndReadCentre(const Vertex* vertices, U32 count, D3DPRIMITIVETYPE type, U32 primitives)
      {
         // A lock of offset 0 and size 0 covers the whole buffer, and the discard flag is allowed
         // because the buffer was made dynamic. The copy below does not check the count, so
         // callers may pass at most four vertices.
         void* data = nullptr;
         EXPECT_EQ(mVB->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
         std::memcpy(data, vertices, count * sizeof(Vertex));
         mVB->Unlock();
         EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
         // The clear colour has alpha 0 as well, so a pixel that no primitive touched reads back
         // as exactly 0. The culling and alpha tests use that value to mean "not drawn".
         mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 0, 0, 0), 1.0f, 0);
         EXPECT_EQ(mDevice->DrawPrimitive(type, 0, primitives), D3D_OK);
         mDevice->EndScene();
         IDirect3DSurface9* back = nullptr;
         mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
         const std::vector<U8> pixels = OpenGLTest::readTarget(mDevice, back);
         back->Release();
         // The centre is row 8, column 8, which is byte (8 * 16 + 8) * 4 = 544. The bytes lie
         // there as B, G, R, A, and copied into a little-endian 32-bit value they form 0xAARRGGBB,
         // the layout of D3DCOLOR. If the read-back has another size the copy is skipped, and 0 is
         // returned after the failed check.
         D3DCOLOR centre = 0;
         EXPECT_EQ(pixels.size(), 16u * 16u * 4u);
         if (pixels.size() == 16u * 16u * 4u)
            std::memcpy(&centre, &pixels[(8 * 16 + 8) * 4], 4);
         return centre;
      }

      /// A quad over the whole frame with texture coordinates 0 to 1.
      D3DCOLOR drawTexturedQuad()
      {
         // The corners are in strip order: the triangles are 0-1-2 and 1-2-3. The caller has to
         // bind a texture and select it in stage 0 first, as this method sets neither.
         const Vertex quad[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                                 {16, 0, 0, 0xFFFFFFFF, 1, 0},
                                 {0, 16, 0, 0xFFFFFFFF, 0, 1},
                                 {16, 16, 0, 0xFFFFFFFF, 1, 1}};
         mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         return drawAndReadCentre(quad, 4, D3DPT_TRIANGLESTRIP, 2);
      }

      // The fixture holds one reference to each of these, and null marks what SetUp did not reach.
      IDirect3D9* mD3D = nullptr;
      IDirect3DDevice9* mDevice = nullptr;
      IDirect3DVertexDeclaration9* mDecl = nullptr;
      IDirect3DVertexBuffer9* mVB = nullptr;
   };
}

// Checks the adapter at two levels: directly through the Direct3D interface, and then as the
// engine's own enumeration lists it after being pointed at the same create function.
TEST_F(OpenGLDeviceTest, TheAdapterIsADirect3D9AdapterNamedAfterTheRenderer)
{
   D3DADAPTER_IDENTIFIER9 identifier;
   ASSERT_EQ(mD3D->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
   // The description is kept because the engine's adapter name is later compared with this string
   // plus a suffix.
   const std::string renderer = identifier.Description;
   EXPECT_FALSE(renderer.empty());
   EXPECT_EQ(mD3D->GetAdapterCount(), 1u);
   D3DCAPS9 caps;
   ASSERT_EQ(mD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
   EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(3, 0));
   EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
   // The limit is asked from GL itself, so this relies on the fixture's device having left a
   // context current on this thread. The cap must pass that number on instead of a fixed one.
   GLint maxTexture = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
   EXPECT_EQ(caps.MaxTextureWidth, DWORD(maxTexture));
   // The number of targets depends on the renderer, so a range is checked: at least one, and no
   // more than the four that Direct3D 9 allows.
   EXPECT_GE(caps.NumSimultaneousRTs, 1u);
   EXPECT_LE(caps.NumSimultaneousRTs, 4u);

   // What the engine's adapter list shows: the renderer with " (D3D9)", with full-screen modes.
   D3D9Backend::setCreateFunction(createOpenGLD3D9);
   Vector<GFXAdapter*> adapters;
   // The delegate is empty, which is enough here because the adapters are listed and named but no
   // device is created from them.
   GFXPCD3D9Setup::enumerateAdapters(adapters, GFXAdapter::CreateDeviceInstanceDelegate());
   // The create function is shared beyond this test, so it is put back before the first ASSERT
   // below, which could return early and leave it set for the tests that follow.
   D3D9Backend::setCreateFunction(nullptr);
   ASSERT_EQ(adapters.size(), 1u);
   EXPECT_EQ(std::string(adapters[0]->getName()), renderer + " (D3D9)");
   EXPECT_FALSE(adapters[0]->mAvailableModes.empty());
   for (GFXAdapter* adapter : adapters)
      delete adapter;
}

// The same format can pass or fail depending on usage and resource type. D24S8, for instance, is
// accepted as a depth-stencil surface but refused as a plain texture, and A8R8G8B8 is accepted as
// a target but refused as depth.
TEST_F(OpenGLDeviceTest, FormatChecksFollowWhatGLCanDo)
{
   struct Case
   {
      D3DFORMAT format;
      DWORD usage;
      D3DRESOURCETYPE type;
      HRESULT expected;
   } cases[] = {
      {D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3D_OK},
      {D3DFMT_A16B16G16R16F, D3DUSAGE_RENDERTARGET, D3DRTYPE_CUBETEXTURE, D3D_OK},
      {D3DFMT_DXT5, 0, D3DRTYPE_TEXTURE, D3D_OK},
      {D3DFMT_DXT1, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
      {D3DFMT_A8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
      {D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3D_OK},
      {D3DFMT_D24S8, 0, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
      {D3DFMT_A8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DERR_NOTAVAILABLE},
      {D3DFMT_L8, D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3D_OK},
      {D3DFMT_DXT3, D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
      {D3DFMT_INDEX16, 0, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
   };
   // EXPECT lets the loop go on after a failure, so one run shows all the combinations that are
   // wrong, each with its format and usage numbers.
   for (const Case& c : cases)
      EXPECT_EQ(mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
         << "format " << U32(c.format) << " usage " << c.usage;
   DWORD levels = 0;
   EXPECT_EQ(mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_NONE, &levels),
             D3D_OK);
   EXPECT_EQ(levels, 1u);
   // Whether 16 samples exist depends on the renderer, so the answer and the level count are
   // checked against each other. The variable still holds 1 from the call before, so a refusal
   // passes only if it also overwrites that value.
   const HRESULT sixteen =
      mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_16_SAMPLES, &levels);
   EXPECT_EQ(sixteen == D3D_OK, levels == 1) << "a type is offered with one quality level, or with none";
   // A block-compressed format cannot be a multisampled target, so this is refused whatever sample
   // counts the renderer has.
   EXPECT_EQ(mD3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_DXT1, 1, D3DMULTISAMPLE_4_SAMPLES, &levels),
             D3DERR_NOTAVAILABLE);
}

// The bytes are in memory order, lowest first. For A8R8G8B8, 30 60 90 80 is the value 0x80906030,
// so blue comes first. For R5G6B5, 00 F8 is 0xF800: red is full and the missing alpha reads as
// 0xFF. In A1R5G5B5, 1F 00 sets the five blue bits and leaves the alpha bit 0. A8 reads as black
// with its alpha, and L8 repeats its value in all three colours.
TEST_F(OpenGLDeviceTest, TexturesReadAsDirect3DReadsTheirFormats)
{
   // One texel (or one 4 x 4 block) of each format, stretched over the frame and read at its centre.
   struct Case
   {
      D3DFORMAT format;
      std::vector<U8> bytes; ///< one row, or one block
      D3DCOLOR expected;     ///< as the frame holds it with the texture's colour and alpha selected
   } cases[] = {
      {D3DFMT_A8R8G8B8, {0x30, 0x60, 0x90, 0x80}, D3DCOLOR_ARGB(0x80, 0x90, 0x60, 0x30)},
      {D3DFMT_X8R8G8B8, {0x30, 0x60, 0x90, 0x00}, D3DCOLOR_ARGB(0xFF, 0x90, 0x60, 0x30)},
      {D3DFMT_A8, {0x7B}, D3DCOLOR_ARGB(0x7B, 0, 0, 0)},
      {D3DFMT_L8, {0x44}, D3DCOLOR_ARGB(0xFF, 0x44, 0x44, 0x44)},
      {D3DFMT_R5G6B5, {0x00, 0xF8}, D3DCOLOR_ARGB(0xFF, 0xFF, 0, 0)},
      {D3DFMT_A1R5G5B5, {0x1F, 0x00}, D3DCOLOR_ARGB(0x00, 0, 0, 0xFF)},
      // A block whose two end colours are both pure green in 5:6:5 and whose indices all pick the first.
      {D3DFMT_DXT1, {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0}, D3DCOLOR_ARGB(0xFF, 0, 0xFF, 0)},
   };
   // Selecting the texture alone for colour and alpha takes the quad's white vertex colour out of
   // the result, so the pixel shows what the sampler returned and nothing else.
   mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
   for (const Case& c : cases)
   {
      // DXT1 stores 4 x 4 texels in one 8-byte block, so its texture has to be that size; the
      // other formats use a single texel.
      const bool block = c.format == D3DFMT_DXT1;
      IDirect3DTexture9* texture = nullptr;
      ASSERT_EQ(
         mDevice->CreateTexture(block ? 4 : 1, block ? 4 : 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr),
         D3D_OK)
         << U32(c.format);
      D3DLOCKED_RECT locked = {};
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
      // The texture is one row of texels or one block high, so a single copy to the start of the
      // lock fills it and the pitch does not matter.
      std::memcpy(locked.pBits, c.bytes.data(), c.bytes.size());
      texture->UnlockRect(0);
      mDevice->SetTexture(0, texture);
      EXPECT_EQ(drawTexturedQuad(), c.expected) << "format " << U32(c.format);
      // Unbinding before the release leaves stage 0 empty, so the next case cannot pass by
      // sampling this texture.
      mDevice->SetTexture(0, nullptr);
      texture->Release();
   }
}

// Draws one triangle in both windings under each cull mode. A D3DCULL value names the winding that
// is thrown away, so D3DCULL_CCW keeps the clockwise triangle. A back end that flips the image
// vertically without also flipping its front face would swap these results.
TEST_F(OpenGLDeviceTest, CullingFollowsTheWindingAsDirect3DSeesIt)
{
   // On screen (y down) this triangle runs clockwise; reversed it runs counter-clockwise.
   const Vertex clockwise[3] = {
      {0, 0, 0, 0xFFFF0000, 0, 0}, {16, 0, 0, 0xFFFF0000, 0, 0}, {0, 16, 0, 0xFFFF0000, 0, 0}};
   // Exchanging two corners reverses the winding but covers the same pixels, so the two triangles
   // differ in nothing else.
   const Vertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
   mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
   struct Case
   {
      DWORD cull;
      const Vertex* vertices;
      bool drawn;
   } cases[] = {{D3DCULL_CCW, clockwise, true}, {D3DCULL_CCW, counter, false},   {D3DCULL_CW, clockwise, false},
                {D3DCULL_CW, counter, true},    {D3DCULL_NONE, clockwise, true}, {D3DCULL_NONE, counter, true}};
   // The centre pixel (8.5, 8.5) lies just outside the triangle's diagonal: read (4, 4) through a smaller frame
   // instead by drawing the triangle doubled in size.
   for (const Case& c : cases)
   {
      // The original long edge is x + y = 16 and passes through (8, 8). Doubled, it is x + y = 32,
      // and the centre with 8 + 8 = 16 is clearly inside. A positive scale does not change the
      // winding.
      Vertex big[3];
      for (U32 i = 0; i < 3; ++i)
      {
         big[i] = c.vertices[i];
         big[i].x *= 2.0f;
         big[i].y *= 2.0f;
      }
      mDevice->SetRenderState(D3DRS_CULLMODE, c.cull);
      // Every vertex is opaque red, so a drawn centre is 0xFFFF0000 and a culled one keeps the
      // clear value 0. The message finds the winding by comparing the pointer with the first
      // array.
      EXPECT_EQ(drawAndReadCentre(big, 3, D3DPT_TRIANGLELIST, 1), c.drawn ? 0xFFFF0000u : 0u)
         << "cull " << c.cull << (c.vertices == clockwise ? " clockwise" : " counter-clockwise");
   }
}

TEST_F(OpenGLDeviceTest, BadCallsAreRefusedWithoutDrawing)
{
   IDirect3DTexture9* texture = nullptr;
   // A width of 0 is refused, and the output pointer must still be null afterwards. The next two
   // calls fail for other reasons: a render target in the managed pool, and an index format used
   // for a texture.
   EXPECT_EQ(mDevice->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
             D3DERR_INVALIDCALL);
   EXPECT_EQ(texture, nullptr);
   EXPECT_EQ(
      mDevice->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &texture, nullptr),
             D3DERR_INVALIDCALL);

   // Locks outside the buffer or twice over, and a second unlock.
   void* data = nullptr;
   // The buffer is 96 bytes long. This asks for one byte starting at offset 96, just past the end,
   // and the next line asks for 120 bytes from the start.
   EXPECT_EQ(mVB->Lock(4 * sizeof(Vertex), 1, &data, 0), D3DERR_INVALIDCALL);
   EXPECT_EQ(mVB->Lock(0, 5 * sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
   // A successful lock is held while a second is tried. The refusal must leave the first in place,
   // as the following Unlock still succeeds and only the one after it fails.
   ASSERT_EQ(mVB->Lock(0, 0, &data, 0), D3D_OK);
   EXPECT_EQ(mVB->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
   EXPECT_EQ(mVB->Unlock(), D3D_OK);
   EXPECT_EQ(mVB->Unlock(), D3DERR_INVALIDCALL);

   // Draws outside a scene, past the index buffer, and without indices.
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
   ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
   // A nested BeginScene is refused, but the scene already open stays open: the indexed draw
   // further down succeeds in it.
   EXPECT_EQ(mDevice->BeginScene(), D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
   IDirect3DIndexBuffer9* ib = nullptr;
   // Six bytes hold three 16-bit indices. A triangle starting at index 1 would need indices 1 to
   // 3, one more than there are, while the same call starting at 0 fits and succeeds.
   ASSERT_EQ(mDevice->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
   mDevice->SetIndices(ib);
   EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
   mDevice->SetIndices(nullptr);
   ib->Release();
   EXPECT_EQ(mDevice->EndScene(), D3D_OK);

   // A target must be a render target, and target 0 never empty.
   IDirect3DTexture9* plain = nullptr;
   // This texture is created without the render target usage, so its surface cannot become target
   // 0. The surface returned by GetSurfaceLevel is a separate reference and is released on its own
   // below.
   ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain, nullptr), D3D_OK);
   IDirect3DSurface9* level = nullptr;
   plain->GetSurfaceLevel(0, &level);
   EXPECT_EQ(mDevice->SetRenderTarget(0, level), D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
   // A read-back into a copy of another size is refused instead of overrunning it.
   IDirect3DSurface9* back = nullptr;
   mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
   // The source is the 16 x 16 back buffer and the destination the 4 x 4 texture level, so a full
   // copy would need 1024 bytes where there are 64.
   EXPECT_EQ(mDevice->GetRenderTargetData(back, level), D3DERR_INVALIDCALL);
   back->Release();
   level->Release();
   plain->Release();
}

// The pixel's alpha stands on the left of the comparison: GREATER with 0x7F passes 0x80, and
// GREATER with 0x80 does not. References equal to the alpha catch a back end that loses exactness
// when it turns bytes into floats, since EQUAL must still pass there.
TEST_F(OpenGLDeviceTest, AlphaTestDropsPixelsByTheReference)
{
   // The vertex alpha is 0x80; each case compares it with a reference.
   const Vertex quad[4] = {{0, 0, 0, 0x80FF0000, 0, 0},
                           {16, 0, 0, 0x80FF0000, 0, 0},
                           {0, 16, 0, 0x80FF0000, 0, 0},
                           {16, 16, 0, 0x80FF0000, 0, 0}};
   mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
   mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
   mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
   struct Case
   {
      DWORD func, ref;
      bool drawn;
   } cases[] = {{D3DCMP_GREATER, 0x7F, true}, {D3DCMP_GREATER, 0x80, false}, {D3DCMP_GREATEREQUAL, 0x80, true},
                {D3DCMP_LESS, 0x80, false},   {D3DCMP_EQUAL, 0x80, true},    {D3DCMP_NOTEQUAL, 0x80, false},
                {D3DCMP_NEVER, 0x00, false},  {D3DCMP_ALWAYS, 0xFF, true}};
   for (const Case& c : cases)
   {
      mDevice->SetRenderState(D3DRS_ALPHAFUNC, c.func);
      mDevice->SetRenderState(D3DRS_ALPHAREF, c.ref);
      // Blending is left off, so a pixel that passes is stored with its own alpha, 0x80FF0000, and
      // a rejected one stays 0.
      EXPECT_EQ(drawAndReadCentre(quad, 4, D3DPT_TRIANGLESTRIP, 2), c.drawn ? 0x80FF0000u : 0u)
         << "func " << c.func << " reference " << c.ref;
   }
}

TEST_F(OpenGLDeviceTest, LightsShadeByMaterialAndAngle)
{
   // A quad facing the viewer (normal -z) under lights shining along +z, tilted, or disabled.
   struct LitVertex
   {
      // Position and normal take 12 bytes each, 24 in all, so four of these fill the fixture's
      // 96-byte buffer exactly. There is no colour element, and the lit colour is taken from the
      // material.
      F32 x, y, z;
      F32 nx, ny, nz;
   };
   const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                       D3DDECL_END};
   IDirect3DVertexDeclaration9* decl = nullptr;
   ASSERT_EQ(mDevice->CreateVertexDeclaration(layout, &decl), D3D_OK);
   const LitVertex quad[4] = {
      {0, 0, 0.5f, 0, 0, -1}, {16, 0, 0.5f, 0, 0, -1}, {0, 16, 0.5f, 0, 0, -1}, {16, 16, 0.5f, 0, 0, -1}};
   void* data = nullptr;
   ASSERT_EQ(mVB->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
   std::memcpy(data, quad, sizeof(quad));
   mVB->Unlock();
   // From here stream 0 is read with the new layout and stride. The tests' usual draw helper
   // cannot be used, as it would overwrite the buffer with Vertex data, so the loop below does its
   // own draw and read-back.
   mDevice->SetVertexDeclaration(decl);
   mDevice->SetStreamSource(0, mVB, 0, sizeof(LitVertex));
   mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
   mDevice->SetRenderState(D3DRS_LIGHTING, 1);
   mDevice->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(255, 0x20, 0x20, 0x20));
   mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
   D3DMATERIAL9 material = {};
   // Members not named here stay zero, so no emissive or specular light adds to the result. The
   // three diffuse factors differ, which shows a swapped channel.
   material.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
   material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
   mDevice->SetMaterial(&material);

   struct Case
   {
      const char* what;
      F32 dx, dy, dz;
      bool enabled;
      // Diffuse light scales with the cosine between the normal and the reversed light direction.
      // At 60 degrees that is 0.5, so red is 0x20 + 128 = 160, green 96 and blue 64. For the light
      // from behind the cosine is -1 and counts as 0, which leaves the ambient 0x20.
      U32 r, g, b; // ambient 0x20 + diffuse x cos(angle), rounded
   } cases[] = {{"head-on", 0, 0, 1, true, 0x20 + 255, 0x20 + 128, 0x20 + 64},
                {"at 60 degrees", 0.8660254f, 0, 0.5f, true, 0x20 + 128, 0x20 + 64, 0x20 + 32},
                {"from behind", 0, 0, -1, true, 0x20, 0x20, 0x20},
                {"switched off", 0, 0, 1, false, 0x20, 0x20, 0x20}};
   for (const Case& c : cases)
   {
      D3DLIGHT9 light = {};
      light.Type = D3DLIGHT_DIRECTIONAL;
      light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
      light.Direction = {c.dx, c.dy, c.dz};
      mDevice->SetLight(0, &light);
      // The light is set again in each case and then enabled or disabled, so the "switched off"
      // case has a head-on light defined that must add nothing.
      mDevice->LightEnable(0, c.enabled);
      EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
      mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
      mDevice->EndScene();
      IDirect3DSurface9* back = nullptr;
      mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
      const std::vector<U8> pixels = OpenGLTest::readTarget(mDevice, back);
      back->Release();
      ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
      const U8* centre = &pixels[(8 * 16 + 8) * 4];
      // The bytes are B, G, R, so red is at index 2. Head-on, red comes to 32 + 255 = 287 and is
      // capped at 255, as the frame stores it. The tolerance of 2 allows for rounding in the
      // lighting arithmetic.
      EXPECT_NEAR(centre[2], std::min<U32>(c.r, 255), 2) << c.what;
      EXPECT_NEAR(centre[1], std::min<U32>(c.g, 255), 2) << c.what;
      EXPECT_NEAR(centre[0], std::min<U32>(c.b, 255), 2) << c.what;
   }
   // The fixture's layout and stride are put back before the local declaration is released, so the
   // device is not left with it as its current one.
   mDevice->SetVertexDeclaration(mDecl);
   mDevice->SetStreamSource(0, mVB, 0, sizeof(Vertex));
   decl->Release();
}

// Runs the same steps twice with different colours. The second target is created after the first
// was released and can receive its GL name, so a framebuffer or binding remembered under that name
// would give a wrong colour in the second round.
TEST_F(OpenGLDeviceTest, ATargetOrTextureMadeAfterAnotherWentIsTheOneUsed)
{
   // GL gives a deleted object's name to the next one made: nothing cached by name may mistake the two.
   mDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
   mDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
   // This reference is kept over both rounds, as the back buffer has to be set as target again
   // after each clear.
   IDirect3DSurface9* back = nullptr;
   mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
   const D3DCOLOR colours[2] = {D3DCOLOR_ARGB(255, 200, 10, 10), D3DCOLOR_ARGB(255, 10, 200, 10)};
   for (D3DCOLOR colour : colours)
   {
      // A target cleared to the colour ...
      IDirect3DTexture9* target = nullptr;
      ASSERT_EQ(
         mDevice->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
         D3D_OK);
      IDirect3DSurface9* level = nullptr;
      target->GetSurfaceLevel(0, &level);
      ASSERT_EQ(mDevice->SetRenderTarget(0, level), D3D_OK);
      ASSERT_EQ(mDevice->BeginScene(), D3D_OK);
      mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
      // The scene is closed here because drawTexturedQuad opens its own, and a BeginScene inside
      // an open scene is refused.
      mDevice->EndScene();
      // The texture has to stop being the target before it is sampled; reading a texture that is
      // also being drawn to is undefined in GL.
      ASSERT_EQ(mDevice->SetRenderTarget(0, back), D3D_OK);
      // ... and then drawn from as a texture.
      mDevice->SetTexture(0, target);
      EXPECT_EQ(drawTexturedQuad(), colour);
      // The binding and both references go at the end of the round, so that nothing keeps the old
      // texture alive when the next is created.
      mDevice->SetTexture(0, nullptr);
      level->Release();
      target->Release();
   }
   back->Release();
}

TEST_F(OpenGLDeviceTest, AQuadPastEveryEdgeCoversEveryPixel)
{
   // Larger than the frame: clipped at every edge of the viewport, as a full-screen pass draws.
   const Vertex quad[4] = {{-4, -4, 0, 0xFF00FF00, 0, 0},
                           {20, -4, 0, 0xFF00FF00, 1, 0},
                           {-4, 20, 0, 0xFF00FF00, 0, 1},
                           {20, 20, 0, 0xFF00FF00, 1, 1}};
   mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
   // The returned centre is not needed. The call is made for the frame it leaves in the back
   // buffer, which is then read again as a whole.
   drawAndReadCentre(quad, 4, D3DPT_TRIANGLESTRIP, 2);
   IDirect3DSurface9* back = nullptr;
   mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
   const std::vector<U8> pixels = OpenGLTest::readTarget(mDevice, back);
   back->Release();
   ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
   U32 uncovered = 0;
   // Green is byte 1 of each pixel: 0xFF where the quad was drawn, 0 where the clear still shows.
   // The counter rises for each gap, but its old value is 0 just once, so a single position is
   // reported. Pixel 35, for example, is column 3 of row 2.
   for (U32 i = 0; i < 16 * 16; ++i)
      if (pixels[i * 4 + 1] != 0xFF && uncovered++ == 0)
         ADD_FAILURE() << "the first pixel left is " << i % 16 << "," << i / 16;
   EXPECT_EQ(uncovered, 0u);
}
