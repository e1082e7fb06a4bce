-- What Ardour 7 itself finds of Halvern where the Debian package installs it
-- (run by fresh-root-check.sh through ardour7-lua, after Ardour's VST3
-- scanner has cached the bundle): one "plugin KIND PATH" line for each
-- Halvern plug-in Ardour lists, and one "preset KIND LABEL" line for each of
-- its presets, as Ardour's plug-in selector and preset menu show them.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy backend")
backend:set_device_name ("Silence")
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

local kinds = { [ARDOUR.PluginType.VST3] = "VST3", [ARDOUR.PluginType.LV2] = "LV2" }
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	local kind = kinds[info.type]
	if kind and info.creator == "Tarn Audio" and info.name == "Halvern" then
		print ("plugin", kind, info.path)
		for preset in info:get_presets (false):iter () do
			print ("preset", kind, preset.label)
		end
	end
end
io.stdout:flush ()
