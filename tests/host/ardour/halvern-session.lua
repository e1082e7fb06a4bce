-- Drives a headless Ardour session (ardour7-lua, dummy audio backend) with
-- Halvern on two stereo tracks, one VST3 and one LV2, each fed by the test
-- tone processor.
--
--   HALVERN_PHASE=create  makes the session, sets the parameters and saves;
--   HALVERN_PHASE=preset  makes the session, loads the factory preset named
--                         HALVERN_PRESET into both plug-ins as Ardour's
--                         preset menu does (Plugin:load_preset) and saves;
--   HALVERN_PHASE=resave  loads the saved session and saves it again;
--   HALVERN_PHASE=export  loads the saved session and exports the track
--                         HALVERN_EXPORT_KIND (VST3 or LV2) alone, 3 s,
--                         32-bit float, into HALVERN_EXPORT_DIR/KIND.wav.
--                         One export per process: Ardour 7.3 frees its
--                         exporter's memory twice when a second export runs
--                         in the same luasession.
--
-- HALVERN_SETTINGS holds the parameters and the values to set (below).
-- HALVERN_SESSION_DIR is the session folder.
-- Prints "param KIND ID VALUE" (the values of Ardour's controls: the VST3
-- build's normalised parameters, the LV2 build's control ports),
-- "latency KIND PLUGIN TRACK" and "preset KIND NAME" lines.

local phase = os.getenv ("HALVERN_PHASE")
local folder = os.getenv ("HALVERN_SESSION_DIR")
local exportFolder = os.getenv ("HALVERN_EXPORT_DIR")
local rate = 48000
local presetId = "a6a4b3c2-1d0e-4f5a-9b8c-7d6e5f4a3b2c"

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name ("Silence")
backend:set_sample_rate (rate)
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

local s
if phase == "create" or phase == "preset" then
	s = create_session (folder, "halvern", rate)
elseif phase ~= "resave" and phase ~= "export" then
	error ("no phase " .. tostring (phase))
else
	s = load_session (folder, "halvern")
end
assert (s, "no session")

local kinds = {
	{ name = "VST3", type = ARDOUR.PluginType.VST3, id = "Halvern" },
	{ name = "LV2", type = ARDOUR.PluginType.LV2, id = "urn:tarn-audio:halvern" },
}

-- Every parameter: ID, VST3 control name and normalised value, LV2 plain
-- value, from HALVERN_SETTINGS (one tab-separated line each, in registration
-- order; the test writes it from the plug-in's parameter table).
local settings = {}
for line in string.gmatch (assert (os.getenv ("HALVERN_SETTINGS"), "HALVERN_SETTINGS is not set"), "[^\n]+") do
	local id, name, normalised, plain = string.match (line, "^([^\t]+)\t([^\t]+)\t([^\t]+)\t([^\t]+)$")
	assert (id, "not a setting: " .. line)
	settings[#settings + 1] = { id, name, tonumber (normalised), tonumber (plain) }
end
assert (#settings > 0, "HALVERN_SETTINGS holds no parameter")

local function halvernOn (track)
	for i = 0, 8 do
		local p = track:nth_plugin (i)
		if p:isnil () then break end
		if p:display_name () == "Halvern" then return p end
	end
	return nil
end

local function control (plugin, kind, setting)
	-- Both builds name their controls by the parameter names (the LV2
	-- build's control ports).
	local name = setting[2]
	local a = plugin:to_automatable ()
	for param in a:all_automatable_params ():iter () do
		local c = a:automation_control (param, false)
		if c:name () == name then return c end
	end
	error ("no control " .. name .. " on the " .. kind.name .. " plug-in")
end

if phase == "create" or phase == "preset" then
	for _, kind in ipairs (kinds) do
		local track = s:new_audio_track (2, 2, nil, 1, kind.name, ARDOUR.PresentationInfo.max_order,
		                                 ARDOUR.TrackMode.Normal, true):front ()
		local tone = ARDOUR.LuaAPI.new_luaproc (s, "Halvern test tone")
		assert (not tone:isnil (), "the test tone processor is missing")
		track:add_processor_by_index (tone, 0, nil, true)
		local plugin = ARDOUR.LuaAPI.new_plugin (s, kind.id, kind.type, "")
		assert (not plugin:isnil (), "Ardour does not know the " .. kind.name .. " plug-in")
		track:add_processor_by_index (plugin, 1, nil, true)
		if phase == "create" then
			for _, setting in ipairs (settings) do
				control (plugin, kind, setting):set_value (kind.name == "VST3" and setting[3] or setting[4],
				                                           PBD.GroupControlDisposition.NoGroup)
			end
		else
			local name = assert (os.getenv ("HALVERN_PRESET"), "HALVERN_PRESET is not set")
			local p = plugin:to_insert ():plugin (0)
			local preset = p:preset_by_label (name)
			assert (preset and preset.valid, "Ardour lists no preset " .. name .. " for the " .. kind.name .. " plug-in")
			io.stdout:flush ()
			assert (p:load_preset (preset), "Ardour could not load the preset " .. name)
			print ("preset", kind.name, preset.uri)
		end
	end
end

-- Silence (the transport is stopped) until every smoother has settled and the
-- plug-ins' latency has reached Ardour.
ARDOUR.LuaAPI.usleep (3000000)

for _, kind in ipairs (kinds) do
	local track = s:route_by_name (kind.name):to_track ()
	local plugin = halvernOn (track)
	assert (plugin, "no Halvern on track " .. kind.name)
	for _, setting in ipairs (settings) do
		print ("param", kind.name, setting[1], control (plugin, kind, setting):get_value ())
	end
	print ("latency", kind.name, plugin:signal_latency (), track:signal_latency ())
end

if phase == "export" then
	local only = assert (os.getenv ("HALVERN_EXPORT_KIND"), "HALVERN_EXPORT_KIND is not set")
	for _, kind in ipairs (kinds) do
		s:route_by_name (kind.name):mute_control ():set_value (kind.name == only and 0 or 1, PBD.GroupControlDisposition.NoGroup)
	end
	ARDOUR.LuaAPI.usleep (200000)
	local e = s:simple_export ()
	assert (e:set_preset (presetId), "the export preset is missing")
	e:set_folder (exportFolder)
	e:set_name (only)
	e:set_range (0, rate * 3)
	assert (e:check_outputs (), "nothing to export")
	assert (e:run_export (), "the export failed")
	print ("exported", only)
	io.stdout:flush ()
	-- Ardour 7.3 frees memory of the exporter twice when Lua frees it (or
	-- the session's close does): the export is written, the copies of the
	-- session and configuration are thrown away, so the process ends here.
	os.exit (0, false)
end

if phase ~= "export" then
	s:save_state ("", false, false, false, false, false)
	print ("saved")
end
io.stdout:flush ()

-- Lua still holds references to the session's routes, plug-ins and exporter.
-- Collected while the session is destroyed, they free what the session has
-- already freed: luasession 7.3 then aborts at its close ("free(): invalid
-- size"), about half the time on a busy machine, losing the buffered output.
-- Collect them while the session is still alive.
s = nil
collectgarbage ()
collectgarbage ()
close_session ()
