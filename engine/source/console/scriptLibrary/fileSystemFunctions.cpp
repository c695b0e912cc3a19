// The script file functions: collapsing file names with the named path expandos, the file search that
// findFirstFile and its relatives share, and the console functions that query and change files.
//
// Names given to these functions are script names: "~/" and "./" are expanded against the running script
// (Con::expandScriptFilename). Searches, CRCs and existence tests go through the mounted file systems; sizes,
// times, deletions and copies through the host paths that the mounted file systems map those names to, so
// that every function finds the same file for the same name ("/x" and "host:/x" are one host file; a
// relative name counts from "game:/").
#include "console/console.h"

#include "console/consoleInternal.h"
#include "core/volume.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformShellOpen.h"
#include "platform/platformVolume.h"

namespace
{
   // Turns script names into paths of the mounted file systems (expandedPath) or of the host
   // (expandedHostPath) and runs the console's file functions on the result. Two process-wide
   // stores sit behind it: the table of path expandos, changed through the Con functions, and the
   // file list of the latest search. buildFileList fills that list for both the find and the count
   // functions, and findNext walks it, so a find loop must not start another search before it is
   // done. Most failures reach the script as "", false, 0 or -1 rather than as a stop.
   constexpr U32 NameBufferSize = 1024;

   // --- path expandos -------------------------------------------------------------------------------------

   struct PathExpando
   {
      String name; ///< lower-cased
      StringTableEntry path;
      bool toolsOnly;
   };

   // Returns the table by reference, so callers change the shared entries in place. An index from
   // findExpando holds only until an entry is erased.
   Vector<PathExpando>& pathExpandos()
   {
      // Lives for the process: it may be asked during static destruction, after String's own statics.
      static Vector<PathExpando>* expandos = new Vector<PathExpando>;
      return *expandos;
   }

   // Lower-cases the name, so "Tools" and "tools" are one expando. Stored names and looked-up
   // names must both pass through here, since findExpando compares them exactly. Null gives an
   // empty key.
   String expandoKey(const char* name)
   {
      String key;
      for (const char* p = name ? name : ""; *p; ++p)
         key += dTolower(*p);
      return key;
   }

   // Entries are told apart by their whole names: two names that merely hash alike stay two expandos.
   S32 findExpando(const char* name)
   {
      const String key = expandoKey(name);
      Vector<PathExpando>& expandos = pathExpandos();
      for (U32 i = 0; i < expandos.size(); ++i)
         if (expandos[i].name == key)
            return S32(i);
      return -1;
   }

   // Null when no such expando is set; collapseScriptFilename relies on that to pass over it.
   StringTableEntry expandoPath(const char* name)
   {
      const S32 index = findExpando(name);
      return index < 0 ? nullptr : pathExpandos()[U32(index)].path;
   }

   // --- the file list of the last search ----------------------------------------------------------------

   struct FileSearch
   {
      Vector<String> files;
      // Index of the name findNext hands out next. findFirst sets it to 1, having returned entry 0
      // itself.
      U32 next = 0;
   };

   // There is one search for the whole process, shared by the plain and the multi-expression
   // functions.
   FileSearch& fileSearch()
   {
      static FileSearch* search = new FileSearch;
      return *search;
   }

   String withForwardSlashes(const char* text)
   {
      String copy(text ? text : "");
      copy.replace('\\', '/');
      return copy;
   }

   /// Expands a script name and normalises it; false with an empty path when the expansion fails.
   bool expandedPath(const char* name, Varnok::Path& out)
   {
      char expanded[NameBufferSize];
      const String clean = withForwardSlashes(name);
      if (!Con::expandScriptFilename(expanded, sizeof(expanded), clean.utf8()))
      {
         // The path is emptied so that a caller which ignores the result, as getFileCRC does,
         // looks up an empty path and not a leftover one.
         out = Varnok::Path();
         return false;
      }
      out = Varnok::Path(Varnok::Path::compressPath(String(expanded)));
      return true;
   }

