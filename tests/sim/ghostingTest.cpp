// Ghosting: the record ranges, the ghost section's index width, scoping and kills, the repair of lost
// updates, the ghost-always start-up over a wire and in process, and malformed ghost sections.
#include "netTestSupport.h"

#include "../console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "sim/netObject.h"
#include "sim/netTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

/// Four 32-bit values, one state bit each; ghosts count their updates.
   class GhostValues : public NetObject
   {
      typedef NetObject Parent;

   public:
      // Ghostable lets connections keep a ghost record for this object; the flag is set in the
      // constructor, so it is in place before registerObject runs.
      GhostValues() { mNetFlags = Ghostable; }
      // Stores the value and marks one state bit, so slot must be 0 to 3. The bit reaches the
      // ghost records only when NetObject::collapseDirtyList runs; write() and pump() do that
      // before they send.
      void set(U32 slot, U32 value)
      {
         values[slot] = value;
         setMaskBits(1u << slot);
      }
      U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
      {
         // A flag goes out for every slot, even an unchanged one, and the value follows only a set
         // flag. With mask 2 the stream holds 0, 1, values[1], 0, 0.
         for (U32 i = 0; i < 4; ++i)
            if (stream->writeFlag((mask & (1u << i)) != 0))
               stream->write(values[i]);
         // No bits are handed back as still unsent, so a record's updateMask is empty after a
         // write unless a loss marks bits again.
         return 0;
      }
      void unpackUpdate(NetConnection*, BitStream* stream) override
      {
         // Must mirror packUpdate flag for flag, or everything after this object in the stream is
         // misread. A slot whose flag is clear keeps the value it had, which is why a lost update
         // has to be repaired by a later one.
         for (U32 i = 0; i < 4; ++i)
            if (stream->readFlag())
               stream->read(&values[i]);
         updates++;
      }
      // Starts at zero, so a new ghost can be compared with its untouched original.
      U32 values[4] = {};
      U32 updates = 0;
      DECLARE_CONOBJECT(GhostValues);
   };

   /// A scope object that puts a list the test controls in scope.
   class ListScope : public NetObject
   {
      typedef NetObject Parent;

   public:
      // The connection asks its scope object this when it writes a section, so changing the list
      // takes effect at the next write without any other call.
      void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*) override
      {
         for (NetObject* object : visible)
            connection->objectInScope(object);
      }
      // These are raw pointers: an object must be taken out of the list before it is deleted if
      // another section is to be written.
      std::vector<NetObject*> visible;
      DECLARE_CONOBJECT(ListScope);
   };

   /// A wire connection whose ghosting a test may switch on without the start-up.
   class GhostWire : public WireConnection
   {
      typedef WireConnection Parent;

   public:
      // Sets directly what activateGhosting reaches only after an exchange with the client, so a
      // section can be written at once and no ghost-always object takes an index first.
      void startGhosting()
      {
         mScoping = true;
         mGhosting = true;
      }
      DECLARE_CONOBJECT(GhostWire);
   };

namespace
{
   /// One ghost section written by the server, kept with its notify record.
   struct Section
   {
      // Full packet size, so that the writer is limited by its own rules and not by a short
      // buffer.
      std::vector<U8> bytes = std::vector<U8>(BitStream::MaxPacketDataSize);
      NetConnection::PacketNotify note;
      U32 bits = 0;
      // Frees the refs of sections whose fate was never reported. The fixture's sections are
      // destroyed after TearDown has deleted the connections, so this may follow nextRef but must
      // not look at the ghost records.
      ~Section()
      {
         while (GhostRef* ref = note.ghostList)
         {
            note.ghostList = ref->nextRef;
            delete ref;
         }
      }
   };

