/*
 * Tests a brush object that lists the field groups and fields of other objects, copies chosen
 * field values into itself and pastes them onto another object. Copied values live on the brush as
 * dynamic fields with the prefix _fieldBrush_, and the tests read them back from there to see what
 * a copy took. A copy replaces what the brush held, while a refused one leaves it alone. Objects
 * are found by name, so each test registers its own under distinct names before calling the brush.
 */
#include "console/consoleTypes.h"
#include "console/scriptLibrary/fieldBrushObject.h"
#include "console/objects/simFieldDictionary.h"
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace simtest;

// A class with more declared fields than a 4096-byte list can hold, and a group of its own.
class BrushManyFields : public SimObject
{
   typedef SimObject Parent;

public:
   // The 150 long-named fields all refer to this one value, so setting any of them changes what
   // the others read.
   S32 mValue = 0;
   S32 mPair[2] = {0, 0};
   // Each long name has 33 characters and needs a separator, so 150 of them take about 5100 bytes,
   // well over the 4096 a list can hold.
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addGroup("Wide Group");
      // Two elements, which makes this a field the brush lists but does not copy.
      addField("pair", TypeS32, Offset(mPair, BrushManyFields), 2);
      for (U32 i = 0; i < 150; ++i)
         addField(String::ToString("aRatherLongFieldNameForTheList%03u", i).utf8(), TypeS32,
                  Offset(mValue, BrushManyFields));
      endGroup("Wide Group");
   }
   DECLARE_CONOBJECT(BrushManyFields);
};
IMPLEMENT_CONOBJECT(BrushManyFields);

namespace
{
   // Collects an object's dynamic fields, giving an empty map when it has no dictionary and empty
   // text for a null value. The map sorts by name, so comparisons do not depend on the
   // dictionary's order.
   std::map<std::string, std::string> dynamicFields(SimObject* object)
   {
      std::map<std::string, std::string> out;
      if (SimFieldDictionary* dictionary = object->getFieldDictionary())
         for (SimFieldDictionaryIterator it(dictionary); *it; ++it)
            out[(*it)->slotName] = (*it)->value ? (*it)->value : "";
      return out;
   }

   class FieldBrushTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         // The base set-up comes first, since make registers the brush with the simulation it
         // prepares.
         SimTest::SetUp();
         brush = make<FieldBrushObject>("BrushUnderTest");
      }
      // Calls a method of the brush; the first argument is the method's name.
      std::string run(std::vector<const char*> args) { return call(brush, std::move(args)); }
      FieldBrushObject* brush = nullptr;
   };
}

// Lists are separated by spaces, so a space within a group's name is shown as an underscore.
// Queries need that form too: "Namespace Linking" finds nothing.
TEST_F(FieldBrushTest, GroupsAndFieldsOfAClass)
{
   SimObject* plain = make<SimObject>("BrushPlain");
   EXPECT_EQ(run({"queryGroups", "BrushPlain"}), "Ungrouped SimBase Namespace_Linking Component");
   EXPECT_EQ(run({"queryFields", "BrushPlain", "Namespace_Linking"}), "superClass class className");
   EXPECT_EQ(run({"queryFields", "BrushPlain", "SimBase\tUngrouped"}), "name internalName parentGroup canSaveDynamicFields");
   EXPECT_EQ(run({"queryFields", "BrushPlain", "Namespace Linking"}), "");
   // An object may be given by its id as well as by name, and without a group list the fields of
   // all groups are returned.
   EXPECT_EQ(run({"queryFields", plain->getIdString()}),
             "name internalName parentGroup canSaveDynamicFields superClass class className Enabled");
   // The brush's own fields come before the inherited ones.
   EXPECT_EQ(run({"queryFields", "BrushUnderTest"}).rfind("description sortName name ", 0), 0u);

   ConsoleCapture capture;
   EXPECT_EQ(run({"queryGroups", "NoSuchBrushTarget"}), "");
   EXPECT_EQ(run({"queryFields", "NoSuchBrushTarget"}), "");
   EXPECT_TRUE(capture.contains("FieldBrushObject::queryFieldGroups() - Invalid SimObject!"));
   EXPECT_TRUE(capture.contains("FieldBrushObject::queryFields() - Invalid SimObject!"));

   // A list that does not fit stops at the last name that did.
   make<BrushManyFields>("BrushWide");
   capture.clear();
   const std::string fields = run({"queryFields", "BrushWide", "Wide_Group"});
   EXPECT_LT(fields.size(), 4096u);
   EXPECT_EQ(fields.rfind("pair aRatherLongFieldNameForTheList000 ", 0), 0u);
   // The list is cut between names, leaving neither half a name nor a trailing separator.
   EXPECT_NE(fields.back(), ' ');
   EXPECT_TRUE(capture.contains("FieldBrushObject::queryFields() - Couldn't fit all fields into return string!"));
}

