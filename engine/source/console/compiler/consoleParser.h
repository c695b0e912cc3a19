// The script-parser registry: the scanner and parser that compile script files of each extension.
//
// A scanner/parser pair registers itself with a static ScriptParserRecord; Con::init turns each record into
// a registered parser (the one marked default serves every file whose extension has no parser of its own).
#pragma once

#include "platform/platform.h"

typedef const char* (*fnGetCurrentFile)();
typedef S32 (*fnGetCurrentLine)();
typedef S32 (*fnParse)();
typedef void (*fnRestart)(void* input);
typedef void (*fnSetScanBuffer)(const char* text, const char* fileName);

struct ScriptParser
{
   ScriptParser* next;
   const char* ext;
   fnGetCurrentFile getCurrentFile;
   fnGetCurrentLine getCurrentLine;
   fnParse parse;
   fnRestart restart;
   fnSetScanBuffer setScanBuffer;
};

namespace Con
{
   /// Registers a parser for files ending in "." + ext; with isDefault it also serves unknown extensions.
   bool addScriptParser(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse fp, fnRestart fr,
                        fnSetScanBuffer fssb, bool isDefault = false);
   /// The parser of a file's extension (ignoring case), else the default parser (null when there is none).
   ScriptParser* getScriptParserForFile(const char* fileName);
   /// Registers every static ScriptParserRecord (Con::init).
   void registerStaticScriptParsers();
   /// Deletes every registered parser and clears the default (Con::shutdown).
   void freeScriptParsers();
}

/// A static declaration of one scanner/parser pair, registered by Con::init.
class ScriptParserRecord
{
public:
   ScriptParserRecord(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse fp, fnRestart fr,
                      fnSetScanBuffer fssb, bool isDefault);

   static ScriptParserRecord* first;
   ScriptParserRecord* next;
   const char* ext;
   fnGetCurrentFile getCurrentFile;
   fnGetCurrentLine getCurrentLine;
   fnParse parse;
   fnRestart restart;
   fnSetScanBuffer setScanBuffer;
   bool isDefault;
};
