// Shape tests' common ground: the outside writer and reader of shape files (shapeFiles.py), shapes in and
// out of bytes, a JSON description of a shape in the outside reader's terms, and a shape built in memory
// that uses every part of the format.
#pragma once

#include "support/runTool.h"
#include "ts/tsShape.h"

#include <memory>
#include <string>
#include <vector>

class TSMesh;

namespace shapetest
{
   /// Runs shapeFiles.py with the arguments and input; fails the test when it does not exit 0.
   std::string shapeFiles(const std::vector<std::string>& args, const std::string& input = std::string());
   /// Runs another script under tests/ts the same way.
   std::string python(const std::string& script, const std::vector<std::string>& args,
                      const std::string& input = std::string());

   /// The shape as a current-version file.
   std::string write(TSShape& shape);
   /// A shape read from bytes; null when the read fails.
   std::unique_ptr<TSShape> read(const std::string& bytes);

   /// The shape in the terms shapeFiles.py's reader reports for a file: the arrays as a file stores them,
   /// floats as their bits, empty or unused mesh slots as null. Meshes are refilled from their vertex
   /// records first. Shared meshes are described as they would be written.
   std::string describe(TSShape& shape);
   /// "same" when shapeFiles.py reads bytes as the shape describe gives, else the differences.
   std::string compareWithFile(TSShape& shape, const std::string& bytes);

   /// An index set of the members.
   IndexSet setOf(std::initializer_list<S32> members);

   /// A text line by line (for reading a script's output).
   std::vector<std::string> linesOf(const std::string& text);

   /// Every number in a text, in order (for reading a script's JSON output of known shape).
   std::vector<double> numbersIn(const std::string& text);

   /// Where two texts first differ, with a little of each around it ("" when they are the same): for
   /// comparing descriptions without printing them whole.
   std::string firstDifference(const std::string& a, const std::string& b);

   /// A mesh of a triangle strip over a quad's four corners (z = height), with normals and texture
   /// coordinates, bounds and tangents made as importers make them.
   TSMesh* makeQuadMesh(F32 height, U32 material = 0);

   /// Two subshapes with nested nodes; rigid, skinned and sorted meshes, one of them sharing an earlier
   /// mesh's arrays, a null slot and a filled slot no object uses; a billboard detail and a collision
   /// detail; sequences with rotation, translation, uniform and aligned scale keyframes, ground frames,
   /// triggers and object states; an IFL material. init has run.
   std::unique_ptr<TSShape> makeRichShape();

   /// Fields of a file as shapeFiles.py reads it, each found by a path of keys and indices
   /// ("meshes.0.radius") and given as compact JSON.
   std::vector<std::string> fileFields(const std::string& bytes, const std::vector<std::string>& paths);
}
