// Desktop hand-off through xdg-open. The address or path travels as one element of the program's argument
// vector, never through a shell, so no character in it can start another command. The call does not
// wait: a helper thread reaps the opener when it ends.
#include "platform/platformShellOpen.h"

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformPaths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
   const char* const Opener = "xdg-open";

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

   void reapLater(pid_t pid)
   {
      auto reap = [pid]() {
         int status = 0;
         while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
         {
         }
      };
      try
      {
         std::thread(reap).detach();
      }
      catch (...)
      {
         // No thread to spare: reap it now if it has already ended.
         int status = 0;
         waitpid(pid, &status, WNOHANG);
      }
   }

   bool launchOpener(const char* operation, const char* target)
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
      if (!hasDesktopSession())
      {
         Con::errorf("%s - cannot open '%s': there is no desktop session (DISPLAY is not set).", operation, target);
         return false;
      }
      if (!isOnPath(Opener))
      {
         Con::errorf("%s - cannot open '%s': %s is not installed.", operation, target, Opener);
         return false;
      }

      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      // The opener must not read the console's input.
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

      posix_spawnattr_t attributes;
      posix_spawnattr_init(&attributes);
      sigset_t noSignals;
      sigemptyset(&noSignals);
      posix_spawnattr_setsigmask(&attributes, &noSignals);
      sigset_t defaults;
      sigemptyset(&defaults);
      sigaddset(&defaults, SIGPIPE);
      sigaddset(&defaults, SIGINT);
      posix_spawnattr_setsigdefault(&attributes, &defaults);
      // Its own process group: an interrupt at the engine's terminal does not reach the browser.
      posix_spawnattr_setpgroup(&attributes, 0);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

      std::string program = Opener;
      std::string argument = target;
      char* argv[] = {program.data(), argument.data(), nullptr};
      pid_t pid = 0;
      const int result = posix_spawnp(&pid, Opener, &actions, &attributes, argv, environ);
      posix_spawnattr_destroy(&attributes);
      posix_spawn_file_actions_destroy(&actions);
      if (result != 0)
      {
         Con::errorf("%s - could not start %s for '%s': %s", operation, Opener, target, strerror(result));
         return false;
      }
      reapLater(pid);
      return true;
   }

   bool openFullPath(const char* operation, const char* path)
   {
      char full[1024];
      Platform::expandToFullPath(path ? path : "", full, sizeof(full));
      return launchOpener(operation, full);
   }
}

bool Platform::openWebBrowser(const char* address)
{
   return launchOpener("Platform::openWebBrowser", address);
}

bool Platform::openFolder(const char* path)
{
   return openFullPath("Platform::openFolder", path);
}

bool Platform::openFile(const char* path)
{
   return openFullPath("Platform::openFile", path);
}