// Follows values from a source through the brush to a target, then checks which fields a copy
// leaves out.
TEST_F(FieldBrushTest, CopiesAndPastesSingleElementFields)
{
   SimObject* source = make<SimObject>("BrushSource");
   source->setInternalName("inner");
   run({"copyFields", "BrushSource", "name internalName"});
   EXPECT_EQ(dynamicFields(brush), (std::map<std::string, std::string>{{"_fieldBrush_name", "BrushSource"},
                                                                       {"_fieldBrush_internalName", "inner"}}));

   // Pasting sets the internal name and, through the name field, renames a registered target.
   SimObject* target = make<SimObject>("BrushTarget");
   // The name was among the copied fields, so pasting it renames the target to "BrushSource".
   run({"pasteFields", "BrushTarget"});
   EXPECT_STREQ(target->getInternalName(), "inner");
   EXPECT_STREQ(target->getName(), "BrushSource");

   // A second copy discards the first; fields of several elements are never copied; an empty list selects
   // nothing.
   BrushManyFields* wide = make<BrushManyFields>("BrushWide");
   // The pair gets a value of its own, so its absence from the brush comes from its two elements
   // and not from being empty.
   wide->setDataField(ste("pair"), "0", "5");
   wide->setDataField(ste("aRatherLongFieldNameForTheList003"), nullptr, "7");
   run({"copyFields", "BrushWide", "pair aRatherLongFieldNameForTheList003"});
   EXPECT_EQ(dynamicFields(brush),
             (std::map<std::string, std::string>{{"_fieldBrush_aRatherLongFieldNameForTheList003", "7"}}));
   run({"copyFields", "BrushWide", ""});
   EXPECT_TRUE(dynamicFields(brush).empty());
   // Leaving the list out selects every field that can be copied, whereas the empty list above
   // selected none.
   run({"copyFields", "BrushWide"});
   EXPECT_EQ(dynamicFields(brush).count("_fieldBrush_pair"), 0u);
   EXPECT_EQ(dynamicFields(brush).count("_fieldBrush_Enabled"), 1u);

   // Values of fields the target's class lacks are ignored.
   SimObject* other = make<SimObject>("BrushOther");
   run({"pasteFields", "BrushOther"});
   // The brush now holds the long-named fields, which a plain SimObject lacks. They must not turn
   // into dynamic fields on it, though the name is still applied.
   EXPECT_EQ(other->getFieldDictionary(), nullptr);
   EXPECT_STREQ(other->getName(), "BrushWide");
}

// Brushes can be neither source nor target. Each refusal prints one message and changes nothing.
TEST_F(FieldBrushTest, RefusesBrushesAndUnknownObjects)
{
   make<FieldBrushObject>("OtherBrush");
   make<SimObject>("BrushPlain");
   // Fills the brush first, so the comparison at the end would notice a refused copy that had
   // already discarded the old values.
   run({"copyFields", "BrushPlain"});
   const auto before = dynamicFields(brush);

   ConsoleCapture capture;
   run({"copyFields", "OtherBrush"});
   run({"pasteFields", "OtherBrush"});
   run({"copyFields", "NoSuchBrushTarget"});
   run({"pasteFields", "NoSuchBrushTarget"});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "FieldBrushObject::copyFields() - Cannot copy FieldBrushObject objects!",
                                 "FieldBrushObject::pasteFields() - Cannot paste FieldBrushObject objects!",
                                 "FieldBrushObject::copyFields() - Invalid SimObject!",
                                 "FieldBrushObject::pasteFields() - Invalid SimObject!",
                              }));
   EXPECT_EQ(dynamicFields(brush), before);
   EXPECT_TRUE(dynamicFields(static_cast<SimObject*>(Sim::findObject("OtherBrush"))).empty());

   // Removing the brush clears its values; its own fields hold interned texts.
   brush->setDataField(ste("description"), nullptr, "Case Kept");
   EXPECT_STREQ(brush->getDataField(ste("description"), nullptr), "Case Kept");
   // Unregistering does not free the object, so its fields can still be read afterwards and the
   // test has to delete it itself.
   brush->unregisterObject();
   EXPECT_TRUE(dynamicFields(brush).empty());
   delete brush;
}
