/*
 * Checks the global registry of simulation objects: finding them by id, name and path, the tables
 * behind those lookups, unique names, and what deletion and shutdown leave behind. Most tests
 * build their objects through the shared fixture. The lifecycle tests work on the global
 * simulation itself, taking it down or deleting its root, and so each has to end with a fresh init
 * for whatever runs next. Counts are compared with values read beforehand, since the registry
 * already holds other objects.
 */
#include "console/objects/simDatablock.h"
#include "console/objects/simEvents.h"
#include "console/consoleCapture.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace simtest;

// Adds nothing to SimTest but a suite name of its own.
class SimManagerTest : public SimTest
{
};

// Lookup accepts an id, a name, or a path whose first part is either of these. A leading slash
// starts the path at the root group. Names match regardless of case, and whatever cannot be
// resolved gives null.
TEST_F(SimManagerTest, TextFormsOfLookup)
{
   SimGroup* outer = make<SimGroup>("LookupOuter");
   SimObject* inner = makeIn<SimObject>("lookupInner", outer);
   const std::string innerId = std::to_string(inner->getId());
   const std::string outerId = std::to_string(outer->getId());

   EXPECT_EQ(Sim::findObject("RootGroup"), Sim::getRootGroup());
   EXPECT_EQ(Sim::findObjectById(RootGroupId), Sim::getRootGroup());
   EXPECT_EQ(Sim::findObject("-1"), nullptr);
   EXPECT_EQ(Sim::findObject("LookupOuter"), outer);
   EXPECT_EQ(Sim::findObject("lookupouter"), outer);
   EXPECT_EQ(Sim::findObject(innerId.c_str()), inner);
   // Reading an id stops at the first character that is not a digit, so trailing text does not
   // spoil the match.
   EXPECT_EQ(Sim::findObject((innerId + "junk").c_str()), inner);
   EXPECT_EQ(Sim::findObject((outerId + "/lookupInner").c_str()), inner);
   EXPECT_EQ(Sim::findObject("LookupOuter/lookupInner"), inner);
   EXPECT_EQ(Sim::findObject("/SimTestRoot/LookupOuter/lookupInner"), inner);
   EXPECT_EQ(Sim::findObject("/SimTestRoot/LookupOuter/missing"), nullptr);
   EXPECT_EQ(Sim::findObject("99999999/lookupInner"), nullptr);
   // Twenty digits exceed even 64 bits. The number must not wrap round to the id of some real
   // object.
   EXPECT_EQ(Sim::findObject("99999999999999999999"), nullptr);
   // The cast selects the text overload, which has to accept null.
   EXPECT_EQ(Sim::findObject(static_cast<const char*>(nullptr)), nullptr);
   EXPECT_EQ(Sim::findObject(""), nullptr);

   // A name that was never interned finds nothing and stays out of the string table.
   EXPECT_EQ(Sim::findObject("NeverInternedLookupName"), nullptr);
   // Uses lookup and not insert, because inserting would add the very string whose absence is
   // being checked.
   EXPECT_EQ(StringTable::lookup("NeverInternedLookupName"), nullptr);
   EXPECT_EQ(Sim::findObject("NeverInternedLookupName/x"), nullptr);
   EXPECT_EQ(StringTable::lookup("NeverInternedLookupName"), nullptr);
}

TEST_F(SimManagerTest, APercentNameReadsTheRunningFunctionsLocal)
{
   SimObject* target = make<SimObject>();
   SimObject* named = make<SimObject>("%lookupLocal");

   // Outside any function the text is an object name.
   EXPECT_EQ(Sim::findObject("%lookupLocal"), named);

   // Pushing a frame stands in for a running script function, and it is what makes a leading
   // percent sign mean a local variable.
   gEvalState.pushFrame(ste("lookupFrame"), nullptr);
   gEvalState.getCurrentFrame().setVariable(ste("%lookupLocal"), std::to_string(target->getId()).c_str());
   // The local wins over the object that really has this name: its value is an id in text form,
   // which is then looked up in turn.
   EXPECT_EQ(Sim::findObject("%lookupLocal"), target);
   // A local that does not exist falls back to the name.
   EXPECT_EQ(Sim::findObject("%otherLocal"), nullptr);
   // Without this the frame would outlive the test and later lookups would still see a running
   // function.
   gEvalState.popFrame();
}

