// Shader data: its fields, the macro list its defines make, and the cache of compiled shaders.
#include "materials/shaderData.h"

#include "console/consoleTypes.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/lightManager.h"
#include "platform/profiler.h"

// Turns a shader declared in script into device shaders, compiling one for each set of extra
// macros on demand. Registration puts the object in a list shared by the whole class. getShader
// looks in the object's own cache and, on a miss, joins the macros parsed from its defines with
// the caller's and compiles them through createShader. The shared list lets the static signal
// handlers reach the registered objects: a light manager switching on reloads or drops their
// cached shaders, and a destroyed device empties their caches.
IMPLEMENT_CONOBJECT(ShaderData);

namespace
{
   // The list is built on the first call, so it exists whichever code asks for it first.
   Vector<ShaderData*>& allShaderData()
   {
      static Vector<ShaderData*> list;
      return list;
   }

   bool isDefineSeparator(char c)
   {
      return c == ';' || c == '\n' || c == '\t';
   }
}

ShaderData::~ShaderData()
{
   clearCache();
}

void ShaderData::initPersistFields()
{
   typedef ShaderData T;
   addField("DXVertexShaderFile", TypeStringFilename, Offset(mDXVertexShaderName, T));
   addField("DXPixelShaderFile", TypeStringFilename, Offset(mDXPixelShaderName, T));
   addField("OGLVertexShaderFile", TypeStringFilename, Offset(mOGLVertexShaderName, T));
   addField("OGLPixelShaderFile", TypeStringFilename, Offset(mOGLPixelShaderName, T));
   addField("samplerNames", TypeRealString, Offset(mSamplerNames, T), NumTextures);
   addField("useDevicePixVersion", TypeBool, Offset(mUseDevicePixVersion, T));
   addField("pixVersion", TypeF32, Offset(mPixVersion, T));
   addField("defines", TypeRealString, Offset(mDefines, T));
   Parent::initPersistFields();

   // Field registration runs once per class registry; the subscriptions must not pile up if it runs again.
   static bool subscribed = false;
   if (!subscribed)
   {
      subscribed = true;
      LightManager::activateSignal().notify(&ShaderData::onLightManagerActivate, 0.5f);
      GFXDevice::getDeviceEventSignal().notify(&ShaderData::onDeviceEvent, 0.5f);
   }
}

bool ShaderData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Clearing the flag makes getShaderMacros parse again, so a changed defines text takes effect
   // at the next registration.
   mShaderMacros.clear();
   mShaderMacrosParsed = false;
   allShaderData().push_back(this);
   return true;
}

void ShaderData::onRemove()
{
   Vector<ShaderData*>& list = allShaderData();
   for (U32 i = 0; i < list.size(); ++i)
      if (list[i] == this)
      {
         list.erase(i);
         break;
      }
   Parent::onRemove();
}

const Vector<ShaderData*>& ShaderData::getAllShaderData()
{
   return allShaderData();
}

// "A=1;;B" gives A with value 1 and B with an empty value; the empty piece between the separators
// is skipped. Spaces do not separate, so they stay part of a name or value.
const Vector<GFXShaderMacro>& ShaderData::getShaderMacros()
{
   if (mShaderMacrosParsed)
      return mShaderMacros;
   // A flag, not an empty list, marks the work as done, so an object without defines is not parsed
   // on each call.
   mShaderMacrosParsed = true;
   mShaderMacros.clear();

   const char* text = mDefines.utf8();
   const U32 length = mDefines.length();
   U32 start = 0;
   while (start <= length)
   {
      U32 end = start;
      while (end < length && !isDefineSeparator(text[end]))
         ++end;
      // An empty piece (";;" or a trailing ";") names no macro; the compiler would refuse a nameless one.
      if (end > start)
      {
         const String piece(text + start, end - start);
         // Only the first "=" splits: "A=1=2" is A with value "1=2". A piece that starts with "="
         // has no name and is dropped.
         const S32 equals = piece.find('=');
         if (equals < 0)
            mShaderMacros.push_back(GFXShaderMacro(piece, String()));
         else if (equals > 0)
            mShaderMacros.push_back(GFXShaderMacro(piece.substr(0, U32(equals)), piece.substr(U32(equals) + 1)));
      }
      start = end + 1;
   }
   return mShaderMacros;
}

