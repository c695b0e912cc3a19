// FieldBrushObject: an editor aid that lists the field groups and declared fields of any object, copies
// the values of chosen declared fields into itself and pastes them onto other objects, like a format
// painter for object properties. The copied values are dynamic fields of the brush named "_fieldBrush_"
// followed by the field's name, so a brush saves and loads like any object.
#pragma once

#include "console/objects/simObject.h"

class FieldBrushObject : public SimObject
{
   typedef SimObject Parent;

public:
   FieldBrushObject();

   /// The field groups of object's class, in declaration order, spaces in names made '_'; space-separated.
   const char* queryGroups(SimObject* object);
   /// The declared fields of object's class (those of the listed groups when groupList is given).
   const char* queryFields(SimObject* object, const char* groupList);
   /// Replaces the brush's values by those of object's single-element declared fields (only the listed
   /// ones when fieldList is given).
   void copyFields(SimObject* object, const char* fieldList);
   /// Sets every brush value on the field of the same name of object's class.
   void pasteFields(SimObject* object);

   void onRemove() override;

   static void initPersistFields();

   DECLARE_CONOBJECT(FieldBrushObject);

private:
   /// Removes every dynamic field of the brush that holds a copied value.
   void destroyFields();

   static bool setDescription(ConsoleObject* object, const char* data);
   static bool setSortName(ConsoleObject* object, const char* data);

   StringTableEntry mDescription;
   StringTableEntry mSortName;
};
