// Moves: quantisation of the input variables against a numpy reference, the packet form against an outside
// bit writer both ways, received axes kept in range, the demo record and the demo state.
#include "gameTestSupport.h"
#include "pythonReference.h"

#include "V3D/moveList.h"
#include "V3D/moveManager.h"
#include "console/console.h"
#include "math/mConstants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace
{
   const char* const Script = "moveReference.py";

   // Lets floats be compared bit for bit. With == a -0 would pass for +0, and a difference in the
   // last bit would be harder to pin down in a failure message.
   U32 bitsOf(F32 value)
   {
      U32 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      return bits;
   }

   /// Every input variable back to rest.
   void resetInput()
   {
      // Kept for the whole process, so init runs once however many tests call this, and before the
      // first variable is set.
      static bool bound = false;
      if (!bound)
         MoveManager::init();
      bound = true;
      for (const char* name :
           {"mvForwardAction", "mvBackwardAction", "mvUpAction", "mvDownAction", "mvLeftAction", "mvRightAction",
            "mvPitch", "mvYaw", "mvRoll", "mvPitchUpSpeed", "mvPitchDownSpeed", "mvYawLeftSpeed",
            "mvYawRightSpeed", "mvRollLeftSpeed", "mvRollRightSpeed", "mvXAxis_L", "mvYAxis_L", "mvXAxis_R",
            "mvYAxis_R", "mvFreeLook", "mvDeviceIsKeyboardMouse"})
         Con::setVariable(name, "0");
      // Both counters have to be zeroed together. collectMove looks at the change between them, so
      // resetting just one would make the next move see a press that never happened.
      for (U32 i = 0; i < Move::MaxTriggerKeys; ++i)
      {
         MoveManager::mTriggerCount[i] = 0;
         MoveManager::mPrevTriggerCount[i] = 0;
      }
   }

   /// A move of the reference's text form: quantised fields, flags, trigger bits and checksum.
   Move moveFromText(const std::string& line)
   {
      std::istringstream in(line);
      Move move;
      U32 freeLook = 0, device = 0, triggers = 0;
      in >> move.pyaw >> move.ppitch >> move.proll >> move.px >> move.py >> move.pz >> freeLook >> device >>
         triggers >> move.checksum;
      move.freeLook = freeLook != 0;
      move.deviceIsKeyboardMouse = device != 0;
      // Bit i of the number is trigger i: 272, which is 256 + 16, sets triggers 8 and 4.
      for (U32 i = 0; i < Move::MaxTriggerKeys; ++i)
         move.trigger[i] = ((triggers >> i) & 1) != 0;
      // The text carries only the quantised fields. unclamp derives the floats from them, which
      // expectSameInput compares as well.
      move.unclamp();
      return move;
   }

   // Covers what the player put in, both as quantised steps and as rebuilt floats. The id, send
   // count and checksum are left out, so tests that care about those check them separately.
   void expectSameInput(const Move& actual, const Move& expected)
   {
      EXPECT_EQ(actual.pyaw, expected.pyaw);
      EXPECT_EQ(actual.ppitch, expected.ppitch);
      EXPECT_EQ(actual.proll, expected.proll);
      EXPECT_EQ(actual.px, expected.px);
      EXPECT_EQ(actual.py, expected.py);
      EXPECT_EQ(actual.pz, expected.pz);
      EXPECT_EQ(bitsOf(actual.x), bitsOf(expected.x));
      EXPECT_EQ(bitsOf(actual.y), bitsOf(expected.y));
      EXPECT_EQ(bitsOf(actual.z), bitsOf(expected.z));
      EXPECT_EQ(bitsOf(actual.yaw), bitsOf(expected.yaw));
      EXPECT_EQ(bitsOf(actual.pitch), bitsOf(expected.pitch));
      EXPECT_EQ(bitsOf(actual.roll), bitsOf(expected.roll));
      EXPECT_EQ(actual.freeLook, expected.freeLook);
      EXPECT_EQ(actual.deviceIsKeyboardMouse, expected.deviceIsKeyboardMouse);
      for (U32 i = 0; i < Move::MaxTriggerKeys; ++i)
         EXPECT_EQ(actual.trigger[i], expected.trigger[i]) << "trigger " << i;
   }

   /// The bytes a stream holds up to its position.
   std::string written(const BitStream& stream)
   {
      // getPosition counts bytes, where getCurPos counts bits, so a last byte that is only partly
      // filled is included.
      return reference::hex(stream.getBuffer(), stream.getPosition());
   }
}

