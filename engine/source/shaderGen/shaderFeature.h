// ShaderFeature: the object that writes one material feature's code into a generated shader pair, and
// tells the materials what the feature needs (textures, texture coordinates, blending, colour targets).
//
// Features are made once, owned by the feature registry and reused for every shader; the generator
// calls reset() between uses, so `output` never points at elements of an earlier shader.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxShader.h"

class GFXVertexLayout;
class LangElement;
class GFXShaderConstBuffer;
class Material;
class MaterialFeatureType;
class MaterialStageData;
class MultiLine;
class RenderPassData;
class SceneState;
class ShaderComponent;
class ShaderDependency;
class Var;
class FeatureSet;
struct FeatureData;
struct SceneDrawData;

/// Constants a feature keeps for one pass of a material: made when the pass is built, owned by the pass,
/// and asked to set them at each draw.
class ShaderFeatureConstHandles
{
public:
   virtual ~ShaderFeatureConstHandles() = default;
   virtual void setConsts(const SceneState* state, const SceneDrawData& sgData, GFXShaderConstBuffer* buffer) = 0;
};

class ShaderFeature
{
public:
   /// The materials' blend operations, and the exponential tone-map blend that only features use.
   enum BlendOp : S32
   {
      None = 0,
      Mul = 1,
      Add = 2,
      AddAlpha = 3,
      Sub = 4,
      LerpAlpha = 5,
      ToneMap = 6,
   };

   /// Colour targets as mask bits: bit 0 "col" (COLOR0), bit 1 "col1" (COLOR1).
   enum OutputTarget
   {
      DefaultTarget = 1 << 0,
      RenderTarget1 = 1 << 1,
      RenderTarget2 = 1 << 2,
      RenderTarget3 = 1 << 3,
   };

   struct Resources
   {
      U32 numTex = 0;
      U32 numTexReg = 0;
   };

   ShaderFeature() = default;
   virtual ~ShaderFeature() = default;
   ShaderFeature(const ShaderFeature&) = delete;
   ShaderFeature& operator=(const ShaderFeature&) = delete;

   /// The first variable named name (case-sensitive) of structure "IN", or null.
   virtual Var* findInputVar(const char* name) = 0;
   /// The object-to-tangent matrix built from the vertex inputs: its block, and the new variable.
   virtual LangElement* buildObjToTangent(Vector<ShaderComponent*>& componentList, Var** outVar) = 0;
   /// Decodes a normal-map sample into a vector in [-1, 1] (DXT5nm packing when the set says so).
   virtual LangElement* decodeNormalSample(LangElement* sample, LangElement* declaration, Var* variable,
                                           const FeatureData& featureData) = 0;
   /// One statement writing element into the target with a blend; without indentation or ";".
   virtual LangElement* writeColor(LangElement* element, BlendOp blend, LangElement* lerpElement, S32 target) = 0;

   /// Sets `output`, the code of the vertex shader; the base writes none.
   virtual void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData);
   /// Sets `output`, the code of the pixel shader; the base writes none.
   virtual void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData);
   virtual void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData) {}
   virtual void addVertexMacros(Vector<GFXShaderMacro>& macros, const FeatureData& featureData) {}
   /// How a pass that this feature starts blends with what is below it.
   virtual BlendOp getPassBlendOp() { return Add; }
   virtual Resources getResourceCounts(const FeatureData& featureData) { return Resources(); }
   /// Puts the stage textures this feature samples into the pass's slots from texIndex on, advancing
   /// texIndex by the slots it fills; the base binds none.
   virtual void bindPassTextures(const MaterialStageData& stageData, const FeatureSet& stageFeatures,
                                 RenderPassData& pass, U32& texIndex)
   {
   }
   /// The name shown in the comments of generated shaders.
   virtual String getName() = 0;
   /// What, besides the feature set and the device, decides the code this feature writes for the
   /// feature data: part of the generator's cache key. The base gives the feature's class and name,
   /// which fix its code and the files it includes; a feature whose code follows other state (its own
   /// settings, a console variable, a named target, the material's other passes) adds that state.
   virtual String getCacheKey(const FeatureData& featureData);
   /// Appends the dependency unless an equal one is present already.
   virtual void addDependency(const ShaderDependency* dependency);
   /// Takes that very dependency out of the array, for dependencies that live shorter than the feature.
   void removeDependency(const ShaderDependency* dependency);
   virtual const Vector<const ShaderDependency*>& getDependencies() const { return mDependencies; }
   virtual const char* getOutputName() const { return nullptr; }
   /// The colour targets the feature writes (OutputTarget bits).
   virtual U32 getOutputTargetMask(const FeatureData& featureData) const { return DefaultTarget; }
   /// Features this one brings into a stage's set; the base brings none.
   virtual void addImpliedFeatures(Material* material, const GFXVertexLayout* vertexFormat, U32 stageNum,
                                   const MaterialFeatureType& ownType, const FeatureSet& requested,
                                   FeatureSet* outFeatures)
   {
   }
   /// The feature's constants for a pass drawn with the shader; null when it keeps none.
   virtual ShaderFeatureConstHandles* createConstHandles(GFXShader* shader) { return nullptr; }
   virtual void reset();

   LangElement* getOutput() const { return output; }
   void setProcessIndex(S32 index) { processIndex = index; }
   S32 getProcessIndex() const { return processIndex; }

protected:
   /// Binds the stage's texture of type into the next slot of the pass with typeCode (a RenderPassData
   /// code, or RenderPassData::KeepType); nothing when the stage has no such texture.
   static void bindStageTexture(const MaterialStageData& stageData, const MaterialFeatureType& type,
                                RenderPassData& pass, U32& texIndex, U32 typeCode);

   /// Made by the last processVert or processPix; owned by the element list.
   LangElement* output = nullptr;
   Vector<const ShaderDependency*> mDependencies; ///< not owned
   /// The index of the feature-set entry being processed.
   S32 processIndex = 0;
};
