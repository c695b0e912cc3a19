/*
 * Checks how console namespaces resolve, replace and run functions, and how packages layer over
 * them, against the engine's real process-wide tables. Most tests register small callbacks whose
 * returned text tells which definition ran, link or package some namespaces, then resolve a name
 * through call() and compare the text. Namespaces, interned strings, active packages and
 * gEvalState outlive a single test and nothing here resets them, so tests use names of their own
 * and deactivate the packages they activate. Several expectations of a package count of zero rest
 * on that. Messages are read from a ConsoleCapture, which is made before the call that prints.
 */
#include "console/consoleInternal.h"
#include "consoleCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
   // Keeps its value from one test to the next, so a test that counts calls sets it to zero first.
   S32 sCalls = 0;

   const char* returnsA(SimObject*, S32, const char**)
   {
      return "A";
   }
   const char* returnsB(SimObject*, S32, const char**)
   {
      return "B";
   }
   const char* returnsPackaged(SimObject*, S32, const char**)
   {
      return "packaged";
   }
   const char* countsCalls(SimObject*, S32, const char**)
   {
      sCalls++;
      return "called";
   }

   // Interning equal text gives the same pointer back, which is why tests can compare getName()
   // and getPackage() with an entry directly.
   StringTableEntry ste(const char* text)
   {
      return StringTable::insert(text);
   }

   // Runs the visible definition of name in ns.
   std::string call(Namespace* ns, const char* name)
   {
      Namespace::Entry* entry = ns->lookup(ste(name));
      if (!entry)
         return "<none>";
      // The function's own name is argument 0 and is counted, so a function run through here must
      // be registered to accept a count of 1.
      const char* argv[] = {name};
      return entry->execute(1, argv, &gEvalState);
   }
}

TEST(Namespace, ChildDefinitionHidesParentAndSurvivesRedefinition)
{
   Namespace* parent = Con::lookupNamespace("NsTestParentB");
   Namespace* child = Con::lookupNamespace("NsTestChildA");
   parent->addCommand(ste("f"), returnsB, "f()", 1, 1);
   child->addCommand(ste("f"), returnsA, "f()", 1, 1);
   // The parent is named first and the child second. Both definitions of f exist before the link,
   // so the link must not disturb either.
   ASSERT_TRUE(Con::linkNamespaces("NsTestParentB", "NsTestChildA"));

   EXPECT_EQ(call(child, "f"), "A");
   EXPECT_EQ(call(parent, "f"), "B");

   // The namespaces are already linked and f has already been looked up, so this also shows that a
   // later lookup does not return the earlier definition.
   child->addCommand(ste("f"), returnsPackaged, "f()", 1, 1);
   EXPECT_EQ(call(child, "f"), "packaged");

   // An inherited name that the child does not define comes from the parent.
   parent->addCommand(ste("onlyInParent"), returnsB, "()", 1, 1);
   EXPECT_EQ(call(child, "onlyInParent"), "B");
   EXPECT_EQ(call(parent, "onlyInChild"), "<none>");

   EXPECT_TRUE(Con::unlinkNamespaces("NsTestParentB", "NsTestChildA"));
   EXPECT_EQ(call(child, "onlyInParent"), "<none>");
}

TEST(Namespace, LinksAreCountedAndUnlinkedOneByOne)
{
   Namespace* a = Con::lookupNamespace("NsCountA");
   Namespace* b = Con::lookupNamespace("NsCountB");
   EXPECT_TRUE(Con::linkNamespaces("NsCountB", "NsCountA"));
   EXPECT_TRUE(Con::linkNamespaces("NsCountB", "NsCountA"));
   // The count is kept on the child. Linking the same pair again succeeds and raises it from 1 to
   // 2 instead of being refused.
   EXPECT_EQ(a->mRefCountToParent, 2);

   EXPECT_TRUE(Con::unlinkNamespaces("NsCountB", "NsCountA"));
   // The first unlink takes the count from 2 to 1, so the parent stays; the second reaches 0 and
   // clears it.
   EXPECT_EQ(a->getParent(), b);
   EXPECT_TRUE(Con::unlinkNamespaces("NsCountB", "NsCountA"));
   EXPECT_EQ(a->getParent(), nullptr);
}

