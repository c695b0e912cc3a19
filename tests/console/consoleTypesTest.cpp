/*
 * Checks how console types turn script texts into native values and back, mostly through
 * Con::setData and Con::getData. Tables of cases run through roundTrip, which sets a fresh value
 * and reads its text; other tests keep the native value to see what a refused or partial set
 * leaves behind. ConsoleCapture collects the messages printed on the way, and RunningScript
 * supplies the script name that file-name types expand against. The last tests cover the type
 * registry, array indexing and the parsers that work without a type id.
 */
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/objects/simObject.h"
#include "consoleCapture.h"
#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Sets a native value of the type from the given texts, then reads it back.
   template <class T>
   std::string roundTrip(S32 type, std::vector<const char*> argv, const EnumTable* table = nullptr, U32 flag = 0)
   {
      // The value starts zeroed, so parts that a type leaves unset don't hold random data. The
      // result is copied into a std::string before the value dies, which matters for types whose
      // text points into the value itself.
      T value{};
      Con::setData(type, &value, 0, S32(argv.size()), argv.data(), table, flag);
      return Con::getData(type, &value, 0, table, flag);
   }

   // One text in argv stands for a single script value such as "1 2 3"; several texts stand for a
   // list in braces, one per component. Many types treat the two differently.
   struct TextCase
   {
      std::vector<const char*> argv;
      const char* expected;
   };

   template <class T>
   void checkCases(S32 type, const std::vector<TextCase>& cases)
   {
      // Names the type and the first text on failure, since all cases of a table fail on the same
      // line.
      for (const TextCase& c : cases)
         EXPECT_EQ(roundTrip<T>(type, c.argv), c.expected)
            << ConsoleBaseType::getType(type)->getTypeName() << " from " << (c.argv.empty() ? "(none)" : c.argv[0]);
   }

   // Installs a running-script name for the file-name types, and restores the hooks afterwards.
   class RunningScript
   {
   public:
      // Copies the current hooks and replaces just the script-name hook, so the others keep
      // working. The pointer is stored, not the text, so the name must outlive the object; the
      // tests pass literals.
      explicit RunningScript(const char* name) : mSaved(Con::getScriptHooks())
      {
         sName = name;
         Con::ScriptHooks hooks = mSaved;
         hooks.currentScriptFileName = []() { return sName; };
         Con::setScriptHooks(hooks);
      }
      // Also runs when a failed ASSERT leaves the test early, so the hook never leaks into the
      // next test.
      ~RunningScript() { Con::setScriptHooks(mSaved); }

   private:
      // Static because the hook is a lambda without captures and can't reach an instance. All
      // instances share the name, so the tests keep one alive at a time.
      static const char* sName;
      Con::ScriptHooks mSaved;
   };
   const char* RunningScript::sName = nullptr;
}

// --- numbers and bools -----------------------------------------------------------------------------------

TEST(ConsoleTypes, IntegerTypes)
{
   // The value keeps 8 bits and is written without a sign: -1 is stored as 0xFF and reads "255",
   // and 300 loses 256 and reads "44".
   checkCases<S8>(TypeS8, {{{"-1"}, "255"}, {{"300"}, "44"}, {{"7"}, "7"}, {{"x"}, "0"}});
   // Reads the leading number and ignores what follows, so "-17abc" gives -17 and "12.9" gives 12.
   // Text without a number gives 0, and numbers out of range stop at the S32 limits instead of
   // wrapping.
   checkCases<S32>(TypeS32, {{{"42"}, "42"},
                             {{"-17abc"}, "-17"},
                             {{"abc"}, "0"},
                             {{""}, "0"},
                             {{"  12"}, "12"},
                             {{"12.9"}, "12"},
                             {{"99999999999"}, "2147483647"},
                             {{"-99999999999"}, "-2147483648"}});
   // The prefix decides the base: "0x10" is 16, "010" is octal and gives 8, "255" is decimal.
   // Negative numbers wrap to the upper bits, so -2 becomes 0xfffffffe, and the output is always
   // eight hex digits here.
   checkCases<U32>(TypeBitMask32, {{{"0x10"}, "0x00000010"},
                                   {{"010"}, "0x00000008"},
                                   {{"255"}, "0x000000ff"},
                                   {{"-1"}, "0xffffffff"},
                                   {{"-2"}, "0xfffffffe"},
                                   {{"0x1FFFFFFFF"}, "0xffffffff"}});
   // Whole values below 2^53 print in integer form; every other value as "%g".
   checkCases<F32>(TypeF32, {{{"1.5"}, "1.5"},
                             {{"1e7"}, "10000000"},
                             {{"16777216"}, "16777216"},
                             {{"1234567.5"}, "1.23457e+06"},
                             {{"0.1"}, "0.1"},
                             {{"1e20"}, "1e+20"},
                             {{"abc"}, "0"},
                             {{"-0.25"}, "-0.25"}});
}

