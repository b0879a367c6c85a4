/*
 * Keeps integer and text settings in a map in memory and saves the whole map as one XML file once
 * something has changed. setDataDirectory picks the folder and fills the map through load and
 * parse; after that the setters and deleteValueForKey touch only the map and raise dirty_. flush
 * serializes the map and passes the text to writeFileAtomically, either when the process goes to
 * the background or exits, or when a caller asks. serialize and parse mirror each other, so a
 * change of format has to be made in both. No lock guards the map.
 */
#include "engine/storage/SettingsStore.h"

#include "engine/base/Lifecycle.h"
#include "engine/base/Log.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

namespace engine {
namespace {

// Writes text so an XML reader gives back exactly these bytes. Readers turn a
// raw carriage return into a line feed and drop a text made only of
// whitespace, so every control character goes out as a character reference
// and so does every space of a value that is nothing but spaces.
void appendEscaped(std::string& out, const std::string& text) {
    // A value of two spaces goes out as &#32;&#32;, while the space in "a b" stays a plain space.
    const bool onlySpaces = !text.empty() && text.find_first_not_of(' ') == std::string::npos;
    for (char c : text) {
        // char may be signed, so a UTF-8 byte such as 0xC3 could be negative and pass the test for
        // control characters. As an unsigned value it is 195 and is copied unchanged, while a
        // carriage return, 13, becomes &#13;.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (byte < 0x20 || (c == ' ' && onlySpaces))
                out += "&#" + std::to_string(byte) + ";";
            else
                out += c;
        }
    }
}

const char* FILE_NAME = "settings.xml";

// Accepts a text only when strtol uses it up to its last byte, so "12" gives 12 while "12px" and
// "1.5" fail. out is written only on success.
bool parseInt(const std::string& text, int& out) {
    // strtol would stop at once on an empty text, which is also its end, and the checks below
    // would take that for the number 0.
    if (text.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, 2147483648 converts without an error, so the int range needs a check
    // of its own before the cast.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped: of 1000 bytes
// with 600 taken, the next call offers the remaining 400. On failure errno still holds the reason
// for the caller to report.
bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // offered again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

SettingsStore* SettingsStore::getInstance() {
    // The store is made on first use and is not deleted, so the this pointer held by the lifecycle
    // listener stays valid up to process exit.
    static SettingsStore* store = new SettingsStore();
    return store;
}

SettingsStore::SettingsStore() {
    // Going to the background may be the last thing the process ever does.
    Lifecycle::addListener([this](LifecycleEvent event) {
        if (event == LifecycleEvent::BACKGROUND || event == LifecycleEvent::EXIT) flush();
    });
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    if (it->second.type == Type::INTEGER) return it->second.intValue;
    int value;
    // value has no initial value; it is read only when parseInt succeeded and so has set it.
    return parseInt(it->second.text, value) ? value : defaultValue;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    // This adds a default entry when the key is new, and that entry already is an INTEGER of 0
    // with an empty key. Comparing e.key tells it from a stored one: setting a new "volume" to 0
    // still fills in the entry and raises dirty_, while setting it to 0 again changes nothing and
    // causes no write.
    Entry& e = entries_[key];
    if (e.key == key && e.type == Type::INTEGER && e.intValue == value) return;
    e.key = key;
    e.type = Type::INTEGER;
    e.intValue = value;
    e.text.clear();
    dirty_ = true;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    if (it->second.type == Type::INTEGER) return std::to_string(it->second.intValue);
    return it->second.text;
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    Entry& e = entries_[key];
    if (e.key == key && e.type == Type::STRING && e.text == value) return;
    e.key = key;
    e.type = Type::STRING;
    // The field of the other type is cleared, so an entry that was an integer keeps no old number
    // beside its text.
    e.intValue = 0;
    e.text = value;
    dirty_ = true;
}

bool SettingsStore::hasKey(const std::string& key) const {
    return entries_.count(key) != 0;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    if (entries_.erase(key)) dirty_ = true;
}

// Returns copies, so the caller may change the store while walking the result.
std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) out.push_back(entry);
    return out;
}

std::string SettingsStore::getFilePath() const {
    if (dataDirectory_.empty()) return std::string();
    return (std::filesystem::path(dataDirectory_) / FILE_NAME).string();
}

// Changes not yet written for the former directory are dropped, not saved; call flush first to
// keep them. dirty_ stays false after loading, so opening a directory does not by itself cause a
// write.
void SettingsStore::setDataDirectory(const std::string& dir) {
    entries_.clear();
    dirty_ = false;
    dataDirectory_ = dir;
    if (!dir.empty()) load();
}

void SettingsStore::reset() {
    entries_.clear();
    dataDirectory_.clear();
    dirty_ = false;
}

void SettingsStore::load() {
    const std::string path = getFilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return; // a first run: nothing stored yet
    std::string reason;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // parse fills a separate map, so entries_ takes on a file's contents only when the whole file
    // was accepted.
    std::map<std::string, Entry> loaded;
    if (!in) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
    } else if (parse(text.str(), loaded, reason)) {
        entries_ = std::move(loaded);
        return;
    }
    // Keep the broken file for whoever wants to look at it; never delete it.
    std::string aside;
    // rename replaces an existing target, so a free name is looked for first: with .corrupt-1 and
    // .corrupt-2 present, the file becomes .corrupt-3.
    for (int n = 1; n < 100000; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::print("settings: %s is unreadable (%s) and could not be moved aside (%s); starting empty", path.c_str(),
                   reason.c_str(), ec.message().c_str());
    else
        Log::print("settings: %s is unreadable (%s); kept as %s, starting empty", path.c_str(), reason.c_str(),
                   aside.c_str());
}

// Refuses the whole file at the first entry it cannot accept, and leaves out untouched in that
// case. Entries are numbered from 1 in the reasons, so "entry 3" is the third child element of the
// root.
bool SettingsStore::parse(const std::string& xml, std::map<std::string, Entry>& out, std::string& reason) {
    // The first argument makes the parser decode references such as &amp; and &#13;, which
    // serialize relies on. PRESERVE_WHITESPACE keeps spaces at the edges of a text value.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        reason = std::string("not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "?");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "settings") != 0) {
        reason = "the root element is not <settings>";
        return false;
    }
    const char* version = root->Attribute("version");
    if (!version || std::strcmp(version, "1") != 0) {
        reason = std::string("unknown version \"") + (version ? version : "") + "\"";
        return false;
    }
    std::map<std::string, Entry> entries;
    int index = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ++index;
        const std::string where = "entry " + std::to_string(index);
        if (std::strcmp(e->Name(), "entry") != 0) {
            reason = where + " is <" + e->Name() + ">, not <entry>";
            return false;
        }
        const char* key = e->Attribute("key");
        const char* type = e->Attribute("type");
        if (!key) {
            reason = where + " has no key";
            return false;
        }
        const char* raw = e->GetText();
        // GetText gives null for an element without text. That is a valid empty string entry, but
        // an int entry with no text fails in parseInt.
        const std::string text = raw ? raw : "";
        Entry entry;
        entry.key = key;
        if (type && std::strcmp(type, "int") == 0) {
            entry.type = Type::INTEGER;
            if (!parseInt(text, entry.intValue)) {
                reason = where + " (\"" + entry.key + "\") is not an integer";
                return false;
            }
        } else if (type && std::strcmp(type, "string") == 0) {
            entry.type = Type::STRING;
            entry.text = text;
        } else {
            reason = where + " (\"" + entry.key + "\") has an unknown type";
            return false;
        }
        // When a key occurs twice, the later entry wins. std::move is only a cast, so entry.key is
        // still whole when it is used as the index.
        entries[entry.key] = std::move(entry);
    }
    out = std::move(entries);
    return true;
}

