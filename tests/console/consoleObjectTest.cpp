/*
 * Exercises the console's class registry: creation by name, network ids, namespaces, field lists,
 * validators, log messages and the choice of script parser. The registered test classes pair
 * DECLARE_CONOBJECT in the body with an IMPLEMENT macro after it, and those with fields list them
 * in initPersistFields. The tests then inspect the resulting class records, or write text with
 * setDataField and compare both the member and the text read back. Class records, console
 * variables and the scratch field list are shared by the whole run, so tests that change them have
 * to leave them usable for the next. No test registers its objects, so they live on the stack or
 * are deleted directly.
 */
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/compiler/consoleParser.h"
#include "console/consoleTypes.h"
#include "console/objects/simObject.h"
#include "console/typeValidators.h"
#include "consoleCapture.h"
#include "core/color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// --- test classes ----------------------------------------------------------------------------------------

class RegistryBase : public SimObject
{
   // Names the class whose initPersistFields has to run first, so that inherited fields lead the
   // list.
   typedef SimObject Parent;

public:
   // Backs two fields: "count" uses it plainly and "even" goes through the hooks below, so a write
   // through one shows in the other. RegistryDerived adds a third name, "extra", for the same
   // member.
   S32 mCount = 0;
   F32 mRatio = 0.0f;
   S32 mTicks = 0;
   // The length has to agree with the 3 given to addArray and addField, because an offset alone
   // does not tell a field where the array ends.
   S32 mSlots[3] = {0, 0, 0};
   bool mLocked = false;

   // Static because field entries keep a pointer to their validator. Each validator serves one
   // field, whose list position it holds in fieldIndex. RegistryDerived can share them because its
   // inherited fields sit at the same positions.
   static FRangeValidator sRatioValidator;
   static IRangeValidatorScaled sTickValidator;

   // Set hook of "even". True lets the normal store go ahead and false leaves the member alone, so
   // "4" is stored and "3" is not. Comparing the remainder with 0 also refuses negative odd
   // numbers, whose remainder is -1.
   static bool refuseOdd(ConsoleObject* object, const char* data)
   {
      VARNOK_UNUSED(object);
      return dAtoi(data) % 2 == 0;
   }
   // Get hook of "even": receives the member's text and returns the text to show instead, so a
   // stored 4 is read as "8". The result sits in a console return buffer because a local array
   // would be gone by the time the caller reads it.
   static const char* reportDoubled(ConsoleObject* object, const char* data)
   {
      VARNOK_UNUSED(object);
      char* result = Con::getReturnBuffer(32);
      dSprintf(result, 32, "%d", dAtoi(data) * 2);
      return result;
   }

   // The order of these calls fixes the positions the field list test checks. Counted from the end
   // of SimObject's fields they are: group start 0, count 1, ratio 2, ticks 3, group end 4, array
   // start 5, slots 6, array end 7, even 8, oldField 9, locked 10. A new field placed earlier
   // shifts the ones after it.
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addGroup("Light Settings", "Lights.");
      addField("count", TypeS32, Offset(mCount, RegistryBase), "How many.");
      addFieldV("ratio", TypeF32, Offset(mRatio, RegistryBase), &sRatioValidator);
      addFieldV("ticks", TypeS32, Offset(mTicks, RegistryBase), &sTickValidator);
      endGroup("Light Settings");
      addArray("Slot Array", 3);
      addField("slots", TypeS32, Offset(mSlots, RegistryBase), 3);
      endArray("Slot Array");
      addProtectedField("even", TypeS32, Offset(mCount, RegistryBase), &refuseOdd, &reportDoubled);
      // Takes neither type nor offset: the name stays known, but there is no member behind it to
      // hold a value.
      addDeprecatedField("oldField");
      addField("locked", TypeBool, Offset(mLocked, RegistryBase));
   }

   // Sets id and name without registering the object, so that log messages can be compared with
   // fixed text. The name is interned first, and a null name leaves the object unnamed.
   void setTestIdentity(SimObjectId id, const char* name)
   {
      mId = id;
      mObjectName = name ? StringTable::insert(name) : nullptr;
   }

   DECLARE_CONOBJECT(RegistryBase);
   DECLARE_CATEGORY("RegTestCat");
   DECLARE_DESCRIPTION("A base class of the registry tests.");
};
FRangeValidator RegistryBase::sRatioValidator(0.0f, 1.0f);
// Divides by 32 before applying the range, so the limits are in scaled units: 131040 gives 4095
// and passes, while 200000 gives 6250 and is clamped to 4095.
IRangeValidatorScaled RegistryBase::sTickValidator(32, 0, 4095);
IMPLEMENT_CONOBJECT(RegistryBase);

// Changes an inherited field list in both directions, dropping one field and adding one, and
// leaves out category and description to show that these are not inherited.
class RegistryDerived : public RegistryBase
{
   typedef RegistryBase Parent;

public:
   static void initPersistFields()
   {
      Parent::initPersistFields();
      // Has to follow the parent's call, which is what puts "locked" into the list being built.
      // RegistryBase has a list of its own and keeps the field.
      removeField("locked");
      addField("extra", TypeS32, Offset(mCount, RegistryDerived));
   }
   DECLARE_CONOBJECT(RegistryDerived);
};
IMPLEMENT_CONOBJECT(RegistryDerived);