// Objects may share a name, and the newest hides the older ones. Renaming it must take out its own
// entry and not the older object's, which then becomes visible again.
TEST_F(SimManagerTest, DuplicateNamesFindTheNewestUntilItIsRenamed)
{
   SimObject* older = makeIn<SimObject>("DuplicateName", nullptr);
   SimObject* newer = makeIn<SimObject>("DuplicateName", nullptr);
   EXPECT_EQ(Sim::findObject("DuplicateName"), newer);
   newer->assignName("NotADuplicate");
   EXPECT_EQ(Sim::findObject("DuplicateName"), older);
   EXPECT_EQ(Sim::findObject("NotADuplicate"), newer);
   older->deleteObject();
   newer->deleteObject();
   EXPECT_EQ(Sim::findObject("DuplicateName"), nullptr);
}

// The match with the class name ignores case. It only brings a warning: the object still gets the
// name.
TEST_F(SimManagerTest, NamingAnObjectAfterItsClassIsReported)
{
   ConsoleCapture capture;
   SimObject* object = make<SimObject>("simobject");
   EXPECT_STRCASEEQ(object->getName(), "simobject");
   EXPECT_TRUE(capture.contains("SimObject::assignName - Assigning name 'simobject' to instance of object with type "
                                "'SimObject'. This can cause namespace linking issues."));
}

TEST_F(SimManagerTest, TheGlobalNameTableGrowsAndKeepsEveryName)
{
   SimManagerNameDictionary* names = Sim::getNameDictionary();
   // Other named objects exist already, so growth is measured from here.
   const U32 before = names->getCount();
   std::vector<SimObject*> objects;
   for (int i = 0; i < 300; ++i)
      objects.push_back(make<SimObject>(("GrowthName" + std::to_string(i)).c_str()));
   EXPECT_EQ(names->getCount(), before + 300);
   // There is at least one bucket per name. Doubling plus one turns a size n with n + 1 = 30 into
   // 59, then 119, so the size plus one stays a multiple of 30, which the next check uses.
   EXPECT_GE(names->getBucketCount(), names->getCount());
   // 29, 59, 119, 239, 479 ...: always twice the old size plus one.
   EXPECT_EQ((names->getBucketCount() + 1) % 30, 0u);
   for (int i = 0; i < 300; ++i)
      EXPECT_EQ(Sim::findObject(("GrowthName" + std::to_string(i)).c_str()), objects[size_t(i)]);
}

// A free base name comes back as it is; a taken one gets the first free number from 0. A number
// already at the end is counted on from, so "UniqueCrate7" leads to "UniqueCrate8" and not
// "UniqueCrate70".
TEST_F(SimManagerTest, UniqueNamesCountOnFromTheBase)
{
   EXPECT_EQ(std::string(Sim::getUniqueName("UniqueBox").utf8()), "UniqueBox");
   make<SimObject>("UniqueBox");
   EXPECT_EQ(std::string(Sim::getUniqueName("UniqueBox").utf8()), "UniqueBox0");
   make<SimObject>("UniqueBox0");
   EXPECT_EQ(std::string(Sim::getUniqueName("UniqueBox").utf8()), "UniqueBox1");
   make<SimObject>("UniqueCrate7");
   EXPECT_EQ(std::string(Sim::getUniqueName("UniqueCrate7").utf8()), "UniqueCrate8");

   ConsoleCapture capture;
   EXPECT_TRUE(Sim::getUniqueName("").isEmpty());
   EXPECT_TRUE(capture.contains("getUniqueName() - passed a null baseName"));
   // Asking for a name does not reserve it: "UniqueBox1" was returned above but never given to an
   // object, so it is returned again.
   EXPECT_EQ(callGlobal({"getUniqueName", "UniqueBox"}), "UniqueBox1");
}

// The script functions answer in text: nameToID gives "-1" when nothing is found, while isObject
// gives "0" or "1".
TEST_F(SimManagerTest, ConsoleLookupFunctions)
{
   SimObject* object = make<SimObject>("ConsoleLookupThing");
   EXPECT_EQ(callGlobal({"nameToID", "ConsoleLookupThing"}), std::to_string(object->getId()));
   EXPECT_EQ(callGlobal({"nameToID", "NoSuchThingAtAll"}), "-1");
   EXPECT_EQ(callGlobal({"isObject", "ConsoleLookupThing"}), "1");
   EXPECT_EQ(callGlobal({"isObject", "0"}), "0");
   EXPECT_EQ(callGlobal({"isObject", ""}), "0");
   EXPECT_EQ(callGlobal({"isObject", "RootGroup"}), "1");

   ConsoleCapture capture;
   EXPECT_EQ(callGlobal({"spawnObject", "", "SomeData"}), "-1");
   EXPECT_TRUE(capture.contains("Unable to spawn an object without a spawnClass"));
}

