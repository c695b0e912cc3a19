// Tokenizer scanning, forwards and backwards, over a buffer that holds the whole file.
#include "core/tokenizer.h"

#include "core/stream/fileStream.h"
#include "core/strings/textLines.h"

#include "console/console.h"


namespace
{
   inline bool isLineBreak(char c) { return TextLines::isLineEnd(c); }
   // Only blank and tab separate tokens. Other control characters, apart from line breaks, become
   // part of a token.
   inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
   // CR LF and LF CR are one line break.
   inline bool isBreakPair(char a, char b) { return TextLines::isPair(a, b, LineEnds::EitherPair); }
}

Tokenizer::Tokenizer()
{
   resetToken();
}

Tokenizer::~Tokenizer()
{
   clear();
}

// Frees the single-token list as well, so setSingleTokens must be called again before the next
// file if it is still wanted.
void Tokenizer::clear()
{
   dFree(mBuffer);
   mBuffer = nullptr;
   mBufferSize = 0;
   dFree(mSingleTokens);
   mSingleTokens = nullptr;
   mCurrentPos = 0;
   mStartPos = 0;
   mTokenQuoted = false;
   mFileName = String();
   resetToken();
   mLinePositions.clear();
}

bool Tokenizer::openFile(const char* fileName)
{
   if (!fileName)
      return false;
   // The new text is read into its own buffer first, and the fields change only once the whole
   // read has succeeded. The single-token list carries over to the new file.
   FileStream* stream = FileStream::createAndOpen(String(fileName), FileStream::Read);
   if (!stream)
      return false;
   const U32 size = stream->getStreamSize();
   // An empty file still gets one byte, so the request is never for zero bytes. No terminator is
   // stored, which is why the scans are bounded by mBufferSize.
   char* contents = static_cast<char*>(dMalloc(size ? size : 1));
   const bool readAll = size == 0 || stream->readBytes(size, contents);
   delete stream;
   if (!readAll)
   {
      dFree(contents);
      return false;
   }

   dFree(mBuffer);
   mBuffer = contents;
   mBufferSize = size;
   mFileName = fileName;
   mCurrentPos = 0;
   mStartPos = 0;
   mTokenQuoted = false;
   resetToken();
   buildLinePositions();
   return true;
}

void Tokenizer::setSingleTokens(const char* singleTokens)
{
   // Keeps a private copy, so the caller's text need not outlive the call.
   dFree(mSingleTokens);
   mSingleTokens = singleTokens ? dStrdup(singleTokens) : nullptr;
}

// Records the offset at which each line starts, in ascending order, as the search in getLineOf
// needs. For "a", CR, LF, "b" the entries are 0 and 3.
void Tokenizer::buildLinePositions()
{
   mLinePositions.clear();
   if (mBufferSize == 0)
      return;
   mLinePositions.push_back(0);
   // A break at the very end of the text starts no line.
   for (U32 p = 0; p + 1 < mBufferSize; ++p)
   {
      if (!isLineBreak(mBuffer[p]))
         continue;
      if (isBreakPair(mBuffer[p], mBuffer[p + 1]))
      {
         // The pair may be the last two characters, and then no line follows it.
         if (p + 2 < mBufferSize)
            mLinePositions.push_back(p + 2);
         ++p;
      }
      else
         mLinePositions.push_back(p + 1);
   }
}

U32 Tokenizer::getLineOf(S32 pos) const
{
   if (mLinePositions.size() < 2 || pos <= 0)
      return 0;
   // The last line start not after pos.
   U32 low = 0, high = mLinePositions.size() - 1;
   // Invariant: the start of line low is not after pos. mid is rounded up so that low = mid makes
   // progress when only two lines are left. With starts 0, 3, 7 and pos 5, mid 1 raises low to 1,
   // mid 2 lowers high to 1, and the result is 1.
   while (low < high)
   {
      const U32 mid = (low + high + 1) / 2;
      if (mLinePositions[mid] <= U32(pos))
         low = mid;
      else
         high = mid - 1;
   }
   return low;
}

U32 Tokenizer::getCurrentLine() const
{
   return getLineOf(mStartPos);
}

