// Built-in tests of String and StringBuilder ("Util/String", "Util/StringBuilder").
#include "core/util/str.h"
#include "util/unitTest.h"

using namespace UnitTesting;

// Runs the String checks group by group on short literals. The groups share no state, so they can
// be reordered or extended separately.
CreateUnitTest(TestString, "Util/String")
{
   void run() override
   {
      testEmpty();
      testBasics();
      testTrim();
      testCompare();
      testEditing();
      testConversions();
      testConcatenation();
      testHashesAndInterning();
      testNaturalOrder();
   }

   void testEmpty()
   {
      // size counts the terminator and length does not, so an empty String has size 1 and length
      // 0.
      String a;
      String b("");
      test(a.length() == 0 && a.size() == 1 && a.isEmpty(), "Default String is not empty");
      test(b.length() == 0 && b.size() == 1 && b.isEmpty(), "String of an empty text is not empty");
   }

   void testBasics()
   {
      // The last text consists of three two-byte UTF-8 characters. Its length is 6 because String
      // counts bytes, and it makes the UTF-16 round trip cover more than ASCII.
      static const char* const texts[] = {"", "a", "Foobar", "Hello, world!", "\xC3\xA4\xC3\xB6\xC3\xBC"};
      for (const char* text : texts)
      {
         String s(text);
         test(s == s && !(s != s) && !(s < s) && !(s > s), "A String does not equal itself");
         test(s.equal(s) && s.equal(s, String::NoCase), "A String is not equal to itself");
         test(s.length() == dStrlen(text) && s.size() == dStrlen(text) + 1, "Wrong length or size");
         String fromUtf16(s.utf16());
         test(fromUtf16.length() == s.length() && fromUtf16 == s, "UTF-16 round trip changed the String");
      }
      test(String("foo") != String("bar"), "Different texts compare equal");
   }

   void testTrim()
   {
      // Blanks, line feeds and tabs go from both ends, while the blank between the words stays.
      test(String(" Foobar Barfoo  \n\t ").trim() == "Foobar Barfoo", "Trim failed");
      test(String("Foobar").trim() == "Foobar", "Trim changed a text without white space");
      test(String("    ").trim().isEmpty(), "Trim of blanks is not empty");
   }

   // A length limits how much is compared, from the start or, with String::Right, from the end:
   // "bar" matches the last three characters of "Foobar". Without a length "Foo" must not match,
   // so a mere prefix is not equality.
   void testCompare()
   {
      String str("Foobar");
      test(str.compare("Foo", 3) == 0, "compare(Foo, 3) failed");
      test(str.compare("bar", 3, String::NoCase | String::Right) == 0, "compare(bar, 3, NoCase|Right) failed");
      test(str.compare("foo", 3, String::NoCase) == 0, "compare(foo, 3, NoCase) failed");
      test(str.compare("BAR", 3, String::NoCase | String::Right) == 0, "compare(BAR, 3, NoCase|Right) failed");
      test(str.compare("Foobar") == 0, "compare(Foobar) failed");
      test(str.compare("Foo") != 0, "compare(Foo) matched");
      // The 0 is there to reach the mode argument behind it. These texts have the full length of
      // str.
      test(str.compare("foobar", 0, String::NoCase) == 0, "compare(foobar, NoCase) failed");
      test(str.compare("FOOBAR", 0, String::NoCase) == 0, "compare(FOOBAR, NoCase) failed");
      test(str.compare("Foobar", 0, String::Right) == 0, "compare(Foobar, Right) failed");
      test(str.compare("foobar", 0, String::NoCase | String::Right) == 0, "compare(foobar, NoCase|Right) failed");
   }

   void testEditing()
   {
      test(String("aa").insert(1, 'c') == "aca", "insert of a character failed");
      test(String("aa").insert(1, "cc") == "acca", "insert of a text failed");
      test(String("aa").insert(1, String("cc")) == "acca", "insert of a String failed");
      // The last argument limits the inserted text, so only "cc" of "ccdddd" goes in.
      test(String("aa").insert(1, "ccdddd", 2) == "acca", "insert of part of a text failed");
      test(String("abba").erase(1, 2) == "aa", "erase failed");
      test(String("abba").erase(0, 4).isEmpty(), "erase of everything failed");
      // The arguments are start, length and new text. The replacement may be longer than the
      // range, as here, where two characters become three.
      test(String("abba").replace(1, 2, "ccc") == "accca", "replace of a range failed");
      test(String("abba").replace(1, 2, String("ccc")) == "accca", "replace of a range by a String failed");
      test(String("abba").replace(0, 4, "").isEmpty(), "replace of everything failed");
      test(String("abba").replace(2, 2, "c") == "abc", "replace of the tail failed");
      test(String().replace('a', 'b').isEmpty(), "replace of a character in an empty String failed");
      test(String("ababc").replace('a', 'b') == "bbbbc", "replace of a character failed");
      test(String("ababc").replace('d', 'e') == "ababc", "replace of a missing character changed the text");
      test(String().replace(String("foo"), String("bar")).isEmpty(), "replace in an empty String failed");
      // All occurrences are replaced, not only the first. The case with "foofoofoo" below has
      // adjacent matches and a result that shrinks to nothing.
      test(String("foobarfoo").replace(String("foo"), String("bar")) == "barbarbar", "replace of a text failed");
      test(String("foobar").replace(String("xx"), String("yy")) == "foobar", "replace of a missing text changed it");
      test(String("foofoofoo").replace(String("foo"), String("")).isEmpty(), "replace by nothing failed");
      String foobar("foobar");
      test(foobar.substr(0, 3) == "foo", "substr(0, 3) failed");
      // Without a length the piece runs to the end of the text.
      test(foobar.substr(3) == "bar", "substr(3) failed");
      test(foobar.substr(2, 2) == "ob", "substr(2, 2) failed");
      test(foobar.substr(2, 0).isEmpty(), "substr(2, 0) is not empty");
      test(foobar.substr(0, 6) == "foobar", "substr(0, 6) failed");
   }

   void testConversions()
   {
      test(String::ToString(U32(1)) == "1", "ToString(U32) failed");
      test(String::ToString(S32(-1)) == "-1", "ToString(S32) failed");
      // 1.01f is stored as slightly less than 1.01, so the expected text requires the conversion
      // to round instead of printing all digits.
      test(String::ToString(F32(1.01f)) == "1.01", "ToString(F32) failed");
      test(String::ToString("%s%i", "foo", 1) == "foo1", "ToString(format) failed");
      // The digits and the full stop must pass through unchanged, as must letters already in the
      // wanted case.
      test(String::ToLower("foobar123.") == "foobar123." && String::ToLower("FOOBAR123.") == "foobar123.",
           "ToLower failed");
      test(String::ToUpper("barfoo123.") == "BARFOO123." && String::ToUpper("BARFOO123.") == "BARFOO123.",
           "ToUpper failed");
   }

   void testConcatenation()
   {
      // Covers the operand types on both sides and an empty String in either place, since each mix
      // may select a different operator.
      test(String("foo") + String("bar") == "foobar", "String + String failed");
      test(String() + String("bar") == "bar", "empty + String failed");
      test(String("foo") + String() == "foo", "String + empty failed");
      test((String() + String()).isEmpty(), "empty + empty is not empty");
      test(String("fo") + 'o' == "foo", "String + character failed");
      test('f' + String("oo") == "foo", "character + String failed");
      test(String("foo") + "bar" == "foobar", "String + text failed");
      test("foo" + String("bar") == "foobar", "text + String failed");
   }

   void testHashesAndInterning()
   {
      test(String("foo").getHashCaseSensitive() == String("foo").getHashCaseSensitive(), "Equal texts hash apart");
      // Unequal texts may share a hash in general. This holds for the chosen pair and would need
      // another pair if a new hash function made them collide.
      test(String("foo").getHashCaseSensitive() != String("bar").getHashCaseSensitive(), "Different texts hash alike");
      test(String("foo").getHashCaseInsensitive() == String("FOO").getHashCaseInsensitive(),
           "Case-insensitive hashes differ");

      String a = String("foo").intern();
      String b = String("foo").intern();
      // isSame asks whether the data is shared, which is stricter than equal text. Interning
      // respects case, so "Foo" below must not share data with "foo".
      test(a.isSame(b) && a == b, "Interning the same text gave different data");
      test(!a.isSame(String("bar").intern()) && !a.isSame(String("Foo").intern()), "Different texts share data");
      test(a.isInterned(), "An interned String does not say so");
   }

   void testNaturalOrder()
   {
      // Must stay strictly ascending, because the loops expect each text to be less than all later
      // ones. Digit runs count as numbers: "a2" comes before "a10", although plain character order
      // would put "a10" first.
      static const char* const ordered[] = {"a", "a0", "a1", "a1a", "a1b", "a2", "a10", "a20"};
      const U32 count = sizeof(ordered) / sizeof(ordered[0]);
      for (U32 i = 0; i < count; ++i)
         for (U32 j = 0; j < count; ++j)
         {
            const String x(ordered[i]), y(ordered[j]);
            // Pairs with i greater than j need no branch, as the checks here already compare both
            // ways round.
            if (i < j)
               test(x < y && y > x && x <= y && y >= x, "Natural order is wrong");
            else if (i == j)
               test(!(x < y) && !(x > y) && x <= y && x >= y, "Natural order of equal texts is wrong");
         }
   }
};

