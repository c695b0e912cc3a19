/*
 * Checks SimSet and SimGroup by building small trees of live objects and comparing the order of
 * ids, the console messages and the written text with exact expected values. A plain set only
 * refers to its members, while a group owns its children, and most expectations follow from that
 * difference. Operations run either through the C++ methods or, by way of call, through the
 * console methods that scripts use. The sorting tests register C++ callbacks as console functions,
 * so the set calls back into this code in the middle of a sort, once even while a member is being
 * deleted.
 */
#include "console/objects/simSet.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

// An object that logs its removal and its destruction with its id.
class SimSetTestLogged : public SimObject
{
   typedef SimObject Parent;

public:
   // The entry is logged before the parent's removal runs, so the log shows when removal began.
   void onRemove() override
   {
      eventLog().push_back("remove " + std::to_string(getId()));
      Parent::onRemove();
   }
   // The SimObject part still exists while this body runs, so getId can still be read here.
   ~SimSetTestLogged() override { eventLog().push_back("destroy " + std::to_string(getId())); }
   DECLARE_CONOBJECT(SimSetTestLogged);
};
IMPLEMENT_CONOBJECT(SimSetTestLogged);

namespace
{
   // The ids come in the set's own order, so one comparison checks both membership and order.
   std::vector<SimObjectId> idsOf(SimSet* set)
   {
      std::vector<SimObjectId> ids;
      for (SimObject* member : *set)
         ids.push_back(member->getId());
      return ids;
   }

   // The length is taken from the stream, so the text does not depend on a terminator in the
   // buffer.
   std::string written(SimObject* object, U32 tabStop)
   {
      MemStream stream(1024);
      object->write(stream, tabStop);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }
}

class SimSetTest : public SimTest
{
};

TEST_F(SimSetTest, MembershipWithoutOwnership)
{
   SimSet* set = make<SimSet>();
   SimObject* a = make<SimObject>();
   SimObject* b = make<SimObject>();
   set->addObject(a);
   set->addObject(b);
   // Adding a member again neither duplicates nor moves it: the order stays a, b.
   set->addObject(a);
   EXPECT_EQ(idsOf(set), (std::vector<SimObjectId>{a->getId(), b->getId()}));
   // pushObject on an existing member moves it to the end, so a, b becomes b, a.
   set->pushObject(a);
   EXPECT_EQ(idsOf(set), (std::vector<SimObjectId>{b->getId(), a->getId()}));

   // A deleted member leaves the set by itself; the set never deletes its members.
   b->deleteObject();
   EXPECT_EQ(idsOf(set), (std::vector<SimObjectId>{a->getId()}));
   set->deleteObject();
   EXPECT_EQ(Sim::findObjectById(a->getId()), a);
   a->deleteObject();
}

TEST_F(SimSetTest, AGroupOwnsItsChildrenAndMovesThemBetweenGroups)
{
   SimGroup* first = make<SimGroup>();
   SimGroup* second = make<SimGroup>();
   SimObject* child = makeIn<SimObject>("MovingChild", first);
   EXPECT_EQ(child->getGroup(), first);
   EXPECT_EQ(first->findObject("MovingChild"), child);

   // There is no removeObject on the first group beforehand: adding to a second group must itself
   // take the child out of the first, together with its entry in the name lookup.
   second->addObject(child);
   EXPECT_EQ(child->getGroup(), second);
   EXPECT_EQ(first->size(), 0u);
   EXPECT_EQ(first->findObject("MovingChild"), nullptr);
   EXPECT_EQ(second->findObject("MovingChild"), child);

   second->removeObject(child);
   EXPECT_EQ(child->getGroup(), nullptr);
   // The child is in no group by now, so this removal must do nothing. Since no group owns the
   // child either, the test has to delete it itself.
   first->removeObject(child);
   child->deleteObject();
}

