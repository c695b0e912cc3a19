// FieldBrushObject: querying field groups and fields, copying and pasting declared field values.
#include "console/scriptLibrary/fieldBrushObject.h"

#include "console/consoleTypes.h"
#include "console/objects/simFieldDictionary.h"
#include "core/strings/stringUnit.h"

// Works as a clipboard for declared field values, stored as dynamic fields on the brush itself.
// The console methods at the end resolve their object argument, refuse an unknown one with a
// warning, and hand over to the member functions. copyFields first clears the old values through
// destroyFields, then reads the source's fields as text. pasteFields later finds those entries by
// their name prefix and sets them on a target. The two query functions only read a class's field
// list and return names in a console return buffer.
IMPLEMENT_CONOBJECT(FieldBrushObject);

namespace
{
   const char* const sBrushPrefix = "_fieldBrush_";
   // The length of sBrushPrefix without its terminator: "_fieldBrush_" has 12 characters. Change
   // both together, because destroyFields compares this many characters and pasteFields skips this
   // many to get the field name back.
   constexpr U32 sBrushPrefixLength = 12;
   constexpr U32 sListSize = 4096;
   const char* const sUnitSeparators = " \t\n";

   // Group markers and deprecated entries share the field list with real fields, so a loop that
   // wants values has to pass over them.
   bool isGroupOrDeprecatedMarker(S32 type)
   {
      return type == AbstractClassRep::StartGroupFieldType || type == AbstractClassRep::EndGroupFieldType ||
             type == AbstractClassRep::DeprecatedFieldType;
   }

   // A space-separated list of names in one fixed return buffer.
   class NameList
   {
   public:
      NameList() : mBuffer(Con::getReturnBuffer(sListSize)) { mBuffer[0] = 0; }

      /// Appends name and a space; false when they no longer fit.
      bool append(const char* name)
      {
         const U32 length = U32(dStrlen(name));
         // The 1 is for the space, and >= keeps a byte for the terminator. With 4090 characters
         // held, a 4-letter name gives 4095 and fits, its terminator landing in the last byte,
         // 4095; a 5-letter name gives 4096 and is refused. A refused name leaves the list as it
         // was.
         if (mLength + length + 1 >= sListSize)
            return false;
         dMemcpy(mBuffer + mLength, name, length);
         mLength += length;
         mBuffer[mLength++] = ' ';
         mBuffer[mLength] = 0;
         return true;
      }

      /// The list without its final space.
      const char* finish()
      {
         // Call this once, after the last append: it cuts the last character without looking at
         // it, so a second call would eat into the final name. An empty list stays "".
         if (mLength > 0)
            mBuffer[--mLength] = 0;
         return mBuffer;
      }

   private:
      char* mBuffer;
      U32 mLength = 0;
   };

   // The interned units of list, each with suffix appended (none for null).
   Vector<StringTableEntry> internedUnits(const char* list, const char* suffix)
   {
      Vector<StringTableEntry> units;
      const U32 count = StringUnit::getUnitCount(list, sUnitSeparators);
      for (U32 i = 0; i < count; ++i)
      {
         String unit(StringUnit::getUnit(list, i, sUnitSeparators));
         // queryFields uses the suffix to turn a group name into the name of its start marker:
         // "Game_Misc" becomes "Game_Misc_begingroup".
         if (suffix)
            unit += suffix;
         units.push_back(StringTable::insert(unit.utf8()));
      }
      return units;
   }

   // Compares pointers, not text, so both sides must come from the string table. That is why
   // internedUnits interns every unit it cuts out.
   bool contains(const Vector<StringTableEntry>& names, StringTableEntry name)
   {
      for (StringTableEntry entry : names)
         if (entry == name)
            return true;
      return false;
   }
}

FieldBrushObject::FieldBrushObject() : SimObject(0)
{
   mDescription = StringTable::insert("", true);
   mSortName = StringTable::insert("");
}

void FieldBrushObject::initPersistFields()
{
   addProtectedField("description", TypeCaseString, Offset(mDescription, FieldBrushObject), &setDescription,
                     &defaultProtectedGetFn, 1, nullptr, "");
   addProtectedField("sortName", TypeString, Offset(mSortName, FieldBrushObject), &setSortName,
                     &defaultProtectedGetFn, 1, nullptr, "");
   Parent::initPersistFields();
}