// Its category differs from RegistryBase's only in case, so a category search has to find both.
class RegTestCatLower : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RegTestCatLower);
   DECLARE_CATEGORY("regtestcat");
};
IMPLEMENT_CONOBJECT(RegTestCatLower);

// A category that continues after a space still counts as part of "RegTestCat", so this class is
// found too.
class RegTestCatButtons : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RegTestCatButtons);
   DECLARE_CATEGORY("RegTestCat Buttons");
};
IMPLEMENT_CONOBJECT(RegTestCatButtons);

// The counterpart without the space: "RegTestCatButtons" merely starts with the same letters and
// must not match a search for "RegTestCat".
class RegTestCatJoined : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RegTestCatJoined);
   DECLARE_CATEGORY("RegTestCatButtons");
};
IMPLEMENT_CONOBJECT(RegTestCatJoined);

// Classes that build their field and group names in one shared buffer: each must get the names the
// buffer held when it declared them, whichever class was declared before it.
struct BuiltNames
{
   // Adds three entries to the list being built: a group start, one S32 field and a group end. The
   // caller passes the offset because the member belongs to its own class.
   static void declare(const char* group, const char* field, dsize_t offset)
   {
      // Static, so every class built this way writes to the same address. A registry that kept the
      // pointer would show the last text written for all of them.
      static char buffer[32];
      dStrcpy(buffer, group, sizeof(buffer));
      ConsoleObject::addGroup(buffer);
      // Overwrites the group name as soon as addGroup has returned, so the group marker is right
      // only if its text was copied.
      dStrcpy(buffer, field, sizeof(buffer));
      // The buffer serves as the field's documentation as well, so that text has to be copied just
      // like the name.
      ConsoleObject::addField(buffer, TypeS32, offset, buffer);
      // The group's name is put back because the end marker's name is made from it.
      dStrcpy(buffer, group, sizeof(buffer));
      ConsoleObject::endGroup(buffer);
   }
};

// Defines and registers a class with a single field. Group and field are string literals copied
// into a 32-byte buffer, so each has to stay under 32 characters.
#define BUILT_NAME_CLASS(name, group, field)                                                                     \
   class name : public SimObject                                                                                \
   {                                                                                                            \
      typedef SimObject Parent;                                                                                 \
                                                                                                                \
   public:                                                                                                      \
      S32 mValue = 0;                                                                                           \
      static void initPersistFields()                                                                           \
      {                                                                                                         \
         Parent::initPersistFields();                                                                           \
         BuiltNames::declare(group, field, Offset(mValue, name));                                               \
      }                                                                                                         \
      DECLARE_CONOBJECT(name);                                                                                  \
   };                                                                                                           \
   IMPLEMENT_CONOBJECT(name);

// Alpha and AlphaUpper use the same names in different case, to see what they share. Beta's names
// have no such twin and can be compared exactly.
BUILT_NAME_CLASS(RegistryBuiltAlpha, "built alpha", "builtAlpha")
BUILT_NAME_CLASS(RegistryBuiltBeta, "built beta", "builtBeta")
BUILT_NAME_CLASS(RegistryBuiltAlphaUpper, "BUILT ALPHA", "BUILTALPHA")

// Networked classes, to see ids ordered by name whatever the registration order.
#define NET_TEST_CLASS(name)                                                                                     \
   class name : public SimObject                                                                                 \
   {                                                                                                             \
      typedef SimObject Parent;                                                                                  \
                                                                                                                 \
   public:                                                                                                       \
      DECLARE_CONOBJECT(name);                                                                                   \
   };                                                                                                            \
   IMPLEMENT_CO_NETOBJECT_V1(name);

NET_TEST_CLASS(NetTestZed)
NET_TEST_CLASS(NetTestalpha)
NET_TEST_CLASS(NetTestBeta)
NET_TEST_CLASS(NetTestItem10)
NET_TEST_CLASS(NetTestItem2)

class NetTestEvent : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(NetTestEvent);
};
// Registers the class as a network event instead of an object, with the direction fixed as server
// to client.
IMPLEMENT_CO_CLIENTEVENT_V1(NetTestEvent);

// --- tests -----------------------------------------------------------------------------------------------

TEST(ClassRegistry, CreatesInstancesByName)
{
   // The name is given in lower case on purpose: the lookup ignores case, while getClassName
   // returns the declared spelling.
   ConsoleObject* object = ConsoleObject::create("registryderived");
   ASSERT_NE(object, nullptr);
   EXPECT_NE(dynamic_cast<RegistryDerived*>(object), nullptr);
   EXPECT_STREQ(object->getClassName(), "RegistryDerived");
   // The test owns what create returns, and since the object was not registered a plain delete is
   // enough.
   delete object;
   EXPECT_EQ(ConsoleObject::create("NoSuchClassAnywhere"), nullptr);
   EXPECT_EQ(AbstractClassRep::findClassRep("simobject"), SimObject::getStaticClassRep());
}

