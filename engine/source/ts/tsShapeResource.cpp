// Shape resources: the companion script, then the shape file or the COLLADA import.
#include "ts/tsShapeResource.h"

#include "console/console.h"
#include "console/interpreter/codeBlock.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include <memory>

namespace
{
   TSShapeResource::ColladaImporter gColladaImporter = nullptr;

   /// A path as the script engine names a running script's file: its host file where there is one.
   String scriptFullPath(const String& path)
   {
      const String host = Platform::FS::getHostPath(path.utf8());
      return host.isEmpty() ? path : host;
   }

   /// Runs the script beside the shape (same name, ".cs") before the shape exists, so that what it
   /// declares (a shape constructor) is there when the shape is built. New objects join no group while it
   /// runs. A script that is itself loading the shape does not run again.
   void runCompanionScript(const Varnok::Path& shapePath)
   {
      Varnok::Path companion = shapePath;
      companion.setExtension("cs");
      const String companionPath = companion.getFullPath();
      const char* running = CodeBlock::getCurrentCodeBlockFullPath();
      if (running && scriptFullPath(companionPath) == running)
         return;

      void* text = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(companion, text, size, true) || !text)
      {
         dFree(text);
         return;
      }
      const String savedGroup = Con::getVariable("InstantGroup");
      Con::setVariable("InstantGroup", "-1");
      Con::evaluate(static_cast<const char*>(text), false, companionPath.utf8());
      Con::setVariable("InstantGroup", savedGroup.utf8());
      dFree(text);
   }
}

TSShapeResource::UnloadSignal& TSShapeResource::getUnloadSignal()
{
   // Never destroyed: static resource handles may unload shapes while the process ends.
   static UnloadSignal* sSignal = new UnloadSignal;
   return *sSignal;
}

namespace
{
   void raiseUnload(const Varnok::Path& path, void* shape)
   {
      TSShapeResource::getUnloadSignal().trigger(path, static_cast<TSShape*>(shape));
   }

   // Set before any shape can load: a resource takes the callback when its object is created.
   const bool gUnloadCallbackSet = (Resource<TSShape>::setUnloadCallback(raiseUnload), true);
}

void TSShapeResource::setColladaImporter(ColladaImporter importer)
{
   gColladaImporter = importer;
}

TSShapeResource::ColladaImporter TSShapeResource::getColladaImporter()
{
   return gColladaImporter;
}

template <>
ResourceBase::Signature Resource<TSShape>::signature()
{
   return TSShape::resourceSignature();
}

template <>
void* Resource<TSShape>::create(const Varnok::Path& path)
{
   runCompanionScript(path);

   const String fullPath = path.getFullPath();
   const String extension = String::ToLower(path.getExtension());
   TSShape* shape = nullptr;
   if (extension == "dts")
   {
      std::unique_ptr<FileStream> stream(FileStream::createAndOpen(fullPath, FileStream::Read));
      if (!stream)
      {
         Con::errorf("Resource<TSShape>::create - Could not open '%s'", fullPath.utf8());
         return nullptr;
      }
      shape = new TSShape;
      if (!shape->read(*stream))
      {
         delete shape;
         shape = nullptr;
      }
   }
   else if (extension == "dae" || extension == "kmz")
   {
      if (gColladaImporter)
         shape = gColladaImporter(path);
      else
         Con::errorf("Resource<TSShape>::create - COLLADA import is not available to read '%s'", fullPath.utf8());
   }
   else
   {
      Con::errorf("Resource<TSShape>::create - '%s' has an unknown file format", fullPath.utf8());
      return nullptr;
   }

   if (!shape)
      Con::errorf("Resource<TSShape>::create - Error reading '%s'", fullPath.utf8());
   return shape;
}
