// Replays every saved corpus and crash input of the image-file fuzz targets.
#include "../../../fuzz/imageTarget.h"
#include "support/fuzzReplay.h"

namespace
{
   template <const char* Extension>
   int target(const uint8_t* data, size_t size)
   {
      return fuzzImageTarget(Extension, data, size);
   }
   constexpr char bmp[] = "bmp";
   constexpr char tga[] = "tga";
}

TEST(FuzzReplay, BmpFiles)
{
   fuzzReplay::replay("bmp", target<bmp>, 5);
}

TEST(FuzzReplay, TgaFiles)
{
   fuzzReplay::replay("tga", target<tga>, 5);
}
