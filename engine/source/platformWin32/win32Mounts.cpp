// The volumes and directories of the start-up: the host's tree, the "game" root, and the directory of the
// start-up script.
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformServices.h"
#include "platform/platformVolume.h"

namespace
{
   StringTableEntry sMainDotCsDir = nullptr;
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
   return String(getExecutablePath());
}

StringTableEntry Platform::getMainDotCsDir()
{
   if (sMainDotCsDir)
      return sMainDotCsDir;
   return getExecutablePath();
}

void Platform::setMainDotCsDir(const char* dir)
{
   sMainDotCsDir = StringTable::insert(dir ? dir : "", true);
}
