// Lightning: automatic and scripted strikes on the server, targets below the sky, the strike event, and the
// client's strikes, thunder and bolt drawing.
#include "V3D/effects/lightning.h"

#include "V3D/gameConnection.h"
#include "V3D/player.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "math/mRandom.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "terrain/terrData.h"

#include <algorithm>

// The server counts ticks and, at the set rate, picks a point in the box, looks for something to
// hit there, has the datablock's script deal damage and posts an event to the client connections.
// The event carries fractions of the box, so a client works out the ground point from its own
// ghost's position and scale. It keeps strikes and pending thunder delays in two lists:
// advanceTime ages both, and renderObject draws the strikes. Position, scale and fields reach
// clients through packUpdate and unpackUpdate, whose order must match.
IMPLEMENT_CO_NETOBJECT_V1(Lightning);

namespace
{
   constexpr U32 TickMs = 32;
   constexpr F32 SoundSpeed = 330.0f;
   constexpr F32 ThunderNowDelay = 0.03f;

   /// The centre of an object's box, scaled and placed as the object is.
   Point3F boxCentre(const SceneObject* object)
   {
      Point3F centre = object->getObjBox().getCenter();
      // The box is in object space, so scaling comes before the transform: a centre of (0, 0, 1)
      // with scale 2 lies 2 units up the object's own axis before it is rotated and moved.
      centre.convolve(object->getScale());
      object->getTransform().mulP(centre);
      return centre;
   }

   // The key is the address of the vector findTarget passes to findObjects; the cast is unchecked,
   // so another caller must pass the same vector type.
   void collect(SceneObject* object, void* key) { static_cast<std::vector<SceneObject*>*>(key)->push_back(object); }
}

MRandomLCG& Lightning::getThunderRandom()
{
   // Built on the first call and shared by all Lightning objects, so choosing thunder does not
   // advance globalRandom.
   static MRandomLCG generator;
   return generator;
}

Lightning::Lightning()
{
   // ScopeAlways keeps the object ghosted to clients wherever they look. Strike events rely on
   // this: one whose lightning has no ghost index is sent empty.
   mNetFlags |= Ghostable | ScopeAlways;
   mTypeMask |= StaticObjectType | EnvironmentObjectType;
   setScale(Point3F(512.0f, 512.0f, 300.0f));
}

void Lightning::initPersistFields()
{
   addGroup("Strikes");
   addField("strikesPerMinute", TypeS32, Offset(strikesPerMinute, Lightning));
   addField("strikeWidth", TypeF32, Offset(strikeWidth, Lightning));
   addField("strikeRadius", TypeF32, Offset(strikeRadius, Lightning));
   endGroup("Strikes");
   addGroup("Colors");
   addField("color", TypeColorF, Offset(color, Lightning));
   addField("fadeColor", TypeColorF, Offset(fadeColor, Lightning));
   endGroup("Colors");
   addGroup("Bolts");
   addField("chanceToHitTarget", TypeF32, Offset(chanceToHitTarget, Lightning));
   addField("boltStartRadius", TypeF32, Offset(boltStartRadius, Lightning));
   addField("useFog", TypeBool, Offset(useFog, Lightning));
   endGroup("Bolts");
   Parent::initPersistFields();
}

bool Lightning::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A unit box centred on the origin makes the scale the size in world units: the default covers
   // 512 by 512 and reaches 150 above and below the position. The halved scales in the strike code
   // rest on this.
   setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
   resetWorldBox();
   addToScene();
   return true;
}

void Lightning::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

bool Lightning::onNewDataBlock(GameBaseData* dataBlock)
{
   // Null for a datablock of another type, and assigned before the parent has its say, so the
   // sound, thunder and texture code must keep testing the pointer.
   mLightningData = dynamic_cast<LightningData*>(dataBlock);
   if (!mLightningData || !Parent::onNewDataBlock(dataBlock))
      return false;
   if (isServerObject())
      scriptOnNewDataBlock();
   return true;
}

// --- server strikes -----------------------------------------------------------------------------------------

U32 Lightning::strikeInterval() const
{
   // A rate of 0 would divide by zero and a negative one would strike every tick: neither strikes.
   if (strikesPerMinute <= 0)
      return 0;
   // For 12 strikes a minute this is 60 / 12 * 1000 = 5000 ms.
   return U32(60.0f / F32(strikesPerMinute) * 1000.0f);
}