// Counts bytes from the line start, so a tab counts as one. With no text there is no line entry to
// index, hence the separate first case.
U32 Tokenizer::getTokenLineOffset() const
{
   if (mLinePositions.empty())
      return mStartPos > 0 ? U32(mStartPos) : 0;
   const S32 offset = mStartPos - S32(mLinePositions[getLineOf(mStartPos)]);
   return offset > 0 ? U32(offset) : 0;
}

bool Tokenizer::isSingleToken(char c) const
{
   // The test for 0 matters because dStrchr, like strchr, would find the list's own terminator and
   // make a zero byte a single token.
   return mSingleTokens && c != 0 && dStrchr(mSingleTokens, c) != nullptr;
}

// mToken holds its terminator at all times, so a size of 1 means an empty token and getToken can
// hand out the address directly.
void Tokenizer::resetToken()
{
   mToken.clear();
   mToken.push_back(0);
}

void Tokenizer::appendToken(char c)
{
   // Overwrites the terminator with c, then adds a new one.
   mToken.last() = c;
   mToken.push_back(0);
}

// The message is used as a format and must take the file name (%s) and then the line (%d, counted
// from 0). The result is false so that a scan can report and return in one statement.
bool Tokenizer::fail(const char* message, S32 linePos)
{
   Con::errorf(message, mFileName.utf8(), S32(getLineOf(linePos)));
   return false;
}

const char* Tokenizer::getNextToken()
{
   // The result is ignored because it is also false when the last token touches the end of the
   // text. Callers recognise the end by an empty token. The returned pointer refers to mToken,
   // which the next move rewrites.
   advanceToken(true, false);
   return getToken();
}

bool Tokenizer::tokenICmp(const char* text) const
{
   return text && dStricmp(getToken(), text) == 0;
}

// Skips blanks, comments and, with crossLine, line breaks, then collects characters until
// something ends the token. With "(" as a single token, "a(b" gives "a", "(" and "b" in three
// calls.
bool Tokenizer::advanceToken(bool crossLine, bool assertAvailable)
{
   resetToken();
   mTokenQuoted = false;
   mStartPos = mCurrentPos;
   const S32 size = S32(mBufferSize);

   while (mCurrentPos < size)
   {
      const char c = mBuffer[mCurrentPos];
      const bool haveToken = mToken.size() > 1;

      // Tested before the other kinds, so a listed character loses any other meaning outside
      // quotes. After a collected token it is left unread and becomes the next token.
      if (isSingleToken(c))
      {
         if (!haveToken)
         {
            mStartPos = mCurrentPos;
            appendToken(c);
            ++mCurrentPos;
         }
         break;
      }
      if (isBlank(c))
      {
         ++mCurrentPos;
         if (haveToken)
            break;
         continue;
      }
      if (isLineBreak(c))
      {
         // The break is not consumed here, so a scan without crossLine stays at the line end until
         // a call with crossLine moves on.
         if (!crossLine || haveToken)
            break;
         const bool pair = mCurrentPos + 1 < size && isBreakPair(c, mBuffer[mCurrentPos + 1]);
         mCurrentPos += pair ? 2 : 1;
         continue;
      }
      if (c == '"')
      {
         if (haveToken) // the quote begins the next token
            break;
         const S32 quoteStart = mCurrentPos;
         ++mCurrentPos;
         // The start lies inside the quotes, and regressToken relies on that when it steps back by
         // one. Blanks, single tokens and "//" are plain text until the closing quote, and a
         // backslash does not escape a quote.
         mStartPos = mCurrentPos;
         while (mCurrentPos < size && mBuffer[mCurrentPos] != '"')
         {
            if (isLineBreak(mBuffer[mCurrentPos]))
               return fail("End of line reached before end of quote.  Quote started: (%s: %d)", quoteStart);
            appendToken(mBuffer[mCurrentPos]);
            ++mCurrentPos;
         }
         if (mCurrentPos >= size)
            return fail("End of file before quote closed.  Quote started: (%s: %d)", quoteStart);
         ++mCurrentPos;
         mTokenQuoted = true;
         break;
      }
      // A lone slash is an ordinary character. The comment is skipped up to its line break, which
      // stays unread so that the crossLine rule still applies to it.
      if (c == '/' && mCurrentPos + 1 < size && mBuffer[mCurrentPos + 1] == '/')
      {
         while (mCurrentPos < size && !isLineBreak(mBuffer[mCurrentPos]))
            ++mCurrentPos;
         if (haveToken)
            break;
         continue;
      }
      if (!haveToken)
         mStartPos = mCurrentPos;
      appendToken(c);
      ++mCurrentPos;
   }

   if (assertAvailable && mToken.size() <= 1)
      return fail("Error parsing: %s at or around line: %d", mStartPos);
   // Compares positions, not tokens: in "a b" the second advance reads "b" and still returns
   // false, because it stops at the end of the text.
   return mCurrentPos != size;
}

