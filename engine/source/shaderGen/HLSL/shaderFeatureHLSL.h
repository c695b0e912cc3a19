// ShaderFeatureHLSL: the base of HLSL features, with the building blocks almost every feature uses:
// finding inputs, passing texture coordinates, positions and matrices from the vertex to the pixel
// shader, building the tangent frame, decoding normal maps and writing colours with a blend.
// Also the two generic features: NamedFeatureHLSL for flag types that write no code, and
// RenderTargetZeroHLSL, which clears one colour target.
//
// Building blocks that create connector elements do so in call order, so the vertex half and the pixel
// half of a feature must call them in the same order to give both sides the same TEXCOORD numbers.
#pragma once

#include "shaderGen/shaderComp.h"
#include "shaderGen/shaderFeature.h"

class ShaderFeatureHLSL : public ShaderFeature
{
public:
   Var* findInputVar(const char* name) override;
   LangElement* buildObjToTangent(Vector<ShaderComponent*>& componentList, Var** outVar) override;
   LangElement* decodeNormalSample(LangElement* sample, LangElement* declaration, Var* variable,
                                   const FeatureData& featureData) override;
   LangElement* writeColor(LangElement* element, BlendOp blend, LangElement* lerpElement, S32 target) override;

   /// "col" for the default target, "col1" for any other.
   static const char* getTargetVarName(S32 target);

   /// "out_<name>": made once, assigned from the input of that name (through "texMat" with useTexAnim).
   Var* passTexCoord(const char* name, const char* type, bool mapsToSampler, bool useTexAnim, MultiLine* block,
                     Vector<ShaderComponent*>& componentList);
   /// The variable of that name, or a new connector input of structure "IN".
   Var* getInTexCoord(const char* name, const char* type, bool mapsToSampler, Vector<ShaderComponent*>& componentList);
   /// The variable of that name, or a new uniform in constant group 3.
   Var* getPassUniform(const char* name, const char* type);
   /// "objToTangentSpace", built into block when absent.
   Var* getObjToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block);
   /// "bumpMap", or a new sampler on the next texture unit.
   Var* getBumpMapSampler();
   /// Appends target = the object-space position taken to world space by "objTrans".
   void addWorldPosition(MultiLine* block, LangElement* target);
   /// "wsView", the normalised direction from the world position to the eye, made once.
   Var* getWorldView(LangElement* worldPosition, MultiLine* block);
   /// The world-to-tangent (view-to-tangent) matrix passed to the pixel shader.
   Var* passWorldToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block);
   Var* passViewToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block);
   /// The pixel side of the two above.
   Var* getInWorldToTangent(Vector<ShaderComponent*>& componentList);
   Var* getInViewToTangent(Vector<ShaderComponent*>& componentList);
   /// The world position passed to the pixel shader, and its pixel side.
   Var* passWorldPosition(Vector<ShaderComponent*>& componentList, MultiLine* block);
   Var* getInWorldPosition(Vector<ShaderComponent*>& componentList);

   // Small helpers that conditioners and the component factory, which are no HLSL features, share with
   // the features.
   /// The oldest variable named name, of any structure, or null.
   static Var* findVar(const char* name);
   /// A new uniform constant of a group (1 to 3).
   static Var* newUniform(const char* name, const char* type, U32 group);
   /// The variable of that name, or a new uniform of the group.
   static Var* findOrNewUniform(const char* name, const char* type, U32 group);
   /// A new "sampler2D" on the next texture unit.
   static Var* newSampler(const char* name);
   /// A new texture-coordinate element of the connector (numRegisters -1: one per element); null when
   /// the components have no connector.
   static Var* newTexCoordElement(Vector<ShaderComponent*>& componentList, const char* name, const char* structName,
                                  const char* type, bool mapsToSampler, S32 numRegisters = -1);
   /// The vertex position input: "inPosition" when a feature made one, else "position".
   static Var* getInputPosition();
   /// A new element of another kind (Position, Color...) of the connector, or null without one.
   static Var* newConnectorElement(Vector<ShaderComponent*>& componentList, ElementKind kind, const char* name,
                                   const char* structName, const char* type);

protected:
   /// The colour variable of a target ("col", "col1"), made in structure "OUT" when absent.
   static Var* getColorTarget(S32 target);
   /// Declares the coordinate input four-component, as the texture matrix needs, and returns "texMat",
   /// made in constant group 3 when absent.
   static Var* useTexMatrix(Var* input);

private:
   Var* passToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block, const char* name,
                      const char* objName);
   Var* getInMatrix(Vector<ShaderComponent*>& componentList, const char* name);
};

/// A feature that only names a flag type in the comments of generated shaders.
class NamedFeatureHLSL : public ShaderFeatureHLSL
{
public:
   explicit NamedFeatureHLSL(const char* name) : mName(name) {}
   String getName() override { return mName; }

private:
   String mName;
};

/// Writes 0.00001 into the colour targets of its mask, so that a pass leaves them cleared.
class RenderTargetZeroHLSL : public ShaderFeatureHLSL
{
public:
   explicit RenderTargetZeroHLSL(S32 outputTargetMask);

   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   U32 getOutputTargetMask(const FeatureData&) const override { return U32(mOutputTargetMask); }
   String getName() override { return mFeatureName; }

private:
   S32 mOutputTargetMask;
   String mFeatureName;
};
