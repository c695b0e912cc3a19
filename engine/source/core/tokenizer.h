// Tokenizer: reads a whole text file and hands out its tokens one by one, forwards and backwards,
// keeping the line of each token for messages.
//
// Tokens are separated by blanks and tabs; characters listed as single tokens stand alone; text in
// double quotes is one token without its quotes; "//" starts a comment that runs to the end of the line.
// Malformed text (an unclosed quote) is reported on the console and the advance or regress fails.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "platform/platform.h"

class Tokenizer
{
public:
   Tokenizer();
   ~Tokenizer();
   Tokenizer(const Tokenizer&) = delete;
   Tokenizer& operator=(const Tokenizer&) = delete;

   /// Reads the whole file. False (and nothing changed) when it cannot be read.
   bool openFile(const char* fileName);
   /// Characters that are tokens of their own (null for none).
   void setSingleTokens(const char* singleTokens);

   /// Moves to the next token. Without crossLine a line end stops the scan (the token is then empty).
   /// With assertAvailable an empty token is reported as an error. False at the end of the text, and on
   /// an error.
   bool advanceToken(bool crossLine, bool assertAvailable = false);
   /// Moves back one token; the next advance then returns the current token again. False when there is
   /// nothing before it, and on an error.
   bool regressToken(bool crossLine);

   const char* getToken() const { return mToken.address(); }
   const char* getNextToken();
   bool tokenICmp(const char* text) const;
   bool isTokenQuoted() const { return mTokenQuoted; }

   /// Line of the current token, counted from 0.
   U32 getCurrentLine() const;
   /// Column of the current token within its line.
   U32 getTokenLineOffset() const;
   /// Position of the current token's first character (inside the quotes for a quoted token).
   S32 getStartPos() const { return mStartPos; }
   /// Where the next advance starts.
   S32 getCurrentPos() const { return mCurrentPos; }

   const char* getFileName() const { return mFileName.utf8(); }
   const char* getBuffer() const { return mBuffer; }
   U32 getBufferSize() const { return mBufferSize; }

   /// Frees the text and empties every field.
   void clear();

private:
   void buildLinePositions();
   U32 getLineOf(S32 pos) const;
   bool isSingleToken(char c) const;
   void resetToken();
   void appendToken(char c);
   bool fail(const char* message, S32 linePos);
   // Start of the comment on the line holding pos, or -1 when that line has none before pos.
   S32 commentStartBefore(S32 pos) const;

   String mFileName;
   char* mBuffer = nullptr;
   U32 mBufferSize = 0;
   S32 mCurrentPos = 0;
   S32 mStartPos = 0;
   bool mTokenQuoted = false;
   Vector<char> mToken;
   char* mSingleTokens = nullptr;
   Vector<U32> mLinePositions;
};
