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
   // Xvfb can miss a SIGTERM that comes while it is still settling and then sleep on: whoever waits for
   // it would wait for ever. It gets a few seconds, then SIGKILL.
   void stopServer(pid_t server)
   {
      if (server <= 0)
         return;
      kill(server, SIGTERM);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (waitpid(server, nullptr, WNOHANG) == 0)
      {
         if (std::chrono::steady_clock::now() > deadline)
         {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
            break;
         }
         usleep(10000);
      }
   }

   // Starts Xvfb with one screen of the geometry ("WxHxD"); its process and display name, or the reason.
   bool launch(const char* screen, pid_t* server, std::string* display, std::string* problem)
   {
      const std::string xvfb = XvfbServer::toolPath("Xvfb");
      if (access(xvfb.c_str(), X_OK) != 0)
      {
         *problem = xvfb + " is not installed";
         return false;
      }
      int pipeFds[2];
      if (pipe2(pipeFds, O_CLOEXEC) != 0)
      {
         *problem = "no pipe";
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
         *problem = "fork failed";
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
         execl(xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
         _exit(127);
      }
      close(pipeFds[1]);
      close(inheritedFd);
      *server = child;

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
         *problem = "Xvfb did not report a display";
         stopServer(child);
         *server = -1;
         return false;
      }
      number.pop_back();
      *display = ":" + number;
      return true;
   }

   pid_t sServer = -1;
   bool sStarted = false;
   std::string sProblem;
   std::string sDisplay;

   void stopProcessServer()
   {
      stopServer(sServer);
      sServer = -1;
   }
}

bool XvfbServer::start(std::string* why)
{
   if (!sStarted)
   {
      sStarted = true;
      if (launch("1024x768x24", &sServer, &sDisplay, &sProblem))
      {
         setenv("DISPLAY", sDisplay.c_str(), 1);
         std::atexit(stopProcessServer);
      }
      else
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

XvfbServer::Screen::Screen(const char* geometry)
{
   if (!launch(geometry, &mServer, &mDisplay, &mProblem))
      mDisplay.clear();
}

XvfbServer::Screen::~Screen()
{
   stopServer(mServer);
}
