// HLSL feature base: the building blocks, the named flag feature and the target-clearing feature
#include "shaderGen/HLSL/shaderFeatureHLSL.h"

#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"

// Gives null both when the name is unknown and when the element found under it is not a variable.
Var* ShaderFeatureHLSL::findVar(const char* name)
{
   return dynamic_cast<Var*>(LangElement::find(name));
}

// Does not look for an existing variable of that name; `findOrNewUniform` does. The group, 1 to 3,
// decides the place among the constant registers, lower groups first.
Var* ShaderFeatureHLSL::newUniform(const char* name, const char* type, U32 group)
{
   Var* var = new Var(name, type);
   var->isUniform = true;
   var->constantGroup = group;
   return var;
}

// The first request settles type and group: a later one gets the existing variable back and its
// own arguments are ignored.
Var* ShaderFeatureHLSL::findOrNewUniform(const char* name, const char* type, U32 group)
{
   if (Var* existing = findVar(name))
      return existing;
   return newUniform(name, type, group);
}

// Each call takes another texture unit, so callers that share a sampler must look it up by name
// first, as `getBumpMapSampler` does.
Var* ShaderFeatureHLSL::newSampler(const char* name)
{
   Var* sampler = new Var(name, "sampler2D");
   sampler->isUniform = true;
   sampler->isSampler = true;
   sampler->registerIndex = Var::takeTextureUnits(1);
   return sampler;
}

// Creating the variable also marks the target as written, because `writeColor` takes its existence
// to mean that there is a colour to blend with.
Var* ShaderFeatureHLSL::getColorTarget(S32 target)
{
   if (Var* color = findVar(getTargetVarName(target)))
      return color;
   Var* color = new Var(getTargetVarName(target), "fragout");
   color->setStructName("OUT");
   return color;
}

Var* ShaderFeatureHLSL::useTexMatrix(Var* input)
{
   // The coordinate is multiplied by a 4x4 matrix, so the input has to be declared with four
   // components.
   if (input)
      input->setType("float4");
   // Every animated coordinate goes through the one texture matrix of the pass.
   return findOrNewUniform("texMat", "float4x4", 3);
}

// Prefers `inPosition` and falls back to `position`; the result is null when neither has been
// declared.
Var* ShaderFeatureHLSL::getInputPosition()
{
   Var* position = findVar("inPosition");
   return position ? position : findVar("position");
}

namespace
{
   /// The connector between the vertex and the pixel shader.
   ShaderConnector* connectorOf(Vector<ShaderComponent*>& componentList)
   {
      // Relies on the component order: the connector must be at index 1, and the cast does not
      // check it. A shorter list gives null, which the element builders pass on to their callers.
      return componentList.size() > 1 ? static_cast<ShaderConnector*>(componentList[1]) : nullptr;
   }
}

Var* ShaderFeatureHLSL::newTexCoordElement(Vector<ShaderComponent*>& componentList, const char* name,
                                           const char* structName, const char* type, bool mapsToSampler,
                                           S32 numRegisters)
{
   ShaderConnector* connector = connectorOf(componentList);
   if (!connector)
      return nullptr;
   // TEXCOORD numbers are handed out in the order of requests, and the two shaders are joined by
   // these semantics. The pixel half must therefore ask for its elements in the same order and
   // with the same register counts as the vertex half.
   Var* var = connector->getElement(ElementKind::TexCoord, 1, numRegisters);
   var->setName(name);
   var->setStructName(structName);
   var->setType(type);
   var->mapsToSampler = mapsToSampler;
   return var;
}

// For elements that need no register count or sampler flag. A kind the connector has no semantic
// for comes back as null.
Var* ShaderFeatureHLSL::newConnectorElement(Vector<ShaderComponent*>& componentList, ElementKind kind,
                                            const char* name, const char* structName, const char* type)
{
   ShaderConnector* connector = connectorOf(componentList);
   Var* var = connector ? connector->getElement(kind) : nullptr;
   if (!var)
      return nullptr;
   var->setName(name);
   var->setStructName(structName);
   var->setType(type);
   return var;
}

