// Host path services on POSIX: the executable's location, full and relative paths, listings, file times
// and copies.
#include "platform/platformPaths.h"

#include "console/console.h"
#include "console/interpreter/codeBlock.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformServices.h"
#include "platform/platformVolume.h"
#include "platformWin32/winEPak.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
   // Bytes in the stack buffers that hold path text in expandToFullPath and dumpPath, the final
   // zero included.
   constexpr U32 WorkSize = 1024;

   // Names that the directory walks skip, shared by the whole process. dumpDirectories and
   // hasSubDirectory empty the list before they return, so a caller adds its names again before
   // the next call; dumpPath reads the list and leaves it filled.
   std::vector<std::string> sExcludedDirectories;

   /// True when path is dir or lies under it, compared without regard to case.
   bool liesUnder(const char* path, const char* dir, size_t* restAt = nullptr)
   {
      // Trailing slashes are ignored, so "/game/" and "/game" name the same directory; a lone "/"
      // is kept.
      size_t length = dStrlen(dir);
      while (length > 1 && dir[length - 1] == '/')
         --length;
      // An empty dir has to be refused here, since a comparison over zero characters would match
      // whatever path is given.
      if (length == 0 || dStrnicmp(path, dir, length) != 0)
         return false;
      // The match must end where a segment ends: "/game" holds "/game" and "/game/x" but not
      // "/gamedata". The root is exempt because its one character is itself the separator.
      if (path[length] != 0 && path[length] != '/' && !(length == 1 && dir[0] == '/'))
         return false;
      // The offset of what follows dir and its separator: "/game/x" under "/game" gives 6, the
      // "x". A path equal to dir gives 5, its final zero, so the remainder is empty.
      if (restAt)
         *restAt = path[length] == '/' ? length + 1 : length;
      return true;
   }

   /// True when the path begins with a volume name of more than one character and a colon, before any
   /// '/' ("game:/x"); one letter and a colon is a drive, and full as it stands.
   bool hasVolumeRoot(const char* path)
   {
      const char* colon = dStrchr(path, ':');
      const char* slash = dStrchr(path, '/');
      // In "game:/x" the colon is at 4 and the slash at 5, so it counts; "c:/x" has its colon at 1
      // and does not, nor does "a/b:c", whose slash comes first.
      return colon && colon - path > 1 && (!slash || colon < slash);
   }

   // Both strings are interned, so they may be handed out as they are. A null name marks a
   // location that has not been resolved yet.
   struct ExecutableLocation
   {
      StringTableEntry name = nullptr;
      StringTableEntry path = nullptr;
   };

   // Resolves the location on the first call and returns the same object from then on.
   const ExecutableLocation& executableLocation()
   {
      static ExecutableLocation location;
      if (location.name)
         return location;

      // The current directory is taken once, at the first call; a later change of directory does
      // not alter the stored path.
      if (Platform::isWebDeployment())
      {
         location.path = Platform::getCurrentDirectory();
         location.name = StringTable::insert("Brackenhove.exe", true);
         return location;
      }

      char buffer[PATH_MAX];
      // readlink writes no final zero, so one byte is held back for it. A failure returns -1,
      // which becomes an empty string and leaves both name and path empty below.
      const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
      buffer[length > 0 ? length : 0] = 0;
      char* slash = dStrrchr(buffer, '/');
      if (!slash)
      {
         location.path = StringTable::insert("", true);
         location.name = StringTable::insert(buffer, true);
         return location;
      }
      // The name must be interned before the buffer is cut: for "/app" the cut falls on the name's
      // first character.
      location.name = StringTable::insert(slash + 1, true);
      // The root directory keeps its '/'.
      if (slash == buffer)
         slash[1] = 0;
      else
         *slash = 0;
      location.path = StringTable::insert(buffer, true);
      return location;
   }

   bool endsWithSlash(const std::string& text)
   {
      return !text.empty() && text.back() == '/';
   }

   // Every "./" segment dropped, every "../" removing the segment before it; a final "." or ".." that no
   // '/' follows stays.
   std::string normaliseSegments(const std::string& text)
   {
      const bool absolute = !text.empty() && text[0] == '/';
      // Segments keep their own '/', so joining them is plain concatenation: "/a/./b/../c" leaves
      // "a/" and "c", which give "/a/c". The empty segment in "a//b" is kept as "/".
      std::vector<std::string> segments;
      size_t start = absolute ? 1 : 0;
      while (true)
      {
         const size_t slash = text.find('/', start);
         if (slash == std::string::npos)
         {
            if (start < text.size())
               segments.push_back(text.substr(start));
            break;
         }
         const std::string segment = text.substr(start, slash - start);
         if (segment == "..")
         {
            // A ".." with nothing left to remove is dropped, so "/../x" becomes "/x".
            if (!segments.empty())
               segments.pop_back();
         }
         else if (segment != ".")
            segments.push_back(segment + "/");
         start = slash + 1;
      }
      std::string result = absolute ? "/" : "";
      for (const std::string& segment : segments)
         result += segment;
      return result;
   }

   // stat follows symbolic links, so a link to a directory counts as one; a dangling link or an
   // unreadable entry counts as none.
   bool isDirectoryEntry(const std::string& path)
   {
      struct stat st;
      return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
   }

   /// The directory that a relative path counts from when no base is given: the main script directory
   /// while a script from under it runs, else the current directory.
   const char* defaultBase()
   {
      const char* mainDir = Platform::getMainDotCsDir();
      const char* running = CodeBlock::getCurrentCodeBlockFullPath();
      // Without the name of a running block or a main directory, the current directory is the
      // base.
      if (running && mainDir && mainDir[0])
      {
         // Code blocks may be named relative to the working directory or by a volume path.
         const String host = running[0] == '/' ? String(running) : Platform::FS::getHostPath(running);
         if (liesUnder(host.utf8(), mainDir))
            return mainDir;
      }
      return Platform::getCurrentDirectory();
   }

   // The names in a directory without "." and "..", or false when it cannot be listed.
   bool listDirectory(const std::string& path, std::vector<std::string>& names)
   {
      // An empty path is read as the root directory.
      DIR* dir = opendir(path.empty() ? "/" : path.c_str());
      if (!dir)
         return false;
      while (dirent* entry = readdir(dir))
      {
         // Following these two would make the recursive walks revisit the same directory or climb
         // out of it.
         if (dStrcmp(entry->d_name, ".") == 0 || dStrcmp(entry->d_name, "..") == 0)
            continue;
         names.push_back(entry->d_name);
      }
      closedir(dir);
      return true;
   }

   // Adds the directory base + subPath, then walks its children. base stays the same through the
   // recursion while subPath grows. dumpDirectories starts currentDepth at -1, so depth 0 gives
   // the base and its direct children, depth 1 one level more, and -1 the whole tree.
   void dumpDirectoriesAt(const std::string& base, const std::string& subPath, Vector<StringTableEntry>& list,
                          S32 depth, S32 currentDepth, bool noBasePath)
   {
      // Decides who supplies the separator: below "/a/" the sub-paths read "b" and "b/c", below
      // "/a" they read "/b" and "/b/c". Either way base + subPath is a well-formed path.
      const bool baseEndsInSlash = endsWithSlash(base);
      std::string directory;
      if (subPath.empty())
         directory = base;
      else if (baseEndsInSlash && subPath[0] == '/')
         directory = base + subPath.substr(1);
      else
         directory = base + subPath;

      std::vector<std::string> names;
      if (!listDirectory(directory, names))
         return;

      // This compares the whole sub-path, and a match leaves out just this entry; its children are
      // still walked.
      if (!Platform::isExcludedDirectory(subPath.c_str()))
      {
         // With noBasePath the entries are sub-paths, and the base itself, whose sub-path is
         // empty, is left out.
         if (!noBasePath)
            list.push_back(StringTable::insert(directory.c_str(), true));
         else if (!subPath.empty())
            list.push_back(StringTable::insert(subPath.c_str(), true));
      }

      for (const std::string& name : names)
      {
         const std::string child = directory + (endsWithSlash(directory) ? "" : "/") + name;
         // Here the bare name is compared, and a match cuts off the whole subtree.
         if (Platform::isExcludedDirectory(name.c_str()) || !isDirectoryEntry(child))
            continue;
         std::string childSub;
         if (subPath.empty())
            childSub = baseEndsInSlash ? name : "/" + name;
         else
            childSub = subPath + (endsWithSlash(subPath) ? "" : "/") + name;
         if (depth == -1 || currentDepth < depth)
            dumpDirectoriesAt(base, childSub, list, depth, currentDepth + 1, noBasePath);
      }
   }

   // Adds the loose files of path and of the directories below it. depth counts down, 0 meaning
   // path alone and -1 no limit; level counts up regardless, so that an unlimited walk ends too.
   void dumpPathAt(const std::string& path, Vector<Platform::FileInfo>& list, S32 depth, U32 level)
   {
      std::vector<std::string> names;
      if (!listDirectory(path, names))
         return;
      const EPak::Archive* packs = EPak::get();
      for (const std::string& name : names)
      {
         const std::string child = path + (endsWithSlash(path) ? "" : "/") + name;
         struct stat st;
         // An entry that has vanished since the listing, or a link that leads nowhere, is passed
         // over without ending the walk.
         if (stat(child.c_str(), &st) != 0)
            continue;
         if (S_ISDIR(st.st_mode))
         {
            if (Platform::isExcludedDirectory(name.c_str()))
               continue;
            // Directory links can form cycles: a fixed depth bounds the walk.
            if ((depth > 0 || depth == -1) && level < 64)
               dumpPathAt(child, list, depth == -1 ? -1 : depth - 1, level + 1);
         }
         else if (S_ISREG(st.st_mode))
         {
            // The packed copy, listed already, hides the loose one.
            if (packs && packs->isFile(child.c_str()))
               continue;
            Platform::FileInfo info;
            // pFullPath holds the directory, in the form the caller gave it, and not the file's
            // own path.
            info.pFullPath = StringTable::insert(path.c_str(), true);
            info.pFileName = StringTable::insert(name.c_str(), true);
            // The size field has 32 bits: a larger file is reported as U32_MAX instead of wrapping
            // to a small number.
            info.fileSize = U64(st.st_size) > U64(U32_MAX) ? U32_MAX : U32(st.st_size);
            list.push_back(info);
         }
      }
   }

   // A FileTime counts steps of 100 nanoseconds from the start of 1601.
   constexpr U64 TicksPerSecond = 10000000ull;
   constexpr U64 SecondsFrom1601To1970 = 11644473600ull;

   // The start of 1970, second 0, becomes 11644473600 * 10000000 = 116444736000000000.
   Platform::FileTime toFileTime(const struct timespec& ts)
   {
      // The sum is signed so that a time before 1601 shows as negative and is returned as 0, where
      // an unsigned sum would wrap to a huge value.
      const S64 seconds = S64(ts.tv_sec) + S64(SecondsFrom1601To1970);
      if (seconds < 0)
         return 0;
      return U64(seconds) * TicksPerSecond + U64(ts.tv_nsec) / 100u;
   }

   // Copies every byte of one descriptor to another.
   bool copyDescriptor(int from, int to)
   {
      char buffer[64 * 1024];
      while (true)
      {
         const ssize_t got = read(from, buffer, sizeof(buffer));
         if (got == 0)
            return true;
         if (got < 0)
         {
            // A signal interrupted the call before it moved a byte, so the call is simply
            // repeated.
            if (errno == EINTR)
               continue;
            return false;
         }
         ssize_t done = 0;
         while (done < got)
         {
            // write may take fewer bytes than offered; the loop goes on from the first byte not
            // yet written.
            const ssize_t put = write(to, buffer + done, size_t(got - done));
            if (put < 0)
            {
               if (errno == EINTR)
                  continue;
               return false;
            }
            done += put;
         }
      }
   }
}

