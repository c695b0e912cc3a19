// Where every HUD finds the game: the client's connection to its server, the shape it controls, and the
// objects of that connection (the ghosts the names and blips are drawn for).
#pragma once

#include <functional>

class GameConnection;
class ShapeBase;
class SimObject;

namespace Hud
{
   /// The connection to the server, or null.
   GameConnection* getConnection();
   /// That connection's control object when it is a shape, else null (also without a connection).
   ShapeBase* getControlShape();
   /// Every object of the connection's group, members of nested sets after their set (depth first).
   void forEachObject(GameConnection* connection, const std::function<void(SimObject*)>& visit);
}
