// MissionArea: the one rectangle that bounds a level's playable area, with the flight ceiling. Every
// setArea also writes the class's current mission area, which the mission-area editor reads.
#pragma once

#include "math/mRect.h"
#include "sim/netObject.h"

class MissionArea : public NetObject
{
   typedef NetObject Parent;

public:
   enum MaskBits : U32
   {
      UpdateMask = 1u << 0,
   };

   MissionArea();

   bool onAdd() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   const RectI& getArea() const { return mArea; }
   /// Stores the rectangle here and as the current mission area; a server object sends it on.
   void setArea(const RectI& area);
   F32 getFlightCeiling() const { return mFlightCeiling; }
   F32 getFlightCeilingRange() const { return mFlightCeilingRange; }

   /// The first mission area among the objects ghosted to every client, or null.
   static MissionArea* getServerObject();
   static const RectI& getCurrentArea() { return smMissionArea; }

   static void initPersistFields();
   DECLARE_CONOBJECT(MissionArea);

private:
   static RectI smMissionArea;

   RectI mArea = RectI(768, 768, 512, 512);
   F32 mFlightCeiling = 2000.0f;
   F32 mFlightCeilingRange = 50.0f;
};