// Matches the structure as well as the name, since a connector output or a local may share the
// name of an input; a lookup by name alone could return the wrong one.
Var* ShaderFeatureHLSL::findInputVar(const char* name)
{
   if (!name)
      return nullptr;
   for (LangElement* element : LangElement::getElementList())
   {
      Var* var = dynamic_cast<Var*>(element);
      if (var && var->name == name && var->structName == "IN")
         return var;
   }
   return nullptr;
}

// Builds the matrix with tangent, binormal and normal as its rows, so multiplying it by an
// object-space vector gives the dot product with each axis. The binormal is taken from the first
// source available: a `B` variable, the w of a four-component tangent, a separate `tangentW`, or a
// plain cross product without a handedness factor.
LangElement* ShaderFeatureHLSL::buildObjToTangent(Vector<ShaderComponent*>&, Var** outVar)
{
   Var* T = findVar("T");
   Var* B = findVar("B");
   Var* normal = findVar("normal");
   Var* tangentW = findVar("tangentW");

   Var* objToTangent = new Var("objToTangentSpace", "float3x3");
   if (outVar)
      *outVar = objToTangent;

   MultiLine* block = new MultiLine;
   block->addStatement(new GenOp("   @;\r\n", new DecOp(objToTangent)));
   block->addStatement(new GenOp("   @[0] = @;\r\n", objToTangent, T));
   if (B)
      block->addStatement(new GenOp("   @[1] = @;\r\n", objToTangent, B));
   else if (T && T->type.equal("float4", String::NoCase))
      // The tangent's w carries the handedness of the frame.
      block->addStatement(new GenOp("   @[1] = cross( @, normalize(@) ) * @.w;\r\n", objToTangent, T, normal, T));
   else if (tangentW)
      block->addStatement(
         new GenOp("   @[1] = cross( @, normalize(@) ) * @;\r\n", objToTangent, T, normal, tangentW));
   else
      block->addStatement(new GenOp("   @[1] = cross( @, normalize(@) );\r\n", objToTangent, T, normal));
   block->addStatement(new GenOp("   @[2] = normalize(@);\r\n", objToTangent, normal));
   return block;
}

// Expands a stored normal from the 0 to 1 range to -1 to 1. The first statement assigns through
// `declaration`, so the caller can have the variable declared there, and later ones use
// `variable`. The sample expression appears only once, which avoids a second texture fetch.
LangElement* ShaderFeatureHLSL::decodeNormalSample(LangElement* sample, LangElement* declaration, Var* variable,
                                                   const FeatureData& featureData)
{
   MultiLine* block = new MultiLine;
   if (featureData.features.hasFeature(MFT_IsDXTnm, processIndex))
   {
      // DXT5nm keeps x in alpha and y in green; z follows from the unit length.
      block->addStatement(new GenOp("   @ = float4( @.ag * 2.0 - 1.0, 0.0, 0.0 ); // DXTnm\r\n", declaration, sample));
      // Only the positive root is taken, so the normal points out of the surface. A sample with
      // alpha and green at 0.5 gives x = y = 0 and z = 1.
      block->addStatement(
         new GenOp("   @.z = sqrt( 1.0 - dot( @.xy, @.xy ) ); // DXTnm\r\n", variable, variable, variable));
   }
   else
   {
      block->addStatement(new GenOp("   @ = @;\r\n", declaration, sample));
      // Alpha is left as sampled, so data stored there survives. A texel of (0.5, 0.5, 1) becomes
      // (0, 0, 1).
      block->addStatement(new GenOp("   @.xyz = @.xyz * 2.0 - 1.0;\r\n", variable, variable));
   }
   return block;
}

// There are two names only: each value other than `DefaultTarget` shares `col1`.
const char* ShaderFeatureHLSL::getTargetVarName(S32 target)
{
   return target == DefaultTarget ? "col" : "col1";
}

