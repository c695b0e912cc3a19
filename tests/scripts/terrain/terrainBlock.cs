// Terrain blocks from script: a new terrain beside the mission, its fields, heights under world points,
// saving and exporting, and the import's refusals.

new TerrainMaterial(GrassMaterial) { internalName = "grass"; diffuseSize = 250; };
echo("grass diffuseSize " @ GrassMaterial.diffuseSize @ ", detailDistance " @ GrassMaterial.detailDistance);
new TerrainMaterial(SecondGrass) { internalName = "grass"; };

$Client::MissionFile = "temp:/levels/demo.mis";
%id = TerrainBlock::createNew("Demo", 64, "grass", false);
echo("createNew gives Demo: " @ (%id == Demo.getId()));
echo("terrainFile " @ Demo.terrainFile);
echo("without a MissionGroup it belongs to the root group: " @ (Demo.getGroup() == RootGroup.getId()));
echo("squareSize " @ Demo.squareSize @ ", baseTexSize " @ Demo.baseTexSize @ ", screenError " @ Demo.screenError);

Demo.squareSize = 2;
Demo.baseTexSize = 5000;
echo("squareSize " @ Demo.squareSize @ ", baseTexSize " @ Demo.baseTexSize);
Demo.squareSize = 0;
Demo.baseTexSize = -3;
echo("squareSize " @ Demo.squareSize @ ", baseTexSize " @ Demo.baseTexSize);

echo("height at (10, 20): " @ getTerrainHeight("10 20") @ " and " @ getTerrainHeight(10, 20));
echo("height beside the block: " @ getTerrainHeight(-1, 20));
echo("below (10, 20, 600): " @ getTerrainHeightBelowPosition("10 20 600"));
echo("below (10, 20, 500): " @ getTerrainHeightBelowPosition(10, 20, 500));
echo("below (10, 20): " @ getTerrainHeightBelowPosition(10, 20));
echo("under (10, 20, 600) is Demo: " @ (getTerrainUnderWorldPoint(10, 20, 600) == Demo.getId()));
echo("under (500, 20, 600): " @ getTerrainUnderWorldPoint("500 20 600"));

echo("save: " @ Demo.save("temp:/saved") @ ", " @ isFile("temp:/saved.ter"));
echo("exportHeightMap: " @ Demo.exportHeightMap("temp:/heights.png"));
echo("exportLayerMaps: " @ Demo.exportLayerMaps("temp:/layer") @ ", " @ isFile("temp:/layer_0_grass.png"));
echo("getBitmapInfo of the heights: " @ getBitmapInfo("temp:/heights.png"));

echo("import: " @ TerrainBlock::import("Demo", "temp:/none.png", 1, 100, "a.png\tR", "grass"));
echo("import: " @ TerrainBlock::import("Demo", "temp:/heights.png", 1, 100, "a.png\tR", "grass"));

Demo.delete();
SecondGrass.delete();
GrassMaterial.delete();
