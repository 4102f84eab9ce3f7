#!/usr/bin/env python3
"""Drives Debian's Ardour 7 headless: scans a VST3 bundle, makes a session with one MIDI track holding the
plug-in, gives the track a MIDI region, loads presets, sets parameters and exports the session range as a WAV.

Every step that fails raises HostError carrying Ardour's own output. Run on its own to render a MIDI file:

    scripts/ardour_headless.py --bundle build/.../Quorvelle.vst3 --midi chords.mid --bars 4 --out render.wav
"""

import argparse
import base64
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SUPERCLOCK_PER_SECOND = 282240000
TICKS_PER_BEAT = 1920
TRACK_NAME = "Qv"
STEP_TIMEOUT = 90
# Ardour 7's headless exporter now and then hangs for good before rendering (its main thread waits in
# Butler::wait_until_finished from Session::start_audio_export while the butler waits in butler_transport_work;
# no plug-in code is on any stack), more often on a loaded machine: an export that has not finished in this
# time is started again in a new process, up to EXPORT_ATTEMPTS times. A normal export takes a few seconds.
EXPORT_TIMEOUT = 60
EXPORT_ATTEMPTS = 3


class HostError (Exception):
    """A step of the host failed; the message holds what Ardour printed."""


def find_tools (scanner=None):
    """The Lua session tool, the exporter and the VST3 scanner, or None when Ardour 7 is not installed."""
    lua = shutil.which ("ardour7-lua")
    export = shutil.which ("ardour7-export")
    candidates = [scanner] if scanner else ["/usr/lib/ardour7/ardour-vst3-scanner"]
    scanner = next ((path for path in candidates if os.access (path, os.X_OK)), None)
    if lua and export and scanner:
        return {"lua": lua, "export": export, "scanner": scanner}
    return None


def lua_string (text):
    """A Lua string literal for text (paths and names go into scripts only this way)."""
    return "'" + "".join (c if c.isalnum () or c in " ./_-+=:,@" else "\\%d" % ord (c) for c in text) + "'"


