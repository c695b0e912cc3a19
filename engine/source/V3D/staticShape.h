// StaticShapeData, StaticShape and ScopeAlwaysShape: the placed, scriptable shapes of a level. They do not
// move by themselves, can follow what they are mounted on and carry a powered flag for scripts.
#pragma once

#include "V3D/shapeBase.h"

class StaticShapeData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   StaticShapeData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(StaticShapeData);

   /// Sent to clients; read by scripts only.
   bool noIndividualDamage = false;
   /// Type-mask bits added to every object of this datablock; bits above the static TS type are dropped.
   S32 dynamicType = 0;
};

class StaticShape : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   /// The type bits a datablock may add: up to the static TS type (bit 24).
   static constexpr U32 DynamicTypeBits = 0x1FFFFFFu;

   StaticShape();

   /// Fails without a datablock; adds the datablock's type bits and enters the scene.
   bool onAdd() override;
   void onRemove() override;
   /// Takes only a StaticShapeData.
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   /// Marks the transform and scale for the clients.
   void setTransform(const MatrixF& mat) override;

   /// A mounted shape takes the transform of its mount node every tick.
   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;

   /// After the shape base's part: transform and scale when moved or edited, the powered flag, and the
   /// lighting plug-in's part.
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Kept for scripts; clients hear of a change with the next update sent for another reason.
   void setPowered(bool on) { mPowered = on; }
   bool isPowered() const { return mPowered; }

   /// Null while the shape has no datablock.
   StaticShapeData* getStaticShapeData() const { return static_cast<StaticShapeData*>(mDataBlock); }

   static void initPersistFields();
   DECLARE_CONOBJECT(StaticShape);

protected:
   bool mPowered = false;
};

/// A static shape every client always has in scope.
class ScopeAlwaysShape : public StaticShape
{
   typedef StaticShape Parent;

public:
   /// The type-mask bit of scope-always shapes; it has no script name.
   static constexpr U32 ScopeAlwaysShapeType = 0x10000000u;

   ScopeAlwaysShape();
   DECLARE_CONOBJECT(ScopeAlwaysShape);
};
