// The documentation dump: functions with their usage texts split into arguments and documentation, group
// markers, overloads, script callbacks, class headers with their fields, stub classes, and the callback
// test class.
#include "console/unitTests/cbTest.h"
#include "console/scriptCallback.h"
#include "console/consoleCapture.h"
#include "console/consoleDoc.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/objects/simSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
   // --- a small vocabulary of our own ---------------------------------------------------------------------

   ConsoleFunctionGroupBegin(DocTestGroup, "Functions that exist for the documentation tests.");

   ConsoleFunction(docTestSetClipboard, bool, 2, 2, "(string text)Set the system clipboard.")
   {
      return true;
   }

   ConsoleFunction(docTestEcho, void, 2, 0, "docTestEcho(text [, ... ])")
   {
   }

   // The registered counts allow no arguments, yet the dump shows (int a, int b): the printed
   // parameter list comes from the usage text and only the return type from the registration, S32
   // printing as int.
   ConsoleFunction(docTestMember, S32, 1, 1, "  DocTest.member(int a, int b) Adds two numbers.")
   {
      return 0;
   }

   ConsoleFunction(docTestPlain, F32, 1, 1, "Just a description.")
   {
      return 0.0f;
   }

   // Keep this function directly after docTestPlain and last in the group. One test expects
   // docTestPlain's declaration on the line just before it, another expects the group's end marker
   // right after it.
   ConsoleFunction(docTestSemicolon, const char*, 1, 1, "();")
   {
      return "";
   }

   ConsoleFunctionGroupEnd(DocTestGroup);
}

// Fixture class whose section of the class dump is compared line by line. Changing a field, its
// order or its text here means changing the expected lines in
// ClassesShowTheirUsageEntriesAndFields as well.
class DocTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(DocTestObject);
   // The dump lists fields in the order they are added. The parent's fields come last, so the
   // section starts with the ones declared here, which is the part the test compares.
   static void initPersistFields()
   {
      addGroup("Appearance", "How it looks.");
      addField("visible", TypeBool, Offset(mVisible, DocTestObject), "Whether it is drawn.");
      // Left without a usage text on purpose: the dump then prints a comment that opens and closes
      // with nothing between, unlike the one for visible.
      addField("scale", TypeF32, Offset(mScale, DocTestObject));
      endGroup("Appearance");
      // Unlike the group above, the array leaves no marker lines in the dump; its field simply
      // follows the blank line after the group's end.
      addArray("Slots", 2);
      // The count has to match the size of mSlots. It does not show in the dump, where this field
      // prints as "int slot;".
      addField("slot", TypeS32, Offset(mSlots, DocTestObject), 2);
      endArray("Slots");
      // A deprecated field has a name but no member behind it, and prints with "deprecated" in
      // place of a type.
      addDeprecatedField("oldField");
      Parent::initPersistFields();
   }

   bool mVisible = true;
   F32 mScale = 1.0f;
   S32 mSlots[2] = {0, 0};
};

IMPLEMENT_CONOBJECT(DocTestObject);

// These notes are printed in addition to the registered fields, so visible and slot each appear
// twice in the section. The name is taken from the note as written, which is why the second slot
// reads "int slot[2];" while the registered one has no count.
ConsoleDocClass(DocTestObject, "An object that exists for the documentation tests.\n"
                               "@field bool visible Whether it is drawn.\n"
                               "It has two slots.\n"
                               "@field int slot[2] The slots.\n"
                               "The end.");

// The count of 2 covers the method name and the object's id, the two values that come before the
// real arguments of a method call, so describe takes none.
ConsoleMethod(DocTestObject, describe, const char*, 2, 2, "() Describes the object.")
{
   return "";
}

namespace
{
   // --- reading the dump ----------------------------------------------------------------------------------

   std::vector<std::string> dumpFunctions(bool script = true, bool engine = true)
   {
      // The capture has to exist before the dump starts, since it records only while it lives. The
      // texts are returned as copies, so a later capture, which clears the shared record, leaves
      // earlier results intact.
      ConsoleCapture capture;
      ConsoleDoc::dumpFunctions(script, engine);
      return capture.texts();
   }

