// Interior tests' common ground: the outside writer and reader of interior files (interiorFiles.py) and
// the geometric oracles (interiorOracles.py), resources in and out of bytes, and a description of what a
// resource holds in the outside reader's terms.
#pragma once

#include "interior/interiorResource.h"
#include "support/runTool.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace interiortest
{
   /// Runs a script under tests/interior with the arguments and input; fails the test when it does not
   /// exit 0.
   std::string python(const std::string& script, const std::vector<std::string>& args,
                      const std::string& input = std::string());

   /// The corridor building as a resource file whose levels have the record version; layout "normal" or
   /// "alternate"; tweaks set model fields first (interiorFiles.py building).
   std::string building(U32 version, const std::string& layout = "normal", const std::string& tweaks = "{}");

   /// A resource read from bytes; null when the read fails. bytesLeft (when given) gets what the reader
   /// left unread.
   std::unique_ptr<InteriorResource> read(const std::string& bytes, U32* bytesLeft = nullptr);
   /// The same, or a failed test when it does not read. Cached per version and layout: the queries of
   /// one building share one read.
   InteriorResource& readBuilding(U32 version, const std::string& layout = "normal");
   /// Level 0 of the version-14 building, which the query oracles describe.
   Interior& corridor();

   /// Runs an oracle of interiorOracles.py on a JSON question.
   std::string oracle(const std::string& command, const std::string& question);

   /// The resource in the terms interiorFiles.py's reader reports for a file: every list, floats as
   /// their bits, pictures as pixels, the tables built after reading.
   std::string describe(const InteriorResource& resource, U32 bytesLeft);
   /// "same" when interiorFiles.py reads the bytes as the resource describe gives, else the differences.
   std::string compareWithFile(const InteriorResource& resource, U32 bytesLeft, const std::string& bytes);

   /// The rows of a JSON list of lists of numbers (true and false as 1 and 0); a flat list is one row.
   std::vector<std::vector<double>> rowsOf(const std::string& json);
   /// Every number in a text, in order (for reading a script's output of known shape).
   std::vector<double> numbersIn(const std::string& text);
   /// Lines of a text.
   std::vector<std::string> linesOf(const std::string& text);
   /// The lines of a golden file under tests/interior; with SKELMORE_UPDATE_GOLDEN set in the environment
   /// it is first rewritten from the lines given. A missing file fails the test.
   std::vector<std::string> goldenLines(const std::string& name, const std::vector<std::string>& lines);

   U32 bitsOf(F32 f);

   /// A point or a matrix (16 values, rows first) as a JSON list, for questions to the oracles.
   std::string pointJson(const Point3F& p);
   std::string matrixJson(const MatrixF& m);

   /// A coordinate of [lo, hi) clear of the building's lattice lines (multiples of 0.25, where a cell has
   /// no one zone) by more than margin / 4.
   F32 clearOfLines(std::mt19937& random, F32 lo, F32 hi, F32 margin = 0.08f);
}