bool FieldBrushObject::setDescription(ConsoleObject* object, const char* data)
{
   static_cast<FieldBrushObject*>(object)->mDescription = StringTable::insert(data ? data : "", true);
   // Returning false tells the console's field code that the value is already stored, so it does
   // not write the member itself. Null is stored as the interned empty string.
   return false;
}

bool FieldBrushObject::setSortName(ConsoleObject* object, const char* data)
{
   static_cast<FieldBrushObject*>(object)->mSortName = StringTable::insert(data ? data : "");
   return false;
}

void FieldBrushObject::onRemove()
{
   destroyFields();
   Parent::onRemove();
}

void FieldBrushObject::destroyFields()
{
   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return;
   // The names are gathered first because setting a field to "" removes its entry, and removing
   // entries during the walk would pull them out from under the iterator. Dynamic fields without
   // the prefix are left alone.
   Vector<StringTableEntry> brushFields;
   for (SimFieldDictionaryIterator it(fields); *it; ++it)
      if (dStrncmp((*it)->slotName, sBrushPrefix, sBrushPrefixLength) == 0)
         brushFields.push_back((*it)->slotName);
   for (StringTableEntry name : brushFields)
      fields->setFieldValue(name, "");
}

const char* FieldBrushObject::queryGroups(SimObject* object)
{
   NameList groups;
   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      if (field.type != AbstractClassRep::StartGroupFieldType)
         continue;
      String name(field.pGroupname ? field.pGroupname : "");
      // Spaces separate the names in the result, so a group called "Game Misc" must become
      // "Game_Misc" to stay one unit.
      name.replace(' ', '_');
      if (!groups.append(name.utf8()))
      {
         // Stops at the first name that does not fit, so what is returned is a cut-off list of
         // whole names.
         Con::warnf("FieldBrushObject::queryGroups() - Couldn't fit all groups into return string!");
         break;
      }
   }
   return groups.finish();
}

const char* FieldBrushObject::queryFields(SimObject* object, const char* groupList)
{
   NameList fields;
   const AbstractClassRep::FieldList& list = object->getFieldList();

   // Null means no filter: fields outside any group are listed too, which the filtered walk below
   // never does.
   if (!groupList)
   {
      for (const AbstractClassRep::Field& field : list)
      {
         if (isGroupOrDeprecatedMarker(field.type))
            continue;
         if (!fields.append(field.pFieldname))
         {
            Con::warnf("FieldBrushObject::queryFields() - Couldn't fit all fields into return string!");
            break;
         }
      }
      return fields.finish();
   }

   const Vector<StringTableEntry> groups = internedUnits(groupList, "_begingroup");
   // Follows the markers in declaration order: a start marker turns it on or off, an end marker
   // turns it off. For markers and fields A{x} B{y} and the list "A", x is added and y is passed
   // over.
   bool selected = false;
   for (const AbstractClassRep::Field& field : list)
   {
      if (field.type == AbstractClassRep::StartGroupFieldType)
      {
         selected = contains(groups, field.pFieldname);
         continue;
      }
      if (field.type == AbstractClassRep::EndGroupFieldType)
      {
         selected = false;
         continue;
      }
      if (field.type == AbstractClassRep::DeprecatedFieldType || !selected)
         continue;
      if (!fields.append(field.pFieldname))
      {
         Con::warnf("FieldBrushObject::queryFields() - Couldn't fit all fields into return string!");
         break;
      }
   }
   return fields.finish();
}

void FieldBrushObject::copyFields(SimObject* object, const char* fieldList)
{
   // This test comes before destroyFields, so a refused copy leaves the values already in the
   // brush untouched.
   if (dStrcmp(object->getClassName(), getClassName()) == 0)
   {
      Con::warnf("FieldBrushObject::copyFields() - Cannot copy FieldBrushObject objects!");
      return;
   }

   const Vector<StringTableEntry> wanted = fieldList ? internedUnits(fieldList, nullptr) : Vector<StringTableEntry>();

   destroyFields();

   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      // A brush entry is named after the field alone and has no place for an index, so array
      // fields are left out.
      if (isGroupOrDeprecatedMarker(field.type) || field.elementCount != 1)
         continue;
      // Tests fieldList rather than whether wanted is empty, so that only a missing list means
      // "copy everything".
      if (fieldList && !contains(wanted, field.pFieldname))
         continue;

      // field.offset counts bytes from the start of the object, hence the cast to U8*. This reads
      // element 0 as text; the field's own getter then gets that text and decides what value is
      // reported.
      const char* text = Con::getData(field.type, reinterpret_cast<U8*>(object) + field.offset, 0, field.table,
                                      field.flag);
      const char* value = field.getDataFn(object, text);
      if (!value)
         continue;
      // The value may sit in a return buffer that the next console call reuses.
      const String copied(value);
      StringTableEntry brushName =
         StringTable::insert(String::ToString("%s%s", sBrushPrefix, field.pFieldname).utf8());
      // The dictionary is written directly when there is one; setDataField serves a brush that has
      // none yet. A field "position" ends up as "_fieldBrush_position".
      if (SimFieldDictionary* fields = getFieldDictionary())
         fields->setFieldValue(brushName, copied.utf8());
      else
         setDataField(brushName, nullptr, copied.utf8());
   }
}

