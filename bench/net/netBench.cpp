// Messages between two processes on loopback: the engine's events (remote commands) and ghost updates
// between two launchers, beside ENet's reliable and unreliable channels carrying payloads of the same
// size. The engine's traffic passes a counting relay in this program, so its bytes are those on the wire;
// ENet counts its own. The engine's rate is its design (one packet per server tick, at most 1000 bytes),
// ENet's is what loopback takes.
// A plain program: it prints its own table.
#include "netBenchSupport.h"

#include <enet/enet.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
   using namespace netBench;
   using Clock = std::chrono::steady_clock;

   // The engine sends at most one packet of 1000 bytes a server tick (32 ms), so a thousand messages
   // already take seconds; ENet sends as fast as its windows allow and gets far more to carry.
   constexpr unsigned EventCount = 1000;
   constexpr unsigned GhostRounds = 100; // of twenty objects each
   constexpr unsigned EnetCount = 100000;
   constexpr size_t PayloadSizes[] = {16, 64, 200};
   /// The characters payloads cycle through (the engine's scripts build theirs the same way).
   constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

   struct Measure
   {
      double perSecond = 0;
      double bytesPerMessage = 0;
      unsigned delivered = 0;
   };

   /// One engine run: a server launcher and a client launcher through the counting relay; the client's
   /// and the server's console text.
   struct EngineRun
   {
      std::string client;
      std::string server;
      uint64_t serverBytes = 0;
   };

   EngineRun runEngine(const std::string& launcher, const std::string& mode, unsigned count, size_t size)
   {
      const std::string dir = std::filesystem::temp_directory_path() / ("skelmore-netbench-" + std::to_string(getpid()));
      std::filesystem::create_directories(dir);
      const uint16_t serverPort = freeUdpPort();
      EngineRun run;
      {
         CountingRelay relay(serverPort);
         const pid_t server = spawn({launcher, std::string(SKELMORE_BENCH_NET_DIR) + "/netServer.cs",
                                     std::to_string(serverPort), mode, std::to_string(count), std::to_string(size)},
                                    dir + "/server.txt");
         std::this_thread::sleep_for(std::chrono::milliseconds(500));
         const pid_t client =
            spawn({launcher, std::string(SKELMORE_BENCH_NET_DIR) + "/netClient.cs", std::to_string(relay.port()),
                   std::to_string(mode == "events" ? count : 0)},
                  dir + "/client.txt");
         int status = 0;
         if (client > 0)
            waitpid(client, &status, 0);
         if (server > 0)
            waitpid(server, &status, 0);
         run.serverBytes = relay.serverBytes();
      }
      run.client = slurp(dir + "/client.txt");
      run.server = slurp(dir + "/server.txt");
      std::filesystem::remove_all(dir);
      return run;
   }

   unsigned countLines(const std::string& text, const std::string& prefix)
   {
      unsigned count = 0;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         if (line.rfind(prefix, 0) == 0)
            count++;
      return count;
   }

   /// The number after the label in the text, or -1.
   double numberAfter(const std::string& text, const std::string& label)
   {
      const size_t at = text.find(label);
      return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + label.size());
   }

   Measure engineEvents(const std::string& launcher, size_t size)
   {
      const EngineRun run = runEngine(launcher, "events", EventCount, size);
      Measure measure;
      const double ms = numberAfter(run.client, "client: events " + std::to_string(EventCount) + " in ");
      if (ms <= 0)
         return measure;
      measure.delivered = EventCount;
      measure.perSecond = EventCount * 1000.0 / ms;
      measure.bytesPerMessage = double(run.serverBytes) / EventCount;
      return measure;
   }

   Measure engineGhostUpdates(const std::string& launcher, size_t size)
   {
      const EngineRun run = runEngine(launcher, "ghosts", GhostRounds, size);
      Measure measure;
      const double ms = numberAfter(run.server, "server: updates ran ");
      const unsigned lines = countLines(run.client, "Got message: ");
      if (ms <= 0 || lines <= 20)
         return measure;
      measure.delivered = lines - 20; // the twenty objects' first copies come with the start-up
      measure.perSecond = measure.delivered * 1000.0 / ms;
      measure.bytesPerMessage = double(run.serverBytes) / measure.delivered;
      return measure;
   }

   /// ENet between two processes: the child serves and sends count packets of the size, the parent counts
   /// what arrives. The parent reports.
   Measure enetRun(bool reliable, unsigned count, size_t size)
   {
      const uint16_t port = freeUdpPort();
      int pipeFds[2];
      if (pipe(pipeFds) != 0)
         return {};
      const pid_t child = fork();
      if (child == 0)
      {
         ::close(pipeFds[0]);
         ENetAddress address;
         enet_address_set_host(&address, "127.0.0.1");
         address.port = port;
         ENetHost* host = enet_host_create(&address, 1, 1, 0, 0);
         ENetEvent event;
         ENetPeer* peer = nullptr;
         const auto deadline = Clock::now() + std::chrono::seconds(20);
         while (!peer && Clock::now() < deadline)
            if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
               peer = event.peer;
         std::vector<uint8_t> payload(size);
         for (size_t i = 0; i < size; ++i)
            payload[i] = uint8_t(Letters[i % (sizeof(Letters) - 1)]);
         for (unsigned i = 0; peer && i < count; ++i)
         {
            std::memcpy(payload.data(), &i, sizeof(i) < size ? sizeof(i) : size);
            enet_peer_send(peer, 0, enet_packet_create(payload.data(), size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
            if (i % 16 == 15)
               enet_host_service(host, &event, 0);
         }
         // Serve until the client leaves, so that reliable packets are resent as needed.
         while (Clock::now() < deadline)
            if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
               break;
         const uint64_t sent = host->totalSentData + uint64_t(host->totalSentPackets) * 28;
         (void)!write(pipeFds[1], &sent, sizeof(sent));
         enet_host_destroy(host);
         _exit(0);
      }
      ::close(pipeFds[1]);

      ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
      ENetAddress address;
      enet_address_set_host(&address, "127.0.0.1");
      address.port = port;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
      ENetEvent event;
      unsigned received = 0;
      Clock::time_point start, last;
      auto quietSince = Clock::now();
      const auto deadline = Clock::now() + std::chrono::seconds(15);
      while (received < count && Clock::now() < deadline)
      {
         if (enet_host_service(host, &event, 5) > 0)
         {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
               start = Clock::now(); // the server starts sending now
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
               received++;
               last = Clock::now();
               quietSince = last;
               enet_packet_destroy(event.packet);
            }
         }
         else if (received > 0 && Clock::now() - quietSince > std::chrono::milliseconds(500))
            break; // unreliable packets that were dropped will not come
      }
      enet_peer_disconnect(peer, 0);
      for (int i = 0; i < 50 && enet_host_service(host, &event, 10) >= 0; ++i)
         if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            break;
      enet_host_destroy(host);
      uint64_t sent = 0;
      (void)!read(pipeFds[0], &sent, sizeof(sent));
      ::close(pipeFds[0]);
      waitpid(child, nullptr, 0);

      Measure measure;
      measure.delivered = received;
      const double seconds = std::chrono::duration<double>(last - start).count();
      if (received > 0 && seconds > 0)
         measure.perSecond = received / seconds;
      if (received)
         measure.bytesPerMessage = double(sent) / received;
      return measure;
   }

   void row(const char* name, const Measure& m, unsigned sent)
   {
      std::printf("  %-26s %12.0f %14.1f %9u/%u\n", name, m.perSecond, m.bytesPerMessage, m.delivered, sent);
   }

   void ratio(const Measure& engine, const Measure& peer)
   {
      std::printf("  %-26s %12.3f %14.2f\n", "ratio engine / ENet", peer.perSecond > 0 ? engine.perSecond / peer.perSecond : 0,
                  peer.bytesPerMessage > 0 ? engine.bytesPerMessage / peer.bytesPerMessage : 0);
   }
}

