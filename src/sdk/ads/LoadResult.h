#pragma once
// The outcome of reading a data file: the value, or a message that names the file and
// the offending entry. Start-up code returns this instead of logging and carrying on.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace dp::sdk {

template <typename T>
class LoadResult {
public:
    static LoadResult Ok(T value) { return LoadResult(std::move(value), {}); }
    static LoadResult Fail(std::string error) { return LoadResult(std::nullopt, std::move(error)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& {
        assert(ok());
        return *value_;
    }
    T&& value() && {
        assert(ok());
        return std::move(*value_);
    }
    const std::string& error() const { return error_; }

private:
    LoadResult(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

}  // namespace dp::sdk
