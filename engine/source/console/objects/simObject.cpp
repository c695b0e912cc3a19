// SimObject: registration and naming, field access as text, the namespace chain, notifications and
// object references, and the script text form with save.
#include "console/objects/simObject.h"

#include "core/replaceFile.h"
#include "core/stream/memStream.h"

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/objects/simDictionary.h"
#include "console/objects/simEvents.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simObjectLifetime.h"
#include "console/objects/simSet.h"
#include "console/typeValidators.h"
#include "core/dataChunker.h"
#include "core/stream/fileStream.h"
#include "core/strings/textLines.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"

IMPLEMENT_CONOBJECT(SimObject);

std::atomic<U32> Sim::gDestroyedObjects{0};

namespace
{
   // One buffer for all objects: each getIdString() call overwrites the text returned by the one
   // before.
   char sIdString[64];

   // Notify entries of every object come from one chunker and go back to one free list; created on first
   // use and kept for the whole run.
   FreeListChunker<SimObject::Notify>& notifyPool()
   {
      // Allocated and not deleted, so objects destroyed during program exit can still give their
      // entries back.
      static FreeListChunker<SimObject::Notify>* pool = new FreeListChunker<SimObject::Notify>;
      return *pool;
   }

   // save() finds the old block by comparing whole lines with these two marks. With other wording,
   // the blocks in existing files would no longer be recognised and a second one would be
   // appended.
   const char* const sWriteBegin = "//--- OBJECT WRITE BEGIN ---";
   const char* const sWriteEnd = "//--- OBJECT WRITE END ---";

   void writeIndent(Stream& stream, U32 tabStop)
   {
      for (U32 i = 0; i < tabStop; ++i)
         stream.writeText("   ");
   }

   // Values of these types are collapsed by writeFields() before they are written.
   bool isFileNameType(S32 type)
   {
      return type == TypeFilename || type == TypeStringFilename || type == TypeImageFilename;
   }
}

SimObject::SimObject(U8 namespaceLinkMask)
   : nextNameObject(notLinked()), nextManagerNameObject(notLinked()), mNSLinkMask(namespaceLinkMask)
{
}

SimObject::~SimObject()
{
   // Relaxed order is enough for a plain count: no other data is published through it.
   Sim::gDestroyedObjects.fetch_add(1, std::memory_order_relaxed);
   AssertFatal(mHoldCount == 0, "SimObject::~SimObject - a held object must be freed through deleteObject");
   // An object destroyed without being unregistered must not stay reachable from anywhere.
   if (mInDictionaries)
      leaveDictionaries();
   if (mHasPostedEvents)
      Sim::cancelPendingEvents(this);
   // Otherwise the group would keep a pointer to freed memory.
   if (mGroup)
      mGroup->removeObject(this);
   // This object's own watches go first, then those who watch or reference it are told. What
   // remains in the list for the second call are mainly the entries others placed there.
   clearAllNotifications();
   processDeleteNotifies();

   delete mFieldDictionary;
   mFieldDictionary = nullptr;
}

// A protected field is written through its set hook. The hooks of this class all return false,
// which keeps setDataField() from also writing the raw text into the member; plain fields such as
// internalName are written directly.
void SimObject::initPersistFields()
{
   addGroup("Ungrouped");
   addProtectedField("name", TypeName, Offset(mObjectName, SimObject), &setProtectedName, &defaultProtectedGetFn, 1,
                     nullptr, "Optional global name of this object.");
   endGroup("Ungrouped");

   addGroup("SimBase");
   addField("internalName", TypeString, Offset(mInternalName, SimObject),
            "Optional name that may be used to lookup this object within a SimSet.");
   addProtectedField("parentGroup", TypeSimObjectPtr, Offset(mGroup, SimObject), &setProtectedParent,
                     &defaultProtectedGetFn, 1, nullptr, "Group hierarchy parent of the object.");
   addField("canSaveDynamicFields", TypeBool, Offset(mCanSaveFieldDictionary, SimObject),
            "True if dynamic fields (added at runtime) should be saved. Defaults to true.");
   endGroup("SimBase");

   addGroup("Namespace Linking");
   addProtectedField("superClass", TypeString, Offset(mSuperClassName, SimObject), &setSuperClass,
                     &defaultProtectedGetFn, 1, nullptr, "Script super-class of object.");
   addProtectedField("class", TypeString, Offset(mClassName, SimObject), &setClass, &defaultProtectedGetFn, 1, nullptr,
                     "Script class of object.");
   // Second script name for the member that "class" uses, so setting either one changes both.
   addProtectedField("className", TypeString, Offset(mClassName, SimObject), &setClass, &defaultProtectedGetFn, 1,
                     nullptr, "Script class of object.");
   endGroup("Namespace Linking");

   addGroup("Component");
   addProtectedField("Enabled", TypeBool, Offset(mEnabled, SimObject), &setProtectedEnabled, &defaultProtectedGetFn, 1,
                     nullptr, "ENABLED FLAG");
   endGroup("Component");
}

// Goes through assignName() because the name dictionaries must follow each change. Before the
// object is properly added the text is ignored.
bool SimObject::setProtectedName(ConsoleObject* object, const char* data)
{
   SimObject* self = static_cast<SimObject*>(object);
   if (self->isProperlyAdded())
      self->assignName(data);
   return false;
}

