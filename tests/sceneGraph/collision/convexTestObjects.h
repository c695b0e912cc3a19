// Scene objects that cut their collision geometry into box pieces, as shapes and interiors do: each piece is
// a box in object space, handed to a mover's working list through buildConvex.
#pragma once

#include "../sceneTestObjects.h"
#include "sceneGraph/collision/boxConvex.h"

#include <vector>

class ConvexTestObject : public TestSceneObject
{
public:
   struct Piece
   {
      Point3F center;
      Point3F halfSize;
   };
   std::vector<Piece> pieces;
   /// The object's own convex list (its head is no piece).
   Convex convexList;
   U32 buildConvexCalls = 0;

   ConvexTestObject(U32 typeMask, const Box3F& objectBox) : TestSceneObject(typeMask, objectBox)
   {
      pieces.push_back(Piece{objectBox.getCenter(), objectBox.getExtents() * 0.5f});
   }
   ~ConvexTestObject() override { convexList.nukeList(); }

   /// Piece placed in world space: its object box carried by the object's transform and scale.
   Box3F pieceWorldBox(const Piece& piece) const
   {
      Box3F box(piece.center - piece.halfSize, piece.center + piece.halfSize);
      box.minExtents.convolve(getScale());
      box.maxExtents.convolve(getScale());
      getTransform().mul(box);
      return box;
   }

   /// The piece of the convex list for this piece, or null.
   BoxConvex* findPiece(const Piece& piece)
   {
      for (Convex* c = convexList.getNext(); c != &convexList; c = c->getNext())
      {
         BoxConvex* box = static_cast<BoxConvex*>(c);
         if (box->mCenter == piece.center && box->mHalfSize == piece.halfSize)
            return box;
      }
      return nullptr;
   }

   void buildConvex(const Box3F& box, Convex* convex) override
   {
      buildConvexCalls++;
      for (const Piece& piece : pieces)
      {
         if (!pieceWorldBox(piece).isOverlapped(box))
            continue;
         BoxConvex* existing = findPiece(piece);
         bool named = false;
         for (ConvexWorkLink* l = convex->getWorkingList().workNext; l != &convex->getWorkingList(); l = l->workNext)
            named = named || (existing && l->convex == existing);
         if (named)
            continue;
         if (!existing)
         {
            existing = new BoxConvex;
            existing->setObject(this);
            existing->mCenter = piece.center;
            existing->mHalfSize = piece.halfSize;
            convexList.linkConvex(existing);
         }
         convex->addToWorkingList(existing);
      }
   }
};

/// A mover: an object with no pieces of its own for others, whose own convex (a box of its object box)
/// heads its working and state lists.
class MoverTestObject : public TestSceneObject
{
public:
   BoxConvex convex;

   MoverTestObject(U32 typeMask, const Box3F& objectBox) : TestSceneObject(typeMask, objectBox)
   {
      convex.setObject(this);
      convex.mCenter = objectBox.getCenter();
      convex.mHalfSize = objectBox.getExtents() * 0.5f;
   }

   /// The query box of one tick: the world box grown by a margin.
   Box3F queryBox(F32 margin) const
   {
      Box3F box = getWorldBox();
      box.minExtents -= Point3F(margin, margin, margin);
      box.maxExtents += Point3F(margin, margin, margin);
      return box;
   }
};

/// Convexes of a list or a working list, counted.
inline U32 workingListSize(Convex& convex)
{
   U32 n = 0;
   for (ConvexWorkLink* l = convex.getWorkingList().workNext; l != &convex.getWorkingList(); l = l->workNext)
      n++;
   return n;
}

inline U32 stateListSize(Convex& convex)
{
   U32 n = 0;
   for (ConvexStateLink* l = convex.getStateList().next; l != &convex.getStateList(); l = l->next)
      n++;
   return n;
}

inline U32 convexListSize(Convex& head)
{
   U32 n = 0;
   for (Convex* c = head.getNext(); c != &head; c = c->getNext())
      n++;
   return n;
}
