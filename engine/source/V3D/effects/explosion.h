// ExplosionData and Explosion: the datablock of an explosion and the client object that plays it. Until
// the explosions themselves come, an explosion only keeps where, facing what and how faded it was set
// off; like the other client effects it needs the client's mission cleanup group to live in.
#pragma once

#include "V3D/gameBase.h"

class ExplosionData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ExplosionData);
};

DefineConsoleType(TypeExplosionDataPtr, ExplosionData*)

class Explosion : public GameBase
{
   typedef GameBase Parent;

public:
   /// Fails without an ExplosionData or without the "ClientMissionCleanup" group.
   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   /// Where it goes off, the normal of the surface it faces and its starting fade.
   void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f);

   ExplosionData* getExplosionData() const { return mExplosionData; }
   const Point3F& getInitialPosition() const { return mInitialPosition; }
   const Point3F& getInitialNormal() const { return mInitialNormal; }
   F32 getFade() const { return mFade; }
   /// The type mask of what the explosion went off against.
   void setCollisionType(U32 type) { mCollisionType = type; }
   U32 getCollisionType() const { return mCollisionType; }

   // Made in code only.

private:
   ExplosionData* mExplosionData = nullptr;
   Point3F mInitialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mInitialNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
   U32 mCollisionType = 0;
};
