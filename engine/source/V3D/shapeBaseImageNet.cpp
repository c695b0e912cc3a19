// The image section of ShapeBase's ghost update: per slot the image, its skin, its flags and the 3-bit
// fire count through which clients see each fire.
#include "V3D/shapeBase.h"

#include "console/objects/simEvents.h"

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

namespace
{
   // These widths are part of the packet format, so writeImages and readImages must share them.
   // Ten bits hold offsets 0 to 1023 from DataBlockObjectIdFirst, and three bits hold the 0 to 7
   // that setImageState keeps fireCount within.
   constexpr S32 DataBlockIdBits = 10;
   constexpr S32 FireCountBits = 3;
}

// The order of the writes is the format: readImages has to read the same fields in the same order,
// or everything after the first difference is misread.
void ShapeBase::writeImages(NetConnection* connection, U32 mask, BitStream* stream)
{
   if (!stream->writeFlag(mask & (0xFu * ImageMaskN)))
      return;
   for (U32 slot = 0; slot < MaxMountedImages; slot++)
   {
      if (!stream->writeFlag(mask & (ImageMaskN << slot)))
         continue;
      const MountedImage& image = mMountedImageList[slot];
      // An empty slot sends a false flag here, which the reader takes as a null image and so as an
      // unmount.
      if (stream->writeFlag(image.dataBlock && SimDataBlock::isDataBlockId(image.dataBlock->getId())))
         stream->writeInt(S32(image.dataBlock->getId() - DataBlockObjectIdFirst), DataBlockIdBits);
      connection->packNetStringHandle(stream, image.skinNameHandle);
      stream->writeFlag(image.wet);
      stream->writeFlag(image.ammo);
      stream->writeFlag(image.loaded);
      stream->writeFlag(image.target);
      stream->writeFlag(image.triggerDown);
      stream->writeFlag(image.altTriggerDown);
      stream->writeInt(S32(image.fireCount), FireCountBits);
      // The reader takes this flag only while its ghost is not yet properly added. The two
      // conditions must agree, or the rest of the stream shifts by one bit.
      if (mask & InitialUpdateMask)
         stream->writeFlag(isImageFiring(slot));
   }
}

// Returns false, with the connection's last error set, when the datablock id cannot be resolved or
// the stream has run into an error. Slots handled before that point keep what they were given.
bool ShapeBase::readImages(NetConnection* connection, BitStream* stream)
{
   if (!stream->readFlag())
      return true;
   for (U32 slot = 0; slot < MaxMountedImages; slot++)
   {
      if (!stream->readFlag())
         continue;
      ShapeBaseImageData* imageData = nullptr;
      if (stream->readFlag())
      {
         const SimObjectId id = SimObjectId(stream->readInt(DataBlockIdBits)) + DataBlockObjectIdFirst;
         if (!Sim::findObject(id, imageData))
         {
            connection->setLastError("Invalid packet (mounted images).");
            return false;
         }
      }
      const U32 skin = connection->unpackNetStringHandle(stream);
      MountedImage& image = mMountedImageList[slot];
      image.wet = stream->readFlag();
      image.ammo = stream->readFlag();
      image.loaded = stream->readFlag();
      image.target = stream->readFlag();
      image.triggerDown = stream->readFlag();
      image.altTriggerDown = stream->readFlag();
      const U32 count = U32(stream->readInt(FireCountBits));
      if (stream->hasError())
      {
         // The reader's string reference is released on this path too, since the normal release
         // further down is not reached.
         if (skin)
            netStringTable()->removeString(skin);
         connection->setLastError("Invalid packet (mounted images).");
         return false;
      }
      if (image.dataBlock != imageData || image.skinNameHandle != skin)
         setImage(slot, imageData, skin, image.loaded, image.ammo, image.triggerDown, image.altTriggerDown, false);
      // setImage holds its own reference; the one the reader took goes.
      if (skin)
         netStringTable()->removeString(skin);

      if (isProperlyAdded())
      {
         // Only a difference matters, not its size: going from 7 to 0 is one more fire, and going
         // from 2 to 4 also shows as a single one.
         if (count != image.fireCount)
         {
            image.fireCount = count;
            // Forcing is what lets a client into the fire state, and it gives a full entry, with
            // sound and emitter, even when the image is already in that state.
            setImageState(slot, getImageFireState(slot), true);
            if (image.dataBlock && image.dataBlock->lightType == ShapeBaseImageData::WeaponFireLight)
               image.lightStart = Sim::getCurrentTime();
         }
         // A step of zero time lets flags that have just arrived trigger their transitions now
         // without shortening the state's timeout.
         updateImageState(slot, 0.0f);
      }
      else
      {
         // On the first update the count is adopted without comparing it, so shots fired before
         // this ghost existed are not replayed; only an image firing right now enters its fire
         // state.
         const bool firing = stream->readFlag();
         if (image.dataBlock)
         {
            image.fireCount = count;
            if (firing)
               setImageState(slot, getImageFireState(slot), true);
         }
      }
   }
   return true;
}
