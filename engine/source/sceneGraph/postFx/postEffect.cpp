// PostEffect: its fields, its life as an object and a named target, switching it on and off, and the pass
// itself (inputs, target, state, shader, the quad and the children).
#include "sceneGraph/postFx/postEffect.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxConsoleEnums.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/sim/gfxStateBlockData.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"
#include "math/mFrustum.h"
#include "math/mathTypes.h"
#include "platform/platformTempFile.h"
#include "platform/profiler.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/postFx/postEffectVis.h"
#include "sceneGraph/sceneState.h"

// Runs a full-screen shader pass for an effect declared in script and chains its children on the
// result. onAdd resolves file textures, registers a "#" target and finishes a pending enable; from
// then on enable and disable move the effect in and out of the manager's list. process does the
// drawing in a fixed order: script hook, inputs, shader, state, target, quad, children. Setters,
// reload and light manager changes don't rebuild a shader themselves; they mark mUpdateShader and
// the next pass does the work. On-demand effects stay off the manager's list and draw when
// getTargetTexture is asked for a missing or stale texture.
IMPLEMENT_CONOBJECT(PostEffect);

namespace
{
   /// One corner of the quad: clip-space position, texture coordinate and the eye ray to the far plane.
   struct PFXVertex
   {
      // The field order must match quadLayout element by element, since the vertex buffer is
      // filled from this struct and read through that layout.
      F32 x, y, z;
      F32 u, v;
      F32 rayX, rayY, rayZ;
   };
   // Eight floats of 4 bytes: 12 for the position, 8 for the texture coordinate and 12 for the
   // ray. Padding or an extra field would break the match with the layout's three elements.
   static_assert(sizeof(PFXVertex) == 32);

   const GFXVertexLayout& quadLayout()
   {
      // Built once, on the first call, and then shared by every effect; being static, it outlives
      // the vertex buffers that are handed its address.
      static const GFXVertexLayout layout = []
      {
         GFXVertexLayout made;
         made.addElement("POSITION", GFXDeclType_Float3);
         made.addElement("TEXCOORD", GFXDeclType_Float2, 0);
         made.addElement("TEXCOORD", GFXDeclType_Float3, 1);
         return made;
      }();
      return layout;
   }

   U8 channelToByte(F32 value)
   {
      // Clamping comes first because a value outside 0 to 1 would not fit the byte. Adding 0.5
      // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
      value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
      return U8(value * 255.0f + 0.5f);
   }

   bool startsWith(const String& text, char c)
   {
      // The empty test guards the read of the first character, so unset names simply answer false.
      return !text.isEmpty() && text.utf8()[0] == c;
   }
}

PostEffect::PostEffect()
{
   // The header gives this array no initial value, unlike the pointer arrays beside it, so it is
   // zeroed here.
   for (RectI& viewport : mActiveTextureViewport)
      viewport = RectI(0, 0, 0, 0);
}

PostEffect::~PostEffect()
{
   // The table stores raw pointers and this effect owns what they point to, so the constants are
   // deleted before the table is emptied.
   for (auto it = mEffectConsts.begin(); it != mEffectConsts.end(); ++it)
      delete it.value();
   mEffectConsts.clear();
}

