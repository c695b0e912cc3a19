// PhysicsPlugin: the active physics back-end as scene objects see it: one process-wide plug-in (null while no
// back-end is active) that makes a physics body for an object, and the body, which follows the object's
// transform and hears when the object's collision data changed. The owner deletes the body.
#pragma once

#include "math/mMatrix.h"

class TerrainBlock;

class PhysicsObject
{
public:
   virtual ~PhysicsObject() = default;
   virtual void setTransform(const MatrixF& transform) = 0;
   /// The object's collision data (a terrain's heights) changed.
   virtual void onDataChanged() = 0;
};

class PhysicsPlugin
{
public:
   virtual ~PhysicsPlugin() = default;

   /// The active plug-in, or null.
   static PhysicsPlugin* get() { return smSingleton; }
   /// Makes a plug-in active (null for none); the caller keeps ownership.
   static void set(PhysicsPlugin* plugin) { smSingleton = plugin; }

   /// A body for a terrain block, or null.
   virtual PhysicsObject* createTerrain(TerrainBlock* block) = 0;

private:
   static inline PhysicsPlugin* smSingleton = nullptr;
};
