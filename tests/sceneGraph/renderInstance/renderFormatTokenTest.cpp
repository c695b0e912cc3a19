// The render format token on the recording back end: its states through the two state bins and the pass's
// clear, the target and depth target the bins between them see, the textures it makes as sizes and formats
// change, the debug events and the clear, its named target, and a token switched off inside the pass.
#include "offscreenBinFixture.h"

#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureManager.h"
#include "materials/matTextureTarget.h"
#include "sceneGraph/renderInstance/renderFormatToken.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/renderInstance/renderPassStateToken.h"

#include <functional>

using namespace offscreenTest;

namespace
{
   /// A bin between the two state bins: notes the active target and the pass's depth target when it
   /// renders, and runs a script line there when given one.
   class ProbeBin : public RenderBinManager
   {
   public:
      ProbeBin() : RenderBinManager(RenderPassManager::RIT_Custom, 0.5f, RenderPassManager::NeverAdd) {}
      void render(SceneState*) override
      {
         seenTarget = GFX->getActiveRenderTarget();
         seenDepth = getRenderPass()->getDepthTargetTexture();
         if (!script.empty())
            Con::evaluate(script.c_str());
      }
      GFXTarget* seenTarget = nullptr;
      GFXTextureObject* seenDepth = nullptr;
      std::string script;
   };

   /// The D3DPERF events the calls opened, their text only.
   std::vector<std::string> debugEvents(const std::vector<std::string>& calls)
   {
      std::vector<std::string> out;
      for (const std::string& call : callsWith(calls, "D3DPERF_BeginEvent("))
      {
         const size_t open = call.find('[');
         if (open != std::string::npos)
            out.push_back(call.substr(open, call.rfind(')') - open));
      }
      return out;
   }

   class RenderFormatTokenTest : public OffscreenBinTest
   {
   protected:
      void SetUp() override
      {
         OffscreenBinTest::SetUp();
         if (IsSkipped())
            return;
         GameFramework::setCanvasClearColor(ColorI(255, 0, 255, 255));
      }

      void TearDown() override
      {
         GameFramework::setCanvasClearColor(ColorI(255, 0, 255, 255));
         if (SimObject* token = Sim::findObject("FmtTok"))
            token->deleteObject();
         OffscreenBinTest::TearDown();
      }

      /// The colour textures and then the depth-stencil surfaces the calls made, "<w>x<h> <format>".
      static std::vector<std::string> targetsMade(const std::vector<std::string>& calls)
      {
         std::vector<std::string> out = texturesMade(calls);
         for (const std::string& call : callsWith(calls, "CreateDepthStencilSurface("))
         {
            // CreateDepthStencilSurface(<w>x<h>, <format>, <multisample>/<quality>) -> <name>
            const size_t open = call.find('(') + 1;
            const size_t first = call.find(", ", open);
            const size_t second = call.find(", ", first + 2);
            out.push_back(call.substr(open, first - open) + " " + call.substr(first + 2, second - first - 2));
         }
         return out;
      }

      /// The token declared by script with the fields, and the two state bins and probe of the pass.
      RenderFormatToken* makeToken(const std::string& fields)
      {
         Con::evaluate(("new RenderFormatToken(FmtTok) { " + fields + " };").c_str());
         RenderFormatToken* token = dynamic_cast<RenderFormatToken*>(Sim::findObject("FmtTok"));
         if (!token)
            return nullptr;
         first = new RenderPassStateBin;
         first->setRenderOrder(0.2f);
         first->setStateToken(token);
         second = new RenderPassStateBin;
         second->setRenderOrder(0.8f);
         second->setStateToken(token);
         probe = new ProbeBin;
         pass->addManager(first);
         pass->addManager(probe);
         pass->addManager(second);
         return token;
      }

      RenderPassStateBin* first = nullptr;
      RenderPassStateBin* second = nullptr;
      ProbeBin* probe = nullptr;
   };
}

