// The deterministic test game object and its script methods.
#include "testControlObject.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"

#include <cstdio>

// Keeps three floats as the whole state and records what each side did with its moves. processTick
// applies a move and, on the server, files it with the checksum the client sent;
// getPacketDataChecksum then judges that move and sorts its id into mismatches or unknowns. The
// state travels through the packet data and the ghost update, each read in the order it was
// written. The script methods return the results or write them to a file.
IMPLEMENT_CO_NETOBJECT_V1(TestControlObject);

namespace
{
   std::string formatState(F32 x, F32 y, F32 heading)
   {
      char text[96];
      // Nine significant digits tell any two finite 32-bit floats apart, so equal texts mean equal
      // states. The longest number, such as -1.17549435e-38, takes 15 characters, so three of them
      // fit easily.
      std::snprintf(text, sizeof(text), "%.9g %.9g %.9g", x, y, heading);
      return text;
   }

   /// Writes the lines to a file of the virtual file system; false when it cannot be written.
   bool writeLines(const char* path, const std::vector<std::string>& lines)
   {
      FileStream* file = FileStream::createAndOpen(path, FileStream::Write);
      if (!file)
         return false;
      for (const std::string& line : lines)
      {
         file->writeBytes(U32(line.size()), line.data());
         file->write(U8('\n'));
      }
      // The status has to be read before the stream is deleted, which happens on success and
      // failure alike.
      const bool ok = file->getStatus() == Stream::Ok;
      delete file;
      return ok;
   }
}

TestControlObject::TestControlObject() = default;

void TestControlObject::initPersistFields()
{
   addField("minFov", TypeF32, Offset(minFov, TestControlObject));
   addField("maxFov", TypeF32, Offset(maxFov, TestControlObject));
   addField("damageFlash", TypeF32, Offset(damageFlash, TestControlObject));
   addField("whiteOut", TypeF32, Offset(whiteOut, TestControlObject));
   addField("traceFile", TypeRealString, Offset(traceFile, TestControlObject));
   Parent::initPersistFields();
}

void TestControlObject::onRemove()
{
   // The trace is written in one piece once no more ticks can come. Server copies and clients
   // without a file name write nothing.
   if (isClientObject() && !traceFile.isEmpty())
      writeLines(traceFile.utf8(), trace);
   Parent::onRemove();
}

void TestControlObject::processTick(const Move* move)
{
   if (!move)
      return;
   // A move with x 1, y -1 and yaw 0.25 takes "0 0 0" to "0.5 -0.5 0.25". The heading is summed
   // without wrapping.
   x += move->x * 0.5f;
   y += move->y * 0.5f;
   heading += move->yaw;
   if (isServerObject())
   {
      // The move must be filed before the checksum is asked for, because getPacketDataChecksum
      // takes the id from consumed.back().
      consumed.push_back(*move);
      mClientChecksum = move->checksum & Move::ChecksumMask;
      mCheckPending = true;
   }
   else
      trace.push_back(std::to_string(move->id) + " " + stateText());
   // runMoves ticks an object that was never registered; only a registered one marks its state for
   // sending.
   if (isProperlyAdded())
      setMaskBits(StateMask);
}

void TestControlObject::writePacketData(GameConnection*, BitStream* stream)
{
   stream->write(x);
   stream->write(y);
   stream->write(heading);
}

void TestControlObject::readPacketData(GameConnection*, BitStream* stream)
{
   stream->read(&x);
   stream->read(&y);
   stream->read(&heading);
}

U32 TestControlObject::getPacketDataChecksum(GameConnection* connection)
{
   const U32 checksum = Parent::getPacketDataChecksum(connection);
   // The server asks right after each move it consumed: the client sent its own state's checksum with it.
   if (mCheckPending)
   {
      // Cleared at once, so that a second call before the next move does not judge the same move
      // twice.
      mCheckPending = false;
      // ChecksumMismatch marks a move made without a known state. It is masked like the stored
      // value and tested first, so a move never lands in both lists.
      if (mClientChecksum == (Move::ChecksumMismatch & Move::ChecksumMask) && !consumed.empty())
         unknowns.push_back(consumed.back().id);
      else if ((checksum & Move::ChecksumMask) != mClientChecksum && !consumed.empty())
         mismatches.push_back(consumed.back().id);
   }
   return checksum;
}

U32 TestControlObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 left = Parent::packUpdate(connection, mask, stream);
   // The flag is written either way, because unpackUpdate reads it to learn whether three floats
   // follow.
   if (stream->writeFlag((mask & (U32(StateMask) | U32(InitialUpdateMask))) != 0))
   {
      stream->write(x);
      stream->write(y);
      stream->write(heading);
   }
   return left;
}

void TestControlObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // The controlling client predicts its copy itself; the others follow the server.
   if (stream->readFlag())
   {
      // The values are read even when they are then dropped; otherwise whatever follows in the
      // stream would be read from the wrong position.
      F32 state[3];
      stream->read(&state[0]);
      stream->read(&state[1]);
      stream->read(&state[2]);
      if (!getControllingClient())
      {
         x = state[0];
         y = state[1];
         heading = state[2];
      }
   }
}

void TestControlObject::setCameraFov(F32 value)
{
   fov = value < minFov ? minFov : (value > maxFov ? maxFov : value);
}

std::string TestControlObject::stateText() const
{
   return formatState(x, y, heading);
}

std::string TestControlObject::runMoves(const std::vector<Move>& moves)
{
   TestControlObject fresh;
   for (const Move& move : moves)
      fresh.processTick(&move);
   return fresh.stateText();
}

ConsoleMethod(TestControlObject, getState, const char*, 2, 2, "() \"x y heading\"")
{
   // The text is copied to the console's buffer because the temporary string ends with this
   // statement.
   return Con::getReturnBuffer(object->stateText().c_str());
}

ConsoleMethod(TestControlObject, getMismatchCount, S32, 2, 2, "()")
{
   return S32(object->mismatches.size());
}

namespace
{
   const char* idList(const std::vector<U32>& ids)
   {
      std::string text;
      for (U32 id : ids)
         text += (text.empty() ? "" : " ") + std::to_string(id);
      return Con::getReturnBuffer(text.c_str());
   }
}

ConsoleMethod(TestControlObject, getMismatches, const char*, 2, 2, "() the mismatched move ids")
{
   return idList(object->mismatches);
}

ConsoleMethod(TestControlObject, getUnknowns, const char*, 2, 2, "() the ids of moves without a client checksum")
{
   return idList(object->unknowns);
}

ConsoleMethod(TestControlObject, writeTrace, bool, 3, 3, "(file) one line per ticked move: id x y heading")
{
   return writeLines(argv[2], object->trace);
}

ConsoleMethod(TestControlObject, writeMoves, bool, 3, 3,
              "(file) one line per consumed move: its id, its quantised fields and 1 when it had no client checksum")
{
   std::vector<std::string> lines;
   for (const Move& move : object->consumed)
   {
      const bool unknown = (move.checksum & Move::ChecksumMask) == (Move::ChecksumMismatch & Move::ChecksumMask);
      // The quantised integers survive the trip through text exactly. replayMoves in
      // gameRunTest.cpp reads them back in this order, so both must change together.
      lines.push_back(std::to_string(move.id) + " " + std::to_string(move.px) + " " + std::to_string(move.py) + " " +
                      std::to_string(move.pz) + " " + std::to_string(move.pyaw) + " " + std::to_string(move.ppitch) +
                      " " + std::to_string(move.proll) + " " + (unknown ? "1" : "0"));
   }
   return writeLines(argv[2], lines);
}
