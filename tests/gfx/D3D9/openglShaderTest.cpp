// Shaders on the OpenGL back end: SPIR-V laid out for Direct3D 9's registers (made here from DX9-style
// HLSL by glslangValidator, an outside tool) is translated to GLSL, its float registers feed the pixels,
// its samplers read the textures at their sampler registers and its inputs meet the declaration by
// semantic. A matrix in c0-c3 is read column by column as Direct3D 9 packs it by default.
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/opengl/glD3D9.h"
#include "gfx/D3D9/opengl/glShaders.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/d3dx9.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
   // The quads' corners (0 and 32), the 16-pixel corner size and the sample points below are
   // written as plain numbers for a 32 x 32 frame, so a new size here means changing those too.
   constexpr UINT Width = 32;
   constexpr UINT Height = 32;

   // Takes the matrix from c0-c3 and the tint from c4, so one matrix uses four registers and the
   // tint starts right after it. The vector stands on the right of mul, which makes the matrix's
   // columns the things to upload. Both compilers below are given this same text.
   const char* const sVertexShader = R"(float4x4 modelview : register(c0);
float4 tint : register(c4);
struct VertIn { float3 pos : POSITION; float2 uv : TEXCOORD0; float4 col : COLOR0; };
struct VertOut { float4 hpos : SV_Position; float4 col : COLOR0; float2 uv : TEXCOORD0; };
VertOut main(VertIn IN)
{
   VertOut OUT;
   OUT.hpos = mul(modelview, float4(IN.pos, 1));
   OUT.col = IN.col * tint;
   OUT.uv = IN.uv;
   return OUT;
}
)";

   // The scale sits in c2, not c0, so a translation that packed constants from zero and ignored
   // the register would read the wrong value. The vertex stage has its own c2, a column of the
   // matrix, and the two must not disturb each other.
   const char* const sPixelShader = R"(sampler2D diffuseMap : register(s0);
