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

String Platform::FS::getHostPath(const char* path)
{
   const Varnok::Path normalized = Varnok::FS::GetMountSystem()->normalize(Varnok::Path(path ? path : ""));
   Varnok::Path mapped;
   if (!Varnok::FS::GetFSPath(normalized, mapped))
      return String();
   String host = mapped.getFullPath();
   // Only a native volume maps to the host's own tree; archives and memory volumes have no host path.
   if (host.isEmpty() || host.utf8()[0] != '/')
      return String();
   const dsize_t length = path ? dStrlen(path) : 0;
   if (length && path[length - 1] == '/' && host.utf8()[host.length() - 1] != '/')
      host += "/";
   return host;
}

String Platform::FS::getHostVolumePath(const char* path)
{
   const Varnok::Path normalized = Varnok::FS::GetMountSystem()->normalize(Varnok::Path(path ? path : ""));
   return normalized.getRoot().equal(HostRootName, String::NoCase) ? getHostPath(path) : String();
}

bool Platform::mountLogicalDrives()
{
   Varnok::FS::Mount(FS::HostRootName, FS::createNativeFS("/"));
   Varnok::FS::SetFullPathRoot(FS::HostRootName);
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
