// PersistenceManager: the dirty list, writing live objects into the open file's declarations, saving
// and removal. The reader (persistenceReader.cpp) finds the declarations, the editor
// (persistenceEditor.cpp) patches the line buffer, and the console methods live in
// persistenceManagerMethods.cpp.
#include "console/persistence/persistenceManager.h"

#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simSet.h"
#include "console/persistence/persistenceSyntax.h"
#include "core/replaceFile.h"
#include "core/volume.h"

#include <algorithm>

// Saves changed live objects by patching the script text that declares them, leaving the rest of
// the text in place. setDirty queues an object with its target file; saveDirty sorts the queue
// and, for each file, has parseFile load it, updateObject compare the objects with their
// declarations and saveFile write the result. These steps share one open file: mCurrentFile, the
// text in mLineBuffer and the declarations in mObjectBuffer, whose recorded positions must match
// the text. Edits stay in memory until saveFile, so the open file is saved before another is
// parsed.
IMPLEMENT_CONOBJECT(PersistenceManager);

using namespace PersistenceSyntax;

namespace
{
   bool isFileNameType(S32 type)
   {
      return type == TypeFilename || type == TypeStringFilename || type == TypeImageFilename;
   }

   // The script-relative form of a file name.
   String collapsedFileName(const String& value)
   {
      // Sized from the input, so a long name has room, and the String takes its copy before the
      // buffer is freed.
      const U32 size = U32(value.length()) + 1024;
      char* buffer = static_cast<char*>(dMalloc(size));
      Con::collapseScriptFilename(buffer, size, value.utf8());
      String result(buffer);
      dFree(buffer);
      return result;
   }

   bool equalNoCase(const String& a, const String& b)
   {
      // Values that differ only in letter case count as equal, so such a change alone doesn't
      // rewrite a line.
      return dStricmp(a.utf8(), b.utf8()) == 0;
   }

   // The text of the i-th (0-based) element index of a field.
   String indexText(U32 index)
   {
      return String::ToString("%u", index);
   }
}

PersistenceManager::PersistenceManager()
{
   mLineBuffer.reserve(2048);
}

PersistenceManager::~PersistenceManager()
{
   clearAll();
}

// --- the dirty list ----------------------------------------------------------------------------------------

S32 PersistenceManager::findDirty(SimObject* object) const
{
   // An entry whose object was deleted holds null and would otherwise match a null argument.
   if (!object)
      return -1;
   for (U32 i = 0; i < mDirtyObjects.size(); ++i)
      if (mDirtyObjects[i].object.getObject() == object)
         return S32(i);
   return -1;
}

bool PersistenceManager::setDirty(SimObject* object, const char* fileName)
{
   if (!object)
      return false;

   char expanded[4096];
   expanded[0] = 0;
   if (fileName)
      Con::expandScriptFilename(expanded, sizeof(expanded), fileName);

   // An object already listed keeps its file when no new name is given; a given name replaces the
   // file of the existing entry, so an object is listed once.
   const S32 existing = findDirty(object);
   if (!fileName && existing >= 0)
      return true;

   const char* file = fileName ? expanded : object->getFilename();
   if (!file || !file[0])
   {
      if (object->getName())
         Con::errorf("PersistenceManager::setDirty() - SimObject %s has no file name associated with it - can not "
                     "save",
                     object->getName());
      else
         Con::errorf("PersistenceManager::setDirty() - SimObject %d has no file name associated with it - can not "
                     "save",
                     S32(object->getId()));
      return false;
   }

   StringTableEntry interned = StringTable::insert(file);
   if (existing >= 0)
      mDirtyObjects[existing].fileName = interned;
   else
   {
      DirtyObject entry;
      entry.object = object;
      entry.fileName = interned;
      mDirtyObjects.push_back(entry);
   }
   return true;
}

