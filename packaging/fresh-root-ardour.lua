-- What Ardour 7 itself finds of Halvern where the Debian package installs it
-- (run by fresh-root-check.sh through ardour7-lua, after Ardour's VST3
-- scanner has cached the bundle). Prints one "plugin KIND PATH" line for each
-- Halvern plug-in in Ardour's plug-in list; then, with each kind on a track of
-- a new session, one "preset KIND NAME" line for each of the factory presets
-- (HALVERN_PRESETS, one name a line) that the plug-in's preset menu offers
-- and loads, and "missing KIND NAME" for one it does not.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name ("Silence")
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

local kinds = {
	{ name = "VST3", type = ARDOUR.PluginType.VST3, id = "Halvern" },
	{ name = "LV2", type = ARDOUR.PluginType.LV2, id = "urn:tarn-audio:halvern" },
}
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	for _, kind in ipairs (kinds) do
		if info.type == kind.type and info.creator == "Tarn Audio" and info.name == "Halvern" then
			print ("plugin", kind.name, info.path)
		end
	end
end
io.stdout:flush ()

local s = create_session (assert (os.getenv ("HALVERN_SESSION_DIR"), "HALVERN_SESSION_DIR is not set"), "presets", 48000)
assert (s, "no session")
for _, kind in ipairs (kinds) do
	local track = s:new_audio_track (2, 2, nil, 1, kind.name, ARDOUR.PresentationInfo.max_order,
	                                 ARDOUR.TrackMode.Normal, true):front ()
	local plugin = ARDOUR.LuaAPI.new_plugin (s, kind.id, kind.type, "")
	if plugin:isnil () then
		print ("noplugin", kind.name)
	else
		track:add_processor_by_index (plugin, 0, nil, true)
		local p = plugin:to_insert ():plugin (0)
		for name in string.gmatch (assert (os.getenv ("HALVERN_PRESETS"), "HALVERN_PRESETS is not set"), "[^\n]+") do
			local preset = p:preset_by_label (name)
			if preset and preset.valid and p:load_preset (preset) then
				print ("preset", kind.name, name)
			else
				print ("missing", kind.name, name)
			end
			io.stdout:flush ()
		end
	end
end
s:save_state ("", false, false, false, false, false)
