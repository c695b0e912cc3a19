// One post effect on the recording back end: how its target is sized, made and cleared, what a named
// target keeps, what an effect without a target hands on, effects that render when asked for their
// texture, one-frame effects, the back-buffer copy, and texture files named beside the declaring script.
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "postFxFixture.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <fstream>

using namespace postFxTest;

namespace
{
   // Fixture for effects run by hand, outside the manager's lists. The tests call process() with a
   // null scene state and a chain handle, which carries the "$inTex" input in and the effect's
   // output out. The recorded calls are taken just before a step and again after it, so that each
   // check sees that step alone.
   class PostEffectTest : public PostFxTest
   {
   protected:
      // An input of a given size. Its pixels are never filled in, since these tests look at sizes,
      // pointers and calls, not at colours.
      static GFXTexHandle texture(U32 width, U32 height)
      {
         return GFXTexHandle(width, height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "input");
      }

      /// Declares an effect that copies its input.
      static PostEffect* declare(const char* name, const std::string& fields)
      {
         Con::evaluate((std::string("new PostEffect(") + name +
                        ") { shader = \"PfxTest_copy\"; stateBlock = PfxTestState; requirements = \"None\"; " + fields +
                        " };")
                          .c_str());
         // Looked up by name after the script has run; callers check for null before they use it.
         return effect(name);
      }
   };
}

TEST_F(PostEffectTest, TheTargetIsSizedFromTheInputTheCurrentTargetOrItsAbsoluteSize)
{
   // A target size with any part above zero replaces the scale: "100 50" ignores 0.5. An axis left
   // at zero then becomes 1, so "0 7" gives 1 x 7 and not 1024 x 7. Otherwise the base is scaled
   // and the fraction dropped, as in 1024 * 0.3 = 307.2, which gives 307, with 1 as the least
   // size.
   struct Case
   {
      const char* size;
      const char* scale;
      bool input; ///< a 1024 x 768 "$inTex"; otherwise the 320 x 240 window is the base
      U32 width, height;
   } cases[] = {
      {"0 0", "0.5 0.5", true, 512, 384},  {"0 0", "0 0", true, 1, 1}, {"100 50", "0.5 0.5", true, 100, 50},
      {"0 0", "0.5 0.25", false, 160, 60}, {"0 7", "1 1", true, 1, 7}, {"0 0", "0.3 0.3", true, 307, 230},
   };
   beginFrame();
   GFXTexHandle input = texture(1024, 768);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.size) + " / " + c.scale);
      PostEffect* fx =
         declare("Sized", std::string("target = \"$outTex\"; targetSize = \"") + c.size + "\"; targetScale = \"" +
                             c.scale + "\";" + (c.input ? " texture[0] = \"$inTex\";" : ""));
      ASSERT_NE(fx, nullptr);
      session().takeCalls();
      // A fresh handle for each case, because process() replaces it with the output while the
      // input has to last for the next case.
      GFXTexHandle chain = input;
      fx->process(nullptr, chain);
      ASSERT_FALSE(chain.isNull());
      EXPECT_EQ(chain.getWidth(), c.width);
      EXPECT_EQ(chain.getHeight(), c.height);
      // The start of the recorded call, for example "512x384, 1, RENDERTARGET". Finding it once
      // shows that the texture was created at this size, not just reported with it.
      const std::string made = std::to_string(c.width) + "x" + std::to_string(c.height) + ", 1, RENDERTARGET";
      EXPECT_EQ(callsWith(session().takeCalls(), "CreateTexture(" + made).size(), 1u) << made;
      EXPECT_EQ(fx->getTargetTex(), nullptr) << "an unnamed target is only handed on";
      // Frees the name for the next case, which declares "Sized" anew.
      fx->deleteObject();
   }
}

