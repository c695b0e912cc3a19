// The call-text scanner and its cleaning.
#include "bridge/callText.h"

#include <cstring>

// Cleans one piece of call text, stopping at length or at a null character. Tabs, newlines, double
// quotes and parentheses are dropped even inside single quotes. The single quotes go too, but
// blanks between them stay: 'a b' c becomes a bc.
std::string CallText::sanitizeScriptArgument(const char* source, size_t length)
{
   std::string cleaned;
   bool quoted = false;
   for (size_t i = 0; i < length && source[i]; ++i)
   {
      const char c = source[i];
      switch (c)
      {
      case '\t':
      case '\n':
      case '"':
      case '(':
      case ')':
         break;
      case '\'':
         quoted = !quoted;
         break;
      case ' ':
         if (quoted)
            cleaned += c;
         break;
      default:
         cleaned += c;
         break;
      }
   }
   return cleaned;
}

bool CallText::parse(const char* text, SecureCall& call)
{
   // Cleared first, so nothing of an earlier call survives; after a false return it may still hold
   // a partly read one.
   call = SecureCall();
   if (!text)
      return false;
   const size_t length = std::strlen(text);
   if (length > MaxTextLength)
      return false;

   bool haveNameSpace = false;
   bool haveName = false;
   bool commaSeen = false;
   size_t nameStart = 0;     // where the name begins: after the namespace's "::", else at the start
   size_t argumentStart = 0; // where the current argument begins
   for (size_t i = 0; i < length; ++i)
   {
      const char c = text[i];
      if (c == ':')
      {
         // Once a namespace or name is complete, a further colon refuses the text, also within an
         // argument.
         if (haveNameSpace || haveName)
            return false;
         // A namespace needs two characters at least: "a::f" is a name.
         if (i >= 3 && text[i - 1] == ':')
         {
            // For "ab::f" the second colon is at 3, so the namespace is the first 2 characters and
            // the name starts at 4.
            call.nameSpace = sanitizeScriptArgument(text, i - 1);
            haveNameSpace = true;
            nameStart = i + 1;
         }
      }
      else if (c == '(')
      {
         if (haveName || i == 0 || commaSeen)
            return false;
         call.name = sanitizeScriptArgument(text + nameStart, i - nameStart);
         // The name is entry 0, so the arguments start at entry 1 and the name counts towards
         // MaxEntries.
         call.entries.push_back(call.name);
         haveName = true;
         argumentStart = i + 1;
      }
      else if (c == ',')
      {
         // Refuses an empty argument, as in "f(a,,b)", and keeps one entry free for the last
         // argument, which is added at the closing character.
         if (i == argumentStart || call.entries.size() >= MaxEntries - 1)
            return false;
         call.entries.push_back(sanitizeScriptArgument(text + argumentStart, i - argumentStart));
         argumentStart = i + 1;
         commaSeen = true;
      }
      else if (c == ')' || c == ';')
      {
         // The first ')' or ';' ends the scan and later text is ignored. An empty last argument is
         // left out, so "f()" yields the name alone.
         std::string last = sanitizeScriptArgument(text + argumentStart, i - argumentStart);
         if (!last.empty())
            call.entries.push_back(last);
         break;
      }
   }
   // A name that cleans away to nothing names no function.
   return haveName && !call.name.empty();
}
