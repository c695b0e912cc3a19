// Controls made by script: their defaults, the group a second name makes them join, the profile named
// after the class, and the geometry methods.
%plain = new GuiControl();
echo("extent " @ %plain.getExtent() @ ", min " @ %plain.getMinExtent() @ ", hover " @ %plain.hovertime);
echo("visible " @ %plain.isVisible() @ ", canSave " @ %plain.canSave @ ", active " @ %plain.isActive()
     @ ", container " @ %plain.isContainer);
echo("awake " @ %plain.isAwake() @ ", root " @ %plain.getRoot() @ ", parent " @ %plain.getParent()
     @ ", focus " @ %plain.getFirstResponder());
echo("profiles " @ %plain.profile SPC %plain.tooltipprofile);
echo("in GuiGroup " @ (%plain.getGroup() == GuiGroup.getId()));

// A second name is the internal name of a group under GuiGroup: made by the first control, joined by the next.
new GuiControl(RegFirst, RegGroup);
%group = GuiGroup.findObjectByInternalName("RegGroup");
echo("group made " @ isObject(%group) @ ", class " @ %group.getClassName() @ ", holds first "
     @ (RegFirst.getGroup() == %group));
new GuiControl(RegSecond, RegGroup);
echo("same group " @ (RegSecond.getGroup() == %group) @ ", count " @ %group.getCount());
%groups = 0;
for (%i = 0; %i < GuiGroup.getCount(); %i++)
   if (GuiGroup.getObject(%i).internalName $= "RegGroup")
      %groups++;
echo("groups named RegGroup " @ %groups);

// Only the class named exactly GuiControl is a container.
%notify = new GuiScriptNotifyCtrl();
echo("notify: container " @ %notify.isContainer @ ", profile " @ %notify.profile);
new GuiControlProfile(GuiScriptNotifyProfile);
%notify2 = new GuiScriptNotifyCtrl();
echo("notify with its own profile: " @ %notify2.profile);

// A name that is no profile changes nothing.
%plain.profile = "NoSuchProfile";
%plain.setProfile(NoSuchProfile);
%plain.tooltipprofile = "RegFirst";
echo("after bad profiles " @ %plain.profile SPC %plain.tooltipprofile);
%plain.setProfile(GuiScriptNotifyProfile);
echo("after a good one " @ %plain.profile);

// setExtent takes "x y" or x, y; floats are cut to integers.
%plain.setExtent("10 20");
echo("set from one text " @ %plain.getExtent());
%plain.setExtent(30.9, 40.2);
echo("set from two " @ %plain.getExtent());
%plain.setExtent("50");
echo("after a bad one " @ %plain.getExtent());
%plain.setExtent(2, 1);
echo("below the minimum " @ %plain.getExtent());

// Centres use integer halves.
%plain.resize(1, 1, 15, 7);
echo("position " @ %plain.getPosition() @ ", centre " @ %plain.getCenter() @ ", aspect " @ %plain.getAspect());
%plain.setCenter(100, 100);
echo("centred at 100 100: " @ %plain.getPosition());

// Coordinates through the chain of parents.
%outer = new GuiControl() { position = "10 20"; extent = "200 200"; };
%inner = new GuiControl() { position = "5 6"; extent = "50 50"; };
%outer.addGuiControl(%inner);
echo("parent " @ (%inner.getParent() == %outer) @ ", global " @ %inner.getGlobalPosition() @ ", global centre "
     @ %inner.getGlobalCenter());
echo("child " @ %outer.controlIsChild(%inner) SPC %inner.controlIsChild(%outer) SPC %outer.controlIsChild(%outer)
     SPC %outer.controlIsChild("NoSuchControl"));
// Points of the parent: the far edges are outside.
echo("point in control " @ %inner.pointInControl(5, 6) SPC %inner.pointInControl(4, 6) SPC %inner.pointInControl(54, 55)
     SPC %inner.pointInControl(55, 55) SPC %inner.pointInControl(54, 56));
%inner.setPositionGlobal(100, 100);
echo("moved to canvas 100 100: " @ %inner.getPosition() @ ", global " @ %inner.getGlobalPosition());

// The script file that made a control.
echo("script file " @ %plain.getScriptFile());