TEST(ClassRegistry, NetworkIdsFollowTheNaturalOrderOfNames)
{
   // The argument of getClassId is the network group; the same class could have a different id, or
   // none, in another group.
   const S32 alpha = NetTestalpha::getStaticClassRep()->getClassId(0);
   const S32 beta = NetTestBeta::getStaticClassRep()->getClassId(0);
   const S32 zed = NetTestZed::getStaticClassRep()->getClassId(0);
   const S32 item2 = NetTestItem2::getStaticClassRep()->getClassId(0);
   const S32 item10 = NetTestItem10::getStaticClassRep()->getClassId(0);
   EXPECT_GE(alpha, 0);
   // Case is ignored here: by character code the lower case "alpha" would come after "Zed".
   EXPECT_LT(alpha, beta);
   EXPECT_LT(beta, item2);
   // Digits compare as whole numbers, so 2 comes before 10; character by character "10" would come
   // first.
   EXPECT_LT(item2, item10);
   EXPECT_LT(item10, zed);

   const U32 count = AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeObject);
   U32 bits = 0;
   // Counts how often the number can be halved before it reaches zero: 5 goes to 2, 1 and 0, which
   // makes 3 bits.
   for (U32 c = count; c; c >>= 1)
      bits++;
   EXPECT_EQ(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeObject), bits);
   // Ids are positions in the table, so looking up an id and asking the class found for its own id
   // has to give the same number, without gaps.
   for (U32 id = 0; id < count; ++id)
      EXPECT_EQ(AbstractClassRep::getNetClass(0, AbstractClassRep::NetClassTypeObject, id)->getClassId(0), S32(id));

   ConsoleObject* created = ConsoleObject::createByNetClassId(0, AbstractClassRep::NetClassTypeObject, U32(beta));
   EXPECT_NE(dynamic_cast<NetTestBeta*>(created), nullptr);
   delete created;
   // Valid ids run from 0 to count - 1, so count is the first one out of range and must give null.
   EXPECT_EQ(ConsoleObject::createByNetClassId(0, AbstractClassRep::NetClassTypeObject, count), nullptr);
   // The group matters as well as the id: 0 exists in group 0 but not in group 1.
   EXPECT_EQ(ConsoleObject::createByNetClassId(1, AbstractClassRep::NetClassTypeObject, 0), nullptr);

   AbstractClassRep* event = NetTestEvent::getStaticClassRep();
   EXPECT_EQ(event->getClassType(), S32(AbstractClassRep::NetClassTypeEvent));
   EXPECT_EQ(event->getNetEventDir(), S32(AbstractClassRep::NetEventDirServerToClient));
   EXPECT_GE(event->getClassId(0), 0);
}

TEST(ClassRegistry, NetworkBitSizeIsFloorLog2PlusOne)
{
   // 1 class: 1 bit; 2 or 3: 2 bits; 4 to 7: 3 bits (checked against the formula for the live tables).
   for (U32 type = 0; type < AbstractClassRep::NetClassTypesCount; ++type)
   {
      const U32 count = AbstractClassRep::getNetClassCount(0, type);
      const U32 bits = AbstractClassRep::getNetClassBitSize(0, type);
      // An empty table is checked apart, because with 0 bits the unsigned bits - 1 below would
      // wrap around to an invalid shift.
      if (!count)
         EXPECT_EQ(bits, 0u);
      else
         EXPECT_TRUE(count >= (1u << (bits - 1)) && count < (1u << bits)) << count << " " << bits;
   }
}

TEST(ClassRegistry, ClassesOutsideNetworkGroupsKeepIdMinusOne)
{
   // RegistryBase uses plain IMPLEMENT_CONOBJECT, which puts it in no network group, so its mask
   // is 0 and each group reports -1.
   AbstractClassRep* rep = RegistryBase::getStaticClassRep();
   for (U32 group = 0; group < AbstractClassRep::NetClassGroupsCount; ++group)
      EXPECT_EQ(rep->getClassId(group), -1);
   EXPECT_EQ(rep->getClassType(), S32(AbstractClassRep::NetClassTypeNone));
   EXPECT_EQ(rep->getClassGroupMask(), 0u);
}

TEST(ClassRegistry, ClassNamespacesLinkToTheirParents)
{
   EXPECT_EQ(RegistryDerived::getStaticClassRep()->getNameSpace()->getParent(),
             RegistryBase::getStaticClassRep()->getNameSpace());
   EXPECT_EQ(RegistryBase::getStaticClassRep()->getNameSpace()->getParent(),
             SimObject::getStaticClassRep()->getNameSpace());
   // The namespace found by name leads back to the same class record, so the link works in both
   // directions.
   EXPECT_EQ(Con::lookupNamespace("RegistryBase")->getClassRep(), RegistryBase::getStaticClassRep());
   EXPECT_STREQ(Con::getVariable("$RegistryBase::isRenderable"), "1");
   // The console variable is bound to the record's member, so writing the variable changes the
   // flag directly.
   Con::setBoolVariable("$RegistryBase::isRenderable", false);
   EXPECT_FALSE(RegistryBase::getStaticClassRep()->mIsRenderEnabled);
   // Put back because the class record outlives this test.
   Con::setBoolVariable("$RegistryBase::isRenderable", true);
}

