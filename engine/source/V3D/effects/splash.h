// SplashData and Splash: the datablock of a water splash and the client effect that plays it. Until the
// splash itself comes, a splash only keeps where and facing what it was set off; like the other client
// effects it needs the client's mission cleanup group to live in.
#pragma once

#include "V3D/gameBase.h"

class SplashData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(SplashData);
};

DefineConsoleType(TypeSplashDataPtr, SplashData*)

class Splash : public GameBase
{
   typedef GameBase Parent;

public:
   /// Fails without a SplashData or without the "ClientMissionCleanup" group.
   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   /// Where it goes off, the normal of the surface and its starting fade.
   void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f);

   SplashData* getSplashData() const { return mSplashData; }
   const Point3F& getInitialPosition() const { return mInitialPosition; }
   const Point3F& getInitialNormal() const { return mInitialNormal; }

   // Made in code only.

private:
   SplashData* mSplashData = nullptr;
   Point3F mInitialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mInitialNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
};
