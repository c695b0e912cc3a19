// The HUDs' view of the game: the connection to the server and its control object.
#include "V3D/hud/hudControlObject.h"

#include "V3D/gameConnection.h"
#include "V3D/shapeBase.h"
#include "console/objects/simSet.h"

// Gives the HUDs their way from the server connection to its control object and to the objects
// grouped under it, with null results where there is no connection.
GameConnection* Hud::getConnection()
{
   return GameConnection::getConnectionToServer();
}

ShapeBase* Hud::getControlShape()
{
   GameConnection* connection = getConnection();
   return connection ? dynamic_cast<ShapeBase*>(connection->getControlObject()) : nullptr;
}

namespace
{
   void visitSet(SimSet* set, const std::function<void(SimObject*)>& visit)
   {
      for (U32 i = 0; i < set->size(); ++i)
      {
         // The visitor must not delete the object, which is still examined afterwards. The
         // connection itself is never passed to it.
         SimObject* object = set->at(i);
         visit(object);
         if (auto* inner = dynamic_cast<SimSet*>(object))
            visitSet(inner, visit);
      }
   }
}

void Hud::forEachObject(GameConnection* connection, const std::function<void(SimObject*)>& visit)
{
   if (connection)
      visitSet(connection, visit);
}