TEST_F(PostEffectTest, TheTargetIsClearedNeverOnCreateOrOnEveryDrawWithItsColour)
{
   // The target keeps its name and size over both draws, so its texture is created only in the
   // first. That is what separates OnCreate (1, 0) from OnDraw (1, 1).
   struct Case
   {
      const char* clear;
      size_t first, second; ///< clears in the first and the second process
   } cases[] = {{"PFXTargetClear_None", 0, 0}, {"PFXTargetClear_OnCreate", 1, 0}, {"PFXTargetClear_OnDraw", 1, 1}};
   beginFrame();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.clear);
      PostEffect* fx = declare("Cleared", std::string("target = \"#clearedTarget\"; targetSize = \"8 8\";"
                                                      " targetClearColor = \"1 0.5 0 0.25\"; targetClear = \"") +
                                             c.clear + "\";");
      ASSERT_NE(fx, nullptr);
      size_t counts[2];
      for (size_t& count : counts)
      {
         session().takeCalls();
         // An empty chain will do, as the effect reads no "$inTex" and its size is absolute.
         GFXTexHandle chain;
         fx->process(nullptr, chain);
         const std::vector<std::string> clears = callsWith(session().takeCalls(), "Clear(");
         count = clears.size();
         for (const std::string& clear : clears)
            EXPECT_EQ(clear, "Clear(0, TARGET, 0x40ff8000, 1, 0)") << "colour only, (255, 128, 0, 64)";
      }
      EXPECT_EQ(counts[0], c.first);
      EXPECT_EQ(counts[1], c.second);
      fx->deleteObject();
   }
}

TEST_F(PostEffectTest, ANamedTargetKeepsItsTextureWhileTheSizeHoldsAndIsFoundByName)
{
   beginFrame();
   PostEffect* fx = declare("Named", "target = \"#namedOut\"; targetSize = \"16 8\";");
   ASSERT_NE(fx, nullptr);
   // The effect is itself the texture target, registered under its name without the leading "#".
   EXPECT_EQ(MatTextureTarget::findTargetByName("namedOut"), fx);

   GFXTexHandle chain;
   fx->process(nullptr, chain);
   GFXTextureObject* first = fx->getTargetTex();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(chain.getPointer(), first) << "the output is handed on as well";
   EXPECT_EQ(fx->getTargetViewport(), RectI(0, 0, 16, 8));
   // Emptied so that the first output cannot be mistaken for that of the second run.
   chain = nullptr;
   fx->process(nullptr, chain);
   EXPECT_EQ(fx->getTargetTex(), first) << "same size, same texture";

   // Setting the field makes nothing yet; the next process() sees that the size differs and
   // creates the new texture.
   Con::evaluate("Named.targetSize = \"4 4\";");
   session().takeCalls();
   fx->process(nullptr, chain);
   EXPECT_EQ(callsWith(session().takeCalls(), "CreateTexture(4x4").size(), 1u);
   ASSERT_NE(fx->getTargetTex(), nullptr);
   EXPECT_EQ(fx->getTargetTex()->getWidth(), 4u);
   // The viewport has to follow the texture, or readers would sample with the old 16 x 8
   // rectangle.
   EXPECT_EQ(fx->getTargetViewport(), RectI(0, 0, 4, 4));

   // Zombified textures take the target with them; disabling releases it too.
   GFXTextureManager::getEventSignal().trigger(GFXTextureManager::ZombifyEvent);
   EXPECT_EQ(fx->getTargetTex(), nullptr);

   // Without this the name would still lead to a deleted effect.
   fx->deleteObject();
   EXPECT_EQ(MatTextureTarget::findTargetByName("namedOut"), nullptr) << "the name goes with the effect";
}

TEST_F(PostEffectTest, AnEffectWithoutTargetDrawsIntoTheCurrentOneAndHandsItsChildNoTexture)
{
   // The child is nested in its parent's declaration, so processing the parent runs it as well.
   Con::evaluate("new PostEffect(Direct) { shader = \"PfxTest_copy\"; requirements = \"None\"; texture[0] = \"$inTex\";"
                 "  new PostEffect(DirectChild) { shader = \"PfxTest_copy\"; texture[0] = \"$inTex\"; };"
                 "};");
   PostEffect* fx = effect("Direct");
   PostEffect* child = effect("DirectChild");
   ASSERT_TRUE(fx && child);
   beginFrame();
   GFXTexHandle input = texture(32, 32);
   // A second handle keeps the input at hand for the comparison below, after process() has emptied
   // the chain.
   GFXTexHandle chain = input;
   session().takeCalls();
   fx->process(nullptr, chain);
   const std::vector<std::string> calls = session().takeCalls();
   EXPECT_TRUE(chain.isNull()) << "nothing of its own to hand on";
   EXPECT_EQ(fx->getActiveTexture(0), input.getPointer());
   EXPECT_EQ(child->getActiveTexture(0), nullptr) << "the child's $inTex is the parent's (empty) output";
   EXPECT_EQ(effectEvents(calls), (std::vector<std::string>{"Direct", "DirectChild"}));
   EXPECT_TRUE(callsWith(calls, "CreateTexture(").empty()) << "both drew into the window's target";
   // The lambda is called on the spot to join the whole log into the failure message. The
   // assertion evaluates it only when the count is wrong.
   EXPECT_EQ(callsWith(calls, "DrawPrimitive(TRIANGLEFAN, ").size(), 2u) << [&]
   {
      std::string all;
      for (const std::string& c : calls)
         all += c + "\n";
      return all;
   }();
   // The window's target is still the active one once both effects are done.
   EXPECT_EQ(device->getActiveRenderTarget(), primary());
}

