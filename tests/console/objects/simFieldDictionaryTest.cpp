/*
 * Exercises the store of dynamic fields first on its own, through setting, typing, finding,
 * iterating, copying and writing, and then through the data field calls of SimObject, which send
 * undeclared names to it. Names are interned before use, because the store's buckets come from the
 * address of the interned text rather than from its letters. A small write-only stream and a
 * console capture collect what the writers produce, so that order, indentation and escapes can be
 * compared as whole strings. A test class with one declared field shows where declared and dynamic
 * fields part.
 */
#include "console/consoleTypes.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simObject.h"
#include "console/consoleCapture.h"
#include "core/stream/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
   // Equal texts must give the same pointer here, or a field set through one call would not be
   // found by the next.
   StringTableEntry ste(const char* text)
   {
      return StringTable::insert(text);
   }

   // A write-only stream that keeps what is written.
   class TextSink : public Stream
   {
   public:
      // The sink has no open step, so it reports itself ready from construction.
      TextSink() { setStatus(Ok); }
      bool readBytes(U32, void*) override { return false; }
      bool writeBytes(U32 size, const void* buffer) override
      {
         // Appends by length and does not stop at a zero byte, so whatever a writer sends ends up
         // in the comparison.
         text.append(static_cast<const char*>(buffer), size);
         return true;
      }
      bool hasCapability(U32 bits) const override { return (bits & CapWrite) != 0; }
      // Writes can only append and seeking is refused, so the position is always the end of the
      // text and equals the size.
      U32 getPosition() const override { return U32(text.size()); }
      bool setPosition(U32) override { return false; }
      U32 getStreamSize() override { return U32(text.size()); }

      std::string text;
   };

}

// An object class with one declared field, "declared".
class FieldTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   // Backs the declared field. It is public so that tests can tell a write to the member from a
   // write to the dynamic store.
   S32 mDeclared = 0;
   static void initPersistFields()
   {
      // The parent's fields are registered first, so this class has the inherited declared fields
      // as well as its own.
      Parent::initPersistFields();
      // Registering the member by offset and type is what turns text such as "12" into the integer
      // 12 in mDeclared.
      addField("declared", TypeS32, Offset(mDeclared, FieldTestObject));
   }
   DECLARE_CONOBJECT(FieldTestObject);
};
IMPLEMENT_CONOBJECT(FieldTestObject);

// Setting empty text is how a field is removed. The version follows the set of fields and not
// their values: overwriting "3" with "4" leaves it alone, removing the field adds one, removing a
// missing field adds nothing, and adding "other" brings it to two above the start.
TEST(SimFieldDictionary, EmptyTextRemovesAField)
{
   SimFieldDictionary dict;
   dict.setFieldValue(ste("myCounter"), "3");
   EXPECT_STREQ(dict.getFieldValue(ste("myCounter")), "3");
   EXPECT_EQ(dict.getNumFields(), 1u);

   const U32 version = dict.getVersion();
   dict.setFieldValue(ste("myCounter"), "4");
   EXPECT_EQ(dict.getVersion(), version);
   EXPECT_EQ(dict.getNumFields(), 1u);

   dict.setFieldValue(ste("myCounter"), "");
   EXPECT_EQ(dict.getFieldValue(ste("myCounter")), nullptr);
   EXPECT_EQ(dict.getNumFields(), 0u);
   EXPECT_EQ(dict.getVersion(), version + 1);

   // Removing a missing field does nothing.
   dict.setFieldValue(ste("neverSet"), "");
   EXPECT_EQ(dict.getVersion(), version + 1);
   dict.setFieldValue(ste("other"), "1");
   EXPECT_EQ(dict.getVersion(), version + 2);
}

