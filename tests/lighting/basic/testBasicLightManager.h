// A basic light manager of the test's own, beside the process's instance: it registers as "Basic Lighting"
// while it exists, so each test starts from a manager that was never activated.
#pragma once

#include "lighting/basic/basicLightManager.h"

class TestBasicLightManager : public BasicLightManager
{
};
