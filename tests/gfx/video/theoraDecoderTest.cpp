// The Theora decoder and its colour conversion, against python applying the same integer conversion to
// the planes that ffmpeg decodes from clips that ffmpeg encodes here.
#include "console/consoleCapture.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/gfxEnums.h"
#include "gfx/video/oggTheoraDecoder.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace
{
   const std::string kReference = std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/video/theoraReference.py";

   /// A scripted playback position.
   struct FixedPosition : IPositionable<U32>
   {
      // Milliseconds. The value moves only when a test sets it, so lateness doesn't depend on how
      // fast the test runs.
      U32 ms = 0;
      U32 getPosition() override { return ms; }
      void setPosition(U32 position) override { ms = position; }
   };

   // A copy of what a frame held, because the decoder's own frame is given back before the next
   // one is read.
   struct DecodedFrame
   {
      U32 number;
      F32 time;
      std::string pixels;
   };

   // The clips lie in a temporary directory that is also mounted as "theoratest". The tools write
   // to it by native path, while the engine's streams open the same files through the mount.
   class TheoraDecoderTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(dir.made());
         fileSystem = Platform::FS::createNativeFS(dir.path().c_str());
         Varnok::FS::Mount("theoratest", fileSystem);
      }
      void TearDown() override { Varnok::FS::Unmount(fileSystem); }

      /// Encodes a changing test picture as name.ogv (Theora only unless audio is asked for).
      /// Noise makes every frame differ; without it the encoder leaves out frames that barely change.
      std::string makeClip(const std::string& name, const std::string& pixfmt, int w, int h, const char* seconds,
                           bool audio = false, bool noise = true)
      {
         // Adding the lowest bit rounds odd sizes up to even: 35x27 is generated as 36x28 and then
         // cropped back to 35x27.
         const std::string path = dir / name;
         // The source is made at an even size and cropped in RGB, so odd sizes reach the encoder intact.
         const std::string size = std::to_string(w + (w & 1)) + "x" + std::to_string(h + (h & 1));
         std::string source = "testsrc2=size=" + size + ":rate=25:duration=" + seconds;
         if (noise)
            source += ",noise=alls=30:allf=t+u";
         source += ",format=rgb24,crop=" + std::to_string(w) + ":" + std::to_string(h) + ":0:0";
         std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source};
         if (audio)
            argv.insert(argv.end(), {"-f", "lavfi", "-i", std::string("sine=frequency=440:duration=") + seconds,
                                     "-c:a", "libvorbis"});
         // The output options and the path come last, after the inputs, since ffmpeg applies
         // options to the file that follows them.
         argv.insert(argv.end(), {"-pix_fmt", pixfmt, "-c:v", "libtheora", "-q:v", "6", path});
         const ToolResult result = runTool(argv);
         // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in
         // a function that returns a string.
         EXPECT_EQ(result.exitCode, 0) << "ffmpeg could not make " << name;
         return path;
      }

      static ThreadSafeRef<OggStreamReader> openReader(const std::string& path)
      {
         // Only the file name is kept, so the file must lie directly in the temporary directory:
         // ".../clip.ogv" becomes "theoratest:/clip.ogv".
         const std::string name = "theoratest:/" + path.substr(path.rfind('/') + 1);
         FileStream* stream = FileStream::createAndOpen(name.c_str(), FileStream::Read);
         EXPECT_NE(stream, nullptr) << path;
         ThreadSafeRef<OggStreamReader> reader(new OggStreamReader(stream));
         // The factory must be in place before the caller runs init(), which reads the headers and
         // needs a decoder to take them.
         reader->addDecoderFactory(OggTheoraDecoder::create);
         return reader;
      }

      static std::vector<DecodedFrame> decodeAll(OggTheoraDecoder* decoder)
      {
         std::vector<DecodedFrame> frames;
         OggTheoraFrame* frame = nullptr;
         // One frame is asked for at a time; a return other than 1 ends the clip.
         while (decoder->read(&frame, 1) == 1)
         {
            frames.push_back({frame->frameNumber, frame->frameTime,
                              std::string(reinterpret_cast<const char*>(frame->data), frame->size)});
            // The pixels were copied above, so the frame can go back to the decoder. It must not
            // be touched after this.
            decoder->recycle(frame);
         }
         return frames;
      }

      // Runs the python script with the given arguments and returns its standard output, which is
      // raw pixel bytes and may contain zeros.
      std::string reference(const std::vector<std::string>& args)
      {
         std::vector<std::string> argv = {"/usr/bin/python3", kReference};
         argv.insert(argv.end(), args.begin(), args.end());
         const ToolResult result = runTool(argv);
         EXPECT_EQ(result.exitCode, 0) << "the python reference failed (python3-numpy, ffmpeg?)";
         return result.output;
      }

      // Declared before fileSystem and so destroyed after it: the directory outlives the file
      // system object that refers to it.
      TempDir dir{"theora"};
      Varnok::FS::FileSystemRef fileSystem;
   };

   // One clip to encode, with the layout name that the decoder should report for its pixel format.
   struct ClipCase
   {
      const char* pixfmt;
      int width;
      int height;
      const char* layoutName;
   };

   class TheoraClipTest : public TheoraDecoderTest, public ::testing::WithParamInterface<ClipCase>
   {
   };
}

