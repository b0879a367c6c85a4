/*
 * Moves pictures and atlases between disk and memory. Both loaders read a whole file through
 * readInput and then decode it, while saving encodes everything first and passes the bytes to
 * writeOutput. Functions report failure by returning false with error set, and each level puts the
 * path or atlas name in front of the reason it got from below.
 */
#include "AtlasFiles.h"

#include "AtlasPlist.h"

#include "engine/base/AtomicFile.h"
#include "engine/base/RegularFile.h"

namespace atlaspack {
namespace {

bool readInput(const std::string& path, std::string& out, std::string& error) {
    const engine::FileReadResult read = engine::readRegularFile(path, engine::MAX_RESOURCE_FILE_BYTES, out);
    if (!read.ok()) error = path + ": " + read.reason;
    return read.ok();
}

const std::uint8_t* bytesOf(const std::string& data) { return reinterpret_cast<const std::uint8_t*>(data.data()); }

// Keeps the trailing slash, so a file name can be appended directly: "art/birds.plist" gives
// "art/", and a bare "birds.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "art/birds.plist" becomes "birds"; a name without ".plist" is kept whole.
std::string stemOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(".plist");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool loadPicture(const std::string& path, engine::Image& out, std::string& error) {
    std::string data;
    if (!readInput(path, data, error)) return false;
    if (!engine::decodeImage(bytesOf(data), data.size(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool writeOutput(const std::string& path, const void* data, std::size_t size, std::string& error) {
    if (engine::writeFileIfChanged(path, data, size, error)) return true;
    error = "cannot write " + path + ": " + error;
    return false;
}

bool saveAtlas(const Atlas& atlas, const std::string& directory, std::string& error) {
    const std::vector<std::uint8_t> texture = engine::encodePvrCcz(atlas.texture, atlas.format);
    // An empty result is how the encoder's failure shows; nothing has been written at this point.
    if (texture.empty()) {
        error = "atlas " + atlas.name + ": the texture could not be compressed";
        return false;
    }
    const std::string plist = writeAtlasPlist(atlas);
    const std::string base = directory.empty() ? std::string() : directory + "/";
    // The texture goes first and && stops at a failure, so a new description is not written when
    // its texture could not be.
    return writeOutput(base + atlas.textureFileName(), texture.data(), texture.size(), error) &&
           writeOutput(base + atlas.plistFileName(), plist.data(), plist.size(), error);
}

bool loadAtlas(const std::string& plistPath, Atlas& out, std::string& error) {
    std::string data;
    if (!readInput(plistPath, data, error)) return false;
    AtlasDescription description;
    if (!readAtlasPlist(data, description, error)) {
        error = plistPath + ": " + error;
        return false;
    }
    // The name is appended to the description's own directory, so it may not carry a path of its
    // own.
    if (description.textureFileName.find('/') != std::string::npos) {
        error = plistPath + ": texture name \"" + description.textureFileName + "\" must be a plain file name";
        return false;
    }
    const std::string texturePath = directoryOf(plistPath) + description.textureFileName;
    // Reuses data for the texture bytes; the description keeps its own strings and no longer needs
    // the text.
    if (!readInput(texturePath, data, error)) return false;
    Atlas atlas;
    atlas.name = stemOf(plistPath);
    if (!engine::decodePvrCcz(bytesOf(data), data.size(), atlas.texture, atlas.format, error)) {
        error = texturePath + ": " + error;
        return false;
    }
    // The frames were checked against the size in the description, so that check holds for the
    // real texture only if both sizes agree.
    if (atlas.texture.width != description.width || atlas.texture.height != description.height) {
        error = plistPath + ": metadata size does not match the texture " + texturePath;
        return false;
    }
    atlas.frames = std::move(description.frames);
    out = std::move(atlas);
    return true;
}

} // namespace atlaspack
