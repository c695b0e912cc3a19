// Sound emitters between a server and a client joined in one process, on the null sound device: which
// server field changes give the client a new source and which update the one it has, the play and stop
// requests, the status texts and the range test; and a hostile file name in an update.
#include "../../fuzz/connectionPair.h"
#include "../console/scriptDirFixture.h"
#include "support/localGhosting.h"
#include "support/runTool.h"

#include "V3D/gameFrameworkHooks.h"
#include "V3D/sfxEmitter.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/sceneGraph.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxWavStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   // Holds both ends of a connection in one process. Tests change the server's emitter through
   // script, call deliver, and then read the client's ghost and its source. The emitter and
   // connections are held by SimObjectPtr, which turns null when the object is deleted, so a
   // dropped connection or an emitter a test has already deleted can be noticed.
   class SFXEmitterTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // A fatal failure inside the base SetUp returns from that function alone, so it has to be
         // asked for here before going on.
         if (HasFatalFailure())
            return;
         for (const char* name : {"a.wav", "b.wav"})
         {
            // Makes two real half-second tones, so that a change of file from a.wav to b.wav names
            // another file that can be opened.
            const ToolResult made = runTool({"/usr/bin/sox", "-n", "-r", "8000", "-b", "8", "-c", "1", host(name),
                                             "synth", "0.5", "sine", "440"});
            ASSERT_EQ(made.exitCode, 0) << made.output;
         }
         sound = new SFXSystem;
         SFXProvider::initializeAllProviders();
         SFXFileStream::registerExtension(".wav", SFXWavStream::create);
         ASSERT_TRUE(sound->createDevice("Null", "", false, 8, true));
         SceneGraph::createGameSceneGraphs();
         // The description comes first because the profile names it. It sets no maxDistance, which
         // the range test relies on.
         Con::evaluate(("datablock SFXDescription(EmLoud) { volume = 1; is3D = true; };"
                        "datablock SFXProfile(EmTone) { description = EmLoud; filename = \"" +
                        host("b.wav") + "\"; };")
                          .c_str());

         PairConnection *clientSide = nullptr, *serverSide = nullptr;
         ASSERT_TRUE(makeLocalPair(&clientSide, &serverSide));
         client = clientSide;
         server = serverSide;
         startLocalGhosting(client, server);
         deliver(); // the ghost-always phase of the start of ghosting
      }
      // Runs even when SetUp stopped halfway, hence the checks on each pointer. The emitter and
      // the connections go first, while the scene graphs and the sound device their objects use
      // still exist.
      void TearDown() override
      {
         if (emitter)
            emitter->deleteObject();
         if (server)
            server->deleteObject();
         if (client)
            client->deleteObject();
         // The profile goes before the description it refers to. The isObject checks cover a SetUp
         // that failed before making them.
         Con::evaluate("if (isObject(EmTone)) EmTone.delete(); if (isObject(EmLoud)) EmLoud.delete();");
         SceneGraph::destroyGameSceneGraphs();
         if (sound)
         {
            sound->deleteDevice();
            delete sound;
            SFXFileStream::unregisterExtension(".wav");
         }
         ScriptDirTest::TearDown();
      }

      /// A server emitter made by script with the given fields, delivered to the client.
      void place(const std::string& fields)
      {
         // The name Em is how the tests' scripts reach the emitter, so a test that places several
         // in turn deletes each before the next. The assertions here leave place alone and do not
         // end the calling test.
         Con::evaluate(("new SFXEmitter(Em) { " + fields + " };").c_str());
         emitter = dynamic_cast<SFXEmitter*>(Sim::findObject("Em"));
         ASSERT_NE(emitter, nullptr);
         deliver();
         ASSERT_TRUE(client && server) << "the pair stays connected";
         ASSERT_NE(ghost(), nullptr) << "the emitter is ghosted to every client";
      }
      void deliver() { runLocalPair(server, client, 400); }
      // Looks the ghost up again on each call, because it comes and goes with deliveries. The
      // server's index for the emitter is what the client resolves to its own copy; -1 means the
      // emitter is not ghosted on this connection.
      SFXEmitter* ghost() const
      {
         const S32 index = server->getGhostIndex(emitter);
         return index == -1 ? nullptr : dynamic_cast<SFXEmitter*>(client->resolveGhost(index));
      }
      // Fetched anew each time: a rebuild deletes the old source, and a raw pointer kept across
      // deliver could dangle.
      SFXSource* source() const { return ghost() ? ghost()->getSource() : nullptr; }
      static std::string call(const char* expression) { return Con::evaluate(expression); }

      SFXSystem* sound = nullptr;
      SimObjectPtr<PairConnection> client;
      SimObjectPtr<PairConnection> server;
      SimObjectPtr<SFXEmitter> emitter;
   };
}