void PostEffect::initPersistFields()
{
   typedef PostEffect T;
   addField("shader", TypeRealString, Offset(mShaderName, T), "Name of a GFXShaderData for this effect.");
   addField("stateBlock", TypeSimObjectPtr, Offset(mStateBlockData, T), "Name of a GFXStateBlockData for this effect.");
   addField("target", TypeRealString, Offset(mTargetName, T), "String identifier of this effect's target texture.");
   addField("targetScale", TypePoint2F, Offset(mTargetScale, T),
            "If targetSize is zero this is used to set a relative size from the current target.");
   addField("targetSize", TypePoint2I, Offset(mTargetSize, T), "If non-zero this is used as the absolute target size.");
   addField("targetFormat", TypeEnum, Offset(mTargetFormat, T), 1, &GFXFormatTable);
   addField("targetClearColor", TypeColorF, Offset(mTargetClearColor, T));
   addField("targetClear", TypeEnum, Offset(mTargetClear, T), 1, &PFXTargetClearTable);
   addField("texture", TypeImageFilename, Offset(mTexFilename, T), NumTextures);
   addField("renderTime", TypeEnum, Offset(mRenderTime, T), 1, &PFXRenderTimeTable);
   addField("renderBin", TypeRealString, Offset(mRenderBin, T));
   addField("renderPriority", TypeF32, Offset(mRenderPriority, T),
            "PostEffects are processed in DESCENDING order of renderPriority if more than one has the same "
            "renderBin/Time.");
   addField("allowReflectPass", TypeBool, Offset(mAllowReflectPass, T));
   // Reads and writes go through the two callbacks, because switching must run enable or disable.
   // mEnabledFieldStorage only gives the field an offset; the real state is mEnabled.
   addProtectedField("isEnabled", TypeBool, Offset(mEnabledFieldStorage, T), &setEnabledField, &getEnabledField, 1,
                     nullptr, "Toggles the effect on and off.");
   addField("onThisFrame", TypeBool, Offset(mOnThisFrame, T),
            "Allows you to turn on a posteffect for only a single frame.");
   addField("oneFrameOnly", TypeBool, Offset(mOneFrameOnly, T),
            "Allows you to turn on a posteffect for only a single frame.");
   addField("skip", TypeBool, Offset(mSkip, T),
            "Skip processing of this PostEffect and its children even if its parent is enabled. Parent and "
            "sibling PostEffects in the chain are still processed.");
   addField("requirements", TypeEnum, Offset(mRequirements, T), 1, &PFXRequirementsTable);
   Parent::initPersistFields();
}

// "true" in any letter case or a number other than 0 switches the effect on; anything else off. The text
// itself is never stored: the state is what enable and disable leave.
bool PostEffect::setEnabledField(ConsoleObject* object, const char* data)
{
   PostEffect* effect = static_cast<PostEffect*>(object);
   // "TRUE", "1" and "0.5" switch on; "0", "" and "yes" switch off, since text that is no number
   // parses as 0.
   if (dStricmp(data, "true") == 0 || dAtof(data) != 0.0)
      effect->enable();
   else
      effect->disable();
   // False tells the console not to write the text into the field's storage, as the callback has
   // already done the work.
   return false;
}

const char* PostEffect::getEnabledField(ConsoleObject* object, const char*)
{
   // Answers from mEnabled, so a script sees an effect that its onEnabled hook refused as off,
   // whatever was assigned.
   return static_cast<PostEffect*>(object)->mEnabled ? "1" : "0";
}

// --- life --------------------------------------------------------------------------------------------------

bool PostEffect::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // A newly activated light manager marks the shader for a rebuild, which also repeats the
   // requirements check. onRemove must undo this subscription.
   LightManager::activateSignal().notify(this, &PostEffect::onLightManagerActivate, 0.5f);
   mUpdateShader = true;

   // Texture files count from the directory of the script that declares the effect.
   const char* scriptFile = Con::getVariable("$Con::File");
   // Keeps the part before the last slash: "scripts/fx/glow.cs" gives "scripts/fx", while
   // "glow.cs" has no slash and gives an empty directory.
   const char* slash = scriptFile ? dStrrchr(scriptFile, '/') : nullptr;
   const String scriptDir = slash ? String(scriptFile, U32(slash - scriptFile)) : String();
   for (U32 i = 0; i < NumTextures; ++i)
   {
      const String& name = mTexFilename[i];
      // Names starting with "$" or "#" stand for textures found anew on each pass by
      // _setupTexture, so there is no file to load for them.
      if (name.isEmpty() || startsWith(name, '$') || startsWith(name, '#'))
         continue;
      // Without a declaring script (text evaluated directly) the name is left relative: prefixing an empty
      // directory would make it a path from the host's root.
      String path = name;
      if (!startsWith(path, '/') && !scriptDir.isEmpty())
         path = scriptDir + "/" + path;
      // Without a device nothing is loaded and the slot stays null, but the effect still registers
      // as an object.
      if (GFX)
         mTextures[i].set(path, &PostFxTextureProfile, String::ToString("%s() - (line %d)", "PostEffect::onAdd", 305));
   }

   // Decided once here. Later code relies on this flag to know whether the target texture is kept
   // between passes.
   mNamedTarget = startsWith(mTargetName, '#');
   if (mNamedTarget)
   {
      // Drops the "#", so "#glow" is registered as "glow"; _setupTexture strips it the same way
      // when it looks a name up. A taken name only draws a warning, and the effect is still added.
      const String name = mTargetName.substr(1);
      if (!MatTextureTarget::registerTarget(name, this))
         Con::warnf("PostEffect::onAdd - the target name \"%s\" of %s is already taken", name.utf8(),
                    getName() ? getName() : "(none)");
      GFXTextureManager::getEventSignal().notify(this, &PostEffect::onTextureEvent, 0.5f);
   }
   // Tells onRemove that the subscriptions above were made and have to be undone.
   mSubscribed = true;

   // The script hook runs before the pending enable below, so it can still adjust the effect
   // before "onEnabled" is called.
   Con::executef3(this, "onAdd", getIdString());

   // The declaration's "isEnabled" only marked the wish: enabling needs the registered object.
   if (mEnabled)
   {
      // Cleared first because enable returns at once for an effect that already counts as enabled.
      // If renderTime is on-demand, enable declines and the effect is left off.
      mEnabled = false;
      enable();
   }
   return true;
}

