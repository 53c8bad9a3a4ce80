-- Debian's neovim 0.7.2, headless, as the language server's client: it initializes with
-- its own capabilities, asks for tests of the Go example and saves the file.
-- Usage: KVX_PROGRAM=... KVX_WORKSPACE=... nvim --headless -u NONE -c "luafile neovim_session.lua"
local program = vim.env.KVX_PROGRAM
local workspace = vim.env.KVX_WORKSPACE
local source = workspace .. "/src/example/calc/calc.go"
local generated = workspace .. "/src/example/calc/calc_kelvatrix_test.go"

local function fail(message)
  io.stderr:write(message .. "\n")
  vim.cmd("cquit 1")
end

local refreshed = 0
local client_id = vim.lsp.start_client({
  cmd = { program, "language-server" },
  root_dir = workspace,
  name = "kelvatrix",
  init_options = { ["Editor.DisableTestReviews"] = true },
  handlers = {
    ["kelvatrix/refresh-files"] = function()
      refreshed = refreshed + 1
      return vim.NIL
    end,
  },
})
if not client_id then fail("the client did not start") end
local client = vim.lsp.get_client_by_id(client_id)
if not vim.wait(30000, function() return client.server_capabilities ~= nil end, 50) then
  fail("no initialize answer")
end
if client.server_capabilities.codeLensProvider == nil then fail("no code lens capability") end

local answer = client.request_sync("kelvatrix/unit-test", {
  language = "", sourceFile = { uri = vim.uri_from_fname(source) }, sourceRange = vim.NIL, forceLLM = false,
}, 120000, 0)
if not answer or answer.err then fail("unit-test failed: " .. vim.inspect(answer)) end
if #answer.result.testFiles ~= 1 or vim.fn.filereadable(generated) ~= 1 then
  fail("no test file: " .. vim.inspect(answer.result))
end

os.remove(generated)
vim.cmd("edit " .. source)
vim.lsp.buf_attach_client(0, client_id)
vim.cmd("write")
if not vim.wait(120000, function() return refreshed >= 2 end, 50) then fail("no refresh after the save") end
if vim.fn.filereadable(generated) ~= 1 then fail("the save wrote no tests") end

client.stop()
vim.wait(5000, function() return client.is_stopped() end, 50)
vim.cmd("qall!")
