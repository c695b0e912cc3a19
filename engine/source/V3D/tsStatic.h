// TSStatic: one shape file placed in the level as a static object, with no datablock. It draws the shape at
// the detail for its distance, can play the shape's "ambient" sequence, and collides in one of four ways:
// not at all, as its box, through the shape's collision details, or through its visible mesh, where every
// triangle becomes a TSStaticPolysoupConvex of its own.
#pragma once

#include "core/iTickable.h"
#include "core/resource.h"
#include "core/stringTable.h"
#include "core/util/refBase.h"
#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"
#include "physics/physShape.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
struct ObjectRenderInst;
class SceneState;
class TSMesh;
class TSShape;
class TSShapeInstance;
class TSThread;

/// A thin tetrahedron: a triangle (points 0 to 2) and an apex a little behind it.
class TSStaticPolysoupConvex : public Convex
{
public:
   /// A piece of the polysoup type with every field zeroed.
   TSStaticPolysoupConvex();

   /// Not asked of static pieces (only of moving shapes' own): reports so and gives the stored box.
   Box3F getBoundingBox(const MatrixF& matrix, const Point3F& scale) const override;
   /// The stored box scaled and carried into the world by the owner's transform.
   Box3F getBoundingBox() const override;
   /// The corner farthest along direction; on a tie the earlier of a, b, c and the apex.
   Point3F support(const VectorF& direction) const override;
   /// All four corners, the six edges and the four faces, carried by matrix.
   void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features) override;
   /// The triangle as one polygon keyed by its mesh and triangle index.
   void getPolyList(AbstractPolyList* list) override;

   /// The static shape object whose convex query is running: it sets itself here around the query and
   /// clears it afterwards; the pieces made meanwhile belong to it.
   static SceneObject* smCurrentOwner;

   Box3F box;
   Point3F points[4];
   PlaneF plane;
   /// The triangle's index in the mesh's triangle records.
   S32 triangleIndex;
   TSMesh* mesh;
};

class TSStatic : public SceneObject, public ITickable
{
   typedef SceneObject Parent;

public:
   enum CollisionType : S32
   {
      None = 0,
      Bounds = 1,
      CollisionMesh = 2,
      VisibleMesh = 3,
   };

   enum MaskBits : U32
   {
      /// Set after an edit: every update carries the whole state anyway.
      AdvancedStaticOptionsMask = 1u << 1,
      UpdateCollisionMask = 1u << 2,
   };

   /// The ambient sequence's step on each server tick, in seconds.
   static constexpr F32 AmbientTickSeconds = 0.032f;
   /// How far behind its triangle a polysoup piece's apex lies.
   static constexpr F32 PolysoupDepth = 0.15f;

   TSStatic();
   ~TSStatic() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* conn, BitStream* stream) override;
   void setTransform(const MatrixF& mat) override;
   void setScale(const Point3F& scale) override;

   void buildConvex(const Box3F& box, Convex* convex) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   bool buildRenderedPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   void interpolateTick(F32) override {}
   /// The ambient sequence steps one tick on the server.
   void processTick() override;
   /// The ambient sequence steps by the frame's time on either side.
   void advanceTime(F32 dt) override;

   /// Loads the shape anew and makes its instance, collision details and ambient thread; false, with a
   /// console error, when there is no shape to load.
   bool _createShape();
   /// Chooses the collision and line-of-sight details for the collision type and hands the triangles to
   /// the physics world.
   void prepCollision();

   /// Draws the shape's entries named mapTo with the material toMaterial from now on (see the method).
   void changeMaterial(const char* mapTo, const char* fromMaterial, const char* toMaterial);

   StringTableEntry getShapeName() const { return mShapeName; }
   U32 getShapeHash() const { return mShapeHash; }
   CollisionType getCollisionType() const { return mCollisionType; }
   bool getAllowPlayerStep() const { return mAllowPlayerStep; }
   bool getPlayAmbient() const { return mPlayAmbient; }
   F32 getRenderNormals() const { return mRenderNormals; }
   const Resource<TSShape>& getShapeResource() const { return mShape; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   TSThread* getAmbientThread() const { return mAmbientThread; }
   const Vector<S32>& getCollisionDetails() const { return mCollisionDetails; }
   const Vector<S32>& getLOSDetails() const { return mLOSDetails; }
   /// The static mesh body of the physics world, or null.
   PhysShape* getPhysicsRep() const { return mPhysicsRep.getPointer(); }

   static void initPersistFields();
   DECLARE_CONOBJECT(TSStatic);

private:
   /// Re-creates the shape (at the next event processing) when its file changed on disk.
   void onResourceChanged(ResourceBase::Signature signature, const Varnok::Path& path);
   void renderNormals(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);
   /// The physics body of the triangles buildPolyList gives over the world box.
   void makePhysicsMesh();
   void releasePhysicsMesh();

   StringTableEntry mShapeName;
   U32 mShapeHash = 0;
   bool mPlayAmbient = true;
   CollisionType mCollisionType = CollisionMesh;
   bool mAllowPlayerStep = true;
   F32 mRenderNormals = 0.0f;

   Resource<TSShape> mShape;
   TSShapeInstance* mShapeInstance = nullptr;
   TSThread* mAmbientThread = nullptr;
   Vector<S32> mCollisionDetails;
   Vector<S32> mLOSDetails;
   /// Owns the convex pieces handed out to collision queries.
   Convex mConvexList;

   StrongRefPtr<PhysShape> mPhysicsRep;
   ConcretePolyList* mPhysicsPolyList = nullptr;
   Vector<S32> mPhysicsIndices;
   /// A changed file's re-creation is waiting for the next event processing.
   bool mReloadPending = false;
};