TEST_F(SimSetTest, AGroupRefusesItselfAndItsAncestors)
{
   SimGroup* top = make<SimGroup>();
   SimGroup* middle = makeIn<SimGroup>(nullptr, top);
   SimGroup* bottom = makeIn<SimGroup>(nullptr, middle);

   ConsoleCapture capture;
   // The chain is top, middle, bottom. Adding bottom to itself, or top to either of the lower two,
   // would close a loop, and a recursive walk or count over it would not end.
   bottom->addObject(bottom);
   bottom->addObject(top);
   middle->addObject(top);
   // One message per refusal: three refused adds, three lines.
   EXPECT_EQ(capture.all().size(), 3u);
   EXPECT_EQ(capture.all()[0].text, "SimGroup::addObject - (" + std::to_string(bottom->getId()) + ") can't add self!");
   // A refused add must not detach the object from where it was, so top is still in root.
   EXPECT_EQ(top->getGroup(), root);
   EXPECT_EQ(bottom->size(), 0u);
   // The count covers all descendants but not the group itself: middle and bottom make 2.
   EXPECT_EQ(top->getFullCount(), 2u);

   // A sibling subtree is fine.
   SimGroup* other = make<SimGroup>();
   bottom->addObject(other);
   EXPECT_EQ(other->getGroup(), bottom);
}

TEST_F(SimSetTest, RemovalGoesHighestIdFirstAndDestructionFollows)
{
   SimGroup* group = make<SimGroup>();
   // The ids are added in an order that is neither the expected one nor its reverse, so the result
   // can't come from insertion order by chance.
   for (SimObjectId id : {2000u, 1500u, 1800u})
   {
      SimSetTestLogged* child = new SimSetTestLogged;
      // The id is set before registration so that the object is registered under it.
      child->setId(id);
      ASSERT_TRUE(child->registerObject());
      group->addObject(child);
   }
   group->deleteObject();
   // Two separate passes are expected: the last child is removed before the first is destroyed, so
   // a child's onRemove can still reach its siblings.
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"remove 2000", "remove 1800", "remove 1500", "destroy 2000",
                                                   "destroy 1800", "destroy 1500"}));
}

TEST_F(SimSetTest, ADuplicateChildNameIsReportedAndTheNewerWins)
{
   SimGroup* group = make<SimGroup>();
   SimObject* older = makeIn<SimObject>("TwinChild", group);
   // The capture starts after the older twin exists, so the warning it finds was caused by the
   // newer one.
   ConsoleCapture capture;
   SimObject* newer = makeIn<SimObject>("TwinChild", group);
   EXPECT_TRUE(capture.contains("Warning! You have a duplicate datablock name of TwinChild. This can cause problems. "
                                "You should rename one of them."));
   EXPECT_EQ(group->findObject("TwinChild"), newer);
   // Deleting the newer twin must bring the older one back into the lookup, so the duplicate may
   // only hide it, not drop it.
   newer->deleteObject();
   EXPECT_EQ(group->findObject("TwinChild"), older);
}

TEST_F(SimSetTest, ReorderAndIndexes)
{
   SimSet* set = make<SimSet>();
   SimObject* a = make<SimObject>();
   SimObject* b = make<SimObject>();
   SimObject* c = make<SimObject>();
   SimObject* outsider = make<SimObject>();
   for (SimObject* member : {a, b, c})
      set->addObject(member);

   // With a second argument the object goes directly before it: a, b, c becomes c, a, b.
   EXPECT_TRUE(set->reOrder(c, a));
   EXPECT_EQ(idsOf(set), (std::vector<SimObjectId>{c->getId(), a->getId(), b->getId()}));
   // Without a second argument the object goes to the end.
   EXPECT_TRUE(set->reOrder(c));
   EXPECT_EQ(idsOf(set), (std::vector<SimObjectId>{a->getId(), b->getId(), c->getId()}));
   // Moving an object before itself succeeds and leaves the order as it was.
   EXPECT_TRUE(set->reOrder(b, b));
   // If either object is not a member the call fails, and the order checked below must be
   // untouched.
   EXPECT_FALSE(set->reOrder(outsider, a));
   EXPECT_FALSE(set->reOrder(a, outsider));
   EXPECT_EQ(idsOf(set), (std::vector<SimObjectId>{a->getId(), b->getId(), c->getId()}));

   const std::string cId = std::to_string(c->getId());
   call(set, {"bringToFront", cId.c_str()});
   EXPECT_EQ(set->first(), c);
   call(set, {"pushToBack", cId.c_str()});
   EXPECT_EQ(set->last(), c);
   SimSet* empty = make<SimSet>();
   // Bringing a non-member to the front must not add it.
   call(empty, {"bringToFront", cId.c_str()});
   EXPECT_EQ(empty->size(), 0u);

   ConsoleCapture capture;
   // A name that resolves to no object gives 0 and a message, while an existing object outside the
   // set gives -1.
   EXPECT_EQ(call(set, {"getObjectIndex", "NoSuchObjectHere"}), "0");
   EXPECT_TRUE(capture.contains("SimSet::getObjectIndex: NoSuchObjectHere is not an object."));
   EXPECT_EQ(call(set, {"getObjectIndex", std::to_string(outsider->getId()).c_str()}), "-1");
   EXPECT_EQ(call(set, {"getObjectIndex", cId.c_str()}), "2");
   EXPECT_EQ(call(set, {"getObject", "1"}), std::to_string(b->getId()));
   // With three members the valid indexes are 0 to 2, so 3 is the first one out of range.
   EXPECT_EQ(call(set, {"getObject", "3"}), "-1");
   EXPECT_TRUE(capture.contains("Set::getObject index out of range."));
   EXPECT_EQ(call(set, {"isMember", cId.c_str()}), "1");
   EXPECT_EQ(call(set, {"getCount"}), "3");
}

