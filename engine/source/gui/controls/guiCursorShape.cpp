// Resize cursors pushed on the window's cursor controller.
#include "gui/controls/guiCursorShape.h"

#include "gui/core/guiCanvas.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

// Keeps at most one shape pushed per canvas: the remembered one is popped before another is
// pushed, and a repeated shape returns early, so pushes and pops stay paired. Without a controller
// the canvas's record is left unchanged.
void GuiCursorShape::show(GuiControl* control, S32 shape)
{
   GuiCanvas* root = control ? control->getRoot() : nullptr;
   if (!root || root->getCursorShape() == shape)
      return;
   PlatformWindow* window = root->getPlatformWindow();
   PlatformCursorController* controller = window ? window->getCursorController() : nullptr;
   if (!controller)
      return;
   if (root->getCursorShape() != -1)
      controller->popCursor();
   if (shape != -1)
      controller->pushCursor(shape);
   root->setCursorShape(shape);
}
