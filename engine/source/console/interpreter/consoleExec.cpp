// Evaluating and executing scripts: Con::evaluate, and the script functions that load script files (exec,
// compile, eval, call ...) with the compiled files cached beside the sources.
//
// exec prefers a compiled file (".dso", ".edso" for editor scripts) beside the script when the script is not
// newer; a compiled file of another version, or one that fails the checks of CodeBlock::read, is passed over
// and the script runs from its source instead. exec never writes compiled files; compile does, when asked.
// Nested execs can be recorded in and played back from the journal.
#include "console/interpreter/consoleExec.h"

#include "console/compiler/scanner.h"
#include "console/interpreter/codeBlock.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stream/fileStream.h"
#include "core/util/journal/journal.h"
#include "core/volume.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"

#include <cstdarg>

namespace
{
   /// The expanded file name of exec, compile, getDSOPath and export: one process-wide buffer.
   char sScriptFilenameBuffer[1024];

   /// How many exec calls are running, and the depth from which nested execs are journalled.
   U32 sExecDepth = 0;
   U32 sJournalDepth = 1;

   struct ExecDepthScope
   {
      ExecDepthScope() { ++sExecDepth; }
      ~ExecDepthScope() { --sExecDepth; }
   };

   bool endsWithNoCase(const char* text, const char* suffix)
   {
      const dsize_t textLength = dStrlen(text);
      const dsize_t suffixLength = dStrlen(suffix);
      return textLength >= suffixLength && dStricmp(text + textLength - suffixLength, suffix) == 0;
   }

   /// The directory part of a script path: the text before the last '/', or, without one, the text up to
   /// and including the last ':'; "" without either.
   StringTableEntry directoryOf(const char* path)
   {
      if (const char* slash = dStrrchr(path, '/'))
         return StringTable::insertn(path, U32(slash - path), true);
      if (const char* colon = dStrrchr(path, ':'))
         return StringTable::insertn(path, U32(colon - path + 1), true);
      return StringTable::EmptyString();
   }

   const char* fileNamePart(const char* path)
   {
      const char* slash = dStrrchr(path, '/');
      if (slash)
         return slash + 1;
      const char* colon = dStrrchr(path, ':');
      return colon ? colon + 1 : path;
   }

   /// Editor scripts (".ed.cs", ".ed.gui") have ".edso" compiled files.
   bool isEditorScript(const char* path, const char* extension)
   {
      return (dStricmp(extension, ".cs") == 0 && endsWithNoCase(path, ".ed.cs")) ||
             (dStricmp(extension, ".gui") == 0 && endsWithNoCase(path, ".ed.gui"));
   }

   /// The compiled file's name: the script's file name in the script's directory, with ext appended.
   void compiledName(char* buffer, U32 size, const char* directory, const char* path, const char* ext)
   {
      const dsize_t length = dStrlen(directory);
      const bool separator = length && directory[length - 1] != '/';
      dSprintf(buffer, size, "%s%s%s%s", directory, separator ? "/" : "", fileNamePart(path), ext);
   }

   /// True when a full path lies outside both the main script directory and the current directory. The
   /// host volume's own paths count as full paths, so "/x/a.cs" and "host:/x/a.cs" are judged alike.
   bool outsideBaseDirectories(const char* name)
   {
      const String host = Platform::FS::getHostVolumePath(name);
      const char* path = host.isEmpty() ? name : host.utf8();
      if (!Platform::isFullPath(path))
         return false;
      for (const char* base : {ConsoleExec::mainScriptDirectory(), static_cast<const char*>(Platform::getCurrentDirectory())})
      {
         const dsize_t length = base ? dStrlen(base) : 0;
         if (length && dStrnicmp(path, base, length) == 0 && path[length] == '/')
            return false;
      }
      return true;
   }

   /// The bytes left in a stream, or U32_MAX when it cannot tell.
   U32 bytesLeft(Stream* stream)
   {
      if (!stream->hasCapability(Stream::CapPosition))
         return U32_MAX;
      const U32 size = stream->getStreamSize();
      const U32 position = stream->getPosition();
      return size > position ? size - position : 0;
   }

