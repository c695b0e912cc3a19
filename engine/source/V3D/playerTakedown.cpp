// Player's paired takedown: the victim found by a ray from the eye, and the attacker snapping the victim
// into place in front of it, both playing matching script actions that reach every client.
#include "V3D/player.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

SceneObject* Player::getVictim(F32 distance)
{
   MatrixF eye;
   getEyeTransform(&eye);
   const Point3F start = eye.getPosition();
   const Point3F end = start + eye.getForwardVector() * distance;
   Container* container = getContainer();
   if (!container)
      return nullptr;
   disableCollision();
   RayInfo hit;
   const bool found = container->castRay(start, end, ShapeBaseObjectType, &hit);
   enableCollision();
   return found ? hit.object : nullptr;
}

void Player::doBrutal(const char* offenderSeq, const char* victimSeq, ShapeBase* victim, F32 victimAngle,
                      F32 pairDistance)
{
   if (!victim)
      return;
   // A character stands upright, so its turn is its heading (0 along +y, growing toward +x).
   const VectorF forward = getTransform().getForwardVector();
   const F32 turn = mAtan(forward.x, forward.y);
   const Point3F at = getPosition() + Point3F(mSin(turn), mCos(turn), 0.0f) * pairDistance;
   MatrixF placed;
   placed.set(Point3F(0.0f, 0.0f, turn + mDegToRad(victimAngle)));
   placed.setPosition(at);

   setTransform(getTransform());
   victim->setTransform(placed);
   setActionThreadByName(offenderSeq, false, true, true);
   // Anything else is placed without an animation: only characters have the action list.
   if (auto* character = dynamic_cast<Player*>(victim))
      character->setActionThreadByName(victimSeq, false, true, true);
}

ConsoleMethod(Player, getVictim, S32, 3, 3, "F32 distance")
{
   SceneObject* victim = object->getVictim(F32(dAtof(argv[2])));
   return victim ? S32(victim->getId()) : 0;
}

ConsoleMethod(Player, doBrutal, void, 7, 7,
              "const char* offenderSeq, const char* victimSeq, ShapeBase* victim, F32 victimAngle, F32 pairDistance")
{
   auto* victim = dynamic_cast<ShapeBase*>(Sim::findObject(argv[4]));
   object->doBrutal(argv[2], argv[3], victim, F32(dAtof(argv[5])), F32(dAtof(argv[6])));
}
