// Convex: pooled list links, the convex lists of owners, working and state lists, and contact generation
// from nearest features.
#include "sceneGraph/collision/convex.h"

#include "core/dataChunker.h"
#include "platform/profiler.h"
#include "sceneGraph/collision/collision.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/gjk.h"
#include "sceneGraph/sceneObject.h"

#include <new>

// Tracks which convex pieces are near each other and turns close pairs into contacts.
// updateWorkingList gathers nearby pieces, updateStateList keeps a collision state for pairs whose
// boxes overlap, and getCollisionInfo compares the nearest features of each close state. They run
// in that order, as each works from the lists the one before has left. The lists are rings through
// pooled links, with the head inside the convex, so a link can leave without a search. Each update
// takes a fresh smTag value to stamp the pieces it visits.
U32 Convex::smTag = U32(-1); // advanced before each use, so the first stamp is 0

namespace
{
   /// Links of one kind: a free list refilled one link at a time from a block allocator that is never
   /// given memory back, so released links are reused and steady use takes nothing new.
   template <class Link>
   struct LinkPool
   {
      // A released link's own memory holds the free-list pointer, so its fields must not be read
      // once it is given back.
      struct FreeNode
      {
         FreeNode* next;
      };
      static_assert(sizeof(Link) >= sizeof(FreeNode));

      DataChunker chunker{S32(sizeof(Link) * 256)};
      FreeNode* free = nullptr;
      U32 allocated = 0;

      // The memory comes back raw, with no constructor run, and a reused link still has old bytes
      // in it. The two alloc functions must therefore set up what they hand out.
      Link* take()
      {
         if (free)
         {
            FreeNode* node = free;
            free = node->next;
            return reinterpret_cast<Link*>(node);
         }
         // Counts links cut from the chunker, not links in use; taking one from the free list
         // leaves it unchanged.
         allocated++;
         return static_cast<Link*>(chunker.alloc(S32(sizeof(Link))));
      }
      void give(Link* link)
      {
         FreeNode* node = reinterpret_cast<FreeNode*>(link);
         node->next = free;
         free = node;
      }
   };

   // Intentionally never destroyed: convexes owned by static objects may release links during exit.
   LinkPool<ConvexStateLink>& statePool()
   {
      static LinkPool<ConvexStateLink>* pool = new LinkPool<ConvexStateLink>;
      return *pool;
   }
   LinkPool<ConvexWorkLink>& workPool()
   {
      static LinkPool<ConvexWorkLink>* pool = new LinkPool<ConvexWorkLink>;
      return *pool;
   }
}

// --- links -------------------------------------------------------------------------------------------------

void ConvexStateLink::unlink()
{
   prev->next = next;
   next->prev = prev;
   // Pointing at itself makes a second unlink change nothing.
   next = prev = this;
}

void ConvexStateLink::linkAfter(ConvexStateLink* head)
{
   next = head->next;
   prev = head;
   // The old first link is reached through head->next, so it has to be updated before the next
   // line overwrites that pointer.
   head->next->prev = this;
   head->next = this;
}

ConvexStateLink* ConvexStateLink::alloc()
{
   ConvexStateLink* link = statePool().take();
   link->init();
   link->state = nullptr;
   return link;
}

void ConvexStateLink::release(ConvexStateLink* link)
{
   // Unlinking comes first because give writes its free-list pointer over the link's first bytes.
   link->unlink();
   statePool().give(link);
}

void ConvexWorkLink::unlinkWork()
{
   workPrev->workNext = workNext;
   workNext->workPrev = workPrev;
   workNext = workPrev = this;
}

void ConvexWorkLink::unlinkRef()
{
   refPrev->refNext = refNext;
   refNext->refPrev = refPrev;
   refNext = refPrev = this;
}

void ConvexWorkLink::linkWorkAfter(ConvexWorkLink* head)
{
   workNext = head->workNext;
   workPrev = head;
   head->workNext->workPrev = this;
   head->workNext = this;
}

