// The console window on the process's standard input and output.
#include "platformWin32/winConsole.h"

#include "console/console.h"
#include "console/consoleInputSignal.h"
#include "core/util/journal/process.h"
#include "platform/platformDebugOutput.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <csignal>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace
{
   WinConsole* sConsole = nullptr;

   // The terminal's own settings while the console edits its input, restored however the process ends.
   struct SavedTerminal
   {
      bool saved = false;
      int fd = -1;
      termios settings;
   } sSavedTerminal;

   void restoreTerminal()
   {
      if (!sSavedTerminal.saved)
         return;
      tcsetattr(sSavedTerminal.fd, TCSANOW, &sSavedTerminal.settings);
      sSavedTerminal.saved = false;
   }

   // An interrupt or hang-up ends the process without running atexit; put the terminal back first, then let
   // the signal do what it would have done. tcsetattr is safe to call from a signal handler.
   void restoreTerminalAndRaise(int signalNumber)
   {
      if (sSavedTerminal.saved)
         tcsetattr(sSavedTerminal.fd, TCSANOW, &sSavedTerminal.settings);
      std::signal(signalNumber, SIG_DFL);
      std::raise(signalNumber);
   }

   void restoreTerminalOnSignals()
   {
      for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
      {
         // Signals the host handles itself stay the host's.
         struct sigaction current = {};
         if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
         struct sigaction restoring = {};
         restoring.sa_handler = restoreTerminalAndRaise;
         sigemptyset(&restoring.sa_mask);
         sigaction(signalNumber, &restoring, nullptr);
      }
   }

   void writeAll(int fd, const char* text, size_t length)
   {
      while (length > 0)
      {
         const ssize_t n = ::write(fd, text, length);
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
            return; // a console that cannot be written to shows nothing
         text += n;
         length -= size_t(n);
      }
   }

   // Characters, not bytes, take a place on the screen.
   S32 screenLength(const char* text, S32 bytes)
   {
      S32 characters = 0;
      for (S32 i = 0; i < bytes; ++i)
         if ((U8(text[i]) & 0xC0) != 0x80)
            ++characters;
      return characters;
   }

   void append(char* buffer, U32 size, const char* text)
   {
      dStrcat(buffer, text, size);
   }

   // The length of the well-formed UTF-8 sequence of a character of 128 or above at p (no overlong
   // forms, no surrogates, nothing above U+10FFFF), or 0 when the bytes there are not one.
   U32 utf8SequenceLength(const U8* p)
   {
      const U8 lead = p[0];
      U32 length = 0;
      U8 low = 0x80, high = 0xBF; // the range of the second byte
      if (lead >= 0xC2 && lead <= 0xDF)
         length = 2;
      else if (lead >= 0xE0 && lead <= 0xEF)
      {
         length = 3;
         low = lead == 0xE0 ? 0xA0 : 0x80;
         high = lead == 0xED ? 0x9F : 0xBF;
      }
      else if (lead >= 0xF0 && lead <= 0xF4)
      {
         length = 4;
         low = lead == 0xF0 ? 0x90 : 0x80;
         high = lead == 0xF4 ? 0x8F : 0xBF;
      }
      else
         return 0;
      if (p[1] < low || p[1] > high)
         return 0;
      for (U32 i = 2; i < length; ++i)
         if ((p[i] & 0xC0) != 0x80)
            return 0;
      return length;
   }

   // Removes the colour and style codes and the other control bytes (all below 18 but backspace, tab,
   // line feed and carriage return), and every byte of 128 and above that is not part of a well-formed
   // UTF-8 character. The characters are kept: the terminal shows them.
   void stripControlBytes(char* text)
   {
      char* out = text;
      for (const U8* in = reinterpret_cast<const U8*>(text); *in;)
      {
         const U8 c = *in;
         if (c >= 0x80)
         {
            const U32 length = utf8SequenceLength(in);
            for (U32 i = 0; i < length; ++i)
               *out++ = char(in[i]);
            in += length ? length : 1;
            continue;
         }
         if (c >= 18 || c == 8 || c == 9 || c == 10 || c == 13)
            *out++ = char(c);
         ++in;
      }
      *out = 0;
   }
}

// --- lifetime ---------------------------------------------------------------------------------------------

void WinConsole::create()
{
   if (sConsole)
      return;
   sConsole = new WinConsole;
   Con::addConsumer(consumer);
   Process::notify(sConsole, &WinConsole::process, 1.0f);
}

void WinConsole::destroy()
{
   if (!sConsole)
      return;
   Process::remove(sConsole, &WinConsole::process);
   Con::removeConsumer(consumer);
   delete sConsole;
   sConsole = nullptr;
}

bool WinConsole::isEnabled()
{
   return sConsole && sConsole->mEnabled;
}

WinConsole* WinConsole::get()
{
   return sConsole;
}

WinConsole::~WinConsole()
{
   releaseTerminal();
}