StringTableEntry Platform::getExecutableName()
{
   return executableLocation().name;
}

StringTableEntry Platform::getExecutablePath()
{
   return executableLocation().path;
}

// The name is interned as given, with no directory put in front; null gives the empty string.
StringTableEntry Platform::getPrefsPath(const char* file)
{
   return StringTable::insert(file ? file : "", true);
}

// Returns out. A null out or a zero size returns at once with nothing written. path and base are
// copied before out is written, so out may be the same buffer as either of them.
char* Platform::expandToFullPath(const char* path, char* out, U32 size, const char* base)
{
   if (!out || !size)
      return out;
   char work[WorkSize];
   dStrcpy(work, path ? path : "", sizeof(work));
   for (char* p = work; *p; ++p)
      if (*p == '\\')
         *p = '/';

   // A full path gets its backslashes turned and nothing more: "." and ".." segments stay in it.
   if (isFullPath(work))
   {
      dStrcpy(out, work, size);
      return out;
   }
   // A path of a mounted volume ("host:/x", "game:/x") is full already: it stands for its host path.
   if (hasVolumeRoot(work))
   {
      // When the volume has no host path, the text is passed on as it stands.
      const String host = FS::getHostPath(work);
      dStrcpy(out, host.isEmpty() ? work : host.utf8(), size);
      return out;
   }

   std::string result = base ? base : defaultBase();
   // The result is kept without a trailing '/' so that every segment adds exactly one.
   while (result.size() > 1 && result.back() == '/')
      result.pop_back();
   // The root becomes empty, because the '/' added before the next segment would otherwise give
   // "//x".
   if (result == "/")
      result.clear();

   // Each segment that ends in '/' is applied to result in turn. With base "/game",
   // "../art/./tex.png" goes from "/game" to "", then "/art", and ends as "/art/tex.png".
   const char* segment = work;
   while (const char* slash = dStrchr(segment, '/'))
   {
      const std::string name(segment, size_t(slash - segment));
      if (name == "..")
      {
         // An empty result has no '/' to find, so a surplus ".." stops at the root.
         const size_t last = result.rfind('/');
         if (last != std::string::npos)
            result.erase(last);
      }
      else if (name == "~")
      {
         // "~" stands for the script variable's value; when that is empty, the segment adds
         // nothing.
         const char* game = Con::getVariable("defaultGame");
         if (game[0])
            result += std::string("/") + game;
      }
      else if (name != "." && !name.empty())
         result += "/" + name;
      segment = slash + 1;
   }
   // The last segment is appended without being interpreted, so a final ".." stays. A path that is
   // empty or ends in '/' gives a result that ends in '/'.
   result += "/";
   result += segment;
   dStrcpy(out, result.c_str(), size);
   return out;
}