   // Drives the ghosting code without the packet layer. write() produces a section, read()
   // delivers it or is left out to lose it, and the test then reports the outcome with
   // ghostPacketReceived or ghostPacketDropped on the section's note. Delivery and notification
   // are separate steps, so a test can look at the state between them.
   class GhostingTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The last error is shared by the whole process; one left by an earlier test would show
         // up in this one's checks.
         NetConnection::clearLastError();
         server = new GhostWire;
         client = new GhostWire;
         server->registerObject();
         client->registerObject();
         server->peer = client;
         client->peer = server;
         // Ghosts travel one way here. Only the client gets setGhostTo and so can receive ghosts;
         // ConnectionMessagesNeedAGhostTable relies on the server not having it.
         server->setGhostFrom(true);
         client->setGhostTo(true);
         client->setIsConnectionToServer();
         scope = new ListScope;
         scope->registerObject();
         server->setScopeObject(scope);
      }
      void TearDown() override
      {
         // A SimObjectPtr turns null when its object is deleted, so objects a test has already
         // removed are skipped.
         for (SimObjectPtr<GhostValues>& object : objects)
            if (object)
               object->deleteObject();
         scope->deleteObject();
         server->deleteObject();
         client->deleteObject();
         NetConnection::clearLastError();
      }

      GhostValues* make()
      {
         auto* object = new GhostValues;
         object->registerObject();
         // Kept in order of creation, so objects[0] is the first one made and objects.back() the
         // latest.
         objects.push_back(object);
         return object;
      }

      /// The server writes a section; the client reads it unless it is lost.
      Section* write()
      {
         auto* section = new Section;
         // The fixture owns the section. The returned pointer stays valid while the vector grows,
         // because only the unique_ptr moves.
         sections.emplace_back(section);
         // Moves the bits set since the last call into the ghost records. Without it a set() made
         // just before write() would be missing from the section.
         NetObject::collapseDirtyList();
         BitStream stream(section->bytes.data(), S32(section->bytes.size()));
         server->ghostWritePacket(&stream, &section->note);
         section->bits = stream.getCurPos();
         return section;
      }
      void read(Section* section)
      {
         // A fresh stream starts at bit 0, so the helpers below can inspect the same section
         // before or after the client reads it.
         BitStream stream(section->bytes.data(), S32(section->bytes.size()));
         client->ghostReadPacket(&stream);
      }
      /// Width field of a section: the index width in bits.
      static U32 widthOf(Section* section)
      {
         BitStream stream(section->bytes.data(), S32(section->bytes.size()));
         EXPECT_TRUE(stream.readFlag());
         // The field stores the width less three: 0 means 3 bits, enough for indexes 0 to 7, and 9
         // means the 12 bits that index 4095 needs.
         return U32(stream.readInt(4)) + 3;
      }
      /// Whether a section carries any update.
      static bool hasUpdates(Section* section)
      {
         BitStream stream(section->bytes.data(), S32(section->bytes.size()));
         // A clear first flag means that no width field or update follows.
         if (!stream.readFlag())
            return false;
         stream.readInt(4);
         // Each update is preceded by a set flag and the list ends with a clear one, so the first
         // of these flags tells whether there is any update.
         return stream.readFlag();
      }
      GhostValues* ghostOf(NetObject* object)
      {
         // Both ends use the same index, so the server's record leads to the client's slot. The
         // result is null when the object has no record, the slot is empty or the ghost is of
         // another class.
         const GhostInfo* info = server->findGhostInfo(object);
         return info ? dynamic_cast<GhostValues*>(client->resolveGhost(S32(info->index))) : nullptr;
      }

      GhostWire* server = nullptr;
      GhostWire* client = nullptr;
      ListScope* scope = nullptr;
      std::vector<SimObjectPtr<GhostValues>> objects;
      std::vector<std::unique_ptr<Section>> sections;
   };
}

// Only GhostValues is registered as a network class, since the client must create it from a class
// id in the stream. The scope object and the connections are never ghosted and need only a console
// class.
IMPLEMENT_CO_NETOBJECT_V1(GhostValues);
IMPLEMENT_CONOBJECT(ListScope);
IMPLEMENT_CONOBJECT(GhostWire);

TEST_F(GhostingTest, IndexWidthFollowsTheLargestPendingIndex)
{
   server->startGhosting();
   for (int i = 0; i < 6; ++i)
      scope->visible.push_back(make());
   Section* first = write();
   EXPECT_EQ(widthOf(first), 3u); // indexes 0-5
   read(first);
   // Until the create is acknowledged the records count as in flight; the second half of the test
   // needs them free to send an update.
   server->ghostPacketReceived(&first->note);
   EXPECT_EQ(client->getGhostsActive(), 6);
   for (NetObject* object : scope->visible)
      EXPECT_EQ(ghostOf(object)->values[0], 0u);

   scope->visible.push_back(make()); // index 6: still three bits
   // Index 0 has an update and index 6 a create. The larger one sets the width, and 6 still fits
   // in three bits.
   objects[0]->set(1, 7);
   Section* second = write();
   EXPECT_EQ(widthOf(second), 3u);
   read(second);
   server->ghostPacketReceived(&second->note);
   EXPECT_EQ(ghostOf(objects[0])->values[1], 7u);
   EXPECT_EQ(client->getGhostsActive(), 7);
}

