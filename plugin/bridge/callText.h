// Call texts: how page script names an engine function and its arguments in one line, such as
// ab::fn(1, 'two words'); - an optional namespace of two characters or more and "::", the name, "(",
// arguments separated by ",", and ")" or ";" (the rest is ignored). Pieces are cleaned as they are cut:
// blanks go unless single-quoted, and tabs, line feeds, double quotes and parentheses always go.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace CallText
{
   /// The longest call text taken.
   constexpr size_t MaxTextLength = 255;
   /// The most entries (the name included) a call passes.
   constexpr size_t MaxEntries = 256;

   /// At most length characters of source (fewer at its end), cleaned.
   std::string sanitizeScriptArgument(const char* source, size_t length);

   struct SecureCall
   {
      std::string nameSpace;            ///< empty for the global namespace
      std::string name;                 ///< the function's name
      std::vector<std::string> entries; ///< the name, then the arguments
   };

   /// Cuts a call text into its parts; false when it is malformed or longer than MaxTextLength.
   bool parse(const char* text, SecureCall& call);
}
