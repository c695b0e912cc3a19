// Characters on the wire: the ghost update and control data read back on a client, the warp toward a
// correction against a model of its blend (playerWarp.py), prediction running out, the control object's
// relay and the faults a hostile packet could cause.
#include "playerFixture.h"
#include "pythonReference.h"

#include "../../fuzz/playerNetTargets.h"
#include "support/fuzzReplay.h"

#include "V3D/gameConnection.h"
#include "core/stream/bitStream.h"
#include "ts/tsThread.h"

#include <map>
#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   // Drops the first word and reads numbers until one fails to parse. Lines that have no leading
   // word need one put in front, as the warp test does with "at ".
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      std::string word;
      in >> word; // the answer's kind
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   /// A controlled object that counts the moves it is handed.
   class Steered : public Player
   {
   public:
      // Replaces the character's whole tick, so the object stays where it is and only records. A
      // null move is stored as NullMove, and hadMove tells that apart from a real move that
      // happens to be empty.
      void processTick(const Move* move) override
      {
         ticks++;
         lastMove = move ? *move : NullMove;
         hadMove = move != nullptr;
      }
      int ticks = 0;
      bool hadMove = false;
      Move lastMove;
   };

   // One connection plays both ends: it packs for the server's character and unpacks for the
   // client's. Making it the controlling client is therefore enough to get the update meant for
   // that client.
   class PlayerNetTest : public PlayerTest
   {
   protected:
      void TearDown() override
      {
         // The warp test changes this console variable, which outlives the test, so it is set back
         // to 3 for whichever test runs next.
         Con::setVariable("Player::maxWarpTicks", "3");
         PlayerTest::TearDown();
      }
      // Packs one update and reads it straight into the other character. Comparing the two bit
      // positions catches any section that writer and reader treat differently, even when the
      // values happen to look right.
      U32 sendUpdate(Player* from, U32 mask, Player* to)
      {
         std::vector<U8> bytes(2048);
         BitStream out(bytes.data(), S32(bytes.size()));
         from->packUpdate(&connection, mask, &out);
         const U32 bits = out.getCurPos();
         BitStream in(bytes.data(), S32(bytes.size()));
         to->unpackUpdate(&connection, &in);
         EXPECT_EQ(in.getCurPos(), bits) << "the reader took another length than the writer";
         return bits;
      }
      GameConnection connection;
   };
} // namespace

// Gives the server's character a distinct value in every field the move section carries, then
// checks each on the client within the step its encoding allows.
TEST_F(PlayerNetTest, TheMoveUpdateCarriesTheCharacterAndClampsTheSpeed)
{
   Player* server = makePlayer(Point3F(3.0f, -4.0f, 5.0f));
   server->setTransform(MatrixF(Point3F(0.0f, 0.0f, 1.0f), Point3F(3.0f, -4.0f, 5.0f)));
   // 300 m/s is more than the speed field can hold, which makes the clamp visible below.
   server->setVelocity(VectorF(300.0f, 0.0f, 0.0f));
   server->mHead.set(0.7f, 0.0f, -0.35f);
   server->mFalling = true;
   server->setCover(true);
   server->setCoverHold(2);
   server->mTranquilizer = 0.5f;
   Move move;
   move.x = 1.0f;
   move.trigger[2] = true;
   // clamp() also fills the packed fields such as px, which the checks below compare.
   move.clamp();
   server->mDelta.move = move;
   Player* client = makePlayer(Point3F(0, 0, 0), "PlChar", true);

   sendUpdate(server, Player::MoveMask | Player::NoWarpMask, client);
   EXPECT_NEAR((client->getPosition() - server->getPosition()).len(), 0.0f, 0.01f);
   // 13 bits of 1/32 m/s: at most 8191 / 32.
   EXPECT_NEAR(client->getVelocity().x, 8191.0f / 32.0f, 1e-3f);
   // 8191 / 32 = 255.97, so the 300 m/s arrive cut to the largest speed and still along x.
   EXPECT_NEAR(client->getVelocity().len(), 255.97f, 0.01f);
   // The angles lose precision on the way. The yaw may be off by a full turn over 127, about 0.05
   // radians, and the head angles by 1.4 / 31, about 0.045.
   EXPECT_NEAR(client->mRot.z, 1.0f, 2.0f * F32(M_PI) / 127.0f);
   EXPECT_NEAR(client->mHead.x, 0.7f, 1.4f / 31.0f);
   EXPECT_NEAR(client->mHead.z, -0.35f, 1.4f / 31.0f);
   EXPECT_TRUE(client->mFalling);
   EXPECT_TRUE(client->getCover());
   EXPECT_EQ(client->getCoverHold(), 2);
   EXPECT_NEAR(client->mTranquilizer, 0.5f, 1.0f / 31.0f);
   EXPECT_EQ(client->mDelta.move.px, move.px);
   EXPECT_TRUE(client->mDelta.move.trigger[2]);
   EXPECT_EQ(client->mDelta.predictionCount, 30);
   EXPECT_EQ(client->mDelta.warpTicks, 0) << "an update set from outside places without warping";

   // The controlling client hears nothing of the movement after the controlled flag.
   server->setControllingClient(&connection);
   server->setTransform(MatrixF(Point3F(0.0f, 0.0f, 1.0f), Point3F(20.0f, 20.0f, 5.0f)));
   const Point3F before = client->getPosition();
   sendUpdate(server, Player::MoveMask, client);
   EXPECT_EQ(client->getPosition(), before);
   // Its first update still carries everything.
   sendUpdate(server, U32(Player::MoveMask | Player::NoWarpMask) | GameBase::InitialUpdateMask, client);
   EXPECT_NEAR((client->getPosition() - Point3F(20.0f, 20.0f, 5.0f)).len(), 0.0f, 0.01f);
   server->setControllingClient(nullptr);
}

