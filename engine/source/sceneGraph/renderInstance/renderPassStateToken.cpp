// RenderPassStateToken's enabled field and script switches, and the state bin that calls its token.
#include "sceneGraph/renderInstance/renderPassStateToken.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

// Lets a token object hook into a pass's render order. The bin does no drawing of its own: its
// render and clear look up the linked token and forward to process and reset. Scripts reach the
// token through the "enabled" field or the enable, disable and toggle methods, which all end in
// the virtual enable, so a subclass overrides one function to catch them all.
IMPLEMENT_CONOBJECT(RenderPassStateToken);
IMPLEMENT_CONOBJECT(RenderPassStateBin);

void RenderPassStateToken::initPersistFields()
{
   addProtectedField("enabled", TypeBool, Offset(mEnabledFieldStorage, RenderPassStateToken), &setEnabled,
                     &getEnabled, 1, nullptr, "Enables or disables this token.");
   Parent::initPersistFields();
}

// "true" in any letter case, or a number other than 0, enables; any other text disables.
bool RenderPassStateToken::setEnabled(ConsoleObject* object, const char* data)
{
   // "TRUE" and "2" enable; "0", "false" and an empty string disable, since none of them parses to
   // a nonzero number.
   const bool enabled = dStricmp(data, "true") == 0 || dAtoi(data) != 0;
   static_cast<RenderPassStateToken*>(object)->enable(enabled);
   // False tells the console not to store the value itself; enable has already acted on it.
   return false;
}

const char* RenderPassStateToken::getEnabled(ConsoleObject* object, const char*)
{
   return static_cast<RenderPassStateToken*>(object)->isEnabled() ? "true" : "false";
}

ConsoleMethod(RenderPassStateToken, enable, void, 2, 2, "")
{
   object->enable(true);
}

ConsoleMethod(RenderPassStateToken, disable, void, 2, 2, "")
{
   object->enable(false);
}

ConsoleMethod(RenderPassStateToken, toggle, void, 2, 2, "")
{
   object->enable(!object->isEnabled());
}

RenderPassStateBin::RenderPassStateBin()
   : RenderBinManager(RenderPassManager::RIT_Custom, 1.0f, RenderPassManager::NeverAdd)
{
}

void RenderPassStateBin::initPersistFields()
{
   addProtectedField("stateToken", TypeSimObjectPtr, Offset(mStateToken, RenderPassStateBin), &setStateTokenField,
                     &defaultProtectedGetFn);
   Parent::initPersistFields();
}

bool RenderPassStateBin::setStateTokenField(ConsoleObject* object, const char* data)
{
   static_cast<RenderPassStateBin*>(object)->setStateToken(Sim::findObject(data));
   return false;
}

void RenderPassStateBin::setStateToken(SimObject* token)
{
   // Setting the same token again must not touch its notification.
   if (token == mStateToken)
      return;
   // The old token's notification is dropped before the pointer is replaced, so at most one token
   // is watched at a time.
   if (mStateToken)
      clearNotify(mStateToken);
   mStateToken = token;
   if (mStateToken)
      deleteNotify(mStateToken);
}

void RenderPassStateBin::onDeleteNotify(SimObject* object)
{
   if (object == mStateToken)
      mStateToken = nullptr;
   Parent::onDeleteNotify(object);
}

RenderPassStateToken* RenderPassStateBin::getStateToken() const
{
   // The field accepts any SimObject, so the type is checked at each use: for another kind of
   // object this is null, and render and clear do nothing.
   return dynamic_cast<RenderPassStateToken*>(mStateToken);
}

void RenderPassStateBin::render(SceneState* state)
{
   if (RenderPassStateToken* token = getStateToken())
      token->process(state, this);
}

void RenderPassStateBin::clear()
{
   if (RenderPassStateToken* token = getStateToken())
      token->reset();
}
