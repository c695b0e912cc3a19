#include "console/consoleTypes.h"
#include "console/objects/objectCreation.h"
#include "console/objects/scriptObject.h"
#include "console/objects/simDatablock.h"
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

// A datablock class of the creation tests.
class CreationTestData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   S32 mSize = 0;
   // Counts calls of preload, refused ones included, so a test can tell an updated datablock from
   // one that was left alone.
   U32 mPreloads = 0;
   static void initPersistFields()
   {
      // The inherited fields are declared first; without this call the class would lack the ones
      // its base declares.
      Parent::initPersistFields();
      addField("size", TypeS32, Offset(mSize, CreationTestData));
   }
   // The value of mSize decides the outcome: the default 0 passes, while -1 returns false and
   // leaves "negative size" in errorStr, the text that ends the preload message on the console.
   bool preload(bool server, String& errorStr) override
   {
      VARNOK_UNUSED(server);
      mPreloads++;
      if (mSize < 0)
         errorStr = "negative size";
      return mSize >= 0;
   }
   DECLARE_CONOBJECT(CreationTestData);
};
IMPLEMENT_CO_DATABLOCK_V1(CreationTestData);

namespace
{
   // An empty name, the default, declares an unnamed object. The remaining members keep their own
   // defaults until a test sets them.
   ObjectDeclaration declaration(const char* className, const char* name = "")
   {
      ObjectDeclaration d;
      d.className = className;
      d.objectName = name;
      d.line = 12;
      d.fileName = "scripts/creation.cs";
      return d;
   }
}

class ObjectCreationTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // Objects declared at the outermost level land in this group, which the tests reach as root.
      Con::setVariable("$instantGroup", "SimTestRoot");
   }
   void TearDown() override
   {
      // The variable is global to the console, so it is emptied here to keep later tests from
      // inheriting the group.
      Con::setVariable("$instantGroup", "");
      SimTest::TearDown();
      // Datablocks live in their own group and not under root, so they need a command of their own
      // to go.
      callGlobal({"deleteDataBlocks"});
   }

   // CreateObject then AddObject at the outermost level; null when either fails.
   SimObject* declare(const ObjectDeclaration& d)
   {
      SimObject* object = Sim::createDeclaredObject(d);
      if (!object)
         return nullptr;
      // The arguments true and 0 stand for the outermost level without an enclosing object. After
      // a failure the pointer must not be used, since a refused datablock has been deleted by
      // then; hence the null.
      return Sim::addDeclaredObject(object, true, 0) ? object : nullptr;
   }
};

TEST_F(ObjectCreationTest, ANewObjectIsNamedRecordedAndPlacedInTheInstantGroup)
{
   SimObject* object = declare(declaration("ScriptObject", "CreatedA"));
   ASSERT_NE(object, nullptr);
   EXPECT_STREQ(object->getName(), "CreatedA");
   EXPECT_STREQ(object->getOriginalName(), "CreatedA");
   EXPECT_STREQ(object->getFilename(), "scripts/creation.cs");
   EXPECT_EQ(object->getDeclarationLine(), 12);
   EXPECT_EQ(object->getGroup(), root);
   EXPECT_TRUE(object->isProperlyAdded());

   // Without an instant group the object goes to the root group of the whole simulation, outside
   // the test's root, and so is deleted by hand below.
   Con::setVariable("$instantGroup", "");
   SimObject* atRoot = declare(declaration("SimObject"));
   ASSERT_NE(atRoot, nullptr);
   EXPECT_EQ(atRoot->getGroup(), Sim::getRootGroup());
   atRoot->deleteObject();

   SimObject* internal = nullptr;
   {
      ObjectDeclaration d = declaration("SimObject", "insideName");
      // An internal declaration turns the name into the internal name, which leaves getName()
      // null.
      d.isInternal = true;
      internal = declare(d);
   }
   ASSERT_NE(internal, nullptr);
   EXPECT_EQ(internal->getName(), nullptr);
   EXPECT_STREQ(internal->getInternalName(), "insideName");
}

