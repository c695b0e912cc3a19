/*
 * Exercises String and StringBuilder from construction through editing, searching, comparing,
 * hashing, interning and formatting. Strings share their data records, so many tests use isSame to
 * ask whether two Strings hold the same record, and == to ask whether their texts match. Edits
 * must leave other holders of a record unchanged. Tables pair calls with expected results, with
 * emphasis on positions and lengths beyond the end of the text. The StringBuilder tests at the end
 * also check the capacity, which shows when the buffer has grown.
 */
#include "core/util/str.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
   // The last sample holds two-byte UTF-8 characters: it is 5 bytes long but only 3 UTF-16 units,
   // so confusing the two lengths would show.
   const char* const sSamples[] = {"", "a", "Foo", "foobar", "Foobar Barfoo", "a1b", "\xC3\xA9t\xC3\xA9"};
}

TEST(String, EmptyStringsShareOneRecord)
{
   // The four constructors reach emptiness in different ways: by default, from an empty text, from
   // null, and from a count of 0 that ignores "xyz".
   const String a, b(""), c(static_cast<const char*>(nullptr)), d("xyz", 0);
   for (const String* s : {&a, &b, &c, &d})
   {
      EXPECT_TRUE(s->isEmpty());
      EXPECT_EQ(s->length(), 0u);
      // size counts the terminating zero byte, length does not.
      EXPECT_EQ(s->size(), 1u);
      EXPECT_STREQ(s->utf8(), "");
      EXPECT_TRUE(s->isSame(a));
      EXPECT_EQ(s->utf16()[0], 0);
   }
   // Results of length 0 are the same empty record.
   EXPECT_TRUE(String("abba").erase(0, 4).isEmpty());
   // Each of these operations has a non-empty input and must still end at an empty String, not at
   // a text of length 0 that reports otherwise.
   EXPECT_TRUE(String("abc").substr(1, 0).isEmpty());
   EXPECT_TRUE(String("   ").trim().isEmpty());
   EXPECT_TRUE(String("foofoo").replace(String("foo"), String("")).isEmpty());
}

TEST(String, BasicPropertiesHoldForEverySample)
{
   for (const char* text : sSamples)
   {
      SCOPED_TRACE(text);
      const String s(text);
      EXPECT_TRUE(s == s);
      EXPECT_FALSE(s != s);
      EXPECT_FALSE(s < s);
      EXPECT_FALSE(s > s);
      EXPECT_TRUE(s.equal(s));
      EXPECT_TRUE(s.equal(s, String::NoCase));
      EXPECT_EQ(s.length(), strlen(text));
      EXPECT_EQ(s.size(), strlen(text) + 1);

      // A round trip through UTF-16 must restore the same bytes, and converting the result again
      // must give the same units.
      const String fromUtf16(s.utf16());
      EXPECT_EQ(fromUtf16.length(), s.length());
      EXPECT_STREQ(fromUtf16.utf8(), text);
      EXPECT_EQ(std::u16string(fromUtf16.utf16()), std::u16string(s.utf16()));

      for (const char* other : sSamples)
      {
         // The samples are distinct texts, so this skips just the pairing of a sample with itself.
         if (strcmp(text, other) != 0)
         {
            EXPECT_NE(s, String(other)) << other;
         }
      }
   }
}

TEST(String, CopiesShareDataAndEditsNeverShowInCopies)
{
   String a("foobar");
   String b(a);
   EXPECT_TRUE(a.isSame(b));
   // Here b still shares its record with a, so the insertion has to give b a record of its own.
   b.insert(3, "-");
   EXPECT_STREQ(a.utf8(), "foobar");
   EXPECT_STREQ(b.utf8(), "foo-bar");
   a = a; // self-assignment keeps the data alive
   EXPECT_STREQ(a.utf8(), "foobar");
   // The source pointer lies inside the record being replaced, so that record must not be released
   // before its text has been taken.
   a = a.utf8(); // assigning the String's own characters changes nothing
   EXPECT_STREQ(a.utf8(), "foobar");
   String moved(std::move(b));
   EXPECT_STREQ(moved.utf8(), "foo-bar");
   // The moved-from String is read on purpose: it is left as a valid empty String.
   EXPECT_TRUE(b.isEmpty());
}