void WinConsole::setStreams(int inFd, int outFd)
{
   mInFd = inFd;
   mOutFd = outFd;
}

void WinConsole::enable(bool enabled)
{
   mEnabled = enabled;
   if (!enabled)
   {
      releaseTerminal();
      return;
   }
   mInteractive = isatty(mInFd) && isatty(mOutFd);
   mInputEnded = false;
   if (mInteractive)
   {
      const char* title = Con::getVariable("Con::WindowTitle");
      if (title[0])
      {
         char escape[600];
         dSprintf(escape, sizeof(escape), "\033]0;%s\007", title);
         writeAll(mOutFd, escape, dStrlen(escape));
      }
      takeTerminal();
      printf("%s", Con::getVariable("Con::Prompt"));
   }
}

void WinConsole::takeTerminal()
{
   static bool sRegistered = false;
   if (sSavedTerminal.saved || tcgetattr(mInFd, &sSavedTerminal.settings) != 0)
      return;
   sSavedTerminal.fd = mInFd;
   sSavedTerminal.saved = true;
   if (!sRegistered)
   {
      std::atexit(restoreTerminal);
      restoreTerminalOnSignals();
      sRegistered = true;
   }
   // Key by key, without the terminal's own echo; interrupt keys keep working.
   termios raw = sSavedTerminal.settings;
   raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
   raw.c_cc[VMIN] = 1;
   raw.c_cc[VTIME] = 0;
   tcsetattr(mInFd, TCSANOW, &raw);
}

void WinConsole::releaseTerminal()
{
   if (sSavedTerminal.saved && sSavedTerminal.fd == mInFd)
      restoreTerminal();
}

// --- output -----------------------------------------------------------------------------------------------

void WinConsole::printf(const char* format, ...)
{
   // As long as the text is: a line is written whole, with its line end.
   va_list args;
   va_start(args, format);
   std::string text = String::VToString(format, args).utf8();
   va_end(args);
   for (char& c : text)
      if (c == '\t')
         c = '^';
   stripControlBytes(text.data());
   writeAll(mOutFd, text.data(), dStrlen(text.data()));
}

void WinConsole::consumer(U32 level, const char* line)
{
   if (sConsole)
      sConsole->handleLine(level, line);
}

void WinConsole::handleLine(U32 level, const char* line)
{
   if (mEnabled)
   {
      if (mInteractive)
      {
         // Above a freshly drawn prompt with what was typed so far; the old line is cleared first.
         mInbuf[mInpos] = 0;
         printf("%c\033[K%s\n%s%s", '\r', line, Con::getVariable("Con::Prompt"), mInbuf);
      }
      else
         printf("%s\n", line);
   }
   if (level == Con::Error || Con::getBoolVariable("pref::Console::alwaysUseDebugOutput", true))
   {
      // Standard error is this host's debugger output: it gets the lines the window does not show, so
      // that none is lost (a script's errors before it turns the window on) and none shows twice. One
      // write per line keeps lines from several threads apart.
      std::string copy(line);
      copy += '\n';
      Platform::sendToDebugOutput(copy.c_str(), mEnabled ? Platform::StandardErrorCopy::Never
                                                          : Platform::StandardErrorCopy::Always);
   }
}

// --- input ------------------------------------------------------------------------------------------------

void WinConsole::readAvailable()
{
   if (mInputEnded || mPendingCount >= sizeof(mPending))
      return;
   pollfd ready = {mInFd, POLLIN, 0};
   if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP)))
      return;
   const ssize_t n = ::read(mInFd, mPending + mPendingCount, sizeof(mPending) - mPendingCount);
   if (n > 0)
      mPendingCount += U32(n);
   else if (n == 0 || (errno != EINTR && errno != EAGAIN))
      mInputEnded = true; // the end of a pipe or file: nothing more will come
}

void WinConsole::process()
{
   if (!mEnabled)
      return;
   readAvailable();
   if (mInteractive)
      processInteractive();
   else
      processLines();
}

bool WinConsole::takeKeyPress(KeyPress& press)
{
   if (mPendingCount == 0)
      return false;
   U32 used = 1;
   press = KeyPress();
   const char c = mPending[0];
   if (c == '\033')
   {
      // An escape sequence: "ESC [ ... final" or "ESC O final"; wait until it is complete.
      if (mPendingCount < 2)
         return false;
      if (mPending[1] == '[' || mPending[1] == 'O')
      {
         U32 end = 2;
         while (end < mPendingCount && !(mPending[end] >= 0x40 && mPending[end] <= 0x7E))
            ++end;
         if (end >= mPendingCount)
         {
            if (mPendingCount < sizeof(mPending))
               return false;
            end = mPendingCount - 1; // an endless sequence: drop it
         }
         used = end + 1;
         press.key = KeyPress::Other;
         switch (mPending[end])
         {
            case 'A': press.key = KeyPress::Up; break;
            case 'B': press.key = KeyPress::Down; break;
            case 'Z':
               press.key = KeyPress::Character;
               press.character = '\t';
               press.shift = true;
               break;
            default: break;
         }
      }
      else
         press.key = KeyPress::Other; // a lone escape key
   }
   else if (c == 0x7F)
      press.character = '\b'; // the terminal's backspace key
   else
      press.character = c;
   dMemmove(mPending, mPending + used, mPendingCount - used);
   mPendingCount -= used;
   return true;
}

