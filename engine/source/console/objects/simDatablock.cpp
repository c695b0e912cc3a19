// Datablocks: their id range and modification keys, membership in "DataBlockGroup", and their text form.
#include "console/objects/simDatablock.h"

#include "console/console.h"
#include "core/stream/stream.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

SimObjectId SimDataBlock::sNextObjectId = DataBlockObjectIdFirst;
U32 SimDataBlock::sNextModifiedKey = 0;

void SimDataBlock::resetCounters()
{
   sNextObjectId = DataBlockObjectIdFirst;
   sNextModifiedKey = 0;
}

bool SimDataBlock::assignId()
{
   if (isDataBlockId(getId()))
      return true;
   // Past the last datablock id lie the message and object ranges: a datablock there would not be a
   // datablock at all.
   if (sNextObjectId > DataBlockObjectIdLast)
   {
      Con::errorf("SimDataBlock::assignId - no datablock ids are left (%d to %d are taken); %s %s not created.",
                  S32(DataBlockObjectIdFirst), S32(DataBlockObjectIdLast), getClassName(),
                  getName() ? getName() : "");
      return false;
   }
   setId(sNextObjectId++);
   return true;
}

bool SimDataBlock::onAdd()
{
   Parent::onAdd();
   modifiedKey = ++sNextModifiedKey;
   if (isDataBlockId(getId()))
      if (SimGroup* group = Sim::getDataBlockGroup())
         group->addObject(this);
   return true;
}

void SimDataBlock::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   modifiedKey = sNextModifiedKey++;
}

void SimDataBlock::write(Stream& stream, U32 tabStop, U32 flags)
{
   if ((flags & SelectedOnly) && !isSelected())
      return;

   for (U32 i = 0; i < tabStop; ++i)
      stream.writeText("   ");
   const char* form = isDataBlockId(getId()) ? "datablock %s(%s) {\r\n" : "new %s(%s) {\r\n";
   stream.writeText(String::ToString(form, getClassName(), getName() ? getName() : "").utf8());
   writeFields(stream, tabStop + 1);
   for (U32 i = 0; i < tabStop; ++i)
      stream.writeText("   ");
   stream.writeText("};\r\n");
}