TEST(ClassRegistry, FieldsAreInheritedFirstAndMarkersAreNamed)
{
   // SimObject's own fields come first; the class's follow them.
   const U32 o = SimObject::getStaticClassRep()->getFieldList().size();
   const AbstractClassRep::FieldList& base = RegistryBase::getStaticClassRep()->getFieldList();
   // The checks below index up to o + 7, so a shorter list has to stop the test here.
   ASSERT_GE(base.size(), o + 10u);
   // SimObject's list opens with a marker for the group "Ungrouped", which moves its first real
   // field to index 1.
   EXPECT_STREQ(base[0].pFieldname, "Ungrouped_begingroup");
   EXPECT_STREQ(base[1].pFieldname, "name");
   // A marker's name is the group name with spaces turned into underscores plus a suffix, while
   // pGroupname keeps the text as written.
   EXPECT_STREQ(base[o + 0].pFieldname, "Light_Settings_begingroup");
   EXPECT_STREQ(base[o + 0].pGroupname, "Light Settings");
   EXPECT_STREQ(base[o + 0].pFieldDocs, "Lights.");
   EXPECT_EQ(base[o + 0].type, S32(AbstractClassRep::StartGroupFieldType));
   // A group marker stands for no data and has 0 elements; the array marker further down carries
   // the array's length, 3.
   EXPECT_EQ(base[o + 0].elementCount, 0);
   EXPECT_STREQ(base[o + 4].pFieldname, "Light_Settings_endgroup");
   EXPECT_EQ(base[o + 4].type, S32(AbstractClassRep::EndGroupFieldType));
   EXPECT_STREQ(base[o + 5].pFieldname, "Slot_Array_beginarray");
   EXPECT_EQ(base[o + 5].type, S32(AbstractClassRep::StartArrayFieldType));
   EXPECT_EQ(base[o + 5].elementCount, 3);
   EXPECT_STREQ(base[o + 7].pFieldname, "Slot_Array_endarray");
   // A validator knows its field by position in the complete list, inherited fields included,
   // hence the o in the expected value.
   EXPECT_EQ(base[o + 2].validator->fieldIndex, S32(o + 2));
   EXPECT_EQ(base[o + 3].validator->fieldIndex, S32(o + 3));
   EXPECT_FALSE(base[o + 1].groupExpand);

   const AbstractClassRep::FieldList& derived = RegistryDerived::getStaticClassRep()->getFieldList();
   // Equal because RegistryDerived removes "locked" and adds "extra": one out, one in.
   EXPECT_EQ(derived.size(), base.size());
   EXPECT_STREQ(derived[o + 0].pFieldname, "Light_Settings_begingroup");
   EXPECT_STREQ(derived.last().pFieldname, "extra");
   // The entry is gone from the derived class only; the next line makes sure the removal did not
   // reach the parent's list.
   EXPECT_EQ(RegistryDerived::getStaticClassRep()->findField(StringTable::insert("locked")), nullptr);
   EXPECT_NE(RegistryBase::getStaticClassRep()->findField(StringTable::insert("locked")), nullptr);
}

TEST(ClassRegistry, NamesDeclaredFromAReusedBufferAreTheBuffersTextAtTheTime)
{
   const U32 o = SimObject::getStaticClassRep()->getFieldList().size();
   const AbstractClassRep::FieldList& alpha = RegistryBuiltAlpha::getStaticClassRep()->getFieldList();
   const AbstractClassRep::FieldList& beta = RegistryBuiltBeta::getStaticClassRep()->getFieldList();
   const AbstractClassRep::FieldList& upper = RegistryBuiltAlphaUpper::getStaticClassRep()->getFieldList();
   // Each class adds exactly three entries after SimObject's: group start at o, field at o + 1,
   // group end at o + 2.
   ASSERT_EQ(alpha.size(), o + 3);
   ASSERT_EQ(beta.size(), o + 3);
   ASSERT_EQ(upper.size(), o + 3);
   EXPECT_STRCASEEQ(alpha[o].pFieldname, "built_alpha_begingroup");
   EXPECT_STREQ(alpha[o + 1].pDeclaredName, "builtAlpha");
   EXPECT_STRCASEEQ(alpha[o + 2].pFieldname, "built_alpha_endgroup");
   // Exact comparison works for beta, whose names occur in one spelling. Alpha's interned names
   // may carry the upper case class's spelling, so those are compared without case.
   EXPECT_STREQ(beta[o].pFieldname, "built_beta_begingroup");
   EXPECT_STREQ(beta[o + 1].pFieldname, "builtBeta");
   EXPECT_STREQ(beta[o + 1].pDeclaredName, "builtBeta");
   EXPECT_STREQ(beta[o + 1].pFieldDocs, "builtBeta");
   EXPECT_STREQ(beta[o + 2].pFieldname, "built_beta_endgroup");
   // Names that differ only in case share one entry, the text interned first (whichever class that was);
   // the declared name keeps each class's own case.
   EXPECT_EQ(upper[o].pFieldname, alpha[o].pFieldname);
   // Compares the pointers and not the characters, which shows that both classes use one string
   // table entry.
   EXPECT_EQ(upper[o + 1].pFieldname, alpha[o + 1].pFieldname);
   EXPECT_STRCASEEQ(upper[o + 1].pFieldname, "builtAlpha");
   EXPECT_STREQ(upper[o + 1].pDeclaredName, "BUILTALPHA");
   EXPECT_EQ(upper[o + 2].pFieldname, alpha[o + 2].pFieldname);
   EXPECT_EQ(upper[o + 2].pGroupname, alpha[o + 2].pGroupname);
}

