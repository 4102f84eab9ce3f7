#include <support/BuiltSamples.h>

// This program's processors find the build's samples file.
static testing::Environment* const builtSamples = testing::AddGlobalTestEnvironment (new testsupport::BuiltSamplesEnvironment());
