// Game packets between launchers on loopback for 1, 16 and 64 clients of one server: the packets per
// second and the bytes on the wire per packet (with the IPv4 and UDP headers) of the game data every packet
// carries (moves up; acknowledgement and control state down), beside ENet's unreliable packets carrying
// payloads of the same sizes at the same rates between one ENet host and as many ENet clients. Each engine
// client passes a counting relay in this program, so its bytes are those on the wire; ENet counts its own.
// A plain program: it prints its own table. Client counts given as arguments replace 1, 16 and 64.
#include "netBenchSupport.h"

#include <enet/enet.h>

#include <sys/wait.h>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
   using namespace netBench;
   using Clock = std::chrono::steady_clock;

   // Used when the command line names no counts.
   constexpr unsigned ClientCounts[] = {1, 16, 64};
   /// Seconds the traffic is counted for once every client has joined.
   constexpr int WindowSeconds = 5;

   // Doubles as a result and as the input of the ENet run, whose rates and sizes are taken from
   // the engine's. All zeros means that nothing was measured.
   struct Traffic
   {
      double upPerSecond = 0;   ///< client to server, all clients together
      double downPerSecond = 0; ///< server to client
      double upBytes = 0;       ///< per packet, on the wire
      double downBytes = 0;
   };

   struct Counts
   {
      uint64_t upPackets = 0, upBytes = 0, downPackets = 0, downBytes = 0;
   };

   // Adds up the relays' running totals. They count from the relay's start, so a rate needs two of
   // these sums and their difference.
   Counts sum(const std::vector<std::unique_ptr<CountingRelay>>& relays)
   {
      Counts counts;
      for (const auto& relay : relays)
      {
         counts.upPackets += relay->clientPackets();
         counts.upBytes += relay->clientBytes();
         counts.downPackets += relay->serverPackets();
         counts.downBytes += relay->serverBytes();
      }
      return counts;
   }

   // Turns two sums into rates and mean sizes. With 1,600 more packets and 96,000 more bytes after
   // 5 seconds it gives 320 packets a second of 60 bytes. A direction without packets gets size 0
   // instead of a division by zero.
   Traffic between(const Counts& a, const Counts& b, double seconds)
   {
      Traffic t;
      const double up = double(b.upPackets - a.upPackets);
      const double down = double(b.downPackets - a.downPackets);
      t.upPerSecond = up / seconds;
      t.downPerSecond = down / seconds;
      t.upBytes = up > 0 ? double(b.upBytes - a.upBytes) / up : 0;
      t.downBytes = down > 0 ? double(b.downBytes - a.downBytes) / down : 0;
      return t;
   }

   // Polls the file by reading it whole every 50 ms, since another process is writing it. The text
   // may stand anywhere in the file; false means the time ran out.
   bool waitForLine(const std::string& file, const std::string& line, int seconds)
   {
      const auto deadline = Clock::now() + std::chrono::seconds(seconds);
      while (Clock::now() < deadline)
      {
         if (slurp(file).find(line) != std::string::npos)
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return false;
   }

   Traffic engineRun(const std::string& launcher, unsigned clients)
   {
      // The process id keeps two running benchmarks apart. The directory is removed at the end, so
      // the next client count does not find the old server's "all joined" line.
      const std::string dir =
         std::filesystem::temp_directory_path() / ("skelmore-gamebench-" + std::to_string(getpid()));
      std::filesystem::create_directories(dir);
      const uint16_t serverPort = freeUdpPort();
      const std::string scripts = SKELMORE_BENCH_NET_DIR;
      std::vector<pid_t> pids;
      pids.push_back(spawn({launcher, scripts + "/gameBenchServer.cs", std::to_string(serverPort), std::to_string(clients)},
                           dir + "/server.txt"));
      // Gives the server time to open its port before the first client calls.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      std::vector<std::unique_ptr<CountingRelay>> relays;
      // How long the clients are told to stay, growing with their number: 20 for one client, 36
      // for 64. The wait below leaves room for the rest: with 64 clients, 29 seconds of waiting, 1
      // of settling and 5 of counting end at 35.
      const int stay = 20 + int(clients) / 4;
      for (unsigned i = 0; i < clients; ++i)
      {
         // One relay per client, on a port of its own. The relays live until the function returns,
         // so they still carry traffic while the processes shut down.
         relays.push_back(std::make_unique<CountingRelay>(serverPort));
         pids.push_back(spawn({launcher, scripts + "/gameBenchClient.cs", std::to_string(relays.back()->port()),
                               std::to_string(stay)},
                              dir + "/client" + std::to_string(i) + ".txt"));
      }
      Traffic traffic;
      if (waitForLine(dir + "/server.txt", "server: all joined", stay - WindowSeconds - 2))
      {
         // Lets the traffic of joining die down before the first sum.
         std::this_thread::sleep_for(std::chrono::seconds(1));
         const Counts before = sum(relays);
         const auto start = Clock::now();
         std::this_thread::sleep_for(std::chrono::seconds(WindowSeconds));
         // Divides by the time that really passed, as a sleep may last longer than asked.
         traffic = between(before, sum(relays), std::chrono::duration<double>(Clock::now() - start).count());
      }
      else
         std::fprintf(stderr, "bench_gamePackets: not every client joined\n");
      // Nothing is killed here; the processes are left to end by themselves. The check skips
      // failed spawns, because waitpid with -1 would wait for any child.
      for (pid_t pid : pids)
         if (pid > 0)
            waitpid(pid, nullptr, 0);
      std::filesystem::remove_all(dir);
      return traffic;
   }

   /// ENet: a child process hosts the clients' peers and sends each downPerPeer packets a second of
   /// downSize bytes; the parent's clients each send upPerPeer packets a second of upSize bytes.
   Traffic enetRun(unsigned clients, double upPerPeer, size_t upSize, double downPerPeer, size_t downSize)
   {
      const uint16_t port = freeUdpPort();
      // Carries the child's send totals back, since after the fork the two processes no longer
      // share memory.
      int pipeFds[2];
      if (pipe(pipeFds) != 0)
         return {};
      // The time between two sends: 1/32 second for 32 packets a second. Rates under 1 count as 1,
      // which also covers an engine run that measured nothing.
      const auto sendAt = [](double perSecond) { return std::chrono::duration<double>(1.0 / std::max(perSecond, 1.0)); };
      const auto window = std::chrono::seconds(WindowSeconds);
      const pid_t child = fork();
      if (child == 0)
      {
         ::close(pipeFds[0]);
         ENetAddress address;
         enet_address_set_host(&address, "127.0.0.1");
         address.port = port;
         ENetHost* host = enet_host_create(&address, clients, 1, 0, 0);
         std::vector<uint8_t> payload(downSize, 'd');
         // Outlasts the parent, which needs about 0.2 + 3 + 5 seconds, so that packets keep coming
         // down through the whole of its window.
         const auto end = Clock::now() + std::chrono::seconds(WindowSeconds + 8);
         auto next = Clock::now();
         ENetEvent event;
         while (Clock::now() < end)
         {
            // Servicing also answers connects and acknowledgements. A received packet belongs to
            // the caller and has to be destroyed.
            while (enet_host_service(host, &event, 0) > 0)
               if (event.type == ENET_EVENT_TYPE_RECEIVE)
                  enet_packet_destroy(event.packet);
            if (Clock::now() >= next)
            {
               // Steps from the planned time and not from now, so a late pass is made up for and
               // the mean rate holds.
               next += std::chrono::duration_cast<Clock::duration>(sendAt(downPerPeer));
               // Peers without a connection are passed over: a send to them would fail and leave
               // the packet with the caller.
               for (size_t i = 0; i < host->peerCount; ++i)
                  if (host->peers[i].state == ENET_PEER_STATE_CONNECTED)
                     enet_peer_send(&host->peers[i], 0, enet_packet_create(payload.data(), payload.size(), 0));
               // Sends the queued packets at once instead of at the next service call.
               enet_host_flush(host);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         // These count datagrams and their bytes, ENet's own protocol traffic included, not
         // messages.
         const uint64_t totals[2] = {host->totalSentPackets, host->totalSentData};
         (void)!write(pipeFds[1], totals, sizeof(totals));
         enet_host_destroy(host);
         // Leaves without running exit handlers or flushing stdio, so table text still buffered at
         // the fork is not printed twice.
         _exit(0);
      }
      ::close(pipeFds[1]);

      // Gives the child time to open its host.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      std::vector<ENetHost*> hosts;
      ENetAddress address;
      enet_address_set_host(&address, "127.0.0.1");
      address.port = port;
      // A separate host for each client gives each a socket of its own, as the engine's clients
      // have. Its single peer, peers[0], is the connection to the child.
      for (unsigned i = 0; i < clients; ++i)
      {
         hosts.push_back(enet_host_create(nullptr, 1, 1, 0, 0));
         enet_host_connect(hosts.back(), &address, 1, 0);
      }
      std::vector<uint8_t> payload(upSize, 'u');
      ENetEvent event;
      // The three seconds are spent in full, even when the connections stand sooner.
      const auto connectUntil = Clock::now() + std::chrono::seconds(3);
      while (Clock::now() < connectUntil)
         for (ENetHost* host : hosts)
            enet_host_service(host, &event, 0);
      // Taken after connecting, so that the handshakes stay out of the upward figures.
      uint64_t sentBefore = 0, dataBefore = 0;
      for (ENetHost* host : hosts)
      {
         sentBefore += host->totalSentPackets;
         dataBefore += host->totalSentData;
      }
      const auto start = Clock::now();
      auto next = start;
      while (Clock::now() < start + window)
      {
         for (ENetHost* host : hosts)
            while (enet_host_service(host, &event, 0) > 0)
               if (event.type == ENET_EVENT_TYPE_RECEIVE)
                  enet_packet_destroy(event.packet);
         if (Clock::now() >= next)
         {
            next += std::chrono::duration_cast<Clock::duration>(sendAt(upPerPeer));
            for (ENetHost* host : hosts)
            {
               enet_peer_send(&host->peers[0], 0, enet_packet_create(payload.data(), payload.size(), 0));
               enet_host_flush(host);
            }
         }
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      uint64_t sent = 0, data = 0;
      for (ENetHost* host : hosts)
      {
         sent += host->totalSentPackets;
         data += host->totalSentData;
      }
      for (ENetHost* host : hosts)
         enet_host_destroy(host);
      // Stays zero if the read brings nothing, which then yields a size of 0. The read blocks
      // until the child has finished sending and reported.
      uint64_t totals[2] = {0, 0};
      (void)!read(pipeFds[0], totals, sizeof(totals));
      ::close(pipeFds[0]);
      waitpid(child, nullptr, 0);

      Traffic t;
      const double up = double(sent - sentBefore);
      t.upPerSecond = up / seconds;
      // ENet counts the UDP payload, so 20 bytes of IPv4 and 8 of UDP header are added per
      // datagram: 100 datagrams with 4,000 bytes give 68 each.
      t.upBytes = up > 0 ? (double(data - dataBefore) + 28.0 * up) / up : 0;
      // The host counted from its start: its rate over its whole sending time, its bytes per packet.
      t.downPerSecond = downPerPeer * clients;
      t.downBytes = totals[0] ? (double(totals[1]) + 28.0 * double(totals[0])) / double(totals[0]) : 0;
      return t;
   }

   void row(const char* name, const Traffic& t)
   {
      std::printf("  %-8s %12.0f %12.1f %12.0f %12.1f\n", name, t.upPerSecond, t.upBytes, t.downPerSecond, t.downBytes);
   }
}

int main(int argc, char** argv)
{
   // Resolves links first, so the launcher is looked for beside the real program: from
   // <dir>/bench/program it is <dir>/game/skelmore.
   const std::filesystem::path self = std::filesystem::canonical(std::filesystem::path(argc > 0 ? argv[0] : "."));
   const std::string launcher = (self.parent_path().parent_path() / "game" / "skelmore").string();
   // A missing launcher ends the test before ENet is initialised, so this exit has nothing to
   // undo.
   if (!std::filesystem::exists(launcher) || enet_initialize() != 0)
   {
      std::fprintf(stderr, "bench_gamePackets: needs the launcher at %s and ENet\n", launcher.c_str());
      return 1;
   }
   std::printf("== game packets on loopback (packets per second of all clients together, bytes on the wire per "
               "packet with IPv4 and UDP headers)\n");
   std::vector<unsigned> counts(std::begin(ClientCounts), std::end(ClientCounts));
   if (argc > 1)
   {
      counts.clear();
      // Text that is not a number reads as 0 and is raised to 1, as are negative counts.
      for (int i = 1; i < argc; ++i)
         counts.push_back(unsigned(std::max(1, std::atoi(argv[i]))));
   }
   for (unsigned clients : counts)
   {
      std::printf("-- %u client%s\n", clients, clients == 1 ? "" : "s");
      std::printf("  %-8s %12s %12s %12s %12s\n", "", "up/s", "bytes/up", "down/s", "bytes/down");
      // Has to run first: its mean sizes and its rates, divided by the number of clients, are what
      // the ENet run repeats. A mean of 60.4 bytes on the wire becomes a payload of 32.
      const Traffic engine = engineRun(launcher, clients);
      // ENet carries the game data alone: the engine's packets less their IPv4 and UDP headers.
      const size_t upSize = engine.upBytes > 28 ? size_t(engine.upBytes - 28) : 1;
      const size_t downSize = engine.downBytes > 28 ? size_t(engine.downBytes - 28) : 1;
      const Traffic enet = enetRun(clients, engine.upPerSecond / clients, upSize, engine.downPerSecond / clients, downSize);
      row("engine", engine);
      row("ENet", enet);
   }
   enet_deinitialize();
   return 0;
}
