// The console's own types: each converts one kind of native value to text and back.
#include "console/consoleTypes.h"

#include "console/interpreter/scriptNumbers.h"
#include "console/objects/simObject.h"
#include "core/color.h"
#include "core/strings/stringUnit.h"
#include "core/util/str.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

#include <cerrno>
#include <cmath>

namespace
{
   F32 parseF32(const char* text)
   {
      // strtod gives 0 when the text does not begin with a number and ignores whatever follows
      // one, so "2.5m" reads as 2.5 and "abc" as 0. Callers cannot tell a real zero from
      // unreadable text.
      return F32(std::strtod(text, nullptr));
   }

   // The file-name rule of the file-name types: "$..." is kept as is, anything else is expanded against
   // the running script. False (after the type's warning) when the expansion fails.
   bool expandFilenameValue(const char* text, const char* typeTag, String* result)
   {
      // Reads the first character without a null check, so the text must not be null. An empty
      // text takes the expansion path below.
      if (text[0] == '$')
      {
         *result = text;
         return true;
      }
      char buffer[1024];
      if (!Con::expandScriptFilename(buffer, sizeof(buffer), text))
      {
         // Returning before result is assigned lets the setters skip their store, so a field keeps
         // its previous file name when the new one cannot be expanded.
         Con::warnf("(%s) illegal filename detected: %s", typeTag, text);
         return false;
      }
      *result = buffer;
      return true;
   }

   // Shared body of the ConsoleProcessData methods. The returned pointer is either the caller's
   // buffer or data itself, so callers must use the return value and not assume that the buffer
   // was filled. Unlike expandFilenameValue, it has no special case for a leading '$'.
   const char* prepFilename(const char* data, char* buffer, U32 bufferLen, const char* typeTag)
   {
      if (Con::expandScriptFilename(buffer, bufferLen, data))
         return buffer;
      Con::warnf("(%s) illegal filename detected: %s", typeTag, data);
      return data;
   }

   // Splits a vector text: reads a number at the current position, then goes on after the next space;
   // stops at the first text that does not parse or when no space follows.
   template <class T, class Read>
   void readVectorText(const char* text, Vector<T>* vec, Read read)
   {
      const char* values = text;
      const char* endValues = text + dStrlen(text);
      while (values < endValues)
      {
         // Left uninitialised, and pushed only after read reports success.
         T value;
         if (!read(values, &value))
            break;
         vec->push_back(value);
         // The position advances by searching for a space, not by what read consumed, so
         // characters left over in a word are skipped: as floats, "1.5abc 2" gives 1.5 and 2. The
         // list must have exactly one space between numbers.
         const char* nextValues = dStrchr(values, ' ');
         if (!nextValues || nextValues >= endValues)
            break;
         // After a trailing space this lands on endValues, and the loop ends without trying to
         // read an empty text.
         values = nextValues + 1;
      }
   }

   bool readIntAt(const char* text, S32* value)
   {
      // dScanS32s takes an array of destinations, so the single target is wrapped in a one-element
      // array. A count other than 1 tells readVectorText to stop.
      S32* const values[] = {value};
      return dScanS32s(text, values, 1) == 1;
   }

   bool readFloatAt(const char* text, F32* value)
   {
      return dSscanf(text, "%g", value) == 1;
   }
}

// Handles the sign itself and leaves only the magnitude to strtoull, which makes the range check
// independent of the sign. Examples: "0x10" gives 16, "010" gives 8, "-1" gives 0xFFFFFFFF and
// "4294967296" gives U32_MAX.
U32 parseU32AutoBase(const char* text)
{
   while (dIsspace(*text))
      ++text;
   bool negative = false;
   if (*text == '+' || *text == '-')
   {
      negative = *text == '-';
      ++text;
   }
   // strtoull would accept a sign of its own, so a second one is rejected here; "+-5" and "--5"
   // both give 0.
   if (*text == '+' || *text == '-')
      return 0;
   // strtoull sets errno on overflow but never clears it, so an ERANGE left by an earlier call
   // would otherwise turn a good value into U32_MAX.
   errno = 0;
   const unsigned long long magnitude = std::strtoull(text, nullptr, 0);
   // The magnitude is 64 bits wide, so values just past 32 bits raise no ERANGE and need the
   // explicit comparison. Saturation comes before negation: a negative number with too large a
   // magnitude also gives U32_MAX.
   if (errno == ERANGE || magnitude > U32_MAX)
      return U32_MAX;
   // Unsigned subtraction wraps by definition, so "-2" becomes 0xFFFFFFFE without any signed
   // overflow.
   return negative ? U32(0u - U32(magnitude)) : U32(magnitude);
}

