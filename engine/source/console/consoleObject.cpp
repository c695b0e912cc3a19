// The class registry: linking records at static initialisation, completing them at console start-up
// (namespaces, fields, network class ids), field declarations, creation by name or network id, and the
// class console functions.
#include "console/consoleObject.h"

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/declarationInterns.h"
#include "console/typeValidators.h"
#include "core/crc.h"
#include "core/strings/stringFunctions.h"
#include "util/dumpLog.h"

#include <cxxabi.h>
#include <typeinfo>
#include <vector>

// Keeps every registered class record on one linked list and, in initialize(), turns that list
// into console namespaces, field lists and numbered network tables. The order inside initialize()
// matters: namespaces come first, then each class's init, then the tables. During an init the
// field declaration calls append to one shared scratch list, which is then copied into the record.
// Creation and lookup by name walk the list and need only registration, while lookup by network id
// needs the tables and yields null without them. The script functions at the end read the same
// list.
AbstractClassRep* AbstractClassRep::classLinkList = nullptr;
// Static storage starts zeroed, so until initialize() fills a slot its table pointer is null,
// which getNetClass tests for.
AbstractClassRep** AbstractClassRep::classTable[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassCount[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::classCRC[NetClassGroupsCount];
bool AbstractClassRep::initialized = false;

namespace
{
   // Class type first, then the natural order of the names ignoring case; gives the network ids and the
   // order of the class lists.
   bool classOrder(const AbstractClassRep* a, const AbstractClassRep* b)
   {
      // Within one class type only the names decide, so ids do not depend on the order in which
      // records were registered. Natural order compares digit runs as numbers: "Item2" sorts
      // before "Item10". Names that differ only in case count as equal.
      if (a->getClassType() != b->getClassType())
         return a->getClassType() < b->getClassType();
      return dStrnatcasecmp(a->getClassName(), b->getClassName()) < 0;
   }

   // Set only while initialize() runs the class inits, and points at a local object there. The two
   // helpers below go to the string table directly whenever it is null.
   DeclarationInterns* sDeclarationInterns = nullptr;

   StringTableEntry internDeclared(const char* text, bool caseSensitive = false)
   {
      return sDeclarationInterns ? sDeclarationInterns->intern(text, caseSensitive)
                                 : StringTable::insert(text, caseSensitive);
   }

   StringTableEntry markerFieldName(const char* name, const char* suffix)
   {
      return sDeclarationInterns ? sDeclarationInterns->internMarker(name, suffix)
                                 : DeclarationInterns::buildMarker(name, suffix);
   }

   // Fields keep their declaration order, and a field's index is the size of the list just before
   // this call.
   void appendField(const PersistentField& field)
   {
      AbstractClassRep::tempFieldList().push_back(field);
   }

   // The names of the sorted records, tab-separated, in a return buffer.
   const char* joinClassNames(Vector<AbstractClassRep*>& classes)
   {
      // Sorts the caller's vector in place.
      classes.sort(classOrder);
      // One byte for the terminator, then each name plus one for a tab. "A" and "BC" give 1 + 2 +
      // 3 = 6 for the five bytes of "A", tab, "BC" and the terminator. With no classes the size is
      // 1 and the result is "".
      U32 size = 1;
      for (AbstractClassRep* rep : classes)
         size += U32(dStrlen(rep->getClassName())) + 1;
      char* result = Con::getReturnBuffer(size);
      result[0] = 0;
      for (U32 i = 0; i < classes.size(); ++i)
      {
         if (i)
            dStrcat(result, "\t", size);
         dStrcat(result, classes[i]->getClassName(), size);
      }
      return result;
   }
}

// --- the registry ----------------------------------------------------------------------------------------

AbstractClassRep::FieldList& AbstractClassRep::tempFieldList()
{
   // Built on first use, so it does not depend on the order of static initialisation. There is a
   // single list, so only one class can be declaring fields at a time.
   static FieldList list;
   return list;
}

void AbstractClassRep::registerClassRep(AbstractClassRep* rep)
{
   // New records go to the head, so the list runs from the last registered to the first. A record
   // must not already be on the list: linking the head again would make it its own successor, and
   // walks would not end.
   rep->nextClass = classLinkList;
   classLinkList = rep;
}

void AbstractClassRep::removeClassRep(AbstractClassRep* rep)
{
   // walk holds the address of the link that leads to the record, so the head needs no special
   // case. A record that is not on the list changes nothing. The network tables are not touched
   // here.
   for (AbstractClassRep** walk = &classLinkList; *walk; walk = &(*walk)->nextClass)
   {
      if (*walk == rep)
      {
         *walk = rep->nextClass;
         rep->nextClass = nullptr;
         return;
      }
   }
}

AbstractClassRep* AbstractClassRep::findClassRep(const char* className)
{
   // Null gives null, so callers can pass on a name without testing it. The match ignores case,
   // and of two records with the same name the later registered one is found.
   if (!className)
      return nullptr;
   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
      if (dStricmp(walk->mClassName, className) == 0)
         return walk;
   return nullptr;
}

bool AbstractClassRep::isClass(const AbstractClassRep* other) const
{
   // A class counts as its own kind. A null other gives false, because the loop ends before it
   // would compare null.
   for (const AbstractClassRep* walk = this; walk; walk = walk->parentClass)
      if (walk == other)
         return true;
   return false;
}

const AbstractClassRep::Field* AbstractClassRep::findField(StringTableEntry fieldName) const
{
   // Compares pointers, not text, so fieldName must be interned the way the declarations intern
   // pFieldname; an equal string from elsewhere is not found. Group and array markers are entries
   // of this list too.
   for (const Field& field : mFieldList)
      if (field.pFieldname == fieldName)
         return &field;
   return nullptr;
}

AbstractClassRep* AbstractClassRep::getNetClass(U32 group, U32 type, U32 id)
{
   // The bounds are tested before the table is indexed. The null test is still needed after
   // shutdown(), which frees the tables but leaves the counts as they were.
   if (group >= NetClassGroupsCount || type >= NetClassTypesCount || !classTable[group][type])
      return nullptr;
   if (id >= NetClassCount[group][type])
      return nullptr;
   return classTable[group][type][id];
}

void AbstractClassRep::init()
{
   // "$<class>::isRenderable", cut at 255 bytes.
   char varName[256];
   dStrcpyl(varName, sizeof(varName), "$", mClassName ? mClassName : "(null)", "::isRenderable", nullptr);
   // Binds the variable to the record's own flag, so setting it from script changes the flag
   // directly. The record must therefore outlive the variable.
   Con::addVariable(varName, TypeBool, &mIsRenderEnabled);
}

void AbstractClassRep::initialize()
{
   // Every namespace exists before any class's init links one to another.
   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
   {
      // The name is interned first because namespaces are looked up by a StringTableEntry. The
      // next line adds the link back from the namespace to the record.
      walk->mNamespace = Con::lookupNamespace(StringTable::insert(walk->mClassName));
      walk->mNamespace->mClassRep = walk;
   }

   FieldList& scratch = tempFieldList();
   {
      DeclarationInterns interns;
      sDeclarationInterns = &interns;
      for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
      {
         // Emptied before and after each init, so that no class picks up fields left by another.
         scratch.clear();
         walk->init();
         // A class that declares nothing keeps the field list it already had.
         if (scratch.size())
            walk->mFieldList = scratch;
         scratch.clear();
      }
      // Cleared while interns is still alive, since the block's end destroys it and would leave
      // the pointer dangling.
      sDeclarationInterns = nullptr;
   }

   for (U32 group = 0; group < NetClassGroupsCount; ++group)
   {
      // Each group starts from all ones and chains the value through its types. The length passed
      // for each name includes its terminator, so "AB", "C" and "A", "BC" feed different bytes.
      classCRC[group] = 0xFFFFFFFFu;
      for (U32 type = 0; type < NetClassTypesCount; ++type)
      {
         // A record has one class type but may have several group bits set. It then appears in the
         // table of each such group, which is why its id is stored per group.
         Vector<AbstractClassRep*> members;
         for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
            if (walk->mClassType == S32(type) && (walk->mClassGroupMask & (1u << group)))
               members.push_back(walk);

         // Frees the table of an earlier run, so initialize() can be called again. A combination
         // with no classes stays at a null table, zero bits, and adds nothing to the check word.
         delete[] classTable[group][type];
         classTable[group][type] = nullptr;
         NetClassCount[group][type] = members.size();
         NetClassBitSize[group][type] = 0;
         if (!members.size())
            continue;

         // The list order follows registration, so it has to be sorted before positions become
         // ids.
         members.sort(classOrder);
         classTable[group][type] = new AbstractClassRep*[members.size()];
         for (U32 i = 0; i < members.size(); ++i)
         {
            classTable[group][type][i] = members[i];
            members[i]->mClassId[group] = S32(i);
            // The check word covers every name in id order, type by type.
            classCRC[group] = calculateCRC(members[i]->mClassName, S32(dStrlen(members[i]->mClassName)) + 1,
                                           classCRC[group]);
         }

         // floor(log2(count)) + 1 bits.
         U32 bits = 0;
         // Counts the binary digits of the class count: 3 gives 2 bits, 4 gives 3, 7 gives 3 and 8
         // gives 4. That is enough for the highest id, which is count - 1.
         for (U32 count = members.size(); count; count >>= 1)
            bits++;
         NetClassBitSize[group][type] = bits;
      }
   }

   initialized = true;
}

void AbstractClassRep::shutdown()
{
   // Releases only the id tables. The class list, namespaces and field lists stay, so lookup by
   // name still works and initialize() can rebuild the tables. Nulling each pointer prevents a
   // second delete.
   for (U32 group = 0; group < NetClassGroupsCount; ++group)
   {
      for (U32 type = 0; type < NetClassTypesCount; ++type)
      {
         delete[] classTable[group][type];
         classTable[group][type] = nullptr;
      }
   }
   initialized = false;
}

// --- ConsoleObject ---------------------------------------------------------------------------------------

ConsoleObject* ConsoleObject::create(const char* className)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   return rep ? rep->create() : nullptr;
}

ConsoleObject* ConsoleObject::createByNetClassId(U32 netClassGroup, U32 netClassType, U32 netClassId)
{
   // Out-of-range numbers come back as a null record, and so as a null object.
   AbstractClassRep* rep = AbstractClassRep::getNetClass(netClassGroup, netClassType, netClassId);
   return rep ? rep->create() : nullptr;
}

const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getClassName() : "UnknownClass";
}

