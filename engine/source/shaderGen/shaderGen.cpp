// Shader generator: initialisation per adapter, the shader cache, file generation and printing
#include "shaderGen/shaderGen.h"

#include "console/console.h"
#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "core/util/hashFunction.h"
#include "gfx/gfxVertexLayout.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"
#include "platform/profiler.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"
#include "shaderGen/shaderDependency.h"
#include "shaderGen/shaderFeature.h"
#include "shaderGen/shaderGenPrinter.h"

#include <cstdio>

namespace
{
   const char* const PathVariable = "$pref::video::shaderGenPath";
   const char* const GenNewShadersVariable = "ShaderGen::GenNewShaders";
   const char* const MountRoot = "shadergen";
   const char* const MountPath = "shadergen:";

   void copyName(char* out, const String& text)
   {
      // snprintf cuts longer text to 255 characters and ends it with a zero, so out must have room
      // for FileNameSize bytes.
      std::snprintf(out, ShaderGen::FileNameSize, "%s", text.utf8());
   }
}

ShaderGen::ShaderGen()
{
   // What the generator uses at exit must outlive it: made first, these are destroyed after it.
   LangElement::getElementList();
   FeatureManager::instance();
   Varnok::FS::GetMountSystem();

   mRegisteredWithGFX = true;
   GFXDevice::getDeviceEventSignal().notify(this, &ShaderGen::onDeviceEvent, 0.5f);
}

ShaderGen::~ShaderGen()
{
   // Unhooked before anything is torn down, so that a device event cannot reach a half-destroyed
   // generator.
   if (mRegisteredWithGFX)
      GFXDevice::getDeviceEventSignal().remove(this, &ShaderGen::onDeviceEvent);
   uninit();
   mProcShaders.clear();
   if (mMountedFS)
      Varnok::FS::Unmount(mMountedFS);
   mMountedFS = nullptr;
   mMemFS = nullptr;
   delete mPrinter;
   delete mComponentFactory;
}

ShaderGen& ShaderGen::instance()
{
   // Constructed by the first call, which also hooks the device signal; an adapter's initialiser
   // must be registered before the device-initialised event for init() to find it.
   static ShaderGen generator;
   return generator;
}

void ShaderGen::registerInitDelegate(GFXAdapterType adapterType, const InitDelegate& delegate)
{
   // The cast turns a negative type into a large number, so one comparison rejects both ends of
   // the range before the array is indexed.
   if (U32(adapterType) >= GFXAdapterType_Count)
      return;
   mInitDelegates[adapterType] = delegate;
}

void ShaderGen::setPrinter(ShaderGenPrinter* printer)
{
   // Setting the installed printer again must not delete it, or mPrinter would point at freed
   // memory.
   if (printer != mPrinter)
      delete mPrinter;
   mPrinter = printer;
}

void ShaderGen::setComponentFactory(ShaderGenComponentFactory* factory)
{
   if (factory != mComponentFactory)
      delete mComponentFactory;
   mComponentFactory = factory;
}

void ShaderGen::init()
{
   if (mInitialized || !GFXDevice::get())
      return;

   const GFXAdapterType adapterType = GFXDevice::get()->getAdapterType();
   // Returning here leaves mInitialized false, so a later device event can try again; until then
   // getShader answers null.
   if (U32(adapterType) >= GFXAdapterType_Count || !mInitDelegates[adapterType].isValid())
      return;

   // The initialiser runs before the signal, so listeners already find the printer, the factory
   // and the language's features in place.
   mInitDelegates[adapterType](this);
   mInitSignal.trigger(adapterType);
   mInitialized = true;

   String path = Con::getVariable(PathVariable);
   // Only a real directory is tested for writing. Clearing the path on failure sends it into the
   // memory branch below, the same one an unset variable takes.
   if (path != MountPath && !path.isEmpty() && !Platform::testWritePermission(path.utf8()))
   {
      Con::warnf("ShaderGen: Write permission unavailable, switching to virtualized memory storage");
      path = String();
   }

   if (path == MountPath || path.isEmpty())
   {
      mMemFS = new Varnok::Mem::MemFileSystem("shadergen:/");
      mMountedFS = mMemFS;
   }
   else
   {
      char full[1024];
      Platform::expandToFullPath(path.utf8(), full, sizeof(full));
      mMountedFS = Platform::FS::createNativeFS(String(full) + "/");
   }
   if (!Varnok::FS::Mount(MountRoot, mMountedFS))
      Con::errorf("ShaderGen: could not mount \"%s\"", MountPath);

   // Written again by the conditioners when a shader needs it.
   Varnok::FS::Remove(Varnok::Path("shadergen:/autogenConditioners.h"));
}