void WinConsole::eraseTypedLine(char* echo, U32 echoSize) const
{
   for (S32 i = screenLength(mInbuf, mInpos); i > 0; --i)
      append(echo, echoSize, "\b \b");
}

void WinConsole::handleKeyPress(const KeyPress& press, char* echo, U32 echoSize)
{
   if (press.key == KeyPress::Up)
   {
      mHistoryIndex = mHistoryIndex - 1 < 0 ? HistorySize - 1 : mHistoryIndex - 1;
      if (!mHistory[mHistoryIndex][0])
      {
         mHistoryIndex = mHistoryIndex + 1 >= HistorySize ? 0 : mHistoryIndex + 1;
         return;
      }
      eraseTypedLine(echo, echoSize);
      dStrcpy(mInbuf, mHistory[mHistoryIndex], sizeof(mInbuf));
      mInpos = S32(dStrlen(mInbuf));
      append(echo, echoSize, mInbuf);
      return;
   }
   if (press.key == KeyPress::Down)
   {
      if (mHistory[mHistoryIndex][0])
         mHistoryIndex = mHistoryIndex + 1 >= HistorySize ? 0 : mHistoryIndex + 1;
      eraseTypedLine(echo, echoSize);
      dStrcpy(mInbuf, mHistory[mHistoryIndex], sizeof(mInbuf));
      mInpos = S32(dStrlen(mInbuf));
      append(echo, echoSize, mInbuf);
      return;
   }
   if (press.key == KeyPress::Other)
      return;

   switch (press.character)
   {
      case '\b':
         if (mInpos > 0)
         {
            append(echo, echoSize, "\b \b");
            // The whole character goes, not only its last byte.
            --mInpos;
            while (mInpos > 0 && (U8(mInbuf[mInpos]) & 0xC0) == 0x80)
               --mInpos;
            mInbuf[mInpos] = 0;
         }
         break;
      case '\t':
      {
         eraseTypedLine(echo, echoSize);
         mInbuf[mInpos] = 0;
         // The completion may fill the buffer, never more.
         mInpos = S32(Con::tabComplete(mInbuf, U32(mInpos), sizeof(mInbuf), !press.shift));
         mInbuf[mInpos] = 0;
         if (mInpos > 0)
            append(echo, echoSize, mInbuf);
         break;
      }
      case '\n':
      case '\r':
         append(echo, echoSize, "\r\n");
         mInbuf[mInpos] = 0;
         printf("%s", echo);
         echo[0] = 0;
         submitLine();
         printf("%s", Con::getVariable("Con::Prompt"));
         break;
      default:
         // The line holds 511 characters; further ones are not taken.
         if (mInpos < LineSize - 1)
         {
            mInbuf[mInpos++] = press.character;
            mInbuf[mInpos] = 0;
            const char text[2] = {press.character, 0};
            append(echo, echoSize, text);
         }
         break;
   }
}

void WinConsole::processInteractive()
{
   char echo[LineSize * 8] = {};
   KeyPress press;
   for (U32 handled = 0; handled < EventsPerFrame && takeKeyPress(press); ++handled)
      handleKeyPress(press, echo, sizeof(echo));
   if (echo[0])
      printf("%s", echo);
}

void WinConsole::processLines()
{
   // Whole lines, as they are; the start of one still arriving waits for the next frame. A line longer
   // than the buffer keeps its first 511 characters.
   for (U32 i = 0; i < mPendingCount; ++i)
   {
      const char c = mPending[i];
      if (c == '\n')
      {
         if (mInpos > 0 && mInbuf[mInpos - 1] == '\r')
            --mInpos;
         submitLine();
      }
      else if (mInpos < LineSize - 1)
         mInbuf[mInpos++] = c;
   }
   mInbuf[mInpos] = 0;
   mPendingCount = 0;
   if (mInputEnded && mInpos > 0)
      submitLine(); // the last line of the input had no line break
}

void WinConsole::submitLine()
{
   mInbuf[mInpos] = 0;
   RawData line(reinterpret_cast<S8*>(mInbuf), U32(mInpos + 1));
   Con::consoleInputSignal.trigger(line);

   dStrcpy(mHistory[mHistoryIndex], mInbuf, LineSize);
   ++mHistoryIndex;
   if (mHistoryIndex >= HistorySize)
      mHistoryIndex = 0;
   mInpos = 0;
   mInbuf[0] = 0;
}

ConsoleFunction(enableWinConsole, void, 2, 2, "enableWinConsole(bool);")
{
   if (WinConsole* console = WinConsole::get())
      console->enable(stringToBool(argv[1]));
}
