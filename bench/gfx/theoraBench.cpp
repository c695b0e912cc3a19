// Theora decoding plus conversion to four-byte pixels beside ffmpeg decoding the same clip to BGRA (one
// thread, written to /dev/null): a ten-second 640 x 360 clip at 25 fps made with ffmpeg's libtheora
// encoder. Time per frame, medians of five runs.
#include "core/stream/memStream.h"
#include "gfx/gfxEnums.h"
#include "gfx/video/oggTheoraDecoder.h"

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
   // Wall-clock time on a clock that never steps back, so time spent in a child process counts
   // too.
   double seconds(std::chrono::steady_clock::time_point since)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
   }

   // Takes a copy, so sorting leaves the caller's runs in order and the same vector can be passed
   // again. Five values give index 2, the true middle; an empty vector must not be passed.
   double median(std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   }

   /// Decodes and converts every frame; the number delivered.
   U32 decodeWithEngine(std::vector<U8>& bytes, TheoraTranscode::Transcoder transcoder)
   {
      // The reader is built and torn down inside this call, so the caller's timing covers setup
      // and cleanup as well as decoding.
      ThreadSafeRef<OggStreamReader> reader(new OggStreamReader(new MemStream(U32(bytes.size()), bytes.data(), true, false)));
      reader->addDecoderFactory(OggTheoraDecoder::create);
      if (!reader->init())
         return 0;
      auto* decoder = static_cast<OggTheoraDecoder*>(reader->getDecoder("Theora"));
      // Pixel format and converter are set before the first read, so they apply to every frame
      // counted.
      decoder->setOutput(GFXFormatR8G8B8A8, 0);
      decoder->setTranscoder(transcoder);
      U32 frames = 0;
      OggTheoraFrame* frame = nullptr;
      // One frame is asked for at a time; any other return ends the count. Each frame is recycled
      // before the next read.
      while (decoder->read(&frame, 1) == 1)
      {
         ++frames;
         decoder->recycle(frame);
      }
      return frames;
   }
}

int main()
{
   const std::string dir = "/tmp/skelmore-bench-theora";
   const std::string clip = dir + "/clip.ogv";
   std::system(("mkdir -p " + dir).c_str());
   // The shell runs ffmpeg only when the clip is absent or empty, so later runs reuse it.
   if (std::system(("test -s " + clip +
                    " || ffmpeg -v error -y -f lavfi -i testsrc2=size=640x360:rate=25:duration=10 -pix_fmt yuv420p "
                    "-c:v libtheora -q:v 7 " + clip)
                      .c_str()) != 0)
   {
      std::fprintf(stderr, "theoraBench: ffmpeg with libtheora is needed to make the clip\n");
      return 1;
   }
   std::ifstream in(clip, std::ios::binary);
   // The extra parentheses keep this from parsing as a function declaration. Loading the clip here
   // keeps file reading out of the engine's times.
   std::vector<U8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

   std::vector<double> sse2, generic, peer;
   U32 frames = 0;
   // The three decoders take turns, so a slow spell on the machine does not fall on just one of
   // them.
   for (int run = 0; run < 5; ++run)
   {
      auto start = std::chrono::steady_clock::now();
      frames = decodeWithEngine(bytes, TheoraTranscode::Auto);
      sse2.push_back(seconds(start));
      start = std::chrono::steady_clock::now();
      decodeWithEngine(bytes, TheoraTranscode::Generic);
      generic.push_back(seconds(start));
      start = std::chrono::steady_clock::now();
      // This time includes starting the shell and ffmpeg and reading the clip from disk.
      if (std::system(("ffmpeg -v error -threads 1 -i " + clip + " -f rawvideo -pix_fmt bgra -y /dev/null").c_str()) != 0)
         return 1;
      peer.push_back(seconds(start));
   }
   // ffmpeg also shows the first picture, which the engine decodes but does not deliver.
   const double perFrame = 1000.0 / (frames + 1);
   std::printf("== Theora decoding to 4-byte pixels, 640x360, %u frames (%zu bytes), medians of 5\n", frames + 1,
               bytes.size());
   std::printf("%-44s %10s %12s\n", "decoder", "seconds", "ms / frame");
   // With 249 frames delivered, perFrame is 1000 / 250 = 4, so a median of 0.5 s prints as 2.000
   // ms.
   std::printf("%-44s %10.3f %12.3f\n", "OggTheoraDecoder (SSE2 conversion)", median(sse2), median(sse2) * perFrame);
   std::printf("%-44s %10.3f %12.3f\n", "OggTheoraDecoder (generic conversion)", median(generic),
               median(generic) * perFrame);
   std::printf("%-44s %10.3f %12.3f\n", "ffmpeg -threads 1 -pix_fmt bgra (process)", median(peer),
               median(peer) * perFrame);
   // Seconds over seconds: above 1 means the engine took longer than ffmpeg.
   std::printf("ratio (SSE2 / ffmpeg): %.2f   ratio (generic / ffmpeg): %.2f\n", median(sse2) / median(peer),
               median(generic) / median(peer));
   return 0;
}