void PostEffect::onRemove()
{
   Parent::onRemove();
   if (PostEffectManager::exists()) // not when the process is already past the manager's end
      PostEffectManager::get()._removeEffect(this);
   // Skipped when onAdd stopped before subscribing. The named part is undone under the same flag
   // that onAdd set, so both sides stay paired.
   if (mSubscribed)
   {
      LightManager::activateSignal().remove(this, &PostEffect::onLightManagerActivate);
      if (mNamedTarget)
      {
         GFXTextureManager::getEventSignal().remove(this, &PostEffect::onTextureEvent);
         MatTextureTarget::unregisterTarget(mTargetName.substr(1), this);
      }
      mSubscribed = false;
   }
   mShader = nullptr;
   mTargetTex = nullptr;
   mTarget = nullptr;
}

void PostEffect::onLightManagerActivate(const char*, bool activating)
{
   if (activating)
      mUpdateShader = true;
}

bool PostEffect::onTextureEvent(U32 event)
{
   // Lets go of the target texture and target object when the texture manager zombifies its
   // textures; the null handles make _setupTarget create new ones on the next pass.
   if (event == GFXTextureManager::ZombifyEvent)
      _cleanTargets(false);
   return true;
}

// --- switching ---------------------------------------------------------------------------------------------

void PostEffect::enable()
{
   // On-demand effects are drawn through getTargetTexture, so they never enter the manager's list.
   // The second test keeps a repeated call from running the hook or adding the effect twice.
   if (mRenderTime == PFXTexGenOnDemand || mEnabled)
      return;
   // Set before the hook runs, so a script that calls enable again from "onEnabled" returns early
   // instead of recursing. Before registration it also serves as the wish that onAdd picks up.
   mEnabled = true;
   if (!isProperlyAdded())
      return; // onAdd finishes the job
   const char* answer = Con::executef2(this, "onEnabled");
   // A missing hook or an empty answer counts as consent; a non-empty answer that reads as false
   // refuses.
   if (answer && *answer && !stringToBool(answer))
   {
      mEnabled = false;
      return;
   }
   PostEffectManager::get()._addEffect(this);
}

void PostEffect::disable()
{
   if (!mEnabled)
      return;
   mEnabled = false;
   // Children draw only as part of this effect's pass, so their targets are released along with
   // its own.
   _cleanTargets(true);
   if (isProperlyAdded())
   {
      if (PostEffectManager::exists())
         PostEffectManager::get()._removeEffect(this);
      Con::executef2(this, "onDisabled");
   }
}

void PostEffect::_cleanTargets(bool recurse)
{
   mTargetTex = nullptr;
   mTarget = nullptr;
   if (!recurse)
      return;
   for (SimObject* child : *this)
      if (PostEffect* effect = dynamic_cast<PostEffect*>(child))
         effect->_cleanTargets(true);
}

void PostEffect::reload()
{
   if (mShader)
      mShader->reload();
   else
      mUpdateShader = true;
   // _setupStateBlock reads mStateBlockData only while this is null, so dropping it lets the next
   // pass pick up changed state settings.
   mStateBlock = nullptr;
   for (SimObject* child : *this)
      if (PostEffect* effect = dynamic_cast<PostEffect*>(child))
         effect->reload();
}

// --- what scripts feed it ----------------------------------------------------------------------------------

