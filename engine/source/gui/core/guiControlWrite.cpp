// GUI files: a control tree written as nested script blocks that rebuild it when executed. A named
// control of a group (made with new Class(Name, Group)) writes the group in its header, so that it joins
// the same group when the file runs again.
#include "gui/core/guiControl.h"

#include "core/stream/stream.h"
#include "platform/threads/mutex.h"

namespace
{
   void writeIndent(Stream& stream, U32 tabStop)
   {
      for (U32 i = 0; i < tabStop; ++i)
         stream.writeText("   ");
   }

   /// Whether the control and every control above it may be saved.
   bool chainCanSave(const GuiControl* control)
   {
      for (; control; control = control->getParent())
         if (!control->getCanSave())
            return false;
      return true;
   }
}

void GuiControl::write(Stream& stream, U32 tabStop, U32 flags)
{
   const bool writable = (flags & WriteIgnoreCanSave) || ((flags & WriteOwnCanSave) && mCanSave) ||
                         chainCanSave(this);
   if (!writable)
      return;

   SimGroup* group = mAddGroup;
   StringTableEntry groupName = group ? group->getInternalName() : nullptr;
   if (!getName() || !groupName || !groupName[0] || !dStricmp(groupName, "null"))
   {
      Parent::write(stream, tabStop, flags);
      return;
   }
   writeWithGroup(stream, tabStop, flags);
}

void GuiControl::writeWithGroup(Stream& stream, U32 tabStop, U32 flags)
{
   MutexHandle lock(mMutex);
   if ((flags & SelectedOnly) && !isSelected())
   {
      for (SimObject* child : members())
         child->write(stream, tabStop, flags);
      return;
   }

   // The header is written whole, however long the names: a cut one would not run again.
   writeIndent(stream, tabStop);
   stream.writeText(
      String::ToString("new %s(%s,%s) {\r\n", getClassName(), getName(), mAddGroup->getInternalName()).utf8());
   writeFields(stream, tabStop + 1);
   if (!empty())
   {
      stream.writeText("\r\n");
      for (SimObject* child : members())
         child->write(stream, tabStop + 1, flags);
   }
   writeIndent(stream, tabStop);
   stream.writeText("};\r\n");
}
