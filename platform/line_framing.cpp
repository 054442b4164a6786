/*
 * Cuts the first line out of a receive buffer, line feed included, and leaves the bytes after it
 * for the next call.
 */
#include "platform/line_framing.h"

namespace keyloom {

std::optional<std::string> TakeLine(std::string& pending) {
    const std::size_t end = pending.find('\n');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace keyloom
