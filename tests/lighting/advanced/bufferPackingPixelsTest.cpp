// The G-buffer and light-buffer packings on real pixels: normals and depths written through the
// generated G-buffer Condition method into 8-bit and half-float targets and read back through the
// prepassUncondition macro, and two lights accumulated into the light buffer with an additive blend and
// read back through lightinfoUncondition, each checked by packingReference.py on the OpenGL back end.
#include "../../gfx/D3D9/d3d9TestDevice.h"
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../shaderGen/elementTestSupport.h"
#include "console/console.h"
#include "core/stream/fileStream.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/gBufferConditionerHLSL.h"
#include "materials/matTextureTarget.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/shaderGen.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The generated inputs rely on this size. gBufferInputs gives texel 63, the last one, a depth
   // of 65406.5 / 65535, just below 1; a 65th texel would go past 1.
   constexpr U32 N = 8; ///< texels of every target and input, one pixel each

   /// A named target that only answers with its conditioner, for the macros of hand-written shaders.
   class PackedTarget : public MatTextureTarget
   {
   public:
      // The conditioner is borrowed. Both tests declare it on the stack before the target, so it
      // outlives the target that points to it.
      explicit PackedTarget(ConditionerFeature* conditioner) : mConditioner(conditioner) {}
      GFXTextureObject* getTargetTexture(U32) override { return nullptr; }
      RectI getTargetViewport() override { return RectI(0, 0, N, N); }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      ConditionerFeature* getTargetConditioner() override { return mConditioner; }

   private:
      ConditionerFeature* mConditioner;
   };

   // Positions pass through untransformed, so the quad in draw is given directly in clip space
   // with w = 1.
   const char* const VertexShader = "struct VIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };\r\n"
                                    "struct VOut { float4 hpos : POSITION; float2 uv : TEXCOORD0; };\r\n"
                                    "VOut main(VIn IN) { VOut o; o.hpos = float4(IN.pos, 1); o.uv = IN.uv; "
                                    "return o; }\r\n";

   using OpenGLTest::hex;

   // Fixture that owns the device, the shader generator and the Direct3D objects a test makes. A
   // test compiles shaders with compile, fills a sampler with bindFloats or bindTexture, renders
   // with draw, fetches the bytes with read and hands them as text to reference for the verdict.
   class BufferPackingPixels : public ElementListTest
   {
   protected:
      // The generator has to exist before the device event is triggered, because that event is
      // what mounts the path compile writes to. A failed ASSERT here skips the test body, but
      // TearDown still runs.
      void SetUp() override
      {
         ElementListTest::SetUp();
         RecordingSession::get().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         // Feature registrations are global, so they are emptied here and again in TearDown to
         // keep tests from seeing each other's.
         FeatureManager::instance().unregisterAll();
         Con::setVariable("$pref::video::shaderGenPath", "");
         generator = std::make_unique<ShaderGen>();
         ShaderGenHLSL::registerInitializer(*generator);
         device = D3D9TestDevice::createOpenGL(N, N);
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(3.0f);
         // The generator mounts "shadergen:", where the shaders below are written.
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         // A borrowed pointer, valid as long as the device; TearDown does not release it.
         d3d = device->getDevice();
      }

      // Everything made from the device goes before the device itself: first the raw Direct3D
      // objects, then the shader references and the generator, and last the device.
      void TearDown() override
      {
         for (IDirect3DUnknown9* object : mObjects)
            object->Release();
         mObjects.clear();
         shaders.clear();
         generator.reset();
         FeatureManager::instance().unregisterAll();
         // The device is still null when SetUp stopped at the loader check, and then there is
         // nothing to destroy.
         if (device)
            GFXDevice::destroy();
         ElementListTest::TearDown();
         RecordingSession::get().reset();
      }

      /// The method's text, as the include of hand-written shaders holds it.
      static std::string methodText(ConditionerFeature& conditioner, S32 kind)
      {
         // The name is asked for first because printMethod writes the method under the name it is
         // given.
         const String name = conditioner.getMethodName(kind);
         std::string text = printed([&](Stream& s) { conditioner.printMethod(kind, name, s); });
         // Printing leaves language elements behind in a global list. They can go now, since the
         // text is already held in its own string.
         LangElement::deleteElements();
         return text;
      }

      /// Compiles a pixel shader of the text with the quad's vertex shader and the target's macros.
      GFXShader* compile(const char* name, const std::string& pixelText, MatTextureTarget& target,
                         Vector<GFXShaderMacro> macros = {})
      {
         // The name becomes part of both file paths, so shaders in use together need different
         // names. The second G-buffer case uses the same names again and writes its own text to
         // the same paths.
         const std::string vertexPath = std::string("shadergen:/") + name + "V.hlsl";
         const std::string pixelPath = std::string("shadergen:/") + name + "P.hlsl";
         write(vertexPath, VertexShader);
         write(pixelPath, pixelText);
         // The macro list is a by-value copy, so adding the target's macros leaves the caller's
         // list as it was. The target is asked here, which is why both tests register it before
         // compiling.
         target.getTargetShaderMacros(&macros);
         GFXShaderRef shader = device->createShader();
         if (!shader->init(Varnok::Path(vertexPath.c_str()), Varnok::Path(pixelPath.c_str()), 3.0f, macros))
            return nullptr;
         // This reference keeps the shader alive until TearDown, so callers may hold the returned
         // raw pointer for the whole test. On failure nothing is stored and null is returned,
         // which the tests assert against.
         shaders.push_back(shader);
         return shader;
      }

      static void write(const std::string& path, const std::string& text)
      {
         FileStream stream;
         // ASSERT needs a function returning void and leaves only this one. After a failed open
         // the test is marked as failed while compile carries on to init.
         ASSERT_TRUE(stream.open(path.c_str(), FileStream::Write)) << path;
         stream.writeBytes(U32(text.size()), text.data());
         stream.close();
      }

      /// An N x N texture of four floats a texel, point sampled on the sampler.
      void bindFloats(U32 sampler, const std::vector<F32>& values)
      {
         // The values must hold N * N * 4 = 256 floats, row after row. A new texture is made per
         // call and stays alive until TearDown.
         IDirect3DTexture9* texture = nullptr;
         ASSERT_EQ(d3d->CreateTexture(N, N, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
         // Stored before the lock, so a failing lock still leaves the texture to be released.
         mObjects.push_back(texture);
         D3DLOCKED_RECT locked = {};
         ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
         // Rows are copied one by one because the pitch may be larger than the 128 bytes of a row.
         // Row 1 starts at float 32 of the values and at byte Pitch of the texture.
         for (U32 y = 0; y < N; ++y)
            std::memcpy(static_cast<U8*>(locked.pBits) + y * U32(locked.Pitch), &values[y * N * 4], N * 16);
         texture->UnlockRect(0);
         bindTexture(sampler, texture);
      }

      void bindTexture(U32 sampler, IDirect3DBaseTexture9* texture)
      {
         d3d->SetTexture(sampler, texture);
         // Point sampling hands the shader one stored texel unmixed. Linear filtering could blend
         // neighbours, and blended packed values no longer unpack to what was written.
         d3d->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
         d3d->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
         d3d->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
         d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
         d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
      }

      /// A render target texture of the format.
      IDirect3DTexture9* target(D3DFORMAT format)
      {
         IDirect3DTexture9* texture = nullptr;
         // Direct3D 9 allows render targets only in the default pool. The texture belongs to
         // mObjects, so callers do not release it.
         if (d3d->CreateTexture(N, N, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture, nullptr) != D3D_OK)
            return nullptr;
         mObjects.push_back(texture);
         return texture;
      }

      /// Draws a quad whose texel centres meet the target's pixel centres into the target.
      bool draw(IDirect3DTexture9* into, GFXShader* shader, GFXShaderConstBuffer* constants, bool additive,
                bool clear)
      {
         struct Vertex
         {
            F32 x, y, z, u, v;
         };
         // Offsets 0 and 12 follow the Vertex struct: three position floats, then two for uv, 20
         // bytes in all.
         static const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                                    {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                                    D3DDECL_END};
         // The declaration and the vertex buffer are made by the first draw and reused by later
         // ones. Both are also kept in mObjects, which releases them.
         if (!mDecl)
         {
            if (d3d->CreateVertexDeclaration(layout, &mDecl) != D3D_OK)
               return false;
            mObjects.push_back(mDecl);
         }
         // Pixel centres lie on whole coordinates: the quad moves half a pixel left and up.
         const F32 h = 1.0f / N;
         // With N = 8 a pixel is 0.25 wide in clip space and h is 0.125. The left edge at -1.125
         // lands on screen x = -0.5, so pixel 0 gets u = 0.5 / 8, the centre of texel 0. The
         // corners are in triangle strip order.
         const Vertex quad[4] = {{-1 - h, 1 + h, 0.5f, 0, 0},
                                 {1 - h, 1 + h, 0.5f, 1, 0},
                                 {-1 - h, -1 + h, 0.5f, 0, 1},
                                 {1 - h, -1 + h, 0.5f, 1, 1}};
         if (!mVB)
         {
            if (d3d->CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &mVB, nullptr) != D3D_OK)
               return false;
            mObjects.push_back(mVB);
            void* data = nullptr;
            if (mVB->Lock(0, 0, &data, 0) != D3D_OK)
               return false;
            std::memcpy(data, quad, sizeof(quad));
            mVB->Unlock();
         }
         IDirect3DSurface9* surface = nullptr;
         into->GetSurfaceLevel(0, &surface);
         const bool set = d3d->SetRenderTarget(0, surface) == D3D_OK;
         // GetSurfaceLevel added a reference, and the device holds its own once the target is set.
         // Releasing before the check covers the failing path too.
         surface->Release();
         if (!set)
            return false;
         // The shader and its constants go through the engine's device and the remaining state
         // straight to Direct3D. Constant values have to be set before this call, as the light
         // loop does.
         device->setShader(shader);
         device->setShaderConstBufferInternal(constants);
         d3d->SetVertexDeclaration(mDecl);
         // Culling, depth test and alpha test are switched off so that nothing rejects a pixel of
         // the quad, whatever state was left before.
         d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         d3d->SetRenderState(D3DRS_ZENABLE, 0);
         d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
         d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, additive ? 1 : 0);
         // One and one make the blend a plain sum: 0.25 in the target plus 0.5 from the shader
         // gives 0.75. Without blending these factors have no effect.
         d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
         d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         d3d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
         if (d3d->BeginScene() != D3D_OK)
            return false;
         // Setting the render target has reset the viewport to the full texture, so the clear
         // reaches all of it. The second light skips the clear to add to what the first one left.
         if (clear)
            d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
         d3d->SetStreamSource(0, mVB, 0, sizeof(Vertex));
         const bool drawn = d3d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2) == D3D_OK;
         // The scene is closed even when the draw call failed, so a later BeginScene can succeed.
         d3d->EndScene();
         return drawn;
      }

      /// The target's texels as its memory holds them, row after row; empty when it cannot be read.
      std::vector<U8> read(IDirect3DTexture9* from)
      {
         // The surface reference is needed only for the read and is given back here; the texture
         // itself stays with mObjects.
         IDirect3DSurface9* surface = nullptr;
         from->GetSurfaceLevel(0, &surface);
         std::vector<U8> bytes = OpenGLTest::readTarget(d3d, surface);
         surface->Release();
         return bytes;
      }

      static std::string reference(const std::string& input)
      {
         // The script gets the inputs and the rendered bytes on its standard input. Callers
         // compare its output with "ok\n", so any other text it prints shows up in the failure
         // message.
         const ToolResult result = runTool(
            {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/lighting/advanced/packingReference.py"},
            input);
         EXPECT_EQ(result.exitCode, 0) << result.output;
         return result.output;
      }

      std::unique_ptr<ShaderGen> generator;
      // Not owned through this pointer: TearDown ends the device with GFXDevice::destroy.
      D3D9TestDevice* device = nullptr;
      IDirect3DDevice9* d3d = nullptr;
      std::vector<GFXShaderRef> shaders;

   private:
      // Holds one reference to each object, released in TearDown. mDecl and mVB below point into
      // this list and must not be released separately.
      std::vector<IDirect3DUnknown9*> mObjects;
      IDirect3DVertexDeclaration9* mDecl = nullptr;
      IDirect3DVertexBuffer9* mVB = nullptr;
   };

   /// View-space normals on the half facing the camera (view axis +y), the first one straight at it,
   /// and depths that sit mid-way between the steps of both splits, so no rounding is a coin toss.
   void gBufferInputs(std::vector<F32>& values, std::ostringstream& text)
   {
      // Nine significant digits are enough for a 32-bit float to survive the trip through text, so
      // the script works from the same inputs as the shader.
      text.precision(9);
      for (U32 i = 0; i < N * N; ++i)
      {
         // u and v are taken at texel centres and run from -0.875 to 0.875. Scaled by 0.7 they
         // reach 0.6125, so nx² + nz² is at most about 0.75 and the square root below stays real.
         const F32 u = (F32(i % N) + 0.5f) / N * 2 - 1, v = (F32(i / N) + 0.5f) / N * 2 - 1;
         F32 nx = 0.7f * u, nz = 0.7f * v;
         // No texel centre of the grid falls on zero, so the straight normal (0, -1, 0) is forced
         // here. The G-buffer test checks the bytes of this first texel.
         if (i == 0)
            nx = nz = 0.0f;
         const F32 ny = -std::sqrt(1.0f - nx * nx - nz * nz);
         // For texel 0 this is 642.5 / 65535: times 65535 it gives 642.5 and times 255 it gives
         // 2.5, half-way between steps in both. The factor 257 is 65535 / 255, and each texel lies
         // four 8-bit steps above the one before.
         const F32 depth = F32((257.0 * (2 + 4 * i) + 128.5) / 65535.0);
         for (F32 f : {nx, ny, nz, depth})
            values.push_back(f);
         text << "texel " << nx << ' ' << ny << ' ' << nz << ' ' << depth << "\n";
      }
   }
}

