// What scripts see of post effects: the enumeration names of their fields and the methods of PostEffect.
#include "console/console.h"
#include "sceneGraph/postFx/postEffect.h"

namespace
{
   // Links console scripts to post effects: the tables pair enumeration values with the names
   // scripts use for them, and each console method passes its call on to the PostEffect it was
   // called on. The methods keep no state of their own. Arguments arrive as text, with the method
   // name in argv[0] and the object in argv[1], so a method's own arguments start at argv[2].
   const EnumTable::Enums gRenderTimeEnums[] = {
      {PFXBeforeBin, "PFXBeforeBin"},           {PFXAfterBin, "PFXAfterBin"},
      {PFXAfterDiffuse, "PFXAfterDiffuse"},     {PFXEndOfFrame, "PFXEndOfFrame"},
      {PFXTexGenOnDemand, "PFXTexGenOnDemand"},
   };
   const EnumTable::Enums gTargetClearEnums[] = {
      {PFXTargetClear_None, "PFXTargetClear_None"},
      {PFXTargetClear_OnCreate, "PFXTargetClear_OnCreate"},
      {PFXTargetClear_OnDraw, "PFXTargetClear_OnDraw"},
   };
   const EnumTable::Enums gRequirementsEnums[] = {
      {PFXRequirements_None, "None"},
      {PFXRequirements_PrePassDepth, "PrePassDepth"},
      {PFXRequirements_PrePassNormal, "PrePassNormal"},
      {PFXRequirements_PrePassDepthAndNormal, "PrePassDepthAndNormal"},
      {PFXRequirements_LightInfo, "LightInfo"},
   };
}

// The count must equal the number of rows in the array: a larger one reads past its end, a smaller
// one hides the last names.
EnumTable PFXRenderTimeTable(5, gRenderTimeEnums);
EnumTable PFXTargetClearTable(3, gTargetClearEnums);
EnumTable PFXRequirementsTable(5, gRequirementsEnums);

ConsoleMethod(PostEffect, reload, void, 2, 2, "Reloads the effect shader and textures.")
{
   object->reload();
}

ConsoleMethod(PostEffect, enable, void, 2, 2, "Enables the effect.")
{
   object->enable();
}

ConsoleMethod(PostEffect, disable, void, 2, 2, "Disables the effect.")
{
   object->disable();
}

ConsoleMethod(PostEffect, toggle, bool, 2, 2, "Toggles the effect state returning true if we enable it.")
{
   if (object->isEnabled())
      object->disable();
   else
      object->enable();
   // Read again after the change, so the script gets the state the effect really ended up in.
   return object->isEnabled();
}

ConsoleMethod(PostEffect, isEnabled, bool, 2, 2, "Returns true if the effect is enabled.")
{
   return object->isEnabled();
}

ConsoleMethod(PostEffect, setShaderConst, void, 4, 4, "( String name, float value )")
{
   // Both arguments stay text here; the value becomes numbers later, once the constant's type in
   // the shader is known.
   object->setShaderConst(argv[2], argv[3]);
}

ConsoleMethod(PostEffect, getAspectRatio, F32, 2, 2, "Returns width over height aspect ratio of the backbuffer.")
{
   return object->getAspectRatio();
}

ConsoleMethod(PostEffect, dumpShaderDisassembly, const char*, 2, 2,
              "Dumps this PostEffect shader's disassembly to a temporary text file. Returns the fullpath of that "
              "file if successful.")
{
   String path;
   if (!object->dumpShaderDisassembly(path))
      return "";
   // path is a local, so its text goes into the console's return buffer, which outlives this call.
   return Con::getReturnBuffer(path.utf8());
}

ConsoleMethod(PostEffect, setShaderMacro, void, 3, 4, "( string key, [string value] ) - add/set a shader macro.")
{
   // With an argc of 3 only the key was given, and argv[3] must not be read.
   object->setShaderMacro(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(PostEffect, removeShaderMacro, void, 3, 3, "( string key )")
{
   object->removeShaderMacro(argv[2]);
}

ConsoleMethod(PostEffect, clearShaderMacros, void, 2, 2, "()")
{
   object->clearShaderMacros();
}
