// Desktop hand-off: the user's browser, the program associated with a file, the file browser. Which
// program opens each comes from a setting ($pref::Platform::webBrowser, ::fileOpener, ::folderOpener);
// without one the browser is $BROWSER's first entry and everything else xdg-open. The address or path
// travels as one element of the program's argument vector, never through a shell, so no character in it
// can start another command. The call does not wait: the opener is reaped in the background.
#include "platform/platformShellOpen.h"

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platformWin32/winSpawn.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
   const char* const DefaultOpener = "xdg-open";

   bool hasDesktopSession()
   {
      const char* display = std::getenv("DISPLAY");
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      return (display && display[0]) || (wayland && wayland[0]);
   }

   bool isOnPath(const char* program)
   {
      const char* path = std::getenv("PATH");
      if (!path)
         return false;
      std::string list = path;
      size_t start = 0;
      while (start <= list.size())
      {
         size_t end = list.find(':', start);
         if (end == std::string::npos)
            end = list.size();
         // An empty entry stands for the current directory.
         std::string candidate = end > start ? list.substr(start, end - start) : std::string(".");
         candidate += '/';
         candidate += program;
         if (access(candidate.c_str(), X_OK) == 0)
            return true;
         start = end + 1;
      }
      return false;
   }

   /// The opener's program and its own arguments. A command registered with a placeholder for the
   /// address ("%1" or "%s") is cut there: the address always follows as an argument of its own.
   std::vector<std::string> openerCommand(const char* setting, bool forWeb)
   {
      std::string command = Con::getVariable(setting);
      if (command.empty() && forWeb)
      {
         const char* browser = std::getenv("BROWSER");
         command = browser ? browser : "";
         command = command.substr(0, command.find(':'));
      }
      if (command.empty())
         command = DefaultOpener;
      const size_t placeholder = std::min(command.find("%1"), command.find("%s"));
      if (placeholder != std::string::npos)
      {
         command.erase(placeholder);
         while (!command.empty() && (command.back() == '"' || command.back() == ' ' || command.back() == '\t'))
            command.pop_back();
      }
      return WinSpawn::splitArguments(command.c_str());
   }

   bool launchOpener(const char* operation, const char* setting, bool forWeb, const char* target)
   {
      if (!target || !target[0])
      {
         Con::errorf("%s - nothing to open.", operation);
         return false;
      }
      // The opener would read a leading '-' as one of its own options.
      if (target[0] == '-')
      {
         Con::errorf("%s - refusing to open '%s': it would be read as an option.", operation, target);
         return false;
      }
      std::vector<std::string> argv = openerCommand(setting, forWeb);
      if (argv.empty())
      {
         Con::errorf("%s - %s names no program.", operation, setting);
         return false;
      }
      if (argv[0] == DefaultOpener)
      {
         if (!hasDesktopSession())
         {
            Con::errorf("%s - cannot open '%s': there is no desktop session (DISPLAY is not set).", operation,
                        target);
            return false;
         }
         if (!isOnPath(DefaultOpener))
         {
            Con::errorf("%s - cannot open '%s': %s is not installed.", operation, target, DefaultOpener);
            return false;
         }
      }
      argv.push_back(target);
      pid_t pid = 0;
      const int result = WinSpawn::spawn(argv, nullptr, &pid);
      if (result != 0)
      {
         Con::errorf("%s - could not start %s for '%s': %s", operation, argv[0].c_str(), target, strerror(result));
         return false;
      }
      WinSpawn::reapLater(pid);
      return true;
   }

   bool openFullPath(const char* operation, const char* setting, const char* path)
   {
      char full[1024];
      Platform::expandToFullPath(path ? path : "", full, sizeof(full));
      return launchOpener(operation, setting, false, full);
   }

   // Web pages only, and local pages that exist: an address of another scheme could make the desktop
   // start a program registered for it. Blanks may stay: the address is one argument whatever it holds.
   bool isWebAddress(const char* address)
   {
      for (const char* c = address; *c; ++c)
         if (U8(*c) < 0x20 || U8(*c) == 0x7F)
            return false;
      if (dStrnicmp(address, "http://", 7) == 0)
         return address[7] != 0;
      if (dStrnicmp(address, "https://", 8) == 0)
         return address[8] != 0;
      if (dStrnicmp(address, "file://", 7) == 0)
         return Platform::isFile(address + 7) || Platform::isDirectory(address + 7);
      return false;
   }
}

bool Platform::openWebBrowser(const char* address)
{
   // An address that starts like an option is refused by the opener's own check, with its reason.
   if (address && address[0] && address[0] != '-' && !isWebAddress(address))
   {
      Con::errorf("Platform::openWebBrowser - '%s' is not an http or https address.", address);
      return false;
   }
   return launchOpener("Platform::openWebBrowser", "$pref::Platform::webBrowser", true, address);
}

bool Platform::openFolder(const char* path)
{
   return openFullPath("Platform::openFolder", "$pref::Platform::folderOpener", path);
}

bool Platform::openFile(const char* path)
{
   return openFullPath("Platform::openFile", "$pref::Platform::fileOpener", path);
}
