// Bullet's debug lines through the primitive builder.
#include "physics/bullet/physicDrawer.h"

#include "gfx/primBuilder.h"
#include "physics/bullet/bulletAxes.h"

static_assert(PhysicDrawer::DefaultMode == 6145);

void PhysicDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3&)
{
   PrimBuild::color(mColor);
   PrimBuild::begin(GFXLineList, 2);
   PrimBuild::vertex3fv(BulletAxes::toEngine(from));
   PrimBuild::vertex3fv(BulletAxes::toEngine(to));
   // The caller switched the device to drawing without shaders; the builder keeps it so.
   PrimBuild::end(false);
}

void PhysicDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                            const btVector3&)
{
   drawLine(from, to, fromColor);
}
