/*
 * Checks reading, counting, replacing and removing the delimiter-separated units of a text,
 * addressed by zero-based index. Results come back in a shared buffer, so the last test also feeds
 * one call's result into the next.
 */
#include "core/strings/stringUnit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   const char* const Words = " \t\n";
}

TEST(StringUnit, Units)
{
   struct Case
   {
      const char* text;
      U32 index;
      const char* unit;
   };
   // Each delimiter ends a unit, so neighbouring delimiters enclose an empty one: "a  b" holds
   // "a", "" and "b". An index past the end also gives "", so the result alone cannot tell the two
   // apart.
   const Case cases[] = {
      {"a b c", 0, "a"}, {"a b c", 2, "c"}, {"a b c", 3, ""}, {"a  b", 1, ""}, {"a  b", 2, "b"},
      {"", 0, ""},       {"a\tb\nc", 2, "c"}, {" a", 0, ""}, {" a", 1, "a"}, {"a b ", 2, ""},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(StringUnit::getUnit(c.text, c.index, Words), c.unit) << '"' << c.text << "\" " << c.index;

   struct Count
   {
      const char* text;
      U32 count;
   };
   // The count is the number of delimiters, plus one if text follows the last of them: "a  b"
   // gives 2 + 1, "a b " gives 2.
   const Count counts[] = {{"a b c", 3}, {"a b ", 2}, {"", 0}, {"a", 1}, {"a  b", 3}, {" ", 1}, {"  ", 2}};
   for (const Count& c : counts)
      EXPECT_EQ(StringUnit::getUnitCount(c.text, Words), c.count) << '"' << c.text << '"';
}

TEST(StringUnit, UnitRanges)
{
   struct Case
   {
      const char* text;
      U32 start;
      U32 end;
      const char* units;
   };
   // The end index is inclusive and may lie past the last unit. In that case a trailing delimiter
   // is kept: "a b " gives "a b " for 0-5 but "a b" for 0-1.
   const Case cases[] = {
      {"a b c d", 1, 2, "b c"}, {"a b c d", 0, 0, "a"},  {"a b c d", 2, 10, "c d"}, {"a b c d", 3, 2, ""},
      {"a b c d", 9, 10, ""},   {"a b ", 0, 5, "a b "}, {"a b ", 0, 1, "a b"},    {"a  b", 0, 1, "a "},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(StringUnit::getUnits(c.text, c.start, c.end, Words), c.units)
         << '"' << c.text << "\" " << c.start << "-" << c.end;
}

TEST(StringUnit, SetAndRemoveUnits)
{
   struct Set
   {
      const char* text;
      U32 index;
      const char* replacement;
      const char* result;
   };
   // Setting a unit past the end adds the missing delimiters first: "a" with index 2 needs two,
   // giving "a  x". An empty replacement keeps the delimiter after it.
   const Set sets[] = {
      {"a", 2, "x", "a  x"},     {"a b c", 1, "x", "a x c"}, {"a b c", 2, "x", "a b x"},
      {"a b c", 0, "", " b c"},  {"", 0, "x", "x"},          {"a  b", 1, "x", "a x b"},
   };
   for (const Set& s : sets)
      EXPECT_STREQ(StringUnit::setUnit(s.text, s.index, s.replacement, Words), s.result)
         << '"' << s.text << "\" " << s.index;

   struct Remove
   {
      const char* text;
      U32 index;
      const char* result;
   };
   // One delimiter goes with the unit: the one after it, or the one before it when the unit is
   // last. An index past the end leaves the text unchanged.
   const Remove removes[] = {
      {"a b c", 2, "a b"}, {"a b c", 0, "b c"}, {"a b c", 1, "a c"}, {"a b c", 3, "a b c"},
      {"a", 0, ""},        {"", 0, ""},
   };
   for (const Remove& r : removes)
      EXPECT_STREQ(StringUnit::removeUnit(r.text, r.index, Words), r.result) << '"' << r.text << "\" " << r.index;
}

TEST(StringUnit, LongResultsAreWholeAndMayFeedTheNextCall)
{
   const std::string longText = std::string(3000, 'x') + " y";
   EXPECT_EQ(strlen(StringUnit::getUnit(longText.c_str(), 0, Words)), 3000u);
   EXPECT_EQ(std::string(StringUnit::setUnit(longText.c_str(), 1, "z", Words)), std::string(3000, 'x') + " z");

   // A result passed straight back in is read before the shared buffer is overwritten.
   const char* first = StringUnit::setUnit("a b c", 1, "x", Words);
   EXPECT_STREQ(StringUnit::setUnit(first, 2, "y", Words), "a x y");
   EXPECT_STREQ(StringUnit::removeUnit(StringUnit::getUnits("a b c d", 1, 3, Words), 0, Words), "c d");
}
