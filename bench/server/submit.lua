-- wrk script: POST one recording to /v1/runs as one device (the server races
-- every copy again before it finds the run stored: verified submissions/s).
-- env: DRAGBIKE_SECRET, DRAGBIKE_RECORDING (a file)
local f = assert(io.open(os.getenv("DRAGBIKE_RECORDING"), "rb"))
wrk.method = "POST"
wrk.body = f:read("*a")
f:close()
wrk.headers["Authorization"] = "Bearer " .. os.getenv("DRAGBIKE_SECRET")
wrk.headers["Content-Type"] = "application/octet-stream"
