/*
 * Turns atlas descriptions into named sprite frames and keeps them in one map that the lookups
 * read. Each description is checked, gets its texture from the caller or through TextureCache, and
 * then yields a frame for every entry that has a usable rectangle. A bad file or entry is logged
 * and skipped while the rest go on. A second set remembers the names already reported missing, so
 * that a lookup repeated every frame does not flood the log.
 */
#include "engine/resources/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ResourceFiles.h"
#include "engine/resources/TextureCache.h"

#include <cmath>

namespace engine {

namespace {

// The texture an atlas description names, resolved next to the description.
// An unsafe name (absolute, or climbing out with "..") is refused.
bool texturePathFor(const std::string& plistFile, const PlistValue& description, std::string& path,
                    std::string& error) {
    std::string name;
    if (const PlistValue* metadata = description.find("metadata"))
        if (const PlistValue* texture = metadata->find("textureFileName")) name = texture->stringOr("");
    if (name.empty()) {
        name = plistFile;
        auto dot = name.find_last_of('.');
        // Only a dot in the last path part starts an extension: "ui/hero.plist" becomes
        // "ui/hero.png", while "ui.v2/hero" keeps its folder's dot and becomes "ui.v2/hero.png".
        if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.erase(dot);
        name += ".png";
        path = name;
        return true;
    }
    if (isUnsafeRelativeName(name)) {
        error = "texture name '" + name + "' leaves the resource folder";
        return false;
    }
    path = directoryOf(plistFile) + name;
    return true;
}

// False for a missing or non-text value. Callers then set a default themselves, so out need not
// hold anything usable.
bool readVec2(const PlistValue* value, Vec2& out) {
    if (!value || !value->isString()) return false;
    return parsePlistVec2(value->text, out.x, out.y);
}

bool readSize(const PlistValue* value, Size& out) {
    if (!value || !value->isString()) return false;
    return parsePlistVec2(value->text, out.width, out.height);
}

bool readRect(const PlistValue* value, Rect& out) {
    if (!value || !value->isString()) return false;
    return parsePlistRect(value->text, out.origin.x, out.origin.y, out.size.width, out.size.height);
}

// Whether a parsed file is an atlas description this cache can read.
bool checkDescription(const PlistValue& description, std::string& error) {
    const PlistValue* frames = description.find("frames");
    if (!description.isDict() || !frames || !frames->isDict()) {
        error = "not an atlas description (no 'frames' dictionary)";
        return false;
    }
    // A description that states no format is read as format 2. The fallback of -1 for an unusable
    // value lies outside 1 to 3, so the check below refuses it.
    int format = 2;
    if (const PlistValue* metadata = description.find("metadata"))
        if (const PlistValue* f = metadata->find("format")) format = int(f->numberOr(-1));
    if (format < 1 || format > 3) {
        error = "atlas format " + std::to_string(format) + " is not supported (1 to 3)";
        return false;
    }
    return true;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    return addSpriteFramesWithFiles({plistFile}) == 1;
}

// The caller's texture is used as it is; any texture name in the description is not looked at.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, Texture* texture) {
    PlistValue description;
    if (!loadPlistFile(plistFile, description)) return false;
    return addSpriteFramesWithDictionary(description, texture, plistFile);
}

// Returns how many atlases were loaded; the others were logged and skipped.
int SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plistFiles) {
    // Descriptions first (small), then every texture at once on worker threads.
    std::vector<PlistValue> descriptions(plistFiles.size());
    std::vector<std::string> texturePaths;
    // Index into texturePaths for each file, or -1 when its description was refused. With the
    // second of three files bad it holds 0, -1, 1, so the two lists must not be indexed alike.
    std::vector<int> textureOf(plistFiles.size(), -1);
    for (std::size_t i = 0; i < plistFiles.size(); ++i) {
        if (!loadPlistFile(plistFiles[i], descriptions[i])) continue;
        std::string path, error;
        if (!checkDescription(descriptions[i], error) || !texturePathFor(plistFiles[i], descriptions[i], path, error)) {
            Log::print("%s: %s", plistFiles[i].c_str(), error.c_str());
            continue;
        }
        textureOf[i] = int(texturePaths.size());
        texturePaths.push_back(path);
    }
    std::vector<std::string> errors;
    // Asking for the errors keeps addImages from logging them itself, so the loop below can name
    // the atlas along with the texture. textures and errors run parallel to texturePaths.
    std::vector<Texture*> textures = TextureCache::getInstance()->addImages(texturePaths, &errors);
    int loaded = 0;
    for (std::size_t i = 0; i < plistFiles.size(); ++i) {
        if (textureOf[i] < 0) continue;
        Texture* texture = textures[std::size_t(textureOf[i])];
        if (!texture) {
            std::size_t t = std::size_t(textureOf[i]);
            Log::print("%s: texture %s: %s", plistFiles[i].c_str(), texturePaths[t].c_str(), errors[t].c_str());
            continue;
        }
        if (addSpriteFramesWithDictionary(descriptions[i], texture, plistFiles[i])) ++loaded;
    }
    return loaded;
}

