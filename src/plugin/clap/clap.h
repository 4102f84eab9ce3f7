#pragma once

// The CLAP interface as the module implements it (hosts in the tests use these declarations too), and the
// wrapper's parameter and editor sides, which the tests also drive around processors of their own.
#include "ClapAbi.h"
#include "ClapGui.h"
#include "ClapParameters.h"
