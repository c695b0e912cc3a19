// GameConnection: the game's part of a demo recording (its start block and move blocks) and playback.
//
// A recording is outside input: every part of the start block is checked as it is read, a ghost index
// that names nothing fails the playback, and a move block of the wrong size ends it.
#include "V3D/gameConnection.h"

#include "V3D/gameBase.h"
#include "V3D/gameConnectionEvents.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/gameProcess.h"
#include "console/console.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simEvents.h"
#include "console/objects/simFieldDictionary.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "core/stringTable.h"
#include "platform/platformTime.h"

#include <cmath>
#include <string>

namespace
{
   // Saves what a demo needs to start over, and replays a recording through the connection as if
   // it were live. The start block is a fixed sequence that carries no names for its parts:
   // datablocks, view and move state, script fields, the parent's part, then the control and
   // camera objects. Writer and reader must therefore keep the same order. Playback goes tick by
   // tick: a tick feeds recorded blocks to the connection until a move has been queued, and
   // mDemoMoveHandled carries that news from the block handler back to the tick loop.
   constexpr U32 NoGhost = 0xFFFFFFFFu;
   const char* const DemoFieldPrefix = "demo";
   constexpr U32 DemoFieldPrefixLength = 4;

   using GameFramework::ServerDataScope;

   /// The index of one of the connection's own ghosts, or -1 for anything else.
   S32 recordedGhostIndex(NetConnection* connection, NetObject* object)
   {
      const S32 index = object ? connection->getGhostIndex(object) : -1;
      // An index counts only if resolving it gives back the same object; otherwise playback would
      // name a different ghost or none.
      return index >= 0 && connection->resolveGhost(index) == object ? index : -1;
   }

   F32 finiteOr(F32 value, F32 fallback)
   {
      return std::isfinite(value) ? value : fallback;
   }
}

//-----------------------------------------------------------------------------
// The start block

void GameConnection::writeDemoStartBlock(Stream* base)
{
   BitStream* stream = dynamic_cast<BitStream*>(base);
   if (!stream)
   {
      Parent::writeDemoStartBlock(base);
      return;
   }

   // A true flag announces each datablock and a false one closes the list. pack adds a flag of its
   // own, so an announced datablock may still carry no data; the reader's event then does nothing
   // when processed.
   for (U32 id = DataBlockObjectIdFirst; id <= DataBlockObjectIdLast; ++id)
   {
      SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(Sim::findObject(SimObjectId(id)));
      if (!dataBlock)
         continue;
      stream->writeFlag(true);
      SimDataBlockEvent event(dataBlock, 0, 0, 0);
      event.pack(this, stream);
      stream->validate();
   }
   stream->writeFlag(false);

   stream->write(U8(mFirstPerson ? 1 : 0));
   stream->write(mCameraPos);
   stream->write(mCameraSpeed);
   // At most 255 characters are written, which leaves room for the terminator in the reader's
   // 256-byte buffers.
   stream->writeString(Con::getVariable("$Client::MissionFile"), 255);
   mMoveList.writeDemoState(stream);
   stream->validate();

   if (SimFieldDictionary* fields = getFieldDictionary())
   {
      for (SimFieldDictionaryIterator walk(fields); *walk; ++walk)
      {
         const SimFieldDictionary::Entry* entry = *walk;
         // The match ignores case and the prefix stays out of the stream; the reader puts back the
         // lower-case one. "DemoScore" is stored as "Score" and comes back as "demoScore".
         if (dStrnicmp(entry->slotName, DemoFieldPrefix, DemoFieldPrefixLength) != 0)
            continue;
         stream->writeFlag(true);
         stream->writeString(entry->slotName + DemoFieldPrefixLength, 255);
         stream->writeString(entry->value ? entry->value : "", 255);
         stream->validate();
      }
   }
   stream->writeFlag(false);

   // Has to come before the two indices, because the reader resolves them after it has read the
   // parent's part.
   Parent::writeDemoStartBlock(stream);
   stream->validate();

   // Only an object the recording's ghosts hold can be named; its state follows its index.
   GameBase* control = mControlObject;
   const S32 controlIndex = recordedGhostIndex(this, control);
   stream->write(controlIndex >= 0 ? U32(controlIndex) : NoGhost);
   if (controlIndex >= 0)
      control->writePacketData(this, stream);
   stream->validate();

   GameBase* camera = mCameraObject;
   const S32 cameraIndex = recordedGhostIndex(this, camera);
   // When the camera is the control object, its index is written but its state is not repeated:
   // with both at ghost 12 the stream holds 12, the state, 12. The reader skips the state for
   // equal indices too.
   stream->write(cameraIndex >= 0 ? U32(cameraIndex) : NoGhost);
   if (cameraIndex >= 0 && camera != control)
      camera->writePacketData(this, stream);
   stream->validate();

   // Starts the interval after which writeClientData asks the server for the control object's
   // whole state, so that the first request does not follow right behind this block.
   mLastControlRequestTime = Platform::getVirtualMilliseconds();
}