// --- strings ---------------------------------------------------------------------------------------------

ConsoleType(TypeString, const char*, "string")

ConsoleGetType(TypeString)
{
   // The slot may hold null, for instance before anything has been set; script code then sees an
   // empty string rather than a null pointer.
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

// The slot receives the pointer returned by the string table, not argv[0], whose storage belongs
// to the caller. With any other argument count the old value stays.
ConsoleSetType(TypeString)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = StringTable::insert(argv[0]);
   else
      Con::printf("(TypeString) Cannot set multiple args to a single string.");
}

ConsoleType(TypeCaseString, const char*, "caseString")

ConsoleGetType(TypeCaseString)
{
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

// Differs from the TypeString setter only in the extra true passed to StringTable::insert.
ConsoleSetType(TypeCaseString)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = StringTable::insert(argv[0], true);
   else
      Con::printf("(TypeCaseString) Cannot set multiple args to a single string.");
}

ConsoleType(TypeRealString, String, "String")

ConsoleGetType(TypeRealString)
{
   return static_cast<String*>(dptr)->utf8();
}

ConsoleSetType(TypeRealString)
{
   if (argc == 1)
      *static_cast<String*>(dptr) = argv[0];
   else
      Con::printf("(TypeRealString) Cannot set multiple args to a single string.");
}

ConsoleType(TypeCommand, String, "String")

ConsoleGetType(TypeCommand)
{
   return static_cast<String*>(dptr)->utf8();
}

ConsoleSetType(TypeCommand)
{
   if (argc == 1)
      *static_cast<String*>(dptr) = argv[0];
   else
      Con::printf("(TypeCommand) Cannot set multiple args to a single command.");
}

ConsoleType(TypeMaterialName, String, "MaterialName")

ConsoleGetType(TypeMaterialName)
{
   return static_cast<String*>(dptr)->utf8();
}

ConsoleSetType(TypeMaterialName)
{
   if (argc == 1)
      *static_cast<String*>(dptr) = argv[0];
   else
      Con::printf("(TypeMaterialName) Cannot set multiple args to a single string.");
}

ConsoleType(TypeCubemapName, String, "CubemapName")

ConsoleGetType(TypeCubemapName)
{
   return static_cast<String*>(dptr)->utf8();
}

ConsoleSetType(TypeCubemapName)
{
   if (argc == 1)
      *static_cast<String*>(dptr) = argv[0];
   else
      Con::printf("(TypeCubemapName) Cannot set multiple args to a single string.");
}

ConsoleType(TypeName, const char*, "name")

