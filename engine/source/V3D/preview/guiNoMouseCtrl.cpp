// The class record of the control that lets the mouse through.
#include "V3D/preview/guiNoMouseCtrl.h"

IMPLEMENT_CONOBJECT(GuiNoMouseCtrl);