// The returned pointer is bare and the cache holds the reference. A caller that keeps the shader
// needs a GFXShaderRef of its own, or reloadShadersInUse counts it as unused.
GFXShader* ShaderData::getShader(const Vector<GFXShaderMacro>& macros)
{
   PROFILE_SCOPE(ShaderData_GetShader);

   String key;
   // The key covers the caller's macros only; those from defines are not part of it.
   GFXShaderMacro::stringize(macros, &key);
   if (GFXShaderRef* cached = mShaders.findValue(key))
      return *cached;

   // This has to be a copy: appending to the member list would leak one caller's macros into every
   // later compile.
   Vector<GFXShaderMacro> allMacros = getShaderMacros();
   for (const GFXShaderMacro& macro : macros)
      allMacros.push_back(macro);

   GFXShaderRef shader = createShader(allMacros);
   // A failure leaves no cache entry, so the next request tries to compile again.
   if (!shader)
      return nullptr;
   mShaders.insertUnique(key, shader);
   return shader;
}

GFXShaderRef ShaderData::createShader(const Vector<GFXShaderMacro>& macros)
{
   GFXDevice* device = GFX;
   if (!device)
      return GFXShaderRef();

   // The device's version can only raise the declared one: 1.0 on a 3.0 device becomes 3.0 with
   // the flag set and stays 1.0 without it.
   F32 pixVersion = mPixVersion;
   if (mUseDevicePixVersion && device->getPixelShaderVersion() > pixVersion)
      pixVersion = device->getPixelShaderVersion();

   // Hand-written shaders fail in ways the author has to see.
   GFXShader::logErrors = true;
   GFXShader::logWarnings = true;

   GFXShaderRef shader = device->createShader();
   if (!shader)
      return GFXShaderRef();

   bool made = false;
   // An adapter type not listed here leaves made false, so the caller gets null.
   switch (device->getAdapterType())
   {
      case OpenGL:
         made = shader->init(Varnok::Path(mOGLVertexShaderName.utf8()), Varnok::Path(mOGLPixelShaderName.utf8()),
                             pixVersion, macros);
         break;
      case Direct3D9:
      case Xenon:
         made = shader->init(Varnok::Path(mDXVertexShaderName.utf8()), Varnok::Path(mDXPixelShaderName.utf8()),
                             pixVersion, macros);
         break;
      default: break;
   }
   if (!made)
      return GFXShaderRef(); // the last reference deletes the shader object
   return shader;
}

void ShaderData::mapSamplerNames(GFXShaderConstBuffer* constBuffer)
{
   if (!constBuffer || !constBuffer->getShader())
      return;
   GFXShader* shader = constBuffer->getShader();
   for (U32 i = 0; i < NumTextures; ++i)
   {
      // Unnamed slots are skipped without closing the gap: names in slots 0 and 2 are set to 0 and
      // 2.
      if (mSamplerNames[i].isEmpty())
         continue;
      GFXShaderConstHandle* handle = shader->getShaderConstHandle(mSamplerNames[i]);
      if (handle && handle->isValid())
         constBuffer->set(handle, S32(i));
   }
}

const String& ShaderData::getSamplerName(U32 index) const
{
   // The result is a reference, so the empty string must outlive the call.
   static const String none;
   return index < NumTextures ? mSamplerNames[index] : none;
}

void ShaderData::reloadShaders()
{
   for (auto it = mShaders.begin(); it != mShaders.end(); ++it)
      if (it.value())
         it.value()->reload();
}

void ShaderData::reloadShadersInUse()
{
   for (auto it = mShaders.begin(); it != mShaders.end();)
   {
      // A count of 1 is the cache's own reference. The loop header does not advance, because erase
      // already returns the next entry.
      if (!it.value() || it.value()->getRefCount() <= 1)
         it = mShaders.erase(it);
      else
      {
         it.value()->reload();
         ++it;
      }
   }
}

void ShaderData::clearCache()
{
   mShaders.clear();
}

void ShaderData::onLightManagerActivate(const char* managerId, bool activating)
{
   VARNOK_UNUSED(managerId);
   if (!activating)
      return;
   // The light shaders of a mode just switched off are unused by now and often need what only that
   // mode provides; recompiling them would fail.
   for (ShaderData* data : allShaderData())
      data->reloadShadersInUse();
}

bool ShaderData::onDeviceEvent(GFXDeviceEventType event)
{
   // A shader outlives nothing of the device that made it.
   if (event == DeviceDestroyed)
      for (ShaderData* data : allShaderData())
         data->clearCache();
   return true;
}

ConsoleMethod(ShaderData, reload, void, 2, 2,
              "Rebuilds all the vertex and pixel shaders instances created from this ShaderData.")
{
   // Unlike a light manager switch, this also recompiles shaders that only the cache holds.
   object->reloadShaders();
}