bool ShaderGen::onDeviceEvent(GFXDeviceEventType code)
{
   switch (code)
   {
      case DeviceInitialized: init(); break;
      // Only the compiled shaders go. mInitialized stays true, so the printer, the factory and the
      // mount carry over and init() returns at once for the next device.
      case DeviceDestroyed:
         // The generator stays on the signal for the next device; destroying it still unhooks.
         flushShaders();
         break;
      default: break;
   }
   return true;
}

void ShaderGen::flushShaders()
{
   mProcShaders.clear();
}

String ShaderGen::getCacheKey(const FeatureData& featureData, const GFXVertexLayout& vertexFormat,
                              const Vector<GFXShaderMacro>* macros)
{
   String key = vertexFormat.getDescription() + featureData.features.getDescription();
   // The features write for the device's language and shader model, and some follow state of their own
   // (a conditioner's buffer format, a console variable, a named target): a change of any of it is
   // another text, so another name.
   GFXDevice* device = GFXDevice::get();
   key += String::ToString("adapter %d, pixel shaders %g\n", device ? S32(device->getAdapterType()) : -1,
                           device ? device->getPixelShaderVersion() : 0.0f);
   FeatureManager& registry = FeatureManager::instance();
   const FeatureSet& features = featureData.features;
   // A type without a registered feature adds nothing here, but it still shapes the key through
   // the set's description above.
   for (U32 i = 0; i < features.getCount(); ++i)
      if (const MaterialFeatureType* type = features.getAt(i))
         if (ShaderFeature* feature = registry.getByType(*type))
            key += feature->getCacheKey(featureData) + "\n";
   // These are the caller's macros only. The ones the features add come later, during generation,
   // so a feature whose macros follow other state must show that state in its own getCacheKey.
   if (macros && !macros->empty())
      GFXShaderMacro::stringize(*macros, &key);
   return key;
}

