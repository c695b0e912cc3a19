// Opening sounds by name through the extension registry, and packet streams.
#include "sfx/sfxTestStreams.h"

#include "console/consoleCapture.h"
#include "platform/platformPaths.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxPacketStream.h"
#include "sfx/sfxVorbisStream.h"
#include "sfx/sfxWavStream.h"

#include <deque>

namespace
{
   // None stands both for a name that opened nothing and for a stream of some other class.
   enum Kind
   {
      None,
      Wav,
      Ogg
   };

   // The registry returns the base class, so the decoder it chose is recognised by the dynamic
   // type of the stream.
   Kind kindOf(SFXStream* stream)
   {
      if (!stream)
         return None;
      if (dynamic_cast<SFXWavStream*>(stream))
         return Wav;
      if (dynamic_cast<SFXVorbisStream*>(stream))
         return Ogg;
      return None;
   }

   class ExtensionRegistryTest : public SoundFileTest
   {
   protected:
      Kind open(const std::string& name)
      {
         // The reference holds the stream until the function returns; only its kind leaves, so
         // tests have nothing to release.
         SFXStreamRef stream(SFXFileStream::create(virtualPath(name).c_str()));
         return kindOf(stream.ptr());
      }
   };

   TEST(StripKnownExtensionTest, OnlyARegisteredExtensionGoesWithoutRegardToCase)
   {
      Vector<String> extensions;
      extensions.push_back(".wav");
      extensions.push_back(".ogg");
      // Just one extension is removed, and only from the end: "a.wav.ogg" keeps its ".wav", and a
      // directory called "dir.wav" is untouched. The match has to be complete, so "a.wave" stays
      // whole, while ".wav" alone leaves an empty name.
      const std::pair<const char*, const char*> cases[] = {
         {"a.wav", "a"}, {"a.WAV", "a"}, {"dir/a.Ogg", "dir/a"}, {"a.mp3", "a.mp3"}, {"a", "a"},
         {"a.wav.ogg", "a.wav"}, {"dir.wav/a", "dir.wav/a"}, {".wav", ""}, {"a.wave", "a.wave"},
      };
      for (const auto& c : cases)
         EXPECT_STREQ(Platform::stripKnownExtension(c.first, extensions).utf8(), c.second) << c.first;
   }

