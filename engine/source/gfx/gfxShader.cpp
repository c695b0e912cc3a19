// Shader descriptions, their reload on file change, and the global macros.
#include "gfx/gfxShader.h"

#include "console/console.h"
#include "core/volume.h"
#include "shaderGen/conditionerIncludes.h"

bool GFXShader::logErrors = true;
bool GFXShader::logWarnings = true;

namespace
{
   // Built on first use, so macros can be added before this file's own statics are set up.
   Vector<GFXShaderMacro>& globalMacros()
   {
      static Vector<GFXShaderMacro> macros;
      return macros;
   }
}

// Appends to what out already holds. A macro A with value 1 and a macro B without a value add
// "A=1;B;".
void GFXShaderMacro::stringize(const Vector<GFXShaderMacro>& macros, String* out)
{
   for (const GFXShaderMacro& macro : macros)
   {
      *out += macro.name;
      if (!macro.value.isEmpty())
      {
         *out += "=";
         *out += macro.value;
      }
      *out += ";";
   }
}

// The notifiers hold delegates bound to this object, so they have to be removed before it goes.
GFXShader::~GFXShader()
{
   unwatchFile(mVertexFile);
   unwatchFile(mPixelFile);
}

bool GFXShader::init(const Varnok::Path& vertFile, const Varnok::Path& pixFile, F32 pixVersion,
                     const Vector<GFXShaderMacro>& macros)
{
   // The old files are dropped before the new names overwrite them, because unwatching needs the
   // stored paths.
   unwatchFile(mVertexFile);
   unwatchFile(mPixelFile);
   mVertexFile = vertFile;
   mPixelFile = pixFile;
   mPixVersion = pixVersion;
   mMacros = macros;

   // Brought up to date before _init() so that it works with current includes.
   if (ConditionerIncludes::isOutOfDate())
      ConditionerIncludes::regenerate();

   // After a failure the new paths and macros stay stored but the files are not watched, so
   // editing them does not trigger a reload.
   if (!_init())
      return false;

   watchFile(mVertexFile);
   watchFile(mPixelFile);
   return true;
}

bool GFXShader::reload()
{
   if (ConditionerIncludes::isOutOfDate())
      ConditionerIncludes::regenerate();
   // The key goes up before _init(), and the signal fires after it, whether or not the reload
   // succeeds. Listeners cannot take the signal as success.
   ++mReloadKey;
   const bool result = _init();
   mReloadSignal.trigger();
   return result;
}

// Which file changed does not matter: either one reloads the whole shader.
void GFXShader::_onFileChanged(const Varnok::Path& path)
{
   reload();
}

void GFXShader::watchFile(const Varnok::Path& path)
{
   if (path.isEmpty())
      return;
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(path);
   // unwatchFile builds an equal delegate to remove this entry, so the two have to stay the same.
   // A file system without a change notifier is skipped, and its files then need a manual
   // reload().
   if (fs && fs->getChangeNotifier())
      fs->getChangeNotifier()->addNotification(path, Delegate<void(const Varnok::Path&)>(this, &GFXShader::_onFileChanged));
}

void GFXShader::unwatchFile(const Varnok::Path& path)
{
   if (path.isEmpty())
      return;
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(path);
   if (fs && fs->getChangeNotifier())
      fs->getChangeNotifier()->removeNotification(path, Delegate<void(const Varnok::Path&)>(this, &GFXShader::_onFileChanged));
}

// A known name keeps its position and gets the new value, so names stay unique. No shader is
// reloaded here.
void GFXShader::addGlobalMacro(const String& name, const String& value)
{
   for (GFXShaderMacro& macro : globalMacros())
   {
      if (macro.name == name)
      {
         if (macro.value != value)
            macro.value = value;
         return;
      }
   }
   globalMacros().push_back(GFXShaderMacro(name, value));
}

bool GFXShader::removeGlobalMacro(const String& name)
{
   Vector<GFXShaderMacro>& macros = globalMacros();
   for (U32 i = 0; i < macros.size(); ++i)
   {
      if (macros[i].name == name)
      {
         // Returning at once is enough because names are unique, and it avoids going on with an
         // index the erase has shifted.
         macros.erase(i);
         return true;
      }
   }
   return false;
}

// A reference to the live list, so later additions and removals show through it.
const Vector<GFXShaderMacro>& GFXShader::getGlobalMacros()
{
   return globalMacros();
}

ConsoleFunction(addGlobalShaderMacro, void, 2, 3,
                "Adds a global shader macro which will be merged with the script defined macros on every shader "
                "reload.  The macro will replace the value of an existing macro of the same name.  For the new "
                "macro to take effect all the shaders/materials in the system need to be reloaded.")
{
   // The value is optional: without it the macro is stored with empty text, which stringize writes
   // as the bare name.
   GFXShader::addGlobalMacro(argv[1], argc > 2 ? argv[2] : "");
}

ConsoleFunction(removeGlobalShaderMacro, void, 2, 2, "Removes an existing global macro by name.")
{
   // The result is dropped, so a script is not told when the name was unknown.
   GFXShader::removeGlobalMacro(argv[1]);
}