   std::vector<std::string> dumpClasses(bool script = true, bool engine = true)
   {
      ConsoleCapture capture;
      ConsoleDoc::dumpClasses(script, engine);
      return capture.texts();
   }

   /// The index where the lines of want appear one after the other, or -1.
   long findRun(const std::vector<std::string>& lines, const std::vector<std::string>& want)
   {
      // Whole lines must match and be adjacent: in {a, b, c} the run {b, c} gives 1 and {a, c}
      // gives -1. Callers therefore test for a hit with >= 0 and for absence with < 0.
      auto at = std::search(lines.begin(), lines.end(), want.begin(), want.end());
      return at == lines.end() ? -1 : long(at - lines.begin());
   }

   /// The lines of one class section, from its class line to its "};".
   std::vector<std::string> classSection(const std::vector<std::string>& lines, const std::string& header)
   {
      // The header has to equal the dumped line exactly, including the two spaces after "class".
      // An unknown class gives an empty result, which some tests use to show that it was not
      // dumped.
      auto start = std::find(lines.begin(), lines.end(), header);
      if (start == lines.end())
         return {};
      // The end is moved one past "};" so that the closing line belongs to the section. If there
      // is none, the section runs to the last line of the dump.
      auto end = std::find(start, lines.end(), "};");
      return std::vector<std::string>(start, end == lines.end() ? end : end + 1);
   }

   // Puts the dump into failure messages in readable form.
   std::string joined(const std::vector<std::string>& lines)
   {
      std::string out;
      for (const std::string& line : lines)
         out += line + "\n";
      return out;
   }
}

TEST(ConsoleDoc, FunctionsSplitTheirUsageIntoArgumentsAndDocumentation)
{
   const std::vector<std::string> lines = dumpFunctions();
   ASSERT_FALSE(lines.empty());
   EXPECT_EQ(lines.front(), "namespace Global {");
   // The dump ends with the closing "};" and one blank line, so the brace is the last line but
   // one.
   EXPECT_EQ(lines[lines.size() - 2], "};");
   EXPECT_EQ(lines.back(), "");

   EXPECT_GE(findRun(lines, {"   /*! Set the system clipboard. */", "   virtual bool docTestSetClipboard(string text) {}"}),
             0) << joined(lines);

   // The function's own name before "(": arguments without a documentation line.
   const long echo = findRun(lines, {"   virtual void docTestEcho(text [, ... ]) {}"});
   // At least 1 rather than 0, because the next check reads the line before the match.
   ASSERT_GE(echo, 1);
   // rfind with position 0 tries only the start of the string, so this asks whether the preceding
   // line begins a documentation comment.
   EXPECT_EQ(lines[echo - 1].rfind("   /*!", 0), std::string::npos);

   // A '.', then '(' and ')': leading spaces skipped, the documentation after ')'.
   EXPECT_GE(findRun(lines, {"   /*!  Adds two numbers. */", "   virtual int docTestMember(int a, int b) {}"}), 0);
   // No parentheses: all of it is documentation.
   EXPECT_GE(findRun(lines, {"   /*! Just a description. */", "   virtual float docTestPlain() {}"}), 0);
   // Documentation starting with ';' is not printed.
   const long semicolon = findRun(lines, {"   virtual string docTestSemicolon() {}"});
   ASSERT_GE(semicolon, 1);
   // The previous function's declaration directly before this one shows that no comment line was
   // printed between them.
   EXPECT_EQ(lines[semicolon - 1], "   virtual float docTestPlain() {}");

   // The dump functions document themselves in their group.
   EXPECT_GE(findRun(lines, {"", "   /*! @name ConsoleDoc", "   ",
                             "   Console self-documentation functions. These output psuedo C++ suitable for "
                             "feeeding through Doxygen or another auto documentation tool.",
                             "   @{ */", "   /*! */"}),
             0);
}

