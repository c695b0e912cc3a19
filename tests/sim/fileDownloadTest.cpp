// File download between a server and a client joined by a wire: chunking and the chunk window, files the
// server lacks, empty files, refusals on either side, names that would leave the game root, malformed
// answers from the server, and ghost-always objects that wait for their files.
#include "netTestSupport.h"

#include "../console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "core/stream/fileStream.h"
#include "platform/platformVolume.h"
#include "sim/netObject.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
   // Compares the two copies byte by byte outside the engine; exit code 0 means they are
   // identical.
   const char* const Cmp = "/usr/bin/cmp";
}

/// A wire connection that counts its download hook and shows its sending side.
class DownloadWire : public WireConnection
{
   typedef WireConnection Parent;

public:
   // Counts and then lets the parent carry on, so what normally follows a finished download still
   // happens.
   void onFileDownloadComplete() override
   {
      hookCalls++;
      Parent::onFileDownloadComplete();
   }
   // Goes back to 0 when a file is finished, so it measures the current file and not the
   // connection's total.
   U32 fileBytesSent() const { return mCurrentFileSent; }
   bool sendingFile() const { return mCurrentDownloadingFile != nullptr; }

   U32 hookCalls = 0;
   DECLARE_CONOBJECT(DownloadWire);
};

/// A ghost-always object that names a file its ghost needs: the ghost does not register while the file
/// is missing on the client, and reports it missing.
class FileNeedingObject : public NetObject
{
   typedef NetObject Parent;

public:
   FileNeedingObject() { mNetFlags = Ghostable | ScopeAlways; }
   bool onAdd() override
   {
      // Server and client live in one process, so the server's own object comes through here too;
      // isGhost() keeps the file check to the client's copy. The path uses the client's mount, not
      // the server's.
      if (isGhost() && !Varnok::FS::IsFile(String("dlclient:/") + fileName.c_str()))
      {
         NetConnection::reportMissingFile(fileName.c_str());
         // This text is what getMissingFileMessage() returns later, and it becomes the
         // connection's error if the file cannot be had.
         NetConnection::setLastError("Missing file %s", fileName.c_str());
         return false;
      }
      return Parent::onAdd();
   }
   // Writes the whole name on each update and returns 0, which leaves no state bits to send later.
   U32 packUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeString(fileName.c_str());
      return 0;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      // Room for the longest string the bit stream carries, 255 characters, and its terminator.
      char text[256];
      stream->readString(text);
      fileName = text;
   }
   // Must be set before the object registers, since onAdd() reads it on a ghost: the test sets it
   // on the server's object, unpackUpdate() on the ghost.
   std::string fileName;
   DECLARE_CONOBJECT(FileNeedingObject);
};

IMPLEMENT_CONOBJECT(DownloadWire);
IMPLEMENT_CO_NETOBJECT_V1(FileNeedingObject);

namespace
{
   class FileDownloadTest : public ::testing::Test
   {
   public:
      void SetUp() override
      {
         NetConnection::clearLastError();
         serverDisk = Platform::FS::createNativeFS((serverRoot.path()).c_str());
         clientDisk = Platform::FS::createNativeFS((clientRoot.path()).c_str());
         Varnok::FS::Mount("dlserver", serverDisk);
         Varnok::FS::Mount("dlclient", clientDisk);

         client = new DownloadWire;
         server = new DownloadWire;
         client->registerObject();
         server->registerObject();
         // The ends are joined before either is established, so whatever they send from then on
         // has somewhere to go.
         client->peer = server;
         server->peer = client;
         client->onConnectionEstablished(true);
         server->onConnectionEstablished(false);
         client->setEstablished();
         server->setEstablished();
         // As on a game connection, the server's ghost records and the client's table come together.
         server->setGhostFrom(true);
         client->setGhostTo(true);
         // The roots are the two mount names: the same relative name is read under dlserver and
         // saved under dlclient.
         client->setDownloadRoot("dlclient");
         server->setDownloadRoot("dlserver");
         // Keeps the client in place after an error, so the tests can still read its lastError and
         // errorCount.
         client->dropOnError = false;
         // Makes each script callback a "chunk file received size" line that a capture can check.
         Con::evaluate("function onFileChunkReceived(%file, %received, %size)"
                       "{ echo(\"chunk\" SPC %file SPC %received SPC %size); }");
      }
      void TearDown() override
      {
         // Either end may be gone already, as when a test deletes the server itself; the pointers
         // are then null.
         if (client)
            client->deleteObject();
         if (server)
            server->deleteObject();
         // Script variables are global and outlive the fixture, so the ones the tests set are
         // reset here.
         for (const char* name : {"$NetConnection::neverDownloadFiles", "$NetConnection::neverUploadFiles",
                                  "$NetConnection::maxDownloadSize"})
            Con::setVariable(name, "");
         Varnok::FS::Unmount(serverDisk);
         Varnok::FS::Unmount(clientDisk);
         NetConnection::clearLastError();
      }

