// The Ogg Vorbis decoder against oggdec's decoding of clips made with oggenc.
#include "sfx/sfxTestStreams.h"

#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxVorbisStream.h"

namespace
{
   class VorbisStreamTest : public SoundFileTest
   {
   protected:
      /// Encodes a tone of the given shape as name.ogg; oggdec's raw PCM of it.
      std::vector<U8> makeClip(const std::string& name, int channels, int rate, const char* seconds)
      {
         // Links of one chained file need serial numbers of their own.
         static int serial = 100;
         std::vector<std::string> sox = {"sox", "-n", "-r", std::to_string(rate), "-b", "16", "-c",
                                         std::to_string(channels), name + "-source.wav", "synth", seconds, "sine", "440"};
         if (channels > 1)
            sox.insert(sox.end(), {"sine", "660"});
         run(sox);
         // Not name.wav: the opener would find that before name.ogg.
         run({"oggenc", "-Q", "-q", "2", "-s", std::to_string(++serial), "-o", name + ".ogg", name + "-source.wav"});
         return decoded(name + ".ogg");
      }
      std::vector<U8> decoded(const std::string& file)
      {
         run({"oggdec", "-Q", "-R", "-o", file + ".raw", file});
         return readWholeFile(hostPath(file + ".raw"));
      }
      SFXStreamRef open(const std::string& name)
      {
         return SFXStreamRef(SFXFileStream::create(virtualPath(name).c_str()));
      }
   };

   TEST_F(VorbisStreamTest, PCMEqualsOggdecByteForByte)
   {
      const struct
      {
         int channels;
         int rate;
      } cases[] = {{1, 22050}, {2, 44100}};
      for (const auto& c : cases)
      {
         SCOPED_TRACE(c.channels);
         const std::vector<U8> reference = makeClip("clip", c.channels, c.rate, "0.7");
         SFXStreamRef stream = open("clip.ogg");
         ASSERT_TRUE(bool(stream));
         EXPECT_EQ(stream->getFormat(), SFXFormat(U8(c.channels), U8(16 * c.channels), U32(c.rate)));
         EXPECT_EQ(stream->getSampleCount(), reference.size() / (2 * c.channels));
         EXPECT_FALSE(stream->isEOS());
         const std::vector<U8> pcm = readAll(stream.ptr(), 10000);
         EXPECT_TRUE(pcm == reference) << pcm.size() << " bytes against " << reference.size();
         EXPECT_TRUE(stream->isEOS());

         stream->reset();
         EXPECT_FALSE(stream->isEOS());
         EXPECT_EQ(dynamic_cast<IPositionable<U32>*>(stream.ptr())->getPosition(), 0u);
         EXPECT_TRUE(readAll(stream.ptr(), 3000) == reference);
      }
   }

   TEST_F(VorbisStreamTest, ACloneTakenMidStreamReadsTheRest)
   {
      const std::vector<U8> reference = makeClip("clip", 2, 44100, "0.5");
      SFXStreamRef stream = open("clip");
      ASSERT_TRUE(bool(stream));
      std::vector<U8> head(40000);
      ASSERT_EQ(stream->read(head.data(), U32(head.size())), head.size());
      SFXStreamRef clone(stream->clone());
      ASSERT_TRUE(bool(clone));
      const std::vector<U8> rest = readAll(clone.ptr());
      EXPECT_TRUE(std::equal(rest.begin(), rest.end(), reference.begin() + 40000, reference.end()));
      EXPECT_EQ(rest.size(), reference.size() - 40000);
      // The original was not moved by its clone.
      EXPECT_TRUE(readAll(stream.ptr()) == rest);

      // Seeks are by byte offset of whole frames.
      auto* positionable = dynamic_cast<IPositionable<U32>*>(clone.ptr());
      positionable->setPosition(8000);
      EXPECT_EQ(positionable->getPosition(), 8000u);
      std::vector<U8> slice(400);
      ASSERT_EQ(clone->read(slice.data(), 400), 400u);
      EXPECT_TRUE(std::equal(slice.begin(), slice.end(), reference.begin() + 8000));
   }

