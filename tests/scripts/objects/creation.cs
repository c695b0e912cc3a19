// Objects declared with new and datablock, nested in groups and sets, and found by id, name and path.
new SimGroup(CreationTop) {
   new ScriptObject(CreationFirst) {
      colour = "red";
   };
   new SimGroup(CreationInner) {
      new SimObject(CreationLeaf) {
         internalName = "leafy";
      };
   };
   new SimSet(CreationSet) {
      new ScriptObject(CreationMember);
   };
};

echo("counts " @ CreationTop.getCount() SPC CreationTop.getFullCount() SPC CreationSet.getCount());
echo("field " @ CreationFirst.colour);
echo("first in top " @ (CreationFirst.getGroup() == CreationTop.getId()));
echo("set member owned by the root " @ (CreationMember.getGroup() == RootGroup.getId()));
echo("path " @ (nameToID("CreationTop/CreationInner/CreationLeaf") == CreationLeaf.getId()));
echo("root path " @ isObject("/CreationTop/CreationInner/CreationLeaf"));
echo("missing child " @ isObject("CreationTop/NoSuchChild"));
echo("id path " @ (nameToID(CreationInner.getId() @ "/CreationLeaf") == CreationLeaf.getId()));
echo("minus one " @ isObject("-1") SPC "zero " @ isObject(0));

%leaf = CreationLeaf.getId();
echo("by id " @ %leaf.internalName);
echo("internal " @ (CreationTop.findObjectByInternalName("leafy", true) == %leaf));
echo("arrow " @ CreationInner->leafy.getName());

// Inside a function a "%name" text is the local variable holding an id.
function creationFindLocal(%target)
{
   return nameToID("%target");
}
echo("local " @ (creationFindLocal(%leaf) == %leaf));

// The value of a declaration is the outermost object's id.
%group = new SimGroup(CreationValue) {
   new ScriptObject(CreationValueChild);
};
echo("value " @ (%group == CreationValue.getId()) SPC (CreationValueChild.getGroup() == %group));

// A copy takes its parent's fields.
new ScriptObject(CreationCopy : CreationFirst) {
   size = 2;
};
echo("copy " @ CreationCopy.colour SPC CreationCopy.size);

// Script objects reach their class namespace and hear of their registration.
function CreationClass::onAdd(%this, %id)
{
   echo("onAdd " @ (%this == %id) SPC %this.getName());
}
function CreationClass::describe(%this)
{
   return "described " @ %this.getName();
}
new ScriptObject(CreationClassed) {
   class = "CreationClass";
};
echo(CreationClassed.describe());
echo(CreationClassed.call("describe"));

// Datablocks take their own id range and are updated in place when declared again.
datablock SimDataBlock(CreationData) {
   size = 3;
};
echo("datablock " @ (CreationData.getId() < 1027) SPC (CreationData.getGroup() == DataBlockGroup.getId()));
%first = CreationData.getId();
datablock SimDataBlock(CreationData) {
   size = 4;
};
echo("redeclared " @ (CreationData.getId() == %first) SPC CreationData.size);
datablock ScriptObject(CreationData) {
   size = 5;
};
echo("kept " @ CreationData.size);

// A second object of a taken name follows $Con::redefineBehavior.
new ScriptObject(CreationTwice);
new ScriptObject(CreationTwice);
$Con::redefineBehavior = "renameNew";
echo("renamed " @ (new ScriptObject(CreationTwice)).getName());
$Con::redefineBehavior = "";
singleton ScriptObject(CreationOnly) {
   mark = 1;
};
%only = CreationOnly.getId();
singleton ScriptObject(CreationOnly) {
   mark = 2;
};
echo("singleton " @ (CreationOnly.getId() == %only) SPC CreationOnly.mark);

// Outermost objects go to the group $instantGroup names.
new SimGroup(CreationInstant);
$instantGroup = "CreationInstant";
new ScriptObject(CreationPlaced);
$instantGroup = "";
echo("instant group " @ (CreationPlaced.getGroup() == CreationInstant.getId()));
