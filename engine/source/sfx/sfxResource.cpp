// Sound files as resources: loaded by opening the file once for its format and length.
#include "sfx/sfxResource.h"

#include "sfx/sfxFileStream.h"

template <>
ResourceBase::Signature Resource<SFXResource>::signature()
{
   // "sfxr" in memory order.
   return ResourceBase::Signature(0x72786673);
}

template <>
void* Resource<SFXResource>::create(const Varnok::Path& path)
{
   const String fileName = path.getFullPath();
   SFXStreamRef stream(SFXFileStream::create(fileName));
   if (!stream)
      return nullptr;
   return new SFXResource(fileName, stream->getFormat(), stream->getDuration());
}

SFXStreamRef SFXResource::openStream() const
{
   return SFXStreamRef(SFXFileStream::create(mFileName));
}

bool SFXResource::exists(const String& fileName)
{
   return SFXFileStream::exists(fileName);
}