TEST_F(SFXEmitterTest, FieldChangesRebuildOrUpdateTheClientsSource)
{
   // One script change made on the server, and whether the client should answer it with a new
   // source or adjust the one it has.
   struct Case
   {
      std::string change;
      bool rebuilt;
   };
   const Case cases[] = {
      {"Em.volume = 0.25;", false},
      {"Em.pitch = 1.5;", false},
      {"Em.referenceDistance = 2; Em.maxDistance = 40;", false},
      {"Em.coneInsideAngle = 90; Em.coneOutsideAngle = 180; Em.coneOutsideVolume = 0.5;", false},
      {"Em.setTransform(\"3 4 5 1 0 0 0\");", false},
      {"Em.isLooping = false;", true},
      {"Em.is3D = false;", true},
      {"Em.isStreaming = true;", true},
      {"Em.fadeInTime = 0.5;", true},
      {"Em.fadeOutTime = 0.5;", true},
      // A channel change reaches clients now that it marks its bit.
      {"Em.channel = 3;", true},
      {"Em.profile = EmTone;", true},
      {"Em.fileName = \"" + host("b.wav") + "\";", true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.change);
      place("fileName = \"" + host("a.wav") + "\"; playOnAdd = false;");
      SFXSource* before = source();
      ASSERT_NE(before, nullptr);
      EXPECT_EQ(before->getLastStatus(), SFXStatusStopped) << "playOnAdd false";
      // Turns null when the old source is deleted. Comparing addresses would not do, as a new
      // source may be given the old one's memory.
      const SimObjectPtr<SFXSource> old = before;

      const std::string& change = c.change;
      Con::evaluate(change.c_str());
      deliver();
      ASSERT_NE(source(), nullptr);
      EXPECT_EQ(old.isNull(), c.rebuilt) << "a rebuilt source replaces the old one";

      // The checks are picked by text in the change and the search is case-sensitive: "volume"
      // finds Em.volume but not coneOutsideVolume, whose value is checked with the cone angles.
      if (change.find("volume") != std::string::npos)
         EXPECT_FLOAT_EQ(source()->getVolume(), 0.25f);
      if (change.find("cone") != std::string::npos)
      {
         EXPECT_FLOAT_EQ(source()->getConeInsideAngle(), 90.0f);
         EXPECT_FLOAT_EQ(source()->getConeOutsideAngle(), 180.0f);
         EXPECT_FLOAT_EQ(source()->getConeOutsideVolume(), 0.5f);
      }
      if (change.find("setTransform") != std::string::npos)
      {
         const Point3F at = source()->getTransform().getPosition();
         EXPECT_FLOAT_EQ(at.x, 3.0f);
         EXPECT_FLOAT_EQ(at.z, 5.0f);
      }
      if (change.find("channel") != std::string::npos)
         EXPECT_EQ(source()->getChannel(), 3);
      if (change.find("EmTone") != std::string::npos)
         EXPECT_STREQ(source()->getProfile()->getName(), "EmTone");
      if (change.find("b.wav") != std::string::npos)
         EXPECT_EQ(std::string(source()->getProfile()->getFilename().utf8()), host("b.wav"));
      // Deleted and delivered so that the client's ghost is gone and the name Em is free for the
      // next case.
      emitter->deleteObject();
      deliver();
   }
}

TEST_F(SFXEmitterTest, ASourceThatWasPlayingOrPlaysOnAddPlaysAgainAfterARebuild)
{
   place("fileName = \"" + host("a.wav") + "\"; playOnAdd = true;");
   ASSERT_NE(source(), nullptr);
   EXPECT_EQ(source()->getLastStatus(), SFXStatusPlaying);
   call("Em.volume = 0.5;");
   deliver();
   EXPECT_EQ(source()->updateStatus(), SFXStatusPlaying) << "updated in place, still playing";
   // Turning playOnAdd off along with the change that forces a rebuild leaves the old source's
   // playing state as the one reason for the new source to play.
   call("Em.playOnAdd = false; Em.isLooping = false;");
   deliver();
   EXPECT_EQ(source()->getLastStatus(), SFXStatusPlaying) << "it was playing, so the new one plays";
}