const AbstractClassRep::Field* ConsoleObject::findField(StringTableEntry fieldName) const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->findField(fieldName) : nullptr;
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const
{
   // The function returns a reference, so an object without a class record needs a list that
   // outlives the call.
   static const AbstractClassRep::FieldList empty;
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getFieldList() : empty;
}

String ConsoleObject::describeSelf() const
{
   const char* native = typeid(*this).name();
   int status = 0;
   char* demangled = abi::__cxa_demangle(native, nullptr, nullptr, &status);
   String result = String::ToString("%s|c++: %s", getClassName(), status == 0 && demangled ? demangled : native);
   // __cxa_demangle allocates its result with malloc, hence free rather than delete. It must come
   // after the String has been formatted from the text. On failure the pointer is null, which free
   // accepts, and the raw type name was used.
   std::free(demangled);
   return result;
}

String ConsoleObject::getLogMessage(const char* fmt, va_list args) const
{
   // The caller's format is expanded first and then inserted through "%s", so a percent sign in
   // the finished message is not read as a format again.
   String message = String::VToString(fmt, args);
   // The full width of the address: a 64-bit host's pointers do not fit in "%x".
   return String::ToString("%s - Object at %llx - %s", getClassName(),
                           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)), message.utf8());
}

void ConsoleObject::logWarning(const ConsoleObject* object, const char* fmt, ...)
{
   if (!object)
      return;
   va_list args;
   va_start(args, fmt);
   // This uses up args, so both outputs below share the one formatted message instead of
   // formatting again.
   String message = object->getLogMessage(fmt, args);
   va_end(args);
   Con::warnf("%s", message.utf8());
   // Warnings enter the dump log at Info level, while logError uses Error.
   DumpLog::get().log(DumpLog::Info, message.utf8());
}

