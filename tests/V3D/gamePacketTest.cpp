// The game data of every packet, read back by an outside bit reader written from the field tables
// (gamePacket.py): the field of view each way, the screen flashes, full control state against the
// position alone, and the field of view sent again after a loss or a disagreement.
#include "gameLink.h"
#include "pythonReference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   /// Control objects' state in a packet: three floats.
   constexpr int StateFloats = 3;

   class GamePacketTest : public GameLinkTest
   {
   protected:
      /// The python reader's lines for one packet the connection sends now (which is then delivered).
      std::vector<std::string> sendAndRead(GameLink* from, bool deliver = true)
      {
         EXPECT_TRUE(from->send());
         const std::vector<U8> bytes = from->outbox.back();
         const std::string kind = from->isConnectionToServer() ? "client" : "server";
         std::vector<std::string> lines = reference::run(
            "gamePacket.py", kind + " " + reference::hex(bytes.data(), bytes.size()) + " " + std::to_string(StateFloats) + "\n");
         if (!lines.empty() && lines.back() == "end")
            lines.pop_back();
         from->flush([deliver](size_t) { return !deliver; });
         return lines;
      }

      /// One move to the right: the client ticks it and sends it, the server ticks it.
      void tickOneMove()
      {
         Con::setVariable("mvRightAction", "1");
         ClientProcessList::get().advanceTime(32);
         Con::setVariable("mvRightAction", "0");
         client->send();
         client->flush();
         ServerProcessList::get().advanceTime(32);
      }

      /// The line of the packet that begins with the word, or "".
      static std::string field(const std::vector<std::string>& lines, const std::string& word)
      {
         for (const std::string& line : lines)
            if (line.rfind(word + " ", 0) == 0)
               return line.substr(word.size() + 1);
         return "";
      }
   };
}

TEST_F(GamePacketTest, TheFieldOfViewTravelsInWholeDegreesFromOneTo179)
{
   struct Case
   {
      F32 fov;
      const char* sent;
   };
   const Case cases[] = {{200.0f, "179"}, {0.5f, "1"}, {90.7f, "90"}, {45.0f, "45"}, {179.9f, "179"}, {1.0f, "1"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fov);
      // Each side sends its own.
      for (GameLink* side : {client.getObject(), server.getObject()})
      {
         ASSERT_TRUE(side->setControlCameraFov(c.fov));
         EXPECT_EQ(field(sendAndRead(side, false), "fov"), c.sent);
         // Sent once: the next packet has no field of view.
         EXPECT_EQ(field(sendAndRead(side, false), "fov"), "");
      }
      // A value the other side takes comes to rest there.
      exchange();
      exchange();
   }
}

TEST_F(GamePacketTest, FlashesTravelAsSevenBitFractionsAndWhiteOutScaledByOneAndAHalf)
{
   struct Case
   {
      F32 flash;
      F32 whiteOut;
   };
   const Case cases[] = {{0.5f, 1.2f}, {1.0f, 1.5f}, {0.01f, 0.0f}, {0.0f, 0.3f}, {0.0f, 0.0f}, {2.0f, 3.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.flash) + " " + std::to_string(c.whiteOut));
      serverObject->damageFlash = c.flash;
      serverObject->whiteOut = c.whiteOut;
      const std::vector<std::string> lines = sendAndRead(server.getObject());
      const std::vector<std::string> expected = reference::run(
         "gamePacket.py", "quantise " + std::to_string(std::min(c.flash, 1.0f)) + "\nquantise " +
                             std::to_string(std::min(c.whiteOut / 1.5f, 1.0f)) + "\n");
      ASSERT_EQ(expected.size(), 2u);
      EXPECT_EQ(field(lines, "flash"), c.flash != 0.0f ? expected[0] : "");
      EXPECT_EQ(field(lines, "whiteout"), c.whiteOut != 0.0f ? expected[1] : "");
      const F32 flash = c.flash != 0.0f ? F32(std::stoi(expected[0])) / 127.0f : 0.0f;
      const F32 whiteOut = c.whiteOut != 0.0f ? F32(std::stoi(expected[1])) / 127.0f * 1.5f : 0.0f;
      EXPECT_FLOAT_EQ(client->getDamageFlash(), flash);
      EXPECT_FLOAT_EQ(client->getWhiteOut(), whiteOut);
   }
}

