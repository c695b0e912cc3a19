// SFXFileStream: the base of the sound-file decoders. It holds the open file and the decoded format, and
// the registry of file extensions that lets a sound be named with or without its extension.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "sfx/sfxStream.h"

class Stream;

class SFXFileStream : public SFXStream
{
public:
   /// Takes the opened file stream; returns a decoder that owns it, or null (the file stream deleted) when
   /// the file is not of its kind.
   typedef SFXStream* (*CreateFn)(Stream* fileStream);

   ~SFXFileStream() override;

   /// Reads the header of the file stream (closing any open one first) and rewinds to the first sample.
   /// False when the header is unreadable; the object keeps the stream either way.
   bool open(Stream* fileStream, bool ownStream);
   void close();

   const SFXFormat& getFormat() const override { return mFormat; }
   U32 getSampleCount() const override { return mSamples; }
   U32 getDataLength() const override;
   U32 getDuration() const override;
   bool isEOS() const override;

   static void registerExtension(const String& extension, CreateFn create);
   /// Removes the first entry whose extension matches without regard to case, with its function.
   static void unregisterExtension(const String& extension);
   /// Opens fileName, or fileName without a registered extension plus each registered extension in turn;
   /// the first decoder that accepts its file wins.
   static SFXStream* create(String fileName);
   /// True when a file exists for fileName as create would look for it.
   static bool exists(String fileName);
   static const Vector<String>& getExtensions();

protected:
   SFXFileStream() = default;
   /// A copy over a clone of the other's file stream, at the same position; without a file stream when
   /// the clone fails (decoders then give up their clone).
   SFXFileStream(const SFXFileStream& other);

   /// Parses the header: fills the format and sample count and leaves the file at the data.
   virtual bool _readHeader() = 0;
   /// Releases the decoder's own state.
   virtual void _close() = 0;

   Stream* mStream = nullptr;
   bool mOwnStream = false;
   SFXFormat mFormat;
   U32 mSamples = 0;
};
