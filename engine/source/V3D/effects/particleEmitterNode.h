// ParticleEmitterNode: a placed, ghosted object that keeps a particle emitter running at its place on
// every client, along its up axis; its datablock holds only the factor on the time it emits for.
#pragma once

#include "V3D/effects/particleEmitter.h"
#include "V3D/gameBase.h"

class ParticleEmitterNodeData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   static constexpr F32 MinTimeMultiple = 0.01f;
   static constexpr F32 MaxTimeMultiple = 100.0f;

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(ParticleEmitterNodeData);

   F32 timeMultiple = 1.0f;
};

class ParticleEmitterNode : public GameBase
{
   typedef GameBase Parent;

public:
   /// The node's own ghost state: whether it emits.
   static constexpr U32 StateMask = GameBase::NextFreeMask;

   ParticleEmitterNode();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   void advanceTime(F32 dt) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// On a client: emits from a new emitter of this datablock, the old one fading out.
   void setEmitterDataBlock(ParticleEmitterData* data);
   void setActive(bool active);

   bool isActive() const { return mActive; }
   F32 getEmitVelocity() const { return mVelocity; }
   ParticleEmitterData* getEmitterDataBlock() const { return mEmitterDatablock; }
   S32 getReceivedEmitterId() const { return mEmitterDatablockId; }
   ParticleEmitter* getEmitter() const { return mEmitter; }

   static void initPersistFields();
   DECLARE_CONOBJECT(ParticleEmitterNode);

private:
   static bool setActiveProperty(ConsoleObject* object, const char* data);
   /// A registered emitter of the datablock, or null after the warning.
   ParticleEmitter* makeEmitter(ParticleEmitterData* data);

   ParticleEmitterNodeData* mNodeData = nullptr;
   bool mActive = true;
   ParticleEmitterData* mEmitterDatablock = nullptr;
   S32 mEmitterDatablockId = 0;
   F32 mVelocity = 1.0f;
   SimObjectPtr<ParticleEmitter> mEmitter;
};
