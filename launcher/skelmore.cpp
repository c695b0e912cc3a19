// The stand-alone Skelmore program: runs the engine library beside it with the shell's own arguments.
//
// The arguments go to the engine as the shell split them (the library's one-command-line entry would split
// them again at every blank), with argv[0] the program's full path. A relative start-up script is made full
// against the shell's directory first, since the engine counts relative names from its own directory.
#include "app/hostInterface.h"
#include "app/version.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
   void printUsage()
   {
      std::printf("usage: skelmore [script.cs] [argument ...]\n"
                  "\n"
                  "Runs a start-up script with the %s engine: the one named, or main.cs beside the program.\n"
                  "A relative script name counts from the current directory. Every argument reaches the\n"
                  "scripts unchanged as $Game::argv1, $Game::argv2 ... ($Game::argv0 is the program).\n"
                  "\n"
                  "  -h, --help   show this help and exit\n"
                  "  --version    show the engine's name and version and exit\n",
                  Version::EngineName);
   }

   /// The program's own full path; the name it was started by when the system cannot tell.
   std::string programPath(const char* startedAs)
   {
      char path[PATH_MAX];
      const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
      if (length <= 0)
         return startedAs ? startedAs : "";
      return std::string(path, size_t(length));
   }

   bool endsWith(const std::string& text, const char* suffix)
   {
      const size_t length = std::strlen(suffix);
      return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
   }

   bool isReadableFile(const std::string& path)
   {
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0)
         return false;
      struct stat st;
      const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
      close(fd);
      return regular;
   }

   /// The path made full against the current directory, "." and ".." resolved.
   std::string fullPath(const std::string& path)
   {
      std::error_code error;
      const std::filesystem::path full = std::filesystem::absolute(path, error);
      return error ? path : full.lexically_normal().string();
   }
}

int main(int argc, char** argv)
{
   if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
   {
      printUsage();
      return 0;
   }
   if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
   {
      std::printf("%s %s (version %u)\n", Version::EngineName, Version::Text, unsigned(Version::Number));
      return 0;
   }

   std::vector<std::string> args(argv, argv + argc);
   if (args.empty())
      args.emplace_back();
   args[0] = programPath(argv[0]);
   if (args.size() > 1 && !args[1].empty())
   {
      std::string& script = args[1];
      const bool readable = isReadableFile(script);
      if (!readable && endsWith(script, ".cs"))
      {
         std::fprintf(stderr, "skelmore: cannot open '%s'\n", script.c_str());
         return 1;
      }
      if (readable && script[0] != '/')
         script = fullPath(script);
   }

   std::vector<const char*> engineArgv;
   for (const std::string& arg : args)
      engineArgv.push_back(arg.c_str());
   engineArgv.push_back(nullptr);

   if (!varnok_engineinit(int(args.size()), engineArgv.data()))
      return 1;
   while (varnok_enginetick())
   {
   }
   // A game that cannot go on says why in $Game::failure: one line on standard error and status 1.
   const char* failure = varnok_getvariable("$Game::failure");
   const std::string reason = failure ? failure : "";
   varnok_engineshutdown();
   if (!reason.empty())
   {
      std::fprintf(stderr, "skelmore: %s\n", reason.c_str());
      return 1;
   }
   return 0;
}
