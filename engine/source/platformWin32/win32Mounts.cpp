// The volumes and directories of the start-up: the host's tree, the "game" root, and the directory of the
// start-up script.
#include "platform/platformFileIO.h"
#include "platform/platformServices.h"
#include "platform/platformVolume.h"

#include <climits>
#include <unistd.h>

namespace
{
   StringTableEntry sMainDotCsDir = nullptr;

   // The directory of the running executable ('/' for one in the root); empty when it cannot be read.
   String executableDirectory()
   {
      char path[PATH_MAX];
      const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
      if (length <= 0)
         return String();
      path[length] = 0;
      char* slash = dStrrchr(path, '/');
      if (!slash)
         return String();
      slash[slash == path ? 1 : 0] = 0;
      return String(path);
   }
}

const char* const Platform::FS::HostRootName = "host";

String Platform::FS::getVirtualPath(const char* hostPath)
{
   if (!hostPath || hostPath[0] != '/')
      return String(hostPath);
   return String(HostRootName) + ":" + hostPath;
}

bool Platform::mountLogicalDrives()
{
   Varnok::FS::Mount(FS::HostRootName, FS::createNativeFS("/"));
   String cwd = FS::getVirtualPath(getCurrentDirectory());
   if (!cwd.isEmpty() && cwd.utf8()[cwd.length() - 1] != '/')
      cwd += "/";
   Varnok::FS::SetCwd(cwd);
   return true;
}

bool Platform::mountGameRoot()
{
   return Varnok::FS::Mount("game", FS::createNativeFS(getExecutableOrCurrentDirectory()));
}

String Platform::getExecutableOrCurrentDirectory()
{
   if (isWebDeployment())
      return String(getCurrentDirectory());
   return executableDirectory();
}

StringTableEntry Platform::getMainDotCsDir()
{
   if (sMainDotCsDir)
      return sMainDotCsDir;
   return StringTable::insert(executableDirectory().utf8(), true);
}

void Platform::setMainDotCsDir(const char* dir)
{
   sMainDotCsDir = StringTable::insert(dir ? dir : "", true);
}
