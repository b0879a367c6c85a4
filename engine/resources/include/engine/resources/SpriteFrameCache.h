#pragma once
// Named sprite frames from atlas descriptions (property lists of format 2 or
// 3: trimmed frames with offsets, frames stored rotated). A missing frame is
// logged and answered with null; nothing crashes.
#include "engine/base/RefPtr.h"
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SpriteFrame;
class Texture;
struct PlistValue;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads the description and its texture (metadata textureFileName, else
    // the description's name with .png). False, with one log line naming
    // the file and the fault, when either is broken; frames outside their
    // texture are refused one by one (logged), the others kept.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // The same with the texture given.
    bool addSpriteFramesWithFile(const std::string& plistFile, Texture* texture);
    // Several atlases, textures decoded in parallel; frames are added in the
    // order of the list (a later frame of the same name replaces an earlier
    // one). Returns how many atlases loaded.
    int addSpriteFramesWithFiles(const std::vector<std::string>& plistFiles);
    // Frames from an already parsed description.
    bool addSpriteFramesWithDictionary(const PlistValue& description, Texture* texture, const std::string& sourceName);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and one log line per missing name) when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The same without logging.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    std::size_t size() const { return frames_.size(); }
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> reportedMissing_;
};

} // namespace engine
