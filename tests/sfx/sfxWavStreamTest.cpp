// The RIFF WAVE reader against sox's own reading of generated files, and against hand-made faulty files.
#include "console/consoleCapture.h"
#include "sfx/sfxTestStreams.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"

#include <memory>

namespace
{
   // The deleter gives up one reference instead of calling delete, which pairs with the addRef()
   // in openSound(). A unique_ptr does not call its deleter on null, so a refused file needs no
   // special case.
   struct StreamDeleter
   {
      void operator()(SFXStream* stream) const { ThreadSafeRef<SFXStream>::releasePointer(stream); }
   };
   typedef std::unique_ptr<SFXStream, StreamDeleter> StreamPtr;

   // Opens a sound through the general opener, so a test also sees which reader was picked. The
   // reference taken here belongs to the returned pointer. Null comes back when no stream was
   // made, and callers test for that.
   StreamPtr openSound(const std::string& path)
   {
      SFXStream* stream = SFXFileStream::create(path.c_str());
      if (stream)
         stream->addRef();
      return StreamPtr(stream);
   }

   class WavStreamTest : public SoundFileTest
   {
   protected:
      // Has wavWriter.py build a file from a JSON description. The JSON travels as a single
      // argument, so its quotes and spaces need no shell escaping.
      void writeWav(const std::string& name, const std::string& json)
      {
         run({"python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/sfx/wavWriter.py", hostPath(name), json});
      }
   };

   struct SoxCase
   {
      const char* name;
      std::vector<std::string> make; ///< the command that writes the file "clip.wav"
      U8 channels;
      // Bits of one sample of every channel together, not of one channel: 16-bit stereo is 32 and
      // six 16-bit channels are 96.
      U8 bitsPerFrame;
      U32 rate;
   };

   TEST_F(WavStreamTest, GeneratedFilesReadAsSoxReadsThem)
   {
      // Samples of more than 16 bits are written with "-t wavpcm", because sox would otherwise
      // give them the extensible tag, which the next test expects to be refused. The odd case is
      // 0.0101 s at 11025 Hz, about 111 frames.
      const SoxCase cases[] = {
         {"8-bit mono 8 kHz", {"sox", "-n", "-r", "8000", "-b", "8", "-c", "1", "clip.wav", "synth", "0.3", "sine", "440"}, 1, 8, 8000},
         {"16-bit stereo 44.1 kHz", {"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", "clip.wav", "synth", "0.25", "sine", "440", "sine", "660"}, 2, 32, 44100},
         {"24-bit mono 48 kHz", {"sox", "-n", "-r", "48000", "-b", "24", "-c", "1", "-t", "wavpcm", "clip.wav", "synth", "0.2", "sine", "300"}, 1, 24, 48000},
         {"32-bit stereo 22.05 kHz", {"sox", "-n", "-r", "22050", "-b", "32", "-c", "2", "-t", "wavpcm", "clip.wav", "synth", "0.2", "sine", "500"}, 2, 64, 22050},
         {"16-bit 6 channels 32 kHz", {"sox", "-n", "-r", "32000", "-b", "16", "-c", "6", "-t", "wavpcm", "clip.wav", "synth", "0.1", "sine", "200"}, 6, 96, 32000},
         {"16-bit mono 11.025 kHz, odd frame count", {"sox", "-n", "-r", "11025", "-b", "16", "-c", "1", "clip.wav", "synth", "0.0101", "sine", "200"}, 1, 16, 11025},
         {"ffmpeg with a LIST chunk", {"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-ar", "16000", "-c:a", "pcm_s16le", "clip.wav"}, 1, 16, 16000},
         {"speech", {"espeak-ng", "-w", "clip.wav", "sound check"}, 1, 16, 22050},
      };
      // Every case writes the same clip.wav over the one before. That is why the ffmpeg command
      // carries "-y": without it ffmpeg does not overwrite an existing file unasked.
      for (const SoxCase& c : cases)
      {
         SCOPED_TRACE(c.name);
         run(c.make);
         StreamPtr stream = openSound(virtualPath("clip.wav"));
         ASSERT_NE(stream, nullptr);
         // Without this check another reader that accepted the file could satisfy the rest of the
         // test.
         ASSERT_NE(dynamic_cast<SFXWavStream*>(stream.get()), nullptr);
         EXPECT_EQ(stream->getFormat(), SFXFormat(c.channels, c.bitsPerFrame, c.rate));
         // "sox --i -s" prints samples per channel, that is frames, so the number compares
         // directly with getSampleCount() for any channel count.
         const U32 soxSamples = U32(std::stoul(run({"sox", "--i", "-s", "clip.wav"})));
         EXPECT_EQ(stream->getSampleCount(), soxSamples);
         // Raw output is the sample data without a header, in the encoding of the input, so it
         // must equal the data chunk byte for byte. Copying by iterators keeps the zero bytes in
         // it.
         const std::string rawText = run({"sox", "clip.wav", "-t", "raw", "-"});
         const std::vector<U8> raw(rawText.begin(), rawText.end());
         // Odd piece sizes make the reader round to whole frames.
         const std::vector<U8> bytes = readAll(stream.get(), 1001);
         // The size needs its own check: std::mismatch with both ends given stops at the shorter
         // range, so a result that is merely a correct beginning of the data would pass the
         // comparison below.
         EXPECT_EQ(bytes.size(), raw.size());
         const auto mismatch = std::mismatch(bytes.begin(), bytes.end(), raw.begin(), raw.end());
         EXPECT_TRUE(mismatch.first == bytes.end()) << "first difference at byte " << (mismatch.first - bytes.begin());
         EXPECT_EQ(stream->getDataLength(), raw.size());
      }
   }