// Checks that pieces of different kinds are joined in order and that no text is lost as the
// builder grows.
CreateUnitTest(TestStringBuilder, "Util/StringBuilder")
{
   void run() override
   {
      {
         StringBuilder builder;
         builder.append("f");
         builder.append("oo");
         builder.append(String("ba"));
         // Only the first character, "r", is taken. The pieces f, oo, ba and r make "foobar", and
         // format appends "barfoo" to it.
         builder.append("rfajskfdj", 1);
         builder.format("%s", "barfoo");
         test(builder.end() == "foobarbarfoo", "StringBuilder did not build foobarbarfoo");
      }
      {
         // Past the inline buffer: small pieces, then one large formatted text.
         StringBuilder builder;
         String expected;
         // Adds up to 3000 characters in steps of ten, with expected built alongside as the
         // reference.
         for (U32 i = 0; i < 300; ++i)
         {
            builder.append("0123456789");
            expected += "0123456789";
         }
         test(builder.end() == expected, "StringBuilder lost text when it moved to the heap");
         // The width pads the 7 with blanks to 10000 characters, so one append has to make room
         // for more than three times the text held so far.
         const String big(String::ToString("%10000d", 7));
         builder.format("%s", big.utf8());
         // The builder stays usable after the earlier end() call, and the second result must
         // contain the first text followed by the large one.
         test(builder.end() == expected + big, "StringBuilder lost text while growing");
      }
   }
};