// Takes any text form that Sim::findObject() knows. Text that names no group leaves the parent as
// it is; otherwise addObject() does the move, so mGroup and the group's list stay in step.
bool SimObject::setProtectedParent(ConsoleObject* object, const char* data)
{
   SimGroup* group = dynamic_cast<SimGroup*>(Sim::findObject(data));
   if (group)
      group->addObject(static_cast<SimObject*>(object));
   return false;
}

// Only stores the interned name. The namespace chain keeps its old links until linkNamespaces()
// runs again; the same holds for setClass().
bool SimObject::setSuperClass(ConsoleObject* object, const char* data)
{
   static_cast<SimObject*>(object)->mSuperClassName = StringTable::insert(data ? data : "");
   return false;
}

bool SimObject::setClass(ConsoleObject* object, const char* data)
{
   static_cast<SimObject*>(object)->mClassName = StringTable::insert(data ? data : "");
   return false;
}

// Passes the value to setEnabled() instead of writing mEnabled, so whatever that method does
// besides storing the flag also happens for script.
bool SimObject::setProtectedEnabled(ConsoleObject* object, const char* data)
{
   static_cast<SimObject*>(object)->setEnabled(stringToBool(data));
   return false;
}

// --- registration, naming and deletion -------------------------------------------------------------------

bool SimObject::registerObject()
{
   SimIdDictionary* ids = Sim::getIdDictionary();
   if (!ids)
   {
      Con::errorf("SimObject::registerObject - the simulation is not running; %s not registered.", getClassName());
      return false;
   }
   if (mInDictionaries)
   {
      Con::errorf("SimObject::registerObject - object %d (%s) is registered already.", S32(mId), getClassName());
      return false;
   }

   // Clears the marks of an earlier removal, so that an object that was unregistered can be
   // registered again. With Removed still set, unregisterObject() would later do nothing.
   mFlags &= ~U32(Deleted | Removed);

   // A forced id replaces one set earlier with setId(). It is used up here even if the id turns
   // out to be taken.
   if (Sim::forcedId.active)
   {
      mId = Sim::forcedId.id;
      Sim::forcedId.active = false;
   }
   // An id of 0 means none was chosen and the counter supplies one. A chosen id is kept, but only
   // if no registered object holds it.
   if (mId == 0)
      mId = Sim::getNextObjectId();
   else if (SimObject* holder = ids->find(mId))
   {
      // Two objects under one id would hide each other from every lookup.
      Con::errorf("SimObject::registerObject - id %d is taken by %s (%s); %s%s%s not registered.", S32(mId),
                  holder->getName() ? holder->getName() : "an unnamed object", holder->getClassName(),
                  getClassName(), mObjectName ? " " : "", mObjectName ? mObjectName : "");
      return false;
   }

   // Entered before onAdd(), so code run from there can already find the object by id and name.
   ids->insert(this);
   if (mObjectName)
      Sim::getNameDictionary()->insert(this);
   mInDictionaries = true;

   // A refused object is taken out again completely but not destroyed: it still belongs to the
   // caller.
   if (!onAdd())
   {
      unregisterObject();
      return false;
   }
   return true;
}

// The id is only stored by setId() here; registerObject() finds out whether it is free.
bool SimObject::registerObjectId(SimObjectId id)
{
   setId(id);
   return registerObject();
}

bool SimObject::registerObjectNamed(const char* name)
{
   assignName(name);
   return registerObject();
}

// Tests both dictionaries for null, because an object may outlive Sim::shutdown(), which deletes
// them. The name must still be the one the object was entered under.
void SimObject::leaveDictionaries()
{
   if (SimManagerNameDictionary* names = Sim::getNameDictionary())
      names->remove(this);
   if (SimIdDictionary* ids = Sim::getIdDictionary())
      ids->remove(this);
   mInDictionaries = false;
}

void SimObject::unregisterObject()
{
   // Nothing for an object that was never registered, or whose unregistration is under way.
   if (!mInDictionaries || (mFlags & Removed))
      return;

   // Script run by the removal may delete the object; it stays in memory until the removal is done.
   SimObjectHold hold(this);
   // Set before onRemove(), so that a nested call made from script or a callback returns at the
   // top and does not run the removal twice.
   mFlags |= Removed;
   onRemove();
   // Watches go before the delete notices are sent, so that objects this one was watching no
   // longer hold an entry that points back to it.
   clearAllNotifications();
   if (mGroup)
      mGroup->removeObject(this);
   processDeleteNotifies();
   // Comes after onRemove() and the delete notices, so that both can still look the object up by
   // id or name.
   leaveDictionaries();
   // Comes late so that events posted to this object during the removal are cancelled too.
   Sim::cancelPendingEvents(this);
}

void SimObject::deleteObject()
{
   // A second request while the object is being torn down would free it twice.
   if (mFlags & Deleted)
      return;
   mFlags |= Deleted;
   // Does nothing for an object that was never registered; destroySelf() then simply frees it.
   unregisterObject();
   destroySelf();
}