// Lookups through every namespace follow each link and unlink, whether or not other namespaces link below the
// one that changed (their tables may be shared with it).
TEST(Namespace, LookupsFollowLinksAboveAndBelow)
{
   // The shape is base above both mid and leaf, with kid below mid. Only base defines chainFn, so
   // kid has to reach it through two links.
   Namespace* base = Con::lookupNamespace("NsChainBase");
   Namespace* mid = Con::lookupNamespace("NsChainMid");
   Namespace* kid = Con::lookupNamespace("NsChainKid");
   Namespace* leaf = Con::lookupNamespace("NsChainLeaf");
   base->addCommand(ste("chainFn"), returnsB, "()", 1, 1);
   ASSERT_TRUE(Con::linkNamespaces("NsChainBase", "NsChainMid"));
   ASSERT_TRUE(Con::linkNamespaces("NsChainMid", "NsChainKid"));
   ASSERT_TRUE(Con::linkNamespaces("NsChainBase", "NsChainLeaf"));
   // Looking up before anything is unlinked matters: a result remembered here and not refreshed
   // would show up as a wrong answer further down.
   EXPECT_EQ(call(kid, "chainFn"), "B");
   EXPECT_EQ(call(leaf, "chainFn"), "B");

   // A namespace nothing links below.
   ASSERT_TRUE(Con::unlinkNamespaces("NsChainBase", "NsChainLeaf"));
   EXPECT_EQ(call(leaf, "chainFn"), "<none>");
   // Kid reaches base through mid, so cutting leaf's link must leave it alone.
   EXPECT_EQ(call(kid, "chainFn"), "B");

   // A namespace with another below it: the one below loses the function too.
   ASSERT_TRUE(Con::unlinkNamespaces("NsChainBase", "NsChainMid"));
   EXPECT_EQ(call(mid, "chainFn"), "<none>");
   EXPECT_EQ(call(kid, "chainFn"), "<none>");
   // Restoring mid's link is enough for kid to find the function again, because kid's own link to
   // mid was never cut.
   ASSERT_TRUE(Con::linkNamespaces("NsChainBase", "NsChainMid"));
   EXPECT_EQ(call(kid, "chainFn"), "B");

   // A link that another object already made changes nothing, and its unlink only counts down.
   ASSERT_TRUE(Con::linkNamespaces("NsChainBase", "NsChainMid"));
   // The count goes from 1 to 2 and back to 1, so base is still mid's parent.
   ASSERT_TRUE(Con::unlinkNamespaces("NsChainBase", "NsChainMid"));
   EXPECT_EQ(call(kid, "chainFn"), "B");
   ASSERT_TRUE(Con::unlinkNamespaces("NsChainMid", "NsChainKid"));
   ASSERT_TRUE(Con::unlinkNamespaces("NsChainBase", "NsChainMid"));
   EXPECT_EQ(call(kid, "chainFn"), "<none>");
}

TEST(Namespace, ParentLinkageCannotChange)
{
   ConsoleCapture capture;
   ASSERT_TRUE(Con::linkNamespaces("NsFixedB", "NsFixedA"));
   // NsFixedA already has a parent, and a second, different one is refused rather than replacing
   // it.
   EXPECT_FALSE(Con::linkNamespaces("NsFixedC", "NsFixedA"));
   EXPECT_TRUE(capture.contains("Error: cannot change namespace parent linkage of NsFixedA from NsFixedB to NsFixedC."));
   EXPECT_EQ(Con::lookupNamespace("NsFixedA")->getParent(), Con::lookupNamespace("NsFixedB"));

   // An unlink has to name the actual parent. The message reports the parent that is in place,
   // NsFixedB, not the NsFixedC that was asked for.
   EXPECT_FALSE(Con::unlinkNamespaces("NsFixedC", "NsFixedA"));
   EXPECT_TRUE(capture.contains("Namespace::unlinkClass - cannot unlink namespace parent linkage for NsFixedA for NsFixedB."));

   EXPECT_FALSE(Con::unlinkNamespaces("NsFixedA", "NsFixedA"));
   EXPECT_TRUE(capture.contains("Con::unlinkNamespaces - trying to unlink 'NsFixedA' from itself, aborting."));
}

