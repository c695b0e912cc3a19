// The field-type editors of the inspector: their controls, commands, layouts and value conversions.
#include "gui/editor/inspector/guiInspectorTypes.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiCheckBoxCtrl.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiSwatchButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "platform/platformAlerts.h"
#include "platform/platformPaths.h"
#include "platform/profiler.h"

// Supplies the editors for particular console types, each tied to its type by a consoleInit that
// stores the editor's class name in the type. constructEditControl makes and registers the control
// first and then gives it a script command, because that command contains the control's id. User
// input thus returns through script as a call to the row's apply, while setValue only changes what
// the control shows. Rows with an extra button or swatch keep it in a member that may be null and
// place it in updateRects.
IMPLEMENT_CONOBJECT(GuiInspectorTypeMenuBase);
IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCubemapName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONOBJECT(GuiInspectorTypeMaterialName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCommand);
IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeImageFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);
IMPLEMENT_CONOBJECT(GuiInspectorTypeS32);
IMPLEMENT_CONOBJECT(GuiInspectorTypeName);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }

   // GuiInspectorGroup::createFieldEditor later creates an object from this name, so it must be
   // that of a registered class derived from GuiInspectorField. A type id that is not known is
   // passed over.
   void mapType(S32 typeId, const char* editorClass)
   {
      if (ConsoleBaseType* type = ConsoleBaseType::getType(typeId))
         type->setInspectorFieldType(editorClass);
   }

   /// The text edit most editors use, registered under the row's edit-control name and applying its text.
   template <class Edit>
   Edit* makeTextEdit(GuiInspectorField* row, const char* profile)
   {
      auto* edit = new Edit;
      setObjectField(edit, "profile", profile);
      row->registerEditControl(edit);
      if (!edit->isProperlyAdded())
      {
         delete edit;
         return nullptr;
      }
      // For row 1201 and edit 1202 the command reads 1201.apply(1202.getText()); and the same text
      // serves both events. It can only be built now, as the edit has no id before registration.
      const char* command = avar("%d.apply(%d.getText());", row->getId(), edit->getId());
      setObjectField(edit, "AltCommand", command);
      setObjectField(edit, "Validate", command);
      return edit;
   }

   /// Registers a row's button (or swatch) without a name and places it at the row's right end; null and
   /// nothing added when it cannot be registered.
   template <class Button>
   Button* addRowButton(GuiInspectorField* row, Button* button)
   {
      // The button belongs to this function until it is added to the row, so a failed one is
      // deleted here. Callers store the null and still return their edit control.
      if (!button->registerObject())
      {
         delete button;
         return nullptr;
      }
      row->addObject(button);
      // In a row at 0,0 that is 200 wide and 18 high, the button lands at 174,2 with a size of 20
      // by 14. This is only a first placement: the rows using this helper also pass the button to
      // layoutColumns in updateRects.
      const Point2I at = row->getPosition();
      button->resize(Point2I(at.x + row->getWidth() - 26, at.y + 2), Point2I(20, row->getExtent().y - 4));
      return button;
   }
}

// --- drop-down lists ----------------------------------------------------------------------------------------

GuiControl* GuiInspectorTypeMenuBase::constructEditControl()
{
   auto* menu = new GuiPopUpMenuCtrl;
   setObjectField(menu, "profile", "GuiPopUpMenuProfile");
   // The current value is set as text and not chosen from the entries, so a value that is missing
   // from the list is still shown.
   setObjectField(menu, "text", getData());
   registerEditControl(menu);
   if (!menu->isProperlyAdded())
   {
      delete menu;
      return nullptr;
   }
   setObjectField(menu, "Command", avar("%d.apply( %d.getText() );", getId(), menu->getId()));
   // Filled after registration by the derived class; the command sends the text of the chosen
   // entry, so the entry ids play no part in what is applied.
   populateMenu(menu);
   return menu;
}

void GuiInspectorTypeMenuBase::setValue(const char* value)
{
   if (auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit))
      menu->setText(value);
}

void GuiInspectorTypeEnum::consoleInit()
{
   mapType(TypeEnum, "GuiInspectorTypeEnum");
}

void GuiInspectorTypeEnum::populateMenu(GuiPopUpMenuCtrl* menu)
{
   // A field without an enumeration table leaves the menu empty but usable.
   if (!mField || !mField->table)
      return;
   const EnumTable* table = mField->table;
   for (S32 i = 0; i < table->count; i++)
      menu->addEntry(table->entries[i].label, table->entries[i].value);
}

