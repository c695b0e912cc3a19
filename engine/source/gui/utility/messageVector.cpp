// The message vector's lines, its spectators and its console methods.
#include "gui/utility/messageVector.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/util/str.h"

#include <cstdio>

// Keeps the list of lines and passes each change on to the spectators as a message code and an
// index. Every change made here goes through insertLine or deleteLine, which alter the list first
// and send the message afterwards. Subscribing replays the present lines as insertions and
// unsubscribing replays them as deletions, so a spectator that mirrors the messages starts and
// ends empty. The console methods check positions themselves, because the two member functions
// ignore a bad one without a word.
IMPLEMENT_CONOBJECT(MessageVector);

void MessageVector::onRemove()
{
   // Every spectator lets go of the lines and then of the vector, so none keeps a deleted one.
   for (U32 n = getNumLines(); n-- > 0;)
      notify(LineDeleted, n);
   // The lines are still stored at this point: the walk above only announced them, with 3 lines as
   // 2, 1, 0.
   notify(VectorDeleted, 0);
   mSpectators.clear();
   Parent::onRemove();
}

// A spectator added during the walk is not in the copy; registerSpectator's replay tells it of the
// lines instead.
void MessageVector::notify(MessageCode message, U32 argument)
{
   // A spectator may unsubscribe while it is told; the copy keeps the walk valid.
   const std::vector<Spectator> spectators = mSpectators;
   for (const Spectator& spectator : spectators)
      spectator.callback(spectator.key, message, argument);
}

void MessageVector::insertLine(U32 position, const char* text, S32 tag)
{
   // A position equal to the count appends: with 3 lines, 0 to 3 are accepted and 4 is ignored.
   if (position > getNumLines())
      return;
   mLines.insert(mLines.begin() + position, Line{text ? text : "", tag});
   // Sent after the insertion, so a callback can already read the new line with getLine(position).
   notify(LineInserted, position);
}

void MessageVector::deleteLine(U32 position)
{
   if (position >= getNumLines())
      return;
   mLines.erase(mLines.begin() + position);
   // By now the line is gone and position names its successor, if there is one. A spectator has to
   // work from the index and its own records, not from getLine.
   notify(LineDeleted, position);
}

// The key alone identifies a subscription. A second call with the same key changes nothing, even
// with another callback, and replays no lines.
void MessageVector::registerSpectator(SpectatorCallback callback, void* key)
{
   for (const Spectator& spectator : mSpectators)
      if (spectator.key == key)
         return;
   mSpectators.push_back({callback, key});
   for (U32 i = 0; i < getNumLines(); ++i)
      callback(key, LineInserted, i);
}