float4 scale : register(c2);
struct PixIn { float4 col : COLOR0; float2 uv : TEXCOORD0; };
float4 main(PixIn IN) : COLOR0
{
   return tex2D(diffuseMap, IN.uv) * IN.col * scale;
}
)";

   // Byte offsets are 0 for the position, 12 for the colour and 16 for the coordinates, 24 bytes
   // in all. The layout arrays in the drawing tests repeat these offsets by hand, and
   // sizeof(Vertex) is the stride, so a field added or moved here must be changed there too.
   struct Vertex
   {
      F32 x, y, z;
      D3DCOLOR colour;
      F32 u, v;
   };

   /// The HLSL compiled by the outside compiler for one stage, or empty when it is not installed.
   std::vector<U8> compile(const TempDir& dir, const char* source, const char* stage)
   {
      const std::string tool = "/usr/bin/glslangValidator";
      // An empty result is the sign callers turn into a skipped test, not a failed one.
      if (!toolAvailable(tool))
         return {};
      // The stage serves as the file name and as the -S argument, so compiling "vert" and "frag"
      // in one directory keeps their files apart.
      const std::string in = dir.path() + "/" + stage + ".hlsl", out = dir.path() + "/" + stage + ".spv";
      // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
      // file before the tool reads it.
      std::ofstream(in) << source;
      const ToolResult result =
         runTool({tool, "-V", "-D", "-S", stage, "-e", "main", "--hlsl-dx9-compatible", "-fhlsl_functionality1",
                  "--auto-map-locations", "--auto-map-bindings", "-o", out, in});
      // EXPECT, because ASSERT cannot be used in a function that returns a value. If the tool
      // wrote no output, the read below yields an empty vector and the recorded failure still
      // stands.
      EXPECT_EQ(result.exitCode, 0) << result.output;
      std::ifstream file(out, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }

   // The expected 8-bit value of a colour from 0 to 1: clamped first, since the cast to U8 would
   // wrap, then rounded with halves away from zero. For example 0.5 gives 127.5 and so 128.
   U8 channel(F32 value)
   {
      return U8(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
   }
}

TEST(OpenGLShaderTest, SemanticsNameDeclarationUsages)
{
   // The cases cover an index left out (0), one and two digits, lower case, and a name that begins
   // with another one: POSITIONT must not be taken for POSITION. Three digits, a system-value name
   // and empty text are refused.
   struct Case
   {
      const char* text;
      bool ok;
      U8 usage, index;
   } cases[] = {{"POSITION", true, D3DDECLUSAGE_POSITION, 0},
                {"TEXCOORD3", true, D3DDECLUSAGE_TEXCOORD, 3},
                {"color1", true, D3DDECLUSAGE_COLOR, 1},
                {"POSITIONT", true, D3DDECLUSAGE_POSITIONT, 0},
                {"TEXCOORD15", true, D3DDECLUSAGE_TEXCOORD, 15},
                {"SV_Target", false, 0, 0},
                {"TEXCOORD123", false, 0, 0},
                {"", false, 0, 0}};
   for (const Case& c : cases)
   {
      // Starting from 0xFF matters because POSITION with index 0 is 0 in both outputs: with zeroes
      // here, a parser that wrote nothing would pass. For refused names only the return value is
      // checked.
      U8 usage = 0xFF, index = 0xFF;
      EXPECT_EQ(GLShaders::parseSemantic(c.text, &usage, &index), c.ok) << c.text;
      if (c.ok)
      {
         EXPECT_EQ(usage, c.usage) << c.text;
         EXPECT_EQ(index, c.index) << c.text;
      }
   }
}

namespace
{
   /// The same HLSL compiled by the engine's helper library, as the device's shaders are.
   std::vector<U8> compileWithHelperLibrary(const char* source, const char* profile)
   {
      if (!D3DXLoader::isLoaded())
         D3DXLoader::bind();
      auto compileShader =
         reinterpret_cast<D3DXCompileShaderFunction>(D3DXLoader::getFunction(D3DXLoader::CompileShader));
      // Without the function the result is empty, which the caller's ASSERT_FALSE reports as a
      // failure. There is no skip on this path.
      if (!compileShader)
         return {};
      ID3DXBuffer* code = nullptr;
      ID3DXBuffer* errors = nullptr;
      ID3DXConstantTable* table = nullptr;
      // No macros, no include handler and flags of 0, so matrices keep the default column-major
      // packing that the uploaded constants rely on. The constant table is asked for but not read,
      // as the sources fix their registers themselves.
      const HRESULT hr =
         compileShader(source, UINT(std::strlen(source)), nullptr, nullptr, "main", profile, 0, &code, &errors, &table);
      // The error buffer may be null, so its text is read only when there is one.
      EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
      std::vector<U8> bytes;
      if (code)
      {
         // The bytes are copied out before Release, as the pointer belongs to the buffer object.
         const U8* start = static_cast<const U8*>(code->GetBufferPointer());
         bytes.assign(start, start + code->GetBufferSize());
         code->Release();
      }
      // A successful compile may still hand back a buffer of warnings, so this is released
      // whatever the result was.
      if (errors)
         errors->Release();
      if (table)
         table->Release();
      return bytes;
   }
}

/// Draws a textured quad with the two stages and checks each corner's colour for two sets of constants.
static void drawsWithConstantsAndSamplers(const std::vector<U8>& vs, const std::vector<U8>& ps);

TEST(OpenGLShaderTest, ConstantsAndSamplersReachThePixels)
{
   TempDir dir;
   const std::vector<U8> vs = compile(dir, sVertexShader, "vert");
   const std::vector<U8> ps = compile(dir, sPixelShader, "frag");
   // Either stage missing is enough to skip, since the draw needs both.
   if (vs.empty() || ps.empty())
      GTEST_SKIP() << "glslangValidator is not installed";
   drawsWithConstantsAndSamplers(vs, ps);
}

TEST(OpenGLShaderTest, TheHelperLibrarysShadersDrawTheSame)
{
   // The profiles name shader model 3 for each stage; the sources are the ones the outside
   // compiler gets, so the same expected pixels apply to both tests.
   const std::vector<U8> vs = compileWithHelperLibrary(sVertexShader, "vs_3_0");
   const std::vector<U8> ps = compileWithHelperLibrary(sPixelShader, "ps_3_0");
   ASSERT_FALSE(vs.empty());
   ASSERT_FALSE(ps.empty());
   drawsWithConstantsAndSamplers(vs, ps);
}

// Takes compiled code from either compiler and cares only about the pixels. It returns void
// because the ASSERT macros leave by a plain return, which ends this function and not the calling
// test.
static void drawsWithConstantsAndSamplers(const std::vector<U8>& vs, const std::vector<U8>& ps)
{
   IDirect3D9* d3d = createOpenGLD3D9(D3D_SDK_VERSION);
   ASSERT_NE(d3d, nullptr);
   // The zeroed fields count too: with EnableAutoDepthStencil off there is no depth buffer, so the
   // draws clear colour alone and depth cannot hide the quad.
   D3DPRESENT_PARAMETERS params = {};
   params.BackBufferWidth = Width;
   params.BackBufferHeight = Height;
   params.BackBufferFormat = D3DFMT_A8R8G8B8;
   params.Windowed = 1;
   IDirect3DDevice9* device = nullptr;
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
             D3D_OK);

   IDirect3DVertexShader9* vertexShader = nullptr;
   IDirect3DPixelShader9* pixelShader = nullptr;
   // The size in bytes is passed along with the code.
   ASSERT_EQ(device->CreateVertexShader(reinterpret_cast<const DWORD*>(vs.data()), UINT(vs.size()), &vertexShader),
             D3D_OK);
   ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(ps.data()), UINT(ps.size()), &pixelShader),
             D3D_OK);
   // What is no SPIR-V is refused at creation, not at the draw.
   const DWORD garbage[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   IDirect3DPixelShader9* refused = nullptr;
   EXPECT_EQ(device->CreatePixelShader(garbage, sizeof(garbage), &refused), D3DERR_INVALIDCALL);
   EXPECT_EQ(refused, nullptr);

   // A 2 x 2 texture of four colours, each texel spread over a 16 x 16 corner of the frame.
   IDirect3DTexture9* texture = nullptr;
   ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
   // Row by row from the top left: red, green, then blue, white. The check below relies on this
   // order, as corner n of the frame shows texels[n].
   const D3DCOLOR texels[4] = {D3DCOLOR_ARGB(255, 255, 0, 0), D3DCOLOR_ARGB(255, 0, 255, 0),
                               D3DCOLOR_ARGB(255, 0, 0, 255), D3DCOLOR_ARGB(255, 255, 255, 255)};
   D3DLOCKED_RECT locked = {};
   ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
   // Rows are placed by Pitch, which may be larger than the 8 bytes that two texels take.
   for (U32 y = 0; y < 2; ++y)
      std::memcpy(static_cast<U8*>(locked.pBits) + y * U32(locked.Pitch), &texels[y * 2], 8);
   texture->UnlockRect(0);

   // The declaration lists colour after the coordinates, unlike the shader: inputs meet by semantic.
   const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                       {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END};
   IDirect3DVertexDeclaration9* decl = nullptr;
   ASSERT_EQ(device->CreateVertexDeclaration(layout, &decl), D3D_OK);
   // Green is 128 rather than 255 so that the vertex colour leaves a mark on the result. The check
   // repeats it as vg, so change both together.
   const D3DCOLOR vertexColour = D3DCOLOR_ARGB(255, 255, 128, 255);
   // Corners in pixels, in strip order: top left, top right, bottom left, bottom right. The
   // coordinates run from 0 to 1 over 32 pixels, so the border between texels falls at pixel 16.
   const Vertex quad[4] = {{0, 0, 0, vertexColour, 0, 0},
                           {32, 0, 0, vertexColour, 1, 0},
                           {0, 32, 0, vertexColour, 0, 1},
                           {32, 32, 0, vertexColour, 1, 1}};
   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(device->CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
   void* data = nullptr;
   ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
   std::memcpy(data, quad, sizeof(quad));
   vb->Unlock();

   // Column-major packing: c0-c3 hold the columns of the pixel-to-clip matrix.
   const D3DMATRIX columns = OpenGLTest::pixelProjection(F32(Width), F32(Height));
   const F32* modelview = &columns.m[0][0];
   // Tint halves blue and scale halves green, so a constant that lands in the wrong place changes
   // a different channel and shows up.
   const F32 tint[4] = {1.0f, 1.0f, 0.5f, 1.0f};
   const F32 scale[4] = {1.0f, 0.5f, 1.0f, 1.0f};

   auto draw = [&](const F32* pixelScale)
   {
      // The last argument counts registers of four floats, not floats: 4 fills c0-c3 with the
      // matrix and 1 fills c4 with the tint.
      device->SetVertexShaderConstantF(0, modelview, 4);
      device->SetVertexShaderConstantF(4, tint, 1);
      device->SetPixelShaderConstantF(2, pixelScale, 1);
      EXPECT_EQ(device->BeginScene(), D3D_OK);
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
      // With culling off, the winding that the projection gives the strip does not matter.
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->SetVertexDeclaration(decl);
      device->SetStreamSource(0, vb, 0, sizeof(Vertex));
      device->SetVertexShader(vertexShader);
      device->SetPixelShader(pixelShader);
      device->SetTexture(0, texture);
      EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
      device->EndScene();
      IDirect3DSurface9* back = nullptr;
      // GetBackBuffer adds a reference, which is given back once the pixels are read.
      device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
      std::vector<U8> pixels = OpenGLTest::readTarget(device, back);
      back->Release();
      EXPECT_EQ(pixels.size(), Width * Height * 4);
      // The EXPECT above does not stop the test, so the resize keeps the indexing below within
      // bounds even when the size was wrong.
      pixels.resize(Width * Height * 4);
      return pixels;
   };

   // The second pass reuses tint as the pixel scale with the same shaders, so constants left over
   // from the first draw would be noticed. In the white corner green goes from 64 to 128 and blue
   // from 128 to 64, while red stays 255.
   for (const F32* pixelScale : {scale, tint})
   {
      const std::vector<U8> pixels = draw(pixelScale);
      // Corners 0 to 3 are sampled at (8, 8), (24, 8), (8, 24) and (24, 24), well away from the
      // texel borders.
      for (U32 corner = 0; corner < 4; ++corner)
      {
         // The middle of each corner: texel colour x vertex colour x tint x scale.
         const U32 x = (corner % 2) * 16 + 8, y = (corner / 2) * 16 + 8;
         const D3DCOLOR t = texels[corner];
         const F32 vr = 1.0f, vg = 128.0f / 255.0f, vb2 = 1.0f;
         const U8 r = channel(F32((t >> 16) & 0xFF) / 255.0f * vr * tint[0] * pixelScale[0]);
         const U8 g = channel(F32((t >> 8) & 0xFF) / 255.0f * vg * tint[1] * pixelScale[1]);
         const U8 b = channel(F32(t & 0xFF) / 255.0f * vb2 * tint[2] * pixelScale[2]);
         // A8R8G8B8 lies in memory as B, G, R, A, hence red at index 2 and blue at index 0. Alpha
         // is not compared.
         const U8* got = &pixels[(y * Width + x) * 4];
         EXPECT_NEAR(got[2], r, 1) << "corner " << corner;
         EXPECT_NEAR(got[1], g, 1) << "corner " << corner;
         EXPECT_NEAR(got[0], b, 1) << "corner " << corner;
      }
   }

   // Shaders and texture are unbound before their references are dropped, and the device goes
   // after everything made from it. Its count must then be 0, which catches a reference left
   // behind.
   device->SetVertexShader(nullptr);
   device->SetPixelShader(nullptr);
   device->SetTexture(0, nullptr);
   vb->Release();
   decl->Release();
   texture->Release();
   pixelShader->Release();
   vertexShader->Release();
   EXPECT_EQ(device->Release(), 0u);
   d3d->Release();
}

TEST(OpenGLShaderTest, APixelShaderFillsSeveralTargetsAtOnce)
{
   // The second output is the inverse of the first in all four channels, alpha included, so the
   // two targets cannot be mistaken for each other. The coordinates are declared to match the
   // vertex stage's output but are not used.
   const char* const pixelShader = R"(struct PixIn { float4 col : COLOR0; float2 uv : TEXCOORD0; };
struct PixOut { float4 first : COLOR0; float4 second : COLOR1; };
PixOut main(PixIn IN)
{
   PixOut OUT;
   OUT.first = IN.col;
   OUT.second = float4(1, 1, 1, 1) - IN.col;
   return OUT;
}
)";
   TempDir dir;
   const std::vector<U8> vs = compile(dir, sVertexShader, "vert");
   const std::vector<U8> ps = compile(dir, pixelShader, "frag");
   if (vs.empty() || ps.empty())
      GTEST_SKIP() << "glslangValidator is not installed";
   IDirect3D9* d3d = createOpenGLD3D9(D3D_SDK_VERSION);
   ASSERT_NE(d3d, nullptr);
   D3DPRESENT_PARAMETERS params = {};
   params.BackBufferWidth = Width;
   params.BackBufferHeight = Height;
   params.BackBufferFormat = D3DFMT_A8R8G8B8;
   params.Windowed = 1;
   IDirect3DDevice9* device = nullptr;
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
             D3D_OK);
   D3DCAPS9 caps;
   device->GetDeviceCaps(&caps);
   // Binding target 1 below needs a device that offers at least two, so the test stops here
   // otherwise.
   ASSERT_GE(caps.NumSimultaneousRTs, 2u);
   IDirect3DVertexShader9* vertexShader = nullptr;
   IDirect3DPixelShader9* twoTargets = nullptr;
   ASSERT_EQ(device->CreateVertexShader(reinterpret_cast<const DWORD*>(vs.data()), UINT(vs.size()), &vertexShader),
             D3D_OK);
   ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(ps.data()), UINT(ps.size()), &twoTargets),
             D3D_OK);
   IDirect3DTexture9* targets[2] = {};
   IDirect3DSurface9* surfaces[2] = {};
   for (U32 i = 0; i < 2; ++i)
   {
      // Direct3D 9 allows render targets only in the default pool. GetSurfaceLevel then adds a
      // reference of its own, so surface and texture are each released at the end.
      ASSERT_EQ(device->CreateTexture(Width, Height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      &targets[i], nullptr),
                D3D_OK);
      targets[i]->GetSurfaceLevel(0, &surfaces[i]);
   }
   const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                       {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                       D3DDECL_END};
   IDirect3DVertexDeclaration9* decl = nullptr;
   ASSERT_EQ(device->CreateVertexDeclaration(layout, &decl), D3D_OK);
   // Four different channel values, so swapped channels would show. The inverse is 0x3FBF7F0F:
   // red, for one, goes from 0x40 to 255 - 64 = 0xBF.
   const D3DCOLOR colour = D3DCOLOR_ARGB(0xC0, 0x40, 0x80, 0xF0);
   const Vertex quad[4] = {
      {0, 0, 0, colour, 0, 0}, {32, 0, 0, colour, 1, 0}, {0, 32, 0, colour, 0, 1}, {32, 32, 0, colour, 1, 1}};
   IDirect3DVertexBuffer9* vb = nullptr;
   ASSERT_EQ(device->CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
   void* data = nullptr;
   ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
   std::memcpy(data, quad, sizeof(quad));
   vb->Unlock();
   const D3DMATRIX columns = OpenGLTest::pixelProjection(F32(Width), F32(Height));
   // A tint of ones lets the vertex colour through unchanged, which the exact comparison below
   // needs.
   const F32 tint[4] = {1, 1, 1, 1};
   device->SetVertexShaderConstantF(0, &columns.m[0][0], 4);
   device->SetVertexShaderConstantF(4, tint, 1);

   // Both targets are bound before Clear, which works on the targets set at that moment.
   ASSERT_EQ(device->SetRenderTarget(0, surfaces[0]), D3D_OK);
   ASSERT_EQ(device->SetRenderTarget(1, surfaces[1]), D3D_OK);
   ASSERT_EQ(device->BeginScene(), D3D_OK);
   // Neither expected colour is 0, so a target the shader did not write fails the check.
   device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
   device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
   device->SetVertexDeclaration(decl);
   device->SetStreamSource(0, vb, 0, sizeof(Vertex));
   device->SetVertexShader(vertexShader);
   device->SetPixelShader(twoTargets);
   EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
   device->EndScene();
   // Compared without tolerance: the inputs are whole steps of 1/255, and one minus such a step is
   // again a whole step.
   const D3DCOLOR expected[2] = {colour, ~colour};
   for (U32 i = 0; i < 2; ++i)
   {
      const std::vector<U8> pixels = OpenGLTest::readTarget(device, surfaces[i]);
      // ASSERT here, because the copy below would read past the end of a shorter vector.
      ASSERT_EQ(pixels.size(), Width * Height * 4);
      D3DCOLOR centre;
      // The four bytes B, G, R, A read as one little-endian number give the ARGB layout of
      // D3DCOLOR, so alpha is compared as well.
      std::memcpy(&centre, &pixels[(16 * Width + 16) * 4], 4);
      EXPECT_EQ(centre, expected[i]) << "target " << i;
   }

   // Only target 1 is detached, as Direct3D 9 does not accept null for target 0.
   device->SetRenderTarget(1, nullptr);
   device->SetVertexShader(nullptr);
   device->SetPixelShader(nullptr);
   vb->Release();
   decl->Release();
   for (U32 i = 0; i < 2; ++i)
   {
      surfaces[i]->Release();
      targets[i]->Release();
   }
   twoTargets->Release();
   vertexShader->Release();
   EXPECT_EQ(device->Release(), 0u);
   d3d->Release();
}