// The type lives beside the value, and changing it never alters the text. A missing field, an
// unknown type name and the id -1 all read back as TypeString.
TEST(SimFieldDictionary, TypesAreKeptPerField)
{
   SimFieldDictionary dict;
   EXPECT_EQ(dict.getFieldType(ste("speed")), TypeString);
   dict.setFieldValue(ste("speed"), "1.5");
   dict.setFieldType(ste("speed"), "TypeF32");
   EXPECT_EQ(dict.getFieldType(ste("speed")), TypeF32);
   dict.setFieldType(ste("speed"), "NoSuchType");
   EXPECT_EQ(dict.getFieldType(ste("speed")), TypeString);
   // The type can be given by id as well as by name, and replaces whatever was set before.
   dict.setFieldType(ste("speed"), TypeS32);
   EXPECT_EQ(dict.getFieldType(ste("speed")), TypeS32);
   dict.setFieldType(ste("speed"), S32(-1));
   EXPECT_EQ(dict.getFieldType(ste("speed")), TypeString);
   EXPECT_STREQ(dict.getFieldValue(ste("speed")), "1.5");

   // A type for a missing field makes a type-only entry that iterates like any other.
   dict.setFieldType(ste("typedOnly"), TypeBool);
   // The count includes the entry that has a type but no value, so a null value does not prove
   // that a field is absent.
   EXPECT_EQ(dict.getNumFields(), 2u);
   EXPECT_EQ(dict.getFieldValue(ste("typedOnly")), nullptr);
   std::set<std::string> names;
   for (SimFieldDictionaryIterator it(&dict); *it; ++it)
      names.insert((*it)->slotName);
   EXPECT_EQ(names, (std::set<std::string>{"speed", "typedOnly"}));
}

TEST(SimFieldDictionary, IterationVisitsEveryFieldOnce)
{
   SimFieldDictionary dict;
   std::set<std::string> expected;
   for (U32 i = 0; i < 100; ++i)
   {
      const std::string name = "iterField" + std::to_string(i);
      dict.setFieldValue(ste(name.c_str()), "v");
      expected.insert(name);
   }
   // A multiset keeps repeats, so a field visited twice would make the size 101. The set
   // comparison below then catches a missing or foreign name.
   std::multiset<std::string> seen;
   for (SimFieldDictionaryIterator it(&dict); *it; ++it)
      seen.insert((*it)->slotName);
   EXPECT_EQ(seen.size(), 100u);
   EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), expected);

   // On an empty dictionary the iterator is at its end from the start, so the usual loop condition
   // needs no separate check for emptiness.
   SimFieldDictionary empty;
   SimFieldDictionaryIterator none(&empty);
   EXPECT_EQ(*none, nullptr);
}

// Fields in iteration order are bucket by bucket (the interned name's address, shifted by two, modulo 19),
// newest first within a bucket, however many fields there are: a dictionary that grows past its first few
// fields, shrinks and grows again keeps to a plain model of those 19 chains at every step.
TEST(SimFieldDictionary, IterationOrderIsTheSameAtEverySize)
{
   // Interned once up front: the model and the dictionary must share the same pointers, since both
   // order and identity depend on them.
   std::vector<StringTableEntry> names;
   for (U32 i = 0; i < 40; ++i)
      names.push_back(ste(("orderField" + std::to_string(i)).c_str()));
   // Must match the dictionary's own bucket choice. For example, a name at address 4096 shifts to
   // 1024, and 1024 modulo 19 is bucket 17. The shift comes before the cut to 32 bits, so two
   // address bits above the low 32 still count.
   auto bucketOf = [](StringTableEntry name) { return U32(reinterpret_cast<uintptr_t>(name) >> 2) % 19; };
   // Pools of 6 names never leave the first few fields, 9 cross that size often, 40 go well past it.
   for (const U32 pool : {6u, 9u, 40u})
   {
      std::vector<std::vector<StringTableEntry>> model(19);
      SimFieldDictionary dict;
      // A fixed seed for each pool size makes a failing step number repeatable.
      std::mt19937 random(pool);
      // Steps 0 to 99 set a value three times out of four, steps 100 to 199 only one time out of
      // four, and so on in turn.
      for (U32 step = 0; step < 2000; ++step)
      {
         // Mostly additions for a while, then mostly removals, so the count goes up and down.
         const bool add = (step / 100) % 2 == 0 ? random() % 4 != 0 : random() % 4 == 0;
         StringTableEntry name = names[random() % pool];
         std::vector<StringTableEntry>& chain = model[bucketOf(name)];
         // Compares pointers, not text, which is enough for interned names.
         const auto found = std::find(chain.begin(), chain.end(), name);
         // The step number is never empty text, so an addition cannot turn into a removal by
         // accident.
         dict.setFieldValue(name, add ? std::to_string(step).c_str() : "");
         // Only a name that is new to its chain goes to the front. Overwriting a present field
         // keeps its place, and removing an absent one changes nothing.
         if (add && found == chain.end())
            chain.insert(chain.begin(), name);
         else if (!add && found != chain.end())
            chain.erase(found);

         std::vector<StringTableEntry> expected;
         for (const std::vector<StringTableEntry>& bucket : model)
            expected.insert(expected.end(), bucket.begin(), bucket.end());
         std::vector<StringTableEntry> seen;
         for (SimFieldDictionaryIterator it(&dict); *it; ++it)
            seen.push_back((*it)->slotName);
         ASSERT_EQ(seen, expected) << "step " << step;
         ASSERT_EQ(dict.getNumFields(), expected.size());
         // Checks all 40 names, not just the pool: with a pool of 6 the other 34 were never added
         // and must not be found.
         for (StringTableEntry each : names)
         {
            const bool present = std::find(expected.begin(), expected.end(), each) != expected.end();
            ASSERT_EQ(dict.findDynamicField(each) != nullptr, present) << each << " at step " << step;
         }
      }
   }
}