// Each case writes known normals and depths through the conditioner into a G-buffer, reads its raw
// bytes, then unpacks it into a float target. The script judges stored and unpacked values
// together, so an error that cancels out in the round trip can still be told apart.
TEST_F(BufferPackingPixels, GBufferNormalsAndDepthsRoundTripThroughBothFixedAndHalfFloatTargets)
{
   struct Case
   {
      const char* kind;
      S32 format;
      D3DFORMAT d3dFormat;
   };
   // The engine format selects the generated code and the Direct3D format the real target, so the
   // two must describe the same channels and depth. The first entry keeps its texels as B, G, R, A
   // in memory.
   const Case cases[] = {{"r8", GFXFormatR8G8B8A8, D3DFMT_A8R8G8B8}, {"f16", GFXFormatR16G16B16A16F, D3DFMT_A16B16G16R16F}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.kind);
      GBufferConditionerHLSL conditioner(c.format);
      PackedTarget named(&conditioner);
      // The shader texts call prepassCondition and prepassUncondition, names that start with the
      // one registered here.
      ASSERT_TRUE(MatTextureTarget::registerTarget("prepass", &named));

      const std::string condition = methodText(conditioner, ConditionerFeature::ConditionMethod);
      GFXShader* writer = compile("gbWrite", condition +
                                                "uniform sampler2D inputMap : register(S0);\r\n"
                                                "float4 main(float2 uv : TEXCOORD0) : COLOR0\r\n{\r\n"
                                                "   return prepassCondition(tex2D(inputMap, uv));\r\n}\r\n",
                                  named);
      const std::string uncondition = methodText(conditioner, ConditionerFeature::UnconditionMethod);
      GFXShader* reader = compile("gbRead", uncondition +
                                               "uniform sampler2D prepassMap : register(S0);\r\n"
                                               "float4 main(float2 uv : TEXCOORD0) : COLOR0\r\n{\r\n"
                                               "   return prepassUncondition(prepassMap, uv);\r\n}\r\n",
                                  named);
      // Unregistered before the assertions, because a failing one leaves the test at once and
      // would leave the registry pointing at a destroyed stack object.
      MatTextureTarget::unregisterTarget("prepass", &named);
      ASSERT_NE(writer, nullptr) << condition;
      ASSERT_NE(reader, nullptr) << uncondition;

      std::vector<F32> values;
      std::ostringstream input;
      input << "gbuffer " << c.kind << "\n";
      gBufferInputs(values, input);
      bindFloats(0, values);
      IDirect3DTexture9* gBuffer = target(c.d3dFormat);
      IDirect3DTexture9* unpacked = target(D3DFMT_A32B32G32R32F);
      ASSERT_NE(gBuffer, nullptr);
      ASSERT_NE(unpacked, nullptr);
      GFXShaderConstBufferRef writeConstants = writer->allocConstBuffer();
      ASSERT_TRUE(draw(gBuffer, writer, writeConstants, false, true));
      // These bytes show the packing itself, before the reader shader has touched it.
      const std::vector<U8> stored = read(gBuffer);

      // The G-buffer is still the render target at this point. The next draw switches to the other
      // target before it samples.
      bindTexture(0, gBuffer);
      GFXShaderConstBufferRef readConstants = reader->allocConstBuffer();
      ASSERT_TRUE(draw(unpacked, reader, readConstants, false, true));
      d3d->SetTexture(0, nullptr);
      const std::vector<U8> floats = read(unpacked);
      // 64 texels of four floats make 1024 bytes. An unreadable target gives an empty vector and
      // stops here.
      ASSERT_EQ(floats.size(), size_t(N * N * 16));

      input << "stored " << hex(stored) << "\nunpacked " << hex(floats) << "\n";
      EXPECT_EQ(reference(input.str()), "ok\n");
      // Only the 8-bit target can be checked byte by byte like this. The tolerance of 0.6 accepts
      // 127 and 128, the two neighbours of 127.5, and no other byte.
      if (c.format == GFXFormatR8G8B8A8)
      {
         // Facing the camera straight: 0.5 in the first two channels (B, G, R, A in memory).
         EXPECT_NEAR(stored[2], 127.5, 0.6);
         EXPECT_NEAR(stored[1], 127.5, 0.6);
      }
   }
}

