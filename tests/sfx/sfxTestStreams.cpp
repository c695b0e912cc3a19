// Scratch directories and whole-file helpers of the sound tests.
#include "sfx/sfxTestStreams.h"

#include "support/runTool.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

ScratchDirectory::ScratchDirectory()
{
   // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
   // of our own.
   std::string pattern = (std::filesystem::temp_directory_path() / "skelmore-sfx-XXXXXX").string();
   // On failure mPath stays empty. SetUp asserts on that, and the destructor then removes nothing.
   if (char* made = mkdtemp(pattern.data()))
      mPath = made;
}

ScratchDirectory::~ScratchDirectory()
{
   if (!mPath.empty())
   {
      // The overload taking an error_code reports a failed removal there instead of throwing out
      // of the destructor.
      std::error_code error;
      std::filesystem::remove_all(mPath, error);
   }
}

std::vector<U8> readWholeFile(const std::string& path)
{
   // A file that cannot be opened reads as an empty vector, with no error raised.
   std::ifstream in(path, std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::vector<U8>& bytes)
{
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

#include "platform/platformVolume.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"
#include "support/runTool.h"

void SoundFileTest::SetUp()
{
   ASSERT_FALSE(scratch.path().empty());
   fileSystem = Platform::FS::createNativeFS(scratch.path().c_str());
   // The mount name has to match the "sfxtest:/" prefix that virtualPath() puts on names.
   Varnok::FS::Mount("sfxtest", fileSystem);
   SFXFileStream::registerExtension(".wav", SFXWavStream::create);
   SFXFileStream::registerExtension(".ogg", SFXVorbisStream::create);
}

void SoundFileTest::TearDown()
{
   SFXFileStream::unregisterExtension(".wav");
   SFXFileStream::unregisterExtension(".ogg");
   Varnok::FS::Unmount(fileSystem);
}

std::string SoundFileTest::run(const std::vector<std::string>& argv, bool mustSucceed)
{
   std::vector<std::string> full = argv;
   full[0] = "/usr/bin/" + full[0];
   ToolOptions options;
   options.workingDirectory = scratch.path();
   options.captureErrors = true;
   const ToolResult result = runTool(full, std::string(), options);
   if (mustSucceed)
      EXPECT_EQ(result.exitCode, 0) << argv[0] << ": " << result.errors;
   return result.output;
}

std::vector<U8> SoundFileTest::readAll(SFXStream* stream, U32 piece)
{
   std::vector<U8> all;
   std::vector<U8> buffer(piece);
   // Short reads are fine, since just the bytes received are appended. The first read of zero ends
   // the loop, so a stream that never gives zero, such as SilentSFXStream, must not come here.
   for (;;)
   {
      const U32 got = stream->read(buffer.data(), piece);
      if (got == 0)
         break;
      all.insert(all.end(), buffer.begin(), buffer.begin() + got);
   }
   return all;
}

std::shared_ptr<std::vector<U8>> rampSamples(U32 samples)
{
   auto bytes = std::make_shared<std::vector<U8>>(size_t(samples) * 2);
   for (U32 i = 0; i < samples; ++i)
   {
      // Values run from -10000 to 9999: sample 540 is 19980 - 10000 = 9980, and sample 541 wraps
      // to 17 - 10000 = -9983. The script in rampMixReport() repeats this formula, so change both
      // together.
      const S16 v = S16(S32((i * 37) % 20000) - 10000);
      (*bytes)[i * 2] = U8(U16(v) & 0xFF);
      (*bytes)[i * 2 + 1] = U8(U16(v) >> 8);
   }
   return bytes;
}

std::string rampMixReport(const std::string& wavePath, U32 samples)
{
   // The slice [::2] picks the left channel from interleaved stereo. Sample 0 is expected as
   // -9999, from -10000 * 32767 / 32768 truncated. The mix must hold more frames than the ramp,
   // because max() of an empty tail raises and turns the report into "python failed".
   const ToolResult result = runTool(
      {"/usr/bin/python3", "-c",
       "import wave, sys, numpy as np\n"
       "w = wave.open(sys.argv[1])\n"
       "n = int(sys.argv[2])\n"
       "d = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2')[::2].astype(np.int64)\n"
       "i = np.arange(n)\n"
       "src = (i * 37) % 20000 - 10000\n"
       "want = np.trunc(src / 32768.0 * 32767.0)\n"
       "bad = np.nonzero(np.abs(d[:n] - want) > 1)[0]\n"
       "print(len(d), len(bad), bad[:3].tolist(), int(np.abs(d[n:]).max()))\n",
       wavePath, std::to_string(samples)});
   return result.exitCode == 0 ? result.output : "python failed: " + result.output;
}