TEST_F(ObjectCreationTest, NestedObjectsJoinTheEnclosingGroupOrSet)
{
   SimObject* group = declare(declaration("SimGroup", "CreatedGroup"));
   ASSERT_NE(group, nullptr);
   SimObject* child = Sim::createDeclaredObject(declaration("ScriptObject", "CreatedChild"));
   ASSERT_TRUE(Sim::addDeclaredObject(child, false, group->getId()));
   EXPECT_EQ(child->getGroup(), group);

   // A set does not become the owner: the member is listed in it but belongs to the simulation's
   // root group, even though $instantGroup names the test's root. That is why the member is
   // deleted separately.
   SimObject* set = declare(declaration("SimSet", "CreatedSet"));
   SimObject* member = Sim::createDeclaredObject(declaration("SimObject"));
   ASSERT_TRUE(Sim::addDeclaredObject(member, false, set->getId()));
   EXPECT_EQ(member->getGroup(), Sim::getRootGroup());
   EXPECT_TRUE(static_cast<SimSet*>(set)->isMember(member));
   member->deleteObject();
}

TEST_F(ObjectCreationTest, RedeclaringANameFollowsTheRedefineBehavior)
{
   SimObject* first = declare(declaration("ScriptObject", "Redeclared"));
   ASSERT_NE(first, nullptr);

   ConsoleCapture capture;
   EXPECT_EQ(declare(declaration("ScriptObject", "Redeclared")), nullptr);
   EXPECT_TRUE(capture.contains("12: Cannot re-declare object [Redeclared]."));

   // Renaming counts up to the first free name, so two more declarations give Redeclared1 and then
   // Redeclared2.
   Con::setVariable("$Con::redefineBehavior", "renameNew");
   EXPECT_STREQ(declare(declaration("ScriptObject", "Redeclared"))->getName(), "Redeclared1");
   EXPECT_STREQ(declare(declaration("ScriptObject", "Redeclared"))->getName(), "Redeclared2");

   Con::setVariable("$Con::redefineBehavior", "unnameNew");
   EXPECT_EQ(declare(declaration("ScriptObject", "Redeclared"))->getName(), nullptr);

   Con::setVariable("$Con::redefineBehavior", "postfixNew");
   Con::setVariable("$Con::redefineBehaviorPostfix", "_copy");
   EXPECT_STREQ(declare(declaration("ScriptObject", "Redeclared"))->getName(), "Redeclared_copy");
   capture.clear();
   // Redeclared_copy is taken by now, and the postfix is not applied a second time, so the
   // declaration fails.
   EXPECT_EQ(declare(declaration("ScriptObject", "Redeclared")), nullptr);
   EXPECT_TRUE(capture.contains("12: Cannot re-declare object with postfix [Redeclared_copy]."));

   Con::setVariable("$Con::redefineBehavior", "replaceExisting");
   // The id is read beforehand because the next declaration deletes first, after which only a
   // lookup by id or name is valid.
   const SimObjectId oldId = first->getId();
   SimObject* replacement = declare(declaration("ScriptObject", "Redeclared"));
   EXPECT_EQ(Sim::findObjectById(oldId), nullptr);
   EXPECT_EQ(Sim::findObject("Redeclared"), replacement);
}

TEST_F(ObjectCreationTest, SingletonsAreReusedWhenTheClassMatches)
{
   ObjectDeclaration d = declaration("ScriptObject", "TheSingleton");
   d.isSingleton = true;
   SimObject* first = declare(d);
   ASSERT_NE(first, nullptr);
   // The repeated declaration hands back the registered object itself, so both steps have to
   // accept an object that is already in place.
   EXPECT_EQ(declare(d), first);

   ConsoleCapture capture;
   d.className = "SimSet";
   EXPECT_EQ(declare(d), nullptr);
   EXPECT_TRUE(capture.contains(
      "12: Cannot re-declare object [TheSingleton] with a different class [SimSet] - was [ScriptObject]."));
}

