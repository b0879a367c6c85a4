/*
 * Writes an atlas description as property list text and reads it back into frames. The writer
 * streams the frames in their given order, followed by the metadata. The reader parses the text
 * into a tree, takes the texture name and size from the metadata first, and then checks each frame
 * against that size. It stops at the first fault, with error saying which frame and value is
 * wrong, and fills out only when everything has passed.
 */
#include "AtlasPlist.h"

#include "engine/formats/Plist.h"
#include "engine/formats/XmlText.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace atlaspack {
namespace {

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

// Past this a float no longer holds every whole number, and no texture is
// anywhere near it.
constexpr float LARGEST_COORDINATE = 1 << 24;

// Written as a negated <= so that NaN, for which every comparison is false, is refused along with
// infinity and large values. The range check also keeps the conversion to int defined. Negative
// whole numbers pass here, and readAtlasPlist refuses them in the frame checks.
bool wholeNumber(float v, int& out) {
    if (!(std::fabs(v) <= LARGEST_COORDINATE) || v != std::floor(v)) return false;
    out = int(v);
    return true;
}

// The text of a <string> under key that reads as "{x,y}" of whole numbers.
bool pointAt(const engine::PlistValue& dict, const char* key, int& x, int& y) {
    const engine::PlistValue* value = dict.find(key);
    float fx, fy;
    return value && value->isString() && engine::parsePlistVec2(value->text, fx, fy) && wholeNumber(fx, x) &&
           wholeNumber(fy, y);
}

// Reads "{{x,y},{w,h}}" in the same way as pointAt. A failure may leave r partly filled, so the
// caller must drop the record, as readAtlasPlist does.
bool rectAt(const engine::PlistValue& dict, const char* key, IntRect& r) {
    const engine::PlistValue* value = dict.find(key);
    float x, y, w, h;
    return value && value->isString() && engine::parsePlistRect(value->text, x, y, w, h) && wholeNumber(x, r.x) &&
           wholeNumber(y, r.y) && wholeNumber(w, r.w) && wholeNumber(h, r.h);
}

} // namespace

std::string writeAtlasPlist(const Atlas& atlas) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const AtlasFrame& f : atlas.frames) {
        // Frame names become dictionary keys and may hold characters such as & or <, which would
        // break the XML unless escaped.
        out << "    <key>" << engine::escapeXmlText(f.name) << "</key>\n    <dict>\n"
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
        << "    <key>textureFileName</key><string>" << engine::escapeXmlText(atlas.textureFileName()) << "</string>\n"
        << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

bool readAtlasPlist(const std::string& text, AtlasDescription& out, std::string& error) {
    engine::PlistValue root;
    if (!engine::parsePlist(text.data(), text.size(), root, error)) return false;
    const engine::PlistValue* frames = root.find("frames");
    const engine::PlistValue* metadata = root.find("metadata");
    if (!frames || !frames->isDict() || !metadata || !metadata->isDict()) {
        error = "no frames or metadata dictionary";
        return false;
    }
    AtlasDescription result;
    const engine::PlistValue* textureName = metadata->find("textureFileName");
    if (!textureName || !textureName->isString() || textureName->text.empty()) {
        error = "metadata has no textureFileName";
        return false;
    }
    result.textureFileName = textureName->text;
    // Must come before the frames, because their bounds are checked against this width and height.
    if (!pointAt(*metadata, "size", result.width, result.height)) {
        error = "metadata size is missing or not \"{w,h}\" in whole pixels";
        return false;
    }
    std::set<std::string> seen;
    for (const engine::PlistEntry& entry : frames->dict) {
        AtlasFrame f;
        f.name = entry.first;
        const engine::PlistValue& dict = entry.second;
        // Captures f by reference, so the message carries the name of the frame being read. It
        // returns false so that each check can refuse and leave in a single statement.
        auto refuse = [&](const std::string& what) {
            error = "frame \"" + f.name + "\" " + what;
            return false;
        };
        if (!dict.isDict()) return refuse("is not a dictionary");
        if (!seen.insert(f.name).second) return refuse("is given twice");
        if (!rectAt(dict, "frame", f.frame)) return refuse("has no frame \"{{x,y},{w,h}}\" in whole pixels");
        if (!rectAt(dict, "sourceColorRect", f.sourceColorRect))
            return refuse("has no sourceColorRect \"{{x,y},{w,h}}\" in whole pixels");
        if (!pointAt(dict, "sourceSize", f.sourceWidth, f.sourceHeight))
            return refuse("has no sourceSize \"{w,h}\" in whole pixels");
        // The offset is not held to whole pixels, since centres can differ by half of one: a
        // source 10 wide trimmed to its left 5 columns has centres at 5 and 2.5, giving an x
        // offset of -2.5.
        const engine::PlistValue* offset = dict.find("offset");
        float offsetX = 0, offsetY = 0;
        if (!offset || !offset->isString() || !engine::parsePlistVec2(offset->text, offsetX, offsetY))
            return refuse("has no offset \"{x,y}\"");
        const engine::PlistValue* rotated = dict.find("rotated");
        // The type is checked explicitly, so a <string>true</string> is refused instead of being
        // read as not rotated.
        if (!rotated || rotated->type != engine::PlistValue::Type::BOOLEAN)
            return refuse("has no rotated <true/> or <false/>");
        f.offset = {offsetX, offsetY};
        f.rotated = rotated->boolean;
        // The rect holds the upright size, but the texture holds the turned picture: a rotated
        // 30x10 frame covers 10 columns and 30 rows.
        const int storedW = f.rotated ? f.frame.h : f.frame.w, storedH = f.rotated ? f.frame.w : f.frame.h;
        const IntRect& sc = f.sourceColorRect;
        // extractFrame relies on these limits: the stored rect must lie in the texture, and the
        // trimmed part must have the frame's size and fit the source picture. No sum here can
        // overflow, as wholeNumber caps each value at 2^24 and two of them make at most 2^25.
        if (f.frame.x < 0 || f.frame.y < 0 || f.frame.w <= 0 || f.frame.h <= 0 || f.frame.x + storedW > result.width ||
            f.frame.y + storedH > result.height || sc.w != f.frame.w || sc.h != f.frame.h || sc.x < 0 || sc.y < 0 ||
            sc.x + sc.w > f.sourceWidth || sc.y + sc.h > f.sourceHeight)
            return refuse("lies outside its texture or its source size");
        result.frames.push_back(std::move(f));
    }
    out = std::move(result);
    return true;
}

} // namespace atlaspack
