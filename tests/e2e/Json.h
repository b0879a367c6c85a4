#pragma once
// A small JSON reader for reading the game's state dumps in tests.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class Json {
public:
    enum class Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };

    // Parses a whole document; on failure returns null and sets error.
    static Json parse(const std::string& text, std::string& error);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::NUL; }
    bool isObject() const { return type_ == Type::OBJECT; }
    bool isArray() const { return type_ == Type::ARRAY; }

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    int asInt() const { return static_cast<int>(number_); }
    const std::string& asString() const { return string_; }

    // Array items / object members in file order.
    const std::vector<Json>& items() const { return items_; }
    const std::vector<std::string>& keys() const { return keys_; }
    std::size_t size() const { return items_.size(); }
    const Json& operator[](std::size_t index) const;
    const Json& operator[](int index) const { return (*this)[static_cast<std::size_t>(index < 0 ? items_.size() : index)]; }
    // A missing key (or a non-object) gives a null value.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
    bool has(const std::string& key) const;

private:
    friend class JsonParser;
    Type type_ = Type::NUL;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::string> keys_; // objects: keys_[i] names items_[i]
};

} // namespace e2e
