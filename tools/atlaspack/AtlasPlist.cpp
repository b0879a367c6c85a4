#include "AtlasPlist.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace atlaspack {
namespace {

std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Offsets are whole or half pixels; "%g" writes both exactly ("3", "-0.5").
std::string number(double v) {
    if (v == 0) v = 0; // no "-0"
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string rectText(const IntRect& r) {
    return "{{" + std::to_string(r.x) + "," + std::to_string(r.y) + "},{" + std::to_string(r.w) + "," +
           std::to_string(r.h) + "}}";
}

bool parseNumbers(const char* text, double* values, int count) {
    if (!text) return false;
    int found = 0;
    const char* p = text;
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            values[found++] = std::strtod(p, &end);
            if (end == p) return false;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const char* key) {
    for (const tinyxml2::XMLElement* e = dict ? dict->FirstChildElement("key") : nullptr; e;
         e = e->NextSiblingElement("key"))
        if (e->GetText() && std::string(e->GetText()) == key) return e->NextSiblingElement();
    return nullptr;
}

} // namespace

std::string writeAtlasPlist(const Atlas& atlas) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : atlas.frames) {
        out << "    <key>" << escapeXml(f.name) << "</key>\n    <dict>\n"
            << "      <key>frame</key><string>" << rectText(f.frame) << "</string>\n"
            << "      <key>offset</key><string>{" << number(f.offset.x) << "," << number(f.offset.y) << "}</string>\n"
            << "      <key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>") << "\n"
            << "      <key>sourceColorRect</key><string>" << rectText(f.sourceColorRect) << "</string>\n"
            << "      <key>sourceSize</key><string>{" << f.sourceWidth << "," << f.sourceHeight << "}</string>\n"
            << "    </dict>\n";
    }
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key><integer>2</integer>\n"
        << "    <key>size</key><string>{" << atlas.texture.width << "," << atlas.texture.height << "}</string>\n"
        << "    <key>textureFileName</key><string>" << escapeXml(atlas.textureFileName()) << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool readAtlasPlist(const std::string& text, AtlasDescription& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error = std::string("malformed XML: ") + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    const tinyxml2::XMLElement* frames = valueOf(root, "frames");
    const tinyxml2::XMLElement* metadata = valueOf(root, "metadata");
    if (!frames || !metadata) {
        error = "no frames or metadata dictionary";
        return false;
    }
    AtlasDescription result;
    const tinyxml2::XMLElement* textureName = valueOf(metadata, "textureFileName");
    double size[2];
    if (!textureName || !textureName->GetText() || !parseNumbers(valueOf(metadata, "size") ? valueOf(metadata, "size")->GetText() : nullptr, size, 2)) {
        error = "metadata lacks textureFileName or size";
        return false;
    }
    result.textureFileName = textureName->GetText();
    result.width = int(size[0]);
    result.height = int(size[1]);
    for (const tinyxml2::XMLElement* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* dict = key->NextSiblingElement();
        AtlasFrame f;
        f.name = key->GetText() ? key->GetText() : "";
        double r[4], o[2], s[2], c[4];
        auto textOf = [&](const char* k) {
            const tinyxml2::XMLElement* v = valueOf(dict, k);
            return v ? v->GetText() : nullptr;
        };
        const tinyxml2::XMLElement* rotated = valueOf(dict, "rotated");
        if (!dict || f.name.empty() || !parseNumbers(textOf("frame"), r, 4) || !parseNumbers(textOf("offset"), o, 2) ||
            !parseNumbers(textOf("sourceSize"), s, 2) || !parseNumbers(textOf("sourceColorRect"), c, 4) || !rotated) {
            error = "frame \"" + f.name + "\" lacks frame, offset, rotated, sourceColorRect or sourceSize";
            return false;
        }
        f.frame = {int(r[0]), int(r[1]), int(r[2]), int(r[3])};
        f.offset = {o[0], o[1]};
        f.rotated = std::string(rotated->Name()) == "true";
        f.sourceColorRect = {int(c[0]), int(c[1]), int(c[2]), int(c[3])};
        f.sourceWidth = int(s[0]);
        f.sourceHeight = int(s[1]);
        const int storedW = f.rotated ? f.frame.h : f.frame.w, storedH = f.rotated ? f.frame.w : f.frame.h;
        const IntRect& sc = f.sourceColorRect;
        if (f.frame.x < 0 || f.frame.y < 0 || f.frame.w <= 0 || f.frame.h <= 0 || f.frame.x + storedW > result.width ||
            f.frame.y + storedH > result.height || sc.w != f.frame.w || sc.h != f.frame.h || sc.x < 0 || sc.y < 0 ||
            sc.x + sc.w > f.sourceWidth || sc.y + sc.h > f.sourceHeight) {
            error = "frame \"" + f.name + "\" lies outside its texture or its source size";
            return false;
        }
        result.frames.push_back(std::move(f));
    }
    out = std::move(result);
    return true;
}

} // namespace atlaspack