TEST(Move, InputQuantisesAsTheReferenceDoes)
{
   // Axes over the whole range and past it, rotations at and past half a turn.
   const char* const axes[] = {"-1.5", "-1", "-0.5", "0", "0.03", "0.999", "1", "1.01"};
   // Each step is (axis + 1) * 16 to the nearest whole number, with the axis first limited to
   // -1..1. So 0.03 gives 16.48 and step 16, 0.999 gives 31.98 and step 32, while -1.5 and 1.01
   // end at 0 and 32.
   const S32 axisSteps[] = {0, 0, 8, 16, 16, 32, 32, 32};
   const char* const angles[] = {"0", "3.14159265", "-3.14159265", "4.0", "-4.0", "1", "-2.5", "0.001"};

   std::string requests;
   // The shifted indices take every field through all eight values, and x and y never share a
   // value within a round, so swapping those two would show.
   for (U32 i = 0; i < 8; ++i)
      requests += std::string("quantise ") + axes[i] + " " + axes[7 - i] + " " + axes[(i + 3) % 8] + " " +
                  angles[i] + " " + angles[7 - i] + " " + angles[(i + 2) % 8] + "\n";
   const std::vector<std::string> answers = reference::run(Script, requests);
   ASSERT_EQ(answers.size(), 8u);

   resetInput();
   MoveList list;
   for (U32 i = 0; i < 8; ++i)
   {
      SCOPED_TRACE(i);
      Con::setVariable("mvRightAction", axes[i]);
      Con::setVariable("mvForwardAction", axes[7 - i]);
      Con::setVariable("mvUpAction", axes[(i + 3) % 8]);
      Con::setVariable("mvYaw", angles[i]);
      Con::setVariable("mvPitch", angles[7 - i]);
      Con::setVariable("mvRoll", angles[(i + 2) % 8]);
      Move move;
      ASSERT_TRUE(list.collectMove(&move));

      // An answer holds six quantised fields followed by the bit patterns of the six rebuilt
      // floats, written as unsigned integers so that no digits are lost in the text.
      std::istringstream in(answers[i]);
      S32 quantised[6];
      U32 rebuilt[6];
      for (S32& value : quantised)
         in >> value;
      for (U32& value : rebuilt)
         in >> value;
      EXPECT_EQ(move.px, quantised[0]);
      EXPECT_EQ(move.py, quantised[1]);
      EXPECT_EQ(move.pz, quantised[2]);
      EXPECT_EQ(S32(move.pyaw), quantised[3]);
      EXPECT_EQ(S32(move.ppitch), quantised[4]);
      EXPECT_EQ(S32(move.proll), quantised[5]);
      const F32 floats[6] = {move.x, move.y, move.z, move.yaw, move.pitch, move.roll};
      for (U32 k = 0; k < 6; ++k)
         EXPECT_EQ(bitsOf(floats[k]), rebuilt[k]) << "field " << k;

      // The table is independent of the reference script, so a mistake shared by the script and
      // the code would still be caught here.
      EXPECT_EQ(move.px, axisSteps[i]);
      // The rotation deltas are used up by the move.
      EXPECT_STREQ(Con::getVariable("mvYaw"), "0");
      EXPECT_STREQ(Con::getVariable("mvPitch"), "0");
   }
   resetInput();
}

TEST(Move, RebuiltValuesAtTheEnds)
{
   const std::vector<std::string> answers = reference::run(Script, "rebuild 0x8000\nrebuild 0x7FFF\n");
   ASSERT_EQ(answers.size(), 2u);
   Move move;
   // The 16 bits stand for a signed fraction of half a turn: 0x8000 is the lowest value and gives
   // exactly -pi, while 0x7FFF is one step short of +pi. Axis step 16 is the middle of 0..32.
   move.pyaw = 0x8000;
   move.ppitch = 0x7FFF;
   move.px = 16;
   move.unclamp();
   EXPECT_EQ(bitsOf(move.yaw), U32(std::stoul(answers[0])));
   EXPECT_EQ(move.yaw, -M_PI_F);
   EXPECT_EQ(bitsOf(move.pitch), U32(std::stoul(answers[1])));
   EXPECT_EQ(bitsOf(move.x), 0u); // exactly +0

   // The largest rotation stays below half a turn, so +pi never becomes -pi.
   move.yaw = 4.0f;
   // clamp works from the floats, so it replaces the 0x8000 that was put in pyaw by hand above.
   move.clamp();
   EXPECT_EQ(move.pyaw, 0x7FFFu);
}

