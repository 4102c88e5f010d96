-- Drives one Ardour session for the DAW check, headless on the dummy back end.
--   ardour7-lua session.lua create|reopen SESSION_DIR NAME OPS_FILE RESULTS_FILE
-- OPS_FILE holds one step a line, fields split by tabs (see dawcheck.py). Every step's outcome
-- goes to RESULTS_FILE as tab-separated lines, and a failed step ends the script with "error".

local mode, dir, name, ops_file, results_file = arg[1], arg[2], arg[3], arg[4], arg[5]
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

local function split (line)
	local fields = {}
	for f in (line .. "\t"):gmatch ("([^\t]*)\t") do fields[#fields + 1] = f end
	return fields
end

if not AudioEngine:set_backend ("None (Dummy)", "", "") then
	fail ("the dummy back end did not start")
end

local s
if mode == "create" then
	s = create_session (dir, name, 48000)
else
	s = load_session (dir, name)
end
if not s then fail ("the session could not be " .. (mode == "create" and "created" or "opened")) end

local track, proc

-- A track of its own from a list of new tracks: front() hands out a reference into the list,
-- which dangles once Lua has collected the list.
local function own (list)
	local t = s:route_by_name (list:front ():name ()):to_track ()
	if t:isnil () then fail ("the new track cannot be found") end
	return t
end

-- After a reopen the plug-in is the one insert, on whichever track, that is not a test source.
local function find_plugin ()
	for t in s:get_tracks ():iter () do
		track = t
		local i = 0
		while true do
			local p = t:nth_plugin (i)
			if p:isnil () then break end
			if not p:display_name ():find ("^Dawcheck") then proc = p return end
			i = i + 1
		end
	end
end

local function insert ()
	if not proc then fail ("no plug-in inserted") end
	return proc:to_insert ()
end

local function plugin ()
	return insert ():plugin (0)
end

local function control (index)
	local port = plugin ():nth_parameter (index, false)
	return insert ():to_automatable ():automation_control (
		Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, port), false), port
end

local function find_param (label)
	local plug = plugin ()
	for i = 0, plug:parameter_count () - 1 do
		local port = plug:nth_parameter (i, false)
		if plug:parameter_is_input (port) and plug:parameter_is_control (port) and plug:parameter_label (port) == label then
			return i
		end
	end
	fail ("no parameter named " .. label)
end

local function read_all ()
	local plug = plugin ()
	local now = {}
	for i = 0, plug:parameter_count () - 1 do
		local port = plug:nth_parameter (i, false)
		if plug:parameter_is_input (port) and plug:parameter_is_control (port) then
			now[#now + 1] = control (i):get_value ()
		end
	end
	return now
end

-- Waits until the plug-in's values have stopped moving: 25 process cycles in a row (about half
-- a second on the dummy back end) without a change, ten seconds at most. What the plug-in tells
-- the host from its own threads has then arrived before anything is read or saved.
local function settle ()
	local last, stable, cycles = read_all (), 0, 0
	while stable < 25 and cycles < 500 do
		ARDOUR.LuaAPI.wait_for_process_callback (1, 2000)
		cycles = cycles + 1
		local now, same = read_all (), true
		for i, v in ipairs (now) do
			if v ~= last[i] then same = false end
		end
		if same then stable = stable + 1 else stable, last = 0, now end
	end
end

local function values (label)
	settle ()
	local plug = plugin ()
	for i = 0, plug:parameter_count () - 1 do
		local port = plug:nth_parameter (i, false)
		if plug:parameter_is_input (port) and plug:parameter_is_control (port) then
			local ac = control (i)
			emit ("value", label, plug:parameter_label (port), string.format ("%.9g", ac:get_value ()))
		end
	end
	emit ("latency", label, proc:signal_latency (), track:signal_latency ())
	emit ("preset", label, plug:last_preset ().label)
end

if mode ~= "create" then find_plugin () end

