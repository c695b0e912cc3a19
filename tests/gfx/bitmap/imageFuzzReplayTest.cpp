// Replays every saved corpus and crash input of the image-file fuzz targets.
#include "../../../fuzz/ddsTarget.h"
#include "../../../fuzz/imageTarget.h"
#include "support/fuzzReplay.h"

namespace
{
   // Runs stored inputs through the same entry points the fuzz targets use, so an input kept from
   // fuzzing is checked as an ordinary test. The replay call takes a plain function of data and
   // size, so this template binds the extension at compile time and each image format gets a
   // function of its own.
   template <const char* Extension>
   int target(const uint8_t* data, size_t size)
   {
      return fuzzImageTarget(Extension, data, size);
   }
   // A string literal cannot be a template argument, but a named constant array with static
   // storage can, hence these objects.
   constexpr char bmp[] = "bmp";
   constexpr char tga[] = "tga";
   constexpr char png[] = "png";
   constexpr char jpeg[] = "jpeg";
   constexpr char gif[] = "gif";
   constexpr char mng[] = "mng";
}

TEST(FuzzReplay, BmpFiles)
{
   fuzzReplay::replay("bmp", target<bmp>, 5);
}

TEST(FuzzReplay, TgaFiles)
{
   fuzzReplay::replay("tga", target<tga>, 5);
}

TEST(FuzzReplay, PngFiles)
{
   fuzzReplay::replay("png", target<png>, 5);
}

TEST(FuzzReplay, JpegFiles)
{
   fuzzReplay::replay("jpeg", target<jpeg>, 3);
}

TEST(FuzzReplay, GifFiles)
{
   fuzzReplay::replay("gif", target<gif>, 5);
}

TEST(FuzzReplay, MngAndJngFiles)
{
   fuzzReplay::replay("mng", target<mng>, 3);
}

TEST(FuzzReplay, DdsFiles)
{
   // This target already takes just data and size, so it needs no extension bound to it.
   fuzzReplay::replay("dds", fuzzDDSTarget, 5);
}