   /// exec's journal playback: the recorded script text instead of the file.
   bool playJournalledScript(StringTableEntry scriptFileName, bool noCalls)
   {
      Stream* journal = Journal::getStream();
      char recordedName[256];
      recordedName[0] = 0;
      bool found = false;
      if (journal)
      {
         journal->readString(recordedName);
         if (!journal->read(&found))
            found = false;
      }
      U32 size = 0;
      if (found && (!journal->readU32(&size) || size > bytesLeft(journal)))
         found = false;
      if (!found)
      {
         Con::errorfTyped(ConsoleLogEntry::Script, "Journal script read (failed) for %s", recordedName);
         return false;
      }
      char* script = static_cast<char*>(dMalloc(dsize_t(size) + 1));
      if (size && !journal->readBytes(size, script))
         size = 0;
      script[size] = 0;
      Con::printf("Executing (journal-read) %s.", scriptFileName);
      CodeBlock* block = new CodeBlock;
      block->compileExec(scriptFileName, script, noCalls, 0);
      dFree(script);
      return true;
   }
}

const char* ConsoleExec::mainScriptDirectory()
{
   // The start-up script's directory once the program has started it; the executable's until then.
   return Platform::getMainDotCsDir();
}

bool ConsoleExec::isToolScriptRunning()
{
   StringTableEntry path = CodeBlock::getCurrentCodeBlockFullPath();
   if (!path)
      return false;
   // The script must lie inside the directory, not in a sibling whose name merely starts the same.
   const char* base = mainScriptDirectory();
   const U32 length = dStrlen(base);
   if (dStrnicmp(path, base, length) != 0)
      return false;
   return length == 0 || base[length - 1] == '/' || path[length] == '/' || path[length] == '\0';
}

// --- Con:: -----------------------------------------------------------------------------------------------

const char* Con::evaluate(const char* string, bool echo, const char* fileName)
{
   if (!string)
      string = "";
   if (echo)
      Con::printf("%s%s", Con::getVariable("$Con::Prompt"), string);
   StringTableEntry file = fileName ? StringTable::insert(fileName) : nullptr;
   CodeBlock* block = new CodeBlock;
   return block->compileExec(file, string, false, fileName ? -1 : 0);
}

const char* Con::evaluatef(const char* fmt, ...)
{
   char buffer[4096];
   va_list args;
   va_start(args, fmt);
   dVsprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   CodeBlock* block = new CodeBlock;
   return block->compileExec(nullptr, buffer, false, 0);
}

const char* Con::getModNameFromPath(const char* path)
{
   if (!path || !path[0])
      return nullptr;
   // A volume's path ("host:/x/y") is placed by the host file it names.
   String host;
   const char* slash = dStrchr(path, '/');
   if (slash && slash > path && slash[-1] == ':')
   {
      host = Platform::FS::getHostPath(path);
      if (host.isEmpty())
         return nullptr;
      path = host.utf8();
   }
   const char* rest = path;
   if (Platform::isFullPath(path))
   {
      const char* base = ConsoleExec::mainScriptDirectory();
      const dsize_t length = dStrlen(base);
      // Inside the directory, not in a sibling whose name merely starts the same.
      if (dStrnicmp(path, base, length) != 0 || (length && base[length - 1] != '/' && path[length] != '/'))
         return nullptr;
      rest = path + length;
      if (*rest)
         ++rest; // the separator after the directory
   }
   slash = dStrchr(rest, '/');
   // A directory name of 1024 characters or more is no mod directory.
   if (!slash || slash - rest >= 1024)
      return nullptr;
   return StringTable::insertn(rest, U32(slash - rest));
}

// --- console functions -----------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(MetaScripting, "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char*, 2, 0, "call(funcName [,args ...])")
{
   return Con::executeGlobal(argc - 1, argv + 1);
}

