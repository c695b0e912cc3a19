/*
 * Declares console methods, functions, groups, callbacks and documentation at file scope, then
 * checks the namespace entries that come of them. The declarations take effect before the tests
 * run and in the order they stand here, which the group and duplicate tests rely on. The tests
 * find entries by lookup or by walking mEntryList, and call them through Con::execute,
 * Con::executeGlobal or the entry itself. What the test method received travels back through
 * sLastMethodArgs, which outlives the single tests.
 */
#include "console/consoleInternal.h"
#include "console/objects/simObject.h"
#include "consoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// --- records declared the way engine code declares them ----------------------------------------------------

namespace
{
   // Written by twoArgs on a successful call and left as it is afterwards. A test that expects no
   // call has to clear it first.
   std::vector<std::string> sLastMethodArgs;
}

class RegistrationTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   // Writes the id and the namespace straight into the object's fields, so a test can choose both
   // freely. The namespace need not be that of the object's own class.
   void setTestIdentity(SimObjectId id, const char* nsName)
   {
      mId = id;
      mNameSpace = Con::lookupNamespace(nsName);
   }
   DECLARE_CONOBJECT(RegistrationTestObject);
};
IMPLEMENT_CONOBJECT(RegistrationTestObject);

// The limits count the name and the object slot as well: two script arguments make argc 4.
ConsoleMethod(RegistrationTestObject, twoArgs, const char*, 4, 4, "obj.twoArgs(a, b)")
{
   // Copies the texts into strings of their own, because the argv pointers need not stay valid
   // after the call.
   sLastMethodArgs.assign(argv, argv + argc);
   return "done";
}

// Must stay the last group with a text before RegTestGroupB, whose test expects this very text.
ConsoleFunctionGroupBegin(RegTestGroupA, "Text of group A.");
ConsoleFunction(regTestInGroup, S32, 1, 1, "()")
{
   return 1;
}
ConsoleFunctionGroupEnd(RegTestGroupA);
// A begin record without text carries the text of the group declared before it.
ConsoleFunctionGroupBegin(RegTestGroupB, nullptr);
ConsoleFunctionGroupEnd(RegTestGroupB);

// Nothing here documents RegTestCallbackClass itself. A test below depends on that when it expects
// the namespace to have no usage text.
ConsoleScriptCallback(RegTestCallbackClass, onCollide, "(obj, col) Called when the object collides.");

ConsoleDocClass(RegTestDocumented, "A namespace with documentation of its own.");

// Two records for one name: the entry is shared, and the record constructed first decides its contents.
static S32 firstDuplicate(SimObject*, S32, const char**)
{
   return 1;
}
static S32 secondDuplicate(SimObject*, S32, const char**)
{
   return 2;
}
// Statics of one source file are constructed from top to bottom, so swapping these two lines would
// turn the expected "first" and "1" around. The null class name puts the entry into the global
// namespace, where globalEntry finds it.
static ConsoleConstructor sDuplicateFirst(nullptr, "regTestDuplicate", firstDuplicate, "first", 1, 1);
static ConsoleConstructor sDuplicateSecond(nullptr, "regTestDuplicate", secondDuplicate, "second", 1, 1);

// --- helpers ---------------------------------------------------------------------------------------------

namespace
{
   // Searches the entries of this one namespace, not those of its parents, and keeps list order,
   // so a group's begin marker is at index 0 and its end marker at index 1. The type is compared
   // first, so that mGroupName is read from entries of the wanted type only.
   std::vector<Namespace::Entry*> markersOf(Namespace* ns, const char* groupName, S32 type)
   {
      std::vector<Namespace::Entry*> out;
      for (Namespace::Entry* walk = ns->mEntryList; walk; walk = walk->mNext)
         if (walk->mType == type && dStrcmp(walk->cb.mGroupName, groupName) == 0)
            out.push_back(walk);
      return out;
   }

   Namespace::Entry* globalEntry(const char* name)
   {
      return Namespace::global()->lookup(StringTable::insert(name));
   }
}

// --- tests -----------------------------------------------------------------------------------------------

TEST(ConsoleRegistration, MethodReceivesNameObjectIdAndArguments)
{
   RegistrationTestObject object;
   object.setTestIdentity(4711, "RegistrationTestObject");

   // Slot 1 is left empty for the object: the method sees the id there, as the text "4711".
   const char* argv[] = {"twoArgs", "", "a", "b"};
   EXPECT_STREQ(Con::execute(&object, 4, argv), "done");
   EXPECT_EQ(sLastMethodArgs, (std::vector<std::string>{"twoArgs", "4711", "a", "b"}));

   Namespace::Entry* entry = Con::lookupNamespace("RegistrationTestObject")->lookup(StringTable::insert("twoArgs"));
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->mMinArgs, 4);
   EXPECT_EQ(entry->mMaxArgs, 4);
   EXPECT_EQ(entry->mType, Namespace::Entry::StringCallbackType);
}

