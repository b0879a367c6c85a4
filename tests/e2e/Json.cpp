#include "Json.h"

#include <cstdlib>
#include <cstring>

namespace e2e {

namespace {
const Json& nullValue() {
    static const Json value;
    return value;
}
} // namespace

class JsonParser {
public:
    explicit JsonParser(const std::string& text) : text_(text) {}

    bool document(Json& out, std::string& error) {
        skipSpace();
        if (!value(out, 0)) {
            error = error_ + " at offset " + std::to_string(pos_);
            return false;
        }
        skipSpace();
        if (pos_ != text_.size()) {
            error = "trailing text at offset " + std::to_string(pos_);
            return false;
        }
        return true;
    }

private:
    bool fail(const char* what) {
        error_ = what;
        return false;
    }
    void skipSpace() {
        while (pos_ < text_.size() && std::strchr(" \t\r\n", text_[pos_])) pos_++;
    }
    bool literal(const char* word) {
        std::size_t n = std::strlen(word);
        if (text_.compare(pos_, n, word) != 0) return false;
        pos_ += n;
        return true;
    }

    bool value(Json& out, int depth) {
        if (depth > 200) return fail("nesting too deep");
        if (pos_ >= text_.size()) return fail("unexpected end");
        char c = text_[pos_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.type_ = Json::Type::STRING;
            return string(out.string_);
        }
        if (literal("true")) {
            out.type_ = Json::Type::BOOL;
            out.bool_ = true;
            return true;
        }
        if (literal("false")) {
            out.type_ = Json::Type::BOOL;
            return true;
        }
        if (literal("null")) return true;
        if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            out.number_ = std::strtod(text_.c_str() + pos_, &end);
            if (end == text_.c_str() + pos_) return fail("bad number");
            pos_ = static_cast<std::size_t>(end - text_.c_str());
            out.type_ = Json::Type::NUMBER;
            return true;
        }
        return fail("unexpected character");
    }

    bool object(Json& out, int depth) {
        out.type_ = Json::Type::OBJECT;
        pos_++;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            pos_++;
            return true;
        }
        for (;;) {
            skipSpace();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"' || !string(key)) return fail("expected a key");
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':'");
            pos_++;
            skipSpace();
            Json item;
            if (!value(item, depth + 1)) return false;
            out.keys_.push_back(std::move(key));
            out.items_.push_back(std::move(item));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                pos_++;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                pos_++;
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(Json& out, int depth) {
        out.type_ = Json::Type::ARRAY;
        pos_++;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            pos_++;
            return true;
        }
        for (;;) {
            skipSpace();
            Json item;
            if (!value(item, depth + 1)) return false;
            out.items_.push_back(std::move(item));
            skipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                pos_++;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                pos_++;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    static void appendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool hex4(unsigned& code) {
        if (pos_ + 4 > text_.size()) return fail("short \\u escape");
        code = 0;
        for (int i = 0; i < 4; i++) {
            char h = text_[pos_++];
            code <<= 4;
            if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }

    bool string(std::string& out) {
        pos_++; // opening quote
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                if (!hex4(code)) return false;
                if (code >= 0xD800 && code < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
                    pos_ += 2;
                    unsigned low = 0;
                    if (!hex4(low)) return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    std::string error_;
};

Json Json::parse(const std::string& text, std::string& error) {
    Json out;
    JsonParser parser(text);
    if (!parser.document(out, error)) return Json();
    return out;
}

const Json& Json::operator[](std::size_t index) const {
    return index < items_.size() ? items_[index] : nullValue();
}

const Json& Json::operator[](const std::string& key) const {
    if (type_ != Type::OBJECT) return nullValue();
    for (std::size_t i = 0; i < keys_.size(); i++)
        if (keys_[i] == key) return items_[i];
    return nullValue();
}

bool Json::has(const std::string& key) const {
    if (type_ != Type::OBJECT) return false;
    for (const auto& k : keys_)
        if (k == key) return true;
    return false;
}

} // namespace e2e
