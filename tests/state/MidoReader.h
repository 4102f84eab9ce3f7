/*
 * Gives tests a second opinion on exported MIDI files by having a Python script parse them. The
 * script runs in a child process, prints the whole file as JSON, and that text is turned into the
 * plain structures below. Delta times have become absolute ticks by then, and channels are counted
 * from 1 as in JUCE. A field that a message does not have stays at -1, so a test can tell a
 * missing value from 0.
 */
#pragma once

#include "ExternalTool.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

/** Reads a Standard MIDI File with python3-mido, a reader independent of the framework's. */
namespace midotest
{
    struct Event
    {
        juce::String type;      // mido's message type: "note_on", "set_tempo", "time_signature", ...
        int tick = 0;           // absolute
        int channel = -1;       // 1..16 for channel messages
        int note = -1;
        int velocity = -1;
        int tempo = -1;
        int numerator = -1, denominator = -1, clocksPerClick = -1, thirtySecondsPerQuarter = -1;
    };

    struct Track
    {
        juce::String name;
        std::vector<Event> events;

        std::vector<Event> ofType (const juce::String& type) const
        {
            std::vector<Event> found;
            for (const auto& event : events)
                if (event.type == type)
                    found.push_back (event);
            return found;
        }
    };

    struct File
    {
        int type = -1;
        int ticksPerQuarter = -1;
        std::vector<Track> tracks;

        /** Every event of every track. */
        std::vector<Event> allEvents() const
        {
            std::vector<Event> all;
            for (const auto& track : tracks)
                all.insert (all.end(), track.events.begin(), track.events.end());
            return all;
        }
    };

    /** Debian's interpreter, where python3-mido lives; else the first python3 on PATH. */
    inline std::optional<juce::File> findPython()
    {
        const juce::File system ("/usr/bin/python3");
        return system.existsAsFile() ? std::optional<juce::File> (system) : statetest::findTool ("python3");
    }

    // A message's time is the distance from the one before it, so now adds them up to an absolute
    // tick for each track. hasattr copies only the fields that a message type has. The denominator
    // arrives as the real number, 8 for eighths, and not as the power of two stored in the file.
    inline constexpr const char* dumpScript = R"(
import json, sys, mido
f = mido.MidiFile(sys.argv[1])
out = {"type": f.type, "ticks": f.ticks_per_beat, "tracks": []}
for track in f.tracks:
    now, name, events = 0, "", []
    for m in track:
        now += m.time
        e = {"type": m.type, "tick": now}
        if m.type == "track_name":
            name = m.name
        for key in ("channel", "note", "velocity", "tempo", "numerator", "denominator", "clocks_per_click",
                    "notated_32nd_notes_per_beat"):
            if hasattr(m, key):
                e[key] = getattr(m, key)
        events.append(e)
    out["tracks"].append({"name": name, "events": events})
print(json.dumps(out))
)";

    /** The file as mido reads it; a test failure and nothing when mido cannot read it. */
    inline std::optional<File> read (const juce::File& midiFile)
    {
        const auto python = findPython();
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller still has to
        // handle the empty result.
        if (! python)
        {
            ADD_FAILURE() << "python3 is not installed";
            return std::nullopt;
        }

        // With -c the script is passed as text and the next argument becomes sys.argv[1], so no
        // script file is needed.
        const auto run = statetest::runTool (*python, { "-c", dumpScript, midiFile.getFullPathName() });
        const auto parsed = juce::JSON::parse (run.output);

        // Standard output and error arrive in one string. A Python traceback therefore fails the
        // JSON check and is shown in the message, but a mere warning printed beside valid JSON
        // would fail it too.
        if (run.exitCode != 0 || ! parsed.isObject())
        {
            ADD_FAILURE() << "mido could not read " << midiFile.getFullPathName() << ": " << run.output;
            return std::nullopt;
        }

        // A missing property would convert to 0, which is a valid tick, note or velocity, so its
        // absence is tested first.
        auto intOf = [] (const juce::var& object, const char* key)
        {
            return object.hasProperty (key) ? (int) object[key] : -1;
        };

        File file;
        file.type = intOf (parsed, "type");
        file.ticksPerQuarter = intOf (parsed, "ticks");

        // getArray gives null when the value is not a list; the result is then a File without
        // tracks rather than a failure.
        if (const auto* tracks = parsed["tracks"].getArray())
        {
            for (const auto& trackVar : *tracks)
            {
                Track track;
                track.name = trackVar["name"].toString();

                if (const auto* events = trackVar["events"].getArray())
                {
                    for (const auto& e : *events)
                    {
                        Event event;
                        event.type = e["type"].toString();
                        event.tick = intOf (e, "tick");
                        // mido counts channels from 0, so its 9 becomes 10, the drum channel.
                        // Adding 1 to a default of -1 would turn meta events into channel 0, hence
                        // the separate test for the property.
                        event.channel = e.hasProperty ("channel") ? (int) e["channel"] + 1 : -1;
                        event.note = intOf (e, "note");
                        event.velocity = intOf (e, "velocity");
                        event.tempo = intOf (e, "tempo");
                        event.numerator = intOf (e, "numerator");
                        event.denominator = intOf (e, "denominator");
                        event.clocksPerClick = intOf (e, "clocks_per_click");
                        event.thirtySecondsPerQuarter = intOf (e, "notated_32nd_notes_per_beat");
                        track.events.push_back (event);
                    }
                }

                file.tracks.push_back (std::move (track));
            }
        }

        return file;
    }
}