void GuiInspectorTypeCubemapName::consoleInit()
{
   mapType(TypeCubemapName, "GuiInspectorTypeCubemapName");
}

void GuiInspectorTypeCubemapName::populateMenu(GuiPopUpMenuCtrl* menu)
{
   PROFILE_SCOPE(GuiInspectorTypeCubemapName_populateMenu);
   // Searches from the root group, since cubemaps may be kept in any group. The class name must be
   // CubemapData itself, so objects of derived classes are not listed, and unnamed ones are
   // skipped because the field refers to a cubemap by name.
   for (SimSetIterator it(Sim::getRootGroup()); *it; ++it)
   {
      SimObject* object = *it;
      if (!dStricmp(object->getClassName(), "CubemapData") && object->getName())
         menu->addEntry(object->getName(), 0);
   }
   menu->sort();
}

void GuiInspectorTypeGuiProfile::consoleInit()
{
   mapType(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
}

void GuiInspectorTypeGuiProfile::populateMenu(GuiPopUpMenuCtrl* menu)
{
   SimGroup* group = Sim::getGuiDataGroup();
   if (!group)
      return;
   // The cast also accepts classes derived from GuiControlProfile, unlike the class name
   // comparison used for cubemaps.
   for (SimSetIterator it(group); *it; ++it)
      if (dynamic_cast<GuiControlProfile*>(*it) && (*it)->getName())
         menu->addEntry((*it)->getName(), 0);
   menu->sort();
}

// --- material name ------------------------------------------------------------------------------------------

void GuiInspectorTypeMaterialName::consoleInit()
{
   mapType(TypeMaterialName, "GuiInspectorTypeMaterialName");
}

GuiControl* GuiInspectorTypeMaterialName::constructEditControl()
{
   GuiControl* edit = makeTextEdit<GuiTextEditCtrl>(this, "GuiInspectorTextEditProfile");
   if (!edit)
      return nullptr;
   auto* button = new GuiBitmapButtonCtrl;
   button->setBitmap("tools/materialEditor/gui/change-material-btn");
   setObjectField(button, "Profile", "GuiButtonProfile");
   // The dialog gets the name of a callback, for example "1201.apply", and not a control: the
   // material it returns takes the same way into the field as typed text.
   setObjectField(button, "Command", avar("materialSelector.showDialog(\"%d.apply\", \"name\");", getId()));
   mBrowseButton = addRowButton(this, button);
   return edit;
}

void GuiInspectorTypeMaterialName::updateRects()
{
   const S32 w = getWidth();
   const S32 h = getExtent().y;
   // With a width of 200 and a height of 18 the button's rectangle is at 180,2 and measures 17 by
   // 17.
   layoutColumns(29, 0, mBrowseButton, RectI(w - 20, 2, 17, h - 1));
}

// --- check box ----------------------------------------------------------------------------------------------

void GuiInspectorTypeCheckBox::consoleInit()
{
   mapType(TypeBool, "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::constructEditControl()
{
   auto* box = new GuiCheckBoxCtrl;
   setObjectField(box, "profile", "InspectorTypeCheckboxProfile");
   setObjectField(box, "text", "");
   box->setIndent(4);
   // The state is set before the command exists, so loading the value cannot run apply.
   box->setScriptValue(getData());
   registerEditControl(box);
   if (!box->isProperlyAdded())
   {
      delete box;
      return nullptr;
   }
   setObjectField(box, "Command", avar("%d.apply(%d.getValue());", getId(), box->getId()));
   return box;
}

void GuiInspectorTypeCheckBox::setValue(const char* value)
{
   if (auto* box = dynamic_cast<GuiCheckBoxCtrl*>(mEdit))
      box->setStateOn(stringToBool(value));
}

const char* GuiInspectorTypeCheckBox::getEditValue()
{
   // Null means there is no box to read, which differs from an unchecked one.
   return mEdit ? mEdit->getScriptValue() : nullptr;
}

// --- command ------------------------------------------------------------------------------------------------

void GuiInspectorTypeCommand::consoleInit()
{
   mapType(TypeCommand, "GuiInspectorTypeCommand");
}

// Builds a call with three arguments: the text, the callback name and the canvas. For row 1201 the
// last two read "1201.apply" and 1201.getRoot(), the latter evaluated when the button is clicked.
String GuiInspectorTypeCommand::buttonCommand(const char* text) const
{
   // The text goes between the quotes of a script string: escaped, so that quotes and control characters
   // reach the editor function as they are instead of ending the string.
   return String::ToString("%s(\"", mEditorFunction) + Con::escapedText(text) +
          String::ToString("\", \"%d.apply\", %d.getRoot());", getId(), getId());
}

GuiControl* GuiInspectorTypeCommand::constructEditControl()
{
   auto* button = new GuiButtonCtrl;
   setObjectField(button, "profile", "GuiInspectorTextEditProfile");
   const char* value = getData();
   setObjectField(button, "text", value);
   registerEditControl(button);
   if (!button->isProperlyAdded())
   {
      delete button;
      return nullptr;
   }
   setObjectField(button, "Command", buttonCommand(value).utf8());
   return button;
}

void GuiInspectorTypeCommand::setValue(const char* value)
{
   auto* button = dynamic_cast<GuiButtonCtrl*>(mEdit);
   if (!button)
      return;
   // The button's command contains a copy of the text, so label and command must change together;
   // otherwise the editor would open with the previous text.
   button->setText(value);
   setObjectField(button, "Command", buttonCommand(value).utf8());
}

// --- file names ---------------------------------------------------------------------------------------------

void GuiInspectorTypeFileName::consoleInit()
{
   mapType(TypeFilename, "GuiInspectorTypeFileName");
   mapType(TypeStringFilename, "GuiInspectorTypeFileName");
}

GuiControl* GuiInspectorTypeFileName::constructEditControl()
{
   GuiControl* edit = makeTextEdit<GuiTextEditCtrl>(this, "GuiInspectorTextEditRightProfile");
   if (!edit)
      return nullptr;
   setObjectField(edit, "tooltipprofile", "GuiToolTipProfile");
   setObjectField(edit, "hovertime", "1000");
   auto* button = new GuiButtonCtrl;
   setObjectField(button, "text", "...");
   setObjectField(button, "Profile", "GuiInspectorButtonProfile");
   // The filter is fixed when the row is built, but getData() stands in the command as a script
   // call, so the dialog receives the field's value at the time of the click.
   setObjectField(button, "Command",
                  (String("getLoadFilename(\"") + Con::escapedText(browseFilter().utf8()) +
                   String::ToString("\", \"%d.apply\", %d.getData());", getId(), getId()))
                     .utf8());
   mBrowseButton = addRowButton(this, button);
   return edit;
}

bool GuiInspectorTypeFileName::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The plain control's resize: the columns follow only while there is an edit control to place.
   const bool result = GuiControl::resize(newPosition, newExtent);
   if (mEdit)
      updateRects();
   return result;
}

void GuiInspectorTypeFileName::updateRects()
{
   const S32 w = getWidth();
   const S32 h = getExtent().y;
   layoutColumns(32, 0, mBrowseButton, RectI(w - 20, 2, 14, h - 4));
}

void GuiInspectorTypeFileName::updateValue()
{
   if (!mTarget || !mField)
      return;
   // Reads the field from the target and treats a missing value as empty. The text is interned
   // with its case kept, as file names may depend on it.
   const char* text = mTarget->getDataField(mField->pFieldname, mArrayIndex);
   const StringTableEntry value = StringTable::insert(text ? text : "", true);
   setValue(value);
   // The tooltip repeats the whole value, because a long path may not fit in the column.
   if (mEdit)
      setObjectField(mEdit, "tooltip", value);
}

void GuiInspectorTypeImageFileName::consoleInit()
{
   mapType(TypeImageFilename, "GuiInspectorTypeImageFileName");
}

// Turns a list of extensions parted by spaces into a dialog filter of description and pattern
// pairs. The list "png jpg" gives "All Image Files|*.png;*.jpg|png|*.png|jpg|*.jpg".
String GuiInspectorTypeImageFileName::imageFilter()
{
   Vector<String> extensions;
   const String list = GBitmap::getImageExtensionList();
   for (U32 start = 0; start < list.length();)
   {
      S32 end = list.find(' ', start);
      if (end < 0)
         end = S32(list.length());
      // Two spaces in a row give an empty piece, which is left out. After the last extension end
      // equals the length, so start moves past it and the loop stops.
      if (U32(end) > start)
         extensions.push_back(list.substr(start, U32(end) - start));
      start = U32(end) + 1;
   }
   String filter("All Image Files|");
   for (U32 i = 0; i < extensions.size(); i++)
      filter += (i ? ";*." : "*.") + extensions[i];
   filter += "|";
   for (U32 i = 0; i < extensions.size(); i++)
      filter += (i ? "|" : "") + extensions[i] + "|*." + extensions[i];
   return filter;
}

GuiControl* GuiInspectorTypeImageFileName::constructEditControl()
{
   GuiControl* edit = Parent::constructEditControl();
   if (edit)
   {
      // The edit control keeps a delegate to this row, so the row has to live as long as the edit
      // may show a tooltip; as the row's edit control it is not meant to be handed elsewhere.
      GuiControl::RenderTooltipDelegate renderer;
      renderer.bind(this, &GuiInspectorTypeImageFileName::renderTooltip);
      edit->setTooltipRenderer(renderer);
   }
   return edit;
}

bool GuiInspectorTypeImageFileName::renderTooltip(const Point2I& hoverPos, const Point2I& cursorPos,
                                                  const char* tipText)
{
   GuiCanvas* root = getRoot();
   const char* value = getData();
   GFXDevice* device = GFXDevice::get();
   // Falls back to the plain text tooltip when there is no screen to draw on or no file name to
   // load.
   if (!isAwake() || !root || !device || !*value)
      return mEdit && mEdit->renderTooltip(hoverPos, cursorPos, tipText);
   GFXTexHandle texture(value, &GFXDefaultGUIProfile,
                        String::ToString("%s() - tooltip texture (line %d)", __FUNCTION__, __LINE__));
   // The width test also protects the division below. A file that does not load as an image still
   // gets its text tooltip.
   if (texture.isNull() || texture->getWidth() == 0)
      return mEdit && mEdit->renderTooltip(hoverPos, cursorPos, tipText);

   const S32 width = 150;
   // The preview is always 150 wide and keeps the image's proportions: a 512 by 256 image is drawn
   // 75 high.
   const S32 height = S32(F32(texture->getHeight()) / F32(texture->getWidth()) * F32(width));
   const Point2I screen = root->getExtent();
   // Starts 20 below the cursor and moves away from the right and bottom edges. On a 1024 by 768
   // screen, with the cursor at 1000,700 and a height of 75, x becomes 869 and y becomes 620,
   // above the cursor.
   Point2I at(cursorPos.x, cursorPos.y + 20);
   if (cursorPos.x + 155 > screen.x)
      at.x = screen.x - 155;
   if (cursorPos.y + height + 25 > screen.y)
      at.y = cursorPos.y - height - 5;
   const RectI rect(at, Point2I(width, height));
   // The preview lies outside the row, so the clip rectangle is widened to it for the drawing and
   // then restored for the controls drawn afterwards.
   const RectI oldClip = device->getClipRect();
   device->setClipRect(rect);
   // Removes any colour left by earlier drawing, which would tint the image.
   device->getDrawer()->clearBitmapModulation();
   device->getDrawer()->drawBitmapStretch(texture, rect);
   device->setClipRect(oldClip);
   return true;
}

// --- colours ------------------------------------------------------------------------------------------------

ColorF GuiInspectorTypeColor::swatchColorOf(const char* text) const
{
   return GuiInspectorTypeColorF::colorOfText(text);
}

GuiControl* GuiInspectorTypeColor::constructEditControl()
{
   GuiControl* edit = makeTextEdit<GuiTextEditCtrl>(this, "GuiInspectorTextEditProfile");
   if (!edit)
      return nullptr;
   auto* swatch = new GuiSwatchButtonCtrl;
   setObjectField(swatch, "Profile", "GuiInspectorSwatchButtonProfile");
   // The swatch's own id is only known once it is registered; the command is set afterwards.
   mSwatch = addRowButton(this, swatch);
   // A conversion function, if the class names one, is wrapped around the swatch's colour so that
   // the picker gets it in the form it expects. For row 1201 and swatch 1203 the plain form passes
   // 1203.color. Without a swatch the colour can still be typed.
   if (mSwatch)
   {
      const S32 swatchId = mSwatch->getId();
      const String colour = getColorConversion() ? String::ToString("%s( %d.color )", getColorConversion(), swatchId)
                                                 : String::ToString("%d.color", swatchId);
      setObjectField(mSwatch, "Command",
                     avar("%s(%s, \"%d.apply\", %d.getRoot());", mPickerFunction, colour.utf8(), getId(), getId()));
   }
   return edit;
}

bool GuiInspectorTypeColor::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resize(newPosition, newExtent);
   return false;
}

void GuiInspectorTypeColor::updateRects()
{
   const S32 w = getWidth();
   const S32 h = getExtent().y;
   layoutColumns(29, 0, mSwatch, RectI(w - 20, 2, 14, h - 4));
}

// Text and swatch are updated together. swatchColorOf does the reading, because the same digits
// mean different colours in integer and float fields.
void GuiInspectorTypeColor::setValue(const char* value)
{
   Parent::setValue(value);
   if (mSwatch)
      mSwatch->setColor(swatchColorOf(value));
}

void GuiInspectorTypeColorI::consoleInit()
{
   mapType(TypeColorI, "GuiInspectorTypeColorI");
}

ColorF GuiInspectorTypeColorI::colorOfText(const char* text)
{
   // Missing components read as the integer colour type reads them: 0, and an opaque alpha.
   S32 c[4] = {0, 0, 0, 255};
   S32* const values[] = {&c[0], &c[1], &c[2], &c[3]};
   dScanS32s(text ? text : "", values, 4);
   // Only the low 8 bits of each component count, so 256 reads as 0 and -1 as 255. The text "255
   // 128 0" gives 1, about 0.502, 0 and an alpha of 1.
   return ColorF(F32(c[0] & 0xff) / 255.0f, F32(c[1] & 0xff) / 255.0f, F32(c[2] & 0xff) / 255.0f,
                 F32(c[3] & 0xff) / 255.0f);
}

void GuiInspectorTypeColorF::consoleInit()
{
   mapType(TypeColorF, "GuiInspectorTypeColorF");
}

ColorF GuiInspectorTypeColorF::colorOfText(const char* text)
{
   // Components that cannot be read keep these starting values. An empty text therefore shows
   // opaque magenta, and "0.5" gives 0.5, 0, 1, 1.
   ColorF color(1.0f, 0.0f, 1.0f, 1.0f);
   dSscanf(text ? text : "", "%f %f %f %f", &color.red, &color.green, &color.blue, &color.alpha);
   return color;
}

// --- S32 ----------------------------------------------------------------------------------------------------

void GuiInspectorTypeS32::consoleInit()
{
   mapType(TypeS32, "GuiInspectorTypeS32");
}

GuiControl* GuiInspectorTypeS32::constructEditControl()
{
   auto* slider = makeTextEdit<GuiTextEditSliderCtrl>(this, "GuiInspectorTextEditProfile");
   if (!slider)
      return nullptr;
   // Steps by whole numbers and prints without a fraction, as the field is an integer; the range
   // spans all values an S32 can hold.
   setObjectField(slider, "increment", "1");
   setObjectField(slider, "format", "%d");
   setObjectField(slider, "range", "-2147483648 2147483647");
   return slider;
}

void GuiInspectorTypeS32::setValue(const char* value)
{
   if (auto* slider = dynamic_cast<GuiTextEditSliderCtrl*>(mEdit))
      slider->setText(value);
}

// --- name ---------------------------------------------------------------------------------------------------

void GuiInspectorTypeName::consoleInit()
{
   mapType(TypeName, "GuiInspectorTypeName");
}

// Returns false after telling the user why a name is refused. An empty or null name is accepted,
// which lets an object go without one.
bool GuiInspectorTypeName::verifyData(const char* data)
{
   if (!data || !*data)
      return true;
   // The first character must be a letter or underscore, and later ones may also be digits:
   // "Door_2" passes, "2Door" fails at once and "my door" fails at the space.
   bool identifier = dIsalpha(data[0]) || data[0] == '_';
   for (const char* c = data + 1; identifier && *c; ++c)
      identifier = dIsalnum(*c) || *c == '_';
   if (!identifier)
   {
      Platform::AlertOK("Error", "Object name must be a valid VarnokScript identifier");
      return false;
   }
   // Comes after the identifier check because findObject also accepts ids: a text such as "1201"
   // would find an object by number. The target itself may hold the name, so entering its present
   // name again is no conflict.
   SimObject* holder = Sim::findObject(data);
   if (holder && holder != mTarget)
   {
      Platform::AlertOK("Error", "Cannot assign name, object with that name already exists.");
      return false;
   }
   return true;
}

// --- console methods ------------------------------------------------------------------------------------------

ConsoleMethod(GuiInspectorTypeFileName, apply, void, 3, 3, "apply(newValue);")
{
   // argv[0] and argv[1] are the method name and the object, so the new value is the third entry.
   const char* value = argv[2];
   // A chosen file is stored relative to the executable's folder, so the value does not depend on
   // where the program is installed. An empty value skips the conversion and reaches setData still
   // empty, which clears the field.
   if (*value)
      value = Platform::makeRelativePath(value, Platform::getExecutablePath());
   object->setData(value);
}
