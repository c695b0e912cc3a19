// Portal: an opening between two zones, itself a thin box-shaped zone whose thin axis is its y axis. The
// scene graph's zoning of its box gives it its two sides; with one side only it opens that zone to the
// outside and joins the root's outdoor portals. A traversal that sees its box narrows the view to the
// opening (computePortalFrustum) and goes on into the zones on both sides.
#pragma once

#include "V3D/zone.h"
#include "math/mFrustum.h"

class Portal : public Zone
{
   typedef Zone Parent;

public:
   enum PortalMasks : U32
   {
      PortalTransformMask = 1u << 2, ///< transform and scale
   };

   /// Corners 0-3 and 4-7 loop round the back and the front face (i joined to i + 4), for the oriented-box
   /// tests; 8-11 lie on the middle plane and are projected for the portal frustum.
   static constexpr U32 NumCorners = 12;

   Portal();
   ~Portal() override;

   bool onAdd() override;
   void onRemove() override;
   void setTransform(const MatrixF& mat) override;
   void onRezone() override;

   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   U32 getPointZone(const Point3F& point) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   const Point3F* getCorners() const { return mCorners; }
   /// The zone on side 0 (the first) or 1 (the second); null for an empty side.
   Zone* getZone(U32 side) const { return side < 2 ? mZones[side] : nullptr; }
   bool hasEmptySide() const { return !mZones[0] || !mZones[1]; }
   /// The plane through the portal's position facing along its y axis.
   PlaneF getPortalPlane() const;

   /// The view narrowed to the opening: the middle corners projected with the device's matrices and
   /// viewport, their screen bounds turned into a frustum with the state's near and far distances and
   /// transform. The state's frustum unchanged when the camera stands within 2 units and no corner
   /// projects.
   virtual void computePortalFrustum(SceneState* state, Frustum& out);

   /// The portals whose box meets the view, farthest from the camera first. Portals less than one squared
   /// unit apart count as equally far and keep their listed order.
   static void inViewFarthestFirst(const Vector<Portal*>& portals, const Frustum& view, const Point3F& camera,
                                   Vector<Portal*>& out);

   /// Takes the portal out of its zones' lists and the outdoor list, and forgets both sides.
   void detachZones();
   /// A zone going away leaves this portal's side empty.
   void forgetZone(Zone* zone);

   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   /// Draw every portal, not only the selected ones ($Portal::renderPortals).
   static bool smRenderPortals;

   static void consoleInit();
   DECLARE_CONOBJECT(Portal);

protected:
   void computeCorners();

   Point3F mCorners[NumCorners];
   Zone* mZones[2] = {nullptr, nullptr};
   /// Whether the portal is in its scene root's outdoor list.
   bool mInOutdoorList = false;
};