// Frees the object without unregistering it first; deleteObject() is the path that does both.
// While holds exist, only the wish is recorded in mDestroyOnRelease, since the code that holds the
// object is still using it.
void SimObject::destroySelf()
{
   mFlags |= Deleted;
   if (mHoldCount > 0)
      mDestroyOnRelease = true;
   else
      delete this;
}

// Posts an event 200 time units ahead, so the caller can finish its work with the object. If the
// object is unregistered sooner, its pending events are cancelled, this one included.
void SimObject::deleteObjectLater()
{
   Sim::postEvent(this, new SimObjectDeleteEvent, Sim::getCurrentTime() + 200);
}

void SimObject::assignName(const char* name)
{
   if (name && name[0] && dStricmp(name, getClassName()) == 0)
      Con::errorf("SimObject::assignName - Assigning name '%s' to instance of object with type '%s'. This can "
                  "cause namespace linking issues.",
                  name, getClassName());

   // Null and "" both mean unnamed and are stored as null, so the rest of the class can test the
   // pointer alone.
   StringTableEntry newName = name && name[0] ? StringTable::insert(name) : nullptr;

   // Both dictionaries file the object under its current name. It therefore has to leave them
   // before mObjectName changes and return afterwards, or it could no longer be found under the
   // old key.
   if (mGroup)
      mGroup->mNameDictionary.remove(this);
   SimManagerNameDictionary* names = mInDictionaries ? Sim::getNameDictionary() : nullptr;
   if (names)
      names->remove(this);

   // The namespace links are not touched: an object renamed after onAdd() stays linked under its
   // old name until linkNamespaces() runs.
   mObjectName = newName;

   if (mGroup)
      mGroup->mNameDictionary.insert(this);
   if (names)
      names->insert(this);
}

// Before registration the id is only stored, and registerObject() checks it. Afterwards the
// dictionary has to be updated with it, and an id held by another object is refused with an error.
void SimObject::setId(SimObjectId id)
{
   if (!mInDictionaries)
   {
      mId = id;
      return;
   }

   SimIdDictionary* ids = Sim::getIdDictionary();
   if (id != 0 && id != mId)
   {
      if (SimObject* holder = ids->find(id))
      {
         Con::errorf("SimObject::setId - id %d is taken by %s (%s); object %d keeps its id.", S32(id),
                     holder->getName() ? holder->getName() : "an unnamed object", holder->getClassName(), S32(mId));
         return;
      }
   }
   // Removed under the old id and inserted under the new one, so the order of these three lines
   // matters. An id of 0 asks for a fresh one from the counter.
   ids->remove(this);
   mId = id != 0 ? id : Sim::getNextObjectId();
   ids->insert(this);
}

// The text is valid only until the next call on any object, so copy it if it is needed longer.
const char* SimObject::getIdString() const
{
   dSprintf(sIdString, sizeof(sIdString), "%d", S32(mId));
   return sIdString;
}

void SimObject::setInternalName(const char* name)
{
   // Null is ignored and keeps the old name; an empty string is stored and so clears it. The two
   // setters below work the same way.
   if (name)
      mInternalName = StringTable::insert(name);
}

void SimObject::setOriginalName(const char* name)
{
   if (name)
      mOriginalName = StringTable::insert(name);
}

void SimObject::setFilename(const char* name)
{
   if (name)
      mFilename = StringTable::insert(name);
}

// An object counts as a child of itself, and a group at any height above it counts as a parent. A
// null group gives false.
bool SimObject::isChildOfGroup(SimGroup* group)
{
   if (!group)
      return false;
   if (static_cast<SimObject*>(group) == this)
      return true;
   for (SimGroup* walk = mGroup; walk; walk = walk->getGroup())
      if (walk == group)
         return true;
   return false;
}

// --- namespaces ------------------------------------------------------------------------------------------

void SimObject::setClassNamespace(const char* name)
{
   mClassName = StringTable::insert(name ? name : "");
}

void SimObject::setSuperClassNamespace(const char* name)
{
   mSuperClassName = StringTable::insert(name ? name : "");
}

void SimObject::linkNamespaces()
{
   // Drops the earlier links first, which makes the method fit for repeated calls after a change
   // of names.
   unlinkNamespaces();

   // Each name's namespace is looked up once: a named object's own is one among as many as there are
   // named objects.
   // The class's own namespace is the one its class record keeps.
   AbstractClassRep* rep = getClassRep();
   Namespace* parent = rep && rep->getNameSpace() ? rep->getNameSpace() : Con::lookupNamespace(getClassName());
   // Hangs one namespace below the current end of the chain and makes it the new end. The pair is
   // recorded so that unlinkNamespaces() can undo exactly this link. If linking fails, the end
   // stays where it was and the next name is tried from there.
   auto link = [&](StringTableEntry childName) {
      Namespace* child = Con::lookupNamespace(childName);
      if (!Con::classLinkNamespaces(parent, child))
         return false;
      mLinkedParents[mLinkCount] = parent;
      mLinkedChildren[mLinkCount] = child;
      mLinkCount++;
      parent = child;
      return true;
   };

   // With superClass "Base", class "Door" and object name "front", the chain runs from the engine
   // class through Base and Door to front, and a lookup starts at front. At most three links are
   // made, which is what the two link arrays must hold.
   if ((mNSLinkMask & LinkSuperClassName) && mSuperClassName && mSuperClassName[0])
      if (!link(mSuperClassName))
         mSuperClassName = StringTable::EmptyString();

   if ((mNSLinkMask & LinkClassName) && mClassName && mClassName[0])
      if (!link(mClassName))
         mClassName = StringTable::EmptyString();

   // Objects are linked under their name whatever the mask allows.
   if (mObjectName && mObjectName[0])
      link(mObjectName);

   // The last namespace linked, or the engine class's own if no name was linked.
   mNameSpace = parent;
}

