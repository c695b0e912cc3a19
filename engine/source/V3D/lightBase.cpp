// LightBase: fields and console methods, adding and editing, mounting, the light handed to the manager,
// the animation controls and the flare and visualisation drawn each pass. The ghost update is in
// lightBaseNet.cpp.
#include "V3D/lightBase.h"

#include "V3D/volumeDraw.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneState.h"

#include <strings.h>

IMPLEMENT_CO_NETOBJECT_V1(LightBase);

bool LightBase::smRenderViz = false;

// The light lives exactly as long as this object. The animation state only borrows the pointer, so
// it must not be used after the destructor has deleted the light.
LightBase::LightBase()
{
   mTypeMask |= EnvironmentObjectType | LightObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
   mLight = LightManager::createLightInfo();
   mAnimState.lightInfo = mLight;
}

LightBase::~LightBase()
{
   delete mLight;
}

void LightBase::consoleInit()
{
   Con::addVariable("Light::renderViz", TypeBool, &smRenderViz);
}

void LightBase::initPersistFields()
{
   addGroup("Light");
   addField("isEnabled", TypeBool, Offset(mIsEnabled, LightBase));
   addField("color", TypeColorF, Offset(mColor, LightBase));
   addField("brightness", TypeF32, Offset(mBrightness, LightBase));
   addField("castShadows", TypeBool, Offset(mCastShadows, LightBase));
   addField("priority", TypeF32, Offset(mPriority, LightBase));
   endGroup("Light");

   addGroup("Light Animation");
   // This field is the same flag that playAnimation and pauseAnimation change. The period and
   // phase below are separate members, copied into the animation state at each submission.
   addField("animate", TypeBool, Offset(mAnimState.active, LightBase));
   addField("animationType", TypeLightAnimDataPtr, Offset(mAnimationData, LightBase));
   addField("animationPeriod", TypeF32, Offset(mAnimationPeriod, LightBase));
   addField("animationPhase", TypeF32, Offset(mAnimationPhase, LightBase));
   endGroup("Light Animation");

   addGroup("Misc");
   addField("flareType", TypeLightFlareDataPtr, Offset(mFlareData, LightBase));
   addField("flareScale", TypeF32, Offset(mFlareScale, LightBase));
   endGroup("Misc");

   LightManager::initLightFields();
   Parent::initPersistFields();
}

bool LightBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Shape the light before the object enters the scene, so that it is not met there with default
   // values.
   conformLights();
   addToScene();
   return true;
}

void LightBase::onRemove()
{
   // Unmounting comes first, while the object is still registered and the mount can still be told
   // to let go.
   unmount();
   removeFromScene();
   Parent::onRemove();
}

void LightBase::inspectPostApply()
{
   conformLights();
   // The mount bit is left out because editing fields does not change the mount; onMount and
   // onUnmount mark it.
   setMaskBits(EnabledMask | TransformMask | UpdateMask | DatablockMask);
}

void LightBase::setTransform(const MatrixF& mat)
{
   setMaskBits(TransformMask);
   Parent::setTransform(mat);
}

// Overwrites the light's current brightness, including one set by an animation, with the field's
// value; a running animation replaces it at the next submission.
void LightBase::conformCommon()
{
   mLight->color = mColor;
   mLight->brightness = mBrightness;
   mLight->castShadows = mCastShadows;
   mLight->priority = mPriority;
}

// --- mounting -------------------------------------------------------------------------------------------

void LightBase::onMount(SceneObject* object, S32 node)
{
   // Asks to be told when the mount is deleted, which is what brings onDeleteNotify into play.
   // Without it the light would keep a pointer to a dead object. onUnmount withdraws the request.
   deleteNotify(object);
   if (isServerObject())
      setMaskBits(MountedMask);
}

void LightBase::onUnmount(SceneObject* object, S32 node)
{
   clearNotify(object);
   if (isServerObject())
      setMaskBits(MountedMask);
}

void LightBase::unmount()
{
   // Keeps the mount in a local, because a successful unmountObject changes what getObjectMount
   // returns; the comparison below tells whether it worked.
   SceneObject* mount = getObjectMount();
   if (!mount)
      return;
   mount->unmountObject(this);
   // A mount of a class that keeps no list cannot unlink the light itself.
   if (getObjectMount() == mount)
   {
      // Does by hand what the mount did not: withdraws the notification asked for in onMount and
      // clears the link.
      clearNotify(mount);
      mMount.object = nullptr;
      mMount.link = nullptr;
   }
}

void LightBase::onDeleteNotify(SimObject* object)
{
   Parent::onDeleteNotify(object);
   // Notifications can come from objects other than the mount, and those must not detach the
   // light.
   if (object == getObjectMount())
      unmount();
}

