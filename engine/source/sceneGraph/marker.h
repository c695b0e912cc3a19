// Marker: one point of a path placed in a level: a position and orientation, the time to the next marker
// and how to move toward it. Markers are invisible in the game; only while the world editor is on are
// they ghosted to every client and in the scene, where they draw as small green wire wedges.
#pragma once

#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
struct ObjectRenderInst;

class Marker : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// How a path moves from this marker toward the next.
   enum SmoothingType : U32
   {
      SmoothingTypeLinear = 0,
      SmoothingTypeSpline = 1,
   };
   enum KnotType : U32
   {
      KnotTypeNormal = 0,
      KnotTypePositionOnly = 1,
      KnotTypeKink = 2,
   };

   Marker();

   bool onAdd() override;
   void onRemove() override;
   /// The marker's place in its path: the group's member count, the marker included.
   void onGroupAdd() override;
   void inspectPostApply() override;
   void onEditorEnable() override;
   void onEditorDisable() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   /// Submits one object instance per pass that draws the wedge; never asks to go on.
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   /// The wedge in the marker's render transform and scale, with the geometry every marker shares.
   void renderWedge(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);
   /// Drops the shared wedge geometry; the next draw builds it again.
   static void releaseWedge();

   static void initPersistFields();

   S32 mSeqNum = 0;
   U32 mSmoothingType = SmoothingTypeSpline;
   U32 mKnotType = KnotTypeNormal;
   S32 mMSToNext = 1000;

   DECLARE_CONOBJECT(Marker);
};