void SimObject::unlinkNamespaces()
{
   // Exactly the links this object made, from the top down: the names may have changed since, and
   // undoing a link another object made would break that object's chain.
   while (mLinkCount > 0)
   {
      mLinkCount--;
      mLinkedChildren[mLinkCount]->unlinkClass(mLinkedParents[mLinkCount]);
   }
   // Until the next linkNamespaces() the object has no script methods: isMethod() answers false
   // and tabComplete() null.
   mNameSpace = nullptr;
}

// --- fields as text --------------------------------------------------------------------------------------

StringTableEntry SimObject::indexedFieldName(StringTableEntry slotName, const char* array)
{
   // Joins the two texts without brackets: "wheel" and "2" become "wheel2". Setting and reading a
   // dynamic array element both use this, so the same key comes out.
   const dsize_t slotLength = dStrlen(slotName);
   const dsize_t arrayLength = dStrlen(array);
   FrameTemp<char> name(U32(slotLength + arrayLength + 1));
   dMemcpy(name.address(), slotName, slotLength);
   // The extra character is the terminator of array, which also ends the joined text.
   dMemcpy(name.address() + slotLength, array, arrayLength + 1);
   return StringTable::insert(name.address());
}

void SimObject::setDataField(StringTableEntry slotName, const char* array, const char* value)
{
   if (!value)
      value = "";

   // Static fields come first. Once a static field matches, the method returns from this block and
   // does not create a dynamic field of the same name. With static changes switched off, the name
   // is treated as a dynamic one.
   if (isModStaticFields())
   {
      if (const AbstractClassRep::Field* field = findField(slotName))
      {
         if (AbstractClassRep::isMarkerType(field->type))
            return;

         // No index means element 0. For a field of 4 elements "3" is accepted, while "4" and "-1"
         // store nothing.
         const S32 element = array ? dAtoi(array) : 0;
         if (element >= 0 && element < field->elementCount && field->elementCount >= 1)
         {
            // Scratch space sized for the value and any path expansion, so long values are never cut.
            const U32 valueLength = U32(dStrlen(value));
            const U32 scratchSize = valueLength + 2048;
            FrameAllocatorMarker marker;
            char* prepared = static_cast<char*>(marker.alloc(scratchSize));
            prepared[0] = 0;
            const char* prep = value;
            if (ConsoleBaseType* type = ConsoleBaseType::getType(field->type))
               prep = type->prepData(value, prepared, scratchSize);
            const U32 prepLength = U32(dStrlen(prep));
            // prepData() may hand back the caller's own value, so the hook gets a separate copy.
            // The frame memory is released when marker goes out of scope, so a hook must copy or
            // intern what it wants to keep, as setClass() does.
            char* hookText = static_cast<char*>(marker.alloc(prepLength + 1));
            dMemcpy(hookText, prep, prepLength + 1);

            // False from the hook means that nothing more is to be stored, either because it did
            // the work itself or because it refused the value. On true, Con::setData() gets the
            // original value, not the prepared text.
            if (field->setDataFn(this, hookText))
               Con::setData(field->type, reinterpret_cast<U8*>(this) + field->offset, element, 1, &value,
                            field->table, 0);
         }

         if (field->validator)
            field->validator->validateType(this, reinterpret_cast<U8*>(this) + field->offset);

         onStaticModified(slotName, value);
         return;
      }
   }

   if (isModDynamicFields())
   {
      // Created with the first dynamic field, so objects without any carry only a null pointer.
      if (!mFieldDictionary)
         mFieldDictionary = new SimFieldDictionary;

      StringTableEntry name = (array && array[0]) ? indexedFieldName(slotName, array) : slotName;
      mFieldDictionary->setFieldValue(name, value);
      onDynamicModified(name, value);
   }
}

// Gives "" and not null for a field that is missing or out of range. The text may lie in a shared
// return buffer, so copy it before making further calls that return text.
const char* SimObject::getDataField(StringTableEntry slotName, const char* array)
{
   if (isModStaticFields())
   {
      if (const AbstractClassRep::Field* field = findField(slotName))
      {
         if (AbstractClassRep::isMarkerType(field->type))
            return "";

         // Reading without an index works only for a field with exactly one element. An array
         // field then gives "", whereas setDataField() would take element 0.
         S32 element = array ? dAtoi(array) : -1;
         if (element == -1)
         {
            if (field->elementCount != 1)
               return "";
            element = 0;
         }
         if (element < 0 || element >= field->elementCount)
            return "";

         const char* reported = getStaticFieldElement(*field, element, this);
         return reported ? reported : "";
      }
   }

   if (isModDynamicFields() && mFieldDictionary)
   {
      StringTableEntry name = array ? indexedFieldName(slotName, array) : slotName;
      const char* value = mFieldDictionary->getFieldValue(name);
      return value ? value : "";
   }

   return "";
}

