// SFXResource: what the resource manager keeps of a sound file: where it is, its format and length. It
// keeps no stream open; each user opens its own.
#pragma once

#include "core/resource.h"
#include "core/util/str.h"
#include "sfx/sfxCommon.h"
#include "sfx/sfxStream.h"

class SFXResource
{
public:
   SFXResource(const String& fileName, const SFXFormat& format, U32 duration)
      : mFileName(fileName), mFormat(format), mDuration(duration)
   {
   }

   /// A new stream over the file, or null when it no longer opens.
   SFXStreamRef openStream() const;
   /// True when the file exists as the decoders would look for it (with or without its extension).
   static bool exists(const String& fileName);

   const String& getFileName() const { return mFileName; }
   const SFXFormat& getFormat() const { return mFormat; }
   /// Milliseconds.
   U32 getDuration() const { return mDuration; }

private:
   String mFileName;
   SFXFormat mFormat;
   U32 mDuration;
};
