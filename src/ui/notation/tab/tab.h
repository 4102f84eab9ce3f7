#pragma once

// Guitar tablature: the ways to play one moment on six strings and the string assignment of a whole part.
// Plain values and free functions, message thread only.

#include "TabCandidates.h"
#include "TabArrange.h"
