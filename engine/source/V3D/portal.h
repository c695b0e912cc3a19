// Portal: an opening between two zones (or from the outdoors into a placed zone), an oriented box with a
// zone on its front and one on its back. A traversal that sees the box asks the portal to narrow its
// view frustum to the opening, then opens the zones on both sides.
#pragma once

#include "math/mFrustum.h"
#include "sceneGraph/sceneObject.h"

class SceneState;
class Zone;

class Portal : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// The corners of the portal's oriented box: 0-3 round one face, corner i + 4 opposite corner i.
   const Point3F* getOBBCorners() const { return mOBBCorners; }
   Zone* getFrontZone() const { return mFrontZone; }
   Zone* getBackZone() const { return mBackZone; }

   /// Set by a portal traversal to its own counter when it has taken this portal.
   U32 getTraversalStamp() const { return mTraversalStamp; }
   void setTraversalStamp(U32 stamp) { mTraversalStamp = stamp; }

   /// Narrows frustum, a copy of the state's pass frustum, to what can be seen through the opening. The
   /// planes it leaves face out of the view volume; the traversal turns them around.
   virtual void clipFrustum(SceneState* state, Frustum& frustum) = 0;

protected:
   Point3F mOBBCorners[8];
   Zone* mFrontZone = nullptr;
   Zone* mBackZone = nullptr;
   U32 mTraversalStamp = 0;
};
