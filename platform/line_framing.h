#pragma once

// Line framing shared by the line socket's transports: requests and replies are text lines
// ended by a line feed, a carriage return before it being dropped.

#include <optional>
#include <string>

namespace keyloom {

// Takes the first complete line out of `pending` (without its line end); nothing while the
// line is still incomplete.
std::optional<std::string> TakeLine(std::string& pending);

}  // namespace keyloom