TEST_F(GhostingTest, GhostIdIsKnownOnlyOnceTheCreateIsAcknowledged)
{
   server->startGhosting();
   GhostValues* object = make();
   scope->visible.push_back(object);
   // Gives the object its record straight away, so the index can be queried before a section is
   // written.
   server->objectInScope(object);
   EXPECT_EQ(server->getGhostIndex(object), -1); // not yet ghosted
   Section* section = write();
   // The server must not hand out an index the client may not know yet; -1 covers both no record
   // and an unconfirmed one.
   EXPECT_EQ(server->getGhostIndex(object), -1); // create in flight
   read(section);
   server->ghostPacketReceived(&section->note);
   EXPECT_EQ(server->getGhostIndex(object), 0);
   EXPECT_EQ(ghostOf(object)->getNetIndex(), 0);
   EXPECT_TRUE(ghostOf(object)->isGhost());
   // Ghosts belong to the connection's group, which ties their lifetime to the client connection.
   EXPECT_EQ(ghostOf(object)->getGroup(), client);
}

TEST_F(GhostingTest, OnlyBitsNotCarriedLaterAreRemarkedAfterALoss)
{
   server->startGhosting();
   GhostValues* object = make();
   scope->visible.push_back(object);
   Section* create = write();
   read(create);
   // The create is settled first, so that the losses below concern plain updates only.
   server->ghostPacketReceived(&create->note);

   object->set(0, 1);
   object->set(1, 2);
   Section* lost = write(); // carries bits 0 and 1
   object->set(0, 3);
   Section* later = write(); // carries bit 0 again
   read(later);
   // Outcomes are reported in the order the packets were sent, as a connection would do it. The
   // later section's ref is therefore still outstanding and can be consulted when the loss is
   // handled.
   server->ghostPacketDropped(&lost->note);
   const GhostInfo* info = server->findGhostInfo(object);
   // The lost section carried bits 0 and 1, mask 3, and the later one bit 0, mask 1. What remains
   // is 3 & ~1 = 2, so only values[1] is sent again.
   EXPECT_EQ(info->updateMask, 2u);
   // Setting the mask alone would not be enough: the record must also return to the update range
   // to be visited by the next write.
   EXPECT_TRUE(server->isInUpdateRange(info));
   server->ghostPacketReceived(&later->note);

   Section* repair = write();
   read(repair);
   server->ghostPacketReceived(&repair->note);
   // The 3 came with the later section and the 2 with the repair; the 1 first put in slot 0 never
   // reached the client.
   EXPECT_EQ(ghostOf(object)->values[0], 3u);
   EXPECT_EQ(ghostOf(object)->values[1], 2u);
   EXPECT_EQ(info->updateMask, 0u);
   EXPECT_FALSE(server->isInUpdateRange(info));

   // A lost create is sent again as a create.
   GhostValues* second = make();
   scope->visible.push_back(second);
   Section* lostCreate = write();
   // The section is never read, so the client knows nothing of this index and an ordinary update
   // for it would make no sense. The record has to fall back to its state before the create.
   server->ghostPacketDropped(&lostCreate->note);
   EXPECT_EQ(server->findGhostInfo(second)->flags & GhostInfo::NotYetGhosted, U32(GhostInfo::NotYetGhosted));
   Section* again = write();
   read(again);
   server->ghostPacketReceived(&again->note);
   EXPECT_EQ(client->getGhostsActive(), 2);
   EXPECT_EQ(NetConnection::getLastError(), std::string());
}

