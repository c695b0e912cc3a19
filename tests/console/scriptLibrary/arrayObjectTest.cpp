// ArrayObject through its console methods: every sort, searches from the current position, the insert and
// erase rules, interning with and without case, and the operations between arrays.
#include "console/scriptLibrary/arrayObject.h"
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace simtest;

namespace
{
   // Arrays are filled and read back through console calls, so the element order a test sees is
   // the order a script would see.
   class ArrayObjectTest : public SimTest
   {
   protected:
      // Elements go in one by one with the add method, so duplicate keys are kept and the list
      // order is the index order. A name is needed only when another array has to find this one by
      // text.
      ArrayObject* array(std::vector<std::pair<const char*, const char*>> elements, const char* name = nullptr)
      {
         ArrayObject* object = make<ArrayObject>(name);
         for (const auto& [key, value] : elements)
            call(object, {"add", key, value});
         return object;
      }
      // Reads by index from 0 to count - 1 and leaves the current position alone, so a test can
      // list the keys and still check getCurrent afterwards.
      static std::vector<std::string> keys(ArrayObject* object)
      {
         std::vector<std::string> out;
         // The temporary index string lives until the end of the full expression, so its c_str()
         // stays valid for the whole call.
         for (U32 i = 0; i < object->count(); ++i)
            out.push_back(call(object, {"getKey", std::to_string(i).c_str()}));
         return out;
      }
      static std::vector<std::string> values(ArrayObject* object)
      {
         std::vector<std::string> out;
         for (U32 i = 0; i < object->count(); ++i)
            out.push_back(call(object, {"getValue", std::to_string(i).c_str()}));
         return out;
      }
   };

   // An EXPECT_EQ argument of the form Texts{"a", "b"} needs parentheses around it, because the
   // preprocessor would otherwise split it at the commas inside the braces.
   typedef std::vector<std::string> Texts;
}

// Each call runs on two mirrored arrays, one with the numbers as values and one with them as keys,
// so the same four letter lists serve sorts by value and by key. An empty list in a case means
// that side is not checked.
TEST_F(ArrayObjectTest, EverySort)
{
   struct Case
   {
      std::vector<const char*> call; // the method and its argument, if any
      Texts byValue;                 // the keys after sorting {(a,3), (b,10), (c,2)} (by value)
      Texts byKey;                   // the values after sorting {(3,a), (10,b), (2,c)} (by key)
   };
   // Alphabetical ascending runs from Z to A, descending from A to Z; numeric sorts run the usual way.
   const Texts zToA = {"a", "c", "b"}; // "3" "2" "10"
   // Compared as text, "10" comes before "2" because the character 1 is below 2, which gives b, c,
   // a.
   const Texts aToZ = {"b", "c", "a"}; // "10" "2" "3"
   // Compared as numbers, 2 < 3 < 10 gives c, a, b.
   const Texts numUp = {"c", "a", "b"};
   const Texts numDown = {"b", "a", "c"};
   const Case cases[] = {
      {{"sort"}, zToA, {}},          {{"sort", "0"}, zToA, {}},      {{"sort", "true"}, aToZ, {}},
      {{"sorta"}, zToA, {}},         {{"sortd"}, aToZ, {}},          {{"sortk"}, {}, zToA},
      {{"sortk", "false"}, {}, zToA}, {{"sortk", "1"}, {}, aToZ},    {{"sortka"}, {}, zToA},
      {{"sortkd"}, {}, aToZ},        {{"sortn"}, numUp, {}},         {{"sortn", "0"}, numUp, {}},
      {{"sortn", "TRUE"}, numDown, {}}, {{"sortna"}, numUp, {}},     {{"sortnd"}, numDown, {}},
      {{"sortnk"}, {}, numUp},       {{"sortnk", "1"}, {}, numDown}, {{"sortnka"}, {}, numUp},
      {{"sortnkd"}, {}, numDown},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.call[0]) + (c.call.size() > 1 ? std::string("(") + c.call[1] + ")" : ""));
      // Both arrays are built anew for each case, so an order left by an earlier sort cannot make
      // a later one pass.
      ArrayObject* byValue = array({{"a", "3"}, {"b", "10"}, {"c", "2"}});
      ArrayObject* byKey = array({{"3", "a"}, {"10", "b"}, {"2", "c"}});
      // The position is an index and does not follow its element: sort moves b from index 1 to
      // index 2, yet getCurrent must still answer 1.
      call(byValue, {"setCurrent", "1"});
      call(byValue, c.call);
      call(byKey, c.call);
      if (!c.byValue.empty())
      {
         EXPECT_EQ(keys(byValue), c.byValue);
      }
      if (!c.byKey.empty())
      {
         EXPECT_EQ(values(byKey), c.byKey);
      }
      EXPECT_EQ(call(byValue, {"getCurrent"}), "1");
   }
}

