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

namespace
{
   /// Reads the descriptor to its end, then closes it.
   std::string readAll(int fd)
   {
      std::string text;
      char buffer[4096];
      for (;;)
      {
         const ssize_t n = read(fd, buffer, sizeof(buffer));
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
            break;
         text.append(buffer, size_t(n));
      }
      close(fd);
      return text;
   }
}

ToolResult runTool(const std::vector<std::string>& argv, const std::string& input, const ToolOptions& options)
{
   ToolResult result;
   if (argv.empty())
      return result;
   int inPipe[2], outPipe[2], errPipe[2] = {-1, -1};
   if (pipe2(inPipe, O_CLOEXEC) != 0)
      return result;
   if (pipe2(outPipe, O_CLOEXEC) != 0)
   {
      close(inPipe[0]);
      close(inPipe[1]);
      return result;
   }
   if (options.captureErrors && pipe2(errPipe, O_CLOEXEC) != 0)
   {
      for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]})
         close(fd);
      return result;
   }

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
   posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
   if (options.captureErrors)
      posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
   if (!options.workingDirectory.empty())
      posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

   std::vector<char*> args;
   for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
   args.push_back(nullptr);

   pid_t pid = -1;
   const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   close(inPipe[0]);
   close(outPipe[1]);
   if (options.captureErrors)
      close(errPipe[1]);
   if (spawned != 0)
   {
      close(inPipe[1]);
      close(outPipe[0]);
      if (options.captureErrors)
         close(errPipe[0]);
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

   // Standard error is drained beside standard output, so that neither pipe can fill and stall the program.
   std::thread errorReader;
   if (options.captureErrors)
      errorReader = std::thread([fd = errPipe[0], &result]() { result.errors = readAll(fd); });
   result.output = readAll(outPipe[0]);
   writer.join();
   if (errorReader.joinable())
      errorReader.join();

   int status = 0;
   if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      result.exitCode = WEXITSTATUS(status);
   return result;
}

bool toolAvailable(const std::string& path)
{
   return access(path.c_str(), X_OK) == 0;
}