// Clients choose the table's actions themselves: only a script-played one travels, and only one this
// client's datablock has.
TEST_F(PlayerNetTest, OnlyScriptActionsTheClientKnowsArePlayed)
{
   // A box character with the usual sequences plus one more, "wave", which the plain datablock
   // lacks.
   write("wave.dts", boxshapes::write(R"({"details":[{"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,2.3]}],)"
                                      R"("sequences":[)" + playerfixture::characterSequences(R"({"name":"wave"})") +
                                      "]}"));
   PlayerData* waving = makeData("PlOther", "", "wave.dts");
   ASSERT_NE(waving, nullptr);
   PlayerData* plain = nullptr;
   ASSERT_TRUE(Sim::findObject("PlChar", plain));
   // With exactly one action more, the extra one has the index right after the plain list: if that
   // has n actions, 0 to n - 1, wave is n.
   ASSERT_EQ(waving->actionCount, plain->actionCount + 1);
   const U32 wave = U32(plain->actionCount);

   Player* server = makePlayer(Point3F(0, 0, 0), "PlOther");
   Player* client = makePlayer(Point3F(0, 0, 0), "PlOther", true);
   // Uses the plain datablock, so the wave index is one past the end of its list.
   Player* stranger = makePlayer(Point3F(0, 0, 0), "PlChar", true);

   server->setActionThread(1, true); // a table entry
   // The client may already be playing some table action, so the test compares with what it had
   // before and not with a fixed index.
   const U32 clientAction = client->getActionAnim();
   sendUpdate(server, Player::ActionMask, client);
   EXPECT_EQ(client->getActionAnim(), clientAction);

   // Unlike the table entry above, this one has to reach the client, and the request to hold it at
   // its end with it.
   server->setActionThread(wave, true, true);
   sendUpdate(server, Player::ActionMask, client);
   EXPECT_EQ(client->getActionAnim(), wave);
   EXPECT_TRUE(client->getActionAnimation().holdAtEnd);

   // The index has to be ignored but still read: sendUpdate's length check fails if the reader
   // skips its bits.
   const U32 strangerAction = stranger->getActionAnim();
   sendUpdate(server, Player::ActionMask, stranger);
   EXPECT_EQ(stranger->getActionAnim(), strangerAction) << "an index past the client's list is ignored";
}

