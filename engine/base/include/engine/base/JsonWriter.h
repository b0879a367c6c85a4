#pragma once
// A small streaming JSON writer: values are appended in order, commas and
// (optional) indentation are handled, strings are escaped (quotes, back
// slashes, control characters as \uXXXX; UTF-8 passes through, invalid bytes
// become U+FFFD). Non-finite numbers are written as null.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class JsonWriter {
public:
    explicit JsonWriter(bool pretty = false) : pretty_(pretty) {}

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The key of the next value inside an object.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text ? text : "")); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(bool flag);
    JsonWriter& value(int number) { return valueInt(number); }
    JsonWriter& value(unsigned number) { return valueInt(number); }
    JsonWriter& value(long number) { return valueInt(number); }
    JsonWriter& value(long long number) { return valueInt(number); }
    JsonWriter& value(unsigned long number) { return valueInt(static_cast<std::int64_t>(number)); }
    JsonWriter& value(unsigned long long number) { return valueInt(static_cast<std::int64_t>(number)); }
    JsonWriter& value(double number);
    JsonWriter& value(float number) { return valueFloat(number); }
    JsonWriter& valueNull();
    // A float written with the shortest text that reads back as the same float.
    JsonWriter& valueFloat(float number);
    JsonWriter& valueInt(std::int64_t number);

    // key + value in one call.
    template <class T>
    JsonWriter& field(std::string_view name, const T& v) {
        key(name);
        return value(v);
    }

    const std::string& str() const { return out_; }
    std::string take() { return std::move(out_); }

    static std::string escape(std::string_view text);

private:
    void beforeValue();
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    void newline();

    std::string out_;
    bool pretty_;
    int depth_ = 0;
    bool first_ = true;     // no value yet at this level
    bool afterKey_ = false; // a key was written, its value comes next
};

} // namespace engine