class Ardour:
    """One private Ardour set-up: its own HOME and caches under work_dir, VST3_PATH at the bundle's folder."""

    def __init__ (self, work_dir, bundle, tools=None):
        self.tools = tools or find_tools ()
        if self.tools is None:
            raise HostError ("Ardour 7 is not installed (ardour7-lua, ardour7-export, ardour-vst3-scanner)")
        self.work_dir = work_dir
        self.bundle = private_bundle (os.path.abspath (bundle), os.path.join (work_dir, "vst3"))
        home = os.path.join (work_dir, "home")
        os.makedirs (home, exist_ok=True)
        self.home = home
        self.env = dict (os.environ)
        self.env.update ({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join (home, ".config"),
            "XDG_CACHE_HOME": os.path.join (home, ".cache"),
            "XDG_DATA_HOME": os.path.join (home, ".local", "share"),
            "TMPDIR": work_dir,
            "VST3_PATH": os.path.dirname (self.bundle),
            "LD_LIBRARY_PATH": "/usr/lib/ardour7",
        })
        self.env.pop ("DISPLAY", None)
        self.env.pop ("JACK_DEFAULT_SERVER", None)
        self.script_count = 0

    #==============================================================================
    def run (self, what, command, timeout=STEP_TIMEOUT, attempts=1, before_attempt=None):
        """Runs one Ardour program; returns its output, or raises HostError with it. A step that may be
        repeated (attempts > 1) is started again in a new process when it times out; before_attempt, when
        given, runs before each try."""
        for attempt in range (1, attempts + 1):
            if before_attempt is not None:
                before_attempt ()
            try:
                done = subprocess.run (command, env=self.env, cwd=self.work_dir, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
                break
            except subprocess.TimeoutExpired as expired:
                printed = (expired.output or b"").decode (errors="replace")
                if attempt == attempts:
                    raise HostError ("%s: timed out after %d s (%d attempts); Ardour printed:\n%s"
                                     % (what, timeout, attempts, printed))
                print ("NOTE: %s: Ardour hung for %d s (attempt %d of %d), starting it again; it printed:\n%s"
                       % (what, timeout, attempt, attempts, printed), file=sys.stderr)
        output = done.stdout.decode (errors="replace")
        if done.returncode != 0:
            raise HostError ("%s: exit code %d; Ardour printed:\n%s" % (what, done.returncode, output))
        return output

    def scan (self):
        """Ardour's session tools only read the scanner's cache: scan the bundle, forcing a fresh entry."""
        cache = os.path.join (self.home, ".cache", "ardour7", "vst")

        def described ():
            """Whether a cache entry describes a plug-in class: the session tools find nothing otherwise."""
            if not os.path.isdir (cache):
                return False
            for name in os.listdir (cache):
                if name.endswith (".v3i"):
                    with open (os.path.join (cache, name), encoding="utf-8", errors="replace") as entry:
                        if "<VST3Info " in entry.read ():
                            return True
            return False

        # A scan that loses its way on a loaded machine leaves no entry, or one without the plug-in's class
        # (the session tool then reports the plug-in "not found in the scan cache"): scan again once.
        output = ""
        for _ in range (2):
            output = self.run ("scanning the VST3 bundle", [self.tools["scanner"], "-f", "-q", self.bundle])
            if described ():
                return
        raise HostError ("scanning the VST3 bundle wrote no cache entry describing a plug-in; the scanner "
                         "printed:\n" + output)

    def lua (self, what, body):
        """Runs a Lua script in the session tool. The script prints QV-DONE at its end; a Lua error stops it
        before that, and the tool still exits 0, so the marker is what tells success."""
        self.script_count += 1
        path = os.path.join (self.work_dir, "step%d.lua" % self.script_count)
        with open (path, "w", encoding="utf-8") as script:
            script.write ("AudioEngine:set_backend ('None (Dummy)', '', '')\n")
            script.write (body)
            script.write ("\nprint ('QV-DONE')\n")
        output = self.run (what, [self.tools["lua"], path])
        if not re.search (r"^QV-DONE$", output, re.M):
            raise HostError ("%s: the Lua session tool stopped early; it printed:\n%s" % (what, output))
        return output

    #==============================================================================
    def create_session (self, folder, name, plugin_name, plugin_type="VST3", sample_rate=48000):
        """A new session with one MIDI track named Qv holding the plug-in (plugin_type: VST3, LV2 ...), its
        outputs on the master bus."""
        self.lua ("creating the session", """
local s = create_session (%(folder)s, %(name)s, %(rate)d)
if not s then error ('create_session returned nothing') end
local tl = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ('midi'), 1),
                             ARDOUR.ChanCount (ARDOUR.DataType ('audio'), 2), true, ARDOUR.PluginInfo (), nil,
                             nil, 1, %(track)s, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
if tl:size () ~= 1 then error ('no MIDI track was made') end
local t = tl:front ()
local p = ARDOUR.LuaAPI.new_plugin (s, %(plugin)s, ARDOUR.PluginType.%(type)s, '')
if p:isnil () then error ('the plug-in ' .. %(plugin)s .. ' was not found in the scan cache') end
if t:add_processor_by_index (p, 0, nil, true) ~= 0 then error ('the plug-in could not be added to the track') end
local master = s:master_out ():input ()
for c = 0, 1 do
  local port = t:output ():audio (c)
  local other = master:audio (c):name ()
  if not port:connected_to (other) then port:connect (other) end
  if not port:connected_to (other) then error ('track output ' .. c .. ' does not reach the master bus') end
end
s:save_state ('', false, false, false, false, false)
close_session ()
""" % {"folder": lua_string (folder), "name": lua_string (name), "rate": sample_rate,
       "track": lua_string (TRACK_NAME), "plugin": lua_string (plugin_name), "type": plugin_type})
        session = session_file (folder, name)
        check_track_reaches_master (session)
        return session

    def edit_session (self, what, folder, name, body):
        """Loads the session, runs body with `s`, `proc` (the track's first plug-in) and `plug` bound, saves."""
        return self.lua (what, """
local s = load_session (%(folder)s, %(name)s)
if not s then error ('load_session failed') end
local t = s:route_by_name (%(track)s)
if t:isnil () then error ('the session has no track ' .. %(track)s) end
local proc = t:nth_plugin (0)
if proc:isnil () then error ('the track has no plug-in') end
local plug = proc:to_insert ():plugin (0)
%(body)s
s:save_state ('', false, false, false, false, false)
close_session ()
""" % {"folder": lua_string (folder), "name": lua_string (name), "track": lua_string (TRACK_NAME), "body": body})

    def parameters_lua (self, values):
        """Lua that sets plug-in parameters, by their names, to normalised values through the host's controls."""
        lines = []
        for label, value in values.items ():
            lines.append ("""
do
  local found = false
  for j = 0, plug:parameter_count () - 1 do
    if plug:parameter_label (j) == %(label)s then
      if not ARDOUR.LuaAPI.set_processor_param (proc, j, %(value)r) then error ('setting ' .. %(label)s .. ' refused') end
      found = true
    end
  end
  if not found then error ('no parameter named ' .. %(label)s) end
end""" % {"label": lua_string (label), "value": float (value)})
        return "\n".join (lines)

    def preset_lua (self, label):
        """Lua that loads one of the plug-in's presets that Ardour lists, by its label."""
        return """
do
  local record = plug:preset_by_label (%(label)s)
  if record == nil or not record.valid then error ('Ardour lists no preset ' .. %(label)s) end
  if not plug:load_preset (record) then error ('Ardour could not load the preset ' .. %(label)s) end
end
""" % {"label": lua_string (label)}

    def set_parameters (self, folder, name, values):
        return self.edit_session ("setting parameters", folder, name, self.parameters_lua (values))

    def load_preset (self, folder, name, label):
        return self.edit_session ("loading the preset " + label, folder, name, self.preset_lua (label))

    def region_notes (self, folder, name):
        """The pitches of the notes that Ardour reads from the track's MIDI regions, in time order."""
        output = self.edit_session ("reading the track's MIDI regions", folder, name, """
for r in t:to_track ():playlist ():region_list ():iter () do
  local mr = r:to_midiregion ()
  if not mr:isnil () then
    for note in ARDOUR.LuaAPI.note_list (mr:model ()):iter () do
      print ('QV-NOTE ' .. note:note ())
    end
  end
end
""")
        return [int (pitch) for pitch in re.findall (r"^QV-NOTE (\d+)$", output, re.M)]

    def resave (self, folder, name):
        """Opens the session in a new process and saves it: the plug-in writes its restored state again."""
        return self.edit_session ("reopening and saving the session", folder, name, "")

    def export (self, folder, name, wav_path):
        """Exports the session range through the master bus as a 32-bit float WAV."""
        def remove_partial ():
            if os.path.exists (wav_path):
                os.remove (wav_path)

        output = self.run ("exporting the session",
                           [self.tools["export"], "-b", "float", "-o", wav_path, folder, name],
                           timeout=EXPORT_TIMEOUT, attempts=EXPORT_ATTEMPTS, before_attempt=remove_partial)
        if not os.path.isfile (wav_path):
            raise HostError ("exporting the session wrote no file; the exporter printed:\n" + output)
        return output

    def user_preset_folder (self, vendor, plugin_name):
        """Where Ardour lists a user's VST3 presets of the plug-in."""
        folder = os.path.join (self.home, ".vst3", "presets", vendor, plugin_name)
        os.makedirs (folder, exist_ok=True)
        return folder


#==============================================================================
def private_bundle (bundle, folder):
    """A snapshot of the bundle for one set-up. Ardour's tools trust their scan cache only while the module is
    older than its entry, so a module rebuilt in the build tree while a test runs (a build beside it) made a
    later step report the plug-in unknown; the snapshot also keeps every step on one module. Files are hard
    links where the file system allows (a rebuild replaces the file, leaving the link as it was), else copies."""
    def link_or_copy (source, target):
        try:
            os.link (source, target)
        except OSError:
            shutil.copy2 (source, target)

    target = os.path.join (folder, os.path.basename (bundle.rstrip (os.sep)))
    if os.path.isdir (target):
        return target   # a second set-up in the same work folder shares the first one's snapshot
    shutil.copytree (bundle, target, symlinks=True, copy_function=link_or_copy)
    return target


def session_file (folder, name):
    return os.path.join (folder, name + ".ardour")


def check_track_reaches_master (session):
    """New tracks connect to the master bus asynchronously; a render is silent unless both outputs do."""
    root = ElementTree.parse (session).getroot ()
    for route in root.iter ("Route"):
        if route.get ("name") != TRACK_NAME:
            continue
        for io in route.iter ("IO"):
            if io.get ("direction") != "Output":
                continue
            audio = [port for port in io.iter ("Port") if port.get ("type") == "audio"]
            linked = [port for port in audio
                      if any ((c.get ("other") or "").startswith ("Master/") for c in port.iter ("Connection"))]
            if len (audio) == 2 and len (linked) == 2:
                return
    raise HostError ("the saved session %s has the track's outputs not connected to the master bus" % session)


def add_midi_region (folder, name, midi_path, bars, beats_per_bar=4, bpm=120.0):
    """Gives the track a whole-file MIDI region at 0 and sets the session range to its bars. Ardour's Lua API
    cannot create a MIDI region headless, so the source, the region and the range are written into the XML."""
    session = session_file (folder, name)
    midifiles = os.path.join (folder, "interchange", name, "midifiles")
    os.makedirs (midifiles, exist_ok=True)
    file_name = os.path.basename (midi_path)
    shutil.copyfile (midi_path, os.path.join (midifiles, file_name))

    tree = ElementTree.parse (session)
    root = tree.getroot ()
    next_id = [max (int (e.get ("id")) for e in root.iter () if (e.get ("id") or "").isdigit ()) + 1000]

    def new_id ():
        next_id[0] += 1
        return str (next_id[0])

    ticks = int (bars * beats_per_bar * TICKS_PER_BEAT)
    end = int (round (bars * beats_per_bar * 60.0 / bpm * SUPERCLOCK_PER_SECOND))
    source_id, whole_id, region_id = new_id (), new_id (), new_id ()

    ElementTree.SubElement (root.find ("Sources"), "Source", {
        "name": file_name, "type": "midi", "flags": "", "id": source_id, "captured-for": "", "take-id": "",
        "origin": ""})

    def region_attributes (region, whole_file):
        return {
            "name": os.path.splitext (file_name)[0], "muted": "0", "opaque": "1", "locked": "0",
            "video-locked": "0", "automatic": "0", "whole-file": whole_file, "import": "0", "external": "0",
            "sync-marked": "0", "left-of-split": "0", "right-of-split": "0", "hidden": "0",
            "position-locked": "0", "valid-transients": "0", "start": "b0", "length": "b%d@a0" % ticks,
            "position": "b0", "sync-position": "b0", "ancestral-start": "b0", "ancestral-length": "b0@a0",
            "stretch": "1", "shift": "1", "layering-index": "0", "tags": "", "reg-group": "-1", "id": region,
            "type": "midi", "first-edit": "nothing", "source-0": source_id, "master-source-0": source_id}

    ElementTree.SubElement (root.find ("Regions"), "Region", region_attributes (whole_id, "1"))

    playlist = next ((p for p in root.find ("Playlists").iter ("Playlist") if p.get ("name") == TRACK_NAME), None)
    if playlist is None:
        raise HostError ("the session %s has no playlist for the track" % session)
    ElementTree.SubElement (playlist, "Region", region_attributes (region_id, "0"))

    locations = root.find ("Locations")
    for old in [l for l in locations if "IsSessionRange" in (l.get ("flags") or "")]:
        locations.remove (old)
    ElementTree.SubElement (locations, "Location", {
        "id": new_id (), "name": "session", "start": "a0", "end": "a%d" % end, "flags": "IsSessionRange",
        "locked": "0", "timestamp": "0", "cue": "0"})

    tree.write (session, encoding="UTF-8", xml_declaration=True)


#==============================================================================
def plugin_chunk (session):
    """The plug-in's VST3 state as Ardour saved it in the session: a preset-file image (header "VST3")."""
    root = ElementTree.parse (session).getroot ()
    for processor in root.iter ("Processor"):
        if processor.get ("type") == "vst3":
            chunk = processor.find ("vst3/chunk")
            if chunk is not None and chunk.text:
                return base64.b64decode (chunk.text)
    raise HostError ("the session %s holds no VST3 plug-in state" % session)


def replace_plugin_chunk (session, image):
    """Writes a new VST3 state for the plug-in into the saved session; Ardour hands it to the plug-in on load."""
    tree = ElementTree.parse (session)
    for processor in tree.getroot ().iter ("Processor"):
        if processor.get ("type") == "vst3":
            chunk = processor.find ("vst3/chunk")
            if chunk is not None:
                chunk.text = base64.b64encode (image).decode ("ascii")
                tree.write (session, encoding="UTF-8", xml_declaration=True)
                return
    raise HostError ("the session %s holds no VST3 plug-in state" % session)


def preset_chunks (image):
    """The chunks of a VST3 preset-file image by their four-letter ids, and its class id."""
    if len (image) < 48 or image[:4] != b"VST3":
        raise HostError ("the plug-in state is not a VST3 preset image")
    class_id = image[8:40]
    list_offset = struct.unpack_from ("<q", image, 40)[0]
    if image[list_offset:list_offset + 4] != b"List":
        raise HostError ("the plug-in state has no chunk list")
    count = struct.unpack_from ("<i", image, list_offset + 4)[0]
    chunks = {}
    for index in range (count):
        entry = list_offset + 8 + 20 * index
        chunk_id = image[entry:entry + 4].decode ("ascii")
        offset, size = struct.unpack_from ("<qq", image, entry + 4)
        chunks[chunk_id] = image[offset:offset + size]
    return class_id, chunks


def preset_image (class_id, chunks):
    """A VST3 preset-file image (what a .vstpreset file and Ardour's saved state hold): header, the data
    chunks, then the chunk list."""
    body = b""
    entries = []
    offset = 48
    for chunk_id, data in chunks.items ():
        entries.append ((chunk_id.encode ("ascii"), offset, len (data)))
        body += data
        offset += len (data)
    header = b"VST3" + struct.pack ("<i", 1) + class_id + struct.pack ("<q", offset)
    listing = b"List" + struct.pack ("<i", len (entries))
    listing += b"".join (chunk_id + struct.pack ("<qq", o, s) for chunk_id, o, s in entries)
    return header + body + listing


def juce_state_xml (component):
    """The XML text of a JUCE state block (magic "VC2!", length, text, zero) at the start of a component chunk."""
    if len (component) < 9 or component[:4] != b"VC2!":
        raise HostError ("the component state does not start with a JUCE state block")
    length = struct.unpack_from ("<I", component, 4)[0]
    return component[8:8 + length].decode ("utf-8"), component[8 + length + 1:]


def juce_state_block (xml_text, trailer=b""):
    """A JUCE state block for xml_text, followed by what the wrapper appended after the original block."""
    text = xml_text.encode ("utf-8")
    return b"VC2!" + struct.pack ("<I", len (text)) + text + b"\0" + trailer


#==============================================================================
def write_chord_midi (path, chords, bpm=120.0, beats_per_bar=4, velocity=96):
    """A one-track Standard MIDI File: each chord a whole bar of notes on channel 1, tempo and 4/4 at 0."""
    ppq = 480

    def variable (value):
        out = [value & 0x7F]
        value >>= 7
        while value:
            out.insert (0, 0x80 | (value & 0x7F))
            value >>= 7
        return bytes (out)

    tempo = int (round (60000000 / bpm))
    events = [(0, b"\xff\x51\x03" + tempo.to_bytes (3, "big")), (0, b"\xff\x58\x04\x04\x02\x18\x08")]
    bar = ppq * beats_per_bar
    for index, chord in enumerate (chords):
        for note in chord:
            events.append ((index * bar, bytes ([0x90, note, velocity])))
        for note in chord:
            events.append (((index + 1) * bar - ppq // 8, bytes ([0x80, note, 0])))
    events.sort (key=lambda e: (e[0], 0 if e[1][0] == 0xFF else (1 if e[1][0] == 0x80 else 2)))

    track = b""
    now = 0
    for time, data in events:
        track += variable (time - now) + data
        now = time
    track += variable (0) + b"\xff\x2f\x00"
    with open (path, "wb") as out:
        out.write (b"MThd" + struct.pack (">ihhh", 6, 0, 1, ppq))
        out.write (b"MTrk" + struct.pack (">i", len (track)) + track)


def read_wav (path):
    """Channels, sample rate and the interleaved samples of a PCM or float WAV, as floats in -1..1."""
    import array
    with open (path, "rb") as f:
        data = f.read ()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise HostError ("%s is not a WAV file" % path)
    position, fmt, samples = 12, None, None
    while position + 8 <= len (data):
        chunk_id, size = data[position:position + 4], struct.unpack_from ("<I", data, position + 4)[0]
        body = data[position + 8:position + 8 + size]
        if chunk_id == b"fmt ":
            fmt = struct.unpack_from ("<HHIIHH", body)
        elif chunk_id == b"data":
            samples = body
        position += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise HostError ("%s has no fmt or data chunk" % path)
    tag, channels, rate, _, _, bits = fmt
    if tag == 0xFFFE:
        tag = 3 if bits == 32 and b"\x03\x00\x00\x00\x00\x00\x10\x00" in data[:200] else 1
    if tag == 3 and bits == 32:
        values = array.array ("f", samples[:len (samples) // 4 * 4])
        return channels, rate, list (values)
    if tag == 1 and bits == 16:
        values = array.array ("h", samples[:len (samples) // 2 * 2])
        return channels, rate, [v / 32768.0 for v in values]
    raise HostError ("%s: unsupported WAV format %d with %d bits" % (path, tag, bits))


def main ():
    parser = argparse.ArgumentParser (description=__doc__.splitlines ()[0])
    parser.add_argument ("--bundle", required=True)
    parser.add_argument ("--midi", required=True)
    parser.add_argument ("--bars", type=float, required=True)
    parser.add_argument ("--out", required=True)
    parser.add_argument ("--plugin", default="Quorvelle")
    parser.add_argument ("--plugin-type", default="VST3", help="VST3, or LV2 for Ardour's own synthesiser")
    arguments = parser.parse_args ()

    work = tempfile.mkdtemp (prefix="qv-ardour-")
    try:
        ardour = Ardour (work, arguments.bundle)
        ardour.scan ()
        folder = os.path.join (work, "render")
        ardour.create_session (folder, "render", arguments.plugin, arguments.plugin_type)
        add_midi_region (folder, "render", arguments.midi, arguments.bars)
        print (ardour.export (folder, "render", os.path.abspath (arguments.out)))
    except HostError as error:
        print ("error: %s" % error, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree (work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit (main ())
