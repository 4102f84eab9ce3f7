#pragma once

// The CLAP interface as the module implements it; hosts in the tests use these declarations too.
#include "ClapAbi.h"
