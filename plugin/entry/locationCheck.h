// Which pages may start the engine: local pages (file:) always, other pages only when a pattern of the
// allow-list matches their whole location. The allow-list is the file "allowedLocations.txt" beside the
// plug-in, kept by the user: one pattern a line, '*' standing for any run of characters, letter case
// ignored; blank lines and lines starting with '#' do not count. Without the file no other page may.
#pragma once

#include <string>
#include <vector>

namespace LocationCheck
{
   /// The allow-list's file name, beside the plug-in.
   constexpr const char* AllowListFileName = "allowedLocations.txt";

   /// Whether the pattern matches all of the location.
   bool matchesPattern(const std::string& pattern, const std::string& location);
   /// The patterns of an allow-list's text.
   std::vector<std::string> readPatterns(const std::string& text);
   /// Whether a page of that location may start the engine, against the patterns given.
   bool isAllowed(const std::string& location, const std::vector<std::string>& patterns);

   /// The check against the allow-list beside the plug-in (read at each call).
   bool isLocationAllowed(const std::string& location);
}
