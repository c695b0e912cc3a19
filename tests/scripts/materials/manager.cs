// The material manager's console functions: the texture mapping in any letter case, its overwrite warning
// (never for "unmapped_mat", which many materials share), and the dumps and rebuilds scripts can ask for.

addMaterialMapping("Rock.PNG", "RockMat");
echo("rock.png -> " @ getMaterialMapping("rock.png") @ ", ROCK.png -> " @ getMapEntry("ROCK.png"));
addMaterialMapping("rock.png", "OtherMat");
echo("after the overwrite: " @ getMapEntry("Rock.png"));
addMaterialMapping("unmapped_mat", "FirstUnmapped");
addMaterialMapping("Unmapped_Mat", "SecondUnmapped");
echo("unmapped_mat -> " @ getMapEntry("UNMAPPED_MAT"));
echo("nothing.png -> \"" @ getMaterialMapping("nothing.png") @ "\"");
