// The bad-word filter: a trie of letter classes, a masking pass driven by a running counter, and the
// regular-expression replace scripts use for their own patterns.
#include "app/badWordFilter.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Masks listed words in place with a trie and, separately, replaces script patterns through PCRE2.
// addWord and findWord map characters through the same class table, so case and look-alike letters
// make no difference between a listed word and the text. create must run before the word functions
// at the end can work; the regular-expression path needs no filter. The width defined here has to
// precede the PCRE2 header, as it selects the 8-bit functions used below.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <memory>

// The built-in words, generated at build time from the word-list file beside this source.
extern const char* const gBuiltInBadWords;

BadWordFilter* BadWordFilter::smFilter = nullptr;

namespace
{
   // The letter class of each byte value: 0 and 1 read as O and I, both cases of ASCII letters, a few
   // symbols that look like letters, and the Latin-1 letters folded to their base letters.
   const char sLetterClasses[] =
      "------------------------------------------------OI---------------ABCDEFGHIJKLMNOPQRSTUVWXYZ------"
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ-----C--F--TT--S-C-Z-----------S-C-ZY--CLOY-S-CA---R---UT-UP--IO-----"
      "AAAAAAACEEEEIIIIDNOOOOOXOUUUUYDBAAAAAAACEEEEIIIIDNOOOOO-OUUUUYDY";
   // One entry for each of the 256 byte values plus the closing zero, so an index of type U8
   // cannot leave the table.
   static_assert(sizeof(sLetterClasses) == 257);

   // How far the counter moves after each replaced letter, indexed by the counter modulo 32. The uneven
   // steps keep masked words from showing a regular pattern.
   const char sSteps[] = "REMsg rk34n4ksqow;xnskq;KQoaWnZa";
   static_assert(sizeof(sSteps) == 33);

   bool sEnableBadWordFilter = true;
}

BadWordFilter::BadWordFilter()
{
   // Node 0 is the root, where every lookup starts; with no words added, all its slots say NoWord
   // and nothing matches.
   Node root;
   for (U16& slot : root.slots)
      slot = NoWord;
   mNodes.push_back(root);
}

// Gives a capital letter, or '-' for a character that belongs to no class. Callers test for '-'
// before they subtract 'A' to get a slot index.
char BadWordFilter::letterClass(U8 c)
{
   return sLetterClasses[c];
}

// Walks down the trie one letter at a time, adding nodes where the path ends. Returns false for a
// word that is too long, contains a character without a letter class, or runs into a shorter
// listed word.
bool BadWordFilter::addWord(const char* word)
{
   const size_t length = std::strlen(word);
   if (length > MaxBadWordLength)
      return false;
   // The whole word is checked before the trie is touched, so a bad character leaves no half-built
   // path.
   for (size_t i = 0; i < length; ++i)
      if (letterClass(U8(word[i])) == '-')
         return false;

   U32 node = 0;
   for (size_t i = 0; i < length; ++i)
   {
      U16& slot = mNodes[node].slots[letterClass(U8(word[i])) - 'A'];
      const bool last = i + 1 == length;
      if (slot == WordEnds)
         return false;   // a shorter word already covers this one
      if (slot == NoWord)
      {
         if (last)
         {
            slot = WordEnds;
            break;
         }
         // Node indices share the slot with the two markers.
         if (mNodes.size() >= NoWord)
            return false;
         const U16 child = U16(mNodes.size());
         slot = child;
         Node fresh;
         for (U16& s : fresh.slots)
            s = NoWord;
         mNodes.push_back(fresh);   // may move the nodes: the slot reference is not used after this
         node = child;
         continue;
      }
      // A longer word passes through here; when this is the last letter it is left as it is.
      node = slot;
   }
   return true;
}

// Looks for a word that begins at start and records where its letters are. Characters without a
// class are skipped and not recorded: with "ab" listed, "a b" matches with positions 0 and 2. The
// positions describe a word only when the result is true.
bool BadWordFilter::findWord(const char* text, U32 start, U32 positions[MaxBadWordLength], U32& count) const
{
   count = 0;
   U32 node = 0;
   for (U32 i = start; text[i]; ++i)
   {
      const char cls = letterClass(U8(text[i]));
      if (cls == '-')
         continue;
      // Keeps the write below inside the array; no listed word is longer than this.
      if (count == MaxBadWordLength)
         return false;
      positions[count++] = i;
      const U16 slot = mNodes[node].slots[cls - 'A'];
      // The shortest listed word on the path ends the search, so letters that follow it do not
      // matter.
      if (slot == WordEnds)
         return true;
      if (slot == NoWord)
         return false;
      node = slot;
   }
   return false;
}

