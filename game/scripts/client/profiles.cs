// The look of the game's screens: the text, the HUD's panels, the loading bar and the chat line.

new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; opaque = 0; border = 0;
   fontColor = "255 255 255 255"; fillColor = "0 0 0 0"; };
new GuiControlProfile(GuiTooltipProfile);
new GuiControlProfile(HudTextProfile) { fontType = "DejaVu Sans"; fontSize = 16; fontColor = "255 255 255 255"; };
new GuiControlProfile(HudPanelProfile) { opaque = 1; fillColor = "0 0 0 140"; border = 0; };
new GuiControlProfile(LoadingScreenProfile) { opaque = 1; fillColor = "20 24 32 255"; };
new GuiControlProfile(LoadingTitleProfile) { fontType = "DejaVu Sans"; fontSize = 24; fontColor = "230 230 230 255";
   justify = "center"; };
new GuiControlProfile(LoadingBarProfile) { opaque = 1; fillColor = "230 180 60 255"; border = 1;
   borderColor = "230 230 230 255"; };
new GuiControlProfile(ChatEditProfile) { fontType = "DejaVu Sans"; fontSize = 16; fontColor = "255 255 255 255";
   opaque = 1; fillColor = "0 0 0 180"; cursorColor = "255 255 255 255"; };