for line in io.lines (ops_file) do
	local f = split (line)
	local op = f[1]
	if op == "" or op:sub (1, 1) == "#" then
		-- nothing
	elseif op == "track" then
		local list
		if f[2] == "midi" then
			list = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
				false, ARDOUR.PluginInfo (), nil, nil, 1, "Notes", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
		else
			list = s:new_audio_track (2, 2, nil, 1, "Signal", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
		end
		if list:size () ~= 1 then fail ("the track could not be added") end
		track = own (list)
		emit ("track", track:name ())
	elseif op == "record" then
		-- The test part is played live by a script on a second track and recorded onto the
		-- plug-in's track, so that it lies on the timeline as a region: only what is read from
		-- disk is moved earlier by Ardour's latency compensation.
		local midi = track:data_type ():to_string () == "midi"
		local list
		if midi then
			list = s:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
				false, ARDOUR.PluginInfo (), nil, nil, 1, "Player", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
		else
			list = s:new_audio_track (2, 2, nil, 1, "Player", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
		end
		if list:size () ~= 1 then fail ("the player track could not be added") end
		local player = own (list)
		local gen = ARDOUR.LuaAPI.new_luaproc (s, f[2])
		if gen:isnil () then fail ("no script named " .. f[2]) end
		if player:add_processor_by_index (gen, 0, nil, true) ~= 0 then fail ("the test part could not be inserted") end
		player:output ():disconnect_all (nil)
		track:input ():disconnect_all (nil)
		if midi then
			player:output ():connect (player:output ():midi (0), track:input ():midi (0):name (), nil)
		else
			for c = 0, 1 do
				player:output ():connect (player:output ():audio (c), track:input ():audio (c):name (), nil)
			end
		end
		local until_sample = tonumber (f[3]) * s:nominal_sample_rate ()
		track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
		s:maybe_enable_record (false)
		s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
		local cycles = 0
		while s:transport_sample () < until_sample do
			ARDOUR.LuaAPI.wait_for_process_callback (1, 1000)
			cycles = cycles + 1
			if cycles > 100000 then fail ("the transport did not roll") end
		end
		s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
		cycles = 0
		while not s:transport_stopped () do
			ARDOUR.LuaAPI.wait_for_process_callback (1, 1000)
			cycles = cycles + 1
			if cycles > 100000 then fail ("the transport did not stop") end
		end
		s:disable_record (false, false)
		track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
		player:set_active (false, nil)
		local count = 0
		for r in track:playlist ():region_list ():iter () do
			count = count + 1
			emit ("recorded", r:position ():samples (), r:start ():samples ())
		end
		if count ~= 1 then fail ("the recording left " .. count .. " regions") end
	elseif op == "plugin" then
		local p = ARDOUR.LuaAPI.new_plugin (s, f[2], ARDOUR.PluginType.VST3, "")
		if p:isnil () then fail ("the host does not know the plug-in " .. f[2]) end
		if track:add_processor_by_index (p, 0, nil, true) ~= 0 then fail ("the plug-in could not be inserted") end
		proc = p
		local plug = plugin ()
		emit ("plugin", plug:name (), plug:maker (), plug:get_info ().category, insert ():is_instrument () and "instrument" or "effect")
	elseif op == "set" then
		local ac = control (find_param (f[2]))
		ac:set_value (tonumber (f[3]), PBD.GroupControlDisposition.NoGroup)
		settle ()
	elseif op == "preset" then
		local plug = plugin ()
		local pr = plug:preset_by_label (f[2])
		if not pr then fail ("no program named " .. f[2]) end
		if not plug:load_preset (pr) then fail ("the program " .. f[2] .. " did not load") end
		settle ()
	elseif op == "range" then
		-- The recording made the session range; it is set to the length the driver renders.
		local loc = s:locations ():session_range_location ()
		if not loc then fail ("the session has no range") end
		loc:set (Temporal.timepos_t (0), Temporal.timepos_t (math.floor (tonumber (f[2]) * s:nominal_sample_rate ())))
	elseif op == "values" then
		values (f[2])
	elseif op == "snapshot" then
		-- A side snapshot keeps the plug-in's state of this moment for the driver to read.
		s:save_state (f[2], false, false, false, false, false)
	elseif op == "save" then
		if s:save_state ("", false, false, false, false, false) ~= 0 then fail ("the session could not be saved") end
		emit ("saved", s:path ())
	else
		fail ("unknown step " .. op)
	end
end

-- Every step is done; what follows is Ardour tearing the session down.
emit ("steps-done")
close_session ()
emit ("done")
out:close ()
