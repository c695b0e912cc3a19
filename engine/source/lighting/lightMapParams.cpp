// LightMapParams' network form.
#include "lighting/lightMapParams.h"

#include "core/stream/bitStream.h"

void LightMapParams::packUpdate(BitStream* stream) const
{
   stream->writeFlag(representedInLightmap);
   stream->writeFlag(includeLightmappedGeometryInShadow);
   stream->writeColorF(shadowDarkenColor);
}

void LightMapParams::unpackUpdate(BitStream* stream)
{
   // The reads must keep packUpdate's order, because the stream carries no field names: swapping
   // the two flags on one side would silently exchange their meanings.
   representedInLightmap = stream->readFlag();
   includeLightmappedGeometryInShadow = stream->readFlag();
   stream->readColorF(shadowDarkenColor);
   shadowDarkenColor.alpha = -1.0f;
}
