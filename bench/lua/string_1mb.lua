package.path = arg[0]:match("(.*/)") .. "?.lua;" .. package.path
local common = require("bench_common")

-- Same steps as the Pascal script: 1024 lines of 64 pieces, then Copy/Pos.
common.run("string1mb", 5, function()
  local s = ""
  for i = 1, 1024 do
    local line = ""
    for j = 1, 64 do line = line .. "abcdefghijklmno," end
    s = s .. line
  end
  local found = 0
  for i = 0, 1023 do
    found = found + (string.find(string.sub(s, i * 1024 + 1, i * 1024 + 1024), "o,", 1, true) or 0)
  end
  for i = 1, 16 do found = found + (string.find(s, "#", 1, true) or 0) end
  return #s .. " " .. found
end, "1048576 15360")