TEST(Move, EachInputVariableFeedsItsField)
{
   struct Case
   {
      const char* variable;
      F32 x, y, z, yaw, pitch, roll;
   };
   // Each row names the one variable set to 0.5 and the input expected from it. Opposite
   // directions differ only in sign, and the rows for mvXAxis_R and mvYAxis_R expect a move at
   // rest.
   const Case cases[] = {
      {"mvForwardAction", 0, 0.5f, 0, 0, 0, 0},   {"mvBackwardAction", 0, -0.5f, 0, 0, 0, 0},
      {"mvRightAction", 0.5f, 0, 0, 0, 0, 0},     {"mvLeftAction", -0.5f, 0, 0, 0, 0, 0},
      {"mvUpAction", 0, 0, 0.5f, 0, 0, 0},        {"mvDownAction", 0, 0, -0.5f, 0, 0, 0},
      {"mvXAxis_L", 0.5f, 0, 0, 0, 0, 0},         {"mvYAxis_L", 0, 0.5f, 0, 0, 0, 0},
      {"mvXAxis_R", 0, 0, 0, 0, 0, 0},            {"mvYAxis_R", 0, 0, 0, 0, 0, 0},
      {"mvYawLeftSpeed", 0, 0, 0, 0.5f, 0, 0},    {"mvYawRightSpeed", 0, 0, 0, -0.5f, 0, 0},
      {"mvPitchUpSpeed", 0, 0, 0, 0, 0.5f, 0},    {"mvPitchDownSpeed", 0, 0, 0, 0, -0.5f, 0},
      {"mvRollRightSpeed", 0, 0, 0, 0, 0, 0.5f},  {"mvRollLeftSpeed", 0, 0, 0, 0, 0, -0.5f},
   };
   MoveList list;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.variable);
      resetInput();
      Con::setVariable(c.variable, "0.5");
      Move move;
      ASSERT_TRUE(list.collectMove(&move));
      Move expected;
      expected.x = c.x;
      expected.y = c.y;
      expected.z = c.z;
      expected.yaw = c.yaw;
      expected.pitch = c.pitch;
      expected.roll = c.roll;
      // The expected move goes through the same quantisation. An axis of 0.5 is step 24 and comes
      // back exactly, but an angle of 0.5 falls between two steps and would not match bit for bit.
      expected.clamp();
      expectSameInput(move, expected);
   }

   // Speeds stay set and act on every move; the deltas act once.
   resetInput();
   // The first move turns by about 0.5 + 0.25 = 0.75, the second by about 0.5, because the delta
   // is gone and the speed remains.
   Con::setVariable("mvYawLeftSpeed", "0.5");
   Con::setVariable("mvYaw", "0.25");
   Move first, second;
   list.collectMove(&first);
   list.collectMove(&second);
   EXPECT_GT(first.yaw, second.yaw);
   EXPECT_GT(second.yaw, 0.0f);

   resetInput();
   Con::setVariable("mvFreeLook", "1");
   Con::setVariable("mvDeviceIsKeyboardMouse", "1");
   list.collectMove(&first);
   EXPECT_TRUE(first.freeLook);
   EXPECT_TRUE(first.deviceIsKeyboardMouse);
   resetInput();
}

TEST(Move, TriggerCountersGiveEveryPressAMove)
{
   // Scripts count each press and each release: a tap between two moves (+2) sets the trigger in one
   // move, an odd count holds it, a release clears it.
   const S32 counts[] = {0, 2, 2, 3, 3, 4, 4, 6, 7, 9, 10};
   const bool down[] = {false, true, false, true, true, false, false, true, true, true, false};
   resetInput();
   MoveList list;
   for (U32 i = 0; i < sizeof(counts) / sizeof(counts[0]); ++i)
   {
      SCOPED_TRACE(i);
      Con::setIntVariable("mvTriggerCount3", counts[i]);
      Move move;
      ASSERT_TRUE(list.collectMove(&move));
      EXPECT_EQ(move.trigger[3], down[i]);
      EXPECT_FALSE(move.trigger[2]);
   }
   resetInput();
}

