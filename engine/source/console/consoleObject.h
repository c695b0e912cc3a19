// The class registry: one static record per script-visible class (name, parent, persistent fields,
// namespace, network identity), ConsoleObject as the root of every such class, and the field declarations
// that classes make in their initPersistFields.
//
// A class declares itself with DECLARE_CONOBJECT(Class) in its body (with "typedef Base Parent;") and
// IMPLEMENT_CONOBJECT(Class) (or a network form) in its source file.
#pragma once

#include "console/console.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

#include <cstddef>

class ConsoleObject;
class TypeValidator;
class Namespace;

/// One declared field of a class: a typed native member read and written as text, or a group, array or
/// deprecation marker.
struct PersistentField
{
   typedef bool (*SetDataNotify)(ConsoleObject* object, const char* data);
   typedef const char* (*GetDataNotify)(ConsoleObject* object, const char* data);

   StringTableEntry pFieldname = nullptr;
   /// The name as the class declared it: names are interned without regard to case, so pFieldname is
   /// spelled as the process first met the name; written object texts use this spelling.
   StringTableEntry pDeclaredName = nullptr;
   StringTableEntry pGroupname = nullptr;
   StringTableEntry pFieldDocs = nullptr;
   bool groupExpand = false;
   S32 type = 0;
   U32 offset = 0;
   S32 elementCount = 0;
   const EnumTable* table = nullptr;
   U32 flag = 0;
   TypeValidator* validator = nullptr;
   SetDataNotify setDataFn = nullptr;
   GetDataNotify getDataFn = nullptr;
};

/// The static record of one class. ConcreteClassRep<T> is the per-class form that creates instances.
class AbstractClassRep
{
public:
   typedef PersistentField Field;
   typedef Vector<Field> FieldList;
   typedef PersistentField::SetDataNotify SetDataNotify;
   typedef PersistentField::GetDataNotify GetDataNotify;

   enum NetClassGroups
   {
      NetClassGroupGame = 0,
      NetClassGroupCommunity,
      NetClassGroup3rdParty,
      NetClassGroupReserved,
      NetClassGroupsCount
   };

   enum NetClassMasks
   {
      NetClassGroupGameMask = 1 << NetClassGroupGame,
      NetClassGroupCommunityMask = 1 << NetClassGroupCommunity,
      NetClassGroup3rdPartyMask = 1 << NetClassGroup3rdParty,
      NetClassGroupReservedMask = 1 << NetClassGroupReserved,
   };

   enum NetClassTypes
   {
      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock,
      NetClassTypeEvent,
      NetClassTypesCount
   };

   enum NetEventDir
   {
      NetEventDirAny = 0,
      NetEventDirServerToClient,
      NetEventDirClientToServer,
   };

   /// Marker values of PersistentField::type; markers carry no value.
   enum ACRFieldTypes
   {
      DeprecatedFieldType = -1,
      EndGroupFieldType = -2,
      StartGroupFieldType = -3,
      EndArrayFieldType = -4,
      StartArrayFieldType = -5,
   };

   static bool isMarkerType(S32 type) { return type >= StartArrayFieldType && type <= DeprecatedFieldType; }

   U32 mClassGroupMask = 0;
   S32 mClassType = NetClassTypeNone;
   S32 mNetEventDir = NetEventDirAny;
   S32 mClassId[NetClassGroupsCount] = {-1, -1, -1, -1};
   const char* mClassName = nullptr;
   AbstractClassRep* nextClass = nullptr;
   AbstractClassRep* parentClass = nullptr;
   Namespace* mNamespace = nullptr;
   bool mIsRenderEnabled = true;
   String mCategory;
   String mDescription;
   FieldList mFieldList;

   virtual ~AbstractClassRep() = default;
   AbstractClassRep(const AbstractClassRep&) = delete;
   AbstractClassRep& operator=(const AbstractClassRep&) = delete;

   /// A new default-constructed instance.
   virtual ConsoleObject* create() const = 0;

   const char* getClassName() const { return mClassName; }
   Namespace* getNameSpace() const { return mNamespace; }
   AbstractClassRep* getParentClass() const { return parentClass; }
   AbstractClassRep* getNextClass() const { return nextClass; }
   S32 getClassId(U32 netClassGroup) const { return mClassId[netClassGroup]; }
   U32 getClassGroupMask() const { return mClassGroupMask; }
   S32 getClassType() const { return mClassType; }
   S32 getNetEventDir() const { return mNetEventDir; }
   const String& getCategory() const { return mCategory; }
   const String& getDescription() const { return mDescription; }
   const FieldList& getFieldList() const { return mFieldList; }
   /// True when this class is other or derives from it.
   bool isClass(const AbstractClassRep* other) const;

   /// The field of that interned name among this class's fields, or null (pointer comparison).
   const Field* findField(StringTableEntry fieldName) const;