void PersistenceManager::addRemoveField(SimObject* object, const char* fieldName)
{
   if (!object || !fieldName)
      return;
   String name;
   U32 arrayPos = 0;
   bool hasArrayPos = false;
   if (!splitArrayName(String(fieldName), name, arrayPos, hasArrayPos))
      Con::errorf("PersistenceManager::addRemoveField() - error parsing array position -                       was "
                  "expecting a '[' character");

   StringTableEntry interned = StringTable::insert(name.utf8());
   // One entry per object, field and position; names compare without case, as they do in
   // isRemoveField.
   for (const RemoveFieldEntry& entry : mRemoveFields)
      if (entry.object.getObject() == object && dStricmp(entry.fieldName, interned) == 0 && entry.arrayPos == arrayPos)
         return;

   RemoveFieldEntry entry;
   entry.object = object;
   entry.fieldName = interned;
   entry.arrayPos = arrayPos;
   mRemoveFields.push_back(entry);
}

void PersistenceManager::removeDirty(SimObject* object)
{
   const S32 index = findDirty(object);
   if (index >= 0)
      mDirtyObjects.erase(U32(index));
   // Runs backwards, so an erase doesn't shift an entry not yet looked at; i-- > 0 tests before it
   // counts down, which an unsigned index needs.
   for (U32 i = mRemoveFields.size(); i-- > 0;)
      if (mRemoveFields[i].object.getObject() == object)
         mRemoveFields.erase(i);
}

bool PersistenceManager::isDirty(SimObject* object) const
{
   return findDirty(object) >= 0;
}

bool PersistenceManager::isRemoveField(SimObject* object, StringTableEntry fieldName, U32 arrayPos) const
{
   for (const RemoveFieldEntry& entry : mRemoveFields)
      if (entry.object.getObject() == object && entry.arrayPos == arrayPos && dStricmp(entry.fieldName, fieldName) == 0)
         return true;
   return false;
}

void PersistenceManager::clearAll()
{
   // Drops the open file's unsaved edits along with both lists, so a caller that wants them
   // written saves first.
   clearFileData();
   mDirtyObjects.clear();
   mRemoveFields.clear();
}

void PersistenceManager::listDirty() const
{
   for (const DirtyObject& entry : mDirtyObjects)
   {
      SimObject* object = entry.object;
      if (!object)
         continue;
      const char* setMark = dynamic_cast<SimSet*>(object) ? "(g)" : "";
      if (object->getName())
         Con::printf("   %d,\"%s\": %s %s %s", S32(object->getId()), object->getName(), object->getClassName(),
                     orEmpty(entry.fileName), setMark);
      else
         Con::printf("   %d: %s %s, %s", S32(object->getId()), object->getClassName(), orEmpty(entry.fileName),
                     setMark);
   }
}

// --- writing one object ------------------------------------------------------------------------------------

namespace
{
   // The old text of a property brought to the form the field's console type gives values, so that
   // "1" and "true" or "1.0" and "1" compare equal.
   String normalizedOldValue(const PersistenceManager::ParsedProperty& property, S32 type, const EnumTable* table,
                             U32 flag)
   {
      // A bare value that starts with $ names a script variable, and the variable's present value
      // is compared instead. If that is empty, the text itself goes on to the conversion below.
      if (!property.quoted && property.value.utf8()[0] == '$')
      {
         const char* variable = Con::getVariable(property.value.utf8());
         if (variable && variable[0])
            return String(variable);
      }
      ConsoleBaseType* consoleType = ConsoleBaseType::getType(type);
      if (!consoleType || consoleType->isDatablock())
         return property.value;
      void* native = consoleType->getNativeVariable();
      if (!native)
         return property.value;
      const char* text = property.value.utf8();
      // The text is set into scratch storage and read back in the type's own form. The String is
      // made before that storage is freed, since the returned text may point into it.
      Con::setData(type, native, 0, 1, &text, table, flag);
      const String result(orEmpty(Con::getData(type, native, 0, table, flag)));
      consoleType->deleteNativeVariable(native);
      return result;
   }
}

