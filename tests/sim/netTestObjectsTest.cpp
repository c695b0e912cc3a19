// The network test classes from script: messages to a connection, the message object and its cut, and
// the net objects' scoping methods.
#include "netTestSupport.h"

#include "../console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "sim/netTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
   bool contains(const std::vector<std::string>& lines, const std::string& text)
   {
      return std::find(lines.begin(), lines.end(), text) != lines.end();
   }
}

TEST(NetTestObjects, MsgPrintsOnTheReceivingConnection)
{
   WireConnection* client;
   WireConnection* server;
   makeWirePair(&client, &server);
   ConsoleCapture capture;
   Con::evaluatef("msg(%u, \"hello there\");", server->getId());
   // Not a connection: nothing is sent.
   Con::evaluatef("msg(%u, \"lost\");", Sim::getRootGroup()->getId());
   Con::evaluate("msg(noSuchConnection, \"lost\");");
   runFor(500, {client, server});
   EXPECT_TRUE(contains(capture.texts(), "RMSG " + std::to_string(client->getId()) + "  hello there"));
   for (const std::string& line : capture.texts())
      EXPECT_EQ(line.find("lost"), std::string::npos) << line;
   client->deleteObject();
   server->deleteObject();
}

TEST(NetTestObjects, SimpleNetObjectStartsGhostAlwaysAndCutsLongMessages)
{
   auto* object = new SimpleNetObject;
   EXPECT_EQ(object->getNetFlags(), 0x140u);
   EXPECT_STREQ(object->getMessage(), "Hello World!");
   ASSERT_TRUE(object->registerObject());
   EXPECT_TRUE(Sim::getGhostAlwaysSet()->isMember(object));

   const std::string longText(300, 'x');
   Con::evaluatef("%u.setMessage(\"%s\");", object->getId(), longText.c_str());
   EXPECT_EQ(std::string(object->getMessage()), longText.substr(0, 255));
   EXPECT_EQ(object->getDirtyMask(), 2u);

   // The whole 255 characters travel.
   std::vector<U8> bytes(1024);
   BitStream out(bytes.data(), S32(bytes.size()));
   EXPECT_EQ(object->packUpdate(nullptr, 2, &out), 0u);
   SimpleNetObject copy;
   BitStream in(bytes.data(), S32(bytes.size()));
   ConsoleCapture capture;
   copy.unpackUpdate(nullptr, &in);
   EXPECT_EQ(std::string(copy.getMessage()), longText.substr(0, 255));
   EXPECT_TRUE(contains(capture.texts(), "Got message: " + longText.substr(0, 255)));
   NetObject::collapseDirtyList();
   object->deleteObject();
}

TEST(NetTestObjects, ScopeMethodsNameTheirConnection)
{
   auto* object = new SimpleNetObject;
   ASSERT_TRUE(object->registerObject());
   ConsoleCapture capture;
   Con::evaluatef("%u.scopeToClient(noSuchClient);", object->getId());
   Con::evaluatef("%u.clearScopeToClient(noSuchClient);", object->getId());
   const std::vector<std::string> errors = capture.errors();
   EXPECT_TRUE(contains(errors, "NetObject::scopeToClient: Couldn't find connection noSuchClient"));
   EXPECT_TRUE(contains(errors, "NetObject::clearScopeToClient: Couldn't find connection noSuchClient"));
   EXPECT_STREQ(Con::evaluatef("return %u.getClientObject();", object->getId()), "0");
   EXPECT_STREQ(Con::evaluatef("return %u.getGhostID();", object->getId()), "-1");

   // On a scoping connection the object gets a record that stays in scope.
   WireConnection* client;
   WireConnection* server;
   makeWirePair(&client, &server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   server->activateGhosting();
   auto* plain = new SimpleNetObject;
   plain->registerObject();
   plain->clearScopeAlways();
   EXPECT_EQ(server->findGhostInfo(plain), nullptr);
   Con::evaluatef("%u.scopeToClient(%u);", plain->getId(), server->getId());
   GhostInfo* info = server->findGhostInfo(plain);
   ASSERT_NE(info, nullptr);
   EXPECT_TRUE(info->flags & GhostInfo::ScopeLocalAlways);
   Con::evaluatef("%u.clearScopeToClient(%u);", plain->getId(), server->getId());
   EXPECT_FALSE(info->flags & GhostInfo::ScopeLocalAlways);

   // setScopeAlways reaches the connections of the client group that are ghosting.
   Sim::getClientGroup()->addObject(server);
   runFor(1000, {client, server});
   ASSERT_TRUE(server->isGhosting());
   auto* late = new SimpleNetObject;
   late->registerObject(); // scope always: placed on the ghosting connection at once
   EXPECT_NE(server->findGhostInfo(late), nullptr);
   runFor(1000, {client, server});
   // The first object and the late one; the plain one left scope once its scoping was cleared.
   EXPECT_EQ(client->getGhostsActive(), 2);
   EXPECT_EQ(server->findGhostInfo(plain), nullptr);

   late->deleteObject();
   plain->deleteObject();
   object->deleteObject();
   client->deleteObject();
   server->deleteObject();
}
