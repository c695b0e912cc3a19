// A stand-in for the host path function the start-up needs, whose real definition belongs with the
// platform's path functions. It is weak: the real definition replaces it at link time, and this file goes
// once that has landed.
#include "console/console.h"
#include "platform/platformFileIO.h"

#include <string>

namespace Platform
{
   char* expandToFullPath(const char* path, char* out, U32 size, const char* base = nullptr);
}

// A full path is copied; a relative one is resolved against base (the current directory when null):
// ".." climbs one level, "." is skipped, "~" stands for $defaultGame, the last segment is appended.
__attribute__((weak)) char* Platform::expandToFullPath(const char* path, char* out, U32 size, const char* base)
{
   if (!out || !size)
      return out;
   std::string work = path ? path : "";
   if (work.size() > 1023)
      work.resize(1023);
   for (char& c : work)
      if (c == '\\')
         c = '/';
   if (isFullPath(work.c_str()))
   {
      dStrcpy(out, work.c_str(), size);
      return out;
   }

   std::string result = base ? base : getCurrentDirectory();
   while (!result.empty() && result.back() == '/')
      result.pop_back();
   size_t start = 0;
   for (size_t slash; (slash = work.find('/', start)) != std::string::npos; start = slash + 1)
   {
      const std::string segment = work.substr(start, slash - start);
      if (segment == "..")
      {
         const size_t last = result.rfind('/');
         if (last != std::string::npos)
            result.erase(last);
      }
      else if (segment == "~")
      {
         result.push_back('/');
         result.append(Con::getVariable("defaultGame"));
      }
      else if (segment != "." && !segment.empty())
      {
         result.push_back('/');
         result.append(segment);
      }
   }
   result.push_back('/');
   result.append(work, start, std::string::npos);
   dStrcpy(out, result.c_str(), size);
   return out;
}