// Brings one declaration in line with its live object: static fields, dynamic fields, scheduled
// removals, the name, then new fields, and for a set its members by recursion. Needs an open,
// parsed file; an object without a declaration gets one from createNewObject.
void PersistenceManager::updateObject(SimObject* object, ParsedObject* parentObject)
{
   if (!object)
      return;
   // A fresh instance supplies the class defaults; a field that equals its default and has no line
   // in the file gets none.
   ConsoleObject* created = ConsoleObject::create(object->getClassName());
   SimObject* defaultObject = dynamic_cast<SimObject*>(created);
   if (!defaultObject)
   {
      delete created;
      return;
   }

   ParsedObject* parsed = findParsedObject(object, parentObject);
   if (parsed && !parsed->simObject)
      parsed->simObject = object;

   auto findProperty = [&](StringTableEntry name, U32 arrayPos) -> ParsedProperty* {
      if (!parsed)
         return nullptr;
      for (ParsedProperty& property : parsed->properties)
         if (!property.removed && property.arrayPos == arrayPos && dStricmp(property.name, name) == 0)
            return &property;
      return nullptr;
   };
   // A dynamic field "foo3" comes from "foo[3]" in the file.
   auto findDynamicProperty = [&](StringTableEntry name) -> ParsedProperty* {
      if (!parsed)
         return nullptr;
      for (ParsedProperty& property : parsed->properties)
      {
         if (property.removed)
            continue;
         const String key = property.hasArrayPos ? String(property.name) + indexText(property.arrayPos)
                                                 : String(property.name);
         if (dStricmp(key.utf8(), name) == 0)
            return &property;
      }
      return nullptr;
   };

   // New fields are only collected at first: writing them during the loops would add to
   // parsed->properties and could invalidate the property pointers in use. They also go in as one
   // block.
   Vector<NewField> newFields;

   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      if (AbstractClassRep::isMarkerType(field.type))
         continue;
      for (S32 element = 0; element < field.elementCount; ++element)
      {
         const String index = indexText(U32(element));
         const char* current = object->getDataField(field.pFieldname, index.utf8());
         if (!current)
            continue;
         const String value(current);
         // An empty value skips the writeField veto, so a field that was cleared can still replace
         // its old text.
         if (!value.isEmpty() && !object->writeField(field.pFieldname, value.utf8()))
            continue;
         // Only the written text is collapsed; the comparisons with the default and the old value
         // use the full name.
         const String fileValue = isFileNameType(field.type) ? collapsedFileName(value) : value;

         ParsedProperty* property = findProperty(field.pFieldname, U32(element));
         if (!property)
         {
            if (isRemoveField(object, field.pFieldname, U32(element)))
               continue;
            const String defaultValue(orEmpty(defaultObject->getDataField(field.pFieldname, index.utf8())));
            if (equalNoCase(defaultValue, value))
               continue;
            NewField line;
            line.name = field.pFieldname;
            line.arrayPos = U32(element);
            line.isArray = field.elementCount > 1;
            line.value = fileValue;
            newFields.push_back(line);
            continue;
         }
         if (isRemoveField(object, field.pFieldname, U32(element)))
         {
            removeProperty(*property);
            continue;
         }
         if (!property->wellFormed)
            continue;
         const String oldValue = normalizedOldValue(*property, field.type, field.table, field.flag);
         // Equal values leave the file's own spelling: in a number field, 1.0 stays when the live
         // value is 1.
         if (!equalNoCase(oldValue, value))
            replaceValue(*property, fileValue);
      }
   }

   if (SimFieldDictionary* dynamicFields = object->getFieldDictionary())
   {
      for (SimFieldDictionaryIterator it(dynamicFields); *it; ++it)
      {
         SimFieldDictionary::Entry* entry = *it;
         // An entry with the name of a static field belongs to the loop above and isn't written
         // twice.
         if (!entry->value || object->findField(entry->slotName))
            continue;
         const String value(entry->value);
         ParsedProperty* property = findDynamicProperty(entry->slotName);
         if (!property)
         {
            // Dynamic entries have no element position, so a scheduled removal is looked up under
            // 0.
            if (isRemoveField(object, entry->slotName, 0))
               continue;
            NewField line;
            line.name = entry->slotName;
            line.value = value;
            newFields.push_back(line);
            continue;
         }
         if (isRemoveField(object, entry->slotName, 0))
         {
            removeProperty(*property);
            continue;
         }
         // Dynamic fields have no console type to normalize with, so the plain values are
         // compared.
         if (property->wellFormed && !equalNoCase(property->value, value))
            replaceValue(*property, value);
      }
   }

   if (parsed)
   {
      // Fields scheduled for removal go even when the object no longer has them.
      for (const RemoveFieldEntry& entry : mRemoveFields)
         if (entry.object.getObject() == object)
            if (ParsedProperty* property = findProperty(entry.fieldName, entry.arrayPos))
               removeProperty(*property);

      StringTableEntry currentName = StringTable::insert(orEmpty(object->getName()));
      // Compares interned pointers, so parsed->name must come from the StringTable as well.
      if (currentName != parsed->name)
      {
         // A quoted name stays quoted; a bare one gets quotes when the new name is no identifier.
         const S32 position = parsed->namePosition;
         const bool becomesQuoted = !parsed->nameQuoted && currentName[0] && !isIdentifier(currentName);
         const String fileText = parsed->nameQuoted ? Con::escapedText(currentName) : declaredName(currentName);
         // updateToken returns nothing, so the length of the line is used to tell whether the name
         // went in: with foo changed to barn on a line of 20, 21 + 3 equals 20 + 4, while an
         // untouched line gives 23.
         const U32 lengthBefore = parsed->nameLine >= 0 && parsed->nameLine < S32(mLineBuffer.size())
                                     ? U32(mLineBuffer[parsed->nameLine].length())
                                     : 0;
         updateToken(parsed->nameLine, position, parsed->nameRaw, fileText);
         const bool replaced = parsed->nameLine >= 0 && parsed->nameLine < S32(mLineBuffer.size()) &&
                               mLineBuffer[parsed->nameLine].length() + parsed->nameRaw.length() ==
                                  lengthBefore + fileText.length();
         if (replaced)
         {
            // Set from the saved position, since with an empty old name updateToken moves
            // namePosition along with the text after it. The 1 steps over the new opening quote.
            parsed->namePosition = position + (becomesQuoted ? 1 : 0);
            parsed->nameQuoted = parsed->nameQuoted || becomesQuoted;
            parsed->nameRaw = parsed->nameQuoted ? Con::escapedText(currentName) : String(currentName);
            parsed->name = currentName;
            object->setOriginalName(currentName);
         }
      }

      if (!newFields.empty())
      {
         // Fields need a block with its closing brace on a line of its own, and newFieldIndex
         // reads the positions these two calls leave. A closeLine still below 0 means there is no
         // block to write into.
         openBlock(parsed);
         closeOnOwnLine(parsed);
         if (parsed->closeLine >= 0)
            writeNewFields(parsed, newFields, newFieldIndex(parsed), getObjectIndent(parsed));
      }
   }
   else
      parsed = createNewObject(object, newFields, parentObject);

   if (SimSet* set = dynamic_cast<SimSet*>(object))
   {
      // From a copy: a member's hooks may change the list.
      SimSet::ObjectList members;
      for (SimObject* member : *set)
         members.push_back(member);
      // Passing parsed makes members without a declaration appear inside this one. The pointer
      // survives the recursion because mObjectBuffer holds pointers, so growing it moves no
      // ParsedObject.
      for (SimObject* member : members)
         updateObject(member, parsed);

      // Declared members that are no longer in the set leave the file. A declaration of a class this
      // program does not have made nothing that could have left, and stays.
      for (U32 i = 0; i < mObjectBuffer.size(); ++i)
      {
         ParsedObject* other = mObjectBuffer[i];
         // Relies on the recursion above having set updated for the members still in the set, so
         // the sweep must come after it.
         if (!other->removed && other->parentObject == parsed && !other->updated &&
             AbstractClassRep::findClassRep(other->className))
            removeParsedObject(other);
      }
   }
   // Tells the sweep of an enclosing set that this declaration still has its object.
   parsed->updated = true;

   // Made only for its defaults and not registered here, so a plain delete ends it.
   delete defaultObject;
}

