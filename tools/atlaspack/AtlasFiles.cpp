#include "AtlasFiles.h"

#include "AtlasPlist.h"
#include "FileIo.h"

namespace atlaspack {
namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string stemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(".plist");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool saveAtlas(const Atlas& atlas, const std::string& directory, std::string& error) {
    const std::vector<std::uint8_t> texture = encodePvrCcz(atlas.texture, atlas.format);
    if (texture.empty()) {
        error = "atlas " + atlas.name + ": the texture could not be compressed";
        return false;
    }
    const std::string plist = writeAtlasPlist(atlas);
    const std::string base = directory.empty() ? std::string() : directory + "/";
    return writeFileAtomically(base + atlas.textureFileName(), texture.data(), texture.size(), error) &&
           writeFileAtomically(base + atlas.plistFileName(), plist.data(), plist.size(), error);
}

bool loadAtlas(const std::string& plistPath, Atlas& out, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(plistPath, bytes, error)) return false;
    AtlasDescription description;
    if (!readAtlasPlist(std::string(bytes.begin(), bytes.end()), description, error)) {
        error = plistPath + ": " + error;
        return false;
    }
    if (description.textureFileName.find('/') != std::string::npos) {
        error = plistPath + ": texture name \"" + description.textureFileName + "\" must be a plain file name";
        return false;
    }
    const std::string texturePath = directoryOf(plistPath) + description.textureFileName;
    if (!readFile(texturePath, bytes, error)) return false;
    Atlas atlas;
    atlas.name = stemOf(plistPath);
    if (!decodePvrCcz(bytes, atlas.texture, atlas.format, error)) {
        error = texturePath + ": " + error;
        return false;
    }
    if (atlas.texture.width != description.width || atlas.texture.height != description.height) {
        error = plistPath + ": metadata size does not match the texture " + texturePath;
        return false;
    }
    atlas.frames = std::move(description.frames);
    out = std::move(atlas);
    return true;
}

} // namespace atlaspack
