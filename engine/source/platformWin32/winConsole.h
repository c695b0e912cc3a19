// WinConsole: the engine's own console window, which on this host is the process's standard output and
// input (a terminal, a pipe or a file alike). Once enabled it echoes every console line and takes typed
// script lines. When both are a terminal the input is edited in place: a prompt, a ten-line history
// (Up/Down) and tab completion (Tab, Shift+Tab); otherwise each line read is taken as it is and lines are
// written plainly. Whether or not it is enabled, its consumer copies console lines to the debugger; the
// lines it does not show also go to standard error.
#pragma once

#include "platform/types.h"

class WinConsole
{
public:
   /// Creates the one instance (disabled) when there is none: adds its console consumer and attaches its
   /// per-frame step to the process signal (order 1).
   static void create();
   /// Detaches the step, removes the consumer and deletes the instance.
   static void destroy();
   /// False when there is no instance.
   static bool isEnabled();
   /// The instance, or null.
   static WinConsole* get();

   /// On: takes the standard handles, sets the title from "Con::WindowTitle" and prints the prompt.
   /// Off: only stops echoing and reading.
   void enable(bool enabled);
   bool enabled() const { return mEnabled; }

   /// Formats (as long as the text is), shows tabs as '^', strips colour codes, other control bytes and
   /// bytes that are not well-formed UTF-8 (UTF-8 text stays) and writes to the output.
   void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

   /// The per-frame step: reads what was typed.
   void process();

   /// Uses other descriptors than standard input and output (tests); takes effect at the next enable.
   void setStreams(int inFd, int outFd);

private:
   WinConsole() = default;
   ~WinConsole();

   enum
   {
      LineSize = 512,
      HistorySize = 10,
      EventsPerFrame = 20,
   };

   /// One key press as the step handles it.
   struct KeyPress
   {
      enum Key
      {
         Character,
         Up,
         Down,
         Other, ///< a key without a character that the console ignores
      };
      Key key = Character;
      char character = 0;
      bool shift = false;
   };

   static void consumer(U32 level, const char* line);
   void handleLine(U32 level, const char* line);

   void processInteractive();
   void processLines();
   /// Takes the next key press from the bytes read so far; false when they do not make one yet.
   bool takeKeyPress(KeyPress& press);
   void handleKeyPress(const KeyPress& press, char* echo, U32 echoSize);
   void eraseTypedLine(char* echo, U32 echoSize) const;
   void submitLine();
   void readAvailable();

   void takeTerminal();
   void releaseTerminal();

   bool mEnabled = false;
   bool mInteractive = false;
   int mInFd = 0;
   int mOutFd = 1;
   bool mInputEnded = false;

   char mInbuf[LineSize] = {};
   S32 mInpos = 0;
   char mHistory[HistorySize][LineSize] = {};
   S32 mHistoryIndex = 0;

   char mPending[1024] = {}; ///< bytes read but not yet handled
   U32 mPendingCount = 0;
};