TEST(ClassRegistry, RemoveFieldOfAnUnknownNameChangesNothing)
{
   // The scratch list is where addField puts its entries while a class is being set up. It is
   // cleared first so that the sizes below count from zero, and the test leaves it empty again.
   AbstractClassRep::FieldList& scratch = AbstractClassRep::tempFieldList();
   scratch.clear();
   // The offset 0 is a mere filler, since no object is read or written through this entry.
   ConsoleObject::addField("a", TypeS32, 0);
   EXPECT_FALSE(ConsoleObject::removeField("b"));
   EXPECT_EQ(scratch.size(), 1u);
   // Removes "a" although asked for "A": field names are matched without regard to case.
   EXPECT_TRUE(ConsoleObject::removeField("A"));
   EXPECT_EQ(scratch.size(), 0u);
}

TEST(ClassRegistry, FieldsReadAndWriteAsText)
{
   RegistryBase object;
   object.setDataField(StringTable::insert("count"), nullptr, "17");
   EXPECT_EQ(object.mCount, 17);
   EXPECT_STREQ(object.getDataField(StringTable::insert("count"), nullptr), "17");

   // The second argument is the array index as text, so "2" reaches the last of the three slots.
   object.setDataField(StringTable::insert("slots"), "2", "9");
   EXPECT_EQ(object.mSlots[2], 9);
   EXPECT_STREQ(object.getDataField(StringTable::insert("slots"), "2"), "9");
   // An array field needs an index; an index past the end stores and reads nothing.
   EXPECT_STREQ(object.getDataField(StringTable::insert("slots"), nullptr), "");
   object.setDataField(StringTable::insert("slots"), "3", "5");
   EXPECT_STREQ(object.getDataField(StringTable::insert("slots"), "3"), "");
   // A null dictionary shows that the value for slot 3 was dropped and not kept as a dynamic field
   // under that name.
   EXPECT_EQ(object.getFieldDictionary(), nullptr);

   // The set hook may refuse; the get hook rewrites what is read.
   object.setDataField(StringTable::insert("even"), nullptr, "3");
   EXPECT_EQ(object.mCount, 17);
   // The hook itself stores nothing: returning true is what lets the 4 reach mCount, replacing the
   // 17. Reading gives "8" because the get hook doubles the text.
   object.setDataField(StringTable::insert("even"), nullptr, "4");
   EXPECT_EQ(object.mCount, 4);
   EXPECT_STREQ(object.getDataField(StringTable::insert("even"), nullptr), "8");
}

TEST(ClassRegistry, DeprecatedFieldsSwallowValues)
{
   RegistryBase object;
   object.setDataField(StringTable::insert("oldField"), nullptr, "kept nowhere");
   EXPECT_STREQ(object.getDataField(StringTable::insert("oldField"), nullptr), "");
   // The name is still recognised, so the value does not end up among the dynamic fields as an
   // unknown name's would.
   EXPECT_EQ(object.getFieldDictionary(), nullptr);
   // Markers are not fields either.
   object.setDataField(StringTable::insert("Light_Settings_begingroup"), nullptr, "x");
   EXPECT_EQ(object.getFieldDictionary(), nullptr);
}

TEST(ClassRegistry, FloatRangeValidatorClampsWithOneWarning)
{
   // Created before the writes so that their warnings are recorded.
   ConsoleCapture capture;
   RegistryBase object;
   // A fixed id and name make the whole message predictable, including its "Lamp(77)" part.
   object.setTestIdentity(77, "Lamp");
   object.setDataField(StringTable::insert("ratio"), nullptr, "1.5");
   EXPECT_FLOAT_EQ(object.mRatio, 1.0f);
   ASSERT_EQ(capture.all().size(), 1u);
   EXPECT_EQ(capture.all()[0].text, "RegistryBase - Lamp(77) - invalid value for ratio: Must be between 0 and 1");
   EXPECT_EQ(capture.all()[0].level, 1u);

   capture.clear();
   object.setDataField(StringTable::insert("ratio"), nullptr, "0.5");
   EXPECT_FLOAT_EQ(object.mRatio, 0.5f);
   object.setDataField(StringTable::insert("ratio"), nullptr, "-2");
   EXPECT_FLOAT_EQ(object.mRatio, 0.0f);
   // Two writes but one line: 0.5 lies within the range and passes silently, while -2 is raised to
   // 0 with a warning.
   EXPECT_EQ(capture.all().size(), 1u);
}

