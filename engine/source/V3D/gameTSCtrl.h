// GameTSCtrl: the play view, a 3D view whose camera is the client connection's and whose world is the
// client scene. So far it only draws; the mouse callbacks and the black-out are not part of it yet.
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

   DECLARE_CONOBJECT(GameTSCtrl);
   DECLARE_CATEGORY("Gui Game");
   DECLARE_DESCRIPTION("A control that renders a 3D viewport.");
};
