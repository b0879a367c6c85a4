#pragma once
// Read-only access to the game's state dumps in tests: a thin layer over nlohmann::json that keeps
// the forgiving lookups the tests lean on (a missing key or index reads as null, never throws).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace e2e {

class Json {
public:
    enum class Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };
    // Objects keep their members in file order, as the dump wrote them.
    using Document = nlohmann::ordered_json;

    // Parses a whole document; on failure returns null and sets error.
    static Json parse(const std::string& text, std::string& error);

    Type type() const;
    bool isNull() const { return type() == Type::NUL; }
    bool isObject() const { return type() == Type::OBJECT; }
    bool isArray() const { return type() == Type::ARRAY; }

    // A value of another type reads as false, 0 or "".
    bool asBool() const;
    double asNumber() const;
    int asInt() const;
    const std::string& asString() const;

    // Array items / object members in file order.
    const std::vector<Json>& items() const { return items_; }
    const std::vector<std::string>& keys() const { return keys_; }
    std::size_t size() const { return items_.size(); }
    const Json& operator[](std::size_t index) const;
    const Json& operator[](int index) const {
        return (*this)[static_cast<std::size_t>(index < 0 ? items_.size() : index)];
    }
    // A missing key (or a non-object) gives a null value.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](const char* key) const { return (*this)[std::string(key)]; }
    bool has(const std::string& key) const;

private:
    static bool wrap(Json& out, std::shared_ptr<const Document> root, const Document& node, int depth);

    // Every value of a document shares its root; node_ points into it (null for a null Json).
    std::shared_ptr<const Document> root_;
    const Document* node_ = nullptr;
    std::vector<Json> items_;
    std::vector<std::string> keys_; // objects: keys_[i] names items_[i]
};

} // namespace e2e
