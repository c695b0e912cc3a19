// The COLLADA import road: the converted shape cached beside its source, kmz archives mounted for the
// length of one import, the one loaded document (reused while its file is unchanged) and the materials
// script block each import rewrites and runs.
#include "ts/collada/colladaShapeLoader.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "core/util/zip/zipVolume.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/materialManager.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaDom.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsShapeConstructor.h"
#include "ts/tsShapeResource.h"

#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
   // Holds at most one document. The elements readColladaFile hands out belong to it, so they
   // dangle once another file is parsed or unloadDocument runs.
   struct LoadedDocument
   {
      std::unique_ptr<ColladaDom::Document> document;
      String path;
      Varnok::Time modified;
      // Counts attempts to parse, failed ones included; reuse of the loaded document does not
      // raise it and unloading does not reset it.
      U32 parses = 0;
   };

   /// Never destroyed: the DOM library's own statics may be gone by the time the program's are, and
   /// freeing a document then frees them twice.
   LoadedDocument& loaded()
   {
      static LoadedDocument* state = new LoadedDocument;
      return *state;
   }

   bool modifiedTime(const Varnok::Path& path, Varnok::Time& time)
   {
      Varnok::FS::FileNode::Attributes attributes;
      // On failure time is left as it was, so callers must test the result before using it.
      if (!Varnok::FS::IsFile(path) || !Varnok::FS::GetFileAttributes(path, &attributes))
         return false;
      time = attributes.mtime;
      return true;
   }

   Varnok::Path withExtension(const Varnok::Path& path, const char* extension)
   {
      Varnok::Path out = path;
      out.setExtension(extension);
      return out;
   }

   /// The lines of a text without their line ends (CR LF or LF).
   std::vector<std::string> linesOf(const char* text, U32 size)
   {
      std::vector<std::string> lines;
      std::string line;
      for (U32 i = 0; i < size; ++i)
      {
         if (text[i] == '\n')
         {
            if (!line.empty() && line.back() == '\r')
               line.pop_back();
            lines.push_back(line);
            line.clear();
         }
         else
            line += text[i];
      }
      // A last line without a line end is still kept, while a final line end adds no empty line:
      // "a\r\nb" and "a\r\nb\n" both give "a", "b".
      if (!line.empty())
         lines.push_back(line);
      return lines;
   }

   bool writeLine(Stream& stream, const std::string& line)
   {
      // Every line goes out with CR LF, so a script that used bare LF is converted throughout when
      // it is rewritten.
      const std::string text = line + "\r\n";
      return stream.writeBytes(U32(text.size()), text.data());
   }

   /// Installs the importer as the shape resource's reader of COLLADA files.
   struct InstallImporter
   {
      // Runs during static initialisation, through the sInstallImporter object, so no explicit
      // call is needed to register the importer.
      InstallImporter() { TSShapeResource::setColladaImporter(importColladaShape); }
   } sInstallImporter;
}

bool ColladaShapeLoader::useCachedShape(const Varnok::Path& path)
{
   Varnok::Time cachedTime, sourceTime;
   if (!modifiedTime(withExtension(path, "dts"), cachedTime))
      return false;
   const bool force = Con::getBoolVariable("$collada::forceLoadDAE", false);
   // With the source gone there is nothing to convert again, so the cache is used even when
   // $collada::forceLoadDAE is set.
   if (!modifiedTime(path, sourceTime))
      return true;
   // Equal times count as up to date.
   return !force && cachedTime >= sourceTime;
}

bool ColladaShapeLoader::mountKmzArchive(const Varnok::Path& path, String& mountName, Varnok::Path& colladaPath)
{
   // False does not by itself mean failure: it tells the caller there is nothing to unmount. For a
   // plain file colladaPath is the path itself; for an archive that cannot be used it comes back
   // empty, and the read that follows fails.
   if (!String::ToLower(path.getExtension()).equal("kmz"))
   {
      colladaPath = path;
      return false;
   }
   mountName = "sketchup_" + path.getFileName();
   Varnok::FS::FileSystemRef archive = new Varnok::ZipFileSystem(path.getFullPath());
   if (Varnok::FS::Mount(mountName, archive))
   {
      Vector<String> found;
      Varnok::FS::FindByPattern(Varnok::Path(mountName + ":/"), "*.dae", true, found);
      if (!found.empty())
      {
         // If the archive holds several .dae files, the first one found is taken and the rest are
         // ignored.
         colladaPath = Varnok::Path(found[0]);
         return true;
      }
      // An archive without a .dae is unmounted here, because the caller unmounts only after a true
      // result.
      Varnok::FS::Unmount(mountName);
   }
   colladaPath = Varnok::Path();
   return false;
}

U32 ColladaShapeLoader::parseCount()
{
   return loaded().parses;
}

void ColladaShapeLoader::unloadDocument()
{
   loaded().document.reset();
   loaded().path = String();
}