TEST_F(SimManagerTest, DeletingAGroupDeletesItsSubtree)
{
   SimGroup* group = make<SimGroup>();
   SimGroup* nested = makeIn<SimGroup>(nullptr, group);
   SimObject* leaf = makeIn<SimObject>(nullptr, nested);
   SimSet* set = make<SimSet>();
   set->addObject(leaf);
   // The ids are saved first because the pointers are no longer valid once the group is deleted.
   const SimObjectId ids[] = {group->getId(), nested->getId(), leaf->getId()};

   group->deleteObject();
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObjectById(id), nullptr);
   // The set lies outside the deleted group and survives, but it has to drop the member that was
   // deleted elsewhere.
   EXPECT_EQ(set->size(), 0u);
}

TEST(SimManagerLifecycle, InitMakesTheRootAndTheNamedSetsInOrderAndShutdownLeavesNothing)
{
   // A fresh start: the environment's simulation is taken down and brought up again.
   Sim::shutdown();
   Sim::init();

   const char* names[] = {"ActiveActionMapSet", "GhostAlwaysSet", "WayPointSet", "fxReplicatorSet", "fxFoliageSet",
                          "MaterialSet", "SFXSourceSet", "TerrainMaterialSet", "ActionMapGroup", "ClientGroup",
                          "GuiGroup", "GuiDataGroup", "TCPGroup", "ClientConnectionGroup", "ChunkFileGroup",
                          "BehaviorSet", "sgMissionLightingFilterSet", "DataBlockGroup"};
   // Read only after the init above, as the earlier shutdown took the previous root with it.
   SimGroup* root = Sim::getRootGroup();
   ASSERT_EQ(root->size(), 18u);
   for (U32 i = 0; i < 18; ++i)
   {
      SimObject* member = root->at(i);
      EXPECT_STREQ(member->getName(), names[i]);
      // Ids start again at the first dynamic id and follow the member order, so a set inserted in
      // the middle would shift the id of every later one.
      EXPECT_EQ(member->getId(), DynamicObjectIdFirst + i);
      EXPECT_EQ(Sim::findObject(names[i]), member);
      const bool isGroup = dynamic_cast<SimGroup*>(member) != nullptr;
      // Indices 8 to 14, ActionMapGroup to ChunkFileGroup, and 17, DataBlockGroup, are groups; the
      // rest are plain sets. The list above and these numbers have to change together.
      EXPECT_EQ(isGroup, (i >= 8 && i <= 14) || i == 17) << names[i];
   }
   EXPECT_EQ(Sim::getGuiGroup(), Sim::findObject("GuiGroup"));
   EXPECT_EQ(Sim::getDataBlockGroup(), Sim::findObject("DataBlockGroup"));
   EXPECT_STREQ(Sim::getDataBlockGroup()->getClassName(), "SimGroup");

   // Objects in the tree, objects only in a set, and pending events all go with the shutdown.
   SimObject* object = new SimObject;
   ASSERT_TRUE(object->registerObject());
   Sim::getGuiGroup()->addObject(object);
   Sim::getMaterialSet()->addObject(object);
   // This pointer turns null when its object is deleted, so it can be asked after the shutdown,
   // when a raw pointer could not.
   SimObjectPtr<SimObject> watch = object;
   // The first event after an init gets id 1, the id asked about after the shutdown. Its delay of
   // 100 keeps it pending until then.
   EXPECT_EQ(Sim::postEvent(object, new SimObjectDeleteEvent, 100), 1u);
   Sim::shutdown();
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(Sim::getRootGroup(), nullptr);
   EXPECT_EQ(Sim::findObject("RootGroup"), nullptr);
   EXPECT_FALSE(Sim::isEventPending(1));

   // Brings the simulation back for the tests that follow.
   Sim::init();
   EXPECT_NE(Sim::findObject("RootGroup"), nullptr);
}

// Deleting the root from script takes the named groups along, so their accessors must turn null
// too. Lookups by path, name and script line then have to cope with having no root at all.
TEST(SimManagerLifecycle, AScriptThatDeletesTheRootLeavesNoDanglingRoot)
{
   simtest::call(Sim::getRootGroup(), {"delete"});
   EXPECT_EQ(Sim::getRootGroup(), nullptr);
   EXPECT_EQ(Sim::getGuiGroup(), nullptr);
   EXPECT_EQ(Sim::findObject("/GuiGroup"), nullptr);
   EXPECT_EQ(Sim::findObject("RootGroup"), nullptr);
   EXPECT_EQ(Sim::findObjectByLine("x.cs", 1), nullptr);

   // Shutdown must also work when the root is already gone, and the init after it restores the
   // named groups.
   Sim::shutdown();
   Sim::init();
   EXPECT_NE(Sim::getGuiGroup(), nullptr);
}