void Lightning::processTick(const Move* move)
{
   Parent::processTick(move);
   if (isGhost())
      return;
   const U32 interval = strikeInterval();
   if (interval == 0)
      return;
   mLastThink += TickMs;
   if (mLastThink > interval)
   {
      strikeRandomPoint();
      // Subtracting the interval instead of clearing the counter keeps the average rate exact. At
      // 5000 ms the first strike comes after 157 ticks (5024 ms) and carries 24 over, so the next
      // needs only 156. At most one strike happens per tick.
      mLastThink -= interval;
   }
}

// Gathers objects whose boxes meet the search box, then keeps those that are the first thing a
// vertical ray through their box centre hits, so a player under a roof is no target. The highest
// centre wins, and on equal heights the one found first stays.
SceneObject* Lightning::findTarget(const Point3F& point) const
{
   const Point3F& scale = getScale();
   const Point3F reach(strikeRadius, strikeRadius, scale.z / 2.0f);
   std::vector<SceneObject*> candidates;
   gServerContainer.findObjects(Box3F(point - reach, point + reach), TargetTypes, collect, &candidates);

   const F32 top = getPosition().z + scale.z / 2.0f;
   const F32 bottom = getPosition().z - scale.z / 2.0f;
   SceneObject* best = nullptr;
   F32 bestHeight = 0.0f;
   for (SceneObject* candidate : candidates)
   {
      const Point3F centre = boxCentre(candidate);
      RayInfo hit;
      if (!gServerContainer.castRay(Point3F(centre.x, centre.y, top), Point3F(centre.x, centre.y, bottom), 0xFFFFFFFF,
                                    &hit) ||
          hit.object != candidate)
         continue;
      if (!best || centre.z > bestHeight)
      {
         best = candidate;
         bestHeight = centre.z;
      }
   }
   return best;
}

void Lightning::strikeRandomPoint()
{
   if (isGhost())
      return;
   // r2 belongs to x and r1 to y, both here and in the postStrike call at the end. Swapping them
   // in one place would make clients show the strike away from the point searched.
   const F32 r1 = globalRandom.randF();
   const F32 r2 = globalRandom.randF();
   const Point3F& scale = getScale();
   const Point3F point =
      getPosition() + Point3F(scale.x * r2 - scale.x / 2.0f, scale.y * r1 - scale.y / 2.0f, 0.0f);

   SceneObject* target = nullptr;
   if (SceneObject* candidate = findTarget(point))
      if (globalRandom.randF() <= chanceToHitTarget)
      {
         // A player without a controlling client is passed over, and the strike then lands at the
         // random point. Other candidates fail the cast and need no client.
         auto* player = dynamic_cast<Player*>(candidate);
         if (!player || player->getControllingClient())
         {
            const Point3F at = boxCentre(candidate);
            char id[32], position[96];
            dSprintf(id, sizeof(id), "%d", candidate->getId());
            dSprintf(position, sizeof(position), "%f %f %f", at.x, at.y, at.z);
            // Damage is left to the datablock's script. Without a datablock nothing is damaged,
            // yet the target is still sent and clients still aim at it.
            if (mDataBlock)
               Con::executef6(mDataBlock, "applyDamage", getIdString(), id, position, "0.000000 0.000000 1.000000");
            target = candidate;
         }
      }
   postStrike(r2, r1, target);
}

void Lightning::warningFlashes()
{
   if (!isGhost())
      postStrike(0.5f, 0.5f, nullptr);
}

void Lightning::postStrike(F32 fractionX, F32 fractionY, SceneObject* target)
{
   // Each connection gets its own event, because pack turns the lightning and target into ghost
   // indices of that one connection.
   if (SimGroup* clients = Sim::getClientGroup())
      for (SimObject* member : *clients)
         if (auto* connection = dynamic_cast<NetConnection*>(member))
            connection->postNetEvent(new LightningStrikeEvent(this, fractionX, fractionY, target));
}

// --- client strikes ---------------------------------------------------------------------------------------------

Point3F Lightning::groundPoint(F32 fractionX, F32 fractionY) const
{
   const Point3F& pos = getPosition();
   const Point3F& scale = getScale();
   // The same mapping as in strikeRandomPoint: with the position at x = 100, a scale of 512 and a
   // fraction of 0.25, x is 100 + 128 - 256 = -28. The height stays 0 if neither the ray nor the
   // terrain supplies one.
   Point3F ground(pos.x + fractionX * scale.x - scale.x / 2.0f, pos.y + fractionY * scale.y - scale.y / 2.0f, 0.0f);
   RayInfo hit;
   if (gClientContainer.castRay(Point3F(ground.x, ground.y, pos.z + scale.z / 2.0f),
                                Point3F(ground.x, ground.y, pos.z - scale.z / 2.0f), GroundTypes, &hit))
   {
      ground.z = hit.point.z;
      return ground;
   }
   // Reached when nothing lies between the top and bottom of the box, for instance over terrain
   // below it. The height lookup works in terrain space, so the point is taken there and the
   // result brought back to world space.
   auto* terrain = gClientSceneGraph ? dynamic_cast<TerrainBlock*>(gClientSceneGraph->getTerrain()) : nullptr;
   if (terrain)
   {
      Point3F local = ground;
      terrain->getWorldTransform().mulP(local);
      F32 height = 0.0f;
      if (terrain->getHeight(Point2F(local.x, local.y), &height))
      {
         Point3F world(local.x, local.y, height);
         terrain->getTransform().mulP(world);
         ground.z = world.z;
      }
   }
   return ground;
}

