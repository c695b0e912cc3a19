// State blocks on the Direct3D 9 device: forced application sends every state, a block after another
// sends exactly the states that differ, with values in the device's terms.
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/gfxD3D9StateBlock.h"
#include "gfx/D3D9/recording/recordingSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
   // Runs state blocks against a recording Direct3D 9 device and checks the text of the calls they
   // make. The fixture builds a new device for each test and throws away the calls of its
   // creation, so the next takeCalls() holds just what the test did. A test then activates a block
   // with the block active before it, or null to force all states out, and compares the calls
   // taken with counts or literal strings. Since taking empties the log, calls made while
   // preparing must be taken before the activation under test.
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // rfind with position 0 matches at the start of a call alone. Prefixes end in "(" so that a
   // longer function name can't be counted too.
   U32 countWith(const std::vector<std::string>& calls, const std::string& prefix)
   {
      U32 count = 0;
      for (const std::string& call : calls)
         if (call.rfind(prefix, 0) == 0)
            ++count;
      return count;
   }

   // Float states travel to Direct3D as the float's bit pattern in a DWORD, logged in decimal:
   // 0.5f is 0x3F000000, so "1056964608".
   std::string bitsOf(F32 value)
   {
      U32 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      return std::to_string(bits);
   }

   class D3D9StateBlockTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         session().reset();
         d3d = Direct3DCreate9(D3D_SDK_VERSION);
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = 64;
         params.BackBufferHeight = 64;
         params.BackBufferFormat = D3DFMT_X8R8G8B8;
         params.BackBufferCount = 1;
         params.Windowed = 1;
         params.SwapEffect = D3DSWAPEFFECT_DISCARD;
         ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                     &device),
                   D3D_OK);
         session().takeCalls();
      }
      void TearDown() override
      {
         // The device goes before the object that created it, and the session is reset last
         // because both releases still go through it.
         device->Release();
         d3d->Release();
         session().reset();
      }

      IDirect3D9* d3d = nullptr;
      IDirect3DDevice9* device = nullptr;
   };
}

TEST_F(D3D9StateBlockTest, ForcedApplicationSendsEveryStateOnce)
{
   GFXD3D9StateBlock block(GFXStateBlockDesc(), device, 16);
   block.activate(nullptr);
   const std::vector<std::string> calls = session().takeCalls();
   EXPECT_EQ(countWith(calls, "SetRenderState("), 30u);
   EXPECT_EQ(countWith(calls, "SetTextureStageState("), 8u * 10u);
   EXPECT_EQ(countWith(calls, "SetSamplerState("), 16u * 8u);
   // 30 + 80 + 128 = 238 calls in total, so nothing besides the three counted kinds may be sent.
   EXPECT_EQ(calls.size(), 30u + 80u + 128u);

   // Only the samplers the device has are sent.
   GFXD3D9StateBlock fewer(GFXStateBlockDesc(), device, 4);
   fewer.activate(nullptr);
   EXPECT_EQ(countWith(session().takeCalls(), "SetSamplerState("), 4u * 8u);
}

TEST_F(D3D9StateBlockTest, TheSameBlockAgainSendsNothing)
{
   GFXStateBlockDesc desc;
   desc.setBlend(true);
   GFXD3D9StateBlock block(desc, device, 16);
   // A separate object with an equal description: switching to it must be as silent as
   // reactivating the same block.
   GFXD3D9StateBlock twin(desc, device, 16);
   block.activate(nullptr);
   session().takeCalls();
   block.activate(&block);
   twin.activate(&block);
   EXPECT_TRUE(session().takeCalls().empty());
}

TEST_F(D3D9StateBlockTest, ABlockAfterAnotherSendsOnlyWhatDiffers)
{
   const struct
   {
      const char* what;
      std::function<void(GFXStateBlockDesc&)> change;
      // Compared as a whole list, so order counts as well as values. Colours are packed as ARGB,
      // giving 0x44112233 for (0x11, 0x22, 0x33, 0x44); colour writes are a mask, red 1 + alpha 8
      // = 9; Direct3D calls the third texture argument ARG0.
      std::vector<std::string> calls;
   } cases[] = {
      {"texture factor", [](GFXStateBlockDesc& d) { d.textureFactor = ColorI(0x11, 0x22, 0x33, 0x44); },
       {"SetRenderState(TEXTUREFACTOR, " + std::to_string(0x44112233u) + ")"}},
      {"blending",
       [](GFXStateBlockDesc& d) { d.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha); },
       {"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(SRCBLEND, 5)", "SetRenderState(DESTBLEND, 6)"}},
      {"cull and fill",
       [](GFXStateBlockDesc& d) {
          d.cullMode = GFXCullNone;
          d.fillMode = GFXFillWireframe;
       },
       {"SetRenderState(CULLMODE, 1)", "SetRenderState(FILLMODE, 2)"}},
      {"colour writes", [](GFXStateBlockDesc& d) { d.setColorWrites(true, false, false, true); },
       {"SetRenderState(COLORWRITEENABLE, 9)"}},
      {"depth bias", [](GFXStateBlockDesc& d) { d.zBias = 0.5f; },
       {"SetRenderState(DEPTHBIAS, " + bitsOf(0.5f) + ")"}},
      {"stencil", [](GFXStateBlockDesc& d) { d.stencilFunc = GFXCmpAlways; d.stencilPassOp = GFXStencilOpIncr; },
       {"SetRenderState(STENCILPASS, 7)", "SetRenderState(STENCILFUNC, 8)"}},
      {"stage 2 colour op",
       [](GFXStateBlockDesc& d) { d.samplers[2].textureColorOp = GFXTOPLERP; },
       {"SetTextureStageState(2, COLOROP, LERP)"}},
      {"stage 0 alpha argument 3", [](GFXStateBlockDesc& d) { d.samplers[0].alphaArg3 = GFXTATemp; },
       {"SetTextureStageState(0, ALPHAARG0, 5)"}},
      {"sampler 9 filter and address",
       [](GFXStateBlockDesc& d) {
          d.samplers[9].minFilter = GFXTextureFilterAnisotropic;
          d.samplers[9].addressModeV = GFXAddressClamp;
       },
       {"SetSamplerState(9, MINFILTER, 3)", "SetSamplerState(9, ADDRESSV, 3)"}},
      {"sampler 1 LOD bias", [](GFXStateBlockDesc& d) { d.samplers[1].mipLODBias = -1.0f; },
       {"SetSamplerState(1, MIPMAPLODBIAS, " + bitsOf(-1.0f) + ")"}},
   };
   const GFXStateBlockDesc base;
   GFXD3D9StateBlock first(base, device, 16);
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Each case starts from a fresh copy of the base, so changes don't add up from one case to
      // the next.
      GFXStateBlockDesc changed = base;
      c.change(changed);
      GFXD3D9StateBlock second(changed, device, 16);
      // Empties the log just before the activation, which keeps anything logged while building the
      // block out of the comparison.
      session().takeCalls();
      second.activate(&first);
      EXPECT_EQ(session().takeCalls(), c.calls);
      // And back again: the same states, with the first block's values.
      first.activate(&second);
      // The count alone is checked here, as the table lists the changed values and not the base's.
      EXPECT_EQ(session().takeCalls().size(), c.calls.size());
   }
}
