// GuiConsoleTextCtrl: the live value of a script expression, evaluated every frame, one line per line of
// the value; the control is sized to fit it.
#pragma once

#include "core/resource.h"
#include "core/util/str.h"
#include "gfx/gFont.h"
#include "gui/core/guiControl.h"

#include <vector>

class GuiConsoleTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiConsoleTextCtrl() = default;

   static void initPersistFields();

   /// Replaces the expression (null gives an empty one).
   virtual void setText(const char* expression);
   const String& getResult() const { return mResult; }

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void preRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   DECLARE_CONOBJECT(GuiConsoleTextCtrl);
   DECLARE_CATEGORY("Gui Editor");

private:
   String mConsoleExpression;
   String mResult;
   Resource<GFont> mFont;
   std::vector<U32> mStartLineOffset;
   std::vector<U32> mLineLen;
};