TEST(ConsoleTypes, BoolFollowsTheConsoleRule)
{
   // True is the word "true" in any case or a number other than zero. "yes" is neither, and 1e-60
   // is too small for an F32 and counts as zero.
   checkCases<bool>(TypeBool, {{{"TRUE"}, "1"},
                               {{"true"}, "1"},
                               {{"1"}, "1"},
                               {{"0.5"}, "1"},
                               {{"-3"}, "1"},
                               {{"yes"}, "0"},
                               {{"0"}, "0"},
                               {{""}, "0"},
                               {{"1e-60"}, "0"}});
   EXPECT_TRUE(stringToBool("True"));
   EXPECT_FALSE(stringToBool(nullptr));
}

TEST(ConsoleTypes, WrongArgumentCountsPrintTheTypesMessageAndKeepTheValue)
{
   ConsoleCapture capture;
   struct Case
   {
      S32 type;
      const char* message;
   };
   // Two arguments are a wrong count for all types in this table, also for the colours, which take
   // one, three or four. The messages are compared whole, so new wording in a type has to be
   // repeated here.
   const std::vector<Case> cases = {
      {TypeString, "(TypeString) Cannot set multiple args to a single string."},
      {TypeCaseString, "(TypeCaseString) Cannot set multiple args to a single string."},
      {TypeRealString, "(TypeRealString) Cannot set multiple args to a single string."},
      {TypeCommand, "(TypeCommand) Cannot set multiple args to a single command."},
      {TypeFilename, "(TypeFilename) Cannot set multiple args to a single filename."},
      {TypeStringFilename, "(TypeStringFilename) Cannot set multiple args to a single filename."},
      {TypeImageFilename, "(TypeImageFilename) Cannot set multiple args to a single filename."},
      {TypeS8, "(TypeU8) Cannot set multiple args to a single S8."},
      {TypeS32, "(TypeS32) Cannot set multiple args to a single S32."},
      {TypeBitMask32, "(TypeBitMask32) Cannot set multiple args to a single S32."},
      {TypeF32, "(TypeF32) Cannot set multiple args to a single F32."},
      {TypeBool, "(TypeBool) Cannot set multiple args to a single bool."},
      {TypeSimObjectPtr, "(TypeSimObjectPtr) Cannot set multiple args to a single S32."},
      {TypeSimObjectName, "(TypeSimObjectName) Cannot set multiple args to a single S32."},
      {TypeMaterialName, "(TypeMaterialName) Cannot set multiple args to a single string."},
      {TypeCubemapName, "(TypeCubemapName) Cannot set multiple args to a single string."},
      {TypeColorF, "Color must be set as { r, g, b [,a] }"},
      {TypeColorI, "Color must be set as { r, g, b [,a] }"},
   };
   const char* two[] = {"1", "2"};
   for (const Case& c : cases)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(c.type);
      ASSERT_NE(type, nullptr);
      // The type creates the value and must delete it again below. The checks in between are
      // EXPECTs, which don't leave the loop, so the delete is reached.
      void* value = type->getNativeVariable();
      // A fresh string slot can read back as null. It is turned into "" here and after the call,
      // because a std::string can't be built from null.
      const std::string before = type->getData(value, nullptr, 0) ? type->getData(value, nullptr, 0) : "";
      capture.clear();
      type->setData(value, 2, two, nullptr, 0);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{c.message}) << type->getTypeName();
      const char* after = type->getData(value, nullptr, 0);
      EXPECT_EQ(std::string(after ? after : ""), before) << type->getTypeName();
      type->deleteNativeVariable(value);
   }
}

// --- strings ---------------------------------------------------------------------------------------------

