#include "Json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace e2e {

namespace {
const Json& nullValue() {
    static const Json value;
    return value;
}

// A dump is a few levels deep; anything near this is a broken writer, not a dump.
constexpr int MAX_DEPTH = 200;
} // namespace

Json Json::parse(const std::string& text, std::string& error) {
    // nlohmann reports a syntax error only by throwing; nothing else here throws.
    auto root = std::make_shared<Document>();
    try {
        *root = Document::parse(text);
    } catch (const Document::parse_error& e) {
        error = e.what();
        return Json();
    }
    Json out;
    if (!wrap(out, root, *root, 0)) {
        error = "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels";
        return Json();
    }
    return out;
}

// The children are wrapped once, up front, so that items() and operator[] can hand out references.
bool Json::wrap(Json& out, std::shared_ptr<const Document> root, const Document& node, int depth) {
    if (depth > MAX_DEPTH) return false;
    out.root_ = root;
    out.node_ = &node;
    if (node.is_array()) {
        out.items_.resize(node.size());
        for (std::size_t i = 0; i < node.size(); i++)
            if (!wrap(out.items_[i], root, node[i], depth + 1)) return false;
    } else if (node.is_object()) {
        out.items_.reserve(node.size());
        out.keys_.reserve(node.size());
        for (const auto& [key, value] : node.items()) {
            out.keys_.push_back(key);
            out.items_.emplace_back();
            if (!wrap(out.items_.back(), root, value, depth + 1)) return false;
        }
    }
    return true;
}

Json::Type Json::type() const {
    if (!node_) return Type::NUL;
    if (node_->is_boolean()) return Type::BOOL;
    if (node_->is_number()) return Type::NUMBER;
    if (node_->is_string()) return Type::STRING;
    if (node_->is_array()) return Type::ARRAY;
    if (node_->is_object()) return Type::OBJECT;
    return Type::NUL;
}

bool Json::asBool() const { return node_ && node_->is_boolean() && node_->get<bool>(); }

double Json::asNumber() const { return node_ && node_->is_number() ? node_->get<double>() : 0.0; }

int Json::asInt() const {
    // Clamped: a number past int's range is a wrong dump, and converting it as is would be undefined.
    double number = asNumber();
    if (std::isnan(number)) return 0;
    if (number <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

const std::string& Json::asString() const {
    static const std::string empty;
    return node_ && node_->is_string() ? node_->get_ref<const std::string&>() : empty;
}

const Json& Json::operator[](std::size_t index) const { return index < items_.size() ? items_[index] : nullValue(); }

const Json& Json::operator[](const std::string& key) const {
    for (std::size_t i = 0; i < keys_.size(); i++)
        if (keys_[i] == key) return items_[i];
    return nullValue();
}

bool Json::has(const std::string& key) const {
    for (const auto& k : keys_)
        if (k == key) return true;
    return false;
}

} // namespace e2e
