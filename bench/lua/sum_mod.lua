package.path = arg[0]:match("(.*/)") .. "?.lua;" .. package.path
local common = require("bench_common")

common.run("summod10m", 5, function()
  local s = 0
  for i = 1, 10000000 do s = s + i % 7 end
  return s
end, "29999997")