TEST_F(PostEffectTest, AParentsHalfSizeOutputIsItsChildsInput)
{
   Con::evaluate(
      "new PostEffect(Half) { shader = \"PfxTest_copy\"; requirements = \"None\"; texture[0] = \"$inTex\";"
      "  target = \"$outTex\"; targetScale = \"0.5 0.5\";"
      "  new PostEffect(HalfChild) { shader = \"PfxTest_copy\"; texture[0] = \"$inTex\"; target = \"$outTex\"; };"
      "};");
   PostEffect* fx = effect("Half");
   PostEffect* child = effect("HalfChild");
   ASSERT_TRUE(fx && child);
   beginFrame();
   // The parent halves 64 x 32 to 32 x 16, and that output, not this texture, is what the child
   // has to receive.
   GFXTexHandle chain = texture(64, 32);
   fx->process(nullptr, chain);
   ASSERT_NE(child->getActiveTexture(0), nullptr);
   EXPECT_EQ(child->getActiveTexture(0)->getWidth(), 32u);
   EXPECT_EQ(child->getActiveTexture(0)->getHeight(), 16u);
   ASSERT_FALSE(chain.isNull());
   EXPECT_NE(chain.getPointer(), child->getActiveTexture(0)) << "the chain ends with the child's own output";
   EXPECT_EQ(chain.getWidth(), 32u) << "the child's scale 1 of its 32 x 16 input";
}

TEST_F(PostEffectTest, AnOnDemandEffectCannotBeEnabledAndRendersWhenItsTextureIsAskedFor)
{
   // The script asks for isEnabled, yet an on-demand effect refuses it, both here and through
   // enable() below. It is run by a request for its texture instead.
   Con::evaluate(
      "new PostEffect(OnDemand) { shader = \"PfxTest_copy\"; requirements = \"None\";"
      "  renderTime = \"PFXTexGenOnDemand\"; target = \"#onDemand\"; targetSize = \"8 8\"; isEnabled = true; };"
      "new PostEffect(Reader) { shader = \"PfxTest_copy\"; requirements = \"None\"; texture[0] = \"#onDemand\"; };");
   PostEffect* onDemand = effect("OnDemand");
   PostEffect* reader = effect("Reader");
   ASSERT_TRUE(onDemand && reader);
   EXPECT_FALSE(onDemand->isEnabled());
   onDemand->enable();
   EXPECT_FALSE(onDemand->isEnabled());

   beginFrame();
   session().takeCalls();
   GFXTexHandle chain;
   reader->process(nullptr, chain);
   // Reader comes first because its event is already open when it looks up "#onDemand", and that
   // lookup is what renders the other effect.
   EXPECT_EQ(effectEvents(session().takeCalls()), (std::vector<std::string>{"Reader", "OnDemand"}));
   ASSERT_NE(onDemand->getTargetTex(), nullptr);
   EXPECT_EQ(reader->getActiveTexture(0), onDemand->getTargetTex());

   // Its texture exists and its shader is current: the next reader takes it as it is.
   reader->process(nullptr, chain);
   EXPECT_EQ(effectEvents(session().takeCalls()), (std::vector<std::string>{"Reader"}));
}

