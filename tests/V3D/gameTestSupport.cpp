// The classes of the game object tests.
#include "gameTestSupport.h"
#include "gameLink.h"

IMPLEMENT_CO_DATABLOCK_V1(TestGameData);
IMPLEMENT_CO_NETOBJECT_V1(TestGameObject);
IMPLEMENT_CONOBJECT(GameWire);
IMPLEMENT_CONOBJECT(TestScope);
IMPLEMENT_CO_DATABLOCK_V1(TestPlainData);
IMPLEMENT_CONOBJECT(GameLink);
