// PhysicalZone: an invisible volume that changes the physics of the objects inside it: it scales their
// gravity, adds a constant force and scales a moving character's velocity. Scripts switch it on and off
// on the server; the switch reaches the clients. Of its trigger polyhedron only the bounding box counts.
#pragma once

#include "V3D/triggerPolyhedron.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

class ObjectRenderInst;

class PhysicalZone : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      InitialUpdateMask = 1u << 0, ///< transform, scale, polyhedron and the modifiers
      ActiveMask = 1u << 1,
   };

   /// The bounds the modifiers are clamped to when the zone is added.
   static constexpr F32 MaxModifier = 40.0f;
   static constexpr F32 MaxForce = 40000.0f;

   PhysicalZone();
   ~PhysicalZone() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& mat) override;
   void buildConvex(const Box3F& box, Convex* convex) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Server objects only: a ghost follows its server's switch.
   void activate();
   void deactivate();

   /// Takes the polyhedron as the volume; the object box and the world box follow it.
   void applyPolyhedron(const Polyhedron& poly);

   bool isActive() const { return mActive; }
   F32 getVelocityMod() const { return mVelocityMod; }
   F32 getGravityMod() const { return mGravityMod; }
   const Point3F& getForce() const { return mAppliedForce; }
   const Polyhedron& getPolyhedron() const { return mPolyhedron; }
   void renderObject(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   /// Draw every zone, not only the selected ones ($PhysicalZone::renderZones).
   static bool smRenderZones;

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(PhysicalZone);

protected:
   F32 mVelocityMod = 1.0f;
   F32 mGravityMod = 1.0f;
   Point3F mAppliedForce = Point3F(0.0f, 0.0f, 0.0f);
   Polyhedron mPolyhedron;
   bool mActive = true;
   Convex mConvexList;
};
