// Fuzz entry point for the rich text layout over text that chat and files bring: the first byte gives the
// control's width (1 to 256), the rest is the text. The control and its profile are made on first use with
// the profile font the caller's environment provides (the "$fuzzML::font" face at 16, "Fixed Test" when
// unset).
//
// Besides ending and not reading out of bounds, every run must show text inside the text, lie on a line
// that starts no higher than the one before, and every line must cover text inside the text.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "gui/controls/guiMLTextCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Returns 0, or 1 when the layout broke one of its promises.
inline int fuzzMLTextLayoutTarget(const uint8_t* data, size_t size)
{
   if (size == 0 || size > (1u << 16))
      return 0;
   auto* control = dynamic_cast<GuiMLTextCtrl*>(Sim::findObject("FuzzMLText"));
   if (!control)
   {
      const char* face = Con::getVariable("$fuzzML::font");
      const std::string script = std::string("new GuiControlProfile(FuzzMLProfile) { fontType = \"") +
                                 (face[0] ? face : "Fixed Test") +
                                 "\"; fontSize = 16; };"
                                 "new GuiMLTextCtrl(FuzzMLText) { profile = FuzzMLProfile; extent = \"100 16\"; };";
      Con::evaluate(script.c_str());
      control = dynamic_cast<GuiMLTextCtrl*>(Sim::findObject("FuzzMLText"));
      if (!control)
         return 0;
   }
   const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
   control->setExtent(Point2I(1 + data[0], 16));
   control->setText(text.c_str());
   control->reflow();
   const U32 length = control->getTextBuffer().length();
   S32 lastY = 0;
   for (auto* line = control->getLines(); line; line = line->next)
   {
      if (line->y < lastY || line->textStart > length || line->textLength > length - line->textStart)
         return 1;
      lastY = line->y;
      for (auto* run = line->runs; run; run = run->next)
      {
         if (run->start > length || run->length > length - run->start)
            return 1;
      }
   }
   return 0;
}
