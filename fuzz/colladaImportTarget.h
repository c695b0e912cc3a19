// Fuzz entry point for the COLLADA import road: the first byte picks what the rest is.
//   0: a ".dae" file imported as a shape (cached, its materials script written and run)
//   1: a ".kmz" archive imported the same way
//   2: an old "materials.cs" whose lines (each made a comment, so that running it cannot hang) get the
//      block of one imported material spliced in
//
// Besides not crashing or leaking: an import that gives a shape leaves its cache beside the source, an
// archive is never left mounted, and a spliced script holds the block's begin and end lines.
#pragma once

#include "console/console.h"
#include "core/memVolume.h"
#include "core/volume.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace colladaimportfuzz
{
   inline const char* materialDocument()
   {
      return "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
             "version=\"1.4.1\"><library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><lambert>"
             "<diffuse><color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect>"
             "</library_effects><library_materials><material id=\"mat\" name=\"plate\"><instance_effect "
             "url=\"#fx\"/></material></library_materials></COLLADA>";
   }

   inline bool writeFile(const char* path, const std::string& bytes)
   {
      Varnok::FS::FileRef file = Varnok::FS::OpenFile(Varnok::Path(path), Varnok::FS::File::Write);
      return file && (bytes.empty() || file->write(bytes.data(), U32(bytes.size())) == bytes.size());
   }

   inline std::string readFile(const char* path)
   {
      void* buffer = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(Varnok::Path(path), buffer, size))
         return std::string();
      std::string text(static_cast<const char*>(buffer), size);
      dFree(buffer);
      return text;
   }

   inline bool import(const char* path)
   {
      Con::setBoolVariable("$collada::forceLoadDAE", true);
      std::unique_ptr<TSShape> shape(importColladaShape(Varnok::Path(path)));
      Con::setBoolVariable("$collada::forceLoadDAE", false);
      ColladaShapeLoader::unloadDocument();
      if (shape && !Varnok::FS::IsFile(Varnok::Path("colladafuzz:/in.dts")))
         return false;
      return Varnok::FS::GetFileSystem(Varnok::Path("sketchup_in:/")).isNull();
   }

   inline bool splice(const std::string& old)
   {
      std::string commented;
      size_t start = 0;
      while (start < old.size())
      {
         size_t end = old.find('\n', start);
         const std::string line = old.substr(start, end == std::string::npos ? std::string::npos : end - start);
         commented += (line.rfind("//", 0) == 0 ? line : "//" + line) + "\n";
         start = end == std::string::npos ? old.size() : end + 1;
      }
      if (!writeFile("colladafuzz:/materials.cs", commented))
         return true;
      std::unique_ptr<ColladaDom::Document> document = ColladaDom::Document::fromText("plate.dae", materialDocument());
      if (!document)
         return false;
      ColladaDom::Element* material = ColladaDom::firstChild(
         ColladaDom::firstChild(document->root(), "library_materials"), "material");
      ColladaUtils::getOptions().reset();
      ColladaUtils::getOptions().forceUpdateMaterials = true;
      TSShapeLoader::shapePath = "colladafuzz:/in.dae";
      TSShapeLoader::importedMaterials.push_back(new ColladaAppMaterial(material));
      updateMaterialsScript(Varnok::Path("colladafuzz:/in.dae"), false);
      for (AppMaterial* imported : TSShapeLoader::importedMaterials)
         delete imported;
      TSShapeLoader::importedMaterials.clear();
      ColladaUtils::getOptions().reset();
      const std::string written = readFile("colladafuzz:/materials.cs");
      return written.find("//--- in.dae MATERIALS BEGIN ---\r\n") != std::string::npos &&
             written.find("//--- in.dae MATERIALS END ---\r\n") != std::string::npos;
   }
}

/// Returns 0, or 1 when the import broke one of its promises.
inline int fuzzColladaImportTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > (1u << 20))
      return 0;
   Varnok::FS::FileSystemRef volume = new Varnok::Mem::MemFileSystem("colladafuzz:/");
   Varnok::FS::Mount("colladafuzz", volume);
   const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
   bool kept = true;
   switch (data[0] % 3)
   {
   case 0:
      kept = !colladaimportfuzz::writeFile("colladafuzz:/in.dae", bytes) || colladaimportfuzz::import("colladafuzz:/in.dae");
      break;
   case 1:
      kept = !colladaimportfuzz::writeFile("colladafuzz:/in.kmz", bytes) || colladaimportfuzz::import("colladafuzz:/in.kmz");
      break;
   default:
      kept = colladaimportfuzz::splice(bytes);
      break;
   }
   Varnok::FS::Unmount(volume);
   return kept ? 0 : 1;
}