void ConvexWorkLink::linkRefAfter(ConvexWorkLink* head)
{
   refNext = head->refNext;
   refPrev = head;
   head->refNext->refPrev = this;
   head->refNext = this;
}

ConvexWorkLink* ConvexWorkLink::alloc()
{
   ConvexWorkLink* link = workPool().take();
   link->init();
   return link;
}

// A link sits in two rings, the working list of one convex and the reference list of another.
// Leaving both here lets either convex release it without leaving a stale pointer in the other.
void ConvexWorkLink::release(ConvexWorkLink* link)
{
   link->unlinkWork();
   link->unlinkRef();
   workPool().give(link);
}

U32 convexStateLinksAllocated() { return statePool().allocated; }
U32 convexWorkLinksAllocated() { return workPool().allocated; }

// Dotting with the columns multiplies by the transposed matrix, so the corner furthest along the
// result is also the furthest along worldDirection once placed, scale included. The result is not
// of unit length: with a scale of 2 on x and no rotation, (1, 0, 0) becomes (2, 0, 0).
VectorF directionIntoPiece(const MatrixF& toWorld, const VectorF& worldDirection)
{
   return VectorF(mDot(toWorld.getColumn3F(0), worldDirection), mDot(toWorld.getColumn3F(1), worldDirection),
                  mDot(toWorld.getColumn3F(2), worldDirection));
}

// --- collision states --------------------------------------------------------------------------------------

CollisionState::~CollisionState()
{
   // Releasing a link also takes it out of its convex's state list, so deleting a state from one
   // end clears it from both.
   if (stateLinkA)
      ConvexStateLink::release(stateLinkA);
   if (stateLinkB)
      ConvexStateLink::release(stateLinkB);
}

void CollisionState::set(Convex*, Convex*, const MatrixF&, const MatrixF&) {}

F32 CollisionState::distance(const MatrixF&, const MatrixF&, F32, const MatrixF*, const MatrixF*)
{
   return 0.0f;
}

// --- Convex ------------------------------------------------------------------------------------------------

Convex::Convex()
{
   // A convex alone in its ring points at itself, which is how the list loops recognise an empty
   // list.
   mNext = mPrev = this;
   mStateList.init();
   mStateList.state = nullptr;
   mWorkingList.init();
   mReferenceList.init();
}

Convex::~Convex()
{
   mNext->mPrev = mPrev;
   mPrev->mNext = mNext;
   mNext = mPrev = this;
   // The loop ends because the state's destructor releases its links, which moves mStateList.next
   // on.
   while (mStateList.next != &mStateList)
      delete mStateList.next->state;
   while (mWorkingList.workNext != &mWorkingList)
      ConvexWorkLink::release(mWorkingList.workNext);
   // These links lie in the working lists of other convexes; releasing them keeps those lists from
   // naming a deleted piece.
   while (mReferenceList.refNext != &mReferenceList)
      ConvexWorkLink::release(mReferenceList.refNext);
}

const MatrixF& Convex::getTransform() const { return mObject->getTransform(); }

const Point3F& Convex::getScale() const { return mObject->getScale(); }

Box3F placedBox(Box3F box, const MatrixF& matrix, const Point3F& scale)
{
   // Scale acts along the object's own axes, so it has to come before the matrix; after a rotation
   // it would stretch the wrong directions. The box is a by-value copy, so the caller's stays as
   // it was.
   box.minExtents.convolve(scale);
   box.maxExtents.convolve(scale);
   matrix.mul(box);
   return box;
}

Box3F Convex::getBoundingBox(const MatrixF& matrix, const Point3F& scale) const
{
   return placedBox(mObject->getObjBox(), matrix, scale);
}

Box3F Convex::getBoundingBox() const { return mObject->getWorldBox(); }

Point3F Convex::support(const VectorF&) const { return Point3F(0.0f, 0.0f, 0.0f); }

void Convex::getFeatures(const MatrixF&, const VectorF&, ContactFeature* features) { features->object = nullptr; }

void Convex::getPolyList(AbstractPolyList*) {}

void Convex::renderWorkingList()
{
   for (ConvexWorkLink* link = mWorkingList.workNext; link != &mWorkingList; link = link->workNext)
      link->convex->render();
}