ConsoleGetType(TypeName)
{
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

// Leaves the slot untouched whatever the arguments are, so assigning through this type alone has
// no effect beyond the warning.
ConsoleSetType(TypeName)
{
   Con::warnf("ConsoleSetType( TypeName ) should not be called. A ProtectedSetMethod does this work!");
}

// --- file names ------------------------------------------------------------------------------------------

ConsolePrepType(TypeFilename, const char*, "filename")

ConsoleGetType(TypeFilename)
{
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

ConsoleSetType(TypeFilename)
{
   if (argc != 1)
   {
      Con::printf("(TypeFilename) Cannot set multiple args to a single filename.");
      return;
   }
   // The expansion goes into a local first, so the field is written only once it has succeeded.
   String expanded;
   if (expandFilenameValue(argv[0], "TypeFilename", &expanded))
      *static_cast<const char**>(dptr) = StringTable::insert(expanded.utf8());
}

ConsoleProcessData(TypeFilename)
{
   return prepFilename(data, buffer, bufferLen, "TypeFilename");
}

ConsolePrepType(TypeStringFilename, String, "filename")

ConsoleGetType(TypeStringFilename)
{
   return static_cast<String*>(dptr)->utf8();
}

ConsoleSetType(TypeStringFilename)
{
   if (argc != 1)
   {
      Con::printf("(TypeStringFilename) Cannot set multiple args to a single filename.");
      return;
   }
   String expanded;
   if (expandFilenameValue(argv[0], "TypeStringFilename", &expanded))
      *static_cast<String*>(dptr) = expanded;
}

ConsoleProcessData(TypeStringFilename)
{
   return prepFilename(data, buffer, bufferLen, "TypeFilename");
}

ConsolePrepType(TypeImageFilename, String, "filename")

ConsoleGetType(TypeImageFilename)
{
   return static_cast<String*>(dptr)->utf8();
}

ConsoleSetType(TypeImageFilename)
{
   if (argc != 1)
   {
      Con::printf("(TypeImageFilename) Cannot set multiple args to a single filename.");
      return;
   }
   String expanded;
   if (expandFilenameValue(argv[0], "TypeImageFilename", &expanded))
      *static_cast<String*>(dptr) = expanded;
}

ConsoleProcessData(TypeImageFilename)
{
   // Uses at most 2048 bytes of the caller's buffer, even when more is offered; the other
   // file-name types pass the full length on.
   return prepFilename(data, buffer, bufferLen < 2048 ? bufferLen : 2048, "TypeImageFilename");
}

// --- numbers ---------------------------------------------------------------------------------------------

ConsoleType(TypeS8, S8, "char")

ConsoleGetType(TypeS8)
{
   char* result = Con::getReturnBuffer(256);
   dSprintf(result, 256, "%d", S32(*static_cast<U8*>(dptr)));
   return result;
}

ConsoleSetType(TypeS8)
{
   // Keeps the low eight bits, so 300 is stored as 44 (300 - 256).
   if (argc == 1)
      *static_cast<U8*>(dptr) = U8(ScriptNumbers::textToS32(argv[0]) & 0xFF);
   else
      Con::printf("(TypeU8) Cannot set multiple args to a single S8.");
}

ConsoleType(TypeS32, S32, "int")

ConsoleGetType(TypeS32)
{
   char* result = Con::getReturnBuffer(256);
   dSprintf(result, 256, "%d", *static_cast<S32*>(dptr));
   return result;
}

ConsoleSetType(TypeS32)
{
   if (argc == 1)
      *static_cast<S32*>(dptr) = ScriptNumbers::textToS32(argv[0]);
   else
      Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleType(TypeBitMask32, U32, "int")

ConsoleGetType(TypeBitMask32)
{
   char* result = Con::getReturnBuffer(256);
   // The "0x" prefix lets the text go back through parseU32AutoBase unchanged: 255 is written as
   // "0x000000ff", which the automatic base reads as hexadecimal 255 again.
   dSprintf(result, 256, "0x%08x", *static_cast<U32*>(dptr));
   return result;
}

ConsoleSetType(TypeBitMask32)
{
   if (argc == 1)
      *static_cast<U32*>(dptr) = parseU32AutoBase(argv[0]);
   else
      Con::printf("(TypeBitMask32) Cannot set multiple args to a single S32.");
}

ConsoleType(TypeF32, F32, "float")

ConsoleGetType(TypeF32)
{
   char* result = Con::getReturnBuffer(32);
   ScriptNumbers::formatFloat(result, F64(*static_cast<F32*>(dptr)));
   return result;
}

ConsoleSetType(TypeF32)
{
   if (argc == 1)
      *static_cast<F32*>(dptr) = parseF32(argv[0]);
   else
      Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
}

ConsoleType(TypeBool, bool, "bool")

ConsoleGetType(TypeBool)
{
   return *static_cast<bool*>(dptr) ? "1" : "0";
}

ConsoleSetType(TypeBool)
{
   if (argc == 1)
      *static_cast<bool*>(dptr) = stringToBool(argv[0]);
   else
      Con::printf("(TypeBool) Cannot set multiple args to a single bool.");
}

// --- vectors ---------------------------------------------------------------------------------------------

ConsoleType(TypeS32Vector, Vector<S32>, "intList")

ConsoleGetType(TypeS32Vector)
{
   const Vector<S32>* vec = static_cast<Vector<S32>*>(dptr);
   // The widest S32 text, "-2147483648", takes 11 characters plus a space, so 15 bytes per element
   // leave room to spare, and the extra 16 cover the terminator and an empty list.
   const U32 size = 15 * vec->size() + 16;
   char* result = Con::getReturnBuffer(size);
   U32 length = 0;
   for (S32 value : *vec)
   {
      // Each value is written over the terminator of the one before it, with the size reduced by
      // what is already used.
      const S32 written = dSprintf(result + length, size - length, "%d ", value);
      if (written < 0)
         break; // full: the cut value is dropped below
      length += U32(written);
   }
   // Overwrites the trailing space with the terminator. With no elements, length is 0 and index 0
   // is used instead, which gives an empty string.
   result[length ? length - 1 : 0] = 0;
   return result;
}

ConsoleSetType(TypeS32Vector)
{
   Vector<S32>* vec = static_cast<Vector<S32>*>(dptr);
   // Clearing comes before the argument count is looked at, so a call with no arguments empties
   // the list as well as printing the message. One argument is a space-separated list; several
   // arguments are one element each.
   vec->clear();
   if (argc == 1)
      readVectorText(argv[0], vec, readIntAt);
   else if (argc > 1)
   {
      for (S32 i = 0; i < argc; ++i)
         vec->push_back(ScriptNumbers::textToS32(argv[i]));
   }
   else
      Con::printf("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType(TypeF32Vector, Vector<F32>, "floatList")

ConsoleGetType(TypeF32Vector)
{
   const Vector<F32>* vec = static_cast<Vector<F32>*>(dptr);
   // A value's text and its separator take at most 32 bytes.
   char* result = Con::getReturnBuffer(32 * vec->size() + 1);
   U32 length = 0;
   for (F32 value : *vec)
   {
      // formatFloat returns the number of characters it wrote, and the separator then replaces the
      // terminator at that position.
      length += ScriptNumbers::formatFloat(result + length, F64(value));
      result[length++] = ' ';
   }
   result[length ? length - 1 : 0] = 0;
   return result;
}

ConsoleSetType(TypeF32Vector)
{
   Vector<F32>* vec = static_cast<Vector<F32>*>(dptr);
   vec->clear();
   if (argc == 1)
      readVectorText(argv[0], vec, readFloatAt);
   else if (argc > 1)
   {
      for (S32 i = 0; i < argc; ++i)
         vec->push_back(parseF32(argv[i]));
   }
   else
      Con::printf("Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType(TypeBoolVector, Vector<bool>, "boolList")

ConsoleGetType(TypeBoolVector)
{
   // Sized for every element, so long lists are written out in full.
   const Vector<bool>* vec = static_cast<Vector<bool>*>(dptr);
   // One digit and one space per element, plus a byte that keeps the buffer non-empty for an empty
   // list.
   const U32 size = 2 * vec->size() + 1;
   char* result = Con::getReturnBuffer(size);
   U32 length = 0;
   for (bool value : *vec)
   {
      result[length++] = value ? '1' : '0';
      result[length++] = ' ';
   }
   result[length ? length - 1 : 0] = 0;
   return result;
}

ConsoleSetType(TypeBoolVector)
{
   Vector<bool>* vec = static_cast<Vector<bool>*>(dptr);
   vec->clear();
   if (argc == 1)
   {
      // A single text is read as integers and any nonzero one counts as true, so "1 0 5" gives
      // true, false, true. Separate arguments go through stringToBool instead, so the two forms do
      // not accept the same words.
      Vector<S32> numbers;
      readVectorText(argv[0], &numbers, readIntAt);
      for (S32 n : numbers)
         vec->push_back(n != 0);
   }
   else if (argc > 1)
   {
      for (S32 i = 0; i < argc; ++i)
         vec->push_back(stringToBool(argv[i]));
   }
   else
      Con::printf("Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}

// --- enumerations and flags ------------------------------------------------------------------------------

ConsoleType(TypeEnum, S32, "enumval")

ConsoleGetType(TypeEnum)
{
   const S32 value = *static_cast<S32*>(dptr);
   // The first entry with the value wins, so when two labels share a value the earlier one is
   // reported. A value outside the table, or a missing table, reads as an empty string.
   if (tbl)
      for (S32 i = 0; i < tbl->count; ++i)
         if (tbl->entries[i].value == value)
            return tbl->entries[i].label;
   return "";
}

ConsoleSetType(TypeEnum)
{
   if (argc != 1)
      return;
   // A label that matches no entry, or a missing table, stores 0 rather than keeping the old
   // value. Labels are compared without regard to case.
   S32 value = 0;
   if (tbl)
   {
      for (S32 i = 0; i < tbl->count; ++i)
      {
         if (dStricmp(argv[0], tbl->entries[i].label) == 0)
         {
            value = tbl->entries[i].value;
            break;
         }
      }
   }
   *static_cast<S32*>(dptr) = value;
}

ConsoleType(TypeModifiedEnum, S32, "modenumval")

ConsoleGetType(TypeModifiedEnum)
{
   if (!tbl)
      return "";
   const S32 value = *static_cast<S32*>(dptr);

   // Builds a mask that removes every modifier bit from the value, so that plain entries can be
   // compared for equality. With a plain entry 1 and a modifier entry for bit 16, the mask is ~16
   // and a value of 17 is compared as 1.
   S32 mask = ~0;
   for (S32 i = 0; i < tbl->count; ++i)
      if (tbl->entries[i].value & EnumTable::ModifierMarker)
         mask &= ~(tbl->entries[i].value & ~EnumTable::ModifierMarker);

   // Room for the case where every label matches: each label with one separator, plus the
   // terminator.
   U32 size = 1;
   for (S32 i = 0; i < tbl->count; ++i)
      size += U32(dStrlen(tbl->entries[i].label)) + 1;
   char* result = Con::getReturnBuffer(size);
   result[0] = 0;

   for (S32 i = 0; i < tbl->count; ++i)
   {
      const S32 entry = tbl->entries[i].value;
      const bool isModifier = (entry & EnumTable::ModifierMarker) != 0;
      // A plain entry must equal the whole value once modifiers are masked out, while a modifier
      // entry needs only one of its own bits to be set. The value 17 from the example above
      // therefore lists both labels.
      const bool plainMatch = (value & mask) == entry;
      const bool modifierMatch = isModifier && (value & (entry & ~EnumTable::ModifierMarker)) != 0;
      if (plainMatch || modifierMatch)
      {
         if (result[0])
            dStrcat(result, " ", size);
         dStrcat(result, tbl->entries[i].label, size);
      }
   }
   return result;
}

ConsoleSetType(TypeModifiedEnum)
{
   if (argc != 1)
      return;
   S32 value = 0;
   if (tbl)
   {
      // Words are separated by single spaces; consecutive spaces give empty words, which match nothing.
      const char* word = argv[0];
      while (true)
      {
         const char* end = dStrchr(word, ' ');
         const dsize_t length = end ? dsize_t(end - word) : dStrlen(word);
         for (S32 i = 0; i < tbl->count; ++i)
         {
            const char* label = tbl->entries[i].label;
            // The lengths are compared first because dStrnicmp looks only at the word's length;
            // without that check the word "Col" would match a label "Collide".
            if (dStrlen(label) == length && dStrnicmp(word, label, length) == 0)
            {
               // The marker only tags table entries and is stripped before storing. Words are
               // combined with OR, so a plain 1 and a modifier 16 give 17, and unknown words add
               // nothing.
               value |= tbl->entries[i].value & ~EnumTable::ModifierMarker;
               break;
            }
         }
         if (!end)
            break;
         word = end + 1;
      }
   }
   *static_cast<S32*>(dptr) = value;
}

ConsoleType(TypeFlag, S32, "flag")

ConsoleGetType(TypeFlag)
{
   // True when at least one bit of flag is set in the word, which matters if flag covers more than
   // one bit.
   return (*static_cast<S32*>(dptr) & S32(flag)) ? "true" : "false";
}

ConsoleSetType(TypeFlag)
{
   bool value = true;
   if (argc == 1)
      value = stringToBool(argv[0]);
   else
      Con::printf("flag must be true or false");

   // Only the bits in flag change, so several flag fields can share one word: with a word of 5 and
   // a flag of 2, true gives 7 and false leaves 5.
   S32* word = static_cast<S32*>(dptr);
   if (value)
      *word |= S32(flag);
   else
      *word &= ~S32(flag);
}

// --- colours ---------------------------------------------------------------------------------------------

ConsoleType(TypeColorF, ColorF, "ColorF")

ConsoleGetType(TypeColorF)
{
   const ColorF* color = static_cast<ColorF*>(dptr);
   char* result = Con::getReturnBuffer(256);
   // "%g" keeps six significant digits, so a component such as 0.1234567 reads back as 0.123457.
   dSprintf(result, 256, "%g %g %g %g", double(color->red), double(color->green), double(color->blue),
            double(color->alpha));
   return result;
}

ConsoleSetType(TypeColorF)
{
   ColorF* color = static_cast<ColorF*>(dptr);
   if (argc == 1)
   {
      // dSscanf writes only the components it converts, so these defaults supply the rest: "0.5
      // 0.25" gives 0.5, 0.25, 0 and an alpha of 1.
      F32 c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      const S32 read = dSscanf(argv[0], "%g %g %g %g", &c[0], &c[1], &c[2], &c[3]);
      color->set(c[0], c[1], c[2], read == 4 ? c[3] : 1.0f);
   }
   else if (argc == 3)
      color->set(parseF32(argv[0]), parseF32(argv[1]), parseF32(argv[2]), 1.0f);
   else if (argc == 4)
      color->set(parseF32(argv[0]), parseF32(argv[1]), parseF32(argv[2]), parseF32(argv[3]));
   else
      Con::printf("Color must be set as { r, g, b [,a] }");
}

ConsoleType(TypeColorI, ColorI, "ColorI")

ConsoleGetType(TypeColorI)
{
   const ColorI* color = static_cast<ColorI*>(dptr);
   char* result = Con::getReturnBuffer(256);
   dSprintf(result, 256, "%d %d %d %d", color->red, color->green, color->blue, color->alpha);
   return result;
}

ConsoleSetType(TypeColorI)
{
   ColorI* color = static_cast<ColorI*>(dptr);
   if (argc == 1)
   {
      S32 c[4] = {0, 0, 0, 255};
      S32* const values[] = {&c[0], &c[1], &c[2], &c[3]};
      const U32 read = dScanS32s(argv[0], values, 4);
      // The casts keep the low eight bits rather than clamping, so 300 becomes 44 and -1 becomes
      // 255. Alpha is taken from the text only when all four numbers were read.
      color->set(U8(c[0]), U8(c[1]), U8(c[2]), read == 4 ? U8(c[3]) : U8(255));
   }
   else if (argc == 3)
      color->set(U8(ScriptNumbers::textToS32(argv[0])), U8(ScriptNumbers::textToS32(argv[1])), U8(ScriptNumbers::textToS32(argv[2])), 255);
   else if (argc == 4)
      color->set(U8(ScriptNumbers::textToS32(argv[0])), U8(ScriptNumbers::textToS32(argv[1])), U8(ScriptNumbers::textToS32(argv[2])), U8(ScriptNumbers::textToS32(argv[3])));
   else
      Con::printf("Color must be set as { r, g, b [,a] }");
}

// --- object pointers -------------------------------------------------------------------------------------

ConsoleType(TypeSimObjectPtr, SimObject*, "SimObjectPtr")

ConsoleGetType(TypeSimObjectPtr)
{
   SimObject* object = *static_cast<SimObject**>(dptr);
   if (!object)
      return "";
   // An unnamed object is reported by its id, so it still has a text form here; TypeSimObjectName
   // gives an empty string for it.
   return object->getName() ? object->getName() : Con::getReturnBuffer(object->getIdString());
}

ConsoleSetType(TypeSimObjectPtr)
{
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = Sim::findObject(argv[0]);
   else
      Con::printf("(TypeSimObjectPtr) Cannot set multiple args to a single S32.");
}

ConsoleType(TypeSimObjectName, SimObject*, "SimObjectPtr")

ConsoleGetType(TypeSimObjectName)
{
   SimObject* object = *static_cast<SimObject**>(dptr);
   return object && object->getName() ? object->getName() : "";
}

ConsoleSetType(TypeSimObjectName)
{
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = Sim::findObject(argv[0]);
   else
      Con::printf("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}

// --- text-to-value parsers -------------------------------------------------------------------------------

bool parseValueFromString(const String& text, String* value)
{
   *value = text;
   return true;
}

// Also returns true for text without a number, in which case the value becomes 0.
bool parseValueFromString(const String& text, F32* value)
{
   *value = parseF32(text.utf8());
   return true;
}

bool parseValueFromString(const String& text, S32* value)
{
   *value = ScriptNumbers::textToS32(text.utf8());
   return true;
}

bool parseValueFromString(const String& text, Point2F* value)
{
   // Components that do not convert are not written: "3" sets x and leaves y alone. The result is
   // true even when nothing was read, so it does not show whether the text was valid.
   dSscanf(text.utf8(), "%g %g", &value->x, &value->y);
   return true;
}

bool parseValueFromString(const String& text, Point3F* value)
{
   dSscanf(text.utf8(), "%g %g %g", &value->x, &value->y, &value->z);
   return true;
}

bool parseValueFromString(const String& text, Point4F* value)
{
   dSscanf(text.utf8(), "%g %g %g %g", &value->x, &value->y, &value->z, &value->w);
   return true;
}

bool parseValueFromString(const String& text, Point2I* value)
{
   // The presence of a '.' picks the path for both components, so an exponent without a dot, as in
   // "1e3", still goes to the integer scan.
   if (text.find('.') < 0)
   {
      S32* const values[] = {&value->x, &value->y};
      dScanS32s(text.utf8(), values, 2);
      return true;
   }
   F32 c[2] = {F32(value->x), F32(value->y)};
   // The values are rounded towards negative infinity, not towards zero: "2.7 -1.2" gives 2 and
   // -2.
   const S32 read = dSscanf(text.utf8(), "%f %f", &c[0], &c[1]);
   // Rounded down, saturating where the float lies outside the integer range.
   S32* out[2] = {&value->x, &value->y};
   // Writing back only what was read lets an absent component keep its exact integer, which a trip
   // through F32 could change for large values. A negative result for empty text skips the loop.
   for (S32 i = 0; i < read && i < 2; ++i)
   {
      const F64 floored = std::floor(F64(c[i]));
      // Only NaN differs from itself. It must be caught before the final cast, as must
      // out-of-range values, because converting either to an integer is undefined.
      if (floored != floored)
         *out[i] = 0;
      else if (floored >= F64(S32_MAX))
         *out[i] = S32_MAX;
      else if (floored <= F64(S32_MIN))
         *out[i] = S32_MIN;
      else
         *out[i] = S32(floored);
   }
   return true;
}

bool parseValueFromString(const String& text, MatrixF* value)
{
   // Checked before anything is written, so a text with too few units leaves the matrix untouched.
   if (StringUnit::getUnitCount(text.utf8(), " ") < 16)
      return false;
   F32 v[16];
   const S32 read = dSscanf(text.utf8(), "%g %g %g %g %g %g %g %g %g %g %g %g %g %g %g %g", &v[0], &v[1], &v[2],
                            &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                            &v[14], &v[15]);
   // The first index runs fastest: v[1] goes to (1, 0), v[4] to (0, 1) and v[15] to (3, 3). The
   // loop stops at read because the elements of v beyond it were never initialised.
   for (S32 i = 0; i < read && i < 16; ++i)
      (*value)(i % 4, i / 4) = v[i];
   return true;
}
