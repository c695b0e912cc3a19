// RenderPrePassMgr: draws the opaque scene once, before everything else, into the off-screen target that
// later passes sample as "prepass" (linear eye-space depth, packed by LinearEyeDepthConditioner). Meshes,
// decals and interiors draw with a pre-pass variant of their material, hung on their material instance as
// a hook; terrain cells draw with their cell material's pre-pass variant; self-drawing objects get the
// default pre-pass material. The stencil buffer is marked 2 where lightmapped surfaces win the depth test
// and 1 elsewhere. When the light buffer ("lightinfo") takes lightmaps during this pass, its texture is
// the pass's second colour target.
//
// A bin made disabled has no target chain: it registers no target, announces no linear depth, and its
// materials write no colour.
#pragma once

#include "core/util/tSignal.h"
#include "materials/matInstance.h"
#include "materials/processedShaderMaterial.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"

class ConditionerFeature;
class PrePassMatInstance;
class SceneState;

class RenderPrePassMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   /// The name of the target, of the default material, and of the global shader macro.
   static const char* const TargetName;
   static const char* const DefaultMaterialName;
   static const char* const LinearDepthMacro;
   static const char* const LightBufferName;

   /// (state, bin, beginning): fired around the bin's own draws, so that others can draw into the target.
   typedef Signal<void(const SceneState*, RenderPrePassMgr*, bool)> RenderSignal;
   static RenderSignal& getRenderSignal();

   RenderPrePassMgr();
   RenderPrePassMgr(bool enabled, GFXFormat format, const String& typeName);
   ~RenderPrePassMgr() override;

   /// Takes "Mesh", "Decal", "Object", "Terrain" and "Interior" instances.
   S32 addElement(RenderInst* inst) override;
   void internalAddElement(RenderInst* inst) override;
   void render(SceneState* state) override;

   /// The feature registered for the pre-pass conditioner, when it is a conditioner.
   ConditionerFeature* getTargetConditioner() override;

   /// Replaces (and deletes) the default material instance.
   virtual void setDefaultPrePassMaterial(PrePassMatInstance* mat);
   PrePassMatInstance* getDefaultPrePassMaterial() const { return mDefaultMat; }

   /// The primary sort key of an instance at a squared distance.
   static U32 primaryKeyFor(F32 sortDistSq);
   /// What the pre-pass's draws merge into their state: where they pass the depth test the stencil is
   /// marked 2 for lightmapped surfaces, 1 for the others.
   static GFXStateBlockDesc stencilMarkDesc(bool lightmapped);

   DECLARE_CONOBJECT(RenderPrePassMgr);

protected:
   bool _updateTargets() override;
   virtual void _registerFeatures();
   virtual void _unregisterFeatures();
   virtual void _createDefaultPrePassMaterial();

private:
   PrePassMatInstance* mDefaultMat = nullptr; ///< owned
   ConditionerFeature* mConditioner = nullptr; ///< owned by the feature registry
   bool mAnnounced = false;                    ///< the macro and target are ours
};

/// The pre-pass variant of a material instance, kept on that instance.
class PrePassMatInstanceHook : public MatInstanceHook
{
public:
   /// Builds the variant of m for the bin; custom materials draw the default pre-pass material instead.
   PrePassMatInstanceHook(BaseMatInstance* m, RenderPrePassMgr* bin);
   ~PrePassMatInstanceHook() override;
   PrePassMatInstanceHook(const PrePassMatInstanceHook&) = delete;
   PrePassMatInstanceHook& operator=(const PrePassMatInstanceHook&) = delete;

   /// The "PrePass" kind.
   static const MatInstanceHookType& Type();
   const MatInstanceHookType& getType() const override { return Type(); }

   /// The variant; null when it could not be made.
   PrePassMatInstance* getPrePassMatInstance() const { return mPrePassMatInst; }
   /// A 32-bit id of this hook, unique in the process, by which the bin groups the instances it draws.
   U32 getSortId() const { return mSortId; }

private:
   PrePassMatInstance* mPrePassMatInst = nullptr; ///< owned
   U32 mSortId;
   RenderPrePassMgr* mBin;
};

/// A material instance of the pre-pass: its processed material rewrites every stage to write depth.
class PrePassMatInstance : public MatInstance
{
public:
   /// An instance of the material; init() builds it.
   PrePassMatInstance(Material& material, RenderPrePassMgr* bin);

   /// Null once the bin is deleted: the instance stays on its material instance, which may outlive it.
   RenderPrePassMgr* getBin() const { return mBin; }

protected:
   ProcessedMaterial* createShaderMaterial() override;

private:
   SimObjectPtr<RenderPrePassMgr> mBin;
};

class ProcessedPrePassMaterial : public ProcessedShaderMaterial
{
   typedef ProcessedShaderMaterial Parent;

public:
   ProcessedPrePassMaterial(Material& material, RenderPrePassMgr* bin);

   void determineFeatures(U32 stageNum, FeatureData& fd, const FeatureSet& requested) override;
   void setUserStateBlock(const GFXStateBlockDesc& desc) override;

   /// Whether the last stage determined marks the stencil as lightmapped.
   bool isLightmapped() const { return mIsLightmapped; }

   /// The pre-pass rewrite of a stage's features; lightBufferMRT: the light buffer is the second target.
   static FeatureSet rewriteFeatures(const FeatureSet& features, bool lightBufferMRT);
   /// Whether surfaces with these features mark the stencil as lightmapped.
   static bool isLightmappedSet(const FeatureSet& features, bool lightBufferMRT);

private:
   SimObjectPtr<RenderPrePassMgr> mBin; ///< null once the bin is deleted: drawn as a bin without target
   bool mIsLightmapped = false;
};
