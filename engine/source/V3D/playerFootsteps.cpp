// Player footsteps on clients: the foot triggers of the animation, footprints, dust and the footstep and
// landing sounds chosen by the material underfoot.
#include "V3D/player.h"

#include "V3D/decal/decalManager.h"
#include "V3D/effects/explosion.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

namespace
{
   constexpr U32 GroundMask = StaticObjectType | TerrainObjectType | InteriorObjectType | VehicleObjectType;

   /// Footstep sound numbers of materials: soft, hard, metal, snow.
   constexpr S32 MetalSurface = 2;

   // Ignores a null profile and a missing sound system, so the callers pass datablock slots
   // without testing them.
   void playOnce(SFXProfile* profile, const MatrixF& at)
   {
      if (SFXSystem* system = SFXSystem::getSingleton(); profile && system)
         system->playOnce(profile, &at);
   }

   /// The ground under a foot: a ray from just above it to 2 below.
   bool groundUnder(Container* container, const Point3F& foot, RayInfo* hit)
   {
      // Starting 0.01 above the foot keeps ground that is level with it inside the ray. No
      // container counts as no ground.
      return container &&
             container->castRay(foot + Point3F(0.0f, 0.0f, 0.01f), foot - Point3F(0.0f, 0.0f, 2.0f), GroundMask, hit);
   }

   const Material* materialOf(const RayInfo& hit)
   {
      return hit.material ? static_cast<BaseMatInstance*>(hit.material)->getMaterial() : nullptr;
   }

   bool isVehicle(const RayInfo& hit)
   {
      return hit.object && (hit.object->getTypeMask() & VehicleObjectType);
   }
}

void Player::updateFootsteps()
{
   if (!mShapeInstance)
      return;
   const bool left = mShapeInstance->getTriggerState(1);
   const bool right = mShapeInstance->getTriggerState(2);
   const bool third = mShapeInstance->getTriggerState(3);
   const bool fourth = mShapeInstance->getTriggerState(4);
   PlayerData* data = getPlayerData();

   if (left || right)
   {
      // When both triggers are set the step counts as the left foot, and triggers 3 and 4 have no
      // effect in that call.
      stepFoot(left);
      return;
   }
   if (!(third || fourth) || !data || !data->playerExplosion)
      return;
   MatrixF eye;
   getEyeTransform(&eye);
   const Point3F at = eye.getPosition();
   auto* explosion = new Explosion;
   explosion->setDataBlock(data->playerExplosion);
   MatrixF place(true);
   place.setPosition(at);
   explosion->setTransform(place);
   explosion->setInitialState(at, Point3F(0.0f, 0.0f, 0.0f), 1.0f);
   if (!explosion->registerObject())
   {
      Con::errorf("Projectile(%s)::explode: couldn't register explosion", data->getName() ? data->getName() : "");
      // Registration failed, so this code still owns the explosion and has to free it.
      delete explosion;
   }
}

void Player::stepFoot(bool leftFoot)
{
   PlayerData* data = getPlayerData();
   if (!data)
      return;
   Point3F foot;
   // The offset is sideways in object space: with decalOffset 0.2 the left foot is at x = -0.2 and
   // the right at +0.2 before the render transform moves the point into the world.
   getRenderTransform().mulP(Point3F(leftFoot ? -data->decalOffset : data->decalOffset, 0.0f, 0.0f), &foot);
   RayInfo hit;
   if (!groundUnder(getContainer(), foot, &hit))
      return;
   const Material* material = materialOf(hit);

   // The print lies at the ray's hit point but takes the body's up and right axes, so it turns
   // with the player and not with the slope.
   if (data->decalData)
      if (DecalManager* decals = DecalManager::get())
      {
         VectorF up, right;
         getTransform().getColumn(2, &up);
         getTransform().getColumn(0, &right);
         decals->addDecal(hit.point, up, right, data->decalData);
      }

   if (hit.t <= 0.5f && mWaterCoverage == 0.0f && material && material->mShowDust && data->footPuffEmitter)
      if (ParticleEmitter* puff = ParticleEmitter::createRegistered(data->footPuffEmitter, data))
      {
         // The first two keys take the material's colours and the last two are white with zero
         // alpha, so a puff ends fully transparent.
         const ColorF colours[ParticleEmitter::PDC_NUM_KEYS] = {material->mEffectColor[0], material->mEffectColor[1],
                                                                ColorF(1.0f, 1.0f, 1.0f, 0.0f),
                                                                ColorF(1.0f, 1.0f, 1.0f, 0.0f)};
         puff->setKeyColours(colours);
         puff->emitBurst(foot, Point3F(0.0f, 0.0f, 1.0f), data->footPuffRadius, data->footPuffNumParts);
         // The emitter is not kept in a member; it removes itself once its burst has died out.
         puff->deleteWhenEmpty();
      }

   const MatrixF& at = getTransform();
   // Water decides the sound before the material is looked at. With footSplashHeight 0.3, a
   // coverage of 0.2 is shallow, 0.7 is wading and 1.0 is underwater, where the right foot makes
   // no sound.
   if (mWaterCoverage > 0.0f)
   {
      if (mWaterCoverage < data->footSplashHeight)
         playOnce(data->sound[PlayerData::FootShallow], at);
      else if (mWaterCoverage < 1.0f)
         playOnce(data->sound[PlayerData::FootWading], at);
      else if (leftFoot)
      {
         playOnce(data->sound[PlayerData::FootUnderwater], at);
         playOnce(data->sound[PlayerData::FootBubbles], at);
      }
      return;
   }
   if (material && material->mFootstepSoundCustom)
   {
      playOnce(material->mFootstepSoundCustom, at);
      return;
   }
   // A custom sound has already returned above. Without a material a vehicle sounds like metal and
   // other ground gives -1, which the range test below turns into silence. The id is added to
   // FootSoft, so the four foot slots must stay consecutive and in id order.
   const S32 sound = material ? material->mFootstepSoundId : isVehicle(hit) ? MetalSurface : -1;
   if (sound >= 0 && sound <= 3)
      playOnce(data->sound[PlayerData::FootSoft + sound], at);
}

void Player::playImpactSound()
{
   PlayerData* data = getPlayerData();
   const bool dry = mWaterCoverage == 0.0f;
   // Cleared before the early returns, so a request is used up even when water, a missing
   // datablock or missing ground keeps it silent.
   mImpactSound = 0;
   if (!data || !dry)
      return;
   Point3F foot;
   // A landing probes one point only, on the right foot's side.
   getTransform().mulP(Point3F(data->decalOffset, 0.0f, 0.0f), &foot);
   RayInfo hit;
   if (!groundUnder(getContainer(), foot, &hit))
      return;
   const Material* material = materialOf(hit);
   if (material && material->mImpactSoundCustom)
   {
      playOnce(material->mImpactSoundCustom, getTransform());
      return;
   }
   S32 sound = material ? material->mImpactSoundId : 0;
   // Id 0 also stands for a missing material here, so a vehicle without one, or with id 0, gets
   // the metal sound.
   if (isVehicle(hit) && sound == 0)
      sound = MetalSurface;
   if (sound >= 1 && sound <= 3)
      playOnce(data->sound[PlayerData::ImpactSoft + sound], getTransform());
}
