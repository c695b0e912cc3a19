// The console methods every object offers: naming, field access by name, type queries, dynamic calls,
// scheduling, grouping tests, editor flags, saving and introspection.
#include "console/consoleInternal.h"
#include "console/dynamicTypes.h"
#include "console/objects/simEvents.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simSet.h"
#include "core/strings/stringUnit.h"

#include <cmath>
#include <cstdlib>

namespace
{
   // A delay text in whole milliseconds: read as a number and truncated; out-of-range values are clamped.
   S32 delayFromText(const char* text)
   {
      // Text that does not start with a number reads as 0, and "1500.9" ends up as 1500 after the
      // cast at the bottom.
      const double value = std::strtod(text, nullptr);
      // NaN fails both range comparisons below and would reach the cast, where converting it to an
      // integer is undefined.
      if (std::isnan(value))
         return 0;
      // The limits are tested before the cast because converting a double outside the S32 range is
      // undefined. For example, "3e9" becomes S32_MAX.
      if (value >= 2147483647.0)
         return S32_MAX;
      if (value <= -2147483648.0)
         return S32_MIN;
      return S32(value);
   }

   // The filter methods below compare names by pointer, so script text has to pass through the
   // string table before it can match. Null is treated as the empty string.
   const char* interned(const char* text)
   {
      return StringTable::insert(text ? text : "");
   }
}

ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, <selectedOnly>)")
{
   // argv[1] is the slot of the object's id and argv[2] the first script argument, so the limits 3
   // and 4 mean one required and one optional argument.
   const bool selectedOnly = argc > 3 ? stringToBool(argv[3]) : false;
   return object->save(argv[2], selectedOnly);
}

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
   object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char*, 2, 2, "obj.getName()")
{
   // An unnamed object has a null name, which script receives as empty text.
   return object->getName() ? object->getName() : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "obj.getClassName()")
{
   AbstractClassRep* rep = object->getClassRep();
   return rep ? rep->getClassName() : "";
}

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "obj.getFieldValue(fieldName);")
{
   return object->getDataField(interned(argv[2]), nullptr);
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName,value);")
{
   object->setDataField(interned(argv[2]), nullptr, argv[3]);
   return true;
}

ConsoleMethod(SimObject, getFieldType, const char*, 3, 3, "obj.getFieldType(fieldName);")
{
   StringTableEntry name = interned(argv[2]);
   S32 typeId = 0;
   // A field declared by the class wins over a dynamic one of the same name. When neither exists,
   // typeId stays 0 and the type lookup runs with that.
   if (const AbstractClassRep::Field* field = object->findField(name))
      typeId = field->type;
   else if (SimFieldDictionary* fields = object->getFieldDictionary())
      typeId = fields->getFieldType(name);
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   return type ? type->getTypeName() : "";
}

ConsoleMethod(SimObject, setFieldType, void, 4, 4, "obj.setFieldType(fieldName, typeString);")
{
   // Only the dictionary of dynamic fields is changed; fields declared by the class keep their
   // type. Without a dictionary the call does nothing.
   if (SimFieldDictionary* fields = object->getFieldDictionary())
      fields->setFieldType(interned(argv[2]), argv[3]);
}

ConsoleMethod(SimObject, call, const char*, 2, 0, "( %args ) - Dynamically call a method on an object.")
{
   // The minimum of 2 lets a call without a method name through, and argv[2] does not exist then.
   if (argc < 3)
      return "";
   // The method name becomes text 0, the id slot follows, then the method's own arguments.
   Vector<const char*> args(U32(argc - 1));
   // For obj.call(setName, a), argv is {call, id, setName, a}, and args becomes {setName, id, a}:
   // one entry fewer than argc.
   args.push_back(argv[2]);
   args.push_back(argv[1]);
   for (S32 i = 3; i < argc; ++i)
      args.push_back(argv[i]);
   return Con::execute(object, S32(args.size()), args.address());
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "string InternalName")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, setEnabled, void, 3, 3, "(enabled)")
{
   object->setEnabled(stringToBool(argv[2]));
}

ConsoleMethod(SimObject, isEnabled, bool, 2, 2, "()")
{
   return object->isEnabled();
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "getInternalName returns the objects internal name")
{
   return object->getInternalName() ? object->getInternalName() : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "obj.dumpClassHierarchy()")
{
   object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3,
              " isMemberOfClass(string classname) -- returns true if this object is a member of the specified class")
{
   // The walk starts at the object's own class and climbs to the root, so an object is a member of
   // its own class as well as of each ancestor. Case is ignored.
   for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (dStricmp(rep->getClassName(), argv[2]) == 0)
         return true;
   return false;
}