// Returns a bare expression; the caller adds the indentation and the semicolon, as
// `RenderTargetZeroHLSL::processPix` does. The lookup must come before `getColorTarget`, which
// creates the variable and would make the first write look like a later one.
LangElement* ShaderFeatureHLSL::writeColor(LangElement* element, BlendOp blend, LangElement* lerpElement, S32 target)
{
   Var* color = findVar(getTargetVarName(target));
   if (!color)
      // The first feature that writes a target assigns it; later ones blend into it.
      return new GenOp("@ = @", getColorTarget(target), element);

   switch (blend)
   {
      case Mul: return new GenOp("@ *= @", color, element);
      case Add: return new GenOp("@ += @", color, element);
      case AddAlpha: return new GenOp("@ += @ * @.a", color, element, element);
      case Sub: return new GenOp("@ -= @", color, element);
      // Changes rgb only and keeps the target's alpha. The weight is the alpha of `lerpElement`,
      // or of the colour itself when none is given: 0.2 blended towards 1.0 at alpha 0.25 gives
      // 0.4.
      case LerpAlpha:
         return new GenOp("@.rgb = lerp( @.rgb, (@).rgb, (@).a )", color, color, element,
                          lerpElement ? lerpElement : element);
      case ToneMap: return new GenOp("@ = 1.0 - exp(-1.0 * @ * @)", color, color, element);
      // `None` ends up here and replaces what earlier features wrote.
      default: return new GenOp("@ = @", color, element);
   }
}

// Vertex half of passing a texture coordinate. The "out_" prefix keeps the output apart from the
// input of the same name, and a second request returns the first output without adding another
// statement, whatever type or animation it asks for.
Var* ShaderFeatureHLSL::passTexCoord(const char* name, const char* type, bool mapsToSampler, bool useTexAnim,
                                     MultiLine* block, Vector<ShaderComponent*>& componentList)
{
   const String outName = String("out_") + name;
   if (Var* existing = findVar(outName.utf8()))
      return existing;

   Var* input = findInputVar(name);
   Var* output = newTexCoordElement(componentList, outName.utf8(), "OUT", type, mapsToSampler, 1);
   if (!output)
      return nullptr;

   if (useTexAnim)
   {
      // The product has four components; only the first two are kept as the coordinate.
      block->addStatement(new GenOp("   @ = mul(@, @).xy;\r\n", output, useTexMatrix(input), input));
   }
   else
      block->addStatement(new GenOp("   @ = @;\r\n", output, input));
   return output;
}

// Pixel half, matching `passTexCoord`. It uses the name without the prefix; what links the two is
// the TEXCOORD number, not the name.
Var* ShaderFeatureHLSL::getInTexCoord(const char* name, const char* type, bool mapsToSampler,
                                      Vector<ShaderComponent*>& componentList)
{
   if (Var* existing = findVar(name))
      return existing;
   return newTexCoordElement(componentList, name, "IN", type, mapsToSampler, 1);
}

// Group 3 places these uniforms after those of groups 1 and 2 in the constant registers.
Var* ShaderFeatureHLSL::getPassUniform(const char* name, const char* type)
{
   return findOrNewUniform(name, type, 3);
}

// The matrix is built once per shader, in the block of whoever asks first. That block has to be
// printed before the code of later users, which only refer to the variable.
Var* ShaderFeatureHLSL::getObjToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block)
{
   if (Var* existing = findVar("objToTangentSpace"))
      return existing;
   Var* made = nullptr;
   block->addStatement(buildObjToTangent(componentList, &made));
   return made;
}

Var* ShaderFeatureHLSL::getBumpMapSampler()
{
   if (Var* existing = findVar("bumpMap"))
      return existing;
   return newSampler("bumpMap");
}

// The w of 1 makes the translation part of `objTrans` apply; any w in the vertex data is ignored.
void ShaderFeatureHLSL::addWorldPosition(MultiLine* block, LangElement* target)
{
   Var* position = getInputPosition();
   Var* objTrans = findOrNewUniform("objTrans", "float4x4", 1);
   block->addStatement(new GenOp("   @ = mul( @, float4( @.xyz, 1 ) ).xyz;\r\n", target, objTrans, position));
}

// The vector runs from the surface to the eye: with the eye at (0, 0, 10) and the point at the
// origin it is (0, 0, 1). Later calls return the first result, even for another `worldPosition`.
Var* ShaderFeatureHLSL::getWorldView(LangElement* worldPosition, MultiLine* block)
{
   if (Var* existing = findVar("wsView"))
      return existing;
   Var* wsView = new Var("wsView", "float3");
   Var* eyePos = findOrNewUniform("eyePosWorld", "float3", 3);
   block->addStatement(new GenOp("   @ = normalize( @ - @ );\r\n", new DecOp(wsView), eyePos, worldPosition));
   return wsView;
}

