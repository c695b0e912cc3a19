// The file-stream base of the decoders and the extension registry.
#include "sfx/sfxFileStream.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "platform/platformPaths.h"

namespace
{
   // Two parallel lists: the creator at an index belongs to the extension at that index, so both
   // must grow and shrink together.
   struct ExtensionRegistry
   {
      Vector<String> extensions;
      Vector<SFXFileStream::CreateFn> creators;
   };

   ExtensionRegistry& registry()
   {
      // Built on first use, so registrations made during static initialisation in other source
      // files find it ready.
      static ExtensionRegistry sRegistry;
      return sRegistry;
   }
}

SFXFileStream::SFXFileStream(const SFXFileStream& other) : SFXStream(other)
{
   // When there is nothing to clone or cloning fails, the copy keeps its defaults: no stream, an
   // empty format and 0 samples.
   Stream* copy = other.mStream ? other.mStream->clone() : nullptr;
   if (!copy)
   {
      Con::errorf("SFXFileStream::SFXFileStream() - Failed to clone source stream");
      return;
   }
   mStream = copy;
   mOwnStream = true;
   mFormat = other.mFormat;
   mSamples = other.mSamples;
}

SFXFileStream::~SFXFileStream()
{
   // _close is not called here: the derived decoder is already destroyed at this point, so it has
   // to release its own state in its own destructor.
   if (mOwnStream)
      delete mStream;
   mStream = nullptr;
}

bool SFXFileStream::open(Stream* fileStream, bool ownStream)
{
   if (mStream)
      close();
   mStream = fileStream;
   mOwnStream = ownStream;
   // On failure the stream stays held, and a later close or the destructor still deletes it if it
   // is owned.
   if (!_readHeader())
      return false;
   reset();
   return true;
}

void SFXFileStream::close()
{
   if (!mStream)
      return;
   // The decoder lets go of its state while the file stream still exists.
   _close();
   if (mOwnStream)
      delete mStream;
   mStream = nullptr;
   mOwnStream = false;
   mFormat = SFXFormat();
   mSamples = 0;
}

U32 SFXFileStream::getDataLength() const
{
   // The product is taken in 64 bits and capped at 0xFFFFFFFF, the value the read-ahead reader
   // takes as an open length.
   const U64 length = U64(mFormat.getBytesPerSample()) * mSamples;
   return length > 0xFFFFFFFFull ? 0xFFFFFFFFu : U32(length);
}

U32 SFXFileStream::getDuration() const
{
   if (mFormat.getSamplesPerSecond() == 0)
      return 0;
   // The 64-bit product matters: 10,000,000 samples times 1000 no longer fits 32 bits; at 44100 Hz
   // the result is 226757 ms.
   return U32(U64(mSamples) * 1000 / mFormat.getSamplesPerSecond());
}

bool SFXFileStream::isEOS() const
{
   // A missing stream counts as ended, and so does any status other than Ok, errors included.
   return !mStream || mStream->getStatus() != Stream::Ok;
}

void SFXFileStream::registerExtension(const String& extension, CreateFn create)
{
   // The extension is appended to the base name as it stands, so it must bring its own dot.
   // Registration order is search order.
   registry().extensions.push_back(extension);
   registry().creators.push_back(create);
}

void SFXFileStream::unregisterExtension(const String& extension)
{
   ExtensionRegistry& reg = registry();
   for (U32 i = 0; i < reg.extensions.size(); ++i)
      if (reg.extensions[i].equal(extension, String::NoCase))
      {
         reg.extensions.erase(i);
         reg.creators.erase(i);
         return;
      }
}

const Vector<String>& SFXFileStream::getExtensions()
{
   return registry().extensions;
}

SFXStream* SFXFileStream::create(String fileName)
{
   ExtensionRegistry& reg = registry();
   const String baseName = Platform::stripKnownExtension(fileName, reg.extensions);
   // The registry may change while a decoder runs (it never does today), so walk by index.
   for (U32 i = 0; i < reg.extensions.size(); ++i)
   {
      FileStream* file = FileStream::createAndOpen(baseName + reg.extensions[i], FileStream::Read);
      if (!file)
         continue;
      // A creator that returns null has already deleted the file stream, so the loop just moves
      // on.
      if (SFXStream* stream = reg.creators[i](file))
         return stream;
   }
   return nullptr;
}

bool SFXFileStream::exists(String fileName)
{
   ExtensionRegistry& reg = registry();
   const String baseName = Platform::stripKnownExtension(fileName, reg.extensions);
   // Only the file's presence is tested, not its content, so create may still return null
   // afterwards.
   for (U32 i = 0; i < reg.extensions.size(); ++i)
      if (Varnok::FS::IsFile(baseName + reg.extensions[i]))
         return true;
   return false;
}