// Lookup by String ignores case but needs the whole name, so "mixedname2" finds nothing. Lookup by
// interned name is a separate overload.
TEST(SimFieldDictionary, FindsByNameIgnoringCase)
{
   SimFieldDictionary dict;
   dict.setFieldValue(ste("MixedName"), "x");
   ASSERT_NE(dict.findDynamicField(String("mixedname")), nullptr);
   EXPECT_STREQ(dict.findDynamicField(String("MIXEDNAME"))->value, "x");
   EXPECT_EQ(dict.findDynamicField(String("mixedname2")), nullptr);
   EXPECT_NE(dict.findDynamicField(ste("MixedName")), nullptr);
}

// The copy merges into the target instead of replacing it: "keep" survives. A source entry with
// only a type clears the target's value of that name yet leaves the type behind.
TEST(SimFieldDictionary, AssignFromCopiesValuesAndTypes)
{
   SimFieldDictionary source;
   source.setFieldValue(ste("a"), "1");
   source.setFieldValue(ste("b"), "2");
   source.setFieldType(ste("b"), TypeF32);
   source.setFieldType(ste("typeOnly"), TypeS32);

   SimFieldDictionary target;
   target.setFieldValue(ste("keep"), "k");
   target.setFieldValue(ste("typeOnly"), "removed by the copy");
   const U32 version = target.getVersion();
   target.assignFrom(&source);

   EXPECT_GT(target.getVersion(), version);
   EXPECT_STREQ(target.getFieldValue(ste("a")), "1");
   EXPECT_STREQ(target.getFieldValue(ste("b")), "2");
   EXPECT_EQ(target.getFieldType(ste("b")), TypeF32);
   EXPECT_STREQ(target.getFieldValue(ste("keep")), "k");
   EXPECT_EQ(target.getFieldValue(ste("typeOnly")), nullptr);
   EXPECT_EQ(target.getFieldType(ste("typeOnly")), TypeS32);
}

// Expected order ignores case, so "alpha" comes before "Beta". A type is written in front of the
// name unless it is TypeString, which is why "speed" has one and "label" does not. The entry with
// a type but no value is left out.
TEST(SimFieldDictionary, WriteFieldsSortsEscapesAndSkipsDeclaredFields)
{
   FieldTestObject object;
   object.setDataField(ste("Gamma"), nullptr, "g");
   object.setDataField(ste("alpha"), nullptr, "say \"hi\"\nnext");
   object.setDataField(ste("Beta"), nullptr, "b");
   object.setDataField(ste("speed"), nullptr, "1.5");
   object.setDynamicFieldType(TypeF32, ste("speed"), nullptr);
   object.setDataField(ste("label"), nullptr, "plain");
   object.setDynamicFieldType(TypeString, ste("label"), nullptr);
   object.setDataField(ste("name"), nullptr, "neverWritten");
   object.setDataField(ste("declared"), nullptr, "5");
   ASSERT_NE(object.getFieldDictionary(), nullptr);
   // A dynamic entry that shares a declared field's name is not written by the dynamic writer.
   object.getFieldDictionary()->setFieldValue(ste("declared"), "shadow");
   object.getFieldDictionary()->setFieldType(ste("typeOnly"), TypeS32);

   TextSink sink;
   object.getFieldDictionary()->writeFields(&object, sink, 0);
   EXPECT_EQ(sink.text, "   alpha = \"say \\\"hi\\\"\\nnext\";\r\n"
                        "   Beta = \"b\";\r\n"
                        "   Gamma = \"g\";\r\n"
                        "   label = \"plain\";\r\n"
                        "   TypeF32 speed = \"1.5\";\r\n");

   // Each level indents by three spaces, starting with three at level 0. Level 1 gives six, so the
   // first 12 characters are six spaces and "alpha ".
   TextSink deeper;
   object.getFieldDictionary()->writeFields(&object, deeper, 1);
   EXPECT_EQ(deeper.text.substr(0, 12), "      alpha ");
}

