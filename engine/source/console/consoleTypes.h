// The console's own types (numbers, strings, file names, vectors, enumerations, flags, colours, object
// pointers) and the datablock-pointer family, plus the text-to-value parsers used by material code.
#pragma once

#include "console/dynamicTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simObject.h"

class String;
class Point2I;
class Point2F;
class Point3F;
class Point4F;
class MatrixF;

DefineConsoleType(TypeString, const char*)
DefineConsoleType(TypeCaseString, const char*)
DefineConsoleType(TypeRealString, String)
DefineConsoleType(TypeCommand, String)
DefineConsoleType(TypeFilename, const char*)
DefineConsoleType(TypeStringFilename, String)
DefineConsoleType(TypeImageFilename, String)
DefineConsoleType(TypeS8, S8)
DefineConsoleType(TypeS32, S32)
DefineConsoleType(TypeBitMask32, U32)
DefineConsoleType(TypeF32, F32)
DefineConsoleType(TypeBool, bool)
DefineConsoleType(TypeS32Vector, Vector<S32>)
DefineConsoleType(TypeF32Vector, Vector<F32>)
DefineConsoleType(TypeBoolVector, Vector<bool>)
DefineConsoleType(TypeEnum, S32)
DefineConsoleType(TypeModifiedEnum, S32)
DefineConsoleType(TypeFlag, S32)
DefineConsoleType(TypeColorF, ColorF)
DefineConsoleType(TypeColorI, ColorI)
DefineConsoleType(TypeSimObjectPtr, SimObject*)
DefineConsoleType(TypeSimObjectName, SimObject*)
DefineConsoleType(TypeName, const char*)
DefineConsoleType(TypeMaterialName, String)
DefineConsoleType(TypeCubemapName, String)

/// The pointer type of one datablock class: set from the name (or id) of an object of that class or a
/// subclass, read back as the datablock's name. Each datablock class's subsystem defines its own with
/// ConsoleDataBlockPtrType and declares it with DefineConsoleType(TypeXPtr, X*).
template <class T>
class ConsoleTypeDataBlockPtr : public ConsoleBaseType
{
public:
   ConsoleTypeDataBlockPtr(S32* idPtr, const char* typeName, const char* className)
      : ConsoleBaseType(S32(sizeof(T*)), idPtr, typeName), mClassName(className)
   {
   }

   void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::printf("Cannot set multiple args to a single pointer.");
         return;
      }
      T** slot = static_cast<T**>(dptr);
      *slot = nullptr;
      if (!argv[0] || !argv[0][0])
         return;
      T* found = dynamic_cast<T*>(Sim::findObject(argv[0]));
      if (!found)
      {
         Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], mClassName);
         return;
      }
      *slot = found;
   }

   const char* getData(void* dptr, const EnumTable*, U32) override
   {
      T* block = *static_cast<T**>(dptr);
      if (!block || !block->getName())
         return "";
      return block->getName();
   }

   const char* getTypeClassName() override { return mClassName; }
   // The native value is the pointer slot that setData and getData work on, not a datablock.
   void* getNativeVariable() override { return new T*(nullptr); }
   void deleteNativeVariable(void* var) override { delete static_cast<T**>(var); }
   bool isDatablock() override { return true; }

private:
   const char* mClassName;
};

/// Defines the datablock pointer type typeName for className (in the class's source file).
#define ConsoleDataBlockPtrType(typeName, className)                                                            \
   S32 typeName = -1;                                                                                            \
   static ConsoleTypeDataBlockPtr<className> g##typeName##Instance(&typeName, #typeName, #className);

/// A 32-bit strtoul with automatic base ("0x" hexadecimal, leading 0 octal, else decimal), as bit-mask
/// fields read their text. Too large a magnitude gives all ones; a leading minus negates modulo 2^32.
U32 parseU32AutoBase(const char* text);

/// Text-to-value parsers: true when the value was set; components the text does not supply are kept.
bool parseValueFromString(const String& text, String* value);
bool parseValueFromString(const String& text, F32* value);
bool parseValueFromString(const String& text, S32* value);
bool parseValueFromString(const String& text, Point2F* value);
bool parseValueFromString(const String& text, Point3F* value);
bool parseValueFromString(const String& text, Point4F* value);
/// Integers, or floats rounded down when the text has a '.'.
bool parseValueFromString(const String& text, Point2I* value);
/// False when the text has fewer than 16 space-separated units; the values fill the columns in turn.
bool parseValueFromString(const String& text, MatrixF* value);
