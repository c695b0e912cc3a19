// Where every HUD finds the game: the client's connection to its server and the shape it controls.
#pragma once

class GameConnection;
class ShapeBase;

namespace Hud
{
   /// The connection to the server, or null.
   GameConnection* getConnection();
   /// That connection's control object when it is a shape, else null (also without a connection).
   ShapeBase* getControlShape();
}

#include <functional>

class SimObject;

namespace Hud
{
   /// Every object of the connection's group, members of nested sets after their set (depth first).
   void forEachObject(GameConnection* connection, const std::function<void(SimObject*)>& visit);
}