String ShaderGen::getCacheName(const String& key)
{
   const U64 hash = hashBytes64(key.utf8(), key.length(), 0);
   // Each word in eight digits: without the padding, two hashes could print alike ("1" "23" and "12" "3").
   char text[17];
   // The highest four bits come first: i = 0 shifts by 60, i = 15 by 0. A hash of 0x1F gives
   // fourteen zeros, then "1" (shift 4) and "f" (shift 0).
   for (U32 i = 0; i < 16; ++i)
      text[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
   return String(text, 16);
}

GFXShaderRef ShaderGen::getShader(const FeatureData& featureData, const GFXVertexLayout* vertexFormat,
                                  const Vector<GFXShaderMacro>* macros)
{
   PROFILE_SCOPE(ShaderGen_GetShader);
   if (!vertexFormat || !GFXDevice::get())
      return nullptr;
   if (!mInitialized)
   {
      // Said once: materials ask for every pass, and on such a device every answer is the same.
      if (!mReportedUninitialized)
         Con::errorf("ShaderGen::getShader - no shader generator serves this device");
      mReportedUninitialized = true;
      return nullptr;
   }

   // The same name serves as the key of the table and as the stem of both file names, so a request
   // finds its own files again in a later run.
   const String cacheName = getCacheName(getCacheKey(featureData, *vertexFormat, macros));

   auto entry = mProcShaders.find(cacheName);
   // A null entry stands for a name that has no compiled shader yet. It does not count as a hit
   // below, and a failed compile leaves it null, so the next request generates again.
   if (entry == mProcShaders.end())
      entry = mProcShaders.insert(cacheName, GFXShaderRef());
   if (entry.value())
      return entry.value();

   // A copy, because the features append their own macros to it; the caller's list stays as it was
   // when the key was made.
   Vector<GFXShaderMacro> shaderMacros;
   if (macros)
      shaderMacros = *macros;
   char vertexFile[FileNameSize], pixelFile[FileNameSize];
   F32 pixVersion = 0.0f;
   generateShader(featureData, vertexFile, pixelFile, &pixVersion, vertexFormat, cacheName.utf8(), shaderMacros);

   GFXShaderRef shader(GFXDevice::get()->createShader());
   if (!shader || !shader->init(Varnok::Path(vertexFile), Varnok::Path(pixelFile), pixVersion, shaderMacros))
      return nullptr;

   shader->setDescription(String::ToString("Files: %s, %s   Pix Version: %0.2f", vertexFile, pixelFile, pixVersion));
   shader->setVertexFormat(vertexFormat);
   // Generation may have grown the table; look the entry up again.
   entry = mProcShaders.find(cacheName);
   // The entry may be gone by now, for instance if the cache was emptied meanwhile; in both cases
   // the new shader ends up under its name.
   if (entry == mProcShaders.end())
      entry = mProcShaders.insert(cacheName, shader);
   else
      entry.value() = shader;
   return shader;
}

void ShaderGen::uninit()
{
   // The generator owns the components and deletes them itself. The element list owns mOutput, so
   // deleteElements() frees it and the pointer is only cleared.
   for (ShaderComponent* component : mComponents)
      delete component;
   mComponents.clear();
   LangElement::deleteElements();
   mOutput = nullptr;
   Var::resetTextureUnits();
}

void ShaderGen::createComponents()
{
   // The order is fixed: the rest of the generator reaches the components by index, and casts [1]
   // to ShaderConnector.
   mComponents.push_back(mComponentFactory->createVertexInputConnector(*mVertexFormat));
   mComponents.push_back(mComponentFactory->createConnector());
   mComponents.push_back(mComponentFactory->createVertexParamsDef());
   mComponents.push_back(mComponentFactory->createPixelParamsDef());
}

void ShaderGen::generateShader(const FeatureData& featureData, char* vertexFile, char* pixelFile, F32* pixVersion,
                               const GFXVertexLayout* vertexFormat, const char* cacheName,
                               Vector<GFXShaderMacro>& macros)
{
   PROFILE_SCOPE(ShaderGen_GenerateShader);
   mFeatureData.features = featureData.features;
   mFeatureData.materialFeatures = featureData.materialFeatures;
   mVertexFormat = vertexFormat;

   // Clears what the last pair left behind. Without it createComponents would append from index 4
   // on, and indices 0 to 3 would still name the old components.
   uninit();
   if (!mComponentFactory || !mPrinter || !mVertexFormat)
      return;
   createComponents();

   // For the cache name "000000000000001f" and the extension "hlsl" this gives
   // "shadergen:/000000000000001f_V.hlsl"; the pixel file differs only in "_P".
   copyName(vertexFile, String::ToString("shadergen:/%s_V.%s", cacheName, mFileExtension.utf8()));
   copyName(pixelFile, String::ToString("shadergen:/%s_P.%s", cacheName, mFileExtension.utf8()));
   *pixVersion = GFXDevice::get() ? GFXDevice::get()->getPixelShaderVersion() : 0.0f;

   if (!Con::getBoolVariable(GenNewShadersVariable, true))
   {
      // The files of an earlier run are compiled as they are; the features still add their macros.
      processVertexFeatures(macros, true);
      processPixelFeatures(macros, true);
      return;
   }

   {
      FileStream stream;
      if (!stream.open(vertexFile, FileStream::Write))
         return;
      // Made after uninit() has emptied the element list, and needed before the features run,
      // since they add their statements to it.
      mOutput = new MultiLine;
      processVertexFeatures(macros, false);
      printVertexShader(stream);
      stream.close();
   }

   // The pixel half fills the connector again, in the same order.
   static_cast<ShaderConnector*>(mComponents[1])->reset();
   // The vertex elements can go only now that their text is in the file. The components are not in
   // this list and serve the pixel half too.
   LangElement::deleteElements();
   mOutput = nullptr;

   FileStream stream;
   if (stream.open(pixelFile, FileStream::Write))
   {
      mOutput = new MultiLine;
      // The pixel features append to the list that already holds the vertex features' macros, and
      // both files are compiled with the whole list.
      processPixelFeatures(macros, false);
      printPixelShader(stream);
      stream.close();
      LangElement::deleteElements();
      mOutput = nullptr;
   }
}

void ShaderGen::processVertexFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly)
{
   processFeatures(macros, macrosOnly, true);
}