ConsoleFunction(getDSOPath, const char*, 2, 2, "(scriptFileName)")
{
   Con::expandScriptFilename(sScriptFilenameBuffer, sizeof(sScriptFilenameBuffer), argv[1]);
   return directoryOf(sScriptFilenameBuffer);
}

ConsoleFunction(compile, bool, 2, 3, "compile(fileName, overrideNoDso)")
{
   const bool overrideNoDso = argc > 2 ? stringToBool(argv[2]) : false;
   Con::expandScriptFilename(sScriptFilenameBuffer, sizeof(sScriptFilenameBuffer), argv[1]);
   const char* directory = directoryOf(sScriptFilenameBuffer);
   if (!directory[0])
      return false;

   const char* extension = dStrrchr(sScriptFilenameBuffer, '.');
   const bool editor = extension && isEditorScript(sScriptFilenameBuffer, extension);
   char dsoName[512];
   compiledName(dsoName, sizeof(dsoName), directory, sScriptFilenameBuffer, editor ? ".edso" : ".dso");

   void* script = nullptr;
   U32 size = 0;
   if (!Varnok::FS::ReadFile(sScriptFilenameBuffer, script, size, true))
   {
      Con::errorfTyped(ConsoleLogEntry::Script, "compile: invalid script file %s.", sScriptFilenameBuffer);
      return false;
   }
   // A syntax error, or a compiled file that could not be written, is a failed compile; the old
   // compiled file then stays as it was.
   CodeBlock* code = new CodeBlock;
   const bool written = code->compile(dsoName, StringTable::insert(sScriptFilenameBuffer),
                                      static_cast<const char*>(script), overrideNoDso);
   const bool syntaxError = Scanner::hasSyntaxError();
   delete code;
   dFree(script);
   if (overrideNoDso && !written && !syntaxError)
      Con::errorf("compile: could not write the compiled file %s.", dsoName);
   return overrideNoDso ? written : !syntaxError;
}

