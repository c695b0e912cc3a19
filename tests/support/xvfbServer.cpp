// Xvfb for a test program: started on first need, stopped at exit (or with the test program, whichever
// ends it).
#include "support/xvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
   pid_t sServer = -1;
   bool sStarted = false;
   std::string sProblem;
   std::string sDisplay;

   void stopServer()
   {
      if (sServer > 0)
      {
         // Xvfb can miss a SIGTERM that comes while it is still settling and then sleep on: the test
         // program would wait for it for ever. It gets a few seconds, then SIGKILL.
         kill(sServer, SIGTERM);
         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
         while (waitpid(sServer, nullptr, WNOHANG) == 0)
         {
            if (std::chrono::steady_clock::now() > deadline)
            {
               kill(sServer, SIGKILL);
               waitpid(sServer, nullptr, 0);
               break;
            }
            usleep(10000);
         }
         sServer = -1;
      }
   }

   bool launch()
   {
      const std::string xvfb = XvfbServer::toolPath("Xvfb");
      if (access(xvfb.c_str(), X_OK) != 0)
      {
         sProblem = xvfb + " is not installed";
         return false;
      }
      int pipeFds[2];
      if (pipe2(pipeFds, O_CLOEXEC) != 0)
      {
         sProblem = "no pipe";
         return false;
      }
      // Prepared before the fork: the child only calls what is safe there.
      const int inheritedFd = dup(pipeFds[1]);  // without close-on-exec: Xvfb writes the display number here
      const std::string fdText = std::to_string(inheritedFd);
      const pid_t parent = getpid();
      const pid_t child = fork();
      if (child < 0)
      {
         close(inheritedFd);
         sProblem = "fork failed";
         return false;
      }
      if (child == 0)
      {
         // The server ends with the test program, even when it is killed.
         prctl(PR_SET_PDEATHSIG, SIGTERM);
         if (getppid() != parent)
            _exit(1);
         const int devNull = open("/dev/null", O_RDWR);
         dup2(devNull, 0);
         dup2(devNull, 1);
         dup2(devNull, 2);
         execl(xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
         _exit(127);
      }
      close(pipeFds[1]);
      close(inheritedFd);
      sServer = child;

      std::string number;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (number.empty() || number.back() != '\n')
      {
         const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
         pollfd fd = {pipeFds[0], POLLIN, 0};
         if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0)
            break;
         char buffer[16];
         const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
         if (n <= 0)
            break;
         number.append(buffer, size_t(n));
      }
      close(pipeFds[0]);
      if (number.empty() || number.back() != '\n')
      {
         sProblem = "Xvfb did not report a display";
         stopServer();
         return false;
      }
      number.pop_back();
      sDisplay = ":" + number;
      setenv("DISPLAY", sDisplay.c_str(), 1);
      std::atexit(stopServer);
      return true;
   }
}

bool XvfbServer::start(std::string* why)
{
   if (!sStarted)
   {
      sStarted = true;
      if (!launch())
         sDisplay.clear();
   }
   if (sDisplay.empty() && why)
      *why = sProblem;
   return !sDisplay.empty();
}

const std::string& XvfbServer::displayName()
{
   return sDisplay;
}

std::string XvfbServer::toolPath(const char* name)
{
   return std::string("/usr/bin/") + name;
}