void PostEffect::setShaderMacro(const String& name, const String& value)
{
   // A name is held once: a known macro gets its value replaced. Setting the value it already has
   // does not mark the shader, so scripts may repeat the call every frame without forcing
   // rebuilds.
   for (GFXShaderMacro& macro : mShaderMacros)
      if (macro.name == name)
      {
         if (macro.value != value)
         {
            macro.value = value;
            mUpdateShader = true;
         }
         return;
      }
   mShaderMacros.push_back(GFXShaderMacro(name, value));
   mUpdateShader = true;
}

void PostEffect::removeShaderMacro(const String& name)
{
   // Stops at the first match, which is enough because setShaderMacro keeps names unique. Removing
   // an unknown name marks nothing.
   for (U32 i = 0; i < mShaderMacros.size(); ++i)
      if (mShaderMacros[i].name == name)
      {
         mShaderMacros.erase(i);
         mUpdateShader = true;
         return;
      }
}

void PostEffect::clearShaderMacros()
{
   // Leaves the shader alone when there was nothing to clear, so no needless rebuild follows.
   if (mShaderMacros.empty())
      return;
   mShaderMacros.clear();
   mUpdateShader = true;
}

bool PostEffect::dumpShaderDisassembly(String& outPath) const
{
   String text;
   if (!mShader || !mShader->getDisassembly(text))
      return false;
   const String path = Platform::FS::createTemporaryFile("ShaderDisassembly");
   if (path.isEmpty())
      return false;
   FileStream stream;
   if (!stream.open(path, FileStream::Write))
      return false;
   const bool written = stream.writeBytes(text.length(), text.utf8());
   // close stands first in the test so that the stream is closed even after a failed write.
   // outPath is set only once both have succeeded.
   if (!stream.close() || !written)
      return false;
   outPath = path;
   return true;
}

F32 PostEffect::getAspectRatio() const
{
   GFXDevice* device = GFX;
   GFXTarget* target = device ? device->getActiveRenderTarget() : nullptr;
   if (!target)
      return 0.0f;
   const Point2I size = target->getSize();
   // Width over height, so 1600 by 800 gives 2. With no device, no active target or zero height
   // the answer is 0, which callers must not divide by.
   return size.y != 0 ? F32(size.x) / F32(size.y) : 0.0f;
}

// --- the named target --------------------------------------------------------------------------------------

GFXTextureObject* PostEffect::getTargetTexture(U32)
{
   // An effect that renders on request does so when its texture is missing or stale. While it is already
   // drawing (its own input names it, or two such effects name each other) it answers what it has.
   if (mRenderTime == PFXTexGenOnDemand && !mProcessing && (!mTargetTex || mUpdateShader))
   {
      // Starts null, so "$inTex" finds no texture in a pass made on demand. The output handed back
      // here is dropped, because mTargetTex is what gets returned.
      GFXTexHandle chain;
      process(nullptr, chain, nullptr);
   }
   return mTargetTex;
}

// --- requirements ------------------------------------------------------------------------------------------

bool PostEffect::_checkRequirements()
{
   S32 requirements = mRequirements;
   if (requirements < 0)
   {
      // A negative value means unset and is inherited from the nearest ancestor effect that has
      // one. The walk ends at the first group that is not a PostEffect.
      for (SimGroup* group = getGroup(); group; group = group->getGroup())
      {
         PostEffect* ancestor = dynamic_cast<PostEffect*>(group);
         if (!ancestor)
            break;
         if (ancestor->mRequirements >= 0)
         {
            requirements = ancestor->mRequirements;
            break;
         }
      }
   }
   if (requirements < 0)
   {
      Con::errorf("You should specify 'requirements' field for PostEffect '%s'. (You may need to move 'isEnabled' "
                  "after the 'requirements' field in your singleton definition)",
                  getName() ? getName() : "");
      // After the error the effect counts as requiring nothing, so both tests below pass and it
      // still runs.
      requirements = 0;
   }
   if ((requirements & PFXRequirements_PrePassDepth) && !MatTextureTarget::findTargetByName("prepass"))
      return false;
   // Either bit, normals or light info, is met by the same "lightinfo" target.
   if ((requirements & (PFXRequirements_PrePassNormal | PFXRequirements_LightInfo)) &&
       !MatTextureTarget::findTargetByName("lightinfo"))
      return false;
   return true;
}

// --- the pass ----------------------------------------------------------------------------------------------

