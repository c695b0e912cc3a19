// The user's directories and temporary file names, with their console functions.
#include "platform/platformFileIO.h"

#include "console/console.h"
#include "math/mRandom.h"
#include "platform/platformServices.h"
#include "platform/platformTime.h"

#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>

namespace
{
   std::string homeDirectory()
   {
      const char* home = std::getenv("HOME");
      return home && home[0] == '/' ? std::string(home) : std::string();
   }

   // Creates the directory and every missing one above it.
   bool makeDirectories(const std::string& path)
   {
      Platform::createPath((path + "/").c_str());
      return Platform::isDirectory(path.c_str());
   }
}

StringTableEntry Platform::getUserDataDirectory()
{
   std::string dir;
   const char* data = std::getenv("XDG_DATA_HOME");
   if (data && data[0] == '/')
      dir = data;
   else if (!homeDirectory().empty())
      dir = homeDirectory() + "/.local/share";
   while (dir.size() > 1 && dir.back() == '/')
      dir.pop_back();
   if (dir.empty() || !makeDirectories(dir))
      return StringTable::EmptyString();
   return StringTable::insert(dir.c_str(), true);
}

StringTableEntry Platform::getUserHomeDirectory()
{
   const std::string home = homeDirectory();
   if (home.empty())
      return StringTable::EmptyString();
   const std::string documents = home + "/Documents";
   return StringTable::insert(isDirectory(documents.c_str()) ? documents.c_str() : home.c_str(), true);
}

ConsoleFunctionGroupBegin(PlatformDirectories, "The temporary and the user's directories.");

ConsoleFunction(getTemporaryDirectory, const char*, 1, 1, "()")
{
   const char* dir = Platform::getTemporaryDirectory();
   return Platform::isDirectory(dir) ? dir : Platform::getCurrentDirectory();
}

namespace
{
   // The random part of temporary names. The platform's own generator starts from the same seed in
   // every run, so two processes started in the same tick would pick the same names: this one is seeded
   // per process.
   U32 temporaryNameRandom()
   {
      static MRandomLCG generator(S32(1 + std::random_device{}() % 2147483646u));
      return U32(generator.randF() * 255);
   }
}

ConsoleFunction(getTemporaryFileName, const char*, 1, 1, "()")
{
   const char* tmp = Platform::getTemporaryDirectory();
   const char* dir = Platform::isDirectory(tmp) ? tmp : Platform::getCurrentDirectory();
   char name[512];
   // A name that exists is tried again with new values; the tick count moves on, the random part too.
   do
   {
      dSprintf(name, sizeof(name), "%s/kelt.%08x.%02x.tmp", dir, Platform::getRealMilliseconds(),
               temporaryNameRandom());
   } while (Platform::isFile(name) || Platform::isDirectory(name));
   return StringTable::insert(name, true);
}

ConsoleFunction(getUserDataDirectory, const char*, 1, 1, "getUserDataDirectory()")
{
   return Platform::getUserDataDirectory();
}

ConsoleFunction(getUserHomeDirectory, const char*, 1, 1, "getUserHomeDirectory()")
{
   return Platform::getUserHomeDirectory();
}

ConsoleFunctionGroupEnd(PlatformDirectories);