TEST(Namespace, LinksThatWouldMakeACycleAreRefused)
{
   ConsoleCapture capture;
   ASSERT_TRUE(Con::linkNamespaces("NsCycleTop", "NsCycleMid"));
   ASSERT_TRUE(Con::linkNamespaces("NsCycleMid", "NsCycleLeaf"));
   // Top is already the ancestor of Leaf, so this link would close the loop Top, Leaf, Mid, Top,
   // and a walk up the parents for a missing name would never reach a null parent.
   EXPECT_FALSE(Con::linkNamespaces("NsCycleLeaf", "NsCycleTop"));
   EXPECT_FALSE(Con::linkNamespaces("NsCycleSelf", "NsCycleSelf"));
   EXPECT_EQ(Con::lookupNamespace("NsCycleTop")->getParent(), nullptr);
   EXPECT_EQ(Con::lookupNamespace("NsCycleSelf")->getParent(), nullptr);
   // Lookups still end.
   EXPECT_EQ(Con::lookupNamespace("NsCycleLeaf")->lookup(ste("nothingHere")), nullptr);
}

TEST(Namespace, PackageReplacesAFunctionUntilDeactivated)
{
   Namespace* global = Namespace::global();
   global->addCommand(ste("nsPkgTestFn"), returnsA, "()", 1, 1);
   Namespace::find(ste("nsPkgTestFn_unused"));
   // A null name with a package means that package's layer over the global namespace; a class name
   // in its place gives the layer over that class.
   Namespace* package = Namespace::find(nullptr, ste("NsTestPackageP"));
   package->addCommand(ste("nsPkgTestFn"), returnsPackaged, "()", 1, 1);
   // A package is known as such before it is activated.
   EXPECT_TRUE(Namespace::isPackage(ste("NsTestPackageP")));
   EXPECT_FALSE(Namespace::isPackage(ste("NsTestNoSuchPackage")));

   EXPECT_EQ(call(global, "nsPkgTestFn"), "A");
   Namespace::activatePackage(ste("NsTestPackageP"));
   EXPECT_EQ(call(global, "nsPkgTestFn"), "packaged");

   // The package's function reaches the definition it replaced through its namespace's parent.
   Namespace::Entry* active = global->lookup(ste("nsPkgTestFn"));
   // An assertion rather than an expectation, because the next line looks a name up through this
   // pointer.
   ASSERT_NE(active->mNamespace->getParent(), nullptr);
   // Starting the lookup one step above the packaged definition skips it, so the original answers
   // although the package is still active.
   EXPECT_EQ(call(active->mNamespace->getParent(), "nsPkgTestFn"), "A");

   Namespace::deactivatePackage(ste("NsTestPackageP"));
   EXPECT_EQ(call(global, "nsPkgTestFn"), "A");
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
}

TEST(Namespace, PackagesLayerOverClassNamespacesAndKeepTheirParents)
{
   Namespace* base = Con::lookupNamespace("NsPkgClassBase");
   Namespace* cls = Con::lookupNamespace("NsPkgClass");
   base->addCommand(ste("speak"), returnsB, "()", 1, 1);
   cls->addCommand(ste("speak"), returnsA, "()", 1, 1);
   ASSERT_TRUE(Con::linkNamespaces("NsPkgClassBase", "NsPkgClass"));
   Namespace::find(ste("NsPkgClass"), ste("NsPkgLayer"))->addCommand(ste("speak"), returnsPackaged, "()", 1, 1);

   Namespace::activatePackage(ste("NsPkgLayer"));
   // The pointer was fetched before the activation and still finds the packaged definition, so
   // holders of a Namespace pointer need not look it up again.
   EXPECT_EQ(call(cls, "speak"), "packaged");
   // The class's parent link is the one of its bottom layer.
   EXPECT_FALSE(Con::linkNamespaces("NsPkgOther", "NsPkgClass"));
   Namespace::deactivatePackage(ste("NsPkgLayer"));

   EXPECT_EQ(call(cls, "speak"), "A");
   // With the layer gone, the class hangs directly below its base again.
   EXPECT_EQ(cls->getParent(), base);
}

