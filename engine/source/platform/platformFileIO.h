// Direct host file-system queries and changes on host paths ('/' separators), outside the mount system.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

namespace Platform
{
   /// True when the path begins with '/' or has ':' as its second character.
   bool isFullPath(const char* path);
   /// The process's current directory, interned.
   StringTableEntry getCurrentDirectory();
   /// True on success. In web deployment it does nothing and succeeds: the host owns the directory.
   bool setCurrentDirectory(const char* path);

   /// A plain file exists there (not a directory, device or pipe); false for a null or empty path.
   bool isFile(const char* path);
   bool isDirectory(const char* path);
   /// The size of a plain file (low 32 bits); -1 when there is none or the path is empty.
   S32 getFileSize(const char* path);
   /// Creates every directory named up to the path's last '/'; what follows it is a file name. Always
   /// true: directories that exist already, or cannot be made, are passed over.
   bool createPath(const char* path);
   /// Deletes a file, or removes an empty directory.
   bool fileDelete(const char* path);
   /// The host's temporary directory, interned, without a trailing '/'.
   StringTableEntry getTemporaryDirectory();
}