void ShaderGen::processPixelFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly)
{
   processFeatures(macros, macrosOnly, false);
}

// Runs the set's features in order for one half. Each adds its macros, then writes its code, which
// is collected in mOutput under a comment with its name. Printing happens afterwards, because the
// structures and parameters printed ahead of the body are filled while the features run.
void ShaderGen::processFeatures(Vector<GFXShaderMacro>& macros, bool macrosOnly, bool vertex)
{
   const FeatureSet& features = mFeatureData.features;
   for (U32 i = 0; i < features.getCount(); ++i)
   {
      S32 index = -1;
      const MaterialFeatureType* type = features.getAt(i, &index);
      ShaderFeature* feature = type ? FeatureManager::instance().getByType(*type) : nullptr;
      if (!feature)
         continue;

      // Set before any other call, so that the feature can read its index while it adds macros or
      // writes code; reset() puts it back to 0.
      feature->setProcessIndex(index);
      if (vertex)
         feature->addVertexMacros(macros, mFeatureData);
      else
         feature->addPixelMacros(macros, mFeatureData);
      if (macrosOnly)
         continue;

      if (vertex)
         feature->processVert(mComponents, mFeatureData);
      else
         feature->processPix(mComponents, mFeatureData);

      const String name = feature->getName();
      // An entry without an index keeps the -1 and shows the name alone; a feature named "Foo"
      // with index 2 is written as "// Foo 2".
      if (index < 0)
         mOutput->addStatement(new EchoOp(String::ToString("   // %s\r\n", name.utf8()).utf8()));
      else
         mOutput->addStatement(new EchoOp(String::ToString("   // %s %d\r\n", name.utf8(), index).utf8()));
      // The statement has to be taken before reset(), which clears the feature's pointer. The
      // element itself lives on in the element list until the half is printed.
      if (LangElement* output = feature->getOutput())
         mOutput->addStatement(output);
      feature->reset();
      mOutput->addStatement(new EchoOp("   \r\n"));
   }
   // A vertex half must output a position; without a feature that places the vertex it stays where the
   // vertex buffer puts it, and the halves pass at least that (a connector with nothing in it does not
   // compile).
   if (vertex && !macrosOnly && mComponentFactory)
      if (LangElement* position = mComponentFactory->createDefaultPosition(mComponents))
      {
         // Reached only when the factory returned a statement, which it does not do if a feature
         // has already placed the vertex.
         mOutput->addStatement(new EchoOp("   // Untransformed Position\r\n"));
         mOutput->addStatement(position);
         mOutput->addStatement(new EchoOp("   \r\n"));
      }
   // Both halves sort the connector after their last feature, so that the structure they each
   // print lists its variables in one order.
   if (mComponents.size() > 1)
      static_cast<ShaderConnector*>(mComponents[1])->sortVars();
}

