// Line throughput on loopback: socat sends 8 MB of 64-byte lines from a file, received once by a
// TCPObject (the socket layer polled as fast as it goes, every line split out) and once by another socat
// writing to /dev/null, the plain pipe the engine is measured against.
#include "app/net/tcpObject.h"
#include "platform/platformNet.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
   constexpr size_t LineLength = 64;
   // The length of a line includes its newline, so 8 MB makes 131072 lines of 63 characters and a
   // '\n'.
   constexpr size_t LineCount = (8u << 20) / LineLength;

   // The lines to send, in a file of their own that goes when the program ends.
   struct DataFile
   {
      // The process id keeps two runs at the same time from sharing a file. The path is set before
      // the constructor's body opens it.
      std::string path = "/tmp/skelmore-tcp-lines-" + std::to_string(getpid());
      DataFile()
      {
         std::ofstream out(path, std::ios::binary);
         const std::string line(LineLength - 1, 'x');
         for (size_t i = 0; i < LineCount; ++i)
            out << line << '\n';
      }
      ~DataFile() { std::remove(path.c_str()); }
   };

   const std::string& dataFile()
   {
      // The file is written at the first call and reused by every later sender; the static's
      // destructor removes it at exit.
      static const DataFile file;
      return file.path;
   }

   U16 freePort()
   {
      // The port is left at zero, so bind lets the kernel choose a free one and getsockname reads
      // it back. The socket is closed again so that socat can bind that port itself.
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
      ::close(fd);
      return ntohs(address.sin_port);
   }

   bool isListening(U16 port)
   {
      // The kernel's table is read instead of trying a connection, because the sender takes just
      // one and a trial would use it up. The first line is the heading.
      std::ifstream table("/proc/net/tcp");
      std::string line;
      std::getline(table, line);
      while (std::getline(table, line))
      {
         unsigned localPort = 0, state = 0;
         // Ports and states are in hexadecimal, so port 8080 stands as 1F90, and state 0A is a
         // listening socket. The starred fields are skipped and not counted, hence two
         // conversions.
         if (std::sscanf(line.c_str(), " %*u: %*x:%x %*x:%*x %x", &localPort, &state) == 2 && localPort == port &&
             state == 0x0A)
            return true;
      }
      return false;
   }

   pid_t spawn(const std::vector<std::string>& argv)
   {
      // The pointers borrow the strings of argv, which outlive the call, and the list must end in
      // a null. posix_spawn does not search PATH, so argv[0] has to be a full path. The caller
      // waits for the returned process.
      std::vector<char*> args;
      for (const std::string& a : argv)
         args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      pid_t pid = -1;
      posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ);
      return pid;
   }

   // socat serving the file to whoever connects, then closing.
   pid_t startSender(U16 port)
   {
      // With -u data flows only from the file to the socket. Without the fork option socat serves
      // a single connection and exits, so each iteration starts its own sender.
      const pid_t pid = spawn({"/usr/bin/socat", "-u", "OPEN:" + dataFile(),
                               "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr"});
      // A receiver that connected before the socket listens would be refused.
      while (!isListening(port))
         std::this_thread::sleep_for(std::chrono::microseconds(200));
      return pid;
   }

   class CountingTCP : public TCPObject
   {
   public:
      size_t lines = 0;
      bool done = false;
      void handleLine(const char*) override { ++lines; }
      void handleDisconnect() override { done = true; }
   };
}

static void BM_Lines_SocatToEngine(benchmark::State& state)
{
   Net::init();
   for (auto _ : state)
   {
      const U16 port = freePort();
      const pid_t sender = startSender(port);
      CountingTCP receiver;
      receiver.connect(("127.0.0.1:" + std::to_string(port)).c_str());
      // The sender closes at the end of the file, and that disconnect ends the loop. Polling never
      // sleeps here, so the receiver keeps a core busy.
      while (!receiver.done)
         Net::poll();
      // Collects the exited child, so that no zombies pile up over the iterations.
      waitpid(sender, nullptr, 0);
      if (receiver.lines != LineCount)
         state.SkipWithError("lines lost");
   }
   Net::shutdown();
   state.SetBytesProcessed(S64(state.iterations()) * S64(LineCount * LineLength));
   state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * double(LineCount), benchmark::Counter::kIsRate);
}
// Part of the work is done in socat's process, which this process's CPU time would leave out, so
// the rates are taken from wall time.
BENCHMARK(BM_Lines_SocatToEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Lines_SocatToSocat(benchmark::State& state)
{
   for (auto _ : state)
   {
      const U16 port = freePort();
      const pid_t sender = startSender(port);
      const pid_t receiver = spawn({"/usr/bin/socat", "-u", "TCP:127.0.0.1:" + std::to_string(port), "OPEN:/dev/null"});
      // The receiver exits once the sender has closed and everything is written, so waiting for
      // both covers the whole transfer.
      waitpid(receiver, nullptr, 0);
      waitpid(sender, nullptr, 0);
   }
   state.SetBytesProcessed(S64(state.iterations()) * S64(LineCount * LineLength));
   state.counters["lines/s"] = benchmark::Counter(double(state.iterations()) * double(LineCount), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lines_SocatToSocat)->Unit(benchmark::kMillisecond)->UseRealTime();