TEST(String, Trim)
{
   EXPECT_EQ(String(" Foobar Barfoo  \n\t ").trim(), String("Foobar Barfoo"));
   const String plain("Foobar");
   // With nothing to cut, trim hands back the same record instead of a copy.
   EXPECT_TRUE(plain.trim().isSame(plain));
   EXPECT_TRUE(String("    ").trim().isEmpty());
   EXPECT_TRUE(String().trim().isEmpty());
}

TEST(String, CompareWithCountAndModes)
{
   const String str("Foobar");
   struct Case
   {
      const char* text;
      // 0 means no limit, so "Foo" with n = 0 differs from "Foobar" while "Foo" with n = 3 matches
      // its start.
      U32 n;
      // 0 compares from the left with regard to case; NoCase and Right can be combined.
      U32 mode;
      bool equal;
   };
   const Case cases[] = {
      {"Foo", 3, 0, true},
      {"bar", 3, String::NoCase | String::Right, true},
      {"foo", 3, String::NoCase, true},
      {"BAR", 3, String::NoCase | String::Right, true},
      {"Foobar", 0, 0, true},
      {"Foo", 0, 0, false},
      {"foobar", 0, String::NoCase, true},
      {"FOOBAR", 0, String::NoCase, true},
      {"Foobar", 0, String::Right, true},
      {"foobar", 0, String::NoCase | String::Right, true},
      {"foo", 3, 0, false},
      {"xbar", 3, String::Right, true},    // only the last 3 bytes of each side take part
      {"ar", 3, String::Right, false},     // a shorter other text takes part whole
      {"Foobarbaz", 100, String::Right, false},
      {"", 10, String::Right, false},
      {"Foobar", 100, 0, true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(str.compare(c.text, c.n, c.mode) == 0, c.equal)
         << '"' << c.text << "\" n=" << c.n << " mode=" << c.mode;

   EXPECT_LT(String("abc").compare("abd"), 0);
   EXPECT_GT(String("abd").compare(String("abc")), 0);
   // With Right, n = 2 compares "ar" with "ar", the ends of both sides, and not the first two
   // bytes of the argument.
   EXPECT_EQ(str.compare(str.utf8(), 2, String::Right), 0);
   // Null compares like an empty text, so the result is the first byte's difference from 0.
   EXPECT_EQ(String("a").compare(nullptr), 'a');
}

TEST(String, EqualityModes)
{
   EXPECT_TRUE(String("Foo").equal(String("fOO"), String::NoCase));
   EXPECT_FALSE(String("Foo").equal(String("fOO")));
   // Ignoring case does not relax the length: a prefix is not equal.
   EXPECT_FALSE(String("Foo").equal(String("Fo"), String::NoCase));
   EXPECT_TRUE(String("Foo") == "Foo");
   EXPECT_TRUE(String("Foo") != "foo");
   // Interned texts that differ only in case are different records, but equal ignoring case.
   EXPECT_TRUE(String("Bar").intern().equal(String("bar").intern(), String::NoCase));
   EXPECT_FALSE(String("Bar").intern() == String("bar").intern());
   // Cached hashes never make unequal texts equal, nor equal ones unequal.
   const String x("collide"), y("collide");
   x.getHashCaseSensitive();
   y.getHashCaseSensitive();
   EXPECT_EQ(x, y);
}

TEST(String, Find)
{
   const String s("Foobar foo");
   struct Case
   {
      const char* needle;
      // For a forward search this is the first index tried. With Right, 0 means the end of the
      // text, and any other position starts one before it: "o" from 9 finds the one at 8.
      U32 pos;
      U32 mode;
      // The index is that of the needle's first byte in both directions, or -1 when there is no
      // match.
      S32 expected;
   };
   const Case cases[] = {
      {"foo", 0, 0, 7},
      {"Foo", 0, 0, 0},
      {"foo", 0, String::NoCase, 0},
      {"FOO", 1, String::NoCase, 7},
      {"foo", 0, String::Right, 7},
      {"foo", 7, String::Right, -1},       // backwards from one before index 7: "Foo" differs in case
      {"foo", 7, String::Right | String::NoCase, 0},
      {"o", 0, String::Right, 9},
      {"o", 9, String::Right, 8},
      {"xyz", 0, 0, -1},
      {"foo", 11, 0, -1},                   // positions past the end find nothing
      {"foo", 500, String::Right, 7},       // and search backwards from the end
      {"Foobar foo and more", 0, 0, -1},    // a needle longer than the text
      {"Foobar foo and more", 0, String::Right, -1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(s.find(c.needle, c.pos, c.mode), c.expected)
         << '"' << c.needle << "\" pos=" << c.pos << " mode=" << c.mode;

   EXPECT_EQ(s.find('o'), 1);
   EXPECT_EQ(s.find('o', 3), 8);
   EXPECT_EQ(s.find('O', 0, String::NoCase), 1);
   EXPECT_EQ(s.find('F', 0, String::Right), 0);
   EXPECT_EQ(s.find('f', 0, String::Right), 7);
   // Starting before index 4, the search meets 'b' at 3 straight away.
   EXPECT_EQ(s.find('b', 4, String::Right), 3);
   EXPECT_EQ(s.find('z'), -1);
   EXPECT_EQ(s.find('o', 1000), -1);
   EXPECT_EQ(s.find(String("bar")), 3);
   // An empty String has no last character to start from, so the backward search must stop before
   // it reads anything.
   EXPECT_EQ(String().find('a', 0, String::Right), -1);
   EXPECT_EQ(String().find("a", 0, String::Right), -1);
}

TEST(String, InsertEraseReplace)
{
   struct Case
   {
      // Each result is computed while the table is being built; the loop below only compares
      // texts.
      String result;
      const char* expected;
   };
   // Replacing a pattern goes from left to right without overlaps and does not look at inserted
   // text again: "aaaa" with "aa" to "b" gives "bb", and "aaa" with "a" to "aa" gives six letters
   // instead of growing forever. In the form with a position and length, the range is removed and
   // the new text put in its place, so null just removes it.
   const Case cases[] = {
      {String("aa").insert(1, 'c'), "aca"},
      {String("aa").insert(1, "cc"), "acca"},
      {String("aa").insert(1, String("cc")), "acca"},
      {String("aa").insert(1, "ccdddd", 2), "acca"},
      {String("aa").insert(1, "c", 10), "aca"},       // n past the end of the text reads only the text
      {String("aa").insert(1, "ccdddd", 0), "aa"},
      {String("aa").insert(99, "b"), "aab"},           // positions past the end insert at the end
      {String("aa").insert(99, 'b'), "aab"},
      {String().insert(0, "x"), "x"},
      {String("abba").erase(1, 2), "aa"},
      {String("abba").erase(0, 4), ""},
      {String("abba").erase(1, 0), "abba"},
      {String("abba").erase(2, 99), "ab"},             // lengths are cut at the end of the text
      {String("abba").erase(4, 1), "abba"},
      {String("abba").erase(99, 1), "abba"},
      {String("abba").replace(1, 2, "ccc"), "accca"},
      {String("abba").replace(1, 2, String("ccc")), "accca"},
      {String("abba").replace(0, 4, ""), ""},
      {String("abba").replace(2, 2, "c"), "abc"},
      {String("abba").replace(2, 99, "c"), "abc"},
      {String("abba").replace(99, 3, "c"), "abbac"},
      {String("abba").replace(1, 1, nullptr), "aba"},
      {String().replace('a', 'b'), ""},
      {String("ababc").replace('a', 'b'), "bbbbc"},
      {String("ababc").replace('d', 'e'), "ababc"},
      {String().replace(String("foo"), String("bar")), ""},
      {String("foobarfoo").replace(String("foo"), String("bar")), "barbarbar"},
      {String("foobar").replace(String("xx"), String("yy")), "foobar"},
      {String("foofoofoo").replace(String("foo"), String("")), ""},
      {String("aaaa").replace(String("aa"), String("b")), "bb"},
      {String("aaa").replace(String("a"), String("aa")), "aaaaaa"},
      {String("abc").replace(String(""), String("x")), "abc"}, // an empty pattern replaces nothing
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.result.utf8(), c.expected);
}

TEST(String, Substr)
{
   const String s("foobar");
   struct Case
   {
      U32 pos;
      U32 len;
      const char* expected;
   };
   // Position 4 with length 100 is cut to the two bytes that remain, and a position at or past the
   // end gives an empty String. NPos as length means everything up to the end, which is also what
   // leaving it out does.
   const Case cases[] = {
      {0, 3, "foo"}, {3, String::NPos, "bar"}, {2, 2, "ob"}, {2, 0, ""}, {0, 6, "foobar"},
      {4, 100, "ar"}, {6, 1, ""}, {100, 2, ""}, {5, String::NPos, "r"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(s.substr(c.pos, c.len).utf8(), c.expected) << c.pos << "," << c.len;
   EXPECT_STREQ(s.substr(3).utf8(), "bar");
}

TEST(String, Conversions)
{
   EXPECT_EQ(String::ToString(U32(1)), String("1"));
   // The largest U32 would print as -1 if it were formatted as signed.
   EXPECT_EQ(String::ToString(U32(4294967295u)), String("4294967295"));
   EXPECT_EQ(String::ToString(S32(-1)), String("-1"));
   // The nearest float to 1.01 is not exact, so the expected text shows that the output is rounded
   // to a short form.
   EXPECT_EQ(String::ToString(F32(1.01f)), String("1.01"));
   EXPECT_EQ(String::ToString("%s%i", "foo", 1), String("foo1"));
   EXPECT_TRUE(String::ToString("%s", "").isEmpty());
   const std::string big(5000, 'q');
   // The 5000 letters and the two brackets must all arrive, so a long result is not cut to some
   // fixed buffer.
   EXPECT_EQ(String::ToString("<%s>", big.c_str()).length(), 5002u);

   EXPECT_EQ(String::ToLower(String("foobar123.")), String("foobar123."));
   EXPECT_EQ(String::ToLower(String("FOOBAR123.")), String("foobar123."));
   EXPECT_EQ(String::ToUpper(String("barfoo123.")), String("BARFOO123."));
   EXPECT_EQ(String::ToUpper(String("BARFOO123.")), String("BARFOO123."));
   // Case conversion leaves bytes outside ASCII alone; changing one of them would break the UTF-8
   // sequence.
   EXPECT_EQ(String::ToUpper(String("\xC3\xA9")), String("\xC3\xA9"));
}

TEST(String, Concatenation)
{
   const String foo("foo"), bar("bar"), empty;
   EXPECT_EQ(foo + bar, String("foobar"));
   // Adding an empty String on either side returns the other operand's record without copying the
   // text.
   EXPECT_TRUE((empty + bar).isSame(bar));
   EXPECT_TRUE((foo + empty).isSame(foo));
   EXPECT_TRUE((empty + empty).isEmpty());
   EXPECT_EQ(String("fo") + 'o', String("foo"));
   EXPECT_EQ('f' + String("oo"), String("foo"));
   EXPECT_EQ(foo + "bar", String("foobar"));
   EXPECT_EQ("foo" + bar, String("foobar"));

   String s("a");
   s += 'b';
   s += "cd";
   s += String("ef");
   // Empty and null text both append nothing, so the six letters from the lines above are the
   // whole result.
   s += "";
   s += static_cast<const char*>(nullptr);
   EXPECT_EQ(s, String("abcdef"));
}

TEST(String, Hashes)
{
   EXPECT_EQ(String("foo").getHashCaseSensitive(), String("foo").getHashCaseSensitive());
   EXPECT_NE(String("foo").getHashCaseSensitive(), String("bar").getHashCaseSensitive());
   EXPECT_NE(String("foo").getHashCaseSensitive(), String("FOO").getHashCaseSensitive());
   // FOO and foo share the case-insensitive hash, as lookups that ignore case require, while the
   // case-sensitive hashes above differ.
   EXPECT_EQ(String("foo").getHashCaseInsensitive(), String("FOO").getHashCaseInsensitive());
   // Only the first 64 (63 ignoring case) bytes are hashed.
   const std::string head(64, 'h');
   EXPECT_EQ(String((head + "x").c_str()).getHashCaseSensitive(), String((head + "y").c_str()).getHashCaseSensitive());
   // Equal hashes are therefore no proof of equality: the text must still be compared.
   EXPECT_NE(String((head + "x").c_str()), String((head + "y").c_str()));
}

TEST(String, Interning)
{
   const String a = String("foo").intern();
   const String b = String("foo").intern();
   // Two separately built Strings end up with one record after intern, so isSame can stand for
   // equality between interned Strings.
   EXPECT_TRUE(a.isInterned());
   EXPECT_TRUE(a.isSame(b));
   EXPECT_FALSE(a.isSame(String("bar").intern()));
   EXPECT_FALSE(a.isSame(String("Foo").intern()));
   EXPECT_TRUE(a == b);
   EXPECT_TRUE(a != String("bar").intern());
   EXPECT_TRUE(a == String("foo")); // an interned String still equals a plain one by text
   // Interning an interned String gives back the same record.
   EXPECT_TRUE(a.intern().isSame(a));
   // Having the same text as an interned String does not make a new String interned; it takes the
   // call to intern.
   EXPECT_FALSE(String("foo").isInterned());
   EXPECT_TRUE(String().intern().isEmpty());
   // The UTF-16 form must also be available from an interned record.
   EXPECT_EQ(std::u16string(a.utf16()), u"foo");

   const std::string longText(20000, 'L'); // larger than one chunk of the intern storage
   const String l1 = String(longText.c_str()).intern();
   EXPECT_TRUE(l1.isSame(String(longText.c_str()).intern()));
   EXPECT_EQ(l1.length(), 20000u);
}

TEST(String, InterningFromManyThreadsGivesOneRecordPerText)
{
   const int threads = 8, texts = 200;
   // The outer vector gets its full size before a thread starts and does not grow later. Each
   // thread appends only to its own element, so the vectors need no lock and the only contention
   // is inside intern.
   std::vector<std::vector<String>> results(threads);
   std::vector<std::thread> workers;
   for (int t = 0; t < threads; ++t)
      workers.emplace_back([t, &results]() {
         // All threads intern the same 200 texts in the same order, which makes them likely to
         // meet on a text that has no record yet.
         for (int i = 0; i < texts; ++i)
            results[t].push_back(String(("threaded" + std::to_string(i)).c_str()).intern());
      });
   // The joins must come before the comparison, since they make the results of the threads visible
   // here.
   for (std::thread& w : workers)
      w.join();
   // Thread 0 serves as the reference; matching it in each row means that all eight threads got
   // the same record.
   for (int t = 1; t < threads; ++t)
      for (int i = 0; i < texts; ++i)
         EXPECT_TRUE(results[t][i].isSame(results[0][i]));
}

TEST(String, RelationalOperatorsUseNaturalOrder)
{
   // Runs of digits compare as numbers: "a2" comes before "a10", although by bytes '1' is less
   // than '2'. A text comes before its own extensions, as "a1" does before "a1a".
   const char* const ordered[] = {"a", "a0", "a1", "a1a", "a1b", "a2", "a10", "a20"};
   const int n = sizeof(ordered) / sizeof(ordered[0]);
   // Every ordered pair is tried, including each text with itself, so the strict operators must be
   // false and the others true on equality.
   for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
      {
         const String a(ordered[i]), b(ordered[j]);
         EXPECT_EQ(a < b, i < j) << ordered[i] << " " << ordered[j];
         EXPECT_EQ(a > b, i > j) << ordered[i] << " " << ordered[j];
         EXPECT_EQ(a <= b, i <= j) << ordered[i] << " " << ordered[j];
         EXPECT_EQ(a >= b, i >= j) << ordered[i] << " " << ordered[j];
      }
}

TEST(String, TrailingNumber)
{
   struct Case
   {
      const char* text;
      const char* base;
      S32 number; // 777 when the number must stay untouched
   };
   // A '-' or '_' directly before the digits is taken as a minus sign, so "foo_12" gives -12.
   // Spaces around the number are dropped, but a text without a number keeps them: "abc " comes
   // back unchanged. Only the last run of digits counts, so "a1b2" splits into "a1b" and 2.
   const Case cases[] = {
      {"foo12", "foo", 12},  {"foo_12", "foo", -12}, {"foo-12", "foo", -12}, {"a 5", "a", 5},
      {"123", "", 123},      {"abc", "abc", 777},    {"foo12  ", "foo", 12}, {"foo 12 ", "foo", 12},
      {"abc ", "abc ", 777}, {"", "", 777},          {"  ", "  ", 777},      {"-7", "", -7},
      {"box2", "box", 2},    {"col-1", "col", -1},   {"a1b2", "a1b", 2},
   };
   for (const Case& c : cases)
   {
      // The start value occurs in no row as a real number, so it reveals whether the function
      // wrote to its output.
      S32 number = 777;
      EXPECT_STREQ(String::getTrailingNumber(c.text, number).utf8(), c.base) << '"' << c.text << '"';
      EXPECT_EQ(number, c.number) << '"' << c.text << '"';
   }
   S32 number = 777;
   EXPECT_TRUE(String::getTrailingNumber(nullptr, number).isEmpty());
   EXPECT_EQ(number, 777);
}

TEST(StringBuilder, AppendsAndFormats)
{
   StringBuilder sb;
   sb.append("f");
   sb.append("oo");
   sb.append(String("ba"));
   // Just the first byte is taken, which completes "foobar" before the formatted "barfoo".
   sb.append("rfajskfdj", 1);
   sb.format("%s", "barfoo");
   EXPECT_EQ(sb.end(), String("foobarbarfoo"));
   EXPECT_EQ(sb.length(), 12u);
   sb.append('!');
   sb.append(static_cast<const char*>(nullptr));
   // Calling end does not close the builder: text appended after the first call shows up in the
   // second result.
   EXPECT_EQ(sb.end(), String("foobarbarfoo!"));
   // Thirteen characters fit in the inline buffer, so the capacity is still the starting one.
   EXPECT_EQ(sb.getCapacity(), StringBuilder::InlineSize);
   EXPECT_TRUE(StringBuilder().end().isEmpty());
}

TEST(StringBuilder, SpillsToTheHeapAndGrowsByDoubling)
{
   StringBuilder sb;
   std::string expected;
   for (int i = 0; i < 300; ++i)
   {
      const std::string piece = "0123456789";
      sb.append(piece.c_str());
      expected += piece;
   }
   // 300 pieces of 10 bytes make 3000, and the next capacity reached by doubling is 4096.
   EXPECT_EQ(sb.getCapacity(), 4096u);
   EXPECT_STREQ(sb.end().utf8(), expected.c_str());

   StringBuilder formatted;
   formatted.append("head:");
   const std::string big(10000, 'z');
   // The return value counts the formatted characters alone, without the five of "head:" already
   // present.
   EXPECT_EQ(formatted.format("%s", big.c_str()), 10000);
   // 10005 characters do not fit in 8192, so a single call has to double the capacity until it
   // reaches 16384.
   EXPECT_EQ(formatted.getCapacity(), 16384u);
   EXPECT_EQ(formatted.end(), String(("head:" + big).c_str()));

   // A piece of the builder's own text may be appended even when that moves the buffer.
   StringBuilder self;
   self.append(std::string(2000, 's').c_str());
   // The source is the builder's own buffer, so the old text must stay readable until it has been
   // copied.
   self.append(self.data(), self.length());
   EXPECT_EQ(self.end(), String(std::string(4000, 's').c_str()));
}