TEST(SimFieldDictionary, EscapedValuesReadBackUnchanged)
{
   // The control bytes are given with an explicit length, and the last value holds UTF-8 bytes
   // above 127, so both ends of the byte range go through the round trip.
   const std::vector<std::string> values = {"say \"hi\"", "line\nbreak\ttab\r", "back\\slash", "it's",
                                            std::string("\x01\x02\x0f\x10\x1f", 5), "\xc3\xa9t\xc3\xa9"};
   for (const std::string& value : values)
   {
      // Leaves room for four characters per input byte plus the closing zero: the five control
      // bytes get 21.
      std::vector<char> escaped(value.size() * 4 + 1);
      Con::expandEscape(escaped.data(), value.c_str());
      std::string text(escaped.data());
      EXPECT_EQ(text.find('\n'), std::string::npos);
      // Collapsing works in place, so it needs a writable copy, and the vector must be given its
      // own closing zero.
      std::vector<char> collapsed(text.begin(), text.end());
      collapsed.push_back(0);
      ASSERT_TRUE(Con::collapseEscape(collapsed.data()));
      // A leading colour code 1 reads back with the marker-avoiding 2 in front.
      std::string back(collapsed.data());
      if (!value.empty() && value[0] == '\x01')
         back = back.substr(1);
      EXPECT_EQ(back, value);
   }
}

// Printing sorts without regard to case and escapes quotes as the writer does, but each line
// starts with two spaces and has no semicolon.
TEST(SimFieldDictionary, PrintFieldsListsEveryUndeclaredField)
{
   FieldTestObject object;
   object.setDataField(ste("zeta"), nullptr, "z\"");
   object.setDataField(ste("Eta"), nullptr, "e");
   object.setDataField(ste("owner"), nullptr, "shown");
   ConsoleCapture capture;
   object.getFieldDictionary()->printFields(&object);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"  Eta = \"e\"", "  owner = \"shown\"", "  zeta = \"z\\\"\""}));
}

// An index is joined to the name, so "myField" with index "2" and plain "myField2" are one field.
// Reading a missing field through the object gives empty text, where the dictionary itself gives
// null.
TEST(SimFieldDictionary, ObjectsRouteUndeclaredAndIndexedFieldsHere)
{
   FieldTestObject object;
   object.setDataField(ste("myField"), "2", "x");
   EXPECT_STREQ(object.getDataField(ste("myField2"), nullptr), "x");
   EXPECT_STREQ(object.getDataField(ste("myField"), "2"), "x");
   EXPECT_STREQ(object.getDataField(ste("myField"), nullptr), "");
   object.setDataField(ste("myField2"), nullptr, "");
   // Removing the last field leaves the object with an empty dictionary, which is still there to
   // be asked for its count.
   EXPECT_EQ(object.getFieldDictionary()->getNumFields(), 0u);

   // Declared fields never fall through to dynamic ones.
   object.setDataField(ste("declared"), nullptr, "12");
   EXPECT_EQ(object.mDeclared, 12);
   EXPECT_EQ(object.getFieldDictionary()->getFieldValue(ste("declared")), nullptr);

   // Without the modification flags nothing is read or written.
   object.setModDynamicFields(false);
   object.setDataField(ste("blocked"), nullptr, "1");
   EXPECT_EQ(object.getFieldDictionary()->getNumFields(), 0u);
   object.setModDynamicFields(true);
   object.setModStaticFields(false);
   object.setDataField(ste("declared"), nullptr, "13");
   EXPECT_EQ(object.mDeclared, 12);
   object.setModStaticFields(true);

   // Setting a type on an object without dynamic fields does not create a dictionary, although a
   // dictionary called directly would make a type-only entry.
   FieldTestObject typed;
   typed.setDynamicFieldType(TypeF32, ste("none"), nullptr);
   EXPECT_EQ(typed.getFieldDictionary(), nullptr);
}
