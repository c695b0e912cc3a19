// Renaming nodes, objects and sequences through the shape's name table.
#include "ts/tsShape.h"

#include "console/console.h"

namespace
{
   /// The element of the list carrying the name's index, or -1.
   template <class T>
   S32 findNamed(const TSShape& shape, const Vector<T>& list, const String& name)
   {
      const S32 nameIndex = shape.findName(name);
      if (nameIndex < 0)
         return -1;
      for (U32 i = 0; i < list.size(); ++i)
         if (list[i].nameIndex == nameIndex)
            return S32(i);
      return -1;
   }

   /// The new name takes its own entry of the table (shared when another kind of element has it); the old
   /// entry goes unless something else still uses it.
   template <class T>
   bool renameIn(TSShape& shape, Vector<T>& list, const String& oldText, const String& newText)
   {
      // Copies: a caller may pass an entry of the name table, which adding the new name can move.
      const String oldName = oldText;
      const String newName = newText;
      const S32 index = findNamed(shape, list, oldName);
      if (index < 0)
      {
         Con::errorf("TSShape::rename: Could not find '%s'", oldName.utf8());
         return false;
      }
      if (oldName.equal(newName, String::NoCase))
         return true;
      // A nameless element could not be named again.
      if (newName.isEmpty())
      {
         Con::errorf("TSShape::rename: The new name of '%s' is empty", oldName.utf8());
         return false;
      }
      if (findNamed(shape, list, newName) >= 0)
      {
         Con::errorf("TSShape::rename: '%s' is already in use", newName.utf8());
         return false;
      }
      list[index].nameIndex = shape.addName(newName);
      shape.removeName(oldName);
      return true;
   }
}

bool TSShape::renameNode(const String& oldName, const String& newName)
{
   return renameIn(*this, nodes, oldName, newName);
}

bool TSShape::renameObject(const String& oldName, const String& newName)
{
   return renameIn(*this, objects, oldName, newName);
}

bool TSShape::renameSequence(const String& oldName, const String& newName)
{
   return renameIn(*this, sequences, oldName, newName);
}