TEST(OpenGLShaderTest, BlockMembersAreOrderedByTheirOffsets)
{
   // GLSL refuses a block member whose offset is smaller than that of the member before it, so
   // members must be sorted by offset. In the first case 16, 32, 0 becomes 0, 16, 32, each line
   // moving whole with its type and name.
   struct Case
   {
      const char* in;
      const char* out;
   } cases[] = {
      // Registers given group by group: the constant of the first group was declared last.
      {"layout(binding = 1, std140) uniform PixelStage0\n{\n    layout(offset = 16) vec4 tint;\n"
       "    layout(offset = 32) vec4 fade;\n    layout(offset = 0) float cutoff;\n} _12;\nvoid main() {}\n",
       "layout(binding = 1, std140) uniform PixelStage0\n{\n    layout(offset = 0) float cutoff;\n"
       "    layout(offset = 16) vec4 tint;\n    layout(offset = 32) vec4 fade;\n} _12;\nvoid main() {}\n"},
      // Matrices and arrays keep their qualifiers; equal text elsewhere is left alone.
      {"uniform VertexStage0\n{\n    layout(row_major, offset = 64) mat4 b;\n    layout(offset = 0) vec4 a[4];\n}"
       " v;\nlayout(offset = 3) x;\n",
       "uniform VertexStage0\n{\n    layout(offset = 0) vec4 a[4];\n    layout(row_major, offset = 64) mat4 b;\n}"
       " v;\nlayout(offset = 3) x;\n"},
      // A member without an offset: the block stays as it is.
      {"layout(std140) uniform B\n{\n    layout(offset = 16) vec4 b;\n    vec4 a;\n} x;\n",
       "layout(std140) uniform B\n{\n    layout(offset = 16) vec4 b;\n    vec4 a;\n} x;\n"},
      // Text that ends inside a block is not touched.
      {"layout(std140) uniform B\n{\n    layout(offset = 16) vec4 b;\n", "layout(std140) uniform B\n{\n    layout(offset = 16) vec4 b;\n"},
   };
   // The whole text is compared, so everything outside a sorted block, down to spaces and line
   // breaks, must come through unchanged.
   for (const Case& c : cases)
      EXPECT_EQ(GLShaders::orderBlockMembers(c.in), c.out) << c.in;
}
