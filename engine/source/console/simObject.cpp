// SimObject: ids, names and field access as text (declared fields through their console types, all
// others as dynamic fields).
#include "console/simObject.h"

#include "console/consoleInternal.h"
#include "console/dynamicTypes.h"
#include "console/simFieldDictionary.h"
#include "console/typeValidators.h"
#include "gfx/frameAllocator.h"

// Gives text access to an object's fields. A name is looked up among the class's declared fields
// first; it reaches the per-object dictionary only when no declared field matches or static access
// is switched off. A declared write passes through the type's prepData, the field's set hook,
// Con::setData and the validator, in that order, and ends with onStaticModified. Reads go through
// Con::getData and the field's get hook. The dictionary is created by the first dynamic write, so
// the other methods must cope with a null one.
IMPLEMENT_CONOBJECT(SimObject);

namespace
{
   char sIdString[64];
}

SimObject::SimObject(U8 namespaceLinkMask) : mNSLinkMask(namespaceLinkMask) {}

SimObject::~SimObject()
{
   // The object owns its dictionary; the pointer is still null here if no dynamic field was ever
   // assigned.
   delete mFieldDictionary;
   mFieldDictionary = nullptr;
}

const char* SimObject::getIdString() const
{
   dSprintf(sIdString, sizeof(sIdString), "%d", S32(mId));
   return sIdString;
}

// Joins name and index without a separator: "color" with "2" gives "color2", the same entry as a
// plain field of that name. The text is built in temporary memory and must be interned, since the
// result outlives this call.
StringTableEntry SimObject::indexedFieldName(StringTableEntry slotName, const char* array)
{
   const dsize_t slotLength = dStrlen(slotName);
   const dsize_t arrayLength = dStrlen(array);
   FrameTemp<char> name(U32(slotLength + arrayLength + 1));
   dMemcpy(name.address(), slotName, slotLength);
   dMemcpy(name.address() + slotLength, array, arrayLength + 1);
   return StringTable::insert(name.address());
}

void SimObject::setDataField(StringTableEntry slotName, const char* array, const char* value)
{
   if (!value)
      value = "";

   if (isModStaticFields())
   {
      if (const AbstractClassRep::Field* field = findField(slotName))
      {
         // A marker entry takes no value. Returning here also keeps the assignment from creating a
         // dynamic field of the same name.
         if (AbstractClassRep::isMarkerType(field->type))
            return;

         // A missing index means element 0, unlike in getDataField. With an elementCount of 3, the
         // indices 0 to 2 are stored.
         const S32 element = array ? dAtoi(array) : 0;
         if (element >= 0 && element < field->elementCount && field->elementCount >= 1)
         {
            // Scratch space for the prepared text; large enough for the value and any path expansion.
            const U32 valueLength = U32(dStrlen(value));
            const U32 scratchSize = valueLength + 2048;
            FrameAllocatorMarker marker;
            char* prepared = static_cast<char*>(marker.alloc(scratchSize));
            prepared[0] = 0;
            const char* prep = value;
            if (ConsoleBaseType* type = ConsoleBaseType::getType(field->type))
               prep = type->prepData(value, prepared, scratchSize);
            const U32 prepLength = U32(dStrlen(prep));
            // The hook gets its own copy because prep may still point at the caller's value.
            char* hookText = static_cast<char*>(marker.alloc(prepLength + 1));
            dMemcpy(hookText, prep, prepLength + 1);

            // A hook that returns false suppresses the store. Con::setData receives the original
            // value, not the prepared text.
            if (field->setDataFn(this, hookText))
               Con::setData(field->type, reinterpret_cast<U8*>(this) + field->offset, element, 1, &value,
                            field->table, 0);
         }

         // Runs after the store because it corrects the native value in place. The text handed to
         // onStaticModified is still the assigned one, even if the validator changed the result.
         if (field->validator)
            field->validator->validateType(this, reinterpret_cast<U8*>(this) + field->offset);

         onStaticModified(slotName, value);
         return;
      }
   }

   if (isModDynamicFields())
   {
      if (!mFieldDictionary)
         mFieldDictionary = new SimFieldDictionary;

      StringTableEntry name = (array && array[0]) ? indexedFieldName(slotName, array) : slotName;
      mFieldDictionary->setFieldValue(name, value);
      onDynamicModified(name, value);
   }
}

const char* SimObject::getDataField(StringTableEntry slotName, const char* array)
{
   if (isModStaticFields())
   {
      if (const AbstractClassRep::Field* field = findField(slotName))
      {
         if (AbstractClassRep::isMarkerType(field->type))
            return "";

         // Without an index only a single-element field can be read; an array field gives ""
         // instead of its first element.
         S32 element = array ? dAtoi(array) : -1;
         if (element == -1)
         {
            if (field->elementCount != 1)
               return "";
            element = 0;
         }
         if (element < 0 || element >= field->elementCount)
            return "";

         const char* text = Con::getData(field->type, reinterpret_cast<U8*>(this) + field->offset, element,
                                         field->table, field->flag);
         const char* reported = field->getDataFn(this, text);
         return reported ? reported : "";
      }
   }

   if (isModDynamicFields() && mFieldDictionary)
   {
      // An empty index appends nothing, so it leads to the same name as a null one.
      StringTableEntry name = array ? indexedFieldName(slotName, array) : slotName;
      const char* value = mFieldDictionary->getFieldValue(name);
      return value ? value : "";
   }

   return "";
}

void SimObject::setDynamicFieldType(S32 typeId, StringTableEntry slotName, const char* array)
{
   if (!mFieldDictionary)
      return;
   // The name must be built exactly as in setDataField, or the type would go to a different entry.
   StringTableEntry name = (array && array[0]) ? indexedFieldName(slotName, array) : slotName;
   mFieldDictionary->setFieldType(name, typeId);
   onDynamicModified(name, mFieldDictionary->getFieldValue(name));
}

bool SimObject::writeField(StringTableEntry fieldName, const char* value)
{
   if (!value || !value[0])
      return false;
   if (dStricmp(fieldName, "owner") == 0 || dStricmp(fieldName, "parentGroup") == 0 ||
       dStricmp(fieldName, "name") == 0)
      return false;
   return true;
}

void SimObject::onStaticModified(const char* slotName, const char* newValue)
{
   VARNOK_UNUSED(slotName);
   VARNOK_UNUSED(newValue);
}

void SimObject::onDynamicModified(const char* slotName, const char* newValue)
{
   // Also called after a type change, when newValue is whatever the dictionary holds and may be
   // null.
   VARNOK_UNUSED(slotName);
   VARNOK_UNUSED(newValue);
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   return mNameSpace ? mNameSpace->tabComplete(prevText, baseLen, forward) : nullptr;
}