void Lightning::processEvent(F32 fractionX, F32 fractionY, SceneObject* target)
{
   // The target's centre is read from the client's own copy of the object, so the bolts end where
   // the client shows it. The fractions serve only when there is no target.
   const Point3F ground = target ? boxCentre(target) : groundPoint(fractionX, fractionY);
   const F32 top = getPosition().z + getScale().z / 2.0f;

   LightningStrike strike;
   strike.endPoint = ground;
   for (LightningBolt& bolt : strike.bolts)
   {
      const F32 dy = randomFloatInRange(-boltStartRadius, boltStartRadius);
      const F32 dx = randomFloatInRange(-boltStartRadius, boltStartRadius);
      // The three bolts start at separate random points on the box top and meet at one end point.
      // Their shapes are drawn locally and differ between clients.
      bolt.startPoint = Point3F(ground.x + dx, ground.y + dy, top);
      bolt.endPoint = ground;
      bolt.width = strikeWidth;
      bolt.numMajorNodes = 10;
      bolt.maxMajorAngle = 30.0f;
      bolt.numMinorNodes = 4;
      bolt.maxMinorAngle = 15.0f;
      // createSplits branches off the major nodes, so generate must have filled them first; both
      // read the width, counts and angles set above.
      bolt.generate();
      bolt.createSplits();
      bolt.fadeTime = 1.0f;
      bolt.lifetime = 0.2f;
      // Each bolt waits up to a quarter of a second, so the three do not flash together.
      bolt.startTime = globalRandom.randF() * 0.25f;
   }
   mStrikes.push_front(std::move(strike));
   // Reads the stored strike because the local one has just been moved from.
   scheduleThunder(mStrikes.front());

   if (mLightningData && mLightningData->strikeSound)
      if (SFXSystem* sfx = SFXSystem::getSingleton())
      {
         MatrixF at(true);
         at.setPosition(ground);
         sfx->playOnce(mLightningData->strikeSound, &at);
      }
}

void Lightning::scheduleThunder(const LightningStrike& strike)
{
   if (!mLightningData || mLightningData->numThunders == 0)
      return;
   GameConnection* connection = GameConnection::getConnectionToServer();
   MatrixF camera;
   if (!connection || !connection->getControlCameraTransform(0.0f, &camera))
      return;
   const Point3F eye = camera.getPosition();
   const F32 dx = eye.x - strike.endPoint.x;
   const F32 dy = eye.y - strike.endPoint.y;
   // Only horizontal distance counts, so the height of the strike does not delay its thunder. At
   // 660 units the wait is 660 / 330 = 2 seconds; within 9.9 units it plays at once.
   const F32 delay = mSqrt(dx * dx + dy * dy) / SoundSpeed;
   if (delay <= ThunderNowDelay)
      playThunder();
   else
      mThunders.push_front(delay);
}

void Lightning::playThunder()
{
   // Checked again although scheduleThunder did so, because the datablock may change while a delay
   // is pending, and a count of 0 would make the modulo below divide by zero.
   if (!mLightningData || mLightningData->numThunders == 0)
      return;
   // preload moves the set sounds to the front, so an index below numThunders names a filled slot.
   SFXProfile* thunder = mLightningData->thunderSounds[getThunderRandom().randI() % mLightningData->numThunders];
   if (SFXSystem* sfx = SFXSystem::getSingleton())
      sfx->playOnce(thunder);
}

void Lightning::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   for (auto it = mStrikes.begin(); it != mStrikes.end();)
   {
      // Bolts age with their strike, including those still waiting to start. The strike's own
      // clock, not the bolts' fade, decides when all three are dropped.
      for (LightningBolt& bolt : it->bolts)
         bolt.update(dt);
      it->elapsedTime += dt;
      it = it->elapsedTime > it->lifetime ? mStrikes.erase(it) : std::next(it);
   }
   for (auto it = mThunders.begin(); it != mThunders.end();)
   {
      *it -= dt;
      if (*it <= 0.0f)
      {
         // erase returns the next entry, so the loop must not step again here; several delays may
         // run out in one call, and each plays its own thunder.
         it = mThunders.erase(it);
         playThunder();
      }
      else
         ++it;
   }
}