void Convex::render()
{
   ConcretePolyList list;
   getPolyList(&list);
   list.render();
}

// The old ring pointers of the given convex are overwritten, so it must not be in another list at
// this point.
void Convex::linkConvex(Convex* convex)
{
   convex->mNext = mNext;
   convex->mPrev = this;
   mNext->mPrev = convex;
   mNext = convex;
}

void Convex::collectGarbage()
{
   for (Convex* c = mNext; c != this;)
   {
      // Taken before the delete, after which c can no longer be read. Pieces still named by some
      // working list stay, and the head itself is not a candidate.
      Convex* next = c->mNext;
      if (c->mReferenceList.refNext == &c->mReferenceList)
         delete c;
      c = next;
   }
}

void Convex::nukeList()
{
   // The destructor takes the piece out of the ring, so mNext moves on by itself. References do
   // not protect a piece here; its destructor removes them from the working lists.
   while (mNext != this)
      delete mNext;
}

// Duplicates are not looked for, so a caller that wants a piece listed once checks first, as
// addObjectBox does.
void Convex::addToWorkingList(Convex* convex)
{
   ConvexWorkLink* link = ConvexWorkLink::alloc();
   link->convex = convex;
   link->linkWorkAfter(&mWorkingList);
   link->linkRefAfter(&convex->mReferenceList);
}

void Convex::updateWorkingList(const Box3F& box, U32 mask)
{
   const U32 tag = ++smTag;
   for (ConvexWorkLink* link = mWorkingList.workNext; link != &mWorkingList;)
   {
      ConvexWorkLink* next = link->workNext;
      Convex* convex = link->convex;
      convex->mTag = tag;
      const SceneObject* owner = convex->getObject();
      // Only the link goes; the piece stays with its owner until collectGarbage or nukeList
      // deletes it.
      if (!convex->getBoundingBox().isOverlapped(box) || !owner || owner->getCollisionDisableCount() != 0)
         ConvexWorkLink::release(link);
      link = next;
   }

   // Collected first and asked afterwards: a container query must not run inside another one's walk, and
   // buildConvex may query the container itself.
   Container* container = mObject ? mObject->getContainer() : nullptr;
   // Outside a container the list can shrink but gains nothing.
   if (!container)
      return;
   Vector<SceneObject*> found;
   container->collectObjectsInBox(box, mask, &found);
   for (SceneObject* object : found)
      object->buildConvex(box, this);
}

void Convex::updateStateList(const MatrixF& matrix, const Point3F& scale, const Point3F* displacement)
{
   PROFILE_SCOPE(Convex_UpdateStateList);
   Box3F box = getBoundingBox(matrix, scale);
   // The margin of 1 on each side creates states before the pieces touch. A box from 0 to 1 on x
   // becomes -1 to 2, and a displacement of 3 on x then stretches it to -1 to 5.
   box.minExtents -= Point3F(1.0f, 1.0f, 1.0f);
   box.maxExtents += Point3F(1.0f, 1.0f, 1.0f);
   if (displacement)
   {
      box.extend(box.minExtents + *displacement);
      box.extend(box.maxExtents + *displacement);
   }

   const U32 tag = ++smTag;
   for (ConvexStateLink* link = mStateList.next; link != &mStateList;)
   {
      ConvexStateLink* next = link->next;
      CollisionState* state = link->state;
      // This convex may be either end of the state, depending on which of the two created it.
      Convex* other = state->a == this ? state->b : state->a;
      // The stamp marks pieces that already had a state with this one, so the second loop does not
      // create another for the same pair.
      other->mTag = tag;
      if (!other->getBoundingBox().isOverlapped(box))
      {
         // Deleting the state may take the next link too when both ends are in this list.
         if (next->state == state)
            next = next->next;
         delete state;
      }
      link = next;
   }

   for (ConvexWorkLink* link = mWorkingList.workNext; link != &mWorkingList; link = link->workNext)
   {
      Convex* other = link->convex;
      if (other->mTag == tag || !other->getBoundingBox().isOverlapped(box))
         continue;
      GjkCollisionState* state = new GjkCollisionState;
      state->set(this, other, matrix, other->getTransform());
      // The state joins the lists of both convexes, so the destructor of either one deletes it.
      state->stateLinkA->linkAfter(&mStateList);
      state->stateLinkB->linkAfter(&other->mStateList);
   }
}

