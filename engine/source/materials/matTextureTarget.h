// MatTextureTarget: anything that renders into a texture other shaders sample by name (the pre-pass and
// light buffers, the glow buffer, post effects and format tokens under their object names), and the
// process-wide table of those names. Materials name a target in a texture field with a leading "#".
//
// The table does not own its targets; a target leaves it when destroyed. Names ignore letter case. Main
// thread only.
#pragma once

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "gfx/gfxShader.h"
#include "math/mRect.h"

class ConditionerFeature;
class GFXTextureObject;
struct GFXSamplerStateDesc;

class MatTextureTarget : public WeakRefBase
{
public:
   MatTextureTarget() = default;
   /// Removes every table entry that points to this target.
   ~MatTextureTarget() override;
   MatTextureTarget(const MatTextureTarget&) = delete;
   MatTextureTarget& operator=(const MatTextureTarget&) = delete;

   virtual GFXTextureObject* getTargetTexture(U32 index) = 0;
   /// The part of the target that holds the image.
   virtual RectI getTargetViewport() = 0;
   /// Fills the sampler state with which shaders read the target.
   virtual void setupSamplerState(GFXSamplerStateDesc* desc) = 0;
   /// What packs the target's values, or null.
   virtual ConditionerFeature* getTargetConditioner() = 0;
   /// Whether lightmaps are written into this target during the pre-pass. Only the light buffer can say
   /// yes; asking every target lets callers test a target found by name without knowing its kind.
   virtual bool getAdvancedLightmapSupport() const { return false; }

   /// The name the target was registered under (empty before).
   const String& getRegisteredName() const { return mRegTargetName; }

   /// Appends, when the target has a conditioner, the macros "<name>Condition" and "<name>Uncondition"
   /// (name in lower case) whose values are the conditioner's method names; a method without a name adds
   /// nothing.
   void getTargetShaderMacros(Vector<GFXShaderMacro>* macros);

   /// Clamp on U and V with point filtering for magnification, minification and mips: how render results
   /// that map one texel to one pixel are read. Does nothing without a description.
   static void setupPointClampSampler(GFXSamplerStateDesc* desc);

   /// False when the name is taken (the table is left as it was); otherwise the target takes the name.
   static bool registerTarget(const String& name, MatTextureTarget* target);
   /// Removes the entry of that name when there is one and no target was given or it is the given one.
   static void unregisterTarget(const String& name, MatTextureTarget* target = nullptr);
   static MatTextureTarget* findTargetByName(const String& name);

private:
   String mRegTargetName;
};
