#pragma once

#include "ChordPlayerProcessor.h"