TEST(ConsoleRegistration, GroupMarkersPairUpWithTheSameTextInDeclarationOrder)
{
   std::vector<Namespace::Entry*> output = markersOf(Namespace::global(), "Output", Namespace::Entry::GroupMarker);
   ASSERT_EQ(output.size(), 2u);
   EXPECT_STREQ(output[0]->mUsage, "Functions to output to the console.");
   EXPECT_STREQ(output[1]->mUsage, "Functions to output to the console.");
   // The minimum lies above the maximum, so no argument count can satisfy both.
   EXPECT_EQ(output[0]->mMinArgs, -1);
   EXPECT_EQ(output[0]->mMaxArgs, -2);

   // Declaration order: the begin marker comes first, and the group's functions lie between the markers.
   Namespace::Entry* begin = output[0];
   Namespace::Entry* end = output[1];
   bool sawEcho = false;
   bool sawEnd = false;
   // Starts at the begin marker and stops at the end marker. An echo entry outside the pair
   // therefore doesn't count, and an end marker placed before the begin marker would leave sawEnd
   // false.
   for (Namespace::Entry* walk = begin; walk; walk = walk->mNext)
   {
      if (walk == end)
      {
         sawEnd = true;
         break;
      }
      // Compares addresses, not characters: the string table hands out one pointer per name.
      if (walk->mFunctionName == StringTable::insert("echo"))
         sawEcho = true;
   }
   EXPECT_TRUE(sawEnd);
   EXPECT_TRUE(sawEcho);
}

TEST(ConsoleRegistration, GroupWithoutTextTakesTheTextOfThePreviousGroup)
{
   std::vector<Namespace::Entry*> groupB =
      markersOf(Namespace::global(), "RegTestGroupB", Namespace::Entry::GroupMarker);
   ASSERT_EQ(groupB.size(), 2u);
   EXPECT_STREQ(groupB[0]->mUsage, "Text of group A.");
   // The end marker shows the inherited text too, not just the begin marker that was declared
   // without one.
   EXPECT_STREQ(groupB[1]->mUsage, "Text of group A.");
}

TEST(ConsoleRegistration, ScriptCallbackDeclarationLeavesTheNamespaceUsageAlone)
{
   Namespace* ns = Con::lookupNamespace("RegTestCallbackClass");
   std::vector<Namespace::Entry*> callbacks = markersOf(ns, "onCollide", Namespace::Entry::ScriptCallbackType);
   ASSERT_EQ(callbacks.size(), 1u);
   EXPECT_STREQ(callbacks[0]->mUsage, "(obj, col) Called when the object collides.");
   // The entry's function name contains "_cb", while the plain name "onCollide" sits in
   // mGroupName, which is what markersOf compares.
   EXPECT_NE(dStrstr(callbacks[0]->mFunctionName, "_cb"), nullptr);
   EXPECT_EQ(callbacks[0]->mMinArgs, -2);
   EXPECT_EQ(callbacks[0]->mMaxArgs, -3);
   EXPECT_EQ(ns->getUsage(), nullptr);

   // Markers can never be called.
   const char* argv[] = {callbacks[0]->mFunctionName};
   // The call goes straight to the entry and still yields an empty text rather than null.
   EXPECT_STREQ(callbacks[0]->execute(1, argv, &gEvalState), "");
}

TEST(ConsoleRegistration, NamespaceUsageRecordDocumentsTheNamespace)
{
   EXPECT_STREQ(Con::lookupNamespace("RegTestDocumented")->getUsage(), "A namespace with documentation of its own.");
}

TEST(ConsoleRegistration, DuplicateRecordsShareOneEntryAndTheFirstConstructedWins)
{
   Namespace::Entry* entry = globalEntry("regTestDuplicate");
   ASSERT_NE(entry, nullptr);
   EXPECT_STREQ(entry->mUsage, "first");
   const char* argv[] = {"regTestDuplicate"};
   // The result is the return value of firstDuplicate as text; secondDuplicate would give "2".
   EXPECT_STREQ(Con::executeGlobal(1, argv), "1");

   // A lookup would hide a second entry of the same name behind the first, so the whole list is
   // counted.
   S32 count = 0;
   for (Namespace::Entry* walk = Namespace::global()->mEntryList; walk; walk = walk->mNext)
      if (walk->mFunctionName == StringTable::insert("regTestDuplicate"))
         count++;
   EXPECT_EQ(count, 1);
}