TEST_F(SimSetTest, PathsWalkNamedChildren)
{
   SimGroup* a = make<SimGroup>("PathA");
   // The middle of the path is a plain set, so a path must be able to pass through sets as well as
   // groups.
   SimSet* b = new SimSet;
   b->assignName("PathB");
   ASSERT_TRUE(b->registerObject());
   a->addObject(b);
   SimObject* c = makeIn<SimObject>("PathC", nullptr);
   b->addObject(c);
   SimObject* plain = makeIn<SimObject>("PathPlain", a);
   // Made and deleted at once, so the name has been in use but no live object answers to it in the
   // lookup below.
   makeIn<SimObject>("PathAfter", nullptr)->deleteObject();

   EXPECT_EQ(a->findObject("PathB/PathC"), c);
   EXPECT_EQ(Sim::findObject("PathA/PathB/PathC"), c);
   // PathPlain is no set, so the path can't continue through it and the lookup must end with null.
   EXPECT_EQ(Sim::findObject("PathA/PathPlain/PathAfter"), nullptr);
   EXPECT_EQ(a->findObject("PathPlain"), plain);
   // A trailing slash asks for a child with no name; it must not fall back to PathB itself.
   EXPECT_EQ(a->findObject("PathB/"), nullptr);
   // PathC was made without a group and its set does not own it, so it is deleted by hand.
   c->deleteObject();
}

TEST_F(SimSetTest, SearchesCountsAndWalksArePreOrder)
{
   SimSet* set = make<SimSet>();
   SimObject* plain = make<SimObject>();
   SimSet* inner = make<SimSet>();
   SimObject* x = make<SimObject>();
   SimObject* y = make<SimObject>();
   set->addObject(plain);
   set->addObject(inner);
   inner->addObject(x);
   inner->addObject(y);
   y->setInternalName("deep");
   x->setFilename("scripts/where.cs");
   x->setDeclarationLine(12);

   EXPECT_EQ(set->getFullCount(), 4u);
   EXPECT_EQ(call(set, {"getFullCount"}), "4");
   // Without the flag only direct members are searched, and y is one level further down.
   EXPECT_EQ(set->findObjectByInternalName(ste("deep")), nullptr);
   // The match ignores case: DEEP finds the object called deep.
   EXPECT_EQ(set->findObjectByInternalName(ste("DEEP"), true), y);
   EXPECT_EQ(call(set, {"findObjectByInternalName", "deep", "true"}), std::to_string(y->getId()));
   EXPECT_EQ(call(set, {"findObjectByInternalName", "deep"}), "0");
   EXPECT_EQ(set->findObjectByLineNumber("scripts/where.cs", 12, true), x);
   // A line of -1 is not a wildcard, even though x was declared in that file.
   EXPECT_EQ(set->findObjectByLineNumber("scripts/where.cs", -1, true), nullptr);

   std::vector<SimObject*> walked;
   // The iterator yields null once the walk is over, which is what ends the loop.
   for (SimSetIterator it(set); *it; ++it)
      walked.push_back(*it);
   EXPECT_EQ(walked, (std::vector<SimObject*>{plain, inner, x, y}));

   // The group walk only descends into groups.
   SimGroup* group = make<SimGroup>();
   SimGroup* sub = makeIn<SimGroup>(nullptr, group);
   SimObject* leaf = makeIn<SimObject>(nullptr, sub);
   SimSet* notGroup = makeIn<SimSet>(nullptr, group);
   // x is now a member of two sets at once. The walk below must list notGroup but not x, as it
   // does not go into plain sets.
   notGroup->addObject(x);
   walked.clear();
   for (SimGroupIterator it(group); *it; ++it)
      walked.push_back(*it);
   EXPECT_EQ(walked, (std::vector<SimObject*>{sub, leaf, notGroup}));
}