// Two lights are drawn into one buffer, the first after a clear and the second added on top, and
// the sum is unpacked by two readers. The script gets both lights' inputs and works on the
// accumulated result.
TEST_F(BufferPackingPixels, TwoLightsAccumulateInTheLightBufferAndUnpackThroughItsUncondition)
{
   AdvancedLightBufferConditioner conditioner(GFXFormatR8G8B8A8);
   PackedTarget named(&conditioner);
   ASSERT_TRUE(MatTextureTarget::registerTarget("lightinfo", &named));
   const std::string condition = methodText(conditioner, ConditionerFeature::ConditionMethod);
   // One light: its colour, and per pixel its attenuation and specular term from a texture.
   GFXShader* lightShader =
      compile("lightWrite", condition +
                               "uniform sampler2D attenuationMap : register(S0);\r\n"
                               "uniform float3 lightTint;\r\n"
                               "float4 main(float2 uv : TEXCOORD0) : COLOR0\r\n{\r\n"
                               "   float4 t = tex2D(attenuationMap, uv);\r\n"
                               "   return lightinfoCondition(lightTint, t.r, t.g, float4(0, 0, 0, 0));\r\n}\r\n",
              named);
   const std::string uncondition = methodText(conditioner, ConditionerFeature::UnconditionMethod);
   // The unpacking yields five values, three of colour plus nl and s, but a target holds four
   // channels. The same text is therefore compiled twice, and SPECULAR selects the variant that
   // returns s.
   const std::string readText = uncondition + "uniform sampler2D lightMap : register(S0);\r\n"
                                              "float4 main(float2 uv : TEXCOORD0) : COLOR0\r\n{\r\n"
                                              "   float3 c; float nl; float s;\r\n"
                                              "   lightinfoUncondition(tex2D(lightMap, uv), c, nl, s);\r\n"
                                              "#ifdef SPECULAR\r\n"
                                              "   return float4(s, 0, 0, 1);\r\n"
                                              "#else\r\n"
                                              "   return float4(c, nl);\r\n"
                                              "#endif\r\n}\r\n";
   GFXShader* colourReader = compile("lightRead", readText, named);
   Vector<GFXShaderMacro> specularMacro;
   specularMacro.push_back(GFXShaderMacro("SPECULAR", "1"));
   // A name of its own keeps this variant from overwriting the files of the colour reader.
   GFXShader* specularReader = compile("lightReadSpecular", readText, named, specularMacro);
   MatTextureTarget::unregisterTarget("lightinfo", &named);
   ASSERT_NE(lightShader, nullptr) << condition;
   ASSERT_NE(colourReader, nullptr) << uncondition;
   ASSERT_NE(specularReader, nullptr);

   // The two colours add up to 0.65 in each channel, and the attenuations below never exceed 1, so
   // the weighted colour sum stays at or under 0.65.
   const F32 colors[2][3] = {{0.5f, 0.3f, 0.2f}, {0.15f, 0.35f, 0.45f}};
   std::ostringstream input;
   input.precision(9);
   input << "light\n";
   for (const auto& color : colors)
      input << "color " << color[0] << ' ' << color[1] << ' ' << color[2] << "\n";
   std::vector<F32> attenuation[2];
   for (U32 i = 0; i < N * N; ++i)
   {
      // t runs from exactly 0 to exactly 1 over the 64 texels. The first light's attenuation rises
      // from 0.2 to 1 while the second's falls from 1 to 0.3, so the mix of the two changes from
      // texel to texel.
      const F32 t = F32(i) / (N * N - 1);
      const F32 perLight[2][2] = {{0.2f + 0.8f * t, 0.1f + 0.3f * (1 - t)}, {1.0f - 0.7f * t, 0.05f + 0.4f * t}};
      input << "texel";
      for (U32 l = 0; l < 2; ++l)
      {
         // Red carries the attenuation and green the specular term, as the light shader reads
         // them; blue and alpha are filler. The text line of a texel holds the same numbers, first
         // light first.
         attenuation[l].insert(attenuation[l].end(), {perLight[l][0], perLight[l][1], 0.0f, 1.0f});
         input << ' ' << perLight[l][0] << ' ' << perLight[l][1];
      }
      input << "\n";
   }

   IDirect3DTexture9* lightBuffer = target(D3DFMT_A8R8G8B8);
   ASSERT_NE(lightBuffer, nullptr);
   GFXShaderConstBufferRef constants = lightShader->allocConstBuffer();
   GFXShaderConstHandle* tint = lightShader->getShaderConstHandle("$lightTint");
   // A uniform the shader does not expose is caught here instead of showing up as wrong colours
   // later.
   ASSERT_TRUE(tint->isValid());
   for (U32 l = 0; l < 2; ++l)
   {
      // Each light gets its own texture on sampler 0, while the tint changes in the one constant
      // buffer both draws share.
      bindFloats(0, attenuation[l]);
      constants->set(tint, Point3F(colors[l][0], colors[l][1], colors[l][2]));
      ASSERT_TRUE(draw(lightBuffer, lightShader, constants, true, l == 0));
   }
   const std::vector<U8> stored = read(lightBuffer);

   // This binding serves both reader draws below, since draw itself does not touch the samplers.
   bindTexture(0, lightBuffer);
   IDirect3DTexture9* unpacked = target(D3DFMT_A32B32G32R32F);
   IDirect3DTexture9* specular = target(D3DFMT_A32B32G32R32F);
   ASSERT_NE(unpacked, nullptr);
   ASSERT_NE(specular, nullptr);
   GFXShaderConstBufferRef colourConstants = colourReader->allocConstBuffer();
   GFXShaderConstBufferRef specularConstants = specularReader->allocConstBuffer();
   ASSERT_TRUE(draw(unpacked, colourReader, colourConstants, false, true));
   ASSERT_TRUE(draw(specular, specularReader, specularConstants, false, true));
   d3d->SetTexture(0, nullptr);

   // The specular target carries s in its red channel, with green and blue at 0 and alpha at 1.
   input << "stored " << hex(stored) << "\nunpacked " << hex(read(unpacked)) << "\nspecular " << hex(read(specular))
         << "\n";
   EXPECT_EQ(reference(input.str()), "ok\n");
}