TEST_F(RenderFormatTokenTest, StatesThroughTheStateBinsAndThePassClear)
{
   RenderFormatToken* token = makeToken("format = \"GFXFormatR8G8B8A8\";");
   ASSERT_NE(token, nullptr);
   GFXTarget* window = device->getActiveRenderTarget();
   EXPECT_EQ(token->getState(), RenderFormatToken::Disabled);

   const struct
   {
      const char* what;
      std::function<void()> step;
      U32 state;
      bool redirected;
   } steps[] = {
      {"enable", [&] { token->enable(true); }, 1, false},
      {"first state bin", [&] { first->render(nullptr); }, 2, true},
      {"second state bin", [&] { second->render(nullptr); }, 3, false},
      {"a third state bin call does nothing", [&] { first->render(nullptr); }, 3, false},
      {"the pass's clear", [&] { first->clear(); }, 1, false},
      {"activate again", [&] { first->render(nullptr); }, 2, true},
      {"toggle of an active token", [&] { Con::evaluate("FmtTok.toggle();"); }, 0, false},
      {"the second bin after it", [&] { second->render(nullptr); }, 0, false},
      {"clear of a disabled token", [&] { second->clear(); }, 0, false},
      {"a disabled token's bin", [&] { first->render(nullptr); }, 0, false},
      {"toggle of a disabled token", [&] { Con::evaluate("FmtTok.toggle();"); }, 1, false},
   };
   for (const auto& s : steps)
   {
      SCOPED_TRACE(s.what);
      s.step();
      EXPECT_EQ(U32(token->getState()), s.state);
      EXPECT_EQ(device->getActiveRenderTarget() != window, s.redirected);
   }
   EXPECT_STREQ(Con::evaluate("return FmtTok.enabled;"), "true");
   Con::evaluate("FmtTok.enabled = 0;");
   EXPECT_FALSE(token->isEnabled());
   Con::evaluate("FmtTok.enabled = TRUE;");
   EXPECT_EQ(token->getState(), RenderFormatToken::Enabled);
}

TEST_F(RenderFormatTokenTest, BinsBetweenTheStateBinsDrawIntoTheTokensTarget)
{
   RenderFormatToken* token = makeToken("format = \"GFXFormatR8G8B8A8\"; enabled = true;");
   ASSERT_NE(token, nullptr);
   GameFramework::setCanvasClearColor(ColorI(10, 20, 30, 40));
   device->setViewport(RectI(8, 4, 100, 50));
   GFXTarget* window = device->getActiveRenderTarget();

   session().takeCalls();
   pass->renderPass(state(SceneState::DiffusePass));
   const std::vector<std::string> calls = session().takeCalls();

   ASSERT_NE(probe->seenTarget, nullptr);
   EXPECT_NE(probe->seenTarget, window);
   EXPECT_EQ(probe->seenTarget->getSize(), Point2I(320, 240));
   EXPECT_EQ(device->getActiveRenderTarget(), window) << "the second state bin restores the target";
   EXPECT_EQ(device->getViewport(), RectI(8, 4, 100, 50));
   EXPECT_EQ(token->getState(), RenderFormatToken::Enabled) << "the pass's clear readies it for the next frame";

   EXPECT_EQ(debugEvents(calls),
             (std::vector<std::string>{"[FmtTok Activate] (GFXFormatR8G8B8A8)", "[FmtTok Deactivate]"}));
   // Colour, depth and stencil with the canvas colour as ARGB, depth 1, stencil 0.
   const std::vector<std::string> clears = callsWith(calls, "Clear(");
   ASSERT_EQ(clears.size(), 1u);
   EXPECT_NE(clears[0].find(", 0x280a141e, 1, 0)"), std::string::npos) << clears[0];
   EXPECT_EQ(callsWith(calls, "D3DPERF_BeginEvent(").size(), callsWith(calls, "D3DPERF_EndEvent(").size());

   // Disabled, both state bins leave the pass alone.
   Con::evaluate("FmtTok.disable();");
   session().takeCalls();
   pass->renderPass(state(SceneState::DiffusePass));
   EXPECT_EQ(probe->seenTarget, window);
   EXPECT_TRUE(debugEvents(session().takeCalls()).empty());
}

