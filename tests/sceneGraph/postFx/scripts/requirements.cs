// Requirements against the named targets "prepass" and "lightinfo": an effect whose targets are missing
// does not draw (its setShaderConsts is not called). Effects that declare a "#prepass" or "#lightinfo"
// target stand in for the pre-pass and light buffers.

%requirements = "None PrePassDepth PrePassNormal PrePassDepthAndNormal LightInfo";
for (%i = 0; %i < 5; %i++)
   eval("function Probe" @ %i @ "::setShaderConsts(%this) { echo(\"   \" @ %this.requirements @ \" draws\"); }");
for (%targets = 0; %targets < 4; %targets++)
{
   %names = "";
   if (%targets & 1)
   {
      new PostEffect(PrepassStandIn) { target = "#prepass"; };
      %names = %names @ " prepass";
   }
   if (%targets & 2)
   {
      new PostEffect(LightinfoStandIn) { target = "#lightinfo"; };
      %names = %names @ " lightinfo";
   }
   echo("targets:" @ %names);
   for (%i = 0; %i < 5; %i++)
      %probe[%i] = new PostEffect("Probe" @ %i) { shader = "PfxTest_copy"; requirements = getWord(%requirements, %i);
                                                isEnabled = true; };
   pfxTestFrame();
   for (%i = 0; %i < 5; %i++)
      %probe[%i].delete();
   if (isObject(PrepassStandIn))
      PrepassStandIn.delete();
   if (isObject(LightinfoStandIn))
      LightinfoStandIn.delete();
}

// Without requirements of its own an effect takes its nearest ancestor's; with none anywhere the error
// names it and it counts as needing nothing. An effect whose requirements are missing draws nothing, and
// neither do its children.
function Unset::setShaderConsts(%this)
{
   echo("Unset draws");
}
function UnsetChild::setShaderConsts(%this)
{
   echo("UnsetChild draws");
}
function DeepChild::setShaderConsts(%this)
{
   echo("DeepChild draws");
}
new PostEffect(Unset)
{
   shader = "PfxTest_copy";
   isEnabled = true;
   new PostEffect(UnsetChild) { shader = "PfxTest_copy"; };
};
new PostEffect(NeedsPrepass)
{
   shader = "PfxTest_copy";
   requirements = "PrePassDepth";
   new PostEffect(Middle) {
      shader = "PfxTest_copy";
      new PostEffect(DeepChild) { shader = "PfxTest_copy"; };
   };
};
Middle.requirements = "None";
NeedsPrepass.enable();
echo("first frame");
pfxTestFrame();
echo("second frame");
pfxTestFrame();
Unset.delete();
NeedsPrepass.delete();
