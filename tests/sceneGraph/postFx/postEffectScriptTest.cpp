// Post effects as scripts use them: each scripts/<name>.cs runs with the PC device on the recording back
// end and a window of 320 x 240, and every console line it prints must equal scripts/<name>.out. Scripts
// drive frames through two functions of this test:
//    pfxTestFrame()            one device frame: the diffuse pass's post-render point, then the frame's end
//    pfxTestIsListed(effect)   whether the manager holds the effect in one of its lists
// With SKELMORE_UPDATE_SCRIPT_OUTPUT=1 in the environment a run writes the .out file instead.
#include "../../core/fsTestSupport.h"
#include "postFxFixture.h"
#include "recordingGui.h"
#include "sceneGraph/postFx/postEffectVis.h"

#include <cstdlib>
#include <fstream>

using namespace postFxTest;

namespace
{
   class PostEffectScriptTest;
   PostEffectScriptTest* gRunning = nullptr;

   class PostEffectScriptTest : public PostFxTest
   {
   public:
      void frame()
      {
         beginFrame();
         std::unique_ptr<SceneState> state = sceneState(SceneState::DiffusePass);
         SceneGraph::getPostRenderSignal().trigger(&mGraph, state.get());
         endFrame();
      }

   protected:
      void SetUp() override
      {
         PostFxTest::SetUp();
         gRunning = this;
      }
      void TearDown() override
      {
         gRunning = nullptr;
         PostFxTest::TearDown();
      }

      void runScript(const char* name)
      {
         const std::string dir = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sceneGraph/postFx/scripts/";
         const std::string script = fstest::readHostFile(dir + name + ".cs");
         ASSERT_FALSE(script.empty()) << name;
         std::vector<std::string> lines;
         {
            ConsoleCapture console;
            Con::evaluate(script.c_str(), false, (std::string("postFx/") + name + ".cs").c_str());
            lines = console.texts();
         }
         const std::string outPath = dir + name + ".out";
         const char* update = std::getenv("SKELMORE_UPDATE_SCRIPT_OUTPUT");
         if (update && std::string(update) == "1")
         {
            std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines)
               out << line << '\n';
            return;
         }
         std::vector<std::string> expected;
         std::istringstream text(fstest::readHostFile(outPath));
         for (std::string line; std::getline(text, line);)
            expected.push_back(line);
         EXPECT_EQ(lines, expected) << name << ".out";
      }
   };

   /// The same with the visualiser's windows on a recording canvas named "Canvas".
   class PostEffectVisScriptTest : public PostEffectScriptTest
   {
   protected:
      void SetUp() override
      {
         PostEffectScriptTest::SetUp();
         mCanvas = mGui.makeCanvas();
      }
      void TearDown() override
      {
         PostEffectVis::get().clear();
         if (SimObject* content = PostEffectVis::get().getContentControl())
            content->deleteObject();
         mCanvas->deleteObject();
         PostEffectScriptTest::TearDown();
      }

      RecordingGui mGui;
      SimObject* mCanvas = nullptr;
   };
}

ConsoleFunction(pfxTestFrame, void, 1, 1, "() - one device frame with a diffuse pass (post-effect tests only)")
{
   if (gRunning)
      gRunning->frame();
}

ConsoleFunction(pfxTestIsListed, bool, 2, 2, "(effect) - whether the post-effect manager lists it (tests only)")
{
   PostEffect* fx = nullptr;
   if (!Sim::findObject(argv[1], fx) || !fx)
      return false;
   PostEffectManager& manager = PostEffectManager::get();
   auto holds = [fx](const PostEffectManager::EffectVector* list)
   {
      if (list)
         for (PostEffect* listed : *list)
            if (listed == fx)
               return true;
      return false;
   };
   return holds(&manager.getEndOfFrameList()) || holds(&manager.getAfterDiffuseList()) ||
          holds(manager.getBinList(PFXBeforeBin, fx->getRenderBin())) ||
          holds(manager.getBinList(PFXAfterBin, fx->getRenderBin()));
}

TEST_F(PostEffectScriptTest, Enabling)
{
   runScript("enabling");
}

TEST_F(PostEffectScriptTest, Requirements)
{
   runScript("requirements");
}

TEST_F(PostEffectScriptTest, MacrosAndReload)
{
   runScript("macrosAndReload");
}

TEST_F(PostEffectScriptTest, AspectRatioAndDisassembly)
{
   runScript("aspectAndDisassembly");
}

TEST_F(PostEffectVisScriptTest, WindowsCaptionsAndClosing)
{
   runScript("visualiser");
}
