// What a script test's engine holds beyond the console, the simulation and sound: each script runner links
// one environment, made before the script runs and taken down after its output is compared.
#pragma once

namespace ScriptEnvironment
{
   void setUp();
   void tearDown();
}