// Reads the raw text from source but runs the get hook on this object. The offset belongs to this
// object's class, so source must have the same layout; assignFieldsFrom() compares the class
// records for that reason.
const char* SimObject::getStaticFieldElement(const AbstractClassRep::Field& field, S32 element, SimObject* source)
{
   const char* text = Con::getData(field.type, reinterpret_cast<U8*>(source) + field.offset, element, field.table,
                                   field.flag);
   return field.getDataFn(this, text);
}

// Applies to dynamic fields only and does nothing until the first one exists. The hook is called
// with the value as it stands after the type change.
void SimObject::setDynamicFieldType(S32 typeId, StringTableEntry slotName, const char* array)
{
   if (!mFieldDictionary)
      return;
   StringTableEntry name = (array && array[0]) ? indexedFieldName(slotName, array) : slotName;
   mFieldDictionary->setFieldType(name, typeId);
   onDynamicModified(name, mFieldDictionary->getFieldValue(name));
}

void SimObject::assignFieldsFrom(SimObject* parent)
{
   if (!parent)
      return;

   // Static fields are copied only between objects of exactly the same class, because offsets and
   // field lists must match. For other parents just the dynamic fields are taken over.
   if (parent->getClassRep() == getClassRep())
   {
      for (const AbstractClassRep::Field& field : getFieldList())
      {
         if (AbstractClassRep::isMarkerType(field.type))
            continue;
         for (S32 e = 0; e < field.elementCount; ++e)
         {
            const char* reported = getStaticFieldElement(field, e, parent);
            if (!reported)
               continue;
            // The parent's text may sit in a return buffer that the hooks below reuse.
            const String value(reported);
            const char* valueText = value.utf8();

            const U32 scratchSize = U32(value.length()) + 2048;
            FrameAllocatorMarker marker;
            char* prepared = static_cast<char*>(marker.alloc(scratchSize));
            prepared[0] = 0;
            const char* prep = valueText;
            if (ConsoleBaseType* type = ConsoleBaseType::getType(field.type))
               prep = type->prepData(valueText, prepared, scratchSize);
            const U32 prepLength = U32(dStrlen(prep));
            char* hookText = static_cast<char*>(marker.alloc(prepLength + 1));
            dMemcpy(hookText, prep, prepLength + 1);

            // Values pass through the set hooks as if script had assigned them, side effects
            // included: the hook of "parentGroup", for example, may move this object into another
            // group. Validators and onStaticModified() do not run here.
            if (field.setDataFn(this, hookText))
               Con::setData(field.type, reinterpret_cast<U8*>(this) + field.offset, e, 1, &valueText, field.table,
                            0);
         }
      }
   }

   assignDynamicFieldsFrom(parent);
}

void SimObject::assignDynamicFieldsFrom(SimObject* parent)
{
   // The dictionary must not be copied onto itself. A parent without dynamic fields changes
   // nothing here, and the object's own ones stay.
   if (!parent || !parent->mFieldDictionary || parent == this)
      return;
   if (!mFieldDictionary)
      mFieldDictionary = new SimFieldDictionary;
   mFieldDictionary->assignFrom(parent->mFieldDictionary);
}

// --- notifications ---------------------------------------------------------------------------------------

SimObject::Notify* SimObject::allocNotify()
{
   // The entry comes back without meaningful contents; the caller must set type, ptr and next.
   return notifyPool().alloc();
}

void SimObject::freeNotify(Notify* note)
{
   note->type = Notify::Invalid;
   note->ptr = nullptr;
   note->next = nullptr;
   notifyPool().free(note);
}

// Removes the first match only, so a registration made twice must also be removed twice. Walking
// the address of each link lets the head of the list be unlinked like any other entry.
bool SimObject::removeNotify(void* ptr, Notify::Type type)
{
   for (Notify** link = &mNotifyList; *link; link = &(*link)->next)
   {
      Notify* note = *link;
      if (note->type == type && note->ptr == ptr)
      {
         *link = note->next;
         freeNotify(note);
         return true;
      }
   }
   return false;
}

// Asks for this object to be told when the other one goes, and files two entries for it. If A
// calls deleteNotify(B), B's list gets a DeleteNotify that points to A, and A's list a ClearNotify
// that points to B. Whichever goes first can thus remove its trace from the other.
void SimObject::deleteNotify(SimObject* object)
{
   if (!object)
      return;
   Notify* onTheirs = allocNotify();
   onTheirs->type = Notify::DeleteNotify;
   onTheirs->ptr = this;
   onTheirs->next = object->mNotifyList;
   object->mNotifyList = onTheirs;

   Notify* onMine = allocNotify();
   onMine->type = Notify::ClearNotify;
   onMine->ptr = object;
   onMine->next = mNotifyList;
   mNotifyList = onMine;
}

// Takes back one deleteNotify() call by removing both halves of the pair. It is harmless if no
// such pair exists.
void SimObject::clearNotify(SimObject* object)
{
   if (!object)
      return;
   object->removeNotify(this, Notify::DeleteNotify);
   removeNotify(object, Notify::ClearNotify);
}