void ShaderGen::printVertexShader(Stream& stream)
{
   // The order matters: includes and both structures must stand in the file before the main
   // function that uses them, and the parameters, body and footer follow as its parts.
   mPrinter->printHeader(stream);
   printDependencies(stream);
   printFeatureList(stream);
   mComponents[0]->print(stream);
   mComponents[1]->print(stream);
   mPrinter->printMainComment(stream);
   mComponents[2]->print(stream);
   mOutput->print(stream);
   mPrinter->printVertexFooter(stream);
}

void ShaderGen::printPixelShader(Stream& stream)
{
   mPrinter->printHeader(stream);
   printDependencies(stream);
   printFeatureList(stream);
   // The vertex input structure, component [0], is left out: the pixel shader receives only the
   // connector.
   mComponents[1]->print(stream);

   // Only features that are registered declare the targets they write.
   U32 targets = 0;
   const FeatureSet& features = mFeatureData.features;
   for (U32 i = 0; i < features.getCount(); ++i)
   {
      const MaterialFeatureType* type = features.getAt(i);
      // The masks are ORed together: one feature answering DefaultTarget (1) and another
      // RenderTarget1 (2) give 3, so the structure gets targets 0 and 1.
      if (ShaderFeature* feature = type ? FeatureManager::instance().getByType(*type) : nullptr)
         targets |= feature->getOutputTargetMask(mFeatureData);
   }
   mPrinter->printPixelOutputStruct(stream, targets);

   mPrinter->printMainComment(stream);
   // Component [3] holds the pixel parameters; [2] belongs to the vertex half.
   mComponents[3]->print(stream);
   mOutput->print(stream);
   mPrinter->printPixelFooter(stream);
}

void ShaderGen::printFeatureList(Stream& stream)
{
   mPrinter->printLine(stream, "// Features:");
   const FeatureSet& features = mFeatureData.features;
   for (U32 i = 0; i < features.getCount(); ++i)
   {
      S32 index = -1;
      const MaterialFeatureType* type = features.getAt(i, &index);
      ShaderFeature* feature = type ? FeatureManager::instance().getByType(*type) : nullptr;
      // Types without a registered feature write no code, so they are not listed either.
      if (!feature)
         continue;
      const String name = feature->getName();
      const String line = index < 0 ? String::ToString("// %s", name.utf8())
                                    : String::ToString("// %s %d", name.utf8(), index);
      mPrinter->printLine(stream, line.utf8());
   }
   mPrinter->printLine(stream, "");
}

void ShaderGen::printDependencies(Stream& stream)
{
   Vector<const ShaderDependency*> dependencies;
   FeatureManager& registry = FeatureManager::instance();
   // Walks the registry rather than the set, so the includes come out in registry order, and a
   // type that the set holds several times contributes its dependencies once per registry entry.
   for (U32 i = 0; i < registry.getFeatureCount(); ++i)
   {
      const FeatureManager::FeatureInfo& info = registry.getEntry(i);
      if (mFeatureData.features.hasFeature(*info.type))
         for (const ShaderDependency* dependency : info.feature->getDependencies())
            dependencies.push_back(dependency);
   }

   // Of equal dependencies the last one stays.
   for (U32 j = 0; j < dependencies.size();)
   {
      // After an erase j stays put, because the next element has moved into its place. With A, B,
      // A the first A matches the last and goes, which leaves B, A; neither has an equal then, and
      // j runs to the end.
      bool removed = false;
      for (U32 k = 0; k < dependencies.size(); ++k)
      {
         if (k != j && dependencies[j]->equals(*dependencies[k]))
         {
            dependencies.erase(j);
            removed = true;
            break;
         }
      }
      if (!removed)
         ++j;
   }

   // Without dependencies the heading is left out as well.
   if (dependencies.empty())
      return;
   mPrinter->printLine(stream, "// Dependencies:");
   for (const ShaderDependency* dependency : dependencies)
      dependency->print(stream);
   mPrinter->printLine(stream, "");
}
