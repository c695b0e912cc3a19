// The script notify control: each switch makes its callback; with every switch off it is a plain control.
new GuiControlProfile(NotifyFocusLook) { canKeyFocus = 1; };

// The notify controls are of the script class Heard, the plain control of Plain: both say what they hear.
function heard(%this, %what) { echo(%this.getName() @ " " @ %what); }
function Heard::onChildAdded(%this, %id) { heard(%this, "onChildAdded " @ %id.getName() @ " " @ (%id $= %id.getId())); }
function Heard::onChildRemoved(%this, %id) { heard(%this, "onChildRemoved " @ %id.getName()); }
function Heard::onChildResized(%this, %id) { heard(%this, "onChildResized " @ %id.getName()); }
function Heard::onParentResized(%this) { heard(%this, "onParentResized"); }
function Heard::onResize(%this) { heard(%this, "onResize " @ %this.getExtent()); }
function Heard::onGainFirstResponder(%this) { heard(%this, "onGainFirstResponder"); }
function Heard::onLoseFirstResponder(%this) { heard(%this, "onLoseFirstResponder"); }
function Plain::onChildAdded(%this, %id) { heard(%this, "onChildAdded"); }
function Plain::onChildRemoved(%this, %id) { heard(%this, "onChildRemoved"); }
function Plain::onChildResized(%this, %id) { heard(%this, "onChildResized"); }
function Plain::onParentResized(%this) { heard(%this, "onParentResized"); }
function Plain::onResize(%this) { heard(%this, "onResize"); }
function Plain::onGainFirstResponder(%this) { heard(%this, "onGainFirstResponder"); }
function Plain::onLoseFirstResponder(%this) { heard(%this, "onLoseFirstResponder"); }

// The same steps on a notify control with its switches off and on, and on a plain control.
function notifySteps(%canvas, %control)
{
   echo("-- " @ %control.getName());
   %child = new GuiControl(%control.getName() @ "Child");
   %control.addGuiControl(%child);
   %child.resize(0, 0, 20, 20);
   %control.resize(5, 5, 64, 64);
   echo("a move alone:");
   %control.resize(6, 6, 64, 64);
   echo("a new size:");
   %control.resize(6, 6, 70, 50);
   GuiGroup.add(%child);
   %canvas.add(%control);
   %control.setFirstResponder();
   %control.clearFirstResponder(true);
}

new GuiCanvas(NotifyCanvas) { new GuiControl(NotifyHolder); };
new GuiScriptNotifyCtrl(AllOff) { class = Heard; profile = NotifyFocusLook; };
new GuiControl(PlainOne) { class = Plain; profile = NotifyFocusLook; };
new GuiScriptNotifyCtrl(AllOn) { class = Heard; profile = NotifyFocusLook; onChildAdded = 1; onChildRemoved = 1;
   onChildResized = 1; onParentResized = 1; onResize = 1; onLoseFirstResponder = 1; onGainFirstResponder = 1; };
notifySteps(NotifyHolder, AllOff);
notifySteps(NotifyHolder, PlainOne);
notifySteps(NotifyHolder, AllOn);

// A parent's new size reaches a notify child.
NotifyHolder.resize(0, 0, 300, 300);