namespace
{
   /// The matrix with its first three columns multiplied by the scale.
   MatrixF scaled(const MatrixF& matrix, const Point3F& scale)
   {
      MatrixF m = matrix;
      m.scale(scale);
      return m;
   }

   // Reused by every contact query so that a steady loop does not grow new arrays each tick.
   ContactFeature& featureSet(U32 which)
   {
      // There is one set for each side of a pair, and the next state examined reuses them, so
      // nothing may hold on to their contents and contact queries must not overlap.
      static ContactFeature* sets = new ContactFeature[2];
      return sets[which];
   }
}

bool Convex::getCollisionInfo(const MatrixF& matrix, const Point3F& scale, ContactList* list, F32 tolerance)
{
   PROFILE_SCOPE(Convex_GetCollisionInfo);
   for (ConvexStateLink* link = mStateList.next; link != &mStateList; link = link->next)
   {
      CollisionState* state = link->state;
      // After the swap this convex is end a, which the code below relies on when it pairs matrix
      // with this piece and gives v its sign.
      if (state->b == this)
         state->swap();
      // Written as a negated test so that a distance that is not a number is skipped as well.
      if (!(state->dist <= tolerance))
         continue;

      const MatrixF aToWorld = scaled(matrix, scale);
      ContactFeature& fa = featureSet(0);
      fa.reset();
      // The facing sides of two pieces lie in opposite directions, so this piece is asked along -v
      // and the other along v, each turned into its own object space.
      getFeatures(aToWorld, directionIntoPiece(aToWorld, -state->v), &fa);

      Convex* other = state->b;
      const MatrixF bToWorld = scaled(other->getTransform(), other->getScale());
      ContactFeature& fb = featureSet(1);
      fb.reset();
      other->getFeatures(bToWorld, directionIntoPiece(bToWorld, state->v), &fb);

      fa.collide(fb, list, tolerance);
   }
   // Contacts that were in the list before the call count too, so true does not prove that this
   // call added one.
   return list->count != 0;
}

// --- contact features --------------------------------------------------------------------------------------

ContactFeature::ContactFeature()
{
   vertices.reserve(64);
   edges.reserve(128);
   faces.reserve(64);
}

void ContactFeature::reset()
{
   vertices.clear();
   edges.clear();
   faces.clear();
   material = nullptr;
   object = nullptr;
}

bool ContactFeature::collide(ContactFeature& other, ContactList* list, F32 tolerance)
{
   // The other's faces are tested, so these records carry the other's object and material, and
   // their normals point out of it.
   for (const Point3F& p : vertices)
      other.testVertex(p, list, false, tolerance);
   for (const Point3F& p : other.vertices)
   {
      const U32 first = list->count;
      // Here the faces belong to this piece. The flip turns their normals round to match the first
      // loop, and the records added from first onwards are given the other's object and material,
      // so a caller sees one convention throughout.
      testVertex(p, list, true, tolerance);
      for (U32 i = first; i < list->count; ++i)
      {
         list->contacts[i].object = other.object;
         list->contacts[i].material = other.material;
      }
   }
   for (const Edge& e : edges)
      other.testEdge(this, vertices[e.vertex[0]], vertices[e.vertex[1]], list, tolerance);
   return true;
}

