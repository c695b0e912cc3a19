// GuiMaterialCtrl: draws a named material over its rectangle, one textured quad per pass.
#pragma once

#include "core/util/str.h"
#include "gui/controls/guiContainer.h"

class BaseMatInstance;

class GuiMaterialCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   GuiMaterialCtrl();
   ~GuiMaterialCtrl() override;

   static void initPersistFields();

   /// Drops the present instance, stores the name and, while awake, makes an instance of the named
   /// material. Always true.
   bool setMaterial(const String& materialName);
   BaseMatInstance* getMaterialInstance() const { return mMaterialInst; }

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiMaterialCtrl);
   DECLARE_CATEGORY("Gui Editor");

protected:
   void dropInstance();

   String mMaterialName;
   BaseMatInstance* mMaterialInst = nullptr;

private:
   static bool setMaterialProt(ConsoleObject* object, const char* data);
};