// Combines a space-to-object matrix with the object-to-tangent frame and hands the result to the
// pixel shader. The check for an existing variable must come first, since both variables made
// below carry this name.
Var* ShaderFeatureHLSL::passToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block, const char* name,
                                      const char* objName)
{
   if (Var* existing = findVar(name))
      return existing;

   Var* objToTangent = getObjToTangent(componentList, block);
   // The local and the connector element share one name: the local is declared inside main, the
   // element prints with its "OUT." prefix.
   Var* local = new Var(name, "float3x3");
   Var* toObj = newUniform(objName, "float4x4", 1);
   // The right-hand matrix applies first, so a vector goes to object space and then to tangent
   // space. The cast to float3x3 drops the translation, which directions must not receive.
   block->addStatement(new GenOp("   @ = mul( @, (float3x3)@ );\r\n", new DecOp(local), objToTangent, toObj));

   // A float3x3 fills three TEXCOORD registers; a count of 1 would let the next element overlap
   // its second row.
   Var* element = newTexCoordElement(componentList, name, "OUT", "float3x3", false, 3);
   if (!element)
      return nullptr;
   block->addStatement(new GenOp("   @ = @;\r\n", element, local));
   return element;
}

Var* ShaderFeatureHLSL::passWorldToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block)
{
   return passToTangent(componentList, block, "worldToTangent", "worldToObj");
}

Var* ShaderFeatureHLSL::passViewToTangent(Vector<ShaderComponent*>& componentList, MultiLine* block)
{
   return passToTangent(componentList, block, "viewToTangent", "viewToObj");
}

// Pixel half of `passToTangent`: name and the count of three registers must agree with the vertex
// half, or the elements after it shift to other semantics.
Var* ShaderFeatureHLSL::getInMatrix(Vector<ShaderComponent*>& componentList, const char* name)
{
   if (Var* existing = findVar(name))
      return existing;
   return newTexCoordElement(componentList, name, "IN", "float3x3", false, 3);
}

Var* ShaderFeatureHLSL::getInWorldToTangent(Vector<ShaderComponent*>& componentList)
{
   return getInMatrix(componentList, "worldToTangent");
}

Var* ShaderFeatureHLSL::getInViewToTangent(Vector<ShaderComponent*>& componentList)
{
   return getInMatrix(componentList, "viewToTangent");
}

// The transform is added only when the element is new, so several features can ask for the
// position at the cost of one register and one multiplication.
Var* ShaderFeatureHLSL::passWorldPosition(Vector<ShaderComponent*>& componentList, MultiLine* block)
{
   if (Var* existing = findVar("wsPosition"))
      return existing;
   Var* element = newTexCoordElement(componentList, "wsPosition", "OUT", "float3", false, 1);
   if (element)
      addWorldPosition(block, element);
   return element;
}

// Returns the interpolated position under the name and type that `passWorldPosition` uses, taking
// a single register.
Var* ShaderFeatureHLSL::getInWorldPosition(Vector<ShaderComponent*>& componentList)
{
   if (Var* existing = findVar("wsPosition"))
      return existing;
   return newTexCoordElement(componentList, "wsPosition", "IN", "float3", false, 1);
}

// The mask goes into the feature's name, so different masks give different names: 5 reads as
// "0101" and 2 as "0010". Bits above the low four do not show.
RenderTargetZeroHLSL::RenderTargetZeroHLSL(S32 outputTargetMask) : mOutputTargetMask(outputTargetMask)
{
   // The mask's low four bits, most significant first: one digit per colour target.
   char bits[5];
   for (U32 i = 0; i < 4; ++i)
      bits[i] = (U32(outputTargetMask) >> (3 - i)) & 1 ? '1' : '0';
   bits[4] = '\0';
   mFeatureName = String("Render Target Output = 0.0, output mask ") + bits;
}

void RenderTargetZeroHLSL::processPix(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Writes a tiny positive constant rather than an exact zero. With `None` it is a plain
   // assignment, so a colour already in that target is replaced, not blended.
   output = new GenOp("   @;\r\n", writeColor(new EchoOp("0.00001"), None, nullptr, mOutputTargetMask));
}
