// The placement markers of a level: MissionMarker (a shape only editors show) and its three kinds,
// WayPoint (a named point with a team, collected by clients in "WayPointSet"), SpawnSphere (creates
// objects from a class, a datablock, properties and a script) and CameraBookmark (an editor camera
// position whose life-cycle events go to script). Markers are ghosted to every client and are in the
// scene only while the mission editor is on.
#pragma once

#include "V3D/shapeBase.h"

class MissionMarkerData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(MissionMarkerData);
};

class MissionMarker : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   MissionMarker();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void onEditorEnable() override;
   void onEditorDisable() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& mat) override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   bool isInScene() const { return mAddedToScene; }

   DECLARE_CONOBJECT(MissionMarker);

protected:
   /// In the scene while the editor is on.
   void showInEditor();
   void hideFromEditor();

   bool mAddedToScene = false;
};

class WayPoint;

/// A way point's team number and, once the server adds it, the way point that owns it.
struct WayPointTeam
{
   S32 mTeamId = 0;
   WayPoint* mWayPoint = nullptr;
};

DefineConsoleType(TypeWayPointTeam, WayPointTeam)

class WayPoint : public MissionMarker
{
   typedef MissionMarker Parent;

public:
   enum WayPointMasks : U32
   {
      UpdateNameMask = 1u << 28,
      UpdateTeamMask = 1u << 29,
      UpdateHiddenMask = 1u << 30,
   };

   bool onAdd() override;
   void inspectPostApply() override;
   void setHidden(bool hidden) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   StringTableEntry getWayPointName() const { return mName; }
   S32 getTeam() const { return mTeam.mTeamId; }

   static void initPersistFields();
   DECLARE_CONOBJECT(WayPoint);

private:
   StringTableEntry mName = "";
   WayPointTeam mTeam;
};

class SpawnSphere : public MissionMarker
{
   typedef MissionMarker Parent;

public:
   enum SpawnSphereMasks : U32
   {
      UpdateSphereMask = 1u << 28,
   };

   SpawnSphere();

   bool onAdd() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// The object built from the class, datablock, name, properties (with the additional ones after a
   /// blank) and script, put in "MissionCleanup" when that group exists; null when nothing was made.
   SimObject* spawnObject(const String& additionalProps);

   static void initPersistFields();
   DECLARE_CONOBJECT(SpawnSphere);

   String mSpawnClass;
   String mSpawnDataBlock;
   String mSpawnName;
   String mSpawnProperties;
   String mSpawnScript;
   bool mAutoSpawn = false;
   F32 mRadius = 100.0f;
   F32 mSphereWeight = 100.0f;
   F32 mIndoorWeight = 100.0f;
   F32 mOutdoorWeight = 100.0f;
};

class CameraBookmark : public MissionMarker
{
   typedef MissionMarker Parent;

public:
   enum CameraBookmarkMasks : U32
   {
      UpdateNameMask = 1u << 28,
   };

   bool onAdd() override;
   void onRemove() override;
   void onGroupAdd() override;
   void onGroupRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   StringTableEntry getBookmarkName() const { return mName; }

   static void initPersistFields();
   DECLARE_CONOBJECT(CameraBookmark);

private:
   /// The script method of that name on the server object, when the script defines it.
   void callScript(const char* method);

   StringTableEntry mName = "";
};
