// The GUI editor's guide lines: the two lists, their stored form in a control's dynamic fields, the hit
// test and the start of a drag from a ruler.
#include "gui/editor/guiEditCtrl.h"

#include "core/stringTable.h"

namespace
{
   /// The dynamic field each axis is stored in (0 vertical guides, 1 horizontal ones).
   StringTableEntry guideField(S32 axis)
   {
      static const StringTableEntry names[2] = {StringTable::insert("guidesVertical"),
                                                StringTable::insert("guidesHorizontal")};
      return names[axis & 1];
   }
}

void GuiEditCtrl::readGuides(GuiControl* ctrl, S32 axis)
{
   const char* text = ctrl ? ctrl->getDataField(guideField(axis), nullptr) : nullptr;
   if (!text || !text[0])
      return;
   const char* p = text;
   while (*p)
   {
      while (*p == ' ' || *p == '\t')
         ++p;
      if (!*p)
         break;
      const char* end = p;
      while (*end && *end != ' ' && *end != '\t')
         ++end;
      const String word(p, String::SizeType(end - p));
      mGuides[axis & 1].push_back(dAtoi(word.utf8()));
      p = end;
   }
}

void GuiEditCtrl::writeGuides(GuiControl* ctrl, S32 axis)
{
   if (!ctrl)
      return;
   String text;
   for (S32 guide : mGuides[axis & 1])
   {
      if (!text.isEmpty())
         text += " ";
      text += String::ToString("%i", guide);
   }
   ctrl->setDataField(guideField(axis), nullptr, text.utf8());
}

void GuiEditCtrl::clearGuides(S32 axis)
{
   mGuides[axis & 1].clear();
   mDragGuide[axis & 1] = false;
}

S32 GuiEditCtrl::findGuide(S32 axis, const Point2I& canvasPoint, S32 range) const
{
   const Point2I corner = localToGlobalCoord(Point2I(0, 0));
   const S64 at = axis ? S64(canvasPoint.y) - corner.y : S64(canvasPoint.x) - corner.x;
   const Vector<S32>& guides = mGuides[axis & 1];
   for (U32 i = 0; i < guides.size(); ++i)
      if (S64(guides[i]) - range <= at && at <= S64(guides[i]) + range)
         return S32(i);
   return -1;
}

void GuiEditCtrl::startGuideDrag(S32 axis)
{
   axis &= 1;
   mGuides[axis].push_back(0);
   mDragGuideIndex[axis] = S32(mGuides[axis].size()) - 1;
   mDragGuide[axis] = true;
   mMouseMode = DragGuide;
   mouseLock();
}
