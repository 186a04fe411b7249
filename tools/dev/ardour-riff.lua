ardour {
	["type"]    = "dsp",
	name        = "Sarvane Test Riff",
	category    = "Utility",
	license     = "MIT",
	author      = "Ostrel",
	description = [[A plucked chord every half second, replacing the input; the session script bounces it into a region that the track then plays]]
}

function dsp_ioconfig ()
	return { [1] = { audio_in = -1, audio_out = -1 } }
end

function dsp_init (rate)
	sample_rate = rate
	elapsed = 0
end

function dsp_run (ins, outs, n_samples)
	local period = sample_rate / 2
	local block = {}
	for s = 1, n_samples do
		local t = ((elapsed + s - 1) % period) / sample_rate
		local w = 2 * math.pi * t
		block[s] = 0.5 * math.exp (-t / 0.12) * (math.sin (w * 110) + 0.5 * math.sin (w * 220.5) + 0.25 * math.sin (w * 331))
	end
	elapsed = elapsed + n_samples
	for c = 1, #outs do
		outs[c]:set_table (block, n_samples)
	end
end