TEST(ConsoleTypes, StringsInternOrKeepTheirText)
{
   const char* stored = nullptr;
   const char* upper[] = {"TypesTestMixedCase"};
   const char* lower[] = {"typestestmixedcase"};
   Con::setData(TypeString, &stored, 0, 1, upper);
   EXPECT_EQ(stored, StringTable::insert("TypesTestMixedCase"));
   // This type interns without regard to case. The table already holds the mixed spelling, so the
   // lower-case text gets that pointer and its capitals. The name must therefore not be interned
   // in another spelling earlier.
   Con::setData(TypeString, &stored, 0, 1, lower);
   EXPECT_STREQ(stored, "TypesTestMixedCase");
   // Compares pointers: reading gives the interned string itself, not a copy.
   EXPECT_EQ(Con::getData(TypeString, &stored, 0), stored);

   // The case-keeping type stores the new spelling even though the table already knows the other
   // one.
   Con::setData(TypeCaseString, &stored, 0, 1, lower);
   EXPECT_STREQ(stored, "typestestmixedcase");

   String text;
   const char* argv[] = {"some \"text\""};
   // These four types share String as their native value and keep quotes as they are, without
   // escaping.
   for (S32 type : {TypeRealString, TypeCommand, TypeMaterialName, TypeCubemapName})
   {
      Con::setData(type, &text, 0, 1, argv);
      EXPECT_STREQ(Con::getData(type, &text, 0), "some \"text\"");
      // The text read back is the String's own memory, so it holds only until the String changes
      // or dies.
      EXPECT_EQ(Con::getData(type, &text, 0), text.utf8());
   }

   ConsoleCapture capture;
   const char* name = "kept";
   // Setting this type stores nothing. The old pointer stays and a message is the only effect.
   Con::setData(TypeName, &name, 0, 1, argv);
   EXPECT_STREQ(name, "kept");
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "ConsoleSetType( TypeName ) should not be called. A ProtectedSetMethod does this work!"}));
   EXPECT_EQ(capture.all()[0].level, 1u);
}

TEST(ConsoleTypes, FileNamesExpandAgainstTheRunningScript)
{
   // For this script "~" stands for the first directory, "scripts", and "." for the script's own
   // directory, "scripts/client".
   RunningScript script("scripts/client/init.cs");
   const char* stored = nullptr;
   const char* tilde[] = {"~/data/x.png"};
   Con::setData(TypeFilename, &stored, 0, 1, tilde);
   EXPECT_STREQ(stored, "scripts/data/x.png");
   const char* dot[] = {"./x.png"};
   Con::setData(TypeFilename, &stored, 0, 1, dot);
   EXPECT_STREQ(stored, "scripts/client/x.png");
   // Names that begin with "$" or with a plain directory are stored as they come.
   const char* dollar[] = {"$Pref::Path/x.png"};
   Con::setData(TypeFilename, &stored, 0, 1, dollar);
   EXPECT_STREQ(stored, "$Pref::Path/x.png");
   const char* plain[] = {"art/x.png"};
   Con::setData(TypeFilename, &stored, 0, 1, plain);
   EXPECT_STREQ(stored, "art/x.png");

   String text;
   Con::setData(TypeStringFilename, &text, 0, 1, tilde);
   EXPECT_EQ(text, String("scripts/data/x.png"));
   Con::setData(TypeImageFilename, &text, 0, 1, dot);
   EXPECT_EQ(text, String("scripts/client/x.png"));

   char buffer[1024];
   // prepData expands a name without storing it in a value. A type that isn't about files hands
   // the text back unchanged, as TypeS32 does below.
   EXPECT_STREQ(ConsoleBaseType::getType(TypeFilename)->prepData("./y.dts", buffer, sizeof(buffer)),
                "scripts/client/y.dts");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeS32)->prepData("./y.dts", buffer, sizeof(buffer)), "./y.dts");
}

TEST(ConsoleTypes, FileNamesThatCannotExpandKeepTheOldValue)
{
   ConsoleCapture capture;
   {
      // This script name has no directory part, so there is nothing "~" could stand for. The block
      // ends the running script before the checks further down, which need none.
      RunningScript script("main.cs");
      const char* stored = StringTable::insert("old.png");
      const char* tilde[] = {"~/x.png"};
      Con::setData(TypeFilename, &stored, 0, 1, tilde);
      EXPECT_STREQ(stored, "old.png");
      // The expansion reports the cause first, then the type reports the name it refused. Both
      // lines must appear, in this order.
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Illegal CodeBlock path detected (no mod directory): main.cs",
                                                           "(TypeFilename) illegal filename detected: ~/x.png"}));

      capture.clear();
      String text("old");
      Con::setData(TypeImageFilename, &text, 0, 1, tilde);
      EXPECT_EQ(text, String("old"));
      EXPECT_TRUE(capture.contains("(TypeImageFilename) illegal filename detected: ~/x.png"));

      char buffer[1024];
      capture.clear();
      // On failure prepData returns the text it was given, not an empty or half-expanded one.
      EXPECT_STREQ(ConsoleBaseType::getType(TypeStringFilename)->prepData("~/x.png", buffer, sizeof(buffer)),
                   "~/x.png");
      EXPECT_TRUE(capture.contains("(TypeFilename) illegal filename detected: ~/x.png"));
   }

   // Without a running script names are copied; a name too long for the buffer fails.
   char small[8];
   // "./a.cs" has 6 characters and needs 7 bytes with its terminator, so it fits into 8. The 13
   // characters of "./abcdefgh.cs" don't, and the buffer then holds an empty string rather than a
   // cut name.
   EXPECT_TRUE(Con::expandScriptFilename(small, sizeof(small), "./a.cs"));
   EXPECT_STREQ(small, "./a.cs");
   capture.clear();
   EXPECT_FALSE(Con::expandScriptFilename(small, sizeof(small), "./abcdefgh.cs"));
   EXPECT_STREQ(small, "");
   EXPECT_TRUE(capture.contains("Buffer overflow attempting to expand filename: ./abcdefgh.cs"));
}

