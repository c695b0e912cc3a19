// Objects a client makes for itself (explosions, splashes, debris): no ghost, so they join the client's world
// on their own.
#pragma once

class GameBase;

namespace ClientWorld
{
   /// Puts the object in the client container (unless it is in one), the client scene and the client's
   /// tick list.
   void enter(GameBase* object);
}