TEST_F(GamePacketTest, AFullStateComesOnlyAfterAMismatchAndThePositionAloneLeavesTheObjectAlone)
{
   EXPECT_EQ(Con::getIntVariable("$initialControlSet"), 1);

   // In step: the position alone, which leaves the client's object as it is.
   serverObject->x = 3.0f;
   clientObject->x = 7.0f;
   const std::vector<std::string> quiet = sendAndRead(server.getObject());
   EXPECT_EQ(field(quiet, "control"), "position 3 0 0");
   EXPECT_EQ(clientObject->x, 7.0f);

   // The client's state differs from the server's at a move: the next packet carries the whole state,
   // which the client takes, replaying its unacknowledged moves (none here).
   tickOneMove();
   ASSERT_TRUE(server->getMoveList()->isMismatch());
   const std::vector<std::string> full = sendAndRead(server.getObject());
   const S32 index = server->getGhostIndex(serverObject);
   EXPECT_EQ(field(full, "control"), "full " + std::to_string(index) + " " + serverObject->stateText());
   EXPECT_EQ(clientObject->stateText(), serverObject->stateText());
   // Still one control object: the script heard of the first only.
   EXPECT_EQ(Con::getIntVariable("$initialControlSet"), 1);
   // The next move the two agree on ends the full states.
   tickOneMove();
   EXPECT_FALSE(server->getMoveList()->isMismatch());
   EXPECT_EQ(field(sendAndRead(server.getObject()), "control"), "position 4 0 0");
}

TEST_F(GamePacketTest, AClampingServerSendsItsFieldOfViewUntilTheClientsControlCameraHasIt)
{
   serverObject->maxFov = 100.0f;
   clientObject->minFov = 120.0f; // the client's camera cannot take the server's value yet
   struct Round
   {
      F32 asked;
      const char* sent;
   };
   for (const Round& round : {Round{150.0f, "150"}, Round{130.0f, "130"}, Round{110.0f, "120"}})
   {
      SCOPED_TRACE(round.asked);
      ASSERT_TRUE(client->setControlCameraFov(round.asked));
      EXPECT_EQ(field(sendAndRead(client.getObject()), "fov"), round.sent);
      // Every value the server's camera would not take is answered with the one it took.
      EXPECT_EQ(field(sendAndRead(server.getObject()), "fov"), "100");
      F32 fov = 0.0f;
      ASSERT_TRUE(client->getControlCameraFov(&fov));
      EXPECT_EQ(fov, 120.0f);
   }
   clientObject->minFov = 1.0f;
   ASSERT_TRUE(client->setControlCameraFov(140.0f));
   EXPECT_EQ(field(sendAndRead(client.getObject()), "fov"), "140");
   EXPECT_EQ(field(sendAndRead(server.getObject()), "fov"), "100");
   F32 fov = 0.0f;
   ASSERT_TRUE(client->getControlCameraFov(&fov));
   EXPECT_EQ(fov, 100.0f);
   // They agree: nothing more to say either way.
   EXPECT_EQ(field(sendAndRead(client.getObject()), "fov"), "");
   EXPECT_EQ(field(sendAndRead(server.getObject()), "fov"), "");
}

TEST_F(GamePacketTest, APacketThatCarriedAFieldOfViewAndWasLostIsFollowedByOneThatCarriesItAgain)
{
   struct Side
   {
      GameLink* connection;
      F32 fov;
      const char* sent;
   };
   for (const Side& side : {Side{server.getObject(), 60.0f, "60"}, Side{client.getObject(), 70.0f, "70"}})
   {
      GameLink* other = side.connection->peerLink();
      SCOPED_TRACE(side.sent);
      ASSERT_TRUE(side.connection->setControlCameraFov(side.fov));
      EXPECT_EQ(field(sendAndRead(side.connection, false), "fov"), side.sent);
      EXPECT_EQ(field(sendAndRead(side.connection, false), "fov"), "");
      // Not known to be lost until the other side acknowledges a later packet.
      advance(32);
      EXPECT_EQ(field(sendAndRead(side.connection), "fov"), "");
      other->send();
      other->flush();
      EXPECT_EQ(field(sendAndRead(side.connection), "fov"), side.sent);
      exchange();
      EXPECT_EQ(field(sendAndRead(side.connection), "fov"), "");
   }
}

TEST_F(GamePacketTest, TheClientsPacketCarriesItsMovesAndViewFlags)
{
   client->setFirstPerson(true);
   Con::setVariable("mvRightAction", "1");
   ClientProcessList::get().advanceTime(64);
   Con::setVariable("mvRightAction", "0");
   const std::vector<std::string> lines = sendAndRead(client.getObject());
   EXPECT_EQ(field(lines, "moves"), std::to_string(client->getMoveList()->getLastMoveAck()) + " 2");
   EXPECT_EQ(field(lines, "blend"), "0");
   EXPECT_EQ(field(lines, "fullupdate"), "0");
   EXPECT_EQ(field(lines, "firstperson"), "1");
   EXPECT_EQ(field(sendAndRead(client.getObject()), "firstperson"), "");
}

TEST_F(GamePacketTest, AControlObjectTheClientNoLongerHoldsEndsTheConnection)
{
   Con::evaluate("function GameLink::onConnectionError(%this, %text) { $connectionError = %text; }");
   const S32 index = client->getGhostIndex(clientObject);
   // The client's ghost is gone; the server, not yet told, names it in its next full state.
   clientObject->deleteObject();
   server->setControlObject(nullptr);
   server->setControlObject(serverObject);
   server->send();
   server->flush();
   EXPECT_TRUE(client.isNull());
   EXPECT_EQ(std::string(Con::getVariable("$connectionError")),
             "Invalid packet. (control ghost " + std::to_string(index) + " is no game object)");
}
