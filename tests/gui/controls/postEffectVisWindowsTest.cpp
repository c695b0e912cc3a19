// The post-effect visualiser through the framework's own toolkit on a real canvas: its windows on
// "Canvas", the images of the target and input windows read back by pixel, hiding, and closing a window
// by its button.
#include "console/objects/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectVis.h"
#include "windowTestFixture.h"

using namespace guitest;

namespace
{
   class VisWindowsTest : public WindowTest
   {
   protected:
      const char* backend() const override { return "opengl"; }

      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         // The game content the visualiser names: its dialog profile, the window profile (the 23-cell
         // frame) and the checkerboard picture.
         std::filesystem::create_directories(host("core/art/gui/images"));
         const std::string tiling = sourcePath("gui/controls/bitmapTiling.py");
         ASSERT_EQ(runTool({pythonPath(), tiling, "solid", host("core/art/gui/images/transp_grid.png"), "8", "8",
                            "808080"})
                      .exitCode,
                   0);
         mInput = host("input.png");
         ASSERT_EQ(runTool({pythonPath(), tiling, "solid", mInput, "16", "16", "ff8000"}).exitCode, 0);
         const std::string shaders = sourcePath("sceneGraph/postFx/shaders/");
         eval("new GuiControlProfile(GuiModelessDialogProfile : Plain) { modal = 0; };"
              "new GuiControlProfile(GuiWindowProfile : Win) {};"
              "new GFXSamplerStateData(VisPoint) { addressModeU = \"GFXAddressClamp\";"
              "   addressModeV = \"GFXAddressClamp\"; magFilter = \"GFXTextureFilterPoint\";"
              "   minFilter = \"GFXTextureFilterPoint\"; mipFilter = \"GFXTextureFilterNone\"; };"
              "new GFXStateBlockData(VisState) { zDefined = true; zEnable = false; zWriteEnable = false;"
              "   samplersDefined = true; samplerStates[0] = VisPoint; };"
              "new ShaderData(VisInvert) { DXVertexShaderFile = \"" + shaders + "fullScreenV.hlsl\";"
              "   DXPixelShaderFile = \"" + shaders + "invertP.hlsl\"; pixVersion = 2.0; };"
              "new PostEffect(Inverter) { shader = VisInvert; stateBlock = VisState; requirements = \"None\";"
              "   renderTime = \"PFXTexGenOnDemand\"; target = \"$outTex\"; texture[0] = \"" + mInput + "\"; };");
         ASSERT_NE(effect(), nullptr);
      }

      void TearDown() override
      {
         PostEffectVis::get().clear();
         if (SimObject* content = Sim::findObject("PfxVisContent"))
            content->deleteObject();
         for (const char* name : {"Inverter", "VisInvert", "VisState", "VisPoint"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         WindowTest::TearDown();
      }

      static PostEffect* effect()
      {
         PostEffect* found = nullptr;
         Sim::findObject("Inverter", found);
         return found;
      }
      static GuiWindowCtrl* visWindow(U32 index)
      {
         return dynamic_cast<GuiWindowCtrl*>(PostEffectVis::get().getWindow(effect(), index));
      }

      /// The effect draws on request, outside the canvas's frame, as a script asking for its texture does.
      void runEffect()
      {
         GFXDevice* device = GFXDevice::get();
         ASSERT_TRUE(device->beginScene());
         effect()->getTargetTexture(0);
         device->endScene();
      }

      std::string mInput;
   };
}

TEST_F(VisWindowsTest, OpenPutsAWindowPerTextureOnTheCanvasShowingWhatTheEffectDrew)
{
   eval("PfxVis::open(Inverter); PfxVis::show();");
   GuiControl* content = object("PfxVisContent");
   ASSERT_NE(content, nullptr);
   EXPECT_EQ(content->getParent(), canvas());
   EXPECT_TRUE(content->isAwake());
   // The target and input 0.
   GuiWindowCtrl* target = visWindow(PostEffectVis::TargetWindow);
   GuiWindowCtrl* input = visWindow(1);
   ASSERT_TRUE(target && input);
   EXPECT_EQ(target->getParent(), content);
   EXPECT_TRUE(target->isAwake());
   EXPECT_EQ(visWindow(2), nullptr);

   runEffect();
   auto* image = dynamic_cast<GuiBitmapCtrl*>(PostEffectVis::get().getImage(effect(), PostEffectVis::TargetWindow));
   ASSERT_NE(image, nullptr);
   ASSERT_NE(image->getTexture(), nullptr) << "the image holds the target the effect drew";
   // The input window (at 65 65) lies over the target's (at 50 50): the target's image shows left of it.
   // The target holds the input inverted (ff8000 becomes 007fff); the input window shows the input.
   EXPECT_EQ(probe({{58, 150}, {250, 200}}), "007fff ff8000");
   EXPECT_NE(std::string(target->getDataField(StringTable::insert("text"), nullptr)).find("[ "), std::string::npos)
      << "the caption gives the target's size";

   eval("PfxVis::hide();");
   EXPECT_FALSE(content->isAwake());
   EXPECT_EQ(probe({{58, 150}, {250, 200}}), "000000 000000");

   // Closed by its button: hidden at once, deleted a moment later.
   eval("PfxVis::show();");
   frame();
   SimObjectPtr<GuiWindowCtrl> closing = input;
   const Point2I close = input->localToGlobalCoord(input->getCloseButton().point + Point2I(7, 7));
   clickAt(close);
   ASSERT_FALSE(closing.isNull());
   EXPECT_FALSE(input->isVisible());
   EXPECT_EQ(visWindow(1), nullptr);
   Sim::advanceTime(1);
   EXPECT_TRUE(closing.isNull());
   EXPECT_NE(visWindow(PostEffectVis::TargetWindow), nullptr);
}