   /// Writes the host path of a path of the mounted file systems; "" when none maps it.
   void hostPathOf(const char* path, char* out, U32 size)
   {
      dStrcpy(out, Platform::FS::getHostPath(path).utf8(), size);
   }

   /// Expands a script name and writes its host path; "" when it does not expand or maps to no host path.
   void expandedHostPath(const char* name, char* out, U32 size)
   {
      char expanded[NameBufferSize];
      if (!Con::expandScriptFilename(expanded, sizeof(expanded), withForwardSlashes(name).utf8()))
      {
         // An empty string is the failure signal here. Callers test path[0] before they touch the
         // host file system.
         out[0] = 0;
         return;
      }
      hostPathOf(expanded, out, size);
   }

   /// The path of a directory named by text: its last part is a directory, not a file name.
   Varnok::Path directoryOf(const String& text)
   {
      const Varnok::Path split(text);
      Varnok::Path directory;
      directory.setRoot(split.getRoot());
      // Splitting treats the last part as a file name, so it is joined back on. The full file name
      // is used so that a directory such as "maps.old" keeps what follows its dot.
      directory.setPath(Varnok::Path::join(split.getPath(), '/', split.getFullFileName()));
      return directory;
   }

   /// Builds the file list of a search: the directory part of the pattern is where it starts, the file
   /// part what names must match. Returns the number of names found, or -1 with an error.
   S32 buildFileList(const char* pattern, bool recurse, bool multiMatch)
   {
      FileSearch& search = fileSearch();
      // Cleared before any check, so after a failed search findNext finds nothing instead of names
      // from the search before.
      search.files.clear();
      search.next = 0;

      const String clean = withForwardSlashes(pattern);
      if (clean.isEmpty())
      {
         Con::errorf("findFirstFile() requires a search pattern");
         return -1;
      }

      char expanded[NameBufferSize];
      if (!Con::expandScriptFilename(expanded, sizeof(expanded), clean.utf8()))
      {
         Con::errorf("findFirstFile() given initial directory cannot be expanded: '%s'", clean.utf8());
         return -1;
      }

      const Varnok::Path given(Varnok::Path::compressPath(String(expanded)));
      String directoryPart = given.getPath();
      // A pattern dir/*/x searches from dir, a pattern dir/ab*/x from dir/ab.
      if (directoryPart.length() > 0 && directoryPart.utf8()[directoryPart.length() - 1] == '*')
      {
         U32 keep = directoryPart.length() - 1;
         if (keep > 0 && directoryPart.utf8()[keep - 1] == '/')
            --keep;
         directoryPart = directoryPart.substr(0, keep);
      }
      // Relative means neither a root such as "game:" nor a leading slash. It decides both that
      // the current directory is put in front here and that it is taken off the found names again
      // below.
      const bool relative = given.getRoot().isEmpty() && (directoryPart.isEmpty() || directoryPart.utf8()[0] != '/');
      const String cwd = Varnok::FS::GetCwd().getFullPath();
      String directoryText = given.getRoot().isEmpty() ? directoryPart : given.getRoot() + ":" + directoryPart;
      if (relative)
         directoryText = Varnok::Path::join(cwd, '/', directoryText);
      const Varnok::Path directory = directoryOf(directoryText);

      if (!Varnok::FS::IsDirectory(directory))
      {
         Con::errorf("findFirstFile() invalid initial search directory: '%s'", directory.getFullPath().utf8());
         return -1;
      }

      const char* lastSlash = dStrrchr(expanded, '/');
      const char* filePattern = lastSlash ? lastSlash + 1 : expanded;
      if (!filePattern[0])
      {
         Con::errorf("findFirstFile() requires a search expression: '%s'", clean.utf8());
         return -1;
      }

      const S32 count = Varnok::FS::FindByPattern(directory, String(filePattern), recurse, search.files, multiMatch);
      // Gives the names back in the form the pattern had. With the current directory "game:/" (6
      // characters), "game:/art/a.png" becomes "art/a.png". Names that do not start with it stay
      // whole.
      if (relative && count > 0)
      {
         for (String& name : search.files)
            if (name.length() >= cwd.length() && dStrncmp(name.utf8(), cwd.utf8(), cwd.length()) == 0)
               name = name.substr(cwd.length());
      }
      return count;
   }

