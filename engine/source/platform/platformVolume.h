// The platform's side of the virtual file system: the native volume that stands for a host directory, and
// the volumes and directories the start-up sets up.
//
// This host has a single tree of directories and no drive letters: mountLogicalDrives mounts the host's
// root directory under the root name "host", so a host path "/x/y.cs" is "host:/x/y.cs" to the virtual
// file system (getVirtualPath converts; the mount system gives a full path without a root to "host"
// itself). The engine's own files live under "game:/"; getHostPath maps any of these back to the host.
#pragma once

#include "core/stringTable.h"
#include "core/volume.h"

namespace Platform
{
   namespace FS
   {
      /// A file system for the host directory rootPath ('/' separators), with its change notifier.
      Varnok::FS::FileSystemRef createNativeFS(const String& rootPath);

      /// The root name of the host's root directory in the virtual file system.
      extern const char* const HostRootName;
      /// The virtual path of a host path: an absolute host path gets the host root in front; anything
      /// else (a relative path, or one that names a root already) is returned as it is.
      String getVirtualPath(const char* hostPath);
      /// The host path of a path of the mounted file systems ("host:/x", "/x", "game:/x", or a relative
      /// name, which counts from the working directory as every lookup does), "." and ".." resolved and a
      /// trailing '/' kept. Empty when no mounted file system maps the path to a host directory.
      String getHostPath(const char* path);
      /// getHostPath of a path that lies on the host volume ("/x", "host:/x", or a relative name while the
      /// working directory is there); empty for a path of any other volume.
      String getHostVolumePath(const char* path);
   }

   /// Mounts the host's root directory (see above) and makes the process's current directory the virtual
   /// working directory. Returns true.
   bool mountLogicalDrives();
   /// Mounts the root "game" on getExecutableOrCurrentDirectory; the mount's result.
   bool mountGameRoot();
   /// Builds the process-wide pack-file archive from the packs in the current directory, whose files the
   /// native file system then serves before the disk's; true when at least one pack was loaded.
   bool openPackFiles();
   /// The directory of the process's executable; in web deployment the process's current directory.
   String getExecutableOrCurrentDirectory();

   /// True when files can be written in the host directory of the path's directory part (the text up to
   /// its last '/'; volume paths and relative paths count as expandToFullPath makes them full): a probe
   /// file is written, read back and removed.
   bool verifyWriteAccess(const char* path);
   /// True when a probe file ("varnok_writetest.tmp") can be created and written in the host directory;
   /// the probe is removed afterwards.
   bool testWritePermission(const char* directoryPath);

   /// The directory of the start-up script: the one last recorded (interned), or the executable's
   /// directory until one is.
   StringTableEntry getMainDotCsDir();
   void setMainDotCsDir(const char* dir);
}
