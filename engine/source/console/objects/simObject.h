// SimObject: the base of every object that lives in the simulation. It carries an id and a global name, an
// internal name, its owning group, a flag word, a script namespace chain, field access as text (declared
// fields through the class's persistent fields, all others as dynamic fields), delete notifications and
// object references, and the text form in which objects are written to script files.
//
// Registration, naming and deletion (registerObject, assignName, deleteObject ...) keep the simulation's
// id and name dictionaries consistent; they run on the main thread.
#pragma once

#include "console/consoleObject.h"
#include "console/objects/sim.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

class SimFieldDictionary;
class SimGroup;
class Namespace;
class Stream;
class SimIdDictionary;
class SimNameDictionaryBase;
class SimEvent;

namespace Sim
{
   U32 postEvent(SimObject* destObject, SimEvent* event, U32 time);
}
class SimNameDictionary;
class SimManagerNameDictionary;

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;

   friend class SimIdDictionary;
   friend class SimNameDictionaryBase;
   friend class SimNameDictionary;
   friend class SimManagerNameDictionary;
   friend class SimSet;
   friend class SimGroup;
   friend class SimObjectHold;
   friend class SimObjectList;
   friend U32 Sim::postEvent(SimObject* destObject, SimEvent* event, U32 time);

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

   /// Flags of write: only selected objects, and objects without their names.
   enum WriteFlags
   {
      SelectedOnly = 1 << 0,
      NoName = 1 << 1,
   };

   /// One entry of a notification list (see deleteNotify and registerReference).
   struct Notify
   {
      enum Type
      {
         ClearNotify,
         DeleteNotify,
         ObjectRef,
         Invalid,
      } type;
      void* ptr;
      Notify* next;
   };

   /// Bits of the namespace link mask.
   enum NamespaceLinkBits
   {
      LinkClassName = 1 << 0,
      LinkSuperClassName = 1 << 1,
   };

   /// namespaceLinkMask: which script names (NamespaceLinkBits) may join the namespace chain.
   explicit SimObject(U8 namespaceLinkMask = 0);
   ~SimObject() override;

   // --- registration, naming and deletion --------------------------------------------------------------

   /// Enters the object into the simulation: id (forced, preset or the next dynamic one), the id and name
   /// dictionaries, then onAdd. False (and unregistered again) when onAdd fails or the id is taken.
   bool registerObject();
   bool registerObjectId(SimObjectId id);
   bool registerObjectNamed(const char* name);
   /// Takes the object out of the simulation without freeing it; it keeps its id, name and fields.
   void unregisterObject();
   /// Marks the object deleted, unregisters it and destroys it (once the last SimObjectHold on it ends).
   void deleteObject();
   /// Deletes the object 200 ms of simulation time from now.
   void deleteObjectLater();
   /// Renames the object (an empty name unnames it), keeping every dictionary consistent.
   void assignName(const char* name);
   /// Changes the id, keeping the id dictionary consistent (0 takes the next dynamic id when added).
   void setId(SimObjectId id);

   SimObjectId getId() const { return mId; }
   /// "%d" of the id in one buffer shared by all objects (valid until the next call).
   const char* getIdString() const;
   StringTableEntry getName() const { return mObjectName; }
   StringTableEntry getOriginalName() const { return mOriginalName; }
   StringTableEntry getInternalName() const { return mInternalName; }
   StringTableEntry getFilename() const { return mFilename; }
   S32 getDeclarationLine() const { return mDeclarationLine; }
   /// Setters intern the text; null leaves the value unchanged.
   void setInternalName(const char* name);
   void setOriginalName(const char* name);
   void setFilename(const char* name);
   void setDeclarationLine(S32 line) { mDeclarationLine = line; }

   SimGroup* getGroup() const { return mGroup; }
   /// True when group is the object itself or a group on its chain of owning groups.
   bool isChildOfGroup(SimGroup* group);

   Namespace* getNamespace() const { return mNameSpace; }
   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }
   /// Store the interned text; the chain changes at the next linkNamespaces.
   void setClassNamespace(const char* name);
   void setSuperClassNamespace(const char* name);
   /// Builds the chain object name -> script class -> script super class -> native classes.
   void linkNamespaces();
   void unlinkNamespaces();

   // --- flags ------------------------------------------------------------------------------------------

   U32 getFlags() const { return mFlags; }
   bool isProperlyAdded() const { return (mFlags & Added) != 0; }
   bool isDeleted() const { return (mFlags & Deleted) != 0; }
   bool isRemoved() const { return (mFlags & (Deleted | Removed)) != 0; }
   bool isSelected() const { return (mFlags & Selected) != 0; }
   bool isExpanded() const { return (mFlags & Expanded) != 0; }
   void setSelected(bool on) { setFlag(Selected, on); }
   void setExpanded(bool on) { setFlag(Expanded, on); }
   void setAutoDelete(bool on) { setFlag(AutoDelete, on); }
   bool isModStaticFields() const { return (mFlags & ModStaticFields) != 0; }
   bool isModDynamicFields() const { return (mFlags & ModDynamicFields) != 0; }
   void setModStaticFields(bool on) { setFlag(ModStaticFields, on); }
   void setModDynamicFields(bool on) { setFlag(ModDynamicFields, on); }
   bool isEnabled() const { return mEnabled; }
   U32 getTypeMask() const { return mTypeMask; }
   bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
   void setCanSaveDynamicFields(bool on) { mCanSaveFieldDictionary = on; }

   // --- fields as text ---------------------------------------------------------------------------------

   /// The dynamic fields, or null before the first dynamic assignment.
   SimFieldDictionary* getFieldDictionary() const { return mFieldDictionary; }

   /// Assigns a field from text: a declared field by its console type (index selects the element), any
   /// other name as a dynamic field (name + index for an indexed one; "" removes it).
   void setDataField(StringTableEntry slotName, const char* array, const char* value);
   /// Reads a field as text; "" when there is nothing.
   const char* getDataField(StringTableEntry slotName, const char* array);
   /// Gives a dynamic field (name + index) a console type.
   void setDynamicFieldType(S32 typeId, StringTableEntry slotName, const char* array);
   /// Copies the declared fields of an object of the same class, and every dynamic field of any object.
   void assignFieldsFrom(SimObject* parent);
   void assignDynamicFieldsFrom(SimObject* parent);

   /// The names left out when the object is written to an object stream.
   Vector<StringTableEntry>& getFieldFilter() { return mFieldFilter; }

   // --- notifications ----------------------------------------------------------------------------------

   /// Asks to be told (onDeleteNotify) when object is deleted.
   void deleteNotify(SimObject* object);
   /// Withdraws that request.
   void clearNotify(SimObject* object);
   /// The pointer variable at address is set to null when this object is deleted.
   void registerReference(SimObject** address);
   /// Drops that reference; an AutoDelete object without references left deletes itself.
   void unregisterReference(SimObject** address);
   /// Stops watching every other object.
   void clearAllNotifications();
   /// Tells every watcher of this object's deletion and clears every reference to it.
   void processDeleteNotifies();

   // --- virtual operations -----------------------------------------------------------------------------

   String describeSelf() const override;
   String getLogMessage(const char* fmt, va_list args) const override;
   virtual void setEnabled(bool enabled) { mEnabled = enabled; }
   /// Writes the object between the marker lines of fileName, keeping the text around an older block.
   virtual bool save(const char* fileName, bool selectedOnly = false);
   virtual bool isMethod(const char* methodName);
   virtual void dumpClassHierarchy();
   /// Extra creation arguments after the object name; SimObject takes none.
   virtual bool processArguments(S32 argc, const char** argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onGroupAdd() {}
   virtual void onGroupRemove() {}
   virtual void onStaticModified(const char* slotName, const char* newValue = nullptr);
   virtual void onDynamicModified(const char* slotName, const char* newValue = nullptr);
   virtual void inspectPreApply() {}
   virtual void inspectPostApply() {}
   virtual void onDeleteNotify(SimObject* object) { VARNOK_UNUSED(object); }
   virtual void onEditorEnable() {}
   virtual void onEditorDisable() {}
   /// A member found by a slash path; plain objects have none.
   virtual SimObject* findObject(const char* name);
   virtual bool isLocked();
   virtual void setLocked(bool locked);
   virtual bool isHidden();
   virtual void setHidden(bool hidden);
   /// Whether a field belongs in the object's written form.
   virtual bool writeField(StringTableEntry fieldName, const char* value);
   /// The object's script text form at tabStop indentations (flags: WriteFlags).
   virtual void write(Stream& stream, U32 tabStop, U32 flags = 0);
   /// The field lines of the text form, declared fields first, then the dynamic ones.
   virtual void writeFields(Stream& stream, U32 tabStop);
   virtual void buildFilterList();
   /// The object's record in an object stream, from its name on (console/simObjectStream.h has the rest);
   /// readObject is false when the stream ends or fails inside the record.
   virtual bool writeObject(Stream* stream);
   virtual bool readObject(Stream* stream);
   /// Copies the script class names to object and re-links this object's chain.
   virtual void copyTo(SimObject* object);
   virtual bool handlesConsoleMethod(const char* methodName, S32* routingId);

   /// Prints the class, the fields, the methods and the callbacks.
   void dump();
   /// Completion of a method name over the object's namespace chain.
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   static void initPersistFields();

   DECLARE_CONOBJECT(SimObject);

protected:
   StringTableEntry mObjectName = nullptr;
   StringTableEntry mOriginalName = nullptr;
   SimObject* nextNameObject;        ///< link in the owning group's child-name dictionary
   SimObject* nextManagerNameObject; ///< link in the global name dictionary
   SimObject* nextIdObject = nullptr;
   SimObjectId mId = 0; ///< beside the id link: a chain walk reads both
   U32 mGroupSlot = 0;  ///< where the owning group's list holds the object (a hint, see SimObjectList)
   SimGroup* mGroup = nullptr;
   // The small members below sit beside each other, so that the object has no padding between them.
   U32 mFlags = ModStaticFields | ModDynamicFields;
   S32 mDeclarationLine = -1;
   Notify* mNotifyList = nullptr;
   Vector<StringTableEntry> mFieldFilter;
   StringTableEntry mFilename = nullptr;
   Namespace* mNameSpace = nullptr;
   U32 mTypeMask = 0;
   bool mCanSaveFieldDictionary = true;
   bool mEnabled = true;
   U8 mNSLinkMask = 0;
   SimFieldDictionary* mFieldDictionary = nullptr;
   StringTableEntry mInternalName = nullptr;
   StringTableEntry mClassName = nullptr;
   StringTableEntry mSuperClassName = nullptr;

   /// The value of the two name links while the object is in no such dictionary.
   static SimObject* notLinked() { return reinterpret_cast<SimObject*>(~uintptr_t(0)); }

   void setFlag(U32 flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

private:
   bool mInDictionaries = false; ///< entered into the id dictionary by registerObject
   bool mHasPostedEvents = false; ///< an event was ever posted to the object
   U32 mHoldCount = 0;             ///< SimObjectHolds on the object
   bool mDestroyOnRelease = false; ///< deleted while held: freed when the last hold ends
   // The namespace links linkNamespaces made (parent, child), so that exactly these are undone.
   U32 mLinkCount = 0;
   Namespace* mLinkedParents[3] = {nullptr, nullptr, nullptr};
   Namespace* mLinkedChildren[3] = {nullptr, nullptr, nullptr};

   // The dynamic field name of slotName with an index text appended.
   static StringTableEntry indexedFieldName(StringTableEntry slotName, const char* array);

   Notify* allocNotify();
   void freeNotify(Notify* note);
   /// Unlinks and frees the first entry of this list with that type and pointer; false when absent.
   bool removeNotify(void* ptr, Notify::Type type);
   /// Takes the object out of both dictionaries.
   void leaveDictionaries();
   /// Frees the object now, or marks it deleted and frees it when the last hold on it ends.
   void destroySelf();
   /// The text of one element of a declared field, or null.
   const char* getStaticFieldElement(const AbstractClassRep::Field& field, S32 element, SimObject* source);

   static bool setProtectedName(ConsoleObject* object, const char* data);
   static bool setProtectedParent(ConsoleObject* object, const char* data);
   static bool setSuperClass(ConsoleObject* object, const char* data);
   static bool setClass(ConsoleObject* object, const char* data);
   static bool setProtectedEnabled(ConsoleObject* object, const char* data);
};

/// Keeps an object's memory for a scope in which script runs and may delete it. A deletion meanwhile takes
/// effect at once (the object is unregistered and isDeleted() turns true), but the object is freed only
/// when the last hold on it ends, so that the holder can still look at it and stop. Use it where native
/// code iterates or keeps using an object across a script call; SimObjectPtr is enough where the code only
/// needs to know that the object is gone.
class SimObjectHold
{
public:
   explicit SimObjectHold(SimObject* object) : mObject(object)
   {
      if (mObject)
         mObject->mHoldCount++;
   }
   ~SimObjectHold()
   {
      if (mObject && --mObject->mHoldCount == 0 && mObject->mDestroyOnRelease)
         delete mObject;
   }
   SimObjectHold(const SimObjectHold&) = delete;
   SimObjectHold& operator=(const SimObjectHold&) = delete;

   /// True once the object was deleted while held.
   bool deleted() const { return mObject && mObject->isDeleted(); }

private:
   SimObject* mObject;
};

/// A pointer to a SimObject that becomes null when the object is deleted (through an object reference).
template <class T>
class SimObjectPtr
{
public:
   SimObjectPtr() = default;
   SimObjectPtr(T* object) { set(object); }
   SimObjectPtr(const SimObjectPtr& other) { set(other.getObject()); }
   ~SimObjectPtr() { set(nullptr); }
   SimObjectPtr& operator=(const SimObjectPtr& other)
   {
      set(other.getObject());
      return *this;
   }
   SimObjectPtr& operator=(T* object)
   {
      set(object);
      return *this;
   }

   T* getObject() const { return static_cast<T*>(mObject); }
   T* operator->() const { return getObject(); }
   T& operator*() const { return *getObject(); }
   operator T*() const { return getObject(); }
   bool isNull() const { return mObject == nullptr; }

private:
   void set(T* object)
   {
      if (mObject == object)
         return;
      if (mObject)
         mObject->unregisterReference(&mObject);
      mObject = object;
      if (mObject)
         mObject->registerReference(&mObject);
   }

   SimObject* mObject = nullptr;
};
