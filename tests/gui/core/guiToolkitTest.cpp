// The framework's toolkit, installed at load: the controls it makes, their kinds, a bitmap control's
// picture or texture, and dialogs pushed on and popped off the canvas.
#include "../canvasTestFixture.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiWindowCtrl.h"
#include "gui/core/guiToolkit.h"

using namespace guitest;

namespace
{
   typedef CanvasTest ToolkitTest;
}

TEST_F(ToolkitTest, TheFrameworksToolkitMakesItsControlsAndPushesDialogs)
{
   GuiToolkit* gui = GuiToolkit::get();
   ASSERT_NE(gui, nullptr);
   // The toolkit refuses to make a canvas: newControl gives null for that kind, so the canvas
   // comes from the fixture's makeCanvas, and findCanvas gives null until that has run.
   EXPECT_EQ(gui->newControl(GuiToolkit::Canvas), nullptr);
   EXPECT_EQ(GuiToolkit::findCanvas(), nullptr); // none yet
   ASSERT_NE(makeCanvas(), nullptr);
   EXPECT_EQ(GuiToolkit::findCanvas(), canvas());

   SimObject* window = gui->newControl(GuiToolkit::Window);
   SimObject* bitmap = gui->newControl(GuiToolkit::Bitmap);
   SimObject* plain = gui->newControl(GuiToolkit::Control);
   ASSERT_TRUE(window && bitmap && plain);
   // The four flags follow the order of the isKind checks below. Window, bitmap and canvas each
   // answer to Control as well as to their own kind, while the plain control answers to Control
   // alone.
   const struct
   {
      SimObject* object;
      bool control, window, bitmap, canvas;
   } kinds[] = {{window, true, true, false, false},
                {bitmap, true, false, true, false},
                {plain, true, false, false, false},
                {canvas(), true, false, false, true}};
   for (const auto& k : kinds)
   {
      EXPECT_EQ(gui->isKind(k.object, GuiToolkit::Control), k.control);
      EXPECT_EQ(gui->isKind(k.object, GuiToolkit::Window), k.window);
      EXPECT_EQ(gui->isKind(k.object, GuiToolkit::Bitmap), k.bitmap);
      EXPECT_EQ(gui->isKind(k.object, GuiToolkit::Canvas), k.canvas);
   }
   // Registration comes after the kind checks, so isKind has to answer for the three new objects
   // while they are still unregistered.
   for (SimObject* object : {window, bitmap, plain})
      ASSERT_TRUE(object->registerObject());

   gui->setPosition(plain, Point2I(5, 6));
   gui->setExtent(plain, Point2I(300, 200));
   gui->addObject(plain, bitmap);
   // The plain control serves as the dialog. The bitmap is awake only as its child, so addObject
   // has to come before the push.
   gui->pushDialog(canvas(), plain, 50);
   EXPECT_TRUE(gui->isAwake(plain));
   EXPECT_TRUE(gui->isAwake(bitmap));
   EXPECT_EQ(static_cast<GuiControl*>(plain)->getPosition(), Point2I(5, 6));

   const std::string file = host("picture.png");
   ASSERT_EQ(runTool({pythonPath(), sourcePath("gui/controls/bitmapTiling.py"), "make", file, "16", "8"}).exitCode, 0);
   auto* picture = static_cast<GuiBitmapCtrl*>(bitmap);
   gui->setBitmap(bitmap, file.c_str());
   ASSERT_NE(picture->getTexture(), nullptr);
   EXPECT_EQ(picture->getTexture()->getWidth(), 16u);
   // The local handle keeps the texture alive while the pointers are compared. A texture handed
   // over replaces the one loaded from the file, and the control's bitmap name becomes
   // "texhandle"; handing over null leaves it with no texture.
   GFXTexHandle texture(String(file.c_str()), &GFXDefaultGUIProfile, "handed");
   gui->setBitmapTexture(bitmap, texture);
   EXPECT_EQ(picture->getTexture(), texture.getPointer());
   EXPECT_EQ(picture->getBitmapName(), String("texhandle"));
   gui->setBitmapTexture(bitmap, nullptr);
   EXPECT_EQ(picture->getTexture(), nullptr);

   // Popping puts the dialog to sleep but does not delete it, so the test still has to delete it,
   // and also the window, which was never pushed.
   gui->popDialog(canvas(), plain);
   EXPECT_FALSE(gui->isAwake(plain));
   plain->deleteObject();
   window->deleteObject();
}
