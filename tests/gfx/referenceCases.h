// Reference cases computed by an outside script (python3 with numpy) and parsed by kind.
#pragma once

#include "support/numpyReference.h"

#include <map>
#include <string>
#include <vector>

namespace gfxtest
{
   using ::ReferenceCase;

   /// Runs tests/gfx/<script> with the system's python3 (input on its standard input) and returns its cases,
   /// "kind | inputs | outputs" a line, by kind. Fails the calling test when the script cannot run.
   std::map<std::string, std::vector<ReferenceCase>> runReferenceScript(const std::string& script,
                                                                        const std::string& input = "");
}
