// The volumes and directories of the start-up: the host's tree, the "game" root, and the directory of the
// start-up script.
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformServices.h"
#include "platform/platformVolume.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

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

bool Platform::testWritePermission(const char* directoryPath)
{
   if (!directoryPath || !*directoryPath)
      return false;
   return verifyWriteAccess((String(directoryPath) + "/").utf8());
}

bool Platform::verifyWriteAccess(const char* path)
{
   char full[1024];
   expandToFullPath(path ? path : "", full, sizeof(full));
   char* slash = dStrrchr(full, '/');
   if (!slash)
      return false;
   slash[slash == full ? 1 : 0] = 0;
   String target(full);
   if (!target.isEmpty() && target.utf8()[target.length() - 1] != '/')
      target += "/";
   target += "varnok_writetest.tmp";
   const char* probe = target.utf8();

   // A left-over probe (or a link put in its place) is removed, and the new one must be ours alone.
   unlink(probe);
   const int out = open(probe, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
   if (out < 0)
      return false;
   const U32 written = U32(time(nullptr));
   const bool wrote = write(out, &written, sizeof(written)) == ssize_t(sizeof(written));
   const bool closed = close(out) == 0;
   if (!wrote || !closed)
   {
      unlink(probe);
      return false;
   }
   const int in = open(probe, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
   if (in < 0)
   {
      unlink(probe);
      return false;
   }
   U32 read = 0;
   const bool gotBack = ::read(in, &read, sizeof(read)) == ssize_t(sizeof(read));
   close(in);
   unlink(probe);
   return gotBack && read == written;
}
