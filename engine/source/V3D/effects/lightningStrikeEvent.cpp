// LightningStrikeEvent's wire form: the lightning's ghost, two 10-bit fractions and an optional target ghost.
#include "V3D/effects/lightning.h"

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

// Carries one strike from Lightning::postStrike to Lightning::processEvent. pack turns the object
// pointers into ghost indices of the receiving connection, unpack turns them back, and process
// acts only if the lightning was found.
IMPLEMENT_CO_CLIENTEVENT_V1(LightningStrikeEvent);

LightningStrikeEvent::LightningStrikeEvent(Lightning* lightning, F32 fractionX, F32 fractionY, SceneObject* target)
   : fractionX(fractionX), fractionY(fractionY), mTarget(target), mLightning(lightning)
{
   mGuaranteeType = GuaranteedOrdered;
}

void LightningStrikeEvent::pack(NetConnection* connection, BitStream* stream)
{
   // Without a ghost on this connection the client has nothing to strike from, so a single false
   // flag is the whole event.
   const S32 index = mLightning ? connection->getGhostIndex(mLightning) : -1;
   if (!stream->writeFlag(index != -1))
      return;
   stream->writeRangedU32(U32(index), 0, GhostRange);
   // Ten bits give steps of 1 / 1023, about half a unit across a box 512 wide.
   stream->writeFloat(fractionX, FractionBits);
   stream->writeFloat(fractionY, FractionBits);
   // A target this client has no ghost of is left out, and the strike then lands by the fractions.
   const S32 target = mTarget ? connection->getGhostIndex(mTarget) : -1;
   if (stream->writeFlag(target != -1))
      stream->writeRangedU32(U32(target), 0, GhostRange);
}

void LightningStrikeEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mLightning = nullptr;
   mTarget = nullptr;
   if (!stream->readFlag())
      return;
   const S32 index = S32(stream->readRangedU32(0, GhostRange));
   fractionX = stream->readFloat(FractionBits);
   fractionY = stream->readFloat(FractionBits);
   if (stream->readFlag())
   {
      const S32 target = S32(stream->readRangedU32(0, GhostRange));
      // An object of another type becomes null through the cast. That is logged, but the strike
      // still goes ahead at its fractions.
      mTarget = stream->hasError() ? nullptr : dynamic_cast<SceneObject*>(connection->resolveGhost(target));
      if (!mTarget)
         Con::errorf("LightningStrikeEvent::unpack: could not resolve target ghost properly");
   }
   // Resolved last, so a read error anywhere in the event leaves the pointer null and process does
   // nothing.
   if (!stream->hasError())
      mLightning = dynamic_cast<Lightning*>(connection->resolveGhost(index));
}

void LightningStrikeEvent::process(NetConnection*)
{
   if (mLightning)
      mLightning->processEvent(fractionX, fractionY, mTarget);
}