TEST_F(PostEffectTest, OnDemandEffectsThatReadThemselvesOrEachOtherRenderOnce)
{
   // Two kinds of loop: an effect whose input is its own target, and a pair in which each reads
   // the other's. Without a guard against re-entry, a request for any of these textures would
   // recurse without end.
   Con::evaluate("new PostEffect(SelfRead) { shader = \"PfxTest_copy\"; requirements = \"None\";"
                 "  renderTime = \"PFXTexGenOnDemand\"; target = \"#selfRead\"; texture[0] = \"#selfRead\"; };"
                 "new PostEffect(PingA) { shader = \"PfxTest_copy\"; requirements = \"None\";"
                 "  renderTime = \"PFXTexGenOnDemand\"; target = \"#pingA\"; texture[0] = \"#pingB\"; };"
                 "new PostEffect(PingB) { shader = \"PfxTest_copy\"; requirements = \"None\";"
                 "  renderTime = \"PFXTexGenOnDemand\"; target = \"#pingB\"; texture[0] = \"#pingA\"; };");
   beginFrame();
   session().takeCalls();
   // Asking for the texture is the only trigger here; process() is not called from the test.
   ASSERT_NE(MatTextureTarget::findTargetByName("selfRead")->getTargetTexture(0), nullptr);
   EXPECT_EQ(effectEvents(session().takeCalls()), (std::vector<std::string>{"SelfRead"}));
   EXPECT_EQ(effect("SelfRead")->getActiveTexture(0), nullptr) << "it had no texture yet when it asked itself";

   ASSERT_NE(MatTextureTarget::findTargetByName("pingA")->getTargetTexture(0), nullptr);
   // PingA asks for PingB's texture, and PingB in turn asks for PingA's. PingA is already
   // rendering, so it is not started again.
   EXPECT_EQ(effectEvents(session().takeCalls()), (std::vector<std::string>{"PingA", "PingB"}));
   // PingA ends up with PingB's finished output, so the inner effect was complete before the outer
   // one took its input.
   EXPECT_EQ(effect("PingA")->getActiveTexture(0), effect("PingB")->getTargetTex());
}

TEST_F(PostEffectTest, AOneFrameEffectRunsOnceUntilScriptSetsOnThisFrameAgain)
{
   PostEffect* fx = declare("Once", "oneFrameOnly = true;");
   ASSERT_NE(fx, nullptr);
   beginFrame();
   std::vector<size_t> draws;
   for (int i = 0; i < 3; ++i)
   {
      // The third run is armed again from script; the second shows that nothing is drawn without
      // that.
      if (i == 2)
         Con::evaluate("Once.onThisFrame = true;");
      session().takeCalls();
      GFXTexHandle chain;
      fx->process(nullptr, chain);
      draws.push_back(callsWith(session().takeCalls(), "DrawPrimitive(").size());
   }
   EXPECT_EQ(draws, (std::vector<size_t>{1, 0, 1}));
   // The run uses the flag up, so script reads it as off afterwards, even though it had just set
   // it.
   EXPECT_EQ(Con::evaluate("return Once.onThisFrame;"), std::string("0"));
}

TEST_F(PostEffectTest, TheBackBufferIsCopiedOncePerTargetStateAndReleasedAtFrameStartAndDeviceEnd)
{
   // The reader draws into a target of its own. If it drew into the window instead, it would
   // itself make the back-buffer copy stale, and the count of one copy for two reads would not
   // hold.
   PostEffect* reader = declare("BackReader", "texture[0] = \"$backBuffer\"; target = \"$outTex\";");
   PostEffect* direct = declare("DirectDraw", "");
   ASSERT_TRUE(reader && direct);
   PostEffectManager& manager = PostEffectManager::get();
   // Counts both calls that can move a render target's pixels, so the test does not depend on
   // which one the copy uses.
   auto copies = [](const std::vector<std::string>& calls)
   { return callsWith(calls, "StretchRect(").size() + callsWith(calls, "GetRenderTargetData(").size(); };

   beginFrame();
   session().takeCalls();
   GFXTexHandle chain;
   reader->process(nullptr, chain);
   // Drops the handed-on output before the next run, here and after the later ones.
   chain = nullptr;
   reader->process(nullptr, chain);
   chain = nullptr;
   EXPECT_EQ(copies(session().takeCalls()), 1u) << "asked twice with one active target: one copy";
   GFXTextureObject* copy = manager.getBackBufferTex();
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->getWidth(), U32(Width));
   EXPECT_EQ(reader->getActiveTexture(0), copy);

   direct->process(nullptr, chain);
   // Throws away the calls of the direct draw, leaving only those of the reader's next run.
   session().takeCalls();
   reader->process(nullptr, chain);
   chain = nullptr;
   EXPECT_EQ(copies(session().takeCalls()), 1u) << "drawing into the current target made the copy stale";
   endFrame();

   beginFrame();
   session().takeCalls();
   reader->process(nullptr, chain);
   chain = nullptr;
   EXPECT_EQ(copies(session().takeCalls()), 1u) << "a new frame copies again";
   endFrame();

   // The copy outlives the end of the frame. This has to hold before the device goes, or the last
   // check would prove nothing.
   EXPECT_TRUE(manager.hasBackBufferCopy());
   // The effects are deleted while the device still exists, and only then is the device torn down.
   deleteTestObjects();
   destroyAll();
   EXPECT_FALSE(manager.hasBackBufferCopy()) << "the device's end dropped the copy";
}