bool BadWordFilter::containsWords(const char* text) const
{
   U32 positions[MaxBadWordLength];
   U32 count;
   for (U32 start = 0; text[start]; ++start)
      if (findWord(text, start, positions, count))
         return true;
   return false;
}

// Overwrites the letters of each word found, leaving the text's length and any characters between
// the letters as they were. An empty replacement changes nothing, which also avoids a modulo by
// zero.
void BadWordFilter::filter(char* text, const char* replacement)
{
   const U32 n = U32(std::strlen(replacement));
   if (n == 0)
      return;
   U32 positions[MaxBadWordLength];
   U32 count;
   for (U32 start = 0; text[start];)
   {
      if (!findWord(text, start, positions, count))
      {
         ++start;
         continue;
      }
      for (U32 k = 0; k < count; ++k)
      {
         // The counter picks the replacement character: with five characters and a counter of 7,
         // index 2 is used. It lives on between calls, so the same text may be masked differently
         // next time.
         text[positions[k]] = replacement[mCounter % n];
         mCounter += U8(sSteps[mCounter % 32]);
      }
      // Goes on after the last masked letter, so the replacement characters just written are not
      // searched again.
      start = positions[count - 1] + 1;
   }
}

void BadWordFilter::create()
{
   Con::addVariable("pref::enableBadWordFilter", TypeBool, &sEnableBadWordFilter);
   // A second call only registers the console variable again; the existing filter and the words
   // added to it stay.
   if (smFilter)
      return;
   smFilter = new BadWordFilter;

   // One word a line; blank lines and lines starting with '#' are skipped.
   const char* at = gBuiltInBadWords;
   while (*at)
   {
      const char* end = std::strchr(at, '\n');
      const size_t length = end ? size_t(end - at) : std::strlen(at);
      std::string word(at, length);
      // Drops the carriage return of a list saved with Windows line ends. For "ab\r\n" the length
      // is 3, the word becomes "ab" and the scan moves on by 4.
      if (!word.empty() && word.back() == '\r')
         word.pop_back();
      if (!word.empty() && word[0] != '#' && !smFilter->addWord(word.c_str()))
         Con::warnf("BadWordFilter: built-in word %u not added", U32(word.size()));
      // A last line without a newline adds no extra step, so the scan stops on the terminating
      // zero and not beyond it.
      at += length + (end ? 1 : 0);
   }
}

void BadWordFilter::destroy()
{
   // Deleting null is allowed, so this may run without a create. Clearing the pointer lets a later
   // create build a new filter.
   delete smFilter;
   smFilter = nullptr;
   Con::removeVariable("pref::enableBadWordFilter");
}

// --- the regular-expression replace ----------------------------------------------------------------------

std::string RegexFilter::translateReplacement(const char* replacement)
{
   std::string out;
   for (const char* c = replacement; *c; ++c)
   {
      if (*c == '\\' && c[1] >= '0' && c[1] <= '9')
      {
         // The braces end the group number, so "\12" means group 1 followed by the digit 2, not
         // group 12.
         out += "${";
         out += c[1];
         out += '}';
         ++c;
      }
      else if (*c == '\\' && c[1] == '\\')
      {
         out += '\\';
         ++c;
      }
      else if (*c == '$')
         out += "$$";
      else
         out += *c;
   }
   return out;
}

namespace
{
   std::string pcreMessage(int code)
   {
      PCRE2_UCHAR buffer[256];
      // A negative result means there is no usable text for the code, so the bare number is
      // reported.
      if (pcre2_get_error_message(code, buffer, sizeof(buffer)) < 0)
         return "error " + std::to_string(code);
      return reinterpret_cast<const char*>(buffer);
   }

   // These deleters let unique_ptr release PCRE2's objects with the library's own functions on
   // every return path.
   struct CodeFree
   {
      void operator()(pcre2_code* code) const { pcre2_code_free(code); }
   };
   struct MatchContextFree
   {
      void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
   };
   struct MatchDataFree
   {
      void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
   };
}

