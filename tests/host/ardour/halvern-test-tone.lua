ardour { ["type"] = "dsp", name = "Halvern test tone", category = "Utility", license = "GPL", author = "Tarn Audio", description = [[bass tone from the transport position]] }
function dsp_ioconfig () return { { audio_in = 2, audio_out = 2 } } end
function dsp_init (r) sr = r end
function dsp_run (ins, outs, n)
  local rolling = Session:transport_rolling ()
  local t0 = Session:transport_sample ()
  for c = 1, #outs do
    local a = outs[c]:array ()
    for i = 1, n do
      if rolling then
        local t = (t0 + i - 1) / sr
        a[i] = 0.4 * math.sin (2 * math.pi * 55 * t) + 0.1 * math.sin (2 * math.pi * (110 + 55 * c) * t)
      else
        a[i] = 0
      end
    end
  end
end