TEST(TheoraTranscodeTest, PixelsThroughTheTables)
{
   struct
   {
      U8 y, u, v;
      // Expected bytes in memory order: blue, green, red, alpha. With u and v at 128 the colour
      // terms vanish and luma alone decides: for y = 255, 298 x 239 >> 8 is 278, which clamps to
      // 255.
      U8 bgra[4];
   } cases[] = {
      {16, 128, 128, {0, 0, 0, 255}},
      {235, 128, 128, {254, 254, 254, 255}}, // 298 x 219 >> 8 is 254
      {0, 128, 128, {0, 0, 0, 255}},         // below black clamps to 0
      {255, 128, 128, {255, 255, 255, 255}}, // above white clamps to 255
      {255, 255, 255, {255, 125, 255, 255}}, // green 278 - 50 - 103
      {81, 90, 240, {0, 0, 254, 255}},       // studio-range red
      {145, 54, 34, {1, 255, 0, 255}},       // studio-range green: blue 150 - 149, red 150 - 150
   };
   for (const auto& c : cases)
   {
      U8 out[4];
      TheoraTranscode::convertPixel(c.y, c.u, c.v, out);
      // Vectors compare by content and print all four bytes on failure; bare arrays would compare
      // as pointers.
      EXPECT_EQ(std::vector<U8>(out, out + 4), std::vector<U8>(c.bgra, c.bgra + 4))
         << int(c.y) << "," << int(c.u) << "," << int(c.v);
   }
}

TEST(TheoraTranscodeTest, LateFramesAgainstThePosition)
{
   // A frame is in time while its time plus its duration is greater than the position, given in
   // milliseconds. Here 4.9 + 0.04 = 4.94 is behind 5 s, while 4.99 + 0.04 = 5.03 on the next line
   // is not.
   EXPECT_FALSE(OggTheoraDecoder::isInTime(4.9f, 0.04f, 5000));
   EXPECT_TRUE(OggTheoraDecoder::isInTime(4.99f, 0.04f, 5000));
   EXPECT_FALSE(OggTheoraDecoder::isInTime(4.96f, 0.04f, 5000)); // ends exactly at the position
   EXPECT_TRUE(OggTheoraDecoder::isInTime(0.0f, 0.04f, 0));
}