// Returns true with result set, also when nothing matched; on failure it sets error and leaves
// result alone.
bool RegexFilter::replaceAll(const char* pattern, const char* text, const char* replacement,
                             std::string& result, std::string& error)
{
   const size_t patternLength = std::strlen(pattern);
   if (patternLength > MaxPatternLength)
   {
      error = "pattern longer than " + std::to_string(MaxPatternLength) + " characters";
      return false;
   }

   int code = 0;
   PCRE2_SIZE offset = 0;
   std::unique_ptr<pcre2_code, CodeFree> compiled(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), patternLength, 0, &code, &offset, nullptr));
   if (!compiled)
   {
      error = "invalid pattern at offset " + std::to_string(offset) + ": " + pcreMessage(code);
      return false;
   }

   std::unique_ptr<pcre2_match_context, MatchContextFree> context(pcre2_match_context_create(nullptr));
   std::unique_ptr<pcre2_match_data, MatchDataFree> data(
      pcre2_match_data_create_from_pattern(compiled.get(), nullptr));
   if (!context || !data)
   {
      error = "out of memory";
      return false;
   }
   // The limits bound the backtracking of a costly pattern. When one is reached, the substitution
   // returns a negative code and ends up as an ordinary error.
   pcre2_set_match_limit(context.get(), MatchLimit);
   pcre2_set_depth_limit(context.get(), DepthLimit);

   const std::string substitute = translateReplacement(replacement);
   const size_t textLength = std::strlen(text);
   // A first guess at the size, with one more for the terminating zero: a text of 100 characters
   // gets 457, unless MaxResultLength is smaller.
   std::string buffer(std::min<size_t>(MaxResultLength, textLength * 2 + 256) + 1, '\0');
   // Two tries are enough: if the guess is too small, PCRE2 reports the length it needs and the
   // second try uses exactly that.
   for (int attempt = 0; attempt < 2; ++attempt)
   {
      // Set on each try because PCRE2 overwrites it: capacity going in, then the result's length
      // without its zero, or the size needed.
      PCRE2_SIZE length = buffer.size();
      const int replaced = pcre2_substitute(
         compiled.get(), reinterpret_cast<PCRE2_SPTR>(text), textLength, 0,
         PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY, data.get(),
         context.get(), reinterpret_cast<PCRE2_SPTR>(substitute.data()), substitute.size(),
         reinterpret_cast<PCRE2_UCHAR*>(buffer.data()), &length);
      if (replaced == PCRE2_ERROR_NOMEMORY && attempt == 0)
      {
         // The length needed, its terminating zero included.
         if (length > MaxResultLength + 1)
            break;
         buffer.assign(length, '\0');
         continue;
      }
      // Also catches a replacement that names a group the pattern does not have; a group that
      // exists but took no part in the match is simply empty.
      if (replaced < 0)
      {
         error = pcreMessage(replaced);
         return false;
      }
      if (replaced == 0)
         result = text;
      else
         result.assign(buffer.data(), length).append(" ");
      return true;
   }
   error = "result longer than " + std::to_string(MaxResultLength) + " characters";
   return false;
}

// --- console functions ------------------------------------------------------------------------------------

namespace
{
   // Reports the missing filter under the console function's name and returns null, which each
   // caller has to check.
   BadWordFilter* requireFilter(const char* function)
   {
      BadWordFilter* filter = BadWordFilter::get();
      if (!filter)
         Con::errorf("%s: the bad-word filter is not running", function);
      return filter;
   }
}

ConsoleFunction(addBadWord, bool, 2, 2, "addBadWord(someReallyNastyWord);")
{
   BadWordFilter* filter = requireFilter("addBadWord");
   return filter && filter->addWord(argv[1]);
}

ConsoleFunction(filterString, const char*, 2, 3, "filterString(baseString,replacementChars);")
{
   BadWordFilter* filter = requireFilter("filterString");
   // The text is copied into the return buffer and masked there. Masking keeps the length, so the
   // buffer never has to grow.
   char* out = Con::getReturnBuffer(argv[1]);
   if (!filter)
      return out;
   // An empty second argument counts as a missing one, and the filter's default characters are
   // used.
   const char* replacement = argc > 2 && argv[2][0] ? argv[2] : filter->getDefaultReplacement();
   filter->filter(out, replacement);
   return out;
}

ConsoleFunction(containsBadWords, bool, 2, 2, "containsBadWords(text);")
{
   BadWordFilter* filter = requireFilter("containsBadWords");
   return filter && filter->containsWords(argv[1]);
}

ConsoleFunction(filterStringRegex, const char*, 4, 4, "(string regex, string baseString, string replacement)")
{
   std::string result, error;
   if (!RegexFilter::replaceAll(argv[1], argv[2], argv[3], result, error))
   {
      Con::errorf("filterStringRegex: %s", error.c_str());
      // After an error the script gets its base string back unchanged, with the reason in the
      // console.
      return Con::getReturnBuffer(argv[2]);
   }
   return Con::getReturnBuffer(result.c_str());
}