// --- saving ------------------------------------------------------------------------------------------------

bool PersistenceManager::saveFile()
{
   if (!mCurrentFile)
      return false;

   StringBuilder text;
   for (const String& line : mLineBuffer)
   {
      text.append(line);
      text.append("\r\n");
   }
   const String contents = text.end();
   if (!Varnok::FS::ReplaceFile(String(mCurrentFile), contents.utf8(), U32(contents.length())))
   {
      Con::errorf("PersistenceManager::saveFile() - Unable to write %s; it is left unchanged", mCurrentFile);
      // A failed write drops the edits too, so saveDirty can go on with the next file.
      clearFileData();
      return false;
   }

   // The objects written here now sit on these lines of this file.
   for (ParsedObject* parsed : mObjectBuffer)
   {
      SimObject* live = parsed->simObject;
      // Objects whose own file name is another file keep their line, as it counts lines over
      // there. For the others an endLine of 11 is stored as 12.
      if (!parsed->removed && live && parsed->endLine >= 0 && namesOpenFile(live->getFilename()))
         live->setDeclarationLine(parsed->endLine + 1);
   }

   clearFileData();
   return true;
}

bool PersistenceManager::saveDirty()
{
   // The sort below reads through each object pointer, so entries of deleted objects must go
   // first.
   for (U32 i = mDirtyObjects.size(); i-- > 0;)
      if (!mDirtyObjects[i].object)
         mDirtyObjects.erase(i);

   std::stable_sort(mDirtyObjects.begin(), mDirtyObjects.end(), [](const DirtyObject& a, const DirtyObject& b) {
      // Grouping by file lets one parse and one write serve the objects of a file; within it they
      // go by declaration line, and equal lines keep their order in the list.
      const S32 byFile = dStricmp(orEmpty(a.fileName), orEmpty(b.fileName));
      if (byFile != 0)
         return byFile < 0;
      return a.object->getDeclarationLine() < b.object->getDeclarationLine();
   });

   // Entries are taken from a copy: saving runs hooks that may edit the list.
   const Vector<DirtyObject> entries = mDirtyObjects;
   for (const DirtyObject& entry : entries)
   {
      SimObject* object = entry.object;
      // A hook run for an earlier entry may have deleted this object, which sets the pointer to
      // null.
      if (!object)
         continue;
      // The open file is kept while the name stays the same; on a change it is saved before
      // parseFile replaces the buffers.
      if (!mCurrentFile || dStricmp(mCurrentFile, entry.fileName) != 0)
      {
         if (mCurrentFile)
            saveFile();
         if (!parseFile(entry.fileName))
         {
            if (object->getName())
               Con::errorf("PersistenceManager::saveDirty(): Unable to open %s to save %s %s (%d)", entry.fileName,
                           object->getClassName(), object->getName(), S32(object->getId()));
            else
               Con::errorf("PersistenceManager::saveDirty(): Unable to open %s to save %s (%d)", entry.fileName,
                           object->getClassName(), S32(object->getId()));
            continue;
         }
      }
      updateObject(object, nullptr);
   }
   // The last file has no successor to trigger its save.
   if (mCurrentFile)
      saveFile();
   clearAll();
   return true;
}

