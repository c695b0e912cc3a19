// ShapeBase's blow-up on a client: the explosion at the centre of the object and its debris shape broken
// into pieces thrown around the damage direction.
#include "V3D/shapeBase.h"

#include "V3D/debris.h"
#include "V3D/effects/explosion.h"
#include "console/console.h"
#include "environment/waterObject.h"
#include "math/mathUtils.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "ts/shapePart.h"
#include "ts/tsShapeInstance.h"

#include <memory>

namespace
{
   /// Widest angle between a piece's direction and the damage direction, degrees.
   constexpr F32 MaxDebrisTilt = 50.0f;

   // Passed to the container search as an untyped key: the caller fills in the point, and the
   // callback leaves its answer in the flag.
   struct UnderwaterQuery
   {
      Point3F point;
      bool under = false;
   };

   /// The pieces' datablock of shapes that name none: every field at its default.
   DebrisData& defaultDebris()
   {
      static DebrisData data;
      return data;
   }

   // Called for each object the search finds. The flag is OR-ed, so once one water body covers the
   // point, a later one that does not cover it cannot clear the result.
   void findWaterAbove(SceneObject* object, void* key)
   {
      auto* query = static_cast<UnderwaterQuery*>(key);
      if (auto* water = dynamic_cast<WaterObject*>(object))
         query->under = query->under || water->isUnderwater(query->point);
   }
}

void ShapeBase::blowUp()
{
   ShapeBaseData* data = getShapeData();
   if (!data)
      return;

   Point3F center;
   mObjBox.getCenter(&center);
   center += getPosition();
   MatrixF trans = getTransform();
   trans.setPosition(center);

   UnderwaterQuery water{center};
   // The search result only chooses the underwater explosion, so without one the search is skipped
   // and the ordinary explosion is used even in water.
   if (data->underwaterExplosion && getContainer())
      getContainer()->findObjects(getWorldBox(), WaterObjectType, findWaterAbove, &water);
   ExplosionData* explosionData = water.under && data->underwaterExplosion ? data->underwaterExplosion
                                                                           : data->explosion;
   if (explosionData)
   {
      auto* explosion = new Explosion;
      explosion->setDataBlock(explosionData);
      explosion->setTransform(trans);
      explosion->setInitialState(center, mDamageDir, 1.0f);
      // An explosion that fails to register is still owned here and must be deleted.
      if (!explosion->registerObject())
      {
         Con::errorf("ShapeBase(%s)::explode: couldn't register explosion", data->getName() ? data->getName() : "");
         delete explosion;
      }
   }

   if (data->debrisShape.isValid())
   {
      // Every piece receives this same instance along with its part, so it is held by shared
      // pointer and not tied to this block.
      auto source = std::make_shared<TSShapeInstance>(data->debrisShape, true);
      source->animate();
      Vector<ShapePart*> parts;
      ShapePart::breakShape(source.get(), 0, parts, nullptr, nullptr, 0);

      // Written into the datablock itself, so later blow-ups of shapes using it find the default
      // already set; the static object behind it outlives them.
      if (!data->debris)
         data->debris = &defaultDebris();
      for (ShapePart* part : parts)
      {
         // Each piece tilts 0 to 50 degrees off the damage direction, at a random turn around it.
         const Point3F direction = MathUtils::randomDir(mDamageDir, 0.0f, MaxDebrisTilt, 0.0f, 360.0f);
         auto* debris = new Debris;
         debris->setPart(part, source);
         debris->setDataBlock(data->debris);
         debris->setTransform(trans);
         debris->init(center, direction);
         if (!debris->registerObject())
         {
            Con::warnf("Could not register debris for class: %s", data->getName() ? data->getName() : "");
            delete debris;
         }
      }
   }

   // Reset only after both the explosion and the pieces have used it; a blow-up with no new damage
   // direction then throws along +Z.
   mDamageDir = Point3F(0.0f, 0.0f, 1.0f);
}