// --- vectors ---------------------------------------------------------------------------------------------

TEST(ConsoleTypes, VectorsReadOneTextOrOneTextPerElement)
{
   // A single text is read up to the first word that isn't a number, so "1 2 x 4" gives two
   // elements, and a trailing space adds none. 4294967297 is 2^32 + 1: it stops at the S32
   // maximum, where wrapping would give 1.
   checkCases<Vector<S32>>(TypeS32Vector, {{{"1 2 3"}, "1 2 3"},
                                           {{"1", "2", "3"}, "1 2 3"},
                                           {{"1 2 x 4"}, "1 2"},
                                           {{"-5"}, "-5"},
                                           {{""}, ""},
                                           {{"4 "}, "4"},
                                           {{"4294967297 -99999999999 3"}, "2147483647 -2147483648 3"}});
   // With one text per element each is converted on its own, so "x" becomes 0 and keeps its place,
   // while in a single text it would end the list.
   checkCases<Vector<F32>>(TypeF32Vector, {{{"1.5 2 -3.25"}, "1.5 2 -3.25"},
                                           {{"0.5", "x"}, "0.5 0"},
                                           {{"16777216 -2500000 1e20 0.1"}, "16777216 -2500000 1e+20 0.1"}});
   // Separate texts follow the bool rule and accept "true". In a single text the elements are
   // numbers, 5 counts as true, and "x" ends the list after the first element.
   checkCases<Vector<bool>>(TypeBoolVector,
                            {{{"1 0 5"}, "1 0 1"}, {{"true", "0", "TRUE"}, "1 0 1"}, {{"0 x 1"}, "0"}});

   ConsoleCapture capture;
   Vector<S32> ints;
   // Gives the vector something to lose: a set without arguments prints the message and also
   // leaves the vector empty.
   ints.push_back(9);
   Con::setData(TypeS32Vector, &ints, 0, 0, nullptr);
   EXPECT_EQ(ints.size(), 0u);
   Vector<F32> floats;
   Con::setData(TypeF32Vector, &floats, 0, 0, nullptr);
   Vector<bool> bools;
   Con::setData(TypeBoolVector, &bools, 0, 0, nullptr);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"",
                                                        "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"",
                                                        "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\""}));
}

TEST(ConsoleTypes, LongVectorsAreWrittenInFull)
{
   // 2000 digits and 1999 spaces make 3999 characters, all of which must come back.
   std::string ones;
   for (U32 i = 0; i < 2000; ++i)
      ones += i ? " 1" : "1";
   EXPECT_EQ(roundTrip<Vector<bool>>(TypeBoolVector, {ones.c_str()}), ones);

   std::string numbers;
   // Each number takes 11 characters, the longest an S32 text can be, so an estimate of the output
   // size that is too small would show here.
   for (S32 i = 0; i < 500; ++i)
      numbers += (i ? " " : "") + std::to_string(-2147483647 + i);
   EXPECT_EQ(roundTrip<Vector<S32>>(TypeS32Vector, {numbers.c_str()}), numbers);

   // Floats whose texts are as long as they get.
   std::string floats;
   // Odd places use the "%g" form with 12 characters, even places the integer form with 9, so one
   // list covers both ways of writing a float.
   for (S32 i = 0; i < 500; ++i)
      floats += (i ? " " : "") + std::string(i % 2 ? "-1.17549e-38" : "-16777216");
   EXPECT_EQ(roundTrip<Vector<F32>>(TypeF32Vector, {floats.c_str()}), floats);
}

// --- enumerations and flags ------------------------------------------------------------------------------