TEST(Move, PacketsMatchTheReferenceWriterBothWays)
{
   const std::vector<std::string> lines = reference::run(Script, "packets 20240611 24\n");
   U32 sequences = 0;
   // A block is a "moves N" line, N move lines and one packet line, so the body advances i by N +
   // 2: a block of three moves takes five lines. The loop header leaves i alone.
   for (size_t i = 0; i < lines.size();)
   {
      ASSERT_EQ(lines[i].rfind("moves ", 0), 0u);
      const U32 count = U32(std::stoul(lines[i].substr(6)));
      SCOPED_TRACE(sequences);
      std::vector<Move> moves;
      for (U32 k = 0; k < count; ++k)
         moves.push_back(moveFromText(lines[i + 1 + k]));
      const std::string packet = lines[i + 1 + count].substr(7);
      i += count + 2;
      sequences++;

      // The client's packet for the queue equals the reference's bytes...
      MoveList client;
      for (const Move& move : moves)
         client.pushMove(move);
      std::vector<U8> buffer(BitStream::MaxPacketDataSize);
      BitStream out(buffer.data(), S32(buffer.size()));
      client.writeMovePacket(&out);
      EXPECT_EQ(written(out), packet);

      // ...and the server reads the reference's bytes back as the same moves, at most 30 of them.
      std::vector<U8> bytes = reference::unhex(packet);
      BitStream in(bytes.data(), S32(bytes.size()));
      MoveList server;
      server.readMovePacket(&in);
      EXPECT_FALSE(in.hasError());
      // Moves beyond the limit stay in the client's queue: of 35 queued moves the packet carries
      // the first 30. The fresh server expects index 0, so its acknowledgement equals the number
      // received.
      const U32 sent = std::min(count, MoveList::MaxMovesPerPacket);
      ASSERT_EQ(server.getQueueLength(), sent);
      EXPECT_EQ(server.getLastMoveAck(), sent);
      for (U32 k = 0; k < sent; ++k)
      {
         const Move* received = server.getQueuedMove(k);
         expectSameInput(*received, moves[k]);
         EXPECT_EQ(received->checksum, moves[k].checksum);
         EXPECT_EQ(received->id, k);
      }
   }
   EXPECT_EQ(sequences, 24u);
}

TEST(Move, ANullFirstMoveCostsOneBit)
{
   MoveList client;
   client.pushMove(NullMove);
   std::vector<U8> buffer(64);
   BitStream out(buffer.data(), S32(buffer.size()));
   client.writeMovePacket(&out);
   // The sum is 54 bits. Comparing bits matters, because 55 or 56 would round up to the same 7
   // bytes.
   EXPECT_EQ(out.getCurPos(), 32u + 5u + 1u + 16u); // start, count, the move, its checksum
}

TEST(Move, ReceivedAxesStayInTheQuantisedRange)
{
   // Six bits can carry 63, past full input; the server takes it as full input.
   const std::vector<std::string> answers = reference::run(
      Script, "packet 0 100 200 300 63 40 33 0 0 0 7 ; 100 200 300 33 0 32 1 1 0 8\n");
   ASSERT_EQ(answers.size(), 1u);
   std::vector<U8> bytes = reference::unhex(answers[0].substr(7));
   BitStream in(bytes.data(), S32(bytes.size()));
   MoveList server;
   server.readMovePacket(&in);
   ASSERT_EQ(server.getQueueLength(), 2u);
   const Move* first = server.getQueuedMove(0);
   // The first move was sent with axes 63, 40 and 33, all past the top step of 32. The second has
   // 33, one step too far, and 0, which is a valid end and must stay as it is. The yaw of 100
   // shows that the limit touches only the axes.
   EXPECT_EQ(first->px, 32);
   EXPECT_EQ(first->py, 32);
   EXPECT_EQ(first->pz, 32);
   EXPECT_EQ(first->x, 1.0f);
   EXPECT_EQ(first->y, 1.0f);
   EXPECT_EQ(first->pyaw, 100u);
   const Move* second = server.getQueuedMove(1);
   EXPECT_EQ(second->px, 32);
   EXPECT_EQ(second->py, 0);
   EXPECT_EQ(second->y, -1.0f);
}

TEST(Move, TheDemoRecordHasItsFileLayout)
{
   Move move;
   move.x = 0.25f;
   move.yaw = -1.5f;
   move.trigger[0] = move.trigger[8] = true;
   move.deviceIsKeyboardMouse = true;
   // Must run before the request is put together, so that the reference gets the quantised fields
   // and the rebuilt floats that the record will hold.
   move.clamp();
   move.id = 77;
   move.sendCount = 3;
   move.checksum = Move::ChecksumMismatch;
   std::ostringstream request;
   request << "record " << move.px << " " << move.py << " " << move.pz << " " << move.pyaw << " " << move.ppitch
           << " " << move.proll;
   for (F32 value : {move.x, move.y, move.z, move.yaw, move.pitch, move.roll})
      request << " " << bitsOf(value);
   request << " 77 3 " << Move::ChecksumMismatch << " 1 0 " << ((1 << 0) | (1 << 8)) << "\n";
   const std::vector<std::string> answers = reference::run(Script, request.str());
   ASSERT_EQ(answers.size(), 1u);
   U8 record[Move::DemoRecordSize];
   move.writeDemoRecord(record);
   EXPECT_EQ(reference::hex(record, sizeof(record)), answers[0]);
}