   const char* findFirst(S32 argc, const char** argv, bool multiMatch)
   {
      // Subdirectories are searched unless the script passes a false second argument.
      const bool recurse = argc > 2 ? stringToBool(argv[2]) : true;
      const S32 count = buildFileList(argv[1], recurse, multiMatch);
      FileSearch& search = fileSearch();
      // Entry 0 is returned by this call, so findNext goes on at 1. After a failed or empty search
      // the list has size 0, and findNext sees 1 >= 0 and returns "".
      search.next = 1;
      if (count < 0)
      {
         Con::errorf("findFirstFile() search directory not found: '%s'", argv[1]);
         return "";
      }
      // The name is copied to a return buffer because the next search clears the list that owns
      // it.
      return search.files.empty() ? "" : Con::getReturnBuffer(search.files[0].utf8());
   }

   const char* findNext()
   {
      FileSearch& search = fileSearch();
      // Once the list is used up, every further call returns "" until a new search fills it.
      if (search.next >= search.files.size())
         return "";
      return Con::getReturnBuffer(search.files[search.next++].utf8());
   }

   S32 countFiles(S32 argc, const char** argv, bool multiMatch)
   {
      const bool recurse = argc > 2 ? stringToBool(argv[2]) : true;
      // Counting is a full search: it replaces the shared list and sets next to 0. A count made
      // inside a find loop therefore ends that loop's search, and the following findNext returns
      // the first name of the counted list.
      const S32 count = buildFileList(argv[1], recurse, multiMatch);
      // The -1 of a failed search becomes 0, so a script sees no difference from an empty result;
      // the error lines tell them apart.
      return count < 0 ? 0 : count;
   }

   /// The text after the last '/' or '\\'.
   const char* afterLastSeparator(const char* text)
   {
      // Without a separator the whole text is the name; with one at the very end the result is "".
      // The pointer returned points into text, which filePath uses to work out where the directory
      // ends.
      const char* name = text;
      for (const char* p = text; *p; ++p)
         if (*p == '/' || *p == '\\')
            name = p + 1;
      return name;
   }

   const char* formatFileTime(const char* name, bool created)
   {
      char path[NameBufferSize];
      expandedHostPath(name, path, sizeof(path));
      // "" stands for every failure: a name without a host path as well as times that cannot be
      // read.
      if (!path[0])
         return "";
      Platform::FileTime createTime = 0;
      Platform::FileTime modifyTime = 0;
      if (!Platform::getFileTimes(path, &createTime, &modifyTime))
         return "";
      Platform::LocalTime local;
      Platform::fileToLocalTime(created ? createTime : modifyTime, &local);
      return Con::getReturnBuffer(Platform::formatLocalTime(local).utf8());
   }

   /// Copies a directory tree: every directory below the source first, then every file to the same
   /// relative place.
   bool copyDirectoryTree(const char* from, const char* to, bool noOverwrite)
   {
      // The length of the source path, cut off the front of each file's directory below to get its
      // place relative to the source.
      const dsize_t fromLength = dStrlen(from);
      String target(to);
      if (!Platform::isDirectory(to))
      {
         // The added slash marks the last part as a directory, so createPath makes it too instead
         // of taking it for a file name. Success is judged by looking for the directory
         // afterwards.
         Platform::createPath((target + "/").utf8());
         if (!Platform::isDirectory(to))
            return false;
      }

      Vector<StringTableEntry> directories;
      // -1 asks for all depths, and true for names without the source path in front, so they can
      // be put straight behind the target. Creating the directories before the files means that
      // each copy finds its directory in place.
      Platform::dumpDirectories(from, directories, -1, true);
      for (StringTableEntry sub : directories)
      {
         const String made = target + (sub[0] == '/' ? "" : "/") + sub;
         Platform::createPath((made + "/").utf8());
         if (!Platform::isDirectory(made.utf8()))
            return false;
      }

      Vector<Platform::FileInfo> files;
      Platform::dumpPath(from, files, -1);
      for (const Platform::FileInfo& file : files)
      {
         const char* relativeDir = file.pFullPath + (dStrlen(file.pFullPath) >= fromLength ? fromLength : 0);
         const String source = String(file.pFullPath) + "/" + file.pFileName;
         String destination = target;
         // The slash is needed when the source path itself ended in one. From "C:/a" (4
         // characters), "C:/a/b" leaves "/b"; from "C:/a/" (5) it leaves "b". Both become target +
         // "/b/" + file name. A file directly in the source leaves "" and goes to target + "/" +
         // file name.
         if (relativeDir[0] && relativeDir[0] != '/')
            destination += "/";
         destination += relativeDir;
         destination += "/";
         destination += file.pFileName;
         // The first failure ends the copy, and what was copied before it stays. With noOverwrite
         // an existing destination file can be such a failure.
         if (!Platform::copyFile(source.utf8(), destination.utf8(), noOverwrite))
            return false;
      }
      return true;
   }
}