// Gives pathText as seen from the directory toText. Both are made full and normalised, then
// compared from the left; what remains of toText is turned into "../" steps and what remains of
// pathText is appended.
StringTableEntry Platform::makeRelativePath(const char* pathText, const char* toText)
{
   const std::string mainDir = getMainDotCsDir();
   std::string to = toText ? toText : "";
   std::string path = pathText ? pathText : "";

   // The target is treated as a directory, so it gets a final '/' in both branches; the count of
   // "../" steps below relies on that.
   if (!isFullPath(to.c_str()))
      to = mainDir + "/" + to + "/";
   else
   {
      if (to.size() > 1022)
         to.resize(1022);
      if (!endsWithSlash(to))
         to += '/';
   }
   if (!isFullPath(path.c_str()))
      path = mainDir + "/" + path;
   to = normaliseSegments(to);
   path = normaliseSegments(path);

   // Ends as the index of the first difference, ignoring case. It may fall in the middle of a
   // name, which the search for the last '/' below corrects.
   size_t agree = 0;
   while (agree < path.size() && agree < to.size() && dTolower(path[agree]) == dTolower(to[agree]))
      ++agree;
   // With no common start, no run of "../" leads from one to the other, so the normalised path is
   // returned.
   if (agree == 0)
      return StringTable::insert(path.c_str(), true);

   const std::string pathRest = path.substr(agree);
   const std::string toRest = to.substr(agree);
   const bool pathDone = pathRest.empty() || pathRest == "/";
   const bool toDone = toRest.empty() || toRest == "/";
   if (pathDone && toDone)
   {
      // Both name the same directory. "/game/" against "/game/" agrees up to a '/' and gives "./";
      // "/game" against "/game/" stops after the "e" and gives ".". agree is at least 1 here, so
      // agree - 1 is a valid index.
      const bool slashHere = (agree < path.size() && path[agree] == '/') || path[agree - 1] == '/';
      return StringTable::insert(slashHere ? "./" : ".", true);
   }

   // The target goes on past the common part, so the way leads up first. From "/game/art/" to
   // "/game/arms/x" the texts agree through "/game/ar"; stepping back to the '/' at 5 gives
   // "../arms/x".
   if (!toRest.empty())
   {
      // s: the last '/' of path inside the agreeing part (or the start), or the end of path when path is
      // used up where to goes on with a '/'.
      size_t s = path.rfind('/', agree - 1);
      bool fromStart = s == std::string::npos;
      // For "/game" seen from "/game/art/", s is 5, the end of path. One step up is counted, the
      // tail is empty, and the result is "..".
      if (pathRest.empty() && toRest[0] == '/')
      {
         s = path.size();
         fromStart = false;
      }
      std::string result;
      // One "../" for each '/' from s on, except the target's final one, which merely ends its
      // last directory.
      for (size_t i = fromStart ? 0 : s; i < to.size(); ++i)
         if (to[i] == '/' && i + 1 < to.size())
            result += "../";
      const std::string tail = fromStart ? path : (s < path.size() ? path.substr(s + 1) : std::string());
      if (tail.empty())
      {
         // Nothing follows the steps up, so the last one loses its '/'.
         if (!result.empty())
            result.pop_back();
      }
      else
         result += tail;
      return StringTable::insert(result.c_str(), true);
   }

   // The target is used up, so path lies below it: "/game/art/x.png" seen from "/game/" is
   // "art/x.png".
   return StringTable::insert(pathRest.c_str(), true);
}

