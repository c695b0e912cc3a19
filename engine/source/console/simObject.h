// SimObject: the base of every object that lives in the simulation. So far it has an id, a global name, a
// namespace, the flag word, and field access as text through the class's persistent fields and the
// object's dynamic fields; registration, groups, notifications and the text form join it with the object
// model.
#pragma once

#include "console/consoleObject.h"
#include "console/sim.h"

class SimFieldDictionary;
class Namespace;

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   enum SimObjectFlags
   {
      Deleted = 1 << 0,
      Removed = 1 << 1,
      Added = 1 << 3,
      Selected = 1 << 4,
      Expanded = 1 << 5,
      ModStaticFields = 1 << 6,
      ModDynamicFields = 1 << 7,
      AutoDelete = 1 << 8,
   };

   /// namespaceLinkMask: bit 0 allows linking the script class name, bit 1 the super class name.
   explicit SimObject(U8 namespaceLinkMask = 0);
   ~SimObject() override;

   SimObjectId getId() const { return mId; }
   /// "%d" of the id in one buffer shared by all objects (valid until the next call).
   const char* getIdString() const;
   StringTableEntry getName() const { return mObjectName; }
   Namespace* getNamespace() const { return mNameSpace; }
   U32 getFlags() const { return mFlags; }
   bool isModStaticFields() const { return (mFlags & ModStaticFields) != 0; }
   bool isModDynamicFields() const { return (mFlags & ModDynamicFields) != 0; }
   void setModStaticFields(bool on) { mFlags = on ? (mFlags | ModStaticFields) : (mFlags & ~U32(ModStaticFields)); }
   void setModDynamicFields(bool on)
   {
      mFlags = on ? (mFlags | ModDynamicFields) : (mFlags & ~U32(ModDynamicFields));
   }

   /// The dynamic fields, or null before the first dynamic assignment.
   SimFieldDictionary* getFieldDictionary() const { return mFieldDictionary; }

   /// Assigns a field from text: a declared field by its console type (index selects the element), any
   /// other name as a dynamic field (name + index for an indexed one; "" removes it).
   void setDataField(StringTableEntry slotName, const char* array, const char* value);
   /// Reads a field as text; "" when there is nothing.
   const char* getDataField(StringTableEntry slotName, const char* array);
   /// Gives a dynamic field (name + index) a console type.
   void setDynamicFieldType(S32 typeId, StringTableEntry slotName, const char* array);

   /// Whether a field belongs in the object's written form.
   virtual bool writeField(StringTableEntry fieldName, const char* value);
   virtual void onStaticModified(const char* slotName, const char* newValue = nullptr);
   virtual void onDynamicModified(const char* slotName, const char* newValue = nullptr);

   /// Completion of a method name over the object's namespace chain.
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   DECLARE_CONOBJECT(SimObject);

protected:
   StringTableEntry mObjectName = nullptr;
   SimObjectId mId = 0;
   Namespace* mNameSpace = nullptr;
   U32 mFlags = ModStaticFields | ModDynamicFields;
   SimFieldDictionary* mFieldDictionary = nullptr;
   U8 mNSLinkMask = 0;

private:
   // The dynamic field name of slotName with an index text appended.
   static StringTableEntry indexedFieldName(StringTableEntry slotName, const char* array);
};