void ContactFeature::testVertex(const Point3F& p, ContactList* list, bool flip, F32 tolerance)
{
   for (const Face& face : faces)
   {
      if (list->count >= ContactList::MaxContacts)
         return;
      const Point3F& v0 = vertices[face.vertex[0]];
      // Positive means in front of the face, negative behind it. With a tolerance of 0.1, a point
      // at -0.05 can become a contact with distance -0.05, while one at -0.2 is too deep and is
      // skipped.
      const F32 d = mDot(face.normal, p - v0);
      if (d > tolerance || d < -tolerance)
         continue;
      bool inside = true;
      for (U32 k = 0; k < 3 && inside; ++k)
      {
         const Point3F& s = vertices[face.vertex[k]];
         const Point3F& e = vertices[face.vertex[(k + 1) % 3]];
         // With corners clockwise seen from outside, the cross product points away from the
         // triangle, so an inside point is negative for all three edges. For an upward face with
         // an edge along +y on its left, the product points to -x. Faces wound the other way would
         // reject their inside points.
         inside = mDot(p - s, mCross(face.normal, e - s)) < 0.0f;
      }
      if (!inside)
         continue;
      ContactRecord& r = list->contacts[list->count++];
      r.point = p;
      r.normal = flip ? -face.normal : face.normal;
      r.material = material;
      r.object = object;
      r.distance = d;
   }
}

void ContactFeature::testEdge(ContactFeature* a, const Point3F& start, const Point3F& end, ContactList* list,
                              F32 tolerance)
{
   for (const Edge& edge : edges)
   {
      if (list->count >= ContactList::MaxContacts)
         return;
      Point3F onA, onB;
      const F32 squared =
         segmentClosestPoints(start, end, vertices[edge.vertex[0]], vertices[edge.vertex[1]], &onA, &onB);
      // The 1e10 that marks a refused pair is normally discarded here, before onA and onB are
      // read, since a refusal leaves them unwritten.
      if (squared > tolerance * tolerance)
         continue;
      F32 distance = mSqrt(squared);
      // The square root has no sign, so overlap is found by asking whether either closest point
      // lies behind the other piece's faces.
      if (inVolume(onA) || a->inVolume(onB))
         distance = -distance;
      ContactRecord& r = list->contacts[list->count++];
      r.point = onA;
      // Dividing by the signed distance gives a unit normal and turns it round on overlap: a
      // difference of (0, 0, -0.02) with distance -0.02 gives (0, 0, 1). Edges that practically
      // touch have no usable direction, so their contact carries a zero normal.
      r.normal = mFabs(distance) < 0.000001f ? Point3F(0.0f, 0.0f, 0.0f) : (onA - onB) / distance;
      r.distance = distance;
      r.material = material;
      r.object = object;
   }
}

bool ContactFeature::inVolume(const Point3F& p) const
{
   // A lone edge or vertex encloses nothing, so no point can be inside it.
   if (faces.empty())
      return false;
   // Being behind each listed face counts as inside, and so does lying on one. For a single box
   // face, whose two triangles share a plane, this means just the space behind that plane.
   for (const Face& face : faces)
      if (mDot(face.normal, p - vertices[face.vertex[0]]) > 0.0f)
         return false;
   return true;
}

F32 segmentClosestPoints(const Point3F& a0, const Point3F& a1, const Point3F& b0, const Point3F& b1, Point3F* onA,
                         Point3F* onB)
{
   const Point3F u = a1 - a0, w = b1 - b0, r = a0 - b0;
   const F32 uu = mDot(u, u), uw = mDot(u, w), ww = mDot(w, w), ur = mDot(u, r), wr = mDot(w, r);
   // Zero for parallel segments or one without length, where no single closest pair exists; the
   // test below refuses these before the division.
   const F32 det = mFabs(ww * uu - uw * uw);
   if (det < 0.00001f)
      return 1e10f;
   const F32 sn = uw * wr - ww * ur;
   const F32 tn = uu * wr - uw * ur;
   // The fractions sn / det and tn / det must lie from 0 to 1; others are refused, not clamped to
   // an end. For (0, 0, 1)-(2, 0, 1) against (1, -1, 0)-(1, 1, 0), det is 16 and both numerators
   // are 8, so the midpoints are closest and the squared distance is 1.
   if (sn < 0.0f || sn > det || tn < 0.0f || tn > det)
      return 1e10f;
   *onA = a0 + u * (sn / det);
   *onB = b0 + w * (tn / det);
   return (*onA - *onB).lenSquared();
}
