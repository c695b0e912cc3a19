// Interior sub-objects: the keyed stream they are stored in.
#include "interior/interiorSubObject.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "interior/mirrorSubObject.h"

#include <memory>

bool InteriorSubObject::readBody(Stream& stream)
{
   return stream.getStatus() == Stream::Ok;
}

bool InteriorSubObject::writeBody(Stream& stream) const
{
   return stream.getStatus() == Stream::Ok;
}

InteriorSubObject* InteriorSubObject::readFromStream(Stream& stream)
{
   U32 key = 0;
   if (!stream.read(&key))
      return nullptr;
   std::unique_ptr<InteriorSubObject> object;
   if (key == MirrorSubObjectKey)
      object = std::make_unique<MirrorSubObject>();
   else
   {
      // The stream is left just past the key: nothing stored tells how long an unknown body is, so
      // it cannot be skipped.
      Con::errorf("Bad key in subObject stream!");
      return nullptr;
   }
   // Ownership passes to the caller only once the body has read; otherwise the half-read object is
   // deleted here.
   return object->readBody(stream) ? object.release() : nullptr;
}

bool InteriorSubObject::writeToStream(Stream& stream) const
{
   // A failed key write skips the body.
   return stream.write(getSubObjectKey()) && writeBody(stream);
}
