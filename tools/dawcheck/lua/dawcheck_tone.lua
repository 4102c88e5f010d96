ardour {
	["type"]    = "dsp",
	name        = "Dawcheck Tone",
	category    = "Utility",
	license     = "GPL",
	author      = "Quorvel Audio",
	description = [[A 110 Hz sine at half scale from 0.25 s to 1.25 s of the timeline, silence elsewhere: the effects' test signal, placed by the transport position so that every render hears the same thing.]]
}

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

local rate = 48000

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local from = math.floor (0.25 * rate)
	local to = math.floor (1.25 * rate)
	local pos = Session:transport_sample ()
	local rolling = Session:transport_rolling ()
	for c = 1, #outs do
		local o = outs[c]:array ()
		for i = 1, n_samples do
			local n = pos + i - 1
			if rolling and n >= from and n < to then
				o[i] = 0.5 * math.sin (2 * math.pi * 110 * (n - from) / rate)
			else
				o[i] = 0
			end
		end
	end
end
