// ScriptObject and ScriptGroup: a plain object and a plain group whose behaviour comes from script
// namespaces (their class and superClass names), with the script callbacks "onAdd" and "onRemove".
#pragma once

#include "console/objects/simSet.h"

class ScriptObject : public SimObject
{
   typedef SimObject Parent;

public:
   ScriptObject();

   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(ScriptObject);
};

class ScriptGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   ScriptGroup();

   bool onAdd() override;
   void onRemove() override;

   DECLARE_CONOBJECT(ScriptGroup);
};