// --- collapsing names and the expandos -------------------------------------------------------------------

bool Con::collapseScriptFilename(char* buffer, U32 size, const char* name)
{
   if (!buffer || !size)
      return false;
   if (!name)
      name = "";

   struct Candidate
   {
      const char* path;
      const char* replacement;
   };
   // Tried in order, and the first match wins. The expandos stand before the current and
   // executable directories because they may lie inside them, and a match there would lose the "~"
   // or "^tools" form.
   const Candidate candidates[] = {
      {expandoPath("game"), "~"},
      {expandoPath("tools"), "^tools"},
      {Platform::getCurrentDirectory(), ""},
      {Platform::getExecutablePath(), ""},
   };

   for (const Candidate& candidate : candidates)
   {
      // Skips expandos that are not set, and empty paths: a prefix of length 0 would match every
      // name.
      if (!candidate.path || !candidate.path[0])
         continue;
      if (dStrnicmp(name, candidate.path, dStrlen(candidate.path)) != 0)
         continue;
      const char* relative = Platform::makeRelativePath(name, candidate.path);
      // With the game expando at "C:/g/game", "C:/g/game/x.cs" becomes "~/x.cs". The two directory
      // candidates have no replacement and leave just the relative path.
      if (candidate.replacement[0])
         dSprintf(buffer, size, "%s/%s", candidate.replacement, relative);
      else
         dStrcpy(buffer, relative, size);
      return true;
   }

   // A name under none of the candidates is passed on unchanged, and this still counts as success;
   // false is returned only when there is no buffer to write to.
   dStrcpy(buffer, name, size);
   return true;
}

StringTableEntry Con::setScriptPathExpando(const char* expando, const char* path, bool toolsOnly)
{
   // The path is interned with its case kept, and null is stored as an empty path. The interned
   // pointer is also the return value.
   const StringTableEntry interned = StringTable::insert(path ? path : "", true);
   const S32 index = findExpando(expando);
   // Setting a known expando again replaces its path and flag in place, so a name is never in the
   // table twice.
   if (index >= 0)
   {
      pathExpandos()[U32(index)].path = interned;
      pathExpandos()[U32(index)].toolsOnly = toolsOnly;
      return interned;
   }
   pathExpandos().push_back({expandoKey(expando), interned, toolsOnly});
   return interned;
}

void Con::removeScriptPathExpando(const char* expando)
{
   // Removing a name that is not set does nothing.
   const S32 index = findExpando(expando);
   if (index >= 0)
      pathExpandos().erase(U32(index));
}

bool Con::isScriptPathExpando(const char* expando)
{
   return findExpando(expando) >= 0;
}

ConsoleFunction(expandFilename, const char*, 2, 2, "(string filename)")
{
   char* result = Con::getReturnBuffer(NameBufferSize);
   // A failed expansion gives the script an empty string, whatever the attempt may have left in
   // the buffer.
   if (!Con::expandScriptFilename(result, NameBufferSize, argv[1]))
      result[0] = 0;
   return result;
}