ColladaDom::Element* ColladaShapeLoader::readColladaFile(const Varnok::Path& path)
{
   ColladaDom::installErrorHandler();
   const String fullPath = path.getFullPath();
   TSShapeLoader::updateProgress(0, path.getFullFileName().utf8());

   LoadedDocument& state = loaded();
   Varnok::Time modified;
   const bool timed = modifiedTime(path, modified);
   // Reuse needs a readable file time, the same full path and a file no newer than the recorded
   // time. The root returned has already been through the conditioners.
   if (timed && state.document && fullPath.equal(state.path) && !(state.modified < modified))
      return state.document->root();

   void* buffer = nullptr;
   U32 size = 0;
   if (!Varnok::FS::ReadFile(path, buffer, size))
   {
      ColladaDom::error(String::ToString("Could not read %s into memory", fullPath.utf8()).utf8());
      TSShapeLoader::updateProgress(10, "Import failed");
      return nullptr;
   }
   // The copy is made by size, so it does not rely on a terminating zero in the buffer.
   const std::string text(static_cast<const char*>(buffer), size);
   dFree(buffer);

   TSShapeLoader::updateProgress(1, "Parsing XML...");
   // The old document is dropped before the new one is parsed, so a failed parse leaves none
   // loaded. A failed read returns earlier and leaves the old one in place.
   state.document.reset();
   state.path = String();
   ++state.parses;
   std::unique_ptr<ColladaDom::Document> document = ColladaDom::Document::fromText(fullPath.utf8(), text);
   // A document that parses but has no library_visual_scenes is refused as well; the local pointer
   // frees it on return.
   if (!document || !ColladaDom::firstChild(document->root(), "library_visual_scenes"))
   {
      ColladaDom::error(String::ToString("Could not parse %s", fullPath.utf8()).utf8());
      TSShapeLoader::updateProgress(10, "Import failed");
      return nullptr;
   }
   // Conditioners run once per parse, before the document is stored, so a reused document does not
   // go through them again.
   ColladaUtils::applyConditioners(document->root());
   state.document = std::move(document);
   state.path = fullPath;
   state.modified = modified;
   return state.document->root();
}

TSShape* importColladaShape(const Varnok::Path& path)
{
   const Varnok::Path cached = withExtension(path, "dts");
   // A cache that cannot be opened or read is not fatal: after the warning, control falls through
   // to a full import from the source.
   if (ColladaShapeLoader::useCachedShape(path))
   {
      std::unique_ptr<FileStream> stream(FileStream::createAndOpen(cached.getFullPath(), FileStream::Read));
      if (stream)
      {
         std::unique_ptr<TSShape> shape(new TSShape);
         if (shape->read(*stream))
            return shape.release();
      }
      Con::warnf("Failed to load cached COLLADA shape from %s", cached.getFullPath().utf8());
   }
   if (!Varnok::FS::IsFile(path))
      return nullptr;

   // The options are shared between imports, so they are reset first to keep one shape's settings
   // from reaching the next. The dummy pattern is appended after the constructor's options are
   // copied, since that assignment would overwrite it.
   ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   options.reset();
   if (TSShapeConstructor* constructor = TSShapeConstructor::findByShapePath(path.getFullPath()))
      options = constructor->importOptions;
   options.neverImport += "\tdummy";

   String mountName;
   Varnok::Path colladaPath;
   const bool mounted = ColladaShapeLoader::mountKmzArchive(path, mountName, colladaPath);

   TSShape* shape = nullptr;
   if (ColladaDom::Element* root = ColladaShapeLoader::readColladaFile(colladaPath))
   {
      ColladaShapeLoader loader(root);
      shape = loader.buildShape(colladaPath.getFullPath());
      if (shape)
      {
         Con::printf("Writing cached COLLADA shape to %s", cached.getFullPath().utf8());
         // Written beside the cache first, so that a failed write keeps the old cache.
         Varnok::FS::ReplaceFile(cached.getFullPath(), [shape](Stream& stream) { return shape->write(stream); });
      }
      // Must run before the archive is unmounted, because textures are copied out of it here. It
      // runs even when buildShape returned null.
      updateMaterialsScript(path, mounted);
   }
   TSShapeLoader::updateProgress(10, "Import complete");
   if (mounted)
      Varnok::FS::Unmount(mountName);
   return shape;
}

