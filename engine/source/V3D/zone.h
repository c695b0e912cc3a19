// Zone: a placed zone, a zone manager of one zone with the portals that lead out of it. Outdoor portals
// open zones like this one when the root zone traverses them; the game's own zone objects derive from it.
#pragma once

#include "core/util/tVector.h"
#include "sceneGraph/sceneObject.h"

class Portal;

class Zone : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// The portals that lead out of this zone.
   const Vector<Portal*>& getPortals() const { return mPortals; }
   void addPortal(Portal* portal) { mPortals.push_back(portal); }
   void removePortal(Portal* portal)
   {
      for (U32 i = 0; i < mPortals.size(); ++i)
         if (mPortals[i] == portal)
         {
            mPortals.erase(i);
            return;
         }
   }

   /// Set by a portal traversal to its own counter when it has opened this zone.
   U32 getTraversalStamp() const { return mTraversalStamp; }
   void setTraversalStamp(U32 stamp) { mTraversalStamp = stamp; }

protected:
   Vector<Portal*> mPortals;
   U32 mTraversalStamp = 0;
};