ConsoleMethod(SimObject, getId, S32, 2, 2, "obj.getId()")
{
   return S32(object->getId());
}

ConsoleMethod(SimObject, getGroup, S32, 2, 2, "obj.getGroup()")
{
   SimGroup* group = object->getGroup();
   // -1 stands for an object that is in no group.
   return group ? S32(group->getId()) : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2, "obj.delete()")
{
   object->deleteObject();
}

ConsoleMethod(SimObject, schedule, S32, 4, 0, "object.schedule(time, command, <arg1...argN>);")
{
   const S32 delay = delayFromText(argv[2]);
   // The method-call form: command, the slot of the object's id, then the arguments.
   Vector<const char*> args(U32(argc - 2));
   // For obj.schedule(1000, setName, a), argv has five entries and args becomes {setName, id, a}:
   // the method's own name and the delay drop out, hence argc - 2.
   args.push_back(argv[3]);
   args.push_back(argv[1]);
   for (S32 i = 4; i < argc; ++i)
      args.push_back(argv[i]);
   SimConsoleEvent* event = new SimConsoleEvent(S32(args.size()), args.address(), true);
   // postEvent is given a point in time, not a delay, so the current time is added. Its return
   // value is what script gets back for the scheduled event.
   return S32(Sim::postEvent(object, event, Sim::getCurrentTime() + U32(delay)));
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
   SimFieldDictionary* fields = object->getFieldDictionary();
   return fields ? S32(fields->getNumFields()) : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "obj.getDynamicField(index)")
{
   const S32 index = dAtoi(argv[2]);
   if (SimFieldDictionary* fields = object->getFieldDictionary(); fields && index >= 0)
   {
      // The dictionary is walked from the start for each call, so the index is a position in
      // iteration order. The walk stops early when the fields run out, and the null entry then
      // leads to the warning below.
      SimFieldDictionaryIterator it(fields);
      for (S32 i = 0; i < index && *it; ++i)
         ++it;
      if (SimFieldDictionary::Entry* entry = *it)
      {
         // Sized for the whole name and value: nothing is cut.
         const char* value = entry->value ? entry->value : "";
         // The 2 extra bytes are the tab and the terminator: "hp" with value "100" needs 2 + 3 + 2
         // = 7.
         const U32 size = U32(dStrlen(entry->slotName) + dStrlen(value) + 2);
         char* result = Con::getReturnBuffer(size);
         dSprintf(result, size, "%s\t%s", entry->slotName, value);
         return result;
      }
   }
   // A negative index, an index past the end and an object without dynamic fields all arrive here.
   Con::warnf("Invalid dynamic field index passed to SimObject::getDynamicField!");
   return "";
}

ConsoleMethod(SimObject, getFieldCount, S32, 2, 2, "() - Gets the number of persistent fields on the object.")
{
   S32 count = 0;
   // Marker entries are skipped exactly as in getField, so the indexes from 0 to this count minus
   // 1 are the ones getField answers with a name.
   for (const AbstractClassRep::Field& field : object->getFieldList())
      if (!AbstractClassRep::isMarkerType(field.type))
         count++;
   return count;
}

ConsoleMethod(SimObject, getField, const char*, 3, 3, "(int index) - Gets the name of the field at the given index.")
{
   S32 index = dAtoi(argv[2]);
   // A negative index would only be decremented further in the loop below and could never reach 0.
   if (index < 0)
      return "";
   for (const AbstractClassRep::Field& field : object->getFieldList())
   {
      if (AbstractClassRep::isMarkerType(field.type))
         continue;
      // The index counts down over real fields only. With the list marker, a, b and index 1, the
      // marker is skipped, a lowers the index to 0 and b is returned.
      if (index-- == 0)
         return field.pFieldname;
   }
   return "";
}

ConsoleMethod(SimObject, dump, void, 2, 2, "obj.dump()")
{
   object->dump();
}

ConsoleMethod(SimObject, getType, S32, 2, 2, "obj.getType()")
{
   return S32(object->getTypeMask());
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
   return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3,
              " returns true, if we are in the specified simgroup - or a subgroup thereof")
{
   // An id that names no object, or an object that is not a SimGroup (a plain SimSet included),
   // gives null here and so false below.
   SimGroup* group = dynamic_cast<SimGroup*>(Sim::findObjectById(SimObjectId(dAtoi(argv[2]))));
   return group && object->isChildOfGroup(group);
}