// True means the description was readable, not that every frame was added: entries with a bad
// rectangle are skipped one by one. Frames added earlier under the same names are replaced.
bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& description, Texture* texture,
                                                     const std::string& sourceName) {
    const char* source = sourceName.c_str();
    if (!texture) {
        Log::print("%s: no texture for the atlas", source);
        return false;
    }
    std::string error;
    if (!checkDescription(description, error)) {
        Log::print("%s: %s", source, error.c_str());
        return false;
    }
    const PlistValue* frames = description.find("frames");
    int format = 2;
    if (const PlistValue* metadata = description.find("metadata"))
        if (const PlistValue* f = metadata->find("format")) format = int(f->numberOr(-1));
    const float textureWidth = float(texture->getPixelsWide());
    const float textureHeight = float(texture->getPixelsHigh());
    for (const auto& [name, entry] : frames->dict) {
        if (!entry.isDict()) {
            Log::print("%s: frame '%s' is not a dictionary; skipped", source, name.c_str());
            continue;
        }
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok;
        // Format 3 uses other key names than 1 and 2. Only the rectangle is required: a missing
        // offset means centred, and a missing original size means the picture was not trimmed.
        if (format == 3) {
            ok = readRect(entry.find("textureRect"), rect);
            if (!readVec2(entry.find("spriteOffset"), offset)) offset = Vec2::ZERO;
            if (const PlistValue* r = entry.find("textureRotated")) rotated = r->boolOr(false);
            if (!readSize(entry.find("spriteSourceSize"), original)) original = rect.size;
        } else {
            ok = readRect(entry.find("frame"), rect);
            if (!readVec2(entry.find("offset"), offset)) offset = Vec2::ZERO;
            if (const PlistValue* r = entry.find("rotated")) rotated = r->boolOr(false);
            if (!readSize(entry.find("sourceSize"), original)) original = rect.size;
        }
        if (!ok) {
            Log::print("%s: frame '%s' has no readable rectangle; skipped", source, name.c_str());
            continue;
        }
        // The rectangle gives the upright size, but a rotated picture lies on its side in the
        // texture. A 30x50 frame rotated at (100,0) covers 50x30 there, so the texture must be at
        // least 150 wide and 30 high.
        float storedWidth = rotated ? rect.size.height : rect.size.width;
        float storedHeight = rotated ? rect.size.width : rect.size.height;
        // The bounds are tested as a negated "all hold" because a NaN fails every comparison and
        // so ends up refused. The origin and the stored size must also be whole pixels.
        if (!(rect.size.width > 0 && rect.size.height > 0 && rect.origin.x >= 0 && rect.origin.y >= 0 &&
              rect.origin.x + storedWidth <= textureWidth && rect.origin.y + storedHeight <= textureHeight) ||
            rect.origin.x != std::floor(rect.origin.x) || rect.origin.y != std::floor(rect.origin.y) ||
            storedWidth != std::floor(storedWidth) || storedHeight != std::floor(storedHeight)) {
            Log::print("%s: frame '%s' {{%g,%g},{%g,%g}} lies outside its %gx%g texture; skipped", source, name.c_str(),
                       rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, textureWidth, textureHeight);
            continue;
        }
        // The untrimmed size can never be smaller than the trimmed picture.
        if (!(original.width >= rect.size.width)) original.width = rect.size.width;
        // Negated for the same reason: a NaN height is replaced too, which a plain less-than would
        // let through.
        if (!(original.height >= rect.size.height)) original.height = rect.size.height;
        // An infinite or NaN offset would spread into every position worked out from the frame.
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) offset = Vec2::ZERO;
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        // Aliases share the one frame object and go straight into the map, because addSpriteFrame
        // would rename the frame to the alias.
        if (format == 3)
            if (const PlistValue* aliases = entry.find("aliases"))
                for (const auto& alias : aliases->array)
                    if (alias.isString() && !alias.text.empty()) frames_[alias.text] = frame;
    }
    return true;
}

// A null frame is ignored, and a name already present now gives the new frame.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = frame;
    reportedMissing_.erase(name);
}

// insert tells whether the name is new to the set, so only the first failed lookup of a name is
// logged. Use findSpriteFrame to probe for a name without logging.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame && reportedMissing_.insert(name).second)
        Log::print("SpriteFrameCache: frame '%s' not found", name.c_str());
    return frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

// Clearing the reports as well lets a name that is missing from the next set of atlases be logged
// again.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    reportedMissing_.clear();
}

} // namespace engine
