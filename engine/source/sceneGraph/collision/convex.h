// Convex: one convex piece of an object's collision geometry, and the lists that tie movers to the pieces
// near them. A mover's own convex heads a working list (the pieces found around it through the container)
// and a state list (one distance state per nearby piece); each tick the states are refreshed and, for
// pieces closer than a tolerance, their nearest features are intersected into contacts.
//
// The links of both lists come from process-wide free lists and go back to them, never to the heap, so a
// mover that keeps moving among the same pieces allocates nothing. Main thread only.
#pragma once

#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class AbstractPolyList;
class BaseMatInstance;
class CollisionState;
class Convex;
class SceneObject;
struct ContactList;

/// The kinds of convex piece; other subsystems number theirs after these.
enum ConvexType : U32
{
   BoxConvexType = 1,
   InteriorConvexType = 3, ///< one hull of an interior detail level
   ShapeBaseConvexType = 4, ///< one collision detail of a game shape
   PolysoupConvexType = 8, ///< one triangle of a static shape
};

/// One entry of a convex's state list. Heads point at themselves when empty.
struct ConvexStateLink
{
   ConvexStateLink* next;
   ConvexStateLink* prev;
   CollisionState* state;

   void init() { next = prev = this; }
   void unlink();
   /// Puts this link right after head (first in head's list).
   void linkAfter(ConvexStateLink* head);

   static ConvexStateLink* alloc();
   /// Unlinks the link and returns it to the free list.
   static void release(ConvexStateLink* link);
};

/// One working-list entry, also threaded through the reference list of the convex it names.
struct ConvexWorkLink
{
   ConvexWorkLink* workNext;
   ConvexWorkLink* workPrev;
   ConvexWorkLink* refNext;
   ConvexWorkLink* refPrev;
   Convex* convex;

   void init()
   {
      workNext = workPrev = refNext = refPrev = this;
      convex = nullptr;
   }
   void unlinkWork();
   void unlinkRef();
   void linkWorkAfter(ConvexWorkLink* head);
   void linkRefAfter(ConvexWorkLink* head);

   static ConvexWorkLink* alloc();
   /// Unlinks the link from both lists and returns it to the free list.
   static void release(ConvexWorkLink* link);
};

/// A box of a piece's own space scaled by scale, then carried by the matrix: the world box of a piece.
Box3F placedBox(Box3F box, const MatrixF& matrix, const Point3F& scale);

/// Links taken from the heap since the process started, one count per kind (never given back).
U32 convexStateLinksAllocated();
U32 convexWorkLinksAllocated();

/// The nearest features of one piece, in world space, from which contacts are made.
struct ContactFeature
{
   struct Edge
   {
      U32 vertex[2];
   };
   struct Face
   {
      Point3F normal;
      U32 vertex[3];
   };

   Vector<Point3F> vertices;
   Vector<Edge> edges;
   Vector<Face> faces;
   BaseMatInstance* material = nullptr;
   SceneObject* object = nullptr;

   ContactFeature();
   void reset();

   /// Vertex-face contacts both ways and edge-edge contacts of this set (A) against other (B), appended to
   /// the list while it has room. Always true.
   bool collide(ContactFeature& other, ContactList* list, F32 tolerance);
   /// Contacts of the point with this set's faces: within tolerance of a face and inside its three edges.
   void testVertex(const Point3F& point, ContactList* list, bool flip, F32 tolerance);
   /// Contacts of the segment (start, end) of a with this set's edges.
   void testEdge(ContactFeature* a, const Point3F& start, const Point3F& end, ContactList* list, F32 tolerance);
   /// Whether the set has faces and none has the point strictly in front of it.
   bool inVolume(const Point3F& point) const;
};

/// Squared distance between the closest points of two segments, with the points; 1e10 when the segments
/// are parallel or either closest point would lie beyond an end of its segment.
F32 segmentClosestPoints(const Point3F& a0, const Point3F& a1, const Point3F& b0, const Point3F& b1, Point3F* onA,
                         Point3F* onB);

/// A world direction taken into the frame of a piece placed by toWorld, to ask the piece for its support
/// point or features: the transpose of the placement's linear part, so that the furthest point of the piece
/// along the result is, once placed, the furthest along the world direction. (The inverse would agree only
/// for a placement without a non-uniform scale.)
VectorF directionIntoPiece(const MatrixF& toWorld, const VectorF& worldDirection);