TEST(ConsoleTypes, EnumMapsLabelsToValues)
{
   // The value 1 has two labels on purpose: reading it back must give the first one, "Soft".
   static const EnumTable::Enums entries[] = {{0, "None"}, {1, "Soft"}, {2, "Hard"}, {1, "Duplicate"}};
   static const EnumTable table(4, entries);
   S32 value = 5;
   const char* soft[] = {"soft"};
   Con::setData(TypeEnum, &value, 0, 1, soft, &table);
   EXPECT_EQ(value, 1);
   EXPECT_STREQ(Con::getData(TypeEnum, &value, 0, &table), "Soft");
   const char* unknown[] = {"medium"};
   Con::setData(TypeEnum, &value, 0, 1, unknown, &table);
   // An unknown label doesn't keep the old value 1 but stores 0.
   EXPECT_EQ(value, 0);
   value = 7;
   // A value that no entry has reads as an empty text.
   EXPECT_STREQ(Con::getData(TypeEnum, &value, 0, &table), "");
   // Any other argument count changes nothing, silently.
   ConsoleCapture capture;
   const char* two[] = {"Hard", "Soft"};
   Con::setData(TypeEnum, &value, 0, 2, two, &table);
   EXPECT_EQ(value, 7);
   EXPECT_TRUE(capture.all().empty());
}

TEST(ConsoleTypes, ModifiedEnumCombinesAPlainValueWithModifiers)
{
   // ModifierMarker tags an entry in the table as a modifier and isn't part of the stored value:
   // "Fancy Italic" stores 1 + 4 = 5.
   static const EnumTable::Enums entries[] = {{0, "Plain"},
                                              {1, "Fancy"},
                                              {EnumTable::ModifierMarker | 2, "Bold"},
                                              {EnumTable::ModifierMarker | 4, "Italic"}};
   static const EnumTable table(4, entries);
   S32 value = 0;
   const char* text[] = {"Fancy Italic"};
   Con::setData(TypeModifiedEnum, &value, 0, 1, text, &table);
   EXPECT_EQ(value, 5);
   EXPECT_STREQ(Con::getData(TypeModifiedEnum, &value, 0, &table), "Fancy Italic");
   value = 0;
   EXPECT_STREQ(Con::getData(TypeModifiedEnum, &value, 0, &table), "Plain");
   // 6 is 2 + 4 with a plain part of 0, so the label of 0 comes first and the modifiers follow in
   // table order.
   value = 6;
   EXPECT_STREQ(Con::getData(TypeModifiedEnum, &value, 0, &table), "Plain Bold Italic");

   // Case, doubled spaces and unknown words don't matter. Without a plain label the plain part is
   // 0, which leaves 2 + 4 = 6.
   const char* messy[] = {"bold  nothing ITALIC"};
   Con::setData(TypeModifiedEnum, &value, 0, 1, messy, &table);
   EXPECT_EQ(value, 6);
   const char* none[] = {"zzz"};
   // A text without any known word stores 0 and drops the modifiers that were set before.
   Con::setData(TypeModifiedEnum, &value, 0, 1, none, &table);
   EXPECT_EQ(value, 0);
}

TEST(ConsoleTypes, EnumTableFindsItsFirstFlag)
{
   static const EnumTable::Enums plain[] = {{0, "A"}, {1, "B"}};
   const EnumTable noFlags(2, plain);
   // Without flags the index is the number of entries, one past the last, and the mask lets all
   // bits through.
   EXPECT_EQ(noFlags.firstFlagIndex, 2);
   EXPECT_EQ(noFlags.flagMask, 0xFFFFFFFFu);

   static const EnumTable::Enums withFlags[] = {{0, "A"}, {1, "B"}, {3, "C"}, {8, "F1"}, {16, "F2"}};
   // The last argument is the value of the first flag, 8, which stands at index 3. The mask 3
   // covers just the bits used by the plain values 0, 1 and 3 before it.
   const EnumTable flags(5, withFlags, 8);
   EXPECT_EQ(flags.firstFlagIndex, 3);
   EXPECT_EQ(flags.flagMask, 3u);
}

