-- Debian's neovim 0.7.2, headless, runs a test review: the review document's code
-- lenses through its codelens request, each accepted through workspace/executeCommand.
-- Usage: KVX_PROGRAM=... KVX_WORKSPACE=... nvim --headless -u NONE -c "luafile neovim_review.lua"
local program = vim.env.KVX_PROGRAM
local workspace = vim.env.KVX_WORKSPACE
local source = workspace .. "/src/example/calc/calc.go"
local appended = workspace .. "/src/example/calc/calc_test.go"

local function fail(message)
  io.stderr:write(message .. "\n")
  vim.cmd("cquit 1")
end

local updates, finished = 0, 0
local client_id = vim.lsp.start_client({
  cmd = { program, "language-server" },
  root_dir = workspace,
  name = "kelvatrix",
  init_options = vim.empty_dict(),
  handlers = {
    ["kelvatrix/testReview/updateReviewFile"] = function()
      updates = updates + 1
      return vim.NIL
    end,
    ["kelvatrix/testReview/finishReview"] = function()
      finished = finished + 1
      return vim.NIL
    end,
    ["workspace/codeLens/refresh"] = function() return vim.NIL end,
  },
})
if not client_id then fail("the client did not start") end
local client = vim.lsp.get_client_by_id(client_id)
if not vim.wait(30000, function() return client.server_capabilities ~= nil end, 50) then
  fail("no initialize answer")
end

local opened = client.request_sync("kelvatrix/unit-test", {
  language = "", sourceFile = { uri = vim.uri_from_fname(source) },
  sourceRange = { start = { line = 27, column = 1 }, ["end"] = { line = 34, column = 2 } }, forceLLM = false,
}, 120000, 0)
if not opened or opened.err or not opened.result.virtualDocumentURI then fail("no review: " .. vim.inspect(opened)) end
local review = opened.result.virtualDocumentURI

local accepted = 0
while finished == 0 do
  local lenses = client.request_sync("textDocument/codeLens", { textDocument = { uri = review } }, 30000, 0)
  if not lenses or lenses.err or type(lenses.result) ~= "table" or #lenses.result == 0 then
    fail("no lenses: " .. vim.inspect(lenses))
  end
  local command = lenses.result[1].command
  if command.title ~= "add test" then fail("unexpected lens " .. vim.inspect(command)) end
  local done = client.request_sync("workspace/executeCommand",
    { command = command.command, arguments = command.arguments }, 120000, 0)
  if not done or done.err then fail("accept failed: " .. vim.inspect(done)) end
  accepted = accepted + 1
  vim.wait(5000, function() return updates >= accepted or finished > 0 end, 20)
  if accepted > 10 then fail("the review never finished") end
end
if accepted ~= 3 or updates ~= 2 then fail(("accepted %d, updates %d"):format(accepted, updates)) end
if vim.fn.filereadable(appended) ~= 1 then fail("no test file") end

client.stop()
vim.wait(5000, function() return client.is_stopped() end, 50)
vim.cmd("qall!")
