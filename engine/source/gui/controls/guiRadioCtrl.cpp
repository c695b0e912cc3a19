// Radio boxes.
#include "gui/controls/guiRadioCtrl.h"

IMPLEMENT_CONOBJECT(GuiRadioCtrl);
