// Fuzz entry point for the script debugger's file view: the bytes up to the first line break are a search
// text, the rest a script file as the view reads it. The file is split into lines, searched three times,
// and every character of every line is looked up for a variable and for the character under a point.
//
// Besides not crashing, a found match must lie inside its line, and a variable must start with "%" or
// "$" and lie inside its line.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "gui/editor/dbgFileView.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Returns 0, or 1 when a match or a variable fell outside its line.
inline int fuzzDbgFileViewTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 14))
      return 0;
   auto* view = dynamic_cast<DbgFileView*>(Sim::findObject("FuzzDbgFileView"));
   if (!view)
   {
      Con::evaluate("if (!isObject(GuiDefaultProfile)) new GuiControlProfile(GuiDefaultProfile);"
                    "if (!isObject(GuiTooltipProfile)) new GuiControlProfile(GuiTooltipProfile);"
                    "new DbgFileView(FuzzDbgFileView);");
      view = dynamic_cast<DbgFileView*>(Sim::findObject("FuzzDbgFileView"));
      if (!view)
         return 0;
   }
   const std::string text(reinterpret_cast<const char*>(data), size);
   const size_t split = text.find('\n');
   const std::string search = text.substr(0, split);
   const std::string file = split == std::string::npos ? std::string() : text.substr(split + 1);
   view->loadText(file.data(), U32(file.size()));

   const auto& lines = view->getLines();
   for (int i = 0; i < 3; ++i)
   {
      if (!view->findString(search.c_str()))
         continue;
      bool inside = false;
      for (const DbgFileView::FileLine& line : lines)
         inside |= view->getBlockStart() >= 0 && view->getBlockEnd() <= S32(line.text.length()) &&
                   view->getBlockStart() < view->getBlockEnd();
      if (!inside)
         return 1;
   }
   auto width = [](const char*, U32 n) { return S32(n) * 8; };
   for (const DbgFileView::FileLine& line : lines)
   {
      const char* t = line.text.utf8();
      const S32 length = S32(line.text.length());
      for (S32 i = -1; i <= length; ++i)
      {
         String name;
         S32 start = -1, end = -1;
         if (DbgFileView::variableAt(t, i, name, start, end))
            if (start < 0 || end > length || start >= end || (t[start] != '%' && t[start] != '$'))
               return 1;
         const S32 at = DbgFileView::charIndexAt(t, i * 8 + 3, width);
         if (at >= length)
            return 1;
      }
   }
   return 0;
}
