// The process-level services: the single-instance guard, the quit request and the immediate exit.
#include "platform/platformInit.h"

#include "app/mainLoop.h"
#include "console/console.h"
#include "core/strings/unicode.h"
#include "core/util/hashFunction.h"
#include "core/util/str.h"
#include "platform/platform.h"
#include "platform/platformServices.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winInstanceLock.h"
#include "platformWin32/winThreadMessages.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

WinPlatformState winState;

namespace
{
   // The identifier as the system's 512-character name buffer holds it.
   String cutIdentifier(const char* identifier)
   {
      UTF16 wide[512];
      convertUTF8toUTF16N(identifier, U32(dStrlen(identifier)), wide, 512);
      char narrow[512 * 3 + 1];
      convertUTF16toUTF8(wide, narrow, sizeof(narrow));
      return String(narrow);
   }

   // The identifier comes from script: it must not be able to name another directory or file. Letters,
   // digits, '-' and '.' stay; every other byte becomes "_XX" (its hex value), so different identifiers
   // keep different names. A very long name keeps its start and adds a hash of the whole identifier.
   String lockFileComponent(const String& identifier)
   {
      static const char hex[] = "0123456789ABCDEF";
      String encoded;
      for (const char* p = identifier.utf8(); *p; ++p)
      {
         const unsigned char c = (unsigned char)*p;
         if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')
            encoded += char(c);
         else
         {
            encoded += '_';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
         }
      }
      if (encoded.length() > 160)
      {
         const U32 hash = hashBytes(identifier.utf8(), identifier.length(), 0);
         encoded = encoded.substr(0, 150) + String::ToString("~%08X", hash);
      }
      return encoded;
   }

   // The per-user run-time directory when there is one, else the temporary directory.
   String lockDirectory()
   {
      const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      struct stat info;
      if (runtime && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
          info.st_uid == geteuid())
         return String(runtime);
      const char* temp = std::getenv("TMPDIR");
      if (temp && temp[0] == '/' && stat(temp, &info) == 0 && S_ISDIR(info.st_mode))
         return String(temp);
      return String("/tmp");
   }
}

String WinInstanceLock::getLockFilePath(const char* appIdentifier)
{
   return lockDirectory() + String::ToString("/skelmore-%u-", (unsigned)geteuid()) +
          lockFileComponent(cutIdentifier(appIdentifier ? appIdentifier : "")) + ".lock";
}

bool Platform::excludeOtherInstances(const char* appIdentifier)
{
   if (!appIdentifier)
      return false;
   const String path = WinInstanceLock::getLockFilePath(appIdentifier);

   // The lock is tied to this open file: another process (or another claim in this one) cannot take it
   // while it is held, and the system drops it when the process ends.
   const int fd = open(path.utf8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   if (fd < 0)
      return false;
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      close(fd);
      return false;
   }
   winState.instanceLocks.push_back(fd);
   return true;
}

void Platform::postQuitMessage(S32 exitCode)
{
   if (isWebDeployment())
      return;
   WinThreadMessages::post(WinMessage::Quit, std::uintptr_t(exitCode), 0);
}

void Platform::forceShutdown(S32 exitCode)
{
   std::exit(exitCode);
}

namespace
{
   bool sHostedFailure = false;
}

void Platform::endOrNoteHostedFailure(S32 exitCode)
{
   if (!isWebDeployment())
      forceShutdown(exitCode);
   sHostedFailure = true;
}

bool Platform::takeHostedFailure()
{
   const bool failed = sHostedFailure;
   sHostedFailure = false;
   return failed;
}

ConsoleToolFunction(restartInstance, void, 1, 1, "restartInstance()")
{
   StandardMainLoop::setRestart(true);
   Platform::postQuitMessage(0);
}
