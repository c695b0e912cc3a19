// LightDescription: its fields, its network form and the light and flare it gives its users.
#include "V3D/lightDescription.h"

#include "V3D/dataBlockNet.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"

IMPLEMENT_CO_DATABLOCK_V1(LightDescription);

ConsoleDataBlockPtrType(TypeLightDescriptionPtr, LightDescription)

void LightDescription::initPersistFields()
{
   addGroup("Light");
   addField("color", TypeColorF, Offset(color, LightDescription));
   addField("brightness", TypeF32, Offset(brightness, LightDescription));
   addField("range", TypeF32, Offset(range, LightDescription));
   addField("castShadows", TypeBool, Offset(castShadows, LightDescription));
   endGroup("Light");

   addGroup("Light Animation");
   // Scripts know this reference as animationType and the one under Misc as flareType, while the
   // members are animationData and flareData. Renaming either string would break the datablocks
   // that set it.
   addField("animationType", TypeLightAnimDataPtr, Offset(animationData, LightDescription));
   addField("animationPeriod", TypeF32, Offset(animationPeriod, LightDescription));
   addField("animationPhase", TypeF32, Offset(animationPhase, LightDescription));
   endGroup("Light Animation");

   addGroup("Misc");
   addField("flareType", TypeLightFlareDataPtr, Offset(flareData, LightDescription));
   addField("flareScale", TypeF32, Offset(flareScale, LightDescription));
   endGroup("Misc");

   LightManager::initLightFields();
   Parent::initPersistFields();
}

void LightDescription::submitLight(LightState* state, const MatrixF& transform, LightManager* manager,
                                   SimObject* owner)
{
   // A state without a light is left untouched, and nothing is registered.
   LightInfo* light = state->lightInfo;
   if (!light)
      return;
   // One radius serves all three axes: the default range of 5 becomes (5, 5, 5).
   light->range = Point3F(range, range, range);
   light->color = color;
   light->castShadows = castShadows;
   light->transform = transform;

   // Comes after the plain assignments, so that they cannot overwrite what an animation puts into
   // the light.
   if (animationData)
   {
      state->animState.fullBrightness = brightness;
      state->animState.animationPeriod = animationPeriod;
      state->animState.animationPhase = animationPhase;
      animationData->animate(&state->animState);
   }
   // Registered last, when the light is completely filled. Without a manager the caller still gets
   // its light filled and animated.
   if (manager)
      manager->registerGlobalLight(light, owner);
}

void LightDescription::prepRender(SceneState* sceneState, LightState* state, const MatrixF& transform)
{
   if (!flareData)
      return;
   LightFlareState& flare = state->flareState;
   // LightFlareData divides the light's current brightness by this one. A light now at 0.5 with a
   // brightness of 2 here gives 0.25, so its flare is drawn at a quarter of its size.
   flare.fullBrightness = brightness;
   flare.scale = flareScale;
   flare.lightMat = transform;
   // The flare takes its colour from this light, so submitLight should have filled it before. The
   // state's worldRadius is not set here; at its default of -1 a vector light gets no occlusion
   // query and is tested by ray cast alone.
   flare.lightInfo = state->lightInfo;
   flareData->prepRender(sceneState, &flare);
}

namespace
{
   // Acts only on a reference that is still null and has a nonzero id, so a reference already set
   // is never replaced. The typed lookup can fail on an unknown id or on an object of another
   // type; the reference then ends up null and the caller carries on.
   template <class T>
   void resolve(T*& reference, U32 id, const char* what)
   {
      if (reference || id == 0)
         return;
      if (!Sim::findObject(SimObjectId(id), reference) || !reference)
      {
         reference = nullptr;
         Con::errorf("LightDescription::onAdd: Invalid packet, bad datablockId(%s): %d", what, S32(id));
      }
   }
}

bool LightDescription::resolveReferences()
{
   resolve(animationData, animationDataId, "animationData");
   resolve(flareData, flareDataId, "flareData");
   return true;
}

// By now unpackData has stored the ids, which is all it does with the two references. An id that
// cannot be resolved does not fail the load; the light then goes without that animation or flare.
bool LightDescription::preload(bool server, String& errorStr)
{
   Parent::preload(server, errorStr);
   resolveReferences();
   return true;
}

// Both references are cleared before the lookup because resolve skips those already set; without
// that the ids would not be looked up again.
void LightDescription::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only ids received from a server bring the references back.
   animationData = nullptr;
   flareData = nullptr;
   resolveReferences();
}

void LightDescription::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeColorF(color);
   stream->write(brightness);
   stream->write(range);
   stream->writeFlag(castShadows);
   stream->write(animationPeriod);
   stream->write(animationPhase);
   stream->write(flareScale);
   // The references travel as ids, since a pointer means nothing on the other machine. They come
   // last here and in unpackData, and the two lists must stay in step.
   DataBlockNet::writeId(stream, animationData);
   DataBlockNet::writeId(stream, flareData);
}

void LightDescription::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readColorF(color);
   stream->read(&brightness);
   stream->read(&range);
   castShadows = stream->readFlag();
   stream->read(&animationPeriod);
   stream->read(&animationPhase);
   stream->read(&flareScale);
   animationDataId = DataBlockNet::readId(stream);
   flareDataId = DataBlockNet::readId(stream);
}

ConsoleMethod(LightDescription, apply, void, 2, 2, "force an inspectPostApply for the benefit of tweaking via the console")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->inspectPostApply();
}