/// The distance between two convex pieces, kept from tick to tick. Its two links sit in the state lists of
/// a and b; deleting the state unlinks them.
class CollisionState
{
public:
   CollisionState() = default;
   virtual ~CollisionState();
   CollisionState(const CollisionState&) = delete;
   CollisionState& operator=(const CollisionState&) = delete;

   /// Exchanges the roles of a and b.
   virtual void swap() {}
   virtual void set(Convex* a, Convex* b, const MatrixF& aToWorld, const MatrixF& bToWorld);
   /// The distance between the pieces. The world-to-piece matrices may be null: directions are taken into
   /// the pieces by directionIntoPiece, which needs only the placements.
   virtual F32 distance(const MatrixF& aToWorld, const MatrixF& bToWorld, F32 dontCareDist,
                        const MatrixF* worldToA = nullptr, const MatrixF* worldToB = nullptr);

   ConvexStateLink* stateLinkA = nullptr;
   ConvexStateLink* stateLinkB = nullptr;
   Convex* a = nullptr;
   Convex* b = nullptr;
   F32 dist = 0.0f;
   VectorF v = VectorF(0.0f, 0.0f, 0.0f); ///< from b's closest point to a's, world space
};

class Convex
{
public:
   Convex();
   virtual ~Convex();
   Convex(const Convex&) = delete;
   Convex& operator=(const Convex&) = delete;

   virtual const MatrixF& getTransform() const;
   virtual const Point3F& getScale() const;
   /// The owner's object box, scaled by scale and carried by the matrix.
   virtual Box3F getBoundingBox(const MatrixF& matrix, const Point3F& scale) const;
   /// The owner's world box.
   virtual Box3F getBoundingBox() const;
   /// The point of the piece farthest along direction, in the piece's own space.
   virtual Point3F support(const VectorF& direction) const;
   /// Fills the feature set with the piece's features nearest along direction (piece space), carried by matrix.
   virtual void getFeatures(const MatrixF& matrix, const VectorF& direction, ContactFeature* features);
   /// Adds the piece's polygons to the list; nothing in the base.
   virtual void getPolyList(AbstractPolyList* list);
   /// Draws every piece of the working list as render does.
   virtual void renderWorkingList();
   /// Draws the piece's polygons as outlines (debug drawing).
   virtual void render();

   // --- the convex list of one owner -------------------------------------------------------------------
   void linkConvex(Convex* convex);
   /// Deletes every other convex of this list that no working list names.
   void collectGarbage();
   /// Deletes every other convex of this list.
   void nukeList();
   Convex* getNext() const { return mNext; }

   // --- working and state lists ------------------------------------------------------------------------
   /// Names convex first in this working list and this entry first in convex's reference list.
   void addToWorkingList(Convex* convex);
   /// Drops entries that left the box or whose object stopped colliding, then asks every object of the
   /// mask in the box to add its pieces.
   void updateWorkingList(const Box3F& box, U32 mask);
   /// Deletes states whose pieces left the grown query box and makes states for new working-list pieces.
   void updateStateList(const MatrixF& matrix, const Point3F& scale, const Point3F* displacement);
   /// The state of the nearest working-list piece closer than dontCare, after refreshing every distance.
   CollisionState* findClosestState(const MatrixF& matrix, const Point3F& scale, F32 dontCare);
   /// Appends contacts with every piece whose state is within tolerance; true when the list holds any.
   bool getCollisionInfo(const MatrixF& matrix, const Point3F& scale, ContactList* list, F32 tolerance);

   ConvexWorkLink& getWorkingList() { return mWorkingList; }
   ConvexWorkLink& getReferenceList() { return mReferenceList; }
   ConvexStateLink& getStateList() { return mStateList; }

   SceneObject* getObject() const { return mObject; }
   void setObject(SceneObject* object) { mObject = object; }
   U32 getType() const { return mType; }
   void setType(U32 type) { mType = type; }
   U32 getTag() const { return mTag; }

   /// The query stamp: every updateWorkingList and updateStateList advances it once.
   static U32 smTag;

protected:
   Convex* mNext;
   Convex* mPrev;
   U32 mTag = 0;
   ConvexStateLink mStateList;
   ConvexWorkLink mWorkingList;
   ConvexWorkLink mReferenceList;
   SceneObject* mObject = nullptr;
   U32 mType = 0;
};
