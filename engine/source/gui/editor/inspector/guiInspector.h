// GuiInspector: the editors' property sheet. It shows one object (the target) as a stack of collapsible
// groups of field rows, keeps the divider between the caption and edit columns and the highlighted row.
#pragma once

#include "core/util/str.h"
#include "gui/controls/guiStackCtrl.h"
#include "gui/editor/inspector/guiInspectorField.h"

class GuiInspectorGroup;

class GuiInspector : public GuiStackControl
{
   typedef GuiStackControl Parent;

public:
   GuiInspector();
   ~GuiInspector() override;

   static void initPersistFields();

   /// Builds the groups for the object, or only re-reads every row when it already is the target.
   virtual void inspectObject(SimObject* object);
   void clearGroups();
   /// The group of that caption (case-insensitive), or null.
   GuiInspectorGroup* findGroup(const char* name) const;
   /// Whether the group filter (or the fixed hidden names) keeps the group out.
   bool isGroupFiltered(const char* name) const;
   bool isOverDivider(const Point2I& localPoint) const;
   /// The edit column's width in pixels and the divider margin.
   void getDividerSize(S32& divPos, S32& margin) const;
   /// Re-reads the row of that field record name and index (both interned); stops at the first group that has it.
   void refreshField(StringTableEntry fieldName, StringTableEntry arrayIndex);
   void relayoutFields();
   void setHighlightField(GuiInspectorField* field);

   SimObject* getInspectObject() const { return mTarget; }
   const Vector<GuiInspectorGroup*>& getGroups() const { return mGroups; }
   F32 getDividerPos() const { return mDividerPos; }
   GuiInspectorField* getHighlightField() const;

   void onRemove() override;
   /// A group leaving the inspector (a script may delete one) leaves the group list too.
   void removeObject(SimObject* object) override;
   void onDeleteNotify(SimObject* object) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void parentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiInspector);
   DECLARE_CATEGORY("Gui Editor");

protected:
   /// Registers and lists the group; adds it as a child when its registration succeeded.
   void addGroup(GuiInspectorGroup* group);

private:
   /// Takes the named group out, deletes it and restacks.
   void removeGroup(const char* name);
   void addReadOnlyRow(GuiInspectorGroup* group, const char* caption, const char* value, const char* doc,
                       const char* tooltip);

   Vector<GuiInspectorGroup*> mGroups;
   SimObject* mTarget = nullptr;
   /// The object this inspector watches for deletion; it stays watched after clearGroups until replaced.
   SimObject* mLastTarget = nullptr;
   F32 mDividerPos = 0.35f;
   S32 mDividerMargin = 5;
   bool mOverDivider = false;
   bool mMovingDivider = false;
   SimObjectPtr<GuiInspectorField> mHighlightField;
   String mGroupFilters;
};