TEST_F(RenderFormatTokenTest, TexturesGrowWithTheActiveTargetAndFollowFormatChanges)
{
   RenderFormatToken* token = makeToken("format = \"GFXFormatR8G8B8A8\"; depthFormat = \"GFXFormatD24S8\"; "
                                        "enabled = true;");
   ASSERT_NE(token, nullptr);
   const struct
   {
      const char* what;
      S32 width, height;
      const char* script;
      std::vector<std::string> made;
      Point2I size;
   } frames[] = {
      {"first activation", 320, 240, "", {"320x240 A8R8G8B8", "320x240 D24S8"}, {320, 240}},
      {"a smaller target reuses them", 160, 120, "", {}, {320, 240}},
      {"format set: rebuilt at the activation",
       160,
       120,
       "FmtTok.format = \"GFXFormatR16G16B16A16F\";",
       {"160x120 A16B16G16R16F", "160x120 D24S8"},
       {160, 120}},
      {"taller only", 160, 200, "", {"160x200 A16B16G16R16F", "160x200 D24S8"}, {160, 200}},
   };
   for (const auto& f : frames)
   {
      SCOPED_TRACE(f.what);
      activeOfSize(f.width, f.height);
      if (*f.script)
         Con::evaluate(f.script);
      session().takeCalls();
      EXPECT_TRUE(targetsMade(session().takeCalls()).empty()) << "nothing is made before the activation";
      pass->renderPass(state(SceneState::DiffusePass));
      EXPECT_EQ(targetsMade(session().takeCalls()), f.made);
      EXPECT_EQ(token->getTargetSize(), f.size);
      ASSERT_NE(token->getColorTexture(), nullptr);
      EXPECT_EQ(probe->seenTarget->getSize(), f.size);
   }
}

