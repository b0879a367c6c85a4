/*
 * Builds one atlas in two passes. The first trims the source pictures in order and keeps each
 * one's record, cropped pixels and padded box at the same index of three vectors. Once the boxes
 * are packed, the second copies each picture to its place and repeats its edges into the padding
 * around it. The result is put together in locals and moved into out last, so a failed build
 * leaves out as it was.
 */
#include "AtlasBuilder.h"

#include "MaxRectsPacker.h"

#include "engine/formats/ImageOps.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace atlaspack {
namespace {

// Repeats the outermost rows and columns of the picture at (x, y) outwards
// by `by` pixels (corners included).
void extrude(engine::Image& texture, int x, int y, int w, int h, int by) {
    for (int k = 1; k <= by; ++k) {
        for (int row = y; row < y + h; ++row) {
            if (x - k >= 0) std::memcpy(texture.pixelAt(x - k, row), texture.pixelAt(x, row), 4);
            if (x + w - 1 + k < texture.width)
                std::memcpy(texture.pixelAt(x + w - 1 + k, row), texture.pixelAt(x + w - 1, row), 4);
        }
    }
    // The columns are done first so that these rows, copied over the widened span from x - by to x
    // + w + by, carry the side pixels along and fill the corners.
    for (int k = 1; k <= by; ++k) {
        const int x0 = std::max(0, x - by), x1 = std::min(texture.width, x + w + by);
        if (y - k >= 0) std::memcpy(texture.pixelAt(x0, y - k), texture.pixelAt(x0, y), std::size_t(x1 - x0) * 4);
        if (y + h - 1 + k < texture.height)
            std::memcpy(texture.pixelAt(x0, y + h - 1 + k), texture.pixelAt(x0, y + h - 1), std::size_t(x1 - x0) * 4);
    }
}

} // namespace

bool buildAtlas(const std::string& atlasName, const std::vector<SourceFrame>& frames, const PackOptions& options,
                Atlas& out, std::string& error) {
    // Half the padding goes before the picture and the rest after it: with padding 2, a 10x6
    // picture gets a 12x8 box and sits one pixel in from the box's top left corner.
    const int edge = options.padding / 2;
    std::set<std::string> seen;
    std::vector<engine::Image> trimmed;
    std::vector<AtlasFrame> records;
    std::vector<BoxSize> boxes;
    long long area = 0;
    for (const SourceFrame& source : frames) {
        if (!seen.insert(source.name).second) {
            error = "atlas " + atlasName + ": frame " + source.name + " is given twice";
            return false;
        }
        if (source.picture.empty()) {
            error = "atlas " + atlasName + ": frame " + source.name + " is an empty picture";
            return false;
        }
        AtlasFrame record;
        record.name = source.name;
        record.sourceWidth = source.picture.width;
        record.sourceHeight = source.picture.height;
        record.sourceColorRect = opaqueBounds(source.picture);
        record.offset = trimOffset(record.sourceWidth, record.sourceHeight, record.sourceColorRect);
        record.frame.w = record.sourceColorRect.w;
        record.frame.h = record.sourceColorRect.h;
        const IntRect& kept = record.sourceColorRect;
        engine::Image picture = engine::cropImage(source.picture, kept.x, kept.y, kept.w, kept.h);
        bleedColourIntoTransparent(picture);
        const BoxSize box{picture.width + options.padding, picture.height + options.padding};
        // Padding counts towards the limit: with maxSide 4096 and padding 2, a trimmed side may be
        // 4094 at most.
        if (box.w > options.maxSide || box.h > options.maxSide) {
            error = "atlas " + atlasName + ": frame " + source.name + " (" + std::to_string(picture.width) + "x" +
                    std::to_string(picture.height) + " after trimming) is larger than the atlas limit of " +
                    std::to_string(options.maxSide) + " pixels a side";
            return false;
        }
        // Used only in the message below; 64 bits wide because enough large boxes add up past an
        // int.
        area += static_cast<long long>(box.w) * box.h;
        boxes.push_back(box);
        trimmed.push_back(std::move(picture));
        records.push_back(std::move(record));
    }

    const std::optional<PackResult> packed = packSmallest(boxes, options.maxSide, options.allowRotation);
    if (!packed) {
        error = "atlas " + atlasName + ": its " + std::to_string(frames.size()) + " frames (" + std::to_string(area) +
                " pixels with padding) do not fit in " + std::to_string(options.maxSide) + "x" +
                std::to_string(options.maxSide) + "; move some frames to another atlas";
        return false;
    }

    Atlas atlas;
    atlas.name = atlasName;
    atlas.format = options.format;
    atlas.texture = engine::blankImage(packed->width, packed->height);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Placement& at = packed->placements[i];
        AtlasFrame& record = records[i];
        record.rotated = at.rotated;
        record.frame.x = at.x + edge;
        record.frame.y = at.y + edge;
        // Only the stored pixels are turned. record.frame keeps the upright w and h, so the
        // extrusion takes its size from stored: a 10x6 frame, once turned, covers 6x10 texture
        // pixels.
        const engine::Image stored = at.rotated ? engine::rotateClockwise(trimmed[i]) : trimmed[i];
        engine::blit(stored, atlas.texture, record.frame.x, record.frame.y);
        extrude(atlas.texture, record.frame.x, record.frame.y, stored.width, stored.height, edge);
    }
    atlas.frames = std::move(records);
    out = std::move(atlas);
    return true;
}

} // namespace atlaspack
