// The console's self-documentation: the whole vocabulary (namespaces, functions with their usage texts,
// class fields, script callbacks) printed to the console as class and function declarations with
// documentation comments, for a documentation generator to read.
#pragma once

namespace ConsoleDoc
{
   /// Every namespace with a name, parents before children, as a class with its entries and fields.
   /// dumpScript includes script functions (and the field notes of class usages), dumpEngine native ones.
   void dumpClasses(bool dumpScript, bool dumpEngine);
   /// The global namespace and its package layers, as "namespace Global".
   void dumpFunctions(bool dumpScript, bool dumpEngine);
}
