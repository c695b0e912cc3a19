// Host path services of the script file functions: the executable's name and directory, full and relative
// forms of host paths, directory and file listings, file times and file copies. Paths use '/' separators.
#pragma once

#include "core/stringTable.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "platform/platformTime.h"
#include "platform/types.h"

namespace Platform
{
   /// The running executable's file name and its directory (the main script directory), interned and
   /// computed once. In web deployment the directory is the current directory.
   StringTableEntry getExecutableName();
   StringTableEntry getExecutablePath();

   /// Preference files live exactly where their name says: the name interned ("" for none).
   StringTableEntry getPrefsPath(const char* file = nullptr);

   /// Writes the full form of path into out (at most size - 1 characters) and returns out. A full path is
   /// copied; a relative one is resolved against base (the current directory when null): ".." climbs one
   /// level, "." is skipped, "~" stands for the value of $defaultGame, and the last segment is appended
   /// as it stands.
   /// path without its extension when the text from its last '.' to the end equals one of extensions
   /// (each with its leading dot) without regard to case; otherwise path unchanged.
   String stripKnownExtension(const String& path, const Vector<String>& extensions);

   char* expandToFullPath(const char* path, char* out, U32 size, const char* base = nullptr);

   /// path expressed relative to the directory to (relative inputs count from the main script
   /// directory), interned.
   StringTableEntry makeRelativePath(const char* path, const char* to);

   /// One file of a listing: its directory as the caller named it, its name and its size.
   struct FileInfo
   {
      StringTableEntry pFullPath;
      StringTableEntry pFileName;
      U32 fileSize;
   };

   /// Appends every file under path (depth 0: this directory only, n: n levels below, -1: all); false
   /// when path is no directory.
   bool dumpPath(const char* path, Vector<FileInfo>& fileList, S32 depth = -1);
   /// Appends the directories under path: the base itself and everything down to depth levels below it
   /// (-1: all), as full paths, or relative to the base with noBasePath (the base then left out). False
   /// when path is no directory.
   bool dumpDirectories(const char* path, Vector<StringTableEntry>& directoryList, S32 depth = 0,
                        bool noBasePath = false);

   /// A host file time: 100-nanosecond ticks since 1601-01-01 UTC.
   typedef U64 FileTime;
   /// The creation and modification times of a file or directory (either output may be null). The
   /// creation time is the birth time where the file system records one, else the modification time.
   bool getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime);
   /// -1, 0 or 1 as a is earlier than, equal to or later than b.
   S32 compareFileTimes(FileTime a, FileTime b);
   /// compareFileTimes of the two files' modification times; -1 when either cannot be read.
   S32 compareModifiedTimes(const char* pathA, const char* pathB);
   /// Sets the access and modification times of the path's file to now; false on failure.
   bool touchPath(const Varnok::Path& path);
   /// The local calendar time of a file time.
   void fileToLocalTime(FileTime fileTime, LocalTime* localTime);
   /// The short date, a tab and the time, in the user's locale.
   String formatLocalTime(const LocalTime& localTime);

   /// Copies a file. With failIfExists an existing target is left alone and the copy fails; otherwise
   /// the target is replaced whole (written beside it, then renamed over it).
   bool copyFile(const char* from, const char* to, bool failIfExists);
}