void FieldBrushObject::pasteFields(SimObject* object)
{
   if (dStrcmp(object->getClassName(), getClassName()) == 0)
   {
      Con::warnf("FieldBrushObject::pasteFields() - Cannot paste FieldBrushObject objects!");
      return;
   }

   SimFieldDictionary* fields = getFieldDictionary();
   if (!fields)
      return;
   // setDataField reaches declared fields only while this flag is on, so it has to be set before
   // the values are applied.
   object->setModStaticFields(true);

   // Copies first: setting fields on the target runs its hooks, which may reach back into scripts.
   struct Copied
   {
      String fieldName;
      String value;
   };
   Vector<Copied> values;
   for (SimFieldDictionaryIterator it(fields); *it; ++it)
   {
      SimFieldDictionary::Entry* entry = *it;
      if (dStrncmp(entry->slotName, sBrushPrefix, sBrushPrefixLength) != 0)
         continue;
      // Skipping 12 characters turns "_fieldBrush_position" back into "position". Both strings are
      // owned copies, so they outlast any change to the dictionary.
      values.push_back({String(entry->slotName + sBrushPrefixLength), String(entry->value ? entry->value : "")});
   }

   for (const Copied& copied : values)
   {
      for (const AbstractClassRep::Field& field : object->getFieldList())
      {
         if (isGroupOrDeprecatedMarker(field.type))
            continue;
         // A value whose name the target's class does not declare matches nothing and is dropped
         // without a message, so a brush can be pasted onto an object of another class.
         if (dStrcmp(field.pFieldname, copied.fieldName.utf8()) != 0)
            continue;
         object->setDataField(field.pFieldname, nullptr, copied.value.utf8());
      }
   }
}

// --- console methods ------------------------------------------------------------------------------------

ConsoleMethod(FieldBrushObject, queryGroups, const char*, 3, 3,
              "(simObject) Query available static-field groups for selected object./\n"
              "@param simObject Object to query static-field groups on.\n"
              "@return Space-seperated static-field group list.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::warnf("FieldBrushObject::queryFieldGroups() - Invalid SimObject!");
      return "";
   }
   return object->queryGroups(target);
}

ConsoleMethod(FieldBrushObject, queryFields, const char*, 3, 4,
              "(simObject, [groupList]) Query available static-fields for selected object./\n"
              "@param simObject Object to query static-fields on.\n"
              "@param groupList groups to filter static-fields against.\n"
              "@return Space-seperated static-field list.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::warnf("FieldBrushObject::queryFields() - Invalid SimObject!");
      return "";
   }
   // Without the optional argument null is passed, which asks for the fields of all groups.
   return object->queryFields(target, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(FieldBrushObject, copyFields, void, 3, 4,
              "(simObject, [fieldList]) Copy selected static-fields for selected object./\n"
              "@param simObject Object to copy static-fields from.\n"
              "@param fieldList fields to filter static-fields against.\n"
              "@return No return value.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::warnf("FieldBrushObject::copyFields() - Invalid SimObject!");
      return;
   }
   // As in queryFields, a missing list becomes null, here meaning every single-element field.
   object->copyFields(target, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(FieldBrushObject, pasteFields, void, 3, 3,
              "(simObject) Paste copied static-fields to selected object./\n"
              "@param simObject Object to paste static-fields to.\n"
              "@return No return value.")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::warnf("FieldBrushObject::pasteFields() - Invalid SimObject!");
      return;
   }
   object->pasteFields(target);
}
