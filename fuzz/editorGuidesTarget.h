// Fuzz entry point for the GUI editor's stored guides: the bytes up to the first line break are a
// control's "guidesVertical" field, the rest its "guidesHorizontal" field, as a GUI file may hold them.
// They are read into an editor (made on first use), written back and read again, and the guides are
// looked up around a few points.
//
// Besides not crashing, writing must give each axis's list in a form that reads back to the same list.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stringTable.h"
#include "gui/editor/guiEditCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Returns 0, or 1 when a written list did not read back the same.
inline int fuzzEditorGuidesTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 14))
      return 0;
   auto* editor = dynamic_cast<GuiEditCtrl*>(Sim::findObject("FuzzGuideEditor"));
   auto* holder = dynamic_cast<GuiControl*>(Sim::findObject("FuzzGuideHolder"));
   if (!editor || !holder)
   {
      Con::evaluate("if (!isObject(GuiDefaultProfile)) new GuiControlProfile(GuiDefaultProfile);"
                    "if (!isObject(GuiTooltipProfile)) new GuiControlProfile(GuiTooltipProfile);"
                    "if (!isObject(FuzzGuideEditor)) new GuiEditCtrl(FuzzGuideEditor);"
                    "if (!isObject(FuzzGuideHolder)) new GuiControl(FuzzGuideHolder);");
      editor = dynamic_cast<GuiEditCtrl*>(Sim::findObject("FuzzGuideEditor"));
      holder = dynamic_cast<GuiControl*>(Sim::findObject("FuzzGuideHolder"));
      if (!editor || !holder)
         return 0;
   }
   const std::string text(reinterpret_cast<const char*>(data), size);
   const size_t split = text.find('\n');
   const std::string fields[2] = {text.substr(0, split),
                                  split == std::string::npos ? std::string() : text.substr(split + 1)};
   const StringTableEntry names[2] = {StringTable::insert("guidesVertical"), StringTable::insert("guidesHorizontal")};
   editor->clearGuides(0);
   editor->clearGuides(1);
   for (S32 axis = 0; axis < 2; ++axis)
   {
      holder->setDataField(names[axis], nullptr, fields[axis].c_str());
      editor->readGuides(holder, axis);
   }
   for (S32 axis = 0; axis < 2; ++axis)
   {
      const Vector<S32> first = editor->getGuides(axis);
      editor->writeGuides(holder, axis);
      editor->clearGuides(axis);
      editor->readGuides(holder, axis);
      const Vector<S32>& again = editor->getGuides(axis);
      if (again.size() != first.size())
         return 1;
      for (U32 i = 0; i < first.size(); ++i)
         if (again[i] != first[i])
            return 1;
      for (S32 at : {S32_MIN, -1, 0, 1, 1000, S32_MAX})
         editor->findGuide(axis, Point2I(at, at), 1);
   }
   return 0;
}
