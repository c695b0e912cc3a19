// The application shell's console functions: input, platform, and the build's identity.
#include "app/version.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "core/util/journal/journal.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "platform/platformInput.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cerrno>
#include <cstdlib>

// Small script wrappers that pass straight through to the input, window, network, journal, clock
// and version modules. They keep no state of their own; each call checks or converts its arguments
// and then hands over to the module. Two do real work on their argument: strToPlayerName filters a
// text into a short name, and setNetPort parses and range-checks a number before a socket is
// touched.
ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

// The two numbers after the return type bound argc, which counts the function's own name: 1, 1
// means no arguments, and the first script argument is argv[1].
ConsoleFunction(deactivateDirectInput, void, 1, 1,
                "Deactivate input. (ie, ungrab the mouse so the user can do other things.")
{
   // Tested first, so a repeated call from script does not deactivate twice.
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1,
                "Activate input. (ie, grab the mouse again so the user can play our game.")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);

namespace
{
   bool isNameSeparator(U8 c) { return c == ' ' || c == '_'; }
   // Takes U8 because with a signed char each byte above 127 would be negative and count as a
   // control below 32.
   bool isDroppedFromName(U8 c) { return c < 32 || c == '\'' || c == ',' || c == '.' || c == '`'; }
}

ConsoleFunction(strToPlayerName, const char*, 2, 2, "strToPlayerName( string )")
{
   const U8* in = reinterpret_cast<const U8*>(argv[1]);
   // Leading separators are skipped here; the loop below would otherwise keep the first of them.
   while (*in && isNameSeparator(*in))
      ++in;
   if (!*in)
      return "";

   // At most 16 characters; a run of blanks and underscores keeps only its first.
   char name[17];
   U32 length = 0;
   bool lastWasSeparator = false;
   for (; *in && length < 16; ++in)
   {
      // A dropped character leaves lastWasSeparator alone, so blanks on both sides of it still
      // count as one run: "a . b" becomes "a b".
      if (isDroppedFromName(*in))
         continue;
      const bool separator = isNameSeparator(*in);
      if (separator && lastWasSeparator)
         continue;
      // Only kept bytes count towards the 16. For example "  Big__Bad.Wolf" gives "Big_BadWolf",
      // 11 bytes.
      name[length++] = char(*in);
      lastWasSeparator = separator;
   }
   name[length] = 0;
   return StripMLControlChars(name);
}

ConsoleFunctionGroupBegin(Platform, "General platform functions.");

ConsoleFunction(lockMouse, void, 2, 2,
                "(bool isLocked)Lock the mouse (or not, depending on the argument's value) to the window.")
{
   // Without a window the call does nothing.
   if (PlatformWindow* window = PlatformWindowManager::get()->getFirstWindow())
      window->setMouseLocked(stringToBool(argv[1]));
}

ConsoleFunction(setNetPort, bool, 2, 3,
                "(int port, bool bind=true)Set the network port for the game to use.  If bind is true, bind()will "
                "be called on the port.  This will trigger a windows firewall prompt.If you don't have firewall "
                "tunneling tech you can set this to false to avoid the prompt.")
{
   // A number that is no port (negative, too large, or not a number at all) opens nothing.
   errno = 0;
   // strtol leaves end at the start of the text when it finds no digits, which tells "abc" from a
   // real "0". It reports overflow only through errno, hence the reset above.
   char* end = nullptr;
   const long port = std::strtol(argv[1], &end, 10);
   // The range is tested on the long, before the cast: U16(70000) would wrap to 4464 and open a
   // different port.
   if (end == argv[1] || errno == ERANGE || port < 0 || port > 65535)
      return false;
   const bool bind = argc < 3 || stringToBool(argv[2]);
   return Net::openUdpPort(U16(port), bind);
}

ConsoleFunction(closeNetPort, void, 1, 1, "()")
{
   Net::closeUdpPort();
}

ConsoleFunction(saveJournal, void, 2, 2, "(string filename)Save the journal to the specified file.")
{
   Journal::record(argv[1]);
}

ConsoleFunction(playJournal, void, 2, 3,
                "(string filename, bool break=false)Begin playback of a journal from a specified field, "
                "optionally breaking at the start.")
{
   Journal::play(argv[1]);
}

ConsoleFunction(getSimTime, S32, 1, 1,
                "Return the current sim time in milliseconds.\n\nSim time is time since the game started.")
{
   return S32(Sim::getCurrentTime());
}

ConsoleFunction(getRealTime, S32, 1, 1,
                "Return the current real time in milliseconds.\n\nReal time is platform defined; typically time "
                "since the computer booted.")
{
   return S32(Platform::getRealMilliseconds());
}

ConsoleFunctionGroupEnd(Platform);

ConsoleFunctionGroupBegin(CompileInformation, "Functions to get version information about the current executable.");

ConsoleFunction(getVersionNumber, S32, 1, 1, "Get the version of the build, as a string.")
{
   return S32(Version::Number);
}

ConsoleFunction(getVersionString, const char*, 1, 1, "Get the version of the build, as a string.")
{
   return Version::Text;
}

ConsoleFunction(getEngineName, const char*, 1, 1,
                "Get the name of the engine product that this is running from, as a string.")
{
   return Version::EngineName;
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "Get the time of compilation.")
{
   // The preprocessor fills in both macros when this source file is compiled, so a build that
   // reuses its object file keeps the earlier time.
   return __DATE__ " at " __TIME__;
}

ConsoleFunction(getBuildString, const char*, 1, 1, "Get the type of build, \"Debug\" or \"Release\".")
{
   return "Release";
}

ConsoleFunctionGroupEnd(CompileInformation);
