// GuiInspectorField: one row of an inspector group, a caption left of the divider and an edit control
// right of it, for one persistent field (or one element of an array field). Its apply path writes an edited
// text back into the object and tells the scripts. GuiInspectorCustomField is a read-only row whose value
// is set from code.
#pragma once

#include "console/consoleObject.h"
#include "gui/core/guiControl.h"

class GuiInspector;
class GuiInspectorGroup;

class GuiInspectorField : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiInspectorField() = default;
   ~GuiInspectorField() override;

   bool onAdd() override;
   /// A row deleted by a script leaves its group's row list.
   void onRemove() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void setFirstResponderChild(GuiControl* control) override;

   virtual void init(GuiInspector* inspector, GuiInspectorGroup* group, SimObject* target);
   virtual void setField(const AbstractClassRep::Field* field, const char* caption, const char* arrayIndex);
   virtual GuiControl* constructEditControl();
   virtual void setInspectorProfile();
   virtual void setCaption(const char* caption) { mCaption = StringTable::insert(caption ? caption : "", true); }
   virtual GuiControl* getEditControl() { return mEdit; }
   virtual void setValue(const char* value);
   virtual const char* getEditValue() { return nullptr; }
   virtual void updateValue();
   virtual StringTableEntry getFieldName();
   virtual bool verifyData(const char* data) { VARNOK_UNUSED(data); return true; }
   /// The apply path: writes the text into the field, telling the scripts when it changes the value.
   virtual void setData(const char* data);
   virtual const char* getData();
   virtual void applyEditValue() {}
   virtual void updateRects();
   virtual void setHLEnabled(bool enabled);
   virtual void registerEditControl(GuiControl* control);
   virtual void onFieldSelected();

   StringTableEntry getCaption() const { return mCaption; }
   GuiInspector* getInspector() const { return mInspector; }
   const AbstractClassRep::Field* getField() const { return mField; }
   StringTableEntry getArrayIndex() const { return mArrayIndex; }
   const RectI& getCaptionRect() const { return mCaptionRect; }
   const RectI& getEditRect() const { return mEditRect; }
   bool isHighlighted() const { return mHighlighted; }

   DECLARE_CONOBJECT(GuiInspectorField);
   DECLARE_CATEGORY("Gui Editor");

protected:
   /// The caption and edit rectangles of the divider rule, the edit column editShrink narrower and
   /// editHeightLoss lower than the row.
   void setColumnRects(S32 editShrink, S32 editHeightLoss);
   /// setColumnRects, then the edit control on its rectangle and, when there is one, a button on its own.
   void layoutColumns(S32 editShrink, S32 editHeightLoss, GuiControl* button = nullptr,
                      const RectI& buttonRect = RectI(0, 0, 0, 0));
   /// The write of an apply: the target's pre-apply hook, "onInspectorFieldModified" when the value
   /// changes (with the index argument, "(null)" for none, when indexArgument), the write and the
   /// post-apply hook. False when a script deleted this row or the target on the way.
   bool writeField(StringTableEntry name, StringTableEntry index, const char* value, bool indexArgument);

   StringTableEntry mCaption = StringTable::insert("", true);
   SimObjectPtr<GuiInspectorGroup> mParentGroup;
   SimObjectPtr<GuiInspector> mInspector;
   SimObjectPtr<SimObject> mTarget;
   const AbstractClassRep::Field* mField = nullptr;
   StringTableEntry mArrayIndex = nullptr;
   GuiControl* mEdit = nullptr;
   RectI mCaptionRect = RectI(0, 0, 0, 0);
   RectI mEditRect = RectI(0, 0, 0, 0);
   bool mHighlighted = false;
};

class GuiInspectorCustomField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorCustomField() = default;

   void setField(const AbstractClassRep::Field* field, const char* caption, const char* arrayIndex) override;
   GuiControl* constructEditControl() override;
   void setValue(const char* value) override;
   void updateValue() override;
   StringTableEntry getFieldName() override { return StringTable::insert(""); }
   void setData(const char* data) override;
   const char* getData() override { return mData; }
   void onFieldSelected() override;

   void setDoc(const char* doc) { mDoc = StringTable::insert(doc ? doc : "", true); }
   void setToolTip(const char* text);

   DECLARE_CONOBJECT(GuiInspectorCustomField);
   DECLARE_CATEGORY("Gui Editor");

private:
   StringTableEntry mData = StringTable::insert("", true);
   StringTableEntry mDoc = StringTable::insert("", true);
};
