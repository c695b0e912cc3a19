// Page locations against the user's allow-list.
#include "entry/locationCheck.h"

#include "engine/engineLibrary.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace
{
   // Decides whether a page location may be used, by matching it against wildcard patterns from a
   // text file in the plug-in's directory. The file is read again on each isLocationAllowed call,
   // split into trimmed patterns and tried in order until one matches. Letters compare without
   // regard to case, and '*' stands for any run of characters, even none.
   bool sameLetter(char a, char b)
   {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
   }

   std::string trimmed(const std::string& line)
   {
      size_t first = 0, last = line.size();
      while (first < last && std::isspace(static_cast<unsigned char>(line[first])))
         ++first;
      while (last > first && std::isspace(static_cast<unsigned char>(line[last - 1])))
         --last;
      return line.substr(first, last - first);
   }
}

bool LocationCheck::matchesPattern(const std::string& pattern, const std::string& location)
{
   // Greedy matching with one remembered star: linear in practice, and never recursive.
   size_t p = 0, l = 0;
   size_t starAt = std::string::npos, resumeAt = 0;
   while (l < location.size())
   {
      if (p < pattern.size() && pattern[p] == '*')
      {
         starAt = p++;
         resumeAt = l;
      }
      else if (p < pattern.size() && sameLetter(pattern[p], location[l]))
      {
         ++p;
         ++l;
      }
      else if (starAt != std::string::npos)
      {
         // On a mismatch the last star takes one more character and matching resumes behind it.
         // With "*ab" on "aab", the star first takes nothing and 'b' fails against the second 'a';
         // it then takes one 'a' and "ab" matches.
         p = starAt + 1;
         l = ++resumeAt;
      }
      else
         return false;
   }
   // The location is used up, so whatever is left of the pattern may only be stars, which match
   // nothing here.
   while (p < pattern.size() && pattern[p] == '*')
      ++p;
   return p == pattern.size();
}

std::vector<std::string> LocationCheck::readPatterns(const std::string& text)
{
   std::vector<std::string> patterns;
   std::istringstream lines(text);
   for (std::string line; std::getline(lines, line);)
   {
      // Trimming comes before the '#' test, so indented comments are skipped too; it also drops
      // the carriage return of CRLF line ends.
      const std::string pattern = trimmed(line);
      if (!pattern.empty() && pattern[0] != '#')
         patterns.push_back(pattern);
   }
   return patterns;
}

bool LocationCheck::isAllowed(const std::string& location, const std::vector<std::string>& patterns)
{
   if (location.size() >= 5 && strncasecmp(location.c_str(), "file:", 5) == 0)
      return true;
   for (const std::string& pattern : patterns)
      if (matchesPattern(pattern, location))
         return true;
   return false;
}

bool LocationCheck::isLocationAllowed(const std::string& location)
{
   // A file that is missing or cannot be opened gives no patterns, which leaves only "file:"
   // locations allowed.
   std::ifstream file(EngineLibrary::getPluginDirectory() + "/" + AllowListFileName, std::ios::binary);
   std::ostringstream text;
   if (file)
      text << file.rdbuf();
   return isAllowed(location, readPatterns(text.str()));
}