// Each case puts a client in the middle of a tick, sends a correction of known length and compares
// the outcome with the model. A short correction places the character at once and bends the
// interpolation; a longer one is spread over warp ticks.
TEST_F(PlayerNetTest, CorrectionsWarpOrBendTheInterpolationAsTheModelSays)
{
   struct Case
   {
      const char* name;
      F32 travelTicks; ///< how many ticks' travel the correction is
      // Text, because it goes both into the console variable and into the model's request.
      const char* maxWarp;
      F32 fraction;
      S32 expectedTicks;
   };
   const Case cases[] = {
      {"0.4 ticks bends", 0.4f, "3", 0.5f, 0},
      {"0.4 ticks at a tick's start", 0.4f, "3", 0.0f, 0},
      {"2.6 ticks warps over 3", 2.6f, "3", 0.5f, 3},
      {"10 ticks warps over 3 longer steps", 10.0f, "3", 0.25f, 3},
      {"a limit below one takes one", 10.0f, "0", 0.25f, 1},
   };
   constexpr F32 speed = 10.0f;
   // The distance covered in one tick at the test's speed. Corrections are given in this unit
   // because the number of warp ticks depends on it.
   const F32 perTick = speed * Player::TickSec;
   for (const Case& c : cases)
   {
      Con::setVariable("Player::maxWarpTicks", c.maxWarp);
      Player* client = makePlayer(Point3F(0.0f, 0.0f, 5.0f), "PlChar", true);
      client->mVelocity.set(speed, 0.0f, 0.0f);
      // The interpolation state is written by hand: the tick ended at x = 0 and began at x = -0.1,
      // with posVec pointing back from the end to the start.
      client->mDelta.pos.set(0.0f, 0.0f, 5.0f);
      client->mDelta.posVec.set(-0.1f, 0.0f, 0.0f);
      client->mDelta.rot.set(0.0f, 0.0f, 0.2f);
      client->mDelta.rotVec.set(0.0f, 0.0f, 0.05f);
      client->mRot.set(0.0f, 0.0f, 0.2f); // a tick ends where its interpolation starts
      // Moves the client to a point within the tick, as drawing a frame would. The correction has
      // to start from there, and the fraction is what the model gets as dt.
      client->interpolateTick(c.fraction);

      // The direction (0.6, 0.8) has length 1, so the correction is exactly travelTicks * perTick
      // long while both axes take part.
      const Point3F target(c.travelTicks * perTick * 0.6f, c.travelTicks * perTick * 0.8f, 5.0f);
      Player* server = makePlayer(target);
      // The server's yaw of 0.6 against the client's 0.2 gives the rotation something to blend,
      // and its velocity points along y where the client's points along x.
      server->setTransform(MatrixF(Point3F(0.0f, 0.0f, 0.6f), target));
      server->setVelocity(VectorF(0.0f, speed, 0.0f));
      std::ostringstream request;
      request.precision(9);
      // A reference, so it shows the new state once the update has been read. The checks further
      // down depend on that.
      const auto& d = client->mDelta;
      // This half of the request describes the client before the correction and must be written
      // before sendUpdate, which overwrites the same fields.
      request << d.pos.x << ' ' << d.pos.y << ' ' << d.pos.z << ' ' << d.posVec.x << ' ' << d.posVec.y << ' '
              << d.posVec.z << ' ' << d.dt << ' ' << d.rot.z << ' ' << client->mRot.z << ' ' << speed;
      // The server's update clears the no-warp bit its own placing set.
      sendUpdate(server, Player::MoveMask, client);
      // The second half is the correction itself, taken from the server's character, and the tick
      // limit of the case.
      request << ' ' << target.x << ' ' << target.y << ' ' << target.z << ' ' << speed << ' ' << server->mRot.z
              << " 0.5 " << c.maxWarp << "\n";
      // The first answer line names the outcome and its figures. For a warp, one line per warp
      // tick follows.
      const std::vector<std::string> lines = reference::run("playerWarp.py", request.str());
      ASSERT_FALSE(lines.empty()) << c.name;
      const std::vector<double> want = numbers(lines[0]);
      const F32 tol = 0.01f; // the position travels in centimetres
      EXPECT_EQ(d.warpTicks, c.expectedTicks) << c.name;
      if (lines[0].rfind("warp", 0) == 0)
      {
         // The warp line holds the number of ticks, then the three parts of the offset per tick,
         // then the yaw offset.
         ASSERT_EQ(S32(want[0]), c.expectedTicks) << c.name;
         EXPECT_NEAR(d.warpOffset.x, want[1], tol) << c.name;
         EXPECT_NEAR(d.warpOffset.y, want[2], tol) << c.name;
         EXPECT_NEAR(d.warpOffset.z, want[3], tol) << c.name;
         // The yaw travels in coarser steps than the position and so gets a wider tolerance.
         EXPECT_NEAR(d.rotOffset.z, want[4], 0.03) << c.name;
         for (size_t tick = 1; tick < lines.size(); ++tick)
         {
            // Without a move the ghost works off one warp tick per call.
            client->processTick(nullptr);
            const std::vector<double> at = numbers("at " + lines[tick]);
            EXPECT_NEAR(client->getPosition().x, at[0], tol) << c.name << " tick " << tick;
            EXPECT_NEAR(client->getPosition().y, at[1], tol) << c.name << " tick " << tick;
            EXPECT_NEAR(client->mRot.z, at[3], 0.03) << c.name << " tick " << tick;
            // Interpolating back from the tick's end shows where the tick began.
            EXPECT_EQ(d.posVec, -d.warpOffset);
         }
         EXPECT_EQ(d.warpTicks, 0);
         // The rounding of the sent position and of the steps can add up, so the end point gets
         // twice the tolerance.
         EXPECT_NEAR((client->getPosition() - target).len(), 0.0f, 2.0f * tol) << c.name << " ends at the server's";
      }
      else
      {
         // An answer other than a warp fits only the cases that expect no warp ticks.
         ASSERT_EQ(c.expectedTicks, 0) << c.name << ": " << lines[0];
         // The vector is a position difference divided by the fraction, which enlarges the
         // rounding error: 0.01 becomes 0.02 at a fraction of 0.5. At fraction 0 the divisor is
         // held at 0.25, giving 0.04.
         EXPECT_NEAR(d.posVec.x, want[0], tol / std::max(c.fraction, 0.25f)) << c.name;
         EXPECT_NEAR(d.posVec.y, want[1], tol / std::max(c.fraction, 0.25f)) << c.name;
         EXPECT_NEAR(d.rotVec.z, want[3], 0.1) << c.name;
         EXPECT_NEAR((client->getPosition() - target).len(), 0.0f, tol) << c.name << " is placed at once";
      }
      // Both characters leave the list before they are deleted, so the fixture won't delete them a
      // second time. Deleting them here also keeps them out of the next case's way.
      made.erase(std::find(made.begin(), made.end(), server));
      server->deleteObject();
      made.erase(std::find(made.begin(), made.end(), client));
      client->deleteObject();
   }
}

