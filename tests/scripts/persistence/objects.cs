// Object streams from script: a tree saved and loaded back, a script filter keeping a field out; and the
// field brush copying fields from one object to another.
function Filtered::buildFilterList(%this)
{
   %this.addFieldFilter("secret");
}

new SimGroup(StreamRoot) {
   colour = "green";
   new ScriptObject(StreamChild) {
      class = "Filtered";
      secret = "do not keep";
      shown = "keep";
   };
   new SimSet(StreamSet) {
      new ScriptObject(StreamMember) { weight = 2; };
   };
};

echo("saved " @ saveObject(StreamRoot, "temp:/tree.bin"));
echo("unknown " @ saveObject(NoSuchThing, "temp:/none.bin"));
StreamRoot.delete();
StreamMember.delete();
%id = loadObject("temp:/tree.bin");
echo("loaded " @ (%id == StreamRoot.getId()) SPC StreamRoot.colour SPC StreamRoot.getCount());
echo("child " @ StreamChild.shown @ "|" @ StreamChild.secret @ "|" @ StreamChild.getClassNamespace());
echo("nested " @ StreamSet.getCount() SPC StreamSet.getObject(0).weight);
echo("missing " @ loadObject("temp:/none.bin"));

// The field brush.
%brush = new FieldBrushObject();
new ScriptObject(BrushFrom) { internalName = "painted"; };
new SimObject(BrushTo);
echo("groups " @ %brush.queryGroups(BrushTo));
echo("fields " @ %brush.queryFields(BrushTo, "Namespace_Linking"));
%brush.copyFields(BrushFrom, "internalName");
echo("copied " @ %brush._fieldBrush_internalName);
%brush.pasteFields(BrushTo);
echo("pasted " @ BrushTo.internalName);
%brush.copyFields(%brush);
%brush.pasteFields(NoSuchThing);
%brush.delete();
