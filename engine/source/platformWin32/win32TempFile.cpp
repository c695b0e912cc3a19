// Temporary files in a private host directory (made with mkdtemp, mode 0700), created with mkstemp so
// that no existing file is ever opened, truncated or removed in their place.
#include "platform/platformTempFile.h"

#include "platform/platformVolume.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
   const char* const sTempVolume = "engineTemp";

   // The host directory, made on first use and removed at exit when it is empty.
   struct TempDirectory
   {
      String hostPath;
      Varnok::FS::FileSystemRef volume; ///< the native volume mounted for it
      ~TempDirectory()
      {
         if (!hostPath.isEmpty())
            rmdir(hostPath.utf8());
      }
   };

   TempDirectory& tempDirectory()
   {
      static TempDirectory dir;
      return dir;
   }

   bool makeDirectory()
   {
      const char* base = getenv("TMPDIR");
      if (!base || !*base)
         base = "/tmp";
      String pattern = Varnok::Path::join(Varnok::Path::cleanSeparators(base), '/', "skelmore-XXXXXX");
      Vector<char> buffer;
      buffer.setSize(pattern.length() + 1);
      dMemcpy(buffer.address(), pattern.utf8(), pattern.length() + 1);
      if (!mkdtemp(buffer.address()))
         return false;
      tempDirectory().hostPath = buffer.address();
      tempDirectory().volume = nullptr;
      return true;
   }

   // Mounts the directory (again, should something have unmounted it or put another volume there).
   bool mountDirectory()
   {
      TempDirectory& dir = tempDirectory();
      const Varnok::FS::FileSystemRef mounted =
         Varnok::FS::GetFileSystem(Varnok::Path(String(sTempVolume) + ":/"));
      if (mounted && mounted.getPointer() == dir.volume.getPointer())
         return true;
      if (mounted)
         Varnok::FS::Unmount(sTempVolume);
      dir.volume = Platform::FS::createNativeFS(dir.hostPath);
      return Varnok::FS::Mount(sTempVolume, dir.volume);
   }

   // mkstemp in the directory; the name of the new file, or an empty String.
   String makeFile(const char* prefix)
   {
      const String pattern = tempDirectory().hostPath + "/" + prefix + "XXXXXX";
      Vector<char> buffer;
      buffer.setSize(pattern.length() + 1);
      dMemcpy(buffer.address(), pattern.utf8(), pattern.length() + 1);
      const int fd = mkstemp(buffer.address());
      if (fd < 0)
         return String();
      close(fd);
      const char* name = dStrrchr(buffer.address(), '/');
      return String(name ? name + 1 : buffer.address());
   }
}

String Platform::FS::createTemporaryFile(const char* prefix)
{
   if (tempDirectory().hostPath.isEmpty() && !makeDirectory())
      return String();

   String name = makeFile(prefix);
   if (name.isEmpty())
   {
      // The directory may have been cleaned away under us: make a new one once.
      if (!makeDirectory())
         return String();
      name = makeFile(prefix);
      if (name.isEmpty())
         return String();
   }
   if (!mountDirectory())
   {
      unlink((tempDirectory().hostPath + "/" + name).utf8());
      return String();
   }
   return String(sTempVolume) + ":/" + name;
}
