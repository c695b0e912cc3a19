// Items: the datablock's network form and the ghost update (both read back by an outside reader), the
// client's reading of positions against a float32 model, the transform an item keeps, the spin it is
// drawn with, its poly list and convex, and its script methods.
#include "gameLink.h"
#include "itemFixture.h"

#include "../../fuzz/itemTargets.h"
#include "support/fuzzReplay.h"

#include "math/mAngAxis.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/objectTypes.h"

#include <cmath>
#include <limits>
#include <sstream>

using itemfixture::ItemTest;
using itemfixture::Packed;

namespace
{
   /// Opens the client's drawing state and the velocity.
   class ItemProbe : public Item
   {
   public:
      using Item::mAtRest;
      using Item::mDelta;
      using Item::mStickyCollisionPos;
      using Item::mVelocity;
   };

   // Packs a datablock without a connection. Unlike the fixture's pack, it keeps no spare byte: 13
   // bits give 2 bytes.
   Packed packData(ItemData& data)
   {
      Packed out;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      data.packData(&stream);
      out.bits = stream.getCurPos();
      out.bytes.resize((out.bits + 7) / 8);
      return out;
   }

   // Hands the bytes as hex to the outside reader and returns its first line. No output gives an
   // empty text, in which the checks for words then fail, rather than an index past the end.
   std::string decodeLine(const char* kind, const Packed& packed)
   {
      const auto lines = reference::run(
         "itemStreams.py", std::string(kind) + " " + reference::hex(packed.bytes.data(), packed.bytes.size()) + "\n");
      return lines.empty() ? "" : lines[0];
   }

   // Blanks around both texts make it match whole words only: "friction=1" is not found in a line
   // that says "friction=1.5".
   bool has(const std::string& line, const std::string& item)
   {
      return (" " + line + " ").find(" " + item + " ") != std::string::npos;
   }

   std::string json(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << p.x << "," << p.y << "," << p.z << "]";
      return out.str();
   }

   // The outside reader prints points with commas and without blanks, so that a point is one word
   // for has().
   std::string text(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << p.x << "," << p.y << "," << p.z;
      return out.str();
   }

   std::string text(F32 v)
   {
      std::ostringstream out;
      out.precision(9);
      out << v;
      return out.str();
   }

   // Compares all sixteen elements, so rotation and position are held to the same tolerance.
   bool near(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-5f)
   {
      for (S32 i = 0; i < 16; i++)
         if (std::fabs(a[i] - b[i]) > tolerance)
            return false;
      return true;
   }
}