TEST(ClassRegistry, ScaledIntegerValidatorDividesThenClamps)
{
   ConsoleCapture capture;
   RegistryBase object;
   // 3200 / 32 = 100, which is within 0 to 4095, so no warning is given.
   object.setDataField(StringTable::insert("ticks"), nullptr, "3200");
   EXPECT_EQ(object.mTicks, 100);
   EXPECT_TRUE(capture.all().empty());

   // 200000 / 32 = 6250, which is above the limit. The warning speaks of the scaled value because
   // the range applies after the division.
   object.setDataField(StringTable::insert("ticks"), nullptr, "200000");
   EXPECT_EQ(object.mTicks, 4095);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "RegistryBase - unnamed(0) - invalid value for ticks: Scaled value must be between 0 and 4095"}));

   // With a scale of 0 the value is not divided, which would be a division by zero: 50 goes
   // straight to the range check and becomes 10. The validator is called directly here, on a local
   // variable and without a field.
   IRangeValidatorScaled noScale(0, 0, 10);
   S32 value = 50;
   noScale.validateType(&object, &value);
   EXPECT_EQ(value, 10);
}

TEST(ClassRegistry, ClassConsoleFunctions)
{
   // Calls a console function as a script would, with its name as argument 0. The result is copied
   // into a std::string, so later calls cannot change a text already returned.
   auto call = [](std::vector<const char*> argv) {
      return std::string(Con::executeGlobal(S32(argv.size()), argv.data()));
   };
   EXPECT_EQ(call({"isClass", "RegistryBase"}), "1");
   EXPECT_EQ(call({"isClass", "NotAClass"}), "0");
   EXPECT_EQ(call({"isMemberOfClass", "RegistryDerived", "SimObject"}), "1");
   // A class counts as a member of itself, and the names are compared without case.
   EXPECT_EQ(call({"isMemberOfClass", "SimObject", "simobject"}), "1");
   EXPECT_EQ(call({"isMemberOfClass", "SimObject", "RegistryBase"}), "0");
   EXPECT_EQ(call({"isMemberOfClass", "NotAClass", "SimObject"}), "0");
   EXPECT_EQ(call({"isToolBuild"}), "1");
   EXPECT_EQ(call({"getDescriptionOfClass", "RegistryBase"}), "A base class of the registry tests.");
   EXPECT_EQ(call({"getCategoryOfClass", "RegistryBase"}), "RegTestCat");
   // Category and description are the class's own, not inherited.
   EXPECT_EQ(call({"getCategoryOfClass", "RegistryDerived"}), "");

   // Capturing starts here because the two getters log an unknown class, besides returning an
   // empty text.
   ConsoleCapture capture;
   EXPECT_EQ(call({"getDescriptionOfClass", "NotAClass"}), "");
   EXPECT_EQ(call({"getCategoryOfClass", "NotAClass"}), "");
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"getDescriptionOfClass - no class called 'NotAClass'",
                                                        "getCategoryOfClass - no class called 'NotAClass'"}));
}

TEST(ClassRegistry, EnumerationListsClassesByTypeThenName)
{
   auto call = [](std::vector<const char*> argv) {
      return std::string(Con::executeGlobal(S32(argv.size()), argv.data()));
   };
   EXPECT_EQ(call({"enumerateConsoleClasses", "NotAClass"}), "");
   // A class name as argument limits the list to that class and those derived from it, separated
   // by tabs.
   EXPECT_EQ(call({"enumerateConsoleClasses", "RegistryBase"}), "RegistryBase\tRegistryDerived");
   // RegTestCatJoined is left out for want of a space in its category, and RegistryDerived because
   // it has no category of its own.
   EXPECT_EQ(call({"enumerateConsoleClassesByCategory", "RegTestCat"}),
             "RegistryBase\tRegTestCatButtons\tRegTestCatLower");

   // Everything, non-networked classes first, then networked objects, datablocks and events.
   const std::string all = call({"enumerateConsoleClasses"});
   // Positions in the joined text stand for the order of the classes: whichever name is found
   // earlier was listed earlier.
   const size_t simObject = all.find("SimObject");
   const size_t zed = all.find("NetTestZed");
   const size_t event = all.find("NetTestEvent");
   ASSERT_NE(simObject, std::string::npos);
   EXPECT_LT(simObject, zed);
   EXPECT_LT(zed, event);
   // Within one type the names follow the same natural order as the network ids, with 2 before 10.
   EXPECT_LT(all.find("NetTestItem2"), all.find("NetTestItem10"));
}