// 100,000 named objects in one group: consecutive ids, every text form of lookup, the group's own name
// table and member order, then deletion of a shuffled half, as with a handful of objects.
TEST_F(SimManagerTest, AHundredThousandObjectsKeepTheirIdsNamesAndOrder)
{
   constexpr U32 count = 100000;
   SimGroup* group = make<SimGroup>("ScaleGroup");
   // Read after the group is made, so that the differences below count the 100,000 members alone.
   const U32 registeredBefore = Sim::getIdDictionary()->getCount();
   const U32 namedBefore = Sim::getNameDictionary()->getCount();
   std::vector<SimObject*> objects;
   std::vector<std::string> names;
   objects.reserve(count);
   names.reserve(count);
   for (U32 i = 0; i < count; ++i)
   {
      names.push_back("ScaleObject" + std::to_string(i));
      objects.push_back(makeIn<SimObject>(names.back().c_str(), group));
   }
   const SimObjectId firstId = objects[0]->getId();
   ASSERT_EQ(group->size(), count);
   for (U32 i = 0; i < count; ++i)
   {
      SimObject* object = objects[i];
      // Nothing else is registered during the loop above, so the ids run on without a gap.
      ASSERT_EQ(object->getId(), firstId + i);
      ASSERT_EQ(group->at(i), object);
      ASSERT_EQ(Sim::findObjectById(firstId + i), object);
      ASSERT_EQ(Sim::findObject(names[i].c_str()), object);
      ASSERT_EQ(group->findChildByName(StringTable::lookup(names[i].c_str())), object);
      // The checks that build extra strings or ask for an index run on 101 objects: 0, 997, 1994
      // and so on up to 99700.
      if (i % 997 == 0)
      {
         const std::string id = std::to_string(object->getId());
         EXPECT_EQ(Sim::findObject(id.c_str()), object);
         EXPECT_EQ(Sim::findObject(("ScaleGroup/" + names[i]).c_str()), object);
         EXPECT_EQ(group->getObjectIndex(object), S32(i));
      }
   }
   EXPECT_EQ(Sim::getIdDictionary()->getCount(), registeredBefore + count);
   EXPECT_EQ(Sim::getNameDictionary()->getCount(), namedBefore + count);

   std::vector<U32> order(count);
   for (U32 i = 0; i < count; ++i)
      order[i] = i;
   // The seed is fixed, so repeated runs with the same library delete the same half.
   std::shuffle(order.begin(), order.end(), std::mt19937(100000));
   std::vector<bool> gone(count, false);
   for (U32 k = 0; k < count / 2; ++k)
   {
      gone[order[k]] = true;
      objects[order[k]]->deleteObject();
   }

   // Index the next survivor should have in the group. If objects 0 and 2 are gone, object 1 is at
   // 0 and object 3 at 1: deletion closes the gaps but keeps the order.
   U32 position = 0;
   for (U32 i = 0; i < count; ++i)
   {
      if (gone[i])
      {
         ASSERT_EQ(Sim::findObjectById(firstId + i), nullptr);
         ASSERT_EQ(Sim::findObject(names[i].c_str()), nullptr);
         ASSERT_EQ(group->findChildByName(StringTable::lookup(names[i].c_str())), nullptr);
         continue;
      }
      ASSERT_EQ(group->at(position), objects[i]) << "position " << position;
      ASSERT_EQ(Sim::findObjectById(firstId + i), objects[i]);
      ASSERT_EQ(Sim::findObject(names[i].c_str()), objects[i]);
      ++position;
   }
   EXPECT_EQ(group->size(), count / 2);
   EXPECT_EQ(Sim::getIdDictionary()->getCount(), registeredBefore + count / 2);
   EXPECT_EQ(Sim::getNameDictionary()->getCount(), namedBefore + count / 2);

   // Ids are never handed out again.
   SimObject* next = make<SimObject>();
   // The new id follows the last one given out, although 50,000 lower ids have become free.
   EXPECT_EQ(next->getId(), firstId + count);
   // An object that is not a member has index -1.
   EXPECT_EQ(group->getObjectIndex(next), -1);
}
