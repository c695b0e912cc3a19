// GameConnection: the move list's owner, the control object and the client's connection to its server.
#include "V3D/gameConnection.h"

#include "V3D/gameBase.h"
#include "console/console.h"
#include "console/objects/simSet.h"

IMPLEMENT_CONOBJECT(GameConnection);

namespace
{
   /// The client's connection to its server; clears itself when that connection is deleted.
   SimObjectPtr<GameConnection>& serverConnection()
   {
      static SimObjectPtr<GameConnection> connection;
      return connection;
   }
}

GameConnection::GameConnection()
{
   mMoveList.setConnection(this);
}

GameConnection::~GameConnection() = default;

GameConnection* GameConnection::getConnectionToServer()
{
   return serverConnection();
}

void GameConnection::setControlObject(GameBase* object)
{
   if (mControlObject == object)
      return;
   if (GameBase* old = mControlObject)
      old->setControllingClient(nullptr);
   if (object)
   {
      // An object follows one connection: the one that had it lets it go.
      if (GameConnection* other = object->getControllingClient())
         if (other != this && other->getControlObject() == object)
            other->setControlObject(nullptr);
      object->setControllingClient(this);
   }
   mControlObject = object;
   if (!isConnectionToServer())
      setScopeObject(object);
}

void GameConnection::onConnectionEstablished(bool isInitiator)
{
   Parent::onConnectionEstablished(isInitiator);
   if (isInitiator)
   {
      setGhostFrom(false);
      setGhostTo(true);
      setSendingEvents(true);
      setTranslatesStrings(true);
      setIsConnectionToServer();
      serverConnection() = this;
   }
   else
   {
      setGhostFrom(true);
      setGhostTo(false);
      setSendingEvents(true);
      setTranslatesStrings(true);
      if (SimGroup* clients = Sim::getClientGroup())
         clients->addObject(this);
   }
}

void GameConnection::connectionError(const char* errorString)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection error: %s.", errorString);
      Con::executef3(this, "onConnectionError", errorString);
   }
   else
      Con::printf("Client %d packet error: %s.", S32(getId()), errorString);
   deleteObject();
}

void GameConnection::onRemove()
{
   if (GameBase* control = mControlObject)
      if (control->getControllingClient() == this)
         control->setControllingClient(nullptr);
   mControlObject = nullptr;
   Parent::onRemove();
}
