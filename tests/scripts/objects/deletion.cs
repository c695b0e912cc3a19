// Deleting a group takes its subtree along: the group hears of it first, then its children leave, the
// highest id first, each nested group before its own children.
function DeletionLogger::onRemove(%this)
{
   echo("remove " @ %this.label);
}
function DeletionGroup::onRemove(%this)
{
   echo("group " @ %this.label @ " removed with " @ %this.getCount() @ " children");
}

new ScriptGroup(DeletionTop) {
   class = "DeletionGroup";
   label = "top";
   new ScriptObject() {
      class = "DeletionLogger";
      label = "first";
   };
   new ScriptObject() {
      class = "DeletionLogger";
      label = "second";
   };
   new ScriptGroup(DeletionInner) {
      class = "DeletionGroup";
      label = "inner";
      new ScriptObject() {
         class = "DeletionLogger";
         label = "nested";
      };
   };
   new ScriptObject() {
      class = "DeletionLogger";
      label = "last";
   };
};

// A set only refers to its members: a deleted member leaves it, and deleting the set deletes nobody.
new SimSet(DeletionSet);
DeletionSet.add(DeletionInner);
%nested = DeletionInner.getObject(0);
DeletionSet.add(%nested);
echo("set holds " @ DeletionSet.getCount());

DeletionTop.delete();
echo("top " @ isObject(DeletionTop) SPC "inner " @ isObject(DeletionInner) SPC "nested " @ isObject(%nested));
echo("set holds " @ DeletionSet.getCount());

new ScriptObject(DeletionKept) {
   class = "DeletionLogger";
   label = "kept";
};
DeletionSet.add(DeletionKept);
DeletionSet.delete();
echo("kept " @ isObject(DeletionKept));