TEST_F(ArrayObjectTest, AlphabeticalSortsIgnoreCaseAndNumericSortsReadFloats)
{
   ArrayObject* words = array({{"1", "banana"}, {"2", "Cherry"}, {"3", "apple"}});
   call(words, {"sortd"});
   // A comparison by character code would put "Cherry" first, since capital letters come before
   // small ones in ASCII.
   EXPECT_EQ(values(words), (Texts{"apple", "banana", "Cherry"}));
   call(words, {"sorta"});
   EXPECT_EQ(values(words), (Texts{"Cherry", "banana", "apple"}));

   ArrayObject* numbers = array({{"a", "1.5"}, {"b", "-2"}, {"c", "1e1"}, {"d", "1.25"}});
   call(numbers, {"sortn"});
   // Read as floats the values are -2, 1.25, 1.5 and 10. Reading whole numbers only would make 1.5
   // and 1.25 equal and could not tell their order.
   EXPECT_EQ(keys(numbers), (Texts{"b", "d", "a", "c"}));

   // Texts that are no numbers (or not a number at all) sort somewhere, and nothing is lost.
   ArrayObject* odd = array({{"a", "nan"}, {"b", "x"}, {"c", "3"}, {"d", "nan"}, {"e", "-inf"}, {"f", "1"}});
   // NaN is neither less than, greater than nor equal to any number, so no order is expected here,
   // only that all six elements survive a sort in each direction.
   call(odd, {"sortn"});
   call(odd, {"sortnd"});
   EXPECT_EQ(odd->count(), 6u);

   ArrayObject* single = array({{"a", "1"}});
   call(single, {"sortn"});
   EXPECT_EQ(keys(single), (Texts{"a"}));
}

TEST_F(ArrayObjectTest, SearchesStartAtTheCurrentPosition)
{
   ArrayObject* object = array({{"a", "x"}, {"b", "y"}, {"a", "y"}});
   EXPECT_EQ(call(object, {"getIndexFromKey", "a"}), "0");
   EXPECT_EQ(call(object, {"getIndexFromValue", "y"}), "1");
   // With the position at 2, the key b at index 1 lies behind it and is not found, as the search
   // does not wrap round. The element at the position itself is included, so a is found at 2.
   EXPECT_EQ(call(object, {"moveLast"}), "2");
   EXPECT_EQ(call(object, {"getIndexFromKey", "b"}), "-1");
   EXPECT_EQ(call(object, {"getIndexFromKey", "a"}), "2");
   // Counting covers the whole array.
   EXPECT_EQ(call(object, {"countKey", "a"}), "2");
   EXPECT_EQ(call(object, {"countValue", "y"}), "2");
   EXPECT_EQ(call(object, {"countValue", "z"}), "0");
}

TEST_F(ArrayObjectTest, InsertAndEraseRules)
{
   ArrayObject* object = array({{"a", "1"}, {"b", "2"}, {"c", "3"}});
   // An index past the end is pulled back to the last element and the new one goes in front of it:
   // 5 becomes 2 in an array of three, so n lands before c, not after it.
   call(object, {"insert", "n", "9", "5"});
   EXPECT_EQ(keys(object), (Texts{"a", "b", "n", "c"}));
   // A negative index ends up in the same place as one that is too large, here index 3 of four
   // elements.
   call(object, {"insert", "m", "8", "-1"});
   EXPECT_EQ(keys(object), (Texts{"a", "b", "n", "m", "c"}));
   call(object, {"insert", "f", "0", "0"});
   EXPECT_EQ(keys(object), (Texts{"f", "a", "b", "n", "m", "c"}));

   ArrayObject* empty = array({});
   // An empty array has no last element to go in front of, so the new element simply becomes index
   // 0.
   call(empty, {"insert", "only", "1", "7"});
   EXPECT_EQ(keys(empty), (Texts{"only"}));

   ArrayObject* three = array({{"a", "1"}, {"b", "2"}, {"c", "3"}});
   // Unlike insert, erase does not pull an index into range: -1 and 3 both lie outside three
   // elements and change nothing.
   call(three, {"erase", "-1"});
   call(three, {"erase", "3"});
   EXPECT_EQ(keys(three), (Texts{"a", "b", "c"}));
   call(three, {"moveLast"});
   call(three, {"erase", "1"});
   EXPECT_EQ(keys(three), (Texts{"a", "c"}));
   EXPECT_EQ(call(three, {"getCurrent"}), "2"); // erase leaves the position as it was
   call(three, {"push_front", "z", "0"});
   EXPECT_EQ(keys(three), (Texts{"z", "a", "c"}));
   call(three, {"push_back", "y", "0"});
   EXPECT_EQ(keys(three), (Texts{"z", "a", "c", "y"}));
}