// A ghost carries on with the last move it was sent, but only for a limited number of ticks and
// only while it is being drawn.
TEST_F(PlayerNetTest, AGhostPredictsThirtyTicksThenStands)
{
   // 50 units up with no floor made, so the character changes position in every tick it predicts
   // and a tick without change means prediction has ended.
   Player* server = makePlayer(Point3F(0.0f, 0.0f, 50.0f));
   Move move;
   move.y = 1.0f;
   move.clamp();
   server->mDelta.move = move;
   Player* ghost = makePlayer(Point3F(0, 0, 0), "PlChar", true);
   sendUpdate(server, Player::MoveMask | Player::NoWarpMask, ghost);
   ASSERT_EQ(ghost->mDelta.predictionCount, 30);

   int moving = 0;
   for (int tick = 0; tick < 45; tick++)
   {
      ghost->mRenderedLastFrame = true; // drawn each frame
      const Point3F before = ghost->getPosition();
      ghost->processTick(nullptr);
      if (ghost->getPosition() != before)
      {
         // moving equals tick only while every earlier tick moved. After stopping at 30, a
         // movement in tick 35 would compare 30 with 35 and fail.
         EXPECT_EQ(moving, tick) << "prediction stopped and started again";
         moving++;
      }
   }
   EXPECT_EQ(moving, 30);
   EXPECT_EQ(ghost->mDelta.move.py, move.py) << "the last move was the one predicted with";

   // A ghost nobody draws does not predict at all.
   sendUpdate(server, Player::MoveMask | Player::NoWarpMask, ghost);
   // The update just read has refilled the prediction count, so standing still below is due to the
   // ghost not being drawn and not to prediction having run out.
   const Point3F hidden = ghost->getPosition();
   ghost->mRenderedLastFrame = false;
   ghost->processTick(nullptr);
   EXPECT_EQ(ghost->getPosition(), hidden);
}

// Control data goes to the client that steers the character, which needs the state exactly; apart
// from the contact count the values are therefore compared for equality and not within a
// tolerance.
TEST_F(PlayerNetTest, ControlDataRestoresTheStateAndMountedKeepsThePosition)
{
   Player* server = makePlayer(Point3F(1.5f, 2.25f, 3.125f));
   server->setVelocity(VectorF(0.1f, -0.2f, 0.3f));
   server->mHead.set(0.3f, 0.0f, -0.4f);
   server->mRot.set(0.0f, 0.0f, 1.2345f);
   server->mJumpDelay = 9;
   // More than its field can carry. It must arrive as 15, the most four bits hold; plain
   // truncation would give 40 - 32 = 8.
   server->mJumpSurfaceLastContact = 40;
   Player* client = makePlayer(Point3F(9.0f, 9.0f, 9.0f), "PlChar", true);
   // A warp still under way, which the exact position has to cancel.
   client->mDelta.warpTicks = 2;

   // Captures by reference, so the second call sends the server's state as it has become by then.
   // The bit positions must agree here as well.
   auto roundTrip = [&] {
      std::vector<U8> bytes(1024);
      BitStream out(bytes.data(), S32(bytes.size()));
      server->writePacketData(&connection, &out);
      const U32 bits = out.getCurPos();
      BitStream in(bytes.data(), S32(bytes.size()));
      client->readPacketData(&connection, &in);
      EXPECT_EQ(in.getCurPos(), bits);
   };
   roundTrip();
   EXPECT_EQ(client->getPosition(), server->getPosition());
   EXPECT_EQ(client->getVelocity(), server->getVelocity());
   EXPECT_EQ(client->mHead, server->mHead);
   EXPECT_EQ(client->mRot.z, 1.2345f);
   EXPECT_EQ(client->mJumpDelay, 9);
   EXPECT_EQ(client->mJumpSurfaceLastContact, 15u) << "four bits";
   // The interpolation's end point has to move along with the position, or the next drawn frame
   // would start from the old place.
   EXPECT_EQ(client->mDelta.pos, server->getPosition());
   EXPECT_EQ(client->mDelta.warpTicks, 0);

   // Mounted, the position comes from the mount: the client keeps its own.
   Player* horse = makePlayer(Point3F(0, 0, 0));
   horse->mountObject(server, 0);
   ASSERT_TRUE(server->isMounted());
   // Puts the client somewhere the server is not, so that a position wrongly read from the packet
   // would show.
   client->setPosition(Point3F(7.0f, 7.0f, 7.0f), client->mRot);
   // A changed head shows that the second packet was really read and only the position was held
   // back.
   server->mHead.set(-0.2f, 0.0f, 0.1f);
   roundTrip();
   EXPECT_EQ(client->getPosition(), Point3F(7.0f, 7.0f, 7.0f));
   EXPECT_EQ(client->mHead, server->mHead);
   horse->unmountObject(server);
}

