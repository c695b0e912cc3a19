// The console type registry (types link themselves in at static initialisation) and enumeration tables.
#include "console/dynamicTypes.h"

#include "console/consoleTypes.h"

ConsoleBaseType* ConsoleBaseType::smListHead = nullptr;
S32 ConsoleBaseType::smConsoleTypeCount = 0;

Vector<ConsoleBaseType*>& ConsoleBaseType::table()
{
   static Vector<ConsoleBaseType*> types;
   return types;
}

ConsoleBaseType::ConsoleBaseType(S32 size, S32* idPtr, const char* typeName)
   : mListNext(smListHead), mTypeID(smConsoleTypeCount++), mTypeSize(size), mTypeName(typeName)
{
   *idPtr = mTypeID;
   smListHead = this;
}

void ConsoleBaseType::initialize()
{
   Vector<ConsoleBaseType*>& types = table();
   types.setSize(U32(smConsoleTypeCount + 1));
   for (U32 i = 0; i < types.size(); ++i)
      types[i] = nullptr;
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext)
      types[U32(walk->mTypeID)] = walk;
}

ConsoleBaseType* ConsoleBaseType::getType(S32 typeID)
{
   Vector<ConsoleBaseType*>& types = table();
   if (typeID < 0 || U32(typeID) >= types.size())
      return nullptr;
   return types[U32(typeID)];
}

ConsoleBaseType* ConsoleBaseType::getTypeByName(const char* typeName)
{
   if (!typeName)
      return nullptr;
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mListNext)
      if (dStrcmp(walk->mTypeName, typeName) == 0)
         return walk;
   return nullptr;
}

const char* ConsoleBaseType::textOfS32(S32 value)
{
   return Con::getData(TypeS32, &value, 0);
}

const char* ConsoleBaseType::textOfF32(F32 value)
{
   return Con::getData(TypeF32, &value, 0);
}

EnumTable::EnumTable(S32 entryCount, const Enums* entryTable, S32 firstFlagValue)
   : count(entryCount), firstFlagIndex(entryCount), flagMask(0xFFFFFFFFu), entries(entryTable)
{
   if (firstFlagValue == -1)
      return;

   S32 largest = 0;
   for (S32 i = 0; i < count; ++i)
   {
      if (entries[i].value == firstFlagValue)
      {
         firstFlagIndex = i;
         break;
      }
      if (entries[i].value > largest)
         largest = entries[i].value;
   }

   // m - 1 with every bit below its highest set bit also set.
   U32 m = U32(largest) - 1u;
   m |= m >> 1;
   m |= m >> 2;
   m |= m >> 4;
   m |= m >> 8;
   m |= m >> 16;
   flagMask = m;
}