TEST(Namespace, DeactivatingAPackageDeactivatesTheOnesActivatedAfterIt)
{
   Namespace::find(nullptr, ste("NsTestP1"))->addCommand(ste("nsP1Fn"), returnsA, "()", 1, 1);
   Namespace::find(nullptr, ste("NsTestP2"))->addCommand(ste("nsP2Fn"), returnsB, "()", 1, 1);
   Namespace::activatePackage(ste("NsTestP1"));
   Namespace::activatePackage(ste("NsTestP2"));
   Namespace::activatePackage(ste("NsTestP1")); // already active: nothing
   EXPECT_EQ(Namespace::getActivePackagesCount(), 2u);
   EXPECT_EQ(call(Namespace::global(), "nsP2Fn"), "B");

   // Packages stack in the order of activation. NsTestP2 lies on top of NsTestP1, so taking out
   // the lower one removes both and the count drops from 2 to 0.
   Namespace::deactivatePackage(ste("NsTestP1"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   EXPECT_EQ(call(Namespace::global(), "nsP1Fn"), "<none>");
   EXPECT_EQ(call(Namespace::global(), "nsP2Fn"), "<none>");
}

TEST(Namespace, UnlinkAndRelinkPackagesRestoreTheActiveSet)
{
   Namespace::find(nullptr, ste("NsRelinkP"))->addCommand(ste("nsRelinkFn"), returnsPackaged, "()", 1, 1);
   Namespace::activatePackage(ste("NsRelinkP"));
   // Takes the active packages out but remembers them, so that relinkPackages() can put them back
   // without being told their names.
   Namespace::unlinkPackages();
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
   Namespace::relinkPackages();
   EXPECT_EQ(Namespace::getActivePackagesCount(), 1u);
   EXPECT_EQ(call(Namespace::global(), "nsRelinkFn"), "packaged");
   Namespace::deactivatePackage(ste("NsRelinkP"));
}

TEST(Namespace, AtMost512PackagesAreActive)
{
   ConsoleCapture capture;
   // Filling to exactly the limit relies on no package being active beforehand. None of these
   // packages defines a function, and they still count.
   for (U32 i = 0; i < Con::MaxActivePackages; ++i)
   {
      char name[32];
      dSprintf(name, sizeof(name), "NsLimitPkg%u", i);
      Namespace::activatePackage(ste(name));
   }
   EXPECT_EQ(Namespace::getActivePackagesCount(), U32(Con::MaxActivePackages));
   Namespace::activatePackage(ste("NsLimitOneTooMany"));
   EXPECT_TRUE(capture.contains("ActivatePackage(NsLimitOneTooMany) failed - Max package limit reached: 512"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), U32(Con::MaxActivePackages));
   // The first one activated lies at the bottom, so deactivating it alone clears all 512.
   Namespace::deactivatePackage(ste("NsLimitPkg0"));
   EXPECT_EQ(Namespace::getActivePackagesCount(), 0u);
}

TEST(Namespace, PackageConsoleFunctions)
{
   Namespace::find(nullptr, ste("NsScriptPkg"))->addCommand(ste("nsScriptPkgFn"), returnsA, "()", 1, 1);
   // The same operations as scripts reach them: the function name is argument 0, hence a count of
   // 2, and the answer comes back as text.
   const char* isPkg[] = {"isPackage", "NsScriptPkg"};
   EXPECT_STREQ(Con::executeGlobal(2, isPkg), "1");
   const char* activate[] = {"activatePackage", "NsScriptPkg"};
   Con::executeGlobal(2, activate);
   EXPECT_EQ(call(Namespace::global(), "nsScriptPkgFn"), "A");
   const char* deactivate[] = {"deactivatePackage", "NsScriptPkg"};
   Con::executeGlobal(2, deactivate);
   EXPECT_EQ(call(Namespace::global(), "nsScriptPkgFn"), "<none>");
}

TEST(Namespace, WrongArgumentCountPrintsTheUsageAndDoesNotCall)
{
   ConsoleCapture capture;
   Namespace* ns = Con::lookupNamespace("NsArgs");
   // Both limits include the function name, so 3 and 3 mean the name plus two arguments. Below,
   // counts of 2 and 4 are refused and 3 runs.
   ns->addCommand(ste("needsThree"), countsCalls, "obj.needsThree(x)", 3, 3);
   sCalls = 0;

   const char* argv[] = {"needsThree", "1"};
   EXPECT_STREQ(ns->lookup(ste("needsThree"))->execute(2, argv, &gEvalState), "");
   EXPECT_EQ(sCalls, 0);
   // Must stop the test when it fails, since the lines after it index both entries.
   ASSERT_EQ(capture.all().size(), 2u);
   EXPECT_EQ(capture.all()[0].text, "NsArgs::needsThree - wrong number of arguments.");
   EXPECT_EQ(capture.all()[1].text, "usage: obj.needsThree(x)");
   EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Warning));

   const char* four[] = {"needsThree", "1", "2", "3"};
   EXPECT_STREQ(ns->lookup(ste("needsThree"))->execute(4, four, &gEvalState), "");
   const char* three[] = {"needsThree", "1", "2"};
   EXPECT_STREQ(ns->lookup(ste("needsThree"))->execute(3, three, &gEvalState), "called");
   // Of the three calls so far, the two with a wrong count never reached the callback.
   EXPECT_EQ(sCalls, 1);

   // Zero means no limit.
   ns->addCommand(ste("anyCount"), countsCalls, "()", 2, 0);
   const char* many[] = {"anyCount", "1", "2", "3", "4", "5", "6"};
   EXPECT_STREQ(ns->lookup(ste("anyCount"))->execute(7, many, &gEvalState), "called");
}

