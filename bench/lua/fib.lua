package.path = arg[0]:match("(.*/)") .. "?.lua;" .. package.path
local common = require("bench_common")

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

common.run("fib27", 5, function() return fib(27) end, "196418")
