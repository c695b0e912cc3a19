// Sound streams for the tests: sample data held in memory (with an optional gate that holds reads, and
// instruments that count reads and catch two at once), and a temporary directory for generated clips.
#pragma once

#include "sfx/sfxStream.h"

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// What a MemorySFXStream and its clones report to the test.
struct StreamProbe
{
   std::atomic<int> readsNow{0};
   std::atomic<int> maxReadsAtOnce{0};
   std::atomic<int> reads{0};
   std::atomic<int> resets{0};

   // While closed, reads wait at the gate.
   std::mutex mutex;
   std::condition_variable changed;
   bool gateOpen = true;
   int waiting = 0;

   void closeGate()
   {
      std::lock_guard<std::mutex> lock(mutex);
      gateOpen = false;
   }
   void openGate()
   {
      std::lock_guard<std::mutex> lock(mutex);
      gateOpen = true;
      changed.notify_all();
   }
   /// Waits until a read is held at the closed gate.
   void waitForHeldRead()
   {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return waiting > 0; });
   }
};

/// PCM bytes in memory with a format; positions are byte offsets.
class MemorySFXStream : public SFXStream, public IPositionable<U32>
{
public:
   MemorySFXStream(std::shared_ptr<const std::vector<U8>> data, const SFXFormat& format,
                   std::shared_ptr<StreamProbe> probe = nullptr)
      : mData(std::move(data)), mFormat(format), mProbe(std::move(probe))
   {
   }

   /// Bytes whose value is their offset's low byte, so that every byte tells where it came from.
   static std::shared_ptr<std::vector<U8>> countingBytes(size_t size)
   {
      auto bytes = std::make_shared<std::vector<U8>>(size);
      for (size_t i = 0; i < size; ++i)
         (*bytes)[i] = U8(i * 7 + (i >> 8));
      return bytes;
   }

   U32 read(U8* buffer, U32 count) override
   {
      if (mProbe)
      {
         const int now = ++mProbe->readsNow;
         int seen = mProbe->maxReadsAtOnce.load();
         while (now > seen && !mProbe->maxReadsAtOnce.compare_exchange_weak(seen, now))
         {
         }
         ++mProbe->reads;
         std::unique_lock<std::mutex> lock(mProbe->mutex);
         ++mProbe->waiting;
         mProbe->changed.notify_all();
         mProbe->changed.wait(lock, [&] { return mProbe->gateOpen; });
         --mProbe->waiting;
      }
      const U32 left = U32(mData->size()) - mPosition;
      const U32 take = count < left ? count : left;
      if (take)
         memcpy(buffer, mData->data() + mPosition, take);
      mPosition += take;
      if (mProbe)
         --mProbe->readsNow;
      return take;
   }
   void reset() override
   {
      if (mProbe)
         ++mProbe->resets;
      mPosition = 0;
   }
   SFXStream* clone() const override
   {
      MemorySFXStream* copy = new MemorySFXStream(mData, mFormat, mProbe);
      copy->mPosition = mPosition;
      return copy;
   }
   const SFXFormat& getFormat() const override { return mFormat; }
   U32 getSampleCount() const override
   {
      return mFormat.getBytesPerSample() ? U32(mData->size()) / mFormat.getBytesPerSample() : 0;
   }
   U32 getDataLength() const override { return U32(mData->size()); }
   U32 getDuration() const override
   {
      return mFormat.getSamplesPerSecond() ? U32(U64(getSampleCount()) * 1000 / mFormat.getSamplesPerSecond()) : 0;
   }
   bool isEOS() const override { return mPosition >= mData->size(); }
   U32 getPosition() override { return mPosition; }
   void setPosition(U32 position) override { mPosition = position < mData->size() ? position : U32(mData->size()); }

private:
   std::shared_ptr<const std::vector<U8>> mData;
   SFXFormat mFormat;
   std::shared_ptr<StreamProbe> mProbe;
   U32 mPosition = 0;
};

/// A stream that claims a length and delivers silence, for sounds too long to hold.
class SilentSFXStream : public SFXStream
{
public:
   SilentSFXStream(const SFXFormat& format, U32 samples) : mFormat(format), mSamples(samples) {}
   U32 read(U8* buffer, U32 count) override
   {
      memset(buffer, 0, count);
      return count;
   }
   void reset() override {}
   const SFXFormat& getFormat() const override { return mFormat; }
   U32 getSampleCount() const override { return mSamples; }
   U32 getDataLength() const override { return U32(U64(mSamples) * mFormat.getBytesPerSample()); }
   U32 getDuration() const override { return U32(U64(mSamples) * 1000 / mFormat.getSamplesPerSecond()); }
   bool isEOS() const override { return false; }

private:
   SFXFormat mFormat;
   U32 mSamples;
};

/// A directory under the system's temporary directory, removed with everything in it.
class ScratchDirectory
{
public:
   ScratchDirectory();
   ~ScratchDirectory();
   const std::string& path() const { return mPath; }
   std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
   std::string mPath;
};

/// The whole content of a file.
std::vector<U8> readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::vector<U8>& bytes);

#include "core/util/tVector.h"
#include "core/volume.h"

#include <gtest/gtest.h>

/// A scratch directory mounted as "sfxtest:/", with the two decoders registered as the engine does.
class SoundFileTest : public ::testing::Test
{
protected:
   void SetUp() override;
   void TearDown() override;

   /// The virtual path of a file in the scratch directory.
   static std::string virtualPath(const std::string& name) { return "sfxtest:/" + name; }
   std::string hostPath(const std::string& name) const { return scratch.file(name); }
   /// Runs a tool from /usr/bin (without a shell) in the scratch directory; its standard output.
   std::string run(const std::vector<std::string>& argv, bool mustSucceed = true);
   /// Every byte the stream gives, read in pieces of the given size.
   static std::vector<U8> readAll(SFXStream* stream, U32 piece = 4096);

   ScratchDirectory scratch;
   Varnok::FS::FileSystemRef fileSystem;
};

/// Mono 16-bit samples (i * 37) % 20000 - 10000, little-endian: a ramp whose every stretch differs, so a
/// gap or a repeat in what a device plays shows in its mix.
std::shared_ptr<std::vector<U8>> rampSamples(U32 samples);

/// Compares the left channel of a stand-in's stereo mix with the ramp of that many samples (within 1 after
/// the 16-bit scaling) and prints "<mix frames> <bad samples> <first bad indexes> <loudest sample after>".
std::string rampMixReport(const std::string& wavePath, U32 samples);