TEST_F(RenderFormatTokenTest, ThePassDepthTargetIsSwappedOnlyWithADepthFormat)
{
   GFXTexHandle passDepth(320, 240, GFXFormatD24S8, &GFXDefaultZTargetProfile, "pass depth");
   const struct
   {
      const char* what;
      const char* fields;
      GFXTextureObject* passHeld; ///< what the pass holds before the frame (null: the device's surface)
      bool swapped;
   } cases[] = {
      {"no depth format", "format = \"GFXFormatR8G8B8A8\";", passDepth, false},
      {"depth format over a held texture", "depthFormat = \"GFXFormatD24S8\";", passDepth, true},
      {"depth format over the device's surface", "depthFormat = \"GFXFormatD24S8\";", nullptr, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      RenderFormatToken* token = makeToken(std::string(c.fields) + " enabled = true;");
      ASSERT_NE(token, nullptr);
      pass->setDepthTargetTexture(c.passHeld);
      GFXTextureObject* before = pass->getDepthTargetTexture();
      EXPECT_EQ(before, c.passHeld ? c.passHeld : GFXTextureTarget::sDeviceDepthStencil);

      pass->renderPass(state(SceneState::DiffusePass));
      if (c.swapped)
      {
         ASSERT_NE(token->getDepthTexture(), nullptr);
         EXPECT_EQ(probe->seenDepth, token->getDepthTexture());
      }
      else
      {
         EXPECT_EQ(token->getDepthTexture(), nullptr);
         EXPECT_EQ(probe->seenDepth, before);
      }
      EXPECT_EQ(pass->getDepthTargetTexture(), before) << "the pass has its own depth target back";

      token->deleteObject();
      for (RenderBinManager* bin : {static_cast<RenderBinManager*>(first), static_cast<RenderBinManager*>(probe),
                                    static_cast<RenderBinManager*>(second)})
      {
         pass->removeManager(bin);
         bin->deleteObject();
      }
   }
}

TEST_F(RenderFormatTokenTest, DisablingOrDeletingInsideThePassRestoresTargetAndDepth)
{
   GFXTexHandle passDepth(320, 240, GFXFormatD24S8, &GFXDefaultZTargetProfile, "pass depth");
   GFXTarget* window = device->getActiveRenderTarget();
   for (const char* script : {"FmtTok.disable();", "FmtTok.delete();"})
   {
      SCOPED_TRACE(script);
      RenderFormatToken* token = makeToken("format = \"GFXFormatR8G8B8A8\"; depthFormat = \"GFXFormatD24S8\"; "
                                           "enabled = true;");
      ASSERT_NE(token, nullptr);
      const SimObjectId id = token->getId();
      pass->setDepthTargetTexture(passDepth);
      device->setViewport(RectI(0, 0, 200, 100));
      probe->script = script;

      pass->renderPass(state(SceneState::DiffusePass));
      EXPECT_NE(probe->seenTarget, window) << "the probe ran while the token's target was bound";
      if (SimObject* still = Sim::findObject(id))
         EXPECT_EQ(static_cast<RenderFormatToken*>(still)->getState(), RenderFormatToken::Disabled);
      EXPECT_EQ(device->getActiveRenderTarget(), window);
      EXPECT_EQ(device->getViewport(), RectI(0, 0, 200, 100));
      EXPECT_EQ(pass->getDepthTargetTexture(), passDepth.getPointer());

      // The target stack is balanced: a push and pop of our own lands back on the window.
      device->pushActiveRenderTarget();
      device->popActiveRenderTarget();
      EXPECT_EQ(device->getActiveRenderTarget(), window);

      if (SimObject* still = Sim::findObject(id))
         still->deleteObject();
      for (RenderBinManager* bin : {static_cast<RenderBinManager*>(first), static_cast<RenderBinManager*>(probe),
                                    static_cast<RenderBinManager*>(second)})
      {
         pass->removeManager(bin);
         bin->deleteObject();
      }
   }
}

TEST_F(RenderFormatTokenTest, TheTokenIsANamedTargetUntilDeleted)
{
   RenderFormatToken* token = makeToken("format = \"GFXFormatR8G8B8A8\"; enabled = true;");
   ASSERT_NE(token, nullptr);
   EXPECT_EQ(MatTextureTarget::findTargetByName("fmttok"), static_cast<MatTextureTarget*>(token));
   EXPECT_EQ(token->getTargetTexture(0), nullptr) << "no texture before the first activation";

   pass->renderPass(state(SceneState::DiffusePass));
   ASSERT_NE(token->getColorTexture(), nullptr);
   EXPECT_EQ(token->getTargetTexture(3), token->getColorTexture()) << "every index answers the colour texture";
   EXPECT_EQ(token->getTargetConditioner(), nullptr);
   GFXSamplerStateDesc sampler;
   token->setupSamplerState(&sampler);
   EXPECT_EQ(sampler.addressModeU, GFXAddressClamp);
   EXPECT_EQ(sampler.addressModeV, GFXAddressClamp);
   EXPECT_EQ(sampler.magFilter, GFXTextureFilterPoint);
   EXPECT_EQ(sampler.minFilter, GFXTextureFilterPoint);

   // A zombify drops the textures; the next activation makes them again at the same size.
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_EQ(token->getColorTexture(), nullptr);
   session().takeCalls();
   pass->renderPass(state(SceneState::DiffusePass));
   EXPECT_EQ(texturesMade(session().takeCalls()), std::vector<std::string>{"320x240 A8R8G8B8"});

   token->deleteObject();
   EXPECT_EQ(MatTextureTarget::findTargetByName("FmtTok"), nullptr);
   pass->renderPass(state(SceneState::DiffusePass)); // the bins let the deleted token go
}

TEST_F(RenderFormatTokenTest, FieldsReadBackAsScriptsSetThem)
{
   Con::evaluate("new PostEffect(FmtTokCopy) { requirements = \"None\"; };"
                 "new SimObject(FmtTokNotAnEffect);");
   ASSERT_NE(makeToken("format = \"GFXFormatR16F\"; copyEffect = FmtTokCopy; resolveEffect = FmtTokNotAnEffect;"),
             nullptr);
   const struct
   {
      const char* expression;
      const char* value;
   } cases[] = {
      {"return FmtTok.format;", "GFXFormatR16F"},  {"return FmtTok.aaLevel;", "-1"},
      {"return FmtTok.copyEffect;", "FmtTokCopy"}, {"return FmtTok.resolveEffect;", ""}, // only a post effect is taken
      {"return FmtTok.enabled;", "false"},
   };
   for (const auto& c : cases)
      EXPECT_STREQ(Con::evaluate(c.expression), c.value) << c.expression;

   // The effect is held weakly: deleting it empties the field.
   Con::evaluate("FmtTokCopy.delete();");
   EXPECT_STREQ(Con::evaluate("return FmtTok.copyEffect;"), "");
   if (SimObject* other = Sim::findObject("FmtTokNotAnEffect"))
      other->deleteObject();
}