   TEST_F(WavStreamTest, RefusedWavFilesLeaveTheOpenerToTheNextExtension)
   {
      // Two WAV files that the reader must refuse, each beside an Ogg file of the same base name.
      // The Ogg files come from a plain 16-bit tone, so whichever stream opens tells which file
      // was used.
      run({"sox", "-n", "-r", "8000", "-b", "24", "-c", "1", "x.wav", "synth", "0.1", "sine", "300"});
      run({"sox", "-n", "-r", "8000", "-b", "32", "-c", "8", "-t", "wavpcm", "y.wav", "synth", "0.1", "sine", "300"});
      run({"sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "tone.wav", "synth", "0.2", "sine", "300"});
      run({"oggenc", "-Q", "-o", "x.ogg", "tone.wav"});
      run({"cp", "x.ogg", "y.ogg"});
      // x.wav carries the extensible tag (sox writes it for samples of more than 16 bits); y.wav has frames of
      // 256 bits.
      const std::string header = run({"python3", "-c", "import sys;d=open(sys.argv[1],'rb').read();print(d[20]|d[21]<<8)", hostPath("x.wav")});
      // Guards the premise of the test. The RIFF header takes 12 bytes and the header of the first
      // chunk 8, so bytes 20 and 21 are the little-endian format tag; 65534 is the extensible one.
      // The line break comes from print.
      EXPECT_EQ(header, "65534\n");
      // The first two names leave the extension to the opener. The last two name the refused file
      // outright, and must still end at the Ogg file beside it.
      for (const char* name : {"x", "y", "x.wav", "y.wav"})
      {
         SCOPED_TRACE(name);
         StreamPtr stream = openSound(virtualPath(name));
         ASSERT_NE(stream, nullptr);
         EXPECT_NE(dynamic_cast<SFXVorbisStream*>(stream.get()), nullptr);
      }
   }

   // What one file description should lead to. For a file that must not open, only "opens" and
   // "warns" are checked; the other expectations are placeholders.
   struct MalformedCase
   {
      const char* name;
      const char* json;
      bool opens;
      SFXFormat format;
      U32 samples;
      // Byte i of the data is seed + 7 × i, cut to 8 bits. Different seeds tell two data chunks of
      // one file apart.
      U32 dataSeed;  ///< the body pattern the data should show
      U32 dataBytes;
      bool warns = false; ///< a warning line says what was ignored
   };

   TEST_F(WavStreamTest, FaultyFilesOpenOnlyWhenTheirDataCanBeTrusted)
   {
      // The sizes follow from the layout: 12 bytes of RIFF header, 24 of fmt chunk and 8 of data
      // header put the data at byte 44. Cutting the file at 95 leaves 95 - 44 = 51 bytes. A RIFF
      // size counts from byte 8, so 86 ends at byte 94 and leaves 50, while 28 ends at byte 36,
      // just before the data header.
      const MalformedCase cases[] = {
         {"other text than RIFF and WAVE",
          R"({"form":"RIFX","type":"WAVX","chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":100,"seed":3}]})",
          true, SFXFormat(1, 8, 8000), 100, 3, 100},
         {"data before fmt",
          R"({"chunks":[{"id":"data","bytes":100},{"id":"fmt ","fields":[1,1,8000,8]}]})", false, SFXFormat(), 0, 0, 0},
         {"odd chunk before data is skipped with its pad",
          R"({"chunks":[{"id":"fmt ","fields":[1,2,22050,16]},{"id":"junk","bytes":3},{"id":"data","bytes":64,"seed":5}]})",
          true, SFXFormat(2, 32, 22050), 16, 5, 64},
         {"the last of two data chunks wins",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":10,"seed":1},{"id":"data","bytes":20,"seed":2}]})",
          true, SFXFormat(1, 8, 8000), 20, 2, 20},
         {"a fmt chunk after the data keeps the data's format",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":30,"seed":9},{"id":"fmt ","fields":[1,2,44100,16]}]})",
          true, SFXFormat(1, 8, 8000), 30, 9, 30, true},
         {"a fmt chunk between two data chunks changes neither",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":10,"seed":1},{"id":"fmt ","fields":[1,2,8000,16]},{"id":"data","bytes":21,"seed":2}]})",
          true, SFXFormat(1, 8, 8000), 21, 2, 21, true},
         {"short smpl chunk",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"smpl","bytes":10},{"id":"data","bytes":30,"seed":9}]})",
          true, SFXFormat(1, 8, 8000), 30, 9, 30},
         {"full smpl chunk",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"smpl","bytes":68},{"id":"data","bytes":30,"seed":9}]})",
          true, SFXFormat(1, 8, 8000), 30, 9, 30},
         {"short fmt chunk",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8],"bytes":12},{"id":"data","bytes":30}]})", false, SFXFormat(), 0, 0, 0},
         {"0 channels", R"({"chunks":[{"id":"fmt ","fields":[1,0,8000,16]},{"id":"data","bytes":30}]})", false, SFXFormat(), 0, 0, 0},
         {"rate 0", R"({"chunks":[{"id":"fmt ","fields":[1,1,0,16]},{"id":"data","bytes":30}]})", false, SFXFormat(), 0, 0, 0},
         {"12 bits", R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,12]},{"id":"data","bytes":30}]})", false, SFXFormat(), 0, 0, 0},
         {"0 bits", R"({"chunks":[{"id":"fmt ","fields":[1,2,8000,0]},{"id":"data","bytes":30}]})", false, SFXFormat(), 0, 0, 0},
         {"8 channels of 32 bits", R"({"chunks":[{"id":"fmt ","fields":[1,8,8000,32]},{"id":"data","bytes":64}]})", false, SFXFormat(), 0, 0, 0},
         {"not PCM", R"({"chunks":[{"id":"fmt ","fields":[3,1,8000,32]},{"id":"data","bytes":64}]})", false, SFXFormat(), 0, 0, 0},
         {"a later PCM fmt chunk makes the data acceptable",
          R"({"chunks":[{"id":"fmt ","fields":[3,1,8000,32]},{"id":"fmt ","fields":[1,1,8000,16]},{"id":"data","bytes":64,"seed":4}]})",
          true, SFXFormat(1, 16, 8000), 32, 4, 64},
         {"data larger than the file",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,16]},{"id":"data","bytes":100,"size":100000,"seed":6}]})",
          true, SFXFormat(1, 16, 8000), 50, 6, 100},
         {"data cut short by the end of the file",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":100,"seed":6}],"truncate":95})",
          true, SFXFormat(1, 8, 8000), 51, 6, 51},
         {"RIFF size beyond the file",
          R"({"riffSize":100000,"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":40,"seed":7}]})",
          true, SFXFormat(1, 8, 8000), 40, 7, 40},
         {"RIFF size ending inside the data",
          R"({"riffSize":86,"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":100,"seed":8}]})",
          true, SFXFormat(1, 8, 8000), 50, 8, 50},
         {"RIFF size ending before the data", R"({"riffSize":28,"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":40}]})",
          false, SFXFormat(), 0, 0, 0},
         {"chunk size that wraps a 32-bit count",
          R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"junk","bytes":4,"size":4294967295},{"id":"data","bytes":40}]})",
          false, SFXFormat(), 0, 0, 0},
         {"empty data chunk", R"({"chunks":[{"id":"fmt ","fields":[1,1,8000,8]},{"id":"data","bytes":0}]})", true,
          SFXFormat(1, 8, 8000), 0, 0, 0},
         {"header only", R"({"chunks":[],"truncate":6})", false, SFXFormat(), 0, 0, 0},
      };
      for (const MalformedCase& c : cases)
      {
         SCOPED_TRACE(c.name);
         writeWav("bad.wav", c.json);
         // The capture has to exist before the file is opened, since the warning is given while
         // the chunks are read.
         ConsoleCapture console;
         StreamPtr stream = openSound(virtualPath("bad.wav"));
         ASSERT_EQ(stream != nullptr, c.opens);
         // Checked before refused files are skipped, and in both directions: a case that expects
         // no warning fails if one appears.
         EXPECT_EQ(console.contains("SFXWavStream - ignoring a \"fmt \" chunk after the data chunk"), c.warns);
         if (!stream)
            continue;
         EXPECT_EQ(stream->getFormat(), c.format);
         EXPECT_EQ(stream->getSampleCount(), c.samples);
         // Pieces of 7 bytes are no multiple of the 2-byte and 4-byte frames among the cases, so
         // reads that split a frame are asked for here too.
         const std::vector<U8> bytes = readAll(stream.get(), 7);
         const U32 frame = c.format.getBytesPerSample();
         ASSERT_EQ(bytes.size(), c.dataBytes - c.dataBytes % frame);
         // The pattern shows where the data was read from, not only how much. With seed 5, byte 36
         // is 5 + 252 = 257, which wraps to 1.
         for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], U8(c.dataSeed + 7 * i)) << "byte " << i;
      }
   }

   // Positions are bytes from the start of the sample data, not of the file. The data is 400 bytes
   // in frames of 4, so there are 100 frames. The 9-byte LIST chunk with its pad moves the data
   // away from its usual offset.
   TEST_F(WavStreamTest, PositionsAreWholeFramesInsideTheData)
   {
      writeWav("pos.wav", R"({"chunks":[{"id":"fmt ","fields":[1,2,8000,16]},{"id":"LIST","bytes":9},{"id":"data","bytes":400,"seed":1}]})");
      StreamPtr stream = openSound(virtualPath("pos"));
      ASSERT_NE(stream, nullptr);
      auto* positionable = dynamic_cast<IPositionable<U32>*>(stream.get());
      ASSERT_NE(positionable, nullptr);
      EXPECT_EQ(positionable->getPosition(), 0u);

      // Byte 6 lies inside the second frame and is rounded down to its start, 4. The byte read
      // there is 1 + 7 × 4 = 29.
      positionable->setPosition(6);
      EXPECT_EQ(positionable->getPosition(), 4u);
      U8 frame[4];
      ASSERT_EQ(stream->read(frame, 4), 4u);
      EXPECT_EQ(frame[0], U8(1 + 7 * 4));

      // A position past the end is held at the end of the data, where a read returns 0 bytes.
      positionable->setPosition(100000);
      EXPECT_EQ(positionable->getPosition(), 400u);
      EXPECT_EQ(stream->read(frame, 4), 0u);

      // A clone reads on from where its original stands, independently.
      positionable->setPosition(8);
      SFXStreamRef clone(stream->clone());
      ASSERT_TRUE(bool(clone));
      U8 a[8], b[8];
      // The clone reads first. If the two shared a position, the original would go on at byte 16
      // and the blocks would differ; both start with 1 + 7 × 8 = 57 instead.
      ASSERT_EQ(clone->read(a, 8), 8u);
      ASSERT_EQ(stream->read(b, 8), 8u);
      EXPECT_EQ(memcmp(a, b, 8), 0);
      EXPECT_EQ(a[0], U8(1 + 7 * 8));

      stream->reset();
      EXPECT_EQ(positionable->getPosition(), 0u);
      // The exact length is 12.5 ms, and the half is dropped.
      EXPECT_EQ(stream->getDuration(), 12u); // 100 frames at 8 kHz
   }
}
