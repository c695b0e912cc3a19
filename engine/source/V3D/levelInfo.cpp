// Level info: its fields, pushing them into the engine, the light-manager handler and ghosting.
#include "V3D/levelInfo.h"

#include "V3D/decal/decalManager.h"
#include "V3D/gameFrameworkHooks.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/lightManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sim/netConnection.h"

#include <cmath>

IMPLEMENT_CO_NETOBJECT_V1(LevelInfo);

// Subscribes here rather than in onAdd, so activations reach the handler for the object's whole
// life, even before it is registered.
LevelInfo::LevelInfo()
{
   mNetFlags |= ScopeAlways | Ghostable;
   LightManager::activateSignal().notify(this, &LevelInfo::onLMActivate, 0.01f);
}

LevelInfo::~LevelInfo()
{
   // Must mirror the constructor's subscription; otherwise the signal would call into a destroyed
   // object.
   LightManager::activateSignal().remove(this, &LevelInfo::onLMActivate);
}

// Declaring the fields does not apply them. The values reach the engine through updateSceneGraph,
// called when the object is added, after an inspector edit, and after an update to a registered
// ghost.
void LevelInfo::initPersistFields()
{
   addGroup("Visibility");
   addField("nearClip", TypeF32, Offset(mNearClip, LevelInfo));
   addField("visibleDistance", TypeF32, Offset(mVisibleDistance, LevelInfo));
   addField("decalBias", TypeF32, Offset(mDecalBias, LevelInfo),
            "NearPlane bias used when rendering Decal and DecalRoad. This should be tuned to the visibleDistance in "
            "your level.");
   endGroup("Visibility");

   addGroup("Fog");
   addField("fogColor", TypeColorF, Offset(mFogColor, LevelInfo), "The default color for the scene fog.");
   addField("fogDensity", TypeF32, Offset(mFogDensity, LevelInfo),
            "The 0 to 1 density value for the exponential fog falloff.");
   addField("fogDensityOffset", TypeF32, Offset(mFogDensityOffset, LevelInfo),
            "An offset from the camera in meters for moving the start of the fog effect.");
   addField("fogAtmosphereHeight", TypeF32, Offset(mFogAtmosphereHeight, LevelInfo),
            "A height in meters for altitude fog falloff.");
   endGroup("Fog");

   addGroup("LevelInfo");
   addField("canvasClearColor", TypeColorI, Offset(mCanvasClearColor, LevelInfo),
            "The color used to clear the background before the scene or any GUIs are rendered.");
   endGroup("LevelInfo");

   addGroup("Lightmap Support");
   addField("advancedLightmapSupport", TypeBool, Offset(mAdvancedLightmapSupport, LevelInfo),
            "Enable expanded support for mixing static and dynamic lighting (more costly)");
   endGroup("Lightmap Support");

   Parent::initPersistFields();
}

bool LevelInfo::onAdd()
{
   if (!Parent::onAdd())
      return false;
   updateSceneGraph();
   return true;
}

// The settings already pushed are not restored, so they stay in force until something else sets
// them.
void LevelInfo::onRemove()
{
   Parent::onRemove();
}

// Applies the edit on this side first, which also corrects the near clip, then marks the object so
// that the ghosts receive the new values.
void LevelInfo::inspectPostApply()
{
   updateSceneGraph();
   setMaskBits(AllMask);
   Parent::inspectPostApply();
}

void LevelInfo::updateSceneGraph()
{
   SceneGraph* graph = isClientObject() ? gClientSceneGraph : gServerSceneGraph;
   // Written as a negated comparison so that NaN is caught along with zero and negative values.
   // The correction goes into the field itself, so the getter and packUpdate report the value in
   // use.
   if (!(mNearClip > 0.0f))
      mNearClip = 0.001f;
   if (graph)
   {
      graph->setNearClip(mNearClip);
      graph->setVisibleDistance(mVisibleDistance);
      SceneFogData fog;
      fog.density = mFogDensity;
      fog.densityOffset = mFogDensityOffset;
      fog.atmosphereHeight = mFogAtmosphereHeight;
      fog.color = mFogColor;
      graph->setFogData(fog);
   }
   gDecalBias = mDecalBias;
   // A light manager that became active before this object existed sent its signal too early to be
   // heard, so the handler is run by hand for the current one. A manager other than "ADVLM" is
   // turned away there.
   if (isClientObject() && gClientSceneGraph && gClientSceneGraph->getLightManager())
      onLMActivate(gClientSceneGraph->getLightManager()->getId().utf8(), true);
   GameFramework::setCanvasClearColor(mCanvasClearColor);
}

void LevelInfo::onLMActivate(const char* managerId, bool activated)
{
   if (!activated || !managerId || String(managerId) != String("ADVLM") || !gClientSceneGraph)
      return;
   // The name alone does not prove the type, so the cast decides; a different or absent manager
   // gives null and the setting is not applied.
   auto* manager = dynamic_cast<AdvancedLightManager*>(gClientSceneGraph->getLightManager());
   if (manager && manager->getLightBinManager())
      manager->getLightBinManager()->setAdvancedLightmapSupport(mAdvancedLightmapSupport);
}

// The mask is not consulted for these fields. Their order and types must match unpackUpdate
// exactly, since nothing in the stream identifies them.
U32 LevelInfo::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   stream->write(mNearClip);
   stream->write(mVisibleDistance);
   stream->write(mDecalBias);
   stream->write(mFogDensity);
   stream->write(mFogDensityOffset);
   stream->write(mFogAtmosphereHeight);
   stream->writeColorF(mFogColor);
   stream->writeColorI(mCanvasClearColor);
   stream->writeFlag(mAdvancedLightmapSupport);
   return retMask;
}

// Reads everything into locals and assigns only after the checks, so a truncated or invalid update
// leaves the previous settings whole.
void LevelInfo::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // Filled in the order packUpdate writes: near clip, visible distance, decal bias, then the
   // three fog values.
   F32 values[6];
   for (F32& value : values)
      stream->read(&value);
   ColorF fogColor;
   ColorI clearColor;
   stream->readColorF(fogColor);
   stream->readColorI(clearColor);
   const bool lightmaps = stream->readFlag();
   if (stream->hasError())
      return;
   // NaN and infinity are refused for all six numbers. A finite near clip of zero or less is
   // accepted here and corrected in updateSceneGraph.
   for (F32 value : values)
      if (!std::isfinite(value))
      {
         NetConnection::setLastError("Invalid packet. (LevelInfo values)");
         return;
      }
   mNearClip = values[0];
   mVisibleDistance = values[1];
   mDecalBias = values[2];
   mFogDensity = values[3];
   mFogDensityOffset = values[4];
   mFogAtmosphereHeight = values[5];
   mFogColor = fogColor;
   mCanvasClearColor = clearColor;
   mAdvancedLightmapSupport = lightmaps;
   // Before registration the values are only stored; onAdd pushes them.
   if (isProperlyAdded())
      updateSceneGraph();
}