TEST(ConsoleDoc, GroupMarkersPairAndTheDumpRepeatsItself)
{
   const std::vector<std::string> lines = dumpFunctions();
   const long begin = findRun(lines, {"", "   /*! @name DocTestGroup", "   ",
                                      "   Functions that exist for the documentation tests.", "   @{ */",
                                      "   /*! */"});
   ASSERT_GE(begin, 0) << joined(lines);
   const long end = findRun(lines, {"   virtual string docTestSemicolon() {}", "   /// @}", ""});
   // A missing end marker fails here too: end would be -1, while begin is already known to be 0 or
   // more.
   EXPECT_GT(end, begin);

   EXPECT_EQ(dumpFunctions(), lines); // the group toggle is back where it started
}

TEST(ConsoleDoc, OverloadsTakeTheReturnTypeOfTheirFunction)
{
   // The first overload names a registered function and prints with its bool return type. The
   // second has no function to take a type from and prints unknown_overload. A null namespace name
   // means the global one.
   Con::beginCommandOverload(nullptr, "docTestSetClipboard", "(string text, bool append) Set or extend it.");
   Con::beginCommandOverload(nullptr, "docTestNoSuchFunction", "(int a) Nobody has this.");
   const std::vector<std::string> lines = dumpFunctions();
   EXPECT_GE(findRun(lines, {"   /*!  Set or extend it. */", "   virtual bool docTestSetClipboard(string text, bool append) {}"}),
             0) << joined(lines);
   EXPECT_GE(findRun(lines, {"   /*!  Nobody has this. */", "   virtual unknown_overload docTestNoSuchFunction(int a) {}"}),
             0);
}

TEST(ConsoleDoc, ScriptFunctionsAreSelectedByTheScriptFlag)
{
   // Only the registration matters here; the function is never called. A script function has no
   // declared return type, so the dump prints "Script" in that place.
   Namespace::global()->addFunction(StringTable::insert("docTestScriptFn"), nullptr, 0, "(a, b) A script function.");
   const std::vector<std::string> both = dumpFunctions(true, true);
   EXPECT_GE(findRun(both, {"   /*!  A script function. */", "   virtual Script docTestScriptFn(a, b) {}"}), 0);
   EXPECT_GE(findRun(both, {"   virtual void docTestEcho(text [, ... ]) {}"}), 0);

   // The two flags work independently: dropping the engine half must keep the script function and
   // lose the native one, and the next dump checks the reverse.
   const std::vector<std::string> engineOnly = dumpFunctions(false, true);
   EXPECT_LT(findRun(engineOnly, {"   virtual Script docTestScriptFn(a, b) {}"}), 0);
   EXPECT_GE(findRun(engineOnly, {"   virtual void docTestEcho(text [, ... ]) {}"}), 0);

   const std::vector<std::string> scriptOnly = dumpFunctions(true, false);
   EXPECT_GE(findRun(scriptOnly, {"   virtual Script docTestScriptFn(a, b) {}"}), 0);
   EXPECT_LT(findRun(scriptOnly, {"   virtual void docTestEcho(text [, ... ]) {}"}), 0);
}