// Lists packed files, then loose ones. False means that path is empty or no directory on the host;
// in the second case fileList may already hold packed files.
bool Platform::dumpPath(const char* path, Vector<FileInfo>& fileList, S32 depth)
{
   if (!path || !path[0])
      return false;
   // Packed files first: they are listed for the base directory and the directories above it.
   if (const EPak::Archive* packs = EPak::get())
   {
      char full[WorkSize];
      // The archive is asked with a full path, while the walk of the host directory below uses
      // path as given.
      expandToFullPath(path, full, sizeof(full), getCurrentDirectory());
      packs->listFiles(full, depth, fileList);
   }
   if (!isDirectory(path))
      return false;
   dumpPathAt(path, fileList, depth, 0);
   return true;
}

bool Platform::dumpDirectories(const char* path, Vector<StringTableEntry>& directoryList, S32 depth,
                               bool noBasePath)
{
   const bool found = path && isDirectory(path);
   if (found)
      dumpDirectoriesAt(path, std::string(), directoryList, depth, -1, noBasePath);
   // Exclusions hold for one call, and are dropped even when the directory was not found.
   clearExcludedDirectories();
   return found;
}

// Stops at the first subdirectory that is not excluded, then clears the exclusions, as
// dumpDirectories does.
bool Platform::hasSubDirectory(const char* path)
{
   bool found = false;
   std::vector<std::string> names;
   if (path && path[0] && listDirectory(path, names))
   {
      const std::string dir = endsWithSlash(path) ? path : std::string(path) + "/";
      for (const std::string& name : names)
         if (!isExcludedDirectory(name.c_str()) && isDirectoryEntry(dir + name))
         {
            found = true;
            break;
         }
   }
   clearExcludedDirectories();
   return found;
}