bool PersistenceManager::saveDirtyObject(SimObject* object)
{
   const S32 index = findDirty(object);
   // For an object that isn't listed, or null, nothing is written and the result is still true.
   if (index >= 0)
   {
      StringTableEntry file = mDirtyObjects[index].fileName;
      if (!parseFile(file))
      {
         if (object->getName())
            Con::errorf("PersistenceManager::saveDirtyObject(): Unable to open %s to save %s %s (%d)", file,
                        object->getClassName(), object->getName(), S32(object->getId()));
         else
            Con::errorf("PersistenceManager::saveDirtyObject(): Unable to open %s to save %s (%d)", file,
                        object->getClassName(), S32(object->getId()));
         // The entry stays in the dirty list, so the save can be tried again.
         return false;
      }
      updateObject(object, nullptr);
      saveFile();
   }
   removeDirty(object);
   return true;
}

void PersistenceManager::removeObjectFromFile(SimObject* object, const char* fileName)
{
   if (!object)
      return;
   // parseFile would take over the buffers of the open file and its unsaved edits, so this refuses
   // to start.
   if (mCurrentFile)
   {
      Con::errorf("PersistenceManager::removeObjectFromFile(): Can't remove an object from a                   file "
                  "while another is currently opened");
      return;
   }

   StringTableEntry file = object->getFilename();
   // A given file name takes the place of the object's own; it is interned because the buffer ends
   // with this block.
   if (fileName)
   {
      char expanded[1024];
      Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
      file = StringTable::insert(expanded);
   }

   if (file && file[0] && parseFile(file))
   {
      if (ParsedObject* parsed = findParsedObject(object, nullptr))
      {
         removeParsedObject(parsed);
         saveFile();
      }
      else if (object->getName())
         Con::errorf("PersistenceManager::removeObjectFromFile(): Unable to find %s %s (%d) in %s",
                     object->getClassName(), object->getName(), S32(object->getId()), file);
      else
         Con::errorf("PersistenceManager::removeObjectFromFile(): Unable to find %s (%d) in %s", object->getClassName(),
                     S32(object->getId()), file);
      // clearAll also empties the dirty list and the scheduled field removals, for other objects
      // as well.
      clearAll();
      return;
   }

   const String description = object->getName() ? String::ToString("%s %s (%d)", object->getClassName(),
                                                                    object->getName(), S32(object->getId()))
                                                : String::ToString("%s (%d)", object->getClassName(),
                                                                   S32(object->getId()));
   if (file && file[0])
      Con::errorf("PersistenceManager::removeObjectFromFile(): Unable to open %s to save %s", file, description.utf8());
   else
      Con::errorf("PersistenceManager::removeObjectFromFile(): File was null trying to save %s", description.utf8());
   clearAll();
}

