// RenderGlowMgr: redraws the meshes whose materials glow into the "glowbuffer" target, each through the glow
// variant of its material instance, for the glow post effect to blur and add over the frame. It takes
// instances only while the post effect named "GlowPostFx" exists and is enabled, and draws only in the
// normal view pass.
#pragma once

#include "console/objects/simObject.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"

class PostEffect;

class RenderGlowMgr : public RenderTexTargetBinManager
{
   typedef RenderTexTargetBinManager Parent;

public:
   static const char* const GlowEffectName;
   static const char* const TargetName;

   RenderGlowMgr();
   /// Withdraws the "glowbuffer" target.
   ~RenderGlowMgr() override;

   /// Takes, of any type, the instances whose material instance glows; nothing while glow is off.
   S32 addElement(RenderInst* inst) override;
   void render(SceneState* state) override;

   /// Whether the "GlowPostFx" post effect exists and is enabled.
   bool isGlowEnabled();

   DECLARE_CONOBJECT(RenderGlowMgr);

protected:
   SimObjectPtr<PostEffect> mGlowEffect;
};
