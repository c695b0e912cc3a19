// The installed GUI toolkit and the canvas lookup callers share.
#include "gui/core/guiToolkit.h"

#include "console/objects/sim.h"

GuiToolkit* GuiToolkit::smToolkit = nullptr;

GuiToolkit* GuiToolkit::install(GuiToolkit* toolkit)
{
   GuiToolkit* previous = smToolkit;
   smToolkit = toolkit;
   return previous;
}

SimObject* GuiToolkit::findCanvas()
{
   if (!smToolkit)
      return nullptr;
   SimObject* canvas = Sim::findObject("Canvas");
   return canvas && smToolkit->isKind(canvas, Canvas) ? canvas : nullptr;
}