TEST(Namespace, ResultsOfEachKindBecomeText)
{
   Namespace* ns = Con::lookupNamespace("NsResults");
   // The callback's return type selects how its result is turned into text. The last one needs its
   // type written out, because a bare nullptr would not be deduced as const char*.
   ns->addCommand(ste("i"), [](SimObject*, S32, const char**) -> S32 { return 42; }, "", 1, 1);
   ns->addCommand(ste("neg"), [](SimObject*, S32, const char**) -> S32 { return -7; }, "", 1, 1);
   ns->addCommand(ste("b"), [](SimObject*, S32, const char**) { return true; }, "", 1, 1);
   ns->addCommand(ste("nb"), [](SimObject*, S32, const char**) { return false; }, "", 1, 1);
   ns->addCommand(ste("fl"), [](SimObject*, S32, const char**) -> F32 { return 1.25f; }, "", 1, 1);
   ns->addCommand(ste("big"), [](SimObject*, S32, const char**) -> F32 { return 1.0e7f; }, "", 1, 1);
   ns->addCommand(ste("huge"), [](SimObject*, S32, const char**) -> F32 { return 1.5e20f; }, "", 1, 1);
   ns->addCommand(ste("v"), [](SimObject*, S32, const char**) {}, "", 1, 1);
   ns->addCommand(ste("s"), [](SimObject*, S32, const char**) -> const char* { return nullptr; }, "", 1, 1);

   EXPECT_EQ(call(ns, "i"), "42");
   EXPECT_EQ(call(ns, "neg"), "-7");
   EXPECT_EQ(call(ns, "b"), "1");
   EXPECT_EQ(call(ns, "nb"), "0");
   EXPECT_EQ(call(ns, "fl"), "1.25");
   // Needs more than the six significant digits printf's %g gives by default, which would print
   // 1e+07. The next value is large enough to take the exponent form.
   EXPECT_EQ(call(ns, "big"), "10000000");
   EXPECT_EQ(call(ns, "huge"), "1.5e+20");
   EXPECT_EQ(call(ns, "v"), "");
   // A null result arrives as empty text, which call() depends on when it builds a std::string
   // from it.
   EXPECT_EQ(call(ns, "s"), "");
}

TEST(Namespace, ToolsOnlyFunctionsRefuseCallsFromOutsideTools)
{
   ConsoleCapture capture;
   sCalls = 0;
   // The final true marks the function as tools only. The null namespace stands for the global
   // one, so the message below has nothing before the "::".
   Con::addCommandStringCallback(nullptr, "nsToolOnly", countsCalls, "()", 1, 1, true);
   const char* argv[] = {"nsToolOnly"};
   EXPECT_STREQ(Con::executeGlobal(1, argv), "");
   EXPECT_EQ(sCalls, 0);
   EXPECT_TRUE(capture.contains("::nsToolOnly - attempting to call tools only function from outside of tools"));

   // The hooks are shared by the whole process. The changed set starts as a copy so the other
   // hooks keep working, and the saved set is put back afterwards.
   Con::ScriptHooks saved = Con::getScriptHooks();
   Con::ScriptHooks tools = saved;
   tools.isCurrentScriptToolScript = []() { return true; };
   Con::setScriptHooks(tools);
   // An expectation, not an assertion, so the hooks are restored even if this fails.
   EXPECT_STREQ(Con::executeGlobal(1, argv), "called");
   Con::setScriptHooks(saved);
   EXPECT_EQ(sCalls, 1);
}