// Planes the test makes itself: odd sizes, picture offsets and every layout, on both paths and both
// output widths, against python's conversion of the same bytes.
TEST_F(TheoraDecoderTest, MadePlanesMatchPythonOnEveryPath)
{
   struct
   {
      TheoraTranscode::Layout layout;
      const char* name;
      // Shifts that take the frame size to the chroma size, horizontally and vertically: 1 halves,
      // 0 keeps.
      U32 sx, sy;
      // fw and fh are the whole frame; x, y, w and h are the picture inside it, the part that gets
      // converted.
      U32 fw, fh, x, y, w, h;
   } cases[] = {
      {TheoraTranscode::Layout420, "yuv420p", 1, 1, 16, 16, 0, 0, 16, 16},
      {TheoraTranscode::Layout420, "yuv420p", 1, 1, 32, 32, 0, 0, 31, 29},
      {TheoraTranscode::Layout420, "yuv420p", 1, 1, 32, 32, 3, 5, 25, 19},
      {TheoraTranscode::Layout422, "yuv422p", 1, 0, 32, 16, 1, 2, 29, 13},
      {TheoraTranscode::Layout444, "yuv444p", 0, 0, 16, 16, 0, 0, 15, 15},
      {TheoraTranscode::Layout444, "yuv444p", 0, 0, 32, 16, 7, 1, 21, 11},
   };
   // A fixed seed gives the same bytes on every run. The generator lives outside the loop, so the
   // cases continue one sequence instead of sharing their bytes.
   std::mt19937 random(7);
   for (const auto& c : cases)
   {
      // Adding the shift before shifting rounds an odd size up. A 32x32 frame in 4:2:0 has 16x16
      // chroma planes, 1024 + 2 x 256 = 1536 bytes in total.
      const U32 cw = (c.fw + c.sx) >> c.sx, ch = (c.fh + c.sy) >> c.sy;
      std::string bytes(c.fw * c.fh + 2 * cw * ch, '\0');
      for (char& b : bytes)
         b = char(random());
      const std::string file = dir / "planes.bin";
      // The temporary stream closes at the end of the statement, so the bytes are on disk before
      // python opens the file.
      std::ofstream(file, std::ios::binary) << bytes;

      TheoraTranscode::Picture picture;
      // The planes point into bytes and are not copies, so bytes must stay alive and unresized
      // until the conversions are done.
      const U8* base = reinterpret_cast<const U8*>(bytes.data());
      picture.planes[0] = {S32(c.fw), S32(c.fh), S32(c.fw), base};
      picture.planes[1] = {S32(cw), S32(ch), S32(cw), base + c.fw * c.fh};
      // The planes lie back to back without padding. For 32x32 in 4:2:0 the second starts at byte
      // 1024 and the third at 1280.
      picture.planes[2] = {S32(cw), S32(ch), S32(cw), base + c.fw * c.fh + cw * ch};
      picture.layout = c.layout;
      picture.x = c.x;
      picture.y = c.y;
      picture.width = c.w;
      picture.height = c.h;

      for (U32 bytesPerPixel : {3u, 4u})
      {
         const U32 format = bytesPerPixel == 4 ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8;
         const std::string expected =
            reference({"planes", file, c.name, std::to_string(c.fw), std::to_string(c.fh), std::to_string(c.x),
                       std::to_string(c.y), std::to_string(c.w), std::to_string(c.h), std::to_string(bytesPerPixel)});
         // Both choices must give the same bytes. In SSE2 builds Auto takes the fast path for the
         // 4:2:0 cases at the origin with four bytes per pixel, among them the odd 31x29 picture;
         // Generic never does.
         for (auto transcoder : {TheoraTranscode::Auto, TheoraTranscode::Generic})
         {
            // A padded pitch: bytes past each row stay untouched.
            const U32 pitch = c.w * bytesPerPixel + 8;
            std::string out(pitch * c.h, '\x5a');
            TheoraTranscode::convert(picture, format, pitch, reinterpret_cast<U8*>(out.data()), transcoder);
            std::string packed;
            for (U32 j = 0; j < c.h; ++j)
            {
               // The padding is cut out before comparing, since python returns its rows tightly
               // packed.
               packed += out.substr(j * pitch, c.w * bytesPerPixel);
               EXPECT_EQ(out.substr(j * pitch + c.w * bytesPerPixel, 8), std::string(8, '\x5a'));
            }
            // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary pictures.
            EXPECT_TRUE(packed == expected) << c.name << " " << c.w << "x" << c.h << " at " << c.x << "," << c.y
                                            << " bytes " << bytesPerPixel << " transcoder " << transcoder;
         }
      }
   }
}