// The map is sorted by key, so equal contents give identical text whatever order the values were
// set in.
std::string SettingsStore::serialize(const std::map<std::string, Entry>& entries) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings version=\"1\">\n";
    for (const auto& [key, entry] : entries) {
        out += "    <entry key=\"";
        appendEscaped(out, key);
        if (entry.type == Type::INTEGER) {
            out += "\" type=\"int\">";
            out += std::to_string(entry.intValue);
        } else {
            out += "\" type=\"string\">";
            appendEscaped(out, entry.text);
        }
        out += "</entry>\n";
    }
    out += "</settings>\n";
    return out;
}

// Writes the text to a temporary file beside the target, forces it to disk and then renames it
// over the target. A failure before or at the rename leaves the old file in place and removes the
// temporary.
bool SettingsStore::writeFileAtomically(const std::string& path, const std::string& text) {
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    // An error here is not looked at, because opening the temporary then fails and reports the
    // reason.
    std::filesystem::create_directories(dir, ec);
    // The temporary shares the target's folder because rename cannot move a file from one file
    // system to another.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::print("settings: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    // fsync has to come before the rename; otherwise a power loss could leave the new name on a
    // file whose data never reached the disk.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // close may change errno, so the reason for the failed write is saved first.
    const int savedErrno = errno;
    ::close(fd);
    if (!written) {
        Log::print("settings: cannot write %s: %s", temp.c_str(), std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is the moment the new contents replace the old, all at once.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Log::print("settings: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the directory; make it durable too.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open the directory does not turn the save
    // into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool SettingsStore::flush() {
    if (!dirty_) return true;
    if (dataDirectory_.empty()) {
        dirty_ = false; // memory only
        return true;
    }
    // dirty_ stays set when the write fails, so the next flush tries again.
    if (!writeFileAtomically(getFilePath(), serialize(entries_))) return false;
    dirty_ = false;
    return true;
}

} // namespace engine