void Platform::addExcludedDirectory(const char* name)
{
   // Null is stored as an empty name, which matches the empty sub-path of the base in
   // dumpDirectoriesAt.
   sExcludedDirectories.push_back(name ? name : "");
}

void Platform::clearExcludedDirectories()
{
   sExcludedDirectories.clear();
}

// The whole name must match, case included; there are no wildcards.
bool Platform::isExcludedDirectory(const char* name)
{
   for (const std::string& excluded : sExcludedDirectories)
      if (excluded == (name ? name : ""))
         return true;
   return false;
}

StringTableEntry Platform::stripBasePath(const char* path)
{
   const char* text = path ? path : "";
   size_t rest = 0;
   // The main directory is tried first, then the current one, and rest is set by the one that
   // matches. With "/game" as main directory, "/game/art/x.png" gives rest 6 and so "art/x.png".
   if (liesUnder(text, getMainDotCsDir(), &rest) || liesUnder(text, getCurrentDirectory(), &rest))
      return StringTable::insert(text + rest, true);
   // Under neither directory, a path loses just its leading '/': "/usr/x" becomes "usr/x".
   return StringTable::insert(text[0] == '/' ? text + 1 : text, true);
}

// Removes the last extension if it is in the list, ignoring case. The dot takes part in the
// comparison, so entries are written like ".png"; "a.tar.gz" is tested as ".gz". Otherwise the
// path comes back unchanged.
String Platform::stripExtension(const String& path, const Vector<String>& extensions)
{
   const char* text = path.utf8();
   const char* dot = dStrrchr(text, '.');
   if (!dot)
      return path;
   for (const String& extension : extensions)
      if (dStricmp(dot, extension.utf8()) == 0)
         return String(text, U32(dot - text));
   return path;
}