void ConsoleObject::logError(const ConsoleObject* object, const char* fmt, ...)
{
   if (!object)
      return;
   va_list args;
   va_start(args, fmt);
   String message = object->getLogMessage(fmt, args);
   va_end(args);
   Con::errorf("%s", message.utf8());
   DumpLog::get().log(DumpLog::Error, message.utf8());
}

// --- field declaration -----------------------------------------------------------------------------------

void ConsoleObject::addField(const char* fieldName, S32 fieldType, dsize_t fieldOffset, S32 elementCount,
                             const EnumTable* table, const char* fieldDocs)
{
   PersistentField f;
   // The first form is interned ignoring case and is what findField compares by pointer. The
   // second is interned with case, to preserve the spelling used in the declaration.
   f.pFieldname = internDeclared(fieldName);
   f.pDeclaredName = internDeclared(fieldName, true);
   f.pFieldDocs = fieldDocs ? internDeclared(fieldDocs) : nullptr;
   f.type = fieldType;
   f.offset = U32(fieldOffset);
   f.elementCount = elementCount;
   f.table = table;
   // Plain fields get default callbacks, so neither pointer is null, whichever way a field was
   // declared.
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   appendField(f);
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 fieldType, dsize_t fieldOffset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                      const EnumTable* table, const char* fieldDocs)
{
   PersistentField f;
   f.pFieldname = internDeclared(fieldName);
   f.pDeclaredName = internDeclared(fieldName, true);
   f.pFieldDocs = fieldDocs ? internDeclared(fieldDocs) : nullptr;
   f.type = fieldType;
   f.offset = U32(fieldOffset);
   f.elementCount = elementCount;
   f.table = table;
   // Either callback may be null, and the default then takes its place. A field can thus protect
   // only writing or only reading.
   f.setDataFn = setDataFn ? setDataFn : &returnTrue;
   f.getDataFn = getDataFn ? getDataFn : &defaultProtectedGetFn;
   appendField(f);
}