TEST(Namespace, UnknownGlobalCommandIsReported)
{
   ConsoleCapture capture;
   const char* argv[] = {"nsNoSuchCommand", "x"};
   EXPECT_STREQ(Con::executeGlobal(2, argv), "");
   EXPECT_TRUE(capture.contains("nsNoSuchCommand: Unknown command."));
}

TEST(Namespace, EntryListIsSortedIgnoringCaseAndHoldsNearestDefinitions)
{
   Namespace* parent = Con::lookupNamespace("NsListParent");
   Namespace* child = Con::lookupNamespace("NsListChild");
   parent->addCommand(ste("Bravo"), returnsB, "", 1, 1);
   parent->addCommand(ste("alpha"), returnsB, "", 1, 1);
   child->addCommand(ste("alpha"), returnsA, "", 1, 1);
   child->addCommand(ste("Charlie"), returnsA, "", 1, 1);
   ASSERT_TRUE(Con::linkNamespaces("NsListParent", "NsListChild"));

   Vector<Namespace::Entry*> entries;
   child->getEntryList(&entries);
   // Four definitions give three entries: the child's alpha hides the parent's.
   ASSERT_EQ(entries.size(), 3u);
   // Comparing bytes would put "alpha" last, after the capitals; ignoring case puts it first.
   EXPECT_STREQ(entries[0]->mFunctionName, "alpha");
   EXPECT_EQ(entries[0]->mNamespace, child);
   EXPECT_STREQ(entries[1]->mFunctionName, "Bravo");
   EXPECT_STREQ(entries[2]->mFunctionName, "Charlie");
}

TEST(Namespace, BacktraceListsTheFramesFromBottomToTop)
{
   // Names interned here first: interning keeps the letter case of the first text it met.
   ConsoleCapture capture;
   gEvalState.pushFrame(ste("btMain"), Namespace::global());
   gEvalState.pushFrame(ste("btBar"), Con::lookupNamespace("BtFoo"));
   const char* argv[] = {"backtrace"};
   Con::executeGlobal(1, argv);
   // One pop for each push, since other tests run on the same gEvalState.
   gEvalState.popFrame();
   gEvalState.popFrame();
   EXPECT_TRUE(capture.contains("BackTrace: ->btMain->BtFoo::btBar"));

   // Drops the first trace, so the next check can be met only by the line printed with no frames
   // left.
   capture.clear();
   Con::executeGlobal(1, argv);
   EXPECT_TRUE(capture.contains("BackTrace: "));
}

TEST(Namespace, TabCompletionCyclesThroughMatchingFunctions)
{
   Namespace* global = Namespace::global();
   // Registered out of order and in mixed case, so the order of the completions below has to come
   // from sorting without regard to case.
   global->addCommand(ste("zzTabGamma"), returnsA, "", 1, 1);
   global->addCommand(ste("zzTabAlpha"), returnsA, "", 1, 1);
   global->addCommand(ste("ZZTABbeta"), returnsA, "", 1, 1);

   char line[4096] = "zzTab";
   // The arguments are the line, the cursor, the buffer size and the direction, true being
   // forwards. The result is the new cursor, here 10, the length of "zzTabAlpha".
   U32 cursor = Con::tabComplete(line, 5, sizeof(line), true);
   EXPECT_STREQ(line, "zzTabAlpha");
   EXPECT_EQ(cursor, 10u);
   // The line now reads "zzTabAlpha", yet the next match is "ZZTABbeta", so the five characters
   // first typed are remembered between calls. The caller passes back the cursor it was given.
   cursor = Con::tabComplete(line, cursor, sizeof(line), true);
   EXPECT_STREQ(line, "ZZTABbeta");
   cursor = Con::tabComplete(line, cursor, sizeof(line), true);
   EXPECT_STREQ(line, "zzTabGamma");
   // Past the last match the line stays.
   cursor = Con::tabComplete(line, cursor, sizeof(line), true);
   EXPECT_STREQ(line, "zzTabGamma");
   cursor = Con::tabComplete(line, cursor, sizeof(line), false);
   EXPECT_STREQ(line, "ZZTABbeta");

   // Backwards from the typed text picks the last name in order.
   char back[4096] = "zzTab";
   Con::tabComplete(back, 5, sizeof(back), false);
   EXPECT_STREQ(back, "zzTabGamma");

   // The completed word is the one after a blank or an opening parenthesis.
   char nested[4096] = "echo(zzTabA";
   Con::tabComplete(nested, 11, sizeof(nested), true);
   EXPECT_STREQ(nested, "echo(zzTabAlpha");

   // The result is clipped to the room the caller has.
   char small[12] = "x zzTabA";
   // "x zzTabAlpha" has 12 characters and the buffer holds 12 with the terminator, so the last
   // letter is dropped and 11 remain.
   Con::tabComplete(small, 8, sizeof(small), true);
   EXPECT_STREQ(small, "x zzTabAlph");

   char empty[8] = "";
   EXPECT_EQ(Con::tabComplete(empty, 0, sizeof(empty), true), 0u);
}

