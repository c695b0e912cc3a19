// The inspector's field-type editors: rows that replace the plain text box by a control suited to the
// field's console type (drop-down lists, a check box, a command button, file names with a browse button,
// colours with a swatch, a number slider box, a checked object name). Each editor names itself in its
// console types' editor slot when its class record is initialised; every edit still goes through the
// row's apply path.
#pragma once

#include "core/color.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiSwatchButtonCtrl.h"
#include "gui/editor/inspector/guiInspectorField.h"

class GuiPopUpMenuCtrl;

/// A row whose edit control is a drop-down list; subclasses fill the list.
class GuiInspectorTypeMenuBase : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiControl* constructEditControl() override;
   void setValue(const char* value) override;
   /// Fills the drop-down; the base adds nothing.
   virtual void populateMenu(GuiPopUpMenuCtrl* menu) { VARNOK_UNUSED(menu); }

   DECLARE_CONOBJECT(GuiInspectorTypeMenuBase);
   DECLARE_CATEGORY("Gui Editor");
};

/// The labels of the field's enumeration table, in table order.
class GuiInspectorTypeEnum : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;

   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
   DECLARE_CATEGORY("Gui Editor");
};

/// The names of every "CubemapData" object, sorted.
class GuiInspectorTypeCubemapName : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;

   DECLARE_CONOBJECT(GuiInspectorTypeCubemapName);
   DECLARE_CATEGORY("Gui Editor");
};

/// The names of the GUI profiles in "GuiDataGroup", sorted.
class GuiInspectorTypeGuiProfile : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;

   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
   DECLARE_CATEGORY("Gui Editor");
};

/// A material name as text, with a button that opens the material selector.
class GuiInspectorTypeMaterialName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   GuiControl* constructEditControl() override;
   void updateRects() override;

   DECLARE_CONOBJECT(GuiInspectorTypeMaterialName);
   DECLARE_CATEGORY("Gui Editor");

private:
   SimObjectPtr<GuiBitmapButtonCtrl> mBrowseButton;
};

/// A check box that writes "1" or "0".
class GuiInspectorTypeCheckBox : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   GuiControl* constructEditControl() override;
   void setValue(const char* value) override;
   const char* getEditValue() override;

   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
   DECLARE_CATEGORY("Gui Editor");
};

/// A button showing the command text; a click hands the text to a script editor function.
class GuiInspectorTypeCommand : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   GuiControl* constructEditControl() override;
   void setValue(const char* value) override;

   DECLARE_CONOBJECT(GuiInspectorTypeCommand);
   DECLARE_CATEGORY("Gui Editor");

private:
   /// The button's command: the editor function called with the text, the row's apply and the root.
   String buttonCommand(const char* text) const;

   StringTableEntry mEditorFunction = StringTable::insert("TextPad");
};

/// A file name as text with a browse button; applied names are kept relative to the executable.
class GuiInspectorTypeFileName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   GuiControl* constructEditControl() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void updateRects() override;
   void updateValue() override;

   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
   DECLARE_CATEGORY("Gui Editor");

protected:
   /// The browse button's file filter.
   virtual String browseFilter() const { return "*.*|*.*"; }

   SimObjectPtr<GuiButtonCtrl> mBrowseButton;
};

/// An image file name: the browse filter lists the image formats and the tooltip previews the image.
class GuiInspectorTypeImageFileName : public GuiInspectorTypeFileName
{
   typedef GuiInspectorTypeFileName Parent;

public:
   static void consoleInit();
   /// "All Image Files|*.a;*.b|a|*.a|b|*.b" over the registered image extensions.
   static String imageFilter();

   GuiControl* constructEditControl() override;
   /// Draws a 150-pixel-wide preview of the image instead of the text tip; false when there is none.
   bool renderTooltip(const Point2I& hoverPos, const Point2I& cursorPos, const char* tipText);

   DECLARE_CONOBJECT(GuiInspectorTypeImageFileName);
   DECLARE_CATEGORY("Gui Editor");

protected:
   String browseFilter() const override { return imageFilter(); }
};

/// A colour as text with a swatch that opens the colour picker.
class GuiInspectorTypeColor : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiControl* constructEditControl() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void updateRects() override;
   void setValue(const char* value) override;
   /// The script function that converts the swatch's colour for the field, or null.
   virtual const char* getColorConversion() const { return nullptr; }
   /// The swatch colour of a field text (the base reads it as a float colour).
   virtual ColorF swatchColorOf(const char* text) const;

   GuiSwatchButtonCtrl* getSwatch() const { return mSwatch; }

   DECLARE_CONOBJECT(GuiInspectorTypeColor);
   DECLARE_CATEGORY("Gui Editor");

protected:
   StringTableEntry mPickerFunction = StringTable::insert("");
   SimObjectPtr<GuiSwatchButtonCtrl> mSwatch;
};

/// Integer colours: "r g b a" of 0..255 (missing components 0, alpha 255).
class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorI() { mPickerFunction = StringTable::insert("getColorI"); }
   static void consoleInit();
   static ColorF colorOfText(const char* text);
   const char* getColorConversion() const override { return "ColorFloatToInt"; }
   ColorF swatchColorOf(const char* text) const override { return colorOfText(text); }

   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
   DECLARE_CATEGORY("Gui Editor");
};

/// Float colours: "r g b a" over the start 1 0 1 1.
class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorF() { mPickerFunction = StringTable::insert("getColorF"); }
   static void consoleInit();
   static ColorF colorOfText(const char* text);
   ColorF swatchColorOf(const char* text) const override { return colorOfText(text); }

   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
   DECLARE_CATEGORY("Gui Editor");
};

/// A whole number in a slider box over the full S32 range.
class GuiInspectorTypeS32 : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   GuiControl* constructEditControl() override;
   void setValue(const char* value) override;

   DECLARE_CONOBJECT(GuiInspectorTypeS32);
   DECLARE_CATEGORY("Gui Editor");
};

/// An object name: refused unless it is an identifier that no other object holds.
class GuiInspectorTypeName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   bool verifyData(const char* data) override;

   DECLARE_CONOBJECT(GuiInspectorTypeName);
   DECLARE_CATEGORY("Gui Editor");
};