ConsoleFunction(exec, bool, 2, 4, "exec(fileName [, nocalls [,journalScript]])")
{
   ExecDepthScope depth;
   bool journal = sJournalDepth < sExecDepth;
   if (!journal)
      sJournalDepth = sExecDepth + 1;
   const bool noCalls = argc > 2 && dAtoi(argv[2]) != 0;
   if (argc > 3 && dAtoi(argv[3]) != 0 && !journal)
   {
      journal = true;
      sJournalDepth = sExecDepth;
   }

   Con::expandScriptFilename(sScriptFilenameBuffer, sizeof(sScriptFilenameBuffer), argv[1]);
   // A compiled file's name stands for its script.
   if (endsWithNoCase(sScriptFilenameBuffer, ".dso"))
      sScriptFilenameBuffer[dStrlen(sScriptFilenameBuffer) - 4] = 0;

   const char* directory = directoryOf(sScriptFilenameBuffer);
   const char* extension = dStrrchr(sScriptFilenameBuffer, '.');
   if (!extension)
   {
      Con::errorfTyped(ConsoleLogEntry::Script, "exec: invalid script file name %s.", sScriptFilenameBuffer);
      return false;
   }
   const bool editor = isEditorScript(sScriptFilenameBuffer, extension);
   StringTableEntry scriptFileName = StringTable::insert(sScriptFilenameBuffer);
   extension = dStrrchr(scriptFileName, '.');

   const bool compiledAllowed = dStricmp(extension, ".mis") != 0 && !journal &&
                                !Con::getBoolVariable("$Scripts::ignoreDSOs", false) &&
                                !outsideBaseDirectories(scriptFileName) && directory[0];

   if (journal && Journal::isPlaying())
      return playJournalledScript(scriptFileName, noCalls);

   Varnok::FS::FileNodeRef scriptFile = Varnok::FS::GetFileNode(scriptFileName);
   Varnok::FS::FileNodeRef compiledFile;
   const char* dsoName = nullptr;
   char dsoNameBuffer[512];
   const bool compiledGiven = dStricmp(extension, ".edso") == 0 && scriptFile;
   if (compiledGiven)
   {
      // The compiled file itself was named.
      compiledFile = scriptFile;
      scriptFile = nullptr;
      dsoName = scriptFileName;
   }
   else if (compiledAllowed)
   {
      compiledName(dsoNameBuffer, sizeof(dsoNameBuffer), directory, scriptFileName, editor ? ".edso" : ".dso");
      dsoName = dsoNameBuffer;
      compiledFile = Varnok::FS::GetFileNode(dsoName);
   }

   // A compiled file is used while its script is not newer; one that is not of this version, or that fails
   // the checks on reading, is passed over for the source.
   CodeBlock* compiledBlock = nullptr;
   if (compiledAllowed && compiledFile &&
       (!scriptFile || !(scriptFile->getModifiedTime() > compiledFile->getModifiedTime())))
   {
      if (FileStream* stream = FileStream::createAndOpen(dsoName, FileStream::Read))
      {
         U32 version = 0;
         if (!stream->readU32(&version) || version != CodeBlock::Version)
            Con::warnf("exec: Found an old DSO (%s, ver %d < %d), ignoring.", dsoName, S32(version),
                       S32(CodeBlock::Version));
         else
         {
            compiledBlock = new CodeBlock;
            if (!compiledBlock->read(scriptFileName, *stream))
            {
               delete compiledBlock;
               compiledBlock = nullptr;
            }
         }
         stream->close();
         delete stream;
      }
   }

   Stream* record = journal && Journal::isRecording() ? Journal::getStream() : nullptr;
   if (record)
      record->writeString(scriptFileName);

   if (scriptFile && !compiledBlock)
   {
      void* script = nullptr;
      U32 size = 0;
      const bool readOk = Varnok::FS::ReadFile(scriptFileName, script, size, true);
      if (record)
         record->write(readOk);
      if (!readOk)
      {
         Con::errorfTyped(ConsoleLogEntry::Script, "exec: invalid script file %s.", scriptFileName);
         return false;
      }
      if (!size)
      {
         dFree(script);
         return false;
      }
      if (record)
      {
         record->writeU32(size);
         record->writeBytes(size, script);
      }
      CodeBlock* block = new CodeBlock;
      block->compileExec(scriptFileName, static_cast<const char*>(script), noCalls, 0);
      dFree(script);
      return true;
   }

   if (record)
      record->write(false);
   if (compiledBlock)
   {
      // The same frame as a run from source, so a file's variables do not depend on its compiled file.
      compiledBlock->exec(0, scriptFileName, nullptr, 0, nullptr, noCalls, nullptr, 0);
      return true;
   }

   Con::warnfTyped(ConsoleLogEntry::Script, "Missing file: %s!", scriptFileName);
   return false;
}

ConsoleFunction(eval, const char*, 2, 2, "eval(consoleString)")
{
   return Con::evaluate(argv[1], false, nullptr);
}

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1, "() Returns true if the calling script is a tools script")
{
   return Con::isCurrentScriptToolScript();
}

ConsoleFunction(getModNameFromPath, const char*, 2, 2,
                "(string path) Attempts to extract a mod directory from path. Returns empty string on failure.")
{
   const char* mod = Con::getModNameFromPath(argv[1]);
   return mod ? mod : "";
}

ConsoleFunction(execPrefs, bool, 2, 4, "execPrefs(relativeFileName [, nocalls [,journalScript]])")
{
   // Preference files live where they are named until the platform layer reports a preferences directory.
   StringTableEntry name = StringTable::insert(argv[1]);
   if (!name[0])
      return false;
   if (!Platform::isFile(name) && !Varnok::FS::IsFile(name))
      return true;
   const char* execArgv[4] = {"exec", name, argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : ""};
   return stringToBool(Con::executeGlobal(argc, execArgv));
}

ConsoleFunctionGroupEnd(MetaScripting);