   // --- the registry
   static void registerClassRep(AbstractClassRep* rep);
   static void removeClassRep(AbstractClassRep* rep);
   /// The first record whose name equals className ignoring case, or null.
   static AbstractClassRep* findClassRep(const char* className);
   static AbstractClassRep* getClassList() { return classLinkList; }
   /// Links every class to its namespace, collects every class's fields and builds the network class
   /// tables. Run once by Con::init after the console types.
   static void initialize();
   /// Frees the network class tables.
   static void shutdown();
   static bool isInitialized() { return initialized; }

   static U32 getNetClassCount(U32 group, U32 type) { return NetClassCount[group][type]; }
   static U32 getNetClassBitSize(U32 group, U32 type) { return NetClassBitSize[group][type]; }
   static AbstractClassRep* getNetClass(U32 group, U32 type, U32 id);
   /// The class-set check word of a group: peers whose words differ number their classes differently.
   static U32 getClassCRC(U32 group) { return group < NetClassGroupsCount ? classCRC[group] : 0; }

   /// The field list under construction while one class's init runs.
   static FieldList& tempFieldList();

protected:
   AbstractClassRep() = default;
   /// One-time console set-up of the class; the base binds $<class>::isRenderable.
   virtual void init();

private:
   static AbstractClassRep* classLinkList;
   static AbstractClassRep** classTable[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassCount[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
   static U32 classCRC[NetClassGroupsCount];
   static bool initialized;
};

/// The record of class T: creates T, links T's namespace under its parent's and collects T's fields.
template <class T>
class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* name, U32 netClassGroupMask, S32 netClassType, S32 netEventDir,
                    AbstractClassRep* parent)
   {
      mClassName = name;
      mClassGroupMask = netClassGroupMask;
      mClassType = netClassType;
      mNetEventDir = netEventDir;
      parentClass = parent;
      // A category or description counts only when T itself declares one (not one inherited).
      if (&T::declaredCategory != &T::Parent::declaredCategory)
         mCategory = T::declaredCategory();
      if (&T::declaredDescription != &T::Parent::declaredDescription)
         mDescription = T::declaredDescription();
      registerClassRep(this);
   }

   ConsoleObject* create() const override { return new T; }

protected:
   void init() override;
};

/// The root of every class scripts can name, create or inspect.
class ConsoleObject
{
public:
   virtual ~ConsoleObject() = default;

   /// The record of the object's dynamic class; null for ConsoleObject itself.
   virtual AbstractClassRep* getClassRep() const { return nullptr; }
   /// A one-line debug description: "<class>|c++: <native class>".
   virtual String describeSelf() const;
   /// The message prefixed with the object's identity.
   virtual String getLogMessage(const char* fmt, va_list args) const;

   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   static AbstractClassRep* getParentStaticClassRep() { return nullptr; }
   static void initPersistFields() {}
   static void consoleInit() {}
   static const char* declaredCategory() { return ""; }
   static const char* declaredDescription() { return ""; }

   /// A new object of the named class (ignoring case), or null for an unknown name.
   static ConsoleObject* create(const char* className);
   /// A new object from the network class table, or null for an empty slot.
   static ConsoleObject* createByNetClassId(U32 netClassGroup, U32 netClassType, U32 netClassId);