TEST(TheoraTranscodeTest, FastPathOnlyFor420AtTheOriginIntoFourBytes)
{
   // Only the layout is set here; the first expectations count on a new Picture having its origin
   // at 0,0.
   TheoraTranscode::Picture p;
   p.layout = TheoraTranscode::Layout420;
#if defined(__SSE2__)
   EXPECT_TRUE(TheoraTranscode::usesSSE2(p, GFXFormatR8G8B8A8, TheoraTranscode::Auto));
   EXPECT_TRUE(TheoraTranscode::usesSSE2(p, GFXFormatR8G8B8A8, TheoraTranscode::SSE2420RGBA));
#endif
   EXPECT_FALSE(TheoraTranscode::usesSSE2(p, GFXFormatR8G8B8A8, TheoraTranscode::Generic));
   EXPECT_FALSE(TheoraTranscode::usesSSE2(p, GFXFormatR8G8B8, TheoraTranscode::Auto));
   // Even an offset of two pixels, which falls on a whole chroma sample, rules out the fast path.
   p.x = 2;
   EXPECT_FALSE(TheoraTranscode::usesSSE2(p, GFXFormatR8G8B8A8, TheoraTranscode::Auto));
   // The origin goes back to zero so that the layout alone is the reason for the refusal below.
   p.x = 0;
   p.layout = TheoraTranscode::Layout422;
   EXPECT_FALSE(TheoraTranscode::usesSSE2(p, GFXFormatR8G8B8A8, TheoraTranscode::Auto));
}

TEST_P(TheoraClipTest, EveryFrameMatchesPythonOnFfmpegPlanes)
{
   const ClipCase& c = GetParam();
   // 0.6 s at 25 frames a second is about 15 frames, comfortably above the minimum of 10 asked for
   // below.
   const std::string clip = makeClip("clip.ogv", c.pixfmt, c.width, c.height, "0.6");
   for (U32 bytesPerPixel : {4u, 3u})
   {
      const std::string expected = reference({"clip", clip, c.pixfmt, std::to_string(bytesPerPixel)});
      const size_t frameBytes = size_t(c.width) * c.height * bytesPerPixel;
      // A remainder would mean that the reference has another picture size or pixel width, and the
      // frame offsets below would cut at the wrong places.
      ASSERT_EQ(expected.size() % frameBytes, 0u);
      const size_t ffmpegFrames = expected.size() / frameBytes;
      ASSERT_GE(ffmpegFrames, 10u);

      for (auto transcoder : {TheoraTranscode::Auto, TheoraTranscode::Generic})
      {
         // Decoding uses up the stream, so each transcoder starts with a fresh reader.
         ThreadSafeRef<OggStreamReader> reader = openReader(clip);
         ASSERT_TRUE(reader->init());
         // The cast relies on the Theora factory being the only one registered. The tests ask for
         // "THEORA", "theora" and "Theora": the lookup has to ignore case.
         auto* decoder = static_cast<OggTheoraDecoder*>(reader->getDecoder("THEORA"));
         ASSERT_NE(decoder, nullptr);
         EXPECT_EQ(decoder->getPictureWidth(), U32(c.width));
         EXPECT_EQ(decoder->getPictureHeight(), U32(c.height));
         EXPECT_FLOAT_EQ(decoder->getFramesPerSecond(), 25.0f);
         EXPECT_STREQ(decoder->getLayoutName(), c.layoutName);
         // A pitch of 0 asks for tightly packed rows: a picture 35 pixels wide at four bytes gives
         // 140. Set before the first read, so that the frames come out in this format.
         decoder->setOutput(bytesPerPixel == 4 ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8, 0);
         EXPECT_EQ(decoder->getOutputPitch(), c.width * bytesPerPixel);
         decoder->setTranscoder(transcoder);

         const std::vector<DecodedFrame> frames = decodeAll(decoder);
         // The picture decoded by init is never delivered: the first frame is number 1.
         ASSERT_EQ(frames.size(), ffmpegFrames - 1);
         for (size_t i = 0; i < frames.size(); ++i)
         {
            // This stops the test on a mismatch, since the number selects the reference picture
            // below. Frame 1 is compared with the second picture, at offset frameBytes.
            ASSERT_EQ(frames[i].number, i + 1);
            // Frame 1 has the time 2 / 25 = 0.08 s.
            EXPECT_NEAR(frames[i].time, (frames[i].number + 1) / 25.0, 1e-4) << "a frame's time is the end of its showing";
            EXPECT_TRUE(frames[i].pixels == expected.substr(frames[i].number * frameBytes, frameBytes))
               << c.pixfmt << " " << c.width << "x" << c.height << " frame " << frames[i].number << " bytes "
               << bytesPerPixel << " transcoder " << transcoder;
         }
         EXPECT_TRUE(reader->isAtEnd());
      }
   }
}