TEST_F(SFXEmitterTest, PlayAndStopTravelAsRequestsAndTheLastOneBeforeThePacketWins)
{
   place("fileName = \"" + host("a.wav") + "\"; playOnAdd = false;");
   ASSERT_NE(source(), nullptr);
   call("Em.play();");
   deliver();
   EXPECT_EQ(source()->getLastStatus(), SFXStatusPlaying);
   EXPECT_EQ(call("return Em.getPlaybackStatus();"), "playing") << "the server asks its ghost";

   // Both requests are made before a delivery, so they share an update and the stop has to
   // override the play.
   call("Em.play(); Em.stop();");
   deliver();
   EXPECT_EQ(source()->getLastStatus(), SFXStatusStopped);
   EXPECT_EQ(call("return Em.getPlaybackStatus();"), "stopped");
}

TEST_F(SFXEmitterTest, AnEmitterWithNothingToPlayHasNoSourceAndReportsNull)
{
   // playOnAdd is on, so the missing source comes from having neither a file nor a profile and not
   // from playback being turned off.
   place("playOnAdd = true;");
   EXPECT_EQ(source(), nullptr);
   EXPECT_EQ(call("return Em.getPlaybackStatus();"), "null");
   // Asks the ghost directly by its own id, which it has beside the server's object in this one
   // process, so both ways of asking are covered.
   EXPECT_EQ(call(("return " + std::to_string(ghost()->getId()) + ".getPlaybackStatus();").c_str()), "null");
}

TEST_F(SFXEmitterTest, TheRangeIsTheListenersDistanceWhateverPositionIsPassed)
{
   // Puts the listener at the origin, so that an emitter's x coordinate is its distance.
   sound->getListener().setTransform(MatrixF(true));
   struct Case
   {
      const char* fields;
      bool inRange;
   };
   // The distances 50 and 150 fall on either side of 100. A sound that is not 3D is in range at
   // 150 too, and in the last case the emitter's own 1000 would allow 150, but the profile's 100
   // refuses it.
   const Case cases[] = {
      {"position = \"50 0 0\"; maxDistance = 100;", true},
      {"position = \"150 0 0\"; maxDistance = 100;", false},
      {"position = \"150 0 0\"; maxDistance = 100; is3D = false;", true},
      // The profile's description decides once there is a profile (EmLoud keeps the default 100).
      {"position = \"150 0 0\"; maxDistance = 1000; profile = EmTone;", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      place(std::string(c.fields) + " playOnAdd = false;");
      EXPECT_EQ(call("return Em.isInRange();"), c.inRange ? "1" : "0");
      // The two positions are 150 and 0 from the listener, on opposite sides of 100, so equal
      // answers show that the argument is ignored.
      EXPECT_EQ(call("return Em.isInRange(\"150 0 0\");"), call("return Em.isInRange(\"0 0 0\");"));
      emitter->deleteObject();
      deliver();
   }
}

TEST_F(SFXEmitterTest, AFileNameOutsideTheGameFromAServerIsRefused)
{
   // Packs an update by hand on the server's side, so the path reaches the reader without going
   // through the usual delivery.
   auto* sent = new SFXEmitter;
   sent->setDataField(StringTable::insert("fileName"), nullptr, "/etc/hosts");
   ASSERT_TRUE(sent->registerObject());
   std::vector<U8> bytes(512);
   BitStream out(bytes.data(), S32(bytes.size()));
   sent->packUpdate(server, SFXEmitter::InitialUpdateMask, &out);
   sent->deleteObject();

   // The last error is shared static state: cleared here so that the message checked below comes
   // from this read, and again at the end so that later tests do not find it.
   NetConnection::clearLastError();
   SFXEmitter received;
   BitStream in(bytes.data(), S32(bytes.size()));
   {
      // The inner block keeps this scope alive for the unpacking alone, so it has ended before the
      // results are examined.
      GameFramework::ServerDataScope reading;
      received.unpackUpdate(client, &in);
   }
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet. (sound file outside the game: /etc/hosts)");
   // The refused name still marks its field as changed, but the value stored is empty, so the
   // emitter does not keep the path it was sent.
   EXPECT_EQ(received.getDirtyFields() & SFXEmitter::FileName, U32(SFXEmitter::FileName));
   EXPECT_STREQ(received.getDataField(StringTable::insert("fileName"), nullptr), "");
   NetConnection::clearLastError();
}