TEST(ClassRegistry, DescribeSelfAndLogMessagesNameTheObject)
{
   RegistryDerived object;
   // The class part is followed by the C++ type after a bar; an object with neither name nor id
   // adds nothing more.
   EXPECT_EQ(std::string(object.describeSelf().utf8()), "RegistryDerived|c++: RegistryDerived");

   ConsoleCapture capture;
   // The object supplies the start of the message and the remaining arguments are formatted as in
   // printf. Warnings arrive with level 1 and errors with level 2.
   ConsoleObject::logWarning(&object, "bad value %d", 3);
   ConsoleObject::logError(&object, "worse");
   ASSERT_EQ(capture.all().size(), 2u);
   // Sim objects name themselves by name and id.
   EXPECT_EQ(capture.all()[0].text, "RegistryDerived - Unnamed(0) - bad value 3");
   EXPECT_EQ(capture.all()[0].level, 1u);
   EXPECT_EQ(capture.all()[1].level, 2u);
}

TEST(ClassRegistry, LogMessagesOfUnregisteredClassesShowTheWholeAddress)
{
   // No class record: "UnknownClass", and the address with every digit of a 64-bit pointer.
   struct Plain : public ConsoleObject
   {
   } object;
   // The expected address is built from the object itself, since it differs from run to run. Going
   // through unsigned long long keeps all 64 bits, which a 32-bit format would cut.
   char address[32];
   std::snprintf(address, sizeof(address), "%llx",
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&object)));

   ConsoleCapture capture;
   ConsoleObject::logWarning(&object, "value %d", 5);
   ASSERT_EQ(capture.all().size(), 1u);
   EXPECT_EQ(capture.all()[0].text, std::string("UnknownClass - Object at ") + address + " - value 5");
}

TEST(ClassRegistry, ParserRegistryChoosesByExtensionIgnoringCase)
{
   // Static so that the lambda below can use it without a capture; only lambdas without captures
   // convert to the plain function pointers a parser is made of.
   static const char* currentFile = "x.tst";
   Con::addScriptParser(
      "tst", []() { return currentFile; }, []() -> S32 { return 1; }, []() -> S32 { return 0; }, [](void*) {},
      [](const char*, const char*) {}, false);
   // The file's extension is upper case and the registered one lower case, yet the same parser has
   // to be found.
   ScriptParser* parser = Con::getScriptParserForFile("scripts/data.TST");
   ASSERT_NE(parser, nullptr);
   EXPECT_STREQ(parser->ext, "tst");
   EXPECT_STREQ(parser->getCurrentFile(), "x.tst");

   // A null file name gives the fallback parser, which files with no extension or an unregistered
   // one have to get as well.
   ScriptParser* fallback = Con::getScriptParserForFile(nullptr);
   EXPECT_EQ(Con::getScriptParserForFile("noExtension"), fallback);
   EXPECT_EQ(Con::getScriptParserForFile("notes.txt"), fallback);
}

// --- a field of every console type -----------------------------------------------------------------------

class AllTypesObject : public SimObject
{
   typedef SimObject Parent;

public:
   // Each member's C++ type has to suit the console type of its field, because a field passes on
   // just an offset: a String where a plain pointer is expected would be overwritten as raw
   // memory.
   const char* mString = nullptr;
   const char* mCaseString = nullptr;
   String mRealString;
   String mCommand;
   const char* mFilename = nullptr;
   String mStringFilename;
   String mImageFilename;
   S8 mS8 = 0;
   S32 mS32 = 0;
   U32 mMask = 0;
   F32 mF32 = 0.0f;
   bool mBool = false;
   Vector<S32> mInts;
   Vector<F32> mFloats;
   Vector<bool> mBools;
   S32 mEnum = 0;
   S32 mModEnum = 0;
   ColorF mColorF;
   ColorI mColorI;
   SimObject* mObject = nullptr;
   // Hides the SimObject member of the same name, which holds the object's own name, so the offset
   // taken in this class refers to this pointer.
   SimObject* mObjectName = nullptr;
   String mMaterial;
   String mCubemap;

