// The terrain editor's console class.
#include "worldEditor/terrainEditor.h"

IMPLEMENT_CONOBJECT(TerrainEditor);
