// PathedInterior: one moving part of an interior file (a lift, a door) that keeps a time along a path of
// the path manager, driven towards a target time on the server and sent to its clients, which play the
// datablock's sustain sound at it. It collides through the polygons of its part and draws nothing itself.
#pragma once

#include "core/resource.h"
#include "interior/interiorResource.h"
#include "V3D/gameBase.h"

class Interior;
class SFXProfile;
class SFXSource;

/// The datablock of moving interiors: the three sounds of a run.
class PathedInteriorData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   enum Sound : U32
   {
      StartSound,
      SustainSound,
      StopSound,
      SoundCount
   };

   PathedInteriorData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// On a client, every received sound id becomes its profile (null for what is not one).
   bool preload(bool server, String& errorStr) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(PathedInteriorData);

   SFXProfile* sounds[SoundCount];
   /// The ids a client received, until preload resolves them.
   U32 soundIds[SoundCount];
};

class PathedInterior : public GameBase
{
   typedef GameBase Parent;

public:
   enum PathedInteriorMasks : U32
   {
      BaseMask = InitialUpdateMask,
      TargetMask = NextFreeMask,
      PositionMask = NextFreeMask << 1,
   };

   /// Targets that never arrive: run forward, or backward, round the path.
   static constexpr S32 RunForward = -1;
   static constexpr S32 RunBackward = -2;
   /// Milliseconds of path a tick moves at most.
   static constexpr S32 TickStep = 32;

   PathedInterior();
   ~PathedInterior() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// Jumps to a time (clamped to the path) and stops there; nothing without a path.
   void setPathPosition(S32 time);
   /// A time to run to (clamped to the path), or RunForward / RunBackward; nothing without a path.
   void setTargetPosition(S32 time);

   /// On the server, the first path of the object's group and the base position, once.
   void resolvePath();

   F64 getPathPosition() const { return pathPosition; }
   S32 getTargetPosition() const { return targetPosition; }
   S32 getPathKey() const { return pathKey; }
   Interior* getInterior() const { return interior; }
   SFXSource* getSustainSource() const { return sustainSource; }
   const Point3F& getOffset() const { return offset; }

   static void initPersistFields();
   DECLARE_CONOBJECT(PathedInterior);

protected:
   /// The path's total time in this side's path manager; 0 without one.
   U32 pathTotalTime() const;
   void deleteSustainSource();

   PathedInteriorData* datablock = nullptr;
   Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
   SFXSource* sustainSource = nullptr;
   StringTableEntry interiorResource;
   S32 interiorIndex = 0;
   Resource<InteriorResource> interiorRes;
   Interior* interior = nullptr;
   MatrixF baseTransform = MatrixF(true);
   Point3F baseScale = Point3F(1.0f, 1.0f, 1.0f);
   S32 pathKey = -1;
   F64 pathPosition = 0.0;
   S32 targetPosition = 0;
};
