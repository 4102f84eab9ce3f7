#pragma once

#include "DrumBank.h"
#include "SampleBank.h"

#include <memory>

/** [message thread] A shared owner of the process's one sample loader; the first call (or the first after
    the last owner let go) creates it and starts its thread. The loader stops when its last owner goes.
*/
std::shared_ptr<synth::SampleBank> sharedSampleBank();

/** [message thread] The same for the process's one drum loader. */
std::shared_ptr<drums::Bank> sharedDrumBank();
