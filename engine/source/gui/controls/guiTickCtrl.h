// GuiTickCtrl: a control that also receives the engine's fixed 32 ms ticks and each frame's time step, for
// controls that animate (rollouts, the menu bar, the credits scroller). The three tick operations do
// nothing here; subclasses fill the ones they need.
#pragma once

#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public virtual ITickable
{
   typedef GuiControl Parent;

public:
   GuiTickCtrl() = default;

   void interpolateTick(F32 delta) override { VARNOK_UNUSED(delta); }
   void processTick() override {}
   void advanceTime(F32 timeDelta) override { VARNOK_UNUSED(timeDelta); }

   DECLARE_CONOBJECT(GuiTickCtrl);
   DECLARE_CATEGORY("Gui Other");
};