TEST_F(GhostingTest, LeavingScopeDuringTheCreateKillsAfterItLands)
{
   server->startGhosting();
   GhostValues* object = make();
   scope->visible.push_back(object);
   Section* create = write();
   read(create);
   // Records are checked for scope when they have something to send.
   scope->visible.clear();
   // Gives the record something to send, so that the write looks at it and finds it out of scope.
   object->set(0, 9);
   Section* waiting = write();
   EXPECT_FALSE(hasUpdates(waiting)); // the kill waits for the create
   // With the create confirmed, the pending kill may go out; no further change to the object is
   // needed.
   server->ghostPacketReceived(&create->note);
   server->ghostPacketReceived(&waiting->note);
   EXPECT_EQ(client->getGhostsActive(), 1);

   Section* kill = write();
   EXPECT_TRUE(hasUpdates(kill));
   read(kill);
   EXPECT_EQ(client->getGhostsActive(), 0);
   EXPECT_EQ(client->resolveGhost(0), nullptr);
   // The index stays reserved while the kill is in flight. If it were reused and the kill got
   // lost, the client would still hold the old ghost in that slot.
   EXPECT_EQ(server->getGhostsInUse(), 1); // until the kill is acknowledged
   server->ghostPacketReceived(&kill->note);
   EXPECT_EQ(server->getGhostsInUse(), 0);
}

TEST_F(GhostingTest, ALostKillIsSentAgain)
{
   server->startGhosting();
   GhostValues* object = make();
   scope->visible.push_back(object);
   Section* create = write();
   read(create);
   server->ghostPacketReceived(&create->note);
   // Cleared before the delete, because the next write walks this list of raw pointers.
   scope->visible.clear();
   object->deleteObject();
   // The object is gone by now, but its record lives on to carry the kill.
   Section* lostKill = write();
   server->ghostPacketDropped(&lostKill->note);
   // The lost section was never read, so the ghost is still there and the server must send the
   // kill again.
   EXPECT_EQ(client->getGhostsActive(), 1);
   Section* kill = write();
   read(kill);
   server->ghostPacketReceived(&kill->note);
   EXPECT_EQ(client->getGhostsActive(), 0);
   EXPECT_EQ(server->getGhostsInUse(), 0);
}

TEST_F(GhostingTest, AnObjectRemovedBeforeItWasWrittenLeavesNoTrace)
{
   server->startGhosting();
   GhostValues* object = make();
   // Creates the record directly, with no section written, so the client has never heard of the
   // object.
   server->objectInScope(object);
   EXPECT_EQ(server->getGhostsInUse(), 1);
   object->deleteObject();
   Section* section = write();
   EXPECT_FALSE(hasUpdates(section));
   // With nothing sent there is nothing to kill or to wait for, and the record is free again
   // without an acknowledgement.
   EXPECT_EQ(server->getGhostsInUse(), 0);
   EXPECT_EQ(section->note.ghostList, nullptr);
}

TEST_F(GhostingTest, ClearingExactlyTheRecordsBitsTakesItOutOfTheUpdateRange)
{
   server->startGhosting();
   GhostValues* object = make();
   scope->visible.push_back(object);
   Section* create = write();
   read(create);
   server->ghostPacketReceived(&create->note);
   const GhostInfo* info = server->findGhostInfo(object);

   object->set(0, 1);
   object->set(2, 1);
   // No section is written here, so the dirty list is collapsed by hand to bring the bits into the
   // record: 1 << 0 and 1 << 2 make 5.
   NetObject::collapseDirtyList();
   EXPECT_EQ(info->updateMask, 5u);
   // The argument is a mask, not a slot number: 1 clears slot 0 and leaves 4, which is slot 2.
   object->clearMaskBits(1); // fewer bits: the record stays
   EXPECT_EQ(info->updateMask, 4u);
   EXPECT_TRUE(server->isInUpdateRange(info));
   object->clearMaskBits(4); // exactly its bits: out
   EXPECT_EQ(info->updateMask, 0u);
   EXPECT_FALSE(server->isInUpdateRange(info));
   EXPECT_EQ(server->getGhostUpdateCount(), 0);
}