TEST(ConsoleTypes, FlagSetsAndClearsItsBits)
{
   S32 word = 0x100;
   const char* on[] = {"true"};
   const char* off[] = {"0"};
   // The last argument selects the bits to change, and the others keep their state: 0x100 with 0x6
   // set is 0x106, and clearing 0x2 below leaves 0x104.
   Con::setData(TypeFlag, &word, 0, 1, on, nullptr, 0x6);
   EXPECT_EQ(word, 0x106);
   EXPECT_STREQ(Con::getData(TypeFlag, &word, 0, nullptr, 0x2), "true");
   Con::setData(TypeFlag, &word, 0, 1, off, nullptr, 0x2);
   EXPECT_EQ(word, 0x104);
   EXPECT_STREQ(Con::getData(TypeFlag, &word, 0, nullptr, 0x2), "false");

   ConsoleCapture capture;
   // A set without arguments prints the message and still sets the bit, so 0x104 becomes 0x105.
   Con::setData(TypeFlag, &word, 0, 0, nullptr, nullptr, 0x1);
   EXPECT_EQ(word, 0x105);
   EXPECT_TRUE(capture.contains("flag must be true or false"));
}

// --- colours ---------------------------------------------------------------------------------------------

TEST(ConsoleTypes, ColorsReadFromOneTextOrComponents)
{
   // Components keep their low 8 bits: 300 becomes 44, 256 becomes 0, -1 and 511 become 255.
   // Missing colour components are 0 and a missing alpha is 255, so an empty text reads as opaque
   // black.
   checkCases<ColorI>(TypeColorI, {{{"300 0 0"}, "44 0 0 255"},
                                   {{"1 2 3 4"}, "1 2 3 4"},
                                   {{"1", "2", "3", "4"}, "1 2 3 4"},
                                   {{"1", "2", "3"}, "1 2 3 255"},
                                   {{"10 20"}, "10 20 0 255"},
                                   {{"256 -1 511"}, "0 255 255 255"},
                                   {{""}, "0 0 0 255"}});
   // Components are stored without wrapping to 8 bits. A missing alpha is 1 and other missing
   // components are 0.
   checkCases<ColorF>(TypeColorF, {{{"0.5 0.5 0.5"}, "0.5 0.5 0.5 1"},
                                   {{"0.1 0.2 0.3 0.4"}, "0.1 0.2 0.3 0.4"},
                                   {{"1", "0", "0"}, "1 0 0 1"},
                                   {{"1", "0", "0", "0.5"}, "1 0 0 0.5"},
                                   {{"0.25"}, "0.25 0 0 1"}});
}

// --- object pointers -------------------------------------------------------------------------------------

namespace
{
   class TypesTestObject : public SimObject
   {
   public:
      // Writes the fields directly, so a test can change the name while a pointer to the object is
      // in use. A null name makes the object unnamed.
      void setIdentity(SimObjectId id, const char* name)
      {
         mId = id;
         mObjectName = name ? StringTable::insert(name) : nullptr;
      }
   };

   class TypesTestData : public SimObject
   {
   public:
      void setName(const char* name) { mObjectName = StringTable::insert(name); }
   };
}

// Defines the datablock pointer type at file scope, so that its id and its registered name both
// exist when the tests run.
ConsoleDataBlockPtrType(TypeTypesTestDataPtr, TypesTestData)

TEST(ConsoleTypes, ObjectPointersReadBackNameOrId)
{
   TypesTestObject object;
   object.setIdentity(1234, nullptr);
   // The native value is the pointer, not the object, so the calls below pass the address of this
   // variable.
   SimObject* pointer = &object;
   // An unnamed object reads as its id here, while TypeSimObjectName has no such fallback and
   // gives an empty text.
   EXPECT_STREQ(Con::getData(TypeSimObjectPtr, &pointer, 0), "1234");
   EXPECT_STREQ(Con::getData(TypeSimObjectName, &pointer, 0), "");
   object.setIdentity(1234, "Crate");
   EXPECT_STREQ(Con::getData(TypeSimObjectPtr, &pointer, 0), "Crate");
   EXPECT_STREQ(Con::getData(TypeSimObjectName, &pointer, 0), "Crate");

   const char* missing[] = {"NoSuchObject"};
   Con::setData(TypeSimObjectPtr, &pointer, 0, 1, missing);
   // A name that finds no object clears the pointer; it doesn't keep pointing at the old object.
   EXPECT_EQ(pointer, nullptr);
   EXPECT_STREQ(Con::getData(TypeSimObjectPtr, &pointer, 0), "");
}

