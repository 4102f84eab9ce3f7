#pragma once

#include "Ring.h"
#include "Transport.h"
#include "BassRhythms.h"
#include "ChordPlayerProcessor.h"
#include "ShowMessage.h"
#include "MidiDeviceOutput.h"
#include "PortSender.h"
#include "RecordingFeed.h"
#include "TakeRecorder.h"
#include "TakeWriters.h"
#include "VirtualMidiOutput.h"
