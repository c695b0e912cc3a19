// File names a server sends: while a client reads what a remote server (or a recording) sent, a name must
// stay inside the game's own mounts; a datablock that names any other file ends the connection.
#include "gameLink.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/consoleCapture.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <gtest/gtest.h>

TEST(GameFileNames, NamesFromAServerStayInsideTheGamesMounts)
{
   struct Case
   {
      const char* name;
      bool allowed;
   };
   const Case cases[] = {
      {"sounds/beep.wav", true},         {"game:/sounds/beep.wav", true},   {"art/./beep.wav", true},
      {"temp:/beep.wav", true},          {"", true},                        {"beep..wav", true},
      {"/etc/passwd", false},            {"host:/etc/passwd", false},       {"HOST:/etc/passwd", false},
      {"../secret.wav", false},          {"sounds/../../secret.wav", false}, {"game:/../secret.wav", false},
      {"sounds\\..\\..\\secret.wav", false}, {"\\windows\\win.ini", false}, {":/beep.wav", false},
      {"sounds/..", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Outside a read of server data every name is the game's own.
      EXPECT_TRUE(GameFramework::isServerFileNameAllowed(c.name));
      GameFramework::ServerDataScope reading;
      EXPECT_EQ(GameFramework::isServerFileNameAllowed(c.name), c.allowed);
   }
   EXPECT_FALSE(GameFramework::isReadingServerData());
}

TEST(GameFileNames, ASoundProfileReadFromAServerRefusesAHostPath)
{
   auto* description = new SFXDescription;
   ASSERT_TRUE(description->assignId());
   ASSERT_TRUE(description->registerObject());
   SFXProfile sent(description, "/etc/hosts", false);
   std::vector<U8> bytes(256);
   BitStream out(bytes.data(), S32(bytes.size()));
   sent.packData(&out);

   struct Case
   {
      bool fromServer;
      const char* filename;
      const char* error;
   };
   for (const Case& c : {Case{false, "/etc/hosts", ""},
                         Case{true, "", "Invalid packet. (sound file outside the game: /etc/hosts)"}})
   {
      SCOPED_TRACE(c.fromServer);
      NetConnection::clearLastError();
      SFXProfile received;
      BitStream in(bytes.data(), S32(bytes.size()));
      if (c.fromServer)
      {
         GameFramework::ServerDataScope reading;
         received.unpackData(&in);
      }
      else
         received.unpackData(&in);
      EXPECT_STREQ(received.getFilename().utf8(), c.filename);
      EXPECT_STREQ(NetConnection::getLastError(), c.error);
   }
   NetConnection::clearLastError();
   description->deleteObject();
}

namespace
{
   class GameFileNameLinkTest : public GameLinkTest
   {
   };
}

TEST_F(GameFileNameLinkTest, AServerThatNamesAHostFileLosesItsClient)
{
   auto* description = new SFXDescription;
   ASSERT_TRUE(description->assignId());
   ASSERT_TRUE(description->registerObject());
   auto* profile = new SFXProfile(description, "/etc/hosts", false);
   ASSERT_TRUE(profile->assignId());
   ASSERT_TRUE(profile->registerObject());
   Con::evaluate("function GameLink::onConnectionError(%this, %text) { $connectionError = %text; }");

   server->transmitDataBlocks(1);
   for (int round = 0; round < 10 && client; ++round)
      exchange();
   EXPECT_TRUE(client.isNull());
   EXPECT_STREQ(Con::getVariable("$connectionError"), "Invalid packet. (sound file outside the game: /etc/hosts)");
   profile->deleteObject();
   description->deleteObject();
}