TEST(Namespace, CanTabCompleteRules)
{
   // The arguments are the current text, the best match so far or null, the candidate, the length
   // of the typed part and the direction.
   EXPECT_TRUE(Namespace::canTabComplete("ech", nullptr, "echo", 3, true));
   EXPECT_FALSE(Namespace::canTabComplete("ech", nullptr, "error", 3, true));
   // A candidate equal to the current text is no progress, so it is refused.
   EXPECT_FALSE(Namespace::canTabComplete("echo", nullptr, "echo", 3, true));
   // Going forwards the earliest name after the current text wins: echoB cannot displace echoA,
   // while in the next line ECHOA displaces echoB.
   EXPECT_FALSE(Namespace::canTabComplete("ech", "echoA", "echoB", 3, true));
   EXPECT_TRUE(Namespace::canTabComplete("ech", "echoB", "ECHOA", 3, true));
   // Backwards with nothing completed yet: the last name in order wins.
   EXPECT_TRUE(Namespace::canTabComplete("ech", "echoA", "echoB", 3, false));
   // Backwards from a completed name: the nearest name before it.
   EXPECT_TRUE(Namespace::canTabComplete("echoC", "echoA", "echoB", 3, false));
   EXPECT_FALSE(Namespace::canTabComplete("echoC", "echoB", "echoA", 3, false));
}

// Namespaces are found by name and package however many there are: each pair has one namespace of its own,
// the same at every lookup, also after the index has grown many times over, and each joins the list once.
TEST(Namespace, EveryNameAndPackageHasOneNamespaceAtAnyCount)
{
   constexpr U32 count = 20000;
   StringTableEntry package = ste("IndexTestPackage");
   std::vector<Namespace*> plain, packaged;
   for (U32 i = 0; i < count; ++i)
   {
      StringTableEntry name = ste(("IndexTestSpace" + std::to_string(i)).c_str());
      plain.push_back(Namespace::find(name));
      packaged.push_back(Namespace::find(name, package));
      // The same name with and without a package must be two separate namespaces.
      ASSERT_NE(plain.back(), packaged.back());
      ASSERT_EQ(plain.back()->getName(), name);
      ASSERT_EQ(packaged.back()->getPackage(), package);
   }
   // A second pass once all 40,000 exist, so namespaces made early are looked up again after the
   // index has grown.
   for (U32 i = 0; i < count; ++i)
   {
      StringTableEntry name = ste(("IndexTestSpace" + std::to_string(i)).c_str());
      ASSERT_EQ(Namespace::find(name), plain[i]) << i;
      ASSERT_EQ(Namespace::find(name, package), packaged[i]) << i;
   }
   std::set<Namespace*> listed;
   // A repeated pointer fails the insert, which also ends the walk if the list were to loop.
   for (Namespace* walk = Namespace::getFirst(); walk; walk = walk->getNext())
      ASSERT_TRUE(listed.insert(walk).second) << "listed twice";
   for (U32 i = 0; i < count; ++i)
   {
      // Membership is checked rather than the list's size, because the list also holds namespaces
      // made elsewhere.
      ASSERT_TRUE(listed.count(plain[i]));
      ASSERT_TRUE(listed.count(packaged[i]));
   }
   // No name and no package means the global namespace, not a new one.
   EXPECT_EQ(Namespace::find(nullptr), Namespace::global());
}
