ardour {
	["type"]    = "dsp",
	name        = "Dawcheck Notes",
	category    = "Utility",
	license     = "GPL",
	author      = "Quorvel Audio",
	description = [[Note 36 at velocity 100 for 0.1 s at 0.25, 0.75 and 1.25 s of the timeline: the instruments' test part, placed by the transport position so that every render plays the same notes.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local rate = 48000
local starts = { 0.25, 0.75, 1.25 }
local length = 0.1

function dsp_init (r)
	rate = r
end

function dsp_run (_, _, n_samples)
	local cnt = 1
	local function tx (time, data)
		midiout[cnt] = { time = time, data = data }
		cnt = cnt + 1
	end
	for _, e in ipairs (midiin) do
		tx (e["time"], e["data"])
	end
	if not Session:transport_rolling () then
		return
	end
	local pos = Session:transport_sample ()
	for _, s in ipairs (starts) do
		local on = math.floor (s * rate)
		local off = math.floor ((s + length) * rate)
		if on >= pos and on < pos + n_samples then
			tx (on - pos + 1, { 0x90, 36, 100 })
		end
		if off >= pos and off < pos + n_samples then
			tx (off - pos + 1, { 0x80, 36, 0 })
		end
	end
end