TEST_F(ArrayObjectTest, AccessOutsideTheArray)
{
   ArrayObject* object = array({{"a", "1"}});
   for (const char* index : {"-1", "1", "1000"})
   {
      EXPECT_EQ(call(object, {"getKey", index}), "");
      EXPECT_EQ(call(object, {"getValue", index}), "");
      // The setters take the text first and the index last. Outside the array they must neither
      // write nor add an element, which the key list after the loop confirms.
      call(object, {"setKey", "k", index});
      call(object, {"setValue", "v", index});
   }
   EXPECT_EQ(keys(object), (Texts{"a"}));
   call(object, {"setKey", "k", "0"});
   call(object, {"setValue", "v", "0"});
   EXPECT_EQ(keys(object), (Texts{"k"}));
   EXPECT_EQ(values(object), (Texts{"v"}));

   // Long texts come back whole.
   const std::string longValue(3000, 'q');
   call(object, {"setValue", longValue.c_str(), "0"});
   EXPECT_EQ(call(object, {"getValue", "0"}), longValue);
}

TEST_F(ArrayObjectTest, TheCurrentPosition)
{
   ArrayObject* object = array({{"a", "1"}, {"b", "2"}, {"c", "3"}});
   EXPECT_EQ(call(object, {"getCurrent"}), "0");
   // A move that fails answers -1 but keeps the position: it is still 0 here, so the following
   // moveNext gives 1. The same holds at the far end, where movePrev goes from 2 to 1.
   EXPECT_EQ(call(object, {"movePrev"}), "-1");
   EXPECT_EQ(call(object, {"moveNext"}), "1");
   EXPECT_EQ(call(object, {"moveNext"}), "2");
   EXPECT_EQ(call(object, {"moveNext"}), "-1");
   EXPECT_EQ(call(object, {"movePrev"}), "1");
   EXPECT_EQ(call(object, {"moveFirst"}), "0");

   ConsoleCapture capture;
   call(object, {"setCurrent", "3"});
   call(object, {"setCurrent", "-1"});
   EXPECT_EQ(capture.texts(), (Texts{"ArrayObject::setCurrent( 3 ) is out of the array bounds!",
                                     "ArrayObject::setCurrent( -1 ) is out of the array bounds!"}));
   // A refused setCurrent leaves the position where moveFirst put it.
   EXPECT_EQ(call(object, {"getCurrent"}), "0");

   // Removing from the ends pulls a position past the end back to the last element.
   call(object, {"setCurrent", "2"});
   call(object, {"pop_back"});
   EXPECT_EQ(call(object, {"getCurrent"}), "1");
   // One element remains, so position 1 is past the end and becomes 0.
   call(object, {"pop_front"});
   EXPECT_EQ(call(object, {"getCurrent"}), "0");
   EXPECT_EQ(keys(object), (Texts{"b"}));
   call(object, {"pop_back"});
   EXPECT_EQ(call(object, {"getCurrent"}), "-1");
   // An emptied array cannot move back, and searches in it find nothing.
   EXPECT_EQ(call(object, {"movePrev"}), "-1");
   call(object, {"add", "a", "1"});
   // The position was -1 before the add, yet the search must still reach the new element at index
   // 0.
   EXPECT_EQ(call(object, {"getIndexFromKey", "a"}), "0");
   call(object, {"pop_back"});
   // The array is already empty at this point, so this also covers removing from nothing.
   call(object, {"pop_front"});
   EXPECT_EQ(call(object, {"moveLast"}), "-1");
   call(object, {"add", "a", "1"});
   call(object, {"empty"});
   EXPECT_EQ(call(object, {"count"}), "0");
   // The empty method puts the position at 0, whereas popping the last element leaves it at -1.
   EXPECT_EQ(call(object, {"getCurrent"}), "0");
}

