// ScriptObject and ScriptGroup: objects whose behaviour lives in script namespaces, told of their
// registration and removal through the script methods "onAdd" and "onRemove".
#include "console/objects/scriptObject.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

namespace
{
   // Calls method(id) on object; the id text has its own buffer, since the shared one may change while
   // the script runs.
   void callWithId(SimObject* object, const char* method)
   {
      char idText[16];
      dSprintf(idText, sizeof(idText), "%d", S32(object->getId()));
      Con::executef3(object, method, idText);
   }
}

ScriptObject::ScriptObject() : SimObject(LinkClassName | LinkSuperClassName) {}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   callWithId(this, "onAdd");
   return true;
}

void ScriptObject::onRemove()
{
   callWithId(this, "onRemove");
   Parent::onRemove();
}

ScriptGroup::ScriptGroup() : SimGroup(LinkClassName | LinkSuperClassName) {}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   callWithId(this, "onAdd");
   return true;
}

void ScriptGroup::onRemove()
{
   // The script sees the group still populated: the children are unregistered afterwards.
   callWithId(this, "onRemove");
   Parent::onRemove();
}
