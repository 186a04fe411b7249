-- For ardour7-lua (tools/dev/ardour-session.sh runs it): a 48 kHz session with a mono track that
-- plays a region of three seconds (the "Sarvane Test Riff" generator bounced into it) through the
-- plug-in's VST3. Picks program 5 (the sixth) of the host's program list, sets "ampGain" to 0.42,
-- exports the first two seconds twice, saves, reopens the session and exports again; then picks
-- program 7 and sets "ampGain" to 0.33 at once. Prints what Ardour shows for "ampGain" before
-- saving, after reopening and after program 7; the wrapper compares the exports.
--
--   ardour7-lua ardour-session.lua WORK_FOLDER

local work = arg[1]
assert (work, "usage: ardour7-lua ardour-session.lua WORK_FOLDER")
local plugin_id = "ABCDEF019182FAEB4F73746C54775376"
local session_dir = work .. "/session"
local export_dir = work .. "/exports"
local float_wav = "6d44a6c8-7f8f-4a2e-9a5c-2b9f0c8e4a11" -- the wrapper's export preset: 32-bit float WAV

local function sarvane_on (route)
	for i = 0, 7 do
		local proc = route:nth_plugin (i)
		if proc:isnil () then break end
		if proc:name () == "Tubenwerk Sarvane" then return proc end
	end
	return nil
end

local function export (name)
	local e = Session:simple_export ()
	assert (e:set_preset (float_wav), "export preset not found")
	e:set_folder (export_dir)
	e:set_name (name)
	e:set_range (0, 2 * Session:nominal_sample_rate ())
	assert (e:check_outputs (), "nothing to export")
	assert (e:run_export (), "export failed: " .. name)
	print ("exported " .. name)
end

assert (create_session (session_dir, "sarvane", 48000), "cannot create the session")
local track = Session:new_audio_track (1, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local riff = ARDOUR.LuaAPI.new_luaproc (Session, "Sarvane Test Riff")
assert (not riff:isnil (), "the test riff script is not installed")
track:add_processor_by_index (riff, 0, nil, true)
-- The input is a region, which every export reads sample for sample the same.
local region = track:to_track ():bounce_range (0, 3 * Session:nominal_sample_rate (), ARDOUR.InterThreadInfo (), riff, true, "riff")
assert (not region:isnil (), "cannot bounce the riff")
track:remove_processor (riff, nil, true)
track:to_track ():playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)

local plugin = ARDOUR.LuaAPI.new_plugin (Session, "Tubenwerk Sarvane", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "the plug-in was not found (not scanned?)")
track:add_processor_by_index (plugin, 0, nil, true)

local vst = plugin:to_insert ():plugin (0)
assert (vst:load_preset (vst:preset_by_uri ("VST3-P:" .. plugin_id .. ":0005")), "cannot pick program 5")
sleep (0.5)
ARDOUR.LuaAPI.set_processor_param (plugin, 11, 0.42) -- ampGain
sleep (0.5)

export ("first")
sleep (1)
export ("second")
print (string.format ("ampGain before saving: %.5f", ARDOUR.LuaAPI.get_processor_param (plugin, 11, true)))
assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save")
close_session ()

assert (load_session (session_dir, "sarvane"), "cannot reopen the session")
sleep (1)
local reopened = sarvane_on (Session:route_by_name ("Guitar"))
assert (reopened, "the plug-in is missing after reopening")
print (string.format ("ampGain after reopening: %.5f", ARDOUR.LuaAPI.get_processor_param (reopened, 11, true)))
export ("reopened")

-- A program picked and a parameter set at once reach the plug-in in the same block: the parameter
-- stays at the host's value, though the new program holds another.
assert (reopened:to_insert ():plugin (0):load_preset (reopened:to_insert ():plugin (0):preset_by_uri ("VST3-P:" .. plugin_id .. ":0007")), "cannot pick program 7")
ARDOUR.LuaAPI.set_processor_param (reopened, 11, 0.33)
sleep (1)
print (string.format ("ampGain after program 7 and 0.33 at once: %.5f", ARDOUR.LuaAPI.get_processor_param (reopened, 11, true)))
close_session ()
