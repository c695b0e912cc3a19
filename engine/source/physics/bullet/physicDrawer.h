// PhysicDrawer: Bullet's debug drawing turned into engine lines: each line is one two-vertex line list
// through the primitive builder, in the drawer's colour (the colours Bullet picks are not used), with its
// end points in engine axes. Spheres, contact points, warnings and text are not drawn.
#pragma once

#include "core/color.h"

#include <LinearMath/btIDebugDraw.h>

class PhysicDrawer : public btIDebugDraw
{
public:
   /// Wireframe, constraints and constraint limits.
   static constexpr int DefaultMode = DBG_DrawWireframe | DBG_DrawConstraints | DBG_DrawConstraintLimits;

   void setColor(const ColorF& color) { mColor = color; }
   const ColorF& getColor() const { return mColor; }

   void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
   void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                 const btVector3& toColor) override;
   void drawSphere(btScalar, const btTransform&, const btVector3&) override {}
   void drawSphere(const btVector3&, btScalar, const btVector3&) override {}
   void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
   void reportErrorWarning(const char*) override {}
   void draw3dText(const btVector3&, const char*) override {}
   void setDebugMode(int mode) override { mMode = mode; }
   int getDebugMode() const override { return mMode; }

private:
   int mMode = DefaultMode;
   ColorF mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
};
