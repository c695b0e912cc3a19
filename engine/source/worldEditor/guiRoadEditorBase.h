// GuiRoadEditorBase: what the road-type editor views share: the named modes the scripts switch, the dirty
// flag, the selected and highlighted node, where new nodes go, the colours and node squares they draw
// with, the Enter key that ends a road being drawn, and going back to the select mode on sleep.
#pragma once

#include "core/util/str.h"
#include "worldEditor/editTSCtrl.h"

class GuiRoadEditorBase : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   /// One editor's mode names; an editor without a rotate mode leaves it empty.
   struct ModeNames
   {
      String select, addRoad, addNode, insertPoint, removePoint, move, scale, rotate;
   };

   explicit GuiRoadEditorBase(const ModeNames& modes) : mModes(modes), mMode(modes.select) {}

   bool onAdd() override;
   void onSleep() override;
   bool onKeyDown(const GuiEvent& event) override;
   void get3DCursor(GuiCursor*& cursor, bool& visible, const MouseEvent3D& event) override;

   void setMode(const String& mode, bool sync);
   const String& getMode() const { return mMode; }
   const ModeNames& getModeNames() const { return mModes; }
   S32 getSelectedNode() const { return mSelNode; }
   bool isDirty() const { return mIsDirty; }

   virtual void setSelectedNode(S32 node) = 0;
   /// The node-deletion rule shared by the console method, the Enter key and the remove mode.
   virtual void deleteSelectedNode() = 0;

protected:
   /// Forgets the highlighted road (sleep).
   virtual void clearHoverRoad() = 0;
   /// The gizmo mode the move, scale and rotate modes draw with; -1 in the other modes.
   S32 gizmoMode() const;

   const ModeNames mModes;
   String mMode;
   bool mIsDirty = false;
   bool mSavedDrag = false;
   S32 mSelNode = -1;
   S32 mHoverNode = -1;
   S32 mAddNodeIdx = -1;

   F32 mDefaultWidth = 10.0f;
   ColorI mHoverSplineColor = ColorI(255, 0, 0, 255);
   ColorI mSelectedSplineColor = ColorI(0, 255, 0, 255);
   /// Kept for scripts; drawing does not read it.
   ColorI mHoverNodeColor = ColorI(255, 255, 255, 255);
   S32 mNodeHalfWidth = 4;
   S32 mNodeHalfHeight = 4;

   /// Both without blending or culling: the first, for all the editor's drawing, without depth test or
   /// write; the second with them.
   GFXStateBlockRef mZDisableSB;
   GFXStateBlockRef mZEnableSB;
};
