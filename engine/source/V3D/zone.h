// Zone: a box-shaped zone a level builder places, the zone manager of exactly one zone. It answers which
// zone a point or an object is in, floods through its portals to mark zones for network scoping, and,
// when rendering starts inside it, walks through its portals narrowing the view per portal. The root
// zone's outdoor portals open zones like this one.
#pragma once

#include "core/util/tVector.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class ObjectRenderInst;
class Portal;

class Zone : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum ZoneMasks : U32
   {
      ZoneTransformMask = 1u << 1, ///< transform and scale
   };

   Zone();
   ~Zone() override;

   bool onAdd() override;
   void onRemove() override;
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;
   void setTransform(const MatrixF& mat) override;

   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   U32 getPointZone(const Point3F& point) override;
   bool scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// The zone id the scene graph gave this zone; 0 before it has one.
   U32 getZoneId() const { return mZoneRangeStart > 0 ? U32(mZoneRangeStart) : 0; }

   /// The portals that lead out of this zone.
   const Vector<Portal*>& getPortals() const { return mPortals; }
   /// A portal with an empty side opens this zone to the outside.
   void addPortal(Portal* portal);
   /// Nothing when the portal is not listed.
   void removePortal(Portal* portal);
   bool isOpenToOutside() const { return mOpenToOutside; }

   /// Set by a render traversal to its own tag when it has reached this zone.
   U32 getTraversalTag() const { return mTraversalTag; }
   void setTraversalTag(U32 tag) { mTraversalTag = tag; }

   /// The world box grown by every zone a render traversal starting here reached.
   const Box3F& getReachedBox() const { return mReachedBox; }

   /// From the camera's zone, through the portals in view (farthest first when there are several):
   /// marks each zone reached as rendered with the frustum narrowed to its portal. True when the view
   /// leaves through a portal to the outside.
   bool traverseZones(SceneState* state);

   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   /// Draw every zone, not only the selected ones ($Zone::renderZones).
   static bool smRenderZones;

   static void consoleInit();
   DECLARE_CONOBJECT(Zone);

protected:
   /// Writes and reads the transform and the scale.
   void writeTransform(BitStream* stream);
   bool readTransform(BitStream* stream, MatrixF& transform, Point3F& scale);

   Vector<Portal*> mPortals;
   U32 mTraversalTag = 0;
   bool mOpenToOutside = false;
   Box3F mReachedBox = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
};
