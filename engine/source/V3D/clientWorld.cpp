// How a client-made object joins the client's container, scene and tick list.
#include "V3D/clientWorld.h"

#include "V3D/gameBase.h"
#include "V3D/gameProcess.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"

namespace ClientWorld
{
   void enter(GameBase* object)
   {
      if (!object->getContainer())
         gClientContainer.addObject(object);
      if (gClientSceneGraph)
         gClientSceneGraph->addObjectToScene(object);
      object->plUnlink();
      ClientProcessList::get().addObject(object);
   }
}