   TEST_F(ExtensionRegistryTest, NamesOpenTheFirstRegisteredExtensionThatExists)
   {
      // The files cover the combinations: "a" exists in both formats, "b" only as Ogg, "c.mp3"
      // only with ".ogg" appended, and "d.mp3" with both.
      run({"sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "a.wav", "synth", "0.1", "sine", "300"});
      run({"oggenc", "-Q", "-o", "a.ogg", "a.wav"});
      run({"cp", "a.ogg", "b.ogg"});
      run({"cp", "a.ogg", "c.mp3.ogg"});
      run({"cp", "a.wav", "d.mp3.wav"});
      run({"cp", "a.ogg", "d.mp3.ogg"});

      // A known extension is stripped, then the registered ones are tried in order, ".wav" first.
      // So "a.ogg" becomes "a" and opens a.wav, and "b.WAV" falls through to b.ogg. ".mp3" is not
      // registered and stays part of the name: "c.mp3" finds c.mp3.ogg, but "c" finds nothing.
      const std::pair<const char*, Kind> cases[] = {
         {"a", Wav},         {"a.wav", Wav},       {"a.ogg", Wav},     {"A.WAV", Wav},  {"b.WAV", Ogg},
         {"b", Ogg},         {"c.mp3", Ogg},       {"d.mp3", Wav},     {"missing", None}, {"c", None},
      };
      for (const auto& c : cases)
         EXPECT_EQ(open(c.first), c.second) << c.first;

      // Uses the same lookup as opening: "b.wav" counts as existing because b.ogg does.
      EXPECT_TRUE(SFXFileStream::exists(virtualPath("a").c_str()));
      EXPECT_TRUE(SFXFileStream::exists(virtualPath("b.wav").c_str()));
      EXPECT_TRUE(SFXFileStream::exists(virtualPath("c.mp3").c_str()));
      EXPECT_FALSE(SFXFileStream::exists(virtualPath("c").c_str()));
      EXPECT_FALSE(SFXFileStream::exists(virtualPath("missing.wav").c_str()));

      // The registry forgets ".wav" and its decoder together; ".ogg" keeps working.
      SFXFileStream::unregisterExtension(".WAV");
      ASSERT_EQ(SFXFileStream::getExtensions().size(), 1u);
      EXPECT_STREQ(SFXFileStream::getExtensions()[0].utf8(), ".ogg");
      EXPECT_EQ(open("a"), Ogg);
      EXPECT_EQ(open("a.wav"), None); // now "a.wav.ogg"
      EXPECT_EQ(open("d.mp3"), Ogg);
   }

   // --- packet streams ---------------------------------------------------------------------------------

   /// Hands out byte packets from a list, optionally able to start over.
   class PacketSource : public IInputStream<RawData*>
   {
   public:
      explicit PacketSource(std::vector<std::vector<U8>> packets) : mPackets(std::move(packets)) {}
      // Returns fewer packets than asked for when the list runs out, and 0 from then on. Each
      // packet is a new copy that this class does not keep a pointer to, so the list stays intact
      // and can be handed out again after a reset.
      U32 read(RawData** out, U32 count) override
      {
         U32 given = 0;
         while (given < count && mNext < mPackets.size())
         {
            const std::vector<U8>& bytes = mPackets[mNext++];
            RawData* packet = new RawData;
            packet->alloc(U32(bytes.size()));
            memcpy(packet->data, bytes.data(), bytes.size());
            out[given++] = packet;
         }
         return given;
      }

   protected:
      std::vector<std::vector<U8>> mPackets;
      // Index of the next packet to hand out; setting it to 0 is all that a reset needs.
      size_t mNext = 0;
   };

   // Differs from its base only in offering IResettable, which decides whether a packet stream on
   // top of it can start over.
   class ResettablePacketSource : public PacketSource, public IResettable
   {
   public:
      using PacketSource::PacketSource;
      void reset() override { mNext = 0; }
   };

   // The bytes count up across packet borders, so the value of a byte tells its position in the
   // stream. The counter wraps after 255: in packets of 150 and 150 bytes, position 256 holds 0
   // again.
   std::vector<std::vector<U8>> bytePackets(std::initializer_list<size_t> sizes)
   {
      std::vector<std::vector<U8>> packets;
      U8 value = 0;
      for (size_t size : sizes)
      {
         packets.emplace_back(size);
         for (U8& byte : packets.back())
            byte = value++;
      }
      return packets;
   }

   TEST(SFXPacketStreamTest, AnOpenLengthReportsItselfAndNeverStopsOnItsOwn)
   {
      PacketSource source(bytePackets({6, 10}));
      SFXPacketStream stream(&source, SFXFormat(1, 16, 8000), SFXPacketStream::OpenLength);
      EXPECT_EQ(stream.getDuration(), 0xFFFFFFFFu);
      EXPECT_EQ(stream.getDataLength(), 0xFFFFFFFFu);
      U8 buffer[32];
      // One read crosses the border between the packets and returns the 6 + 10 bytes there are,
      // not the 32 asked for.
      EXPECT_EQ(stream.read(buffer, 32), 16u);
      for (U8 i = 0; i < 16; ++i)
         EXPECT_EQ(buffer[i], i);
      EXPECT_EQ(stream.read(buffer, 32), 0u);
   }

   TEST(SFXPacketStreamTest, AKnownLengthDeliversItsFramesAndThenNothing)
   {
      // 100 frames of 16-bit stereo in packets that split frames.
      PacketSource source(bytePackets({150, 150, 150}));
      SFXPacketStream stream(&source, SFXFormat(2, 32, 8000), 100);
      // 100 frames at 8000 a second last 12.5 ms, reported as 12.
      EXPECT_EQ(stream.getDuration(), 12u);
      // Computed from the rounded duration, this is 384 bytes, less than the 400 that reading
      // delivers. The reported length is therefore not a count of the bytes to expect.
      EXPECT_EQ(stream.getDataLength(), 4u * 8000 * 12 / 1000);
      U8 buffer[512];
      // 7 bytes of 4-byte frames copy one frame.
      EXPECT_EQ(stream.read(buffer, 7), 4u);
      U32 total = 4;
      // 33 bytes hold eight whole frames, so a call returns at most 32. A packet of 150 bytes ends
      // two bytes into a frame, yet no read may return part of one.
      while (U32 got = stream.read(buffer, 33))
      {
         EXPECT_EQ(got % 4, 0u);
         total += got;
      }
      // The source holds 450 bytes, but the stream stops at 100 frames of 4 bytes.
      EXPECT_EQ(total, 400u);
      EXPECT_TRUE(stream.isEOS());
      EXPECT_EQ(stream.read(buffer, 512), 0u);
   }

   TEST(SFXPacketStreamTest, ResetNeedsAResettableSource)
   {
      PacketSource plain(bytePackets({8}));
      SFXPacketStream stream(&plain, SFXFormat(1, 8, 8000), 8);
      U8 buffer[8];
      EXPECT_EQ(stream.read(buffer, 4), 4u);
      {
         ConsoleCapture capture;
         // The source lacks IResettable, so the stream reports an error and keeps its position.
         stream.reset();
         EXPECT_EQ(capture.errors(), std::vector<std::string>{"SFXPacketStream - cannot reset source stream"});
      }
      // Nothing changed: the rest of the packet follows.
      EXPECT_EQ(stream.read(buffer, 8), 4u);
      EXPECT_EQ(buffer[0], 4);

      ResettablePacketSource resettable(bytePackets({8}));
      SFXPacketStream again(&resettable, SFXFormat(1, 8, 8000), 8);
      // Stops inside the packet, leaving two bytes. After the reset all eight have to come again,
      // starting with byte 0, which needs both the leftover bytes and the count of frames already
      // delivered to be dropped.
      EXPECT_EQ(again.read(buffer, 6), 6u);
      again.reset();
      EXPECT_EQ(again.read(buffer, 8), 8u);
      EXPECT_EQ(buffer[0], 0);
   }
}
