#pragma once

// An environment variable set (or removed) for the life of the object and put back afterwards.
// Tests run their cases on one thread, so changing the environment there is safe.

#include <cstdlib>
#include <optional>
#include <string>

namespace keyloom::test_support {

class ScopedEnvironment {
public:
    // `value` nothing removes the variable.
    ScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) {  // NOLINT(concurrency-mt-unsafe)
            old_ = old;
        }
        Set(value);
    }
    ~ScopedEnvironment() { Set(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
        // An empty value removes a variable from the C runtime's environment.
        ::_putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
        } else {
            ::unsetenv(name_.c_str());  // NOLINT(concurrency-mt-unsafe)
        }
#endif
    }

    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace keyloom::test_support
