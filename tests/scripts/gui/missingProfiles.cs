// Without the default profiles no control registers: each missing one is reported.
GuiTooltipProfile.delete();
%control = new GuiControl(NoTooltip);
echo("made without a tooltip profile: " @ isObject(NoTooltip));

new GuiControlProfile(GuiTooltipProfile);
GuiDefaultProfile.delete();
%control = new GuiControl(NoDefault);
echo("made without a default profile: " @ isObject(NoDefault));

// A profile named after the class is enough.
new GuiControlProfile(GuiScriptNotifyProfile);
%notify = new GuiScriptNotifyCtrl(OwnProfile);
echo("made with its own profile: " @ isObject(OwnProfile) @ " " @ OwnProfile.profile);