void PostEffect::process(const SceneState* state, GFXTexHandle& inOutTex, const RectI* inTexViewport)
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   // Each return below this point must call leaveDebugEvent to keep the events paired.
   device->enterDebugEvent(ColorI(0, 255, 0, 255),
                           String::ToString("PostEffect: %s", getName() ? getName() : "").utf8());

   // An effect whose requirements failed stays idle until something sets mUpdateShader, which lets
   // it in once more to repeat the check. A null state counts as no reflection pass. Returning
   // here also skips the children and leaves inOutTex as it came.
   const bool runs = !mSkip && (mIsValid || mUpdateShader) &&
                     (!state || !state->isReflectPass() || mAllowReflectPass) && (!mOneFrameOnly || mOnThisFrame);
   if (!runs)
   {
      device->leaveDebugEvent();
      return;
   }

   // A script callback may delete the effect: the hold keeps its memory until the pass is over.
   SimObjectHold hold(this);
   mProcessing = true;

   // Runs before textures, shader, state and target are set up, so what the script changes here,
   // such as a macro, takes effect in this same pass.
   if (isMethod("preProcess"))
   {
      PROFILE_SCOPE(PostEffect_preProcess);
      Con::executef2(this, "preProcess");
      if (hold.deleted())
      {
         mProcessing = false;
         device->leaveDebugEvent();
         return;
      }
   }

   const MatrixF savedView = device->getViewMatrix();
   const MatrixF savedProjection = device->getProjectionMatrix();
   const MatrixF savedWorld = device->getWorldMatrix();

   // Inputs come first because later steps read them: named targets add macros to the shader, and
   // slot 0 can set the size of the target.
   for (U32 i = 0; i < NumTextures; ++i)
      _setupTexture(i, inOutTex, inTexViewport);

   // The shader is rebuilt, and the requirements checked, after something marked it. An effect whose
   // requirements are missing draws nothing (neither do its children) and hands its input on.
   if (mUpdateShader)
   {
      mShader = nullptr;
      // Cleared before the check, so a failed check is not repeated each frame but waits for the
      // next mark.
      mUpdateShader = false;
      mIsValid = _checkRequirements();
      if (mIsValid)
      {
         ShaderData* shaderData = nullptr;
         if (!mShaderName.isEmpty() && Sim::findObject(mShaderName.utf8(), shaderData) && shaderData)
         {
            // Works on a copy, because macros added by the input targets belong to this build
            // only; appended to mShaderMacros they would pile up with every rebuild.
            Vector<GFXShaderMacro> macros = mShaderMacros;
            for (MatTextureTarget* named : mActiveNamedTarget)
               if (named)
                  named->getTargetShaderMacros(&macros);
            mShader = shaderData->getShader(macros);
         }
      }
      else
      {
         // Releases this effect's targets and its descendants', since none of them will draw. The
         // matrices go back as saved and inOutTex is untouched, so the next effect receives the
         // same input.
         _cleanTargets(true);
         device->setViewMatrix(savedView);
         device->setProjectionMatrix(savedProjection);
         device->setWorldMatrix(savedWorld);
         mProcessing = false;
         device->leaveDebugEvent();
         return;
      }
   }

   _setupStateBlock(state);
   _setupTransforms();
   bool clearTarget = false;
   _setupTarget(state, &clearTarget);

   // Without a render target object (a device that makes none) the effect draws into the current target.
   // The local references keep the target bound until it is popped, even should a script callback below
   // disable the effect and release its own.
   const GFXTextureTargetRef target = mTarget;
   const GFXTexHandle targetTex = mTargetTex;
   const bool ownTarget = targetTex && target;
   if (ownTarget)
   {
      // Saves the current target, to be restored by the pop after the quad is drawn.
      device->pushActiveRenderTarget();
      target->attachTexture(GFXTextureTarget::Color0, targetTex);
      device->setActiveRenderTarget(target);
   }
   // Comes after the binding above, so the clear reaches the effect's own target when there is
   // one, and otherwise the current target.
   if (clearTarget)
   {
      const ColorI color(channelToByte(mTargetClearColor.red), channelToByte(mTargetClearColor.green),
                         channelToByte(mTargetClearColor.blue), channelToByte(mTargetClearColor.alpha));
      device->clear(GFXClearTarget, color, 1.0f, 0);
   }

   // mShader is null when the shader name is empty or finds no ShaderData; the quad is then drawn
   // with shaders disabled.
   if (mShader)
   {
      _setShaderConsts(state);
      device->setShader(mShader);
      device->setShaderConstBuffer(mShaderConsts);
   }
   else
      device->disableShaders();

   // The frustum supplies the eye rays of the quad. Without a scene state a fixed one with an
   // identity transform is used.
   Frustum frustum;
   if (state)
      frustum = state->getFrustum();
   else
      frustum.set(false, -0.1f, 0.1f, -0.1f, 0.1f, 0.1f, 100.0f, MatrixF(true));

   GFXVertexBufferHandleBase vb;
   _updateScreenGeometry(frustum, vb);
   // Null when the buffer could not be locked; the quad is skipped, but the target must still be
   // popped and the matrices restored.
   if (vb)
   {
      device->setVertexBuffer(vb);
      device->drawPrimitive(GFXTriangleFan, 0, 2);
   }

   PostEffectVis::get().onPFXProcessed(this);

   // The pop matches the push above. When the effect drew into the current target instead, the
   // manager's back buffer texture is released, as that target's contents have just changed.
   if (ownTarget)
   {
      target->resolve();
      device->popActiveRenderTarget();
   }
   else
      PostEffectManager::get().releaseBackBufferTex();

   // The effect's output becomes the input of what follows; it is null after drawing into the
   // current target, which leaves nothing for "$inTex" to sample.
   inOutTex = ownTarget ? targetTex : GFXTexHandle();
   // A named target keeps its texture so others can sample it later. For any other effect inOutTex
   // now carries the reference.
   if (!mNamedTarget)
      mTargetTex = nullptr;

   device->setViewMatrix(savedView);
   device->setProjectionMatrix(savedProjection);
   device->setWorldMatrix(savedWorld);

   // Children may be added or removed by their scripts: walk a copy.
   Vector<SimObjectPtr<PostEffect>> children;
   for (SimObject* child : *this)
      if (PostEffect* effect = dynamic_cast<PostEffect*>(child))
         children.push_back(SimObjectPtr<PostEffect>(effect));
   // Each child takes the previous one's output as its input, and the last output goes back to the
   // caller. A child that doesn't run passes its input along unchanged.
   for (SimObjectPtr<PostEffect>& child : children)
      if (PostEffect* effect = child.getObject())
         effect->process(state, inOutTex, nullptr);

   // A one-frame effect has used up its turn and stays idle until mOnThisFrame is set again.
   if (mOneFrameOnly)
      mOnThisFrame = false;
   // Cleared only after the children, so a child that samples this effect's named target gets the
   // finished texture instead of starting another pass.
   mProcessing = false;
   device->leaveDebugEvent();
}