void PersistenceManager::deleteObjectsFromFile(const char* fileName)
{
   if (mCurrentFile)
   {
      Con::errorf("PersistenceManager::deleteObjectsFromFile(): Cannot process while file while another is currently "
                  "open.");
      return;
   }
   if (!fileName)
      return;
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   StringTableEntry file = StringTable::insert(expanded);
   if (!parseFile(file))
      return;

   // The object a declaration made, else the one of its name that this file declared: an object of the
   // same name from another file is not this file's to delete.
   Vector<SimObjectPtr<SimObject>> doomed;
   for (ParsedObject* parsed : mObjectBuffer)
   {
      SimObject* object = parsed->simObject;
      if (!object && parsed->name && parsed->name[0])
      {
         object = Sim::findObject(parsed->name);
         if (object && !namesOpenFile(object->getFilename()))
            object = nullptr;
      }
      // Collected first and deleted later, through pointers that turn null when their object goes:
      // deleting a group may take its members along before their turn.
      if (object)
         doomed.push_back(SimObjectPtr<SimObject>(object));
   }
   for (SimObjectPtr<SimObject>& object : doomed)
      if (SimObject* live = object)
         live->deleteObject();
   // There is no saveFile here: the objects are deleted and the file's text stays as it was.
   clearAll();
}
