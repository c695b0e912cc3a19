// The material control: its material instance made while awake with a name, and dropped with an empty
// name or at sleep.
#include "buttonTestFixture.h"
#include "gui/controls/guiMaterialCtrl.h"

using namespace guitest;

namespace
{
   typedef ButtonTest MaterialCtrlTest;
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
