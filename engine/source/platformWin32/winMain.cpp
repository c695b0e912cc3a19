// The stand-alone entry varnok_winmain: the command line becomes an argument vector (the executable's
// name first) and the engine runs through its exported start, tick and stop.
#include "platformWin32/winMain.h"

#include "app/hostInterface.h"
#include "core/strings/unicode.h"
#include "platformWin32/platformWin32.h"

#include <cctype>
#include <climits>
#include <unistd.h>

void WinMain::splitCommandLine(const char* commandLine, Vector<String>& words)
{
   if (!commandLine)
      return;
   const char* p = commandLine;
   for (;;)
   {
      while (*p && std::isspace((unsigned char)*p))
         ++p;
      if (!*p)
         return;
      const char* start = p;
      while (*p && !std::isspace((unsigned char)*p))
         ++p;
      words.push_back(String(start, String::SizeType(p - start)));
   }
}

String WinMain::getExecutableFileName()
{
   char path[PATH_MAX];
   const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
   if (length <= 0)
      return String();
   path[length] = 0;
   // The name is kept in a 256-byte buffer: cut it there without splitting a character.
   if (length > 255)
   {
      const UTF8* end = path;
      for (;;)
      {
         U32 walked = 1;
         oneUTF8toUTF32(end, &walked);
         if ((end - path) + walked > 255)
            break;
         end += walked;
      }
      path[end - path] = 0;
   }
   return String(path);
}

S32 WinMain::runEngine(S32 argc, const char** argv, const EngineEntryPoints& engine)
{
   if (!engine.init(argc, argv))
      return 1;
   while (engine.tick())
   {
   }
   engine.shutdown();
   return 0;
}

VARNOK_EXPORT int varnok_winmain(void* instance, void*, const char* commandLine)
{
   const String programName = WinMain::getExecutableFileName();
   Vector<String> words;
   WinMain::splitCommandLine(commandLine, words);

   // argv[0] is the program's name; the words are heap copies, freed when the run is over.
   Vector<const char*> argv;
   argv.push_back(programName.utf8());
   for (const String& word : words)
      argv.push_back(dStrdup(word.utf8()));
   argv.push_back(nullptr);

   winState.appInstance = instance;
   const WinMain::EngineEntryPoints engine = {varnok_engineinit, varnok_enginetick, varnok_engineshutdown};
   const S32 result = WinMain::runEngine(S32(argv.size() - 1), argv.address(), engine);

   for (U32 i = 1; i + 1 < argv.size(); ++i)
      dFree(const_cast<char*>(argv[i]));
   return result;
}