ConsoleFunction(expandOldFilename, const char*, 2, 2, "(string filename)")
{
   char* result = Con::getReturnBuffer(NameBufferSize);
   if (!Con::expandScriptFilename(result, NameBufferSize, argv[1]))
      result[0] = 0;
   return result;
}

ConsoleToolFunction(collapseFilename, const char*, 2, 2, "(string filename)")
{
   char* result = Con::getReturnBuffer(NameBufferSize);
   Con::collapseScriptFilename(result, NameBufferSize, argv[1]);
   return result;
}

ConsoleToolFunction(setScriptPathExpando, void, 3, 4, "(string expando, string path[, bool toolsOnly])")
{
   // Without the third argument toolsOnly is false, also when an expando that had it set is set
   // again.
   Con::setScriptPathExpando(argv[1], argv[2], argc == 4 ? stringToBool(argv[3]) : false);
}

ConsoleToolFunction(removeScriptPathExpando, void, 2, 2, "(string expando)")
{
   Con::removeScriptPathExpando(argv[1]);
}

ConsoleToolFunction(isScriptPathExpando, bool, 2, 2, "(string expando)")
{
   return Con::isScriptPathExpando(argv[1]);
}

// --- FileSystem ------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(FileSystem,
                          "Functions allowing you to search for files, read them, write them, and access their "
                          "properties.");

ConsoleFunction(findFirstFile, const char*, 2, 3,
                "(string pattern [, bool recurse]) Returns the first file in the directory system matching the given "
                "pattern.")
{
   return findFirst(argc, argv, false);
}

ConsoleFunction(findNextFile, const char*, 1, 2,
                "([string pattern]) Returns the next file matching a search begun in findFirstFile.")
{
   // Continues whichever search ran last, whether a plain or a multi-expression function began it.
   return findNext();
}

ConsoleFunction(getFileCount, S32, 2, 3,
                "(string pattern [, bool recurse]) Returns the number of files in the directory tree that match the "
                "given pattern")
{
   return countFiles(argc, argv, false);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 3,
                "(string pattern [, bool recurse]) Returns the first file in the directory system matching the given "
                "pattern.")
{
   return findFirst(argc, argv, true);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 1, 2,
                "([string pattern]) Returns the next file matching a search begun in findFirstFile.")
{
   return findNext();
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 3,
                "(string pattern [, bool recurse]) Returns the number of files in the directory tree that match the "
                "given pattern")
{
   return countFiles(argc, argv, true);
}

ConsoleFunction(getFileCRC, S32, 2, 2, "getFileCRC(filename)")
{
   Varnok::Path path;
   // The result can be ignored: a failed expansion leaves path empty, and the missing node is
   // reported below.
   expandedPath(argv[1], path);
   Varnok::FS::FileNodeRef node = Varnok::FS::GetFileNode(path);
   if (!node)
   {
      Con::errorf("getFileCRC() - could not access file: [%s]",
                  Varnok::FS::GetMountSystem()->normalize(path).getFullPath().utf8());
      return -1;
   }
   // Scripts get the checksum as a signed number, so values above 2147483647 come out negative.
   return S32(node->getChecksum());
}

ConsoleFunction(isFile, bool, 2, 2, "isFile(fileName)")
{
   Varnok::Path path;
   // && keeps a name that cannot be expanded from being looked up at all.
   return expandedPath(argv[1], path) && Varnok::FS::IsFile(path);
}

ConsoleFunction(IsDirectory, bool, 2, 2,
                "( string: directory of form \"foo/bar\", do not include trailing /, case insensitive, directory must "
                "have files in it if you expect the directory to be in a zip )")
{
   Varnok::Path path;
   return expandedPath(argv[1], path) && Varnok::FS::IsDirectory(path);
}

ConsoleFunction(isWriteableFileName, bool, 2, 2, "isWriteableFileName(fileName)")
{
   Varnok::Path path;
   if (!expandedPath(argv[1], path))
      return false;
   // A name that no mounted file system serves cannot be written either.
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(path);
   if (!fs)
      return false;
   return !Varnok::FS::IsReadOnly(path);
}

