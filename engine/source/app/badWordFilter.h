// BadWordFilter: finds and masks unwanted words in chat text. Matching ignores case, Latin-1 accents, the
// digits 0 and 1 written for O and I, and anything that is not a letter between the letters of a word.
// The main loop creates the process's filter (with the built-in word list) and destroys it at shutdown.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

class BadWordFilter
{
public:
   /// The longest word the filter holds.
   static constexpr U32 MaxBadWordLength = 32;
   /// Trie slot values: nothing continues with this letter / a word ends with it.
   static constexpr U16 NoWord = 0xFFFE;
   static constexpr U16 WordEnds = 0xFFFF;

   BadWordFilter();

   /// The letter class of a byte: 'A'-'Z', or '-' for a character that is not a letter.
   static char letterClass(U8 c);

   /// Adds a word; false for a word longer than 32 characters, with a non-letter in it, or already covered
   /// by a shorter word.
   bool addWord(const char* word);
   /// True when the text holds a word of the filter.
   bool containsWords(const char* text) const;
   /// Masks the letters of every word found in place with characters of the replacement, chosen by the
   /// filter's running counter. An empty replacement leaves the text as it is.
   void filter(char* text, const char* replacement);

   const char* getDefaultReplacement() const { return "knqwrtlzs"; }
   U32 getCounter() const { return mCounter; }

   /// The process's filter (null outside create/destroy).
   static BadWordFilter* get() { return smFilter; }
   /// Creates the process's filter with the built-in words and binds "pref::enableBadWordFilter".
   static void create();
   static void destroy();

private:
   struct Node
   {
      U16 slots[26];
   };

   /// Walks from text[start]; on a word, the positions of the letters it consumed and true.
   bool findWord(const char* text, U32 start, U32 positions[MaxBadWordLength], U32& count) const;

   std::vector<Node> mNodes;
   U32 mCounter = 0;

   static BadWordFilter* smFilter;
};

namespace RegexFilter
{
   /// Longest pattern and result scripts may use, and the matcher's limits: a pattern that exceeds
   /// them fails instead of stalling the frame.
   constexpr U32 MaxPatternLength = 4096;
   constexpr U32 MaxResultLength = 1 << 20;
   constexpr U32 MatchLimit = 1000000;
   constexpr U32 DepthLimit = 10000;

   /// Turns a replacement that writes groups as "\1"…"\9", the whole match as "\0" and a backslash as "\\"
   /// (everything else literal, '$' included) into the matcher's own substitution syntax.
   std::string translateReplacement(const char* replacement);

   /// Replaces every match of the pattern in the text. True with the new text (a blank appended when
   /// something was replaced, the text itself when nothing matched); false with an error message.
   bool replaceAll(const char* pattern, const char* text, const char* replacement, std::string& result,
                   std::string& error);
}