   /// Prints the object's log message as a warning or an error.
   static void logWarning(const ConsoleObject* object, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
   static void logError(const ConsoleObject* object, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

   const char* getClassName() const;
   const AbstractClassRep::Field* findField(StringTableEntry fieldName) const;
   const AbstractClassRep::FieldList& getFieldList() const;

   // --- field declaration (only inside a class's initPersistFields)
   static void addField(const char* fieldName, S32 fieldType, dsize_t fieldOffset, S32 elementCount = 1,
                        const EnumTable* table = nullptr, const char* fieldDocs = nullptr);
   static void addField(const char* fieldName, S32 fieldType, dsize_t fieldOffset, const char* fieldDocs)
   {
      addField(fieldName, fieldType, fieldOffset, 1, nullptr, fieldDocs);
   }
   static void addSingleField(const char* fieldName, S32 fieldType, dsize_t fieldOffset,
                              const char* fieldDocs = nullptr)
   {
      addField(fieldName, fieldType, fieldOffset, 1, nullptr, fieldDocs);
   }
   static void addProtectedField(const char* fieldName, S32 fieldType, dsize_t fieldOffset,
                                 AbstractClassRep::SetDataNotify setDataFn,
                                 AbstractClassRep::GetDataNotify getDataFn = &defaultProtectedGetFn,
                                 S32 elementCount = 1, const EnumTable* table = nullptr,
                                 const char* fieldDocs = nullptr);
   static void addSingleProtectedField(const char* fieldName, S32 fieldType, dsize_t fieldOffset,
                                       AbstractClassRep::SetDataNotify setDataFn,
                                       AbstractClassRep::GetDataNotify getDataFn, const char* fieldDocs = nullptr)
   {
      addProtectedField(fieldName, fieldType, fieldOffset, setDataFn, getDataFn, 1, nullptr, fieldDocs);
   }
   static void addFieldV(const char* fieldName, S32 fieldType, dsize_t fieldOffset, TypeValidator* validator,
                         const char* fieldDocs = nullptr);
   static void addGroup(const char* groupName, const char* groupDocs = nullptr);
   static void endGroup(const char* groupName);
   static void addArray(const char* arrayName, S32 elementCount);
   static void endArray(const char* arrayName);
   static void addDeprecatedField(const char* fieldName);
   /// Drops a field an ancestor declared (ignoring case); false when there is none.
   static bool removeField(const char* fieldName);

   /// The default hooks: store every value, report every value unchanged.
   static bool returnTrue(ConsoleObject*, const char*) { return true; }
   static const char* defaultProtectedGetFn(ConsoleObject*, const char* data) { return data; }

protected:
   ConsoleObject() = default;
   ConsoleObject(const ConsoleObject&) = delete;
   ConsoleObject& operator=(const ConsoleObject&) = delete;
};

template <class T>
void ConcreteClassRep<T>::init()
{
   if (AbstractClassRep* parent = T::getParentStaticClassRep())
      Con::classLinkNamespaces(parent->getNameSpace(), getNameSpace());
   T::initPersistFields();
   T::consoleInit();
   AbstractClassRep::init();
}

/// Byte offset of a member inside a class, for field declarations.
#define Offset(member, className)                                                                                \
   (__extension__({                                                                                              \
      _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") dsize_t offset__ = \
         offsetof(className, member);                                                                            \
      _Pragma("GCC diagnostic pop") offset__;                                                                    \
   }))

/// Inside a class body: the class's record and accessors.
#define DECLARE_CONOBJECT(className)                                                                             \
   friend class ConcreteClassRep<className>;                                                                     \
   static ConcreteClassRep<className> dynClassRep;                                                               \
   static AbstractClassRep* getParentStaticClassRep();                                                           \
   static AbstractClassRep* getStaticClassRep();                                                                 \
   AbstractClassRep* getClassRep() const override

/// Inside a class body: the documentation category and description of the class.
#define DECLARE_CATEGORY(text)                                                                                   \
   static const char* declaredCategory() { return text; }
#define DECLARE_DESCRIPTION(text)                                                                                \
   static const char* declaredDescription() { return text; }

#define IMPLEMENT_CONOBJECT_RECORD(className, mask, netType, eventDir)                                           \
   AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }                         \
   AbstractClassRep* className::getStaticClassRep() { return &dynClassRep; }                                    \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }              \
   ConcreteClassRep<className> className::dynClassRep(#className, mask, netType, eventDir,                       \
                                                      className::getParentStaticClassRep())

/// In the class's source file: a class that is not networked.
#define IMPLEMENT_CONOBJECT(className)                                                                           \
   IMPLEMENT_CONOBJECT_RECORD(className, 0, AbstractClassRep::NetClassTypeNone, AbstractClassRep::NetEventDirAny)
/// A networked object class of the game group.
#define IMPLEMENT_CO_NETOBJECT_V1(className)                                                                     \
   IMPLEMENT_CONOBJECT_RECORD(className, AbstractClassRep::NetClassGroupGameMask,                                \
                              AbstractClassRep::NetClassTypeObject, AbstractClassRep::NetEventDirAny)
/// A datablock class of the game group.
#define IMPLEMENT_CO_DATABLOCK_V1(className)                                                                     \
   IMPLEMENT_CONOBJECT_RECORD(className, AbstractClassRep::NetClassGroupGameMask,                                \
                              AbstractClassRep::NetClassTypeDataBlock, AbstractClassRep::NetEventDirAny)
/// Network events of the game group: either way, server to client only, client to server only.
#define IMPLEMENT_CO_NETEVENT_V1(className)                                                                      \
   IMPLEMENT_CONOBJECT_RECORD(className, AbstractClassRep::NetClassGroupGameMask,                                \
                              AbstractClassRep::NetClassTypeEvent, AbstractClassRep::NetEventDirAny)
#define IMPLEMENT_CO_CLIENTEVENT_V1(className)                                                                   \
   IMPLEMENT_CONOBJECT_RECORD(className, AbstractClassRep::NetClassGroupGameMask,                                \
                              AbstractClassRep::NetClassTypeEvent, AbstractClassRep::NetEventDirServerToClient)
#define IMPLEMENT_CO_SERVEREVENT_V1(className)                                                                   \
   IMPLEMENT_CONOBJECT_RECORD(className, AbstractClassRep::NetClassGroupGameMask,                                \
                              AbstractClassRep::NetClassTypeEvent, AbstractClassRep::NetEventDirClientToServer)
