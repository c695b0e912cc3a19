// MatrixSet: stale slots rebind their delegate to an evaluator; evaluating stores the result and binds the
// plain accessor again, so later fetches cost nothing.
#include "math/mMatrixSet.h"

// Caches related transforms by pairing each slot's matrix with a member pointer that getMatrix
// calls. A setter copies its input and points the slots that depend on it at their evaluators; the
// first fetch computes, stores and rebinds, and further fetches just return the stored matrix.
// Evaluators may fetch other slots, so one fetch can refresh two. At construction every matrix is
// the identity, which makes the derived slots already consistent and lets all of them start fresh.
MatrixSet::MatrixSet()
{
   for (S32 i = 0; i < SlotCount; ++i)
      markFresh((Slot)i);
}

MatrixSet::Evaluator MatrixSet::plainAccessor(Slot slot)
{
   // Entry i must be the accessor for slot i, so a new Slot value needs its entry here in enum
   // order; an omitted one would be a null member pointer.
   static const Evaluator plain[SlotCount] = {
      &MatrixSet::stored<0>, &MatrixSet::stored<1>, &MatrixSet::stored<2>, &MatrixSet::stored<3>,
      &MatrixSet::stored<4>, &MatrixSet::stored<5>, &MatrixSet::stored<6>, &MatrixSet::stored<7>,
      &MatrixSet::stored<8>, &MatrixSet::stored<9>, &MatrixSet::stored<10>,
   };
   return plain[slot];
}

void MatrixSet::markFresh(Slot slot)
{
   mEvaluators[slot] = plainAccessor(slot);
}

void MatrixSet::markStale(Slot slot)
{
   switch (slot)
   {
   case WorldViewProjection: mEvaluators[slot] = &MatrixSet::evalWorldViewProjection; break;
   case WorldView: mEvaluators[slot] = &MatrixSet::evalWorldView; break;
   case WorldToObject: mEvaluators[slot] = &MatrixSet::evalWorldToObject; break;
   case ViewToWorld: mEvaluators[slot] = &MatrixSet::evalViewToWorld; break;
   case ViewToObject: mEvaluators[slot] = &MatrixSet::evalViewToObject; break;
   case ViewProjection: mEvaluators[slot] = &MatrixSet::evalViewProjection; break;
   default: break; // the set slots are never stale
   }
}

bool MatrixSet::isStale(Slot slot) const
{
   return mEvaluators[slot] != plainAccessor(slot);
}

void MatrixSet::setWorld(const MatrixF& objectToWorld)
{
   mTransforms[ObjectToWorld] = objectToWorld;
   markStale(WorldViewProjection);
   markStale(WorldView);
   markStale(WorldToObject);
   // ViewToWorld and ViewProjection stay fresh because neither depends on the object, so drawing
   // many objects under one camera reuses them.
   markStale(ViewToObject);
}

void MatrixSet::setView(const MatrixF* worldToView)
{
   // Compares addresses, not contents: changing the matrix behind the same pointer and passing it
   // again has no effect, so new values must come from a different address.
   if (worldToView == mViewSource)
      return;
   mViewSource = worldToView;
   mTransforms[WorldToView] = *worldToView;
   markStale(WorldViewProjection);
   markStale(WorldView);
   markStale(ViewToWorld);
   markStale(ViewToObject);
   markStale(ViewProjection);
}

void MatrixSet::setProjection(const MatrixF* projection)
{
   if (projection == mProjectionSource)
      return;
   mProjectionSource = projection;
   mTransforms[Projection] = *projection;
   markStale(WorldViewProjection);
   markStale(ViewProjection);
}

void MatrixSet::setSceneView(const MatrixF& worldToView)
{
   // Only the saved copy changes; the current view and what derives from it stay as they are until
   // a restore.
   mTransforms[SceneView] = worldToView;
   // The saved slot is a source of its own: a later restore must copy the new contents.
   if (mViewSource == &mTransforms[SceneView])
      mViewSource = nullptr;
}

void MatrixSet::setSceneProjection(const MatrixF& projection)
{
   mTransforms[SceneProjection] = projection;
   if (mProjectionSource == &mTransforms[SceneProjection])
      mProjectionSource = nullptr;
}

void MatrixSet::restoreSceneViewProjection()
{
   // Passing the slot's own address makes it the remembered source, so a second restore with no
   // save or other setter call in between copies nothing and marks nothing stale.
   setView(&mTransforms[SceneView]);
   setProjection(&mTransforms[SceneProjection]);
}

const MatrixF& MatrixSet::evalWorldViewProjection()
{
   // Going through getMatrix, not mTransforms, brings a stale ViewProjection up to date first.
   // After a change of world alone it is still fresh, and this costs one multiply instead of two.
   const MatrixF& viewProjection = getMatrix(ViewProjection);
   gMathRoutines.matrixMultiplyB(viewProjection, mTransforms[ObjectToWorld], mTransforms[WorldViewProjection]);
   markFresh(WorldViewProjection);
   return mTransforms[WorldViewProjection];
}

const MatrixF& MatrixSet::evalWorldView()
{
   gMathRoutines.matrixMultiplyB(mTransforms[WorldToView], mTransforms[ObjectToWorld], mTransforms[WorldView]);
   markFresh(WorldView);
   return mTransforms[WorldView];
}

const MatrixF& MatrixSet::evalWorldToObject()
{
   // The affine inverse leaves the target's bottom row untouched. The three inverse slots start as
   // identity and are written only this way, so their bottom rows stay (0, 0, 0, 1).
   gMathRoutines.matrixAffineInverseTo(mTransforms[ObjectToWorld], mTransforms[WorldToObject]);
   markFresh(WorldToObject);
   return mTransforms[WorldToObject];
}

const MatrixF& MatrixSet::evalViewToWorld()
{
   gMathRoutines.matrixAffineInverseTo(mTransforms[WorldToView], mTransforms[ViewToWorld]);
   markFresh(ViewToWorld);
   return mTransforms[ViewToWorld];
}

const MatrixF& MatrixSet::evalViewToObject()
{
   // WorldView may itself be stale, so it too must be fetched rather than read from its slot.
   const MatrixF& worldView = getMatrix(WorldView);
   gMathRoutines.matrixAffineInverseTo(worldView, mTransforms[ViewToObject]);
   markFresh(ViewToObject);
   return mTransforms[ViewToObject];
}

const MatrixF& MatrixSet::evalViewProjection()
{
   gMathRoutines.matrixMultiplyB(mTransforms[Projection], mTransforms[WorldToView], mTransforms[ViewProjection]);
   markFresh(ViewProjection);
   return mTransforms[ViewProjection];
}