bool Platform::getFileTimes(const char* path, FileTime* createTime, FileTime* modifyTime)
{
   if (!path || !path[0])
      return false;
   U64 packed = 0;
   // A packed file takes precedence over a loose one and has a single time, which serves for both
   // results.
   if (const EPak::Archive* packs = EPak::get(); packs && packs->getFileTime(path, &packed))
   {
      if (createTime)
         *createTime = packed;
      if (modifyTime)
         *modifyTime = packed;
      return true;
   }
   struct statx sx;
   // statx is used because plain stat does not report when a file was created.
   if (statx(AT_FDCWD, path, 0, STATX_MTIME | STATX_BTIME, &sx) != 0)
      return false;
   struct timespec modified = {time_t(sx.stx_mtime.tv_sec), long(sx.stx_mtime.tv_nsec)};
   struct timespec created = modified;
   // Not every file system records a creation time; the mask tells whether this one did, and if
   // not the modification time stands in.
   if (sx.stx_mask & STATX_BTIME)
      created = {time_t(sx.stx_btime.tv_sec), long(sx.stx_btime.tv_nsec)};
   if (createTime)
      *createTime = toFileTime(created);
   if (modifyTime)
      *modifyTime = toFileTime(modified);
   return true;
}

S32 Platform::compareFileTimes(FileTime a, FileTime b)
{
   // Compared and not subtracted: an S32 holds a difference of about 214 seconds in ticks.
   return a < b ? -1 : (a > b ? 1 : 0);
}

// -1 means that A is older, but also that the time of one of the two files could not be read.
S32 Platform::compareModifiedTimes(const char* pathA, const char* pathB)
{
   FileTime a = 0, b = 0;
   if (!getFileTimes(pathA, nullptr, &a) || !getFileTimes(pathB, nullptr, &b))
      return -1;
   return compareFileTimes(a, b);
}

bool Platform::touchFile(const char* path)
{
   if (!path || !path[0])
      return false;
   // The access time is left alone and the modification time set to now. A missing file is not
   // created; the call fails.
   const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
   return utimensat(AT_FDCWD, path, times, 0) == 0;
}

bool Platform::touchPath(const Varnok::Path& path)
{
   const String text = path.getFullPath();
   const String host = hasVolumeRoot(text.utf8()) ? FS::getHostPath(text.utf8()) : text;
   if (host.isEmpty())
      return false;
   // Null times set both access and modification time to now, unlike touchFile.
   return utimensat(AT_FDCWD, host.utf8(), nullptr, 0) == 0;
}