// A well-formed packet is altered to name a control object the client has no ghost for. The reader
// must report an error and leave the control object null.
TEST_F(PlayerNetTest, AControlObjectGhostThatNamesNothingIsAPacketError)
{
   Player* server = makePlayer();
   Player* client = makePlayer(Point3F(0, 0, 0), "PlChar", true);
   std::vector<U8> bytes(1024);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->writePacketData(&connection, &out);
   // Turn the closing "no control object" flag into a control object at ghost 5.
   out.setCurPos(out.getCurPos() - 1);
   // The flag is the last bit written, so stepping back by one bit overwrites just that. A set
   // flag promises a ghost index, which the next call adds; no ghost has been registered at 5.
   out.writeFlag(true);
   out.writeInt(5, NetConnection::GhostIdBitSize);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->readPacketData(&connection, &in);
   EXPECT_NE(std::string(NetConnection::getLastError()), "");
   EXPECT_EQ(client->getControlObject(), nullptr);
}

// Follows one move through the rider's tick: the stick and triggers go on to the controlled
// object, while free look keeps the turning for the rider. Further ticks cover a disabled rider, a
// null move and the release.
TEST_F(PlayerNetTest, TheTickRelaysTheMoveToTheControlObject)
{
   Player* rider = makePlayer(Point3F(0.0f, 0.0f, 10.0f));
   Steered* car = makePlayer<Steered>(Point3F(5.0f, 0.0f, 10.0f));
   rider->setControlObject(car);
   EXPECT_EQ(car->getControllingObject(), rider);
   // Set after the control object on purpose, so the client has to be handed on to an object that
   // is already under control.
   rider->setControllingClient(&connection);
   EXPECT_EQ(car->getControllingClient(), &connection) << "the connection passes on";

   Move move;
   move.x = 1.0f;
   move.yaw = 0.5f;
   move.freeLook = true;
   move.trigger[2] = true;
   move.clamp();
   const Point3F start = rider->getPosition();
   rider->processTick(&move);
   ASSERT_EQ(car->ticks, 1);
   EXPECT_EQ(car->lastMove.x, move.x);
   EXPECT_EQ(car->lastMove.yaw, 0.0f) << "free look turns the rider's head, not the car";
   EXPECT_FALSE(car->lastMove.freeLook);
   EXPECT_TRUE(car->lastMove.trigger[2]) << "unmounted: the jump goes to the control object";
   // Either angle will do, since the test is concerned only with the yaw ending up on the rider's
   // side.
   EXPECT_TRUE(rider->mHead.z != 0.0f || rider->mRot.z != 0.0f) << "the yaw went to the rider";
   // Only x is compared, because the rider is in the air and may fall during the tick.
   EXPECT_EQ(rider->getPosition().x, start.x) << "the rider's own move has no stick";

   // A disabled rider drives with the null move.
   rider->setDamageState(ShapeBase::Disabled);
   // The same move goes in again, so a zero stick at the car can come only from the rider's damage
   // state.
   rider->processTick(&move);
   EXPECT_EQ(car->lastMove.x, 0.0f);
   rider->setDamageState(ShapeBase::Enabled);

   // A missing move has to stay missing: hadMove would be true if the rider replaced it with an
   // empty one.
   rider->processTick(nullptr);
   EXPECT_FALSE(car->hadMove);
   // Letting go must clear both links at the car, to the rider and to the connection.
   rider->setControlObject(nullptr);
   EXPECT_EQ(car->getControllingObject(), nullptr);
   EXPECT_EQ(car->getControllingClient(), nullptr);
   rider->setControllingClient(nullptr);
}

