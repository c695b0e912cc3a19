// Image files side by side with their peers, on the same images in one run:
//  - the PNG writer at level 10 (size and time) against optipng -o5;
//  - each reader's decode time against PIL and ImageMagick.
// Files are made in a temporary directory by PIL (python3) and ImageMagick; times are medians.
#include "console/console.h"
#include "core/stream/memStream.h"
#include "gfx/frameAllocator.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;

   // A file that cannot be opened gives an empty string, which main uses to leave out a format.
   std::string readFile(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   void writeFile(const std::string& path, const std::string& bytes)
   {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << bytes;
   }

   // Takes a copy, so sorting leaves the caller's order alone. The vector must not be empty; for
   // an even count the upper of the two middle values is returned.
   double median(std::vector<double> v)
   {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
   }

   /// Seconds of a shell command (the peers), median of `runs`.
   double timeCommand(const std::string& command, int runs)
   {
      std::vector<double> times;
      for (int i = 0; i < runs; ++i)
      {
         const auto start = Clock::now();
         // One failed run gives up the whole measurement: -1 stands for "no time", and callers
         // test for a positive value before dividing by it.
         if (std::system(command.c_str()) != 0)
            return -1;
         times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      }
      return median(times);
   }

   /// A photo-like image (smooth gradients with noise) and a flat, UI-like one.
   GBitmap* makeImage(bool photo, U32 width, U32 height)
   {
      GBitmap* bitmap = new GBitmap(width, height, false, GFXFormatR8G8B8);
      // The seed is fixed, so each call with the same arguments gives the same pixels and runs can
      // be compared.
      U32 state = 1;
      for (U32 y = 0; y < height; ++y)
         for (U32 x = 0; x < width; ++x)
         {
            state = state * 1103515245u + 12345u;
            // The top four bits give noise from 0 to 15. The first state is 1103527590, whose top
            // bits are 4, so the first photo pixel is (4, 4, 4).
            const U32 noise = photo ? (state >> 28) : 0;
            U8* p = bitmap->getAddress(S32(x), S32(y));
            if (photo)
            {
               // The mask wraps a sum above 255 instead of clamping it: at x = 511 of 512 the
               // gradient is 254, and noise of 15 makes 269, stored as 13.
               p[0] = U8((x * 255 / width + noise) & 0xFF);
               p[1] = U8((y * 255 / height + noise) & 0xFF);
               p[2] = U8(((x + y) * 127 / width + noise) & 0xFF);
            }
            else
            {
               // Squares of 32 pixels in a checkerboard: pixel (40, 10) gives 1 + 0, which is odd,
               // and takes the darker colour.
               const bool box = (x / 32 + y / 32) % 2;
               p[0] = box ? 40 : 220;
               p[1] = box ? 80 : 220;
               p[2] = box ? 160 : 230;
            }
         }
      // The caller owns the bitmap and deletes it.
      return bitmap;
   }

   std::string encode(GBitmap* bitmap, const char* extension, S32 level)
   {
      MemStream stream(64 * 1024);
      // A failed write is reported as an empty string, so its size shows as 0 in the table.
      if (!GBitmap::writeBitmap(extension, stream, bitmap, level))
         return std::string();
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   /// Seconds per decode of the engine's reader, median of `runs`.
   double timeEngineRead(const std::string& bytes, const char* extension, int runs)
   {
      std::vector<double> times;
      for (int i = 0; i < runs; ++i)
      {
         // A fresh copy for each run, made before the clock starts. It is declared before the
         // stream that reads from it, so it outlives that stream.
         std::vector<U8> copy(bytes.begin(), bytes.end());
         MemStream stream(U32(copy.size()), copy.data(), true, false);
         const auto start = Clock::now();
         // The decoded object lives inside the branch, so its construction and destruction are
         // part of the measured time.
         if (std::string(extension) == "dds")
         {
            DDSFile dds;
            dds.read(stream);
         }
         else
         {
            GBitmap bitmap;
            GBitmap::readBitmap(extension, stream, &bitmap);
         }
         times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      }
      return median(times);
   }
}

int main()
{
   FrameAllocator::init();
   Con::init();
   const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skelmore-image-bench";
   std::filesystem::create_directories(dir);
   // The shell's lookup exits with 0 when optipng is on the path. Without it the first table is
   // still printed, with a peer size of 0, a peer time of -1 and ratios of 0.
   const bool optipng = std::system("command -v optipng >/dev/null 2>&1") == 0;

   std::printf("== PNG level 10 against optipng -o5 (same image, one run)\n");
   std::printf("%-14s %12s %12s %10s %10s %10s %10s\n", "image", "ours bytes", "optipng", "size x", "ours s",
               "optipng s", "time x");
   for (const bool photo : {true, false})
   {
      GBitmap* bitmap = makeImage(photo, 512, 512);
      const auto start = Clock::now();
      const std::string ours = encode(bitmap, "png", 10);
      const double oursTime = std::chrono::duration<double>(Clock::now() - start).count();
      const std::string plain = (dir / "plain.png").string();
      // optipng starts from the same pixels written at level 6, not from the level 10 result it is
      // compared with.
      writeFile(plain, encode(bitmap, "png", 6));
      double peerTime = -1;
      size_t peerSize = 0;
      if (optipng)
      {
         const std::string out = (dir / "opt.png").string();
         std::filesystem::remove(out); // optipng will not write over a file
         // This time covers the shell, the process start and the file access as well, while ours
         // is taken around the encoder call in this process.
         peerTime = timeCommand("optipng -quiet -o5 -force -out " + out + " " + plain, 1);
         peerSize = readFile(out).size();
      }
      // Below 1, "size x" means our file is the smaller and "time x" that our writer is the
      // faster.
      std::printf("%-14s %12zu %12zu %10.3f %10.3f %10.3f %10.3f\n", photo ? "photo 512" : "flat 512", ours.size(),
                  peerSize, peerSize ? double(ours.size()) / double(peerSize) : 0.0, oursTime, peerTime,
                  peerTime > 0 ? oursTime / peerTime : 0.0);
      delete bitmap;
   }

   std::printf("\n== decode time per file of a 512 x 512 image, median of 5 (ms); ratios are ours / peer; the\n"
               "   peers are timed inside their process (ImageMagick: a whole convert run less an empty one)\n");
   std::printf("%-6s %10s %10s %10s %10s %10s\n", "format", "ours", "PIL", "x PIL", "Magick", "x Magick");
   GBitmap* photo = makeImage(true, 512, 512);
   const std::string png = (dir / "bench.png").string();
   // The PNG has to be written first: the convert commands below take it as their input.
   writeFile(png, encode(photo, "png", 6));
   writeFile((dir / "bench.bmp").string(), encode(photo, "bmp", -1));
   writeFile((dir / "bench.jpg").string(), encode(photo, "jpg", -1));
   // The exit status is ignored here and below. If convert is absent, the file is too, and the
   // loop over the formats skips that row.
   std::system(("/usr/bin/convert " + png + " " + (dir / "bench.gif").string() + " 2>/dev/null").c_str());
   std::system(("/usr/bin/convert " + png + " " + (dir / "bench.tga").string() + " 2>/dev/null").c_str());
   std::system(("/usr/bin/convert " + png + " -define dds:compression=dxt5 " + (dir / "bench.dds").string() +
                " 2>/dev/null").c_str());
   std::system(("/usr/bin/convert " + png + " MNG:" + (dir / "bench.mng").string() + " 2>/dev/null").c_str());
   delete photo;
   for (const char* ext : {"png", "jpg", "bmp", "tga", "gif", "mng", "dds"})
   {
      const std::string path = (dir / (std::string("bench.") + ext)).string();
      // Read ahead of the timing, so our decode time holds no disk access; both peers open the
      // file by its path.
      const std::string bytes = readFile(path);
      if (bytes.empty())
         continue;
      // The extension also selects the reader: "dds" goes to DDSFile, the others to GBitmap.
      const double ours = timeEngineRead(bytes, ext, 5);
      // The peers are timed inside their own process, without start-up.
      const std::string pil = "/usr/bin/python3 -c \"import time,sys\nfrom PIL import Image\nts=[]\nfor i in range(5):\n"
                              " t=time.perf_counter(); im=Image.open('" + path + "'); im.load(); ts.append(time.perf_counter()-t)\n"
                              "ts.sort(); print(ts[2])\" 2>/dev/null";
      double pilTime = -1;
      if (FILE* p = popen(pil.c_str(), "r"))
      {
         // If Python, PIL or the decode fails, the script prints no number, and the PIL columns
         // stay "n/a".
         if (std::fscanf(p, "%lf", &pilTime) != 1)
            pilTime = -1;
         pclose(p);
      }
      // Start-up is measured again for each format, close to the run it is subtracted from. If
      // convert is missing, both times are -1, the difference is 0 and the ratio is printed as 0.
      const double startup = timeCommand("/usr/bin/convert -size 1x1 xc:white null: 2>/dev/null", 3);
      const double magick = timeCommand("/usr/bin/convert " + path + " null: 2>/dev/null", 3) - startup;
      // PIL reads no MNG; a DDS read copies its DXT blocks, which the peers decode to pixels.
      char pilText[32] = "n/a", pilRatio[32] = "n/a";
      // The PIL columns are prepared as text, so that a missing figure can be shown as "n/a" in
      // the same width.
      if (pilTime > 0)
      {
         std::snprintf(pilText, sizeof(pilText), "%.3f", pilTime * 1e3);
         std::snprintf(pilRatio, sizeof(pilRatio), "%.2f", ours / pilTime);
      }
      std::printf("%-6s %10.3f %10s %10s %10.3f %10.2f\n", ext, ours * 1e3, pilText, pilRatio, magick * 1e3,
                  magick > 0 ? ours / magick : 0.0);
   }
   std::filesystem::remove_all(dir);
   return 0;
}
