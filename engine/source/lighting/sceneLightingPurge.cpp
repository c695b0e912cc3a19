// The lighting cache purge: cache files of another version go, and while the cache is over its size the
// files the purge method wants least go too. Only files named as the relight names them are considered,
// so that other ".ml" files under the search root are never touched.
#include "console/console.h"
#include "core/volume.h"
#include "lighting/persistInfo.h"
#include "lighting/sceneLighting.h"
#include "platform/platform.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"

#include <algorithm>
#include <string>

namespace
{
   std::string sPurgeRoot;

   struct CacheFile
   {
      String path;
      U32 size = 0;
      bool hasTimes = false;
      Platform::FileTime created = 0;
      Platform::FileTime modified = 0;
   };

   /// "<name>_<hex>.ml" with lower-case hex digits, as the relight writes them.
   bool isCacheFileName(const String& path)
   {
      const char* text = path.utf8();
      const char* slash = dStrrchr(text, '/');
      const char* name = slash ? slash + 1 : text;
      const U32 length = dStrlen(name);
      if (length < 5 || dStrcmp(name + length - 3, ".ml") != 0)
         return false;
      const char* end = name + length - 3;
      const char* digits = end;
      while (digits > name && ((digits[-1] >= '0' && digits[-1] <= '9') || (digits[-1] >= 'a' && digits[-1] <= 'f')))
         --digits;
      const U32 count = U32(end - digits);
      return count >= 1 && count <= 8 && digits - name >= 2 && digits[-1] == '_';
   }

   bool climbs(const String& path)
   {
      return dStrstr(path.utf8(), "..") != nullptr;
   }

   /// The first word of the file is 17 (or the file cannot be read at all): it stays.
   bool isCurrentVersion(const String& path)
   {
      Varnok::FS::FileRef file = Varnok::FS::OpenFile(Varnok::Path(path), Varnok::FS::File::Read);
      if (!file)
         return true;
      U8 bytes[4];
      const bool read = file->read(bytes, sizeof(bytes)) == sizeof(bytes);
      file->close();
      const U32 version = U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
      return read && version == PersistInfo::smFileVersion;
   }

   void loadTimes(CacheFile& file)
   {
      const String host = Platform::FS::getHostPath(file.path.utf8());
      file.hasTimes = !host.isEmpty() && Platform::getFileTimes(host.utf8(), &file.created, &file.modified);
   }

   /// Orders the candidates so that the file to remove first stands last.
   void sortByMethod(Vector<CacheFile>& files, const char* method)
   {
      auto byTime = [](bool created) {
         return [created](const CacheFile& a, const CacheFile& b) {
            // Entries without times order after those with times.
            if (a.hasTimes != b.hasTimes)
               return a.hasTimes;
            if (!a.hasTimes)
               return false;
            const Platform::FileTime ta = created ? a.created : a.modified;
            const Platform::FileTime tb = created ? b.created : b.modified;
            return Platform::compareFileTimes(ta, tb) > 0;
         };
      };

      if (dStricmp(method, "minSize") == 0)
         std::stable_sort(files.begin(), files.end(), [](const CacheFile& a, const CacheFile& b) { return a.size > b.size; });
      else if (dStricmp(method, "maxSize") == 0)
         std::stable_sort(files.begin(), files.end(), [](const CacheFile& a, const CacheFile& b) { return a.size < b.size; });
      else if (dStricmp(method, "lastCreated") == 0)
      {
         for (CacheFile& file : files)
            loadTimes(file);
         std::stable_sort(files.begin(), files.end(), byTime(true));
      }
      else
      {
         for (CacheFile& file : files)
            loadTimes(file);
         std::stable_sort(files.begin(), files.end(), byTime(false));
      }
   }

   void removeFile(const String& path, bool oldVersion)
   {
      if (oldVersion)
         Con::warnf("Removing old lighting file '%s'.", path.utf8());
      else
         Con::warnf("Removing lighting file '%s'.", path.utf8());
      Varnok::FS::Remove(Varnok::Path(path));
   }
}

void SceneLighting::setPurgeRoot(const char* directory)
{
   sPurgeRoot = directory ? directory : "";
}

void SceneLighting::purgeCacheFiles()
{
   const S32 cacheSize = Con::getIntVariable("$pref::sceneLighting::cacheSize", -1);
   const char* root = sPurgeRoot.empty() ? Platform::getExecutablePath() : sPurgeRoot.c_str();

   // A path names a directory only with its trailing '/'.
   String directory = Platform::FS::getVirtualPath(root);
   if (!directory.isEmpty() && directory.utf8()[directory.length() - 1] != '/')
      directory += "/";
   Vector<String> found;
   Varnok::FS::FindByPattern(Varnok::Path(directory), String("*.ml"), true, found);

   S64 total = 0;
   Vector<CacheFile> candidates;
   for (const String& path : found)
   {
      if (!isCacheFileName(path) || !Varnok::FS::IsFile(Varnok::Path(path)))
         continue;
      Varnok::FS::FileNodeRef node = Varnok::FS::GetFileNode(Varnok::Path(path));
      if (!node)
         continue;
      const U32 size = U32(node->getSize());
      // Before a cache name exists every path contains the empty one: nothing is a candidate then.
      if (dStrstr(path.utf8(), mFileName))
         total += size;
      else
      {
         CacheFile file;
         file.path = path;
         file.size = size;
         candidates.push_back(file);
      }
   }

   for (S32 i = S32(candidates.size()) - 1; i >= 0; --i)
   {
      if (isCurrentVersion(candidates[i].path))
         continue;
      if (!climbs(candidates[i].path))
         removeFile(candidates[i].path, true);
      candidates.erase(U32(i));
   }

   if (cacheSize == -1 || candidates.empty())
      return;
   for (const CacheFile& file : candidates)
      total += file.size;
   if ((total >> 10) < cacheSize)
      return;

   sortByMethod(candidates, Con::getVariable("$pref::sceneLighting::purgeMethod"));
   while ((total >> 10) > cacheSize && !candidates.empty())
   {
      const CacheFile& file = candidates.last();
      total -= file.size;
      if (!climbs(file.path))
         removeFile(file.path, false);
      candidates.pop_back();
   }
}