// Records the address of the pointer variable, not the object it points to. The variable must stay
// in place until unregisterReference(), because processDeleteNotifies() writes null through this
// address.
void SimObject::registerReference(SimObject** address)
{
   Notify* note = allocNotify();
   note->type = Notify::ObjectRef;
   note->ptr = address;
   note->next = mNotifyList;
   mNotifyList = note;
}

void SimObject::unregisterReference(SimObject** address)
{
   removeNotify(address, Notify::ObjectRef);
   // An AutoDelete object lives as long as something references it. With two references, the first
   // release finds the other ObjectRef entry and returns; the second finds none and deletes the
   // object, so the caller must not use it afterwards.
   if (!(mFlags & AutoDelete))
      return;
   for (Notify* walk = mNotifyList; walk; walk = walk->next)
      if (walk->type == Notify::ObjectRef)
         return;
   deleteObject();
}

void SimObject::clearAllNotifications()
{
   Notify** link = &mNotifyList;
   while (*link)
   {
      Notify* note = *link;
      // Only the watches this object set up itself are ended. DeleteNotify and ObjectRef entries
      // belong to others and stay for processDeleteNotifies().
      if (note->type != Notify::ClearNotify)
      {
         link = &note->next;
         continue;
      }
      *link = note->next;
      SimObject* watched = static_cast<SimObject*>(note->ptr);
      freeNotify(note);
      // Removes the other half of the pair, so the watched object will not later call an object
      // that is gone.
      watched->removeNotify(this, Notify::DeleteNotify);
   }
}

void SimObject::processDeleteNotifies()
{
   // Starts from the head again each time, because a callback may add or remove entries and a
   // saved position could then point to a freed one.
   while (Notify* note = mNotifyList)
   {
      mNotifyList = note->next;
      const Notify::Type type = note->type;
      void* ptr = note->ptr;
      // The entry is unlinked and freed before anyone is called; its type and pointer were copied
      // for that purpose.
      freeNotify(note);

      switch (type)
      {
         case Notify::DeleteNotify:
         {
            SimObject* watcher = static_cast<SimObject*>(ptr);
            // The watcher's half goes before the callback, so that the watcher no longer holds an
            // entry for this object when it reacts.
            watcher->removeNotify(this, Notify::ClearNotify);
            watcher->onDeleteNotify(this);
            break;
         }
         // The pointer is cleared directly and not through unregisterReference(), so losing the
         // last reference here does not start another deletion.
         case Notify::ObjectRef:
            *static_cast<SimObject**>(ptr) = nullptr;
            break;
         case Notify::ClearNotify:
            static_cast<SimObject*>(ptr)->removeNotify(this, Notify::DeleteNotify);
            break;
         default:
            break;
      }
   }
}

// --- virtual operations ----------------------------------------------------------------------------------

String SimObject::describeSelf() const
{
   // Parts that are not set are left out, so an unnamed object with id 2001 and no other data adds
   // only "|id: 2001" to the parent's text.
   String desc = Parent::describeSelf();
   if (mClassName && mClassName[0])
      desc = String::ToString("%s|class: %s", desc.utf8(), mClassName);
   if (mId != 0)
      desc = String::ToString("%s|id: %i", desc.utf8(), S32(mId));
   if (mObjectName)
      desc = String::ToString("%s|name: %s", desc.utf8(), mObjectName);
   if (mInternalName && mInternalName[0])
      desc = String::ToString("%s|internal: %s", desc.utf8(), mInternalName);
   if (mNameSpace)
      desc = String::ToString("%s|nspace: %s", desc.utf8(), mNameSpace->getName() ? mNameSpace->getName() : "");
   if (mGroup)
      desc = String::ToString("%s|group: %s", desc.utf8(), mGroup->getName() ? mGroup->getName() : "");
   return desc;
}

String SimObject::getLogMessage(const char* fmt, va_list args) const
{
   // The message is formatted first and then put behind the object's identity: class Foo, name
   // bar, id 2001 and text "lost" give "Foo - bar(2001) - lost".
   String message = String::VToString(fmt, args);
   AbstractClassRep* rep = getClassRep();
   return String::ToString("%s - %s(%i) - %s", rep ? rep->getClassName() : "UnknownClass",
                           mObjectName ? mObjectName : "Unnamed", S32(mId), message.utf8());
}

bool SimObject::isMethod(const char* methodName)
{
   if (!methodName || !methodName[0] || !mNameSpace)
      return false;
   // Looks through the namespace chain made by linkNamespaces(), so the answer is false before the
   // object is added and after it is removed.
   return mNameSpace->lookup(StringTable::insert(methodName)) != nullptr;
}

void SimObject::dumpClassHierarchy()
{
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      Con::warnf("%s ->", rep->getClassName());
}

bool SimObject::processArguments(S32 argc, const char** argv)
{
   VARNOK_UNUSED(argv);
   // This class accepts no constructor arguments; a class that takes some has to override this.
   return argc == 0;
}

// Called by registerObject() after the object is in the dictionaries. An override that returns
// false makes the registration fail; one that does not call this version leaves the object without
// its namespace chain.
bool SimObject::onAdd()
{
   mFlags |= Added;
   linkNamespaces();
   return true;
}

