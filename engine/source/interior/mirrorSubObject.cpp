// Mirrors: the stored body and bound copies.
#include "interior/mirrorSubObject.h"

#include "core/stream/stream.h"

IMPLEMENT_CONOBJECT(MirrorSubObject);

MirrorSubObject::MirrorSubObject()
{
   mTypeMask = StaticObjectType;
}

bool MirrorSubObject::readBody(Stream& stream)
{
   return Parent::readBody(stream) && stream.read(&detailLevel) && stream.read(&zone) && stream.read(&alphaLevel) &&
          stream.read(&surfaceCount) && stream.read(&surfaceStart) && stream.read(&centroid.x) &&
          stream.read(&centroid.y) && stream.read(&centroid.z);
}

bool MirrorSubObject::writeBody(Stream& stream) const
{
   return Parent::writeBody(stream) && stream.write(detailLevel) && stream.write(zone) && stream.write(alphaLevel) &&
          stream.write(surfaceCount) && stream.write(surfaceStart) && stream.write(centroid.x) &&
          stream.write(centroid.y) && stream.write(centroid.z);
}

InteriorSubObject* MirrorSubObject::clone(InteriorInstance* newOwner) const
{
   auto* copy = new MirrorSubObject;
   copy->owner = newOwner;
   copy->detailLevel = detailLevel;
   copy->zone = zone;
   copy->alphaLevel = alphaLevel;
   copy->centroid = centroid;
   copy->surfaceCount = surfaceCount;
   copy->surfaceStart = surfaceStart;
   return copy;
}