S32 Tokenizer::commentStartBefore(S32 pos) const
{
   S32 lineStart = pos;
   while (lineStart > 0 && !isLineBreak(mBuffer[lineStart - 1]))
      --lineStart;
   // Quotes are followed from the line start so that slashes inside them do not count. In the line
   // "a//b" // c, with its quotes, the result is the offset of the second pair of slashes, 7 from
   // the line start.
   bool quoted = false;
   for (S32 i = lineStart; i <= pos; ++i)
   {
      if (mBuffer[i] == '"')
         quoted = !quoted;
      else if (!quoted && mBuffer[i] == '/' && i + 1 < S32(mBufferSize) && mBuffer[i + 1] == '/')
         return i;
   }
   return -1;
}

bool Tokenizer::regressToken(bool crossLine)
{
   // A quoted token starts inside its quotes; step back from the opening quote.
   const S32 from = mTokenQuoted ? mStartPos - 1 : mStartPos;
   // The next advance starts here and so reads the token being left once more.
   mCurrentPos = from;
   resetToken();
   mTokenQuoted = false;

   Vector<char> collected; // in reverse order
   S32 pos = from - 1;
   bool newLine = true;
   while (pos >= 0)
   {
      // Runs once per line, at the first character met from its end. Everything from the comment
      // onwards is jumped over before any of it can be taken for a token.
      if (newLine && !isLineBreak(mBuffer[pos]))
      {
         // Comments are found by reading their line forwards, so that a quote or "//" inside a
         // comment, or a "//" inside quotes, is never taken for something else.
         const S32 comment = commentStartBefore(pos);
         newLine = false;
         if (comment >= 0)
         {
            pos = comment - 1;
            continue;
         }
      }
      const char c = mBuffer[pos];
      const bool haveToken = !collected.empty();

      if (isSingleToken(c))
      {
         if (!haveToken)
         {
            collected.push_back(c);
            --pos;
         }
         break;
      }
      if (isBlank(c))
      {
         if (haveToken)
            break;
         --pos;
         continue;
      }
      if (isLineBreak(c))
      {
         if (!crossLine || haveToken)
            break;
         // The pair is tested in reversed order, which works because both orders count as one
         // break.
         pos -= (pos > 0 && isBreakPair(c, mBuffer[pos - 1])) ? 2 : 1;
         newLine = true;
         continue;
      }
      if (c == '"')
      {
         if (haveToken) // the quote ends the token before this one
            break;
         const S32 quoteEnd = pos;
         --pos;
         while (pos >= 0 && mBuffer[pos] != '"')
         {
            if (isLineBreak(mBuffer[pos]))
               return fail("Beginning of file reached before finding begin quote.  Quote ended: (%s: %d)",
                           quoteEnd);
            collected.push_back(mBuffer[pos]);
            --pos;
         }
         if (pos < 0)
            return fail("Beginning of file reached before finding begin quote.  Quote ended: (%s: %d)", quoteEnd);
         --pos; // past the opening quote, so that the token starts there
         mTokenQuoted = true;
         break;
      }
      collected.push_back(c);
      --pos;
   }

   // Characters were gathered from last to first, so they are appended backwards. In "foo bar",
   // going back from "bar" gathers o, o, f and yields "foo", with the start at 0 and the next
   // advance at 4.
   for (U32 i = collected.size(); i-- > 0;)
      appendToken(collected[i]);
   mStartPos = pos + 1;
   if (mTokenQuoted)
      ++mStartPos; // like an advance, a quoted token starts inside its quotes
   return mStartPos != mCurrentPos;
}
