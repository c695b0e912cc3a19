// Console types: each converts one kind of native value to text and back, for persistent fields and for
// variables bound to native storage. Fields and variables name a type by its numeric id.
//
// A subsystem declares a type's id in a header with DefineConsoleType(TypeName, NativeType) and defines the
// type in one source file:
//
//    ConsoleType(TypePoint2F, Point2F, "Point2F")
//    ConsoleGetType(TypePoint2F) { ... return text; }          // dptr, tbl, flag
//    ConsoleSetType(TypePoint2F) { ... parse argv[0..argc) ... } // dptr, argc, argv, tbl, flag
#pragma once

#include "console/console.h"
#include "core/util/tVector.h"

/// The (value, label) table of enumeration, modified-enumeration, flag and bit-mask fields.
class EnumTable
{
public:
   struct Enums
   {
      S32 value;
      const char* label;
   };

   /// Entries whose value has this bit are modifiers of a modified enumeration.
   static constexpr S32 ModifierMarker = 0x40000000;

   S32 count;
   /// Index of the first entry that is a bit flag; count when there are none.
   S32 firstFlagIndex;
   /// All bits up to the highest plain value; all ones when there are no flags.
   U32 flagMask;
   const Enums* entries;

   /// firstFlagValue -1 means the table has no flag entries.
   EnumTable(S32 count, const Enums* entries, S32 firstFlagValue = -1);
};

/// One console type. A single static instance per type registers itself during static initialisation.
class ConsoleBaseType
{
public:
   virtual ~ConsoleBaseType() = default;

   // --- the registry
   /// Builds the id-indexed type table; run once by Con::init.
   static void initialize();
   /// The type of an id, or null for -1 and ids outside the table.
   static ConsoleBaseType* getType(S32 typeID);
   /// The first registered type whose name equals name exactly (case-sensitive).
   static ConsoleBaseType* getTypeByName(const char* typeName);
   static ConsoleBaseType* getListHead() { return smListHead; }
   ConsoleBaseType* getListNext() const { return mListNext; }

   /// The console texts of native numbers, as TypeS32 and TypeF32 give them.
   static const char* textOfS32(S32 value);
   static const char* textOfF32(F32 value);

   S32 getTypeID() const { return mTypeID; }
   S32 getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }
   void setInspectorFieldType(const char* type) { mInspectorFieldType = type; }
   const char* getInspectorFieldType() const { return mInspectorFieldType; }

   // --- conversions
   /// Parses argc texts (one whole value, or one text per component) into the value at dptr.
   virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) = 0;
   /// The text of the value at dptr: a console return buffer or text the value itself holds.
   virtual const char* getData(void* dptr, const EnumTable* tbl, U32 flag) = 0;
   /// A short kind name for editors ("int", "filename", a datablock class name ...).
   virtual const char* getTypeClassName() = 0;
   /// A new native value of the type (freed with deleteNativeVariable), or null when it has none.
   virtual void* getNativeVariable() = 0;
   virtual void deleteNativeVariable(void* var) = 0;
   virtual bool isDatablock() { return false; }
   /// Pre-processes text before a field's set hook sees it; file-name types expand script paths.
   virtual const char* prepData(const char* data, char* buffer, U32 bufferLen) { return data; }

protected:
   ConsoleBaseType(S32 size, S32* idPtr, const char* typeName);

private:
   static ConsoleBaseType* smListHead;
   static S32 smConsoleTypeCount;
   static Vector<ConsoleBaseType*>& table();

   ConsoleBaseType* mListNext;
   S32 mTypeID;
   S32 mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType = nullptr;
};

/// A console type over native values of T: allocates and frees T for getNativeVariable.
template <class T>
class ConsoleValueType : public ConsoleBaseType
{
public:
   void* getNativeVariable() override { return new T(); }
   void deleteNativeVariable(void* var) override { delete static_cast<T*>(var); }

protected:
   ConsoleValueType(S32* idPtr, const char* typeName) : ConsoleBaseType(S32(sizeof(T)), idPtr, typeName) {}
};

/// Declares the id variable of a console type (in a header).
#define DefineConsoleType(typeName, nativeType) extern S32 typeName;

/// Defines a console type over nativeType whose getTypeClassName is kindName; follow it with
/// ConsoleGetType and ConsoleSetType bodies.
#define ConsoleType(typeName, nativeType, kindName)                                                              \
   S32 typeName = -1;                                                                                            \
   class ConsoleType##typeName : public ConsoleValueType<nativeType>                                             \
   {                                                                                                             \
   public:                                                                                                       \
      ConsoleType##typeName() : ConsoleValueType<nativeType>(&typeName, #typeName) {}                           \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;           \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                                  \
      const char* getTypeClassName() override { return kindName; }                                               \
   };                                                                                                            \
   static ConsoleType##typeName g##typeName##Instance;

/// As ConsoleType, with a prepData of its own (follow it with ConsolePrepType as well).
#define ConsolePrepType(typeName, nativeType, kindName)                                                          \
   S32 typeName = -1;                                                                                            \
   class ConsoleType##typeName : public ConsoleValueType<nativeType>                                             \
   {                                                                                                             \
   public:                                                                                                       \
      ConsoleType##typeName() : ConsoleValueType<nativeType>(&typeName, #typeName) {}                           \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;           \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;                                  \
      const char* getTypeClassName() override { return kindName; }                                               \
      const char* prepData(const char* data, char* buffer, U32 bufferLen) override;                              \
   };                                                                                                            \
   static ConsoleType##typeName g##typeName##Instance;

#define ConsoleSetType(typeName)                                                                                 \
   void ConsoleType##typeName::setData([[maybe_unused]] void* dptr, [[maybe_unused]] S32 argc,                   \
                                       [[maybe_unused]] const char** argv, [[maybe_unused]] const EnumTable* tbl,  \
                                       [[maybe_unused]] U32 flag)

#define ConsoleGetType(typeName)                                                                                 \
   const char* ConsoleType##typeName::getData([[maybe_unused]] void* dptr, [[maybe_unused]] const EnumTable* tbl, \
                                              [[maybe_unused]] U32 flag)

#define ConsoleProcessData(typeName)                                                                             \
   const char* ConsoleType##typeName::prepData([[maybe_unused]] const char* data, [[maybe_unused]] char* buffer, \
                                               [[maybe_unused]] U32 bufferLen)