void ConsoleObject::addFieldV(const char* fieldName, S32 fieldType, dsize_t fieldOffset, TypeValidator* validator,
                              const char* fieldDocs)
{
   PersistentField f;
   f.pFieldname = internDeclared(fieldName);
   f.pDeclaredName = internDeclared(fieldName, true);
   f.pFieldDocs = fieldDocs ? internDeclared(fieldDocs) : nullptr;
   f.type = fieldType;
   f.offset = U32(fieldOffset);
   f.elementCount = 1;
   f.validator = validator;
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   // Must run before appendField: the current size is the index this field is about to get, so
   // after three entries it is 3. A validator holds one index, so each field needs its own, and
   // removing an earlier field afterwards would shift the positions.
   if (validator)
      validator->fieldIndex = S32(AbstractClassRep::tempFieldList().size());
   appendField(f);
}

void ConsoleObject::addGroup(const char* groupName, const char* groupDocs)
{
   // A marker is an ordinary entry in the list with no storage behind it: its element count is 0
   // and its offset is not set. Code walking the fields has to check the type before it uses the
   // offset.
   PersistentField f;
   f.pFieldname = markerFieldName(groupName, "_begingroup");
   f.pGroupname = internDeclared(groupName);
   f.pFieldDocs = groupDocs ? internDeclared(groupDocs) : nullptr;
   f.type = AbstractClassRep::StartGroupFieldType;
   f.elementCount = 0;
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   appendField(f);
}

void ConsoleObject::endGroup(const char* groupName)
{
   // Nothing here checks that a group was opened. The caller passes the name given to addGroup and
   // keeps the calls paired and in order.
   PersistentField f;
   f.pFieldname = markerFieldName(groupName, "_endgroup");
   f.pGroupname = internDeclared(groupName);
   f.type = AbstractClassRep::EndGroupFieldType;
   f.elementCount = 0;
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   appendField(f);
}

void ConsoleObject::addArray(const char* arrayName, S32 elementCount)
{
   PersistentField f;
   f.pFieldname = markerFieldName(arrayName, "_beginarray");
   f.pGroupname = internDeclared(arrayName);
   f.type = AbstractClassRep::StartArrayFieldType;
   // Unlike the other markers, this one carries a real count, the number of elements in the array.
   // The fields declared up to endArray follow it in the list.
   f.elementCount = elementCount;
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   appendField(f);
}

void ConsoleObject::endArray(const char* arrayName)
{
   PersistentField f;
   f.pFieldname = markerFieldName(arrayName, "_endarray");
   f.pGroupname = internDeclared(arrayName);
   f.type = AbstractClassRep::EndArrayFieldType;
   f.elementCount = 0;
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   appendField(f);
}