ConsoleFunction(startFileChangeNotifications, void, 1, 1,
                "startFileChangeNotifications() - start watching resources for file changes")
{
   Varnok::FS::StartFileChangeNotifications();
}

ConsoleFunction(stopFileChangeNotifications, void, 1, 1,
                "stopFileChangeNotifications() - stop watching resources for file changes")
{
   Varnok::FS::StopFileChangeNotifications();
}

ConsoleFunction(getDirectoryList, const char*, 2, 3, "getDirectoryList(%path, %depth)")
{
   // A lone "/" is turned into an empty name before it is mapped. The name goes straight to
   // hostPathOf, without the script name expansion that the neighbouring functions use.
   const String given = withForwardSlashes(dStrcmp(argv[1], "/") == 0 ? "" : argv[1]);
   char full[NameBufferSize];
   // One byte is held back so that the slash appended below always has room.
   hostPathOf(given.utf8(), full, sizeof(full) - 1);
   const dsize_t length = dStrlen(full);
   if (length == 0)
      return "";
   if (full[length - 1] != '/')
      dStrcat(full, "/", sizeof(full));
   const S32 depth = argc > 2 ? dAtoi(argv[2]) : 0;

   Vector<StringTableEntry> directories;
   Platform::dumpDirectories(full, directories, depth, true);
   if (directories.empty())
      return "";

   // One byte for the terminator, plus each name with a tab: "a" and "bc" give 1 + 2 + 3 = 6,
   // while "a\tbc" with its terminator takes 5. The first name has no tab before it, so one byte
   // is spare.
   U32 total = 1;
   for (StringTableEntry dir : directories)
      total += U32(dStrlen(dir)) + 1;
   char* result = Con::getReturnBuffer(total);
   result[0] = 0;
   for (U32 i = 0; i < directories.size(); ++i)
   {
      if (i > 0)
         dStrcat(result, "\t", total);
      dStrcat(result, directories[i], total);
   }
   return result;
}

ConsoleFunction(fileSize, S32, 2, 2, "fileSize(fileName) returns filesize or -1 if no file")
{
   char path[NameBufferSize];
   expandedHostPath(argv[1], path, sizeof(path));
   // A name that maps to no host path is answered with -1, like a missing file.
   return path[0] ? Platform::getFileSize(path) : -1;
}

ConsoleFunction(fileModifiedTime, const char*, 2, 2,
                "fileModifiedTime( string fileName )\nReturns a platform specific formatted string with the last "
                "modified time for the file.")
{
   return formatFileTime(argv[1], false);
}

ConsoleFunction(fileCreatedTime, const char*, 2, 2,
                "fileCreatedTime( string fileName )\nReturns a platform specific formatted string with the creation "
                "time for the file.")
{
   return formatFileTime(argv[1], true);
}

ConsoleFunction(fileDelete, bool, 2, 2, "fileDelete('path')")
{
   char path[NameBufferSize];
   expandedHostPath(argv[1], path, sizeof(path));
   return path[0] && Platform::fileDelete(path);
}

ConsoleFunction(fileExt, const char*, 2, 2, "fileExt(fileName)")
{
   // The result keeps its dot and starts at the last one: "a.tar.gz" gives ".gz".
   const char* dot = dStrrchr(argv[1], '.');
   return dot ? dot : "";
}

ConsoleFunction(fileBase, const char*, 2, 2, "fileBase(fileName)")
{
   // Works on a copy in a return buffer, so that the dot can be overwritten without changing the
   // caller's argument. Only the last extension goes: "dir/a.tar.gz" gives "a.tar".
   char* result = Con::getReturnBuffer(afterLastSeparator(argv[1]));
   char* dot = dStrrchr(result, '.');
   if (dot)
      *dot = 0;
   return result;
}

ConsoleFunction(fileName, const char*, 2, 2, "fileName(filePathName)")
{
   return Con::getReturnBuffer(afterLastSeparator(argv[1]));
}