TEST(ConsoleDoc, ClassesShowTheirUsageEntriesAndFields)
{
   const std::vector<std::string> lines = dumpClasses();
   const std::vector<std::string> section = classSection(lines, "class  DocTestObject : public SimObject {");
   ASSERT_FALSE(section.empty()) << joined(lines);

   // The class comment comes before the class line, without the field notes (a line without '@' counts
   // as part of the note before it).
   const long header = findRun(lines, {"/*!", "An object that exists for the documentation tests.", " */",
                                       "class  DocTestObject : public SimObject {", "  public:"});
   EXPECT_GE(header, 0) << joined(lines);

   // Methods come first, then the fields in the order initPersistFields adds them. Only the head
   // of the section is compared, so fields inherited from the parent may follow.
   const std::vector<std::string> expected = {
      "class  DocTestObject : public SimObject {",
      "  public:",
      "   /*!  Describes the object. */",
      "   virtual string describe() {}",
      "",
      "   /*! @name Appearance",
      "   ",
      "   How it looks.",
      "   @{ */",
      "   /*! */",
      "   /*!",
      "   Whether it is drawn.",
      "   ",
      "    */",
      "   bool visible;",
      "   /*!",
      "    */",
      "   float scale;",
      "   /// @}",
      "",
      "   /*!",
      "    */",
      "   int slot;",
      "   /*!",
      "   @deprecated This member is deprecated, which means that its value is always undefined.",
      "    */",
      "   deprecated oldField;",
   };
   // Has to stop the test when the section is too short, since the range built next would
   // otherwise run past its end.
   ASSERT_GE(section.size(), expected.size()) << joined(section);
   EXPECT_EQ(std::vector<std::string>(section.begin(), section.begin() + long(expected.size())), expected)
      << joined(section);

   // The field notes of the class usage close the section.
   // A note's text runs to the next '@'.
   const std::vector<std::string> tail = {"   /*!", "   Whether it is drawn.\nIt has two slots.\n", "    */",
                                          "   bool visible;", "   /*!", "   The slots.\nThe end.", "    */",
                                          "   int slot[2];", "};"};
   ASSERT_GE(section.size(), tail.size());
   EXPECT_EQ(std::vector<std::string>(section.end() - long(tail.size()), section.end()), tail) << joined(section);

   // A parent is printed before its children.
   const long simObject = findRun(lines, {"class  SimObject {"});
   EXPECT_TRUE(simObject >= 0 || findRun(lines, {"class  SimObject : public ConsoleObject {"}) >= 0);
   EXPECT_LT(simObject, header);
}

TEST(ConsoleDoc, CallbackDeclarationsAreSplitAtTheirDash)
{
   // Callbacks print differently from methods: indented by six spaces and as a plain declaration
   // ending in ';' instead of "{}".
   const std::vector<std::string> section = classSection(dumpClasses(), "class  CBTest : public SimObject {");
   EXPECT_GE(findRun(section, {"      /*! Simple callback issued on collision events. */",
                               "      Point3F onCollide(Point3F pos, Point3F normal, S32 b, F32 c);", ""}),
             0) << joined(section);
}

TEST(ConsoleDoc, NamespacesWithoutEntriesButWithAParentAreStubs)
{
   // Linking the two names is all that happens to them: the child gains a parent but no entries,
   // which is the case that prints a stub.
   ASSERT_TRUE(Con::linkNamespaces("DocTestStubParent", "DocTestStubChild"));
   const std::vector<std::string> lines = dumpClasses();
   EXPECT_GE(findRun(lines, {"/// Stub class", "/// ",
                             "/// @note This is a stub class to ensure a proper class hierarchy. No ",
                             "///       information was available for this class.",
                             "class  DocTestStubChild : public DocTestStubParent {", "  public:", "};", ""}),
             0) << joined(lines);
   // Without a parent, entries or a class record there is nothing to say.
   EXPECT_LT(findRun(lines, {"class  DocTestStubParent {"}), 0);
   // Takes the link away again so that dumps in later tests do not contain the stub.
   Con::unlinkNamespaces("DocTestStubParent", "DocTestStubChild");
}

TEST(ConsoleDoc, WithoutEngineOnlyScriptNamespacesAppearWithoutFields)
{
   // The script method goes into the same namespace as the native describe, so one section can
   // show that the first is kept and the second left out. CBTest gets no script method here and
   // must vanish completely.
   Namespace* ns = Con::lookupNamespace("DocTestObject");
   ns->addFunction(StringTable::insert("docTestScriptMethod"), nullptr, 0, "(x) Script method.");
   const std::vector<std::string> lines = dumpClasses(true, false);
   const std::vector<std::string> section = classSection(lines, "class  DocTestObject : public SimObject {");
   ASSERT_FALSE(section.empty()) << joined(lines);
   EXPECT_GE(findRun(section, {"   virtual Script docTestScriptMethod(x) {}"}), 0);
   EXPECT_LT(findRun(section, {"   float scale;"}), 0); // no persistent fields...
   EXPECT_LT(findRun(section, {"   virtual string describe() {}"}), 0); // ...and no native methods
   EXPECT_TRUE(classSection(lines, "class  CBTest : public SimObject {").empty());
}