TEST_F(GhostingTest, AnObjectRemovedWhileGhostedOnTwoConnectionsIsKilledOnBoth)
{
   // This second pair is not part of the fixture, so the test deletes it itself at the end.
   auto* otherServer = new GhostWire;
   auto* otherClient = new GhostWire;
   otherServer->registerObject();
   otherClient->registerObject();
   otherServer->setGhostFrom(true);
   otherClient->setGhostTo(true);
   otherServer->setScopeObject(scope);
   otherServer->startGhosting();
   server->startGhosting();

   GhostValues* object = make();
   scope->visible.push_back(object);
   // Writes, delivers and acknowledges one section in a single step. The section lives on the
   // stack, so nothing may use its note after the call.
   auto exchange = [&](GhostWire* from, GhostWire* to) {
      Section section;
      NetObject::collapseDirtyList();
      BitStream out(section.bytes.data(), S32(section.bytes.size()));
      from->ghostWritePacket(&out, &section.note);
      BitStream in(section.bytes.data(), S32(section.bytes.size()));
      to->ghostReadPacket(&in);
      from->ghostPacketReceived(&section.note);
   };
   exchange(server, client);
   exchange(otherServer, otherClient);
   EXPECT_EQ(client->getGhostsActive(), 1);
   EXPECT_EQ(otherClient->getGhostsActive(), 1);
   EXPECT_NE(object->getFirstGhostRecord(), nullptr);

   // The scope object serves both servers. Were the object still listed, the next write would
   // bring it back into scope.
   scope->visible.clear();
   object->clearScopeAlways(); // detaches every record, as removal does
   EXPECT_EQ(object->getFirstGhostRecord(), nullptr);
   object->deleteObject();
   // Each connection has its own record and sends its own kill, although the object no longer
   // exists.
   exchange(server, client);
   exchange(otherServer, otherClient);
   EXPECT_EQ(client->getGhostsActive(), 0);
   EXPECT_EQ(otherClient->getGhostsActive(), 0);
   otherServer->deleteObject();
   otherClient->deleteObject();
}

TEST_F(GhostingTest, AllRecordsInUseStopFurtherGhosting)
{
   server->startGhosting();
   for (U32 i = 0; i < NetConnection::MaxGhostCount + 3; ++i)
   {
      scope->visible.push_back(make());
      // Takes a record at once. The first 4096 objects use up the table, and the last three calls
      // find no record free.
      server->objectInScope(scope->visible.back());
   }
   EXPECT_EQ(server->getGhostsInUse(), S32(NetConnection::MaxGhostCount));
   // An object without a record is simply not ghosted; asking for its index gives -1, as for one
   // not yet acknowledged.
   EXPECT_EQ(server->findGhostInfo(objects.back()), nullptr);
   EXPECT_EQ(server->getGhostIndex(objects.back()), -1);
   EXPECT_EQ(widthOf(write()), 12u); // index 4095 is pending
}

