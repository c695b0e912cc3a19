// Materials declared in a second file: each remembers the file that declared it.
new Material(HelperMaterial) { diffuseMap[0] = "helperSkin"; };
