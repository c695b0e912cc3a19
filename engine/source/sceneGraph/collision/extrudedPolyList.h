// ExtrudedPolyList: the swept query of a moving convex volume. The mover gives its polyhedron and the
// planned displacement (extrude), its velocity and a contact list; the objects in the swept region then
// add their polygons, and each polygon facing against the motion is clipped to the swept volume of each
// polyhedron face that moves forward. The earliest touching time, the touching points and the highest
// touched point end up in the contact list.
//
// Order: extrude, setVelocity, setContactList; then objects add geometry (setTransform first); then read
// the contact list. extrude resets everything but the contact list.
#pragma once

#include "math/mPolyhedron.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/collision.h"

class ExtrudedPolyList : public AbstractPolyList
{
public:
   struct Vertex
   {
      Point3F point;
   };

   /// One face of the polyhedron and the volume it sweeps.
   struct SweptFace
   {
      bool active = false; ///< moves forward (its normal against the displacement above 0.0001)
      PlaneF plane;
      F32 maxDistance = 0.0f; ///< the face normal . the displacement
      // Per polygon:
      F32 faceDot = 0.0f;
      F32 time = 0.0f;
      Point3F point = Point3F(0.0f, 0.0f, 0.0f);
      F32 height = 0.0f;
   };

   ExtrudedPolyList();

   /// Builds the swept faces and the planes that bound their swept volumes.
   void extrude(const Polyhedron& polyhedron, const Point3F& vector);
   void setVelocity(const Point3F& velocity);
   /// Starts filling the list: no contacts, time 2.
   void setContactList(ContactList* list);

   bool isEmpty() const override;
   U32 addPoint(const Point3F& point) override;
   U32 addPlane(const PlaneF& plane) override;
   void begin(BaseMatInstance* material, U32 surfaceKey) override;
   void plane(U32 planeIndex) override;
   void plane(const PlaneF& plane) override;
   void plane(U32 v1, U32 v2, U32 v3) override;
   void vertex(U32 vertexIndex) override;
   void end() override;
   const PlaneF* planeAt(U32 planeIndex) const override;

   /// Whether sweep plane `plane` bounds the swept volume of face `face`.
   bool faceUsesPlane(U32 face, U32 plane) const { return testBit(faceMask(face), plane); }
   /// Whether vertex `v` lies on or in front of sweep plane `plane`.
   bool vertexBeyond(U32 v, U32 plane) const { return testBit(vertexMask(v), plane); }

   Vector<Vertex> mVertices;
   Vector<U32> mIndices; ///< the open polygon's corners
   Vector<SweptFace> mSweptFaces;
   /// In pairs: a face's back and front plane, then the two sides of each edge's sweep.
   Vector<PlaneF> mSweepPlanes;
   Point3F mVelocity = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mNormalVelocity = Point3F(0.0f, 0.0f, 0.0f);
   PlaneF mPolyPlane;
   SceneObject* mPolyObject = nullptr;
   BaseMatInstance* mPolyMaterial = nullptr;
   ContactList* mContactList = nullptr;
   Vector<PlaneF> mPlaneTable;

private:
   friend struct ExtrudedClipView;

   static bool testBit(const U32* words, U32 bit) { return (words[bit >> 5] >> (bit & 31)) & 1u; }
   static void setBit(U32* words, U32 bit) { words[bit >> 5] |= 1u << (bit & 31); }
   const U32* vertexMask(U32 v) const { return &mVertexMasks[v * mMaskWords]; }
   const U32* faceMask(U32 face) const { return &mFaceMasks[face * mMaskWords]; }
   U32 appendVertex(const Point3F& point, U32 firstPlane, bool onCounts);
   bool clipToFace(SweptFace& face, U32 faceIndex);

   /// Words of one sweep-plane mask: as many as the extruded polyhedron needs, one bit per sweep plane.
   U32 mMaskWords = 1;
   Vector<U32> mVertexMasks;
   Vector<U32> mFaceMasks;
   Vector<U32> mOrWords;
   Vector<U32> mAndWords;
   bool mOpenPolygonBad = false;
};