TEST_F(GhostingTest, MalformedGhostSectionsSetThePacketError)
{
   // Computed at run time, because the width of a class id depends on how many network classes the
   // test program registers.
   const U32 classBits = AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeObject);
   const U32 classCount = AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeObject);
   struct Case
   {
      const char* name;
      std::function<void(BitStream&)> body;
      const char* error;
   };
   // Each body writes what follows the section's leading flag: the width field, then per update a
   // set flag, the index and the kill flag. A create goes on with a class id.
   const std::vector<Case> cases = {
      {"kill of an empty slot",
       [](BitStream& s) {
          s.writeInt(0, 4);
          s.writeFlag(true);
          s.writeInt(5, 3);
          s.writeFlag(true);
          s.writeFlag(false);
       },
       ""},
      {"index 4096 in a 15-bit width",
       [](BitStream& s) {
          // 12 in the field means 12 + 3 = 15 bits, so the width can express indexes that the
          // table of 4096 slots does not have; 4096 is the first of them.
          s.writeInt(12, 4);
          s.writeFlag(true);
          s.writeInt(4096, 15);
          s.writeFlag(true);
          s.writeFlag(false);
       },
       "Invalid packet. (ghost index out of range)"},
      {"largest 15-bit index",
       [](BitStream& s) {
          s.writeInt(12, 4);
          s.writeFlag(true);
          s.writeInt(32767, 15);
          s.writeFlag(false);
       },
       "Invalid packet. (ghost index out of range)"},
      {"class id out of range",
       [&](BitStream& s) {
          s.writeInt(0, 4);
          s.writeFlag(true);
          s.writeInt(1, 3);
          s.writeFlag(false);
          // The highest id the field can hold. With five classes in three bits, for instance, ids
          // 5 to 7 name no class and 7 is the one written.
          s.writeInt(S32((1u << classBits) - 1), S32(classBits));
       },
       (1u << classBits) - 1 >= classCount ? "Invalid packet. (invalid new ghost class id)" : nullptr},
      {"cut short after the index",
       [](BitStream& s) {
          s.writeInt(7, 4); // ten-bit indexes: the section ends on a byte boundary
          s.writeFlag(true);
          // One leading flag, four width bits, one update flag and ten index bits make 16, exactly
          // two bytes. No padding is left that could pass for a kill flag or a class id.
          s.writeInt(2, 10);
       },
       "Invalid packet. (invalid new ghost class id)"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // A null error marks the case as impossible here: when the class count fills the width
      // exactly, there is no invalid id to write.
      if (!c.error && std::string(c.name) == "class id out of range")
         continue; // every id of that width names a class in this build
      NetConnection::clearLastError();
      std::vector<U8> bytes(8);
      BitStream out(bytes.data(), S32(bytes.size()));
      out.writeFlag(true);
      c.body(out);
      // The reader gets only the bytes that were written, not all eight, or the section that is
      // cut short would continue with zeros.
      BitStream in(bytes.data(), S32(out.getPosition()));
      client->ghostReadPacket(&in);
      if (c.error)
         EXPECT_EQ(std::string(NetConnection::getLastError()), c.error);
      else
         EXPECT_NE(std::string(NetConnection::getLastError()), "");
      EXPECT_EQ(client->getGhostsActive(), 0);
   }
   // The first case is no error at all: a kill for nothing changes nothing.
   NetConnection::clearLastError();
   std::vector<U8> bytes(8);
   BitStream out(bytes.data(), S32(bytes.size()));
   out.writeFlag(true);
   cases[0].body(out);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->ghostReadPacket(&in);
   EXPECT_EQ(std::string(NetConnection::getLastError()), "");
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(GhostingTest, ConnectionMessagesNeedAGhostTable)
{
   // The server never had setGhostTo, so it has no table for ghosts to arrive in and must refuse
   // each of these messages before using its arguments.
   for (S32 message : {0, 2, 3, 4, 5})
   {
      NetConnection::clearLastError();
      server->handleGhostMessage(message, 0, 0);
      EXPECT_EQ(std::string(NetConnection::getLastError()), "Invalid packet. (not ghosting)") << message;
   }
   NetConnection::clearLastError();
   server->ghostAlwaysObjectReceived(new GhostValues, 3);
   EXPECT_EQ(std::string(NetConnection::getLastError()), "Invalid packet. (unexpected ghostalways)");
}

//-----------------------------------------------------------------------------
// The start-up over established connections

namespace
{
   // Runs the whole start-up through real packets: activateGhosting opens it, and pump() carries
   // it until the server reports isGhosting. Everything a test creates goes through keep(), so it
   // is deleted even when an assertion ends the test early.
   class GhostStartup : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         NetConnection::clearLastError();
         ghostAlways = Sim::getGhostAlwaysSet();
         // Members left behind by another test would be ghosted too and shift the indexes the
         // tests expect.
         ASSERT_EQ(ghostAlways->size(), 0u);
      }
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& object : owned)
            if (object)
               object->deleteObject();
         NetConnection::clearLastError();
      }
      /// Collapses the dirty list and lets every connection send, ms times.
      static void pump(U32 ms, std::initializer_list<NetConnection*> connections)
      {
         // Single milliseconds keep the send timing exact. Both clocks move together, and changes
         // are collapsed before the connections send, so a change can leave in the same step.
         for (U32 i = 0; i < ms; ++i)
         {
            Platform::advanceTime(1);
            Sim::advanceTime(1);
            NetObject::collapseDirtyList();
            // Not forced: the connection sends only when its rate and window allow it.
            for (NetConnection* connection : connections)
               connection->checkPacketSend(false);
         }
      }
      template <class T> T* keep(T* object)
      {
         // TearDown deletes in this order and skips what a test has already deleted, since the
         // pointer is null by then.
         owned.push_back(object);
         return object;
      }
      SimSet* ghostAlways = nullptr;
      std::vector<SimObjectPtr<SimObject>> owned;
   };
}