TEST(ConsoleTypes, DatablockPointersNeedAnObjectOfTheirClass)
{
   ConsoleBaseType* type = ConsoleBaseType::getTypeByName("TypeTypesTestDataPtr");
   ASSERT_NE(type, nullptr);
   EXPECT_TRUE(type->isDatablock());
   EXPECT_STREQ(type->getTypeClassName(), "TypesTestData");
   EXPECT_EQ(type->getTypeSize(), S32(sizeof(void*)));

   TypesTestData block;
   block.setName("RocketData");
   TypesTestData* pointer = &block;
   EXPECT_STREQ(Con::getData(TypeTypesTestDataPtr, &pointer, 0), "RocketData");

   ConsoleCapture capture;
   // An empty name is the normal way to clear the pointer, so it prints nothing. An unknown name
   // further down clears it as well, but with a message.
   const char* empty[] = {""};
   Con::setData(TypeTypesTestDataPtr, &pointer, 0, 1, empty);
   EXPECT_EQ(pointer, nullptr);
   EXPECT_TRUE(capture.all().empty());

   pointer = &block;
   const char* other[] = {"SomethingElse"};
   Con::setData(TypeTypesTestDataPtr, &pointer, 0, 1, other);
   EXPECT_EQ(pointer, nullptr);
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"Object 'SomethingElse' is not a member of the 'TypesTestData' data block class"}));

   capture.clear();
   pointer = &block;
   // A wrong argument count is the one failure here that keeps the old pointer.
   const char* two[] = {"a", "b"};
   Con::setData(TypeTypesTestDataPtr, &pointer, 0, 2, two);
   EXPECT_EQ(pointer, &block);
   EXPECT_TRUE(capture.contains("Cannot set multiple args to a single pointer."));

   // Formatting passes the name through without looking for an object, as none is called
   // "AnyName".
   EXPECT_STREQ(Con::getFormattedData(TypeTypesTestDataPtr, "AnyName"), "AnyName");
   // A native value of the type is a pointer slot that the type reads and writes, not a datablock.
   void* native = type->getNativeVariable();
   EXPECT_EQ(*static_cast<TypesTestData**>(native), nullptr);
   *static_cast<TypesTestData**>(native) = &block;
   EXPECT_STREQ(Con::getData(TypeTypesTestDataPtr, native, 0), "RocketData");
   Con::setData(TypeTypesTestDataPtr, native, 0, 1, empty);
   EXPECT_EQ(*static_cast<TypesTestData**>(native), nullptr);
   type->deleteNativeVariable(native);
}

// --- the registry ----------------------------------------------------------------------------------------

TEST(ConsoleTypes, RegistryFindsTypesByIdAndExactName)
{
   // Ids below and above the registered range give null rather than reading outside the registry.
   EXPECT_EQ(ConsoleBaseType::getType(-1), nullptr);
   EXPECT_EQ(ConsoleBaseType::getType(1 << 20), nullptr);
   ASSERT_NE(ConsoleBaseType::getType(TypeS32), nullptr);
   EXPECT_STREQ(ConsoleBaseType::getType(TypeS32)->getTypeName(), "TypeS32");
   EXPECT_EQ(ConsoleBaseType::getTypeByName("TypeS32"), ConsoleBaseType::getType(TypeS32));
   // Type names are compared with their case, unlike enum labels. A null name is accepted and
   // finds nothing.
   EXPECT_EQ(ConsoleBaseType::getTypeByName("types32"), nullptr);
   EXPECT_EQ(ConsoleBaseType::getTypeByName(nullptr), nullptr);

   struct Kind
   {
      S32 type;
      const char* kind;
   };
   // For these built-in types the class name is a short word for the kind of value, and types may
   // share it: TypeS32 and TypeBitMask32 are both "int".
   for (const Kind& k : std::vector<Kind>{{TypeString, "string"},
                                          {TypeCaseString, "caseString"},
                                          {TypeRealString, "String"},
                                          {TypeFilename, "filename"},
                                          {TypeS8, "char"},
                                          {TypeS32, "int"},
                                          {TypeBitMask32, "int"},
                                          {TypeF32, "float"},
                                          {TypeBool, "bool"},
                                          {TypeS32Vector, "intList"},
                                          {TypeF32Vector, "floatList"},
                                          {TypeBoolVector, "boolList"},
                                          {TypeEnum, "enumval"},
                                          {TypeModifiedEnum, "modenumval"},
                                          {TypeFlag, "flag"},
                                          {TypeColorF, "ColorF"},
                                          {TypeColorI, "ColorI"},
                                          {TypeSimObjectPtr, "SimObjectPtr"},
                                          {TypeName, "name"},
                                          {TypeMaterialName, "MaterialName"},
                                          {TypeCubemapName, "CubemapName"}})
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(k.type);
      ASSERT_NE(type, nullptr);
      EXPECT_STREQ(type->getTypeClassName(), k.kind) << type->getTypeName();
      EXPECT_FALSE(type->isDatablock());
   }

   EXPECT_STREQ(ConsoleBaseType::textOfS32(-12), "-12");
   EXPECT_STREQ(ConsoleBaseType::textOfF32(0.125f), "0.125");

   // Type objects are shared by the whole program, so this setting is still there after the test.
   ConsoleBaseType::getType(TypeEnum)->setInspectorFieldType("GuiInspectorTypeEnum");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeEnum)->getInspectorFieldType(), "GuiInspectorTypeEnum");
}

