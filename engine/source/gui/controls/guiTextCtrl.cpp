// Static text: the shown text and where it comes from (field, script, language table, mirrored variable).
#include "gui/controls/guiTextCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mMathFn.h"

// Keeps the shown text in the fixed buffer mText, which setText fills, measures and writes to the
// mirrored variable. Before registration a text waits in mInitialText, and onAdd copies it into
// the buffer. Waking takes the font from the profile, then applies the language string and after
// it the console variable, so the variable has the last word. While the control is drawn,
// preRender looks for later changes of that variable.
IMPLEMENT_CONOBJECT(GuiTextCtrl);

GuiTextCtrl::GuiTextCtrl() : mInitialText(StringTable::insert("", true)), mTextID(StringTable::insert(""))
{
   mText[0] = 0;
}

void GuiTextCtrl::initPersistFields()
{
   addProtectedField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextProt, &getTextProt);
   addField("textID", TypeString, Offset(mTextID, GuiTextCtrl));
   addField("maxLength", TypeS32, Offset(mMaxLength, GuiTextCtrl));
   Parent::initPersistFields();
}

bool GuiTextCtrl::setTextProt(ConsoleObject* object, const char* data)
{
   GuiTextCtrl* text = static_cast<GuiTextCtrl*>(object);
   // setText does nothing without a profile, so mInitialText also keeps the value for onAdd.
   // Returning false tells the field system that the value is already stored.
   text->setText(data);
   text->mInitialText = StringTable::insert(data ? data : "", true);
   return false;
}

const char* GuiTextCtrl::getTextProt(ConsoleObject* object, const char* data)
{
   VARNOK_UNUSED(data);
   return static_cast<GuiTextCtrl*>(object)->mText;
}

void GuiTextCtrl::copyText(const char* text, U32 maxBytes)
{
   // The buffer has one byte more than MAX_STRING_LENGTH, so the closing zero fits even after a
   // full copy. A character that would cross the limit is left out whole.
   const U32 length = utf8PrefixLength(text, getMin(maxBytes, MAX_STRING_LENGTH));
   dMemcpy(mText, text, length);
   mText[length] = 0;
}

// --- the text and where it comes from ------------------------------------------------------------------------

void GuiTextCtrl::setText(const char* text)
{
   if (!mProfile)
      return;
   if (text)
      copyText(text);
   // The reference makes the profile load its font when the control is asleep.
   mProfile->incRefCount();
   mFont = mProfile->mFont;
   autoSize();
   // Writes mText, not the argument, so the variable receives the text as cut.
   setVariable(mText);
   setUpdate();
   mProfile->decRefCount();
}

void GuiTextCtrl::setTextID(const char* name)
{
   // -1 doubles as the mark of an unset variable. The name is stored only once it gives a number,
   // so a failed call keeps the earlier mTextID.
   const S32 id = Con::getIntVariable(name, -1);
   if (id == -1)
      return;
   mTextID = StringTable::insert(name);
   setTextID(id);
}

void GuiTextCtrl::setTextID(S32 id)
{
   if (const char* text = getGuiString(U32(id)))
      setText(text);
}

void GuiTextCtrl::autoSize()
{
   if (!mProfile || mFont.isNull() || !(mProfile->mAutoSizeWidth || mProfile->mAutoSizeHeight))
      return;
   Point2I extent = getExtent();
   if (mProfile->mAutoSizeWidth)
      extent.x = S32(mFont->getStrWidth(mText));
   // A font 14 high gives a control 18 high.
   if (mProfile->mAutoSizeHeight)
      extent.y = S32(mFont->getHeight()) + 4;
   setExtent(extent);
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   copyText(mInitialText);
   return true;
}

void GuiTextCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // A text ID takes precedence over the "text" field.
   if (mTextID[0])
      setTextID(mTextID);
   else
      setText(mInitialText);
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   mFont = mProfile->mFont;
   if (mTextID[0])
      setTextID(mTextID);
   if (mConsoleVariable[0])
   {
      // A negative "maxLength" takes nothing; none takes more than the buffer holds.
      const char* value = getVariable();
      const U32 limit = U32(getMax(mMaxLength, 0));
      char cut[MAX_STRING_LENGTH + 1];
      const U32 length = utf8PrefixLength(value, getMin(limit, MAX_STRING_LENGTH));
      dMemcpy(cut, value, length);
      cut[length] = 0;
      // The value is cut into a local copy first, because setText may write the same variable
      // while it still reads its argument. The call is virtual, so a derived control can store the
      // value its own way.
      setScriptValue(cut);
   }
   autoSize();
   return true;
}

void GuiTextCtrl::onSleep()
{
   // Releases this control's hold on the font; onWake or setText takes it from the profile again.
   mFont = Resource<GFont>();
   Parent::onSleep();
}

void GuiTextCtrl::preRender()
{
   Parent::preRender();
   if (!mConsoleVariable[0])
      return;
   const char* value = getVariable();
   // setText writes the cut text back, so a value that is too long does not count as changed on
   // every frame.
   if (value[0] && dStricmp(value, mText) != 0)
      setText(value);
}

// --- drawing -------------------------------------------------------------------------------------------------

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (mProfile && device)
   {
      renderBorder(RectI(offset, getExtent()), mProfile);
      device->getDrawer()->setBitmapModulation(mProfile->mFontColors[0]);
      renderJustifiedText(offset, getExtent(), mText);
   }
   renderChildControls(offset, updateRect);
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "obj.setText( newText )")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "obj.setTextID( newText )")
{
   object->setTextID(argv[2]);
}
