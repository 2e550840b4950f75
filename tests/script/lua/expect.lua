-- Checks for the test scripts. One that fails ends the script with the line of its caller.

function expect(actual, expected)
  if actual ~= expected then
    error(("expected <%s> but got <%s>"):format(tostring(expected), tostring(actual)), 2)
  end
end

function expect_near(actual, expected)
  if not (math.abs(actual - expected) < 0.005) then
    error(("expected about %s but got %s"):format(expected, actual), 2)
  end
end

function expect_error(part, f, ...)
  local ok, message = pcall(f, ...)
  if ok or not message:find(part, 1, true) then
    error(("expected an error with <%s> but got <%s>"):format(part, tostring(message)), 2)
  end
end
