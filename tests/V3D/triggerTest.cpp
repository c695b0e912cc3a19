// Triggers: the polyhedron text against python's construction, who is inside against a python model of
// seeded levels, the think counters, the commands and callbacks, the built-in handlers, owners, deletion
// while inside, the side a trigger works on, ray casts, the collision convex, and the update read back
// by python's bit reader and refused when its counts or indices are out of bounds.
#include "boxMover.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/trigger.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/rayInfo.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Drives Trigger objects and their datablocks through C++ calls and console script, and compares
// the results with fixed values or with answers from a Python script. The fixture creates three
// datablocks whose script callbacks append to one console variable, $trgLog, so the order of
// enter, leave and tick events can be read back as text. A typical test places a trigger and some
// boxes, offers the boxes so that they can enter, then calls processTick by hand to make leaves
// and tick work happen. Objects built by the helpers are remembered through weak pointers, so a
// test may delete them itself and the teardown removes whatever is left.
IMPLEMENT_CO_NETOBJECT_V1(BoxMover);

namespace
{
   const char* const Script = "trigger.py";

   // Reading stops at the first token that is not a number, so "1 2 x 3" gives two values and a
   // text that opens with a word gives none. Callers therefore cut off a leading label first.
   std::vector<F64> numbers(const std::string& text)
   {
      std::istringstream in(text);
      std::vector<F64> out;
      for (F64 v; in >> v;)
         out.push_back(v);
      return out;
   }

   // A separator at the very end adds no empty last part: "a|b|" gives two parts, and an empty
   // text gives none.
   std::vector<std::string> split(const std::string& text, char separator)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string part; std::getline(in, part, separator);)
         out.push_back(part);
      return out;
   }

   std::string log() { return Con::getVariable("$trgLog"); }

   /// The object's id as text (getIdString shares one buffer between objects).
   std::string id(const SimObject* object) { return std::to_string(object->getId()); }

   class TriggerTest : public ::testing::Test
   {
   protected:
      // Runs before each test. The capture object stays alive through the evaluate call so that
      // script errors appear in the failure message if TrgData was not created. The log and the
      // network error are cleared last, because both are global and would otherwise carry over
      // from the previous test.
      void SetUp() override
      {
         ConsoleCapture capture;
         Con::evaluate("datablock TriggerData(TrgData) { tickPeriodMS = 100; };"
                       "function TrgData::onEnterTrigger(%db, %t, %o) { $trgLog = $trgLog @ \"enter \" @ %o @ \";\"; }"
                       "function TrgData::onLeaveTrigger(%db, %t, %o) { $trgLog = $trgLog @ \"leave \" @ %o @ \";\"; }"
                       "function TrgData::onTickTrigger(%db, %t) { $trgLog = $trgLog @ \"tick;\"; }"
                       "datablock TriggerData(TrgPlain) { tickPeriodMS = 0; };"
                       "datablock TriggerData(TrgClient) { clientSide = true; };");
         ASSERT_TRUE(Sim::findObject("TrgData", data)) << capture.text();
         ASSERT_TRUE(Sim::findObject("TrgPlain", plain));
         ASSERT_TRUE(Sim::findObject("TrgClient", clientSide));
         Con::setVariable("$trgLog", "");
         NetConnection::clearLastError();
      }
      // The order matters: triggers and movers go first, while the datablocks they use still
      // exist, and the datablocks after them. The command flag is a static member, so it has to be
      // put back here or a ghost in a later test would run commands.
      void TearDown() override
      {
         // A weak pointer turns null when its object is deleted, so objects that a test or a
         // script callback already removed are skipped instead of being deleted twice.
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         Con::evaluate("TrgData.delete(); TrgPlain.delete(); TrgClient.delete();");
         Con::evaluate("if (isObject(TrgGroup)) TrgGroup.delete();");
         Trigger::smRunServerCommands = false;
         NetConnection::clearLastError();
      }

      /// A trigger of the text polyhedron placed by transform and scale.
      Trigger* trigger(TriggerData* dataBlock, const char* poly = "-1 -1 -1 2 0 0 0 0 2 0 2 0",
                       const MatrixF& at = MatrixF(true), const Point3F& scale = Point3F(1, 1, 1),
                       bool ghost = false)
      {
         auto* made = new Trigger;
         if (ghost)
            made->markAsGhost(1);
         // The shape, scale, transform and datablock are in place before registration, and so is
         // the ghost mark, so the object is registered with its final state.
         made->setDataField(StringTable::insert("polyhedron"), nullptr, poly);
         made->setScale(scale);
         made->setTransform(at);
         if (dataBlock)
            EXPECT_TRUE(made->setDataBlock(dataBlock));
         EXPECT_TRUE(made->registerObject());
         // The local variable hides the member of the same name, hence the explicit this.
         this->made.push_back(made);
         return made;
      }
      // Places the box before registering it. The default half size of 0.25 makes a cube 0.5 wide,
      // which fits inside the default trigger when centred at the origin.
      BoxMover* mover(const Point3F& centre, const Point3F& half = Point3F(0.25f, 0.25f, 0.25f),
                      bool ghost = false)
      {
         auto* made = new BoxMover;
         if (ghost)
            made->markAsGhost(1);
         made->place(centre, half);
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
         return made;
      }
      // Keeps the trigger's own order, so a comparison with the result checks the sequence of the
      // objects as well as which ones are inside.
      static std::vector<SimObjectId> inside(const Trigger* t)
      {
         std::vector<SimObjectId> ids;
         for (U32 i = 0; i < t->getNumObjects(); ++i)
            ids.push_back(t->getObject(i)->getId());
         return ids;
      }

      TriggerData* data = nullptr;
      TriggerData* plain = nullptr;
      TriggerData* clientSide = nullptr;
      // Weak references in creation order; entries become null when their objects are deleted.
      std::vector<SimObjectPtr<SimObject>> made;
   };
}