ConsoleMethod(SimObject, getClassNamespace, const char*, 2, 2, "")
{
   return object->getClassNamespace() ? object->getClassNamespace() : "";
}

ConsoleMethod(SimObject, getSuperClassNamespace, const char*, 2, 2, "")
{
   return object->getSuperClassNamespace() ? object->getSuperClassNamespace() : "";
}

ConsoleMethod(SimObject, setClassNamespace, void, 2, 3, "")
{
   // Called without an argument, the method resets the namespace to the empty string.
   object->setClassNamespace(argc > 2 ? argv[2] : "");
   // Only an object that is already registered is relinked; for others just the new name is set
   // here.
   if (object->isProperlyAdded())
      object->linkNamespaces();
}

ConsoleMethod(SimObject, setSuperClassNamespace, void, 2, 3, "")
{
   object->setSuperClassNamespace(argc > 2 ? argv[2] : "");
   if (object->isProperlyAdded())
      object->linkNamespaces();
}

ConsoleMethod(SimObject, isSelected, bool, 2, 2, "Get whether the object has been marked as selected. (in editor)")
{
   return object->isSelected();
}

ConsoleMethod(SimObject, setIsSelected, void, 3, 3, "Set whether the object has been marked as selected. (in editor)")
{
   object->setSelected(stringToBool(argv[2]));
}

ConsoleMethod(SimObject, isExpanded, bool, 2, 2, "Get whether the object has been marked as expanded. (in editor)")
{
   return object->isExpanded();
}

ConsoleMethod(SimObject, setIsExpanded, void, 3, 3, "Set whether the object has been marked as expanded. (in editor)")
{
   object->setExpanded(stringToBool(argv[2]));
}

ConsoleMethod(SimObject, getFilename, const char*, 2, 2, "Returns the filename the object is attached to")
{
   return object->getFilename() ? object->getFilename() : "";
}

ConsoleMethod(SimObject, setFilename, void, 3, 3, "(fileName) Sets the object's file name and path")
{
   object->setFilename(argv[2]);
}

ConsoleMethod(SimObject, signal, void, 3, 4, "evaluates strings stored in dynamic fields take a string as parameter")
{
   // The field's value is itself script source, which becomes the body of the function generated
   // below.
   const String code(object->getDataField(interned(argv[2]), nullptr));
   if (code.isEmpty())
   {
      Con::printf("[SimObject::signal]Invalid dynamic field index %s for object %s", argv[2],
                  object->getName() ? object->getName() : "");
      return;
   }

   // The generated text is built to its full length: a cut would run different code.
   const char* arguments = argc > 3 ? argv[3] : "";
   String parameters;
   // The words are counted only to know how many parameters to declare: "1, 2" has two units and
   // yields ", %arg0, %arg1".
   const U32 count = arguments[0] ? StringUnit::getUnitCount(arguments, " \t\n") : 0;
   for (U32 i = 0; i < count; ++i)
      parameters += String::ToString(", %%arg%u", i);

   // With id 12, field text echo(%arg0); and arguments "5", the result is a definition
   // SimObjectFunctionChunk(%this , %arg0) { echo(%arg0); } followed by the call
   // SimObjectFunctionChunk(12, 5);
   String text = " function SimObjectFunctionChunk(%this ";
   text += parameters;
   text += ") { ";
   text += code;
   text += " } SimObjectFunctionChunk(";
   text += String::ToString("%d", S32(object->getId()));
   if (arguments[0])
   {
      // The arguments are pasted as script source, so the commas between them must come from the
      // caller's text.
      text += ", ";
      text += arguments;
   }
   text += "); ";
   Con::evaluate(text.utf8(), false, nullptr);
}

ConsoleMethod(SimObject, addFieldFilter, void, 3, 3, "(fieldName)")
{
   StringTableEntry name = interned(argv[2]);
   Vector<StringTableEntry>& filter = object->getFieldFilter();
   // Comparing pointers is enough because the names are interned. The scan keeps each name in the
   // filter once.
   for (StringTableEntry present : filter)
      if (present == name)
         return;
   filter.push_back(name);
}

ConsoleMethod(SimObject, removeFieldFilter, void, 3, 3, "(fieldName)")
{
   StringTableEntry name = interned(argv[2]);
   Vector<StringTableEntry>& filter = object->getFieldFilter();
   for (U32 i = 0; i < filter.size(); ++i)
      if (filter[i] == name)
      {
         // Removing one entry suffices, since addFieldFilter does not add duplicates, and
         // returning at once avoids stepping on through a vector that has just shifted.
         filter.erase(i);
         return;
      }
}