//-----------------------------------------------------------------------------
// The demo state

namespace
{
   std::vector<Move> sampleMoves()
   {
      std::vector<Move> moves(4);
      moves[1].x = -0.75f;
      moves[1].pitch = 0.5f;
      moves[2].trigger[4] = true;
      moves[2].freeLook = true;
      moves[3].yaw = 2.0f;
      moves[3].z = 1.0f;
      // Reading a move back yields rebuilt floats. Without this step the 2.0 of yaw would keep a
      // value the stream cannot carry, and the bitwise comparison would fail.
      for (Move& move : moves)
         move.clamp();
      return moves;
   }
}

TEST(MoveDemoState, RoundTrips)
{
   GameConnection connection; // a connection to a server, so the list is the client's
   connection.setIsConnectionToServer();
   MoveList* list = connection.getMoveList();
   // Five moves acknowledged and gone; four queued, two of them ticked.
   for (U32 i = 0; i < 5; ++i)
      list->pushMove(NullMove);
   acknowledge(*list, 5);
   for (const Move& move : sampleMoves())
      list->pushMove(move);
   // On the client's list this only moves the tick position, from 5 to 7. The moves stay queued
   // until they are acknowledged, so the length checked below is still 4.
   list->clearMoves(2);

   std::vector<U8> buffer(512);
   BitStream out(buffer.data(), S32(buffer.size()));
   list->writeDemoState(&out);

   GameConnection replay;
   replay.setIsConnectionToServer();
   // The stream ends where the writing ended, so reading beyond the state would run out of data
   // and not pick up the buffer's unused rest.
   BitStream in(buffer.data(), S32(out.getPosition()));
   ASSERT_TRUE(replay.getMoveList()->readDemoState(&in));
   const MoveList* restored = replay.getMoveList();
   EXPECT_EQ(restored->getLastMoveAck(), 5u);
   EXPECT_EQ(restored->getFirstMoveIndex(), 5u);
   EXPECT_EQ(restored->getLastClientMove(), 7u);
   ASSERT_EQ(restored->getQueueLength(), 4u);
   const std::vector<Move> expected = sampleMoves();
   for (U32 i = 0; i < 4; ++i)
   {
      SCOPED_TRACE(i);
      expectSameInput(*replay.getMoveList()->getQueuedMove(i), expected[i]);
      EXPECT_EQ(replay.getMoveList()->getQueuedMove(i)->id, 5 + i);
   }
}

TEST(MoveDemoState, RefusesWhatTheBlockCannotHold)
{
   struct Case
   {
      const char* what;
      U32 lastClient;
      U32 first;
      U32 count;
      U32 movesWritten;
      U32 bytesCut;
      bool accepted;
   };
   // The tick position has to lie within the queue. With the first index at 4 and three moves the
   // queue ends at 7, so 0 and 9 are both refused, while 2 fits a queue from 0 to 3. The count
   // with every bit set wraps round in 32-bit sums, so it tests the size check itself.
   const Case cases[] = {
      {"sound", 2, 0, 3, 3, 0, true},
      {"a count past the bytes left", 0, 0, 100000, 3, 0, false},
      {"a count of every bit", 0, 0, 0xFFFFFFFFu, 3, 0, false},
      {"moves cut short", 0, 0, 3, 3, 1, false},
      {"a tick position before the queue", 0, 4, 3, 3, 0, false},
      {"a tick position past the queue", 9, 4, 3, 3, 0, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::vector<U8> buffer(64);
      BitStream out(buffer.data(), S32(buffer.size()));
      out.write(U32(0));
      out.write(c.lastClient);
      out.write(c.first);
      out.write(c.count);
      Move move;
      move.x = 1.0f; // not the null move: several bits each
      move.clamp();
      for (U32 i = 0; i < c.movesWritten; ++i)
         move.pack(&out, nullptr);

      GameConnection connection;
      connection.setIsConnectionToServer();
      MoveList* list = connection.getMoveList();
      // One move is queued beforehand so that a refused state can be seen to leave the list as it
      // was, with length 1 and nothing half read.
      list->pushMove(NullMove);
      BitStream in(buffer.data(), S32(out.getPosition() - c.bytesCut));
      EXPECT_EQ(list->readDemoState(&in), c.accepted);
      EXPECT_EQ(list->getQueueLength(), c.accepted ? c.count : 1u);
   }
}