TEST(ConsoleRegistration, RunTimeRegistrationMakesEntriesOfEachKind)
{
   // The lambdas capture nothing, which lets them convert to plain function pointers.
   Con::addCommandIntCallback("RegTestRunTime", "answer", [](SimObject*, S32, const char**) -> S32 { return 42; },
                              "answer()", 1, 1);
   Con::addCommandBoolCallback("RegTestRunTime", "yes", [](SimObject*, S32, const char**) { return true; }, "yes()",
                               1, 1);
   Con::addCommandFloatCallback("RegTestRunTime", "half", [](SimObject*, S32, const char**) -> F32 { return 0.5f; },
                                "half()", 1, 1);
   Con::addGlobalCommandStringCallback("regTestGlobalString",
                                       [](SimObject*, S32, const char** argv) -> const char* { return argv[0]; },
                                       "()", 1, 1);

   Namespace* ns = Con::lookupNamespace("RegTestRunTime");
   const char* answer[] = {"answer"};
   // Results come back as text whatever the callback returns: 42 as "42", true as "1" and 0.5f as
   // "0.5".
   EXPECT_STREQ(ns->lookup(StringTable::insert("answer"))->execute(1, answer, &gEvalState), "42");
   const char* yes[] = {"yes"};
   EXPECT_STREQ(ns->lookup(StringTable::insert("yes"))->execute(1, yes, &gEvalState), "1");
   const char* half[] = {"half"};
   EXPECT_STREQ(ns->lookup(StringTable::insert("half"))->execute(1, half, &gEvalState), "0.5");
   const char* global[] = {"regTestGlobalString"};
   EXPECT_STREQ(Con::executeGlobal(1, global), "regTestGlobalString");
   EXPECT_TRUE(Con::isFunction("regTestGlobalString"));
   EXPECT_FALSE(Con::isFunction("regTestNeverDefined"));

   Con::markCommandGroup("RegTestRunTime", "Later", "Late group.");
   Con::beginCommandOverload("RegTestRunTime", "answer", "answer(x)");
   EXPECT_EQ(markersOf(ns, "Later", Namespace::Entry::GroupMarker).size(), 1u);
   // The callable "answer" entry has the same name and namespace. The type filter in markersOf
   // keeps it out of the count.
   EXPECT_EQ(markersOf(ns, "answer", Namespace::Entry::OverloadMarker).size(), 1u);
}

TEST(ConsoleRegistration, NothingIsPrintedWhilePrintingIsDisabled)
{
   ConsoleCapture capture;
   ConsoleLogEntry* log = nullptr;
   U32 before = 0;
   // Only the number of log entries is kept. Every getLockLog here is followed at once by
   // unlockLog, so the log isn't held while printing.
   Con::getLockLog(log, before);
   Con::unlockLog();

   Con::setActive(false);
   EXPECT_FALSE(Con::isActive());
   Con::printf("this is dropped");
   // Printing is a setting of the whole console, so it has to be on again before other tests look
   // for messages.
   Con::setActive(true);

   U32 after = 0;
   Con::getLockLog(log, after);
   Con::unlockLog();
   EXPECT_TRUE(capture.all().empty());
   // The capture shows that no message was delivered, the unchanged count that none was stored in
   // the log either.
   EXPECT_EQ(after, before);
   EXPECT_TRUE(Con::isActive());
}

// Methods of a class are found through the namespaces of its subclasses, and refuse objects of other classes.
class RegistrationTestChild : public RegistrationTestObject
{
   typedef RegistrationTestObject Parent;

public:
   DECLARE_CONOBJECT(RegistrationTestChild);
};
// Declares no console method of its own, so a twoArgs call on a child can succeed only through the
// parent's namespace.
IMPLEMENT_CONOBJECT(RegistrationTestChild);

TEST(ConsoleRegistration, MethodsAreFoundThroughParentClassNamespaces)
{
   RegistrationTestChild child;
   child.setTestIdentity(12, "RegistrationTestChild");
   const char* argv[] = {"twoArgs", "", "x", "y"};
   EXPECT_STREQ(Con::execute(&child, 4, argv), "done");
   EXPECT_EQ(sLastMethodArgs, (std::vector<std::string>{"twoArgs", "12", "x", "y"}));

   // The object has no such method: silent and empty.
   ConsoleCapture capture;
   const char* missing[] = {"noSuchMethod", ""};
   EXPECT_STREQ(Con::execute(&child, 2, missing), "");
   EXPECT_TRUE(capture.all().empty());
}

// Has no console class declaration of its own, which is why the refusal below calls it a
// SimObject. Borrowing a namespace lets the method lookup succeed, so that the class check is what
// stops the call.
class RegistrationStranger : public SimObject
{
public:
   void borrowNamespace(const char* nsName) { mNameSpace = Con::lookupNamespace(nsName); }
};

TEST(ConsoleRegistration, MethodCalledOnAnObjectOfAnotherClassIsRefused)
{
   ConsoleCapture capture;
   RegistrationStranger stranger;
   stranger.borrowNamespace("RegistrationTestObject");
   // Earlier tests may have left arguments here, which would look like a call that got through.
   sLastMethodArgs.clear();
   const char* argv[] = {"twoArgs", "", "a", "b"};
   EXPECT_STREQ(Con::execute(&stranger, 4, argv), "");
   EXPECT_TRUE(sLastMethodArgs.empty());
   EXPECT_TRUE(capture.contains("RegistrationTestObject::twoArgs - called on SimObject, which is not a RegistrationTestObject."));

   // Objects without a namespace are reported.
   RegistrationStranger lost;
   capture.clear();
   EXPECT_STREQ(Con::execute(&lost, 4, argv), "");
   EXPECT_TRUE(capture.contains("Con::execute - 0 has no namespace: twoArgs"));
}