   /// A file's bytes in memory, whose clones cannot be positioned.
   class UnseekableCloneStream : public MemStream
   {
   public:
      UnseekableCloneStream(std::vector<U8> bytes, bool seekable)
         : MemStream(U32(bytes.size()), nullptr, true, false), mSeekable(seekable)
      {
         setPosition(0);
         MemStream writer(U32(bytes.size()), getBuffer(), false, true);
         writer.writeBytes(U32(bytes.size()), bytes.data());
         mBytes = std::move(bytes);
      }
      bool hasCapability(U32 bits) const override
      {
         return (bits & CapPosition) && !mSeekable ? false : MemStream::hasCapability(bits);
      }
      Stream* clone() const override
      {
         UnseekableCloneStream* copy = new UnseekableCloneStream(mBytes, false);
         copy->setPosition(getPosition());
         return copy;
      }

   private:
      bool mSeekable;
      std::vector<U8> mBytes;
   };

   TEST_F(VorbisStreamTest, ACloneOverAStreamThatCannotSeekGivesNothing)
   {
      makeClip("clip", 1, 22050, "0.3");
      SFXStreamRef stream(SFXVorbisStream::create(new UnseekableCloneStream(readWholeFile(hostPath("clip.ogg")), true)));
      ASSERT_TRUE(bool(stream));
      ConsoleCapture capture;
      EXPECT_EQ(stream->clone(), nullptr);
      EXPECT_EQ(capture.errors(),
                std::vector<std::string>{"SFXVorbisStream::SFXVorbisStream() - Source stream does not allow seeking"});
      // A stream that cannot seek has no length, which an open refuses.
      EXPECT_EQ(SFXVorbisStream::create(new UnseekableCloneStream(readWholeFile(hostPath("clip.ogg")), false)),
                nullptr);
   }

   TEST_F(VorbisStreamTest, ChainedLinksOfOneFormatDecodeAsOneAndOthersAreRefused)
   {
      makeClip("a", 2, 44100, "0.3");
      makeClip("b", 2, 44100, "0.4");
      makeClip("c", 2, 22050, "0.2");
      writeWholeFile(hostPath("ab.ogg"), [&] {
         std::vector<U8> bytes = readWholeFile(hostPath("a.ogg"));
         const std::vector<U8> second = readWholeFile(hostPath("b.ogg"));
         bytes.insert(bytes.end(), second.begin(), second.end());
         return bytes;
      }());
      run({"sh", "-c", "cat a.ogg c.ogg > ac.ogg"});
      // oggdec gives only the last link of a chained file, so the reference is the links decoded one by one.
      std::vector<U8> reference = decoded("a.ogg");
      const std::vector<U8> second = decoded("b.ogg");
      reference.insert(reference.end(), second.begin(), second.end());
      SFXStreamRef chained = open("ab.ogg");
      ASSERT_TRUE(bool(chained));
      EXPECT_EQ(chained->getSampleCount(), reference.size() / 4);
      EXPECT_TRUE(readAll(chained.ptr()) == reference);
      EXPECT_FALSE(bool(open("ac.ogg")));
   }

   TEST_F(VorbisStreamTest, DamagedPagesEndAReadAndNeverHang)
   {
      const std::vector<U8> reference = makeClip("clip", 1, 22050, "6");
      std::vector<U8> bytes = readWholeFile(hostPath("clip.ogg"));
      ASSERT_GT(bytes.size(), 4000u);
      // Garbage inside one page's body: its checksum fails and the decoder meets a hole.
      for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i)
         bytes[i] = U8(i * 131);
      writeWholeFile(hostPath("damaged.ogg"), bytes);
      SFXStreamRef stream = open("damaged.ogg");
      ASSERT_TRUE(bool(stream));
      // A read ends at the damaged stretch, and reading on never gives more than the sound.
      std::vector<U8> buffer(1 << 20);
      U32 total = 0;
      for (int reads = 0; reads < 64; ++reads)
      {
         const U32 got = stream->read(buffer.data(), U32(buffer.size()));
         if (got == 0 && stream->isEOS())
            break;
         total += got;
      }
      EXPECT_LE(total, reference.size());

      writeWholeFile(hostPath("text.ogg"), std::vector<U8>(500, 'x'));
      EXPECT_FALSE(bool(open("text.ogg")));
   }
}
