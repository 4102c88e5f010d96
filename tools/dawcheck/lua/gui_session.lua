-- Makes the session the GUI check opens in Ardour's window, headless on the dummy back end:
--   ardour7-lua gui_session.lua SESSION_DIR NAME RESULTS_FILE PRODUCT...
-- One track a product, in the order given, each plug-in fresh as a user inserts it: an
-- instrument on a MIDI track with two audio outputs, an effect first on a stereo audio track.
-- RESULTS_FILE gets "track<TAB>NAME<TAB>PRODUCT<TAB>instrument|effect" a track, then "done";
-- a step that failed writes "error<TAB>WHY" and ends the script.

local dir, name, results_file = arg[1], arg[2], arg[3]
local out = assert (io.open (results_file, "w"))

local function emit (...)
	local fields = {}
	for i, v in ipairs ({ ... }) do fields[i] = tostring (v) end
	out:write (table.concat (fields, "\t"), "\n")
	out:flush ()
end

local function fail (message)
	emit ("error", message)
	out:close ()
	os.exit (1)
end

if not AudioEngine:set_backend ("None (Dummy)", "", "") then fail ("the dummy back end did not start") end
local s = create_session (dir, name, 48000)
if not s then fail ("the session could not be created") end

for i = 4, #arg do
	local product = arg[i]
	local track = product .. " trk"
	local info = ARDOUR.LuaAPI.new_plugin_info (product, ARDOUR.PluginType.VST3)
	if info:isnil () then fail (product .. " is not in Ardour's plug-in index") end
	if info:is_instrument () then
		local list = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
			ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, track,
			ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
		if list:size () ~= 1 then fail ("the track for " .. product .. " could not be made") end
		emit ("track", track, product, "instrument")
	else
		local list = s:new_audio_track (2, 2, nil, 1, track, ARDOUR.PresentationInfo.max_order,
			ARDOUR.TrackMode.Normal, true, false)
		if list:size () ~= 1 then fail ("the track for " .. product .. " could not be made") end
		local p = ARDOUR.LuaAPI.new_plugin (s, product, ARDOUR.PluginType.VST3, "")
		if p:isnil () then fail (product .. " could not be made") end
		local t = s:route_by_name (track)
		if t:isnil () or t:add_processor_by_index (p, 0, nil, true) ~= 0 then
			fail (product .. " could not be inserted")
		end
		emit ("track", track, product, "effect")
	end
end

ARDOUR.LuaAPI.wait_for_process_callback (20, 2000)
s:save_state ("", false, false, false, false, false)
close_session ()
emit ("done")
out:close ()
