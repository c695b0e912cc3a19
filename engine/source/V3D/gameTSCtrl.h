// GameTSCtrl: the play view, a 3D view whose camera is the client connection's and whose world is the
// client scene. Mouse clicks reach script with the pick ray under the cursor.
#pragma once

#include "gui/3d/guiTSControl.h"

class GameTSCtrl : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   /// The field of view's step for this frame, then the camera of the connection to the server; false
   /// without a connection or a camera object.
   bool processCameraQuery(CameraQuery* query) override;
   /// The client scene's normal pass.
   void renderWorld(const RectI& updateRect) override;
   /// Keeps the connection's black-out current while no flash or white-out covers the screen.
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Each calls the script method of its name, when the control's namespace has one, with the screen
   /// point, the camera position and the pick direction.
   void onMouseDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onMiddleMouseUp(const GuiEvent& event) override;

   /// The flag snapToggle flips; nothing else reads it.
   static bool isSnapped() { return smSnap; }
   static void toggleSnap() { smSnap = !smSnap; }

   DECLARE_CONOBJECT(GameTSCtrl);
   DECLARE_CATEGORY("Gui Game");
   DECLARE_DESCRIPTION("A control that renders a 3D viewport.");

private:
   void makeScriptCall(const char* name, const GuiEvent& event);

   static bool smSnap;
};