// --- ghosting -------------------------------------------------------------------------------------------------

U32 Lightning::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & (InitialUpdateMask | FieldsMask)))
   {
      const Point3F pos = getPosition();
      const Point3F& scale = getScale();
      // Sixteen floats in an order that unpackUpdate repeats exactly. A value added, removed or
      // moved on one side alone shifts everything read after it.
      for (F32 v : {pos.x, pos.y, pos.z, scale.x, scale.y, scale.z, strikeWidth, chanceToHitTarget, strikeRadius,
                    boltStartRadius, color.red, color.green, color.blue, fadeColor.red, fadeColor.green,
                    fadeColor.blue})
         stream->write(v);
      stream->writeFlag(useFog);
      stream->write(strikesPerMinute);
   }
   return retMask;
}

void Lightning::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Without the flag no fields follow, and the ghost keeps what it has.
   if (!stream->readFlag())
      return;
   Point3F pos, scale;
   for (F32* v : {&pos.x, &pos.y, &pos.z, &scale.x, &scale.y, &scale.z, &strikeWidth, &chanceToHitTarget,
                  &strikeRadius, &boltStartRadius, &color.red, &color.green, &color.blue, &fadeColor.red,
                  &fadeColor.green, &fadeColor.blue})
      stream->read(v);
   useFog = stream->readFlag();
   stream->read(&strikesPerMinute);
   setPosition(pos);
   mObjScale = scale;
}

// --- drawing ----------------------------------------------------------------------------------------------------

bool Lightning::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // Repeated calls with the same state and key add only one render instance; a second would draw
   // the additive bolts twice as bright.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   RenderPassManager* pass = state->getRenderPass();
   if (!state->isObjectRendered(this) || !pass)
      return false;
   ObjectRenderInst* ri = pass->allocInst<ObjectRenderInst>();
   ri->type = RenderPassManager::RIT_Foliage.getHashCaseInsensitive();
   ri->renderDelegate.bind(this, &Lightning::renderObject);
   pass->addInst(ri);
   return false;
}

void Lightning::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFXDevice::get();
   // Passes that force their own material are skipped, since the bolts are drawn directly and
   // cannot take it.
   if (overrideMat || !device)
      return;
   if (!mStateBlock)
   {
      GFXStateBlockDesc desc;
      // Additive blending lets overlapping bolts brighten each other without sorting. Culling is
      // off because a ribbon turned to the camera may have either winding, and without depth
      // writes it hides nothing drawn later.
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendOne);
      desc.setCullMode(GFXCullNone);
      desc.zWriteEnable = false;
      desc.samplersDefined = true;
      desc.samplers[0].magFilter = GFXTextureFilterLinear;
      desc.samplers[0].minFilter = GFXTextureFilterLinear;
      mStateBlock = device->createStateBlock(desc);
   }
   device->setStateBlock(mStateBlock);
   const Point3F camera = state ? state->getCameraPosition() : Point3F(0, 0, 0);
   for (LightningStrike& strike : mStrikes)
   {
      device->setTexture(0, mLightningData ? mLightningData->strikeTextureHandles[0].getPointer() : nullptr);
      for (LightningBolt& bolt : strike.bolts)
      {
         // The colour is set before render, which sets none itself, so the branches share it.
         // percentFade goes on growing past 1 while the strike lives, hence the floor at 0.
         if (bolt.isFading)
            PrimBuild::color4f(fadeColor.red, fadeColor.green, fadeColor.blue, std::max(0.0f, 1.0f - bolt.percentFade));
         else
            PrimBuild::color(color);
         bolt.render(camera);
      }
   }
}

ConsoleMethod(Lightning, warningFlashes, void, 2, 2, "")
{
   object->warningFlashes();
}

ConsoleMethod(Lightning, strikeRandomPoint, void, 2, 2, "")
{
   // Does not touch the tick counter, so a scripted strike comes on top of the automatic ones and
   // does not delay them.
   object->strikeRandomPoint();
}

ConsoleMethod(Lightning, strikeObject, void, 3, 3, "(ShapeBase id)")
{
   // Accepted for scripts that call it; a strike on a chosen object does nothing more.
   ShapeBase* shape = nullptr;
   if (!object->isGhost())
      Sim::findObject(argv[2], shape);
}