   static const EnumTable sEnumTable;
   static const EnumTable sModTable;

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("string", TypeString, Offset(mString, AllTypesObject));
      addField("caseString", TypeCaseString, Offset(mCaseString, AllTypesObject));
      addField("realString", TypeRealString, Offset(mRealString, AllTypesObject));
      addField("command", TypeCommand, Offset(mCommand, AllTypesObject));
      addField("filename", TypeFilename, Offset(mFilename, AllTypesObject));
      addField("stringFilename", TypeStringFilename, Offset(mStringFilename, AllTypesObject));
      addField("imageFilename", TypeImageFilename, Offset(mImageFilename, AllTypesObject));
      addField("s8", TypeS8, Offset(mS8, AllTypesObject));
      addField("s32", TypeS32, Offset(mS32, AllTypesObject));
      addField("mask", TypeBitMask32, Offset(mMask, AllTypesObject));
      addField("f32", TypeF32, Offset(mF32, AllTypesObject));
      addField("bool", TypeBool, Offset(mBool, AllTypesObject));
      addField("ints", TypeS32Vector, Offset(mInts, AllTypesObject));
      addField("floats", TypeF32Vector, Offset(mFloats, AllTypesObject));
      addField("bools", TypeBoolVector, Offset(mBools, AllTypesObject));
      // Enum fields need the table that translates between names and numbers. It is passed after
      // the element count, so the count of 1 has to be written out here.
      addField("enum", TypeEnum, Offset(mEnum, AllTypesObject), 1, &sEnumTable);
      addField("modEnum", TypeModifiedEnum, Offset(mModEnum, AllTypesObject), 1, &sModTable);
      addField("colorF", TypeColorF, Offset(mColorF, AllTypesObject));
      addField("colorI", TypeColorI, Offset(mColorI, AllTypesObject));
      addField("object", TypeSimObjectPtr, Offset(mObject, AllTypesObject));
      addField("objectName", TypeSimObjectName, Offset(mObjectName, AllTypesObject));
      addField("material", TypeMaterialName, Offset(mMaterial, AllTypesObject));
      addField("cubemap", TypeCubemapName, Offset(mCubemap, AllTypesObject));
   }
   DECLARE_CONOBJECT(AllTypesObject);
};
static const EnumTable::Enums sAllTypesEnums[] = {{0, "Off"}, {1, "On"}, {2, "Auto"}};
// The 3 is the number of entries in the array and has to change along with it.
const EnumTable AllTypesObject::sEnumTable(3, sAllTypesEnums);
// The marker sets "Bold" apart from the base values, so it can be added to one of them: "Fancy
// Bold" is the base value 1 with the modifier 4.
static const EnumTable::Enums sAllTypesMods[] = {{0, "Plain"}, {1, "Fancy"}, {EnumTable::ModifierMarker | 4, "Bold"}};
const EnumTable AllTypesObject::sModTable(3, sAllTypesMods);
IMPLEMENT_CONOBJECT(AllTypesObject);

TEST(ClassRegistry, FieldsOfEveryConsoleTypeReadAndWriteAsText)
{
   struct Case
   {
      const char* field;
      const char* text;
      const char* expected;
   };
   // The expected text differs from the input where the type converts it. An S8 keeps the low 8
   // bits, so 300 becomes 300 - 256 = 44, and so does a ColorI channel. A mask is printed as eight
   // hex digits, nonzero bools become 1, enum names take the table's spelling, a missing alpha
   // becomes 1 or 255, and the name of an unknown object reads back empty.
   const std::vector<Case> cases = {
      {"string", "Some Text", "Some Text"},
      {"caseString", "MiXeD", "MiXeD"},
      {"realString", "a \"real\" string", "a \"real\" string"},
      {"command", "echo(1);", "echo(1);"},
      {"filename", "art/x.png", "art/x.png"},
      {"stringFilename", "$dir/x.dts", "$dir/x.dts"},
      {"imageFilename", "art/y.png", "art/y.png"},
      {"s8", "300", "44"},
      {"s32", "-12", "-12"},
      {"mask", "0x10", "0x00000010"},
      {"f32", "0.5", "0.5"},
      {"bool", "true", "1"},
      {"ints", "1 2 3", "1 2 3"},
      {"floats", "0.5 1.5", "0.5 1.5"},
      {"bools", "1 0 7", "1 0 1"},
      {"enum", "auto", "Auto"},
      {"modEnum", "Fancy Bold", "Fancy Bold"},
      {"colorF", "0.5 0.5 0.5", "0.5 0.5 0.5 1"},
      {"colorI", "300 0 0", "44 0 0 255"},
      {"object", "NoSuchObject", ""},
      {"objectName", "NoSuchObject", ""},
      {"material", "Rock", "Rock"},
      {"cubemap", "Sky", "Sky"},
   };

   AllTypesObject* object = dynamic_cast<AllTypesObject*>(ConsoleObject::create("AllTypesObject"));
   ASSERT_NE(object, nullptr);
   for (const Case& c : cases)
   {
      StringTableEntry field = StringTable::insert(c.field);
      // Makes sure the name is a declared field, so that the round trip below goes through the
      // console type and not through a dynamic field.
      ASSERT_NE(object->findField(field), nullptr) << c.field;
      object->setDataField(field, nullptr, c.text);
      EXPECT_STREQ(object->getDataField(field, nullptr), c.expected) << c.field;
      // A field with a single element accepts index "0" as well as no index, unlike the array
      // field "slots", which needs one.
      EXPECT_STREQ(object->getDataField(field, "0"), c.expected) << c.field;
   }
   // Neighbouring members were not disturbed by any of the writes.
   EXPECT_EQ(object->mS32, -12);
   EXPECT_EQ(object->mInts.size(), 3u);
   EXPECT_EQ(object->mColorI, ColorI(44, 0, 0, 255));
   EXPECT_EQ(object->getFieldDictionary(), nullptr);
   delete object;
}
