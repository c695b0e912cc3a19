// Shape resources: shapes shared through the resource manager, created from a shape file or an imported
// COLLADA scene after the shape's companion script has run.
#pragma once

#include "core/resource.h"
#include "ts/tsShape.h"

namespace TSShapeResource
{
   /// Builds a shape, with init done, from a "dae" or "kmz" file; null on failure.
   typedef TSShape* (*ColladaImporter)(const Varnok::Path& path);

   /// The COLLADA importer sets this when it starts; without one such paths cannot load.
   void setColladaImporter(ColladaImporter importer);
   ColladaImporter getColladaImporter();

   typedef Signal<void(const Varnok::Path&, TSShape*)> UnloadSignal;
   /// Raised with the file's path and the shape whenever a shape resource is unloaded, before the shape
   /// is deleted.
   UnloadSignal& getUnloadSignal();
}

template <>
ResourceBase::Signature Resource<TSShape>::signature();
template <>
void* Resource<TSShape>::create(const Varnok::Path& path);
