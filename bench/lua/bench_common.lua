-- Times fn over several rounds and prints "name median_ms" like the C++ side.
local M = {}

function M.run(name, rounds, fn, expected)
  local times = {}
  for r = 1, rounds do
    local start = os.clock()
    local result = fn()
    times[r] = (os.clock() - start) * 1000
    if tostring(result) ~= expected then
      error(name .. ": unexpected result " .. tostring(result))
    end
  end
  table.sort(times)
  print(string.format("%s %.3f", name, times[(rounds + 1) // 2]))
end

return M