int main(int argc, char** argv)
{
   const std::filesystem::path self = std::filesystem::canonical(std::filesystem::path(argc > 0 ? argv[0] : "."));
   const std::string launcher = (self.parent_path().parent_path() / "game" / "skelmore").string();
   if (!std::filesystem::exists(launcher) || enet_initialize() != 0)
   {
      std::fprintf(stderr, "bench_net: needs the launcher at %s and ENet\n", launcher.c_str());
      return 1;
   }
   std::printf("== messages between two processes on loopback (messages per second, bytes on the wire per "
               "message with IPv4 and UDP headers)\n");
   for (size_t size : PayloadSizes)
   {
      std::printf("-- payload %zu bytes\n", size);
      std::printf("  %-26s %12s %14s %12s\n", "", "messages/s", "bytes/message", "delivered");
      const Measure events = engineEvents(launcher, size);
      const Measure reliable = enetRun(true, EnetCount, size);
      row("engine events", events, EventCount);
      row("ENet reliable", reliable, EnetCount);
      ratio(events, reliable);
      const Measure ghosts = engineGhostUpdates(launcher, size);
      const Measure unreliable = enetRun(false, EnetCount, size);
      row("engine ghost updates", ghosts, GhostRounds * 20);
      row("ENet unreliable", unreliable, EnetCount);
      ratio(ghosts, unreliable);
   }
   enet_deinitialize();
   return 0;
}