// Theora codes whole 16x16 blocks: 64x48 fills its frame exactly, while 35x27 is only part of a
// 48x32 frame and also has odd chroma sizes.
INSTANTIATE_TEST_SUITE_P(Layouts, TheoraClipTest,
                         ::testing::Values(ClipCase{"yuv420p", 64, 48, "4:2:0"}, ClipCase{"yuv422p", 64, 48, "4:2:2"},
                                           ClipCase{"yuv444p", 64, 48, "4:4:4"}, ClipCase{"yuv420p", 35, 27, "4:2:0"},
                                           ClipCase{"yuv422p", 35, 27, "4:2:2"}, ClipCase{"yuv444p", 37, 23, "4:4:4"}));

// A clip that barely changes: the encoder writes empty packets for repeated pictures. They count as
// frames but are not delivered; ffmpeg's constant-rate output repeats the picture in their place, so its
// frame n is still the picture of packet n.
TEST_F(TheoraDecoderTest, RepeatedPicturesAreCountedButNotDelivered)
{
   // The last argument turns the noise off, which lets the encoder leave pictures out.
   const std::string clip = makeClip("still.ogv", "yuv420p", 64, 48, "0.6", false, false);
   const std::string expected = reference({"clip", clip, "yuv420p", "4"});
   const size_t frameBytes = 64 * 48 * 4;
   ThreadSafeRef<OggStreamReader> reader = openReader(clip);
   ASSERT_TRUE(reader->init());
   auto* decoder = static_cast<OggTheoraDecoder*>(reader->getDecoder("theora"));
   ASSERT_NE(decoder, nullptr);
   decoder->setOutput(GFXFormatR8G8B8A8, 0);
   const std::vector<DecodedFrame> frames = decodeAll(decoder);
   ASSERT_GE(frames.size(), 3u);
   bool gap = false;
   for (size_t i = 0; i < frames.size(); ++i)
   {
      // Checked first because substr throws when it starts past the end of the string.
      ASSERT_LT(frames[i].number * frameBytes, expected.size());
      // Without skipped packets the numbers run 1, 2, 3 along with i + 1. Delivered numbers 1, 2,
      // 4 would set gap at i = 2.
      gap = gap || frames[i].number != i + 1;
      EXPECT_TRUE(frames[i].pixels == expected.substr(frames[i].number * frameBytes, frameBytes)) << frames[i].number;
   }
   // Without a gap the clip held no empty packet, and the comparisons above would say nothing
   // about repeated pictures.
   EXPECT_TRUE(gap) << "the clip was meant to hold repeated pictures";
}

TEST_F(TheoraDecoderTest, LateFramesAreSkippedAgainstTheTimeSource)
{
   const std::string clip = makeClip("late.ogv", "yuv420p", 32, 32, "2");
   ThreadSafeRef<OggStreamReader> reader = openReader(clip);
   ASSERT_TRUE(reader->init());
   auto* decoder = static_cast<OggTheoraDecoder*>(reader->getDecoder("Theora"));
   ASSERT_NE(decoder, nullptr);
   FixedPosition position;
   position.ms = 1000;
   decoder->setTimeSource(&position);
   OggTheoraFrame* frame = nullptr;
   // A single read passes over the late frames by itself. Frame 23 ends at 24 / 25 + 0.04 = 1.00
   // s, not after the position; frame 24 reaches 1.04 s.
   ASSERT_EQ(decoder->read(&frame, 1), 1u);
   // Frame n's time is (n + 1) / 25 s; the first whose time plus duration passes 1 s is frame 24.
   EXPECT_EQ(frame->frameNumber, 24u);
   EXPECT_GT(frame->frameTime + frame->frameDuration, 1.0f);
   decoder->recycle(frame);
   // Moving the position back doesn't rewind the decoder: the next read continues with frame 25.
   position.ms = 0;
   ASSERT_EQ(decoder->read(&frame, 1), 1u);
   EXPECT_EQ(frame->frameNumber, 25u);
   decoder->recycle(frame);
}

