// MessageVector: a script object holding an ordered list of text lines, each with an integer tag, that
// tells its subscribers (spectators, such as the message vector control) of every line inserted or deleted.
#pragma once

#include "console/objects/simObject.h"

#include <string>
#include <vector>

class MessageVector : public SimObject
{
   typedef SimObject Parent;

public:
   enum MessageCode
   {
      LineInserted = 0,
      LineDeleted = 1,
      VectorDeleted = 2,
   };

   /// What a spectator is told: its key, the message code and the line index (0 for VectorDeleted).
   typedef void (*SpectatorCallback)(void* key, MessageCode message, U32 argument);

   struct Line
   {
      std::string text;
      S32 tag;
   };

   MessageVector() = default;

   void onRemove() override;

   /// Inserts a copy of the text at position (at most the count) and tells every spectator.
   virtual void insertLine(U32 position, const char* text, S32 tag);
   /// Removes the line at position (below the count) and tells every spectator.
   virtual void deleteLine(U32 position);

   /// Subscribes a key (once); it is told of every existing line as inserted, in order.
   void registerSpectator(SpectatorCallback callback, void* key);
   /// Tells the key of every line as deleted, last first, and unsubscribes it; an error for a key that
   /// is not subscribed.
   void unregisterSpectator(void* key);

   U32 getNumLines() const { return U32(mLines.size()); }
   const Line& getLine(U32 index) const { return mLines[index]; }

   /// Writes the lines to a file: the header (when given), the count and "tag text" per line, each ended
   /// by CR LF, control characters escaped. The old file is replaced only once the new one is complete.
   bool dump(const char* fileName, const char* header);

   DECLARE_CONOBJECT(MessageVector);

private:
   struct Spectator
   {
      SpectatorCallback callback;
      void* key;
   };

   void notify(MessageCode message, U32 argument);

   std::vector<Line> mLines;
   std::vector<Spectator> mSpectators;
};
