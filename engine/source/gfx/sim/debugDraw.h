// A script-visible drawer of timed debug primitives (lines with a colour, a lifetime and a depth test).
// Here it keeps the interface scripts use but records and draws nothing: no view renders a drawer, and
// drawing is never switched on.
#pragma once

#include "console/objects/simObject.h"
#include "core/color.h"
#include "core/dataChunker.h"
#include "core/resource.h"
#include "gfx/gfxStateBlock.h"
#include "math/mPoint3.h"

class GFont;

class DebugDrawer : public SimObject
{
   typedef SimObject Parent;

public:
   struct DebugPrim
   {
      ColorF color;
      Point3F a, b, c;
      U32 type;    ///< 2 = line
      U32 dieTime; ///< simulation time in ms; 0 = none given, 0xFFFFFFFF = never
      bool depthTest;
      char text[256];
      DebugPrim* next;
   };
   enum PrimType
   {
      Line = 2,
   };

   DebugDrawer();
   ~DebugDrawer() override;

   /// The drawer the views render; there is none here.
   static DebugDrawer* get() { return nullptr; }

   /// The views' step after their world render; nothing is drawn.
   void render() {}
   void drawLine(const Point3F& a, const Point3F& b, const ColorF& color);
   void setLastTTL(U32 ms);
   void setLastZTest(bool enabled);
   void toggleFreeze() { mShouldToggleFreeze = true; }
   void toggleDrawing() {}

   bool isFrozen() const { return mFrozen; }
   bool isFreezeToggleRequested() const { return mShouldToggleFreeze; }
   bool isDrawing() const { return mIsDrawing; }
   /// The most recently recorded primitive, or null.
   const DebugPrim* getHead() const { return mHead; }

   DECLARE_CONOBJECT(DebugDrawer);

private:
   FreeListChunker<DebugPrim> mPrimChunker;
   DebugPrim* mHead = nullptr;
   bool mFrozen = false;
   bool mShouldToggleFreeze = false;
   bool mIsDrawing = false;
   GFXStateBlockRef mRenderZOffSB;
   GFXStateBlockRef mRenderZOnSB;
   Resource<GFont> mFont;
};