TEST_F(PostEffectTest, TextureFilesCountFromTheDeclaringScriptAndAMissingOneLeavesItsSlotEmpty)
{
   TempDir dir("postFxFiles");
   ASSERT_TRUE(dir.made());
   const ToolResult python =
      runTool({"/usr/bin/python3", "-c",
               "import sys\nfrom PIL import Image\nImage.new('RGB', (6, 4), (10, 20, 30)).save(sys.argv[1])",
               dir / "beside.png"});
   ASSERT_EQ(python.exitCode, 0);
   {
      // The inner block closes the stream, so the script is fully written before it is executed.
      std::ofstream script(dir / "declare.cs");
      // Three ways to name a file: relative to the script, relative but absent, and by its full
      // path.
      script << "new PostEffect(FromFiles) { shader = \"PfxTest_copy\"; requirements = \"None\";\n"
                "   texture[0] = \"beside.png\"; texture[1] = \"missing.png\"; texture[2] = \""
             << dir / "beside.png"
             << "\"; };\n";
   }
   // Run through exec and not evaluated as text, so that the declaration comes from a script file
   // with a directory that "beside.png" can be counted from.
   Con::evaluate((std::string("exec(\"") + dir / "declare.cs" + "\");").c_str());
   PostEffect* fx = effect("FromFiles");
   ASSERT_NE(fx, nullptr);
   beginFrame();
   GFXTexHandle chain;
   fx->process(nullptr, chain);
   for (U32 slot : {0u, 2u})
   {
      ASSERT_NE(fx->getActiveTexture(slot), nullptr) << slot;
      EXPECT_EQ(fx->getActiveTexture(slot)->getWidth(), 6u) << slot;
      EXPECT_EQ(fx->getActiveTexture(slot)->getHeight(), 4u) << slot;
   }
   EXPECT_EQ(fx->getActiveTexture(1), nullptr) << "the file that is not there";
   // A slot that was never named is just as empty as one whose file is missing.
   EXPECT_EQ(fx->getActiveTexture(3), nullptr);
}

TEST_F(PostEffectTest, ALightManagerSwitchingOnMarksTheShaderForARebuild)
{
   PostEffect* fx = declare("Relit", "");
   ASSERT_NE(fx, nullptr);
   beginFrame();
   GFXTexHandle chain;
   // The first run builds the shader and clears the mark, which gives the signals below a known
   // starting point.
   fx->process(nullptr, chain);
   ASSERT_FALSE(fx->needsShaderUpdate());
   GFXShader* before = fx->getShader();
   ASSERT_NE(before, nullptr);

   // The signal is triggered directly with a made-up name, so no light manager needs to exist. The
   // second argument tells switching on from switching off.
   LightManager::activateSignal().trigger("PFXTEST", false);
   EXPECT_FALSE(fx->needsShaderUpdate()) << "a manager switching off changes nothing";
   LightManager::activateSignal().trigger("PFXTEST", true);
   EXPECT_TRUE(fx->needsShaderUpdate());
   // The mark only records that a rebuild is due; the rebuild itself waits for the next process().
   fx->process(nullptr, chain);
   EXPECT_FALSE(fx->needsShaderUpdate());
   // The pointer stays the same through a rebuild, so an unchanged pointer does not mean that the
   // shader was left alone.
   EXPECT_EQ(fx->getShader(), before) << "the shader data's cache hands back the shader it recompiled";
}
