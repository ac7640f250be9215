-- wrk script for bench/server/load.sh. Each thread sends at most
-- DRAGBIKE_MAX requests, then stops; every answer's status is counted and
-- the counts printed at the end.
--   DRAGBIKE_MODE=submit: POST /v1/runs, each request another run of
--     DRAGBIKE_RUNS (runs.py's file), from the devices of DRAGBIKE_SECRETS
--     (one secret a line) in turn
--   DRAGBIKE_MODE=board: GET the URL's path; with DRAGBIKE_SECRETS, as those
--     devices in turn (the board with the rider's own rank and the runs around)
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* t);
]]
local stamp = ffi.new("bench_timespec")
-- CLOCK_MONOTONIC, one clock for every thread: wrk's own rate divides by
-- the whole --duration even when the count stopped the threads sooner.
local function now()
  ffi.C.clock_gettime(1, stamp)
  return tonumber(stamp.tv_sec) + tonumber(stamp.tv_nsec) * 1e-9
end

local mode = os.getenv("DRAGBIKE_MODE") or "board"
local max = tonumber(os.getenv("DRAGBIKE_MAX") or "1000000")
local threads = {}
local nextId = 0

local function lines(path)
  local out = {}
  if path and path ~= "" then
    for l in io.lines(path) do
      if l ~= "" then out[#out + 1] = l end
    end
  end
  return out
end

function setup(thread)
  thread:set("id", nextId)
  nextId = nextId + 1
  threads[#threads + 1] = thread
end

-- Globals, read by done() from each thread: the first request's and the
-- last answer's time, and the answers.
secrets, runs, sent, got, first, last = {}, {}, 0, 0, nil, nil

function init(args)
  secrets = lines(os.getenv("DRAGBIKE_SECRETS"))
  if mode == "submit" then
    -- This thread's share of the runs: every wrk thread another slice.
    local f = assert(io.open(os.getenv("DRAGBIKE_RUNS"), "rb"))
    local all = f:read("*a")
    f:close()
    local count = tonumber(os.getenv("DRAGBIKE_THREADS"))
    local i, k = 1, 0
    while i <= #all do
      local nl = all:find("\n", i, true)
      local len = tonumber(all:sub(i, nl - 1))
      if k % count == id then runs[#runs + 1] = all:sub(nl + 1, nl + len) end
      k = k + 1
      i = nl + 1 + len
    end
  end
end

function request()
  if sent == 0 then first = now() end
  sent = sent + 1
  local headers = {}
  if #secrets > 0 then
    headers["Authorization"] = "Bearer " .. secrets[(sent + id) % #secrets + 1]
  end
  if mode == "submit" then
    headers["Content-Type"] = "application/octet-stream"
    return wrk.format("POST", "/v1/runs", headers, runs[(sent - 1) % #runs + 1])
  end
  return wrk.format("GET", nil, headers, nil)
end

function response(status, headers, body)
  got = got + 1
  last = now()
  local key = "s" .. status  -- a global, so done() can read it from the thread
  _G[key] = (_G[key] or 0) + 1
  if got >= max then wrk.thread:stop() end
end

function done(summary, latency, requests)
  local total, from, to, answered = {}, math.huge, 0, 0
  for _, t in ipairs(threads) do
    from = math.min(from, t:get("first") or math.huge)
    to = math.max(to, t:get("last") or 0)
    answered = answered + (t:get("got") or 0)
    for code = 100, 599 do
      local n = t:get("s" .. code)
      if n and n > 0 then total[code] = (total[code] or 0) + n end
    end
  end
  local parts = {}
  for code, n in pairs(total) do parts[#parts + 1] = code .. ": " .. n end
  table.sort(parts)
  io.write("statuses " .. table.concat(parts, ", ") .. "\n")
  io.write(string.format("rate %.0f/s p50 %.2f ms p99 %.2f ms answers %d in %.2f s\n",
                         answered / (to - from), latency:percentile(50) / 1000,
                         latency:percentile(99) / 1000, answered, to - from))
end
