// Host path queries and the native volume factory, on POSIX.
#include "platform/platformFileIO.h"
#include "platform/platformVolume.h"
#include "platformWin32/win32Volume.h"
#include "platformWin32/winEPak.h"

#include "console/console.h"

#include "platform/platform.h"
#include "platform/platformServices.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Varnok::FS::FileSystemRef Platform::FS::createNativeFS(const String& rootPath)
{
   return new Varnok::Win32::Win32FileSystem(rootPath);
}

bool Platform::isFullPath(const char* path)
{
   return path && (path[0] == '/' || (path[0] && path[1] == ':'));
}

StringTableEntry Platform::getCurrentDirectory()
{
   char buffer[4096];
   if (!getcwd(buffer, sizeof(buffer)))
      return StringTable::EmptyString();
   return StringTable::insert(buffer, true);
}

bool Platform::setCurrentDirectory(const char* path)
{
   // Inside a web page the host owns the process's current directory.
   if (isWebDeployment())
      return true;
   return path && chdir(path) == 0;
}

bool Platform::isFile(const char* path)
{
   if (!path || !path[0])
      return false;
   if (const EPak::Archive* packs = EPak::get(); packs && packs->isFile(path))
      return true;
   struct stat st;
   return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool Platform::isDirectory(const char* path)
{
   struct stat st;
   return path && path[0] && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

S32 Platform::getFileSize(const char* path)
{
   if (!path || !path[0])
      return -1;
   if (const EPak::Archive* packs = EPak::get(); packs && packs->isFile(path))
      return packs->getFileSize(path);
   struct stat st;
   if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
      return -1;
   // A size that the 32-bit answer cannot hold would wrap into -1 or a small number.
   if (U64(st.st_size) > U64(S32_MAX))
   {
      Con::warnf("Platform::getFileSize - %s is larger than 2 GiB; reported as %d bytes", path, S32_MAX);
      return S32_MAX;
   }
   return S32(st.st_size);
}

bool Platform::createPath(const char* path)
{
   if (!path)
      return true;
   char buffer[4096];
   dStrcpy(buffer, path, sizeof(buffer));
   for (char* at = buffer + 1; *at; ++at)
      if (*at == '/')
      {
         *at = 0;
         mkdir(buffer, 0777);
         *at = '/';
      }
   return true;
}

bool Platform::fileDelete(const char* path)
{
   if (!path || !path[0])
      return false;
   if (isFile(path))
      return unlink(path) == 0;
   return rmdir(path) == 0;
}

StringTableEntry Platform::getTemporaryDirectory()
{
   const char* dir = std::getenv("TMPDIR");
   if (!dir || !dir[0] || !isDirectory(dir))
      dir = "/tmp";
   char buffer[4096];
   dStrcpy(buffer, dir, sizeof(buffer));
   dsize_t length = dStrlen(buffer);
   while (length > 1 && buffer[length - 1] == '/')
      buffer[--length] = 0;
   return StringTable::insert(buffer, true);
}

Platform::HostLogFile::HostLogFile(const char* path)
{
   if (path && path[0])
      mDescriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

Platform::HostLogFile::~HostLogFile()
{
   if (mDescriptor >= 0)
      ::close(mDescriptor);
}

bool Platform::HostLogFile::write(const char* bytes, U32 length)
{
   if (mDescriptor < 0)
      return false;
   while (length > 0)
   {
      const ssize_t written = ::write(mDescriptor, bytes, length);
      if (written < 0 && errno == EINTR)
         continue;
      if (written <= 0)
         return false;
      bytes += written;
      length -= U32(written);
   }
   return true;
}
