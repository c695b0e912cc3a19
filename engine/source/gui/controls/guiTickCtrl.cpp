// Ticking controls and their script switch.
#include "gui/controls/guiTickCtrl.h"

// Lets script switch an object's tick processing; a call without an argument turns it on.
IMPLEMENT_CONOBJECT(GuiTickCtrl);

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3,
              "( [tick = true] ) - This will set this object to either be processing ticks or not")
{
   object->setProcessTicks(argc > 2 ? stringToBool(argv[2]) : true);
}