TEST_F(GhostStartup, GhostAlwaysObjectsArriveBeforeNormalGhosting)
{
   ConsoleCapture capture;
   SimpleNetObject* hello = keep(new SimpleNetObject);
   ASSERT_TRUE(hello->registerObject());
   EXPECT_TRUE(ghostAlways->isMember(hello));

   WireConnection* client;
   WireConnection* server;
   makeWirePair(&client, &server);
   keep(client);
   keep(server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   server->activateGhosting();
   // The server waits for the client to confirm the start-up before normal ghosting begins.
   EXPECT_FALSE(server->isGhosting());
   pump(2000, {client, server});
   ASSERT_TRUE(server->isGhosting());

   // Ghost-always objects fill the end of the table: with n of them the first gets index 4096 - n,
   // so a single one gets 4095.
   auto* ghost = dynamic_cast<SimpleNetObject*>(client->resolveGhost(4095));
   ASSERT_NE(ghost, nullptr);
   EXPECT_STREQ(ghost->getMessage(), "Hello World!");
   EXPECT_EQ(client->getGhostsActive(), 1);
   const std::vector<std::string> texts = capture.texts();
   auto at = [&](const std::string& text) {
      // A text that was not printed yields texts.size(). The first check below would pass with the
      // second text missing, so the next one makes sure that it is there.
      return std::find(texts.begin(), texts.end(), text) - texts.begin();
   };
   EXPECT_LT(at("Got message: Hello World!"), at("Ghost Always objects received."));
   EXPECT_LT(at("Ghost Always objects received."), S32(texts.size()));

   // One change: one update, printed once.
   hello->setMessage("second");
   pump(2000, {client, server});
   EXPECT_STREQ(ghost->getMessage(), "second");
   const std::vector<std::string> after = capture.texts();
   EXPECT_EQ(std::count(after.begin(), after.end(), "Got message: second"), 1);

   // Removing the object kills its ghost.
   hello->deleteObject();
   pump(2000, {client, server});
   // The ghost is looked up again, because the earlier pointer refers to a deleted object.
   EXPECT_EQ(client->resolveGhost(4095), nullptr);
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(GhostStartup, NoGhostAlwaysObjectsStillMakeTheClientReady)
{
   WireConnection* client;
   WireConnection* server;
   makeWirePair(&client, &server);
   keep(client);
   keep(server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   server->activateGhosting();
   // The client's answer is needed even with nothing to transfer; without it the server would
   // never leave the start-up.
   pump(1000, {client, server});
   EXPECT_TRUE(server->isGhosting());
   EXPECT_EQ(client->getGhostingSequence(), server->getGhostingSequence());

   // Ending ghosting deletes the client's ghosts and moves to the next sequence.
   const U32 sequence = server->getGhostingSequence();
   server->resetGhosting();
   EXPECT_FALSE(server->isGhosting());
   // The new number lets late messages from the ended round be told from those of the next one.
   EXPECT_EQ(server->getGhostingSequence(), sequence + 1);
   pump(1000, {client, server});
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(GhostStartup, InProcessPairsHandTheObjectOverDirectly)
{
   SimpleNetObject* hello = keep(new SimpleNetObject);
   ASSERT_TRUE(hello->registerObject());
   PairConnection* client;
   PairConnection* server;
   ASSERT_TRUE(makeLocalPair(&client, &server));
   keep(client);
   keep(server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   server->activateGhosting();
   // The object exists on the client before any packet.
   auto* ghost = dynamic_cast<SimpleNetObject*>(client->resolveGhost(4095));
   ASSERT_NE(ghost, nullptr);
   // In process the two objects also know each other directly, which the script calls below expose
   // as object ids.
   EXPECT_EQ(ghost->getServerObject(), hello);
   EXPECT_EQ(hello->getClientObject(), ghost);
   // Handing over the object does not finish the start-up; the ready exchange still goes through
   // packets.
   pump(1000, {client, server});
   EXPECT_TRUE(server->isGhosting());

   const std::string id = std::to_string(hello->getId());
   EXPECT_STREQ(Con::evaluatef("return %s.getClientObject();", id.c_str()), std::to_string(ghost->getId()).c_str());
   EXPECT_STREQ(Con::evaluatef("return %u.getServerObject();", ghost->getId()), id.c_str());
   EXPECT_STREQ(Con::evaluatef("return %u.getGhostID(%s);", server->getId(), id.c_str()), "4095");
   // The same index names the ghost on the client and the original on the server, hence two
   // different script methods.
   EXPECT_STREQ(Con::evaluatef("return %u.resolveGhostID(4095);", client->getId()),
                std::to_string(ghost->getId()).c_str());
   EXPECT_STREQ(Con::evaluatef("return %u.resolveObjectFromGhostIndex(4095);", server->getId()), id.c_str());
   EXPECT_STREQ(Con::evaluatef("return %u.getGhostsActive();", client->getId()), "1");
}

TEST_F(GhostStartup, AtMost4096GhostAlwaysObjectsArePlaced)
{
   ConsoleCapture capture;
   // 4098 objects, two more than there are indexes.
   for (U32 i = 0; i < NetConnection::MaxGhostCount + 2; ++i)
   {
      auto* object = keep(new SimpleNetObject);
      object->registerObject();
   }
   WireConnection* client;
   WireConnection* server;
   makeWirePair(&client, &server);
   keep(client);
   keep(server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   server->activateGhosting();
   EXPECT_EQ(server->getGhostsInUse(), S32(NetConnection::MaxGhostCount));
   std::vector<std::string> warnings;
   for (const ConsoleCapture::Line& line : capture.all())
      if (line.level == U32(ConsoleLogEntry::Warning))
         warnings.push_back(line.text);
   // One warning covers the whole overflow and gives the total, instead of one for each object
   // left out.
   ASSERT_EQ(warnings.size(), 1u);
   EXPECT_NE(warnings[0].find("4098"), std::string::npos) << warnings[0];
   // With the table full the first index is 4096 - 4096 = 0, and the objects follow in the order
   // they were registered.
   EXPECT_EQ(server->getGhostIndex(static_cast<NetObject*>(owned[0].getObject())), 0);
   EXPECT_EQ(server->getGhostIndex(static_cast<NetObject*>(owned[4095].getObject())), 4095);
}

TEST_F(GhostStartup, GhostStateConvergesThroughLoss)
{
   WireConnection* client;
   WireConnection* server;
   makeWirePair(&client, &server);
   keep(client);
   keep(server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   auto* scope = keep(new ListScope);
   scope->registerObject();
   server->setScopeObject(scope);
   server->activateGhosting();
   pump(1000, {client, server});
   ASSERT_TRUE(server->isGhosting());

   std::vector<GhostValues*> values;
   for (int i = 0; i < 20; ++i)
   {
      auto* object = keep(new GhostValues);
      object->registerObject();
      values.push_back(object);
   }
   // A fixed seed makes a failing run repeatable.
   std::mt19937 random(23);
   // Packets now wait in a queue until flush decides their fate. This starts after the start-up,
   // so the losses hit normal ghosting only.
   server->holdPackets = true;
   client->holdPackets = true;
   for (int round = 0; round < 300; ++round)
   {
      // Objects drift in and out of scope and change; 30% of packets are lost either way.
      scope->visible.clear();
      for (GhostValues* object : values)
         if (random() % 4 != 0)
            scope->visible.push_back(object);
      for (int change = 0; change < 5; ++change)
         values[random() % values.size()]->set(random() % 4, random());
      pump(40, {client, server});
      // Returning true loses the packet; 0, 1 and 2 out of ten give the 30%. Losses from the
      // client matter as well, as they take acknowledgements with them.
      server->flush([&](size_t) { return random() % 10 < 3; });
      client->flush([&](size_t) { return random() % 10 < 3; });
   }
   // Everything is in scope again and loss has stopped, so the remaining time only has to carry
   // the outstanding repairs.
   scope->visible.assign(values.begin(), values.end());
   server->holdPackets = false;
   client->holdPackets = false;
   pump(3000, {client, server});

   // Guards against a run that agrees merely because hardly anything was sent.
   EXPECT_GT(server->sent, 100u);
   EXPECT_EQ(client->getGhostsActive(), S32(values.size()));
   for (GhostValues* object : values)
   {
      // Looked up only now, since an object may have been killed and given another index during
      // the rounds. A value of 0 or more also shows that its create was acknowledged.
      const S32 index = server->getGhostIndex(object);
      ASSERT_GE(index, 0);
      auto* ghost = dynamic_cast<GhostValues*>(client->resolveGhost(index));
      ASSERT_NE(ghost, nullptr);
      for (int i = 0; i < 4; ++i)
         EXPECT_EQ(ghost->values[i], object->values[i]);
   }
   // Nothing else lives in the client's group.
   EXPECT_EQ(client->size(), values.size());
}
