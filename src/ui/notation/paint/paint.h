#pragma once

// Painting the score: the music font and its glyph cache, the drawing interface with its recording and
// juce::Graphics adapters. Message thread only.

#include "OpenTypeCmap.h"
#include "MusicFont.h"
#include "Canvas.h"
#include "RecordingCanvas.h"
#include "GraphicsCanvas.h"
