// Datablock declarations: ids from the datablock range, redeclaration with the same class updates the
// datablock, a different class is refused.

datablock SimDataBlock(Boots)
{
   size = 9;
};
%id = Boots.getId();
echo("datablock: " @ Boots.size SPC (%id >= 3 && %id <= 1026) SPC Boots.getGroup().getName());

datablock SimDataBlock(Boots)
{
   size = 10;
   color = "brown";
};
echo("redeclared: " @ (Boots.getId() == %id) SPC Boots.size SPC Boots.color);

datablock ScriptObject(Boots)
{
   size = 11;
};
echo("different class refused: " @ Boots.size);

datablock ScriptObject(Hat)
{
   size = 1;
};
echo("not a datablock class: " @ isObject(Hat));

// A datablock copies the fields of its parent datablock.
datablock SimDataBlock(RainBoots : Boots)
{
   color = "yellow";
};
echo("from the parent: " @ RainBoots.size SPC RainBoots.color);
echo("done");