ConsoleFunction(filePath, const char*, 2, 2, "filePath(fileName)")
{
   const char* name = afterLastSeparator(argv[1]);
   // No separator was found, so there is no directory part, and the index computed below would be
   // -1.
   if (name == argv[1])
      return "";
   char* result = Con::getReturnBuffer(argv[1]);
   // Cuts at the separator itself: in "a/b/c.txt" the name starts at 4, so index 3 is zeroed and
   // "a/b" is left.
   result[name - argv[1] - 1] = 0;
   for (char* p = result; *p; ++p)
      if (*p == '\\')
         *p = '/';
   return result;
}

ConsoleFunction(getWorkingDirectory, const char*, 1, 1, "alias to getCurrentDirectory()")
{
   return Platform::getCurrentDirectory();
}

ConsoleFunction(makeFullPath, const char*, 2, 3, "(string path, [string currentWorkingDir])")
{
   char* result = Con::getReturnBuffer(512);
   // Without a second argument null is passed as the directory to start from.
   Platform::expandToFullPath(argv[1], result, 512, argc > 2 ? argv[2] : nullptr);
   return result;
}

ConsoleFunction(makeRelativePath, const char*, 3, 3, "(string path, string to)")
{
   return Platform::makeRelativePath(argv[1], argv[2]);
}

ConsoleFunction(pathConcat, const char*, 3, 0, "(string path, string file1, [... fileN])")
{
   char* result = Con::getReturnBuffer(NameBufferSize);
   char base[NameBufferSize];
   dStrcpy(result, argv[1], NameBufferSize);
   for (S32 i = 2; i < argc; ++i)
   {
      // Each part is expanded against the result so far. That result is copied to base first,
      // because the call writes into the buffer it would otherwise still be reading from.
      dStrcpy(base, result, sizeof(base));
      Platform::expandToFullPath(argv[i], result, NameBufferSize, base);
   }
   return result;
}

ConsoleFunction(getExecutableName, const char*, 1, 1, "getExecutableName()")
{
   return Platform::getExecutableName();
}

ConsoleFunction(getMainDotCsDir, const char*, 1, 1, "getMainDotCsDir()")
{
   return Platform::getExecutablePath();
}

ConsoleToolFunction(openFolder, void, 2, 2, "openFolder(%path);")
{
   Platform::openFolder(argv[1]);
}

ConsoleToolFunction(openFile, void, 2, 2, "openFile(%path);")
{
   Platform::openFile(argv[1]);
}

ConsoleToolFunction(pathCopy, bool, 3, 4, "pathCopy(fromFile, toFile [, nooverwrite = true])")
{
   // Existing files are kept unless the script passes a false third argument.
   const bool noOverwrite = argc > 3 ? stringToBool(argv[3]) : true;
   char from[NameBufferSize];
   char to[NameBufferSize];
   expandedHostPath(argv[1], from, sizeof(from));
   expandedHostPath(argv[2], to, sizeof(to));
   if (!from[0] || !to[0])
      return false;

   if (Platform::isFile(from))
      return Platform::copyFile(from, to, noOverwrite);
   if (Platform::isDirectory(from))
   {
      // With noOverwrite a directory is copied only when nothing of the destination's name exists.
      // Without it the tree is copied into an existing directory, whose other files stay.
      if ((!Platform::isDirectory(to) && !Platform::isFile(to)) || !noOverwrite)
         return copyDirectoryTree(from, to, noOverwrite);
   }
   return false;
}

ConsoleToolFunction(getCurrentDirectory, const char*, 1, 1, "getCurrentDirectory()")
{
   return Platform::getCurrentDirectory();
}

ConsoleToolFunction(setCurrentDirectory, bool, 2, 2, "setCurrentDirectory(absolutePathName)")
{
   // Interned with its case kept, which matters on file systems that tell case apart.
   return Platform::setCurrentDirectory(StringTable::insert(argv[1], true));
}

ConsoleToolFunction(createPath, bool, 2, 2,
                    "createPath(\"file name or path name\");  creates the path or path to the file name")
{
   char path[NameBufferSize];
   expandedHostPath(argv[1], path, sizeof(path));
   // An empty host path returns false before anything is created.
   return path[0] && Platform::createPath(path);
}

ConsoleFunctionGroupEnd(FileSystem);