namespace
{
   /// The python reader's items of one answer line, by name.
   std::map<std::string, std::string> items(const std::string& line)
   {
      // A word without '=' is stored with an empty value. It then works as a flag the tests look
      // up with count(), such as "controlled", "nomove" or "mounted".
      std::map<std::string, std::string> out;
      std::istringstream in(line);
      for (std::string word; in >> word;)
      {
         const size_t eq = word.find('=');
         out[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
      }
      return out;
   }

   std::vector<double> commaNumbers(const std::string& text)
   {
      std::vector<double> out;
      std::istringstream in(text);
      // A lone "-" stands for a part with no value and becomes NaN, so the later parts keep their
      // index.
      for (std::string part; std::getline(in, part, ',');)
         out.push_back(part == "-" ? std::nan("") : std::stod(part));
      return out;
   }
}

// Every section of the character's update as an outside reader sees it: the reader takes as many bits as
// the writer wrote, and the client's object holds what the reader found.
TEST_F(PlayerNetTest, AnOutsideReaderFindsEverySectionWhereTheClientDoes)
{
   write("wave.dts", boxshapes::write(R"({"details":[{"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,2.3]}],)"
                                      R"("sequences":[)" + playerfixture::characterSequences(R"({"name":"wave"})") +
                                      "]}"));
   PlayerData* data = makeData("PlOther", "", "wave.dts");
   ASSERT_NE(data, nullptr);
   // The additional sequence comes last in the list, so its index is the count less one.
   const U32 wave = U32(data->actionCount - 1);
   // Below this limit it would be a table action, which isn't sent, and the action checks would
   // have nothing to find.
   ASSERT_GE(wave, U32(PlayerData::NumTableActions));

   struct Case
   {
      const char* name;
      U32 mask;
      Point3F pos;
      VectorF velocity;
      bool controlled; ///< the update goes to the controlling client
      bool scriptAction;
   };
   const U32 all = U32(Player::MoveMask | Player::ActionMask | Player::NoWarpMask) | GameBase::InitialUpdateMask;
   // The positions and speeds are chosen so that different encodings of the move section come into
   // play, and the masks so that sections are also seen missing.
   const Case cases[] = {
      {"first update, everything", all, {3.25f, -4.5f, 12.0f}, {3.0f, -4.0f, 1.5f}, false, true},
      {"moving, warping", Player::MoveMask, {-250.0f, 7.0f, 0.5f}, {0.0f, 9.0f, -2.0f}, false, false},
      {"standing still, 18-bit offsets", Player::MoveMask | Player::NoWarpMask, {400.0f, 1.0f, 2.0f}, {}, false,
       false},
      {"far: absolute floats", Player::MoveMask, {6000.0f, -0.125f, 3.0f}, {0.01f, 0.0f, 0.0f}, false, false},
      {"impact and actions, no move", Player::ImpactMask | Player::ActionMask, {1, 2, 3}, {}, false, true},
      {"to the controlling client", Player::MoveMask | Player::ActionMask, {5, 5, 5}, {1, 0, 0}, true, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Player* server = makePlayer(c.pos, "PlOther");
      Player* client = makePlayer(Point3F(0, 0, 0), "PlOther", true);
      server->setTransform(MatrixF(Point3F(0.0f, 0.0f, 2.0f), c.pos));
      server->setVelocity(c.velocity);
      server->mTranquilizer = -0.4f;
      server->setCover(true);
      server->setCoverHold(1);
      server->mFalling = true;
      server->setState(Player::RecoverState, 20);
      server->mHead.set(0.5f, 0.0f, -0.3f);
      server->mImpactSound = 5;
      if (c.scriptAction)
         server->setActionThread(wave, true, true);
      // The arm's play-once state is written straight into the fields, so no script call is needed
      // to get that section sent.
      server->mArmAnimation.action = wave;
      server->mArmPlayOnce = true;
      server->mArmPlayOnceTimeScale = 0.5f;
      Move move;
      move.x = 1.0f;
      move.yaw = 0.25f;
      move.trigger[2] = true;
      move.clamp();
      server->mDelta.move = move;
      if (c.controlled)
         server->setControllingClient(&connection);

      // Done by hand and not through sendUpdate, because the outside reader needs the bytes
      // themselves.
      std::vector<U8> bytes(2048);
      BitStream out(bytes.data(), S32(bytes.size()));
      server->packUpdate(&connection, c.mask, &out);
      const U32 bits = out.getCurPos();
      BitStream in(bytes.data(), S32(bytes.size()));
      client->unpackUpdate(&connection, &in);
      server->setControllingClient(nullptr);

      std::ostringstream request;
      request.precision(9);
      // The reader needs the look limit to scale the pitch. The byte count is rounded up, so that
      // 17 bits go out as 3 bytes and the last ones are not lost.
      request << data->maxLookAngle << ' ' << reference::hex(bytes.data(), (bits + 7) / 8) << "\n";
      const std::vector<std::string> lines = reference::run("playerUpdate.py", request.str());
      ASSERT_EQ(lines.size(), 1u);
      std::map<std::string, std::string> got = items(lines[0]);
      // Stops the case on a mismatch: once the reader is off by a bit, the items after that point
      // mean nothing.
      ASSERT_EQ(got["bits"], std::to_string(bits)) << lines[0];

      EXPECT_NEAR(std::stod(got["tranquilizer"]), -0.4, 1.0 / 31.0);
      // Reader and client decode the same bits and must agree almost exactly. Against the value
      // that was set, the rounding step of 1 / 31 has to be allowed.
      EXPECT_NEAR(std::stod(got["tranquilizer"]), client->mTranquilizer, 1e-6);
      EXPECT_EQ(got["cover"], "1,0,1");
      // The impact sound is left out of a first update, so the "everything" case expects none
      // although the other sections are there.
      EXPECT_EQ(got["impact"], (c.mask & Player::ImpactMask) && !(c.mask & GameBase::InitialUpdateMask) ? "5" : "none");
      if (got["impact"] == "5")
      {
         EXPECT_EQ(client->mImpactSound, 5u);
      }
      if (c.scriptAction)
      {
         const std::vector<double> action = commaNumbers(got["action"]);
         ASSERT_GE(action.size(), 4u) << got["action"];
         EXPECT_EQ(U32(action[0]), wave);
         EXPECT_EQ(action[1], 1.0) << "held at the end";
         EXPECT_EQ(client->getActionAnim(), wave);
      }
      else
         EXPECT_EQ(got["action"], "none");
      const bool actions = c.mask & Player::ActionMask;
      // The time scale of 0.5 arrives as 31 / 63 = 0.492063..., as 0.5 * 63 = 31.5 is cut to 31.
      EXPECT_EQ(got["arm"], actions ? std::to_string(wave) + ",1,0.492063493" : "none");

      if (c.controlled)
      {
         EXPECT_TRUE(got.count("controlled"));
         EXPECT_FALSE(got.count("pos")) << "nothing after the controlled flag";
         EXPECT_FALSE(got.count("energy"));
         continue;
      }
      EXPECT_TRUE(got.count("energy"));
      // Without the move bit the update ends its movement part with a flag, so there is no
      // position or speed to compare.
      if (!(c.mask & Player::MoveMask))
      {
         EXPECT_TRUE(got.count("nomove"));
         continue;
      }
      EXPECT_EQ(got["falling"], "1");
      EXPECT_EQ(got["state"], "2");
      EXPECT_EQ(got["recover"], "20");
      const std::vector<double> pos = commaNumbers(got["pos"]);
      ASSERT_EQ(pos.size(), 3u);
      // A warping ghost gets there over its warp ticks.
      const bool warped = client->mDelta.warpTicks > 0;
      // Runs the warp to its end before positions are compared. It counts warpTicks down to 0,
      // which is why warped had to be noted beforehand.
      while (client->mDelta.warpTicks > 0)
         client->processTick(nullptr);
      for (int i = 0; i < 3; ++i)
      {
         EXPECT_NEAR(pos[i], c.pos[i], 0.01) << i;
         // A warped position is a sum of steps and gets a looser relative limit: at x = -250 that
         // is 0.025, against 0.00025 for one placed directly.
         EXPECT_NEAR(pos[i], client->getPosition()[i], (warped ? 1e-4 : 1e-6) * std::max(1.0, std::fabs(pos[i]))) << i;
      }
      // Slower characters are sent as standing. The far case moves at 0.01 and so expects "none"
      // and an exact zero at the client.
      if (c.velocity.len() > 0.02f)
      {
         const std::vector<double> vel = commaNumbers(got["vel"]);
         ASSERT_EQ(vel.size(), 3u) << got["vel"];
         for (int i = 0; i < 3; ++i)
         {
            // Direction and speed are both rounded, so the limit grows with the speed: for (3, -4,
            // 1.5), of length 5.22, it is about 0.104 + 0.031 = 0.136.
            EXPECT_NEAR(vel[i], c.velocity[i], 0.02 * c.velocity.len() + 1.0 / 32.0) << i;
            EXPECT_NEAR(vel[i], client->getVelocity()[i], 1e-4) << i;
         }
      }
      else
      {
         EXPECT_EQ(got["vel"], "none");
         EXPECT_EQ(client->getVelocity(), VectorF(0, 0, 0));
      }
      EXPECT_NEAR(std::stod(got["yaw"]), 2.0, 2.0 * M_PI / 127.0);
      EXPECT_NEAR(std::stod(got["pitch"]), 0.5, 2.0 * data->maxLookAngle / 63.0);
      EXPECT_NEAR(std::stod(got["pitch"]), client->mHead.x, 1e-6);
      EXPECT_NEAR(std::stod(got["headYaw"]), client->mHead.z, 1e-6);
      // Nine parts: the packed yaw is at 0, the packed x at 3, and the triggers are at 8 as a bit
      // mask, where trigger 2 gives 1 << 2 = 4.
      const std::vector<double> sent = commaNumbers(got["move"]);
      ASSERT_EQ(sent.size(), 9u) << got["move"];
      EXPECT_EQ(U32(sent[0]), move.pyaw);
      EXPECT_EQ(U32(sent[3]), move.px);
      EXPECT_EQ(U32(sent[8]), 1u << 2) << "the jump trigger";
      EXPECT_EQ(client->mDelta.move.px, move.px);
      // The update carries the opposite of the mask bit: 1 when the client is to warp, 0 when
      // NoWarpMask was set.
      EXPECT_EQ(got["warp"], c.mask & Player::NoWarpMask ? "0" : "1");
   }
}

