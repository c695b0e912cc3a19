// The material control: its material instance made while awake with a name, and dropped with an empty
// name or at sleep; on the recording back end, one textured strip over the control per pass.
#include "buttonTestFixture.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexTypes.h"
#include "gui/controls/guiMaterialCtrl.h"
#include "materials/baseMatInstance.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"

using namespace guitest;

#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
namespace
{
   class MaterialCtrlTest : public ButtonTest
   {
   protected:
      void SetUp() override
      {
         static bool registered = false;
         if (!registered)
            ShaderGenHLSL::registerInitializer(ShaderGen::instance());
         registered = true;
         Con::setVariable("$pref::video::shaderGenPath", "");
         ButtonTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         // Generated shaders include the game's common shader files, found from the game's directory.
         std::filesystem::create_symlink(std::string(SKELMORE_SOURCE_DIR) + "/game/shaders", host("shaders"));
      }
   };
}

TEST_F(MaterialCtrlTest, TheInstanceLivesWhileTheControlIsAwakeAndNamesAMaterial)
{
   eval("new Material(Swatch) { diffuseColor[0] = \"1 0 0 1\"; };"
        "new GuiMaterialCtrl(Mat) { position = \"100 100\"; extent = \"40 20\"; materialName = \"Swatch\"; };");
   auto* control = object<GuiMaterialCtrl>("Mat");
   EXPECT_EQ(control->getMaterialInstance(), nullptr); // asleep: only the name
   EXPECT_EQ(eval("return Mat.materialName;"), "Swatch");
   eval("Content.add(Mat);");
   ASSERT_NE(control->getMaterialInstance(), nullptr);
   frame();

   EXPECT_EQ(eval("return Mat.setMaterial(\"\");"), "1");
   EXPECT_EQ(control->getMaterialInstance(), nullptr);
   frame();
   eval("Mat.materialName = \"Swatch\";");
   EXPECT_NE(control->getMaterialInstance(), nullptr);
   eval("Content.remove(Mat);");
   EXPECT_EQ(control->getMaterialInstance(), nullptr);
   eval("Content.add(Mat);");
   EXPECT_NE(control->getMaterialInstance(), nullptr);
   eval("Mat.delete();");
}

namespace
{
   /// The four-vertex strips of position, colour and texture coordinates drawn in the next frame.
   std::vector<std::vector<GFXVertexPCT>> stripsOfFrame(const std::function<void()>& frame)
   {
      RecordingSession& session = RecordingSession::get();
      session.takeDraws();
      session.keepDraws(true);
      frame();
      session.keepDraws(false);
      std::vector<std::vector<GFXVertexPCT>> strips;
      for (const RecordingSession::Draw& draw : session.takeDraws())
      {
         if (draw.type != D3DPT_TRIANGLESTRIP || draw.primitiveCount != 2 || draw.stride != sizeof(GFXVertexPCT) ||
             draw.vertices.size() != 4 * sizeof(GFXVertexPCT))
            continue;
         std::vector<GFXVertexPCT> strip(4);
         std::memcpy(strip.data(), draw.vertices.data(), draw.vertices.size());
         strips.push_back(strip);
      }
      return strips;
   }
}

TEST_F(MaterialCtrlTest, EachPassDrawsOneStripOverTheControl)
{
   eval("new Material(OnePass) { diffuseColor[0] = \"1 0 0 1\"; };"
        "new Material(TwoPasses) { diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\"; };"
        "new GuiControlProfile(Flat) { border = 0; opaque = 0; };"
        "new GuiMaterialCtrl(Mat) { profile = Flat; position = \"100 100\"; extent = \"40 20\"; };"
        "Content.add(Mat);");
   auto* control = object<GuiMaterialCtrl>("Mat");
   // No name: the plain control's look, no strip.
   EXPECT_TRUE(stripsOfFrame([this] { frame(); }).empty());

   const F32 fill = GFXDevice::get()->getPixelCenterOffset();
   // The canvas hands the control its bounds one pixel wider and taller as the rectangle to draw in.
   const F32 left = 100 - fill, top = 100 - fill, right = left + 41, bottom = top + 21;
   const Point2F corners[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
   const Point2F uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
   // A stage per pass: the second material's two colours take two.
   for (const auto& [material, expectedPasses] : {std::pair<const char*, U32>{"OnePass", 1}, {"TwoPasses", 2}})
   {
      eval(std::string("Mat.setMaterial(") + material + ");");
      ASSERT_NE(control->getMaterialInstance(), nullptr) << material;
      U32 passes = 0;
      SceneDrawData data;
      data.reset();
      while (control->getMaterialInstance()->setupPass(nullptr, data))
         ++passes;
      ASSERT_EQ(passes, expectedPasses) << material;
      const auto strips = stripsOfFrame([this] { frame(); });
      ASSERT_EQ(strips.size(), passes) << material;
      for (const auto& strip : strips)
         for (int i = 0; i < 4; ++i)
         {
            EXPECT_FLOAT_EQ(strip[i].point.x, corners[i].x) << material << " " << i;
            EXPECT_FLOAT_EQ(strip[i].point.y, corners[i].y) << material << " " << i;
            EXPECT_FLOAT_EQ(strip[i].texCoord.x, uvs[i].x) << material << " " << i;
            EXPECT_FLOAT_EQ(strip[i].texCoord.y, uvs[i].y) << material << " " << i;
         }
   }
}