void Platform::fileToLocalTime(FileTime fileTime, LocalTime* localTime)
{
   if (!localTime)
      return;
   // The division drops the fraction of a second, and the signed subtraction lets times before
   // 1970 come out negative.
   const time_t seconds = time_t(S64(fileTime / TicksPerSecond) - S64(SecondsFrom1601To1970));
   tm local = {};
   localtime_r(&seconds, &local);
   localTime->sec = U8(local.tm_sec);
   localTime->min = U8(local.tm_min);
   localTime->hour = U8(local.tm_hour);
   // Month and year keep the conventions of tm: January is 0, and 2024 is stored as 124.
   // formatLocalTime relies on this when it copies them back unshifted.
   localTime->month = U8(local.tm_mon);
   localTime->monthday = U8(local.tm_mday);
   localTime->weekday = U8(local.tm_wday);
   localTime->year = U16(local.tm_year);
   // A file's time carries no day of the year or daylight-saving flag.
   localTime->yearday = 0;
   localTime->isdst = false;
}

// Gives the date, a tab and the time of day, both in the locale's own form.
String Platform::formatLocalTime(const LocalTime& localTime)
{
   tm calendar = {};
   calendar.tm_sec = localTime.sec;
   calendar.tm_min = localTime.min;
   calendar.tm_hour = localTime.hour;
   calendar.tm_mon = localTime.month;
   calendar.tm_mday = localTime.monthday;
   calendar.tm_year = localTime.year;
   calendar.tm_wday = localTime.weekday;
   calendar.tm_yday = localTime.yearday;
   calendar.tm_isdst = localTime.isdst ? 1 : 0;

   // The user's locale, whatever the process's own locale is set to.
   locale_t user = newlocale(LC_TIME_MASK, "", locale_t(0));
   // newlocale fails when the environment names a locale that is not installed; the "C" locale
   // then takes over.
   if (!user)
      user = newlocale(LC_TIME_MASK, "C", locale_t(0));
   char date[1024] = {0};
   char clock[1024] = {0};
   if (user)
   {
      strftime_l(date, sizeof(date), "%x", &calendar, user);
      strftime_l(clock, sizeof(clock), "%X", &calendar, user);
      freelocale(user);
   }
   String text(date);
   text += '\t';
   text += clock;
   return text;
}

bool Platform::copyFile(const char* from, const char* to, bool failIfExists)
{
   if (!from || !from[0] || !to || !to[0])
      return false;
   const int source = open(from, O_RDONLY | O_CLOEXEC);
   if (source < 0)
      return false;
   struct stat st;
   // A directory can be opened for reading too, so the type is checked before anything is created
   // at the target.
   if (fstat(source, &st) != 0 || !S_ISREG(st.st_mode))
   {
      close(source);
      return false;
   }
   // Read, write and execute bits are carried over; set-user-ID and the like are not.
   const mode_t mode = st.st_mode & 0777;

   if (failIfExists)
   {
      // O_EXCL joins the test for an existing file and its creation in one step, so no other
      // process can create the file in between.
      const int target = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (target < 0)
      {
         close(source);
         return false;
      }
      const bool copied = copyDescriptor(source, target);
      // close can report a write error that came late, so its result counts towards success.
      const bool closed = close(target) == 0;
      close(source);
      // The partial file was created by this call, so removing it loses no earlier content.
      if (!copied || !closed)
         unlink(to);
      return copied && closed;
   }

   // The old target survives a failed copy: the new bytes go to a sibling that is renamed over it.
   std::string temporary = std::string(to) + ".XXXXXX";
   // mkostemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
   // The sibling lies in the target's directory because rename cannot cross file systems.
   std::vector<char> name(temporary.begin(), temporary.end());
   name.push_back(0);
   const int target = mkostemp(name.data(), O_CLOEXEC);
   if (target < 0)
   {
      close(source);
      return false;
   }
   // mkostemp creates the file for its owner alone, so the source's permissions are set
   // explicitly.
   fchmod(target, mode);
   const bool copied = copyDescriptor(source, target);
   const bool closed = close(target) == 0;
   close(source);
   // The rename is reached only after a complete copy and a good close; on failure the temporary
   // file is removed and the target is as it was.
   if (!copied || !closed || rename(name.data(), to) != 0)
   {
      unlink(name.data());
      return false;
   }
   return true;
}