void PostEffect::_setupTexture(U32 slot, GFXTextureObject* inputTex, const RectI* inTexViewport)
{
   GFXDevice* device = GFX;
   GFXTextureObject* texture = nullptr;
   MatTextureTarget* named = nullptr;
   // Used when the slot ends up without a texture; the branches below replace it with the
   // rectangle of the texture they find.
   RectI viewport = device->getViewport();

   const String& name = mTexFilename[slot];
   if (name.equal("$inTex", String::NoCase))
   {
      texture = inputTex;
      if (inTexViewport)
         viewport = *inTexViewport;
      else if (texture)
         viewport = RectI(0, 0, S32(texture->getWidth()), S32(texture->getHeight()));
   }
   else if (name.equal("$backBuffer", String::NoCase))
   {
      texture = PostEffectManager::get().getBackBufferTex();
      if (texture)
         viewport = RectI(0, 0, S32(texture->getWidth()), S32(texture->getHeight()));
   }
   else if (startsWith(name, '#'))
   {
      // Looked up on every pass, so a target registered or removed since the last one is noticed.
      // An unknown name leaves the slot null.
      named = MatTextureTarget::findTargetByName(name.substr(1));
      if (named)
      {
         texture = named->getTargetTexture(0);
         viewport = named->getTargetViewport();
      }
   }
   else
   {
      texture = mTextures[slot];
      if (texture)
         viewport = RectI(0, 0, S32(texture->getWidth()), S32(texture->getHeight()));
   }

   // Recorded even when null, so nothing from an earlier pass lingers in what the target sizing
   // and the macro collection read.
   mActiveTextures[slot] = texture;
   mActiveNamedTarget[slot] = named;
   mActiveTextureViewport[slot] = viewport;
   if (texture)
      device->setTexture(slot, texture);
}

