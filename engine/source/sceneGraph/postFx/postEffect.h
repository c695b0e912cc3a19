// PostEffect: a full-screen shader pass declared in script. It draws one screen-covering quad with the
// shader of a ShaderData, up to four input textures and its own state block, into its own target or the
// current one, then runs its child effects on its output. The post-effect manager calls process at the
// point of the frame its renderTime names; an effect is also a named texture target, so others sample its
// output as "#name".
//
// Script hooks on the effect's namespace: "onAdd", "onEnabled" (answering false keeps it off),
// "onDisabled", "preProcess" and "setShaderConsts". Main thread only.
#pragma once

#include "console/objects/simSet.h"
#include "core/color.h"
#include "core/util/hashTable.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "materials/matTextureTarget.h"
#include "math/mPoint2.h"
#include "math/mPoint4.h"
#include "math/mRect.h"
#include "sceneGraph/postFx/postEffectCommon.h"

class Frustum;
class GFXStateBlockData;
class SceneState;

/// A constant a script set by name; the text is parsed by the shader constant's type when it is uploaded.
struct PFXEffectConst
{
   String name;
   GFXShaderConstHandle* handle = nullptr; ///< resolved on the first upload
   String value;
   bool dirty = true;
   /// The values last parsed; numbers the text does not supply keep what was there.
   Vector<Point4F> parsed;
};

class PostEffect : public SimGroup, public MatTextureTarget
{
   typedef SimGroup Parent;

public:
   enum
   {
      NumTextures = 4,
   };

   /// The built-in constants every effect may declare, in the order of their handles.
   enum BuiltInConst
   {
      TargetSizeSC = 0,
      OneOverTargetSizeSC,
      TexSizeSC,                  // 4 of them
      RTParamsSC = TexSizeSC + 4, // 4 of them
      FogDataSC = RTParamsSC + 4,
      FogColorSC,
      EyePosSC,
      NearFarSC,
      InvNearFarSC,
      WorldToScreenScaleSC,
      MatWorldToScreenSC,
      MatScreenToWorldSC,
      MatPrevScreenToWorldSC,
      WaterColorSC,
      WaterFogDataSC,
      AmbientColorSC,
      WaterFogPlaneSC,
      ScreenSunPosSC,
      LightDirectionSC,
      CamForwardSC,
      AccumTimeSC,
      DeltaTimeSC,
      InvCameraMatSC,
      BuiltInConstCount,
   };
   /// The shader constant name of each built-in constant.
   static const char* const BuiltInConstNames[BuiltInConstCount];

   PostEffect();
   ~PostEffect() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   // --- the pass ----------------------------------------------------------------------------------------
   /// Runs the effect and then its children. inOutTex is the input ("$inTex") on entry and the effect's
   /// output on return (null when it drew into the current target). state is null at the end of the frame
   /// and for on-demand generation.
   virtual void process(const SceneState* state, GFXTexHandle& inOutTex, const RectI* inTexViewport = nullptr);

   // --- switching -----------------------------------------------------------------------------------------
   void enable();
   void disable();
   bool isEnabled() const { return mEnabled; }
   /// Lets a one-frame effect run in the coming frame.
   void setOnThisFrame(bool on) { mOnThisFrame = on; }
   /// Releases the target texture and render target object (and those of every descendant with recurse).
   void _cleanTargets(bool recurse = false);
   /// Reloads the shader (or marks it for a rebuild when there is none) and drops the state block, here
   /// and in every descendant.
   void reload();

   // --- what scripts feed it --------------------------------------------------------------------------------
   void setShaderConst(const String& name, const String& value);
   void setShaderMacro(const String& name, const String& value = String());
   void removeShaderMacro(const String& name);
   void clearShaderMacros();
   const Vector<GFXShaderMacro>& getShaderMacros() const { return mShaderMacros; }
   /// Writes the shader's disassembly to a new temporary file; false when there is no shader or no text.
   bool dumpShaderDisassembly(String& outPath) const;

