/*
 * Drives the console methods of SimObject by name through the call helper and compares the strings
 * they return. Arguments and results are text throughout, so counts, ids and flags appear as "8"
 * or "1". Each test builds its own objects with make or makeIn, and the tests that register
 * commands use names of their own, so none depends on another having run. Where a printed message
 * is the result, a ConsoleCapture is created just before the call that prints it.
 */
#include "console/objects/scriptObject.h"
#include "console/objects/simFieldDictionary.h"
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

class SimObjectMethodsTest : public SimTest
{
};

TEST_F(SimObjectMethodsTest, FieldListingOfSimObject)
{
   SimObject* object = make<SimObject>();
   EXPECT_EQ(call(object, {"getFieldCount"}), "8");
   // Order matters here: getField must return names[i] for index i, so adding or moving a field
   // changes this table, the loop bound and the count above.
   const char* names[] = {"name", "internalName", "parentGroup", "canSaveDynamicFields", "superClass", "class",
                          "className", "Enabled"};
   for (int i = 0; i < 8; ++i)
      EXPECT_EQ(call(object, {"getField", std::to_string(i).c_str()}), names[i]);
   // With fields 0 to 7, 8 is the first index past the end and -1 the first below the start; both
   // give an empty string.
   EXPECT_EQ(call(object, {"getField", "8"}), "");
   EXPECT_EQ(call(object, {"getField", "-1"}), "");

   EXPECT_EQ(call(object, {"getFieldType", "name"}), "TypeName");
   EXPECT_EQ(call(object, {"getFieldType", "Enabled"}), "TypeBool");
   call(object, {"setFieldValue", "speed", "1.5"});
   // A name that no field has still answers TypeString, so the type cannot be used to find out
   // whether a field exists.
   EXPECT_EQ(call(object, {"getFieldType", "nothingLikeThis"}), "TypeString");
   call(object, {"setFieldType", "speed", "TypeF32"});
   EXPECT_EQ(call(object, {"getFieldType", "speed"}), "TypeF32");
   // Changing the type leaves the stored text alone.
   EXPECT_EQ(call(object, {"getFieldValue", "speed"}), "1.5");
}