TEST_F(SimSetTest, ASetIsWrittenWithItsMembersNested)
{
   SimSet* set = make<SimSet>("WrittenSet");
   set->addObject(make<SimObject>("WrittenOne"));
   set->addObject(make<SimObject>());
   // Indentation is three spaces a level, and a member's fields are two levels deep, hence six
   // spaces.
   const std::string member = "      canSaveDynamicFields = \"1\";\r\n"
                              "      Enabled = \"1\";\r\n";
   EXPECT_EQ(written(set, 0), "new SimSet(WrittenSet) {\r\n"
                              "   canSaveDynamicFields = \"1\";\r\n"
                              "   Enabled = \"1\";\r\n"
                              "\r\n"
                              "   new SimObject(WrittenOne) {\r\n" +
                                 member + "   };\r\n"
                                          "   new SimObject() {\r\n" +
                                 member + "   };\r\n"
                                          "};\r\n");

   // Written selected-only and not selected itself, the set leaves only its selected members.
   set->at(1)->setSelected(true);
   // Index 1 is the unnamed member. With the set itself left out, its text moves up to the
   // outermost level, so its fields have three spaces instead of six.
   MemStream stream(1024);
   set->write(stream, 0, SimObject::SelectedOnly);
   EXPECT_EQ(std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize()),
             "new SimObject() {\r\n   canSaveDynamicFields = \"1\";\r\n   Enabled = \"1\";\r\n};\r\n");
}

TEST_F(SimSetTest, ConsoleAddRemoveAndListing)
{
   SimSet* set = make<SimSet>();
   SimObject* a = make<SimObject>("ListedA");
   SimObject* b = make<SimObject>();
   const std::string bId = std::to_string(b->getId());

   ConsoleCapture capture;
   // One member is given by name, one by id and one does not exist; the bad one is reported and
   // must not stop the others.
   call(set, {"add", "ListedA", bId.c_str(), "NoSuchMember"});
   EXPECT_EQ(set->size(), 2u);
   EXPECT_TRUE(capture.contains("Set::add: Object \"NoSuchMember\" doesn't exist"));
   capture.clear();
   call(set, {"listObjects"});
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"   " + std::to_string(a->getId()) + ",\"ListedA\": SimObject ",
                                                        "   " + bId + ": SimObject "}));
   capture.clear();
   call(set, {"remove", "ListedA", "NoSuchMember"});
   EXPECT_EQ(set->size(), 1u);
   EXPECT_TRUE(capture.contains("Set::remove: Object \"NoSuchMember\" does not exist in set"));

   // Clearing a plain set only empties it. The surviving b is added again so that deleteAllObjects
   // has something to delete.
   call(set, {"clear"});
   EXPECT_EQ(set->size(), 0u);
   EXPECT_EQ(Sim::findObjectById(b->getId()), b);
   set->addObject(b);
   call(set, {"deleteAllObjects"});
   // b dangles after deleteAllObjects, so the lookup uses the id text saved earlier.
   EXPECT_EQ(Sim::findObjectById(SimObjectId(dAtoi(bId.c_str()))), nullptr);
   EXPECT_EQ(call(set, {"getRandom"}), "-1");
}

TEST_F(SimSetTest, ClearingAGroupDeletesItsChildren)
{
   SimGroup* group = make<SimGroup>();
   SimObject* child = makeIn<SimObject>(nullptr, group);
   // The id is copied first because clearing the group deletes the child, unlike clearing a plain
   // set.
   const SimObjectId id = child->getId();
   call(group, {"clear"});
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
   EXPECT_EQ(group->size(), 0u);
}

// --- sorting with a script comparator ---------------------------------------------------------------------