      /// Writes a file of the given size, byte i = (i * 7 + 3) & 0xFF, into a host directory.
      static void writeHostFile(const std::string& path, size_t size)
      {
         // Gives 3, 10, 17 and so on, reaching 255 at byte 36 and 6 at byte 37. A chunk is 63
         // bytes, and byte 63 is 188 where byte 0 is 3, so a repeated or misplaced chunk changes
         // the contents.
         std::ofstream out(path, std::ios::binary);
         for (size_t i = 0; i < size; ++i)
            out.put(char((i * 7 + 3) & 0xFF));
      }
      static std::string readHostFile(const std::string& path)
      {
         std::ifstream in(path, std::ios::binary);
         // A missing file reads as an empty string, so an empty result does not prove that the
         // file exists.
         return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      void run(U32 ms = 2000) { runFor(ms, {client.getObject(), server.getObject()}); }

      std::vector<std::string> linesStartingWith(const ConsoleCapture& capture, const std::string& prefix) const
      {
         std::vector<std::string> out;
         for (const std::string& text : capture.texts())
            if (text.rfind(prefix, 0) == 0)
               out.push_back(text);
         return out;
      }

      /// A chunk event as a server would post it: the length field and that many bytes.
      NetEvent* chunk(U32 length)
      {
         // Created by class name and filled through its own unpack(), just as if the bytes had
         // come off the wire.
         NetEvent* event = dynamic_cast<NetEvent*>(ConsoleObject::create("FileChunkEvent"));
         U8 bytes[128] = {};
         BitStream stream(bytes, sizeof(bytes));
         // The range 0 to 63 takes 6 bits and limits length to 63. The longest chunk is then 6 +
         // 63 * 8 = 510 bits, which fits the 128-byte buffer.
         stream.writeRangedU32(length, 0, 63);
         for (U32 i = 0; i < length; ++i)
            stream.writeInt(S32(i), 8);
         // Rewinds the stream, because unpack() reads from the current position and that is now
         // behind the data.
         stream.setPosition(0);
         event->unpack(server, &stream);
         return event;
      }

      TempDir serverRoot{"dlserver"};
      TempDir clientRoot{"dlclient"};
      Varnok::FS::FileSystemRef serverDisk;
      Varnok::FS::FileSystemRef clientDisk;
      // Object pointers rather than raw ones, so a test that deletes an end leaves null for
      // TearDown to find.
      SimObjectPtr<DownloadWire> client;
      SimObjectPtr<DownloadWire> server;
   };
}

TEST_F(FileDownloadTest, AFileTheServerLacksIsDroppedAndTheNextArrivesInChunks)
{
   // writeHostFile() does not make directories. The client's side gets no "art" directory here:
   // saving the file has to create it.
   mkdir((serverRoot / "art").c_str(), 0755);
   writeHostFile(serverRoot / "art/file130.bin", 130);
   ConsoleCapture capture;
   ASSERT_TRUE(client->addMissingFile("absent.dat"));
   // The "game:/" prefix is dropped when the name is listed, which is why the lines below say just
   // "art/file130.bin".
   ASSERT_TRUE(client->addMissingFile("game:/art/file130.bin"));
   client->sendNextFileDownloadRequest();
   run();

   EXPECT_EQ(linesStartingWith(capture, "No such file"), std::vector<std::string>{"No such file 'absent.dat'."});
   EXPECT_EQ(linesStartingWith(capture, "Sending file"),
             std::vector<std::string>{"Sending file 'art/file130.bin'."});
   // 63 + 63 + 4: the script hears of the two chunks before the last, then the file is saved.
   EXPECT_EQ(linesStartingWith(capture, "chunk"),
             (std::vector<std::string>{"chunk art/file130.bin 63 130", "chunk art/file130.bin 126 130"}));
   EXPECT_EQ(linesStartingWith(capture, "Saving file"), std::vector<std::string>{"Saving file art/file130.bin."});
   EXPECT_EQ(runTool({Cmp, serverRoot / "art/file130.bin", clientRoot / "art/file130.bin"}).exitCode, 0);
   EXPECT_FALSE(std::ifstream(clientRoot / "absent.dat").good());
   EXPECT_TRUE(client->getMissingFiles().empty());
   // Counts the file that was saved, not the one the server lacked. The hook below runs once for
   // the whole list, not once per file.
   EXPECT_EQ(client->getNumDownloadedFiles(), 1u);
   EXPECT_EQ(client->hookCalls, 1u);
   EXPECT_EQ(client->errorCount, 0u);
   EXPECT_FALSE(server->sendingFile());
}

TEST_F(FileDownloadTest, TheServerKeepsThirtyTwoChunksInFlight)
{
   // 5000 bytes make 79 full chunks and one of 23, well over the 32-chunk window.
   writeHostFile(serverRoot / "big.bin", 5000);
   ASSERT_TRUE(client->addMissingFile("big.bin"));
   client->sendNextFileDownloadRequest();
   // Sends the request at once, so it is on its way before the server's packets are held.
   client->checkPacketSend(true);

   // Nothing the server sends arrives, so nothing is acknowledged: the window stays at 32 chunks. The
   // span stays well short of the 30 packets the connection sends unacknowledged: with all of those
   // lost, nothing the client sends could acknowledge anything again.
   server->holdPackets = true;
   run(1500);
   // 2016 of the 5000 bytes: no further chunk is posted until one of these is acknowledged.
   EXPECT_EQ(server->fileBytesSent(), 32u * 63u);
   // Throws the held packets away instead of delivering them late, so their chunks are truly lost
   // and must be sent again for the file to come out whole.
   server->outbox.clear();

   server->holdPackets = false;
   run(30000);
   EXPECT_EQ(server->fileBytesSent(), 0u); // done, and the file closed
   EXPECT_FALSE(server->sendingFile());
   EXPECT_EQ(readHostFile(clientRoot / "big.bin"), readHostFile(serverRoot / "big.bin"));
   EXPECT_EQ(client->hookCalls, 1u);
}

TEST_F(FileDownloadTest, AnEmptyFileIsSavedAtOnce)
{
   writeHostFile(serverRoot / "empty.txt", 0);
   ConsoleCapture capture;
   ASSERT_TRUE(client->addMissingFile("empty.txt"));
   client->sendNextFileDownloadRequest();
   // A size of 0 leaves no chunk to wait for, so the save has to follow from the size message
   // itself.
   run();

   EXPECT_TRUE(capture.contains("Saving file empty.txt."));
   // Opening at the end makes tellg() return the size, and good() tells a saved empty file from
   // one that was never written.
   std::ifstream saved(clientRoot / "empty.txt", std::ios::binary | std::ios::ate);
   ASSERT_TRUE(saved.good());
   EXPECT_EQ(saved.tellg(), 0);
   EXPECT_EQ(client->getNumDownloadedFiles(), 1u);
   EXPECT_EQ(client->hookCalls, 1u);
}

TEST_F(FileDownloadTest, AClientThatNeverDownloadsCallsTheHookAtOnce)
{
   writeHostFile(serverRoot / "a.bin", 10);
   Con::setVariable("$NetConnection::neverDownloadFiles", "1");
   ConsoleCapture capture;
   client->addMissingFile("a.bin");
   client->addMissingFile("b.bin");
   client->sendNextFileDownloadRequest();
   // Checked before any time is run: the hook is called from inside sendNextFileDownloadRequest(),
   // without asking the server.
   EXPECT_EQ(client->hookCalls, 1u);
   EXPECT_TRUE(client->getMissingFiles().empty());
   run();
   EXPECT_TRUE(linesStartingWith(capture, "Sending file").empty());
   EXPECT_FALSE(std::ifstream(clientRoot / "a.bin").good());
}

TEST_F(FileDownloadTest, AServerThatRefusesUploadsEndsTheExchange)
{
   for (int i = 0; i < 40; ++i)
   {
      // The files do exist on the server, so the refusals come from the variable and not from
      // missing files.
      writeHostFile(serverRoot / ("f" + std::to_string(i)), 5);
      client->addMissingFile(("f" + std::to_string(i)).c_str());
   }
   Con::setVariable("$NetConnection::neverUploadFiles", "1");
   ConsoleCapture capture;
   client->sendNextFileDownloadRequest();
   run(5000);
   // Two requests (31 names, then 9) are each refused once; then the hook runs and the asking stops.
   EXPECT_EQ(client->hookCalls, 1u);
   EXPECT_TRUE(client->getMissingFiles().empty());
   EXPECT_EQ(client->getNumDownloadedFiles(), 0u);
   EXPECT_TRUE(linesStartingWith(capture, "Sending file").empty());
}

TEST_F(FileDownloadTest, ARequestNamesAtMostThirtyOneFiles)
{
   for (int i = 0; i < 33; ++i)
      client->addMissingFile(("gone" + std::to_string(i)).c_str());
   ConsoleCapture capture;
   // Held packets and one forced send put the first request alone in the outbox. After flush() the
   // server has seen that request and nothing more.
   client->holdPackets = true;
   client->sendNextFileDownloadRequest();
   client->checkPacketSend(true);
   client->flush();
   EXPECT_EQ(linesStartingWith(capture, "No such file").size(), 31u);

   client->holdPackets = false;
   run(5000);
   // The capture also holds the first 31 lines, so the total is 33. "gone32" at the end shows that
   // the names are asked for in the order they were added.
   const std::vector<std::string> refused = linesStartingWith(capture, "No such file");
   ASSERT_EQ(refused.size(), 33u);
   EXPECT_EQ(refused.back(), "No such file 'gone32'.");
   EXPECT_EQ(client->hookCalls, 1u);
}

TEST_F(FileDownloadTest, LongNamesMakeShorterRequestsThatStillFitAPacket)
{
   // 31 names of 200 characters could never travel in one 1500-byte packet.
   const std::string stem(196, 'n');
   // Two-digit numbers keep each name at 196 + 2 + 2 = 200 characters, and 10 to 40 gives 31
   // names, about 6200 bytes in all.
   for (int i = 10; i < 41; ++i)
      client->addMissingFile((stem + std::to_string(i) + ".x").c_str());
   // Just the last name exists, so its arrival shows that the shortened requests worked through
   // the list to its end.
   writeHostFile(serverRoot / (stem + "40.x"), 70);
   ConsoleCapture capture;
   client->sendNextFileDownloadRequest();
   run(10000);
   EXPECT_EQ(linesStartingWith(capture, "No such file").size(), 30u);
   EXPECT_EQ(client->getNumDownloadedFiles(), 1u);
   EXPECT_EQ(readHostFile(clientRoot / (stem + "40.x")).size(), 70u);
   EXPECT_EQ(client->hookCalls, 1u);
}

TEST_F(FileDownloadTest, NamesOutsideTheGameRootAreNeitherListedNorServed)
{
   // A real file just above the server's root, so a refusal comes from the name and not from the
   // file being absent. The process id keeps runs side by side from sharing it, and the test
   // removes it at the end.
   writeHostFile(serverRoot.path() + "/../outside-" + std::to_string(getpid()), 4);
   const std::string outside = "../outside-" + std::to_string(getpid());
   // A ".." counts only as a whole path component, so "..hidden/x" and "x..y" pass. Backslashes
   // separate components too, and a "..", a leading separator, a drive or mount prefix, or an
   // empty name is refused.
   struct Case
   {
      const char* name;
      bool safe;
   } cases[] = {
      {"art/shape.dts", true},   {"a/./b.png", true},       {"..hidden/x", true},  {"x..y", true},
      {"../secret", false},      {"a/../../secret", false}, {"a\\..\\x", false},   {"..", false},
      {"/etc/passwd", false},    {"\\etc\\passwd", false},  {"host:/etc/passwd", false},
      {"C:/boot.ini", false},    {"", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(NetConnection::isSafeDownloadName(c.name), c.safe) << c.name;
   EXPECT_FALSE(NetConnection::isSafeDownloadName(std::string(256, 'a').c_str()));

   EXPECT_FALSE(client->addMissingFile(outside.c_str()));
   EXPECT_FALSE(client->addMissingFile("host:/tmp/x"));
   EXPECT_FALSE(client->addMissingFile("game:/../x"));
   EXPECT_TRUE(client->addMissingFile("game:/ok.txt"));
   // The line above stored "game:/ok.txt" as "ok.txt", so this is the same entry.
   EXPECT_FALSE(client->addMissingFile("ok.txt")); // listed already
   EXPECT_EQ(client->getMissingFiles(), std::vector<std::string>{"ok.txt"});

   // A request a hostile client made up is answered as for a missing file.
   ConsoleCapture capture;
   // Calls the server directly, past the client's check in addMissingFile(), so the server's own
   // check has to refuse the name.
   EXPECT_FALSE(server->startSendingFile(outside.c_str()));
   EXPECT_FALSE(server->startSendingFile("host:/etc/hostname"));
   EXPECT_FALSE(server->sendingFile());
   EXPECT_TRUE(capture.contains("No such file '" + outside + "'."));
   std::remove((serverRoot.path() + "/../outside-" + std::to_string(getpid())).c_str());
}

TEST_F(FileDownloadTest, MalformedAnswersDropTheConnection)
{
   struct Case
   {
      const char* what;
      // Takes the fixture instead of capturing the connections, because SetUp() replaces them
      // after each case.
      std::function<void(FileDownloadTest*)> send;
      const char* error;
   } cases[] = {
      {"a chunk beyond the announced size",
       [](FileDownloadTest* t) {
          // Announces 70 bytes. The first chunk of 63 leaves 7, so the second one of 63 overruns.
          t->server->postConnectionMessage(NetConnection::FileDownloadSizeMessage, 70, 0);
          t->server->postNetEvent(t->chunk(63));
          t->server->postNetEvent(t->chunk(63));
       },
       "Invalid file chunk from server."},
      {"a chunk nothing announced",
       [](FileDownloadTest* t) { t->server->postNetEvent(t->chunk(5)); }, "Invalid file chunk from server."},
      {"a size above the limit",
       [](FileDownloadTest* t) {
          // One byte over the limit of 100. TearDown() resets the variable before the next case.
          Con::setVariable("$NetConnection::maxDownloadSize", "100");
          t->server->postConnectionMessage(NetConnection::FileDownloadSizeMessage, 101, 0);
       },
       "Invalid file size from server."},
      {"a second size during a file",
       [](FileDownloadTest* t) {
          t->server->postConnectionMessage(NetConnection::FileDownloadSizeMessage, 70, 0);
          t->server->postConnectionMessage(NetConnection::FileDownloadSizeMessage, 70, 0);
       },
       "Invalid file size from server."},
   };
   for (const Case& c : cases)
   {
      // Puts a name on the list so that a size message has something to answer. No request is
      // sent; the server's answers are posted by hand.
      client->addMissingFile("wanted.bin");
      c.send(this);
      run(500);
      EXPECT_EQ(client->lastError, c.error) << c.what;
      EXPECT_EQ(client->errorCount, 1u) << c.what;
      EXPECT_FALSE(std::ifstream(clientRoot / "wanted.bin").good()) << c.what;
      // A new pair for each case: otherwise errorCount would add up and a half-received file would
      // stay open. The last SetUp() also supplies the pair for the check after the loop and for
      // the final TearDown().
      TearDown();
      SetUp();
   }

   // A size with nothing missing answers no request.
   server->postConnectionMessage(NetConnection::FileDownloadSizeMessage, 0, 0);
   // An empty file is announced with size 0 as well, so it is the empty list of missing files that
   // makes this one invalid.
   run(500);
   EXPECT_EQ(client->lastError, "Invalid file size from server.");
}

TEST_F(FileDownloadTest, AFileThatCannotBeSavedDropsTheConnection)
{
   mkdir((serverRoot / "blocker").c_str(), 0755);
   writeHostFile(serverRoot / "blocker/file.txt", 10);
   writeHostFile(clientRoot / "blocker", 1); // a file where the directory would go
   client->addMissingFile("blocker/file.txt");
   client->sendNextFileDownloadRequest();
   run();
   EXPECT_EQ(client->lastError, "Couldn't open file downloaded by server.");
   // A failed save ends the exchange with an error, and the hook for a finished download is not
   // called.
   EXPECT_EQ(client->hookCalls, 0u);
}

TEST_F(FileDownloadTest, AServerRemovedWhileSendingLetsTheFileGo)
{
   writeHostFile(serverRoot / "big.bin", 20000);
   client->addMissingFile("big.bin");
   client->sendNextFileDownloadRequest();
   run(300);
   // 20000 bytes make 318 chunks, too many for 300 ms. The check makes sure the server really is
   // removed in mid-file.
   ASSERT_TRUE(server->sendingFile());
   server->deleteObject(); // its file closes; the sanitizer sees nothing leak
   // The client would otherwise keep the removed server as its peer when TearDown() deletes it.
   client->peer = nullptr;
   EXPECT_TRUE(server.isNull());
}

TEST_F(FileDownloadTest, GhostAlwaysObjectsWaitForTheirFiles)
{
   mkdir((serverRoot / "shapes").c_str(), 0755);
   writeHostFile(serverRoot / "shapes/tree.dts", 100);
   auto* object = new FileNeedingObject;
   object->fileName = "shapes/tree.dts";
   // Registers although the client lacks the file, because this is the server's object and not a
   // ghost.
   ASSERT_TRUE(object->registerObject());
   object->setScopeAlways();

   ConsoleCapture capture;
   server->activateGhosting();
   run(3000);

   // The message stays readable after the file has arrived and the ghost has registered.
   EXPECT_EQ(client->getMissingFileMessage(), std::string("Missing file shapes/tree.dts"));
   EXPECT_TRUE(capture.contains("Saving file shapes/tree.dts."));
   EXPECT_TRUE(capture.contains("Ghost Always objects received."));
   EXPECT_EQ(client->getGhostsActive(), 1);
   // A missing file is not an error while it can still be fetched; the next test shows the case
   // where it cannot.
   EXPECT_EQ(client->errorCount, 0u);
   EXPECT_EQ(readHostFile(clientRoot / "shapes/tree.dts"), readHostFile(serverRoot / "shapes/tree.dts"));
   object->deleteObject();
}

TEST_F(FileDownloadTest, AGhostAlwaysObjectWhoseFileNobodyHasDropsTheConnection)
{
   auto* object = new FileNeedingObject;
   // Present under neither root, so the request is refused and the ghost can never register.
   object->fileName = "shapes/none.dts";
   ASSERT_TRUE(object->registerObject());
   object->setScopeAlways();

   ConsoleCapture capture;
   server->activateGhosting();
   run(3000);

   EXPECT_TRUE(capture.contains("No such file 'shapes/none.dts'."));
   // The text set in the ghost's onAdd() is now the reason for the drop, whereas in the test
   // before it was only kept as a message.
   EXPECT_EQ(client->lastError, "Missing file shapes/none.dts");
   EXPECT_EQ(client->getMissingFileMessage(), std::string("Missing file shapes/none.dts"));
   EXPECT_FALSE(capture.contains("Ghost Always objects received."));
   object->deleteObject();
}
