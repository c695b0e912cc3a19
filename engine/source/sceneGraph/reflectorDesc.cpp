// The reflector datablock's fields and network form.
#include "sceneGraph/reflectorDesc.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"

// Exposes a reflector's settings as datablock fields and carries them over the network. The stream
// holds bare values without names, so packData and unpackData must handle the same values, with
// the same types, in the same order, parent first. The texture size is bounded on the receiving
// side, after reading.
IMPLEMENT_CO_DATABLOCK_V1(ReflectorDesc);

void ReflectorDesc::initPersistFields()
{
   addField("texSize", TypeS32, Offset(texSize, ReflectorDesc));
   addField("nearDist", TypeF32, Offset(nearDist, ReflectorDesc));
   addField("farDist", TypeF32, Offset(farDist, ReflectorDesc));
   addField("objectTypeMask", TypeS32, Offset(objectTypeMask, ReflectorDesc));
   addField("detailAdjust", TypeF32, Offset(detailAdjust, ReflectorDesc));
   addField("priority", TypeF32, Offset(priority, ReflectorDesc));
   addField("maxRateMs", TypeS32, Offset(maxRateMs, ReflectorDesc));
   addField("useOcclusionQuery", TypeBool, Offset(useOcclusionQuery, ReflectorDesc));
   Parent::initPersistFields();
}

// For example -5 and 0 both become 12, 5000 becomes 4096, and 256 stays.
S32 ReflectorDesc::validateTexSize()
{
   // The size reaches the device as an unsigned edge: a negative one would ask for a texture of billions
   // of texels.
   if (texSize <= 0)
      texSize = ZeroTexSize;
   else if (texSize > MaxTexSize)
      texSize = MaxTexSize;
   return texSize;
}

void ReflectorDesc::packData(BitStream* stream)
{
   Parent::packData(stream);
   // Sent as it stands, without the bounds; unpackData applies them.
   stream->write(texSize);
   stream->write(nearDist);
   stream->write(farDist);
   stream->write(objectTypeMask);
   stream->write(detailAdjust);
   stream->write(priority);
   stream->write(maxRateMs);
   stream->writeFlag(useOcclusionQuery);
}

void ReflectorDesc::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&texSize);
   stream->read(&nearDist);
   stream->read(&farDist);
   stream->read(&objectTypeMask);
   stream->read(&detailAdjust);
   stream->read(&priority);
   stream->read(&maxRateMs);
   useOcclusionQuery = stream->readFlag();
   // Runs after every read, so it changes the stored size without affecting the stream position.
   validateTexSize();
}