TEST_F(TheoraDecoderTest, FilesWithoutTheoraGiveNoDecoder)
{
   const std::string vorbis = dir / "sound.ogg";
   // ffmpeg is run directly because makeClip always adds a video stream.
   ASSERT_EQ(runTool({"/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.3", "-c:a", "libvorbis",
                      vorbis})
                .exitCode,
             0);
   ThreadSafeRef<OggStreamReader> reader = openReader(vorbis);
   EXPECT_FALSE(reader->init());
   // Asking for a decoder after a failed init() is allowed and gives null.
   EXPECT_EQ(reader->getDecoder("Theora"), nullptr);

   const std::string junk = dir / "junk.ogv";
   // Bytes of 'x' contain no "OggS" page marker, so there is no page to find.
   std::ofstream(junk, std::ios::binary) << std::string(10000, 'x');
   EXPECT_FALSE(openReader(junk)->init());

   const std::string empty = dir / "empty.ogv";
   // Opening the stream creates the file, and nothing is written to it.
   std::ofstream(empty, std::ios::binary).close();
   EXPECT_FALSE(openReader(empty)->init());
}

TEST_F(TheoraDecoderTest, DamagedHeadersAreReported)
{
   const std::string clip = makeClip("good.ogv", "yuv420p", 32, 32, "0.3");
   std::ifstream in(clip, std::ios::binary);
   // The extra parentheses around the first iterator keep this from being parsed as a function
   // declaration.
   std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // Cut the file inside the setup header (the third header packet) and, separately, cut it after the
   // first page only: both leave the headers incomplete.
   const size_t second = bytes.find("OggS", 4);
   ASSERT_NE(second, std::string::npos);
   for (size_t length : {second, second + 200})
   {
      const std::string damaged = dir / "damaged.ogv";
      std::ofstream(damaged, std::ios::binary) << bytes.substr(0, length);
      // A new capture for each length, made before init(), so that a message from the first cut
      // can't satisfy the check for the second.
      ConsoleCapture capture;
      EXPECT_FALSE(openReader(damaged)->init()) << length;
      EXPECT_TRUE(capture.contains("OggTheoraDecoder::_init() - incorrect or corrupt Theora headers")) << length;
   }
}

TEST_F(TheoraDecoderTest, PicturesLargerThanATextureAreRefused)
{
   const std::string big = dir / "wide.ogv";
   // The width of 8208 is 513 x 16, a whole number of Theora blocks, so the coded frame is no
   // wider than the picture. A plain colour and two frames keep the encoding short.
   ASSERT_EQ(runTool({"/usr/bin/ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                      "color=size=8208x16:rate=25:duration=0.08", "-pix_fmt", "yuv420p", "-c:v", "libtheora", big})
                .exitCode,
             0);
   ConsoleCapture capture;
   EXPECT_FALSE(openReader(big)->init());
   EXPECT_TRUE(capture.contains("OggTheoraDecoder::_init() - picture size 8208x16 is not supported"));
}

TEST_F(TheoraDecoderTest, AnOutputPitchNarrowerThanARowIsWidened)
{
   const std::string clip = makeClip("pitch.ogv", "yuv420p", 32, 16, "0.2");
   ThreadSafeRef<OggStreamReader> reader = openReader(clip);
   ASSERT_TRUE(reader->init());
   auto* decoder = static_cast<OggTheoraDecoder*>(reader->getDecoder("Theora"));
   ASSERT_NE(decoder, nullptr);
   decoder->setOutput(GFXFormatR8G8B8A8, 16);
   // A row needs 32 x 4 = 128 bytes, so the requested 16 is raised to 128.
   EXPECT_EQ(decoder->getOutputPitch(), 128u);
   decoder->setOutput(GFXFormatR8G8B8, 200);
   // A row of three-byte pixels needs 96 bytes, so 200 is wide enough and is kept.
   EXPECT_EQ(decoder->getOutputPitch(), 200u);
   OggTheoraFrame* frame = nullptr;
   ASSERT_EQ(decoder->read(&frame, 1), 1u);
   // The size counts the padding: 16 rows of 200 bytes are 3200, not 16 x 96. It also shows that
   // the second setOutput call is the one in force.
   EXPECT_EQ(frame->size, 16u * 200u);
   decoder->recycle(frame);
}