void ConsoleObject::addDeprecatedField(const char* fieldName)
{
   // Keeps the old name findable without any storage. findField still returns this entry, so its
   // type must be tested before its offset is used.
   PersistentField f;
   f.pFieldname = internDeclared(fieldName);
   f.pDeclaredName = internDeclared(fieldName, true);
   f.type = AbstractClassRep::DeprecatedFieldType;
   f.offset = 0;
   f.elementCount = 0;
   f.setDataFn = &returnTrue;
   f.getDataFn = &defaultProtectedGetFn;
   appendField(f);
}

bool ConsoleObject::removeField(const char* fieldName)
{
   // Works on the scratch list, so it reaches only fields declared so far in the running init.
   // Once initialize() has copied the list into a record, this no longer affects that record. The
   // first match, ignoring case, is removed.
   AbstractClassRep::FieldList& list = AbstractClassRep::tempFieldList();
   for (U32 i = 0; i < list.size(); ++i)
   {
      if (dStricmp(list[i].pFieldname, fieldName) == 0)
      {
         list.erase(i);
         return true;
      }
   }
   return false;
}

// --- console functions -----------------------------------------------------------------------------------

ConsoleFunction(isClass, bool, 2, 2, "( string className ) - Returns if the passed string is a defined class")
{
   // argv[0] is the function's own name, so the first script argument is argv[1], and the count of
   // 2 above means one argument.
   return AbstractClassRep::findClassRep(argv[1]) != nullptr;
}

ConsoleFunction(isMemberOfClass, bool, 3, 3, "(classA, classB")
{
   // Walks from classA up through its parents, so a class is a member of itself. An unknown classA
   // never enters the loop and gives false.
   for (AbstractClassRep* rep = AbstractClassRep::findClassRep(argv[1]); rep; rep = rep->getParentClass())
      if (dStricmp(rep->getClassName(), argv[2]) == 0)
         return true;
   return false;
}

ConsoleFunction(getDescriptionOfClass, const char*, 2, 2,
                "( string className ) - Return the description string for the given class.")
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep(argv[1]);
   if (!rep)
   {
      // An empty result can also come from a class whose description is empty; only this message
      // tells the two apart.
      Con::errorf("getDescriptionOfClass - no class called '%s'", argv[1]);
      return "";
   }
   return Con::getReturnBuffer(rep->getDescription().utf8());
}

ConsoleFunction(getCategoryOfClass, const char*, 2, 2,
                "( string className ) - Return the category of the given class.")
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep(argv[1]);
   if (!rep)
   {
      Con::errorf("getCategoryOfClass - no class called '%s'", argv[1]);
      return "";
   }
   return Con::getReturnBuffer(rep->getCategory().utf8());
}

ConsoleFunction(enumerateConsoleClasses, const char*, 1, 2, "enumerateConsoleClasses(<\"base class\">);")
{
   AbstractClassRep* base = nullptr;
   if (argc > 1)
   {
      base = AbstractClassRep::findClassRep(argv[1]);
      // An unknown base gives an empty list. Going on with a null base would list all classes, as
      // the call without an argument does.
      if (!base)
         return "";
   }

   Vector<AbstractClassRep*> classes;
   // The base class itself is included, because isClass accepts the record it is called on.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (!base || rep->isClass(base))
         classes.push_back(rep);
   return joinClassNames(classes);
}

ConsoleFunction(enumerateConsoleClassesByCategory, const char*, 2, 2,
                "( string category ) - Return a list of classes that belong to the given category.")
{
   const char* category = argv[1];
   const dsize_t categoryLength = dStrlen(category);

   Vector<AbstractClassRep*> classes;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      const char* repCategory = rep->getCategory().utf8();
      if (dStrnicmp(repCategory, category, categoryLength) != 0)
         continue;
      // The prefix must end at a word boundary: "Game" matches "Game" and "Game Objects" but not
      // "GameBase". The prefix test above ensures this index lies within the text or at its
      // terminator. An empty category selects classes whose category is empty or starts with a
      // space.
      if (repCategory[categoryLength] == 0 || repCategory[categoryLength] == ' ')
         classes.push_back(rep);
   }
   return joinClassNames(classes);
}

ConsoleFunction(isToolBuild, bool, 1, 1,
                "() Returns true if running application is an editor/tools build or false if a game build")
{
   return true;
}
