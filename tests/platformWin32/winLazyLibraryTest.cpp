// Libraries loaded at their first use: a missing library or entry is reported once in the loader's words
// and leaves the library unusable; the database client, the COLLADA DOM, libmng, the font libraries and
// the shader translator and the Vorbis decoder are not in the process until their first use needs them.
#include "app/net/mySQL.h"
#include "console/console.h"
#include "core/stream/memStream.h"
#include "gfx/D3D9/opengl/glShaders.h"
#include "gfx/bitmap/gBitmap.h"
#include "platform/platformFont.h"
#include "platform/platformLazyLibrary.h"
#include "sfx/sfxVorbisStream.h"
#include "support/launcherScript.h"
#include "ts/collada/colladaDom.h"

#include <gtest/gtest.h>

#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
   std::vector<std::string> sErrors;
   void collectErrors(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         sErrors.push_back(line);
   }

   bool isMapped(const char* namePart)
   {
      struct Search
      {
         const char* part;
         bool found;
      } search{namePart, false};
      dl_iterate_phdr(
         [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
               s->found = true;
            return 0;
         },
         &search);
      return search.found;
   }
}

TEST(LazyLibrary, AMissingLibraryOrEntryIsReportedOnceInTheLoadersWords)
{
   sErrors.clear();
   Con::addConsumer(collectErrors);
   {
      LazyLibrary missing("libskelmore-no-such-library.so.9");
      int (*entry)() = reinterpret_cast<int (*)()>(1);
      missing.bind(entry, "anything");
      EXPECT_FALSE(missing.isUsable());
      EXPECT_EQ(entry, nullptr);
   }
   ASSERT_EQ(sErrors.size(), 1u);
   EXPECT_EQ(sErrors[0], "libskelmore-no-such-library.so.9: cannot open shared object file: No such file or directory");

   sErrors.clear();
   {
      LazyLibrary zlib("libz.so.1");
      EXPECT_TRUE(zlib.isUsable());
      const char* (*version)() = nullptr;
      zlib.bind(version, "zlibVersion");
      ASSERT_NE(version, nullptr);
      EXPECT_EQ(version()[0], '1');
      EXPECT_TRUE(zlib.isUsable());
      void (*first)() = nullptr;
      void (*second)() = nullptr;
      zlib.bind(first, "skelmoreNoSuchEntry");
      zlib.bind(second, "skelmoreNoSuchEntryEither");
      EXPECT_FALSE(zlib.isUsable());
   }
   Con::removeConsumer(collectErrors);
   ASSERT_EQ(sErrors.size(), 1u);
   EXPECT_NE(sErrors[0].find("undefined symbol: skelmoreNoSuchEntry"), std::string::npos) << sErrors[0];
}

// Each test runs in a process of its own, so nothing else has made a MySQL object before this one.
TEST(LazyLibrary, TheDatabaseClientLoadsWithTheFirstMySQLObject)
{
   EXPECT_FALSE(isMapped("libmariadb"));
   {
      MySQL first;
      EXPECT_TRUE(isMapped("libmariadb"));
   }
   EXPECT_TRUE(isMapped("libmariadb")); // loaded for good, as a linked library would be
}

TEST(LazyLibrary, ImportersImageCodecsFontsAndTheShaderTranslatorLoadWithTheirFirstUse)
{
   struct Case
   {
      const char* library; ///< a part of the mapped file's name
      void (*firstUse)();
   };
   const Case cases[] = {
      {"libSkelmoreCollada", [] { ColladaDom::Document::fromText("empty.dae", "<COLLADA/>"); }},
      {"libxml2", [] {}}, // with the COLLADA module
      {"libmng", [] {
          char bytes[] = "\x8aMNG\r\n\x1a\n";
          MemStream stream(sizeof(bytes), bytes, true, false);
          GBitmap bitmap;
          EXPECT_FALSE(GBitmap::readBitmap("mng", stream, &bitmap));
       }},
      {"libspirv-cross-c", [] {
          const U32 words[5] = {0x07230203, 0x00010000, 0, 1, 0}; // a header with nothing after it
          GLTranslatedShader shader;
          std::string error;
          EXPECT_FALSE(GLShaders::translate(words, sizeof(words), true, &shader, &error));
       }},
      {"libvorbisfile", [] {
          static char bytes[] = "OggS not a stream";
          EXPECT_EQ(SFXVorbisStream::create(new MemStream(sizeof(bytes), bytes, true, false)), nullptr);
       }},
      // FreeType goes with it too, but this program links FreeType itself for the font tests.
      {"libfontconfig", [] { delete PlatformFont::create("Arial", 16, 0); }},
   };
   for (const Case& c : cases)
      EXPECT_FALSE(isMapped(c.library)) << c.library << " is loaded before its first use";
   for (const Case& c : cases)
   {
      c.firstUse();
      EXPECT_TRUE(isMapped(c.library)) << c.library;
   }
}

// The launcher on a script that opens no window, makes no device and plays no sound: the loader's own
// record of the files it loads names the engine's linked libraries, and none of the window, GL and Vorbis
// libraries, which the first window, device or Ogg stream loads, nor the image codecs, zlib, PCRE2 and
// libogg, which the first image, compressed block, pattern or Ogg page loads.
TEST(LazyLibrary, AStartUpThatUsesNoWindowLoadsNeitherTheX11NorTheGLLibraries)
{
   fstest::TempDir dir;
   const std::string script = dir / "empty.cs";
   fstest::writeHostFile(script, "enableWinConsole(true);\nquit();\n");
   ToolOptions options;
   options.captureErrors = true;
   const ToolResult run =
      runTool({"/usr/bin/env", "LD_DEBUG=files", launchertest::launcherPath(), script}, std::string(), options);
   ASSERT_EQ(run.exitCode, 0) << run.errors;
   EXPECT_NE(run.errors.find("file=libSkelmore.so"), std::string::npos) << "no loader record";
   EXPECT_NE(run.errors.find("file=libtinyxml.so"), std::string::npos) << "no loader record";
   for (const char* library : {"libX11.so", "libXrandr.so", "libXcursor.so", "libXfixes.so", "libxkbcommon.so",
                               "libEGL.so", "libGLX.so", "libOpenGL.so", "libvorbisfile.so", "libpng16.so",
                               "libjpeg.so", "libgif.so", "libpcre2-8.so", "libogg.so", "libz.so"})
      EXPECT_EQ(run.errors.find(std::string("file=") + library), std::string::npos) << library << " was loaded";
}
