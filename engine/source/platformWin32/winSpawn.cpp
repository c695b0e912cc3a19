// Program start-up through posix_spawnp.
#include "platformWin32/winSpawn.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Splits command text into words, starts a program from such a word list, and collects its exit
// status afterwards. The word list goes straight to posix_spawnp with no shell between. A
// successful spawn yields a process id that the caller passes on to reapLater, which waits on a
// detached thread so the caller is not held up.
extern char** environ;

std::vector<std::string> WinSpawn::splitArguments(const char* text)
{
   std::vector<std::string> words;
   std::string word;
   // inWord is kept apart from the word's length so that an empty quoted argument still counts.
   // Quotes may sit inside a word: a "b c"d gives the two words a and b cd. An unclosed quote runs
   // to the end of the text.
   bool inWord = false, quoted = false;
   for (const char* c = text ? text : ""; *c; ++c)
   {
      if (*c == '"')
      {
         quoted = !quoted;
         inWord = true; // "" is an empty argument
      }
      else if (!quoted && (*c == ' ' || *c == '\t'))
      {
         if (inWord)
            words.push_back(word);
         word.clear();
         inWord = false;
      }
      else
      {
         word += *c;
         inWord = true;
      }
   }
   if (inWord)
      words.push_back(word);
   return words;
}

int WinSpawn::spawn(const std::vector<std::string>& args, const char* directory, pid_t* pid)
{
   // Failures come back as error numbers, not through errno, so this check answers in the same
   // form as posix_spawnp.
   if (args.empty() || args[0].empty())
      return ENOENT;

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // The child must not read the console's input.
   posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
   if (directory && directory[0])
      posix_spawn_file_actions_addchdir_np(&actions, directory);

   posix_spawnattr_t attributes;
   posix_spawnattr_init(&attributes);
   // Signal masks and ignored signals are inherited across program start, so the child gets an
   // empty mask and default handling of SIGPIPE and SIGINT.
   sigset_t noSignals;
   sigemptyset(&noSignals);
   posix_spawnattr_setsigmask(&attributes, &noSignals);
   sigset_t defaults;
   sigemptyset(&defaults);
   sigaddset(&defaults, SIGPIPE);
   sigaddset(&defaults, SIGINT);
   posix_spawnattr_setsigdefault(&attributes, &defaults);
   // Its own process group: an interrupt at the engine's terminal does not reach it.
   posix_spawnattr_setpgroup(&attributes, 0);
   // Each attribute set above takes effect only if its flag is named here.
   posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

   // argv needs writable, null-terminated char pointers. They point into these copies, which must
   // stay alive and unresized until the spawn call returns.
   std::vector<std::string> copies = args;
   std::vector<char*> argv;
   for (std::string& arg : copies)
      argv.push_back(arg.data());
   argv.push_back(nullptr);
   pid_t child = 0;
   const int result = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
   posix_spawnattr_destroy(&attributes);
   posix_spawn_file_actions_destroy(&actions);
   if (result == 0 && pid)
      *pid = child;
   return result;
}

void WinSpawn::reapLater(pid_t pid)
{
   // The pid is captured by value because the thread outlives this call. A wait interrupted by a
   // signal is repeated.
   auto reap = [pid]() {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
      {
      }
   };
   try
   {
      std::thread(reap).detach();
   }
   catch (...)
   {
      // No thread to spare: reap it now if it has already ended.
      int status = 0;
      // WNOHANG keeps the caller from blocking on a child that is still running.
      waitpid(pid, &status, WNOHANG);
   }
}