// Undoes onAdd(). Called by unregisterObject() while the object can still be found, so overrides
// may still look it up.
void SimObject::onRemove()
{
   mFlags &= ~U32(Added);
   unlinkNamespaces();
}

void SimObject::onStaticModified(const char* slotName, const char* newValue)
{
   VARNOK_UNUSED(slotName);
   VARNOK_UNUSED(newValue);
}

void SimObject::onDynamicModified(const char* slotName, const char* newValue)
{
   VARNOK_UNUSED(slotName);
   VARNOK_UNUSED(newValue);
}

// A plain object has no children, so a path that leads through one, as in "door/handle", ends in
// null. Classes that contain objects override this.
SimObject* SimObject::findObject(const char* name)
{
   VARNOK_UNUSED(name);
   return nullptr;
}

// Reads the dynamic field "locked" straight from the dictionary. No dictionary or no such field
// means not locked; isHidden() works the same way with "hidden".
bool SimObject::isLocked()
{
   if (!mFieldDictionary)
      return false;
   const char* value = mFieldDictionary->getFieldValue(StringTable::insert("locked"));
   return value && stringToBool(value);
}

void SimObject::setLocked(bool locked)
{
   // Kept as an ordinary dynamic field, so it is handed to the dictionary for saving like the
   // others when mCanSaveFieldDictionary is set.
   setDataField(StringTable::insert("locked"), nullptr, locked ? "true" : "false");
}

bool SimObject::isHidden()
{
   if (!mFieldDictionary)
      return false;
   const char* value = mFieldDictionary->getFieldValue(StringTable::insert("hidden"));
   return value && stringToBool(value);
}

void SimObject::setHidden(bool hidden)
{
   setDataField(StringTable::insert("hidden"), nullptr, hidden ? "true" : "false");
}

bool SimObject::writeField(StringTableEntry fieldName, const char* value)
{
   // Empty values are not written, so a loaded object keeps its default for them.
   if (!value || !value[0])
      return false;
   // The name is already in the header line that write() produces, and writing it again as a field
   // would only repeat it. The comparison ignores case.
   if (dStricmp(fieldName, "owner") == 0 || dStricmp(fieldName, "parentGroup") == 0 ||
       dStricmp(fieldName, "name") == 0)
      return false;
   return true;
}

void SimObject::write(Stream& stream, U32 tabStop, U32 flags)
{
   // With SelectedOnly an unselected object writes nothing at all, not even an empty block.
   if ((flags & SelectedOnly) && !isSelected())
      return;

   writeIndent(stream, tabStop);
   // NoName and an unnamed object both give empty parentheses, as in "new Foo() {".
   const char* name = (flags & NoName) || !mObjectName ? "" : mObjectName;
   stream.writeText(String::ToString("new %s(%s) {\r\n", getClassName(), name).utf8());
   writeFields(stream, tabStop + 1);
   writeIndent(stream, tabStop);
   stream.writeText("};\r\n");
}

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
   for (const AbstractClassRep::Field& field : getFieldList())
   {
      if (AbstractClassRep::isMarkerType(field.type))
         continue;

      for (S32 e = 0; e < field.elementCount; ++e)
      {
         // Always passes an index, even for a single value: getDataField() would answer "" for an
         // array field read without one.
         char index[16];
         dSprintf(index, sizeof(index), "%d", e);
         const char* current = getDataField(field.pFieldname, index);
         if (!current)
            continue;
         // Copied at once, because writeField() and the calls after it may reuse the buffer that
         // holds the text.
         String value(current);
         if (!writeField(field.pFieldname, value.utf8()))
            continue;

         const char* name = field.pDeclaredName ? field.pDeclaredName : field.pFieldname;
         // A single value is written as name = "x"; and an array element as name[2] = "x"; with
         // the index in brackets.
         String line = field.elementCount == 1 ? String::ToString("%s = \"", name)
                                               : String::ToString("%s[%d] = \"", name, e);
         if (isFileNameType(field.type))
         {
            const U32 size = U32(value.length()) + 1024;
            char* collapsed = static_cast<char*>(dMalloc(size));
            Con::collapseScriptFilename(collapsed, size, value.utf8());
            value = collapsed;
            dFree(collapsed);
         }
         // Escaped after a path has been collapsed, so that quotes and control characters in the
         // value do not end the string early when the file is read as script.
         line += Con::escapedText(value.utf8());
         line += "\";\r\n";

         writeIndent(stream, tabStop);
         stream.writeText(line.utf8());
      }
   }

   if (mFieldDictionary && mCanSaveFieldDictionary)
      mFieldDictionary->writeFields(this, stream, tabStop);
}

