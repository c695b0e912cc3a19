// MatrixSet: the render pipeline's related transforms (object, view, projection and their products and
// inverses). Derived matrices are computed only when fetched after a setter made them stale.
#pragma once

#include "math/mMatrix.h"

class MatrixSet
{
public:
   enum Slot
   {
      ObjectToWorld = 0,
      WorldToView,
      Projection,
      WorldViewProjection, ///< ViewProjection x ObjectToWorld
      WorldView,           ///< WorldToView x ObjectToWorld
      WorldToObject,
      ViewToWorld,
      ViewToObject, ///< the inverse of WorldView
      ViewProjection, ///< Projection x WorldToView
      SceneView,
      SceneProjection,
      SlotCount,
   };

   MatrixSet();

   void setWorld(const MatrixF& objectToWorld);
   /// Ignored when the same source as last time is passed.
   void setView(const MatrixF* worldToView);
   /// Ignored when the same source as last time is passed.
   void setProjection(const MatrixF* projection);
   /// Keeps the scene's view and projection for restoreSceneViewProjection.
   void setSceneView(const MatrixF& worldToView);
   void setSceneProjection(const MatrixF& projection);
   /// Makes the saved scene view and projection current again.
   void restoreSceneViewProjection();

   const MatrixF& getMatrix(Slot slot) { return (this->*mEvaluators[slot])(); }
   const MatrixF& getObjectToWorld() { return getMatrix(ObjectToWorld); }
   const MatrixF& getWorldToView() { return getMatrix(WorldToView); }
   const MatrixF& getProjection() { return getMatrix(Projection); }
   const MatrixF& getWorldViewProjection() { return getMatrix(WorldViewProjection); }
   const MatrixF& getWorldView() { return getMatrix(WorldView); }
   const MatrixF& getWorldToObject() { return getMatrix(WorldToObject); }
   const MatrixF& getViewToWorld() { return getMatrix(ViewToWorld); }
   const MatrixF& getViewToObject() { return getMatrix(ViewToObject); }
   const MatrixF& getViewProjection() { return getMatrix(ViewProjection); }
   const MatrixF& getSceneView() { return getMatrix(SceneView); }
   const MatrixF& getSceneProjection() { return getMatrix(SceneProjection); }

   /// Whether the slot will be computed on its next fetch.
   bool isStale(Slot slot) const;

private:
   typedef const MatrixF& (MatrixSet::*Evaluator)();

   template <S32 S> const MatrixF& stored() { return mTransforms[S]; }
   static Evaluator plainAccessor(Slot slot);
   const MatrixF& evalWorldViewProjection();
   const MatrixF& evalWorldView();
   const MatrixF& evalWorldToObject();
   const MatrixF& evalViewToWorld();
   const MatrixF& evalViewToObject();
   const MatrixF& evalViewProjection();

   void markStale(Slot slot);
   void markFresh(Slot slot);

   MatrixF mTransforms[SlotCount];
   Evaluator mEvaluators[SlotCount];
   const MatrixF* mViewSource = nullptr;
   const MatrixF* mProjectionSource = nullptr;
};
