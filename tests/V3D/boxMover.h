// A game object for the volume tests: a box that moves where the test puts it, hands its box to
// collision queries as six faces, and offers itself to every trigger its box meets, as moving game
// objects do each tick.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/trigger.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"

#include <vector>

class BoxMover : public GameBase
{
   typedef GameBase Parent;

public:
   BoxMover() { mTypeMask |= PlayerObjectType; }

   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      addToScene();
      return true;
   }
   void onRemove() override
   {
      removeFromScene();
      Parent::onRemove();
   }

   /// Centres the box of the given half sizes at centre (world axes).
   void place(const Point3F& centre, const Point3F& half)
   {
      mObjBox = Box3F(-half, half);
      MatrixF at(true);
      at.setPosition(centre);
      setTransform(at);
   }

   bool buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) override
   {
      polyList->setObject(this);
      polyList->setTransform(&mObjToWorld, mObjScale);
      polyList->addBox(mObjBox, nullptr);
      return true;
   }

   /// Offers the mover to each trigger whose world box meets its own, `times` times over.
   void offer(U32 times = 1)
   {
      std::vector<Trigger*> met;
      Container& container = isGhost() ? gClientContainer : gServerContainer;
      container.findObjects(getWorldBox(), TriggerObjectType, &collect, &met);
      for (U32 i = 0; i < times; ++i)
         for (Trigger* trigger : met)
            trigger->notifyPotentialEnter(this);
   }

   DECLARE_CONOBJECT(BoxMover);

private:
   static void collect(SceneObject* object, void* key)
   {
      if (Trigger* trigger = dynamic_cast<Trigger*>(object))
         static_cast<std::vector<Trigger*>*>(key)->push_back(trigger);
   }
};
