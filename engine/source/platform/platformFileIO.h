// Direct host file-system queries and changes on host paths ('/' separators), outside the mount system.
#pragma once

#include "core/stringTable.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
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

   /// A host file written from its start for a log: each write reaches the system at once, so that what
   /// was written survives a crash of the process.
   class HostLogFile
   {
   public:
      /// Creates the file, or empties it; isOpen() is false when that fails.
      explicit HostLogFile(const char* path);
      ~HostLogFile();
      HostLogFile(const HostLogFile&) = delete;
      HostLogFile& operator=(const HostLogFile&) = delete;

      bool isOpen() const { return mDescriptor >= 0; }
      /// Appends the bytes; false when not all of them could be written.
      bool write(const char* bytes, U32 length);

   private:
      S32 mDescriptor = -1;
   };
   /// The user's data directory ($XDG_DATA_HOME, else ~/.local/share; created when missing), interned;
   /// "" when the user has no home.
   StringTableEntry getUserDataDirectory();
   /// The user's documents directory (~/Documents when it exists, else the home directory), interned; ""
   /// when neither is known.
   StringTableEntry getUserHomeDirectory();

   /// Whether the directory holds a subdirectory that is not excluded. Clears the exclusion list.
   bool hasSubDirectory(const char* path);
   /// Sets the file's modification time to now; false when it cannot.
   bool touchFile(const char* path);

   /// Directory names (exact, case-sensitive) that listings pass over; dumpDirectories and
   /// hasSubDirectory clear the list when they are done.
   void addExcludedDirectory(const char* name);
   void clearExcludedDirectories();
   bool isExcludedDirectory(const char* name);

   /// The path relative to the main script directory when it lies under it, else relative to the current
   /// directory when it lies under that, else the path without one leading '/'; interned.
   StringTableEntry stripBasePath(const char* path);
   /// The path without its extension (from the last '.') when that is one of the listed extensions
   /// (compared without regard to case); otherwise the path unchanged.
   String stripExtension(const String& path, const Vector<String>& extensions);
}