// Each datablock is packed once and read twice, by the outside reader and by unpackData. An error
// shared by the writing and reading sides would still show in the first.
TEST(ItemData, DefaultsAndBothFormsOfTheDatablockSurviveTheWire)
{
   ItemData defaults;
   EXPECT_TRUE(defaults.shadowEnable);
   EXPECT_EQ(defaults.drag, 0.5f);
   EXPECT_EQ(defaults.density, 2.0f);
   EXPECT_STREQ(defaults.pickUpName, "an item");

   struct Case
   {
      const char* name;
      F32 friction, elasticity, gravityMod, maxVelocity;
      S32 lightType;
      std::vector<std::string> expected;
   };
   const Case cases[] = {
      {"defaults", 0.0f, 0.0f, 1.0f, -1.0f, 0,
       {"friction=0", "elasticity=0", "sticky=0", "gravityMod=1", "maxVelocity=-1", "lightType=0"}},
      // Values above 1 reach clients as they are: their prediction runs on the server's numbers.
      {"strong", 1.5f, 0.75f, 2.0f, 30.0f, 2,
       {"friction=1.5", "elasticity=0.75", "sticky=1", "gravityMod=2", "maxVelocity=30", "lightType=2",
        "lightColor=1.000,0.496,0.000,1.000", "lightTime=250", "lightRadius=4.5", "lightOnlyStatic=1"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      ItemData sent;
      sent.friction = c.friction;
      sent.elasticity = c.elasticity;
      sent.gravityMod = c.gravityMod;
      sent.maxVelocity = c.maxVelocity;
      // Tied to the light type, so the first case sends the flag unset and the second sends it
      // set.
      sent.sticky = c.lightType != 0;
      sent.lightType = c.lightType;
      // Half green is expected back as 0.496, because the wire holds the colour in coarser steps
      // than a float. The friction and speed values, in contrast, must come back equal.
      sent.lightColor = ColorF(1.0f, 0.5f, 0.0f, 1.0f);
      sent.lightTime = 250;
      sent.lightRadius = 4.5f;
      sent.lightOnlyStatic = true;
      Packed packed = packData(sent);
      const std::string line = decodeLine("data", packed);
      for (const std::string& item : c.expected)
         EXPECT_TRUE(has(line, item)) << item << " in " << line;
      EXPECT_TRUE(has(line, "bits=" + std::to_string(packed.bits))) << line;

      ItemData received;
      // These three start from values that neither case sends. Had they kept their defaults, the
      // first case would pass even if unpackData never set them.
      received.gravityMod = 7.0f;
      received.maxVelocity = 7.0f;
      received.lightType = 1;
      BitStream stream(packed.bytes.data(), S32(packed.bytes.size()));
      received.unpackData(&stream);
      // The reader must use exactly the bits written; one too many or too few would shift whatever
      // follows in a packet.
      EXPECT_EQ(stream.getCurPos(), packed.bits);
      EXPECT_EQ(received.friction, c.friction);
      EXPECT_EQ(received.elasticity, c.elasticity);
      EXPECT_EQ(received.gravityMod, c.gravityMod);
      EXPECT_EQ(received.maxVelocity, c.maxVelocity);
      EXPECT_EQ(received.lightType, c.lightType);
      EXPECT_EQ(received.sticky, sent.sticky);
      if (c.lightType)
      {
         EXPECT_EQ(received.lightTime, 250);
         EXPECT_EQ(received.lightRadius, 4.5f);
         EXPECT_TRUE(received.lightOnlyStatic);
      }
   }
}

// One packet is checked twice: its words by the outside reader, then its effect on a fresh client
// item. A second packet, from the item once it rotates and has no velocity, shows what is left
// out.
TEST_F(ItemTest, TheGhostUpdateCarriesFlagsScaleYawAndMotionAndTheClientTakesThem)
{
   Con::evaluate("$itRotating = new Item() { dataBlock = ItData; rotate2 = true; collideable = true; };");
   Item* server = nullptr;
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$itRotating"), server));
   // The item came from script and not from make(), so it is entered here to be deleted by
   // TearDown.
   made.push_back(server);
   server->setScale(Point3F(2.0f, 2.0f, 3.0f));
   MatrixF at(Point3F(0.0f, 0.0f, -0.6f));
   at.setPosition(Point3F(1.0f, -2.0f, 3.5f));
   server->setTransform(at);
   server->setVelocity(Point3F(0.5f, 0.0f, -4.0f));

   auto* client = make<ItemProbe>(true);
   // Everything is asked for at once. The no-warp bit is what makes the reader print warp=0; the
   // later packet leaves it out and is expected to say warp=1.
   const U32 mask = GameBase::InitialUpdateMask | Item::ItemRotationMask | Item::ItemPositionMask | Item::NoWarpMask;
   Packed packed = pack(server, mask);
   const std::string line = decodeLine("update", packed);
   // Taken from the server's matrix and not written as 0.6: the texts are compared to nine digits,
   // and the way through a matrix can change the last ones.
   const F32 angle = AngAxisF(server->getTransform()).angle;
   for (const std::string& item : {std::string("flags=0101"), std::string("scale=2,2,3"),
                                   "yaw=-" + text(angle), std::string("position=1,-2,3.5"), std::string("atRest=0"),
                                   std::string("velocity=0.5,0,-4"), std::string("warp=0"),
                                   "bits=" + std::to_string(packed.bits)})
      EXPECT_TRUE(has(line, item)) << item << " in " << line;

   apply(packed, client);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_TRUE(client->isRotating());
   EXPECT_FALSE(client->isStatic());
   EXPECT_EQ(client->getScale(), Point3F(2.0f, 2.0f, 3.0f));
   EXPECT_TRUE(near(client->getTransform(), server->getTransform())) << "the yaw about -z and the position";
   // Brings the drawn transform up to the received state, so that the drawn yaw can be compared as
   // well as the item's own.
   client->interpolateTick(0.0f);
   EXPECT_TRUE(near(client->getRenderTransform(), server->getTransform())) << "it is drawn turned as well";
   EXPECT_EQ(client->getVelocity(), Point3F(0.5f, 0.0f, -4.0f));
   EXPECT_FALSE(client->isAtRest());

   // At rest: no velocity on the wire; a rotating item sends no yaw.
   Con::evaluate((std::string(server->getIdString()) + ".rotate = true;").c_str());
   server->setVelocity(Point3F(0, 0, 0));
   // The rotation bit is set in this mask too, so a missing yaw is due to the item rotating and
   // not to the rotation going unasked.
   Packed resting = pack(server, Item::ItemRotationMask | Item::ItemPositionMask);
   const std::string restLine = decodeLine("update", resting);
   EXPECT_FALSE(has(restLine, "flags=0101")) << restLine;
   EXPECT_EQ(restLine.find("yaw="), std::string::npos) << restLine;
   EXPECT_TRUE(has(restLine, "warp=1")) << restLine;
}

TEST_F(ItemTest, APositionThatIsNotFiniteIsAPacketError)
{
   auto* server = make<ItemProbe>(false, Point3F(1, 2, 3));
   Item* client = make(true, Point3F(1, 2, 3));
   server->mVelocity.set(std::numeric_limits<F32>::quiet_NaN(), 0, 0);
   server->setMaskBits(Item::ItemPositionMask);
   Packed packed = pack(server, Item::ItemPositionMask);
   // The server's own setter never stores such a velocity; the wire is what is tested.
   apply(packed, client);
   // The refusal shows in the connection's last error and not in a return value. SetUp cleared
   // that text, so it can only come from this update.
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet from server.");
   EXPECT_EQ(client->getPosition(), Point3F(1, 2, 3));
}

// Each case puts a client item in a chosen drawing state, applies one position update and compares
// the resulting state with the model's line for it. Where the update starts a warp, the test also
// walks it to the end.
TEST_F(ItemTest, TheClientWarpsOrDrawsOnTowardsACorrectedPositionAsTheModelSays)
{
   // deltaPos, posVec, dt and oldVel are the client's state before the packet; pos, vel and atRest
   // are what the server sends. The last two are the warp limits in force.
   struct Case
   {
      const char* name;
      Point3F deltaPos, posVec;
      F32 dt;
      Point3F oldVel, pos, vel;
      bool atRest, mayWarp;
      F32 minWarp;
      S32 maxWarp;
   };
   // At speed 10 an item covers 0.32 in a tick of 0.032 s. The jump of 2 is thus 6.25 ticks and is
   // cut to the limit of 3, 0.6 is 1.9 and becomes two, and 0.05 is 0.16, under the minimum of
   // 0.5, so it is drawn out without a warp.
   const Case cases[] = {
      {"long jump, capped", {0, 0, 1}, {0, 0, 0.3f}, 0.5f, {10, 0, 0}, {2, 0, 1}, {10, 0, 0}, false, true, 0.5f, 3},
      {"two ticks", {0, 0, 1}, {0, 0, 0}, 1.0f, {10, 0, 0}, {0.6f, 0, 1}, {10, 0, 0}, false, true, 0.5f, 3},
      {"small correction", {0, 0, 1}, {-0.3f, 0, 0}, 0.25f, {10, 0, 0}, {0.05f, 0, 1}, {10, 0, 0}, false, true, 0.5f, 3},
      {"small, nothing drawn yet", {0, 0, 1}, {-0.3f, 0, 0}, 0.0f, {10, 0, 0}, {0.05f, 0, 1}, {10, 0, 0}, false, true,
       0.5f, 3},
      {"standing still", {0, 0, 1}, {0, 0, 0}, 1.0f, {0, 0, 0}, {0.01f, 0, 1}, {0, 0, 0}, true, true, 0.5f, 3},
      // A limit below one tick walks there in one rather than dividing by zero.
      {"limit 0", {0, 0, 1}, {0, 0, 0}, 1.0f, {10, 0, 0}, {2, 0, 1}, {10, 0, 0}, false, true, 0.5f, 0},
      {"a jump", {0, 0, 1}, {0, 0, 0.3f}, 0.5f, {10, 0, 0}, {2, 0, 1}, {10, 0, 0}, false, false, 0.5f, 3},
   };
   std::string input;
   for (const Case& c : cases)
      input += "warp {\"deltaPos\": " + json(c.deltaPos) + ", \"posVec\": " + json(c.posVec) + ", \"dt\": " + text(c.dt) +
               ", \"oldVel\": " + json(c.oldVel) + ", \"pos\": " + json(c.pos) + ", \"vel\": " + json(c.vel) +
               ", \"atRest\": " + std::to_string(c.atRest) + ", \"mayWarp\": " + std::to_string(c.mayWarp) +
               ", \"added\": 1, \"minWarp\": " + text(c.minWarp) + ", \"maxWarp\": " + std::to_string(c.maxWarp) + "}\n";
   const auto expected = reference::run("itemMotion.py", input);
   ASSERT_EQ(expected.size(), std::size(cases));

   for (size_t i = 0; i < std::size(cases); i++)
   {
      const Case& c = cases[i];
      SCOPED_TRACE(c.name);
      Item::smMinWarpTicks = c.minWarp;
      Item::smMaxWarpTicks = c.maxWarp;
      auto* server = make<ItemProbe>(false, c.pos);
      // Written straight to the members, so that the packet carries the case's velocity and rest
      // flag just as paired in the table.
      server->mVelocity = c.vel;
      server->mAtRest = c.atRest;
      auto* client = make<ItemProbe>(true, c.deltaPos);
      // The drawing state is set after the item is made, as it stands for a client caught partway
      // between two positions.
      client->mDelta.pos = c.deltaPos;
      client->mDelta.posVec = c.posVec;
      client->mDelta.dt = c.dt;
      client->mVelocity = c.oldVel;
      // A case that may not warp adds the no-warp bit, which makes the client take the position as
      // a jump.
      Packed packed = pack(server, Item::ItemPositionMask | (c.mayWarp ? 0u : U32(Item::NoWarpMask)));
      apply(packed, client);
      ASSERT_STREQ(NetConnection::getLastError(), "");

      const Item::Delta& d = client->mDelta;
      std::ostringstream got;
      // Nine digits tell any two float32 values apart, so equal texts mean that the client's
      // arithmetic agrees with the model to the last bit.
      got.precision(9);
      // The closing 1 or 0 says whether the item already stands at the server's position or has
      // yet to be moved there.
      got << d.warpTicks << " " << text(d.warpOffset) << " " << text(d.posVec) << " " << d.dt << " " << text(d.pos)
          << " " << (client->getPosition() == c.pos ? 1 : 0);
      EXPECT_EQ(got.str(), expected[i]);

      // The warp walks the item to the new position, one offset a tick.
      const S32 ticks = d.warpTicks;
      for (S32 t = 0; t < ticks; t++)
         client->processTick(nullptr);
      if (ticks)
      {
         // The steps add up to the whole distance: a jump of 2 over three ticks moves 0.667 each
         // time. The small tolerance is for the rounding of the sum.
         EXPECT_LT((client->getPosition() - c.pos).len(), 1e-5f);
         EXPECT_EQ(client->mDelta.warpTicks, 0);
      }
   }
}

TEST_F(ItemTest, TheTransformKeepsOnlyTheYawAndARotatingItemNone)
{
   MatrixF tilted(Point3F(0.0f, 0.0f, 0.7f));
   MatrixF tilt(Point3F(0.4f, 0.0f, 0.0f));
   // The tilt about x is applied inside the yaw about z, so taking it away leaves exactly the
   // matrix yawOnly.
   tilted.mul(tilt);
   tilted.setPosition(Point3F(5, 6, 7));
   MatrixF yawOnly(Point3F(0.0f, 0.0f, 0.7f));
   yawOnly.setPosition(Point3F(5, 6, 7));
   MatrixF none(true);
   none.setPosition(Point3F(5, 6, 7));

   struct Case
   {
      const char* fields;
      // A reference to one of the matrices above, which outlive the loop.
      const MatrixF& expected;
      bool atRestAfter;
   };
   for (const Case& c : {Case{"", yawOnly, false}, Case{"rotate = true;", none, false},
                         Case{"static = true;", yawOnly, true}})
   {
      SCOPED_TRACE(c.fields);
      Con::evaluate((std::string("$itMade = new Item() { dataBlock = ItData; ") + c.fields + " };").c_str());
      Item* item = nullptr;
      ASSERT_TRUE(Sim::findObject(Con::getVariable("$itMade"), item));
      made.push_back(item);
      EXPECT_TRUE(item->isAtRest());
      // Creating the item may have left bits set; once they are cleared, those found below come
      // from setTransform.
      item->clearMaskBits(~0u);
      item->setTransform(tilted);
      EXPECT_TRUE(near(item->getTransform(), c.expected));
      // A new item is at rest, and being moved sets it going again, except for a static one.
      EXPECT_EQ(item->isAtRest(), c.atRestAfter);
      // Compared with the full set and not with zero, so that all three bits have to be there.
      EXPECT_EQ(item->getDirtyMask() & (Item::ItemPositionMask | Item::ItemRotationMask | Item::NoWarpMask),
                U32(Item::ItemPositionMask | Item::ItemRotationMask | Item::NoWarpMask));
   }
}

// Only the drawn transform is looked at. Time is advanced by 1.5 s, a quarter of the six seconds,
// in 15 frames, so the turn must also add up over frames.
TEST_F(ItemTest, RotatingItemsTurnOnceInSixSecondsAndRotate2AlsoTumbles)
{
   struct Case
   {
      const char* fields;
      bool turns, tumbles;
   };
   for (const Case& c : {Case{"", false, false}, Case{"rotate = true;", true, false}, Case{"rotate2 = true;", true, true}})
   {
      SCOPED_TRACE(c.fields);
      Con::evaluate((std::string("$itMade = new Item() { dataBlock = ItData; ") + c.fields + " };").c_str());
      Item* item = nullptr;
      ASSERT_TRUE(Sim::findObject(Con::getVariable("$itMade"), item));
      made.push_back(item);
      MatrixF start(true);
      start.setPosition(Point3F(1, 2, 3));
      item->setRenderTransform(start);
      for (int frame = 0; frame < 15; frame++)
         item->advanceTime(0.1f); // a quarter turn
      const MatrixF& render = item->getRenderTransform();
      EXPECT_EQ(render.getPosition(), Point3F(1, 2, 3));
      const Point3F right = render.getColumn3F(0);
      if (c.turns && !c.tumbles)
      {
         // The absolute value accepts a turn in either direction; the z axis staying upright rules
         // out a tumble.
         EXPECT_NEAR(std::fabs(right.y), 1.0f, 1e-4f) << "x has turned a quarter about z";
         EXPECT_NEAR(render.getColumn3F(2).z, 1.0f, 1e-5f);
      }
      else if (c.tumbles)
         EXPECT_LT(render.getColumn3F(2).z, 0.99f) << "the up axis tumbles about x";
      else
         EXPECT_TRUE(near(render, start));
   }
}

// Yaw and scale are both set, so the expected numbers show which of them each result takes in.
TEST_F(ItemTest, ThePolyListIsTheUnrotatedScaledBoxAndTheConvexComesOnce)
{
   Item* item = make(false, Point3F(3, 4, 5));
   MatrixF turned(Point3F(0.0f, 0.0f, 0.7f));
   turned.setPosition(Point3F(3, 4, 5));
   item->setTransform(turned);
   item->setScale(Point3F(2, 2, 2));

   ConcretePolyList list;
   EXPECT_TRUE(item->buildPolyList(&list, item->getWorldBox(), SphereF()));
   ASSERT_EQ(list.mPoints.size(), 8u);
   // Grown from the first point and not from an empty box at the origin, which would wrongly be
   // part of the bounds.
   Box3F bounds(list.mPoints[0], list.mPoints[0]);
   for (const Point3F& p : list.mPoints)
      bounds.extend(p);
   // The box of 0.5 by 0.5 by 0.4 doubles to 1 by 1 by 0.8, which around (3, 4, 5) gives 2.5 to
   // 3.5, 3.5 to 4.5 and 5 to 5.8. With the yaw of 0.7 the bounds would be about 1.41 wide.
   EXPECT_LT((bounds.minExtents - Point3F(2.5f, 3.5f, 5.0f)).len(), 1e-5f);
   EXPECT_LT((bounds.maxExtents - Point3F(3.5f, 4.5f, 5.8f)).len(), 1e-5f);

   Convex query;
   // Asked twice on purpose: the second call must find the piece already in the working list and
   // add nothing.
   for (int i = 0; i < 2; i++)
      item->buildConvex(item->getWorldBox(), &query);
   ConvexWorkLink& working = query.getWorkingList();
   ASSERT_NE(working.workNext, &working);
   // The list is a ring, so the link after the only piece is the head again.
   ASSERT_EQ(working.workNext->workNext, &working) << "one piece";
   auto* piece = static_cast<BoxConvex*>(working.workNext->convex);
   EXPECT_EQ(piece->getType(), U32(BoxConvexType));
   EXPECT_EQ(piece->getObject(), item);
   // Half of the box before scaling, although the item's scale is 2.
   EXPECT_EQ(piece->mHalfSize, Point3F(0.25f, 0.25f, 0.2f));

   Convex far;
   item->buildConvex(Box3F(Point3F(100, 100, 100), Point3F(101, 101, 101)), &far);
   // A query box that misses the item leaves the ring empty, with the head pointing to itself.
   EXPECT_EQ(far.getWorkingList().workNext, &far.getWorkingList());
}

TEST_F(ItemTest, ScriptMethodsAndTheTypeBits)
{
   // The number has two bits set, so the checks can tell one chosen bit being taken from the whole
   // mask being copied.
   Con::evaluate("datablock ItemData(ItDamagable : ItData) { dynamicType = 1207959552; };"); // 0x48000000
   ItemData* damagable = nullptr;
   ASSERT_TRUE(Sim::findObject("ItDamagable", damagable));
   auto* server = make<ItemProbe>(false, Point3F(0, 0, 0), damagable);
   auto* client = make<ItemProbe>(true);
   EXPECT_NE(server->getTypeMask() & ItemObjectType, 0u);
   EXPECT_NE(server->getTypeMask() & DamagableItemObjectType, 0u);
   EXPECT_EQ(server->getTypeMask() & 0x40000000u, 0u) << "only the damagable-item bit is taken";
   EXPECT_EQ(client->getTypeMask() & DamagableItemObjectType, 0u);

   EXPECT_EQ(call(server, {"isStatic"}), "0");
   EXPECT_EQ(call(server, {"isRotating"}), "0");

   // Both items hold the same point, so the zeros from the client below come from the method's
   // answer on that side and not from a missing value.
   server->mStickyCollisionPos.set(1.5f, -2.0f, 0.25f);
   client->mStickyCollisionPos.set(1.5f, -2.0f, 0.25f);
   EXPECT_EQ(call(server, {"getLastStickyPos"}), "1.5 -2 0.25");
   EXPECT_EQ(call(client, {"getLastStickyPos"}), "0 0 0");
   EXPECT_EQ(call(client, {"getLastStickyNormal"}), "0 0 0");

   Item* other = make(false, Point3F(5, 0, 0));
   server->clearMaskBits(~0u);
   EXPECT_EQ(call(server, {"setCollisionTimeout", other->getIdString()}), "1");
   EXPECT_EQ(server->getCollisionObject(), other);
   EXPECT_EQ(server->getCollisionTimeoutTicks(), 15);
   EXPECT_NE(server->getDirtyMask() & Item::CollisionObjectMask, 0u);
   // The datablock is a real object of the wrong kind, while the next id is meant to name nothing.
   // Both calls return 0 and leave the earlier collision object in place.
   EXPECT_EQ(call(server, {"setCollisionTimeout", damagable->getIdString()}), "0") << "not a shape";
   EXPECT_EQ(call(server, {"setCollisionTimeout", "999999"}), "0");
   EXPECT_EQ(server->getCollisionObject(), other);

   // The collision object going away leaves nothing behind.
   other->deleteObject();
   // Deleting the other object has to clear the reference and the ticks left together, or the item
   // would go on counting for an object that is gone.
   EXPECT_EQ(server->getCollisionObject(), nullptr);
   EXPECT_EQ(server->getCollisionTimeoutTicks(), 0);

   // The impulse replaces the velocity: impulse over mass.
   server->setVelocity(Point3F(9, 9, 9));
   server->applyImpulse(Point3F(0, 0, 0), Point3F(4, 0, -2));
   // ItDamagable copies the mass of 2 from ItData, so (4, 0, -2) becomes (2, 0, -1), and nothing
   // of the earlier (9, 9, 9) remains.
   EXPECT_EQ(server->getVelocity(), Point3F(2, 0, -1));
   EXPECT_FALSE(server->isAtRest());
   // The item must go before its datablock. Its entry in the fixture's list then reads as null,
   // and TearDown passes over it.
   server->deleteObject();
   Con::evaluate("ItDamagable.delete();");
}

TEST_F(ItemTest, TheCollisionObjectReachesTheClientAsItsGhost)
{
   MoveManager::init();
   Item* dropper = make(false, Point3F(4, 0, 0));
   Item* item = make(false, Point3F(0, 0, 0));
   // Always in scope, so both items are ghosted although the test gives the connection no control
   // object to look from.
   dropper->setScopeAlways();
   item->setScopeAlways();
   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject());
   ASSERT_TRUE(server->registerObject());
   linkPair(client, server);
   server->activateGhosting();
   // Goes from a server item to its ghost by way of the server's ghost index. An item not ghosted
   // yet has a negative index and gives null, as does a ghost of another class.
   auto ghostOf = [&](Item* object) {
      const S32 index = server->getGhostIndex(object);
      return index < 0 ? nullptr : dynamic_cast<Item*>(client->resolveGhost(index));
   };
   // Stops as soon as both ghosts have arrived and gives up after 20 exchanges, so a ghost that
   // never comes fails the assertion below instead of hanging the test.
   for (int i = 0; i < 20 && !(ghostOf(dropper) && ghostOf(item)); i++)
      exchangePackets(client, server);
   ASSERT_TRUE(ghostOf(dropper) && ghostOf(item));
   EXPECT_EQ(ghostOf(item)->getCollisionObject(), nullptr);

   item->setCollisionTimeout(dropper);
   NetObject::collapseDirtyList(); // as the network interface does before it sends
   exchangePackets(client, server);
   // The client must hold its own ghost of the dropper and not the server's object, so the
   // reference has to cross as a ghost and be resolved there.
   EXPECT_EQ(ghostOf(item)->getCollisionObject(), ghostOf(dropper));
   // The client starts from the full 15 ticks, as neither side has processed a tick since the
   // time-out was set.
   EXPECT_EQ(ghostOf(item)->getCollisionTimeoutTicks(), Item::CollisionTimeoutTicks);
   client->deleteObject();
   server->deleteObject();
}

TEST(FuzzReplay, ItemDatablocks)
{
   fuzzReplay::replay("itemdata", fuzzItemDataTarget, 3);
}

TEST(FuzzReplay, ItemUpdates)
{
   fuzzReplay::replay("itemupdate", fuzzItemUpdateTarget, 4);
}
