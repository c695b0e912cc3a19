// The script-parser registry by file extension.
#include "console/compiler/consoleParser.h"

namespace
{
   // The newest registration comes first, so it wins when two parsers share an extension.
   ScriptParser* sParserList = nullptr;
   ScriptParser* sDefaultParser = nullptr;
}

// Null before any constructor runs, so static records in other source files can link themselves in
// whatever order they are initialised.
ScriptParserRecord* ScriptParserRecord::first = nullptr;

ScriptParserRecord::ScriptParserRecord(const char* extension, fnGetCurrentFile gcf, fnGetCurrentLine gcl,
                                       fnParse fp, fnRestart fr, fnSetScanBuffer fssb, bool makeDefault)
   : next(first), ext(extension), getCurrentFile(gcf), getCurrentLine(gcl), parse(fp), restart(fr),
     setScanBuffer(fssb), isDefault(makeDefault)
{
   first = this;
}

namespace Con
{
   bool addScriptParser(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse fp, fnRestart fr,
                        fnSetScanBuffer fssb, bool isDefault)
   {
      // Only the ext pointer is kept, so its text must outlive this entry.
      ScriptParser* parser = new ScriptParser{sParserList, ext, gcf, gcl, fp, fr, fssb};
      sParserList = parser;
      if (isDefault)
         sDefaultParser = parser;
      return true;
   }

   ScriptParser* getScriptParserForFile(const char* fileName)
   {
      if (!fileName)
         return sDefaultParser;
      // The last dot of the whole path counts: "main.cs.txt" looks up "txt".
      const char* dot = dStrrchr(fileName, '.');
      if (!dot)
         return sDefaultParser;
      for (ScriptParser* walk = sParserList; walk; walk = walk->next)
         if (dStricmp(walk->ext, dot + 1) == 0)
            return walk;
      return sDefaultParser;
   }

   void registerStaticScriptParsers()
   {
      // Both lists grow at the front: records constructed A, B are walked B, A and end up as
      // parsers A, B. If both are marked default, A is added last and wins.
      for (ScriptParserRecord* walk = ScriptParserRecord::first; walk; walk = walk->next)
         addScriptParser(walk->ext, walk->getCurrentFile, walk->getCurrentLine, walk->parse, walk->restart,
                         walk->setScanBuffer, walk->isDefault);
   }

   void freeScriptParsers()
   {
      while (sParserList)
      {
         ScriptParser* next = sParserList->next;
         delete sParserList;
         sParserList = next;
      }
      sDefaultParser = nullptr;
   }
}