namespace
{
   // An id whose object is gone gives key 0, which lets a comparison go on after a deletion.
   S32 keyOf(const char* idText)
   {
      SimObject* object = Sim::findObject(idText);
      return object ? dAtoi(object->getDataField(ste("key"), nullptr)) : 0;
   }

   // argv[0] is the function's name and the two ids follow, which is why it is registered with
   // exactly 3 arguments. A negative result puts the first object first: keys 1 and 3 give -2.
   S32 compareKeys(SimObject*, S32, const char** argv)
   {
      return keyOf(argv[1]) - keyOf(argv[2]);
   }

   // Deletes the object named "SortVictim" the first time it is asked, then compares keys.
   S32 compareAndDelete(SimObject*, S32, const char** argv)
   {
      if (SimObject* victim = Sim::findObject("SortVictim"))
         victim->deleteObject();
      // One of the two ids may be the victim's; keyOf then returns 0 for it instead of touching
      // the deleted object.
      return keyOf(argv[1]) - keyOf(argv[2]);
   }
}

TEST_F(SimSetTest, ScriptSortsAreStable)
{
   Con::addCommandIntCallback(nullptr, "simSetTestCompareKeys", compareKeys, "", 3, 3);
   SimSet* set = make<SimSet>();
   // Key 1 is at positions 1, 3 and 6, key 2 at 2 and 5, key 3 at 0 and 4. A stable sort must give
   // just that sequence of positions.
   const int keys[] = {3, 1, 2, 1, 3, 2, 1};
   std::vector<SimObject*> members;
   for (int key : keys)
   {
      SimObject* member = make<SimObject>();
      member->setDataField(ste("key"), nullptr, std::to_string(key).c_str());
      set->addObject(member);
      members.push_back(member);
   }
   call(set, {"sort", "simSetTestCompareKeys"});
   // Equal keys keep their order.
   std::vector<SimObject*> expected = {members[1], members[3], members[6], members[2],
                                       members[5], members[0], members[4]};
   EXPECT_EQ(std::vector<SimObject*>(set->begin(), set->end()), expected);
}

TEST_F(SimSetTest, AComparatorThatDeletesAMemberLeavesAConsistentSet)
{
   Con::addCommandIntCallback(nullptr, "simSetTestCompareAndDelete", compareAndDelete, "", 3, 3);
   SimSet* set = make<SimSet>();
   for (int key : {5, 4, 3, 2, 1})
   {
      SimObject* member = make<SimObject>(key == 3 ? "SortVictim" : nullptr);
      member->setDataField(ste("key"), nullptr, std::to_string(key).c_str());
      set->addObject(member);
   }
   set->sortByScript("simSetTestCompareAndDelete");
   // Asserted rather than expected: a leftover pointer to the deleted victim would make the size
   // 5, and the loop below would then read through it.
   ASSERT_EQ(set->size(), 4u);
   std::vector<std::string> keys;
   for (SimObject* member : *set)
      keys.push_back(member->getDataField(ste("key"), nullptr));
   EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "4", "5"}));
}

TEST_F(SimSetTest, CallOnChildrenReachesEveryMemberThatHasTheMethod)
{
   // Static, so that the lambda can reach it without a capture and still be passed as a plain
   // function. It outlives the test, hence the clear.
   static std::vector<std::string> calls;
   calls.clear();
   // The method is registered under the name of a single object, so visited has it and skipped
   // does not.
   Con::addCommandVoidCallback(
      "SimSetTestVisited", "visit",
      [](SimObject* object, S32 argc, const char** argv) {
         calls.push_back(std::to_string(object->getId()) + ":" + (argc > 2 ? argv[2] : ""));
      },
      "", 2, 3);

   SimSet* set = make<SimSet>();
   SimGroup* inner = makeIn<SimGroup>(nullptr, nullptr);
   set->addObject(inner);
   SimObject* visited = make<SimObject>("SimSetTestVisited");
   SimObject* skipped = make<SimObject>();
   inner->addObject(visited);
   set->addObject(skipped);

   // visited is inside inner, so the call has to descend into the nested group to reach it.
   call(set, {"callOnChildren", "visit", "hello"});
   EXPECT_EQ(calls, (std::vector<std::string>{std::to_string(visited->getId()) + ":hello"}));
   // inner was made without a parent group, so the test deletes it, and visited goes with it.
   inner->deleteObject();
}