void LightBase::advanceTime(F32)
{
   SceneObject* mount = getObjectMount();
   if (!mount)
      return;
   MatrixF mat(true);
   // Uses the mount's render transform, so the light follows the position being drawn rather than
   // the last tick's.
   mount->getRenderMountTransform(getMountNode(), &mat);
   mLight->transform = mat;
   // Calls the parent directly: LightBase::setTransform would mark TransformMask every frame while
   // mounted.
   Parent::setTransform(mat);
}

// --- the light ------------------------------------------------------------------------------------------

void LightBase::submitLights(LightManager* manager, bool staticLightsOnly)
{
   // A request for static lights only gets nothing from this class.
   if (!mIsEnabled || staticLightsOnly || !manager)
      return;
   if (mAnimState.active && mAnimationData)
   {
      // The base is the field, not the light's brightness, which animate overwrites; scaling that
      // again would compound from frame to frame. With mBrightness 2, a range of 0 to 1 and a
      // pulse a quarter of the way up, the light gets 0.5.
      mAnimState.fullBrightness = mBrightness;
      mAnimState.lightInfo = mLight;
      mAnimState.animationPeriod = mAnimationPeriod;
      mAnimState.animationPhase = mAnimationPhase;
      mAnimationData->animate(&mAnimState);
   }
   manager->registerGlobalLight(mLight, this);
}

void LightBase::setLightEnabled(bool enabled)
{
   if (enabled == mIsEnabled)
      return;
   mIsEnabled = enabled;
   setMaskBits(EnabledMask);
}

// Works without animation data too: the flag is set, but submitLights then registers the light
// unanimated.
void LightBase::playAnimation()
{
   if (mAnimState.active)
      return;
   mAnimState.active = true;
   setMaskBits(UpdateMask);
}

// Resuming and changing the animation mark separate bits, each only on a real change, so repeating
// the call with the same data sends nothing.
void LightBase::playAnimation(LightAnimData* animData)
{
   playAnimation();
   if (animData == mAnimationData)
      return;
   mAnimationData = animData;
   setMaskBits(DatablockMask);
}

// Leaves the light at the brightness the last animation step gave it, since only conformCommon or
// a further step writes it.
void LightBase::pauseAnimation()
{
   if (!mAnimState.active)
      return;
   mAnimState.active = false;
   setMaskBits(UpdateMask);
}

// --- drawing --------------------------------------------------------------------------------------------

bool LightBase::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // The same object can be offered more than once with the same state and key. Recording them
   // before the visibility test means that a rejected light is not tested again either, and its
   // flare is not prepared twice.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;

   // The flare is prepared before the pass check, so its own code sees passes other than the
   // diffuse one.
   if (mIsEnabled && mFlareData)
   {
      mFlareState.fullBrightness = mBrightness;
      mFlareState.scale = mFlareScale;
      mFlareState.lightInfo = mLight;
      mFlareState.lightMat = getRenderTransform();
      mFlareData->prepRender(state, &mFlareState);
   }

   if (state->getScenePassType() != SceneState::DiffusePass)
      return false;
   // An editor selection may be held by the server object, so a ghost that can reach it checks
   // both.
   const NetObject* server = getServerObject();
   const bool selected = isSelected() || (server && server->isSelected());
   if (!smRenderViz && !selected)
      return false;
   ObjectRenderDelegate draw;
   draw.bind(this, &LightBase::renderObject);
   VolumeDraw::submit(state, this, draw);
   return false;
}

// Passes that impose their own material skip the visualisation.
void LightBase::renderObject(ObjectRenderInst*, SceneState* state, BaseMatInstance* overrideMat)
{
   if (!overrideMat)
      renderViz(state);
}

// --- console methods ------------------------------------------------------------------------------------

ConsoleMethod(LightBase, setLightEnabled, void, 3, 3, "( bool enabled )\tToggles the light on and off.")
{
   VARNOK_UNUSED(argc);
   const char* text = argv[2];
   // Accepts "true" in any case or a non-zero number. "2" turns the light on; "0", "false" and
   // "yes" all convert to zero and turn it off.
   object->setLightEnabled(strcasecmp(text, "true") == 0 || dAtof(text) != 0.0);
}

ConsoleMethod(LightBase, playAnimation, void, 2, 3,
              "( [LightAnimData anim] )\tPlays a light animation on the light.  If no LightAnimData is passed the "
              "existing one is played.")
{
   // argc counts the method name and the object, so 2 means that no animation was passed.
   if (argc == 2)
   {
      object->playAnimation();
      return;
   }
   LightAnimData* animData = nullptr;
   // An unknown name, or an object of another type, is reported and changes nothing; a paused
   // animation is not resumed.
   if (!Sim::findObject(argv[2], animData))
   {
      Con::errorf("LightBase::playAnimation() - Invalid LightAnimData '%s'.", argv[2]);
      return;
   }
   object->playAnimation(animData);
}

ConsoleMethod(LightBase, pauseAnimation, void, 2, 2, "Stops the light animation.")
{
   VARNOK_UNUSED(argc);
   VARNOK_UNUSED(argv);
   object->pauseAnimation();
}