// Returns false at the first part that fails. What was applied before that, such as datablocks
// already processed or the mission variable, is not undone.
bool GameConnection::readDemoStartBlock(Stream* base)
{
   BitStream* stream = dynamic_cast<BitStream*>(base);
   if (!stream)
      return false;
   // The calls below report failure through this text, so an old message left in it would be taken
   // for a failure of this block.
   clearLastError();
   ServerDataScope names;

   mReadingDemoStartBlock = true;
   while (!stream->hasError() && stream->readFlag())
   {
      SimDataBlockEvent event;
      event.unpack(this, stream);
      // Both tests are needed: unpack reports a class it cannot create in the error text, while a
      // stream that ran out shows in hasError. Leaving before process keeps a half-read datablock
      // from being registered; the event's destructor deletes it.
      if (getLastError()[0] || stream->hasError())
         break;
      event.process(this);
   }
   mReadingDemoStartBlock = false;
   if (getLastError()[0] || stream->hasError())
   {
      if (!getLastError()[0])
         setLastError("Invalid packet. (datablocks of the demo block cut short)");
      return false;
   }
   String preloadError;
   if (!preloadWaitingDataBlocks(&preloadError))
   {
      // Passed as an argument, so that a percent sign in the message is not read as a format.
      setLastError("%s", preloadError.utf8());
      return false;
   }

   U8 firstPerson = 0;
   stream->read(&firstPerson);
   mFirstPerson = firstPerson != 0;
   stream->read(&mCameraPos);
   stream->read(&mCameraSpeed);
   // NaN and infinities become 0 first, then the value is held in [0, 1]: 7.5 gives 1, -2 gives 0.
   mCameraPos = std::fmin(std::fmax(finiteOr(mCameraPos, 0.0f), 0.0f), 1.0f);
   mCameraSpeed = finiteOr(mCameraSpeed, 10.0f);

   char missionFile[256];
   stream->readString(missionFile);
   Con::setVariable("$Client::MissionFile", missionFile);

   if (!mMoveList.readDemoState(stream))
   {
      setLastError("Invalid packet. (bad move state in demo block)");
      return false;
   }

   while (!stream->hasError() && stream->readFlag())
   {
      char name[256];
      char value[256];
      stream->readString(name);
      stream->readString(value);
      if (stream->hasError())
         break;
      const std::string field = std::string(DemoFieldPrefix) + name;
      // The interned name outlives the local string, which ends with this turn of the loop.
      setDataField(StringTable::insert(field.c_str()), nullptr, value);
   }
   if (stream->hasError())
   {
      setLastError("Invalid packet. (demo block cut short)");
      return false;
   }

   if (!Parent::readDemoStartBlock(stream))
      return false;

   U32 controlIndex = NoGhost;
   stream->read(&controlIndex);
   if (!stream->hasError() && controlIndex != NoGhost)
   {
      GameBase* control = resolveGameGhost(stream, controlIndex, "control");
      if (!control)
         return false;
      setControlObject(control);
      control->readPacketData(this, stream);
   }
   U32 cameraIndex = NoGhost;
   stream->read(&cameraIndex);
   if (!stream->hasError() && cameraIndex != NoGhost && cameraIndex != controlIndex)
   {
      GameBase* camera = resolveGameGhost(stream, cameraIndex, "camera");
      if (!camera)
         return false;
      setCameraObject(camera);
      camera->readPacketData(this, stream);
   }
   if (stream->hasError() || getLastError()[0])
   {
      if (!getLastError()[0])
         setLastError("Invalid packet. (demo block cut short)");
      return false;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Playback

namespace
{
   void postPlaybackComplete()
   {
      const char* argv[] = {"demoPlaybackComplete"};
      // Addressed to the root group rather than to the connection, which may be deleted right
      // after this call.
      Sim::postEvent(Sim::getRootGroup(), new SimConsoleEvent(1, argv, false), Sim::getCurrentTime());
   }
}

// Returns true once the replay has started. On failure the connection deletes itself, so the
// caller must not use it after false.
bool GameConnection::playDemo(const char* fileName)
{
   ClientProcessList::setDemoTickHook(&GameConnection::playDemoTick);
   onConnectionEstablished(true);
   setEstablished();

   // Opening the file beforehand tells a missing file from a recording that cannot start; only the
   // latter posts the completion event. A null or empty name counts as missing.
   FileStream* probe = fileName && fileName[0] ? FileStream::createAndOpen(fileName, FileStream::Read) : nullptr;
   const bool opened = probe != nullptr;
   delete probe;

   bool started = false;
   if (opened)
   {
      ServerDataScope names;
      started = replayDemoRecord(fileName);
   }
   if (started)
      return true;

   Con::errorf("Unable to open demo file %s.", fileName ? fileName : "");
   // A recording that opened but could not start still ends the way every playback ends.
   if (opened)
      postPlaybackComplete();
   // The failed start may already have removed the connection.
   if (!isRemoved())
      deleteObject();
   return false;
}

void GameConnection::handleRecordedBlock(U32 type, U32 size, const void* data)
{
   if (type != DemoMoveBlock)
   {
      ServerDataScope names;
      Parent::handleRecordedBlock(type, size, data);
      return;
   }
   if (size != Move::DemoRecordSize)
   {
      Con::errorf("GameConnection: a move block of %u bytes ends the demo.", size);
      // Reads the control trace from this connection, so it must run before deleteObject.
      onDemoPlaybackComplete();
      deleteObject();
      return;
   }
   Move move;
   move.readDemoRecord(static_cast<const U8*>(data));
   mMoveList.pushMove(move);
   // Ends the loop in playDemoTick: this tick has its move.
   mDemoMoveHandled = true;
   if (isRecording())
      recordBlock(type, size, data);
}

void GameConnection::onDemoPlaybackComplete()
{
   // The connection goes once its playback ends: its control-object trace stays behind for the script.
   Con::setVariable("$Demo::controlTrace", getControlTraceText());
   postPlaybackComplete();
}

// Handles blocks up to and including the next move. With packet, packet, move, packet, move, the
// first call takes three blocks and the second two. False means that no block could be processed
// or that the connection is gone.
bool GameConnection::playDemoTick(GameConnection* connection)
{
   // Handling a block can delete the connection, as a move block of the wrong size does. This
   // pointer turns null then, where the raw one would dangle.
   SimObjectPtr<GameConnection> alive = connection;
   connection->mDemoMoveHandled = false;
   while (!alive.isNull() && !alive->mDemoMoveHandled)
      if (!alive->processNextBlock())
         return false;
   return !alive.isNull() && !alive->isRemoved();
}