void PostEffect::_setupStateBlock(const SceneState*)
{
   GFXDevice* device = GFX;
   // Built on the first pass and then reused until reload drops it. Without state block data the
   // default description is used.
   if (!mStateBlock)
   {
      GFXStateBlockDesc desc;
      if (mStateBlockData)
         desc.addDesc(mStateBlockData->getState());
      mStateBlock = device->createStateBlock(desc);
   }
   device->setStateBlock(mStateBlock);
}

void PostEffect::_setupTransforms()
{
   GFXDevice* device = GFX;
   // The quad's corners are already in clip space, so world and projection must be identity to
   // leave them in place. process restores the saved matrices afterwards.
   device->setWorldMatrix(MatrixF(true));
   device->setProjectionMatrix(MatrixF(true));
}

void PostEffect::_setupTarget(const SceneState*, bool* outClearTarget)
{
   GFXDevice* device = GFX;
   // Only a "#name" or "$outTex" gives the effect a texture of its own; any other target name,
   // including none, draws into the current target.
   if (mNamedTarget || mTargetName.equal("$outTex", String::NoCase))
   {
      Point2I size = mTargetSize;
      // The scale applies only when both sizes are zero. A 1280 by 720 input at scale 0.5 gives
      // 640 by 360, while a targetSize of 256 by 0 counts as absolute.
      if (size.x == 0 && size.y == 0)
      {
         Point2I base(0, 0);
         if (mActiveTextures[0])
            base.set(S32(mActiveTextures[0]->getWidth()), S32(mActiveTextures[0]->getHeight()));
         else if (GFXTarget* current = device->getActiveRenderTarget())
            base = current->getSize();
         size.set(S32(mTargetScale.x * F32(base.x)), S32(mTargetScale.y * F32(base.y)));
      }
      // Keeps each side at 1 or more: a 1-pixel base at scale 0.5 is cut to 0 and raised back to
      // 1.
      size.x = size.x < 1 ? 1 : size.x;
      size.y = size.y < 1 ? 1 : size.y;

      // A named target is reused while its size holds. An unnamed one was let go at the end of the
      // last pass, so it is requested each time, and a clear on creation then happens on every
      // pass.
      if (!mNamedTarget || !mTargetTex || S32(mTargetTex->getWidth()) != size.x ||
          S32(mTargetTex->getHeight()) != size.y)
      {
         mTargetTex.set(U32(size.x), U32(size.y), GFXFormat(mTargetFormat), &PostFxTargetProfile,
                        "PostEffect::_setupTarget", 1, 0);
         if (mTargetClear == PFXTargetClear_OnCreate)
            *outClearTarget = true;
         mTargetRect = RectI(0, 0, size.x, size.y);
      }
   }
   else
      mTargetTex = nullptr;

   if (mTargetClear == PFXTargetClear_OnDraw)
      *outClearTarget = true;
   // The target object is made once and kept across passes; process attaches the current texture
   // to it each time.
   if (!mTarget && mTargetTex)
      mTarget = device->allocRenderToTextureTarget();
}

void PostEffect::_updateScreenGeometry(const Frustum& frustum, GFXVertexBufferHandleBase& outVB)
{
   outVB.set(GFX, 4, &quadLayout(), sizeof(PFXVertex), GFXBufferTypeVolatile);
   PFXVertex* vertices = outVB ? static_cast<PFXVertex*>(outVB->lock(0, 4)) : nullptr;
   if (!vertices)
   {
      outVB = nullptr;
      return;
   }
   const Point3F& eye = frustum.getPosition();
   // Each ray runs from the eye to a far corner, listed in the same order as the corners below.
   // Changing one order without the other would give corners the wrong rays.
   const Point3F rays[4] = {frustum.getPoint(Frustum::FarLeftBottom) - eye, frustum.getPoint(Frustum::FarLeftTop) - eye,
                            frustum.getPoint(Frustum::FarRightTop) - eye,
                            frustum.getPoint(Frustum::FarRightBottom) - eye};
   // Columns are x, y, u, v. Walking around the edge lets the fan form triangles 0-1-2 and 0-2-3,
   // and v is 1 at the bottom because it runs downward.
   const F32 corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
   for (U32 i = 0; i < 4; ++i)
      vertices[i] = {corners[i][0], corners[i][1], 0.0f, corners[i][2], corners[i][3], rays[i].x, rays[i].y, rays[i].z};
   outVB->unlock();
}
