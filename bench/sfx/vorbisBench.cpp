// The Ogg Vorbis stream's decoding speed beside oggdec's on the same file: a five-minute stereo clip made
// with sox and oggenc, decoded whole to 16-bit PCM (oggdec writes to /dev/null). Medians of five runs.
#include "core/stream/memStream.h"
#include "sfx/sfxVorbisStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
   // Wall time on a steady clock, so the wait for a child process counts in full.
   double seconds(std::chrono::steady_clock::time_point since)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
   }

   // Takes a copy, so sorting leaves the caller's run order alone. Five values give index 2, the
   // third smallest; the list must not be empty.
   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }

   /// Decodes the file's bytes through the engine's stream; the PCM byte count.
   U64 decodeWithEngine(std::vector<U8>& bytes)
   {
      SFXStreamRef stream(SFXVorbisStream::create(new MemStream(U32(bytes.size()), bytes.data(), true, false)));
      if (!stream)
         return 0;
      // One 65536-byte buffer is overwritten by each read: the PCM is counted, not kept. A read of
      // 0 bytes ends the loop.
      std::vector<U8> buffer(1 << 16);
      U64 total = 0;
      while (U32 got = stream->read(buffer.data(), U32(buffer.size())))
         total += got;
      return total;
   }
}

int main()
{
   const std::string dir = "/tmp/skelmore-bench-vorbis";
   const std::string wav = dir + "/clip.wav", ogg = dir + "/clip.ogg";
   std::system(("mkdir -p " + dir).c_str());
   // A non-empty clip from an earlier run is reused. Otherwise the && chain deletes the WAV only
   // once oggenc has succeeded.
   if (std::system(("test -s " + ogg + " || (sox -n -r 44100 -b 16 -c 2 " + wav +
                    " synth 300 sine 220-880 sine 330-990 && oggenc -Q -q 3 -o " + ogg + " " + wav + " && rm " + wav + ")")
                      .c_str()) != 0)
   {
      std::fprintf(stderr, "vorbisBench: sox and oggenc are needed to make the clip\n");
      return 1;
   }
   // The whole file is in memory before any timing, so the engine's figure holds no disk reads.
   std::ifstream in(ogg, std::ios::binary);
   std::vector<U8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

   std::vector<double> engine, peer;
   U64 pcm = 0;
   for (int run = 0; run < 5; ++run)
   {
      auto start = std::chrono::steady_clock::now();
      pcm = decodeWithEngine(bytes);
      engine.push_back(seconds(start));
      start = std::chrono::steady_clock::now();
      // This time also covers starting the shell and the process and reading the file.
      if (std::system(("oggdec -Q -R -o /dev/null " + ogg).c_str()) != 0)
         return 1;
      peer.push_back(seconds(start));
   }
   // A frame is 4 bytes, two channels of 2 bytes: 52,920,000 bytes / 176,400 per second = 300 s.
   const double audioSeconds = double(pcm) / (44100.0 * 4);
   std::printf("== Ogg Vorbis decoding, %.0f s of 44.1 kHz stereo (%zu bytes), medians of 5\n", audioSeconds, bytes.size());
   std::printf("%-28s %10s %16s\n", "decoder", "seconds", "audio s / s");
   std::printf("%-28s %10.3f %16.0f\n", "SFXVorbisStream", median(engine), audioSeconds / median(engine));
   std::printf("%-28s %10.3f %16.0f\n", "oggdec -R -o /dev/null", median(peer), audioSeconds / median(peer));
   // A ratio of times, not of rates: below 1 the engine's stream is the faster.
   std::printf("ratio (SFXVorbisStream / oggdec): %.2f\n", median(engine) / median(peer));
   return 0;
}