void MessageVector::unregisterSpectator(void* key)
{
   for (size_t s = 0; s < mSpectators.size(); ++s)
   {
      if (mSpectators[s].key != key)
         continue;
      // Copied because the callbacks below may change mSpectators, which would invalidate a
      // reference into it.
      const Spectator spectator = mSpectators[s];
      for (U32 n = getNumLines(); n-- > 0;)
         spectator.callback(key, LineDeleted, n);
      // The entry is looked up again by key, since the callbacks may have shifted it away from
      // index s or removed it already.
      for (size_t again = 0; again < mSpectators.size(); ++again)
         if (mSpectators[again].key == key)
         {
            mSpectators.erase(mSpectators.begin() + again);
            break;
         }
      return;
   }
   Con::errorf("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

bool MessageVector::dump(const char* fileName, const char* header)
{
   Con::printf("Dumping message vector %s to %s...", getName() ? getName() : "", fileName);
   std::string out;
   if (header)
      out += std::string(header) + "\r\n";
   // One line "hi" with tag 7 and no header gives "1", CR LF, "7 hi", CR LF. An empty header that
   // is not null still adds a blank first line.
   out += std::to_string(getNumLines()) + "\r\n";
   std::vector<char> escaped;
   for (const Line& line : mLines)
   {
      // Reserves four output bytes for each text byte plus the terminating zero: 10 bytes of text
      // get 41, and an empty line still gets 1.
      escaped.resize(line.text.size() * 4 + 1);
      Con::expandEscape(escaped.data(), line.text.c_str());
      out += std::to_string(line.tag) + " " + escaped.data() + "\r\n";
   }
   char path[1024];
   // The path is expanded first, and when that fails nothing is written.
   if (!Con::expandScriptFilename(path, sizeof(path), fileName) ||
       !Varnok::FS::ReplaceFile(String(path), out.data(), U32(out.size())))
   {
      Con::errorf("MessageVector::dump - unable to write %s", fileName);
      return false;
   }
   return true;
}

// --- console methods -----------------------------------------------------------------------------------------

namespace
{
   /// A position as the C library reads one, compared unsigned: negative positions are out of range.
   U32 readPosition(const char* text)
   {
      // "-1" becomes 4294967295, so the callers' single upper-bound test rejects it too.
      return U32(dAtoi(text));
   }

   S32 optionalTag(S32 argc, const char** argv, S32 at)
   {
      return argc > at ? dAtoi(argv[at]) : 0;
   }
}

ConsoleMethod(MessageVector, clear, void, 2, 2, "Clear the message vector.")
{
   // Deleting from the back shifts no other line, and the count is read anew on each pass.
   while (object->getNumLines() > 0)
      object->deleteLine(object->getNumLines() - 1);
}

ConsoleMethod(MessageVector, pushBackLine, void, 3, 4, "(string msg, int tag=0)Push a line onto the back of the list.")
{
   object->insertLine(object->getNumLines(), argv[2], optionalTag(argc, argv, 3));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2, "()Pop a line from the back of the list; destroys the line.")
{
   // On an empty list the count minus one would wrap around, deleteLine would ignore it and the
   // method would still answer true.
   if (object->getNumLines() == 0)
   {
      Con::errorf("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->deleteLine(object->getNumLines() - 1);
   return true;
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4,
              "(string msg, int tag=0)Push a line onto the front of the vector.")
{
   object->insertLine(0, argv[2], optionalTag(argc, argv, 3));
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2, "()Pop a line from the front of the vector, destroying the line.")
{
   if (object->getNumLines() == 0)
   {
      Con::errorf("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->deleteLine(0);
   return true;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5,
              "(int insertPos, string msg, int tag=0)Insert a new line into the vector at the specified position.")
{
   const U32 position = readPosition(argv[2]);
   // The count itself is allowed here, as it appends; deleteLine below has to refuse it.
   if (position > object->getNumLines())
      return false;
   object->insertLine(position, argv[3], optionalTag(argc, argv, 4));
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3, "(int deletePos)Delete the line at the specified position.")
{
   const U32 position = readPosition(argv[2]);
   if (position >= object->getNumLines())
      return false;
   object->deleteLine(position);
   return true;
}

ConsoleMethod(MessageVector, dump, void, 3, 4,
              "(string filename, string header=NULL)Dump the message vector to a file, optionally prefixing a header.")
{
   object->dump(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2, "Get the number of lines in the vector.")
{
   return S32(object->getNumLines());
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3, "(int tag)Scan through the lines in the vector, returning the first line that has a matching tag.")
{
   const S32 tag = dAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); ++i)
      if (object->getLine(i).tag == tag)
         return Con::getReturnBuffer(object->getLine(i).text.c_str());
   // A matching line with empty text gives the same answer; getLineIndexByTag tells the two apart
   // with -1.
   return "";
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3, "(int tag)Scan through the vector, returning the line number of the first line that matches the specified tag; else returns -1 if no match was found.")
{
   const S32 tag = dAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); ++i)
      if (object->getLine(i).tag == tag)
         return S32(i);
   return -1;
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3, "(int line)Get the text at a specified line.")
{
   const U32 line = readPosition(argv[2]);
   if (line >= object->getNumLines())
   {
      Con::errorf("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   return Con::getReturnBuffer(object->getLine(line).text.c_str());
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3, "(int line)Get the tag of a specified line.")
{
   const U32 line = readPosition(argv[2]);
   if (line >= object->getNumLines())
   {
      Con::errorf("MessageVector::getLineTag(con): out of bounds line");
      // A stored tag may also be 0, so only the console error marks this case.
      return 0;
   }
   return object->getLine(line).tag;
}
