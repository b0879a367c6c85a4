#pragma once
// A picture in memory: straight-alpha RGBA pixels as they were loaded.
// Textures are loaded before any renderer exists, on any thread; a renderer
// makes what it needs from the pixels the first time it draws one (an SDL
// texture on a GPU; nothing at all in software, which reads the pixels
// where they lie).
//
// A texture read from a file can let its pixels go once a GPU holds its
// copy: the file is still there to read them again from, the first time
// anything asks for them (a GPU that lost its textures, a software renderer
// taking over, a test).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/formats/Image.h"
#include <memory>
#include <string>

namespace engine {

class Texture;

// Whoever keeps records for textures (a renderer): told when a texture goes
// away or passes to another keeper, so it lets go of what it made for it.
class TextureRecordKeeper {
public:
    virtual void forgetTexture(const Texture* texture) = 0;

protected:
    ~TextureRecordKeeper() = default;
};

// What one renderer keeps for one texture. Each renderer derives its own
// kind; a texture holds at most one, tagged with the renderer that made it,
// so a renderer only ever casts back a record it made itself.
class TextureRecord {
public:
    explicit TextureRecord(TextureRecordKeeper& owner) : owner_(&owner) {}
    virtual ~TextureRecord() = default;
    TextureRecordKeeper* owner() const { return owner_; }

private:
    TextureRecordKeeper* owner_;
};

class Texture : public Ref {
public:
    // Takes the pixels. Null when the image is empty.
    static Texture* createWithImage(Image image);
    ~Texture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The pixels, read again from the file first if they were let go. If the
    // file no longer gives this picture, it is empty (and one log line says
    // why): nothing is drawn from a picture that is not there.
    const Image& getImage() const;

    // The file the pixels can be read again from (its full path): set by
    // the texture cache, which made the texture from it.
    void setSourceFile(const std::string& path) { sourceFile_ = path; }
    // Frees the pixels if they can be read again from the file; false (and
    // the pixels kept) if not. Only a renderer that holds a copy of its own
    // should ask.
    bool releasePixels() const;
    bool holdsPixels() const { return !image_.pixels.empty(); }

    // Where the picture came from, for messages ("" if made in memory).
    void setSourceName(const std::string& name) { sourceName_ = name; }
    const std::string& getSourceName() const { return sourceName_; }

    // The record a renderer keeps for this texture, if that renderer made it.
    // A texture is drawn by one renderer at a time: attaching a record tells
    // the renderer that held the last one to let go of it first.
    template <typename RecordType>
    RecordType* recordOf(const TextureRecordKeeper& keeper) const {
        return record_ && record_->owner() == &keeper ? static_cast<RecordType*>(record_.get()) : nullptr;
    }
    void attachRecord(std::unique_ptr<TextureRecord> record) const;
    // Called by the record's renderer when it goes away or lets go.
    std::unique_ptr<TextureRecord> detachRecord() const { return std::move(record_); }

private:
    explicit Texture(Image image) : width_(image.width), height_(image.height), image_(std::move(image)) {}
    const int width_, height_;
    // Let go of and read again only as described above: to whoever reads
    // it, the picture never changes.
    mutable Image image_;
    mutable bool unreadable_ = false; // read again once and failed: not tried again
    std::string sourceName_;
    std::string sourceFile_;
    // Renderer bookkeeping only: drawing reads a texture, and a record made
    // on first draw changes nothing anyone else can see.
    mutable std::unique_ptr<TextureRecord> record_;
};

} // namespace engine