TEST_F(TriggerTest, PolyhedronTextComesBackAndMatchesTheConstruction)
{
   Trigger* t = trigger(data, "0 0 0 1 0 0 0 1 0 0 0 1");
   EXPECT_STREQ(t->getDataField(StringTable::insert("polyhedron"), nullptr),
                "0.0000000 0.0000000 0.0000000 1.0000000 0.0000000 0.0000000 0.0000000 1.0000000 0.0000000 "
                "0.0000000 0.0000000 1.0000000");

   // The same generated text goes to both Python and the trigger, so the comparison does not
   // depend on which values the generator yields. The edges are arbitrary vectors, so the shapes
   // are generally skewed rather than square boxes.
   std::mt19937 rng(74);
   std::uniform_real_distribution<F32> value(-5.0f, 5.0f);
   std::string requests;
   std::vector<std::string> texts;
   for (U32 i = 0; i < 6; ++i)
   {
      std::string text;
      for (U32 k = 0; k < 12; ++k)
         text += (k ? " " : "") + std::to_string(value(rng));
      texts.push_back(text);
      requests += "poly " + text + "\n";
   }
   // One answer line comes back per request, in request order, which is why the index i can pair
   // them up below.
   const std::vector<std::string> answers = reference::run(Script, requests);
   ASSERT_EQ(answers.size(), texts.size());
   for (U32 i = 0; i < texts.size(); ++i)
   {
      SCOPED_TRACE(texts[i]);
      t->setDataField(StringTable::insert("polyhedron"), nullptr, texts[i].c_str());
      const Polyhedron& poly = t->getPolyhedron();
      // The three parts are flat lists: 8 points of 3 numbers, 6 planes of 4, and 12 edges of 4
      // (two faces, then two vertices). Point 2, for example, starts at number 6, and edge 2 at
      // number 8.
      const std::vector<std::string> parts = split(answers[i], '|');
      ASSERT_EQ(parts.size(), 3u);
      const std::vector<F64> points = numbers(parts[0]);
      const std::vector<F64> planes = numbers(parts[1]);
      const std::vector<F64> edges = numbers(parts[2]);
      ASSERT_EQ(poly.points.size(), 8u);
      ASSERT_EQ(poly.planes.size(), 6u);
      ASSERT_EQ(poly.edges.size(), 12u);
      for (U32 k = 0; k < 8; ++k)
         for (U32 c = 0; c < 3; ++c)
            EXPECT_NEAR(poly.points[k][c], points[k * 3 + c], 1e-4);
      for (U32 k = 0; k < 6; ++k)
      {
         const PlaneF& p = poly.planes[k];
         EXPECT_NEAR(p.x, planes[k * 4 + 0], 1e-4);
         EXPECT_NEAR(p.y, planes[k * 4 + 1], 1e-4);
         EXPECT_NEAR(p.z, planes[k * 4 + 2], 1e-4);
         // The offset is built from products of coordinates, so it gathers more rounding error
         // than the unit normal and gets a tolerance ten times wider.
         EXPECT_NEAR(p.d, planes[k * 4 + 3], 1e-3);
      }
      for (U32 k = 0; k < 12; ++k)
      {
         EXPECT_EQ(poly.edges[k].face[0], U32(edges[k * 4 + 0]));
         EXPECT_EQ(poly.edges[k].face[1], U32(edges[k * 4 + 1]));
         EXPECT_EQ(poly.edges[k].vertex[0], U32(edges[k * 4 + 2]));
         EXPECT_EQ(poly.edges[k].vertex[1], U32(edges[k * 4 + 3]));
      }
      // The text gives back the corner and the three edges in their order.
      const std::vector<F64> back = numbers(t->getDataField(StringTable::insert("polyhedron"), nullptr));
      const std::vector<F64> given = numbers(texts[i]);
      ASSERT_EQ(back.size(), 12u);
      for (U32 k = 0; k < 12; ++k)
         EXPECT_NEAR(back[k], given[k], 2e-5);
   }
}