TEST_F(ArrayObjectTest, TextsAreInternedWithTheCaseFlag)
{
   // The spelling met first wins, so this array must be filled before the second one, and the
   // texts must not occur in another case anywhere earlier in the process.
   ArrayObject* first = array({{"ArrTestKEY", "ArrTestVALUE"}});
   ArrayObject* second = array({{"ArrTestKey", "ArrTestValue"}});
   // Without the flag a text takes the case it was first met with, anywhere.
   EXPECT_EQ(keys(second), (Texts{"ArrTestKEY"}));
   EXPECT_EQ(values(second), (Texts{"ArrTestVALUE"}));
   EXPECT_EQ(call(second, {"getIndexFromKey", "arrtestkey"}), "0");
   EXPECT_EQ(call(first, {"countValue", "ARRTESTvalue"}), "1");

   ArrayObject* exact = make<ArrayObject>();
   // The flag has to be set before the add, because the case of a text is settled when it is
   // stored.
   exact->setDataField(ste("caseSensitive"), nullptr, "1");
   call(exact, {"add", "ArrTestKey", "1"});
   EXPECT_EQ(keys(exact), (Texts{"ArrTestKey"}));
   EXPECT_EQ(call(exact, {"getIndexFromKey", "arrtestkey"}), "-1");
   EXPECT_EQ(call(exact, {"getIndexFromKey", "ArrTestKey"}), "0");
}

TEST_F(ArrayObjectTest, UniqueKeepsTheFirstInstance)
{
   ArrayObject* object = array({{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "1"}, {"b", "1"}});
   // The later a and b go, with their values 3 and 1, and the survivors keep their order. The
   // values are then 1, 2, 1, so uniqueValue drops c.
   call(object, {"uniqueKey"});
   EXPECT_EQ(keys(object), (Texts{"a", "b", "c"}));
   EXPECT_EQ(values(object), (Texts{"1", "2", "1"}));
   call(object, {"uniqueValue"});
   EXPECT_EQ(keys(object), (Texts{"a", "b"}));
}

TEST_F(ArrayObjectTest, OperationsBetweenArrays)
{
   ArrayObject* target = array({{"k1", "v1"}, {"k2", "v2"}}, "ArrTarget");
   // A position other than 0 shows that duplicate copies the position along with the elements.
   call(target, {"setCurrent", "1"});
   make<SimObject>("ArrNotAnArray");

   ArrayObject* copy = array({{"old", "x"}});
   EXPECT_EQ(call(copy, {"duplicate", "ArrTarget"}), "1");
   EXPECT_EQ(keys(copy), (Texts{"k1", "k2"}));
   EXPECT_EQ(call(copy, {"getCurrent"}), "1");
   // An array is its own duplicate: nothing is lost.
   EXPECT_EQ(call(target, {"duplicate", "ArrTarget"}), "1");
   EXPECT_EQ(keys(target), (Texts{"k1", "k2"}));

   ArrayObject* cropped = array({{"k2", "a"}, {"other", "b"}, {"k1", "c"}, {"k2", "d"}});
   // Crop removes each element whose key also occurs in the other array, whatever its value, so
   // both k2 elements and k1 go.
   EXPECT_EQ(call(cropped, {"crop", "ArrTarget"}), "1");
   EXPECT_EQ(keys(cropped), (Texts{"other"}));

   ArrayObject* appended = array({{"first", "0"}}, "ArrAppended");
   EXPECT_EQ(call(appended, {"append", "ArrTarget"}), "1");
   EXPECT_EQ(keys(appended), (Texts{"first", "k1", "k2"}));
   // Appending an array to itself must add only the three elements it held at the start; a loop
   // that kept checking the growing count would never end.
   EXPECT_EQ(call(appended, {"append", "ArrAppended"}), "1");
   EXPECT_EQ(keys(appended), (Texts{"first", "k1", "k2", "first", "k1", "k2"}));

   for (const char* method : {"duplicate", "crop", "append"})
   {
      // This object exists but is not an array, while the next name belongs to no object. Both
      // must answer 0 and leave the calling array unchanged.
      EXPECT_EQ(call(copy, {method, "ArrNotAnArray"}), "0");
      EXPECT_EQ(call(copy, {method, "ArrNobody"}), "0");
   }
   EXPECT_EQ(keys(copy), (Texts{"k1", "k2"}));
}

TEST_F(ArrayObjectTest, EchoListing)
{
   ArrayObject* object = array({{"a", "1"}, {"b", "two"}});
   ConsoleCapture capture;
   call(object, {"echo"});
   EXPECT_EQ(capture.texts(), (Texts{"ArrayObject Listing:", "Index   Key       Value", "0    [a]    =>    1",
                                     "1    [b]    =>    two"}));
}