// The texture path is both input and output: it changes only after the copy has succeeded, and
// every early return leaves it alone.
void copySketchupTexture(const Varnok::Path& sourcePath, String& texture)
{
   if (texture.isEmpty())
      return;
   Varnok::Path p(texture);
   String found;
   const String extensions = GBitmap::getImageExtensionList();
   // Walks a space-separated list and stops at the first extension for which a file exists. For
   // "jpg png" it tries jpg, then png; trailing spaces end the loop through the end == at test.
   for (const char* at = extensions.utf8(); *at;)
   {
      while (*at == ' ')
         ++at;
      const char* end = at;
      while (*end && *end != ' ')
         ++end;
      if (end == at)
         break;
      const String extension(at, U32(end - at));
      p.setExtension(extension);
      if (Varnok::FS::IsFile(p))
      {
         found = extension;
         break;
      }
      at = end;
   }
   p.setExtension(found);

   // The copy lands in the source's folder. For shape "house" and texture "brick" found as jpg it
   // is named house_brick.cached.jpg, so equally named textures of differently named shapes stay
   // apart.
   Varnok::Path target = sourcePath;
   target.setFileName(String::ToString("%s_%s.cached", Varnok::Path(TSShapeLoader::shapePath).getFileName().utf8(),
                                       p.getFileName().utf8()));
   target.setExtension(p.getExtension());
   void* buffer = nullptr;
   U32 size = 0;
   if (!Varnok::FS::IsFile(p) || !Varnok::FS::ReadFile(p, buffer, size))
      return;
   const bool copied = Varnok::FS::ReplaceFile(target.getFullPath(), buffer, size);
   dFree(buffer);
   if (!copied)
      return;
   // The extension is taken off again, so the material refers to the copy as house_brick.cached.
   Varnok::Path bare = target;
   bare.setExtension(String());
   texture = bare.getFullPath();
}

void updateMaterialsScript(const Varnok::Path& sourcePath, bool copyTextures)
{
   Vector<ColladaAppMaterial*> materials;
   for (AppMaterial* material : TSShapeLoader::importedMaterials)
      if (ColladaAppMaterial* collada = dynamic_cast<ColladaAppMaterial*>(material))
         materials.push_back(collada);
   bool anyNew = false;
   const bool force = ColladaUtils::getOptions().forceUpdateMaterials;
   MaterialManager* manager = MaterialManager::get();
   // One material unknown to the manager is enough to rewrite the whole block. With no COLLADA
   // materials the flag stays false, even when an update is forced.
   for (ColladaAppMaterial* material : materials)
      anyNew = anyNew || force || !manager || manager->getMapEntry(material->getName()).isEmpty();
   if (!anyNew)
      return;

   Varnok::Path script = sourcePath;
   script.setFileName("materials");
   script.setExtension("cs");
   std::vector<std::string> old;
   void* buffer = nullptr;
   U32 size = 0;
   if (Varnok::FS::IsFile(script) && Varnok::FS::ReadFile(script, buffer, size))
   {
      old = linesOf(static_cast<const char*>(buffer), size);
      dFree(buffer);
   }

   // The markers carry the shape's file name, such as "//--- house.dae MATERIALS BEGIN ---", so
   // several shapes in a folder can each keep a block in the same script.
   const String shapeName = Varnok::Path(TSShapeLoader::shapePath).getFullFileName();
   const std::string begin = String::ToString("//--- %s MATERIALS BEGIN ---", shapeName.utf8()).utf8();
   const std::string end = String::ToString("//--- %s MATERIALS END ---", shapeName.utf8()).utf8();

   const bool written = Varnok::FS::ReplaceFile(script.getFullPath(), [&](Stream& stream) {
      bool ok = true;
      size_t line = 0;
      // Lines before the old block are copied unchanged. If there is no begin marker, all lines
      // are copied, the new block goes at the end and the later steps find nothing left to do.
      while (line < old.size() && strcasecmp(old[line].c_str(), begin.c_str()) != 0)
         ok = ok && writeLine(stream, old[line++]);
      const size_t blockStart = line;
      ok = ok && writeLine(stream, begin);
      for (ColladaAppMaterial* material : materials)
      {
         // Copying comes before the definition is written, since it changes the map paths that the
         // definition is to name.
         if (copyTextures)
            for (String* texture : {&material->diffuseMap, &material->normalMap, &material->specularMap})
               copySketchupTexture(sourcePath, *texture);
         material->writeMaterialDefinition(stream);
      }
      ok = ok && writeLine(stream, end) && writeLine(stream, "");

      // The old block ends at its end line; an old block without one ends right after its begin line,
      // so that nothing after it is lost.
      size_t after = blockStart;
      while (after < old.size() && strcasecmp(old[after].c_str(), end.c_str()) != 0)
         ++after;
      if (blockStart < old.size())
         line = after < old.size() ? after + 1 : blockStart + 1;
      // The new block already ends with a blank line, so a blank one following the old block is
      // dropped; otherwise each import would add another.
      if (line < old.size() && !old[line].empty())
         ok = ok && writeLine(stream, old[line]);
      if (line < old.size())
         ++line;
      while (line < old.size())
         ok = ok && writeLine(stream, old[line++]);
      return ok;
   });
   if (!written)
      return;

   buffer = nullptr;
   size = 0;
   if (!Varnok::FS::ReadFile(script, buffer, size, true))
      return;
   // The whole script is run, not just the new block, so the definitions of other shapes in it are
   // evaluated again too.
   const String text(static_cast<const char*>(buffer), size);
   dFree(buffer);
   // Kept as a String of its own, because the variable is overwritten before the script runs and
   // restored from this copy afterwards.
   const String savedGroup = Con::getVariable("InstantGroup");
   Con::setVariable("InstantGroup", "-1");
   Con::evaluate(text.utf8(), false, script.getFullPath().utf8());
   Con::setVariable("InstantGroup", savedGroup.utf8());
}
