/*
 * Feeds the Vorbis decoder from a file that stays open while decoding. create opens it and passes
 * the object itself as the data source, so the static callbacks can cast self back and reach
 * myRead. The object owns the reader, and either the close callback or the destructor deletes it.
 */
#include "sound/VorbisFile.h"

#include "fs/FileSystem.h"
#include "fs/IRead.h"

namespace sound {

VorbisFile* VorbisFile::create(const char* path) {
    auto* source = new VorbisFile();
    source->myName = path;
    if (!source->_open(path)) {
        delete source;
        return nullptr;
    }
    return source;
}

VorbisFile::~VorbisFile() {
    // Closing first lets the decoder run _fileClose, which deletes myRead and nulls it; the delete
    // below then matters only when the decoder never opened.
    _closeDecoder();
    delete myRead;
    myRead = nullptr;
}

bool VorbisFile::_open(const char* path) {
    delete myRead;
    myRead = fs::impl()->openBinary(path, true);
    if (myRead == nullptr) {
        return false;
    }
    const ov_callbacks callbacks = {&VorbisFile::_fileRead, &VorbisFile::_fileSeek, &VorbisFile::_fileClose,
                                    &VorbisFile::_fileTell};
    return _openDecoder(this, callbacks);
}

std::size_t VorbisFile::_fileRead(void* dest, std::size_t size, std::size_t count, void* self) {
    auto* source = static_cast<VorbisFile*>(self);
    if (source->myRead == nullptr) {
        return 0;
    }
    // The decoder asks with size 1, so a byte count serves as an item count.
    return source->myRead->read(dest, size * count);
}

int VorbisFile::_fileSeek(void* self, ogg_int64_t offset, int origin) {
    auto* source = static_cast<VorbisFile*>(self);
    if (source->myRead == nullptr) {
        return -1;
    }
    return source->myRead->seek(offset, origin) ? 0 : -1;
}

int VorbisFile::_fileClose(void* self) {
    auto* source = static_cast<VorbisFile*>(self);
    delete source->myRead;
    source->myRead = nullptr;
    return 0;
}

long VorbisFile::_fileTell(void* self) {
    auto* source = static_cast<VorbisFile*>(self);
    return source->myRead != nullptr ? static_cast<long>(source->myRead->tell()) : -1;
}

}  // namespace sound