// Calls the field type's setData directly, because setDataField passes a single string and could
// not produce the case with two arguments. The second case holds eleven numbers, one short of a
// full polyhedron. After each refusal the field text must equal the text taken before the first
// case, so a partly parsed shape must not get through.
TEST_F(TriggerTest, BadPolyhedronTextIsReportedAndKeepsTheOldValue)
{
   Trigger* t = trigger(data, "0 0 0 1 0 0 0 1 0 0 0 1");
   const std::string before = t->getDataField(StringTable::insert("polyhedron"), nullptr);
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeTriggerPolyhedron);
   ASSERT_NE(type, nullptr);
   EXPECT_STREQ(type->getTypeClassName(), "TriggerPolyhedron");
   struct Case
   {
      std::vector<const char*> argv;
      const char* message;
   };
   const Case cases[] = {
      {{"0 0 0 2 0 0 0 2 0 0 0 2", "1"}, "(TypeTriggerPolyhedron) multiple args not supported for polyhedra"},
      {{"0 0 0 2 0 0 0 2 0 0 0"}, "Bad polyhedron!"},
      {{"junk"}, "Bad polyhedron!"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      // The case is const, so its array is copied to obtain one whose pointers can be passed as
      // modifiable.
      std::vector<const char*> argv = c.argv;
      type->setData(const_cast<Polyhedron*>(&t->getPolyhedron()), S32(argv.size()), argv.data(), nullptr, 0);
      EXPECT_EQ(capture.texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(t->getDataField(StringTable::insert("polyhedron"), nullptr), before);
   }
}

// Python generates a level from the seed and says who should be inside each trigger after each
// tick; the test replays the level and compares. The answer has one line of counts, one line per
// trigger, one per mover, one per tick, and a last line with the totals of entries and exits.
TEST_F(TriggerTest, InsideListsFollowAPythonModelOfSeededLevels)
{
   for (U32 seed : {1u, 2u, 3u, 4u})
   {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const std::vector<std::string> lines =
         reference::run(Script, "scenario " + std::to_string(seed) + " 100\n");
      ASSERT_FALSE(lines.empty());
      const std::vector<F64> counts = numbers(lines[0]);
      const U32 triggers = U32(counts[0]), movers = U32(counts[1]), ticks = U32(counts[2]);
      ASSERT_EQ(lines.size(), 1 + triggers + movers + ticks + 1);

      std::vector<Trigger*> placed;
      for (U32 i = 0; i < triggers; ++i)
      {
         // Layout of a trigger line: 0 to 11 polyhedron, 12 to 14 position, 15 to 23 rotation
         // written row by row, 24 to 26 scale. Column 1 of the rotation is therefore made of
         // numbers 16, 19 and 22.
         const std::vector<F64> v = numbers(lines[1 + i]);
         std::string poly;
         for (U32 k = 0; k < 12; ++k)
            poly += (k ? " " : "") + std::to_string(v[k]);
         MatrixF at(true);
         for (U32 column = 0; column < 3; ++column)
            at.setColumn(column, Point3F(F32(v[15 + column]), F32(v[18 + column]), F32(v[21 + column])));
         at.setPosition(Point3F(F32(v[12]), F32(v[13]), F32(v[14])));
         placed.push_back(trigger(data, poly.c_str(), at, Point3F(F32(v[24]), F32(v[25]), F32(v[26]))));
      }
      std::vector<BoxMover*> boxes;
      std::vector<Point3F> halves;
      for (U32 m = 0; m < movers; ++m)
      {
         const std::vector<F64> v = numbers(lines[1 + triggers + m]);
         halves.emplace_back(F32(v[0]), F32(v[1]), F32(v[2]));
         // The boxes wait at (1000, 1000, 1000) until the first tick line gives them a real
         // position.
         boxes.push_back(mover(Point3F(1000, 1000, 1000), halves.back()));
      }
      Con::setVariable("$trgLog", "");
      for (U32 tick = 0; tick < ticks; ++tick)
      {
         const std::vector<F64> v = numbers(lines[1 + triggers + movers + tick]);
         // All boxes move before any is offered, and all offers are made before any trigger ticks.
         // The expected lists describe the state after that whole sequence, so mixing the steps
         // could change who is inside.
         for (U32 m = 0; m < movers; ++m)
            boxes[m]->place(Point3F(F32(v[m * 3]), F32(v[m * 3 + 1]), F32(v[m * 3 + 2])), halves[m]);
         // Offered twice each tick: an object already inside is not entered again.
         for (BoxMover* box : boxes)
            box->offer(2);
         for (Trigger* t : placed)
            t->processTick(nullptr);
         // After three coordinates per mover the line goes on with one group per trigger: a count,
         // then that many mover indices. Because the groups vary in length, the position has to be
         // carried from one trigger to the next. "2 0 3" means that movers 0 and 3 are inside, in
         // that order.
         U32 at = movers * 3;
         for (U32 i = 0; i < triggers; ++i)
         {
            const U32 count = U32(v[at++]);
            std::vector<SimObjectId> expected;
            for (U32 k = 0; k < count; ++k)
               expected.push_back(boxes[U32(v[at++])]->getId());
            EXPECT_EQ(inside(placed[i]), expected) << "tick " << tick << " trigger " << i;
         }
      }
      // One enter callback per entry and one leave callback per exit.
      const std::vector<F64> events = numbers(lines.back().substr(6));
      // Copied before the cleanup below, because deleting an object that is still inside logs one
      // more leave, which the model's totals would not contain.
      const std::string text = log();
      U32 enters = 0, leaves = 0, expectedEnters = 0, expectedLeaves = 0;
      for (size_t at = 0; (at = text.find("enter ", at)) != std::string::npos; ++at)
         ++enters;
      for (size_t at = 0; (at = text.find("leave ", at)) != std::string::npos; ++at)
         ++leaves;
      for (U32 i = 0; i < triggers; ++i)
      {
         expectedEnters += U32(events[i * 2]);
         expectedLeaves += U32(events[i * 2 + 1]);
      }
      EXPECT_EQ(enters, expectedEnters);
      EXPECT_EQ(leaves, expectedLeaves);
      // Makes sure the seed produced at least one entry; with none, the equal counts above would
      // prove very little.
      EXPECT_GT(expectedEnters, 0u);
      // Empties the level before the next seed, so that its boxes meet only the triggers of their
      // own scenario.
      for (SimObjectPtr<SimObject>& object : made)
         if (object)
            object->deleteObject();
      made.clear();
   }
}

// A box enters on tick 1, is deleted after tick 12, and another enters on tick 20 of 31, so ticks
// 13 to 19 run with an empty trigger. The callback writes down the current tick number, and the
// resulting list must equal Python's for a period of 100 ms and for a period of 0.
TEST_F(TriggerTest, ThinkCountersRunTheTickWorkOnThePeriodAndRestWhileEmpty)
{
   struct Case
   {
      TriggerData* dataBlock;
      const char* period;
   };
   for (const Case& c : {Case{nullptr, "100"}, Case{nullptr, "0"}})
   {
      SCOPED_TRACE(c.period);
      const std::vector<std::string> expected =
         reference::run(Script, std::string("ticks ") + c.period + " 1 12 20 31\n");
      ASSERT_EQ(expected.size(), 1u);
      Con::evaluate((std::string("datablock TriggerData(TrgTicks) { tickPeriodMS = ") + c.period +
                     "; }; function TrgTicks::onTickTrigger(%db, %t) { $trgLog = $trgLog @ $trgTick @ \" \"; }")
                       .c_str());
      TriggerData* ticks = nullptr;
      ASSERT_TRUE(Sim::findObject("TrgTicks", ticks));
      Trigger* t = trigger(ticks);
      Con::setVariable("$trgLog", "");
      // Turns null when the box is deleted after tick 12, which is what stops the offers until
      // tick 20.
      SimObjectPtr<BoxMover> box;
      for (U32 tick = 1; tick <= 31; ++tick)
      {
         if (tick == 1 || tick == 20)
            box = mover(Point3F(0, 0, 0));
         if (box)
            box->offer();
         // Set before processTick, since the script callback reads it during that call.
         Con::setIntVariable("$trgTick", S32(tick));
         t->processTick(nullptr);
         if (tick == 12 && box)
            box->deleteObject();
      }
      std::string got = log();
      // The callback adds a space after each number, and the expected line has none at its end.
      while (!got.empty() && got.back() == ' ')
         got.pop_back();
      EXPECT_EQ(got, expected[0]);
      t->deleteObject();
      ticks->deleteObject();
   }
}

// With a period of 0 the tick work runs on every second processTick call here, so four calls give
// two passes. The first pass finds the box inside and logs only the tick. The second finds it
// gone, logs the leave and then still runs the tick command, with %obj empty.
TEST_F(TriggerTest, CommandsSeeTheObjectOnEnterAndLeaveButNotOnTick)
{
   Trigger* t = trigger(plain);
   t->setDataField(StringTable::insert("enterCommand"), nullptr, "$trgLog = $trgLog @ \"in:\" @ %obj @ \";\";");
   t->setDataField(StringTable::insert("leaveCommand"), nullptr, "$trgLog = $trgLog @ \"out:\" @ %obj @ \";\";");
   t->setDataField(StringTable::insert("tickCommand"), nullptr, "$trgLog = $trgLog @ \"tick:\" @ %obj @ \";\";");
   BoxMover* box = mover(Point3F(0, 0, 0));
   const std::string id = box->getIdString();
   box->offer();
   t->processTick(nullptr);
   t->processTick(nullptr);
   box->place(Point3F(5, 0, 0), Point3F(0.25f, 0.25f, 0.25f));
   t->processTick(nullptr);
   t->processTick(nullptr);
   EXPECT_EQ(log(), "in:" + id + ";tick:;out:" + id + ";tick:;");
   EXPECT_EQ(t->getNumObjects(), 0u);
}

// The handlers reach the script objects through the group that the trigger belongs to, so the
// trigger has to be added to it before anything enters. Each entry tells both members "1", which
// is why two boxes give four records. The "0" is sent only when the last object leaves.
TEST_F(TriggerTest, BuiltInHandlersTellTheGroupMembers)
{
   Con::evaluate("new SimGroup(TrgGroup);"
                 "function TrgMember::onTrigger(%this, %t, %on) { $trgLog = $trgLog @ %this.tag @ %on @ \";\"; }"
                 "function TrgMember::onTriggerTick(%this, %t) { $trgLog = $trgLog @ %this.tag @ \"t;\"; }"
                 "TrgGroup.add(new ScriptObject() { class = TrgMember; tag = \"a\"; });"
                 "TrgGroup.add(new ScriptObject() { class = TrgMember; tag = \"b\"; });");
   SimGroup* group = nullptr;
   ASSERT_TRUE(Sim::findObject("TrgGroup", group));
   Trigger* t = trigger(plain);
   group->addObject(t);
   BoxMover* first = mover(Point3F(0, 0, 0));
   BoxMover* second = mover(Point3F(0.5f, 0, 0));
   first->offer();
   second->offer();
   EXPECT_EQ(log(), "a1;b1;a1;b1;");
   Con::setVariable("$trgLog", "");
   first->place(Point3F(9, 0, 0), Point3F(0.25f, 0.25f, 0.25f));
   // Two calls are needed for one pass of tick work, even with a period of 0.
   t->processTick(nullptr);
   t->processTick(nullptr);
   EXPECT_EQ(log(), "at;bt;") << "one left: no \"0\", the tick handler still runs";
   Con::setVariable("$trgLog", "");
   second->place(Point3F(9, 0, 0), Point3F(0.25f, 0.25f, 0.25f));
   t->processTick(nullptr);
   t->processTick(nullptr);
   EXPECT_EQ(log(), "a0;b0;") << "the last one left: \"0\", and no tick with nobody inside";
}

// While a trigger has an owner, an offer made to it goes to the owner and its own list stays
// empty. Setting the same owner twice adds it once, and an unknown name adds nothing. Once the
// owner is deleted, the trigger takes offers itself again.
TEST_F(TriggerTest, OwnersTakeEveryOfferAndADeletedOwnerLeavesTheList)
{
   Trigger* t = trigger(data);
   Trigger* owner = trigger(data, "-1 -1 -1 2 0 0 0 0 2 0 2 0");
   BoxMover* box = mover(Point3F(0, 0, 0));
   Con::evaluate((id(t) + ".setOwner(" + id(owner) + ");").c_str());
   Con::evaluate((id(t) + ".setOwner(" + id(owner) + ");").c_str());
   Con::evaluate((id(t) + ".setOwner(NoSuchThing);").c_str());
   ASSERT_EQ(t->getOwners().size(), 1u);
   // Offered straight to this trigger. The owner covers the same space, so offering through the
   // box could have reached it directly and hidden whether the offer was passed on.
   t->notifyPotentialEnter(box);
   EXPECT_EQ(t->getNumObjects(), 0u);
   EXPECT_EQ(inside(owner), std::vector<SimObjectId>{box->getId()});
   owner->deleteObject();
   EXPECT_TRUE(t->getOwners().empty());
   t->notifyPotentialEnter(box);
   EXPECT_EQ(inside(t), std::vector<SimObjectId>{box->getId()});
}

TEST_F(TriggerTest, RemoveOwnerHandsOffersBackToTheTrigger)
{
   Trigger* t = trigger(data);
   Trigger* owner = trigger(data);
   BoxMover* box = mover(Point3F(0, 0, 0));
   t->addOwner(owner);
   Con::evaluate((id(t) + ".removeOwner(" + id(owner) + ");").c_str());
   EXPECT_TRUE(t->getOwners().empty());
   t->notifyPotentialEnter(box);
   EXPECT_EQ(t->getNumObjects(), 1u);
}

TEST_F(TriggerTest, ADeletedObjectInsideLeavesWithTheCallbackButNotTheCommand)
{
   Trigger* t = trigger(data);
   t->setDataField(StringTable::insert("leaveCommand"), nullptr, "$trgLog = $trgLog @ \"cmd;\";");
   BoxMover* box = mover(Point3F(0, 0, 0));
   // Copied into a string now, because the box no longer exists when the log is compared.
   const std::string id = box->getIdString();
   box->offer();
   box->deleteObject();
   EXPECT_EQ(log(), "enter " + id + ";leave " + id + ";");
   EXPECT_EQ(t->getNumObjects(), 0u);
}

TEST_F(TriggerTest, ADeletedDatablockLeavesTheTriggerWorkingWithoutCallbacks)
{
   Con::evaluate("datablock TriggerData(TrgGone) { tickPeriodMS = 0; };"
                 "function TrgGone::onLeaveTrigger(%db, %t, %o) { $trgLog = $trgLog @ \"gone leave;\"; }");
   TriggerData* gone = nullptr;
   ASSERT_TRUE(Sim::findObject("TrgGone", gone));
   Trigger* t = trigger(gone);
   BoxMover* stays = mover(Point3F(0, 0, 0));
   BoxMover* deleted = mover(Point3F(0.2f, 0, 0));
   stays->offer();
   deleted->offer();
   ASSERT_EQ(t->getNumObjects(), 2u);
   // The datablock goes before the box, so the box's deletion has to be handled by a trigger that
   // has no datablock. Its leave callback would otherwise write to the log, which must stay empty.
   gone->deleteObject();
   deleted->deleteObject();
   EXPECT_EQ(t->getTriggerData(), nullptr);
   // Without a datablock the tick must neither fail nor drop the box that is still inside.
   t->processTick(nullptr);
   EXPECT_EQ(t->getNumObjects(), 1u);
   EXPECT_EQ(log(), "");
   // A datablock set later is watched in the same way.
   EXPECT_TRUE(t->setDataBlock(data));
   EXPECT_EQ(t->getTriggerData(), data);
}

TEST_F(TriggerTest, GetObjectAndCountFromScript)
{
   Trigger* t = trigger(data);
   BoxMover* box = mover(Point3F(0, 0, 0));
   box->offer();
   const std::string self = t->getIdString();
   struct Case
   {
      std::string call;
      std::string result;
   };
   // One box is inside, so 0 is the only valid index. The indices -1 and 1 lie just outside on
   // either side, and both return -1 instead of an id.
   const Case cases[] = {
      {self + ".getNumObjects()", "1"},
      {self + ".getObject(0)", box->getIdString()},
      {self + ".getObject(-1)", "-1"},
      {self + ".getObject(1)", "-1"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(std::string(Con::evaluate(("return " + c.call + ";").c_str())), c.result) << c.call;
}

TEST_F(TriggerTest, TheDatablockDecidesTheSideATriggerWorksOn)
{
   struct Case
   {
      // A pointer to the fixture's pointer, so that null can stand for a trigger without any
      // datablock.
      TriggerData* const* dataBlock;
      bool ghost;
      bool works;
   };
   const Case cases[] = {
      {&data, false, true},        {&data, true, false},       {&clientSide, true, true},
      {&clientSide, false, false}, {nullptr, false, false},    {nullptr, true, false},
   };
   for (const Case& c : cases)
   {
      Trigger* t = trigger(c.dataBlock ? *c.dataBlock : nullptr, "-1 -1 -1 2 0 0 0 0 2 0 2 0", MatrixF(true),
                           Point3F(1, 1, 1), c.ghost);
      // The box gets the same ghost state as the trigger, so both are on one side and the
      // datablock alone decides the result.
      BoxMover* box = mover(Point3F(0, 0, 0), Point3F(0.25f, 0.25f, 0.25f), c.ghost);
      t->notifyPotentialEnter(box);
      EXPECT_EQ(t->getNumObjects(), c.works ? 1u : 0u)
         << (c.dataBlock ? (*c.dataBlock)->getName() : "no datablock") << (c.ghost ? " ghost" : " server");
      t->deleteObject();
      box->deleteObject();
   }
}

// The flag affects the command text only: the datablock callback runs in both rounds. When both
// run, the command comes first.
TEST_F(TriggerTest, AGhostRunsServerCommandsOnlyWhenTheClientAllowsIt)
{
   Con::evaluate("function TrgClient::onEnterTrigger(%db, %t, %o) { $trgLog = $trgLog @ \"callback;\"; }");
   for (bool allowed : {false, true})
   {
      Trigger::smRunServerCommands = allowed;
      Con::setVariable("$trgLog", "");
      Trigger* t = trigger(clientSide, "-1 -1 -1 2 0 0 0 0 2 0 2 0", MatrixF(true), Point3F(1, 1, 1), true);
      t->setDataField(StringTable::insert("enterCommand"), nullptr, "$trgLog = $trgLog @ \"command;\";");
      BoxMover* box = mover(Point3F(0, 0, 0), Point3F(0.25f, 0.25f, 0.25f), true);
      box->offer();
      EXPECT_EQ(log(), allowed ? "command;callback;" : "callback;");
      t->deleteObject();
      box->deleteObject();
   }
}

TEST_F(TriggerTest, CallbacksThatDeleteObjectsOrTheTriggerStopTheWalkSafely)
{
   Trigger* t = trigger(plain);
   std::vector<BoxMover*> boxes;
   for (U32 i = 0; i < 3; ++i)
      boxes.push_back(mover(Point3F(F32(i) * 0.5f - 0.5f, 0, 0)));
   for (BoxMover* box : boxes)
      box->offer();
   ASSERT_EQ(t->getNumObjects(), 3u);
   // The first to leave takes every other object with it; then the second tick deletes the trigger.
   t->setDataField(StringTable::insert("leaveCommand"), nullptr,
                   ("if (isObject(" + id(boxes[0]) + ")) " + id(boxes[0]) + ".delete(); if (isObject(" + id(boxes[1]) +
                    ")) " + id(boxes[1]) + ".delete();")
                      .c_str());
   for (BoxMover* box : boxes)
      box->place(Point3F(20, 0, 0), Point3F(0.25f, 0.25f, 0.25f));
   t->processTick(nullptr);
   t->processTick(nullptr);
   EXPECT_EQ(t->getNumObjects(), 0u);

   BoxMover* last = mover(Point3F(0, 0, 0));
   last->offer();
   t->setDataField(StringTable::insert("leaveCommand"), nullptr,
                   (id(t) + ".delete();").c_str());
   last->place(Point3F(20, 0, 0), Point3F(0.25f, 0.25f, 0.25f));
   // The leave command deletes the trigger during its own processTick, after which t would dangle.
   // Only this weak pointer is read afterwards, and it turns null on deletion.
   SimObjectPtr<Trigger> watch(t);
   t->processTick(nullptr);
   t->processTick(nullptr);
   EXPECT_TRUE(watch.isNull());
}

// The box runs from (-1, -2, -0.5) to (2, 2, 1) in the trigger's own space. The rays are given in
// that space too, so the trigger's position does not matter and only the box and the 3x3 rotation
// are sent to Python.
TEST_F(TriggerTest, RayCastsMatchPythonsSlabTest)
{
   MatrixF at(Point3F(0.3f, -0.2f, 1.1f));
   at.setPosition(Point3F(4, 5, 6));
   Trigger* t = trigger(data, "-1 -2 -0.5 3 0 0 0 0 1.5 0 4 0", at);
   const Box3F& box = t->getObjBox();
   std::mt19937 rng(7);
   std::uniform_real_distribution<F32> coord(-4.0f, 4.0f);
   // The first ray starts inside, the second crosses the box, and the third starts past a corner
   // and moves away. The second goes from x = 5 to x = -5 and meets the face at x = 2, so t = (5 -
   // 2) / 10 = 0.3.
   std::vector<std::pair<Point3F, Point3F>> rays = {{Point3F(0, 0, 0), Point3F(3, 1, 0)},
                                                    {Point3F(5, 0, 0), Point3F(-5, 0, 0)},
                                                    {Point3F(5, 5, 5), Point3F(6, 6, 6)}};
   for (U32 i = 0; i < 40; ++i)
      rays.push_back({Point3F(coord(rng), coord(rng), coord(rng)), Point3F(coord(rng), coord(rng), coord(rng))});
   std::string requests;
   for (const auto& [s, e] : rays)
   {
      std::ostringstream line;
      // Nine significant digits are enough to restore a 32-bit float exactly, so both sides work
      // on the same input.
      line.precision(9);
      line << "ray " << box.minExtents.x << " " << box.minExtents.y << " " << box.minExtents.z << " "
           << box.maxExtents.x << " " << box.maxExtents.y << " " << box.maxExtents.z;
      for (U32 r = 0; r < 3; ++r)
         for (U32 c = 0; c < 3; ++c)
            line << " " << at(r, c);
      line << " " << s.x << " " << s.y << " " << s.z << " " << e.x << " " << e.y << " " << e.z << "\n";
      requests += line.str();
   }
   const std::vector<std::string> answers = reference::run(Script, requests);
   ASSERT_EQ(answers.size(), rays.size());
   U32 hits = 0;
   for (U32 i = 0; i < rays.size(); ++i)
   {
      RayInfo info;
      const bool hit = t->castRay(rays[i].first, rays[i].second, &info);
      ASSERT_EQ(hit, answers[i] != "miss") << i;
      if (!hit)
         continue;
      ++hits;
      // Skips the four characters before the numbers, which are t, then the point, then the
      // normal.
      const std::vector<F64> v = numbers(answers[i].substr(4));
      EXPECT_NEAR(info.t, v[0], 1e-5) << i;
      EXPECT_NEAR(info.point.x, v[1], 1e-4);
      EXPECT_NEAR(info.point.y, v[2], 1e-4);
      EXPECT_NEAR(info.point.z, v[3], 1e-4);
      EXPECT_NEAR(info.normal.x, v[4], 1e-4);
      EXPECT_NEAR(info.normal.y, v[5], 1e-4);
      EXPECT_NEAR(info.normal.z, v[6], 1e-4);
      EXPECT_EQ(info.object, t);
   }
   // Two of the fixed rays hit, so more than three hits means that at least two random rays hit as
   // well, and the comparisons above really ran.
   EXPECT_GT(hits, 3u);
   RayInfo inside;
   ASSERT_TRUE(t->castRay(Point3F(0, 0, 0), Point3F(0.5f, 0, 0), &inside));
   // A ray that starts inside hits at its very start.
   EXPECT_EQ(inside.t, 0.0f);
}

// Two identical queries over the trigger and one far away must leave a single piece in the working
// list. That piece holds the unscaled box: x from -1 to 2 gives centre 0.5 and half size 1.5,
// although the trigger is scaled by 2 along x.
TEST_F(TriggerTest, OneBoxConvexPerWorkingList)
{
   MatrixF at(true);
   at.setPosition(Point3F(10, 0, 0));
   Trigger* t = trigger(data, "-1 -2 -0.5 3 0 0 0 0 1.5 0 4 0", at, Point3F(2, 1, 1));
   Convex query;
   t->buildConvex(Box3F(Point3F(9, -1, -1), Point3F(11, 1, 1)), &query);
   t->buildConvex(Box3F(Point3F(9, -1, -1), Point3F(11, 1, 1)), &query);
   t->buildConvex(Box3F(Point3F(50, 50, 50), Point3F(51, 51, 51)), &query);
   std::vector<BoxConvex*> pieces;
   ConvexWorkLink& working = query.getWorkingList();
   // The working list is a ring, so the walk ends when it is back at the head, and an empty list
   // is a head that links to itself.
   for (ConvexWorkLink* link = working.workNext; link != &working; link = link->workNext)
      pieces.push_back(static_cast<BoxConvex*>(link->convex));
   ASSERT_EQ(pieces.size(), 1u);
   EXPECT_EQ(pieces[0]->mCenter, Point3F(0.5f, 0.0f, 0.25f));
   EXPECT_EQ(pieces[0]->mHalfSize, Point3F(1.5f, 2.0f, 0.75f));
   // A query box wholly beyond the unscaled box but inside the scaled one would be missed without the scale.
   Convex other;
   // Scaled by 2 and moved to x = 10, the box covers x from 8 to 14; unscaled it would end at 12.
   // The query from 13.5 to 13.9 therefore overlaps only the scaled box.
   t->buildConvex(Box3F(Point3F(13.5f, -0.5f, -0.5f), Point3F(13.9f, 0.5f, 0.5f)), &other);
   EXPECT_NE(other.getWorkingList().workNext, &other.getWorkingList());
}

TEST_F(TriggerTest, TheUpdateReadsBackInPythonAndOnAGhost)
{
   MatrixF at(Point3F(0, 0, 0.5f));
   at.setPosition(Point3F(1, 2, 3));
   Trigger* t = trigger(data, "-1 -2 -0.5 3 0 0 0 0 1.5 0 4 0", at);
   // The text has 6 + 1100 + 2 = 1108 characters, more than the update carries: both readers below
   // get 1023.
   const std::string longText = "$x = \"" + std::string(1100, 'a') + "\";";
   t->setDataField(StringTable::insert("enterCommand"), nullptr, "echo(%obj);");
   t->setDataField(StringTable::insert("leaveCommand"), nullptr, longText.c_str());
   t->setDataField(StringTable::insert("tickCommand"), nullptr, "");
   std::vector<U8> buffer(4096);
   BitStream out(buffer.data(), S32(buffer.size()));
   const U32 mask = Trigger::TransformMask | Trigger::PolyMask | Trigger::EnterCmdMask | Trigger::LeaveCmdMask |
                    Trigger::TickCmdMask;
   t->packUpdate(nullptr, mask, &out);
   const U32 bits = out.getCurPos();
   // The position is counted in bits, so it is rounded up to whole bytes: 17 bits would need 3
   // bytes.
   const std::vector<std::string> answer =
      reference::run(Script, "update " + reference::hex(buffer.data(), (bits + 7) / 8) + "\n");
   ASSERT_EQ(answer.size(), 1u);
   EXPECT_NE(answer[0].find("position=1 2 3"), std::string::npos) << answer[0];
   // The first four points are the corner and the corner plus each edge in turn: adding (3, 0, 0)
   // gives (2, -2, -0.5), adding (0, 0, 1.5) gives (-1, -2, 1), and adding (0, 4, 0) gives (-1, 2,
   // -0.5).
   EXPECT_NE(answer[0].find("points=-1 -2 -0.5 2 -2 -0.5 -1 -2 1 -1 2 -0.5"), std::string::npos) << answer[0];
   EXPECT_NE(answer[0].find("edges=0 1 0 1 0 4 1 5"), std::string::npos) << answer[0];
   EXPECT_NE(answer[0].find("enter=11:echo(%obj);"), std::string::npos) << answer[0];
   EXPECT_NE(answer[0].find("leave=1023:$x = \"aaaaaaaaa"), std::string::npos) << answer[0];
   EXPECT_NE(answer[0].find("tick=0:"), std::string::npos) << answer[0];
   EXPECT_NE(answer[0].find("bits=" + std::to_string(bits)), std::string::npos) << answer[0];

   Trigger ghost;
   ghost.markAsGhost(1);
   BitStream in(buffer.data(), S32(buffer.size()));
   ghost.unpackUpdate(nullptr, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   // The ghost must consume exactly the bits that were written; otherwise whatever followed in the
   // same stream would be read from the wrong place.
   EXPECT_EQ(in.getCurPos(), bits);
   EXPECT_EQ(ghost.getEnterCommand(), String("echo(%obj);"));
   EXPECT_EQ(ghost.getLeaveCommand().length(), 1023u);
   EXPECT_EQ(ghost.getPolyhedron().points.size(), 8u);
   // The point lies just inside the corner (2, 2, 1), so the ghost must have worked out its box
   // from the points it received.
   EXPECT_TRUE(ghost.getObjBox().isContained(Point3F(1.9f, 1.9f, 0.9f)));
   EXPECT_NEAR(ghost.getTransform().getPosition().z, 3.0f, 1e-6);
}

// Writes the packet by hand, because a real trigger would not produce such counts. Each list has a
// limit of 8 points, 6 planes or 12 edges, and the first three cases exceed one of them by one.
// The last two keep the counts valid and put one index just past its list.
TEST_F(TriggerTest, PolyhedronCountsAndIndicesOutOfBoundsArePacketErrors)
{
   struct Case
   {
      const char* name;
      std::vector<U32> counts; // points, planes, edges
      U32 badIndex;            // an edge index past its list when set
   };
   const Case cases[] = {
      {"nine points", {9, 0, 0}, 0},      {"seven planes", {0, 7, 0}, 0},   {"13 edges", {0, 0, 13}, 0},
      {"huge count", {0xFFFFFFFFu, 0, 0}, 0}, {"face past the planes", {8, 6, 1}, 6},
      {"corner past the points", {8, 6, 1}, 8},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::vector<U8> buffer(2048);
      BitStream out(buffer.data(), S32(buffer.size()));
      for (U32 k = 0; k < 3; ++k)
         out.writeFlag(false);
      out.writeFlag(false);
      // The set flag announces the polyhedron; the four before it are clear, so the counts follow
      // directly.
      out.writeFlag(true);
      out.write(c.counts[0]);
      // The count is written as given, but the items are capped, so the huge count does not make
      // the loop write billions of values.
      for (U32 i = 0; i < std::min<U32>(c.counts[0], 9) * 3; ++i)
         out.write(0.0f);
      out.write(c.counts[1]);
      for (U32 i = 0; i < std::min<U32>(c.counts[1], 7) * 4; ++i)
         out.write(0.0f);
      out.write(c.counts[2]);
      for (U32 i = 0; i < std::min<U32>(c.counts[2], 13); ++i)
      {
         // An edge is two face numbers and then two corner numbers. Index 6 goes into the first
         // face, where 0 to 5 are valid, and any other value into the first corner, so 8 falls
         // past the points 0 to 7. Cases without a bad index write zeros.
         const bool face = c.badIndex == 6;
         out.write(face ? c.badIndex : 0u);
         out.write(0u);
         out.write(face ? 0u : c.badIndex);
         out.write(0u);
      }
      for (U32 k = 0; k < 3; ++k)
         out.writeFlag(false);
      // Cleared for each case, so that an error left by the previous one cannot make this one
      // pass.
      NetConnection::clearLastError();
      Trigger ghost;
      ghost.markAsGhost(1);
      BitStream in(buffer.data(), S32(buffer.size()));
      ghost.unpackUpdate(nullptr, &in);
      EXPECT_STRNE(NetConnection::getLastError(), "");
      // A refused shape must not be kept in part, even when its points had been read correctly
      // before the bad edge.
      EXPECT_TRUE(ghost.getPolyhedron().points.empty());
   }
   NetConnection::clearLastError();
}

TEST_F(TriggerTest, TheDatablockTravelsAsAWordAndAByte)
{
   data->tickPeriodMS = 250;
   data->isClientSide = true;
   std::vector<U8> buffer(64);
   BitStream out(buffer.data(), S32(buffer.size()));
   data->packData(&out);
   // 32 bits for the period and 8 for the flag. The period is stored low byte first, so 250 sits
   // wholly in byte 0, byte 1 is zero, and the flag follows in byte 4.
   EXPECT_EQ(out.getCurPos(), 40u);
   EXPECT_EQ(buffer[0] | (buffer[1] << 8), 250);
   EXPECT_EQ(buffer[4], 1);
   TriggerData copy;
   BitStream in(buffer.data(), S32(buffer.size()));
   copy.unpackData(&in);
   EXPECT_EQ(copy.tickPeriodMS, 250);
   EXPECT_TRUE(copy.isClientSide);
}
