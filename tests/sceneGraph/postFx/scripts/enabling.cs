// Switching effects on and off: "isEnabled" in a declaration enables the effect once it is registered,
// "onEnabled" may refuse, the field reads what enable and disable left, and on-demand effects never switch on.

function Declared::onAdd(%this, %id)
{
   echo("onAdd: enabled " @ %this.isEnabled() @ ", own id " @ (%id == %this.getId()));
}
function Declared::onEnabled(%this)
{
   echo("onEnabled, listed " @ pfxTestIsListed(%this));
}
function Declared::onDisabled(%this)
{
   echo("onDisabled, listed " @ pfxTestIsListed(%this));
}

new PostEffect(Declared)
{
   requirements = "None";
   isEnabled = "1";
};
echo("declared: enabled " @ Declared.isEnabled() @ ", field " @ Declared.isEnabled @ ", listed " @
     pfxTestIsListed(Declared));
echo("toggle -> " @ Declared.toggle());
echo("toggle -> " @ Declared.toggle());
Declared.enable();
echo("enable again: no second onEnabled");

// The field's text: "true" in any case or a non-zero number enables, anything else disables.
%texts = "false TRUE 0 0.5 no 2";
for (%i = 0; %i < getWordCount(%texts); %i++)
{
   %text = getWord(%texts, %i);
   Declared.isEnabled = %text;
   echo("isEnabled = " @ %text @ " -> " @ Declared.isEnabled());
}

function Refusing::onEnabled(%this)
{
   echo("Refusing::onEnabled answers 0");
   return 0;
}
new PostEffect(Refusing)
{
   requirements = "None";
   isEnabled = true;
};
echo("refused: enabled " @ Refusing.isEnabled() @ ", listed " @ pfxTestIsListed(Refusing));
Refusing.enable();
echo("refused again: enabled " @ Refusing.isEnabled() @ ", listed " @ pfxTestIsListed(Refusing));

// An empty answer is no refusal.
function Quiet::onEnabled(%this)
{
}
new PostEffect(Quiet)
{
   isEnabled = true;
};
echo("quiet: enabled " @ Quiet.isEnabled() @ ", listed " @ pfxTestIsListed(Quiet));

new PostEffect(Lazy)
{
   renderTime = "PFXTexGenOnDemand";
   isEnabled = true;
};
Lazy.enable();
echo("on demand: enabled " @ Lazy.isEnabled() @ ", toggle -> " @ Lazy.toggle() @ ", listed " @ pfxTestIsListed(Lazy));

echo("render time " @ Lazy.renderTime @ ", clear " @ Quiet.targetClear @ ", requirements " @ Quiet.requirements @
     ", format " @ Quiet.targetFormat @ ", scale " @ Quiet.targetScale @ ", priority " @ Quiet.renderPriority);
Declared.delete();
Refusing.delete();
Quiet.delete();
Lazy.delete();