TEST_F(ObjectCreationTest, DatablocksTakeTheirRangeAndAreUpdatedInPlace)
{
   ObjectDeclaration d = declaration("CreationTestData", "CreatedData");
   d.isDatablock = true;
   CreationTestData* data = dynamic_cast<CreationTestData*>(declare(d));
   ASSERT_NE(data, nullptr);
   EXPECT_TRUE(SimDataBlock::isDataBlockId(data->getId()));
   EXPECT_EQ(data->getGroup(), Sim::getDataBlockGroup());
   EXPECT_EQ(data->mPreloads, 1u);

   // The same declaration again updates it and preloads it again.
   SimObject* again = Sim::createDeclaredObject(d);
   // The existing datablock comes back, still registered. The new size is written straight into
   // it, and adding it again brings the preload count from 1 to 2.
   EXPECT_EQ(again, data);
   again->setDataField(ste("size"), nullptr, "9");
   ASSERT_TRUE(Sim::addDeclaredObject(again, true, 0));
   EXPECT_EQ(data->mSize, 9);
   EXPECT_EQ(data->mPreloads, 2u);

   ConsoleCapture capture;
   ObjectDeclaration other = d;
   // SimDataBlock is the base class of CreationTestData; even so the declaration is refused, as
   // the class has to be the same one.
   other.className = "SimDataBlock";
   EXPECT_EQ(Sim::createDeclaredObject(other), nullptr);
   EXPECT_TRUE(capture.contains("Cannot re-declare data block CreatedData with a different class."));

   ObjectDeclaration notData = declaration("ScriptObject", "NotAData");
   notData.isDatablock = true;
   EXPECT_EQ(Sim::createDeclaredObject(notData), nullptr);
   EXPECT_TRUE(capture.contains("12: Unable to instantiate non-datablock class ScriptObject."));

   // A failed preload deletes the datablock.
   ObjectDeclaration failing = declaration("CreationTestData", "FailingData");
   failing.isDatablock = true;
   SimObject* doomed = Sim::createDeclaredObject(failing);
   doomed->setDataField(ste("size"), nullptr, "-1");
   EXPECT_FALSE(Sim::addDeclaredObject(doomed, true, 0));
   EXPECT_TRUE(capture.contains("12: preload failed for FailingData: negative size."));
   EXPECT_EQ(Sim::findObject("FailingData"), nullptr);
}

TEST_F(ObjectCreationTest, ParentsLendTheirFields)
{
   SimObject* parent = declare(declaration("ScriptObject", "CreationParent"));
   // The parent gets one declared field and one dynamic field, as both kinds must reach the child.
   // The name is not lent: the child keeps its own.
   parent->setDataField(ste("internalName"), nullptr, "inherited");
   parent->setDataField(ste("colour"), nullptr, "red");

   ObjectDeclaration d = declaration("ScriptObject", "CreationChild");
   d.parentName = "CreationParent";
   SimObject* child = declare(d);
   ASSERT_NE(child, nullptr);
   EXPECT_STREQ(child->getInternalName(), "inherited");
   EXPECT_STREQ(child->getDataField(ste("colour"), nullptr), "red");
   EXPECT_STREQ(child->getName(), "CreationChild");

   ConsoleCapture capture;
   d.objectName = "CreationOrphan";
   d.parentName = "NoSuchParentHere";
   // A missing parent is reported but does not stop the creation.
   EXPECT_NE(declare(d), nullptr);
   EXPECT_TRUE(capture.contains("12: Unable to find parent object NoSuchParentHere for ScriptObject."));
}

TEST_F(ObjectCreationTest, ClassesThatCannotBeMadeOrTakeNoArgumentsFail)
{
   ConsoleCapture capture;
   EXPECT_EQ(Sim::createDeclaredObject(declaration("NoSuchClassAnywhere")), nullptr);
   EXPECT_TRUE(capture.contains("12: Unable to instantiate non-conobject class NoSuchClassAnywhere."));

   const char* extra[] = {"surplus"};
   ObjectDeclaration d = declaration("SimObject", "WithArguments");
   d.argc = 1;
   d.argv = extra;
   EXPECT_EQ(Sim::createDeclaredObject(d), nullptr);
   // The refused object must not leave its name behind; the group declared next uses the same name
   // and arguments.
   EXPECT_EQ(Sim::findObject("WithArguments"), nullptr);
   // Groups accept creation arguments.
   d.className = "SimGroup";
   SimObject* group = Sim::createDeclaredObject(d);
   ASSERT_NE(group, nullptr);
   ASSERT_TRUE(Sim::addDeclaredObject(group, true, 0));
}
