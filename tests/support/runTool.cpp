// Outside programs for tests, started with posix_spawn; a writer thread feeds standard input so that a
// program producing output before it has read everything cannot deadlock.
#include "support/runTool.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

ToolResult runTool(const std::vector<std::string>& argv, const std::string& input)
{
   ToolResult result;
   if (argv.empty())
      return result;
   int inPipe[2], outPipe[2];
   if (pipe2(inPipe, O_CLOEXEC) != 0)
      return result;
   if (pipe2(outPipe, O_CLOEXEC) != 0)
   {
      close(inPipe[0]);
      close(inPipe[1]);
      return result;
   }

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
   posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);

   std::vector<char*> args;
   for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
   args.push_back(nullptr);

   pid_t pid = -1;
   const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   close(inPipe[0]);
   close(outPipe[1]);
   if (spawned != 0)
   {
      close(inPipe[1]);
      close(outPipe[0]);
      return result;
   }

   // A program that exits without reading its input must not kill the test with SIGPIPE.
   signal(SIGPIPE, SIG_IGN);
   std::thread writer([fd = inPipe[1], &input]() {
      size_t done = 0;
      while (done < input.size())
      {
         const ssize_t n = write(fd, input.data() + done, input.size() - done);
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
            break;
         done += size_t(n);
      }
      close(fd);
   });

   char buffer[4096];
   for (;;)
   {
      const ssize_t n = read(outPipe[0], buffer, sizeof(buffer));
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
         break;
      result.output.append(buffer, size_t(n));
   }
   close(outPipe[0]);
   writer.join();

   int status = 0;
   if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      result.exitCode = WEXITSTATUS(status);
   return result;
}

bool toolAvailable(const std::string& path)
{
   return access(path.c_str(), X_OK) == 0;
}
