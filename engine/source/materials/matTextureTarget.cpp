// Named texture targets: the process-wide table of names and the macros of a target's conditioner.
#include "materials/matTextureTarget.h"

#include "core/util/hashTable.h"
#include "gfx/gfxStateBlock.h"
#include "platform/profiler.h"
#include "shaderGen/conditionerFeature.h"

namespace
{
   // Keeps a process-wide table from names to texture targets and turns a target's conditioner
   // into shader macros. Registration stores a bare pointer, lookups by name hand it back, and the
   // destructor removes it, so a destroyed target is no longer found. Table access goes through
   // targets(), which builds the table on first use, even from another file's static initialiser.
   typedef HashTable<String, MatTextureTarget*, StringNoCaseKeyTraits> TargetTable;

   TargetTable& targets()
   {
      static TargetTable table;
      return table;
   }
}

MatTextureTarget::~MatTextureTarget()
{
   // Compares pointers instead of looking up mRegTargetName, which holds only the latest name: a
   // target registered as "a" and then "b" has two entries, and both must go.
   TargetTable& table = targets();
   for (auto it = table.begin(); it != table.end();)
   {
      if (it.value() == this)
         it = table.erase(it);
      else
         ++it;
   }
}

bool MatTextureTarget::registerTarget(const String& name, MatTextureTarget* target)
{
   // Checked before anything is written, so a refused target keeps its earlier name.
   if (!target || targets().find(name) != targets().end())
      return false;
   target->mRegTargetName = name;
   targets().insertUnique(name, target);
   return true;
}

void MatTextureTarget::unregisterTarget(const String& name, MatTextureTarget* target)
{
   TargetTable& table = targets();
   auto it = table.find(name);
   // A caller that passes itself cannot remove an entry that another target holds under the same
   // name.
   if (it != table.end() && (!target || it.value() == target))
      table.erase(it);
}

MatTextureTarget* MatTextureTarget::findTargetByName(const String& name)
{
   PROFILE_SCOPE(MatTextureTarget_FindTargetByName);
   MatTextureTarget** found = targets().findValue(name);
   return found ? *found : nullptr;
}

void MatTextureTarget::setupPointClampSampler(GFXSamplerStateDesc* desc)
{
   if (!desc)
      return;
   desc->addressModeU = GFXAddressClamp;
   desc->addressModeV = GFXAddressClamp;
   desc->magFilter = GFXTextureFilterPoint;
   desc->minFilter = GFXTextureFilterPoint;
   desc->mipFilter = GFXTextureFilterPoint;
}

void MatTextureTarget::getTargetShaderMacros(Vector<GFXShaderMacro>* macros)
{
   ConditionerFeature* conditioner = getTargetConditioner();
   if (!conditioner || !macros)
      return;
   // A target registered as "Glow" yields "glowCondition" and "glowUncondition".
   const String name = String::ToLower(mRegTargetName);
   const String condition = conditioner->getMethodName(ConditionerFeature::ConditionMethod);
   if (!condition.isEmpty())
      macros->push_back(GFXShaderMacro(name + "Condition", condition));
   const String uncondition = conditioner->getMethodName(ConditionerFeature::UnconditionMethod);
   if (!uncondition.isEmpty())
      macros->push_back(GFXShaderMacro(name + "Uncondition", uncondition));
}
