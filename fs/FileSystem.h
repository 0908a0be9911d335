#pragma once
// The current file system and the helpers every reader shares.

#include "core/String.h"
#include "fs/IFileSystemImpl.h"
#include "fs/IRead.h"

namespace fs {

// The current file system (the mounted archive), owned; null until mounted.
extern IFileSystemImpl* locImpl;

// locImpl when set, else the disk file system.
IFileSystemImpl* impl();

// The disk file system: loose files relative to the working directory, one
// instance for the program's lifetime. Defined by the disk implementation
// (win32/), which fs/ never names.
IFileSystemImpl& disk();

// Deletes the current file system and sets it to null.
void releaseImpl();

// Reads a u32 little-endian length and that many bytes into out. Lengths
// above 4095 fail before any text is read.
bool readString(IRead& read, core::String& out);

// The lower-case hex MD5 of a disk file into out (33 bytes), or "baadf00d"
// when the file is missing, empty or unreadable.
void md5File(char* out, const char* path);

}  // namespace fs