TEST(ConsoleDoc, ScriptFunctionsDumpWithTheirFlags)
{
   // The first entry is the function's own name, so two flags make a count of 3. Script on and
   // engine off leaves out the native docTestEcho.
   const char* fnArgs[] = {"dumpConsoleFunctions", "true", "false"};
   ConsoleCapture capture;
   Con::executeGlobal(3, fnArgs);
   EXPECT_TRUE(capture.contains("namespace Global {"));
   EXPECT_FALSE(capture.contains("   virtual void docTestEcho(text [, ... ]) {}"));

   // Drops the first dump, so the next check can only match lines of the second one.
   capture.clear();
   const char* classArgs[] = {"dumpConsoleClasses"};
   // Called without flags, the function includes engine classes: CBTest shows up although a dump
   // of script entries alone omits it.
   Con::executeGlobal(1, classArgs);
   EXPECT_TRUE(capture.contains("class  CBTest : public SimObject {"));
}

TEST(ConsoleDoc, TestCallbackRegistersTheObjectAndCallsOnCollide)
{
   const char* argv[] = {"testCB"};
   Con::executeGlobal(1, argv);
   // The object outlives the script call and is found by its name, so the test has to delete it
   // itself.
   SimObject* object = Sim::findObject("testCallback");
   ASSERT_NE(object, nullptr);
   EXPECT_NE(dynamic_cast<CBTest*>(object), nullptr);
   object->deleteObject();
}

namespace
{
   // Filled by recordProbe and read by the test after each call.
   std::vector<std::string> gProbeArgs;

   const char* recordProbe(SimObject*, S32 argc, const char** argv)
   {
      // Copies the arguments into strings of its own, because the call's scratch memory is given
      // back before the test compares them.
      gProbeArgs.assign(argv, argv + argc);
      return "7 8.5 -9";
   }
}

TEST(ScriptCallback, ArgumentsBecomeConsoleTextsAndTheResultAPoint)
{
   Con::addCommandStringCallback(nullptr, "docTestProbe", recordProbe, "", 1, 0);
   {
      // The null object makes this a call of a global function. The inner block ends the callback
      // before the frame allocator's mark is taken below.
      ScriptCallback call("docTestProbe", nullptr);
      // A point becomes one argument, its three numbers separated by spaces, so the four values
      // added here arrive as five arguments together with the function name.
      call.add(Point3F(1.0f, 2.5f, -3.0f));
      call.add(S32(-4));
      call.add(0.25f);
      call.add("text");
      // The probe's text "7 8.5 -9" is read back as the three coordinates.
      EXPECT_EQ(call.callPoint3F(), Point3F(7.0f, 8.5f, -9.0f));
   }
   EXPECT_EQ(gProbeArgs, (std::vector<std::string>{"docTestProbe", "1 2.5 -3", "-4", "0.25", "text"}));

   // On an object its method runs with the object's id in the reserved slot; the scratch memory is given
   // back afterwards.
   const U32 mark = FrameAllocator::getWaterMark();
   // Gives CBTest's onCollide something to call. The minimum of 2 counts the method name and the
   // object's id.
   Con::addCommandStringCallback("CBTest", "onCollide", recordProbe, "", 2, 0);
   CBTest* object = new CBTest;
   ASSERT_TRUE(object->registerObject());
   // Removes the arguments of the first call, so the comparison below cannot pass on old values.
   gProbeArgs.clear();
   EXPECT_EQ(object->onCollide(Point3F(1, 2, 3), Point3F(4, 5, 6), 1, 2.0f), Point3F(7.0f, 8.5f, -9.0f));
   EXPECT_EQ(gProbeArgs, (std::vector<std::string>{"onCollide", object->getIdString(), "1 2 3", "4 5 6", "1", "2"}));
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   object->deleteObject();
}