// The control data as the outside reader sees it: exact floats, the recovery and jump-delay counts, and no
// position while mounted.
TEST_F(PlayerNetTest, AnOutsideReaderFindsEveryFieldOfTheControlData)
{
   Player* server = makePlayer(Point3F(1.5f, 2.25f, 3.125f));
   server->setVelocity(VectorF(0.1f, -0.2f, 0.3f));
   server->mHead.set(0.3f, 0.0f, -0.4f);
   server->mRot.set(0.0f, 0.0f, 1.2345f);
   server->mJumpDelay = 9;
   server->mJumpSurfaceLastContact = 40;
   server->setState(Player::RecoverState, 17);
   server->setRechargeRate(0.75f);
   Player* horse = makePlayer(Point3F(0, 0, 0));
   // The free pass has to come first, since the character stays mounted until the end of the test.
   for (bool mounted : {false, true})
   {
      SCOPED_TRACE(mounted ? "mounted" : "free");
      if (mounted)
         horse->mountObject(server, 0);
      std::vector<U8> bytes(1024);
      BitStream out(bytes.data(), S32(bytes.size()));
      server->writePacketData(&connection, &out);
      const U32 bits = out.getCurPos();
      // The leading "control" makes the reader expect control data in place of a ghost update. No
      // look limit is passed here, as the head angles are exact floats.
      const std::vector<std::string> lines =
         reference::run("playerUpdate.py", "control " + reference::hex(bytes.data(), (bits + 7) / 8) + "\n");
      ASSERT_EQ(lines.size(), 1u);
      std::map<std::string, std::string> got = items(lines[0]);
      ASSERT_EQ(got["bits"], std::to_string(bits)) << lines[0];
      const std::vector<double> energy = commaNumbers(got["energy"]);
      ASSERT_EQ(energy.size(), 2u);
      // The reader prints doubles; turned back into F32 they must equal the engine's values bit
      // for bit.
      EXPECT_EQ(F32(energy[0]), server->getEnergyLevel());
      EXPECT_EQ(F32(energy[1]), 0.75f);
      EXPECT_EQ(got["state"], "2");
      EXPECT_EQ(got["recover"], "17");
      EXPECT_EQ(got["jumpDelay"], "9");
      // While mounted, a flag takes the place of the position, and the fields that go with it are
      // checked only in the free pass.
      if (mounted)
         EXPECT_TRUE(got.count("mounted") && !got.count("pos"));
      else
      {
         const std::vector<double> pos = commaNumbers(got["pos"]);
         const std::vector<double> vel = commaNumbers(got["vel"]);
         ASSERT_EQ(pos.size(), 3u);
         ASSERT_EQ(vel.size(), 3u);
         for (int i = 0; i < 3; ++i)
         {
            EXPECT_EQ(F32(pos[i]), server->getPosition()[i]);
            EXPECT_EQ(F32(vel[i]), server->getVelocity()[i]);
         }
         EXPECT_EQ(got["jumpContact"], "15") << "four bits";
      }
      const std::vector<double> head = commaNumbers(got["head"]);
      ASSERT_EQ(head.size(), 2u);
      EXPECT_EQ(F32(head[0]), 0.3f);
      EXPECT_EQ(F32(head[1]), -0.4f);
      EXPECT_EQ(F32(std::stod(got["yaw"])), 1.2345f);
      // Comes last in the data, so finding it in its place also confirms that the fields before it
      // were read at the right length.
      EXPECT_EQ(got["controlObject"], "none");
   }
   horse->unmountObject(server);
}

TEST(PlayerNetFuzzReplay, GhostUpdates)
{
   // Runs the fuzz target for ghost updates as an ordinary test, so the inputs kept under this
   // name are tried with every test run.
   fuzzReplay::replay("playerupdate", fuzzPlayerUpdateTarget, 3);
}

TEST(PlayerNetFuzzReplay, ControlData)
{
   // The same for the control data, whose reader is a separate path through the character's code.
   fuzzReplay::replay("playercontrol", fuzzPlayerControlTarget, 2);
}