TEST_F(SimObjectMethodsTest, NamesIdsGroupsAndClasses)
{
   SimGroup* group = make<SimGroup>("MethodsGroup");
   SimObject* object = makeIn<SimObject>(nullptr, group);
   call(object, {"setName", "MethodsNamed"});
   EXPECT_EQ(call(object, {"getName"}), "MethodsNamed");
   EXPECT_EQ(Sim::findObject("MethodsNamed"), object);
   EXPECT_EQ(call(object, {"getId"}), std::to_string(object->getId()));
   EXPECT_EQ(call(object, {"getGroup"}), std::to_string(group->getId()));
   EXPECT_EQ(call(object, {"getClassName"}), "SimObject");
   // Base classes count and case is ignored: a SimGroup is a "simset".
   EXPECT_EQ(call(group, {"isMemberOfClass", "simset"}), "1");
   EXPECT_EQ(call(group, {"isMemberOfClass", "ScriptObject"}), "0");

   // Group ids count, group names do not.
   EXPECT_EQ(call(object, {"isChildOfGroup", std::to_string(group->getId()).c_str()}), "1");
   // The root is two levels up, so the check has to climb through the parents and not stop at the
   // direct group.
   EXPECT_EQ(call(object, {"isChildOfGroup", std::to_string(root->getId()).c_str()}), "1");
   EXPECT_EQ(call(object, {"isChildOfGroup", "MethodsGroup"}), "0");
   // A group counts as a child of itself.
   EXPECT_EQ(call(group, {"isChildOfGroup", std::to_string(group->getId()).c_str()}), "1");

   call(object, {"setInternalName", "inside"});
   EXPECT_EQ(call(object, {"getInternalName"}), "inside");
   call(object, {"setFilename", "scripts/here.cs"});
   EXPECT_EQ(call(object, {"getFilename"}), "scripts/here.cs");
   call(object, {"setIsSelected", "true"});
   call(object, {"setIsExpanded", "1"});
   EXPECT_EQ(call(object, {"isSelected"}), "1");
   EXPECT_EQ(call(object, {"isExpanded"}), "1");
   call(object, {"setEnabled", "0"});
   EXPECT_EQ(call(object, {"isEnabled"}), "0");

   // Taken before the delete, since the object cannot be asked for its id afterwards.
   const SimObjectId id = object->getId();
   call(object, {"delete"});
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST_F(SimObjectMethodsTest, DynamicFieldsByIndex)
{
   SimObject* object = make<SimObject>();
   EXPECT_EQ(call(object, {"getDynamicFieldCount"}), "0");
   object->setDataField(ste("indexedOne"), nullptr, "1");
   // 600 characters, so that a value cut short on its way through getDynamicField would show.
   object->setDataField(ste("indexedTwo"), nullptr, std::string(600, 'w').c_str());
   EXPECT_EQ(call(object, {"getDynamicFieldCount"}), "2");

   std::vector<std::string> seen;
   for (const char* index : {"0", "1"})
      seen.push_back(call(object, {"getDynamicField", index}));
   // Which field has which index is not promised here, so the results are sorted before comparing.
   std::sort(seen.begin(), seen.end());
   EXPECT_EQ(seen, (std::vector<std::string>{"indexedOne\t1", "indexedTwo\t" + std::string(600, 'w')}));

   ConsoleCapture capture;
   // Two fields have indexes 0 and 1, so 2 is the first invalid one.
   EXPECT_EQ(call(object, {"getDynamicField", "2"}), "");
   EXPECT_TRUE(capture.contains("Invalid dynamic field index passed to SimObject::getDynamicField!"));
}

TEST_F(SimObjectMethodsTest, CallRunsAMethodByName)
{
   Con::addCommandStringCallback(
      "SimObject", "methodsTestEcho",
      [](SimObject* object, S32 argc, const char** argv) -> const char* {
         std::string text = std::to_string(object->getId());
         // Starts at 2 because the first two entries are not the caller's arguments: calling with
         // "a" and "b" yields the id followed by ",a,b".
         for (S32 i = 2; i < argc; ++i)
            text += std::string(",") + argv[i];
         // text dies when the callback returns, so the result has to be copied into the console's
         // return buffer.
         return Con::getReturnBuffer(text.c_str());
      },
      "", 2, 0);
   SimObject* object = make<SimObject>();
   EXPECT_EQ(call(object, {"call", "methodsTestEcho", "a", "b"}), std::to_string(object->getId()) + ",a,b");
   // An unknown method and a missing method name both end in an empty result.
   EXPECT_EQ(call(object, {"call", "methodsTestNoSuchMethod"}), "");
   EXPECT_EQ(call(object, {"call"}), "");
   EXPECT_EQ(call(object, {"isMethod", "methodsTestEcho"}), "1");
   EXPECT_EQ(call(object, {"isMethod", "methodsTestNoSuchMethod"}), "0");
}

TEST_F(SimObjectMethodsTest, ClassNamespacesCanBeRelinked)
{
   // Both namespaces get a method of the same name with different results, so the number returned
   // tells which one the object is linked to.
   Con::addCommandIntCallback("RelinkClassA", "relinkWhich", [](SimObject*, S32, const char**) -> S32 { return 1; },
                              "", 2, 2);
   Con::addCommandIntCallback("RelinkClassB", "relinkWhich", [](SimObject*, S32, const char**) -> S32 { return 2; },
                              "", 2, 2);
   ScriptObject* object = make<ScriptObject>();
   call(object, {"setClassNamespace", "RelinkClassA"});
   EXPECT_EQ(call(object, {"getClassNamespace"}), "RelinkClassA");
   EXPECT_EQ(call(object, {"relinkWhich"}), "1");
   call(object, {"setClassNamespace", "RelinkClassB"});
   EXPECT_EQ(call(object, {"relinkWhich"}), "2");
   // The old class namespace is let go of.
   EXPECT_EQ(Con::lookupNamespace("RelinkClassA")->getParent(), nullptr);
   call(object, {"setSuperClassNamespace", "RelinkSuper"});
   EXPECT_EQ(call(object, {"getSuperClassNamespace"}), "RelinkSuper");
   // The super class is placed above the class, so it shows up as the parent of RelinkClassB.
   EXPECT_STREQ(Con::lookupNamespace("RelinkClassB")->getParent()->getName(), "RelinkSuper");
}

TEST_F(SimObjectMethodsTest, DumpListsClassFieldsAndMethods)
{
   SimObject* object = make<SimObject>("DumpedThing");
   // The embedded quote has to come out escaped: t"q is dumped with a backslash before the quote.
   object->setDataField(ste("dumpTagged"), nullptr, "t\"q");
   ConsoleCapture capture;
   call(object, {"dump"});
   const std::vector<std::string> lines = capture.texts();
   ASSERT_GE(lines.size(), 10u);
   EXPECT_EQ(lines[0], "Class: SimObject");
   EXPECT_EQ(lines[1], "Member Fields:");
   // Sorted by name ignoring case.
   const std::vector<std::string> fields(lines.begin() + 2, lines.begin() + 11);
   // Eight fields and then the next heading: including the heading proves that no further field
   // follows superClass.
   EXPECT_EQ(fields, (std::vector<std::string>{"  canSaveDynamicFields = \"1\"", "  class = \"\"", "  className = \"\"",
                                               "  Enabled = \"1\"", "  internalName = \"\"",
                                               "  name = \"DumpedThing\"", "  parentGroup = \"SimTestRoot\"",
                                               "  superClass = \"\"", "Tagged Fields:"}));
   EXPECT_TRUE(capture.contains("Tagged Fields:"));
   EXPECT_TRUE(capture.contains("  dumpTagged = \"t\\\"q\""));
   EXPECT_TRUE(capture.contains("Methods:"));
   EXPECT_TRUE(capture.contains("  getId() - obj.getId()"));
   EXPECT_TRUE(capture.contains("  schedule() - object.schedule(time, command, <arg1...argN>);"));
}

TEST_F(SimObjectMethodsTest, SignalWithoutCodeSaysSo)
{
   SimObject* object = make<SimObject>("SignalledThing");
   ConsoleCapture capture;
   // The object has no field called noSuchCode, and the message must name both that field and the
   // object.
   call(object, {"signal", "noSuchCode", "1, 2"});
   EXPECT_TRUE(capture.contains("[SimObject::signal]Invalid dynamic field index noSuchCode for object SignalledThing"));
}

TEST_F(SimObjectMethodsTest, FieldFiltersKeepEachNameOnce)
{
   SimObject* object = make<SimObject>();
   call(object, {"addFieldFilter", "skipMe"});
   call(object, {"addFieldFilter", "SKIPME"});
   call(object, {"addFieldFilter", "other"});
   // Three additions leave two entries, because skipMe and SKIPME differ only in case; the removal
   // below uses a third spelling and must still match.
   EXPECT_EQ(object->getFieldFilter().size(), 2u);
   call(object, {"removeFieldFilter", "skipme"});
   ASSERT_EQ(object->getFieldFilter().size(), 1u);
   // Interned without regard to case: the entry is whichever spelling the string table met first.
   EXPECT_EQ(object->getFieldFilter()[0], ste("other"));
}