TEST(ConsoleTypes, SetAndGetDataStepThroughArraysByTheTypeSize)
{
   S32 values[3] = {0, 0, 0};
   const char* argv[] = {"8"};
   // The index counts elements, not bytes: the type's size gives the step, so 2 reaches values[2].
   Con::setData(TypeS32, values, 2, 1, argv);
   EXPECT_EQ(values[2], 8);
   EXPECT_STREQ(Con::getData(TypeS32, values, 2), "8");

   ColorI colors[2];
   const char* red[] = {"255 0 0"};
   Con::setData(TypeColorI, colors, 1, 1, red);
   EXPECT_EQ(colors[1], ColorI(255, 0, 0, 255));
   // Element 0 still reads as a default colour, which shows that the write to element 1 stayed
   // within its own element.
   EXPECT_STREQ(Con::getData(TypeColorI, colors, 0), "0 0 0 255");

   // An unknown type does nothing.
   Con::setData(-1, values, 0, 1, argv);
   EXPECT_STREQ(Con::getData(12345, values, 0), "");
}

TEST(ConsoleTypes, TextParsersForMaterialConstants)
{
   String text;
   // The type of the output pointer picks the parser; no type id is involved.
   EXPECT_TRUE(parseValueFromString(String("abc"), &text));
   EXPECT_EQ(text, String("abc"));
   F32 f = 0.0f;
   EXPECT_TRUE(parseValueFromString(String("2.5"), &f));
   EXPECT_FLOAT_EQ(f, 2.5f);
   S32 i = 0;
   // As with TypeS32, the leading number counts and the rest is ignored.
   EXPECT_TRUE(parseValueFromString(String("-9x"), &i));
   EXPECT_EQ(i, -9);
}

TEST(ConsoleTypes, PointAndMatrixParsersKeepWhatTheTextDoesNotSupply)
{
   // Starts with 9 in all places to tell a kept component from a zeroed one: the text supplies two
   // numbers, so z stays 9, and the parser still reports success.
   Point3F p3(9.0f, 9.0f, 9.0f);
   EXPECT_TRUE(parseValueFromString(String("1 2"), &p3));
   EXPECT_EQ(p3, Point3F(1.0f, 2.0f, 9.0f));
   Point2F p2;
   EXPECT_TRUE(parseValueFromString(String("0.5 -1.5"), &p2));
   EXPECT_FLOAT_EQ(p2.x, 0.5f);
   EXPECT_FLOAT_EQ(p2.y, -1.5f);
   Point4F p4(7.0f, 7.0f, 7.0f, 7.0f);
   EXPECT_TRUE(parseValueFromString(String("1 2 3 4"), &p4));
   EXPECT_FLOAT_EQ(p4.w, 4.0f);

   Point2I i2(5, 5);
   EXPECT_TRUE(parseValueFromString(String("3 -4"), &i2));
   EXPECT_EQ(i2, Point2I(3, -4));
   // Fractions are rounded down, not towards zero: 1.7 gives 1 and -2.2 gives -3.
   EXPECT_TRUE(parseValueFromString(String("1.7 -2.2"), &i2));
   EXPECT_EQ(i2, Point2I(1, -3));
   EXPECT_TRUE(parseValueFromString(String("8"), &i2));
   // y is still the -3 of the call before, since the text "8" supplies x alone.
   EXPECT_EQ(i2, Point2I(8, -3));

   MatrixF m(true);
   // Unlike the points, a matrix takes all 16 numbers or none: three of them are refused and the
   // identity stays untouched.
   EXPECT_FALSE(parseValueFromString(String("1 2 3"), &m));
   EXPECT_TRUE(m.isIdentity());
   EXPECT_TRUE(parseValueFromString(String("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"), &m));
   // Column order: the first four numbers are the first column.
   EXPECT_FLOAT_EQ(m(0, 0), 1.0f);
   // The arguments are row and column, so the second number lands one row down, and the fifth
   // begins the next column at m(0, 1).
   EXPECT_FLOAT_EQ(m(1, 0), 2.0f);
   EXPECT_FLOAT_EQ(m(3, 0), 4.0f);
   EXPECT_FLOAT_EQ(m(0, 1), 5.0f);
   EXPECT_FLOAT_EQ(m(3, 3), 16.0f);
}