   // --- what others read -------------------------------------------------------------------------------------
   F32 getAspectRatio() const;
   PFXRenderTime getRenderTime() const { return PFXRenderTime(mRenderTime); }
   const String& getRenderBin() const { return mRenderBin; }
   F32 getRenderPriority() const { return mRenderPriority; }
   const String& getTargetName() const { return mTargetName; }
   const String& getTexFilename(U32 slot) const { return mTexFilename[slot]; }
   GFXTextureObject* getActiveTexture(U32 slot) const { return mActiveTextures[slot]; }
   GFXTextureObject* getTargetTex() const { return mTargetTex; }
   GFXShader* getShader() const { return mShader; }
   bool isValid() const { return mIsValid; }
   bool needsShaderUpdate() const { return mUpdateShader; }
   bool isProcessing() const { return mProcessing; }

   // --- the named target -------------------------------------------------------------------------------------
   GFXTextureObject* getTargetTexture(U32 index) override;
   RectI getTargetViewport() override { return mTargetRect; }
   void setupSamplerState(GFXSamplerStateDesc*) override {}
   ConditionerFeature* getTargetConditioner() override { return nullptr; }

   DECLARE_CONOBJECT(PostEffect);

protected:
   virtual void _updateScreenGeometry(const Frustum& frustum, GFXVertexBufferHandleBase& outVB);
   virtual void _setupStateBlock(const SceneState* state);
   virtual void _setShaderConsts(const SceneState* state);
   virtual void _setupTransforms();
   virtual void _setupTarget(const SceneState* state, bool* outClearTarget);
   virtual void _setupTexture(U32 slot, GFXTextureObject* inputTex, const RectI* inTexViewport);

   /// The effective requirements against the named targets that exist now.
   bool _checkRequirements();

private:
   void onLightManagerActivate(const char* managerId, bool activating);
   bool onTextureEvent(U32 event);
   void setEffectConsts();
   static bool setEnabledField(ConsoleObject* object, const char* data);
   static const char* getEnabledField(ConsoleObject* object, const char* data);

   friend class PostEffectTestAccess;

public:
   // --- persistent fields
   String mTexFilename[NumTextures];
   GFXStateBlockData* mStateBlockData = nullptr;
   String mShaderName;
   bool mAllowReflectPass = false;
   String mTargetName;
   Point2F mTargetScale = Point2F(1.0f, 1.0f);
   Point2I mTargetSize = Point2I(0, 0);
   S32 mTargetFormat = 9; // GFXFormatR8G8B8A8
   ColorF mTargetClearColor = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   S32 mRenderTime = PFXAfterDiffuse;
   S32 mTargetClear = PFXTargetClear_None;
   String mRenderBin;
   F32 mRenderPriority = 1.0f;
   S32 mRequirements = -1;
   bool mSkip = false;
   bool mOneFrameOnly = false;
   bool mOnThisFrame = true;

private:
   GFXTexHandle mTextures[NumTextures];
   GFXTextureObject* mActiveTextures[NumTextures] = {};
   MatTextureTarget* mActiveNamedTarget[NumTextures] = {};
   RectI mActiveTextureViewport[NumTextures];

   GFXStateBlockRef mStateBlock;
   GFXShaderRef mShader;
   Vector<GFXShaderMacro> mShaderMacros;
   GFXShaderConstBufferRef mShaderConsts;
   GFXShaderConstHandle* mBuiltInSC[BuiltInConstCount] = {};

   bool mUpdateShader = true;
   GFXTextureTargetRef mTarget;
   GFXTexHandle mTargetTex;
   bool mNamedTarget = false;
   RectI mTargetRect = RectI(0, 0, 0, 0);

   bool mIsValid = true;
   bool mEnabled = false;
   bool mEnabledFieldStorage = false;
   bool mProcessing = false;
   U32 mShaderReloadKey = 0;
   bool mSubscribed = false;

   HashTable<String, PFXEffectConst*> mEffectConsts;
};