// Replaces only the block between the two marks and copies the lines before and after it. If the
// file has no such block, all its lines are kept and a new block is added at the end; if there is
// no file, the block becomes the whole file.
bool SimObject::save(const char* fileName, bool selectedOnly)
{
   if (!fileName || !fileName[0])
      return false;
   const String target(fileName);

   Vector<String> oldLines;
   if (Varnok::FS::IsFile(target))
   {
      void* data = nullptr;
      U32 size = 0;
      // An existing file that cannot be read stops the save, since the lines around the block
      // would otherwise be lost.
      if (!Varnok::FS::ReadFile(target, data, size, true))
      {
         Con::errorf("SimObject::save - cannot read %s; it is left unchanged.", fileName);
         return false;
      }
      TextLines::split(static_cast<const char*>(data), size, LineEnds::CrLf, oldLines);
      dFree(data);
   }

   // The new text is built in memory and replaces the target only once it is complete: a failed save
   // leaves the old file as it was.
   MemStream stream(4096);
   const char* lastSlash = dStrrchr(fileName, '/');
   const char* firstSlash = dStrchr(fileName, '/');
   // For "game/levels/a.mis" $DocRoot becomes "game/levels/" and $ModRoot "game/". Both are set
   // only while write() runs and are emptied again afterwards.
   Con::setVariable("$DocRoot", lastSlash ? String(fileName, U32(lastSlash - fileName + 1)).utf8() : "");
   Con::setVariable("$ModRoot", firstSlash ? String(fileName, U32(firstSlash - fileName + 1)).utf8() : "");

   U32 line = 0;
   for (; line < oldLines.size() && oldLines[line] != sWriteBegin; ++line)
      stream.writeLine(oldLines[line].utf8());
   stream.writeLine(sWriteBegin);
   write(stream, 0, selectedOnly ? SelectedOnly : 0);
   stream.writeLine(sWriteEnd);
   if (line < oldLines.size())
   {
      while (line < oldLines.size() && oldLines[line] != sWriteEnd)
         ++line;
      // Steps over the end mark first, because a fresh one has been written already.
      for (++line; line < oldLines.size(); ++line)
         stream.writeLine(oldLines[line].utf8());
   }

   // Done before the result is tested, so that a failed save does not leave the paths set either.
   Con::setVariable("$DocRoot", "");
   Con::setVariable("$ModRoot", "");

   const bool built = stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS; // EOS: at its end
   if (!built || !Varnok::FS::ReplaceFile(target, stream.getBuffer(), stream.getStreamSize()))
   {
      Con::errorf("SimObject::save - cannot write %s; it is left unchanged.", fileName);
      return false;
   }
   return true;
}

void SimObject::buildFilterList()
{
   Con::executef2(this, "buildFilterList");
}

void SimObject::copyTo(SimObject* object)
{
   if (!object)
      return;
   object->mClassName = mClassName;
   object->mSuperClassName = mSuperClassName;
   linkNamespaces();
}

bool SimObject::handlesConsoleMethod(const char* methodName, S32* routingId)
{
   VARNOK_UNUSED(methodName);
   VARNOK_UNUSED(routingId);
   return false;
}

// --- introspection ---------------------------------------------------------------------------------------

void SimObject::dump()
{
   Con::printf("Class: %s", getClassName());

   Con::printf("Member Fields:");
   // Holds pointers so that sorting by name leaves the class's own field list, and with it the
   // order of saving, unchanged.
   Vector<const AbstractClassRep::Field*> fields;
   for (const AbstractClassRep::Field& field : getFieldList())
      if (!AbstractClassRep::isMarkerType(field.type) && field.elementCount > 0)
         fields.push_back(&field);
   fields.sort([](const AbstractClassRep::Field* a, const AbstractClassRep::Field* b) {
      return dStricmp(a->pFieldname, b->pFieldname) < 0;
   });
   for (const AbstractClassRep::Field* field : fields)
   {
      for (S32 e = 0; e < field->elementCount; ++e)
      {
         const char* value = getStaticFieldElement(*field, e, this);
         if (!value)
            continue;
         // Copied before further text calls, since the value may lie in a shared return buffer.
         const String text(value);
         String line = field->elementCount == 1 ? String::ToString("  %s = \"", field->pFieldname)
                                                : String::ToString("  %s[%d] = \"", field->pFieldname, e);
         line += Con::escapedText(text.utf8());
         Con::printf("%s\"", line.utf8());
      }
   }

   Con::printf("Tagged Fields:");
   if (mFieldDictionary)
      mFieldDictionary->printFields(this);

   Con::printf("Methods:");
   Vector<Namespace::Entry*> entries;
   if (mNameSpace)
      mNameSpace->getEntryList(&entries);
   bool hasCallbacks = false;
   // One pass prints the methods and notes whether callbacks exist, so their heading appears only
   // if there is something to list below it.
   for (Namespace::Entry* entry : entries)
   {
      if (entry->mType == Namespace::Entry::ScriptCallbackType)
         hasCallbacks = true;
      if (entry->mType < Namespace::Entry::ConsoleFunctionType)
         continue;
      Con::printf("  %s() - %s", entry->mFunctionName, entry->mUsage ? entry->mUsage : "");
   }
   if (hasCallbacks)
   {
      Con::printf("Callbacks:");
      for (Namespace::Entry* entry : entries)
         if (entry->mType == Namespace::Entry::ScriptCallbackType)
            Con::printf("  %s() - %s", entry->cb.mGroupName ? entry->cb.mGroupName : "",
                        entry->mUsage ? entry->mUsage : "");
   }
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   return mNameSpace ? mNameSpace->tabComplete(prevText, baseLen, forward) : nullptr;
}
